// The file-log window's commands that take stories out of the list: the rundown archive, e-mail,
// the printed list, Rip + Read, the use and owner of a story, and the local audio cache.
#include "news/filelog/ui/CFileLogView.h"

#include "shell/app/CQVApp.h"
#include "core/CFileString.h"
#include "core/DebugLog.h"
#include "core/CTextFileHeader.h"
#include "news/filelog/FileLogFileOps.h"
#include "news/filelog/ui/FileLogHooks.h"
#include "news/notepad/CAddressBook.h"
#include "news/notepad/ui/AddressBookDialogs.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "ui/AppMessage.h"
#include "ui/dialogs/CCopyFilesDlg.h"

#include <fmt/printf.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace
{

// Only the ASCII letters A to Z change, so the bytes of accented or multi-byte characters pass
// through untouched, whatever the locale.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The time comes from the application's clock and not straight from the system, so the names
// stamped with it follow that clock.
std::tm LocalNow()
{
    const std::time_t now = theApp.m_clock.Now().GetTime();
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

// The story's text behind its header; false when it cannot be opened.
bool ReadBody(const std::string& path, std::string& body)
{
    // The header is looked for by path before the file is opened. When there is one, reading it
    // through the open file moves the position past it, so the loop below starts at the body.
    const bool bHasHeader = CTextFileHeader::HasHeader(path);
    CFileString file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    if (bHasHeader)
    {
        CTextFileHeader skipped;
        skipped.ReadFromFile(file);
    }
    // The blocks are appended and body is not cleared first, so callers pass an empty string. A
    // read of 0 bytes ends the loop.
    char block[100000];
    for (unsigned n = 0; (n = file.Read(block, sizeof block)) > 0;)
        body.append(block, n);
    return true;
}

// The name the "Sent From" line gives this workstation.
std::string StationName()
{
    // The zeroed buffer is offered one byte short, so the name stays terminated even if the host
    // name fills it. When the call fails, the station name is empty.
    char host[256] = {};
    return ::gethostname(host, sizeof host - 1) == 0 ? std::string(host) : std::string();
}

} // namespace

// ---- archive of the whole list ----

void CFileLogView::OnArchiveRundown()
{
    const int rows = m_pModel->rowCount();
    if (rows == 0)
        return;
    // The archive gets one header: the fields come from the first row's story, while the time is
    // the sum over all the rows. The user can still change it in the dialog before anything is
    // written.
    CTextFileHeader header;
    header.Clear();
    header.ReadFromPath(RowPath(0));
    int totalMs = 0;
    for (const uint64_t key : m_pModel->Keys())
        totalMs += CFileLogFolder::LineTimeMs(m_folder.GetIndexLine(key));
    // The hours wrap at 24. A total of 3725000 ms gives 01:02:05, and one of 25 hours shows
    // 01:00:00.
    header.Time = fmt::sprintf("%02d:%02d:%02d", totalMs / 3600000 % 24, totalMs / 60000 % 60, totalMs / 1000 % 60);
    {
        CTextFileHeaderDlg dialog(true, this);
        dialog.m_pHeader = &header;
        if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
            return;
    }
    // Both dialogs come before the archive is created, so a cancel in either leaves nothing on
    // disk.
    std::string dest;
    if (!FILELOG_HOOKS::Get().ChooseFolder(m_folder.GetFolder(), dest))
        return;
    const std::string path = FileLogOps::ArchiveRundownPath(dest, header.Slug, theApp.m_strUserName, LocalNow());
    CFileString archive;
    if (!archive.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return FILELOG_HOOKS::Get().MessageBoxCaptioned(fmt::sprintf("We can't open the destination file: \n%s", path),
                                                        "Error");
    header.WriteToFile(archive);
    // The line file keeps its write errors to itself: a short archive shows them.
    std::string headerText;
    // The length the file should have is built up next to the writing. Each newline of the header
    // text counts twice, as a line end is taken to fill two bytes in the file: 100 characters with
    // 12 newlines make 112.
    header.GetHeaderText(headerText, false);
    uint64_t expected = headerText.size() + static_cast<uint64_t>(std::count(headerText.begin(), headerText.end(), '\n'));
    for (int row = 0; row < rows; ++row)
    {
        const std::string story = RowPath(row);
        std::string body;
        if (!ReadBody(story, body))
        {
            FILELOG_HOOKS::Get().MessageBoxCaptioned(fmt::sprintf("We can't open the source file: \n%s", story),
                                                     "Error");
            // A story that can't be opened is reported and left out. It adds nothing to the
            // expected length either, so the archive of the other stories still passes the check
            // below.
            continue;
        }
        archive.Write(body.data(), static_cast<unsigned>(body.size()));
        expected += body.size();
    }
    // The length is taken while the file is still open. On a mismatch the archive is removed after
    // the close, so that no cut-off file is left looking complete.
    const bool bWritten = archive.GetLength() == expected;
    archive.Close();
    if (bWritten)
        return;
    std::remove(path.c_str());
    FILELOG_HOOKS::Get().MessageBoxCaptioned(fmt::sprintf("We can't write the destination file: \n%s", path), "Error");
}

// ---- e-mail ----

void CFileLogView::OnEmailStory()
{
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    // The selected story becomes the current file even if a dialog is cancelled later. The local
    // copy keeps the path fixed while the dialogs run.
    m_strCurrentFile = RowPath(row);
    const std::string story = m_strCurrentFile;
    CTextFileHeader header;
    header.Clear();
    if (CTextFileHeader::HasHeader(story))
        header.ReadFromPath(story);
    {
        CTextFileHeaderDlg dialog(true, this);
        dialog.m_pHeader = &header;
        if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
            return;
    }
    // The home folder is joined to names without a separator, so its setting has to end in one.
    const std::string home = theApp.m_stationConfig.szHomeFolder;
    const std::string book = CAddressBook::PathIn(home);
    EmailAddressDlg addressDialog(book, this);
    if (FILELOG_HOOKS::Get().RunDialog(addressDialog) != QDialog::Accepted)
        return;
    EmailFolderDlg folderDialog(book, addressDialog.m_strText, this);
    if (FILELOG_HOOKS::Get().RunDialog(folderDialog) != QDialog::Accepted)
        return;

    std::string text;
    // The ending is compared without case, so "NEWS.TXT" counts as text and its body goes into the
    // mail. For other files the mail holds a block built from the station, the user and the path.
    // A name shorter than four characters is compared whole, which avoids a substr position out of
    // range.
    if (Lower(story.size() >= 4 ? story.substr(story.size() - 4) : story) == ".txt")
    {
        if (!ReadBody(story, text))
            return Message("Unable to save header information");
    }
    else
        text = FileLogOps::SentFromBlock(StationName(), theApp.m_strUserName, story);
    const std::string temp = home + "Temp/";
    // An error here isn't reported at once: if the folder can't be made, creating or opening the
    // mail file fails below and gives the message.
    std::error_code error;
    std::filesystem::create_directories(temp, error);
    const std::string mail = FileLogOps::CreateEmailFile(temp, header.Slug, LocalNow());
    if (mail.empty())
        return Message("Unable to save temporary email file");
    {
        CFileString file;
        if (!file.Open(mail, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
            return Message("Unable to save temporary email file");
        header.WriteToFile(file);
        file.Write(text.data(), static_cast<unsigned>(text.size()));
        // The file is open for exclusive use, so it must be closed before the sender program is
        // started on it.
        file.Close();
    }
    // The program comes first and its arguments follow, so the first element is also the name
    // shown when the start fails.
    std::vector<std::string> args = {home + "Pelvorn.exe"};
    for (std::string& arg : FileLogOps::SenderArguments(mail, addressDialog.m_strText, folderDialog.m_strFolder, home))
        args.push_back(std::move(arg));
    if (!FILELOG_HOOKS::Get().StartProgram(args))
        Message(fmt::sprintf("Cannot execute %s", args.front()));
}

// ---- printed list ----

void CFileLogView::OnPrintBrowser()
{
    QPrinter printer;
    if (FILELOG_HOOKS::Get().ChoosePrinter(printer))
        PrintBrowserTo(printer);
}

// Returns the number of rows printed on each page, or an empty list when the printer can't be
// started.
std::vector<int> CFileLogView::PrintBrowserTo(QPrinter& printer)
{
    printer.setDocName("File Log");
    QPainter painter;
    if (!painter.begin(&printer))
        return {};
    // The metrics are those of the font on the printer. Screen metrics would give line heights
    // that don't fit the printer's resolution.
    const QFontMetrics metrics(painter.font(), &printer);
    // At least 1, since the page height is divided by it. A printable height of 3000 pixels and
    // lines of 40 give 75 lines a page.
    const int lineHeight = std::max(1, metrics.height() + metrics.leading());
    const int linesPerPage = printer.pageLayout().paintRectPixels(printer.resolution()).height() / lineHeight;
    const std::vector<int> pages = FileLogOps::RowsPerPage(m_pModel->rowCount(), linesPerPage);
    int row = 0;
    for (size_t page = 0; page < pages.size(); ++page)
    {
        // Starting the painter already provides the first page, so a new one is begun only from
        // the second on.
        if (page > 0)
            printer.newPage();
        // drawText takes the baseline, so lines count from 1: a line at height 0 would lie above
        // the printable area. The row number runs on from page to page.
        for (int line = 1; line <= pages[page]; ++line, ++row)
            painter.drawText(20, line * lineHeight, QString::fromStdString(RowFileName(row)));
    }
    painter.end();
    return pages;
}

// ---- Rip + Read, Log It, Clear Owner ----

void CFileLogView::OnRipRead()
{
    COpenNotepadsDlg dialog(this);
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted || !dialog.m_pChosen)
        return;
    // The story is the current file, which need not be the row now selected in the list.
    const std::string story = m_strCurrentFile;
    if (theApp.m_bIncrementTimesUsedOnRipRead && CTextFileHeader::HasHeader(story))
        theApp.IncrementTimesUsed(story);
    std::string body;
    if (!ReadBody(story, body))
        return Message("Unable to open" + story);
    // The whole body, however long: the notepad takes what the clipboard holds.
    QApplication::clipboard()->setText(QString::fromStdString(body));
    // The message follows the clipboard text because the notepad pastes what it finds there.
    // Whatever the user had on the clipboard is replaced.
    if (QWidget* pView = dialog.m_pChosen->widget())
        SendAppMessage(pView, WM_NOTEPAD_PASTE);
}

// Counts a use on demand, whatever the setting for Rip + Read says, then refreshes the list.
void CFileLogView::OnLogIt()
{
    theApp.IncrementTimesUsed(m_strCurrentFile);
    OnButtonFilelogRefresh();
}

// An empty owner name is what clears the owner; the list is refreshed after the change.
void CFileLogView::OnClearOwner()
{
    theApp.SetCartOwner(m_strCurrentFile, "");
    OnButtonFilelogRefresh();
}

// ---- the local audio cache ----

void CFileLogView::OnCacheAllEmbeddedFilesLocally()
{
    WriteDebugLog("CFileLogView::OnCacheAllEmbeddedFilesLocally Starting.\n");
    if (!theApp.m_bPlayFromTempPath)
        return FILELOG_HOOKS::Get().MessageBoxCaptioned("Local caching is turned off, therefore we are aborting.",
                                                        "Error");
    if (!m_folder.m_bRundown)
        return FILELOG_HOOKS::Get().MessageBoxCaptioned(
            "This function is only available in Rundown, therefore we are aborting.", "Error");
    // The old copies go first, while the record still names them; the new record is written
    // further down.
    OnPurgeLocalAudioCache();
    std::vector<std::string> audio;
    // The cue names of all the stories collect in one list, so a cue used in two stories stands
    // there twice until the duplicates are removed.
    for (const std::string& name : m_folder.m_RundownOrder)
        theApp.ExtractBracketedCueNames(m_folder.GetFolder() + name, audio);
    FileLogOps::RemoveDuplicatesIgnoringCase(audio);
    // Read after the purge, which may have put another path in this setting.
    const std::string cache = theApp.m_strAudioTempPath;
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    const auto copies = FileLogOps::CacheCopies(audio, cache);
    // Recorded first, so that a purge after a cancelled copy still finds what it left.
    FileLogOps::RecordCacheCopies(cache, copies);
    CCopyFilesDlg dialog;
    for (const auto& copy : copies)
        dialog.AddFile(copy.first, copy.second, nullptr, 0, false);
    FILELOG_HOOKS::Get().RunDialog(dialog);
    WriteDebugLog("CFileLogView::OnCacheAllEmbeddedFilesLocally Ending.\n");
}

// GetLocalTempCopy may rewrite the path. When it returns true, the result is kept both in memory
// and in the settings, so that later copies and purges use the same folder. The recorded copies
// are then purged in either case.
void CFileLogView::OnPurgeLocalAudioCache()
{
    std::string cache = theApp.m_strAudioTempPath;
    if (theApp.GetLocalTempCopy(cache))
    {
        theApp.m_strAudioTempPath = cache;
        theApp.m_iniCache.PutString("Fennimar32 - Vorlund32", "AudioTempPath", cache);
    }
    FileLogOps::PurgeRecordedCopies(cache);
}

// ---- Prior ----

void CFileLogView::OnFilelogPrior()
{
    // Row 0 has nothing above it and -1 means no selection, so both end here. Otherwise the row
    // above becomes the selection and the current file before the editor is called: from row 5,
    // row 4 is opened.
    const int row = FirstSelectedRow();
    if (row <= 0)
        return;
    SelectRow(row - 1);
    m_strCurrentFile = RowPath(row - 1);
    OnFilelogEditText();
}
