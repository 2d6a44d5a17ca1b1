// The file-log window's commands that copy, move, delete and archive stories, the file clipboard
// and the notices left for the wire browser.
#include "news/filelog/ui/CFileLogView.h"

#include "shell/app/CQVApp.h"
#include "core/DebugLog.h"
#include "core/CTextFileHeader.h"
#include "news/filelog/FileLogFileOps.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/FileLogDialogs.h"
#include "news/filelog/ui/FileLogHooks.h"

#include <fmt/printf.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace
{

// Folds only ASCII A to Z, so "TXT" becomes "txt" while the bytes of any other letters pass
// unchanged. Owners, extensions and rundown entries are compared through it.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Cuts after the last separator of either kind: "/a/b.txt" gives "b.txt". A path without one comes
// back whole, and a path ending in one gives an empty string.
std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty folder stays empty, since a lone slash would turn it into the root.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// Takes the time from the application's clock, not straight from the system, so stamps agree with
// the rest of the program.
std::tm LocalNow()
{
    const std::time_t now = theApp.m_clock.Now().GetTime();
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

// True for folders as well as files. Any failure of stat counts as absent, including a path that
// may not be looked at.
bool Exists(const std::string& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0;
}

// Ties the wait cursor to a scope, so it ends on each way out, early or not. The hooks may be
// unset, and each is tested before it is called.
class CWaitCursor
{
public:
    CWaitCursor()
    {
        if (theApp.m_uiHooks.BeginWaitCursor)
            theApp.m_uiHooks.BeginWaitCursor();
    }
    ~CWaitCursor()
    {
        if (theApp.m_uiHooks.EndWaitCursor)
            theApp.m_uiHooks.EndWaitCursor();
    }
};

constexpr const char* kNotDeletedText =
    "%s could not be deleted.  It may have been deleted by someone else,\nor it may be in use by another program "
    "(like Cooledit if it's an audio,\nfile) or by another user on your network if you are using a multi-user system";
constexpr const char* kNotMovedText =
    "%s could not be moved.  It may have been deleted by someone else,\nor it may be in use by another program "
    "(like Cooledit if it's an audio,\nfile) or by another user on your network if you are using a multi-user system";

} // namespace

// The selection model promises no order, so the rows are sorted to make the commands work down the
// list. The numbers hold only until the list is next refreshed.
std::vector<int> CFileLogView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Joins without adding a separator, so it relies on GetFolder() ending in one.
std::string CFileLogView::RowPath(int nRow)
{
    return m_folder.GetFolder() + RowFileName(nRow);
}

// Gives the folder's title where it has one and otherwise the path exactly as passed in. The move
// stamp and the move notice show this form.
std::string CFileLogView::CustomFolderForm(const std::string& folder) const
{
    const std::string title = FolderTitle(WithSeparator(folder));
    return title.empty() ? folder : title;
}

std::string CFileLogView::ClipFilePath()
{
    return WithSeparator(theApp.m_strSysdatPath) + "$Clip.dat";
}

// ---- archive, folder and notices ----

void CFileLogView::OnFilelogArchive()
{
    // Taken once, before the dialogs, so every file of one archive run gets the same time however
    // long the user takes to choose.
    const std::tm now = LocalNow();
    const std::vector<int> rows = SelectedRows();
    if (rows.size() > 1 &&
        !FILELOG_HOOKS::Get().AskYesNo("Do you want to COPY all these files to another archive folder?"))
        return;
    std::string dest;
    if (!FILELOG_HOOKS::Get().ChooseFolder(m_folder.GetFolder(), dest))
        return;
    for (const int row : rows)
    {
        const std::string name = RowFileName(row);
        const std::string target = FileLogOps::ArchiveTarget(dest, name, theApp.m_strUserName, now, rows.size() > 1);
        // A story that cannot be read or a target that cannot be made is passed over.
        FileLogOps::CopyKeepingTime(m_folder.GetFolder() + name, target);
    }
}

void CFileLogView::OnFilelogSelect()
{
    std::string chosen;
    // Cancelling still refreshes the list of the present folder.
    if (!FILELOG_HOOKS::Get().ChooseFolder(m_folder.GetFolder(), chosen))
        return OnButtonFilelogRefresh();
    // The search is ended before the folder, its title and the current file are replaced, so none
    // runs across the change.
    StopAndJoinSearch();
    m_folder.SetFolder(chosen);
    m_folder.m_strFolderTitle = FolderTitle(m_folder.GetFolder());
    theApp.m_iniCache.UnloadFile(m_folder.GetFolder() + "$Folder.ini");
    ReadShowLength();
    m_folder.m_IndexFileTime = 0;
    m_strCurrentFile.clear();
    OnButtonFilelogRefresh();
    if (m_pFrame)
        m_pFrame->StoreCurrentFolder(m_folder.GetFolder());
    OnButtonFilelogRefresh();
}

void CFileLogView::OnFilelogAutoUpdate()
{
    CFilelogAutoUpdateDlg dialog(this);
    dialog.m_nValue = theApp.m_nFilelogAutoUpdateSeconds;
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    theApp.m_nFilelogAutoUpdateSeconds = dialog.m_nValue;
    theApp.m_iniCache.PutInt("FileLog", "Filelog Auto Update In Seconds", dialog.m_nValue);
    // Zero turns the automatic refresh off. Otherwise 30 seconds sets the next one 30000
    // milliseconds from now; the ull makes the product 64 bits wide, so a large setting cannot
    // overflow an int.
    m_folder.m_nNextAutoRefresh = dialog.m_nValue != 0 ? Now() + dialog.m_nValue * 1000ull : kNever;
}

void CFileLogView::OnFilelogDisableGridLines()
{
    CFilelogGridLinesDlg dialog(this);
    dialog.m_bGridLines = theApp.m_bFilelogGridLines;
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    theApp.m_bFilelogGridLines = dialog.m_bGridLines;
    theApp.m_iniCache.PutBool("FileLog", "Filelog Grid Lines", dialog.m_bGridLines);
}

void CFileLogView::OnFilelogDuplicate()
{
    CDupChoiceDlg dialog(this);
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted || m_strCurrentFile.empty())
        return;
    // Choice 1 moves the story; any other choice leaves the source where it is.
    const bool bMove = dialog.m_nChoice == 1;
    std::string name = FileNameOf(m_strCurrentFile);
    // Drops only the last extension: "story.v2.txt" gives "story.v2". Without a dot rfind returns
    // npos and substr keeps the whole name.
    name = name.substr(0, name.rfind('.'));
    std::string target;
    if (!FILELOG_HOOKS::Get().ChooseFile(false, "txt", name, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                                         m_folder.GetFolder(), target))
        return;
    // Declared outside the block so that the wait cursor has ended before any message box opens.
    FileLogOps::CopyResult result = FileLogOps::CopyResult::Failed;
    {
        CWaitCursor wait;
        result = FileLogOps::CopyReplacing(m_strCurrentFile, target, true);
    }
    // Must return before the removal below: when source and target are one file, removing the
    // source would lose the only copy.
    if (result == FileLogOps::CopyResult::SameFile)
        return Message(fmt::sprintf(kDuplicateOntoItselfText, m_strCurrentFile));
    if (result != FileLogOps::CopyResult::Copied)
        return Message(fmt::sprintf("Unable to copy %s to %s", m_strCurrentFile, target));
    // The source goes only once its copy is whole and in place.
    if (bMove)
    {
        std::remove(m_strCurrentFile.c_str());
        OnButtonFilelogRefresh();
    }
}

