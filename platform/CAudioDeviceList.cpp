#include "platform/CAudioDeviceList.h"

#include "platform/CNullAudioDevices.h"
#include "platform/CRtAudioDevices.h"

CAudioDeviceList::CAudioDeviceList(std::vector<std::unique_ptr<IAudioDevices>> backends)
    : m_backends(std::move(backends))
{
}

std::unique_ptr<CAudioDeviceList> CAudioDeviceList::CreateDefault()
{
    std::vector<std::unique_ptr<IAudioDevices>> backends;
    backends.push_back(std::make_unique<CRtAudioDevices>());
    backends.push_back(std::make_unique<CNullAudioDevices>());
    return std::make_unique<CAudioDeviceList>(std::move(backends));
}

std::vector<std::string> CAudioDeviceList::GetInputDeviceNames()
{
    std::vector<std::string> names;
    for (const auto& pBackend : m_backends)
    {
        const std::vector<std::string> backendNames = pBackend->GetInputDeviceNames();
        names.insert(names.end(), backendNames.begin(), backendNames.end());
    }
    return names;
}

std::unique_ptr<IAudioStream> CAudioDeviceList::OpenInput(int nDevice, const AUDIO_FORMAT& format,
                                                          AudioBufferDone onDone, int* pResult)
{
    int nFirst = 0;
    for (const auto& pBackend : m_backends)
    {
        const int nCount = static_cast<int>(pBackend->GetInputDeviceNames().size());
        if (nDevice >= nFirst && nDevice < nFirst + nCount)
            return pBackend->OpenInput(nDevice - nFirst, format, std::move(onDone), pResult);
        nFirst += nCount;
    }
    if (pResult)
        *pResult = kAudioBadDeviceId;
    return nullptr;
}
