/*
 * Keeps a deck on its line until a wanted input transition is detected, with an optional daily
 * window that can make it wait longer or jump to another line. Process is meant to be called again
 * and again: it returns 0 while waiting and 1 once the line has ended, and the m_bDone it sets
 * then makes the next call a new entry. The window flags it leaves behind feed the status text.
 * Records identify the input by its code, and the index is looked up from that after loading.
 * Derived classes supply the wanted state, the texts and the small hours through virtual methods.
 */
#include "commands/CInputWaitCommand.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"
#include "commands/CCommandWaitForClosure.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// These numbers are stored in the records, so changing one makes existing records read wrongly.
// The eight time tags must stay consecutive, because reading turns the distance from kTagFirstTime
// into an array index.
enum : uint16_t
{
    kTagState = 0,
    kTagCode = 1,
    kTagWindowOn = 2,
    kTagFirstTime = 3, // to 10: not-before h, m, s, fourth; if-after h, m, s, fourth
    kTagGotoLine = 11,
};

// Seconds since midnight from hour, minute and second: 01:02:03 gives 3723.
int SecondsOf(const int (&time)[3])
{
    return time[0] * 3600 + time[1] * 60 + time[2];
}
} // namespace

CInputWaitCommand::CInputWaitCommand(const CHANNEL_COMMAND_SERVICES& channels, const WINDOW& window, int nIndex,
                                     std::string code)
    : CChannelCommand(channels), m_window(window), m_nChannelIndex(nIndex), m_strChannelCode(std::move(code))
{
}

// The window is tested before the input. Ahead of the not-before time the channels are not even
// asked, and once the if-after time has passed the jump wins over an input that arrives in the
// same pass.
int CInputWaitCommand::Process(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    const CTime now = services.GetNow();
    const uint64_t tick = services.GetTick();
    // m_bDone left from the last run marks this call as a new entry: the start is logged once, and
    // a missing input may be reported again.
    if (m_bDone)
    {
        LogStart(nLine);
        OnFirstEntry();
        m_bReportedMissing = false;
        m_bDone = 0;
    }
    const WINDOW& w = m_window;
    if (w.bWindowOn)
    {
        // Both flags are worked out anew on each pass, as the clock may have crossed a limit since
        // the last one.
        m_bBefore = m_bAfter = 0;
        // Both limits get today's date, so a window over midnight has its end before its start and
        // needs the special cases below.
        const CTime notBefore(now.GetYear(), now.GetMonth(), now.GetDay(), w.nNotBefore[0], w.nNotBefore[1],
                              w.nNotBefore[2]);
        const CTime ifAfter(now.GetYear(), now.GetMonth(), now.GetDay(), w.nIfAfter[0], w.nIfAfter[1], w.nIfAfter[2]);
        // 23:xx to 00:xx: in the small hours the not-before time was yesterday's.
        const bool bOverMidnight = w.nIfAfter[0] == 0 && w.nNotBefore[0] == 23;
        // With a window from 23:50 to 00:10, 23:40 is before it and waits. At 00:05 today's 23:50
        // is still ahead, yet the window is already open, so the test is skipped in hours 0 and 1.
        if (!(bOverMidnight && now.GetHour() < 2) && now < notBefore)
            m_bBefore = 1;
        // The end counts only if it lies after the start, or in the small hours of a window over
        // midnight. Without this guard, a window from 23:50 to 00:10 would already have passed at
        // 23:55, because today's 00:10 is long gone.
        if ((ifAfter > notBefore || (bOverMidnight && now.GetHour() < SmallHours())) && now > ifAfter)
            m_bAfter = 1;
        if (m_bBefore)
            return 0;
        if (m_bAfter)
        {
            LogEvent(nLine,
                     fmt::sprintf("Time is after %02d:%02d:%02d time. Going to line %d", w.nIfAfter[0], w.nIfAfter[1],
                                  w.nIfAfter[2], w.nGotoLine),
                     1);
            if (m_pPlaylist)
                AdvanceToLine(w.nGotoLine);
            m_bRan = 1;
            m_bDone = 1;
            return 1;
        }
    }
    OnTested(nLine, tick);
    // A line loaded before the channel set existed finds its input now.
    if (m_nChannelIndex < 0)
        m_nChannelIndex = LookUpInput(m_strChannelCode);
    // A code that matched no input keeps the line waiting (its window still ends it); the first
    // input is somebody else's.
    if (m_nChannelIndex < 0)
    {
        // Logged once per entry, not on each pass; the flag is cleared when the line is entered
        // anew.
        if (!m_bReportedMissing)
            LogEvent(nLine, ChannelCodeNotFound(m_strChannelCode), 1);
        m_bReportedMissing = true;
        return 0;
    }
    CChannel* pChannels = Channels();
    // The call takes the input's number counted from 1, so index 0 is passed as 1.
    if (!pChannels || !pChannels->DetectTransition(m_nChannelIndex + 1, WantsHi(), true))
        return 0;
    OnSensed(nLine);
    m_bDone = 1;
    Advance();
    return 1;
}

