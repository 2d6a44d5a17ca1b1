/*
 * Sets a network output Hi or Lo, with the subclass supplying the state and the remembered code.
 * Process works from the stored index and falls back on the code when that index is negative. Both
 * record readers look the index up from the code, and the editor sets the two together. A
 * confirmed edit also updates the static code of its own subclass, with which new lines of that
 * type start.
 */
#include "commands/CCommandNetworkChannel.h"

#include "automation/AutomationServices.h"
#include "commands/ChannelCommandDlgs.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

namespace
{
// Stored in tagged records, so the numbers must stay. There is no tag for the index, because
// reading finds it from the code.
enum : uint16_t
{
    kTagState = 0,
    kTagCode = 1,
    kTagReserved = 2, // to 11
};
} // namespace

// On and Off remember separate codes, so editing one type does not change what a new line of the
// other starts with.
std::string CCommandNetworkOn::s_strLastCode;
std::string CCommandNetworkOff::s_strLastCode;

CCommandNetworkChannel::CCommandNetworkChannel(const CHANNEL_COMMAND_SERVICES& channels, std::string code)
    : CChannelCommand(channels), m_strChannelCode(std::move(code))
{
}

CCommandNetworkChannel::~CCommandNetworkChannel() = default;

// One call does the whole step. A look-up that succeeds here is kept in m_nChannelIndex, so later
// runs skip it.
int CCommandNetworkChannel::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
    }
    // A line loaded before the channel set existed finds its output now.
    if (m_nChannelIndex < 0)
        m_nChannelIndex = LookUpOutput(m_strChannelCode);
    // Still negative means the code has no output: that is logged and the line advances all the
    // same. Otherwise index 0 becomes output 1 in the call below.
    if (m_nChannelIndex < 0)
        LogEvent(nLine, ChannelCodeNotFound(m_strChannelCode), 1);
    else if (CChannel* pChannels = Channels())
        pChannels->SetOutputState(m_nChannelIndex + 1, StateSet());
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandNetworkChannel::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CChannel* pChannels = ChannelsToEdit();
    if (!pChannels)
        return 0;
    const int nOpenOn = FindOutputByCode(*pChannels, m_strChannelCode);
    CCommandNetworkChannelDlg dialog(*pChannels, nOpenOn < 0 ? CChannel::kNoneIndex : nOpenOn);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nChannelIndex = dialog.m_nIndex;
    // LastCode() returns a reference to the subclass's static, so this one statement sets both the
    // remembered code and the line's own.
    m_strChannelCode = LastCode() = dialog.m_strCode;
    return 1;
}

void CCommandNetworkChannel::GetParameters(std::string& text, int)
{
    if (Services().HideLogicParameters())
        text = OutputAlias(m_nChannelIndex);
    else
        text = fmt::sprintf("%s: %s", OutputName(m_nChannelIndex), OutputAlias(m_nChannelIndex));
}

int CCommandNetworkChannel::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int at = position;
    // Kept just to be written back; the state Process sets comes from StateSet().
    m_nReservedState = ReadBufferWord(data, at);
    m_strChannelCode = ReadOldCode(data, position + 4);
    m_reserved.ReadOld(data, position);
    // May give -1 when the code is not found, and Process then tries again.
    m_nChannelIndex = LookUpOutput(m_strChannelCode);
    position += kOldRecordSize;
    return 1;
}

int CCommandNetworkChannel::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nReservedState));
    // An index of -1 is stored as kNoneIndex; cast directly, it would fill the word with ones.
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nChannelIndex < 0 ? CChannel::kNoneIndex : m_nChannelIndex));
    WriteOldCode(buffer, nStart + 4, m_strChannelCode);
    m_reserved.WriteOld(buffer, nStart);
    return 1;
}

int CCommandNetworkChannel::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Cleared first so that a tag absent from the record does not leave the constructor's
    // remembered code in place.
    m_nReservedState = 0;
    m_strChannelCode.clear();
    m_reserved = {};
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagState:
            m_nReservedState = ReadBufferByte(field, at);
            return true;
        case kTagCode:
            m_strChannelCode = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
            return true;
        default:
            return m_reserved.ReadTagged(tag, kTagReserved, field, at);
        }
    });
    // Has to follow the item loop, which is what fills in the code.
    m_nChannelIndex = LookUpOutput(m_strChannelCode);
    return 1;
}

int CCommandNetworkChannel::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedByte(buffer, position, kTagState, m_nReservedState);
    // The code is the one key to the output in this record, as the index is left out.
    PutTaggedString(buffer, position, kTagCode, m_strChannelCode);
    m_reserved.PutTagged(buffer, position, kTagReserved);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