// Writes nothing unless the setting is on. The change notice in OnFilelogDelete does not pass
// through here and has its own setting.
void CFileLogView::WriteNotice(const std::string& name, const std::string& text, char mark1, char mark2,
                               const std::string& source)
{
    if (!theApp.m_bDoneBtnTxt2Brw)
        return;
    FileLogOps::WriteNotice(theApp.m_strTxt2BrwDir, name, text, mark1, mark2, source);
}

// ---- delete ----

void CFileLogView::OnFilelogDelete()
{
    // The rundown stays locked from here through the questions and the deletions, so any return
    // added below must unlock it first.
    if (!m_folder.LockRundown(false, true))
        return;
    const std::vector<int> rows = SelectedRows();
    // Paths are fixed before any question is asked. A row number could stand for another story if
    // the list changed while a dialog was open.
    std::vector<std::string> paths;
    for (const int row : rows)
        paths.push_back(RowPath(row));
    // When the list shown is out of date nothing is deleted. The lock is given up before the
    // refresh, as at the end of the method.
    if (!IsListCurrent())
    {
        FILELOG_HOOKS::Get().MessageBoxCaptioned(kOutOfDateText, "Out Of Date");
        m_folder.UnLockRundown();
        return OnButtonFilelogRefresh();
    }
    if (rows.size() == 1)
    {
        const std::string path = paths.front();
        if (theApp.m_bFilelogSuppressDeleteWarning ||
            FILELOG_HOOKS::Get().AskYesNoDefaultNo("Are you sure you want to delete " + FileNameOf(path) + "?"))
        {
            // The notice is written while the story still exists, because it is given the story's
            // path as well as its name.
            if (theApp.m_bFilelogSendChangesToTxt2Brw)
            {
                const std::string folder = fmt::sprintf("%sTXT2BRW", theApp.m_stationConfig.szHomeFolder);
                // The error_code form keeps a failure from throwing, and a folder that is already
                // there is no error.
                std::error_code error;
                std::filesystem::create_directories(folder, error);
                FileLogOps::WriteChangeNotice(folder, FileNameOf(path), path);
            }
            if (std::remove(path.c_str()) != 0)
                Message("Unable to delete file. File may be in use.");
            else
                WriteDebugLog(fmt::sprintf("Deleted %s", path));
        }
    }
    else if (rows.size() > 1)
    {
        // The setting skips only this first question. "Are you sure?" is still asked for several
        // files, whereas for a single file the setting skips the only question.
        const bool bWarned =
            theApp.m_bFilelogSuppressDeleteWarning ||
            FILELOG_HOOKS::Get().AskYesNoDefaultNo(
                "Warning!\r\nDo you want to delete all of the files\r\nyou have selected?");
        if (bWarned && FILELOG_HOOKS::Get().AskYesNoDefaultNo("Are you sure?"))
            for (const std::string& path : paths)
                if (std::remove(path.c_str()) != 0)
                    Message(fmt::sprintf(kNotDeletedText, path));
    }
    m_folder.UnLockRundown();
    // With no rows selected neither branch ran, so the list is left alone.
    if (!rows.empty())
    {
        m_pTable->clearSelection();
        OnButtonFilelogRefresh();
    }
}