// The line changes only when the editor confirms. Without channels, without an editor or after a
// cancel it returns 0 and all values stay as they were.
int CInputWaitCommand::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CChannel* pChannels = ChannelsToEdit();
    if (!pChannels)
        return 0;
    // The line marks an unmatched code with -1, whereas the dialog is given kNoneIndex for it.
    const int nIndex = m_nChannelIndex < 0 ? CChannel::kNoneIndex : m_nChannelIndex;
    std::unique_ptr<CInputWaitDlg> pDialog;
    if (GetType() == CCommandWaitForClosure::kType)
        pDialog = std::make_unique<CCommandWaitForClosureDlg>(*pChannels, nIndex, m_window);
    else
        pDialog = std::make_unique<CCommandWaitForChannelDlg>(*pChannels, nIndex, m_window);
    if (!services.RunEditor || !services.RunEditor(*pDialog))
        return 0;
    m_window = pDialog->m_window;
    // The fourth words came with the old times and the window has no place for them, so they are
    // zeroed instead of being kept beside new times.
    m_nNotBeforeFourth = m_nIfAfterFourth = 0;
    m_nChannelIndex = pDialog->m_nIndex;
    m_strChannelCode = pDialog->m_strCode;
    Remember();
    return 1;
}

void CInputWaitCommand::OnLinesMoved(int nFromLine, int nDelta)
{
    MoveStoredLine(m_window.nGotoLine, nFromLine, nDelta);
}

// Hours stop at the ends of the day and do not wrap: 22:30 shifted by 3 becomes 23:30, not 01:30.
// Minutes and seconds stay, and a shift back after such a stop does not restore the old hour.
void CInputWaitCommand::ShiftHours(int nHours)
{
    m_window.nNotBefore[0] = std::clamp(m_window.nNotBefore[0] + nHours, 0, 23);
    m_window.nIfAfter[0] = std::clamp(m_window.nIfAfter[0] + nHours, 0, 23);
}

// When logic parameters are hidden, only the input's alias is shown, or nothing if no input is
// matched.
void CInputWaitCommand::GetParameters(std::string& text, int)
{
    if (Services().HideLogicParameters())
    {
        const CChannel* pChannels = Channels();
        text = pChannels && m_nChannelIndex >= 0 ? pChannels->GetInputAlias(m_nChannelIndex) : std::string();
        return;
    }
    text = m_window.bWindowOn ? WindowParameters() : PlainParameters();
}

// Waiting for the window outranks a missing input. m_bBefore is as Process last left it and is not
// cleared when the window is switched off, hence the test of bWindowOn beside it.
void CInputWaitCommand::GetStatusText(int, std::string& text)
{
    text.clear();
    if (m_bDone)
        return;
    if (m_window.bWindowOn && m_bBefore)
        text = "Waiting for BEFORE time to expire.";
    else if (m_nChannelIndex < 0)
        text = ChannelCodeNotFound(m_strChannelCode);
    else
        text = WaitingText();
}

// An estimate that takes the input to come halfway through the window. For 10:00:00 to 10:10:00
// the middle is 10:05:00, so at 10:02:00 it returns 180000; from the middle on it returns 0. A
// line without a window gives no estimate.
int CInputWaitCommand::GetTimeRemainingMS()
{
    if (m_bDone || !m_window.bWindowOn)
        return 0;
    const CTime now = Services().GetNow();
    const int nNow = now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond();
    const int nNotBefore = SecondsOf(m_window.nNotBefore);
    const int nMiddle = nNotBefore + (SecondsOf(m_window.nIfAfter) - nNotBefore) / 2;
    return std::max(0, (nMiddle - nNow) * 1000);
}

