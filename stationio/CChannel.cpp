// The channel set's records, input map, outputs and pulses.
#include "stationio/CChannel.h"

#include "core/settings/CIniCache.h"
#include "stationio/IChannelOwner.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

// Brings an index outside the range to the nearest valid one, so a lookup with a bad index reads
// the first or last channel instead of memory outside the arrays.
int ClampIndex(int nIndex)
{
    return std::clamp(nIndex, 0, CChannel::kChannels - 1);
}

// Channel numbers count from 1 and indexes from 0, so number 1 is index 0. The parameter names
// nNumber and nIndex tell which one a method takes.
bool IsZirNumber(int nNumber)
{
    return nNumber >= 1 && nNumber <= CZir1616::kChannels;
}

bool IsPipNumber(int nNumber)
{
    return nNumber >= 65 && nNumber <= 160;
}

} // namespace

CChannel::CChannel(CIniCache& store, CHANNEL_SETTINGS settings, IChannelOwner& owner, PulseTimerFactory timers)
    : m_store(store), m_settings(std::move(settings)), m_owner(owner),
      m_zir(m_settings.bUseAlternate1616Outputs, timers), m_seaLevel(m_settings.strSeaLevelLibrary)
{
    m_pPulseTimer = timers ? timers() : std::make_unique<CPeriodicPulseTimer>();
    if (m_settings.devicePath)
        m_zir.SetDevicePathMap(m_settings.devicePath);
    // Input changes reported by m_zir take the same path as any other: SetInputState stores,
    // stamps and announces them.
    m_zir.SetInputHandler([this](int nIndex, bool bState) { SetInputState(nIndex, bState, true); });
    for (int nPip = 0; nPip < kPipCount; ++nPip)
    {
        tagPIP_DEVICE& pip = m_pips[static_cast<size_t>(nPip)];
        if (m_settings.devicePath)
            pip.pPort->SetDevicePathMap(m_settings.devicePath);
        ReadPipSettings(m_store, nPip + 1, pip);
        // A TCP unit gets its socket at once; opening then finds it.
        if (pip.nConnection == tagPIP_DEVICE::kTcp)
            ConnectPipSocket(nPip);
    }
    const CTime now = m_owner.GetCurrentTime();
    for (tagCHANNEL_RECORD& record : m_records)
        record.timeWentHi = record.timeWentLo = now;
    for (int i = 0; i < kChannels; ++i)
    {
        m_pulseDue[static_cast<size_t>(i)] = 0;
        // Sets the starting states without posting messages. The channel at kHiIndex starts hi and
        // the others lo.
        SetInputState(i, i == kHiIndex, false);
        m_outputStates[static_cast<size_t>(i)] = i == kHiIndex ? 1 : 0;
        // The map starts with each channel reading its own record; ForceInputChannel redirects
        // single entries later.
        m_inputMap[static_cast<size_t>(i)] = i;
        BuildNames(i);
    }
    BuildLists();
}

CChannel::~CChannel()
{
    // The timer stops first because OnPulseTimer may switch outputs through the ports that are
    // closed next.
    m_pPulseTimer->Stop();
    for (tagPIP_DEVICE& pip : m_pips)
        pip.pPort->Close();
}

void CChannel::Start()
{
    m_zir.Open(&m_owner, IChannelOwner::WM_CHANNEL_INPUT_CHANGED, IChannelOwner::WM_CHANNEL_OUTPUT_CHANGED, m_store,
               m_settings.strUserIni);
    for (int nPip = 0; nPip < kPipCount; ++nPip)
        OpenPip(nPip);
}

uint64_t CChannel::Tick() const
{
    return m_owner.GetTickCount64Ms();
}

void CChannel::Trace(const std::string& line) const
{
    m_owner.WriteTraceLog(line);
}

void CChannel::SetInputState(int nIndex, bool bState, bool bNotify)
{
    Trace(fmt::sprintf("CChannel::SetInputState nInput=%d, bState=%d\n", nIndex, bState ? 1 : 0));
    if (nIndex < 0 || nIndex >= kChannels)
        return;
    // Passed on before m_lock is taken, and for a repeated state too.
    if (nIndex < CZir1616::kChannels)
        m_zir.UpdateInputState(nIndex, bState);
    const uint64_t tick = Tick();
    const CTime now = m_owner.GetCurrentTime();
    bool bChanged = false;
    {
        std::lock_guard lock(m_lock);
        tagCHANNEL_RECORD& record = m_records[static_cast<size_t>(nIndex)];
        // Decides whether the change is announced; a repeat refreshes the time stamp and then
        // returns without message, repaint or log line.
        bChanged = record.bState != (bState ? 1 : 0);
        record.bState = bState ? 1 : 0;
        // Stamped on every call, a repeat of the same state included.
        if (bState)
        {
            record.n64TickWentHi = tick;
            record.timeWentHi = now;
        }
        else
        {
            record.n64TickWentLo = tick;
            record.timeWentLo = now;
        }
    }
    if (!bChanged)
        return;
    // Posted, never waited for: a serial worker that waited on the user-interface thread would
    // deadlock against a port being closed there.
    if (bNotify)
        m_owner.PostChannelMessage(IChannelOwner::WM_CHANNEL_INPUT_CHANGED, nIndex + 1, bState ? 1 : 0);
    m_owner.RepaintChannelDisplay();
    // The log line carries the index and the message the number: index 4 is logged as 4 and posted
    // as 5.
    WriteLog(fmt::sprintf("Channel: %d went %s.", nIndex, bState ? "hi" : "lo"));
}

