/*
 * Builds the file-log window's menus, toolbar and shortcuts from one table and carries out the
 * commands behind them. A triggered action goes to OnCommand, which asks IsCommandEnabled before
 * it calls a handler, and the states of the actions are worked out again afterwards. The story
 * handlers work on the path in m_strCurrentFile and look at the file on disk before they touch it,
 * because other workstations change the same folder. The search handlers put their criteria into
 * m_folder for a worker to run; a worker still running is told to stop, and waited for where its
 * fields are about to change.
 */
#include "news/filelog/ui/CFileLogView.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CSplitScreenMode.h"
#include "shell/services/StoryHeaderRewrite.h"
#include "shell/services/StoryText.h"
#include "core/CFileString.h"
#include "core/DebugLog.h"
#include "core/FileAttributes.h"
#include "core/CTextFileHeader.h"
#include "news/filelog/CFileLogSearch.h"
#include "news/filelog/ui/CFileLogDoc.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/FileLogDialogs.h"
#include "news/filelog/ui/FileLogHooks.h"
#include "news/filelog/ui/FileLogSearchDialogs.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"

#include <fmt/printf.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QToolBar>

#include <filesystem>
#include <sys/stat.h>

namespace
{

// One command of the window: its id, text, shortcut and the places where it is shown. A row that
// leaves out the last value gets a menu entry; a command with neither menu nor toolbar place would
// still answer to its shortcut.
struct COMMAND_ROW
{
    int nId;
    const char* text;
    QKeySequence keys;
    bool bToolbar;
    bool bMenu = true;
};

// Lowers A to Z only and leaves every other byte alone, so multi-byte characters survive. Used to
// compare file endings and owner names whatever their case.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Each comma, apostrophe, double quote, asterisk, question mark, vertical bar and semicolon
// becomes "_", and the ends lose their blanks.
std::string SanitizeFileName(const std::string& text)
{
    std::string name = text;
    // Replaces character for character, so the length stays the same until the ends are trimmed:
    // the slug Fire, "late"? becomes Fire_ _late__.
    for (char& c : name)
        if (std::string_view(",'\"*?|;").find(c) != std::string_view::npos)
            c = '_';
    const size_t first = name.find_first_not_of(' ');
    // A text of nothing but blanks, or an empty one, gives an empty name; callers that need a file
    // name must test for that.
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

int64_t ModifiedTime(const std::string& path)
{
    CTime time;
    theApp.GetFileModifiedTime(path, time);
    return time.GetTime();
}

} // namespace

void CFileLogView::BuildActions()
{
    // The order of the rows is the order of the entries in the menus and on the toolbar, since one
    // loop fills them all. An empty key sequence means the command has no shortcut.
    const COMMAND_ROW rows[] = {
        {ID_FILELOG_SELECT, "&Select", QKeySequence("Ctrl+L"), true},
        {ID_REFRESH, "Re&fresh", QKeySequence("Ctrl+R"), true},
        {ID_SEARCH, "Sear&ch", QKeySequence(Qt::Key_F2), true},
        {ID_SHOW_ALL, "Show All", QKeySequence(Qt::Key_F3), true, false},
        {ID_STORED_SEARCHES, "Access Stored Searches", QKeySequence("Shift+F2"), false},
        {ID_EDIT_INFO, "&Edit Info", QKeySequence("Ctrl+I"), true},
        {ID_NEW, "&New", QKeySequence("Ctrl+N"), false},
        {ID_EDIT_TEXT, "Edit &Text", QKeySequence(Qt::Key_F10), false},
        {ID_RUNDOWN, "R&undown", QKeySequence("Alt+U"), true},
        {ID_INCREMENT, "Increment", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), true},
        {ID_DECREMENT, "Decrement", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), true},
        {ID_SAVE_RUNDOWN, "Sa&ve Rundown", QKeySequence(), false},
        {ID_NEXT, "Ne&xt", QKeySequence(Qt::Key_F12), true},
        {ID_LOCK_UNLOCK, "Lock/&Unlock file", QKeySequence("Ctrl+U"), true},
        {ID_HELP, "FileLog &Help", QKeySequence(), false},
        {ID_FONTS, "&Fonts", QKeySequence(), false},
        {ID_MAX_FILELOGS, "Maximum Number Of FileLogs...", QKeySequence(), false},
        {ID_SET_SHOW_TIME, "&Set Show Time...", QKeySequence(), false},
        {ID_SPLIT_SCREEN_MODE, "Choose SplitScreen Mode...", QKeySequence(), false},
        {ID_SWITCH, "&Switch", QKeySequence(Qt::Key_F7), true},
        {ID_SPLIT, "F8 Split", QKeySequence(), true},
        {ID_JUMP_NEXT_WINDOW, "Jump to Next Open Window...", QKeySequence("Ctrl+Tab"), false},
        {ID_CLOSE_WINDOW, "&Close", QKeySequence(), false},
        {ID_PRIOR, "Pri&or", QKeySequence(Qt::Key_F11), true},
        {ID_ARCHIVE, "&Archive", QKeySequence(Qt::Key_F6), true},
        {ID_ARCHIVE_RUNDOWN, "Archive Rundown/Filelog...", QKeySequence("Shift+F6"), false},
        {ID_DELETE, "&Delete", QKeySequence(Qt::Key_Delete), true},
        {ID_MOVE, "Production Complete", QKeySequence("Alt+M"), true, false},
        {ID_EDIT_COPY, "&Copy", QKeySequence("Ctrl+C"), false},
        {ID_EDIT_PASTE, "&Paste", QKeySequence("Ctrl+V"), false},
        {ID_LOAD_RUNDOWN, "&Load Rundown", QKeySequence(), false},
        {ID_EMAIL_STORY, "E-mail", QKeySequence("Ctrl+E"), true, false},
        {ID_PRINT_BROWSER, "&Print Browser", QKeySequence(), false},
        {ID_PRINT_STORIES, "Print", QKeySequence(Qt::Key_F5), true},
        {ID_RIP_READ, "&Rip+Read...", QKeySequence("Alt+P"), true},
        {ID_LOG_IT, "&Log It", QKeySequence("Alt+L"), false},
        {ID_CLEAR_OWNER, "Clear &Owner", QKeySequence("Ctrl+O"), false},
        {ID_CACHE_ALL, "Cache All Embedded Audio Files Locally", QKeySequence(), false},
        {ID_PURGE_CACHE, "Purge Local Audio Cache", QKeySequence(), false},
        {ID_AUTO_UPDATE, "AutoUpdate...", QKeySequence(), false},
        {ID_DISABLE_GRID_LINES, "Disable Grid Lines", QKeySequence(), false},
        {ID_SUPPRESS_DELETE_WARNING, "Suppress Delete Warning", QKeySequence(), false},
    };
    QMenu* pMenu = m_pFrame->GetMenuBar()->addMenu("&FileLog");
    QMenu* pSetup = m_pFrame->GetMenuBar()->addMenu("Set&up");
    for (const COMMAND_ROW& row : rows)
    {
        auto* pAction = new QAction(row.text, m_pFrame->widget());
        pAction->setShortcut(row.keys);
        // The shortcut works only while the focus is in this frame or one of its children. With a
        // wider context, two open file-log windows would both claim the same keys and Qt would
        // call them ambiguous.
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The id travels with the action: UpdateCommandStates reads it back to find out which
        // command the action stands for.
        pAction->setData(row.nId);
        const int nId = row.nId;
        // These must be the ids IsCommandChecked knows about. A command made checkable here but
        // not answered there would lose its check mark at the next state update.
        pAction->setCheckable(nId == ID_RUNDOWN || nId == ID_SUPPRESS_DELETE_WARNING);
        connect(pAction, &QAction::triggered, this, [this, nId] {
            // A dialog's event loop may close the window meanwhile.
            QPointer<CFileLogView> self(this);
            OnCommand(nId);
            if (self)
                UpdateCommandStates();
        });
        // Needed even for actions that are in a menu or on the toolbar: UpdateCommandStates walks
        // the widget's own action list, and a command without a menu entry, such as Show All, has
        // its shortcut through this.
        m_pFrame->widget()->addAction(pAction);
        const bool bSetup = nId == ID_AUTO_UPDATE || nId == ID_DISABLE_GRID_LINES || nId == ID_SUPPRESS_DELETE_WARNING ||
                            nId == ID_MAX_FILELOGS || nId == ID_SET_SHOW_TIME || nId == ID_SPLIT_SCREEN_MODE;
        if (row.bMenu)
            (bSetup ? pSetup : pMenu)->addAction(pAction);
        if (row.bToolbar)
            m_pFrame->GetToolBar()->addAction(pAction);
    }
    // Enter opens the story as F10 does.
    auto* pEnter = new QAction(m_pFrame->widget());
    // Qt tells the main Return key from the Enter key of the keypad, so both are named. The action
    // carries no id, so its state is never updated; the check in OnCommand still keeps it from
    // opening a story when there is none.
    pEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    pEnter->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(pEnter, &QAction::triggered, this, [this] { OnCommand(ID_EDIT_TEXT); });
    m_pFrame->widget()->addAction(pEnter);
    // States can go stale between commands, for instance when the selection moves or someone else
    // takes a story, so they are worked out again just before either menu opens.
    for (QMenu* pShown : {pMenu, pSetup})
        connect(pShown, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
    UpdateCommandStates();
}

