/*
 * Maps channel numbers 1 to 64 onto four serial units and the bits of their 16-bit words. Incoming
 * bytes go from ReadInputs through DecodeFrames to ApplyFrame, which stores the states and reports
 * each difference. Outputs take the other way: SetOutput changes the table, and SetOutputWord
 * sends the unit's whole word built from it. PulseOutput uses the same path and leaves a due tick
 * that OnPulseTimer acts on later. Open has to come first, since SetOutput and PulseOutput ignore
 * channels of a closed unit.
 */
#include "stationio/CZir1616.h"

#include "core/settings/CIniCache.h"
#include "core/TextEncodings.h"
#include "stationio/IChannelOwner.h"

#include <fmt/printf.h>

#include <vector>

namespace
{

// Indexed by point, the channel within its unit counted from 0: point 0 drives 0x8000, point 4
// drives 0x0080 and point 8 drives 0x0100. Each bit occurs once, so no two channels share an
// output.
constexpr uint16_t kDefaultOutputMasks[CZir1616::kPoints] = {
    0x8000, 0x4000, 0x2000, 0x1000, 0x0080, 0x0040, 0x0020, 0x0010,
    0x0100, 0x0200, 0x0400, 0x0800, 0x0001, 0x0002, 0x0004, 0x0008,
};

bool IsChannelNumber(int nChannel)
{
    return nChannel >= 1 && nChannel <= CZir1616::kChannels;
}

// strtoul's reading of a hexadecimal field: it stops at the first character that is no digit.
uint16_t LeadingHex(std::string_view text)
{
    uint16_t value = 0;
    for (char c : text)
    {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            break;
        value = static_cast<uint16_t>(value * 16 + digit);
    }
    return value;
}

} // namespace

CZir1616::CZir1616(bool bUseAlternateOutputs, PulseTimerFactory timers)
{
    for (int s = 0; s < kPoints; ++s)
    {
        // Points 0 to 7 take the high byte upward from 0x0100 to 0x8000, points 8 to 15 the low
        // byte from 0x0001 to 0x0080.
        m_inputMasks[s] = static_cast<uint16_t>(s < 8 ? 0x0100 << s : 1 << (s - 8));
        m_outputMasks[s] = bUseAlternateOutputs ? m_inputMasks[s] : kDefaultOutputMasks[s];
    }
    for (auto& port : m_ports)
        port = std::make_unique<CComPort>();
    m_pPulseTimer = timers ? timers() : std::make_unique<CPeriodicPulseTimer>();
}

CZir1616::~CZir1616()
{
    // The timer goes first because its callback writes to the ports through SetOutputWord.
    m_pPulseTimer->Stop();
    for (auto& port : m_ports)
        port->Close();
}

void CZir1616::SetDevicePathMap(const CComPort::DevicePathMap& map)
{
    for (auto& port : m_ports)
        port->SetDevicePathMap(map);
}

void CZir1616::Open(IChannelOwner* pOwner, uint32_t nInputMessage, uint32_t nOutputMessage, CIniCache& store,
                    const std::string& settingsFile)
{
    m_pOwner = pOwner;
    m_nInputMessage = nInputMessage;
    m_nOutputMessage = nOutputMessage;
    for (int nUnit = 0; nUnit < kUnits; ++nUnit)
    {
        // The keys run Port, Port2, Port3, Port4. The default 0 leaves a unit unused, but its 16
        // channel numbers stay its own.
        const std::string key = nUnit == 0 ? std::string("Port") : fmt::sprintf("Port%d", nUnit + 1);
        const int nPort = store.GetIntFromFile("ZIR", key, 0, settingsFile, true);
        if (nPort == 0)
            continue;
        CComPort& port = *m_ports[static_cast<size_t>(nUnit)];
        // A unit that does not open stays closed; the next ones are still tried.
        if (port.Open(nPort, 9600, kParityNone, kOneStopBit, 8) != 0)
            continue;
        port.Start();
        port.SetDataCallback([this, nUnit](CComPort&, void*) { ReadInputs(nUnit); }, nullptr);
    }
    m_bAppendCr = store.GetBoolFromFile("ZIR", "Append CR to Strings", false, settingsFile, true);
}

bool CZir1616::IsUnitOpen(int nChannel) const
{
    // The range test comes first, so the index stays within 0 to 3: channel 16 belongs to unit 0,
    // channel 17 to unit 1.
    return IsChannelNumber(nChannel) && m_ports[static_cast<size_t>((nChannel - 1) / kPoints)]->IsOpen();
}