bool CChannel::GetInputState(int nNumber) const
{
    std::lock_guard lock(m_lock);
    // Goes through the input map: if index 4 is mapped to 9, asking for number 5 returns the state
    // of record 9.
    return m_records[static_cast<size_t>(m_inputMap[static_cast<size_t>(ClampIndex(nNumber - 1))])].bState != 0;
}

tagCHANNEL_RECORD CChannel::GetChannelRecord(int nIndex) const
{
    std::lock_guard lock(m_lock);
    // Returns a copy of the record at the index itself; callers that want the mapped channel
    // resolve it with GetMappedChannel first, as DetectTransition does.
    return m_records[static_cast<size_t>(ClampIndex(nIndex))];
}

int CChannel::GetMappedChannel(int nIndex) const
{
    std::lock_guard lock(m_lock);
    return m_inputMap[static_cast<size_t>(ClampIndex(nIndex))];
}

void CChannel::ForceInputChannel(int nIndex, int nSourceIndex)
{
    if (nIndex < 0 || nIndex >= kChannels || nSourceIndex < 0 || nSourceIndex >= kChannels)
        return;
    bool bOld = false;
    bool bNew = false;
    {
        std::lock_guard lock(m_lock);
        // The old state is read through the present mapping, before the map is changed, so the
        // comparison shows whether the channel's visible state moves with the new source.
        bOld = m_records[static_cast<size_t>(m_inputMap[static_cast<size_t>(nIndex)])].bState != 0;
        bNew = m_records[static_cast<size_t>(nSourceIndex)].bState != 0;
        m_inputMap[static_cast<size_t>(nIndex)] = nSourceIndex;
    }
    // Called after the lock is released, since SetInputState takes m_lock itself. It writes the
    // state into the channel's own record and announces it there.
    if (bOld != bNew)
        SetInputState(nIndex, bNew, true);
    WriteLog(fmt::sprintf("Force Channel %d to %d", nIndex, nSourceIndex));
}

bool CChannel::DetectTransition(int nNumber, bool bWantHi, bool bUseStretch)
{
    // Works on one copy of the record, so state and time stamps belong together even if the input
    // changes meanwhile.
    const tagCHANNEL_RECORD record = GetChannelRecord(GetMappedChannel(nNumber - 1));
    const uint64_t window = bUseStretch ? static_cast<uint64_t>(std::max<int64_t>(0, m_settings.nStretchChannelSensingMs)) : 0;
    const uint64_t now = Tick();
    // With a stretch of 500 ms, a channel that went hi at tick 10000 and is lo again still counts
    // as hi at 10400, but no longer at 10501. The first test keeps the unsigned difference from
    // wrapping.
    const auto within = [now, window](uint64_t tick) { return now >= tick && now - tick <= window; };
    const auto report = [&](const char* how) {
        Trace(fmt::sprintf("CChannel::Channel %s. bCurrentState: %d, n64TimeLastWentLo: %d\n", how,
                           static_cast<int>(record.bState), record.n64TickWentLo));
        return true;
    };
    if (bWantHi)
    {
        if (record.bState)
            return report("Hi Detected via State");
        return within(record.n64TickWentHi) ? report("Hi Detected via Stretch") : false;
    }
    if (!record.bState)
        return report("Lo Detected via State");
    return within(record.n64TickWentLo) ? report("Lo Detected via Stretch") : false;
}

void CChannel::SetOutputState(int nNumber, bool bState)
{
    // For an unavailable channel the state is not even stored, so GetOutputState keeps giving the
    // earlier one.
    if (!IsChannelAvailable(nNumber))
        return;
    if (IsZirNumber(nNumber))
    {
        m_zir.SetOutput(nNumber, bState, true);
        return;
    }
    if (!IsPipNumber(nNumber))
        return;
    // Number 65 is output 0 of unit 0; the quotient picks the unit and the remainder used below
    // picks the output on it.
    const int nPip = (nNumber - 65) / tagPIP_DEVICE::kChannels;
    // Held from storing the state to sending it, so that the unit ends in the state stored last.
    std::lock_guard sending(m_pipSendLocks[static_cast<size_t>(nPip)]);
    bool bChanged = false;
    {
        // Lock order is the unit's send lock, then m_lock; taking them the other way round
        // elsewhere could deadlock. m_lock is given up before sending, so a slow unit does not
        // hold up readers of the states.
        std::lock_guard lock(m_lock);
        uint8_t& stored = m_outputStates[static_cast<size_t>(nNumber - 1)];
        bChanged = stored != (bState ? 1 : 0);
        stored = bState ? 1 : 0;
    }
    // Only a real change is announced, but the unit is sent the state on every call.
    if (bChanged)
        m_owner.PostChannelMessage(IChannelOwner::WM_CHANNEL_OUTPUT_CHANGED, nNumber, bState ? 1 : 0);
    SendPipOutput(nPip, (nNumber - 65) % tagPIP_DEVICE::kChannels, bState);
}