void CFileLogView::UpdateCommandStates()
{
    if (!m_pFrame || !m_pFrame->widget())
        return;
    // The menu and the toolbar show the same actions, so both follow.
    for (QAction* pAction : m_pFrame->widget()->actions())
    {
        // Actions without an id, such as the one for Enter, have no command state to take.
        if (!pAction->data().isValid())
            continue;
        const int nId = pAction->data().toInt();
        pAction->setEnabled(IsCommandEnabled(nId));
        if (pAction->isCheckable())
            pAction->setChecked(IsCommandChecked(nId));
    }
}

// Serves twice: it greys out the actions, and OnCommand uses it as the gate before running a
// command. A condition added here therefore also stops the command when it comes by another way
// than the menu.
bool CFileLogView::IsCommandEnabled(int nId) const
{
    switch (nId)
    {
    case ID_EDIT_INFO:
    case ID_EDIT_TEXT:
    case ID_LOCK_UNLOCK:
    case ID_RIP_READ:
    case ID_LOG_IT: return !m_strCurrentFile.empty();
    case ID_DELETE: return theApp.m_nAllowFilelogDelete != 0 && !m_strCurrentFile.empty();
    case ID_CLEAR_OWNER:
    {
        // Reads the header from disk at each call, so the answer follows owners set by other
        // workstations. It also means that each update of the command states opens the current
        // story's file.
        if (m_strCurrentFile.empty() || !CTextFileHeader::HasHeader(m_strCurrentFile))
            return false;
        CTextFileHeader header;
        header.Clear();
        return header.ReadFromPath(m_strCurrentFile) && !header.Owner.empty();
    }
    case ID_SEARCH: return !m_folder.m_bRundown;
    case ID_SHOW_ALL:
        // Any one search criterion is enough. These are the same four fields that OnShowAll
        // clears, so the command disables itself once it has run.
        return m_folder.m_bSearchInsideFiles || m_folder.m_bDateFilter || m_folder.m_bCategoryFilter ||
               !m_folder.m_strSearchText.empty();
    case ID_INCREMENT:
    case ID_DECREMENT: return m_folder.m_bRundown;
    // Ids not listed count as enabled, unknown ones too; it is OnCommand that turns an unknown id
    // away.
    default: return true;
    }
}

