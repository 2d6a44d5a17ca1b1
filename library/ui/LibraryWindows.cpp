/*
 * Connects the media log view, the file chooser and the metadata editor to the running application
 * by filling their program-wide hook tables with lambdas. RegisterLibraryWindows is the entry: it
 * registers the document, frame and view classes under their names, then has three functions fill
 * the tables. Apart from a few pointers into theApp taken at registration, the lambdas read its
 * settings when they are called, so a dialog sees the values of the moment it opens. A typical
 * dialog hook takes its start value by reference and writes the choice back after acceptance. The
 * editor's preview channel factory also serves the chooser and the purge dialog.
 */
#include "library/ui/LibraryWindows.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "platform/Processes.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/services/StationFolderContext.h"
#include "audio/CAudioObject.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include "audio/ui/CAudioSearchDlg.h"
#include "library/ui/CCompressWavFileWarningDlg.h"
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CFileSelectNewIdxDlg.h"
#include "library/ui/CFileSelectSetupDlg.h"
#include "library/ui/CStretchJob.h"
#include "library/ui/CSyncronizeFoldersDlg.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "library/ui/CCheckRotationsDlg.h"
#include "library/ui/CDeleteDlg.h"
#include "library/ui/CMoveRotationsDlg.h"
#include "library/ui/CPathIntoInfoDlg.h"
#include "library/ui/CScanAudioDlg.h"
#include "library/ui/CSearchAndDestroyDlg.h"
#include "library/ui/CWaveLogPurgeOptionDlg.h"
#include "library/RotationMaintenance.h"
#include "ui/dialogs/CFolderSelectDlg.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/AppMessage.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QCoreApplication>

#include <algorithm>
#include "library/ui/CWaveLogDoc.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogView.h"

