// The media log window: preview, opening files, setup and the reports.
#include "library/ui/CWaveLogView.h"
#include "library/ui/PreviewStatus.h"

#include "shell/app/CQVApp.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "core/PathText.h"
#include "core/ShellOpenCheck.h"
#include "core/TextEncodings.h"
#include "library/IndexFields.h"
#include "library/WaveLogReports.h"
#include "library/ui/CMediaLogSetupDlg.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"
#include "library/ui/CWaveLogPrintOptionDlg.h"
#include "platform/PathMap.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/CTextReportPrinter.h"

#include <fmt/printf.h>


#include <cstdlib>
#include <fstream>

namespace
{
constexpr const char* kCantPlay = "Can't Play";
constexpr const char* kRefused = "%s\nis a program or a script and is not opened from the media log.";
constexpr const char* kNotAFile = "%s\nis not a plain file and is not opened from the media log.";
constexpr const char* kDeleted = "The selected file has been deleted.\nClick OK to refresh the display";
constexpr const char* kNoSelection = "You must select records to print if you wish to print selected records";

// The size test keeps the subtraction from wrapping around on short paths, which are returned
// whole. With a count of 4, "LIST.RPL" gives ".rpl".
std::string LowerTail(const std::string& path, size_t count)
{
    return LowerCaseText(path.size() > count ? path.substr(path.size() - count) : path);
}
} // namespace

// Queues the message to the view's own thread, so OnAudioMessage never runs inside the caller.
// With the view as context object, Qt drops the call if the view is destroyed first.
void CWaveLogView::PostAudioMessage(unsigned nMessage, int nIdentifier)
{
    QMetaObject::invokeMethod(
        this, [this, nMessage, nIdentifier] { OnAudioMessage(nMessage, nIdentifier); }, Qt::QueuedConnection);
}

// A finished buffer is refilled so that playback goes on; the end of the audio stops and ejects
// the preview. Messages with another identifier, or arriving when there is no preview object, are
// ignored.
void CWaveLogView::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    if (!m_pPreview || nIdentifier != kPreviewId)
        return;
    if (nMessage == WM_PREVIEW_BUFFER_DONE)
        m_pPreview->AudioOutFillBuffers(CAudioObject::kRequestRefill);
    else if (nMessage == WM_PREVIEW_ENDED)
    {
        m_pPreview->Stop();
        m_pPreview->Eject();
    }
}

// Opens only what CheckForShellOpen reports as plain; each other result shows a message and
// returns false. True means the path passed the check, even when no ShellOpen hook is set.
bool CWaveLogView::OpenWithShell(const std::string& path)
{
    switch (CheckForShellOpen(path))
    {
    case ShellOpenCheck::Plain:
        if (m_hooks.ShellOpen)
            m_hooks.ShellOpen(path, {});
        return true;
    case ShellOpenCheck::Missing:
        // Another workstation deleted it since the list was read.
        ShowMessage(kDeleted);
        OnRefresh();
        return false;
    case ShellOpenCheck::NotAFile: ShowMessage(fmt::sprintf(kNotAFile, path)); return false;
    case ShellOpenCheck::Runnable: ShowMessage(fmt::sprintf(kRefused, path)); return false;
    }
    return false;
}

// Works as a toggle for audio files: a call during playback only stops it, whichever row is
// selected by then. Files that are not audio go to OpenWithShell and leave a running preview
// alone.
void CWaveLogView::OnPreview()
{
    UpdateSelectedPath();
    if (m_strSelectedPath.empty() || !m_pPreview)
        return;
    // Used only to pick the message when opening fails, since a rotation file needs a different
    // explanation from a damaged or unsuitable audio file.
    const std::string extension = LowerTail(m_strSelectedPath, 4);
    if (!IsAudioExtension(ExtensionAfterLastDot(GetFileNameFromPath(m_strSelectedPath))))
    {
        OpenWithShell(m_strSelectedPath);
        return;
    }
    if (m_pPreview->IsPlaying())
    {
        m_pPreview->Stop();
        m_pPreview->Eject();
        return;
    }
    // Releases whatever an earlier preview left open before the next file is opened.
    m_pPreview->Eject();
    if (!m_pPreview->Open(m_strSelectedPath))
    {
        if (extension == ".rpl" || extension == ".rot")
            ShowMessage("To audition a rotation you must open the rotation file from the FileLog.");
        else if (FailedOnSampleRate(*m_pPreview))
            ShowError("Can't play the file because it is the wrong sample rate.", kCantPlay);
        else
            ShowError("Unable to open audio file for playing", kCantPlay);
        return;
    }
    if (!m_pPreview->Play())
    {
        m_pPreview->Eject();
        return;
    }
    // Deck 0 turns the now-playing report off. It is written only after Play has succeeded, so a
    // file that could not start is not reported.
    const int nDeck = theApp.m_livePlayConfirmDecks.nMediaLogAudition;
    if (nDeck != 0 && m_hooks.WriteNowPlaying)
    {
        // pHeader must stay in scope during the hook call, which receives only the raw pointer.
        const auto pHeader = theApp.AudioFileHeaderCache().GetHeader(m_strSelectedPath, 99999999);
        m_hooks.WriteNowPlaying(nDeck, m_strSelectedPath, pHeader.get());
    }
}