bool CFileLogView::IsCommandChecked(int nId) const
{
    return (nId == ID_RUNDOWN && m_folder.m_bRundown) ||
           (nId == ID_SUPPRESS_DELETE_WARNING && theApp.m_bFilelogSuppressDeleteWarning);
}

bool CFileLogView::OnCommand(int nId)
{
    // A disabled command still counts as handled. False is returned only for an id that the switch
    // does not know.
    if (!IsCommandEnabled(nId))
        return true;
    switch (nId)
    {
    case ID_REFRESH: OnButtonFilelogRefresh(); return true;
    case ID_SEARCH: OnSearch(); return true;
    case ID_SHOW_ALL: OnShowAll(); return true;
    case ID_STORED_SEARCHES: OnStoredSearches(); return true;
    case ID_RUNDOWN: OnRundown(); return true;
    case ID_EDIT_INFO: OnFilelogEditInfo(); return true;
    case ID_NEW: OnFilelogNew(); return true;
    case ID_EDIT_TEXT: OnFilelogEditText(); return true;
    case ID_NEXT: OnFilelogNext(); return true;
    case ID_LOCK_UNLOCK: OnFilelogLockUnlock(); return true;
    case ID_HELP:
        if (theApp.m_uiHooks.ShowHelpTopic)
            theApp.m_uiHooks.ShowHelpTopic("FileLog");
        return true;
    case ID_FONTS:
        if (CFileLogDoc* pDoc = GetFileLogDocument())
            pDoc->OnFonts();
        return true;
    case ID_MAX_FILELOGS: OnMaxFileLogs(); return true;
    case ID_SET_SHOW_TIME: OnSetShowTime(); return true;
    case ID_INCREMENT:
    case ID_DECREMENT:
        m_folder.MoveCurrentLine(nId == ID_INCREMENT ? 1 : -1);
        if (m_folder.m_bRefreshRequested)
        {
            // Cleared before the refresh, so that one request leads to one refresh and a request
            // raised during it is not lost.
            m_folder.m_bRefreshRequested = false;
            OnButtonFilelogRefresh();
        }
        // The rows take their new positions; the next refresh reads the order back.
        m_folder.SortRows();
        // The list must take the sorted rows before the selection is set, because the folder's
        // selected item is a row number in the new order. The old selection is dropped first, or
        // it would stay beside the moved story.
        SyncRows();
        m_pTable->clearSelection();
        SelectRow(m_folder.GetSelectedItem());
        return true;
    case ID_SWITCH:
        // Called on the main window's own thread, this runs the switch at once; from another
        // thread it would be queued there. The cast inside means nothing happens when the main
        // window is of another class.
        if (theApp.m_pMainWnd)
            QMetaObject::invokeMethod(theApp.m_pMainWnd, [] {
                if (auto* pMain = qobject_cast<CMainFrame*>(theApp.m_pMainWnd))
                    pMain->OnSwitch();
            });
        return true;
    case ID_JUMP_NEXT_WINDOW: return true;
    case ID_SPLIT:
        if (auto* pMain = qobject_cast<CMainFrame*>(theApp.m_pMainWnd))
            pMain->OnZoomSplitNotepad();
        return true;
    case ID_SPLIT_SCREEN_MODE:
    {
        CSplitScreenMode dialog(theApp, this);
        FILELOG_HOOKS::Get().RunDialog(dialog);
        return true;
    }
    case ID_CLOSE_WINDOW:
        // Closing can take this view with it, so nothing after this call may use a member. The
        // handler in BuildActions holds a QPointer for the same reason.
        if (m_pFrame)
            m_pFrame->CloseAnyway();
        return true;
    case ID_FILELOG_SELECT: OnFilelogSelect(); return true;
    case ID_PRIOR: OnFilelogPrior(); return true;
    case ID_ARCHIVE: OnFilelogArchive(); return true;
    case ID_ARCHIVE_RUNDOWN: OnArchiveRundown(); return true;
    case ID_AUTO_UPDATE: OnFilelogAutoUpdate(); return true;
    case ID_DISABLE_GRID_LINES: OnFilelogDisableGridLines(); return true;
    case ID_DUPLICATE: OnFilelogDuplicate(); return true;
    case ID_DELETE: OnFilelogDelete(); return true;
    case ID_MOVE: OnFilelogMove(); return true;
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_EDIT_PASTE: OnEditPaste(); return true;
    case ID_LOAD_RUNDOWN: OnLoadRundown(); return true;
    case ID_SAVE_RUNDOWN: OnFilelogSaveRundown(); return true;
    case ID_SUPPRESS_DELETE_WARNING: OnSuppressDeleteWarning(); return true;
    case ID_EMAIL_STORY: OnEmailStory(); return true;
    case ID_PRINT_BROWSER: OnPrintBrowser(); return true;
    case ID_PRINT_STORIES: OnPrintStories(); return true;
    case ID_RIP_READ: OnRipRead(); return true;
    case ID_LOG_IT: OnLogIt(); return true;
    case ID_CLEAR_OWNER: OnClearOwner(); return true;
    case ID_CACHE_ALL: OnCacheAllEmbeddedFilesLocally(); return true;
    case ID_PURGE_CACHE: OnPurgeLocalAudioCache(); return true;
    default: return false;
    }
}

