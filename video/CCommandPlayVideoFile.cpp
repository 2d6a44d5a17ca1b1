/*
 * Sends one media file request (copy, buffer, play, clear or stop) to the deck's playout servers
 * and follows the replies until the line ends. Process is a state machine: it sends the request,
 * then waits over later steps while OnServerReply stores what arrives, and a final reply, the time
 * left or a timeout leads to Finish. m_bDone marks an idle line, which the next Process call
 * starts afresh. LookUpHeader completes the file name and fetches the header that lengths, frame
 * numbers and display texts come from, so code that changes the name drops the header and the
 * length.
 */
#include "video/CCommandPlayVideoFile.h"

#include "audio/CAudioFileHeader.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"
#include "core/DateText.h"
#include "video/CCommandPlayVideoFileDlg.h"
#include "video/PlayoutLink.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

// These numbers are stored in saved records, so an existing one must keep its meaning. The three
// event ranges start six apart (238, 244, 250), so a kSecondaryEvents above 6 would make them
// overlap.
enum : uint16_t
{
    kTagAction = 0,
    kTagFileName = 1,
    kTagNotBefore = 2,
    kTagExpires = 3,
    kTagCommandId = 4,
    kTagModeFlag = 5,
    kTagFixedLength = 6,
    kTagEndAtOffset = 7,
    kTagStartFromBeginning = 8,
    kTagStartFromEnd = 9,
    kTagCustomStart = 10,
    kTagCustomEnd = 11,
    kTagMode = 12,
    kTagSegment = 13,
    kTagDisplayData = 14,
    kTagEventCommand = 238,
    kTagEventTiming = 244,
    kTagEventTime = 250,
};

// LookAhead does nothing from this line on, as no line follows it.
constexpr int kLastLine = kPlaylistLines - 1;

// "No not-before": midnight of a day the stored record can hold. The epoch would be stored as
// the local time of day it falls on (19:00 in New York) and come back as a real not-before.
CTime NoNotBefore()
{
    return CTime(2000, 1, 1, 0, 0, 0);
}
// Time between the stop sent after a '4' reply and the repeated request.
constexpr int kResendPauseMs = 200;
// Counted in Process calls, not in milliseconds.
constexpr int kWaitStepsBeforeResend = 20;

// A usable segment has a name, an end at 10 ms or later and a last frame above 0; GetParameters
// puts a warning on a line whose segment fails this.
bool SegmentIsSetUp(const AUDIO_SEGMENT& segment)
{
    return !segment.SegmentName.empty() && segment.SegmentEndInMS >= 10 && segment.SegmentLastFrame > 0;
}

// Gives null for 0 as well as for numbers out of range, because m_nSegment 0 means the whole file
// and a negative value a custom range. Callers can therefore test the pointer alone.
const AUDIO_SEGMENT* Segment(const CAudioFileHeader* pHeader, int nSegment)
{
    if (!pHeader || nSegment <= 0 || nSegment >= CAudioFileHeader::kSegmentCount)
        return nullptr;
    return &pHeader->Segments[static_cast<size_t>(nSegment)];
}

} // namespace

CCommandPlayVideoFile::DEFAULTS CCommandPlayVideoFile::s_defaults;

CCommandPlayVideoFile::CCommandPlayVideoFile(const VIDEO_SERVICES& video) : CVideoCommand(video)
{
    m_nAction = s_defaults.nAction;
    m_strFileName = s_defaults.strFileName;
    // A default not-before of time 0 has not been set by an edit yet, so it is replaced by the
    // value that can be stored.
    m_NotBefore = s_defaults.notBefore.GetTime() == 0 ? NoNotBefore() : s_defaults.notBefore;
    m_nExpires = s_defaults.nExpires;
    m_bFixedLength = s_defaults.bFixedLength;
    m_bEndAtOffset = s_defaults.bEndAtOffset;
    m_bStartFromBeginning = s_defaults.bStartFromBeginning;
    m_bStartFromEnd = s_defaults.bStartFromEnd;
    m_n64CustomStart = s_defaults.nCustomStart;
    m_n64CustomEnd = s_defaults.nCustomEnd;
    m_nSegment = s_defaults.nSegment;
}

// Play Video has no way to edit a part of the file, so its range flags and custom times are
// cleared here; otherwise it would keep those the constructor took from the last edited line.
void CCommandPlayVideoFile::SetMode(int nMode)
{
    m_nMode = nMode;
    if (nMode == kModePlayVideo)
    {
        m_bFixedLength = m_bEndAtOffset = m_bStartFromBeginning = m_bStartFromEnd = false;
        m_n64CustomStart = m_n64CustomEnd = 0;
    }
}

// The mode decides the type number, and other code depends on it: LookAhead buffers the next line,
// and CalculateEndTime drops the gap, just for kTypePlayVideo.
int CCommandPlayVideoFile::GetType() const
{
    switch (m_nMode)
    {
    case kModeLowLevel: return kTypePlayVideoLowLevel;
    case kModeSegment: return kTypePlayVideoSegment;
    default: return kTypePlayVideo;
    }
}

void CCommandPlayVideoFile::GetName(std::string& text) const
{
    switch (m_nMode)
    {
    case kModeLowLevel: text = "Play Video Low Level"; break;
    case kModeSegment: text = "Play Video Segment"; break;
    default: text = "Play Video"; break;
    }
}

// Changes m_strFileName itself: a name without a drive or folder gets the default audio folder in
// front, and the completed name stays in the line. Returns false, with m_pHeader null, when no
// header can be had. The out pointers may be null.
bool CCommandPlayVideoFile::LookUpHeader(std::shared_ptr<CAudioFileHeader>* pHeader, std::string* pPath, int)
{
    if (m_strFileName.find_first_of(":/\\") == std::string::npos)
        m_strFileName = m_video.Settings().strDefaultAudioFolder + m_strFileName;
    const size_t dot = m_strFileName.rfind('.');
    // A dot counts as the start of an extension with at most three characters after it: "clip.mov"
    // stays as it is, while "clip" becomes "clip.avi".
    if (dot == std::string::npos || dot == 0 || dot + 4 < m_strFileName.size())
        m_strFileName += ".avi";
    m_pHeader = m_video.GetHeader ? m_video.GetHeader(m_strFileName) : nullptr;
    if (pHeader)
        *pHeader = m_pHeader;
    if (pPath)
        *pPath = m_strFileName;
    return m_pHeader != nullptr;
}

