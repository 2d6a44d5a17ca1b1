// The deck's printout and CSV file of a line range, with the line parts chosen for each.
#include "automation/deck/CMallowbyView.h"

#include "audio/CAudioFileHeader.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/IDeckDisplay.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
// Writes a deck's lines out in three forms: a printout, a CSV file and a rotation file. The first
// two first ask for a line range and then for the line parts, and go through the playlist with the
// same range rule; the rotation file takes in the whole playlist and keeps its play-file lines.
// Line ranges are counted from one in the dialogs and from zero in the playlist. A dialog that is
// cancelled or has no hook ends the command there, but choices stored before that point stay
// stored.
constexpr const char* kCsvSection = "Automation";
constexpr int kLastCsvLine = 2399;

bool IsSkipLine(CPlaylist& playlist, int nLine)
{
    const CPlaylistCommand* pLine = playlist.GetLine(nLine);
    // A line that cannot be fetched does not count as a skip line, so the caller goes on to ask
    // for its values.
    return pLine && pLine->GetType() == kTypeSkip;
}
} // namespace

std::vector<std::string> CMallowbyView::PrintedLines(int nStart, int nEnd, bool bPrintSkips, const LINE_PARTS& parts)
{
    std::vector<std::string> lines{PrintHeading(parts), " "};
    // nStart and nEnd count from one and both belong to the range: 1 to 3 visits indexes 0, 1 and
    // 2. The start is raised to 0 and the end cut at the playlist, so an empty range prints the
    // heading alone.
    for (int nLine = std::max(nStart - 1, 0); nLine <= nEnd - 1 && nLine < m_Playlist.GetLineCount(); ++nLine)
    {
        if (!bPrintSkips && IsSkipLine(m_Playlist, nLine))
            continue;
        // A row too long for the page comes back as several lines, each added separately.
        for (std::string& printed : WrapPrintRow(PrintRow(nLine + 1, LinePartValues(m_Playlist, nLine, parts, true))))
            lines.push_back(std::move(printed));
    }
    return lines;
}

void CMallowbyView::OnPrint()
{
    const std::vector<int> selected = m_pDisplay ? m_pDisplay->GetSelectedRows() : std::vector<int>();
    const int nFirst = selected.empty() ? -1 : selected.front();
    int nStart = nFirst + 1;
    int nEnd = nFirst + static_cast<int>(selected.size());
    // Skip lines are left out unless asked for again each time.
    bool bPrintSkips = false;
    if (!m_hooks.RunPrintRangeDialog || !m_hooks.RunPrintRangeDialog(nStart, nEnd, bPrintSkips))
        return;
    LINE_PARTS parts;
    if (!m_hooks.ChooseLineParts || !m_hooks.ChooseLineParts("Automation Print", parts))
        return;
    if (m_hooks.PrintLines)
        m_hooks.PrintLines(PrintedLines(nStart, nEnd, bPrintSkips, parts));
}

bool CMallowbyView::WriteCsvFile(const std::string& path, int nFirst, int nLast, bool bIncludeSkips,
                                 const LINE_PARTS& parts)
{
    CFTPFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText | CFile::shareDenyWrite))
        return false;
    const CTime now = m_services.GetNow();
    // The whole report is gathered in one string and written at once. The heading records range,
    // skip choice and column order, so a reader can interpret the rows without the dialog's
    // settings.
    std::string text = fmt::sprintf("%02d/%02d/%04d Deck: %d %s\r\nFrom line %d to line %d\r\n%s\r\n\r\nColumn "
                                    "Order:\r\n%s\r\n\r\n",
                                    now.GetMonth(), now.GetDay(), now.GetYear(), m_nDeckIndex + 1,
                                    m_Playlist.m_strName, nFirst, nLast,
                                    bIncludeSkips ? "Including Skip commands" : "Not including Skip commands",
                                    CsvColumnOrder(parts));
    // Same range rule as PrintedLines. Row numbers stay those of the playlist, so leaving out skip
    // lines shows as gaps in the numbering.
    for (int nLine = std::max(nFirst - 1, 0); nLine <= nLast - 1 && nLine < m_Playlist.GetLineCount(); ++nLine)
        if (bIncludeSkips || !IsSkipLine(m_Playlist, nLine))
            text += CsvRow(nLine + 1, LinePartValues(m_Playlist, nLine, parts, false));
    file.Write(text.data(), static_cast<unsigned>(text.size()));
    // A remote file that did not reach its server is a failed export, not a written one.
    return file.CloseWithResult();
}

