/*
 * Places the entries of a timed text log into a deck's playlist as web publish lines. Each Step
 * call runs one state: choose and open the log, fill some breaks, then write and show the report.
 * The log is read forward with one entry held ahead, and breaks are taken in playlist order, so an
 * entry earlier than the break now being filled can no longer be placed and goes to the
 * out-of-range list. SetDeck has to come before the first Step, since a start without a playlist
 * cancels the import.
 */
#include "import/CImportWebLogStatusDlg.h"

#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CScheduledSlotCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/IWebPublishLine.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "core/TimeConversions.h"
#include "import/ImportLogSettings.h"
#include "import/ImportReportFiles.h"
#include "platform/CFile.h"

#include <fmt/printf.h>

namespace
{
// One or two digits at the position; false, leaving the value, when there is none.
bool ReadTimePart(const std::string& text, size_t& position, int& value)
{
    // Reading stops after two digits, so "123" gives 12 and leaves the position on the 3.
    int nDigits = 0;
    int nValue = 0;
    while (nDigits < 2 && position < text.size() && text[position] >= '0' && text[position] <= '9')
    {
        nValue = nValue * 10 + (text[position++] - '0');
        ++nDigits;
    }
    if (nDigits > 0)
        value = nValue;
    return nDigits > 0;
}

} // namespace

bool CImportWebLogStatusDlg::s_bInsideStep = false;

CImportWebLogStatusDlg::CImportWebLogStatusDlg(CIniCache* pSettings, WEB_IMPORT_HOOKS hooks, std::function<CTime()> now)
    : m_pSettings(pSettings), m_hooks(std::move(hooks)), m_now(std::move(now))
{
}

CImportWebLogStatusDlg::~CImportWebLogStatusDlg() = default;

void CImportWebLogStatusDlg::SetDeck(CPlaylist& playlist, int nDeckNumber)
{
    // The section carries the deck number, so each deck remembers its own last log.
    m_pPlaylist = &playlist;
    m_strSection = fmt::sprintf("Web Publish Automation Deck %d", nDeckNumber);
}

bool CImportWebLogStatusDlg::Step()
{
    // A window opened by a hook can let another timer tick through; that tick must not run the
    // current state a second time.
    if (s_bInsideStep)
        return IsFinished();
    s_bInsideStep = true;
    switch (m_nState)
    {
    case kStateStart: StartImport(); break;
    case kStateFill: FillNextBreak(); break;
    case kStateReport: ShowReport(); break;
    default: break;
    }
    s_bInsideStep = false;
    return IsFinished();
}

void CImportWebLogStatusDlg::Message(const std::string& text, const std::string& caption) const
{
    if (m_hooks.ShowMessage)
        m_hooks.ShowMessage(text, caption);
}

WEB_LOG_ENTRY CImportWebLogStatusDlg::ParseEntry(const std::string& line, int nCartOffset, int nCartLength,
                                                 int nAirTimeOffset, int nAmPmOffset)
{
    WEB_LOG_ENTRY entry;
    // Offsets are columns counted from 1, here and for the time below.
    entry.strCart = ImportTrim(ImportField(line, nCartOffset, nCartLength));
    const std::string time = nAirTimeOffset >= 1 && static_cast<size_t>(nAirTimeOffset - 1) < line.size()
                                 ? line.substr(static_cast<size_t>(nAirTimeOffset - 1))
                                 : std::string();
    size_t position = 0;
    // Each part is read only after the one before it and a colon, so "7:05" sets hour and minute
    // and leaves the seconds at their default.
    if (ReadTimePart(time, position, entry.nHour) && position < time.size() && time[position] == ':' &&
        ReadTimePart(time, ++position, entry.nMinute) && position < time.size() && time[position] == ':')
        ReadTimePart(time, ++position, entry.nSecond);
    // An offset of 1 or less means the log has no AM/PM column and its hours are taken as they
    // stand.
    if (nAmPmOffset > 1)
    {
        // Twelve becomes 0 before the mark is applied: 12 with P gives 12, 12 with A gives 0, and
        // 1 with P gives 13.
        if (entry.nHour == 12)
            entry.nHour = 0;
        const std::string mark = ImportField(line, nAmPmOffset, 1);
        if (mark == "P" || mark == "p")
            entry.nHour += 12;
    }
    ClampDateTimeFields(nullptr, nullptr, nullptr, &entry.nHour, &entry.nMinute, &entry.nSecond);
    return entry;
}

// --- Start ---------------------------------------------------------------------------------------