// In thousandths of a frame per second; 0 without a header, so callers must expect frame numbers
// worked out from a rate of 0.
int CCommandPlayVideoFile::FrameRate() const
{
    return m_pHeader ? m_pHeader->FrameRateX1000 : 0;
}

// Sends the time of day without the date. NoNotBefore is a midnight, so it gives "00:00:00" just
// like a time of 0.
std::string CCommandPlayVideoFile::NotBeforeText() const
{
    if (m_NotBefore.GetTime() == 0)
        return "00:00:00";
    return fmt::sprintf("%02d:%02d:%02d", m_NotBefore.GetHour(), m_NotBefore.GetMinute(), m_NotBefore.GetSecond());
}

// A numbered segment decides the end first, then the custom end of a negative m_nSegment. An empty
// result sends no end point.
std::string CCommandPlayVideoFile::PlayToItem() const
{
    if (const AUDIO_SEGMENT* pSegment = Segment(m_pHeader.get(), m_nSegment))
        return PlayToFramesItem(MsToFrame(pSegment->SegmentEndInMS, FrameRate()));
    if (m_nSegment < 0 && CustomEndUsed())
        return PlayToFramesItem(MsToFrame(m_n64CustomEnd, FrameRate()));
    return {};
}

// m_nStartOffset, when set, counts back from the end of what is played and overrides the start of
// the segment or custom range.
std::string CCommandPlayVideoFile::PlayFromItem() const
{
    const int64_t length = m_pHeader ? m_pHeader->LengthInMS : 0;
    const AUDIO_SEGMENT* pSegment = Segment(m_pHeader.get(), m_nSegment);
    if (m_nStartOffset != 0)
    {
        // The end is that of the segment, else the custom end, else the file length: a 60000 ms
        // file with an offset of 10000 starts at 50000 ms.
        int64_t from = length - m_nStartOffset;
        if (pSegment)
            from = pSegment->SegmentEndInMS - m_nStartOffset;
        else if (m_nSegment < 0 && CustomEndUsed())
            from = m_n64CustomEnd - m_nStartOffset;
        // An offset longer than the material would give a negative position, so it starts at 0
        // instead.
        return PlayFromFramesItem(MsToFrame(std::max<int64_t>(0, from), FrameRate()));
    }
    if (pSegment)
        return PlayFromFramesItem(MsToFrame(std::max<int64_t>(0, pSegment->SegmentStartInMS), FrameRate()));
    if (m_nSegment < 0 && CustomStartUsed())
        return PlayFromFramesItem(MsToFrame(std::max<int64_t>(0, m_n64CustomStart), FrameRate()));
    return "PlayFromTimeInFrames=0;";
}

// Builds the line for m_nAction and sends it. bRetryForm is set when Process repeats a request
// after a '4' reply; the repeat uses other line kinds for buffer and play, and leaves out the end
// point of a copy or buffer. Returns false when the line could not be sent.
bool CCommandPlayVideoFile::SendRequest(int nLine, bool bRetryForm)
{
    PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
    fields.strFilename = m_strFileName;
    fields.nExpires = m_nExpires;
    fields.strNotBefore = NotBeforeText();
    fields.nFrameRateX1000 = FrameRate();
    fields.nFromFrames = MsToFrame(m_n64CustomStart, FrameRate());
    PLAYOUT_LINE kind = PLAYOUT_LINE::kStopAllSpaced;
    switch (m_nAction)
    {
    case kActionCopy:
        kind = PLAYOUT_LINE::kQueueCopy;
        fields.strItem1 = bRetryForm ? std::string() : PlayToItem();
        break;
    case kActionBuffer:
        kind = bRetryForm ? PLAYOUT_LINE::kQueueBufferAhead : PLAYOUT_LINE::kQueueBuffer;
        fields.strItem1 = bRetryForm ? std::string() : PlayToItem();
        break;
    case kActionPlay:
        // A file gone since the first request still gets the retry, at frame rate 0.
        LookUpHeader(nullptr, nullptr, nLine);
        // The lookup may have changed the header, so the rate and the start frame filled in above
        // are worked out again.
        fields.nFrameRateX1000 = FrameRate();
        fields.nFromFrames = MsToFrame(m_n64CustomStart, FrameRate());
        if (bRetryForm)
        {
            // The retry has no play-from item; its start is carried in nFromFrames, which holds
            // the custom start.
            kind = PLAYOUT_LINE::kQueuePlayRetry;
            if (m_nSegment != 0 && CustomEndUsed())
                fields.strItem1 = PlayToFramesItem(MsToFrame(m_n64CustomEnd, FrameRate())) + "\n";
        }
        else
        {
            kind = PLAYOUT_LINE::kQueuePlay;
            fields.strItem1 = PlayFromItem();
            fields.strItem2 = PlayToItem();
        }
        break;
    case kActionClearQueue: kind = PLAYOUT_LINE::kClearQueue; break;
    case kActionClearLastFrame: kind = PLAYOUT_LINE::kClearLastFrame; break;
    default: kind = PLAYOUT_LINE::kStopAllSpaced; break;
    }
    return SendLine(nLine, kind, fields, &m_strServerReply);
}

// A pending jump decides which line comes next, so LookAhead and the label check in Process follow
// the jump target and not the line below. Gives -1 without a playlist.
int CCommandPlayVideoFile::NextLineIndex() const
{
    if (!m_pPlaylist)
        return -1;
    return m_pPlaylist->m_bJump ? m_pPlaylist->m_nNextCommand : m_pPlaylist->m_nCurrentCommand + 1;
}

// Has the next line buffer its file on the server while this one plays, so that it can follow
// without a gap. Needs the setting to be on and no segue to be counted.
void CCommandPlayVideoFile::LookAhead(int)
{
    if (!m_pPlaylist || m_pPlaylist->m_nCurrentCommand >= kLastLine || m_pPlaylist->m_nSegueCount != 0 ||
        !m_video.Settings().bAllowPlayVideoLookAhead)
        return;
    const int nNext = NextLineIndex();
    if (CPlaylistCommand* pNext = m_pPlaylist->GetLine(nNext); pNext && pNext->GetType() == kTypePlayVideo)
        pNext->QueueBuffer(nNext);
}

