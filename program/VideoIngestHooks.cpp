/*
 * Runs two video jobs for the application. For the ingest command, CVideoIngest works on a
 * snapshot of the settings and turns to CAppIngestHost whenever it needs a dialog, a newsroom
 * list, a message queue or a program start. For the index job, StartIndexJob starts the worker and
 * its progress window, and the heartbeat's hooks later remove both and run the caller's completion
 * function. The job state lives in the application and blocks a second start until it is idle
 * again.
 */
#include "program/VideoIngestHooks.h"

#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "shell/services/StationFolderContext.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/PathText.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "newsroomlink/CMosLink.h"
#include "newsroomlink/ui/CSelectPlaceHolderDlg.h"
#include "newsroomlink/ui/CSelectRundownDlg.h"
#include "platform/Processes.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/DialogResult.h"
#include "video/ui/CIngestDlg.h"
#include "video/ui/CIngestProgressDlg.h"

#include <QApplication>

namespace
{

// The placeholder list's selection mode of items that no file fills yet.
constexpr int kUnassignedItems = 0;

// The ingest command's view of the program.
class CAppIngestHost : public IIngestHost
{
public:
    // Only stores the references: the host is created while its CVideoIngestHooks is still being
    // constructed, so nothing of the hooks may be used here.
    CAppIngestHost(CQVApp& app, CVideoIngestHooks& hooks) : m_app(app), m_hooks(hooks) {}

