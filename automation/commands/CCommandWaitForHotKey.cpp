/*
 * Keeps the deck waiting by returning 0 from Process until the program's count of hot-key presses
 * differs from the count noted at the start, or until the time window sends the deck to another
 * line. m_bDone carries the state between calls: set, it makes the next call start a new wait;
 * clear, it means the wait goes on. The settings sit in one struct, which the editor, the defaults
 * for new lines and both record layouts share.
 */
#include "automation/commands/CCommandWaitForHotKey.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CWaitCommandDlg.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <algorithm>
#include <iterator>

CCommandWaitForHotKey::SETTINGS CCommandWaitForHotKey::s_defaultSettings;

CCommandWaitForHotKey::CCommandWaitForHotKey() : m_settings(s_defaultSettings) {}

int CCommandWaitForHotKey::Process(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    // Still set from the last run, so this is the first pass of a new wait. Later passes skip the
    // block, or they would log again and move the count they compare with.
    if (m_bDone)
    {
        LogStart(nLine);
        // A press made while no line waited is not taken for this one.
        m_nPressesAtStart = services.HotKeyPresses();
        m_bDone = 0;
    }
    const SETTINGS& s = m_settings;
    if (s.bObeyWindow)
    {
        // Worked out afresh on each pass, so the wait follows the clock. The status text reads the
        // first flag between passes.
        m_bWaitingForNotBefore = m_bAfterWindow = 0;
        const CTime now = services.GetNow();
        // Both limits are placed on today's date, which is why a window over midnight needs the
        // exception below.
        const CTime notBefore(now.GetYear(), now.GetMonth(), now.GetDay(), s.nNotBeforeHour, s.nNotBeforeMinute,
                              s.nNotBeforeSecond);
        const CTime ifAfter(now.GetYear(), now.GetMonth(), now.GetDay(), s.nIfAfterHour, s.nIfAfterMinute,
                            s.nIfAfterSecond);
        // 23:xx to 00:xx: past midnight the not-before time was yesterday's.
        const bool bWrap = s.nIfAfterHour == 0 && s.nNotBeforeHour == 23;
        // With a window from 23:50 to 00:10, at 23:55 neither flag is set and a press is awaited.
        // At 00:05 today's 23:50 is still ahead, but the exception keeps the line active, and at
        // 00:20 it jumps. From 02:00 the exception ends and the line waits for the coming 23:50.
        const bool bSmallHours = now.GetHour() < 2;
        m_bWaitingForNotBefore = now < notBefore && !(bWrap && bSmallHours);
        // Outside the midnight case, an upper limit that is not later than the lower one is
        // ignored: from 10:00 to 09:00 the line does not jump. The comparison is strict, so at
        // exactly the upper limit the window is still open.
        if (ifAfter > notBefore || (bWrap && bSmallHours))
            m_bAfterWindow = now > ifAfter;
        if (m_bWaitingForNotBefore)
            return 0;
        // Tested ahead of the key, so once the window has passed the jump wins over a press.
        if (m_bAfterWindow)
        {
            LogEvent(nLine,
                     fmt::sprintf("Time is after %02d:%02d:%02d time. Going to line %d", s.nIfAfterHour,
                                  s.nIfAfterMinute, s.nIfAfterSecond, s.nGotoLine),
                     1);
            if (m_pPlaylist)
                AdvanceToLine(s.nGotoLine);
            m_bRan = 1;
            // Ends this wait and also makes the line take a fresh press count when the deck comes
            // back to it.
            m_bDone = 1;
            return 1;
        }
    }
    // Tests for a difference, not for a greater count, so it still works when the unsigned count
    // wraps round to 0.
    if (services.HotKeyPresses() != m_nPressesAtStart)
    {
        // The press is not used up: every line waiting on it goes on.
        LogEvent(nLine, "Hot key (F3) has been pressed.", 1);
        Advance();
        m_bDone = 1;
        return 1;
    }
    return 0;
}

int CCommandWaitForHotKey::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandWaitForHotKeyDlg dialog(m_settings);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_settings = s_defaultSettings = dialog.m_settings;
    return 1;
}

void CCommandWaitForHotKey::OnLinesMoved(int nFromLine, int nDelta)
{
    MoveStoredLine(m_settings.nGotoLine, nFromLine, nDelta);
}

void CCommandWaitForHotKey::ShiftHours(int nHours)
{
    // The hours stop at the ends of the day instead of wrapping: 22 shifted by 3 becomes 23, and 1
    // shifted by -3 becomes 0.
    m_settings.nNotBeforeHour = std::clamp(m_settings.nNotBeforeHour + nHours, 0, 23);
    m_settings.nIfAfterHour = std::clamp(m_settings.nIfAfterHour + nHours, 0, 23);
}