// Returns 0 while the line is still at work and 1 through Finish once it has ended. The states
// follow each other over several calls, so no step blocks.
int CCommandPlayVideoFile::Process(int nLine)
{
    if (!m_pPlaylist)
        return 0;
    const CTime now = Services().GetNow();
    if (m_bDone)
    {
        // Set on a fresh start but not in kStateSend, because a resend passes through that state
        // again and would otherwise renew its own retry without end.
        m_nRetriesLeft = 1;
        m_nState = kStateSend;
        BeginEvents();
        m_bDone = 0;
    }

    // Also entered again after kStateWaitBeforeResend, so all that belongs to one attempt is reset
    // here.
    if (m_nState == kStateSend)
    {
        LogStart(nLine);
        m_PlayStart = now;
        m_strStatusText.clear();
        m_n64AdvanceAt = 0;
        m_n64TimeLeft = kNoTimeLeft;
        m_nZeroCount = 0;
        // Replies to an earlier request with the same id must not be taken as the answer to this
        // one.
        ClearRepliesForId(m_video, DeckServers(), m_n64CommandId);
        m_strServerReply.clear();
        // Keeps HandleReply idle until OnServerReply has stored a new reply.
        m_bReplyHandled = true;
        m_ServerReplyTime = now;
        LookUpHeader(nullptr, nullptr, nLine);
        // A play needs its file, so it ends at once without a header; the other actions are sent
        // all the same.
        if (m_nAction == kActionPlay && !m_pHeader)
            return Finish(nLine);
        if (!SendRequest(nLine, false))
        {
            LogEvent(nLine, fmt::sprintf("Play of %s advancing due to command transmission failure.", m_strFileName), 1);
            return Finish(nLine);
        }
        // The offset holds for one request: a resend after a timeout starts from the normal
        // position.
        m_nStartOffset = 0;
        LookAhead(nLine);
        // CalculateEndTime bases the end of the running line on m_PlayStart, which has just
        // changed.
        m_pPlaylist->ResetTimesFrom(nLine);
        if (m_video.WriteNowPlaying)
            m_video.WriteNowPlaying(DeckNumber(), m_strFileName, m_pHeader);

        // A Label "Secondary Event [seconds]" below the line hands the deck on early.
        std::string label;
        // This check comes after the request is sent, so the file is already requested when the
        // label hands the deck on.
        CPlaylistCommand* pNext = m_pPlaylist->GetLine(NextLineIndex());
        if (pNext && pNext->GetType() == kTypeLabel && pNext->GetLabelText(label) &&
            label.compare(0, 15, "Secondary Event") == 0)
        {
            // "Secondary Event" is 15 characters long. The bare label ends this line right after
            // its request.
            if (label.size() == 15)
            {
                m_n64AdvanceAt = kNoTimeLeft;
                LogEvent(nLine, fmt::sprintf("Play of %s advancing due to Secondary Event.", m_strFileName), 1);
                return Finish(nLine);
            }
            // The seconds begin at index 16, after the space: "Secondary Event 5" has 17
            // characters and sets 5000 ms.
            if (label.size() >= 17)
                m_n64AdvanceAt = static_cast<int64_t>(std::atoi(label.c_str() + 16)) * 1000;
        }
        m_ServerReplyTime = now;
        m_nState = kStateWait;
        return EndOfStep(nLine);
    }

    // Counts the steps down after the stop that follows a timeout. The step that reaches 0 just
    // changes the state, and the one after it sends the request.
    if (m_nState == kStateWaitBeforeResend)
    {
        if (m_nWaitSteps != 0)
            --m_nWaitSteps;
        if (m_nWaitSteps == 0)
            m_nState = kStateSend;
        return EndOfStep(nLine);
    }

    if (m_nState == kStateRetryPause)
    {
        // The server is given its pause after the stop before the request goes again.
        if (Services().GetAppTick() < m_n64ResendTick)
            return EndOfStep(nLine);
        // Set before sending, so that a step which goes on below handles the next reply as usual.
        m_nState = kStateWait;
        if (!SendRequest(nLine, true))
        {
            LogEvent(nLine, fmt::sprintf("Play of %s advancing due to command transmission failure.", m_strFileName), 1);
            return Finish(nLine);
        }
    }

    bool bFinished = false;
    const int nResult = HandleReply(nLine, bFinished);
    // A '4' reply has just put the line into kStateRetryPause, so the time-left and timeout checks
    // are passed over until the request has been repeated.
    if (bFinished || m_nState == kStateRetryPause)
        return bFinished ? nResult : EndOfStep(nLine);

    // m_n64AdvanceAt is 0 without a seconds label, so the line then ends here once OnServerReply
    // has settled on a time left of 0. With 5000 it ends at the first reported value of 5000 ms or
    // less.
    if (m_n64TimeLeft <= m_n64AdvanceAt)
    {
        LogEvent(nLine,
                 fmt::sprintf("Play of %s advancing due to Secondary Event %d.", m_strFileName,
                              static_cast<int>(m_n64AdvanceAt / 1000)),
                 1);
        return Finish(nLine);
    }

    // Whole seconds since the last reply to this line; OnServerReply renews m_ServerReplyTime with
    // each reply, so a long play that keeps reporting does not time out.
    const int64_t silence = now - m_ServerReplyTime;
    const int32_t timeout = m_video.Settings().nPlayVideoSdnTimeoutSeconds;
    if (silence > timeout)
    {
        LogEvent(nLine,
                 fmt::sprintf("### Play of %s timed out. No SDN communication from SDN to this command for %d seconds.",
                              m_strFileName, static_cast<int>(silence)),
                 1);
        SendAlert(fmt::sprintf("Automation Error - Deck %d - Play video command timed out", DeckNumber()));
        const CTime alive = m_video.ServerAliveTime ? m_video.ServerAliveTime() : CTime();
        const int64_t serverSilence = now - alive;
        // Resends only if the server has been silent towards the whole program. If it still talks
        // to others, it is alive and has dropped this request, and the line is given up below.
        if (serverSilence > timeout)
        {
            LogEvent(nLine,
                     fmt::sprintf("### Play of %s timed out. No communication from SDN to all of QV for %d seconds. "
                                  "Attempting to retry.",
                                  m_strFileName, static_cast<int>(std::min<int64_t>(serverSilence, INT32_MAX))),
                     1);
            // The stop clears what the server may still be doing before the same file is requested
            // again. If even this cannot be sent, the line ends.
            if (!SendLine(nLine, PLAYOUT_LINE::kStopAllSpaced, LineFields(nLine), &m_strServerReply))
                return Finish(nLine);
            if (m_nRetriesLeft > 0)
            {
                // m_nRetriesLeft starts at 1, so a second timeout of the same run ends the line.
                --m_nRetriesLeft;
                m_nWaitSteps = kWaitStepsBeforeResend;
                m_nState = kStateWaitBeforeResend;
                return 0;
            }
        }
        LogEvent(nLine, "Aborting.", 1);
        return Finish(nLine);
    }
    return EndOfStep(nLine);
}

