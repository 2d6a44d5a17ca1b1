/*
 * Makes one input channel report the state of another when the playlist reaches the line, then
 * moves on in the same call. The command holds just two channel numbers, target and source, and
 * Process hands them to the channel object. Edit stores confirmed numbers in the line and in two
 * static members, from which the constructor fills the next new line. The same pair is saved as
 * two bytes in the old layout and as two tagged integers in the newer one.
 */
#include "commands/CCommandForceInputChannel.h"

#include "automation/AutomationServices.h"
#include "commands/ChannelCommandDlgs.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// These numbers are stored in saved playlists, so changing one would make existing records load
// wrongly.
enum : uint16_t
{
    kTagTarget = 0,
    kTagSource = 1,
};
} // namespace

int CCommandForceInputChannel::s_nLastTarget = CChannel::kNoneIndex;
int CCommandForceInputChannel::s_nLastSource = CChannel::kNoneIndex;

CCommandForceInputChannel::CCommandForceInputChannel(const CHANNEL_COMMAND_SERVICES& channels)
    : CChannelCommand(channels), m_nTarget(s_nLastTarget), m_nSource(s_nLastSource)
{
}

CCommandForceInputChannel::~CCommandForceInputChannel() = default;

// Without a channel object the force is skipped, yet the line still finishes and advances.
int CCommandForceInputChannel::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
    }
    if (CChannel* pChannels = Channels())
        pChannels->ForceInputChannel(m_nTarget, m_nSource);
    m_bDone = 1;
    Advance();
    return 1;
}

// Needs the channel object to build the dialog and returns 0 without it. A cancelled dialog
// changes neither the line nor the static values.
int CCommandForceInputChannel::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CChannel* pChannels = ChannelsToEdit();
    if (!pChannels)
        return 0;
    CCommandForceInputChannelDlg dialog(*pChannels, m_nTarget, m_nSource);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nTarget = s_nLastTarget = dialog.m_nTarget;
    m_nSource = s_nLastSource = dialog.m_nSource;
    return 1;
}

// Names the target first and the source after "To".
void CCommandForceInputChannel::GetParameters(std::string& text, int)
{
    text = fmt::sprintf("Channel %s:%s To %s:%s", ChannelCode(m_nTarget), InputAlias(m_nTarget), ChannelCode(m_nSource),
                        InputAlias(m_nSource));
}

int CCommandForceInputChannel::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // A local cursor reads the two bytes, while the position moves on by the full record size
    // whatever was read.
    int at = position;
    // The cast keeps the number within 0 to 255, so the fixed states 253 and 254 do not come out
    // negative.
    m_nTarget = static_cast<uint8_t>(ReadBufferByte(data, at));
    m_nSource = static_cast<uint8_t>(ReadBufferByte(data, at));
    position += kOldRecordSize;
    return 1;
}

int CCommandForceInputChannel::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int at = ReserveOldRecord(buffer, position);
    WriteBufferByte(buffer, at, m_nTarget);
    WriteBufferByte(buffer, at, m_nSource);
    return 1;
}

// Both numbers start at 0, so a record lacking one of the tags yields channel 0 there and not the
// last edited value.
int CCommandForceInputChannel::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_nTarget = m_nSource = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag != kTagTarget && tag != kTagSource)
            return false;
        (tag == kTagTarget ? m_nTarget : m_nSource) = StoredChannelIndex(ReadBufferInt(field, at));
        return true;
    });
    return 1;
}

int CCommandForceInputChannel::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedInt(buffer, position, kTagTarget, m_nTarget);
    PutTaggedInt(buffer, position, kTagSource, m_nSource);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