void CMallowbyView::OnOutputToCsv()
{
    CIniCache* pSettings = m_services.pSettings;
    const std::string logsFolder = m_hooks.ActivityLogFolder ? m_hooks.ActivityLogFolder() : std::string();
    std::string lastPath = logsFolder + "Playlist.csv";
    bool bIncludeSkips = false;
    if (pSettings)
    {
        lastPath = pSettings->GetString(kCsvSection, "Save To CSV Filename", lastPath, true);
        bIncludeSkips = pSettings->GetBool(kCsvSection, "Save To CSV Include Skips", false, true);
    }
    DECK_SAVE_FILE_DIALOG dialog;
    dialog.strTitle = "Save To CSV File";
    dialog.strFilter = "CSV Files (*.csv)|*.csv||";
    dialog.strDefaultExtension = "csv";
    dialog.bOverwritePrompt = true;
    // Accepts both kinds of slash and leaves the last one with the folder: "C:/Logs/Playlist.csv"
    // splits into "C:/Logs/" and "Playlist.csv". With no slash the whole text is the name.
    const size_t nSeparator = lastPath.find_last_of("/\\");
    dialog.strFolder = nSeparator == std::string::npos ? std::string() : lastPath.substr(0, nSeparator + 1);
    dialog.strName = nSeparator == std::string::npos ? lastPath : lastPath.substr(nSeparator + 1);
    if (!m_hooks.RunSaveFileDialog || !m_hooks.RunSaveFileDialog(dialog) || dialog.strPath.empty())
        return;
    // Stored before the range and the parts are chosen, so the name is remembered even if a later
    // dialog is cancelled.
    if (pSettings)
        pSettings->PutString(kCsvSection, "Save To CSV Filename", dialog.strPath);

    const std::vector<int> selected = m_pDisplay ? m_pDisplay->GetSelectedRows() : std::vector<int>();
    int nFirst = selected.empty() ? 0 : selected.front();
    int nCount = static_cast<int>(selected.size());
    if (nCount < 1)
    {
        nFirst = 0;
        nCount = kLastCsvLine;
    }
    int nFirstLine = nFirst + 1;
    int nLastLine = nFirst + nCount;
    if (!m_hooks.RunLineSelectionDialog || !m_hooks.RunLineSelectionDialog(nFirstLine, nLastLine, bIncludeSkips))
        return;
    if (pSettings)
        pSettings->PutBool(kCsvSection, "Save To CSV Include Skips", bIncludeSkips);
    LINE_PARTS parts;
    if (!m_hooks.ChooseLineParts || !m_hooks.ChooseLineParts("Automation CSV", parts))
        return;
    // False stands for a file that could not be opened as well as for one whose close failed; both
    // give the same message.
    if (!WriteCsvFile(dialog.strPath, nFirstLine, nLastLine, bIncludeSkips, parts))
        m_services.Message("Can't open the file for output.", "Error");
}

bool CMallowbyView::WriteRotationFile(const std::string& path)
{
    std::ofstream file(ResolvePath(path), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    for (int nLine = 0; nLine < m_Playlist.GetLineCount(); ++nLine)
    {
        CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
        std::string label;
        // The marker goes out when its label is met, and lines that are not play files write
        // nothing else, so it stands directly before the next play-file entry. The label is
        // matched in any letter case.
        if (pLine->GetType() == kTypeLabel && pLine->GetLabelText(label) &&
            SameNameIgnoringCase(label, "Play The Following File Next"))
            file << "<!--Quillaton PlayNext -->\n";
        const auto* pFileLine = dynamic_cast<const IFileNameLine*>(pLine);
        if (pLine->GetType() != kTypePlayWave || !pFileLine)
            continue;
        file << "[" << pFileLine->GetFileName() << "]\n";
        // Without audio information the entry consists of the file name and the separator line.
        if (const std::shared_ptr<CAudioFileHeader> pInfo = pLine->GetAudioInfo(nLine))
        {
            // The length is cut to whole seconds: 3,725,900 ms gives 3,725, written as 01:02:05.
            const int64_t nSeconds = pInfo->LengthInMS / 1000;
            file << fmt::sprintf("%s\n%s\n%02d:%02d:%02d\n", pInfo->Description, pInfo->OutCue, nSeconds / 3600,
                                 nSeconds / 60 % 60, nSeconds % 60);
        }
        file << "=-------------------------\n";
    }
    // Flushing first brings out errors from data still in the buffer, so true means that the
    // stream accepted everything.
    return static_cast<bool>(file.flush());
}

void CMallowbyView::OnSaveRotation()
{
    DECK_AUDIO_FILE_CHOICE choice;
    choice.strPrompt = "Please select the rotation:";
    choice.strSettingsName = "LoadRotationDlg";
    choice.strExtensions = "rpl";
    const size_t nSeparator = m_strRotationName.find_last_of("/\\");
    choice.strFolder = nSeparator == std::string::npos ? std::string() : m_strRotationName.substr(0, nSeparator + 1);
    choice.strName = nSeparator == std::string::npos ? m_strRotationName : m_strRotationName.substr(nSeparator + 1);
    if (!m_hooks.ChooseAudioFile || !m_hooks.ChooseAudioFile(choice))
        return;
    std::string path = choice.strFolder;
    // A folder without a closing separator gets one before the name is joined; an empty folder
    // stays empty, leaving the bare name.
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += choice.strName;
    // The size test comes first because substr would be given a wrapped position for names under
    // four characters. "Morning.RPL" is kept, "Morning" becomes "Morning.rpl".
    if (path.size() < 4 || !SameNameIgnoringCase(path.substr(path.size() - 4), ".rpl"))
        path += ".rpl";
    // Set before the overwrite question, so the dialog proposes this name next time even if the
    // answer is no.
    m_strRotationName = path;
    std::error_code error;
    // An existing file is replaced on a clear yes; with no way to ask, it is left alone.
    if (std::filesystem::exists(ResolvePath(path), error) &&
        (!m_hooks.AskYesNoQuestion ||
         !m_hooks.AskYesNoQuestion("Destination File Exists\rWould You like to overwrite the existing file?", "")))
        return;
    if (!WriteRotationFile(path))
        m_services.Message(fmt::sprintf("Can't open RPL file: \n\n%s", path), "Fatal Error");
}