// Acts on the last stored reply once. Sets bFinished when the reply ended the line, and the return
// value is then that of Finish; a '4' reply instead shows up as a change of m_nState.
int CCommandPlayVideoFile::HandleReply(int nLine, bool& bFinished)
{
    if (m_strServerReply.size() < 2 || m_bReplyHandled)
        return 0;
    m_bReplyHandled = true;
    m_strStatusText = m_strServerReply;
    // Drops the words between the first three characters and the fourth space: in "x1 aa bb cc
    // Text" that space is at index 11, which leaves "x1 Text". A line with fewer spaces, or with
    // the fourth at index 8 or below, is shown whole.
    size_t space = 0;
    for (int n = 0; n < 4 && space != std::string::npos; ++n)
        space = m_strStatusText.find(' ', space + 1);
    if (space != std::string::npos && space > 8)
        m_strStatusText = m_strStatusText.substr(0, 3) + m_strStatusText.substr(space + 1);
    static const std::string kCompleted = "Play Successfully Completed";
    if (m_strStatusText.compare(3, kCompleted.size(), kCompleted) == 0)
        m_strStatusText.resize(3 + kCompleted.size());

    // The second character of the reply gives its kind: '0' and '2' end the line, '1' is logged,
    // '4' asks for a stop and a repeat, and others are ignored.
    switch (m_strServerReply[1])
    {
    case '0':
        LogEvent(nLine,
                 fmt::sprintf("Play of %s got an error. Aborting. Error = %s", m_strFileName, m_strStatusText), 1);
        SendAlert(fmt::sprintf("Automation Error - Deck %d - Play video command got: %s", DeckNumber(),
                               m_strStatusText));
        bFinished = true;
        return Finish(nLine);
    case '1': LogEvent(nLine, m_strStatusText, 1); break;
    case '2':
        LogEvent(nLine, fmt::sprintf("Play of %s completed successfully.", m_strFileName), 1);
        bFinished = true;
        return Finish(nLine);
    case '4':
        LogEvent(nLine, m_strStatusText, 1);
        SendAlert(fmt::sprintf("Automation Error - Deck %d - Play video command got: %s", DeckNumber(),
                               m_strStatusText));
        // The request must not follow the stop directly, so the tick is noted here and Process
        // sends the retry form once it is reached.
        SendLine(nLine, PLAYOUT_LINE::kStopAll, LineFields(nLine), nullptr);
        m_n64ResendTick = Services().GetAppTick() + kResendPauseMs;
        m_nState = kStateRetryPause;
        break;
    default: break;
    }
    return 0;
}

// Steps that leave the line running go through here, so that its secondary events get their turn
// while it plays.
int CCommandPlayVideoFile::EndOfStep(int nLine)
{
    RunEvents(nLine, false);
    return 0;
}

// Common end of the line, after success as well as after errors. The events get a last run with
// true before the deck moves on, and m_bDone lets the line be started again.
int CCommandPlayVideoFile::Finish(int nLine)
{
    RunEvents(nLine, true);
    LogEvent(nLine, fmt::sprintf("Finished playing %s. Overlap with next command.", m_strFileName), 1);
    m_bDone = 1;
    Advance();
    return 1;
}

// Stores the reply for the next Process step rather than acting on it, so the playlist moves on
// from Process alone. The status text is set here already for the redraw at the end.
void CCommandPlayVideoFile::OnServerReply(const std::string& wholeLine, const std::string& text, int, int nLine,
                                          int64_t, int)
{
    m_strServerReply = wholeLine;
    m_ServerReplyTime = Services().GetNow();
    m_bReplyHandled = false;
    if (wholeLine.size() >= 2)
        m_strStatusText = text == "Play Successfully Completed" ? text : wholeLine.substr(0, 3) + text;
    // Negative when the text holds no time left; such a reply changes the status text but not
    // m_n64TimeLeft.
    const int64_t value = ParseTimeLeftMs(text);
    if (value >= 0)
    {
        m_strStatusText = text.substr(0, 19);
        if (value != 0)
        {
            // A real value restarts the count of zeros. With 20000 ms left, three zeros in a row
            // are counted and the fourth sets the time left to 0; a zero before the first real
            // value is ignored.
            m_n64TimeLeft = value;
            m_nZeroCount = 0;
        }
        else if (m_n64TimeLeft != kNoTimeLeft)
        {
            // A lone zero between real values is noise; a zero near the end, or the fourth in
            // a row, is the end.
            if (m_n64TimeLeft <= 3000 || m_nZeroCount >= 3)
            {
                m_n64TimeLeft = 0;
                m_nZeroCount = 0;
            }
            else
                ++m_nZeroCount;
        }
    }
    if (m_pPlaylist && m_pPlaylist->m_pView)
        m_pPlaylist->m_pView->RedrawRows(nLine, nLine);
}

// Does nothing for the other actions, which leave nothing playing. The deck is not advanced and
// the closing events are not run, unlike in Finish.
void CCommandPlayVideoFile::Stop(int nLine)
{
    if (m_nAction != kActionPlay)
        return;
    SendLine(nLine, PLAYOUT_LINE::kStopAll, LineFields(nLine), nullptr);
    m_bDone = 1;
}