// The three registrations do not depend on their order: each assigns its own hooks and looks at
// another table only inside a lambda, when the hook runs. They do have to run before the first
// editor is made, because an editor copies the program's hooks at that point and would miss later
// ones.
void RegisterLibraryWindows()
{
    CRuntimeClass<CDocument>::Register<CWaveLogDoc>("CWaveLogDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CWaveLogFrame>("CWaveLogFrame");
    CRuntimeClass<CView>::Register<CWaveLogView>("CWaveLogView");
    RegisterWavelogEditor();
    RegisterFileSelect();
    RegisterMediaLogCommands();
}

namespace
{
// Whether the frame is a notepad on that file. The caption shows the file's name only, and lists of
// one name lie in several folders: the document's whole path tells them apart.
bool IsNotepadOn(const CPersisIniMDIChildWnd* pFrame, const std::string& path)
{
    // A frame may lack a view, a view its document, and a document its template; each gap is
    // passed on as null and ends in false below.
    const CView* pView = ViewOfFrame(pFrame);
    const CDocument* pDocument = pView ? pView->GetDocument() : nullptr;
    const CMultiDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    // A non-null template also proves that pDocument is set, so the path can be read in the last
    // operand. The template test keeps out other kinds of window that have the same file open.
    // Both paths go through ResolvePath, so the comparison is between resolved forms and not
    // between spellings.
    return pTemplate &&
           (pTemplate == theApp.m_pNotepadTemplate || pTemplate == theApp.m_pFileLogNotepadTemplate ||
            pTemplate == theApp.m_pRundownNotepadTemplate) &&
           ResolvePath(pDocument->GetPathName()) == ResolvePath(path);
}

// A rotation list from the media log: the notepad that already shows it comes forward (restored
// when minimised), otherwise the list opens in a new notepad.
void OpenRotationInNotepad(const std::string& path)
{
    // The first match ends the search. Both branches return straight after touching the window, so
    // the walk never goes on over a frame list that the activation might have changed.
    for (CPersisIniMDIChildWnd* pFrame : CPersisIniMDIChildWnd::GetFrameList())
    {
        if (!IsNotepadOn(pFrame, path))
            continue;
        // Restoring is all that happens to a minimised frame; the activation and the WM_REARRANGE
        // message below are for frames that are not minimised.
        if (pFrame->isMinimized())
        {
            pFrame->showNormal();
            return;
        }
        // mdiArea() is null for a frame that is not inside an MDI area; such a frame is just
        // raised.
        if (QMdiArea* pArea = pFrame->mdiArea())
            pArea->setActiveSubWindow(pFrame);
        pFrame->raise();
        SendAppMessage(theApp.m_pMainWnd, WM_REARRANGE, 0, 0);
        return;
    }
    // Reached when no open notepad matched, including when the frame list is empty. Without a
    // notepad template the command quietly does nothing.
    if (theApp.m_pNotepadTemplate)
        theApp.m_pNotepadTemplate->OpenDocumentFile(path);
}

// Rotation entries as the program's rotation engine finds them: a cut of any type it plays, a
// nested rotation, or a cut's alternate. A cut outside its dates is still found, with its header,
// so that the check can tell why it is reported.
class CEngineRotationCutLookup : public IRotationCutLookup
{
public:
    bool GetAudioFileFast(const std::string& defaultFolder, const std::string& entry, const CTime& reference,
                          int nDepth, std::string& path, std::shared_ptr<CAudioFileHeader>& header) override
    {
        // The engine reports through two channels, its return value and this count. An entry
        // counts as found when both are non-zero, so a call that returns non-zero but leaves
        // nFound at 0 is still a miss.
        int nFound = 0;
        // nDepth is handed on as received, so the nesting level the caller counts reaches the
        // engine. The path and the header come back through the caller's own variables.
        return theApp.PlayRotationEngine().GetAudioFileFast(defaultFolder, entry, false, &reference, false, true, false,
                                                            nullptr, &path, &header, &nFound, nullptr, nullptr,
                                                            nullptr, nDepth, nullptr) != 0 &&
               nFound != 0;
    }
};
} // namespace

// The media log's commands reach the program's editor, processes and newsroom link.
void RegisterMediaLogCommands()
{
    // A reference, not a copy: the assignments below must land in the program-wide table.
    WAVE_LOG_VIEW_HOOKS& hooks = CWaveLogView::ProgramHooks();
    hooks.OpenNotepad = OpenRotationInNotepad;
    // The mode has to be set between construction and DoModal, which acts on it. With mode 1 no
    // window appears, and true then means the cut was logged; otherwise it means Save Changes.
    hooks.EditInformation = [](const std::string& path, int nMode) {
        CWavelogEditorDlg editor(QApplication::activeWindow(), path);
        editor.m_nMode = nMode;
        return editor.DoModal() == IDOK;
    };
    hooks.SendObjectStatus = [](const std::string& path, const std::string& status) {
        theApp.SendNewsMakerObjectStatus(path, status, nullptr);
    };
    // True says that a valid process came back from the start, not that the program did its work:
    // the exit code is not looked at.
    hooks.StartProgram = [](const std::vector<std::string>& args, const std::string& workingFolder) {
        return RunProgramArguments(args, workingFolder).IsValid();
    };
    // The caller borrows the application's engine and must not delete it.
    hooks.RotationEngine = []() -> IPlayRotationEngine* { return &theApp.PlayRotationEngine(); };
    hooks.ProgramFolder = [] { return QCoreApplication::applicationDirPath().toStdString(); };
    // The application's stretch and squeeze: the job lives until it has ended, also when the
    // window that started it goes.
    hooks.StartStretch = [](const std::string& path) {
        // Filled anew for each job, so a changed stretch option counts from the next start.
        StretchSqueeze::SETTINGS settings;
        settings.bAllow = theApp.m_bAllowStretchShrink;
        settings.dMaxPercent = theApp.m_dStretchMaxPercentShrink;
        settings.standardLengthsMs = theApp.m_standardLengthsMs;
        settings.strBackupFolder = theApp.m_strStretchBackupPath;
        settings.strProcessor = theApp.m_strStretchExePath;
        // The application object is the parent, not the active window. Closing the window
        // therefore leaves the job running, while a job still there when the application object
        // goes is deleted with it.
        auto* pJob = new CStretchJob(settings, theApp.AudioFileHeaderCache(), theApp.m_stationConfig.szUserFolder,
                                     QCoreApplication::instance());
        // The user-interface hooks and the done notice are set before Start, so that a job that
        // ends early already finds both in place.
        pJob->SetUiHooks(CWaveLogView::ProgramHooks().ui);
        // The notice comes from the job itself, so deleting it here would destroy the object while
        // its own code is still running. deleteLater puts that off until control is back in the
        // event loop.
        pJob->SetDoneNotice([pJob](CStretchJob::Outcome) { pJob->deleteLater(); });
        pJob->Start(path, std::time(nullptr));
    };
    // The folder is both the starting point and the result; after Cancel this hook leaves the
    // caller's string alone.
    hooks.ChooseArchiveFolder = [](std::string& folder) {
        CSelectFolderDlg dialog(folder, 2, false, QApplication::activeWindow(), false, StationFolderContext());
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.GetSelectedPath();
        return true;
    };
    hooks.SynchronizeFolders = [] {
        CSyncronizeFoldersDlg dialog(theApp.GetSyncDirFile(), theApp.m_stationConfig.szUserFolder,
                                     theApp.m_iniCache.GetBool("MediaLog", "Sync Logging Enabled", false, false),
                                     QApplication::activeWindow());
        dialog.SetUiHooks(CWaveLogView::ProgramHooks().ui);
        dialog.DoModal();
    };
    // The cast yields null when there is no main window or it is of another class, and the command
    // then does nothing.
    hooks.SplitWithNotepad = [] {
        if (auto* pFrame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd))
            pFrame->OnZoomSplitNotepad();
    };
    // The maintenance commands go into the same table, passed by reference.
    RegisterMediaLogMaintenance(hooks);
}