    CTime Now() override { return m_app.m_clock.Now(); }
    bool AskYesNo(const std::string& text) override { return m_app.m_uiHooks.AskYesNo(text); }
    void ShowError(const std::string& text) override
    {
        // The captioned box is an optional hook; without it the same text goes to the plain
        // message box.
        if (m_app.m_uiHooks.MessageBoxCaptioned)
            m_app.m_uiHooks.MessageBoxCaptioned(text, "Fatal Error");
        else
            m_app.m_uiHooks.MessageBox(text);
    }
    bool ChooseSourceFile(const std::string& fileTypes, std::string& folder, std::string& name) override
    {
        if (!m_app.m_programHooks.SelectFile)
            return false;
        // The name goes in as the browser's mask and comes back as the chosen file. Folder and
        // name are written only after a choice, so a cancelled one leaves both as they were.
        FILE_CHOICE_REQUEST request;
        request.strPrompt = "Please select the filename to ingest:";
        request.strFolder = folder;
        request.strMask = name;
        request.strFileTypes = fileTypes;
        request.strSettingsName = "IngestFromVideoFileBrowseDlg";
        if (!m_app.m_programHooks.SelectFile(request))
            return false;
        folder = request.strFolder;
        name = request.strFile;
        return true;
    }
    bool ChooseDestination(const std::string& initialFolder, std::string& folder) override
    {
        CSelectFolderDlg dialog(initialFolder, 1, false, QApplication::activeWindow(), true, StationFolderContext());
        dialog.SetUiHooks(m_app.m_uiHooks);
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.GetSelectedPath();
        return true;
    }
    // The application's switches decide which buttons are offered. The dialog's result code is
    // passed on unchanged, so the ingest itself must tell the buttons apart.
    int RunIngestDialog(const std::string& fromText, const std::string& toText) override
    {
        INGEST_BUTTONS buttons;
        buttons.bIngestAndUpdate = m_app.m_bIngestAndUpdateButton;
        buttons.bIngestNoUpdate = m_app.m_bIngestAndDontUpdateButton;
        buttons.bIngestAllFiles = m_app.m_bIngestAllFilesButton;
        buttons.bAssignPlaceHolder = m_app.m_bIngestToPlaceHolderButton;
        CIngestDlg dialog(m_app.m_iniCache, buttons);
        dialog.m_strFrom = fromText;
        dialog.m_strTo = toText;
        return dialog.DoModal();
    }
    bool ReadPrescan() override { return m_app.m_iniCache.GetBool("Ingest", "PrescanFile", false, true); }
    // Stored twice: the member serves the next ingest in this session, the settings entry keeps
    // the folder beyond it.
    void StoreIngestFromPath(const std::string& folder) override
    {
        m_app.m_strIngestFromPath = folder;
        m_app.m_iniCache.PutString("Ingest", "IngestFromPath", folder);
    }
    // The editor works through the pointer on the caller's own header, which must live until the
    // dialog ends. The file name is edited as a copy and handed back only on OK.
    bool EditMetadata(CAudioFileHeader& header, const std::string& sourceFolder, const std::string& outputFolder,
                      std::string& fileName, int nMode) override
    {
        CWavelogEditorDlg editor(QApplication::activeWindow(), std::string());
        editor.m_nMode = nMode;
        editor.m_pHeader = &header;
        editor.m_strSourcePath = sourceFolder;
        editor.m_strDestinationPath = outputFolder;
        editor.m_strFileName = fileName;
        if (editor.DoModal() != IDOK)
            return false;
        fileName = editor.m_strFileName;
        return true;
    }
    void PollNewsMakerEvents() override { m_app.UpdatePlaceHolderFile(); }
    // The login comes before the request for the rundown list, which PickRundown then reads from
    // the application.
    void PrepareRundowns() override
    {
        m_app.NewsMakerLogin();
        m_app.GetRundownList();
    }
    // Null means cancelled or no valid row: with three rundowns, 0 to 2 are accepted, while -1 and
    // 3 give null. The result points into this host and holds only until the next pick.
    const NM_RUN_DOWN* PickRundown() override
    {
        CSelectRundownDlg dialog(m_app, m_app.m_iniCache, m_app.m_uiHooks, QApplication::activeWindow());
        if (dialog.DoModal() != IDOK || dialog.m_nSelected < 0 ||
            dialog.m_nSelected >= static_cast<int>(m_app.m_runDowns.size()))
            return nullptr;
        // Copied out of the application's list, so the caller's rundown survives a refill of that
        // list.
        m_rundown = *m_app.m_runDowns[static_cast<size_t>(dialog.m_nSelected)];
        return &m_rundown;
    }
    const NM_PLACE_HOLDER* PickPlaceHolder(const NM_RUN_DOWN& rundown, const std::string& caption) override
    {
        // The list must be requested before the dialog is made, or it would open on the
        // placeholders of an earlier rundown.
        FetchPlaceHolders(rundown.Id);
        CSelectPlaceHolderDlg dialog(m_app, m_app.m_iniCache, m_app.m_uiHooks, QApplication::activeWindow());
        dialog.m_strCaption = caption;
        dialog.m_strPrompt = caption;
        dialog.m_nSelected = 0;
        dialog.m_strHelpTopic = "SelectPlaceHolderFilenameDlg";
        if (dialog.DoModal() != IDOK || dialog.m_nSelected < 0 ||
            dialog.m_nSelected >= static_cast<int>(m_app.m_placeHolders.size()))
            return nullptr;
        // A copy: an answer arriving later may refill the list.
        m_placeHolder = *m_app.m_placeHolders[static_cast<size_t>(dialog.m_nSelected)];
        return &m_placeHolder;
    }
    void QueueMosMessage(const std::string& body) override { m_app.MosLink().QueueMosMessage(body, 0, 0, nullptr); }
    void QueueNcsMessage(const std::string& body) override { m_app.MosLink().QueueNcsMessage(body, 0, 0, nullptr); }
    // The newsroom link's own counter, written through at once like every identifier it sends.
    int TakeMessageId() override { return m_app.MosLink().NextMessageId(); }
    // A function set on the hooks object takes the start over, and its answer is final, even when
    // false. Only when none is set are the arguments run directly.
    bool StartProgram(const std::vector<std::string>& args) override
    {
        if (m_hooks.StartProgram)
            return m_hooks.StartProgram(args);
        return RunProgramArguments(args).IsValid();
    }

private:
    // The rundown's unassigned items: each story's from NewsMaker or Rundown Creator, in story
    // order; the newsroom computer sends its placeholders in answer to the running-order request.
    void FetchPlaceHolders(const std::string& rundownId)
    {
        m_app.GetStoryList(rundownId);
        // Cleared once, before the loop: since the fetches append, clearing for each story would
        // leave only the last one's items.
        m_app.ClearRundownItems();
        // Each fetch only appends items: the story list stays as it is while it is walked.
        for (const auto& pStory : m_app.m_stories)
            m_app.GetPlaceHolderList(pStory->Id, kUnassignedItems);
        m_app.RequestMosRunningOrder(rundownId, false);
    }