// Asks the servers to copy the file ahead of time without starting the line: m_bDone and m_nState
// stay as they are. Lines that themselves copy, clear or stop have nothing to copy ahead.
int CCommandPlayVideoFile::QueueCopy(int nLine, int nDeckless)
{
    if (m_nAction != kActionBuffer && m_nAction != kActionPlay)
        return 0;
    LogStart(nLine);
    m_PlayStart = Services().GetNow();
    LookUpHeader(nullptr, nullptr, nLine);
    PLAYOUT_LINE_FIELDS fields = LineFields(nLine, nDeckless ? 0 : -1);
    fields.strFilename = m_strFileName;
    fields.nExpires = m_nExpires;
    fields.strNotBefore = NotBeforeText();
    fields.nFromFrames = MsToFrame(m_n64CustomStart, FrameRate());
    return SendLine(nLine, PLAYOUT_LINE::kQueueCopy, fields, nullptr) ? 1 : 0;
}

// Called by the LookAhead of the line playing before this one. It sends even without a header, the
// frame rate then being 0.
int CCommandPlayVideoFile::QueueBuffer(int nLine)
{
    if (m_nAction != kActionPlay)
        return 0;
    LogStart(nLine);
    m_PlayStart = Services().GetNow();
    LookUpHeader(nullptr, nullptr, nLine);
    PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
    fields.strFilename = m_strFileName;
    fields.nExpires = m_nExpires;
    fields.strNotBefore = NotBeforeText();
    fields.nFromFrames = MsToFrame(m_n64CustomStart, FrameRate());
    // This end point is given as a time in milliseconds, not in frames as in SendRequest.
    if (CustomEndUsed())
        fields.strItem1 = PlayToTimeItem(static_cast<int>(m_n64CustomEnd));
    return SendLine(nLine, PLAYOUT_LINE::kQueueBufferAhead, fields, nullptr) ? 1 : 0;
}

// Sends the play in the form of the retry request, without Process. Unlike QueueBuffer it refuses
// when the header is missing, and 0 then tells the caller that nothing was sent.
int CCommandPlayVideoFile::QueuePlay(int nLine)
{
    if (m_nAction != kActionPlay || !LookUpHeader(nullptr, nullptr, nLine))
        return 0;
    LogStart(nLine);
    m_PlayStart = Services().GetNow();
    PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
    fields.strFilename = m_strFileName;
    fields.nFrameRateX1000 = FrameRate();
    fields.nExpires = m_nExpires;
    fields.strNotBefore = NotBeforeText();
    fields.nFromFrames = MsToFrame(m_n64CustomStart, FrameRate());
    if (m_nSegment != 0 && CustomEndUsed())
        fields.strItem1 = PlayToFramesItem(MsToFrame(m_n64CustomEnd, FrameRate())) + "\n";
    return SendLine(nLine, PLAYOUT_LINE::kQueuePlayRetry, fields, nullptr) ? 1 : 0;
}

// Length of the part that is played. It looks the header up again, so it may also complete the
// file name, and it stores the result in m_nLength.
int64_t CCommandPlayVideoFile::GetLengthMs(int nLine)
{
    LookUpHeader(nullptr, nullptr, nLine);
    int64_t length = 0;
    if (m_pHeader)
    {
        const int64_t file = m_pHeader->LengthInMS;
        // Marks beyond the end of the file are cut to its length, as nothing can be played there.
        if (m_nSegment == 0)
            length = static_cast<int32_t>(file);
        else if (const AUDIO_SEGMENT* pSegment = Segment(m_pHeader.get(), m_nSegment))
            length = std::min(pSegment->SegmentEndInMS, file) - std::min(pSegment->SegmentStartInMS, file);
        else if (m_nSegment < 0)
        {
            // For a 30000 ms file with a custom range of 5000 to 40000 the end is cut to 30000,
            // which gives 25000. A start behind the end gives 0.
            const int64_t end = CustomEndUsed() ? std::min(m_n64CustomEnd, file) : file;
            const int64_t start = CustomStartUsed() ? std::min(m_n64CustomStart, file) : 0;
            length = std::max<int64_t>(0, end - start);
        }
    }
    // 0 is stored as 1, so a line without a header or with an invalid segment still has a length.
    // CalculateEndTime takes 1 or less as unknown and asks again.
    m_nLength = static_cast<int32_t>(length == 0 ? 1 : length);
    return m_nLength;
}

// Milliseconds, cached in m_n64CachedEndTime until the times are reset; 0 there means not worked
// out yet. For a line that is not running it asks the line before, which may in turn ask its own
// predecessor.
int64_t CCommandPlayVideoFile::CalculateEndTime(int nLine)
{
    if (!m_pPlaylist)
        return m_n64CachedEndTime;
    if (m_nLength <= 1)
        GetLengthMs(nLine);
    if (m_n64CachedEndTime != 0)
        return m_n64CachedEndTime;
    int64_t end = 0;
    // The running line counts from its real start of day: 10:00:30 is 36030000, and with a length
    // of 15000 the end is 36045000.
    if (m_pPlaylist->m_bRunning && m_pPlaylist->m_nCurrentCommand == nLine)
        end = static_cast<int64_t>(m_PlayStart.GetHour()) * 3600000 + m_PlayStart.GetMinute() * 60000 +
              m_PlayStart.GetSecond() * 1000 + m_nLength;
    else
    {
        // The first line has no predecessor and starts from 0.
        CPlaylistCommand* pPrevious = PreviousLine(nLine);
        end = m_nLength + (pPrevious ? pPrevious->GetEndTime(nLine - 1) : 0);
        // Back-to-back whole-file Play Video lines run without a gap when the next is buffered.
        CPlaylistCommand* pNext = m_pPlaylist->GetLine(nLine + 1);
        auto* pNextVideo = dynamic_cast<CCommandPlayVideoFile*>(pNext);
        const bool bNoGap = m_video.Settings().bAllowPlayVideoLookAhead && m_nSegment == 0 && nLine > 0 &&
                            pNextVideo && pNext->GetType() == kTypePlayVideo && pNextVideo->m_nSegment == 0;
        // Other neighbours get the configured extra time, for the pause before the next line is
        // on.
        if (!bNoGap)
            end += m_video.Settings().nAddToEndTimeOfPlayVideoMs;
    }
    m_n64CachedEndTime = end;
    return end;
}