void CWaveLogView::OnSetup()
{
    CMediaLogSetupDlg dialog(this);
    dialog.DoModal();
}

// Makes the current folder the only entry in two directory groups of COOL.INI. Nothing is written
// when windir is unset or the file does not already exist.
void CWaveLogView::WriteEditorDirGroups()
{
    const char* windowsFolder = std::getenv("windir");
    if (!windowsFolder || !*windowsFolder)
        return;
    const std::string file = AppendBackslash(windowsFolder) + "COOL.INI";
    if (!theApp.m_fileAccess.FileExists(file))
        return;
    CIniCache& store = theApp.m_iniCache;
    const std::string folder = RemoveTrailingBackslash(m_strCurrentFolder);
    for (const char* section : {"DirGroup -32764", "DirGroup -32768"})
    {
        const bool bAsNumbers = std::string(section) == "DirGroup -32764";
        // The old count must be read before it is replaced below. If it is 3, Item0 to Item2 are
        // cleared, then the count becomes 1 and Item0 receives the folder; clearing afterwards
        // would wipe the new entry.
        const int nItems = store.GetIntFromFile(section, "NumItems", 0, file, false);
        for (int i = 0; i < nItems; ++i)
        {
            if (bAsNumbers)
                store.PutIntFromFile(section, fmt::sprintf("Item%u", i), 0, file);
            else
                store.PutStringFromFile(section, fmt::sprintf("Item%u", i), "", file);
        }
        store.PutStringFromFile(section, "NumItems", "1", file);
        store.PutStringFromFile(section, "Item0", folder, file);
    }
}

// Acts on the first selected row only. Rotation files (.rpl, .rot) open as text through the
// OpenNotepad hook, all others through OpenWithShell.
void CWaveLogView::OnDoubleClick()
{
    const std::vector<int> rows = ListedSelection();
    if (rows.empty() || m_strCurrentFolder.empty())
        return;
    const std::string path = PathOfRow(rows.front());
    WriteEditorDirGroups();
    const std::string tail = LowerTail(path, 4);
    if (tail != ".rpl" && tail != ".rot")
    {
        OpenWithShell(path);
        return;
    }
    // This branch bypasses OpenWithShell, so it needs its own test for a file deleted since the
    // list was read.
    if (!theApp.m_fileAccess.FileExists(path))
    {
        ShowMessage(kDeleted);
        OnRefresh();
        return;
    }
    if (m_hooks.OpenNotepad)
        m_hooks.OpenNotepad(path);
}

// bNoneSelected reports an empty selection only. With all records requested it stays false even
// for an empty list, so the report then holds just its heading.
std::vector<int> CWaveLogView::RowsToPrint(bool bAllRecords, bool& bNoneSelected) const
{
    bNoneSelected = false;
    if (!bAllRecords)
    {
        std::vector<int> rows = m_pList->SelectedRows();
        bNoneSelected = rows.empty();
        return rows;
    }
    std::vector<int> rows;
    for (int nRow = 0; nRow < m_pModel->rowCount(); ++nRow)
        rows.push_back(nRow);
    return rows;
}

// The hook, when set, takes the place of the options dialog; refusing either one ends the command
// before RunPrint.
void CWaveLogView::OnPrint()
{
    bool bPrinter = true;
    int nMode = WaveLogReports::kModeSimple;
    bool bAllRecords = false;
    if (m_hooks.ChoosePrintOptions)
    {
        if (!m_hooks.ChoosePrintOptions(bPrinter, nMode, bAllRecords))
            return;
    }
    else
    {
        CWaveLogPrintOptionDlg dialog(this);
        if (dialog.DoModal() != QDialog::Accepted)
            return;
        bPrinter = dialog.m_bPrinter;
        nMode = dialog.m_nMode;
        bAllRecords = dialog.m_bAllRecords;
    }
    RunPrint(bPrinter, nMode, bAllRecords);
}

