// The play engine's timer step: pending items start when due, each busy slot's volume follows
// its item's ramps or a fade-to-stop, and items that ran out are stopped. Also the talk-over
// law and how a percentage becomes a device volume.

#include "audio/CPlayEngine.h"

#include "audio/CAudioObject.h"
#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>
#include <thread>

namespace
{
constexpr int kUseCountYields = 1000;
// A steady volume is sent again after this many unchanged ticks.
constexpr int kRepeatTicks = 20;
// Ramp settings above this mean "a tenth of the window".
constexpr int kLongestFixedRamp = 9000;
constexpr int kFullVolume = 0xFFFF;

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// Moves a set time on by the pause, leaving "not set" and "run out" as they are.
void Shift(int64_t& time, int64_t elapsed)
{
    if (time != kPlayTimeNever && time != kPlayTimeDone)
        time += elapsed;
}
} // namespace

void CPlayEngine::OnTimer(int /*nTimerId*/)
{
    for (int n = 0; n < kUseCountYields && UseCount != 0; ++n)
        std::this_thread::yield();
    if (UseCount != 0)
        return;
    CUseGuard guard(UseCount);
    const int64_t now = Now();
    // The first step has nothing to measure from; counting from tick 0 would move every
    // schedule on by the machine's uptime when paused.
    if (!m_bLastTickKnown)
    {
        m_n64LastTick = now;
        m_bLastTickKnown = true;
    }
    const int64_t elapsed = now - m_n64LastTick;
    m_n64LastTick = now;
    if (m_bPaused)
        ShiftForPause(elapsed);
    else
        StartDueItems(now);
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
        StepSlot(slot, now, elapsed);
}

void CPlayEngine::ShiftForPause(int64_t elapsed)
{
    // Nothing moves on while paused: every schedule keeps its distance from now.
    for (tagPLAY_FILE& file : m_files)
    {
        Shift(file.n64EndingTimeMS, elapsed);
        Shift(file.n64IntroFadeStartTime, elapsed);
        Shift(file.n64OutroFadeStartTime, elapsed);
        Shift(file.n64StartTimeMS, elapsed);
    }
}

void CPlayEngine::StartDueItems(int64_t now)
{
    for (size_t n = 0; n < m_files.size(); ++n)
    {
        tagPLAY_FILE& file = m_files[n];
        if (file.nPlayId == 0 || file.nDeviceSlot != -1 || (n != 0 && file.n64StartTimeMS > now))
            continue;
        // A start given up removes the record, and the next one moves into its place.
        if (StartChannel(file, 0) == kStartGivenUp)
            --n;
    }
}

void CPlayEngine::StepSlot(int nSlot, int64_t now, int64_t elapsed)
{
    tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(nSlot)];
    if (device.nDeviceNumber < 0 || device.nPlayId == 0)
        return;
    tagPLAY_FILE* pFile = FindChannel(device.nPlayId);
    if (!pFile)
        return;
    if (m_bPaused)
    {
        Shift(device.n64FadeToStopStartTime, elapsed);
        // The players' check for a device that stopped asking for data must not fire.
        if (device.pAudio)
            device.pAudio->m_n64LastFillTick = Now();
    }
    int v = 100;
    if (device.bHasVolume)
        v = RampVolume(device, nSlot, *pFile, now);
    if (v < 0 || v > 100)
    {
        Trace(0, fmt::sprintf("CPlayEngine::OnTimer SetVolume invalid valoume setting. Percent: %d", v));
        v = Clamp(v, 0, 100);
    }
    SendVolume(device, v);

    // The record may be gone: a fade-to-stop that ran out stopped the slot.
    pFile = device.nPlayId != 0 ? FindChannel(device.nPlayId) : nullptr;
    if (!pFile || !device.pAudio)
        return;
    pFile->n64EndingTimeMS =
        std::max(pFile->n64EndingTimeMS, pFile->n64StartTimeMS + device.pAudio->GetTotalMs());
    if (now > pFile->n64EndingTimeMS + Settings().nMaxAudioNegativeTimerMS)
    {
        Trace(0, fmt::sprintf("CPlayEngine::OnTimer calling StopChannel because of Negative Timer "
                              "pFile->n64EndingTimeMS: %d",
                              pFile->n64EndingTimeMS));
        StopChannel(m_nChannelIdBase + nSlot);
    }
}