// The maintenance commands' dialogs; the rotation check looks its entries up through the
// program's rotation engine.
void RegisterMediaLogMaintenance(WAVE_LOG_VIEW_HOOKS& hooks)
{
    // Accepting the dialog without a scope counts as Cancel. The three results are written
    // together after that test, so a caller that gets false still has its own values and never a
    // mixture.
    hooks.ChooseRotationCheck = [](CTime& date, int& nDays, int& nScope) {
        CCheckRotationsDlg dialog(CTime::GetCurrentTime(), QApplication::activeWindow());
        dialog.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
        if (dialog.DoModal() != QDialog::Accepted || dialog.m_nScope == CCheckRotationsDlg::kScopeUnset)
            return false;
        date = dialog.m_date;
        nDays = dialog.m_nDays;
        nScope = dialog.m_nScope;
        return true;
    };
    // The dialog's result code goes back unchanged; telling the answers apart is left to the
    // caller.
    hooks.AskDeleteRotationEntry = [](const ROTATION_CHECK_ENTRY& entry) {
        CDeleteDlg dialog(entry, QApplication::activeWindow());
        dialog.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
        return dialog.DoModal();
    };
    // The lookup holds no data, so a single static object serves every check. The pointer stays
    // valid after the hook returns and is not the caller's to delete.
    hooks.RotationCutLookup = []() -> IRotationCutLookup* {
        static CEngineRotationCutLookup lookup;
        return &lookup;
    };
    hooks.RelocateRotations = [] {
        CMoveRotationsDlg dialog(theApp.m_iniCache, theApp.m_strDefaultPlayPath, theApp.m_stationConfig.szUserFolder,
                                 theApp.m_strLogsPath, QApplication::activeWindow());
        dialog.DoModal();
    };
    // The notepads open text files of their own accord; the shell's "open" is the fall-back.
    hooks.OpenReport = [](const std::string& path) {
        // The shell is tried in two cases: there is no notepad template, or the template could not
        // open the file and returned null.
        if (theApp.m_pNotepadTemplate && theApp.m_pNotepadTemplate->OpenDocumentFile(path))
            return;
        // The hook is looked up at the time of the call, so one that is set after this
        // registration still counts. The test matters because calling an empty std::function
        // throws.
        if (const auto& shellOpen = CWaveLogView::ProgramHooks().ShellOpen)
            shellOpen(path, {});
    };
    // The caller's moment fills the dialog at first and is replaced only after acceptance.
    hooks.ChooseExpiryMoment = [](CTime& moment) {
        CScanAudioDlg dialog(moment, QApplication::activeWindow());
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        moment = dialog.m_result;
        return true;
    };
    // One dialog for the whole walk keeps its preview channel between cuts; it goes (and its
    // channel with it) when the purge ends.
    static QPointer<CWaveLogPurgeOptionDlg> s_pPurgeDialog;
    hooks.PurgeOption = [](const std::string& folder, const std::string& name, const std::string& expiry) {
        // QPointer turns null by itself when the dialog is destroyed, be it by PurgeEnded or along
        // with its parent, the main window. Testing it therefore tells reliably whether a new
        // dialog is needed, and a second purge starts with a fresh one.
        if (!s_pPurgeDialog)
        {
            s_pPurgeDialog = new CWaveLogPurgeOptionDlg(theApp.m_pMainWnd);
            // Set once per dialog, right after creation and before the dialog is first shown.
            s_pPurgeDialog->MakePreviewChannel = CWavelogEditorDlg::ProgramDialogs().MakePreviewChannel;
        }
        // The dialog is reused, so the file must be set before each showing; otherwise it would
        // still present the previous cut.
        s_pPurgeDialog->SetFile(folder, name, expiry);
        // Cancel is reported as -1, whatever action the dialog holds. After IDOK the chosen action
        // is returned as it stands.
        return s_pPurgeDialog->DoModal() == IDOK ? s_pPurgeDialog->m_nAction : -1;
    };
    // Deleting null does nothing, so a purge that never had to ask can end here too.
    hooks.PurgeEnded = [] { delete s_pPurgeDialog.data(); };
    hooks.ChooseMoveFolder = [](std::string& folder) {
        CSelectFolderDlg dialog(folder, 1, false, QApplication::activeWindow(), false, StationFolderContext());
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.GetSelectedPath();
        return true;
    };
    // Unlike the hooks that return true or false, this one ignores how the dialog was closed: the
    // name it holds at the end goes back to the caller in any case.
    hooks.SearchAndDestroy = [](std::string& name) {
        CSearchAndDestroyDlg dialog(CSearchAndDestroy::FolderListPath(theApp.m_stationConfig.szHomeFolder),
                                    theApp.m_bTVMode, QApplication::activeWindow());
        dialog.m_ui.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
        dialog.m_strFileName = name;
        dialog.DoModal();
        name = dialog.m_strFileName;
    };
    // The editor opens with an empty path, as its values are meant for many cuts. The callback
    // runs while the editor still exists on this stack frame, so it must finish its work with the
    // reference and not keep it. After Cancel it is not called at all.
    hooks.RunMassUpdateEditor = [](const std::function<void(const CWavelogEditor&)>& apply) {
        CWavelogEditorDlg editor(QApplication::activeWindow(), std::string());
        if (editor.DoModal() != IDOK)
            return false;
        apply(editor);
        return true;
    };
    // The three codes are preset from the caller's array and replaced as a whole on acceptance.
    hooks.ChoosePathIntoInfoFields = [](std::array<int, 3>& codes) {
        CPathIntoInfoDlg dialog(codes, QApplication::activeWindow());
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        codes = dialog.m_codes;
        return true;
    };
}