// ---- move ----

void CFileLogView::OnFilelogMove()
{
    std::string dest;
    if (!FILELOG_HOOKS::Get().ChooseFolder(m_folder.GetFolder(), dest))
        return;
    dest = WithSeparator(dest);
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    const std::string from = CustomFolderForm(m_folder.GetFolder());
    const std::string to = CustomFolderForm(dest);
    // The steps that follow each successful move, shared by the single and the multiple case.
    // bEditInfo is true only for a single story, so a batch does not open the info dialog for each
    // one.
    const auto afterMove = [&](const std::string& target, bool bEditInfo) {
        const std::string name = FileNameOf(target);
        // Looks at the last three characters, not at a parsed extension: "STORY.TXT" gives "txt".
        // A shorter path is taken whole, which keeps the start of substr from wrapping below zero.
        const std::string end = Lower(target.size() >= 3 ? target.substr(target.size() - 3) : target);
        const std::string text = fmt::sprintf("File: %s moved to folder: %s", name, to);
        if (end == "txt" || end == "rpl" || end == "srp")
        {
            if (bEditInfo)
            {
                // The edit comes before the header is read, so the slug tested below includes what
                // the user has just changed.
                m_strCurrentFile = target;
                OnFilelogEditInfo();
            }
            CTextFileHeader header;
            header.Clear();
            header.ReadFromPath(target);
            // The slug goes through the same renaming as the file name. One that ends up empty
            // leaves no notice.
            header.Slug = FileLogOps::MovedName(header.Slug);
            if (!header.Slug.empty())
                WriteNotice(name, text, 'y', 'y', target);
        }
        else
            WriteNotice(name, text, 'y', 'y', "NONE");
        // Comes last, so the header is read and the notice written before text is added to the
        // story.
        if (theApp.m_bAppendMoveStampOnAltM)
            FileLogOps::AppendText(target,
                                   FileLogOps::MoveStamp(theApp.m_strUserName, from, to, LocalNow()));
    };
    if (rows.size() == 1)
    {
        const std::string source = RowPath(rows.front());
        if (!FILELOG_HOOKS::Get().AskYesNo("Are you sure you want to move " + FileNameOf(source) + "?"))
            return;
        const std::string target = dest + FileLogOps::MovedName(FileNameOf(source));
        // A failed single move returns without clearing the selection, so the user can try again
        // at once.
        if (FileLogOps::MoveNoReplace(source, target) != FileLogOps::MoveResult::Moved)
            return Message(kMoveFailedText);
        WriteDebugLog(fmt::sprintf("Moved %s", source));
        afterMove(target, true);
    }
    else
    {
        if (!FILELOG_HOOKS::Get().AskYesNo("Warning!\r\nDo you want to move all of the files\r\nyou have selected?") ||
            !FILELOG_HOOKS::Get().AskYesNo("Are you sure?"))
            return;
        // All paths are worked out before the first move, so the loop no longer depends on row
        // numbers.
        std::vector<std::string> sources;
        for (const int row : rows)
            sources.push_back(RowPath(row));
        for (const std::string& source : sources)
        {
            const std::string target = dest + FileLogOps::MovedName(FileNameOf(source));
            if (FileLogOps::MoveNoReplace(source, target) != FileLogOps::MoveResult::Moved)
            {
                Message(fmt::sprintf(kNotMovedText, FileNameOf(source)));
                // One story that cannot be moved does not stop the others, and it gets no notice
                // or stamp.
                continue;
            }
            WriteDebugLog(fmt::sprintf("Moved %s", source));
            afterMove(target, false);
        }
    }
    m_pTable->clearSelection();
    OnButtonFilelogRefresh();
}

