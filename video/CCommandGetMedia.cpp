/*
 * Implements a playlist command that readies video lines further down the playlist. Process
 * carries out the chosen action in a single call, by asking Play Video lines to queue a copy or
 * buffer, or by sending one line to the playout server, and then finishes and advances. The four
 * values come from the last confirmed edit, the edit dialog or a tagged record.
 */
#include "video/CCommandGetMedia.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "video/CVideoCommandDlgs.h"
#include "video/PlayoutLink.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// These numbers are stored in the records, so changing one would make saved records read wrongly.
enum : uint16_t
{
    kTagAction = 0,
    kTagFromLine = 1,
    kTagToLine = 2,
    kTagBreaks = 3,
};
} // namespace

// Shared by all commands of this class: SetValues writes them and the constructor copies them into
// a new line.
int32_t CCommandGetMedia::s_nDefaultAction = 0;
int32_t CCommandGetMedia::s_nDefaultFromLine = 0;
int32_t CCommandGetMedia::s_nDefaultToLine = 0;
int32_t CCommandGetMedia::s_nDefaultBreaks = 0;

CCommandGetMedia::CCommandGetMedia(const VIDEO_SERVICES& video)
    : CVideoCommand(video), m_nAction(s_nDefaultAction), m_nFromLine(s_nDefaultFromLine),
      m_nToLine(s_nDefaultToLine), m_nBreaks(s_nDefaultBreaks)
{
}

int CCommandGetMedia::GetType() const
{
    return 61;
}

int CCommandGetMedia::Process(int nLine)
{
    if (!m_pPlaylist)
        return 0;
    // A set m_bDone means that the command is idle and may start. A call with it clear skips the
    // action and goes straight to the finish below.
    if (m_bDone)
    {
        LogStart(nLine);
        m_Start = Services().GetNow();
        ClearRepliesForId(m_video, DeckServers(), m_n64CommandId);
        // Gives null both for a missing line and for one of another type, so either ends a break
        // in the loops below.
        const auto videoLine = [this](int n) {
            CPlaylistCommand* pLine = m_pPlaylist->GetLine(n);
            return pLine && pLine->GetType() == kTypePlayVideo ? pLine : nullptr;
        };
        switch (m_nAction)
        {
        case kCopyNextBreaks:
        {
            // A break is a run of adjacent Play Video lines, and i carries on from one break to
            // the next. With the command at index 4, video lines at 6, 7 and 10 and m_nBreaks 2,
            // the first pass skips 5 and queues 6 and 7, and the second skips 8 and 9 and queues
            // 10. Zero breaks queue nothing.
            int i = nLine + 1;
            for (int nBreak = 0; nBreak < m_nBreaks; ++nBreak)
            {
                while (i < kPlaylistLines && !videoLine(i))
                    ++i;
                for (; i < kPlaylistLines && videoLine(i); ++i)
                    videoLine(i)->QueueCopy(i, 0);
            }
            break;
        }
        // Only the first Play Video line after this one is buffered, however far ahead it is.
        case kBufferNextPlay:
            for (int i = nLine + 1; i < kPlaylistLines; ++i)
                if (CPlaylistCommand* pVideo = videoLine(i))
                {
                    pVideo->QueueBuffer(i);
                    break;
                }
            break;
        case kCopyLines:
            // Copies with deck 0 carry no deck, so their replies reach no line.
            for (int i = std::max(0, m_nFromLine - 1); i <= m_nToLine - 1 && i < kPlaylistLines; ++i)
                if (CPlaylistCommand* pVideo = videoLine(i))
                    pVideo->QueueCopy(i, 1);
            break;
        case kStopAllPlaying: SendLine(nLine, PLAYOUT_LINE::kStopAllSpaced, LineFields(nLine), &m_strServerReply); break;
        case kClearQueue: SendLine(nLine, PLAYOUT_LINE::kClearQueue, LineFields(nLine), &m_strServerReply); break;
        case kPurgeCache: SendLine(nLine, PLAYOUT_LINE::kPurgeCache, LineFields(nLine), &m_strServerReply); break;
        default: break;
        }
    }
    // Reached in the same call as the action, so the command does not wait for the copies or for a
    // server's reply.
    LogEvent(nLine, "GetMedia Finished.", 1);
    m_bDone = 1;
    Advance();
    return 1;
}