int CPlayEngine::RampVolume(tagPLAY_DEVICE& device, int nSlot, tagPLAY_FILE& file, int64_t now)
{
    if (now > device.n64FadeToStopStartTime)
    {
        const int64_t t = now - device.n64FadeToStopStartTime;
        const int v = std::max<int>(0, static_cast<int>(100 - t * 100 / device.nFadeToStopLength));
        Trace(0, fmt::sprintf("CPlayEngine::OnTimer SetVolume FadeToStop n64CurrentTickCount: %d Percent: %d", now, v));
        if (now <= device.n64FadeToStopStartTime + device.nFadeToStopLength)
            return v;
        Trace(0, fmt::sprintf("CPlayEngine::OnTimer FadeToStop StopChannel n64CurrentTickCount: %d "
                              "n64FadeToStopStartTime: %d nFadeToStopLength: %d",
                              now, device.n64FadeToStopStartTime, device.nFadeToStopLength));
        StopChannel(m_nChannelIdBase + nSlot);
        device.n64FadeToStopStartTime = kPlayTimeNever;
        return 100;
    }
    if ((file.bOutroFade || file.bOutroTalkOver) && now > file.n64OutroFadeStartTime)
        return OutroVolume(file, now);
    // From the start's own tick: an item that ramps in must not play its first tick at full level.
    if ((file.bIntroFade || file.bIntroTalkOver) && now >= file.n64IntroFadeStartTime)
        return IntroVolume(device, file, now);
    return 100;
}

int CPlayEngine::OutroVolume(tagPLAY_FILE& file, int64_t now)
{
    // Once the ramp has run out the item is at its end: it holds the ramp's last level, silence,
    // until it is stopped.
    if (file.n64OutroFadeStartTime == kPlayTimeDone)
        return 0;
    const int64_t t = now - file.n64OutroFadeStartTime;
    int v = 0;
    if (file.bOutroFade)
    {
        if (file.nOutroTime == 0)
            file.nOutroTime = 1;
        v = static_cast<int>(100 - t * 100 / file.nOutroTime);
        Trace(0, fmt::sprintf("CPlayEngine::OnTimer Outro Fade Time SetVolume Percent: %d n64CurrentTickCount: %d "
                              "pFile->n64OutroFadeStartTime: %d nTime: %d pFile->nOutroTime: %d",
                              v, now, file.n64OutroFadeStartTime, t, file.nOutroTime));
    }
    else
    {
        v = CalcTalkOverVolume(false, static_cast<int>(file.n64OutroFadeStartTime),
                               static_cast<unsigned>(file.nOutroTime), Settings().nTalkOverVolume);
        Trace(0, fmt::sprintf("CPlayEngine::OnTimer Outro TalkOver Time SetVolume Percent: %d n64CurrentTickCount: "
                              "%d pFile->n64OutroFadeStartTime: %d nTime: %d pFile->nOutroTime: %d",
                              v, now, file.n64OutroFadeStartTime, t, file.nOutroTime));
    }
    if (now > file.n64OutroFadeStartTime + file.nOutroTime)
    {
        Trace(0, fmt::sprintf("CPlayEngine::OnTimer Stop processing this fade n64CurrentTickCount: %d "
                              "FadeStartTime: %d nOutroTime:%d",
                              now, file.n64OutroFadeStartTime, file.nOutroTime));
        file.n64OutroFadeStartTime = kPlayTimeDone;
    }
    return v;
}

