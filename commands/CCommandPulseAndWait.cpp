/*
 * Sends a pulse to an output channel and then holds its playlist line until a transition is
 * detected on an input. Process is called repeatedly and keeps its place between calls in m_bDone
 * and a countdown. The settings come from the last confirmed edit, the editor or a saved record,
 * which has an old fixed layout and a tagged one. Members hold channel indexes counted from 0, and
 * Process adds 1 when it addresses the channels.
 */
#include "commands/CCommandPulseAndWait.h"

#include "automation/AutomationServices.h"
#include "commands/CCommandPulseChannel.h"
#include "commands/ChannelCommandDlgs.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// These numbers are written into saved records and also index the array in ReadTaggedRecord, so
// changing one breaks both.
enum : uint16_t
{
    kTagPulseState = 0,
    kTagOutput = 1,
    kTagLength = 2,
    kTagWaitState = 3,
    kTagInput = 4,
};

// The calls after the pulse in which the input is not yet looked at.
constexpr int kCallsBeforeTest = 2;

int OldIndex(int nStored)
{
    // Undoes the offset that WriteOldRecord adds: a stored 25,859 less 0x6500 (25,856) is index 3.
    return StoredChannelIndex(nStored - CCommandPulseAndWait::kOldIndexBase);
}
} // namespace

int CCommandPulseAndWait::s_nLastOutput = 0;
int CCommandPulseAndWait::s_nLastLengthMs = 500;
int CCommandPulseAndWait::s_nLastPulseState = 0;
int CCommandPulseAndWait::s_nLastInput = 0;
int CCommandPulseAndWait::s_nLastWaitState = 0;

// The last confirmed values take the place of the initialisers in the class.
CCommandPulseAndWait::CCommandPulseAndWait(const CHANNEL_COMMAND_SERVICES& channels)
    : CChannelCommand(channels), m_nOutput(s_nLastOutput), m_nLengthMs(s_nLastLengthMs),
      m_nPulseState(s_nLastPulseState), m_nInput(s_nLastInput), m_nWaitState(s_nLastWaitState)
{
}

CCommandPulseAndWait::~CCommandPulseAndWait() = default;

int CCommandPulseAndWait::Process(int nLine)
{
    CChannel* pChannels = Channels();
    // m_bDone is set while the line is idle, so this block runs once per start and sends a single
    // pulse.
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        if (pChannels)
            pChannels->PulseOutput(m_nOutput + 1, m_nLengthMs, m_nPulseState == 1);
        m_nCountdown = kCallsBeforeTest;
    }
    // The call that pulses also counts down, from 2 to 1, and the next one reaches 0. The third
    // call is the first to test the input.
    if (m_nCountdown > 0)
    {
        --m_nCountdown;
        return 0;
    }
    // Without channels the line goes on returning 0 and never advances by itself.
    if (!pChannels || !pChannels->DetectTransition(m_nInput + 1, true, true))
        return 0;
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandPulseAndWait::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CChannel* pChannels = ChannelsToEdit();
    if (!pChannels)
        return 0;
    CCommandPulseAndWaitDlg dialog(*pChannels, m_nOutput, m_nPulseState, m_nLengthMs, m_nInput, m_nWaitState);
    // A cancelled dialog or a missing editor leaves both the line and the remembered values as
    // they were.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nOutput = s_nLastOutput = dialog.m_nOutput;
    m_nPulseState = s_nLastPulseState = dialog.m_nPulseState;
    m_nLengthMs = s_nLastLengthMs = dialog.m_nLengthMs;
    m_nInput = s_nLastInput = dialog.m_nInput;
    m_nWaitState = s_nLastWaitState = dialog.m_nWaitState;
    return 1;
}

void CCommandPulseAndWait::GetParameters(std::string& text, int)
{
    if (Services().HideLogicParameters())
        text = OutputAlias(m_nOutput);
    else
        text = fmt::sprintf("%s: %s %s for %d milliseconds and wait for channel %s: %s to go %s.", OutputName(m_nOutput),
                            OutputAlias(m_nOutput), StateWord(m_nPulseState), m_nLengthMs, ChannelCode(m_nInput),
                            InputAlias(m_nInput), StateWord(m_nWaitState));
}

int CCommandPulseAndWait::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int at = position;
    m_nPulseState = ReadBufferWord(data, at);
    m_nOutput = OldIndex(ReadBufferWord(data, at));
    m_nLengthMs = ReadOldLength(data, position + 16);
    at = position + 30;
    m_nWaitState = ReadBufferWord(data, at);
    m_nInput = OldIndex(ReadBufferWord(data, at));
    // The position moves by the whole record size, whatever was read, so that the next record
    // starts in the right place.
    position += kOldRecordSize;
    return 1;
}

int CCommandPulseAndWait::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nPulseState));
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nOutput + kOldIndexBase));
    // ReadOldRecord does not read the channel codes back; it takes both channels from the index
    // words.
    WriteOldCode(buffer, nStart + 4, ChannelCode(m_nOutput));
    WriteOldLength(buffer, nStart, 22, m_nLengthMs);
    at = nStart + 30;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nWaitState));
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nInput + kOldIndexBase));
    WriteOldCode(buffer, nStart + 34, ChannelCode(m_nInput));
    return 1;
}

int CCommandPulseAndWait::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Fields absent from the record stay 0, including the length, which does not fall back to 500.
    m_nCountdown = m_nOutput = m_nLengthMs = m_nPulseState = m_nInput = m_nWaitState = 0;
    ClearUnknownItems();
    // The order must follow the tag numbers, since the tag is used as the index. Returning false
    // for higher tags keeps the access within the array.
    int* fields[] = {&m_nPulseState, &m_nOutput, &m_nLengthMs, &m_nWaitState, &m_nInput};
    ReadTaggedItems(data, position, end, [&fields](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag > kTagInput)
            return false;
        *fields[tag] = ReadBufferWord(field, at);
        return true;
    });
    // Converted after the loop, so each index is converted exactly once, even if its field was
    // absent.
    m_nOutput = StoredChannelIndex(m_nOutput);
    m_nInput = StoredChannelIndex(m_nInput);
    return 1;
}

int CCommandPulseAndWait::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // nHead links the start of the record to EndTaggedRecord, so all items must be written between
    // the two calls. Only the low 16 bits of a value are kept: 70,000 would become 4,464.
    const int nHead = BeginTaggedRecord(buffer, position);
    // The length field is 16 bits wide; the editor keeps lengths within it.
    for (auto [tag, value] : {std::pair{kTagPulseState, m_nPulseState}, std::pair{kTagOutput, m_nOutput},
                              std::pair{kTagLength, m_nLengthMs}, std::pair{kTagWaitState, m_nWaitState},
                              std::pair{kTagInput, m_nInput}})
        PutTaggedWord(buffer, position, tag, static_cast<unsigned>(value) & 0xFFFFu);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