// ---- the file clipboard ----

std::vector<std::string> CFileLogView::SelectedNames()
{
    std::vector<std::string> names;
    for (const int row : SelectedRows())
        names.push_back(RowFileName(row));
    return names;
}

void CFileLogView::OnEditCopy()
{
    FileLogOps::WriteClipFile(ClipFilePath(), m_folder.GetFolder(), SelectedNames());
}

// The clip file is removed once at least one story was pasted, so a copy is used up by its paste.
// When nothing was pasted it stays for another try.
std::vector<std::string> CFileLogView::OnEditPaste()
{
    std::string source;
    std::vector<std::string> names;
    if (!FileLogOps::ReadClipFile(ClipFilePath(), source, names))
        return {};
    std::vector<std::string> pasted = PasteStories(source, names);
    if (!pasted.empty())
        std::remove(ClipFilePath().c_str());
    return pasted;
}

// Returns the names that were really copied. The result is empty when the folders are the same,
// when the rundown cannot be locked, or when every story was passed over.
std::vector<std::string> CFileLogView::PasteStories(std::string source, const std::vector<std::string>& names)
{
    const std::string folder = m_folder.GetFolder();
    source = WithSeparator(source);
    // The same folder by any path; names alone where either cannot be looked at.
    const bool bSameFolder = Exists(source) && Exists(folder) ? FileLogOps::IsSameFile(source, folder) : source == folder;
    if (bSameFolder)
    {
        Message(kSameFolderPasteText);
        return {};
    }
    // A rundown's order is taken before any story is copied: when it cannot be, nothing changes
    // and "$Clip.dat" stays for another try.
    if (m_folder.m_bRundown && !m_folder.LockRundown(false, true))
        return {};
    // Kept in a local so that each unlock below matches the lock taken above.
    const bool bOrderLocked = m_folder.m_bRundown;
    // The story the pasted ones go in front of; none puts them at the end of the rundown.
    const int selected = FirstSelectedRow();
    // Held as a name, not a row, because the order is read again later and the same row could then
    // be another story.
    const std::string insertBefore = selected >= 0 ? RowFileName(selected) : std::string();
    std::vector<std::string> pasted;
    {
        CWaitCursor wait;
        for (const std::string& name : names)
        {
            const std::string from = source + name;
            const std::string target = folder + name;
            // A story gone since it was copied to the clipboard is passed over without a message.
            if (!Exists(from))
                continue;
            if (Exists(target))
            {
                CTextFileHeader header;
                header.Clear();
                // Only a readable header naming another owner blocks the replacement. "ANNA" and
                // "Anna" count as the same user. A target without a header or without an owner
                // goes on to the question below.
                if (CTextFileHeader::HasHeader(target) && header.ReadFromPath(target) && !header.Owner.empty() &&
                    Lower(header.Owner) != Lower(theApp.m_strUserName))
                {
                    Message(fmt::sprintf("%s is in use by %s and was not replaced.", name, header.Owner));
                    continue;
                }
                if (!FILELOG_HOOKS::Get().AskYesNoDefaultNo(fmt::sprintf("%s exists.\nDo you want to replace it?", name)))
                    continue;
            }
            // Done before the copy, so whatever this changes in the source also reaches the pasted
            // story.
            if (theApp.m_bIncrementTimesUsedOnPastes && CTextFileHeader::HasHeader(from))
                theApp.IncrementTimesUsed(from);
            // A copy that fails half-way never takes the place of the story that was there; the
            // pasted story is new here and carries the time of the paste.
            if (FileLogOps::CopyReplacing(from, target, false) != FileLogOps::CopyResult::Copied)
                continue;
            WriteDebugLog(fmt::sprintf("Pasted %s", target));
            pasted.push_back(name);
        }
    }
    // Nothing was copied, so the order is left as it was and only the lock has to be released.
    if (pasted.empty())
    {
        if (bOrderLocked)
            m_folder.UnLockRundown();
        return {};
    }
    if (bOrderLocked)
    {
        // Another workstation may have changed the order since it was shown: it is read again
        // under the lock, and the pasted stories take their place in what is there now.
        m_folder.UpdateFileIndex();
        m_folder.ReReadRundownOrder();
        auto& order = m_folder.m_RundownOrder;
        // Takes out the old entry of each pasted story, in any case of letters, so that a replaced
        // story is not listed twice.
        for (const std::string& name : pasted)
            order.erase(std::remove_if(order.begin(), order.end(),
                                       [&](const std::string& entry) { return Lower(entry) == Lower(name); }),
                        order.end());
        // With the order A, B, C, a selected B and pasted X and C, the removal leaves A, B and the
        // insertion gives A, X, C, B. If the selected story is no longer in the order, find_if
        // returns the end and the pasted ones go last.
        auto at = std::find_if(order.begin(), order.end(),
                               [&](const std::string& entry) { return Lower(entry) == Lower(insertBefore); });
        // Without a selection the end is set outright, since an empty name could match an empty
        // entry in the order.
        if (insertBefore.empty())
            at = order.end();
        order.insert(at, pasted.begin(), pasted.end());
        // Written before the unlock, so no other holder of the lock can change the order between
        // the reading and the writing.
        m_folder.WriteRundownOrder(m_folder.GetOrderFilePath());
        m_folder.UnLockRundown();
    }
    OnButtonFilelogRefresh();
    return pasted;
}