// Drops all that was worked out from the file and fetches it again.
void CCommandPlayVideoFile::Refresh(int nLine)
{
    ResetTimes();
    m_pHeader.reset();
    m_nLength = 0;
    // This first lookup completes the name, so that InvalidateHeader gets the same full path that
    // GetHeader is asked for.
    LookUpHeader(nullptr, nullptr, nLine);
    // A re-encoded or replaced file gets its new length, rate and segments.
    if (!m_strFileName.empty() && m_video.InvalidateHeader)
    {
        m_video.InvalidateHeader(m_strFileName);
        LookUpHeader(nullptr, nullptr, nLine);
    }
}

// Builds the text of the playlist row. The three actions without a file return early, before any
// lookup.
void CCommandPlayVideoFile::GetParameters(std::string& text, int nLine)
{
    switch (m_nAction)
    {
    case kActionStopAll: text = "StopAllOperations"; return;
    case kActionClearQueue: text = "ClearQueue"; return;
    case kActionClearLastFrame: text = "ClearLastFrame"; return;
    default: break;
    }
    LookUpHeader(nullptr, nullptr, nLine);
    std::string warning;
    // The order matters: the later tests read the header, so the missing one must be ruled out
    // first.
    if (!m_pHeader)
        warning = " MISSING !!!";
    else if (m_pHeader->LengthInMS <= 1)
        warning = " INVALID LENGTH !!!";
    else if (m_nSegment > 0 && (m_nSegment >= CAudioFileHeader::kSegmentCount ||
                                !SegmentIsSetUp(m_pHeader->Segments[static_cast<size_t>(m_nSegment)])))
        warning = " INVALID SEGMENT # !!!";
    const int64_t length = GetLengthMs(nLine);
    std::string label = m_nSegment == 0  ? std::string("Length: ")
                        : m_nSegment < 0 ? std::string("Custom Segment Length: ")
                                         : fmt::sprintf("Segment %d Length: ", m_nSegment);
    // Without a header the duration is shown at 29.97 frames per second.
    label += FormatDuration(length, false, 2, true, m_pHeader ? m_pHeader->FrameRateX1000 : 29970);
    std::string name = m_strFileName;
    if (m_video.Settings().bHideAudioPathsExtensions)
    {
        // The folder goes first, so that a dot in a folder name is not taken for the extension.
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.resize(dot);
    }
    const std::string extra = m_strDisplayData.empty() ? std::string() : " " + m_strDisplayData;
    if (m_nAction == kActionCopy)
        text = fmt::sprintf("Copy %s, Length: %s%s%s", name, label, extra, warning);
    else if (m_nAction == kActionBuffer)
        text = fmt::sprintf("Buffer %s, Length: %s%s%s", name, label, extra, warning);
    else
        text = fmt::sprintf("%s %s%s%s", name, label, extra, warning);
}

// Shared by the column getters below, which name the header field to show. The columns stay empty
// when the setting is off or the file has no header.
std::string CCommandPlayVideoFile::HeaderColumn(std::string CAudioFileHeader::*field, int nLine)
{
    LookUpHeader(nullptr, nullptr, nLine);
    return m_video.Settings().bMulticolumnAudioInfo && m_pHeader ? (*m_pHeader).*field : std::string();
}

void CCommandPlayVideoFile::GetDescription(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::Description, nLine);
}

void CCommandPlayVideoFile::GetOutcue(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::OutCue, nLine);
}

void CCommandPlayVideoFile::GetArtist(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::Artist, nLine);
}

void CCommandPlayVideoFile::GetStartDate(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::StartDate, nLine);
}

void CCommandPlayVideoFile::GetStopDate(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::StopDate, nLine);
}

void CCommandPlayVideoFile::GetIntro(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::IntroTime, nLine);
}

void CCommandPlayVideoFile::GetIntroType(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::IntroFade, nLine);
}

void CCommandPlayVideoFile::GetOutro(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::OutroTime, nLine);
}

void CCommandPlayVideoFile::GetOutroType(std::string& text, int nLine)
{
    text = HeaderColumn(&CAudioFileHeader::OutroFade, nLine);
}

// A time left that follows a reply code is cut out with the 19 characters OnServerReply also
// keeps; one at the very start has been cut already.
void CCommandPlayVideoFile::GetStatusText(int, std::string& text)
{
    const size_t at = m_strStatusText.find("Time Left: ");
    text = at != std::string::npos && at > 0 ? m_strStatusText.substr(at, 19) : m_strStatusText;
}

int CCommandPlayVideoFile::GetTimeRemainingMS()
{
    // Counts down only while the deck runs this very line; a line stopped or passed keeps its length.
    if (m_pPlaylist && m_pPlaylist->m_bRunning && !m_bDone &&
        m_pPlaylist->GetLine(m_pPlaylist->m_nCurrentCommand) == this)
    {
        // The difference of two times is in whole seconds, hence the factor: 12 seconds into a
        // 30000 ms file leaves 18000. Past the end it stays at 0.
        const int64_t elapsed = (Services().GetNow() - m_PlayStart) * 1000;
        return static_cast<int>(std::max<int64_t>(0, m_nLength - elapsed));
    }
    return m_nLength;
}

// The comparison is case-sensitive. An empty old prefix would match any name, so it is ignored.
void CCommandPlayVideoFile::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    if (!oldPrefix.empty() && m_strFileName.compare(0, oldPrefix.size(), oldPrefix) == 0)
        m_strFileName = newPrefix + m_strFileName.substr(oldPrefix.size());
}

// The header and length belong to the old file, so they are dropped and fetched again at the next
// lookup.
bool CCommandPlayVideoFile::SetFileName(const std::string& path)
{
    m_strFileName = path;
    m_pHeader.reset();
    m_nLength = 0;
    return true;
}

// Keeps the values of the last confirmed edit for lines created later; the constructor reads them
// back. The mode, the display data and the events are not passed on.
void CCommandPlayVideoFile::RememberDefaults() const
{
    s_defaults.nAction = m_nAction;
    s_defaults.strFileName = m_strFileName;
    s_defaults.notBefore = m_NotBefore;
    s_defaults.nExpires = m_nExpires;
    s_defaults.bFixedLength = m_bFixedLength;
    s_defaults.bEndAtOffset = m_bEndAtOffset;
    s_defaults.bStartFromBeginning = m_bStartFromBeginning;
    s_defaults.bStartFromEnd = m_bStartFromEnd;
    s_defaults.nCustomStart = static_cast<int32_t>(m_n64CustomStart);
    s_defaults.nCustomEnd = static_cast<int32_t>(m_n64CustomEnd);
    s_defaults.nSegment = m_nSegment;
}

