/*
 * Joins several backends into one numbered device list and forwards calls to the backend that owns
 * the number. Names are gathered in the order of m_backends, and opening counts through the
 * backends in that same order, so a position in the name list is the number to open. Inputs and
 * outputs are counted separately.
 */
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
    // The order fixes the numbering: sound cards first, so that device 0 is a card where there is
    // one.
    backends.push_back(std::make_unique<CRtAudioDevices>());
    backends.push_back(std::make_unique<CNullAudioDevices>());
    return std::make_unique<CAudioDeviceList>(std::move(backends));
}

void CAudioDeviceList::RefreshDevices()
{
    // Numbers may shift after this if a backend's list has changed, so names should be fetched
    // again before a device is opened by number.
    for (const auto& pBackend : m_backends)
        pBackend->RefreshDevices();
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
        // With backends of 2 and 1 inputs, number 2 fails the first range (0 to 1), nFirst becomes
        // 2, and the second backend opens its own device 0. onDone is moved just once, as the call
        // returns here.
        if (nDevice >= nFirst && nDevice < nFirst + nCount)
            return pBackend->OpenInput(nDevice - nFirst, format, std::move(onDone), pResult);
        nFirst += nCount;
    }
    // No backend was asked, so the reason is set here; a caller may pass null when it does not
    // want it.
    if (pResult)
        *pResult = kAudioBadDeviceId;
    return nullptr;
}

std::vector<std::string> CAudioDeviceList::GetOutputDeviceNames()
{
    std::vector<std::string> names;
    for (const auto& pBackend : m_backends)
    {
        const std::vector<std::string> backendNames = pBackend->GetOutputDeviceNames();
        names.insert(names.end(), backendNames.begin(), backendNames.end());
    }
    return names;
}

IAudioDevices* CAudioDeviceList::FindOutput(int nDevice, int& nWithin)
{
    // Outputs alone have this default; OpenInput turns -1 down as a bad number.
    if (nDevice == kDefaultOutput)
        nDevice = 0;
    int nFirst = 0;
    for (const auto& pBackend : m_backends)
    {
        const int nCount = static_cast<int>(pBackend->GetOutputDeviceNames().size());
        if (nDevice >= nFirst && nDevice < nFirst + nCount)
        {
            // nWithin is written just when a backend is found, so callers test the returned
            // pointer first.
            nWithin = nDevice - nFirst;
            return pBackend.get();
        }
        nFirst += nCount;
    }
    return nullptr;
}

std::unique_ptr<IAudioOutputStream> CAudioDeviceList::OpenOutput(int nDevice, const AUDIO_FORMAT& format,
                                                                 AudioBufferDone onDone, int* pResult)
{
    int nWithin = 0;
    // Once a backend is found, its own result stands, failure included; the next backend is not
    // tried.
    if (IAudioDevices* pBackend = FindOutput(nDevice, nWithin))
        return pBackend->OpenOutput(nWithin, format, std::move(onDone), pResult);
    if (pResult)
        *pResult = kAudioBadDeviceId;
    return nullptr;
}

bool CAudioDeviceList::GetOutputVolume(int nDevice, uint32_t* pVolume)
{
    int nWithin = 0;
    IAudioDevices* pBackend = FindOutput(nDevice, nWithin);
    return pBackend && pBackend->GetOutputVolume(nWithin, pVolume);
}