    CQVApp& m_app;
    CVideoIngestHooks& m_hooks;
    // Storage behind the pointers that PickRundown and PickPlaceHolder return; each new successful
    // pick overwrites its own.
    NM_RUN_DOWN m_rundown;
    NM_PLACE_HOLDER m_placeHolder;
};

} // namespace

CVideoIngestHooks::CVideoIngestHooks(CQVApp& app) : m_app(app), m_pHost(std::make_unique<CAppIngestHost>(app, *this))
{
}

CVideoIngestHooks::~CVideoIngestHooks()
{
    // The job goes first, while the progress data and the indexer it was given still exist; as
    // members they are destroyed only after this body.
    m_pJob.reset();
    // The QPointer turns null when the window was deleted elsewhere, and deleting null does
    // nothing, so the window is not freed twice.
    delete m_pProgressDlg.data();
}

// Returned by value and built anew for each ingest: a setting changed while one runs takes effect
// with the next.
INGEST_SETTINGS CVideoIngestHooks::Settings() const
{
    CQVApp& app = m_app;
    INGEST_SETTINGS s;
    s.strJobFile = app.m_iniCache.GetString("Ingest", "DatFilename", AppendBackslash(app.m_strSysdatPath) + "Ingest.dat",
                                            true);
    s.strOutputTable = app.GetIngestDirFile();
    s.strHomeFolder = app.m_stationConfig.szHomeFolder;
    s.bTVMode = app.m_bTVMode;
    s.nVideoMode = app.m_nVideoMode;
    s.nNewsroomProvider = app.m_nMosProvider;
    s.nIngestMosProvider = app.m_nIngestMosProvider;
    s.bBatchRequiresNewMetadata = app.m_bBatchIngestRequiresNewMetadata;
    s.bSingleRequiresNewMetadata = app.m_bSingleIngestRequiresNewMetadata;
    s.strNewsMakerServer = app.m_strNewsMakerServer;
    s.strNewsMakerUser = app.m_strNewsMakerUser;
    s.strNewsMakerPassword = app.m_strNewsMakerPassword;
    s.strNewsMakerDescription = app.m_strNewsMakerDescription;
    s.strNewsMakerDomain = app.m_strNewsMakerDomain;
    s.strPlaceHolderPrefix = app.m_strNewsMakerPlaceHolderPrefix;
    s.nStradisStandard = app.m_nVideoStandard;
    s.nGrabFrameShotProvider = app.m_nGrabFrameShotProvider;
    s.strGrabFrameShotExe = app.m_strGrabFrameShotExe;
    s.nGrabFrameShot = app.m_nGrabFrameShot;
    s.nGrabFrameShotHeight = app.m_nGrabFrameShotHeight;
    s.nGrabFrameShotWidth = app.m_nGrabFrameShotWidth;
    s.strMosId = app.m_strMosId;
    s.strNcsId = app.m_strNcsId;
    s.bSendMosBeforeIngesting = app.m_bSendIngestMosBeforeIngesting;
    s.bIngestSendsMosViaQV = app.m_bIngestSendsMosViaQV;
    // Without entries of their own, the command server is taken to be on this PC, at port 60500.
    s.strCommandServerAddress = app.m_iniCache.GetString("TCPIP Command", "Server PC TCPIP Address", "127.0.0.1", false);
    s.nCommandServerPort = app.m_iniCache.GetInt("TCPIP Command", "Port number", 60500, false);
    s.metadata = app.AudioFileHeaderCache().GetMetadataSettings();
    return s;
}

// The last source folder goes into the ingest and is read back whether or not it started, so the
// next one begins from the folder it reports.
bool CVideoIngestHooks::IngestVideoFile(bool bDeleteSourceWhenDone)
{
    CVideoIngest ingest(*m_pHost, Settings(), m_app.m_strIngestFromPath);
    const bool bStarted = ingest.IngestVideoFile(bDeleteSourceWhenDone);
    m_app.m_strIngestFromPath = ingest.IngestFromPath();
    return bStarted;
}