// The record has the state at byte 0, the index at 2, the code at 4 and ten words from 10 on: the
// window switch, eight time words and the goto line. The position moves on by the full record
// size, whatever was read.
int CInputWaitCommand::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    WINDOW& w = m_window;
    int at = position;
    w.nState = ReadBufferWord(data, at);
    m_strChannelCode = ReadOldCode(data, position + 4);
    at = position + 10;
    w.bWindowOn = ReadBufferWord(data, at) != 0;
    // The order must match the list in WriteOldRecord, with each fourth word right behind its
    // seconds.
    for (int* pValue : {&w.nNotBefore[0], &w.nNotBefore[1], &w.nNotBefore[2], &m_nNotBeforeFourth, &w.nIfAfter[0],
                        &w.nIfAfter[1], &w.nIfAfter[2], &m_nIfAfterFourth})
        *pValue = ReadBufferWord(data, at);
    // A goto line beyond the playlist is pulled back to the last line.
    w.nGotoLine = std::min<int>(ReadBufferWord(data, at), kPlaylistLines - 1);
    // The stored index is ignored: the code finds the input even in a changed channel table.
    m_nChannelIndex = LookUpInput(m_strChannelCode);
    position += kOldRecordSize;
    return 1;
}

int CInputWaitCommand::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const WINDOW& w = m_window;
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart;
    WriteBufferWord(buffer, at, static_cast<unsigned>(w.nState));
    // An unmatched input (-1) is stored like input 0, because the word cannot hold the difference.
    // Nothing is lost for ReadOldRecord, which goes by the code.
    WriteBufferWord(buffer, at, static_cast<unsigned>(std::max(m_nChannelIndex, 0) + OldIndexBase()));
    WriteOldCode(buffer, nStart + 4, m_strChannelCode);
    at = nStart + 10;
    for (int value : {w.bWindowOn ? 1 : 0, w.nNotBefore[0], w.nNotBefore[1], w.nNotBefore[2], m_nNotBeforeFourth,
                      w.nIfAfter[0], w.nIfAfter[1], w.nIfAfter[2], m_nIfAfterFourth, w.nGotoLine})
        WriteBufferWord(buffer, at, static_cast<unsigned>(value));
    return 1;
}

// Everything is reset first, because a record may lack some items and those must fall back to
// defaults instead of keeping the values of an earlier load.
int CInputWaitCommand::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_window = WINDOW{};
    m_nNotBeforeFourth = m_nIfAfterFourth = 0;
    m_strChannelCode.clear();
    m_bBefore = m_bAfter = 0;
    ClearUnknownItems();
    WINDOW& w = m_window;
    int* times[] = {&w.nNotBefore[0], &w.nNotBefore[1], &w.nNotBefore[2], &m_nNotBeforeFourth,
                    &w.nIfAfter[0],   &w.nIfAfter[1],   &w.nIfAfter[2],   &m_nIfAfterFourth};
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagState:
            w.nState = ReadBufferWord(field, at);
            return true;
        case kTagCode:
            m_strChannelCode = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
            return true;
        case kTagWindowOn:
            w.bWindowOn = ReadBufferWord(field, at) != 0;
            return true;
        case kTagGotoLine:
            w.nGotoLine = std::min<int>(ReadBufferWord(field, at), kPlaylistLines - 1);
            return true;
        default:
            // Tags 3 to 10 index the list above: 5 gives entry 2, the not-before second, and 7
            // gives entry 4, the if-after hour. Returning false tells the reader that this class
            // does not know the tag.
            if (tag < kTagFirstTime || tag >= kTagGotoLine)
                return false;
            *times[tag - kTagFirstTime] = ReadBufferWord(field, at);
            return true;
        }
    });
    // Looked up after the loop, so the code is complete wherever it stood in the record.
    m_nChannelIndex = LookUpInput(m_strChannelCode);
    return 1;
}

// The channel index is not written at all; the code is enough to find the input again on loading.
int CInputWaitCommand::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const WINDOW& w = m_window;
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedWord(buffer, position, kTagState, static_cast<unsigned>(w.nState));
    PutTaggedString(buffer, position, kTagCode, m_strChannelCode);
    PutTaggedBool(buffer, position, kTagWindowOn, w.bWindowOn != 0);
    // The tag counts up from 3 to 10 along the list, so the order of the values must be that of
    // the times array in ReadTaggedRecord.
    uint16_t tag = kTagFirstTime;
    for (int value : {w.nNotBefore[0], w.nNotBefore[1], w.nNotBefore[2], m_nNotBeforeFourth, w.nIfAfter[0],
                      w.nIfAfter[1], w.nIfAfter[2], m_nIfAfterFourth})
        PutTaggedWord(buffer, position, tag++, static_cast<unsigned>(value));
    PutTaggedWord(buffer, position, kTagGotoLine, static_cast<unsigned>(w.nGotoLine));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