bool CZir1616::UsesComPort(int nComNumber) const
{
    for (const auto& pPort : m_ports)
        if (pPort->IsOpen() && pPort->GetPortNumber() == nComNumber)
            return true;
    return false;
}

void CZir1616::Post(uint32_t nMessage, int nChannel, bool bState)
{
    if (m_pOwner)
        m_pOwner->PostChannelMessage(nMessage, nChannel, bState ? 1 : 0);
}

void CZir1616::ReportInput(int nIndex, bool bState)
{
    // The handler gets the index from 0, the owner's message the channel number from 1.
    if (m_inputHandler)
        m_inputHandler(nIndex, bState);
    else
        Post(m_nInputMessage, nIndex + 1, bState);
}

void CZir1616::SetOutput(int nChannel, bool bState, bool bSendNow)
{
    if (!IsUnitOpen(nChannel))
        return;
    bool bChanged = false;
    {
        std::lock_guard lock(m_lock);
        CHANNEL_STATE& channel = m_channels[static_cast<size_t>(nChannel - 1)];
        bChanged = channel.bOutput != bState;
        channel.bOutput = bState;
    }
    // Posted after the lock is released, and only on a change. The word below goes out even
    // without one, so a caller can resend the current state.
    if (bChanged)
        Post(m_nOutputMessage, nChannel, bState);
    if (bSendNow)
        SetOutputWord((nChannel - 1) / kPoints);
}

void CZir1616::SetOutputWord(int nUnit)
{
    if (nUnit < 0 || nUnit >= kUnits)
        return;
    // Held from reading the states to writing the word, so that a later word never goes out
    // before an earlier one.
    std::lock_guard sending(m_sendLocks[static_cast<size_t>(nUnit)]);
    unsigned word = 0;
    {
        // m_lock covers only the reading of the states, so a slow port write holds up this unit's
        // senders but not the other units or the inputs.
        std::lock_guard lock(m_lock);
        for (int s = 0; s < kPoints; ++s)
            if (m_channels[static_cast<size_t>(nUnit * kPoints + s)].bOutput)
                word |= m_outputMasks[s];
    }
    // The high byte follows P and the low byte Q: with the default masks, channels 1 and 5 on give
    // 0x8080 and the text P80Q80.
    const std::string digits = fmt::sprintf("%04X", word);
    std::string text = "P" + digits.substr(0, 2) + "Q" + digits.substr(2);
    if (m_bAppendCr)
        text += '\n';
    m_ports[static_cast<size_t>(nUnit)]->WriteString(text);
}

void CZir1616::PulseOutput(int nChannel, int nLengthMs, bool bState, bool bSendNow)
{
    if (!IsUnitOpen(nChannel))
        return;
    SetOutput(nChannel, bState, bSendNow);
    bool bStart = false;
    {
        std::lock_guard lock(m_lock);
        CHANNEL_STATE& channel = m_channels[static_cast<size_t>(nChannel - 1)];
        channel.bPulseReturn = !bState;
        // An idle timer restarts the count at 0; while it runs the count must go on, since other
        // channels' due ticks are measured against it. From idle, 100 ms at 25 ms a tick is due at
        // tick 4. A new pulse on the same channel replaces the earlier due tick.
        if (!m_bPulseTimerRunning)
            m_nPulseCounter = 0;
        // Due tick 0 means no pulse: a pulse shorter than one tick still ends on the next one.
        channel.nPulseDue = std::max<uint64_t>(m_nPulseCounter + static_cast<uint64_t>(std::max(0, nLengthMs)) /
                                                                      IPulseTimer::kPeriodMs,
                                               1);
        bStart = !m_bPulseTimerRunning;
        m_bPulseTimerRunning = true;
    }
    if (bStart)
        m_pPulseTimer->Start([this] { return OnPulseTimer(); });
}