void CImportWebLogStatusDlg::StartImport()
{
    m_nPosition = 0;
    m_bLogOpen = false;
    m_nTotalLines = m_nEntriesRead = 0;
    m_entry = WEB_LOG_ENTRY();
    for (auto* pList : {&m_missing, &m_outOfRange, &m_breaks})
        pList->clear();
    if (!m_pPlaylist || !ChooseLog())
    {
        m_nState = kStateCancelled;
        return;
    }
    AskDate();
    if (!OpenLog())
    {
        Message("Can't open the selected Import file.", "File Open Error");
        m_nState = kStateCancelled;
        return;
    }
    m_bLogOpen = true;
    std::string line;
    // The whole log is read once just for its line count, then rewound for the real pass.
    while (m_log.ReadString(line))
        ++m_nTotalLines;
    m_log.SeekToBegin();
    // FillBreak tests the held entry before it reads another, so the first one has to be loaded
    // here.
    ReadNextEntry();
    m_nPosition = 0;
    m_nState = kStateFill;
}

bool CImportWebLogStatusDlg::ChooseLog()
{
    std::string last = kFirstLogPattern;
    if (m_pSettings)
        last = m_pSettings->GetString(m_strSection, "Import Web Log Name", last, true);
    if (!ChooseImportLogFile(m_hooks.ChooseLogFile, "Import Web Log Filename", last, m_strLogPath))
        return false;
    if (m_pSettings)
        m_pSettings->PutString(m_strSection, "Import Web Log Name", m_strLogPath);
    return true;
}

void CImportWebLogStatusDlg::AskDate()
{
    const CTime tomorrow = (m_now ? m_now() : CTime::GetCurrentTime()) + 86400;
    m_nYear = tomorrow.GetYear();
    m_nMonth = tomorrow.GetMonth();
    m_nDay = tomorrow.GetDay();
    if (m_hooks.AskDate)
        m_hooks.AskDate(m_nYear, m_nMonth, m_nDay);
    ClampDateTimeFields(&m_nYear, &m_nMonth, &m_nDay, nullptr, nullptr, nullptr);
}

bool CImportWebLogStatusDlg::OpenLog()
{
    // The log stays open across many ticks; denying writers keeps its text from changing between
    // the count and the last read.
    return m_log.Open(m_strLogPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText);
}

