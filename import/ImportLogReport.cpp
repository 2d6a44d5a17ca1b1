// The import's last phase: the report of what it could not place, shown and/or kept as a dated
// copy, and the timing figures of the run.
#include "import/CImportLogStatusDlg.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "import/ImportReportFiles.h"
#include "platform/CFile.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace
{
// The report is written in pieces of this many bytes.
constexpr size_t kReportPieceSize = 16384;

struct REPORT_SECTION
{
    const char* pszHeading;
    std::vector<std::string> CImportLogStatusDlg::*pList;
};

constexpr const char* kMultiPathHeading =
    "Carts That Required Us To Search Multiple Paths In Order To Find Them:\n\n";
const REPORT_SECTION kSections[] = {
    {"Missing Cart Codes:\n\n", &CImportLogStatusDlg::m_missing},
    {"Missing Cart Codes That Were Scheduled:\n\n", &CImportLogStatusDlg::m_scheduled},
    {"Cart Codes with invalid start/stop date range:\n\n", &CImportLogStatusDlg::m_invalidDates},
    {"Cart Codes with out of range Air Times:\n\nCode     Air Time\n", &CImportLogStatusDlg::m_outOfRange},
    {"Scheduled Breaks:\n\nTime     Description           Length    Secs Off  > +/-  End Time\n",
     &CImportLogStatusDlg::m_breaks},
    {kMultiPathHeading, &CImportLogStatusDlg::m_multiPath},
    {"Failed To Update Cart Codes:\n\n", &CImportLogStatusDlg::m_failedUpdates},
};
// Which file could not be made and, when its folder is missing, where that is set.
std::string ReportOpenErrorText(const std::string& temporary, int nKind)
{
    std::string text = fmt::sprintf("Can't open the selected Report file \n%s.", temporary);
    std::string folder;
    CFTPFile::SplitPathParts(temporary, &folder, nullptr, nullptr);
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(ResolvePath(folder), error))
        text += fmt::sprintf("\n\nThe folder %s does not exist. Create it, or name another report file in "
                             "[Automation] \"%sReportFilename\".",
                             AppendBackslash(folder), ImportKindPrefix(nKind));
    return text;
}
} // namespace

void CImportLogStatusDlg::SortReportList(std::vector<std::string>& list)
{
    for (std::string& entry : list)
        entry = ImportLower(std::move(entry));
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

bool CImportLogStatusDlg::WriteReport(const std::string& path, bool* pOpened)
{
    CFileString report;
    *pOpened = report.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeText);
    if (!*pOpened)
        return false;
    // Composed and written a piece at a time: a line at a time costs a system call per entry,
    // and a day's report of thousands of entries at once would take memory the program has not
    // touched yet, a page fault every 4 KB. A line end is converted alike in whichever piece.
    std::string text;
    text.reserve(kReportPieceSize);
    const auto add = [&](std::string_view part) {
        if (!text.empty() && text.size() + part.size() > kReportPieceSize)
        {
            report.WriteString(text);
            text.clear();
        }
        text += part;
    };
    for (const REPORT_SECTION& section : kSections)
    {
        if (section.pszHeading == kMultiPathHeading && !m_run.bCheckMultiplePaths)
            continue;
        std::vector<std::string>& list = this->*section.pList;
        SortReportList(list);
        add(section.pszHeading);
        for (const std::string& entry : list)
        {
            // An entry is text up to a NUL (a code read from a binary day file may hold one), as
            // the line writer takes it: the NUL cuts that entry, not the rest of its piece.
            add(entry.c_str());
            add("\n");
        }
        add("\f\n");
    }
    report.WriteString(text);
    report.Close();
    // A report the disk did not take whole (full, or a share gone) must not pass for one.
    return !report.HasWriteFailed();
}

void CImportLogStatusDlg::Report()
{
    m_reportTimers.Start();
    if (m_bLogOpen)
    {
        m_log.Close();
        m_bLogOpen = false;
    }
    if (m_bListMode)
    {
        m_list.Close();
        m_bListMode = false;
    }
    // A name of its own, so that two imports never share one temporary file.
    const std::string temporary = UniqueTemporaryReportPath(m_settings.strReportFileName);
    bool bOpened = false;
    const bool bWritten = WriteReport(temporary, &bOpened);
    m_reportTimers.Mark(0);
    if (!bOpened)
        Message(ReportOpenErrorText(temporary, m_settings.nKind), "File Open Error");
    else if (!bWritten)
        Message(fmt::sprintf("Can't write the selected Report file \n%s.", temporary), "File Write Error");
    else if (m_bShowReport && m_hooks.ShowReport)
        m_hooks.ShowReport(fmt::sprintf("Import Log Report for log file: %s", m_strLogPath), temporary,
                           m_settings.strReportFileName, "Import Report");
    m_reportTimers.Start();
    CFTPFile files;
    if (m_bSaveReport && bWritten)
    {
        CFTPFile destination;
        files.CopyFile(temporary, m_settings.strReportFileName, destination, true, true);
    }
    m_reportTimers.Mark(1);
    files.Remove(temporary);
    if (m_settings.nKind == kImportScheduleMusic)
        WriteHistory();
    m_reportTimers.Mark(2);
    m_reportTimers.Mark(3);
    if (m_pIni && m_pIni->GetBool("Import", "GoTo Line 0 After Importing", false, false))
    {
        m_pPlaylist->m_nCurrentCommand = 0;
        m_pPlaylist->m_nNextCommand = 0;
        if (m_hooks.ShowLineZero)
            m_hooks.ShowLineZero();
    }
    m_reportTimers.Mark(4);
    m_nPhase = kPhaseDone;

    const auto ms = [](const CTimers& timers, int slot) { return static_cast<int>(timers.GetMsec(slot)); };
    Timing("\n" + std::string(118, '*') +
           fmt::sprintf("\nCImportLogStatusDlg::Init Time in ms:\n%d 0-Init\n", ms(m_initTimers, 0)));
    Timing("CImportLogStatusDlg::Process Time in ms:\n%d 0-Misc\n%d 1-Find Next Break\n%d 2-Fill By Air "
                        "Time\n%d 3-Add a Play within a break\n%d 4-Fill By Length\n%d 5-AutoFill\n%d 6-AutoFill2\n%d "
                        "7-Get Current End Time\n%d 8-Done breaks.\n    Find File Log Calls = %d.\n%d B0-Find Log "
                        "File misc.\n%d B1-Find Log File Try to find the file in it's own path or the default play "
                        "path.\n%d B2-Find Log File Search for the file in the cusdir paths.\n",
                        ms(m_processTimers, 0), ms(m_processTimers, 1), ms(m_processTimers, 2), ms(m_processTimers, 3),
                        ms(m_processTimers, 4), ms(m_processTimers, 5), ms(m_processTimers, 6), ms(m_processTimers, 7),
                        ms(m_processTimers, 8), m_nFindCalls, ms(m_findTimers, 0), ms(m_findTimers, 1),
                        ms(m_findTimers, 2));
    Timing("CImportLogStatusDlg::Report Time in ms:\n%d 0-Write report file\n%d 1-Save Report file\n%d "
                        "2-Write History\n%d 3-Re-enable painting\n%d 4-Set to line 0 and refresh\n",
                        ms(m_reportTimers, 0), ms(m_reportTimers, 1), ms(m_reportTimers, 2), ms(m_reportTimers, 3),
                        ms(m_reportTimers, 4));
}
