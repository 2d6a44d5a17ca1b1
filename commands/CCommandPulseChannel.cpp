/*
 * Fires one timed pulse on an output and lets the deck move on in the same Process call. The
 * output is held as an index; when the channel code in an old record matches nothing, the code
 * itself is kept so that Process can look it up again and WriteOldRecord can put it back. Edit
 * copies the confirmed values into the line and into three statics, from which the constructor
 * fills the next new line. The record functions carry state, output and length in two layouts, one
 * with fixed offsets and one with tagged items.
 */
#include "commands/CCommandPulseChannel.h"

#include "automation/AutomationServices.h"
#include "commands/ChannelCommandDlgs.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// These numbers are stored in the records, so renumbering one would make existing records read
// wrongly.
enum : uint16_t
{
    kTagState = 0,
    kTagIndex = 1,
    kTagLength = 2,
};
} // namespace

int CCommandPulseChannel::s_nLastIndex = 0;
int CCommandPulseChannel::s_nLastLengthMs = 500;
int CCommandPulseChannel::s_nLastState = 0;

void WriteOldLength(RecordBuffer& buffer, int nStart, int nSecondsCopy, int nLengthMs)
{
    // Hundredths are the finest step kept: 12345 ms becomes 12 seconds and 34 hundredths, and the
    // last 5 ms are dropped.
    const unsigned nSeconds = static_cast<unsigned>(nLengthMs / 1000);
    const unsigned nHundredths = static_cast<unsigned>((nLengthMs % 1000) / 10);
    int at = nStart + 16;
    WriteBufferWord(buffer, at, nSeconds);
    WriteBufferWord(buffer, at, nHundredths);
    at = nStart + nSecondsCopy;
    WriteBufferWord(buffer, at, nSeconds);
    at = nStart + 26;
    WriteBufferWord(buffer, at, nHundredths);
}

int ReadOldLength(std::span<const uint8_t> data, int nAt)
{
    // The second read relies on the first having moved nAt past its word. 12 and 34 give 12340 ms;
    // the copies are not consulted.
    const int nSeconds = ReadBufferWord(data, nAt);
    const int nHundredths = ReadBufferWord(data, nAt);
    return nSeconds * 1000 + nHundredths * 10;
}

CCommandPulseChannel::CCommandPulseChannel(const CHANNEL_COMMAND_SERVICES& channels)
    : CChannelCommand(channels), m_nChannelIndex(s_nLastIndex), m_nLengthMs(s_nLastLengthMs), m_nState(s_nLastState)
{
}

CCommandPulseChannel::~CCommandPulseChannel() = default;

int CCommandPulseChannel::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
    }
    // A line loaded before the channel set existed finds its output now.
    if (m_nChannelIndex < 0 && !m_strMissingCode.empty())
    {
        m_nChannelIndex = LookUpOutput(m_strMissingCode);
        if (m_nChannelIndex >= 0)
            m_strMissingCode.clear();
    }
    // An output that is still unknown is logged and an absent channel set is passed over, but the
    // line completes either way and does not hold up the deck. PulseOutput takes a number one
    // above the index, so index 0 goes out as 1.
    if (m_nChannelIndex < 0)
        LogEvent(nLine, ChannelCodeNotFound(m_strMissingCode), 1);
    else if (CChannel* pChannels = Channels())
        pChannels->PulseOutput(m_nChannelIndex + 1, m_nLengthMs, m_nState == 1);
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandPulseChannel::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CChannel* pChannels = ChannelsToEdit();
    if (!pChannels)
        return 0;
    CCommandPulseChannelDlg dialog(*pChannels, m_nChannelIndex < 0 ? CChannel::kNoneIndex : m_nChannelIndex, m_nState,
                                   m_nLengthMs);
    // Without an editor, or when it is not confirmed, the line and the statics stay as they were.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nChannelIndex = s_nLastIndex = dialog.m_nIndex;
    m_nState = s_nLastState = dialog.m_nState;
    m_nLengthMs = s_nLastLengthMs = dialog.m_nLengthMs;
    m_strMissingCode.clear();
    return 1;
}

void CCommandPulseChannel::GetParameters(std::string& text, int)
{
    if (Services().HideLogicParameters())
        text = OutputAlias(m_nChannelIndex);
    else
        text = fmt::sprintf("%s: %s %s for %d milliseconds", OutputName(m_nChannelIndex), OutputAlias(m_nChannelIndex),
                            StateWord(m_nState), m_nLengthMs);
}

int CCommandPulseChannel::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int at = position;
    m_nState = ReadBufferWord(data, at);
    // The code at offset 4 decides the output; the index word that WriteOldRecord puts at offset 2
    // is not read.
    const std::string code = ReadOldCode(data, position + 4);
    m_nChannelIndex = LookUpOutput(code);
    m_strMissingCode = m_nChannelIndex < 0 ? code : std::string();
    m_nLengthMs = ReadOldLength(data, position + 16);
    position += kOldRecordSize;
    return 1;
}

int CCommandPulseChannel::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nState));
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nChannelIndex < 0 ? CChannel::kNoneIndex : m_nChannelIndex));
    // An unmatched code goes back out as it was read, so loading and saving does not lose it.
    WriteOldCode(buffer, nStart + 4, m_nChannelIndex < 0 ? m_strMissingCode : ChannelCode(m_nChannelIndex));
    WriteOldLength(buffer, nStart, 24, m_nLengthMs);
    return 1;
}

int CCommandPulseChannel::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Items absent from the record leave these values, not those of a new line: no length item
    // means 0 ms, not 500.
    m_nState = 0;
    m_nChannelIndex = 0;
    m_nLengthMs = 0;
    m_strMissingCode.clear();
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagState:
            m_nState = ReadBufferWord(field, at);
            return true;
        case kTagIndex:
            m_nChannelIndex = StoredChannelIndex(ReadBufferInt(field, at));
            return true;
        case kTagLength:
            m_nLengthMs = ReadBufferInt(field, at);
            return true;
        default:
            return false;
        }
    });
    return 1;
}

int CCommandPulseChannel::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedWord(buffer, position, kTagState, static_cast<unsigned>(m_nState));
    PutTaggedInt(buffer, position, kTagIndex, m_nChannelIndex < 0 ? CChannel::kNoneIndex : m_nChannelIndex);
    PutTaggedInt(buffer, position, kTagLength, m_nLengthMs);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