// Writes the same records either to a chosen file or to the printer. False means that the person
// cancelled, the file or printer could not be opened, or nothing was selected.
bool CWaveLogView::RunPrint(bool bPrinter, int nMode, bool bAllRecords)
{
    bool bNoneSelected = false;
    const std::vector<int> rows = RowsToPrint(bAllRecords, bNoneSelected);
    auto rowTexts = [this](int nRow) {
        WaveLogReports::RowTexts texts;
        // Stops at 24 columns or at the model's own count, whichever is smaller; texts beyond that
        // stay as constructed.
        for (int n = 0; n < m_pModel->columnCount() && n < 24; ++n)
            texts[static_cast<size_t>(n)] = m_pModel->CellText(nRow, n);
        return texts;
    };
    if (!bPrinter)
    {
        // Without a hook the path is empty, which is treated like a cancelled dialog.
        const std::string path = m_hooks.ChooseSaveFile
                                     ? m_hooks.ChooseSaveFile("All Files (*.*)|*.*||", "", m_strCurrentFolder, "")
                                     : std::string();
        if (path.empty())
            return false;
        // Binary mode keeps each "\n" as a single byte on every platform, and an existing file is
        // replaced.
        std::ofstream file(ResolvePath(path), std::ios::binary | std::ios::trunc);
        if (!file)
        {
            ShowMessage(fmt::sprintf("Error - Cannot create %s", path));
            return false;
        }
        file << WaveLogReports::HeaderLine(nMode) << "\n\n";
        if (bNoneSelected)
        {
            ShowMessage(kNoSelection);
            return false;
        }
        for (int nRow : rows)
            for (const std::string& line : WaveLogReports::RecordLines(nMode, rowTexts(nRow), false))
                file << line << "\n";
        file.close();
        ShowMessage("File Saved");
        return true;
    }
    // No job is started for a selection that is empty.
    if (bNoneSelected)
    {
        ShowMessage(kNoSelection);
        return false;
    }
    CTextReportPrinter printer;
    if (m_hooks.PrintDialog)
        printer.SetPrintDialog(m_hooks.PrintDialog);
    if (printer.OpenPrinter(nullptr) == -1)
        return false;
    printer.StartDoc();
    const int nFont = printer.AddFontSet("Courier", 10, 16);
    printer.SetMargins(30, 30, 40, 10);
    printer.SetLineSpacing(2);
    printer.StartPage();
    const std::string header = WaveLogReports::HeaderLine(nMode);
    printer.PrintLine(nFont, header, 0, 0);
    printer.PrintLine(nFont, " ", 0, 0);
    // Counts records, not printed lines, because the page limits of both modes are given in
    // records.
    int nOnPage = 0;
    for (int nRow : rows)
    {
        for (const std::string& line : WaveLogReports::RecordLines(nMode, rowTexts(nRow), true))
            printer.PrintLine(nFont, line, 0, 0);
        ++nOnPage;
        const bool bDetailedFull = nMode == WaveLogReports::kModeDetailed && nOnPage == WaveLogReports::kDetailedPerPage;
        const bool bSimpleFull = nMode == WaveLogReports::kModeSimple && nOnPage == WaveLogReports::kSimplePerPage;
        if (bDetailedFull || bSimpleFull)
        {
            printer.EndPage();
            printer.StartPage();
            // Only the simple report repeats its column heading on a new page; a detailed page
            // starts with just the blank line.
            if (bSimpleFull)
                printer.PrintLine(nFont, header, 0, 0);
            printer.PrintLine(nFont, " ", 0, 0);
            nOnPage = 0;
        }
    }
    printer.EndPage();
    printer.EndDoc();
    ShowMessage("Job sent to printer");
    return true;
}

// Exports from the index file of the current folder, not from the rows on display, so the
// selection has no effect. Only a failure shows a message.
void CWaveLogView::OnExportCsv()
{
    const std::string path =
        m_hooks.ChooseSaveFile
            ? m_hooks.ChooseSaveFile("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", "csv", m_strCurrentFolder, "")
            : std::string();
    if (path.empty())
        return;
    std::string error;
    if (!WaveLogReports::ExportCsv(m_strCurrentFolder + CWaveLogIdxData::kIndexFileName, path, error))
        ShowError(error, "ERROR");
}

void CWaveLogView::OnDiagnosticTiming()
{
    ShowError(WaveLogReports::DiagnosticTiming(m_profiler), WaveLogReports::kTimingCaption);
}