// The file is chosen before the lock is taken, so the rundown is not held while the dialog stands
// open.
void CFileLogView::OnLoadRundown()
{
    std::string chosen;
    if (!FILELOG_HOOKS::Get().ChooseFile(true, "idx", m_folder.GetFolder() + "*.idx",
                                         "Rundown Files (*.idx)|*.idx|All files (*.*)|*.*||", m_folder.GetFolder(),
                                         chosen))
        return;
    if (!m_folder.LockRundown(false, true))
        return;
    // The saved order replaces the current one in one rename; a copy that fails leaves it.
    const std::string order = m_folder.GetOrderFilePath();
    // Placed beside the order file because a rename replaces in one step only within one file
    // system.
    const std::string temporary = order + ".tmp";
    // The rename is tried only if the copy succeeded. If either fails, the temporary file is
    // removed and the present order stays.
    if (!FileLogOps::CopyKeepingTime(chosen, temporary) || std::rename(temporary.c_str(), order.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        Message(fmt::sprintf("Unable to load the rundown %s", chosen));
    }
    else
    {
        // The loaded order may have the size and time of the one it replaced (file times move in
        // clock ticks): the refresh must take it from the file, not keep the order in memory.
        m_folder.m_RundownOrder.clear();
    }
    m_folder.UnLockRundown();
    OnButtonFilelogRefresh();
}

void CFileLogView::OnFilelogSaveRundown()
{
    // An empty list has no order to keep: nothing is written and nothing is said.
    if (m_folder.GetRowKeys().empty())
        return;
    // One time serves both the save and the message, so the name reported is the name that was
    // tried.
    const std::time_t now = theApp.m_clock.Now().GetTime();
    if (!m_folder.SaveDatedCopy(now))
        Message(fmt::sprintf("Unable to save the rundown %s", m_folder.GetFolder() + CFileLogFolder::DatedCopyName(now)));
}

// Flips the setting and stores it at once, so the choice outlasts the session.
void CFileLogView::OnSuppressDeleteWarning()
{
    theApp.m_bFilelogSuppressDeleteWarning = !theApp.m_bFilelogSuppressDeleteWarning;
    theApp.m_iniCache.PutBool("FileLog", "Filelog Suppress Delete Warning", theApp.m_bFilelogSuppressDeleteWarning);
}