// ---- story commands ----

bool CFileLogView::IsListCurrent()
{
    // In rundown mode the order itself is compared: a re-read that reports a change means the list
    // is out of date. The index file's time is not looked at in this mode.
    if (m_folder.m_bRundown)
        return !m_folder.ReReadRundownOrder();
    struct stat status{};
    // The index name is appended directly, so the folder must end with its separator. An index
    // that cannot be found counts as not current, which makes the caller refresh instead of
    // working on a stale row.
    if (::stat((m_folder.GetFolder() + CFileLogFolder::kIndexName).c_str(), &status) != 0)
        return false;
    // Tests for equality, not for newer, in whole seconds: with 1000 remembered, a file time of
    // 1001 or of 999 both mean that the index was written by someone else or replaced.
    return static_cast<int64_t>(status.st_mtime) == m_folder.m_IndexFileTime;
}

// Puts the kept time back before the row is read again; the other way round the row would show the
// moment of the header edit as the story's change.
void CFileLogView::SetFileTimeAfterEdit(const std::string& path, int64_t keptTime)
{
    theApp.SetFileModifiedTime(path, CTime(keptTime));
    RefreshFileRow(path);
}

void CFileLogView::WriteChangeCopy(const std::string& name, const std::string& slug, const std::string& contents)
{
    // The subfolder name follows the home folder directly, so the configured path has to end with
    // its separator.
    const std::string folder = fmt::sprintf("%sTXT2BRW", theApp.m_stationConfig.szHomeFolder);
    std::error_code error;
    // With the error code this does not throw, and a folder that exists already is no error. If it
    // could not be made, the open below fails and the copy is dropped without a message; the story
    // itself is unaffected.
    std::filesystem::create_directories(folder, error);
    CFileString copy;
    if (!copy.Open(fmt::sprintf("%s/%s", folder, name), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return;
    // The slug goes out unchanged, although the file's name has its special characters replaced:
    // the slug Fire? gives the file Fire_.txt with the first line "Fire? z z".
    copy.WriteString(fmt::sprintf("%s z z\n", slug));
    copy.Write(contents.data(), static_cast<unsigned>(contents.size()));
}

void CFileLogView::WriteChangeCopyOf(const std::string& path, const std::string& name, const std::string& slug)
{
    CFileString source;
    if (!source.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return;
    std::string contents;
    char block[8192];
    // Reads until a block comes back empty and appends only the bytes received: 20000 bytes arrive
    // as 8192, 8192 and 3616, then 0 ends the loop.
    for (unsigned n = 0; (n = source.Read(block, sizeof block)) > 0;)
        contents.append(block, n);
    source.Close();
    WriteChangeCopy(name, slug, contents);
}

void CFileLogView::OnFilelogEditInfo()
{
    // A copy, because the messages and dialogs below run an event loop in which the timer or a
    // refresh may change the current story. The claim, the write and the release must all reach
    // the same file.
    const std::string path = m_strCurrentFile;
    if (!IsListCurrent())
    {
        // Without its index on disk the list can never be shown current: say why nothing happens.
        if (!m_folder.m_bRundown && m_folder.m_bIndexUnsaved)
            Message(fmt::sprintf(kIndexUnsavedText, m_folder.GetFolder() + CFileLogFolder::kIndexName));
        return OnButtonFilelogRefresh();
    }
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0)
    {
        Message(kDeletedText);
        return OnButtonFilelogRefresh();
    }
    // Compares the last four characters in lower case, so LEAD.TXT passes as .txt. A path shorter
    // than four is taken whole, which keeps substr within its range.
    const std::string end = Lower(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    if (end != ".txt" && end != ".rpl" && end != ".srp")
    {
        Message("Cannot Edit info on non text, rpl or srp file.");
        return OnButtonFilelogRefresh();
    }
    const std::string user = theApp.m_strUserName;
    const bool bHasHeader = CTextFileHeader::HasHeader(path);
    CTextFileHeader header;
    header.Clear();
    // True only while this method holds the story's ownership. It decides whether the owner is
    // cleared on writing and whether the claim is given back at the end.
    bool bClaimed = false;
    // A story the file system keeps read-only is shown read-only whoever runs the program.
    bool bLocked = IsReadOnlyFile(path);
    std::string timesUsed;
    std::string lastUsed;
    if (bHasHeader)
    {
        header.ReadFromPath(path);
        // The counters as they stood before the dialog. The write compares them with the disk to
        // notice that the story was used meanwhile.
        timesUsed = header.TimesUsed;
        lastUsed = header.LastUsed;
        // The user's own name counts as free, in any case of letters, so a claim left from earlier
        // does not shut its owner out.
        if (header.Owner.empty() || Lower(header.Owner) == Lower(user))
        {
            // The claim is made before the dialog opens, so that others see the story as taken
            // while it is edited. If it fails, the header can be looked at but not written.
            if (!bLocked && theApp.SetCartOwner(path, user))
                bClaimed = true;
            else
                bLocked = true;
        }
        else
        {
            Message(fmt::sprintf("You cannot Edit the info on the file because it is owned by %s.", header.Owner));
            bLocked = true;
        }
    }
    const int64_t keptTime = ModifiedTime(path);
    // Goes round again only when the counters moved on disk; a cancel, a lock, a finished write or
    // a refused one leaves it. The header lives outside the loop, so what the user typed is still
    // there the second time.
    for (;;)
    {
        bool bOk = false;
        // The slug dialog does not report whether anything changed, so its OK always writes; the
        // full dialog sets this itself.
        bool bChanged = true;
        if (theApp.m_bFilelogUseSlimDialogs)
        {
            CSlugEditDlg dialog(this);
            dialog.m_strSlug = header.Slug;
            dialog.m_bFocus = true;
            bOk = FILELOG_HOOKS::Get().RunDialog(dialog) == QDialog::Accepted;
            if (bOk)
                header.Slug = dialog.m_strSlug;
        }
        else
        {
            CTextFileHeaderDlg dialog(true, this);
            // The full dialog edits this header in place, while the slug dialog works on a copy of
            // the slug that is taken back on OK.
            dialog.m_pHeader = &header;
            dialog.m_bReadOnly = bLocked;
            bOk = FILELOG_HOOKS::Get().RunDialog(dialog) == QDialog::Accepted;
            bChanged = dialog.m_bChanged;
        }
        if (!bOk || !bChanged || bLocked)
            break;
        bool bCountersMoved = false;
        std::string otherOwner;
        // Decides on the header as it is on disk at the moment of writing, not as it was when the
        // dialog opened. Returning false refuses the write, and the captured variables tell the
        // code below why.
        const auto write = [&](CTextFileHeader& onDisk) {
            if (bHasHeader && (onDisk.TimesUsed != timesUsed || onDisk.LastUsed != lastUsed))
            {
                // Takes the new counters both as values to show and as the new base for
                // comparison. If TimesUsed was 3 and is now 4, the dialog comes back with 4, and
                // the next OK passes as long as the disk still says 4.
                header.TimesUsed = timesUsed = onDisk.TimesUsed;
                header.LastUsed = lastUsed = onDisk.LastUsed;
                bCountersMoved = true;
                return false;
            }
            // Whoever claimed the story since our own claim keeps it.
            if (!onDisk.Owner.empty() && Lower(onDisk.Owner) != Lower(user))
            {
                otherOwner = onDisk.Owner;
                return false;
            }
            onDisk.Copy(header);
            // Writing the owner empty gives back the claim in the same write. A story that had no
            // header was never claimed and gets none either.
            if (bClaimed || !bHasHeader)
                onDisk.Owner.clear();
            return true;
        };
        if (theApp.m_uiHooks.BeginWaitCursor)
            theApp.m_uiHooks.BeginWaitCursor();
        const bool bWritten = RewriteStoryHeaderIf(path, CFile::shareExclusive, write,
                                                   "File error trying to Increment TimesUsed.",
                                                   FILELOG_HOOKS::Get().MessageBox, nullptr);
        if (theApp.m_uiHooks.EndWaitCursor)
            theApp.m_uiHooks.EndWaitCursor();
        if (bCountersMoved)
        {
            FILELOG_HOOKS::Get().MessageBoxCaptioned(
                "Someone else modified the TimesUsed or LastUsed fields\nwhile you were editing them. Please review "
                "the new fields\nand change them again if desired.",
                "Error");
            continue;
        }
        if (!otherOwner.empty())
        {
            Message(fmt::sprintf("You cannot Edit the info on the file because it is owned by %s.", otherOwner));
            // The claim is theirs now: ours is not released over it.
            bClaimed = false;
        }
        // Runs after the rewrite and reads the file again, so the copy holds the new header. It is
        // named after the slug, which may differ from the story's file name.
        if (bWritten && theApp.m_bFilelogSendChangesToTxt2Brw)
            WriteChangeCopyOf(path, SanitizeFileName(header.Slug) + ".txt", header.Slug);
        break;
    }
    // Covers the ways out that wrote nothing, such as a cancel, which would otherwise leave the
    // story owned by this user. A story without a header was never claimed, so it is left alone.
    if (bHasHeader && bClaimed && !bLocked)
        theApp.SetCartOwner(path, "");
    // Comes after the release, so that the kept time is set once the last change to the story's
    // owner is done.
    SetFileTimeAfterEdit(path, keptTime);
    OnButtonFilelogRefresh();
}

// Works in two ways: the slug dialog creates the file at once and makes it the current story,
// while the full dialog opens a notepad that holds the header and leaves the file to be written
// when the notepad saves.
void CFileLogView::OnFilelogNew()
{
    // Without a folder a new story would land in the program's working directory.
    if (m_folder.GetFolder().empty())
        return;
    CTextFileHeader header;
    header.Clear();
    header.SetNewFileDefaults(theApp.m_clock.Now().GetTime());
    if (theApp.m_bFilelogUseSlimDialogs)
    {
        CSlugEditDlg dialog(this);
        dialog.m_bFocus = true;
        if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
            return;
        // A story's file is named after its slug: without one it would be a hidden ".txt".
        if (SanitizeFileName(dialog.m_strSlug).empty())
            return Message(kNoSlugText);
        header.Slug = dialog.m_strSlug;
        const std::string path = m_folder.GetFolder() + SanitizeFileName(dialog.m_strSlug + ".txt");
        // A story that exists already is never written over by a new one.
        struct stat status{};
        // Only a file with contents counts as an existing story: an empty one of the same name is
        // taken over by the new story.
        if (::stat(path.c_str(), &status) == 0 && status.st_size > 0)
        {
            Message(fmt::sprintf("A story named %s already exists in this folder.",
                                 SanitizeFileName(dialog.m_strSlug + ".txt")));
            return OnButtonFilelogRefresh();
        }
        if (!header.WriteToPath(path))
        {
            Message(fmt::sprintf(kCreateFailedText, path));
            return OnButtonFilelogRefresh();
        }
        m_strCurrentFile = path;
        if (theApp.m_bFilelogSendChangesToTxt2Brw)
            WriteChangeCopyOf(path, SanitizeFileName(dialog.m_strSlug + ".txt"), header.Slug);
    }
    else
    {
        CTextFileHeaderDlg dialog(true, this);
        dialog.m_pHeader = &header;
        if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
            return OnButtonFilelogRefresh();
        RememberFramePlacement();
        theApp.UpdateCurrentScreen();
        CMultiDocTemplate* pTemplate = theApp.m_pFileLogNotepadTemplate;
        // One test covers a missing template, a document that did not open and one of another
        // class, since casting a null pointer gives null.
        if (auto* pDoc = dynamic_cast<CQVNoteDoc*>(pTemplate ? pTemplate->OpenDocumentFile({}) : nullptr))
        {
            if (CPersisIniMDIChildWnd* pNoteFrame = pTemplate->GetFrame(pDoc); pNoteFrame && m_pFrame)
                pNoteFrame->SetOwnerFrame(m_pFrame);
            // There is no file to load the header from, so the notepad's document gets it
            // directly.
            pDoc->GetHeader().Copy(header);
        }
        // The new story has no file until its notepad saves it: its copy is its header alone,
        // under its slug, never the story that was current before.
        if (theApp.m_bFilelogSendChangesToTxt2Brw)
        {
            std::string text;
            header.GetHeaderText(text, false);
            WriteChangeCopy(SanitizeFileName(header.Slug) + ".txt", header.Slug, ExpandLineFeeds(text));
        }
    }
    OnButtonFilelogRefresh();
}

void CFileLogView::OnFilelogEditText()
{
    struct stat status{};
    // Looked up just before opening, since the story may have been deleted elsewhere after the
    // list was filled. Having no current story ends in the same message and refresh.
    if (!m_strCurrentFile.empty() && ::stat(m_strCurrentFile.c_str(), &status) == 0)
        return OpenStory(m_strCurrentFile);
    Message(kDeletedText);
    OnButtonFilelogRefresh();
}

void CFileLogView::OnFilelogNext()
{
    const int row = FirstSelectedRow();
    // Does nothing without a selection or on the last row; there is no wrap to the top. With 5
    // rows, row 4 is the last, and 4 + 1 >= 5 returns.
    if (row < 0 || row + 1 >= m_pModel->rowCount())
        return;
    SelectRow(row + 1);
    // Set here directly, so that the story opened is the new row's whether or not the change of
    // selection has reached m_strCurrentFile yet.
    m_strCurrentFile = m_folder.GetFolder() + RowFileName(row + 1);
    OnFilelogEditText();
}

void CFileLogView::OnFilelogLockUnlock()
{
    // A copy, since the question below runs an event loop in which the current story may change.
    const std::string path = m_strCurrentFile;
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0)
    {
        Message(kDeletedText);
        return OnButtonFilelogRefresh();
    }
    const int64_t keptTime = ModifiedTime(path);
    const bool bReadOnly = IsReadOnlyFile(path);
    const bool bYes = FILELOG_HOOKS::Get().AskYesNoDefaultNo(
        bReadOnly ? "Warning, you are about to remove the read-only property from the file, this may impact other's "
                    "current work, are you sure?"
                  : "Warning, you are about to set the read-only property on the file, this may impact other's "
                    "current work, are you sure?");
    if (bYes)
    {
        SetReadOnlyFile(path, !bReadOnly);
        // Reads the property back instead of relying on the call: if it is still what it was, the
        // change did not take, and the user is told.
        if (IsReadOnlyFile(path) == bReadOnly)
            Message(fmt::sprintf(kLockFailedText, path));
    }
    // Restored after a No as well, where it changes nothing.
    theApp.SetFileModifiedTime(path, CTime(keptTime));
    OnButtonFilelogRefresh();
}

// ---- search commands ----

void CFileLogView::OnSearch()
{
    if (IsSearchRunning())
    {
        // Asks the worker to stop and posts the same command again instead of waiting here, so the
        // window stays responsive. If the worker is still running when the command returns, this
        // step repeats.
        m_folder.m_bKillSearch = true;
        return PostCommand(ID_SEARCH);
    }
    // Opens with the criteria of the last search, which stay in the folder's fields.
    CFilelogSearchDlg dialog(this, m_folder.m_FromDate, m_folder.m_ToDate, m_folder.m_strSearchText,
                             m_folder.m_strCategory, m_folder.m_bDateFilter, m_folder.m_bSearchInsideFiles,
                             m_folder.m_bCategoryFilter, m_bUpdateIndexFirst);
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    m_bUpdateIndexFirst = dialog.m_bRefresh;
    // Done before the worker starts, while no other thread uses the folder's index.
    if (m_bUpdateIndexFirst)
        m_folder.UpdateFileIndex();
    m_folder.m_bSearchInsideFiles = dialog.m_bEntireContents;
    m_folder.m_strSearchText = dialog.m_strText;
    m_folder.m_bDateFilter = dialog.m_bDateRange;
    m_folder.m_bCategoryFilter = dialog.m_bCategory;
    // The dates, like the category below, are replaced only when their filter is on; otherwise the
    // earlier values remain for the next time the dialog opens.
    if (m_folder.m_bDateFilter)
    {
        m_folder.m_FromDate = CFileLogFolder::ParseStoryDate(dialog.m_strStart);
        m_folder.m_ToDate = CFileLogFolder::ParseStoryDate(dialog.m_strEnd);
    }
    if (m_folder.m_bCategoryFilter)
        m_folder.m_strCategory = dialog.m_strCategory;
    StartWorker(Worker::Quick);
}

void CFileLogView::OnShowAll()
{
    // With no criterion left, the quick worker started below has nothing to filter the stories by.
    m_folder.m_bSearchInsideFiles = false;
    m_folder.m_bDateFilter = false;
    m_folder.m_bCategoryFilter = false;
    m_folder.m_strSearchText.clear();
    if (!IsSearchRunning())
        return StartWorker(Worker::Quick);
    m_folder.m_bKillSearch = true;
    PostCommand(ID_SEARCH);
}

void CFileLogView::OnStoredSearches()
{
    if (IsSearchRunning())
    {
        m_folder.m_bKillSearch = true;
        return PostCommand(ID_SEARCH);
    }
    CFileLogSearch store;
    CFileLogAdvancedSearchDlg dialog(store, this);
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    m_folder.m_StoredSearch = store.Search();
    // The quick search's criteria are cleared so that they do not narrow the stored search's
    // result.
    m_folder.m_bSearchInsideFiles = false;
    m_folder.m_bDateFilter = false;
    m_folder.m_bCategoryFilter = false;
    m_folder.m_strSearchText.clear();
    // The flag may still be set from the stop of an earlier worker, and the new one could take it
    // as meant for itself.
    m_folder.m_bKillSearch = false;
    StartWorker(Worker::Stored);
}

void CFileLogView::OnRundown()
{
    // The search reads the rundown flag as it sorts.
    StopAndJoinSearch();
    // Flipped only after the worker has been joined. The flag also turns Search off and Increment
    // and Decrement on, through IsCommandEnabled, and the refresh at the end brings the rows into
    // the order that now applies.
    m_folder.m_bRundown = !m_folder.m_bRundown;
    if (m_folder.m_bRundown)
        WriteDebugLog(fmt::sprintf("Rundown activated for %s", m_folder.GetFolder()));
    else
    {
        m_folder.m_strLastFolder.clear();
        WriteDebugLog(fmt::sprintf("Rundown deactivated for %s", m_folder.GetFolder()));
    }
    OnButtonFilelogRefresh();
}

void CFileLogView::OnMaxFileLogs()
{
    CMaxFileLogsDlg dialog(this);
    dialog.m_nValue = m_nMaxEditWindows;
    // An unchanged value writes nothing to the settings.
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted || dialog.m_nValue == m_nMaxEditWindows)
        return;
    // Holds the limit between 2 and 100: an entry of 1 is stored as 2, and 250 as 100.
    m_nMaxEditWindows = std::clamp(dialog.m_nValue, 2, 100);
    theApp.m_iniCache.PutInt("Fennimar32 - Vorlund32", "Max FileLog Edit Windows", m_nMaxEditWindows);
}

void CFileLogView::OnSetShowTime()
{
    // Without a folder the settings file below would be named relative to the program's working
    // directory.
    if (m_folder.GetFolder().empty())
        return;
    // The search adds up the show length as it goes.
    StopAndJoinSearch();
    ReadShowLength();
    CFolderSetShowTimeDlg dialog(this);
    dialog.m_nTimeMs = m_folder.m_nShowLengthMs;
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    const int ms = dialog.m_nTimeMs;
    m_folder.m_nShowLengthMs = ms;
    // Splits milliseconds into hours, minutes and seconds: 5025000 gives 1, 83 % 60 = 23 and 5025
    // % 60 = 45, so "01:23:45". A part of a second is dropped from the text but stays in
    // m_nShowLengthMs.
    m_folder.m_strShowLength = fmt::sprintf("%02d:%02d:%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
    const std::string file = m_folder.GetFolder() + "$Folder.ini";
    theApp.m_iniCache.PutStringFromFile("Settings", "Show Length - Comment", "This is in the form of 00:00:00", file);
    theApp.m_iniCache.PutStringFromFile("Settings", "Show Length", m_folder.m_strShowLength, file);
}