int CPlayEngine::IntroVolume(tagPLAY_DEVICE& device, tagPLAY_FILE& file, int64_t now)
{
    if (now < file.n64IntroFadeStartTime + file.nIntroTime)
    {
        const int64_t t = std::max<int64_t>(1, now - file.n64IntroFadeStartTime);
        if (file.bIntroFade)
        {
            if (file.nIntroTime == 0)
                file.nIntroTime = 1;
            const int v = static_cast<int>(t * 100 / file.nIntroTime);
            Trace(0, fmt::sprintf("CPlayEngine::OnTimer Intro Fade SetVolume Percent: %d n64CurrentTickCount: %d "
                                  "pFile->n64IntroFadeStartTime: %d nTime: %d pFile->nIntroTime: %d",
                                  v, now, file.n64IntroFadeStartTime, t, file.nIntroTime));
            return v;
        }
        const int v = CalcTalkOverVolume(true, static_cast<int>(file.n64IntroFadeStartTime),
                                         static_cast<unsigned>(file.nIntroTime), Settings().nTalkOverVolume);
        Trace(0, fmt::sprintf("CPlayEngine::OnTimer Intro TalkOver SetVolume Percent: %d n64CurrentTickCount: %d "
                              "pFile->n64IntroFadeStartTime: %d nTime: %d pFile->nIntroTime: %d "
                              "theApp.m_nTalkOverVolume: %d",
                              v, now, file.n64IntroFadeStartTime, t, file.nIntroTime, Settings().nTalkOverVolume));
        return v;
    }
    // The ramp has run out: full level, and the base volume is read again at the next send.
    device.bBaseKnown = 0;
    file.n64IntroFadeStartTime = kPlayTimeDone;
    Trace(0, fmt::sprintf("CPlayEngine::OnTimer Intro Fade Done SetVolume Percent: %d n64CurrentTickCount: %d "
                          "pFile->n64IntroFadeStartTime: %d nTime: %d pFile->nIntroTime: %d",
                          100, now, file.n64IntroFadeStartTime, 0, file.nIntroTime));
    return 100;
}

void CPlayEngine::SendVolume(tagPLAY_DEVICE& device, int nPercent)
{
    // Sent on change (twice, on two ticks in a row) and otherwise every 21st tick, to keep
    // driver calls few.
    if (nPercent == device.nLastVolume && nPercent == device.nPrevVolume && device.nRepeatCount < kRepeatTicks)
    {
        ++device.nRepeatCount;
        return;
    }
    device.nPrevVolume = device.nLastVolume;
    device.nLastVolume = nPercent;
    device.nRepeatCount = 0;
    Trace(0, fmt::sprintf("CPlayEngine::OnTimer SetVolume Percent: %d", nPercent));
    SetVolume(device, nPercent);
}

int CPlayEngine::CalcTalkOverVolume(bool bRising, int nWindowStart, unsigned nWindowLength, int nTalkOverVolume)
{
    const int V = nTalkOverVolume;
    const auto L = static_cast<int64_t>(nWindowLength);
    const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(nWindowStart));
    const auto rampLength = [L](int setting) -> int64_t
    { return std::max<int64_t>(1, setting <= kLongestFixedRamp ? setting : L / 10); };

    const int64_t a = rampLength(Settings().nTalkOverStartingFadeTimeMS);
    if (elapsed < a)
    {
        const int v = static_cast<int>(bRising ? V * elapsed / a : 100 - (100 - V) * elapsed / a);
        Trace(0, fmt::sprintf(bRising ? "CPlayEngine::CalcTalkOverVolume Starting Volume Increasing nPercentVolume: %d "
                                        "nTalkOverVolume: %d nTimeMS: %d nStartingTimeMS: %d"
                                      : "CPlayEngine::CalcTalkOverVolume Starting Volume Decreasing nPercentVolume: %d "
                                        "nTalkOverVolume: %d nTimeMS: %d nStartingTimeMS: %d",
                              v, V, elapsed, a));
        return v;
    }
    const int64_t b = rampLength(Settings().nTalkOverEndingFadeTimeMS);
    // Compared unsigned: an ending ramp longer than the window never applies.
    if (static_cast<uint32_t>(L - b) < static_cast<uint32_t>(elapsed))
    {
        const int64_t k = b - (L - elapsed);
        const int v = static_cast<int>(bRising ? std::min<int64_t>(100, V + (100 - V) * k / b) : V - k * V / b);
        if (bRising)
            Trace(0, fmt::sprintf("CPlayEngine::CalcTalkOverVolume Ending Volume Increasing nPercentVolume: %d "
                                  "nTalkOverVolume: %d nTimeMS: %d nEndingTimeMS: %d dwLength: %d ",
                                  v, V, elapsed, b, L));
        else
            Trace(0, fmt::sprintf("CPlayEngine::CalcTalkOverVolume Ending Volume Decreasing nPercentVolume: %d "
                                  "nTalkOverVolume: %d nTimeMS: %d nEndingTimeMS: %d",
                                  v, V, elapsed, b));
        return v;
    }
    if (elapsed < L)
        return V;
    // Past a window whose ending ramp could not fit: the ramp's final level.
    return bRising ? 100 : 0;
}

