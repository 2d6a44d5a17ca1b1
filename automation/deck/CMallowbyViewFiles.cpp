// The deck's File menu: loading, saving and clearing its playlist, the per-user playlists, a
// rotation list loaded as play lines, and the export of its audio as one WAV file.
#include "automation/deck/CMallowbyView.h"

#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/deck/CUserPlaylistSelectionDlg.h"
#include "automation/deck/CWarnIfOverwritingPlaylistName.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/IDeckDisplay.h"
#include "automation/deck/IDeckLogImport.h"
#include "core/settings/CIniCache.h"
#include "core/RotationList.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace
{
// The three lockdown questions go to ConfirmDeckLockdown; when it returns false, the command ends
// before any file or line is touched.
constexpr const char* kLoadLockText = "You are about to load another playlist\ninto this automation deck.\n\n\nAre you "
                                      "sure you want to load this deck?";
constexpr const char* kSaveLockText =
    "You are about to save this automation deck.\n\n\n\nAre you sure you want to save this deck?";
constexpr const char* kClearLockText =
    "You are about to clear this automation deck.\n\n\n\nAre you sure you want to clear this deck?";
constexpr const char* kPlaylistFilter = "Play List Files (*.ply)|*.ply||";
// A printf format: its one %s takes the full path. Saving and the WAV export share it, so a change
// of its arguments has to be made in both.
constexpr const char* kOverwriteQuestion = "The file %s already exists.\nDo you want to overwrite it?";
constexpr const char* kFileExistsCaption = "File Already Exists";

// Menu and key ids of the File and Import menus.
constexpr int ID_LOAD_KEY = 3011;
constexpr int ID_LOAD = 3105;
constexpr int ID_SAVE_KEY = 2804;
constexpr int ID_SAVE = 3102;
constexpr int ID_SAVE_AS = 3104;
constexpr int ID_CLEAR = 3103;
constexpr int ID_CLEAR_KEY = 3080;
constexpr int ID_OPEN_USER_PLAYLIST = 3596;
constexpr int ID_SAVE_USER_PLAYLIST = 3597;
constexpr int ID_LOAD_ROTATION = 3989;
constexpr int ID_EXPORT_TO_WAV = 4273;
constexpr int ID_IMPORT_MUSIC = 3089;
constexpr int ID_IMPORT_TRAFFIC = 3090;
constexpr int ID_IMPORT_WEB_LOG = 3483;
constexpr int ID_BUILD_PLAYLIST = 3755;
constexpr int ID_SCHEDULE_MUSIC = 3758;

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    // The size test must come first: the sizes are unsigned, so a text shorter than the tail would
    // wrap the subtraction and make substr throw.
    return text.size() >= tail.size() &&
           SameNameIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

// Adds the extension only when the path does not end in it, and never replaces another one:
// "Morning.txt" becomes "Morning.txt.ply". An empty path would become the bare extension, so the
// save dialogs' results are tested for empty before they come here.
std::string WithExtension(std::string path, const std::string& extension)
{
    if (!EndsWithNoCase(path, extension))
        path += extension;
    return path;
}

std::string WithSeparator(std::string folder)
{
    // An empty folder stays empty; a separator added to it would turn a relative name into one at
    // the root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// The name and extension of a path, whichever separator it uses.
std::string FileNameOf(const std::string& path)
{
    const size_t nSeparator = path.find_last_of("/\\");
    return nSeparator == std::string::npos ? path : path.substr(nSeparator + 1);
}

bool FileExists(const std::string& path)
{
    // With an error code the test does not throw. A path that cannot be examined counts as not
    // existing, and so does a folder, which is not a regular file.
    std::error_code error;
    return std::filesystem::is_regular_file(ResolvePath(path), error);
}

void RemoveFile(const std::string& path)
{
    // A file that is already gone is no error, and any other failure is dropped, so callers go on
    // whether or not something was removed.
    std::error_code error;
    std::filesystem::remove(ResolvePath(path), error);
}

std::string Trimmed(const std::string& text)
{
    // The cast is needed because isspace is undefined for negative values, which a plain char
    // above 127 may have.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    // The search runs from the back, and base() turns its result into the position just past the
    // last non-space character. For text of spaces only, first is the end and last is the
    // beginning, so the test below gives an empty string.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}
} // namespace

void CMallowbyView::OnOpenLoad()
{
    // A running deck returns before the lockdown question is put.
    if (IsRunning() || !ConfirmDeckLockdown(kLoadLockText))
        return;
    LoadPlaylistWithDialog();
}

// Returns false only when the list holds nothing but Skip lines and the operator does not confirm.
// A missing playlist called by a line is just reported and does not stop the save.
bool CMallowbyView::CheckBeforeSave()
{
    const bool bAllSkip = std::all_of(m_Playlist.m_Commands.begin(), m_Playlist.m_Commands.end(),
                                      [](const auto& pLine) { return pLine->GetType() == kTypeSkip; });
    // Without an AskOkCancel hook nobody can confirm, so a list of Skip lines is then not saved.
    if (bAllSkip && (!m_hooks.AskOkCancel ||
                     !m_hooks.AskOkCancel("Warning, you are about to save all Skip lines.\nAre you sure you want to "
                                          "proceed?",
                                          "Clear All")))
        return false;
    // The playlists that Load And Start lines call: the first one missing is reported, and the
    // save goes on.
    for (const auto& pLine : m_Playlist.m_Commands)
    {
        const auto* pLoad = dynamic_cast<const CCommandLoad*>(pLine.get());
        // Both the class and the type id must match. The name is joined to the shared folder as it
        // stands, with neither separator nor extension added.
        if (!pLoad || pLine->GetType() != kTypeLoad || FileExists(m_services.SharedFilesFolder() + pLoad->m_strName))
            continue;
        m_services.Message(
            fmt::sprintf("This playlist has a LOAD AND START command that loads a\nplaylist %s WHICH DOES NOT "
                         "EXIST.\nBe sure to recheck, edit that name and resave this playlist,\nor make sure you "
                         "create the playlist that this playlist wants to call.",
                         pLoad->m_strName),
            "Playlist Doesn't Exist");
        break;
    }
    return true;
}

void CMallowbyView::OnSave()
{
    if (!ConfirmDeckLockdown(kSaveLockText) || !CheckBeforeSave())
        return;
    RemoveFile(InUseFileName(m_Playlist.m_strName, true));
    std::string path;
    // Ends with a path that is free or that the operator agreed to overwrite. No asks for another
    // name, starting again from the deck's own folder and name; Cancel leaves the command.
    for (;;)
    {
        DECK_SAVE_FILE_DIALOG dialog;
        dialog.strTitle = "Save Playlist";
        dialog.strFilter = kPlaylistFilter;
        dialog.strFolder = m_strPlaylistLoadPath;
        dialog.strName = m_Playlist.m_strName;
        if (!m_hooks.RunSaveFileDialog || !m_hooks.RunSaveFileDialog(dialog) || dialog.strPath.empty())
            return;
        path = WithExtension(dialog.strPath, ".ply");
        if (!FileExists(path))
            break;
        // Starts as Cancel, so an existing file is not overwritten when the hook that would ask is
        // absent.
        int nAnswer = kAnswerCancel;
        // The present name counts with the extension a save gives it, so a playlist saved as
        // "Morning" is the same name as "Morning.ply".
        const bool bOtherName =
            !SameNameIgnoringCase(FileNameOf(path), WithExtension(FileNameOf(m_Playlist.m_strName), ".ply"));
        // Only file names are compared, not folders: the deck's name chosen in another folder
        // still gets the plain question. The special warning needs both a different name and the
        // setting turned on.
        if (bOtherName && m_bWarnIfOverwritingPlaylistName)
        {
            CWarnIfOverwritingPlaylistName warning(m_services.pSettings);
            if (m_hooks.RunOverwriteWarning)
                nAnswer = m_hooks.RunOverwriteWarning(warning);
        }
        else if (m_hooks.AskYesNoCancel)
            nAnswer = m_hooks.AskYesNoCancel(fmt::sprintf(kOverwriteQuestion, path), kFileExistsCaption);
        if (nAnswer == kAnswerYes)
            break;
        if (nAnswer != kAnswerNo)
            return;
    }
    ReleaseInUseMarker(path);
    // A file that could not be written was reported; the deck keeps its name and changes.
    if (!m_Playlist.Save(path))
        return;
    // The name of the file as written, the same a load of it gives.
    m_Playlist.m_strName = FileNameOf(path);
    // Reached only after a successful write. The new name is already set, so the steps below that
    // use the deck's name work with the new one.
    m_Playlist.m_bModified = 0;
    m_Playlist.SaveToDefault();
    m_Playlist.SavePlayState();
    if (m_bAudit[1])
        BackupPlaylist("Saved", "");
    UpdateTitle();
    WriteInUseWarning(path);
    LogDeckActivity("Saved");
}

void CMallowbyView::OnClear()
{
    // The questions come in order and any refusal stops the rest; nothing has been removed or
    // cleared at that point.
    if (IsRunning() || !ConfirmDeckLockdown(kClearLockText) || !AskUnsavedChanges())
        return;
    // The marker's file name is built from the playlist's name, so this comes before Clear, which
    // may alter it.
    RemoveFile(InUseFileName(m_Playlist.m_strName, true));
    m_Playlist.Clear();
    RemoveFile(m_Playlist.HandOverFileName());
    if (CPlaylistCommand* pLine = m_Playlist.GetLine(0))
        pLine->LogEvent(0, "User Cleared the playlist.", 1);
    if (m_pDisplay)
        m_pDisplay->RedrawAll();
    m_Playlist.SaveToDefault();
    UpdateTitle();
    LogDeckActivity("Cleared");
}

void CMallowbyView::OnOpenUserPlaylist()
{
    // The menu entry stays enabled while the deck runs, so this test is what keeps a running
    // playlist from being replaced.
    if (IsRunning())
    {
        m_services.Message("You can't load a playlist while it is active.\nYou must stop it first.", "ERROR");
        return;
    }
    if (!AskUnsavedChanges())
        return;
    const std::string sysdat = m_services.SysdatFolder ? m_services.SysdatFolder() : std::string();
    CUserPlaylistSelectionDlg dialog(m_services.pSettings, m_hooks.UserName ? m_hooks.UserName() : std::string(),
                                     sysdat);
    // The dialog's user number is an index into m_users, so it is checked against both ends before
    // it is used below.
    if (!m_hooks.RunUserPlaylistDialog || !m_hooks.RunUserPlaylistDialog(dialog) || dialog.m_nUser < 0 ||
        dialog.m_nUser >= static_cast<int>(dialog.m_users.size()))
        return;
    const std::string folder = dialog.m_users[static_cast<size_t>(dialog.m_nUser)].strFolder;
    const unsigned nDeck = static_cast<unsigned>(dialog.m_nDeck);
    // Deck numbers count from 0 in file names: the first deck tries "$PLAY30B.DAT", then
    // "$PLAY30.DAT". The B file comes first because Save User Playlist writes that one, so the
    // last saved state is found again. Only the message below shows the number plus one.
    std::string file = folder + fmt::sprintf("$PLAY3%uB.DAT", nDeck);
    if (!FileExists(file))
        file = folder + fmt::sprintf("$PLAY3%u.DAT", nDeck);
    if (!FileExists(file))
    {
        // Nothing changes: the deck must not take that user's name for a playlist of its own,
        // or Save User Playlist would later write it into that user's folder.
        m_services.Message(fmt::sprintf("No playlist exists for User: %s Deck: %d", folder, dialog.m_nDeck + 1),
                           "ERROR");
        return;
    }
    if (CPlaylistCommand* pLine = m_Playlist.GetLine(0))
        pLine->LogEvent(0, fmt::sprintf("User is Loading User Playlist for User %s, Deck: %d.", folder, dialog.m_nDeck),
                        1);
    // On failure the remembered user, deck and folder keep their former values, so Save User
    // Playlist is not redirected to a playlist that did not load.
    if (!m_Playlist.Load(file, false, nullptr))
    {
        m_services.Message(fmt::sprintf("Unable to load playlist %s.", file), "Load Playlist");
        return;
    }
    m_Playlist.m_strName = fmt::sprintf("User_%s-Deck_%d", folder, dialog.m_nDeck);
    // The folder and deck number kept here are what Save User Playlist later builds its target
    // from.
    m_nUserPlaylistUser = dialog.m_nUser;
    m_nUserPlaylistDeck = dialog.m_nDeck;
    m_strUserPlaylistFolder = folder;
    if (m_pDisplay)
        m_pDisplay->RedrawAll();
    m_Playlist.SaveToDefault();
    m_Playlist.SavePlayState();
    // Enables the Save User Playlist entry through FileCommandEnabled.
    m_bUserPlaylistLoaded = true;
    UpdateTitle();
}

void CMallowbyView::OnSaveUserPlaylist()
{
    if (!m_bUserPlaylistLoaded)
    {
        m_services.Message("A User Playlist is not currently loaded, so it can not be saved.", "ERROR");
        return;
    }
    if (!CheckBeforeSave())
        return;
    // No file dialog and no overwrite question: the target follows from the loaded user and deck,
    // for example "$PLAY32B.DAT" for deck number 2. The file without the B is left as it was. A
    // failed save keeps the modified mark.
    if (!m_Playlist.Save(m_strUserPlaylistFolder +
                         fmt::sprintf("$PLAY3%uB.DAT", static_cast<unsigned>(m_nUserPlaylistDeck))))
        return;
    m_Playlist.m_bModified = 0;
    m_Playlist.SaveToDefault();
    UpdateTitle();
}

// Adds the rotation's entries to the present playlist without clearing it. Bracketed lines become
// Play Wave lines, the play-next marker becomes a label, and other text is ignored.
void CMallowbyView::OnLoadRotation()
{
    CIniCache* pStore = m_services.pSettings;
    const std::string defaultFolder = m_hooks.DefaultPlayFolder ? m_hooks.DefaultPlayFolder() : std::string();
    const std::string last = pStore ? pStore->GetString("Automation", "LoadRotationName", defaultFolder, true)
                                    : defaultFolder;
    DECK_AUDIO_FILE_CHOICE choice;
    choice.strPrompt = "Please select the rotation:";
    choice.strSettingsName = "LoadRotationDlg";
    choice.strExtensions = "rpl";
    const size_t nSeparator = last.find_last_of("/\\");
    // Splits the remembered path and keeps the separator with the folder: "D:/rot/day.rpl" gives
    // "D:/rot/" and "day.rpl". Before any choice was stored this is the default folder, so if that
    // ends in a separator the name is empty.
    choice.strFolder = nSeparator == std::string::npos ? std::string() : last.substr(0, nSeparator + 1);
    choice.strName = nSeparator == std::string::npos ? last : last.substr(nSeparator + 1);
    if (!m_hooks.ChooseAudioFile || !m_hooks.ChooseAudioFile(choice))
        return;
    const std::string path = WithExtension(WithSeparator(choice.strFolder) + choice.strName, ".rpl");
    // Stored before the file is opened, so the choice is offered again even if opening fails.
    if (pStore)
        pStore->PutString("Automation", "LoadRotationName", path);

    const bool bAllSkip = std::all_of(m_Playlist.m_Commands.begin(), m_Playlist.m_Commands.end(),
                                      [](const auto& pLine) { return pLine->GetType() == kTypeSkip; });
    int nInsert = bAllSkip ? 0 : FirstSelectedLine();
    // Kept so that it can be put back after the inserts: loading a rotation does not alter whether
    // the deck counts as having unsaved changes.
    const int bModified = m_Playlist.m_bModified;
    // Binary mode may leave a carriage return at the end of each line; Trimmed takes it off before
    // the last character is tested.
    std::ifstream file(ResolvePath(path), std::ios::binary);
    if (!file)
    {
        m_services.Message(fmt::sprintf("Can't open RPL file: \n\n%s", path), "Fatal Error");
        return;
    }
    // A line goes in above the insertion point; a refused insert (the last line holds a command
    // and the operator kept it) changes nothing.
    const auto insertLine = [this](int nLine, int nType) -> CPlaylistCommand* {
        const CPlaylistCommand* pOld = m_Playlist.GetLine(nLine);
        m_Playlist.InsertLine(nLine, nType, false, true);
        CPlaylistCommand* pNew = m_Playlist.GetLine(nLine);
        // A refused insert is recognised by the same pointer still standing at the line. The old
        // pointer is only compared, never followed, because the insert may have moved or removed
        // its command.
        return pNew != pOld && pNew && pNew->GetType() == nType ? pNew : nullptr;
    };
    std::string raw;
    // Stops at the end of the file or when the insertion point has passed the last playlist line.
    // A refused entry does not advance the point, so reading simply goes on.
    while (std::getline(file, raw) && nInsert < kPlaylistLines)
    {
        const std::string line = Trimmed(raw);
        if (line.empty())
            continue;
        if (line.front() == '[' || line.front() == '{' || line.back() == ']' || line.back() == '}')
        {
            std::string entry = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            // Only an entry with no colon and no leading separator gets the default folder:
            // "[song.wav]" and "[jazz/song.wav]" do, while "[D:/song.wav]" is used as written.
            if (entry.find(':') == std::string::npos && (entry.empty() || (entry[0] != '\\' && entry[0] != '/')))
                entry = defaultFolder + entry;
            CPlaylistCommand* pLine = insertLine(nInsert, kTypePlayWave);
            if (!pLine)
                continue;
            if (!pLine->SetFileName(entry))
            {
                // A Play Wave line that cannot hold a file goes out again.
                m_Playlist.DeleteLines(nInsert, 1);
                continue;
            }
            pLine->ResetTimes();
            // Moves on only for a play line that was kept, so the play lines follow the order of
            // the file and leave no holes for skipped entries.
            ++nInsert;
        }
        else if (line == kPlayNextMarker)
        {
            // The cast of a null pointer is null, so a refused insert needs no test of its own
            // here.
            if (auto* pLabel = dynamic_cast<CCommandLabel*>(insertLine(nInsert, kTypeLabel)))
                pLabel->m_strName = "Play The Following File Next";
        }
    }
    m_strRotationName = path;
    m_Playlist.m_bModified = bModified;
    // After a full list the insertion point is one past the end, so 2400 is brought back to 2399,
    // the last valid index.
    m_Playlist.OnEdited(std::min(nInsert, kPlaylistLines - 1));
    if (m_pDisplay)
        m_pDisplay->RedrawAll();
    m_Playlist.SaveToDefault();
}

void CMallowbyView::OnExportToWav()
{
    // Without the hook the question cannot be answered, and the export does not start.
    if (!m_hooks.AskYesNo ||
        !m_hooks.AskYesNo("Splice all PLAY WAV and RECORD BY NAME files into a single WAV file?", "Confirm"))
        return;
    CIniCache* pStore = m_services.pSettings;
    const std::string last = pStore ? pStore->GetString("Playlist Splice", "Spliced Filename", "", true) : "";
    const size_t nSeparator = last.find_last_of("/\\");
    std::string path;
    for (;;)
    {
        DECK_SAVE_FILE_DIALOG dialog;
        dialog.strTitle = "Spliced Clip";
        dialog.strFilter = "Wave Files (*.wav)|*.wav||";
        dialog.strDefaultExtension = "wav";
        dialog.bOverwritePrompt = true;
        dialog.strFolder = nSeparator == std::string::npos ? std::string() : last.substr(0, nSeparator + 1);
        dialog.strName = nSeparator == std::string::npos ? last : last.substr(nSeparator + 1);
        if (!m_hooks.RunSaveFileDialog || !m_hooks.RunSaveFileDialog(dialog) || dialog.strPath.empty())
            return;
        path = WithExtension(dialog.strPath, ".wav");
        // Tested after the extension is added, since "mix" typed in the dialog may be the existing
        // "mix.wav".
        if (!FileExists(path))
            break;
        const int nAnswer = m_hooks.AskYesNoCancel
                                ? m_hooks.AskYesNoCancel(fmt::sprintf(kOverwriteQuestion, path), kFileExistsCaption)
                                : kAnswerCancel;
        // Yes overwrites and No opens the dialog again with the remembered name. Any other answer,
        // or no hook to ask with, gives up the export.
        if (nAnswer == kAnswerYes)
            break;
        if (nAnswer != kAnswerNo)
            return;
    }
    // The name is stored before the splicing begins, so it is offered next time whatever the
    // outcome.
    if (pStore)
        pStore->PutString("Playlist Splice", "Spliced Filename", path);
    SpliceAudio(path);
}

// The result has three states: no value means the id is not one of this menu's, false means it is
// known but unavailable now, and true means it may run.
std::optional<bool> CMallowbyView::FileCommandEnabled(int nId) const
{
    switch (nId)
    {
    case ID_LOAD_KEY:
    case ID_LOAD:
    case ID_CLEAR:
    case ID_CLEAR_KEY: return !IsRunning();
    case ID_SAVE_KEY:
    case ID_SAVE:
    case ID_SAVE_AS:
    case ID_OPEN_USER_PLAYLIST:
    case ID_LOAD_ROTATION:
    case ID_EXPORT_TO_WAV: return true;
    case ID_SAVE_USER_PLAYLIST: return m_bUserPlaylistLoaded;
    // Without the log-import subsystem there is nothing to run.
    case ID_IMPORT_MUSIC:
    case ID_IMPORT_TRAFFIC:
    // These need both the import subsystem and a stopped deck; the two entries below are also
    // offered while the deck runs.
    case ID_SCHEDULE_MUSIC: return m_services.pLogImport != nullptr && !IsRunning();
    case ID_IMPORT_WEB_LOG:
    case ID_BUILD_PLAYLIST: return m_services.pLogImport != nullptr;
    default: return std::nullopt;
    }
}

// Returns whether the id belongs to this menu, not whether anything was done: a disabled command
// also gives true, so the caller can treat it as handled.
bool CMallowbyView::OnFileCommand(int nId)
{
    const std::optional<bool> bEnabled = FileCommandEnabled(nId);
    if (!bEnabled)
        return false;
    // A key runs only what its menu entry would offer.
    if (!*bEnabled)
        return true;
    // An id must have a case in FileCommandEnabled as well; one added only here would have
    // returned false above and never get this far.
    switch (nId)
    {
    case ID_LOAD_KEY:
    case ID_LOAD: OnOpenLoad(); break;
    case ID_SAVE_KEY:
    case ID_SAVE:
    // Save, its key and Save As share one handler, as OnSave asks for the file name each time.
    case ID_SAVE_AS: OnSave(); break;
    case ID_CLEAR:
    case ID_CLEAR_KEY: OnClear(); break;
    case ID_OPEN_USER_PLAYLIST: OnOpenUserPlaylist(); break;
    case ID_SAVE_USER_PLAYLIST: OnSaveUserPlaylist(); break;
    case ID_LOAD_ROTATION: OnLoadRotation(); break;
    case ID_EXPORT_TO_WAV: OnExportToWav(); break;
    case ID_IMPORT_MUSIC: OnImportLog(IDeckLogImport::kMusic); break;
    case ID_IMPORT_TRAFFIC: OnImportLog(IDeckLogImport::kTraffic); break;
    case ID_IMPORT_WEB_LOG: OnImportWebLog(); break;
    case ID_BUILD_PLAYLIST: OnBuildPlaylist(); break;
    case ID_SCHEDULE_MUSIC: OnScheduleMusic(); break;
    default: break;
    }
    return true;
}