int CCommandWaitForHotKey::GetType() const
{
    return kTypeWaitForHotKey;
}

void CCommandWaitForHotKey::GetName(std::string& text) const
{
    text = "Wait for hot key (Alt-F3)";
}

void CCommandWaitForHotKey::GetParameters(std::string& text, int)
{
    text.clear();
    const SETTINGS& s = m_settings;
    if (Services().HideLogicParameters() || !s.bObeyWindow)
        return;
    // The goto line is stored counting from 0 and shown counting from 1, so a stored 9 reads as
    // 10.
    text = fmt::sprintf("Not before %02d:%02d:%02d. If after %02d:%02d:%02d then goto %d.", s.nNotBeforeHour,
                        s.nNotBeforeMinute, s.nNotBeforeSecond, s.nIfAfterHour, s.nIfAfterMinute, s.nIfAfterSecond,
                        s.nGotoLine + 1);
}

void CCommandWaitForHotKey::GetStatusText(int, std::string& text)
{
    text.clear();
    if (m_bDone)
        return;
    // The flag is refreshed only while the window is obeyed, so the setting is tested too;
    // otherwise an old flag could show after the window is switched off.
    text = m_settings.bObeyWindow && m_bWaitingForNotBefore ? "Waiting for BEFORE time to expire."
                                                            : "Waiting for Alt-F3 to be pressed.";
}

int CCommandWaitForHotKey::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    SETTINGS& s = m_settings;
    // The fields begin four bytes into the record. WriteOldRecord leaves the same gap, and both
    // must list the values in the same order, since nothing in the record names them.
    int nRead = position + 4;
    s.bObeyWindow = ReadBufferWord(data, nRead) != 0;
    for (int* pValue : {&s.nNotBeforeHour, &s.nNotBeforeMinute, &s.nNotBeforeSecond, &s.nNotBeforeHundredths,
                        &s.nIfAfterHour, &s.nIfAfterMinute, &s.nIfAfterSecond, &s.nIfAfterHundredths})
        *pValue = ReadBufferWord(data, nRead);
    s.nGotoLine = std::min<int>(ReadBufferWord(data, nRead), kPlaylistLines - 1);
    position += kOldRecordSize;
    return 1;
}

int CCommandWaitForHotKey::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const SETTINGS& s = m_settings;
    int nField = ReserveOldRecord(buffer, position) + 4;
    for (int value : {s.bObeyWindow ? 1 : 0, s.nNotBeforeHour, s.nNotBeforeMinute, s.nNotBeforeSecond,
                      s.nNotBeforeHundredths, s.nIfAfterHour, s.nIfAfterMinute, s.nIfAfterSecond,
                      s.nIfAfterHundredths, s.nGotoLine})
        WriteBufferWord(buffer, nField, static_cast<unsigned>(value));
    return 1;
}

int CCommandWaitForHotKey::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_settings = SETTINGS{};
    ClearUnknownItems();
    SETTINGS& s = m_settings;
    // The tag number is the index into this table, so its order must match the tag enum.
    int* words[] = {&s.bObeyWindow,        &s.nNotBeforeHour,   &s.nNotBeforeMinute, &s.nNotBeforeSecond,
                    &s.nNotBeforeHundredths, &s.nIfAfterHour,    &s.nIfAfterMinute,   &s.nIfAfterSecond,
                    &s.nIfAfterHundredths, &s.nGotoLine};
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag >= std::size(words))
            return false;
        *words[tag] = ReadBufferWord(field, at);
        return true;
    });
    // Turns a nonzero word into 1, so that equal settings also compare equal as structs.
    s.bObeyWindow = s.bObeyWindow != 0;
    s.nGotoLine = std::min(s.nGotoLine, kPlaylistLines - 1);
    return 1;
}

int CCommandWaitForHotKey::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const SETTINGS& s = m_settings;
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedBool(buffer, position, kTagObeyWindow, s.bObeyWindow != 0);
    // Counts up from 1 with the values below, so the goto line gets tag 9. A value moved in the
    // list would be saved under another's tag.
    uint16_t tag = kTagNotBeforeHour;
    for (int value : {s.nNotBeforeHour, s.nNotBeforeMinute, s.nNotBeforeSecond, s.nNotBeforeHundredths,
                      s.nIfAfterHour, s.nIfAfterMinute, s.nIfAfterSecond, s.nIfAfterHundredths, s.nGotoLine})
        PutTaggedWord(buffer, position, tag++, static_cast<unsigned>(value));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
