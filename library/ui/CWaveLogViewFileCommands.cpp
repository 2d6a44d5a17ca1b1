// The media log's file commands: delete, rename, folder choice, new recording, preview device,
// dup, lock, import, the editors, embedding, Log It, stretch, column order, the name filter and
// the forwarders to the program's jobs.
#include "library/ui/CWaveLogView.h"

#include <QPointer>

#include "shell/app/CQVApp.h"
#include "shell/dialogs/RecordingPopup.h"
#include "shell/services/StationFolderContext.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "audio/IPlayRotationEngine.h"
#include "audio/ui/CAudioSearchDlg.h"
#include "audio/ui/CPreviewDeviceDlg.h"
#include "core/settings/CIniCache.h"
#include "core/FileAttributes.h"
#include "core/PathText.h"
#include "core/ShellOpenCheck.h"
#include "core/TextEncodings.h"
#include "library/IndexFields.h"
#include "library/WaveLogFields.h"
#include "library/WaveLogFileOps.h"
#include "library/tagIndexStruct.h"
#include "library/ui/CWaveLogColumnOrderDlg.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"
#include "platform/CTime.h"
#include "platform/DiskSpace.h"
#include "platform/PathMap.h"
#include "ui/dialogs/CFolderSelectDlg.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/dialogs/CRenameDlg.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <QApplication>

namespace
{
// The texts with %s marks are filled by fmt::sprintf, so the number and order of the marks must
// match the arguments at the place of use. This one takes the bare file name; kRenameExists takes
// the old path, the new path and the new path once more.
constexpr const char* kCouldNotDelete =
    "%s could not be deleted.  It may have been deleted by someone else,\nor it may be in use by another program "
    "(like Cooledit if it's an audio,\nfile) or by another user on your network if you are using a multi-user "
    "system";
constexpr const char* kRenameExists = "Cannot rename %s to %s, because %s already exists.\nWhen renaming a file, the "
                                      "new file cannot have the same name as an\nexisting file.";
constexpr const char* kNotPlainName = "%s is not a file name of this folder.";
constexpr const char* kNoValidRotationCut = "There is no currently valid cart available in this rotation.\nNothing "
                                            "will be saved.";
constexpr const char* kNoValidCut = "There is no currently valid cart available.\nNothing will be saved.";
// Only a warning: OnEmbedWaveAlias adds the two dates to it and then embeds the cut all the same.
constexpr const char* kInvalidDates =
    "Warning - This cut has an invalid start and/or stop date and/or time\nand probably should not be played over the "
    "air.\n\nPlease use care in playing this cut.\n";

// Gives the last count characters in lower case, or the whole text when it is shorter, so a short
// name cannot make substr throw. With a count of 4, "C:\Cuts\AD1.RPL" gives ".rpl".
std::string LowerTail(const std::string& path, size_t count)
{
    return LowerCaseText(path.size() > count ? path.substr(path.size() - count) : path);
}

bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    // The length is tested first: without it the subtraction would wrap around for a short text
    // and substr would throw. An empty end matches every text.
    return text.size() >= end.size() && CompareNoCase(text.substr(text.size() - end.size()), end) == 0;
}