bool CZir1616::OnPulseTimer()
{
    std::array<bool, kUnits> ended{};
    bool bPending = false;
    {
        std::lock_guard lock(m_lock);
        ++m_nPulseCounter;
        for (int i = 0; i < kChannels; ++i)
        {
            CHANNEL_STATE& channel = m_channels[static_cast<size_t>(i)];
            if (channel.nPulseDue == 0)
                continue;
            if (channel.nPulseDue > m_nPulseCounter)
            {
                bPending = true;
                continue;
            }
            // The pulse's end is sent, not reported.
            channel.nPulseDue = 0;
            channel.bOutput = channel.bPulseReturn;
            // Units are only marked here and sent once m_lock is released, because SetOutputWord
            // takes that lock itself. Pulses of one unit that end on the same tick share one word.
            ended[static_cast<size_t>(i / kPoints)] = true;
        }
        if (!bPending)
            m_bPulseTimerRunning = false;
    }
    for (int nUnit = 0; nUnit < kUnits; ++nUnit)
        if (ended[static_cast<size_t>(nUnit)])
            SetOutputWord(nUnit);
    return bPending;
}

void CZir1616::UpdateInputState(int nIndex, bool bState)
{
    if (nIndex < 0 || nIndex >= kChannels)
        return;
    std::lock_guard lock(m_lock);
    m_channels[static_cast<size_t>(nIndex)].bInput = bState;
}

bool CZir1616::GetInputState(int nIndex) const
{
    std::lock_guard lock(m_lock);
    return nIndex >= 0 && nIndex < kChannels && m_channels[static_cast<size_t>(nIndex)].bInput;
}

bool CZir1616::GetOutputState(int nIndex) const
{
    std::lock_guard lock(m_lock);
    return nIndex >= 0 && nIndex < kChannels && m_channels[static_cast<size_t>(nIndex)].bOutput;
}

void CZir1616::ReadInputs(int nUnit)
{
    if (nUnit < 0 || nUnit >= kUnits)
        return;
    uint8_t block[CComPort::kReadBlock];
    size_t count = 0;
    m_ports[static_cast<size_t>(nUnit)]->Read(block, sizeof block, &count);
    std::string& accumulator = m_accumulators[static_cast<size_t>(nUnit)];
    const std::string_view received(reinterpret_cast<const char*>(block), count);
    // Text after the first NUL of the block is dropped. An unfinished frame stays in the
    // accumulator until a later read completes it.
    accumulator += received.substr(0, received.find('\0'));
    // Each frame against the one before it: a closure that opens and ends within one read
    // is still reported both ways.
    for (const auto& states : DecodeFrames(nUnit))
        ApplyFrame(nUnit, states);
}

void CZir1616::ApplyFrame(int nUnit, const std::array<bool, kPoints>& states)
{
    // Changes are collected under the lock and reported after it, since a handler that asks
    // GetInputState would otherwise block on the same mutex.
    std::vector<int> changed;
    {
        std::lock_guard lock(m_lock);
        for (int s = 0; s < kPoints; ++s)
        {
            bool& bInput = m_channels[static_cast<size_t>(nUnit * kPoints + s)].bInput;
            if (bInput != states[static_cast<size_t>(s)])
                changed.push_back(s);
            bInput = states[static_cast<size_t>(s)];
        }
    }
    for (int s : changed)
        ReportInput(nUnit * kPoints + s, states[static_cast<size_t>(s)]);
}

std::vector<std::array<bool, CZir1616::kPoints>> CZir1616::DecodeFrames(int nUnit)
{
    std::vector<std::array<bool, kPoints>> frames;
    std::string& accumulator = m_accumulators[static_cast<size_t>(nUnit)];
    while (accumulator.size() >= kFrameLength)
    {
        const size_t dash = accumulator.find('-');
        // Without a dash nothing here can start a frame, so all of it goes. Otherwise the text
        // before the dash is cut and the length tested again.
        if (dash == std::string::npos)
        {
            accumulator.clear();
            break;
        }
        if (dash > 0)
        {
            accumulator.erase(0, dash);
            continue;
        }
        const std::string field = accumulator.substr(5, 4);
        for (char c : field)
            if (HexDigitValue(c) < 0)
                accumulator.erase(0, 1);
        const uint16_t word = LeadingHex(field);
        std::array<bool, kPoints>& states = frames.emplace_back();
        // Field 0100 sets point 0, the unit's first channel, and 0001 sets point 8; in unit 1 that
        // is index 24, channel 25.
        for (int s = 0; s < kPoints; ++s)
            states[static_cast<size_t>(s)] = (word & m_inputMasks[s]) == m_inputMasks[s];
        accumulator.erase(0, std::min(kFrameLength, accumulator.size()));
    }
    return frames;
}