void CPlayEngine::SetVolume(tagPLAY_DEVICE& device, int nPercent)
{
    if (!device.bBaseKnown)
    {
        ReadBaseVolume(device);
        device.bBaseKnown = 1;
    }
    const int p = Clamp(nPercent, 0, 100);
    const int left = ((device.nBaseLeft * 100 + 1) * p / 10000) & 0xFFFF;
    const int right = ((device.nBaseRight * 100 + 1) * p / 10000) & 0xFFFF;
    if (device.pAudio)
        device.pAudio->SetVolume(left, right);
}

void CPlayEngine::ReadBaseVolume(tagPLAY_DEVICE& device)
{
    PLAY_ENGINE_SETTINGS& settings = Settings();
    if (!device.bBaseKnown || !settings.bFaderUseIni)
    {
        uint32_t nVolume = 0;
        IAudioDevices* pDevices = m_services.channel.pDevices;
        if (!pDevices || !pDevices->GetOutputVolume(device.nDeviceNumber, &nVolume) || nVolume == 0)
        {
            // A device that cannot tell its level: the settings' level from now on, everywhere.
            settings.bFaderUseIni = true;
            if (m_services.pSettingsStore)
                m_services.pSettingsStore->PutBool("Automation", "FaderUseIni", true);
        }
        else
        {
            device.nBaseLeft = static_cast<int32_t>(nVolume & 0xFFFF);
            device.nBaseRight = static_cast<int32_t>(nVolume >> 16);
        }
        device.bBaseKnown = 1;
    }
    if (settings.bFaderUseIni)
    {
        device.nBaseLeft = Clamp(settings.nFaderFullVolume, 1, 100) * kFullVolume / 100;
        device.nBaseRight = device.nBaseLeft;
    }
}

void CPlayEngine::StartIntroFade(tagPLAY_FILE* pFile)
{
    if (!pFile)
        return;
    const int64_t now = Now();
    const bool bOutroBeforeEnd = pFile->n64OutroFadeStartTime < pFile->n64EndingTimeMS;
    pFile->nIntroTime = static_cast<int32_t>(bOutroBeforeEnd ? pFile->n64EndingTimeMS - pFile->n64OutroFadeStartTime
                                                             : pFile->nLengthMS);
    pFile->n64IntroFadeStartTime = now;
    pFile->bIntroTalkOver = 1;
    pFile->bIntroFade = 0;
}

void CPlayEngine::StartOutroFade(tagPLAY_FILE* pFile)
{
    if (!pFile)
        return;
    const int64_t now = Now();
    pFile->nOutroTime = static_cast<int32_t>(pFile->n64EndingTimeMS - now);
    pFile->n64OutroFadeStartTime = now;
    pFile->bOutroTalkOver = 1;
    pFile->bOutroFade = 0;
}