bool CChannel::GetOutputState(int nIndex) const
{
    // For these indexes m_zir holds the valid state; m_outputStates is not consulted.
    if (nIndex >= 0 && nIndex < CZir1616::kChannels)
        return m_zir.GetOutputState(nIndex);
    std::lock_guard lock(m_lock);
    return m_outputStates[static_cast<size_t>(ClampIndex(nIndex))] != 0;
}

void CChannel::PulseOutput(int nNumber, int nLengthMs, bool bState)
{
    if (!IsChannelAvailable(nNumber))
        return;
    if (IsZirNumber(nNumber))
    {
        m_zir.PulseOutput(nNumber, nLengthMs, bState, true);
        return;
    }
    if (!IsPipNumber(nNumber))
        return;
    SetOutputState(nNumber, bState);
    bool bStart = false;
    {
        std::lock_guard lock(m_lock);
        // The pulse ends in the opposite of its own state, not in the state the output had before.
        // A second pulse on the same output replaces the end of the first.
        m_pulseReturnStates[static_cast<size_t>(nNumber - 1)] = bState ? 0 : 1;
        // The counter may restart only while no timer runs, because pending due ticks are measured
        // against it.
        if (!m_bPulseTimerRunning)
            m_nPulseCounter = 0;
        // Due tick 0 means no pulse: a pulse shorter than one tick still ends on the next one.
        m_pulseDue[static_cast<size_t>(nNumber - 1)] = std::max<uint64_t>(
            m_nPulseCounter + static_cast<uint64_t>(std::max(0, nLengthMs)) / IPulseTimer::kPeriodMs, 1);
        // Decided under the lock, so of two pulses begun at the same time one alone starts the
        // timer.
        bStart = !m_bPulseTimerRunning;
        m_bPulseTimerRunning = true;
    }
    if (bStart)
        m_pPulseTimer->Start([this] { return OnPulseTimer(); });
}

bool CChannel::OnPulseTimer()
{
    // Ended pulses are gathered under the lock and switched after it is released, because
    // SetOutputState takes m_lock itself.
    std::vector<std::pair<int, bool>> ended;
    bool bPending = false;
    {
        std::lock_guard lock(m_lock);
        ++m_nPulseCounter;
        for (int i = 0; i < 160; ++i)
        {
            uint64_t& due = m_pulseDue[static_cast<size_t>(i)];
            if (due == 0)
                continue;
            if (due > m_nPulseCounter)
            {
                bPending = true;
                continue;
            }
            due = 0;
            ended.emplace_back(i, m_pulseReturnStates[static_cast<size_t>(i)] != 0);
        }
        // With nothing pending the flag falls here, and the next PulseOutput starts the counter
        // and the timer anew.
        if (!bPending)
            m_bPulseTimerRunning = false;
    }
    for (const auto& [i, bState] : ended)
    {
        // A TCP unit's socket is used only on its owner's thread.
        const int nNumber = i + 1;
        if (IsPipNumber(nNumber) &&
            m_pips[static_cast<size_t>((nNumber - 65) / tagPIP_DEVICE::kChannels)].nConnection == tagPIP_DEVICE::kTcp)
            m_owner.RunOnOwnerThread([this, nNumber, bState = bState] { SetOutputState(nNumber, bState); });
        else
            SetOutputState(nNumber, bState);
    }
    // Tells the timer whether pulses are still waiting for their end.
    return bPending;
}

bool CChannel::IsChannelAvailable(int nNumber) const
{
    if (IsZirNumber(nNumber))
        return m_zir.IsUnitOpen(nNumber);
    if (!IsPipNumber(nNumber))
        return false;
    const tagPIP_DEVICE& pip = m_pips[static_cast<size_t>((nNumber - 65) / tagPIP_DEVICE::kChannels)];
    // Each kind of connection has its own sign of being open: a device number for an internal
    // SeaLevel unit, a socket object for TCP, connected or not, and an open port for the rest.
    if (pip.nKind == tagPIP_DEVICE::kSeaLevel && pip.nConnection == tagPIP_DEVICE::kInternal)
        return pip.nSeaLevelDevice >= 0;
    if (pip.nConnection == tagPIP_DEVICE::kTcp)
        return pip.pSocket != nullptr;
    return pip.pPort->IsOpen();
}

bool CChannel::ConfirmChannelAvailable(int nNumber)
{
    // The user is asked only when the channel is unavailable. A yes returns true but opens
    // nothing, so SetOutputState still ignores the channel.
    return IsChannelAvailable(nNumber) || m_owner.AskYesNoDefaultNo(kUnavailableQuestion);
}
