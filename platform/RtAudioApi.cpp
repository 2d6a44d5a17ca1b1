#include "platform/RtAudioApi.h"

#include <vector>

namespace
{
bool HasUsableDevice(RtAudio& audio)
{
    const unsigned nCount = audio.getDeviceCount();
    for (unsigned id = 0; id < nCount; ++id)
    {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(id);
        if (info.probed && (info.outputChannels > 0 || info.inputChannels > 0))
            return true;
    }
    return false;
}
} // namespace

std::optional<RtAudio::Api> ChooseRtAudioApi()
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
            audio.showWarnings(false);
            if (HasUsableDevice(audio))
                return api;
        }
        catch (const RtAudioError&)
        {
            // A sound system that cannot start has no devices to offer.
        }
    }
    return std::nullopt;
}
