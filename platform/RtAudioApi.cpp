/*
 * Tries the sound systems compiled into RtAudio in the library's own order and returns the device
 * list of the first one that yields any. A system that throws RtAudioError or lists nothing usable
 * passes the turn to the next. Each RtAudio object lives only for its own probe.
 */
#include "platform/RtAudioApi.h"

#include <RtAudio.h>

namespace
{
// The devices RtAudio probed on that sound system, those with channels.
std::vector<CRtAudioDevices::DEVICE> UsableDevices(RtAudio& audio, RtAudio::Api api)
{
    std::vector<CRtAudioDevices::DEVICE> devices;
    const unsigned nCount = audio.getDeviceCount();
    for (unsigned id = 0; id < nCount; ++id)
    {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(id);
        // Channel counts mean something only when the probe succeeded, so that is checked first.
        if (info.probed && (info.outputChannels > 0 || info.inputChannels > 0))
            devices.push_back({static_cast<int>(api), id, info.name, info.inputChannels, info.outputChannels});
    }
    return devices;
}
} // namespace

std::vector<CRtAudioDevices::DEVICE> ProbeRtAudioDevices()
{
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    for (const RtAudio::Api api : apis)
    {
        if (api == RtAudio::RTAUDIO_DUMMY)
            continue;
        try
        {
            RtAudio audio(api);
            // Must come before the devices are counted and probed, as those steps print the
            // warnings.
            audio.showWarnings(false);
            std::vector<CRtAudioDevices::DEVICE> devices = UsableDevices(audio, api);
            if (!devices.empty())
                return devices;
        }
        catch (const RtAudioError&)
        {
            // A sound system that cannot start has no devices to offer.
        }
    }
    return {};
}
