/*
 * Runs the life of one notepad story: new, open, save, archive, backup, close and the external
 * tools. Commands enter through OnCommand, the interactive saves settle a folder and name and then
 * write, and SaveToPath does the writing for backups and tool copies. A story on disk carries an
 * owner in its header: opening takes it when it is free, and moving to another story or closing
 * gives it back. m_fileTime, m_bReadOnly and m_bLockedByOther together tell whether this notepad
 * holds the story, so they are captured before a save changes them. Questions to the user go
 * through a shared table of hooks.
 */
#include "news/notepad/ui/CQVNoteDoc.h"

#include "shell/app/CQVApp.h"
#include "shell/services/StationFolderContext.h"
#include "core/Windows1252.h"
#include "news/notepad/NoteStoryFile.h"
#include "news/notepad/NotepadNames.h"
#include "news/notepad/NotepadTools.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "ui/dialogs/CFolderSelectDlg.h"
#include "ui/dialogs/CMessageBoxOKCancel.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/CShellBrowserDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>

#include <fmt/printf.h>
#include <strings.h>

using namespace NotepadNames;

namespace
{

// Shared by all documents: -1 is not read yet, 0 is off, 1 is on.
int s_nBackupsOn = -1; // read at the first construction

// Compares without regard to case, so an owner "DESK1" and a login "desk1" are the same.
bool SameName(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Pairs of label and pattern separated by bars, with a double bar as the end.
const char* const kTextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// The choosers all turn Cancel into an empty string, so callers need one test for it.
NOTEPAD_HOOKS DefaultHooks()
{
    NOTEPAD_HOOKS hooks;
    hooks.MessageBox = [](const std::string& text) { theApp.m_uiHooks.MessageBox(text); };
    hooks.AskYesNo = [](const std::string& text) { return theApp.m_uiHooks.AskYesNo(text); };
    hooks.AskOkCancel = [](const std::string& text, const std::string& caption) {
        CMessageBoxOKCancel dialog(QApplication::activeWindow());
        dialog.m_strCaption = caption;
        dialog.m_strText = text;
        return dialog.DoModal() == IDOK;
    };
    // The dialog's number is passed on unchanged; SavePrompt sorts it into 6, 7 or cancel. bRetain
    // is set for each answer, even Cancel.
    hooks.AskSave = [](bool bShowRetain, bool& bRetain) {
        CNotePadSaveDlg dialog;
        dialog.m_bShowRetain = bShowRetain;
        const int nAnswer = dialog.exec();
        bRetain = dialog.m_bRetain;
        return nAnswer;
    };
    hooks.RunHeaderDialog = [](CTextFileHeaderDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
    hooks.ChooseFolder = [](const std::string& start) {
        // The setting is read at each call, so a change decides the next folder choice without
        // rebuilding the hooks.
        if (theApp.m_bAdvancedNavigation)
        {
            CFolderSelectDlg dialog(StationFolderContext(), QApplication::activeWindow());
            dialog.m_strPath = start;
            return dialog.DoModal() == IDOK ? dialog.m_strPath : std::string();
        }
        CSelectFolderDlg dialog(start, 2, false, QApplication::activeWindow(), false, StationFolderContext());
        return dialog.DoModal() == IDOK ? dialog.GetSelectedPath() : std::string();
    };
    hooks.BrowseFolder = [](const std::string& start) {
        CShellBrowserDlg dialog(start, QApplication::activeWindow(), theApp.m_customFolderSource);
        return dialog.DoModal() == IDOK ? dialog.m_strResultPath : std::string();
    };
    hooks.ChooseSaveFile = [](const std::string& folder, const std::string& name) {
        CQVFileDialog dialog(false, "txt", name, kTextFilter, QApplication::activeWindow(),
                             theApp.m_customFolderSource);
        dialog.setDirectory(QString::fromStdString(folder));
        return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
    };
    hooks.ChooseOpenFile = [](const std::string& folder) {
        CQVFileDialog dialog(true, std::string(), std::string(), kTextFilter, QApplication::activeWindow(),
                             theApp.m_customFolderSource);
        dialog.setDirectory(QString::fromStdString(folder));
        return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
    };
    // Gives the bare name as typed; OnFileOpen adds the folder and ".txt".
    hooks.AskFileName = [] {
        LoadFileDlg dialog;
        return dialog.exec() == QDialog::Accepted ? dialog.m_strFileName : std::string();
    };
    return hooks;
}

} // namespace

// One table serves all documents. Callers here test a hook before using it, and an unset hook has
// a fixed meaning: AskSave counts as 6 (save), AskYesNo as no, AskOkCancel as Cancel, the choosers
// as cancelled.
NOTEPAD_HOOKS& CQVNoteDoc::Hooks()
{
    static NOTEPAD_HOOKS hooks = DefaultHooks();
    return hooks;
}

bool CQVNoteDoc::BackupsOn()
{
    if (s_nBackupsOn < 0)
    {
        CIniCache& store = theApp.m_iniCache;
        const std::string value = store.GetSystemString("NotePad", "Backup", "YES", false);
        // The placeholder "Blank" is replaced in the settings by true, and it counts as on below.
        if (SameName(value, "Blank"))
            store.PutSystemBool("NotePad", "Backup", true);
        // Only "NO", in either case, turns backups off: "no" gives 0, while "YES", "Blank" or any
        // other text gives 1.
        s_nBackupsOn = SameName(value, "NO") ? 0 : 1;
    }
    return s_nBackupsOn == 1;
}

// The next call of BackupsOn reads the setting again.
void CQVNoteDoc::ResetBackupsSetting()
{
    s_nBackupsOn = -1;
}

CQVNoteDoc::CQVNoteDoc()
{
    // Paths are formed throughout as folder plus name, so the folder has to end with a separator.
    m_strFolder = WithSeparator(theApp.m_strDefaultNotepadDirectory);
    m_strSaveAsFolder = m_strFolder;
    // The result is not needed; the call makes the first document read the setting.
    BackupsOn();
}

CQVNoteDoc::~CQVNoteDoc() = default;

// Returns the first note view, or null while none is attached, which is why callers test the
// result.
CQVNoteView* CQVNoteDoc::GetView() const
{
    for (CView* pView : GetViews())
        if (auto* pNote = dynamic_cast<CQVNoteView*>(pView))
            return pNote;
    return nullptr;
}

CQVNoteFrame* CQVNoteDoc::GetFrame() const
{
    CQVNoteView* pView = GetView();
    return pView ? pView->GetFrame() : nullptr;
}

// Counts from 0, and names show it plus 1. A frame that got no number reports a negative value;
// without a frame the result is 0.
int CQVNoteDoc::GetNumber() const
{
    const CQVNoteFrame* pFrame = GetFrame();
    return pFrame ? pFrame->GetNotepadNumber() : 0;
}

// Ownership is decided by this name, while UserName signs the Writer field and archive names. Each
// falls back to the other's source when its own is empty, so with both set they can differ and
// must not be swapped.
std::string CQVNoteDoc::LoginName() const
{
    return theApp.m_strLoggedInPerson.empty() ? theApp.m_strUserName : theApp.m_strLoggedInPerson;
}

std::string CQVNoteDoc::UserName() const
{
    return theApp.m_strUserName.empty() ? theApp.m_strLoggedInPerson : theApp.m_strUserName;
}

void CQVNoteDoc::Message(const std::string& text) const
{
    if (Hooks().MessageBox)
        Hooks().MessageBox(text);
}

std::string CQVNoteDoc::GetBackupPath() const
{
    // Adding 1 before the cast makes notepad 0 use number 1, and also keeps a number of -1 from
    // wrapping to a huge unsigned value.
    return BackupPath(theApp.m_strSysdatPath, static_cast<unsigned>(GetNumber() + 1));
}

// Changes only the text shown. The callers set m_bReadOnly and m_bLockedByOther themselves.
void CQVNoteDoc::SetLockStatus(const std::string& text)
{
    m_strLockStatus = text;
    if (CQVNoteView* pView = GetView())
        pView->UpdatePanes();
}

bool CQVNoteDoc::OnNewDocument()
{
    CQVNoteFrame* pFrame = GetFrame();
    // Only kind 0 needs a number from the limited set.
    if (m_nKind == 0 && pFrame && pFrame->GetNotepadNumber() < 0)
    {
        // All numbers are in use: a shared number would mean a shared backup and settings.
        Message(fmt::sprintf("No more than %d notepads can be open at once.", CNotepadNumbers::kCount));
        return false;
    }
    if (CQVNoteView* pView = GetView())
        pView->SetText(std::string());
    m_header.Writer = UserName();
    const std::time_t now = theApp.m_clock.Now().GetTime();
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900: month 1, day 3, year 124 gives "02/03/2024".
    m_header.Date = fmt::sprintf("%02d/%02d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    m_header.Time = "00:00:00";
    // Number 0 gives the slug "Notepad1" and the file name "Notepad1.txt".
    m_header.Slug = fmt::sprintf("Notepad%d", GetNumber() + 1);
    m_strDefaultName = m_header.Slug + ".txt";
    m_strFileName = m_strDefaultName;
    m_strSaveAsName = m_strFileName;
    // While this is false, SpeedSave goes to OnFileSave to ask for a slug and folder.
    m_bNamed = false;
    // Zero means that no story on disk is held, so later steps do not release an owner for it.
    m_fileTime = 0;
    m_bWindows1252 = false;
    // Comes after the view and header are filled, so that setting them does not count as an edit.
    SetModifiedFlag(false);
    UpdateTitle(m_strFileName);
    return true;
}

void CQVNoteDoc::ReleaseOwnership(const std::string& path)
{
    // An empty owner marks the story as free.
    theApp.SetCartOwner(path, std::string());
}

bool CQVNoteDoc::OnOpenDocument(const std::string& path)
{
    // A notepad without a number cannot hold a story. OnNewDocument meets the same condition,
    // shows the message and returns false.
    if (m_nKind == 0 && GetFrame() && GetNumber() < 0)
        return OnNewDocument();
    // The file is read before anything changes: a failed open leaves the story open until now
    // taken and the notepad as it was.
    const int64_t fileTime = GetFileTime(path);
    const bool bHasHeader = CTextFileHeader::HasHeader(path);
    const bool bReadOnly = IsWriteProtectedStory(path);
    NOTE_STORY story;
    std::string error;
    if (!ReadNoteStory(path, story, error))
    {
        Message(fmt::sprintf("Can't open %s\n%s", path, error));
        return false;
    }
    // The old story is given back only if its header names this login. This has to happen before
    // m_strFolder and m_strFileName change, since they still point to it.
    if (!m_strFileName.empty() && SameName(m_header.Owner, LoginName()))
        ReleaseOwnership(m_strFolder + m_strFileName);
    m_fileTime = fileTime;
    m_bHasHeader = bHasHeader;
    m_bReadOnly = bReadOnly;
    m_bLockedByOther = false;
    m_strOtherOwner.clear();
    // An empty owner leaves the story free and this login's own name is no lock; only another name
    // locks it.
    if (m_bHasHeader && !story.header.Owner.empty() && !SameName(story.header.Owner, LoginName()))
    {
        m_bLockedByOther = true;
        m_strOtherOwner = story.header.Owner;
    }
    if (m_bHasHeader && !m_bReadOnly && !m_bLockedByOther)
    {
        theApp.SetCartOwner(path, LoginName());
        // The story was read before the owner was set on disk, so the copy in memory is brought in
        // line by hand.
        story.header.Owner = LoginName();
        // Setting the owner rewrites the header, so the time read earlier may no longer match the
        // file.
        m_fileTime = GetFileTime(path);
    }
    m_strOpenedPath = path;
    // Older stories are Windows-1252; they are shown as text and written back in their own bytes.
    m_bWindows1252 = !IsValidUtf8(story.body);
    if (m_bHasHeader)
        m_header.Copy(story.header);
    // Bytes become UTF-8 first and get editor line ends second; SaveToPath undoes the two steps in
    // reverse order.
    if (CQVNoteView* pView = GetView())
        pView->SetText(ToEditorLineEnds(m_bWindows1252 ? Windows1252ToUtf8(story.body) : story.body));
    m_strFileName = m_strSaveAsName = NameOf(path);
    m_strFolder = m_strSaveAsFolder = FolderOf(path);
    // Comes after SetText, so a story just loaded starts as unmodified.
    SetModifiedFlag(false);
    UpdateTitle(m_strFileName);
    // From here SpeedSave writes straight to this path without asking.
    m_bNamed = true;
    // Read-only takes precedence when a story is also locked by another owner.
    SetLockStatus(m_bReadOnly        ? std::string("Read-Only")
                  : m_bLockedByOther ? fmt::sprintf("Locked by=%s", m_strOtherOwner)
                                     : std::string());
    if (CQVNoteView* pView = GetView())
        pView->CopyCuesToTempPath();
    return true;
}

// Writes the text with a header, or without one while m_bNoHeaderOnSave is set. With bIsBackup the
// file is only a side copy; without it the path becomes the story this notepad holds. Returns
// false after showing a message if another login owns the target or writing fails.
bool CQVNoteDoc::SaveToPath(const std::string& path, bool bIsBackup)
{
    // A time of 0 stands for a file that does not exist, so there is no owner to ask about.
    if (GetFileTime(path) != 0)
    {
        // The owner as it stands now: another workstation may have taken the story meanwhile.
        NOTE_STORY onDisk;
        std::string error;
        if (ReadNoteStory(path, onDisk, error))
        {
            if (!onDisk.header.Owner.empty() && !SameName(onDisk.header.Owner, LoginName()))
            {
                Message(fmt::sprintf("The File you are trying to save is currently owned by %s.\nPlease save it "
                                     "with a DIFFERENT name.",
                                     onDisk.header.Owner));
                return false;
            }
            if (!bIsBackup)
            {
                // The usage fields may have moved on in the file since it was opened; taking them
                // from there keeps the save from writing back older values.
                m_header.TimesUsed = onDisk.header.TimesUsed;
                m_header.LastUsed = onDisk.header.LastUsed;
            }
        }
    }
    // A backup or a tool's copy is written from a copy of the header: the story the notepad
    // holds, its owner, time and lock state stay as they are.
    CTextFileHeader written;
    written.Copy(m_header);
    written.Owner = LoginName();
    const CQVNoteView* pView = GetView();
    std::string text = pView ? ToFileLineEnds(pView->GetText()) : std::string();
    // The last step before writing, so an older story goes back in the encoding it was read in.
    if (m_bWindows1252)
        text = Utf8ToWindows1252(text);
    std::string error;
    // A null header writes the text alone.
    if (!WriteNoteStory(path, m_bNoHeaderOnSave ? nullptr : &written, m_bSuppressOwner, text, error))
    {
        Message(fmt::sprintf("%s\n%s", path, error));
        return false;
    }
    // Also cleared for a backup or a copy, although the story itself is not saved then. SaveBackup
    // and SaveTextCopy therefore put the flag back.
    SetModifiedFlag(false);
    if (!bIsBackup)
    {
        // The file now carries this login as owner, so the header in memory and the lock state
        // follow it.
        m_header.Owner = written.Owner;
        m_bNamed = true;
        m_strOpenedPath = path;
        m_fileTime = GetFileTime(path);
        m_bReadOnly = false;
        m_bLockedByOther = false;
    }
    theApp.RefreshFileLogEntry(path);
    return true;
}

// Does nothing when backups are off, for other kinds than 0, or for unmodified text unless forced.
// The result of the write is not passed on, so a failed backup does not stop the save that
// follows.
void CQVNoteDoc::SaveBackup(bool bForce)
{
    if (!BackupsOn() || m_nKind != 0 || (!bForce && !IsModified()))
        return;
    const bool bModified = IsModified();
    SaveToPath(GetBackupPath(), true);
    // SaveToPath has cleared the flag, but the story is still unsaved; without this line the text
    // would pass for saved.
    SetModifiedFlag(bModified);
}

// Opens the backup like any story, so the backup file itself becomes the notepad's path.
// OnCloseDocument handles that case when it deletes the backup.
void CQVNoteDoc::LoadBackup()
{
    if (m_nKind == 0 && BackupsOn() && FileExists(GetBackupPath()))
        OnOpenDocument(GetBackupPath());
}

// Answers with the Windows codes: 6 (yes) for saved or nothing to save, 7 (no) for changes
// dropped, 2 for cancel. Callers must stop on 2, because the text is then still unsaved.
int CQVNoteDoc::SavePrompt(bool bOfferKeepTime)
{
    const std::string path = m_strFolder + m_strFileName;
    // Read before the save, so that the old time can be put back afterwards.
    const int64_t fileTime0 = GetFileTime(path);
    if (!IsModified())
        return 6;
    int nAnswer = 6;
    bool bRetain = false;
    // No file there yet, or not the path last opened or saved: it is saved without a question. A
    // new "Notepad1.txt" goes this way, and SpeedSave then asks for slug and folder.
    if (fileTime0 == 0 || m_strOpenedPath != path)
        nAnswer = 6;
    else
    {
        NOTE_STORY onDisk;
        std::string error;
        ReadNoteStory(path, onDisk, error);
        const std::string& owner = onDisk.header.Owner;
        // The normal question is asked only while this login may still write the story; the owner
        // is the one on disk now, not the one read at opening.
        if (!m_bReadOnly && !m_bLockedByOther && (m_fileTime == 0 || SameName(owner, LoginName())))
        {
            nAnswer = Hooks().AskSave ? Hooks().AskSave(bOfferKeepTime, bRetain) : 6;
            // Any other number, such as a closed dialog, counts as cancel.
            if (nAnswer != 6 && nAnswer != 7)
                nAnswer = 2;
        }
        else
        {
            // An empty owner on disk means that whoever had the story has given it back since, so
            // the remembered name is shown.
            std::string warning = m_bReadOnly ? std::string("The file is not modifiable.\n")
                                  : owner.empty()
                                      ? fmt::sprintf("While you were editing the file, it was saved by %s.\n",
                                                     m_strOtherOwner)
                                      : fmt::sprintf("The File you are trying to save is currently owned by %s.\n",
                                                     owner);
            warning += "If you wish to save it, then you will have to save it with a DIFFERENT name.\n\nPress OK to "
                       "continue without saving your data.\nPress Cancel to return so you can save the file with a "
                       "different name.";
            // OK drops the changes (7) and Cancel returns to the text (2). Without a hook the
            // answer is 2, which keeps the text.
            const bool bOk = Hooks().AskOkCancel && Hooks().AskOkCancel(warning, "Continue Without Saving?");
            nAnswer = bOk ? 7 : 2;
        }
    }
    if (nAnswer == 6)
    {
        // A failed or cancelled save becomes 2, so the caller does not go on and replace or close
        // the text.
        if (!SpeedSave())
            nAnswer = 2;
        else if (bOfferKeepTime && bRetain && fileTime0 != 0)
        {
            // Puts the earlier time back on the file, and m_fileTime has to match it.
            theApp.SetFileModifiedTime(path, CTime(fileTime0));
            m_fileTime = fileTime0;
        }
    }
    // Dropped changes must not look unsaved any longer: OnCloseDocument refuses to close a
    // modified story that is read-only or locked.
    if (nAnswer == 7)
        SetModifiedFlag(false);
    return nAnswer;
}

bool CQVNoteDoc::SpeedSave()
{
    if (CQVNoteView* pView = GetView())
        pView->ShowStatistics(false);
    // A save that was cancelled or failed keeps the text: the save question then answers Cancel.
    if (!m_bNamed)
        return OnFileSave();
    UpdateTitle(m_strFileName);
    // The backup is written first, so the text is on disk even if the save below fails.
    SaveBackup(false);
    if (!OnSaveDocument(m_strFolder + m_strFileName))
        return false;
    // The title carries the modified mark, so it is built again once the save has changed that
    // state.
    UpdateTitle(m_strFileName);
    return true;
}

// The dialog edits m_header directly through a pointer. The info command also carries a new slug
// into the text and the file name; a save passes false and names the file itself. Returns false
// when the dialog is cancelled or has no hook.
bool CQVNoteDoc::EditScriptInfo(bool bFromInfoCommand, const std::string& initialText)
{
    CTextFileHeaderDlg dialog(true);
    dialog.m_pHeader = &m_header;
    dialog.m_strTitlePrefix = initialText;
    dialog.m_bShowRotation = !bFromInfoCommand;
    dialog.InitDialog();
    if (!Hooks().RunHeaderDialog || !Hooks().RunHeaderDialog(dialog))
        return false;
    if (bFromInfoCommand && m_header.Slug != dialog.m_strSlugAtOpening)
    {
        // The new slug becomes the first line of the text.
        if (CQVNoteView* pView = GetView())
            pView->InsertAtStart(m_header.Slug + "\n");
        // Kind 1 keeps its file name. For the others a slug "FIRE" is compared with the name as
        // "FIRE.txt", and a match needs no renaming.
        if (m_nKind != 1 && m_strFileName != m_header.Slug + ".txt")
        {
            // Only a story this notepad took is given back.
            if (!m_strFileName.empty() && !m_bReadOnly && !m_bLockedByOther && m_fileTime != 0)
                ReleaseOwnership(m_strFolder + m_strFileName);
            m_strFileName = SanitizeFileName(m_header.Slug + ".txt");
            UpdateTitle(m_strFileName);
        }
    }
    // OnFileSave picks the file extension from these two flags.
    m_bSaveAsRotation = dialog.m_bSaveAsRotation;
    m_bSaveAsRotationProgram = dialog.m_bSaveAsRotationProgram;
    // Set after each accepted dialog, without comparing the fields.
    SetModifiedFlag(true);
    return true;
}

std::string CQVNoteDoc::ChooseFolder()
{
    const std::string folder = Hooks().ChooseFolder ? Hooks().ChooseFolder(m_strFolder) : std::string();
    // An empty answer is passed on as it is, because callers test for it to detect Cancel.
    return folder.empty() ? folder : WithSeparator(folder);
}

// The full save: script information, then folder, then a question before replacing a file, then
// backup and write. True means the story was written; Cancel at any stage gives false.
bool CQVNoteDoc::OnFileSave()
{
    // Needed after the write, both to release the old story and to put the name back if the write
    // fails.
    const std::string oldFolder = m_strFolder, oldName = m_strFileName, oldPath = m_strFolder + m_strFileName;
    const int64_t oldTime = m_fileTime;
    const bool bWasReadOnly = m_bReadOnly, bWasLocked = m_bLockedByOther;
    if (CQVNoteView* pView = GetView())
        pView->ShowStatistics(false);
    if (m_nKind == 0)
        m_header.Writer = UserName();
    if (!EditScriptInfo(false, std::string()))
        return false;
    if (m_header.Slug.empty())
    {
        Message("You must specify a Slug");
        return false;
    }
    // The rotation flag is tested first, so it wins if both are set. A slug "FIRE" becomes
    // "FIRE.rpl", "FIRE.srp" or "FIRE.txt" before sanitizing.
    const char* extension = m_bSaveAsRotation ? "rpl" : m_bSaveAsRotationProgram ? "srp" : "txt";
    m_strFileName = SanitizeFileName(m_header.Slug + "." + extension);
    UpdateTitle(m_strFileName);
    const std::string folder = ChooseFolder();
    if (folder.empty())
        return false;
    m_strFolder = folder;
    const std::string path = m_strFolder + m_strFileName;
    // Without a hook to ask, an existing file is not replaced.
    if (FileExists(path) && !(Hooks().AskYesNo && Hooks().AskYesNo(path + " exists.\nDo you want to replace it?")))
        return false;
    UpdateTitle(m_strFileName);
    SaveBackup(false);
    if (OnSaveDocument(path))
    {
        UpdateTitle(m_strFileName);
        // The old story is given back only after the new one is written, and only if this notepad
        // held it: it was writable, not locked, had a time and lies at another path.
        if (!bWasReadOnly && !bWasLocked && oldTime != 0 && oldPath != path)
            ReleaseOwnership(oldPath);
        return true;
    }
    // The write failed, so the notepad points to its former story again.
    m_strFolder = oldFolder;
    m_strFileName = oldName;
    return false;
}

void CQVNoteDoc::OnFileSaveAs()
{
    const std::string oldPath = m_strFolder + m_strFileName;
    // Captured before the save, which may change these fields for the new path.
    const bool bRelease = !m_bReadOnly && !m_bLockedByOther && m_fileTime != 0;
    const std::string chosen =
        Hooks().ChooseSaveFile ? Hooks().ChooseSaveFile(m_strSaveAsFolder, m_strSaveAsName) : std::string();
    if (chosen.empty())
        return;
    if (CQVNoteView* pView = GetView())
        pView->ShowStatistics(false);
    // The next Save As starts in the same folder and with the same name.
    m_strSaveAsFolder = m_strFolder = FolderOf(chosen);
    m_strSaveAsName = m_strFileName = NameOf(chosen);
    UpdateTitle(m_strFileName);
    SaveBackup(false);
    if (OnSaveDocument(chosen))
    {
        UpdateTitle(m_strFileName);
        // Saving over the same path keeps the owner, since the notepad goes on holding that story.
        if (bRelease && oldPath != chosen)
            ReleaseOwnership(oldPath);
    }
}

void CQVNoteDoc::OnArchive()
{
    const std::string oldPath = m_strFolder + m_strFileName;
    // Tells whether this notepad held the story, as it stood before archiving.
    const bool bRelease = !m_bReadOnly && !m_bLockedByOther && m_fileTime != 0;
    if (CQVNoteView* pView = GetView())
        pView->ShowStatistics(false);
    if (!EditScriptInfo(false, std::string()))
        return;
    if (m_header.Slug.empty())
    {
        Message("You must specify a Slug");
        return;
    }
    // The name is built from the slug, the user and the present time, not from the current file
    // name.
    const std::string name = ArchiveFileName(m_header.Slug, UserName(), theApp.m_clock.Now().GetTime());
    const std::string folder = ChooseFolder();
    if (folder.empty())
        return;
    const std::string oldFolder = m_strFolder, oldName = m_strFileName;
    m_strFolder = folder;
    m_strFileName = name;
    UpdateTitle(m_strFileName);
    SaveBackup(false);
    if (!OnSaveDocument(m_strFolder + m_strFileName))
    {
        // Nothing was archived: the notepad keeps its story and the story its owner.
        m_strFolder = oldFolder;
        m_strFileName = oldName;
        UpdateTitle(m_strFileName);
        return;
    }
    UpdateTitle(m_strFileName);
    // The archive copy is now the notepad's story, so the former one can go to others.
    if (bRelease && oldPath != m_strFolder + m_strFileName)
        ReleaseOwnership(oldPath);
    SetLockStatus(std::string());
    m_bReadOnly = m_bLockedByOther = false;
}

void CQVNoteDoc::OnFileNew()
{
    // Saves or drops the changes first; on 2 the present story stays open and owned.
    if (SavePrompt(true) == 2)
        return;
    if (!m_bReadOnly && !m_bLockedByOther && m_fileTime != 0)
        ReleaseOwnership(m_strFolder + m_strFileName);
    m_bReadOnly = m_bLockedByOther = false;
    // OnOpenDocument releases the previous path if this owner is the login. Clearing it keeps a
    // new notepad from releasing a file it never took.
    m_header.Owner.clear();
    SetLockStatus(std::string());
    if (CQVNoteFrame* pFrame = GetFrame())
        pFrame->setWindowTitle(QString::fromStdString(fmt::sprintf("Notepad%d", theApp.m_nOpenPlainNotepads)));
    OnNewDocument();
}

void CQVNoteDoc::OnFileOpen()
{
    if (SavePrompt(true) == 2)
        return;
    std::string path;
    const bool bSimple = theApp.m_bNotePadSimpleOpen;
    if (bSimple)
    {
        const std::string name = Hooks().AskFileName ? Hooks().AskFileName() : std::string();
        // Typing "news" opens "news.txt" in the default notepad folder; an empty name leaves the
        // path empty, which ends the command.
        if (!name.empty())
            path = WithSeparator(theApp.m_strDefaultNotepadDirectory) + SanitizeFileName(name) + ".txt";
    }
    else if (Hooks().ChooseOpenFile)
        path = Hooks().ChooseOpenFile(m_strFolder);
    if (path.empty())
        return;
    if (OnOpenDocument(path) && bSimple)
    {
        // The simple way of opening puts the present user and day into the header in memory; the
        // file gets them with the next save.
        m_header.Writer = UserName();
        const std::time_t now = theApp.m_clock.Now().GetTime();
        std::tm local{};
        localtime_r(&now, &local);
        m_header.Date = fmt::sprintf("%02d/%02d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    }
}

void CQVNoteDoc::OnFileClose()
{
    if (CQVNoteFrame* pFrame = GetFrame())
        pFrame->close();
}

bool CQVNoteDoc::CanCloseFrame(CPersisIniMDIChildWnd*)
{
    // With the flag cleared, SavePrompt answers 6 without a question. This branch also skips the
    // warning about playing audio.
    if (theApp.m_bDiscardUnsavedNotepads)
        SetModifiedFlag(false);
    else if (GetView() && GetView()->IsAnyCardPlaying() &&
             !(Hooks().AskOkCancel &&
               Hooks().AskOkCancel("Warning... Exiting this window will stop the currently playing audio.\nHit OK to "
                                   "stop audio and exit this window\nOr Cancel to stay in window and contiue playing "
                                   "audio\n",
                                   "Warning")))
        return false;
    // Only 2 keeps the window open; both saved and dropped changes go on to OnCloseDocument, which
    // can still refuse.
    if (SavePrompt(true) == 2)
        return false;
    return OnCloseDocument();
}

bool CQVNoteDoc::SaveModified()
{
    if (theApp.m_bDiscardUnsavedNotepads)
    {
        SetModifiedFlag(false);
        return true;
    }
    return !IsModified() || SavePrompt(false) == 6;
}

// Gives the story back and removes the backup. Returns false, which keeps the window open, when
// changes exist that cannot be written to this file.
bool CQVNoteDoc::OnCloseDocument()
{
    const std::string path = m_strFolder + m_strFileName;
    // Without a view or a file there is no owner to give back.
    if (!GetView() || !FileExists(path))
        return true;
    if (m_bReadOnly && IsModified())
    {
        Message("You can't save to this file because it is Read-Only.\nPlease save it to a different name.");
        return false;
    }
    if (m_bLockedByOther && IsModified())
    {
        Message("You can't save to this file because it is owned by someone else.\nPlease save it to a different "
                "name.");
        return false;
    }
    // Taken before the owner is released, because that rewrites the file.
    const timespec fileStamp = GetFileStamp(path);
    const bool bWasReadOnly = m_bReadOnly, bWasLocked = m_bLockedByOther;
    const std::string backup = GetBackupPath();
    // An orderly close makes the backup unnecessary; one that is left behind can be picked up by
    // LoadBackup.
    if (m_nKind == 0 && BackupsOn())
        DeleteFileQuietly(backup);
    m_bHasHeader = false;
    if (!bWasReadOnly && !bWasLocked)
    {
        // Releasing rewrites the header; the story keeps the time it had, to the nanosecond,
        // so that it keeps its place in a file log sorted by time.
        ReleaseOwnership(path);
        SetFileStamp(path, fileStamp);
        theApp.RefreshFileLogEntry(path);
        // After LoadBackup the story is the backup file itself, so it is deleted as well once it
        // has been released.
        if (SameName(path, backup))
            DeleteFileQuietly(path);
    }
    return true;
}

// Kinds other than 0 and 1 get an empty title.
void CQVNoteDoc::UpdateTitle(const std::string& name)
{
    std::string title;
    if (m_nKind == 0)
        title = PlainTitle(GetNumber() + 1, name, IsModified());
    else if (m_nKind == 1)
        title = FileLogTitle(name, static_cast<std::time_t>(m_fileTime), IsModified());
    // Remembers which mark the title shows, so RefreshModifiedMark can tell when it is out of
    // date.
    m_bShownModified = IsModified();
    SetTitle(title);
    if (CQVNoteFrame* pFrame = GetFrame())
        pFrame->setWindowTitle(QString::fromStdString(title));
}

void CQVNoteDoc::RefreshModifiedMark()
{
    // Leaves early while the mark is right, so calling this for each command costs little.
    if (IsModified() == m_bShownModified)
        return;
    std::string title = GetTitle();
    // Any old mark is taken off before a new one is added, so "FIRE.txt*" cannot turn into
    // "FIRE.txt**".
    if (!title.empty() && title.back() == '*')
        title.pop_back();
    if (IsModified())
        title += "*";
    m_bShownModified = IsModified();
    SetTitle(title);
    if (CQVNoteFrame* pFrame = GetFrame())
        pFrame->setWindowTitle(QString::fromStdString(title));
}

// Writes the text without a header for an external tool and leaves the story as unsaved as it was.
bool CQVNoteDoc::SaveTextCopy(const std::string& path)
{
    const bool bModified = IsModified();
    SaveBackup(false);
    m_bNoHeaderOnSave = true;
    const bool bSaved = SaveToPath(path, true);
    // Reset at once, whether the write worked or not; otherwise the next save of the story would
    // lose its header.
    m_bNoHeaderOnSave = false;
    SetModifiedFlag(bModified);
    return bSaved;
}

// The text takes two steps: a plain copy is saved and read back, then PrepareFormatToolText
// reshapes it into the file given to the tool. A failure at any step shows a message and ends the
// command.
void CQVNoteDoc::OnFormatTool()
{
    const STATION_CONFIG& config = theApp.m_stationConfig;
    // The file names are appended directly, so both folders must end with a separator.
    const std::string home = config.szHomeFolder, user = config.szUserFolder;
    const std::string tool = home + "FORMAT/HM10.EXE";
    const std::string temporary = user + "tempdocs/tempCtrlf10.txt";
    const std::string target = user + "$HM10.txt";
    if (!SaveTextCopy(temporary))
        return;
    NOTE_STORY copy;
    std::string error;
    if (!ReadNoteStory(temporary, copy, error))
    {
        Message(fmt::sprintf("Could not open file: %s\nCtrl-F10 failed", temporary));
        return;
    }
    if (!WriteNoteStory(target, nullptr, false, PrepareFormatToolText(copy.body), error))
    {
        Message(fmt::sprintf("Could not open file: %s\nCtrl-F10 failed", target));
        return;
    }
    if (!NotepadTools::RunAndWait(tool, {home + "FORMAT", config.szOutputName, target}))
        Message(fmt::sprintf("Cannot execute %s", tool));
}

void CQVNoteDoc::OnKv5Tool()
{
    const STATION_CONFIG& config = theApp.m_stationConfig;
    const std::string home = config.szHomeFolder, user = config.szUserFolder;
    const std::string tool = home + "KV5.EXE";
    const std::string text = user + "zap.txt";
    if (!SaveTextCopy(text))
        return;
    // The tool gets its arguments by position. The first number is written in upper-case hex
    // without a prefix and the other two in decimal, so 255 would be "FF" in one and "255" in the
    // others.
    const std::vector<std::string> arguments = {text,
                                                home,
                                                user,
                                                fmt::sprintf("%X", config.values.pairm.nHex),
                                                fmt::sprintf("%u", static_cast<unsigned>(config.values.pairm.nNumber)),
                                                fmt::sprintf("%u", static_cast<unsigned>(config.values.nNewsToolNumber))};
    if (!NotepadTools::RunAndWait(tool, arguments))
        Message(fmt::sprintf("Cannot execute %s", tool));
}

// OnCommand asks this as well, so a command switched off by a setting does not run however it is
// sent.
bool CQVNoteDoc::IsCommandEnabled(int nId) const
{
    switch (nId)
    {
    case ID_FILE_NEW: return m_nKind == 0;
    case ID_FILE_SAVE: return theApp.m_nAllowF4Save != 0;
    case ID_ARCHIVE: return theApp.m_nAllowF6Archive != 0;
    default: return true;
    }
}

// True means the command is dealt with, false that it is not known here.
bool CQVNoteDoc::OnCommand(int nId)
{
    RefreshModifiedMark();
    // A disabled command is swallowed, not passed on as unknown.
    if (!IsCommandEnabled(nId))
        return true;
    switch (nId)
    {
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_SPEED_SAVE: SpeedSave(); return true;
    case ID_FILE_SAVE: OnFileSave(); return true;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); return true;
    case ID_ARCHIVE: OnArchive(); return true;
    case ID_FILE_CLOSE: OnFileClose(); return true;
    case ID_SCRIPT_INFO: EditScriptInfo(true, std::string()); return true;
    case ID_FORMAT_TOOL: OnFormatTool(); return true;
    case ID_KV5_TOOL: OnKv5Tool(); return true;
    case ID_WEB: OnWeb(); return true;
    case ID_SEND: OnSend(); return true;
    case ID_EMAIL: OnEmail(); return true;
    case ID_DEFAULT_FOLDER:
    case ID_RECORD_FOLDER:
    {
        // A reference to the chosen setting, so the assignment below changes the application's own
        // value for either command.
        std::string& folder =
            nId == ID_DEFAULT_FOLDER ? theApp.m_strDefaultNotepadDirectory : theApp.m_strDefaultRecordDirectory;
        const std::string chosen = Hooks().BrowseFolder ? Hooks().BrowseFolder(folder) : std::string();
        if (!chosen.empty())
            folder = WithSeparator(chosen);
        // Runs after Cancel too, and then stores the unchanged folders.
        theApp.SaveDefaultDirectories();
        return true;
    }
    default: return false;
    }
}