// path is the current name on entry and the chosen one on return; it stays unchanged when the
// chooser is missing or cancelled.
bool CCommandPlayVideoFile::ChooseFile(const std::string& settingsName,
                                       std::vector<std::pair<std::string, std::function<void()>>> buttons,
                                       std::string& path)
{
    if (!m_video.ChooseVideoFile)
        return false;
    VIDEO_FILE_CHOICE choice;
    choice.strPrompt = "Please select the filename:";
    choice.strSettingsName = settingsName;
    choice.strExtensions = "avi|mpg|mov|mxf|mp4";
    choice.buttons = std::move(buttons);
    choice.strFolder = m_video.Settings().strDefaultAudioFolder;
    choice.strName = path;
    // Splits the current path at its last backslash, else at its last slash, so the chooser opens
    // in the folder of the present file. A bare name opens in the default audio folder.
    size_t separator = path.rfind('\\');
    if (separator == std::string::npos || separator == 0)
        separator = path.rfind('/');
    if (path.empty())
        choice.strName = "*.avi";
    else if (separator != std::string::npos && separator > 0)
    {
        choice.strFolder = path.substr(0, separator + 1);
        choice.strName = path.substr(separator + 1);
    }
    if (!m_video.ChooseVideoFile(choice))
        return false;
    // A chosen name that holds a folder is taken as the full path; a bare one is joined to the
    // chosen folder, with a slash added if that folder does not end in one.
    const size_t chosenSeparator = choice.strName.find_last_of("\\/");
    if (chosenSeparator != std::string::npos && chosenSeparator > 0)
        path = choice.strName;
    else
    {
        path = choice.strFolder;
        if (!path.empty() && path.back() != '/' && path.back() != '\\')
            path += '/';
        path += choice.strName;
    }
    return true;
}

// The line changes only when the dialog is confirmed.
bool CCommandPlayVideoFile::EditDisplayData()
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandPlayVideoFileDataDlg dialog;
    dialog.m_strDisplay = m_strDisplayData;
    if (!services.RunEditor || !services.RunEditor(dialog))
        return false;
    m_strDisplayData = dialog.m_strDisplay;
    return true;
}

// Returns 1 when an edit was confirmed and 0 when the editor or chooser was cancelled or is not
// available.
int CCommandPlayVideoFile::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    if (m_nMode != kModePlayVideo)
    {
        // The low-level and segment lines edit the request and the part of the file to play.
        CCommandPlayVideoFileDlg dialog;
        // A maximum age of 0 asks for a fresh header, so the cached one is dropped before the
        // lookup.
        dialog.GetHeader = [this](const std::string& path, int64_t maxAgeMs) -> std::shared_ptr<CAudioFileHeader> {
            if (maxAgeMs == 0 && m_video.InvalidateHeader)
                m_video.InvalidateHeader(path);
            return m_video.GetHeader ? m_video.GetHeader(path) : nullptr;
        };
        dialog.ChooseFile = [this](std::string& path) { return ChooseFile("PlayVideoFileBrowseDlg", {}, path); };
        dialog.EditEvents = [this] { EditSecondaryEvents(); };
        dialog.m_pSettings = m_video.pIni;
        dialog.m_nAction = m_nAction;
        dialog.m_strFileName = m_strFileName;
        dialog.m_NotBefore = m_NotBefore;
        dialog.m_nExpiryIndex = m_nExpires;
        // A segment line hides the command, not-before and expiry; their values still pass through
        // the dialog and come back below.
        dialog.m_bHideCommand = m_nMode == kModeSegment;
        dialog.m_bShowNotBefore = m_nMode == kModeLowLevel;
        dialog.m_bShowExpiry = m_nMode == kModeLowLevel;
        dialog.m_bFixedLength = m_bFixedLength;
        dialog.m_bEndAtOffset = m_bEndAtOffset;
        dialog.m_bStartFromBeginning = m_bStartFromBeginning;
        dialog.m_bStartFromEnd = m_bStartFromEnd;
        dialog.m_n64Start = m_n64CustomStart;
        dialog.m_n64End = m_n64CustomEnd;
        dialog.m_nSegment = m_nSegment;
        dialog.OnInitDialog();
        if (!services.RunEditor || !services.RunEditor(dialog))
            return 0;
        m_nAction = dialog.m_nAction;
        m_strFileName = dialog.m_strFileName;
        m_NotBefore = dialog.m_NotBefore;
        m_nExpires = dialog.m_nExpiryIndex;
        m_bFixedLength = dialog.m_bFixedLength;
        m_bEndAtOffset = dialog.m_bEndAtOffset;
        m_bStartFromBeginning = dialog.m_bStartFromBeginning;
        m_bStartFromEnd = dialog.m_bStartFromEnd;
        m_n64CustomStart = dialog.m_n64Start;
        m_n64CustomEnd = dialog.m_n64End;
        m_nSegment = dialog.m_nSegment;
        // The name or the range may have changed, so both are fetched anew.
        m_pHeader.reset();
        m_nLength = 0;
        RememberDefaults();
        return 1;
    }
    // Play Video: the file chooser, whose extra buttons edit the line's display data and
    // secondary events while it stays open.
    std::vector<std::pair<std::string, std::function<void()>>> buttons;
    // These callbacks write straight to the line, so confirmed display data stays even if the file
    // chooser is then cancelled.
    buttons.emplace_back("Display Data", [this] { EditDisplayData(); });
    buttons.emplace_back("Secondary Events", [this] { EditSecondaryEvents(); });
    std::string path = m_strFileName;
    if (!ChooseFile("PlayVideoFileFilenameOnlyDlg", std::move(buttons), path))
        return 0;
    m_strFileName = path;
    // The chooser sets nothing but the name, so the rest of the request is put to an immediate
    // play of the whole file without an expiry.
    m_nAction = kActionPlay;
    m_NotBefore = NoNotBefore();
    m_nExpires = 0;
    m_nSegment = 0;
    m_pHeader.reset();
    m_nLength = 0;
    RememberDefaults();
    return 1;
}