// The next line with a cart; at the end of the log the entry's hour becomes 25.
void CImportWebLogStatusDlg::ReadNextEntry()
{
    std::string line;
    for (;;)
    {
        if (!m_bLogOpen || !m_log.ReadString(line))
        {
            // Only the hour marks the end; the other fields still hold the last entry, so callers
            // must test IsLogEnded before using them.
            m_entry.nHour = kEndOfLogHour;
            return;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        WEB_LOG_ENTRY entry = ParseEntry(line, m_nCartOffset, m_nCartLength, m_nAirTimeOffset, m_nAmPmOffset);
        // Lines without a cart are passed over and not counted as entries.
        if (entry.strCart.empty())
            continue;
        m_entry = entry;
        break;
    }
    m_strCartFile = m_entry.strCart;
    // "news" becomes "news.txt" while "news.txt" stays as it is; the length test keeps the
    // subtraction from wrapping on short names.
    if (m_strCartFile.size() < 4 || !ImportStartsWith(m_strCartFile.substr(m_strCartFile.size() - 4), ".txt"))
        m_strCartFile += ".txt";
    // The name check comes first, so a cart that fails it is never looked up on disk and counts as
    // not found.
    m_bFound = IsPlainImportName(m_entry.strCart) && CFTPFile().FileExists(AppendBackslash(m_strSourceFolder) + m_strCartFile);
    ++m_nEntriesRead;
}

// --- Filling the breaks --------------------------------------------------------------------------

void CImportWebLogStatusDlg::FillNextBreak()
{
    // At least one break is filled per tick; lines of other types are passed without using up the
    // quota.
    const int nBreaks = m_nBreaksPerTick < 1 ? 1 : m_nBreaksPerTick;
    const int nLines = m_pPlaylist->GetLineCount();
    for (int nDone = 0; nDone < nBreaks && m_nPosition < nLines;)
    {
        const CPlaylistCommand* pLine = m_pPlaylist->GetLine(m_nPosition);
        if (!pLine || pLine->GetType() != kTypeScheduledWebBreak)
        {
            ++m_nPosition;
            continue;
        }
        FillBreak(m_nPosition);
        ++nDone;
    }
    if (m_nPosition >= nLines)
    {
        AllRemainingOutOfRange();
        m_nState = kStateReport;
    }
}

void CImportWebLogStatusDlg::FillBreak(int nBreakLine)
{
    const auto* pBreak = dynamic_cast<const CScheduledSlotCommand*>(m_pPlaylist->GetLine(nBreakLine));
    // The slot is copied because the deletions and insertions below change the playlist it comes
    // from.
    const SCHEDULED_SLOT slot = pBreak ? pBreak->m_slot : SCHEDULED_SLOT();
    m_nPosition = nBreakLine + 1;
    int nEarlier = 0;
    // Web publish lines directly after the break are removed first, so importing again replaces
    // them instead of adding duplicates. The run ends at the first line of another type.
    while (m_nPosition + nEarlier < m_pPlaylist->GetLineCount() &&
           m_pPlaylist->GetLine(m_nPosition + nEarlier)->GetType() == kTypeWebPublish)
        ++nEarlier;
    if (nEarlier > 0)
        m_pPlaylist->DeleteLines(m_nPosition, nEarlier);

    const int nStart = slot.nHour * 3600 + slot.nMinute * 60 + slot.nSecond;
    while (!IsLogEnded() && m_entry.Seconds() < nStart)
    {
        AddOutOfRange();
        ReadNextEntry();
    }
    // The end is exclusive: a break at 10:00:00 with length 120 takes seconds 36000 to 36119, and
    // an entry at 10:02:00 stays held for a later break.
    while (!IsLogEnded() && m_entry.Seconds() >= nStart && m_entry.Seconds() < nStart + slot.nLength)
    {
        PlaceEntry();
        ReadNextEntry();
    }
    m_breaks.push_back(fmt::sprintf("%02d:%02d:%02d %-21s %02d:%02d", slot.nHour, slot.nMinute, slot.nSecond,
                                    slot.strDescription, slot.nLength / 60, slot.nLength % 60));
}

void CImportWebLogStatusDlg::PlaceEntry()
{
    if (!m_bFound)
    {
        m_missing.push_back(fmt::sprintf("%8s", m_entry.strCart));
        return;
    }
    // A full playlist takes no more lines: the entry is reported as not placed.
    if (!m_pPlaylist->InsertLine(m_nPosition, kTypeWebPublish, false, true))
    {
        AddOutOfRange();
        return;
    }
    if (auto* pWeb = dynamic_cast<IWebPublishLine*>(m_pPlaylist->GetLine(m_nPosition)))
        pWeb->SetWebPublish(m_strCartFile, m_strAlias, IWebPublishLine::kAddUnique);
    // Moving past the new line keeps the entries in log order and lets the search for the next
    // break resume after them.
    ++m_nPosition;
}

void CImportWebLogStatusDlg::AddOutOfRange()
{
    m_outOfRange.push_back(
        fmt::sprintf("%8s %02d:%02d:%02d", m_entry.strCart, m_entry.nHour, m_entry.nMinute, m_entry.nSecond));
}

void CImportWebLogStatusDlg::AllRemainingOutOfRange()
{
    // Leftover entries are listed here whether or not their file was found, so a missing cart
    // among them does not appear under the missing codes.
    while (!IsLogEnded())
    {
        AddOutOfRange();
        ReadNextEntry();
    }
}

// --- Report --------------------------------------------------------------------------------------

std::string CImportWebLogStatusDlg::ReportText() const
{
    // A form feed closes each section, so each starts on a new page when printed.
    std::string text = "Missing Cart Codes:\n\n";
    for (const std::string& code : m_missing)
        text += code + "\n";
    text += "\f\nCart Codes with out of range Air Times:\n\nCode     Air Time\n";
    for (const std::string& entry : m_outOfRange)
        text += entry + "\n";
    text += "\f\nScheduled Breaks:\n\n"
            "Time     Description           Length    Deviation (secs) Exceeds Tolerance\n";
    for (const std::string& entry : m_breaks)
        text += entry + "\n";
    return text + "\f";
}

void CImportWebLogStatusDlg::ShowReport()
{
    if (m_bLogOpen)
    {
        m_log.Close();
        m_bLogOpen = false;
    }
    // Set before the file is opened, so a report that cannot be created still ends the import
    // instead of being tried again on the next tick.
    m_nState = kStateDone;
    const std::string temporary = UniqueTemporaryReportPath(m_strReportFileName);
    CFileString report;
    if (!report.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeText))
    {
        Message(fmt::sprintf("Can't open the selected Report file \n%s.", temporary), "File Open Error");
        CFTPFile().Remove(temporary);
        return;
    }
    report.WriteString(ReportText());
    report.Close();
    if (m_hooks.ShowReport)
        m_hooks.ShowReport(fmt::sprintf("Import Log Report for log file: %s", m_strLogPath), temporary,
                           m_strReportFileName, "Import Report");
    // The viewer reads the temporary file, which goes as soon as the hook returns, so the hook
    // must be done with it by then.
    CFTPFile().Remove(temporary);
}