void CCommandGetMedia::SetValues(int nAction, int nFromLine, int nToLine, int nBreaks)
{
    m_nAction = nAction;
    // A first line of 0 becomes 1. The last line and the number of breaks have only an upper
    // limit, which Process copes with, since its loops then do nothing.
    m_nFromLine = nFromLine <= 0 ? 1 : nFromLine;
    m_nToLine = std::min(nToLine, kPlaylistLines);
    m_nBreaks = std::min(nBreaks, kPlaylistLines);
    s_nDefaultAction = m_nAction;
    s_nDefaultFromLine = m_nFromLine;
    s_nDefaultToLine = m_nToLine;
    s_nDefaultBreaks = m_nBreaks;
}

int CCommandGetMedia::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandGetMediaDlg dialog;
    dialog.m_nAction = m_nAction;
    dialog.m_nFromLine = m_nFromLine;
    dialog.m_nToLine = m_nToLine;
    dialog.m_nBreaks = m_nBreaks;
    // Without an editor, or when it is cancelled, neither this line nor the defaults change. The
    // limits are applied by SetValues and not by the dialog's copy.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    SetValues(dialog.m_nAction, dialog.m_nFromLine, dialog.m_nToLine, dialog.m_nBreaks);
    return 1;
}

void CCommandGetMedia::GetParameters(std::string& text, int)
{
    switch (m_nAction)
    {
    case kCopyNextBreaks: text = fmt::sprintf("Copy Next %d Breaks", m_nBreaks); break;
    case kBufferNextPlay: text = "Buffer next Play"; break;
    case kCopyLines: text = fmt::sprintf("Copy Lines %d to %d", m_nFromLine, m_nToLine); break;
    case kStopAllPlaying: text = "Stop All Playing"; break;
    case kClearQueue: text = "Clear Queue"; break;
    case kPurgeCache: text = "Purge Cache"; break;
    default: text = "Unknown"; break;
    }
}

void CCommandGetMedia::GetStatusText(int, std::string& text)
{
    text = m_bDone ? std::string() : std::string("Processing");
}

int CCommandGetMedia::ReadOldRecord(std::span<const uint8_t>, int& position)
{
    // The old format's values are not read here: the position just moves past the record and the
    // members keep what they had.
    position += kOldRecordSize;
    return 1;
}

int CCommandGetMedia::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

int CCommandGetMedia::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Reset first, so an item absent from the record gives a fixed value and not the defaults of
    // the last edit. The number of breaks falls back to 1, the others to 0.
    m_nAction = m_nFromLine = m_nToLine = 0;
    m_nBreaks = 1;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagAction: m_nAction = ReadBufferInt(field, at); return true;
        case kTagFromLine: m_nFromLine = ReadBufferInt(field, at); return true;
        case kTagToLine: m_nToLine = ReadBufferInt(field, at); return true;
        case kTagBreaks: m_nBreaks = ReadBufferInt(field, at); return true;
        // False tells ReadTaggedItems that the tag is not one of this command's.
        default: return false;
        }
    });
    return 1;
}

int CCommandGetMedia::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // The returned position is handed to EndTaggedRecord once the items are written, so the three
    // steps must stay in this order.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedInt(buffer, position, kTagAction, m_nAction);
    PutTaggedInt(buffer, position, kTagFromLine, m_nFromLine);
    PutTaggedInt(buffer, position, kTagToLine, m_nToLine);
    PutTaggedInt(buffer, position, kTagBreaks, m_nBreaks);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
