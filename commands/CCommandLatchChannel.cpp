/*
 * Drives one output Hi or Lo and moves on in the same pass. Process looks the output up by its
 * code on each run, while the stored index feeds the column text and the records. A confirmed edit
 * copies state and code into two statics, from which the constructor starts the next new line. The
 * old record is fixed in layout and gets its index back from the code; the tagged record brings
 * its own index.
 */
#include "commands/CCommandLatchChannel.h"

#include "automation/AutomationServices.h"
#include "commands/ChannelCommandDlgs.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

namespace
{
// These numbers are written into tagged records. Renumbering one would load existing records into
// the wrong field.
enum : uint16_t
{
    kTagState = 0,
    kTagCode = 1,
    kTagIndex = 2,
    kTagReserved = 3, // to 12
};
} // namespace

int CCommandLatchChannel::s_nLastState = 0;
std::string CCommandLatchChannel::s_strLastCode;

CCommandLatchChannel::CCommandLatchChannel(const CHANNEL_COMMAND_SERVICES& channels)
    : CChannelCommand(channels), m_nState(s_nLastState), m_strChannelCode(s_strLastCode)
{
}

CCommandLatchChannel::~CCommandLatchChannel() = default;

// The work is finished in one call. m_bDone is set again at the end, so the next run of the line
// logs its start anew.
int CCommandLatchChannel::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
    }
    // A code that no output has switches nothing: the first output is somebody else's relay.
    const int nIndex = LookUpOutput(m_strChannelCode);
    // Zero is a valid index and a negative one means no match. SetOutputState counts from 1, so
    // index 0 switches output 1. State 1 sets Hi and other values set Lo.
    if (nIndex < 0)
        LogEvent(nLine, ChannelCodeNotFound(m_strChannelCode), 1);
    else if (CChannel* pChannels = Channels())
        pChannels->SetOutputState(nIndex + 1, m_nState == 1);
    m_bDone = 1;
    // Reached for an unknown code too, so a missing output does not hold up the playlist.
    Advance();
    return 1;
}

int CCommandLatchChannel::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CChannel* pChannels = ChannelsToEdit();
    if (!pChannels)
        return 0;
    // A code with no match opens the dialog on kNoneIndex instead of a negative index.
    const int nIndex = FindOutputByCode(*pChannels, m_strChannelCode);
    CCommandLatchChannelDlg dialog(*pChannels, nIndex < 0 ? CChannel::kNoneIndex : nIndex, m_nState);
    // Returning here leaves the line and the remembered values as they were.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nChannelIndex = dialog.m_nIndex;
    m_strChannelCode = dialog.m_strCode;
    m_nState = dialog.m_nState;
    s_nLastState = m_nState;
    s_strLastCode = m_strChannelCode;
    return 1;
}

void CCommandLatchChannel::GetParameters(std::string& text, int)
{
    if (Services().HideLogicParameters())
        text = OutputAlias(m_nChannelIndex);
    else
        text = fmt::sprintf("%s: %s %s", OutputName(m_nChannelIndex), OutputAlias(m_nChannelIndex),
                            StateWord(m_nState));
}

int CCommandLatchChannel::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int at = position;
    m_nState = ReadBufferWord(data, at);
    // The code starts 4 bytes in, behind the state word and the index word.
    m_strChannelCode = ReadOldCode(data, position + 4);
    m_reserved.ReadOld(data, position);
    // The stored index is ignored: the code finds the output even in a changed channel table.
    const int nIndex = LookUpOutput(m_strChannelCode);
    m_nChannelIndex = nIndex < 0 ? CChannel::kNoneIndex : nIndex;
    position += kOldRecordSize;
    return 1;
}

int CCommandLatchChannel::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // Offsets count from nStart, the place ReserveOldRecord returned, and must match those in
    // ReadOldRecord.
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nState));
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nChannelIndex));
    WriteOldCode(buffer, nStart + 4, m_strChannelCode);
    m_reserved.WriteOld(buffer, nStart);
    return 1;
}

int CCommandLatchChannel::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // A new line starts with the last edited values, so they are cleared first; a tag absent from
    // the record then leaves 0 or empty text.
    m_nState = 0;
    m_nChannelIndex = 0;
    m_strChannelCode.clear();
    m_reserved = {};
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagState:
            m_nState = ReadBufferByte(field, at);
            return true;
        case kTagCode:
            m_strChannelCode = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
            return true;
        // Unlike the old record, this keeps the stored index without a look-up by code.
        case kTagIndex:
            m_nChannelIndex = StoredChannelIndex(ReadBufferInt(field, at));
            return true;
        default:
            return m_reserved.ReadTagged(tag, kTagReserved, field, at);
        }
    });
    return 1;
}

int CCommandLatchChannel::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // nHead goes back to EndTaggedRecord, so the items must be put between the two calls.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedByte(buffer, position, kTagState, m_nState);
    PutTaggedString(buffer, position, kTagCode, m_strChannelCode);
    PutTaggedInt(buffer, position, kTagIndex, m_nChannelIndex);
    m_reserved.PutTagged(buffer, position, kTagReserved);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