// Tests the shared state, not the job object: any state other than idle counts as running, so a
// job can still count after its worker's last step.
bool CVideoIngestHooks::IsIndexJobRunning() const
{
    return m_app.m_nIngestJobState != CQVAppHeartbeat::kIngestIdle;
}

void CVideoIngestHooks::StartIndexJob(const std::string& folder, const std::string& name,
                                      std::function<void()> whenDone)
{
    // A request during a running job is dropped whole: its whenDone is neither stored nor called,
    // and the first caller's stays in place.
    if (IsIndexJobRunning())
        return;
    m_whenDone = std::move(whenDone);
    // The worker keeps no statistics of the cache: those belong to the user-interface thread.
    AUDIO_METADATA_SETTINGS settings = m_app.AudioFileHeaderCache().GetMetadataSettings();
    settings.pStatistics = nullptr;
    m_pJob = std::make_unique<CIngestIndexJob>(m_pIndexer, m_progress, m_app.m_nIngestJobState, settings);
    // Counts and texts are reset before the window opens, so it does not show those of the job
    // before.
    m_progress.SetFiles(1, 1);
    m_progress.SetTexts("", "");
    ShowIngestProgress();
    // The worker starts last, when the completion function, the progress data and the window are
    // in place, since a short job may end almost at once.
    m_pJob->Start(AppendBackslash(folder), name);
}

void CVideoIngestHooks::ShowIngestProgress()
{
    // The progress object is reused from job to job; a cancel left from the last one would
    // otherwise still be set for this one.
    m_progress.ClearCancel();
    delete m_pProgressDlg.data();
    m_pProgressDlg = new CIngestProgressDlg(m_progress);
    // The application keeps its own pointer to the window, and CleanUpIngest must clear it again.
    m_app.m_pIngestProgressDlg = m_pProgressDlg;
    m_pProgressDlg->show();
}

void CVideoIngestHooks::CleanUpIngest()
{
    // Taken before the job is destroyed, because the path goes with it. Without a job it stays
    // empty, and the header cache is left alone.
    const std::string path = m_pJob ? m_pJob->Path() : std::string();
    m_pJob.reset();
    // Cleared before the window is deleted, so that the application does not keep the address of a
    // dead window.
    m_app.m_pIngestProgressDlg = nullptr;
    delete m_pProgressDlg.data();
    // The file was measured afresh behind the cache's back.
    if (!path.empty())
        m_app.AudioFileHeaderCache().RemoveFile(path);
}

void CVideoIngestHooks::ShowIngestResult()
{
    // Moved out and cleared before the call, because the function may start another index job and
    // so store a new m_whenDone; clearing afterwards would lose that one. It also makes each
    // function run only once.
    std::function<void()> whenDone = std::move(m_whenDone);
    m_whenDone = nullptr;
    if (whenDone)
        whenDone();
}

void ConnectVideoIngest(CQVApp& app, std::unique_ptr<CVideoIngestHooks>& pHooks)
{
    // Made only once, as the functions below hold a reference to the object; replacing it would
    // leave those already stored dangling.
    if (!pHooks)
        pHooks = std::make_unique<CVideoIngestHooks>(app);
    CVideoIngestHooks& hooks = *pHooks;
    app.m_programHooks.IngestVideoFile = [&hooks](const std::string&, const std::string&, bool) {
        hooks.IngestVideoFile(true);
    };
    app.m_programHooks.IsIndexJobRunning = [&hooks] { return hooks.IsIndexJobRunning(); };
    app.m_programHooks.StartIndexJob = [&hooks](const std::string& folder, const std::string& name,
                                                std::function<void()> whenDone) {
        hooks.StartIndexJob(folder, name, std::move(whenDone));
    };
    app.m_heartbeatHooks.CleanUpIngest = [&hooks] { hooks.CleanUpIngest(); };
    app.m_heartbeatHooks.ShowIngestResult = [&hooks] { hooks.ShowIngestResult(); };
}