namespace
{
// The chooser's program-wide reading choices, as the setup dialog changes them.
FILE_SELECT_FLAGS& ProgramFileSelectFlags()
{
    // The static gives the flags one fixed address for the life of the program, which the pFlags
    // pointers handed to choosers rely on.
    static FILE_SELECT_FLAGS flags;
    return flags;
}
} // namespace

// Every chooser takes the settings the program holds when it opens, and the program's dialogs.
void RegisterFileSelect()
{
    FILE_SELECT_DLG_HOOKS& hooks = CFileSelectDlg::ProgramHooks();
    // The argument is the chooser's own set of hooks, not the program-wide table: what is assigned
    // here belongs to that chooser.
    hooks.Prepare = [](FILE_SELECT_DLG_HOOKS& chooser) {
        FILE_SELECT_FLAGS& flags = ProgramFileSelectFlags();
        // The application's settings are the master copy and overwrite the shared flags at each
        // opening, which is why Setup has to write its changes back to theApp. The values are
        // matched by position, so reordering the structure's fields would mix up the choices
        // without a compile error.
        flags = {theApp.m_bFileSelectDisplayListEveryTime, theApp.m_bFileSelectAlways, theApp.m_bFileSelectOnSelect,
                 theApp.m_bFileSelectOnFilter};
        chooser.pFlags = &flags;
        chooser.pSettings = &theApp.m_iniCache;
        // Rotations and bare cut names resolve to the cut the program would play.
        chooser.pRotation = &theApp.PlayRotationEngine();
        chooser.Tick = [] { return theApp.GetTickCount64(); };
        chooser.strDefaultPlayPath = theApp.m_strDefaultPlayPath;
        chooser.Trace = [](const std::string& text) { theApp.WriteTraceLog(text); };
        chooser.bShowHundredths = theApp.m_bShowHundredths;
        // With logging off the file name is not touched. With it on, a personal folder of C:\Data
        // gives C:\Data\FileSelect\FileSelect.log.
        if (theApp.m_iniCache.GetBool("FileSelect", "EnableFileSelectLog", false, false))
            chooser.strLogFile = AppendBackslash(theApp.m_strPersonalFolder) + "FileSelect\\FileSelect.log";
        // The notice is on unless the setting turns it off, the reverse of the log above.
        chooser.bShowMissingIndexNotice =
            theApp.m_iniCache.GetBool("FileSelect", "Display File Select Idx Missing Error Msg", true, false);
        chooser.bWarnIfAcmWaveFile = theApp.m_bWarnIfAcmWaveFile;
        chooser.bCheckSampleRate = theApp.m_bCheckSampleRate;
        chooser.nSampleRateAllowed = theApp.m_nSampleRateAllowed;
        chooser.ui.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
        // The editor's preview channel carries the identifier the chooser expects as well.
        static_assert(CFileSelectDlg::kPreviewId == CWavelogEditorDlg::kPreviewId);
        // The factory is fetched when a chooser opens, by which time the editor's registration has
        // run, although the two registrations know nothing of each other.
        chooser.MakePreviewChannel = CWavelogEditorDlg::ProgramDialogs().MakePreviewChannel;
    };
    // The chooser and the metadata editor share this one header cache, so dropping a file through
    // the hook below affects both.
    hooks.GetHeader = [](const std::string& path, int64_t maxAgeMs) {
        return theApp.AudioFileHeaderCache().GetHeader(path, maxAgeMs);
    };
    hooks.DropFromCache = [](const std::string& path) { theApp.AudioFileHeaderCache().RemoveFile(path); };
    // Shown on the user-interface thread while the pass goes on.
    hooks.MissingIndexNotice = [] {
        // Queued on the application object, the notice runs in that object's thread, where widgets
        // must live, and the call returns at once. The caller neither waits for the user nor
        // learns when the notice was closed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                CFileSelectNewIdxDlg notice(QApplication::activeWindow());
                notice.exec();
            },
            Qt::QueuedConnection);
    };
    // The mode stays at the editor's default here. True means the editor ended with IDOK, so the
    // cut's data may have changed.
    hooks.OpenEditor = [](const std::string& path) {
        CWavelogEditorDlg editor(QApplication::activeWindow(), path);
        return editor.DoModal() == IDOK;
    };
    hooks.ShellOpen = [](const std::string& path) {
        if (const auto& shellOpen = CWaveLogView::ProgramHooks().ShellOpen)
            shellOpen(path, {});
    };
    hooks.PickFolder = [](std::string& folder, bool bCustomFolderOption) {
        // Advanced navigation swaps in a different dialog. The custom folder option is passed to
        // the plain dialog only; in the advanced case it has no effect.
        if (theApp.m_bAdvancedNavigation)
        {
            CFolderSelectDlg dialog(StationFolderContext(), QApplication::activeWindow());
            dialog.m_strPath = folder;
            if (dialog.DoModal() != IDOK)
                return false;
            folder = dialog.m_strPath;
            return true;
        }
        CSelectFolderDlg dialog(folder, 1, false, QApplication::activeWindow(), bCustomFolderOption,
                                StationFolderContext());
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.GetSelectedPath();
        return true;
    };
    hooks.AskFilterText = [](std::string& text) {
        // The current filter text is preset, so the user can refine it; Cancel keeps the old text.
        CAudioSearchDlg dialog(QApplication::activeWindow());
        dialog.m_strSearchText = text;
        if (dialog.DoModal() != IDOK)
            return false;
        text = dialog.m_strSearchText;
        return true;
    };
    hooks.BrowseFile = [](std::string& path, const std::string& folder) {
        CQVFileDialog dialog(true, "wav", std::string(),
                             "Audio Files (*.wav, *.mp3, *.mpg)|*.wav;*.mp3;*.mp2|All Files (*.*)|*.*||");
        dialog.setWindowTitle("Select Path");
        // Qt needs a path of the platform it runs on, so the folder is resolved first and not
        // handed over as stored.
        dialog.setDirectory(QString::fromStdString(ResolvePath(folder)));
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        path = dialog.GetPathName();
        return true;
    };
    hooks.Setup = [](QWidget* pParent) {
        // The dialog works on the same flags object that choosers point to, so a chooser that is
        // already open sees the changes without being prepared again.
        FILE_SELECT_FLAGS& flags = ProgramFileSelectFlags();
        CFileSelectSetupDlg dialog(theApp.m_iniCache, flags, pParent);
        dialog.exec();
        // Copied back however the dialog was closed, as its result is not checked. Without this
        // the next Prepare would overwrite the user's choices with the old ones.
        theApp.m_bFileSelectDisplayListEveryTime = flags.bDisplayListEveryTime;
        theApp.m_bFileSelectAlways = flags.bAlways;
        theApp.m_bFileSelectOnSelect = flags.bOnSelect;
        theApp.m_bFileSelectOnFilter = flags.bOnFilter;
    };
    hooks.CompressedWaveWarning = [](QWidget* pParent) {
        CCompressWavFileWarningDlg notice(pParent);
        notice.exec();
    };

    // The program's own commands that ask for a file.
    theApp.m_programHooks.SelectFile = [](FILE_CHOICE_REQUEST& request) {
        // A request without a settings name uses the chooser's default section, so such requests
        // share one set of stored settings.
        CFileSelectDlg chooser(QApplication::activeWindow(), request.strSettingsName.empty()
                                                                 ? std::string(CFileSelectDlg::kDefaultSection)
                                                                 : request.strSettingsName);
        chooser.m_strPrompt = request.strPrompt;
        chooser.m_strFolder = request.strFolder;
        // One member serves both ways: it carries the file mask in and, after IDOK, the chosen
        // file name out.
        chooser.m_strFileName = request.strMask;
        chooser.SetExtensionFilter(request.strFileTypes);
        chooser.SetHelpTopic(request.strHelpTopic);
        // The two restrictions are applied only when the request asks for them; a length of 0 or
        // less leaves the chooser's own limit in place.
        if (request.bExcludeTextFiles)
            chooser.SetExcludeTextFiles(1);
        if (request.nMaxNameLength > 0)
            chooser.SetMaxNameLength(request.nMaxNameLength);
        if (chooser.DoModal() != IDOK)
            return false;
        // Folder and name are returned in separate fields. After Cancel this point is not reached
        // and the request stays as it was.
        request.strFolder = chooser.m_strFolder;
        request.strFile = chooser.m_strFileName;
        return true;
    };

    // Add's review: the editor in mode 2 on the header the copy will carry.
    CWaveLogView::ProgramHooks().ReviewMetadata = [](CAudioFileHeader& header, const std::string& name,
                                                     const std::string& source, const std::string& destination) {
        // The bare name is given as the editor's path, while the actual places travel in the
        // source and destination members.
        CWavelogEditorDlg editor(QApplication::activeWindow(), name);
        editor.m_nMode = CWavelogEditor::kModeReview;
        // The editor gets a pointer to the caller's header and no ownership. As the editor is a
        // local object and DoModal blocks, the header outlives its use.
        editor.m_pHeader = &header;
        editor.m_strSourcePath = source;
        editor.m_strDestinationPath = destination;
        // The result is dropped and the hook returns nothing, so the caller cannot tell Cancel
        // from Save.
        editor.DoModal();
    };
}