std::string FolderOf(const std::string& path)
{
    // The separator stays on the result, so a file name can be appended directly:
    // "C:\Cuts\AD1.wav" gives "C:\Cuts\". A bare name gives an empty folder.
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The extension after the last dot of the name, without the dot.
std::string ExtensionOfName(const std::string& path)
{
    // The folder is cut off first, so that a dot in a folder name is not taken for the start of an
    // extension.
    const std::string name = GetFileNameFromPath(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
} // namespace

bool CWaveLogView::AskDefaultNo(const std::string& text)
{
    // Without the hook the answer is no, so a delete, an overwrite or a lock change never goes
    // ahead unasked.
    return m_hooks.ui.AskYesNoDefaultNo && m_hooks.ui.AskYesNoDefaultNo(text);
}

// True means that the id belongs to this group, even when its handler declined to act, for
// instance because nothing was selected or a hook was not set.
bool CWaveLogView::OnFileCommand(int nId)
{
    switch (nId)
    {
    case ID_DELETE: OnDelete(); return true;
    case ID_RENAME: OnRename(); return true;
    case ID_SELECT_FOLDER: OnSelectFolder(); return true;
    case ID_NEW: OnNew(); return true;
    case ID_DUP: OnDup(); return true;
    case ID_LOCK: OnLock(); return true;
    case ID_IMPORT: OnImport(); return true;
    case ID_EDIT_INFORMATION: OnEditInformation(); return true;
    case ID_EDIT_SOUND: OnEditSound(); return true;
    case ID_EMBED_WAVE_ALIAS: OnEmbedWaveAlias(); return true;
    case ID_LOG_IT: OnLogIt(); return true;
    case ID_STRETCH_SQUEEZE: OnStretchSqueeze(); return true;
    case ID_PREVIEW_DEVICE: OnPreviewDevice(); return true;
    case ID_COLUMN_ORDER: OnColumnOrder(); return true;
    case ID_NAME_FILTER: OnNameFilter(); return true;
    case ID_TEST: OnTest(); return true;
    case ID_COMPRESSED_WARNING: OnToggleCompressedWarning(); return true;
    case ID_INGEST:
    case ID_REINGEST: OnIngest(); return true;
    case ID_INDEX_FILE: OnIndexFile(); return true;
    case ID_SEND: OnSend(); return true;
    case ID_RESTORE_SNIPWELL:
        if (m_hooks.RestoreSnipwellWindow)
            m_hooks.RestoreSnipwellWindow();
        return true;
    case ID_SPLIT_WITH_NOTEPAD:
        if (m_hooks.SplitWithNotepad)
            m_hooks.SplitWithNotepad();
        return true;
    // These ids count as handled although nothing is done for them here, so the caller does not
    // get the false of an unknown command.
    case ID_NEXT_WINDOW:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS: return true;
    default: return false;
    }
}

void CWaveLogView::AfterDelete(int nLastRow)
{
    // The row number stays, so the selection lands on the cut that moved up into the gap. If row 9
    // of ten goes, nine rows are left and min(8, 9) selects row 8; an emptied list gives -1. Like
    // TypeAhead and SelectMatchingItems, this only notes the wanted row and raises the flag for
    // it.
    m_nPendingRow = std::max(-1, std::min(m_pIndex->GetCount() - 1, nLastRow));
    m_bPendingSelection = true;
    uint64_t freeBytes = 0;
    // If the free space cannot be read, the text shown before stays.
    if (GetFreeDiskSpace(ResolvePath(m_strCurrentFolder), freeBytes))
        m_strFreeSpace = WaveLogFields::FormatFreeSpace(freeBytes);
    m_bRepaintRequest = true;
}

void CWaveLogView::OnDelete()
{
    // The command is locked for this user; a key press that came before the window's next
    // update of its commands must not get past that either.
    if (!theApp.m_nAllowAudiologDelete)
        return;
    const std::vector<int> rows = ListedSelection();
    if (rows.empty())
        return;
    // Deletes one file with its companions and reports whether it went. The callers take a row out
    // of the index only on true, so a cut that could not be deleted stays listed.
    auto deleteOne = [this](const std::string& path) {
        if (!WaveLogFileOps::DeleteWithCompanions(path))
        {
            ShowMessage(fmt::sprintf(kCouldNotDelete, GetFileNameFromPath(path)));
            return false;
        }
        // The newsroom hears of it only once the file is really gone.
        if (m_hooks.SendObjectStatus)
            m_hooks.SendObjectStatus(path, "DELETED");
        return true;
    };
    if (rows.size() == 1)
    {
        const int nRow = rows.front();
        const std::string path = PathOfRow(nRow);
        if (!AskDefaultNo("Are you sure you want to delete " + GetFileTitleFromPath(path) + "?"))
            return;
        if (deleteOne(path))
            m_pModel->RemoveIndexRow(*m_pIndex, nRow);
        // Runs after a failed delete too; the row is still there then and is simply selected
        // again.
        AfterDelete(nRow);
        return;
    }
    // Several files need two answers of yes. The second question comes up only after the first was
    // answered with yes.
    if (!AskDefaultNo("Warning!\r\nDo you want to delete all of the files\r\nyou have selected?") ||
        !AskDefaultNo("Are you sure?"))
        return;
    // Rows are only collected while the files are being deleted, because PathOfRow looks each cut
    // up by its row number. If row 2 left the index at once, row 5 would name the cut that had
    // been in row 6, and the wrong file would go. The removal below relies on the rows being in
    // ascending order.
    std::vector<int> deleted;
    for (int nRow : rows)
        if (deleteOne(PathOfRow(nRow)))
            deleted.push_back(nRow);
    // From the last row up, so that the rows still to go keep their numbers.
    for (auto it = deleted.rbegin(); it != deleted.rend(); ++it)
        m_pModel->RemoveIndexRow(*m_pIndex, *it);
    AfterDelete(rows.back());
}

// Renames the first selected cut only, on disk through WaveLogFileOps and then in the index
// record, so the list can show the new name before the refresh has run.
void CWaveLogView::OnRename()
{
    const std::vector<int> rows = ListedSelection();
    const tagIndexStruct* pRecord = rows.empty() ? nullptr : m_pIndex->GetAt(rows.front());
    if (!pRecord)
        return;
    // The name is copied because the modal dialog lets other events run, and a sort in that time
    // replaces m_pIndex. pRecord is not used after this line; the record is looked up again by its
    // old name once the file is renamed.
    const std::string oldName = pRecord->strFileName;
    CRenameDlg dialog(this);
    dialog.SetUiHooks(m_hooks.ui);
    dialog.m_strExistingName = oldName;
    dialog.m_strNewName = oldName;
    if (dialog.DoModal() != IDOK)
        return;
    // The typed text is appended to the current folder below, so it has to be a plain name and not
    // a path that leads elsewhere.
    if (!WaveLogFileOps::IsPlainFileName(dialog.m_strNewName))
    {
        ShowMessage(fmt::sprintf(kNotPlainName, dialog.m_strNewName));
        return;
    }
    const std::string oldPath = m_strCurrentFolder + oldName;
    // RenameTarget has the last word on the new path. The messages and the index record therefore
    // use newPath and not the text typed in the dialog.
    const std::string newPath = WaveLogFileOps::RenameTarget(oldPath, m_strCurrentFolder + dialog.m_strNewName);
    switch (WaveLogFileOps::RenameWithCompanions(oldPath, newPath))
    {
    case WaveLogFileOps::RenameResult::TargetExists:
        ShowMessage(fmt::sprintf(kRenameExists, oldPath, newPath, newPath));
        break;
    case WaveLogFileOps::RenameResult::Failed: ShowMessage(fmt::sprintf("Failed to rename %s to %s.", oldPath, newPath)); break;
    case WaveLogFileOps::RenameResult::Renamed:
        if (tagIndexStruct* pOld = m_pIndex->FindRecord(oldName))
        {
            // The three forms of the name belong together: the shown name, its lower-case form and
            // the key made from that form. Changing one without the others would leave the record
            // with a name that disagrees with its own key.
            pOld->strFileName = GetFileNameFromPath(newPath);
            pOld->strLowerName = LowerCaseText(pOld->strFileName);
            CWaveLogIdxData::MakeNameKey(pOld->strLowerName, pOld->nameKey);
        }
        break;
    }
    // Asked for after every outcome, a refused or failed rename included.
    RequestRefresh();
    m_bRepaintRequest = true;
}

// Lets the user pick a folder in one of two dialogs, depending on the navigation setting. Both
// paths end in the same variable; a cancelled dialog or an empty answer leaves the current folder
// alone.
void CWaveLogView::OnSelectFolder()
{
    std::string folder;
    if (theApp.m_bAdvancedNavigation)
    {
        CFolderSelectDlg dialog(StationFolderContext(), this);
        dialog.m_strPath = m_strCurrentFolder;
        if (dialog.DoModal() != IDOK)
            return;
        folder = dialog.m_strPath;
    }
    else
    {
        CSelectFolderDlg dialog(m_strCurrentFolder, 1, false, this, false, StationFolderContext());
        dialog.SetUiHooks(m_hooks.ui);
        if (dialog.DoModal() != IDOK)
            return;
        folder = dialog.GetSelectedPath();
    }
    if (folder.empty())
        return;
    SelectFolder(folder);
    OnRefresh();
    // The flag is the opposite of the setting: it is raised when the setting for a refresh at
    // folder choice is off. It gets its value only after OnRefresh has been called, so swapping
    // the lines would change what that call sees.
    m_bSkipScanOnce = !theApp.m_bMediaLogRefreshAtSelectFolder;
}

void CWaveLogView::OnNew()
{
    if (!theApp.m_bAllowMedialogNewButton || !theApp.m_programHooks.RecordNewCut)
        return;
    RECORD_NEW_CUT cut;
    cut.strFolder = m_strCurrentFolder;
    // The recorder can end without a cut in two ways, by returning false or by setting bCancelled,
    // and both stop here.
    if (!theApp.m_programHooks.RecordNewCut(cut) || cut.bCancelled)
        return;
    RECORDING_POPUP popup;
    popup.strProgramFolder = m_hooks.ProgramFolder ? m_hooks.ProgramFolder() : std::string();
    popup.bUsePopup = theApp.m_bUsePopupUtility;
    popup.StartProgram = m_hooks.StartProgram;
    // The same refusal of programs and scripts as every other shell open; a recording that is
    // not there yet still goes to the shell.
    popup.ShellOpen = [this](const std::string& path, std::function<void()> refused) {
        // Runnable files and paths that are not files go through OpenWithShell. Everything else
        // goes to the ShellOpen hook together with the callback for a later refusal; without that
        // hook the result is false.
        const ShellOpenCheck check = CheckForShellOpen(path);
        if (check == ShellOpenCheck::Runnable || check == ShellOpenCheck::NotAFile)
            return OpenWithShell(path);
        return m_hooks.ShellOpen && m_hooks.ShellOpen(path, std::move(refused));
    };
    // The desktop's refusal may come after the media log has gone.
    HandOnNewRecording(popup, cut.strFile, cut.strSecondText, [view = QPointer<CWaveLogView>(this), file = cut.strFile] {
        // The QPointer turns null when the view is destroyed, so a late refusal is dropped instead
        // of reaching a dead window. The file name is captured by value because cut ends with this
        // method.
        if (view)
            view->ShowError(UntakenRecordingText(file), "Record");
    });
}

void CWaveLogView::OnPreviewDevice()
{
    if (!m_pPreview)
        return;
    const std::vector<std::string> devices = m_pPreview->GetOutputDevices();
    CPreviewDeviceDlg dialog(devices, this);
    dialog.SetUiHooks(m_hooks.ui);
    // The dialog counts devices from 1 and the setting from 0. A stored 2 is shown as 3 and comes
    // back as 2; a negative setting is shown as the first device.
    dialog.m_nDevice = std::max(0, theApp.m_nPreviewAudioDevice) + 1;
    // The range check guards the access to devices below. With an empty device list no answer can
    // pass it, so nothing is stored.
    if (dialog.DoModal() != IDOK || dialog.m_nDevice < 1 ||
        dialog.m_nDevice > static_cast<int>(devices.size()))
        return;
    theApp.m_nPreviewAudioDevice = dialog.m_nDevice - 1;
    // The store gets the device's name, while the running program and the preview work with its
    // number.
    theApp.m_iniCache.PutString("CommonAudioLog", "Preview Audio Device Name",
                                devices[static_cast<size_t>(theApp.m_nPreviewAudioDevice)]);
    // The device is followed by the buffer count and the sample rate rule from theApp, so that all
    // three are handed over after a change.
    m_pPreview->SetDevice(theApp.m_nPreviewAudioDevice);
    m_pPreview->SetBufferCount(theApp.m_nAudioBuffers);
    m_pPreview->SetRequiredSampleRate(theApp.m_bCheckSampleRate, theApp.m_nSampleRateAllowed);
}

void CWaveLogView::OnDup()
{
    UpdateSelectedPath();
    if (m_strSelectedPath.empty() || !m_hooks.ChooseDupMethod)
        return;
    // Only 0 and 1 are methods; any other answer ends the command. Method 1 passes true to
    // DuplicateFile and is the only one followed by a refresh of the list.
    const int nMethod = m_hooks.ChooseDupMethod();
    if (nMethod != 0 && nMethod != 1)
        return;
    const std::string extension = ExtensionOfName(m_strSelectedPath);
    std::string destination =
        m_hooks.ChooseSaveFile ? m_hooks.ChooseSaveFile("Wave Files (*.wav)|*.wav|MP3 (*.mp3)|*.mp3||", extension,
                                                        m_strCurrentFolder, GetFileNameFromPath(m_strSelectedPath))
                               : std::string();
    if (destination.empty())
        return;
    // The copy keeps the extension of its source. For a source "AD1.wav" the answer "AD2" becomes
    // "AD2.wav" and "AD2.mp3" becomes "AD2.mp3.wav", while "AD2.WAV" stays because case does not
    // count. A source without an extension leaves the answer as typed.
    if (!extension.empty() && !EndsWithNoCase(destination, extension))
    {
        // The dialog confirmed another name; the one with the extension is asked about here.
        destination += "." + extension;
        if (theApp.m_fileAccess.FileExists(destination) &&
            !AskDefaultNo(destination + " already exists.\nDo you want to replace it?"))
            return;
    }
    // Begin and end enclose the copy alone, with no return between them, so the wait cursor cannot
    // stay on after a failure. The error is shown once it is off.
    if (m_hooks.ui.BeginWaitCursor)
        m_hooks.ui.BeginWaitCursor();
    std::string error;
    const bool bDone = WaveLogFileOps::DuplicateFile(m_strSelectedPath, destination, nMethod == 1, error);
    if (m_hooks.ui.EndWaitCursor)
        m_hooks.ui.EndWaitCursor();
    if (!bDone)
        ShowMessage(error);
    if (nMethod == 1)
        RequestRefresh();
}

void CWaveLogView::OnLock()
{
    UpdateSelectedPath();
    if (m_strSelectedPath.empty())
        return;
    // The file's state is read at the moment of the command and decides both the question and the
    // change: a read-only file is offered for unlocking, any other for locking. A no leaves the
    // attribute as it is.
    const bool bReadOnly = IsReadOnlyFile(m_strSelectedPath);
    const std::string question =
        bReadOnly ? "Warning, you are about to remove the read-only property from the file, this may impact other's "
                    "current work, are you sure?"
                  : "Warning, you are about to set the read-only property on the file, this may impact other's "
                    "current work, are you sure?";
    if (AskDefaultNo(question))
        SetReadOnlyFile(m_strSelectedPath, !bReadOnly);
    RequestRefresh();
}

void CWaveLogView::OnImport()
{
    if (m_hooks.SynchronizeFolders)
        m_hooks.SynchronizeFolders();
}

void CWaveLogView::OnEditInformation()
{
    UpdateSelectedPath();
    if (m_strSelectedPath.empty() || !m_hooks.EditInformation)
        return;
    // The second argument is 0 here and 1 in OnLogIt. The index entry is read again only if the
    // editor returns true.
    if (m_hooks.EditInformation(m_strSelectedPath, 0))
        UpdateRecordFromFile(m_strSelectedPath);
}

// Also the answer to a plain Enter in the list (OnKeyDown). Rotation and playlist files (.rpl,
// .rot, .srp) open in the program's own file log; everything else goes to the shell.
void CWaveLogView::OnEditSound()
{
    UpdateSelectedPath();
    if (m_strSelectedPath.empty())
        return;
    const std::string tail = LowerTail(m_strSelectedPath, 4);
    if (tail != ".rpl" && tail != ".rot" && tail != ".srp")
    {
        // Runs before the shell opens the file, so that whatever it writes is in place when the
        // other program starts.
        WriteEditorDirGroups();
        OpenWithShell(m_strSelectedPath);
        return;
    }
    if (m_hooks.OpenInFileLog)
        m_hooks.OpenInFileLog(m_strSelectedPath);
}

// Hands each selected row to the notepad on its own. A row without a valid cut shows its error and
// the loop goes on with the next. The second argument of EmbedInNotepad is true for a cut that was
// checked here and false for a path passed on unchecked.
void CWaveLogView::OnEmbedWaveAlias()
{
    const std::vector<int> rows = ListedSelection();
    for (int nRow : rows)
    {
        const tagIndexStruct* pRecord = m_pIndex->GetAt(nRow);
        if (!pRecord)
            continue;
        std::string path = m_strCurrentFolder + pRecord->strFileName;
        const std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
        // No dot among the last four characters counts as a name without an extension: "AD10"
        // becomes "AD10.wav", while "AD10.rot" stays. Only in this case does the selected path
        // change along with it.
        if (tail.find('.') == std::string::npos)
        {
            path += ".wav";
            m_strSelectedPath = path;
        }
        const std::string extension = LowerTail(path, 4);
        const bool bList = extension == ".rot" || extension == ".rpl" || extension == ".txt";
        // Waves are always checked. A list is resolved to a cut only when the setting for embedded
        // rotations is on; otherwise the list's own path is embedded, as is any other kind of
        // file.
        const bool bCheck = extension == ".wav" || (bList && theApp.m_bResolveEmbeddedRotations);
        if (!bCheck)
        {
            if (m_hooks.EmbedInNotepad)
                m_hooks.EmbedInNotepad(path, false);
            continue;
        }
        if (bList)
        {
            // The list stands for the cut the rotation engine would play next.
            IPlayRotationEngine* pEngine = m_hooks.RotationEngine ? m_hooks.RotationEngine() : nullptr;
            std::string found;
            std::shared_ptr<CAudioFileHeader> pFound;
            // The engine is tested first because the call needs it. A non-zero result alone is not
            // enough: both the file name and its header must have been filled in. The date
            // argument is the opposite of the setting, true when start and stop dates are not
            // obeyed.
            if (!pEngine ||
                pEngine->GetNextFileForChoice(path, !theApp.m_bObeyStartAndStopDates, 0, found, pFound) == 0 ||
                found.empty() || !pFound)
            {
                ShowError(kNoValidRotationCut, "Error");
                continue;
            }
            // What gets embedded is the cut found, not the list that was selected.
            if (m_hooks.EmbedInNotepad)
                m_hooks.EmbedInNotepad(found, true);
            continue;
        }
        // The cache keeps an empty entry for a file it cannot read.
        const auto pHeader =
            theApp.m_fileAccess.FileExists(path) ? theApp.AudioFileHeaderCache().GetHeader(path, 0) : nullptr;
        // Null covers both a file that is not there, for which the cache is not even asked, and
        // one the cache has no header for.
        if (!pHeader)
        {
            ShowError(kNoValidCut, "Error");
            continue;
        }
        // The dates are compared as whole seconds, and both ends belong to the valid time: a cut
        // whose stop time is exactly now raises no warning. The check is made only when the
        // program obeys the dates.
        const int64_t now = CTime::GetCurrentTime().GetTime();
        if (theApp.m_bObeyStartAndStopDates &&
            (now < pHeader->StartDateValue.GetTime() || now > pHeader->StopDateValue.GetTime()))
            ShowError(std::string(kInvalidDates) + "\nStart date: " + pHeader->StartDate + "\nStop date: " +
                          pHeader->StopDate,
                      "Warning");
        if (m_hooks.EmbedInNotepad)
            m_hooks.EmbedInNotepad(path, true);
    }
}

void CWaveLogView::OnLogIt()
{
    UpdateSelectedPath();
    if (m_strSelectedPath.empty())
        return;
    // The editor's answer is not looked at here, unlike in OnEditInformation: the record is read
    // again and the name dropped from the played log in either case.
    if (m_hooks.EditInformation)
        m_hooks.EditInformation(m_strSelectedPath, 1);
    UpdateRecordFromFile(m_strSelectedPath);
    WaveLogFileOps::DropFromPlayedLog(FolderOf(m_strSelectedPath), GetFileNameFromPath(m_strSelectedPath));
}

void CWaveLogView::OnStretchSqueeze()
{
    UpdateSelectedPath();
    if (!m_strSelectedPath.empty() && m_hooks.StartStretch)
        m_hooks.StartStretch(m_strSelectedPath);
}

void CWaveLogView::OnColumnOrder()
{
    CWaveLogColumnOrderDlg dialog(this);
    dialog.SetUiHooks(m_hooks.ui);
    CIniCache& store = theApp.m_iniCache;
    // The store counts columns from 1 and the dialog from 0. A missing Column3 is read as 3 and
    // reaches the dialog as 2, so without stored values each column stands in its own place.
    for (int n = 0; n < WaveLogFields::kFieldCount; ++n)
        dialog.m_nColumns[static_cast<size_t>(n)] =
            store.GetInt("WaveLog Columns", fmt::sprintf("Column%d", n + 1), n + 1, false) - 1;
    if (dialog.DoModal() != IDOK)
        return;
    // Adds back the 1 taken off when reading. This method only stores the order; it does not
    // rearrange the columns on screen.
    for (int n = 0; n < WaveLogFields::kFieldCount; ++n)
        store.PutInt("WaveLog Columns", fmt::sprintf("Column%d", n + 1), dialog.m_nColumns[static_cast<size_t>(n)] + 1);
}

void CWaveLogView::OnNameFilter()
{
    CAudioSearchDlg dialog(this);
    dialog.SetUiHooks(m_hooks.ui);
    dialog.m_strSearchText = CAudioSearchDlg::LastSearchText();
    if (dialog.DoModal() != IDOK)
        return;
    // The text is remembered as typed, for the next time the dialog opens, while the filter gets
    // it in lower case. An empty text is passed on as well.
    CAudioSearchDlg::LastSearchText() = dialog.m_strSearchText;
    SetNameFilter(LowerCaseText(dialog.m_strSearchText));
}

void CWaveLogView::OnTest()
{
    CAudioSearchDlg dialog(this);
    dialog.SetUiHooks(m_hooks.ui);
    dialog.DoModal();
}

void CWaveLogView::OnToggleCompressedWarning()
{
    theApp.m_bWarnIfAcmWaveFile = !theApp.m_bWarnIfAcmWaveFile;
    theApp.m_iniCache.PutBool("Automation", "Warn If Acm Wave File", theApp.m_bWarnIfAcmWaveFile);
}

void CWaveLogView::OnIngest()
{
    // The job comes first and the selected path is worked out after it, so the entry read again is
    // that of the row selected when the job returned.
    theApp.OnIngest();
    UpdateSelectedPath();
    if (!m_strSelectedPath.empty())
        UpdateRecordFromFile(m_strSelectedPath);
}

void CWaveLogView::OnIndexFile()
{
    CProgramHooks& hooks = theApp.m_programHooks;
    // One index job at a time: a second one is refused with a message before the selection is even
    // looked at.
    if (hooks.IsIndexJobRunning && hooks.IsIndexJobRunning())
    {
        ShowMessage("Can't start another Index until the first one is done.");
        return;
    }
    UpdateSelectedPath();
    if (m_strSelectedPath.empty() || !hooks.StartIndexJob)
        return;
    // The entry shows the file's new measurements once the job has ended, if this view is still open.
    QPointer<CWaveLogView> pView(this);
    // A copy, because the job ends later and the selected path may name another cut by then. The
    // callback must update the entry of the file that was indexed.
    const std::string path = m_strSelectedPath;
    hooks.StartIndexJob(FolderOf(path), GetFileNameFromPath(path), [pView, path] {
        if (pView)
            pView->UpdateRecordFromFile(path);
    });
}
