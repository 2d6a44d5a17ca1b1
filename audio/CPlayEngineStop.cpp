// The play engine's ends: stopping a slot, fading everything out, stopping all, and pause.

#include "audio/CPlayEngine.h"

#include "audio/CAudioObject.h"

#include <fmt/printf.h>

#include <algorithm>

// Ends playback at once or through a fade that the timer step carries out, and flips the pause
// flag that step reads. A busy slot in m_devices and its record in m_files share a play id, and 0
// marks either as free, so a stop clears both. The stop, fade and pause calls hold a CUseGuard on
// UseCount, and OnTimer gives up its step if that count does not fall to 0.
void CPlayEngine::StopChannel(int nIdentifier, int /*nIgnored*/)
{
    CUseGuard guard(UseCount);
    const int nSlot = nIdentifier - m_nChannelIdBase;
    if (!IsOwnSlot(nSlot))
        return;
    tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(nSlot)];
    if (device.nPlayId == 0)
        return;
    Trace(nSlot, fmt::sprintf("CPlayEngine::StopChannel Begin UseCount: %d", UseCount));
    if (device.pAudio)
    {
        device.pAudio->Stop();
        device.pAudio->Eject();
    }
    SetVolume(device, 100);
    // Makes the next SetVolume read the base level again.
    device.bBaseKnown = 0;
    const int nPlayId = device.nPlayId;
    device.nPlayId = 0;
    RemoveChannel(nPlayId);
    SetVolume(device, 100);
    device.bBaseKnown = 0;
    Trace(nSlot, fmt::sprintf("CPlayEngine::StopChannel End UseCount: %d", UseCount));
}

void CPlayEngine::RemoveChannel(int nPlayId)
{
    if (nPlayId == 0)
        return;
    const auto found = std::find_if(m_files.begin(), m_files.end(),
                                    [nPlayId](const tagPLAY_FILE& file) { return file.nPlayId == nPlayId; });
    if (found == m_files.end())
        return;
    // Later records close the gap in order: ids 5, 7, 9 without 7 become 5, 9, 0. A reference into
    // m_files may then name another record.
    std::move(found + 1, m_files.end(), found);
    m_files.back() = tagPLAY_FILE{};
}

void CPlayEngine::RemovePending()
{
    for (size_t n = 0; n < m_files.size();)
    {
        if (m_files[n].nPlayId != 0 && m_files[n].nDeviceSlot == -1)
            RemoveChannel(m_files[n].nPlayId); // the next record moves into this place
        else
            ++n;
    }
}

void CPlayEngine::FadeToStop(int ms)
{
    CUseGuard guard(UseCount);
    DropPrepared();
    const int64_t now = Now();
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
    {
        tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(slot)];
        if (device.nPlayId == 0 || !device.pAudio)
            continue;
        // With ms 3000 and 1200 ms left, the fade takes 1200. RampVolume divides by this length.
        const int nRemaining = device.pAudio->GetRemainingMs();
        // A channel with no time left still fades over 1 ms, never over nothing.
        device.nFadeToStopLength = std::max(1, std::min(ms, nRemaining));
        device.n64FadeToStopStartTime = now;
        Trace(slot, fmt::sprintf("CPlayEngine::FadeToStop nMilliSeconds: %d, TimeRemainingInMS: %d nFadeToStopLength: %d.\n",
                                 ms, nRemaining, device.nFadeToStopLength));
    }
    // Items still waiting for a slot would otherwise start when due, during the fade.
    RemovePending();
}

void CPlayEngine::StopAll()
{
    CUseGuard guard(UseCount);
    DropPrepared();
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
        StopChannel(m_nChannelIdBase + slot);
    // Backwards, since a removal moves only the records behind it.
    for (auto file = m_files.rbegin(); file != m_files.rend(); ++file)
        if (file->nPlayId != 0)
            RemoveChannel(file->nPlayId);
    m_bPaused = 0;
}

int CPlayEngine::TogglePause()
{
    CUseGuard guard(UseCount);
    DropPrepared();
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
    {
        tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(slot)];
        // Compared with the old flag, so a player already in the new state is left alone; the flag
        // therefore changes after the loop.
        if (device.nPlayId != 0 && device.pAudio && device.pAudio->IsPaused() == (m_bPaused != 0))
            device.pAudio->Pause();
    }
    m_bPaused = m_bPaused ? 0 : 1;
    return m_bPaused;
}