// The metadata editor reads what the program read at start-up each time it opens; the category
// and status names are reloaded then.
void RegisterWavelogEditor()
{
    // Cache and engine are stored as pointers into the application object, so editors work on the
    // shared instances and must not outlive them.
    CWavelogEditorDlg::ProgramHooks().pCache = &theApp.AudioFileHeaderCache();
    // A bare cut name resolves to the cut the program would play; the engine takes its settings
    // when start-up has read them.
    CWavelogEditorDlg::ProgramHooks().pRotation = &theApp.PlayRotationEngine();
    CWavelogEditorDlg::ProgramHooks().Tick = [] { return theApp.GetTickCount64(); };
    // Save tells the newsroom the cut changed, as the media log's bulk update does.
    CWavelogEditorDlg::ProgramHooks().SendMosObjectStatus = [](const std::string& path, const std::string& status) {
        theApp.SendNewsMakerObjectStatus(path, status, nullptr);
    };
    CWavelogEditorDlg::ProgramUiHooks().ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    CWavelogEditorDlg::ProgramDialogs().ShellOpen = [](const std::string& path) {
        if (const auto& shellOpen = CWaveLogView::ProgramHooks().ShellOpen)
            shellOpen(path, {});
    };
    CWavelogEditorDlg::ProgramDialogs().MakePreviewChannel = []() -> std::unique_ptr<CAudioObject> {
        // The services are fetched for each new channel, so the channel is built with what the
        // application offers at that moment.
        const AUDIO_CHANNEL_SERVICES services = theApp.ChannelServices();
        // The identifier comes back with the channel's messages, which is how their receiver knows
        // them as preview messages. Ownership goes to the caller, so the channel ends with the
        // dialog that holds it.
        auto pChannel = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF,
                                                       CWavelogEditorDlg::kPreviewId, services);
        // A negative device number is raised to 0, while others pass unchanged: -1 gives 0 and 3
        // stays 3.
        pChannel->SetDevice(std::max(0, theApp.m_nPreviewAudioDevice));
        pChannel->SetBufferCount(theApp.m_nAudioBuffers);
        pChannel->SetRequiredSampleRate(theApp.m_bCheckSampleRate, theApp.m_nSampleRateAllowed);
        return pChannel;
    };
    CWavelogEditorDlg::ProgramSettings() = [] {
        WAVELOG_EDITOR_SETTINGS settings;
        // The display array sets the number of rounds, and the same index is used for the labels
        // and the application's field table. Both must be at least as long, with their rows in the
        // same order.
        for (size_t i = 0; i < settings.bDisplay.size(); ++i)
        {
            settings.bDisplay[i] = theApp.m_waveLogEditorFields[i].bDisplay;
            settings.strLabel[i] = theApp.m_waveLogEditorFields[i].strLabel;
        }
        settings.nStopDateIncrement = theApp.m_nDefaultStopDateIncrement;
        settings.strDefaultPlayPath = theApp.m_strDefaultPlayPath;
        settings.bObeyStartAndStopDates = theApp.m_bObeyStartAndStopDates;
        settings.bWriteAlbumYearIsrcToIdxNull = theApp.m_bWriteAlbumYearIsrcToIdxNull;
        settings.bZeviMasterEnable = theApp.m_iniCache.GetBool("ZEVI", "MasterEnable", false, false);
        // The names are loaded on every call and not kept from start-up, so edits to either list
        // show in the next editor that is opened.
        settings.categories = theApp.LoadCategoryNames();
        settings.statuses = theApp.LoadStatusNames();
        settings.strHyperLinkOpen = theApp.m_strHyperLinkOpen;
        settings.strHyperLinkMiddle = theApp.m_strHyperLinkMiddle;
        settings.strHyperLinkEnd = theApp.m_strHyperLinkEnd;
        // Read from the settings cache, with 90 as the value when the entry is missing.
        settings.nTrimThrottle = theApp.m_iniCache.GetInt("App", "Throttle", 90, false);
        return settings;
    };
}