// Skips the fixed-size block unread; the values of the line are in the tagged record.
int CCommandPlayVideoFile::ReadOldRecord(std::span<const uint8_t>, int& position)
{
    position += kOldRecordSize;
    return 1;
}

int CCommandPlayVideoFile::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

// Items may be absent from a record, so the request fields are first set to fixed values and then
// overwritten by the items found.
int CCommandPlayVideoFile::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_nAction = 0;
    m_strFileName.clear();
    m_NotBefore = NoNotBefore();
    m_nExpires = 0;
    m_bFixedLength = m_bEndAtOffset = m_bStartFromBeginning = m_bStartFromEnd = false;
    m_n64CustomStart = m_n64CustomEnd = 0;
    // A record without a segment item is read as a custom range, not as the whole file, which
    // would be 0.
    m_nSegment = -1;
    m_strDisplayData.clear();
    ClearUnknownItems();
    bool bHaveMode = false;
    int nModeFlag = -1;
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        // A string item has no length of its own here: it takes the rest of its field.
        const auto text = [&] { return ReadBufferString(field, at, static_cast<int>(field.size()) - at); };
        switch (tag)
        {
        case kTagAction: m_nAction = ReadBufferInt(field, at); return true;
        case kTagFileName: m_strFileName = text(); return true;
        case kTagNotBefore: m_NotBefore = ReadBufferTime(field, at); return true;
        case kTagExpires: m_nExpires = ReadBufferInt(field, at); return true;
        case kTagCommandId: m_n64CommandId = ReadBufferInt64(field, at); return true;
        case kTagModeFlag: nModeFlag = ReadBufferWord(field, at); return true;
        case kTagFixedLength: m_bFixedLength = ReadBufferWord(field, at) != 0; return true;
        case kTagEndAtOffset: m_bEndAtOffset = ReadBufferWord(field, at) != 0; return true;
        case kTagStartFromBeginning: m_bStartFromBeginning = ReadBufferWord(field, at) != 0; return true;
        case kTagStartFromEnd: m_bStartFromEnd = ReadBufferWord(field, at) != 0; return true;
        case kTagCustomStart: m_n64CustomStart = ReadBufferInt(field, at); return true;
        case kTagCustomEnd: m_n64CustomEnd = ReadBufferInt(field, at); return true;
        case kTagMode:
            m_nMode = ReadBufferInt(field, at);
            bHaveMode = true;
            return true;
        case kTagSegment: m_nSegment = ReadBufferInt(field, at); return true;
        case kTagDisplayData: m_strDisplayData = text(); return true;
        default: break;
        }
        // The distance from the start of a range is the event's index. A tag outside all ranges
        // returns false, which marks it as not known to this class.
        if (tag >= kTagEventCommand && tag < kTagEventCommand + kSecondaryEvents)
            m_nEventCommand[tag - kTagEventCommand] = ReadBufferInt(field, at);
        else if (tag >= kTagEventTiming && tag < kTagEventTiming + kSecondaryEvents)
            m_nEventTiming[tag - kTagEventTiming] = ReadBufferInt(field, at);
        else if (tag >= kTagEventTime && tag < kTagEventTime + kSecondaryEvents)
            m_EventTime[tag - kTagEventTime] = ReadBufferTime(field, at);
        else
            return false;
        return true;
    });
    if (!bHaveMode)
        m_nMode = nModeFlag == 0 ? kModePlayVideo : kModeLowLevel;
    // The record may name another file than the one looked up before.
    m_pHeader.reset();
    m_nLength = 0;
    return 1;
}

// Items go between BeginTaggedRecord and EndTaggedRecord, which gets nHead back to close the
// record. A new item needs a tag here and a case in ReadTaggedRecord.
int CCommandPlayVideoFile::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedInt(buffer, position, kTagAction, m_nAction);
    PutTaggedString(buffer, position, kTagFileName, m_strFileName);
    PutTaggedTime(buffer, position, kTagNotBefore, m_NotBefore.GetTime() == 0 ? NoNotBefore() : m_NotBefore);
    PutTaggedInt(buffer, position, kTagExpires, m_nExpires);
    PutTaggedInt64(buffer, position, kTagCommandId, m_n64CommandId);
    PutTaggedWord(buffer, position, kTagModeFlag, m_nMode != kModeLowLevel ? 1 : 0);
    PutTaggedWord(buffer, position, kTagFixedLength, m_bFixedLength ? 1 : 0);
    PutTaggedWord(buffer, position, kTagEndAtOffset, m_bEndAtOffset ? 1 : 0);
    PutTaggedWord(buffer, position, kTagStartFromBeginning, m_bStartFromBeginning ? 1 : 0);
    PutTaggedWord(buffer, position, kTagStartFromEnd, m_bStartFromEnd ? 1 : 0);
    // Custom times are stored as 32-bit milliseconds, enough for a little under 25 days, and
    // ReadTaggedRecord reads them with the same width.
    PutTaggedInt(buffer, position, kTagCustomStart, static_cast<int32_t>(m_n64CustomStart));
    PutTaggedInt(buffer, position, kTagCustomEnd, static_cast<int32_t>(m_n64CustomEnd));
    PutTaggedInt(buffer, position, kTagMode, m_nMode);
    PutTaggedInt(buffer, position, kTagSegment, m_nSegment);
    PutTaggedString(buffer, position, kTagDisplayData, m_strDisplayData);
    for (int n = 0; n < kSecondaryEvents; ++n)
        PutTaggedInt(buffer, position, static_cast<uint16_t>(kTagEventCommand + n), m_nEventCommand[static_cast<size_t>(n)]);
    for (int n = 0; n < kSecondaryEvents; ++n)
        PutTaggedInt(buffer, position, static_cast<uint16_t>(kTagEventTiming + n), m_nEventTiming[static_cast<size_t>(n)]);
    for (int n = 0; n < kSecondaryEvents; ++n)
        PutTaggedTime(buffer, position, static_cast<uint16_t>(kTagEventTime + n), m_EventTime[static_cast<size_t>(n)]);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
