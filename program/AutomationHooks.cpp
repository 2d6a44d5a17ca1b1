/*
 * Joins the application object to the automation engine through one table of services: pointers to
 * live settings, callbacks and dialogs. ConnectAutomation creates the hooks once, copies the play
 * engine settings, publishes the table and then connects the video, play, device and message
 * commands; ConnectAutomationChannels adds the channel services in a separate call. The same hooks
 * object answers the shell's questions about open decks and starts or stops them. The table points
 * into both the application and the hooks object, so both must outlive its use.
 */
#include "program/AutomationHooks.h"

#include "shell/app/AppStrings.h"
#include "automation/ui/AutoFillDialogs.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "shell/services/CMacroRunner.h"
#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "shell/dialogs/FileDialog.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CCommandCustomDlg.h"
#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "program/VideoHooks.h"
#include "program/DeviceCommandHooks.h"
#include "program/MessageCommandHooks.h"
#include "program/PlayCommandHooks.h"
#include "video/ui/VideoEditorWindows.h"
#include "automation/ui/CommandEditorWindows.h"
#include "automation/ui/CommandPickerWindows.h"
#include "automation/ui/CCommandCustomDlgWindow.h"
#include "automation/ui/CPlaylistCommandSecondaryEventsDlgWindow.h"
#include "import/ui/CLogImportRunner.h"
#include "ui/dialogs/CPromptInputDlg.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <string_view>

namespace
{

// A playlist command as the macro runner drives it: finished once its done flag is back.
class CMacroPlaylistCommand : public IMacroCommand
{
public:
    // Takes sole ownership: the command is destroyed together with this wrapper.
    explicit CMacroPlaylistCommand(std::unique_ptr<CPlaylistCommand> pCommand) : m_pCommand(std::move(pCommand)) {}

    // The done flag is read after the command has run, so a command that finishes within this call
    // returns 1 at once, while one that needs more time returns 0.
    int Process(int nLine) override
    {
        m_pCommand->Process(nLine);
        return m_pCommand->m_bDone ? 1 : 0;
    }
    void Stop(int nLine) override { m_pCommand->Stop(nLine); }
    int GetType() const override { return m_pCommand->GetType(); }
    bool IsDone() const override { return m_pCommand->m_bDone != 0; }
    void SetDone(bool bDone) override { m_pCommand->m_bDone = bDone ? 1 : 0; }
    // The runner's no-advance setting is carried by the command's m_bRunningAsEvent flag.
    void SetNoAdvance(bool bNoAdvance) override { m_pCommand->m_bRunningAsEvent = bNoAdvance ? 1 : 0; }

private:
    std::unique_ptr<CPlaylistCommand> m_pCommand;
};

// Shows a warning box with three buttons. An empty caption is replaced by the application's
// display name.
int AskYesNoCancel(const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Warning,
                    caption.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(caption),
                    QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
    switch (box.exec())
    {
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    // Closing the box with Escape also ends here, so leaving the question unanswered counts as
    // Cancel.
    default:
        return kAnswerCancel;
    }
}

// The caller's text is the starting value of the prompt, and it is replaced only on OK.
bool PromptInput(const std::string& caption, const std::string& prompt, std::string& text)
{
    CPromptInputDlg dialog(caption, prompt, text, QApplication::activeWindow());
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    text = dialog.m_strText;
    return true;
}

// A command's editor as a window of the program: its refusals and help go through the
// application's own message boxes and help.
bool RunEditor(CQVApp& app, CCommandDlg& dialog)
{
    dialog.MessageBox = app.m_uiHooks.MessageBoxCaptioned;
    // A copy is changed here, so the help callback set below does not alter the application's own
    // hooks.
    CUiHooks hooks = app.m_uiHooks;
    hooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    // The makers are tried in turn, and the first to return a window wins: command editors, video
    // editors, then the play and device editors if their makers are set. A maker must therefore
    // return null for a dialog it does not handle. If none has a window, the function returns
    // false, which the caller cannot tell from a cancel.
    std::unique_ptr<QDialog> pWindow = MakeCommandEditorWindow(dialog, hooks, app.m_pMainWnd);
    if (!pWindow)
        pWindow = MakeVideoEditorWindow(dialog, hooks, app.m_pMainWnd);
    if (!pWindow && CPlayCommandHooks::EditorWindows())
        pWindow = CPlayCommandHooks::EditorWindows()(dialog, hooks, app.m_pMainWnd);
    if (!pWindow && CDeviceCommandHooks::EditorWindow())
        pWindow = CDeviceCommandHooks::EditorWindow()(dialog, hooks, app.m_pMainWnd);
    return pWindow && app.m_shellHooks.RunModal(*pWindow) == QDialog::Accepted;
}

} // namespace

// The cast gives null both when there is no main window and when the main window is not a
// CMainFrame. Each forwarding method below tests the result before using it.
IInputChannels* CFrameInputChannels::Channels() const
{
    const auto* pFrame = qobject_cast<const CMainFrame*>(m_app.m_pMainWnd);
    return pFrame ? pFrame->GetChannels() : nullptr;
}

bool CFrameInputChannels::GetInputState(int nInput) const
{
    IInputChannels* pChannels = Channels();
    return pChannels && pChannels->GetInputState(nInput);
}

void CFrameInputChannels::SetInputState(int nInput, bool bOn, bool bNotify)
{
    if (IInputChannels* pChannels = Channels())
        pChannels->SetInputState(nInput, bOn, bNotify);
}

bool CFrameInputChannels::SendThroughPanelPort(int nComNumber, const std::string& text)
{
    IInputChannels* pChannels = Channels();
    return pChannels && pChannels->SendThroughPanelPort(nComNumber, text);
}

bool CFrameInputChannels::UsesComPort(int nComNumber) const
{
    const IInputChannels* pChannels = Channels();
    return pChannels && pChannels->UsesComPort(nComNumber);
}

bool CFrameInputChannels::DetectTransition(int nNumber, bool bStateHi)
{
    IInputChannels* pChannels = Channels();
    return pChannels && pChannels->DetectTransition(nNumber, bStateHi);
}

bool CFrameInputChannels::ConfirmChannelAvailable(int nNumber)
{
    IInputChannels* pChannels = Channels();
    // Unlike the other yes/no methods, this one answers true without a channel set, so a missing
    // set does not rule the channel out.
    return !pChannels || pChannels->ConfirmChannelAvailable(nNumber);
}

std::string CFrameInputChannels::GetInputName(int nIndex) const
{
    IInputChannels* pChannels = Channels();
    return pChannels ? pChannels->GetInputName(nIndex) : std::string();
}

std::string CFrameInputChannels::GetInputAlias(int nIndex) const
{
    IInputChannels* pChannels = Channels();
    return pChannels ? pChannels->GetInputAlias(nIndex) : std::string();
}

int CFrameInputChannels::GetInputListCount() const
{
    IInputChannels* pChannels = Channels();
    return pChannels ? pChannels->GetInputListCount() : 0;
}

std::string CFrameInputChannels::GetInputListText(int nPosition) const
{
    IInputChannels* pChannels = Channels();
    return pChannels ? pChannels->GetInputListText(nPosition) : std::string();
}

int CFrameInputChannels::GetInputListIndex(int nPosition) const
{
    IInputChannels* pChannels = Channels();
    // The 0 is only a fallback value, not a found index. GetInputListCount also returns 0 in that
    // case, so a loop over the count never gets here.
    return pChannels ? pChannels->GetInputListIndex(nPosition) : 0;
}

// The post queue receives a function and not a fixed number, so it can pick up a changed reconnect
// wait. The wait is clamped to 0 through 600000 ms while still 64 bits wide, and so fits an int:
// -5 becomes 0 and 700000 becomes 600000. The callback captures the constructor's parameter
// because m_app is the last member to be initialised.
CAutomationHooks::CAutomationHooks(CQVApp& app)
    : m_postQueue([&app] { return static_cast<int>(std::clamp<int64_t>(app.m_nTcpReconnectWaitMs, 0, 600000)); }),
      m_inputChannels(app), m_app(app)
{
    // The table is filled first, because the import runner is built on it and is then entered into
    // the same table.
    FillServices();
    ConnectLogImport();
}

// Builds the callbacks of the log import from the application's hooks, then creates the runner and
// puts it in the services table.
void CAutomationHooks::ConnectLogImport()
{
    CQVApp& app = m_app;
    LOG_IMPORT_UI ui;
    ui.ui = app.m_uiHooks;
    ui.ui.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    ui.CustomFolders = [&app] {
        std::vector<std::string> aliases, paths;
        // The call fills both lists, but the import takes only the paths.
        app.LoadCustomDirectories(aliases, paths, true, false);
        return paths;
    };
    ui.TimingLog = [&app](const std::string& text) {
        // The switch is tested for each text, so turning it on or off applies from the next line
        // written.
        if (app.m_bTimingLogMaster)
            app.m_timingLog.WriteLine(text);
    };
    // Set only if the shell already has a modal runner at this point; one installed later is not
    // picked up. Once set, the callback uses whatever runner the shell holds at the time of the
    // call.
    if (app.m_shellHooks.RunModal)
        ui.RunModal = [&app](QDialog& dialog) { return app.m_shellHooks.RunModal(dialog); };
    // Folder and name work in both directions: they go in as the starting folder and the file
    // mask, and come out as the chosen folder and file. A cancel, or a missing SelectFile hook,
    // returns false and leaves both unchanged.
    ui.ChooseFile = [&app](const std::string& prompt, const std::string& settingsName, const std::string& fileTypes,
                           std::string& folder, std::string& name) {
        if (!app.m_programHooks.SelectFile)
            return false;
        FILE_CHOICE_REQUEST request;
        request.strPrompt = prompt;
        request.strSettingsName = settingsName;
        request.strFileTypes = fileTypes;
        request.strFolder = folder;
        request.strMask = name;
        if (!app.m_programHooks.SelectFile(request))
            return false;
        folder = request.strFolder;
        name = request.strFile;
        return true;
    };
    // Asked at each call: the recording tools fill these seams after the hooks are connected.
    ui.IsValidVoiceTrackName = [&app](const std::string& name) {
        return app.m_programHooks.IsValidVoiceTrackName && app.m_programHooks.IsValidVoiceTrackName(name);
    };
    ui.SetVoiceTrackLine = [&app](CPlaylist& playlist, int nLine, const std::string& name) {
        return app.m_programHooks.SetImportedVoiceTrackLine &&
               app.m_programHooks.SetImportedVoiceTrackLine(playlist, nLine, name);
    };
    m_pLogImport = std::make_unique<CLogImportRunner>(m_services, std::move(ui));
    // The table holds a plain pointer; m_pLogImport remains the owner.
    m_services.pLogImport = m_pLogImport.get();
}

CAutomationHooks::~CAutomationHooks()
{
    // The playlist commands hold a pointer to m_services, so it is withdrawn here, before the
    // members are destroyed.
    SetPlaylistCommandServices(nullptr);
}

// Fills the table in two ways. Pointer entries give the engine the application's live variable, so
// a changed setting is seen without filling the table again; callbacks fetch their value when they
// are called. Nothing here copies a setting, apart from ReadPlayEngineSettings, which fills the
// block that playEngine.pSettings points to.
void CAutomationHooks::FillServices()
{
    CQVApp& app = m_app;
    m_services.pCommandsToSkip = &app.m_bSkipCommand;
    m_services.pVerboseCommandAdvanceLogging = &app.m_bVerboseCommandAdvanceLogging;
    m_services.pUseNewPlaylistFileFormat = &app.m_bUseNewPlaylistFileFormat;
    m_services.Now = [&app] { return app.m_clock.Now(); };
    m_services.TickMs = [&app] { return app.m_clock.Tick(); };
    m_services.AppTickMs = [&app] { return app.GetTickCount64(); };
    m_services.pSettings = &app.m_iniCache;
    m_services.SysdatFolder = [&app] { return app.m_strSysdatPath; };
    m_services.pStateWriter = &app.m_playStateWriter;
    m_services.ProgramIdentity = [&app](std::string& program, std::string& home, std::string& version) {
        program = app.m_strProgramPath;
        home = app.m_stationConfig.szHomeFolder;
        // Cuts the word "Version " off by its length of 8 characters, so "Version X" becomes "X".
        // The prefix itself is not compared, so kVersionText has to begin with it.
        version = std::string_view(kVersionText).substr(std::string_view("Version ").size());
    };
    // Builds a new command from the stored type and bytes at each call and hands ownership to the
    // caller. Valid entries run from 0 to kCustomCommands - 1; any other number gives null.
    m_services.NewCustomCommand = [&app](int nEntry, CPlaylist* pPlaylist) -> std::unique_ptr<CPlaylistCommand> {
        if (nEntry < 0 || nEntry >= kCustomCommands)
            return nullptr;
        const CustomCommandEntry& entry = app.m_customCommands[static_cast<size_t>(nEntry)];
        return CreateStoredCommand(entry.nType, entry.data, pPlaylist);
    };
    m_services.CustomCommandName = [&app](int nEntry) {
        return nEntry >= 0 && nEntry < kCustomCommands ? app.m_customCommands[static_cast<size_t>(nEntry)].strName
                                                       : std::string();
    };
    // A Control Deck line's target: a closed deck is opened as the Automate menu would open it.
    m_services.OpenDeck = [&app](int nDeck) -> CMallowbyView* {
        // The result is null if no deck view could be had, so callers must test it.
        CMallowbyDeckView* pView = OpenDeckView(app, nDeck);
        return pView ? &pView->Deck() : nullptr;
    };
    m_services.UserFolder = [&app] { return std::string(app.m_stationConfig.szUserFolder); };
    // Runs the custom command dialog directly on the application's table. The setters change the
    // live entries as soon as the dialog calls them; the return value and nIndex only tell which
    // entry was picked. nIndex goes in as the preselected entry and changes only on OK.
    m_services.ChooseCustomCommand = [this, &app](const std::string& caption, const std::string& fileName,
                                                  CPlaylist* pPlaylist, int& nIndex) {
        CUSTOM_COMMAND_TABLE_ACCESS table;
        // The explicit reference return type matters: without it the lambda would return a copy,
        // and the setters below would change nothing in the table. The clamp maps -1 to entry 0
        // and kCustomCommands to the last entry, so an index never leaves the array. Each callback
        // keeps its own copy of this lambda.
        auto entry = [&app](int nEntry) -> CustomCommandEntry& {
            return app.m_customCommands[static_cast<size_t>(std::clamp(nEntry, 0, kCustomCommands - 1))];
        };
        table.GetName = [entry](int nEntry) { return entry(nEntry).strName; };
        table.SetName = [entry](int nEntry, const std::string& name) { entry(nEntry).strName = name; };
        table.GetType = [entry](int nEntry) { return static_cast<int>(entry(nEntry).nType); };
        table.SetCommand = [entry](int nEntry, int nType, std::vector<uint8_t> body) {
            entry(nEntry).nType = nType;
            entry(nEntry).data = std::move(body);
        };
        table.Save = [&app] { app.SaveCustomCommands(); };
        CCommandCustomDlg dialog(m_services, std::move(table), caption);
        dialog.m_strFileName = fileName;
        dialog.m_pPlaylist = pPlaylist;
        dialog.m_nSelected = nIndex;
        CUiHooks hooks = app.m_uiHooks;
        hooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
        CCommandCustomDlgWindow window(dialog, hooks, &app.m_iniCache, QApplication::activeWindow());
        // The shell's modal runner is used when there is one; otherwise the window runs its own
        // loop.
        const int nResult = app.m_shellHooks.RunModal ? app.m_shellHooks.RunModal(window) : window.exec();
        if (nResult != QDialog::Accepted)
            return false;
        nIndex = dialog.m_nSelected;
        return true;
    };
    // Both connections are looked up first and then handed over together, and the caller gets the
    // send's result back. PostPlayoutServer below only queues its text and reports nothing.
    m_services.SendPlayoutServer = [&app](const PLAYOUT_SERVERS& servers, const std::string& text) {
        CMyAsyncSocket* pPrimary = app.GetTcpConnection(servers.strPrimaryAddress, servers.nPrimaryPort);
        CMyAsyncSocket* pSecondary = app.GetTcpConnection(servers.strSecondaryAddress, servers.nSecondaryPort);
        return app.SendTcpServerString(pPrimary, pSecondary, text, nullptr);
    };
    // The channel services come once the audio settings are read (ConnectAutomationChannels);
    // until then the full redraw of a deck expires the headers its list has not asked for lately.
    m_services.playEngine.channel.pHeaderCache = &app.AudioFileHeaderCache();
    m_services.playEngine.pTrace = &app.m_audioTrace;
    m_services.playEngine.pSettingsStore = &app.m_iniCache;
    m_services.pRotationEngine = &app.PlayRotationEngine();
    // Copies the pointer assigned just above, so the order of these two lines matters. The
    // playlists and the play engines thus share one rotation engine.
    m_services.playEngine.pRotations = m_services.pRotationEngine;
    // Points to the block inside this object. ReadPlayEngineSettings fills it after construction,
    // and again on later calls, without the pointer having to change.
    m_services.playEngine.pSettings = &m_playEngineSettings;
    m_services.playEngine.pReadyAhead = &app.m_readyAhead;
    m_services.pUseRotationsInLogs = &app.m_bUseRotationsInLogs;
    m_services.pObeyStartAndStopDates = &app.m_bObeyStartAndStopDates;
    m_services.pImportTrafficBreakTolerance = &app.m_nImportTrafficBreakTolerance;
    m_services.pImportMusicBreakTolerance = &app.m_nImportMusicBreakTolerance;
    // The two servers are handled separately: one with an empty address is skipped, so a text may
    // be queued twice, once or not at all.
    m_services.PostPlayoutServer = [this](const PLAYOUT_SERVERS& servers, const std::string& text) {
        if (!servers.strPrimaryAddress.empty())
            m_postQueue.Post(servers.strPrimaryAddress, servers.nPrimaryPort, text);
        if (!servers.strSecondaryAddress.empty())
            m_postQueue.Post(servers.strSecondaryAddress, servers.nSecondaryPort, text);
    };
    m_services.AskYesNoCancel = AskYesNoCancel;
    m_services.PromptInput = PromptInput;
    m_services.RunEditor = [&app](CCommandDlg& dialog) { return RunEditor(app, dialog); };
    m_services.RunSecondaryEventsDialog = [&app](CPlaylistCommandSecondaryEventsDlg& dialog) {
        std::vector<std::string> names;
        // The names are copied in table order when the dialog opens, so position n in the list is
        // custom command n.
        for (const auto& command : app.m_customCommands)
            names.push_back(command.strName);
        CPlaylistCommandSecondaryEventsDlgWindow window(dialog, names, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    };
    m_services.ShowMessage = [&app](const std::string& text, const std::string& caption) {
        if (app.m_uiHooks.MessageBoxCaptioned)
            app.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    m_services.OpenFileDialog = [](const std::string& title, const std::string& filter, const std::string& folder,
                                   std::string& path) { return RunFileDialog(false, title, filter, folder, path); };
    m_services.HomeFolder = [&app] { return std::string(app.m_stationConfig.szHomeFolder); };
    m_services.pHideLogicParameters = &app.m_bHideLogicParameters;
    m_services.pInputChannels = &m_inputChannels;
    m_services.pHotKeyPresses = &app.m_nHotKeyPresses;
    m_services.pWaitUntilEarlyStartMs = &app.m_nWaitUntilEarlyStartMS;
    m_services.pClockSetter = &m_clockSetter;
    m_services.ChooseFolder = [&app](std::string& folder) {
        return ChooseStationFolder(app, folder, QApplication::activeWindow());
    };
    m_services.IsVideoMode = [&app] { return app.m_bTVMode; };
    COMMAND_PICKER_CONTEXT pickers;
    pickers.pSettings = &app.m_iniCache;
    // Format and mode are asked for at each call, so a change applies to the pickers without
    // building them again.
    pickers.IsNewFormat = [&app] { return app.m_bUseNewPlaylistFileFormat; };
    pickers.IsVideoMode = [&app] { return app.m_bTVMode; };
    // Looked up when asked, so a picker belongs to the window that is active at that moment.
    pickers.Parent = [] { return QApplication::activeWindow(); };
    pickers.RunModal = [&app](QDialog& dialog) { return app.m_shellHooks.RunModal(dialog); };
    // The application's message boxes as they are when a picker runs.
    pickers.hooks.MessageBoxCaptioned = [&app](const std::string& text, const std::string& caption) {
        if (app.m_uiHooks.MessageBoxCaptioned)
            app.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    pickers.hooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    // The context is moved into the pickers and must not be used after this.
    m_services.commandPickers = MakeCommandPickers(std::move(pickers));
}

int CAutomationHooks::ConvertOldRecord(int nType, std::span<const uint8_t> oldRecord, RecordBuffer& record)
{
    return ConvertOldCommandRecord(nType, oldRecord, record);
}

RecordBuffer CAutomationHooks::NewSkipRecord()
{
    return NewSkipCommandRecord();
}

bool CAutomationHooks::HasDeck(int nDeckIndex)
{
    return GetDeckView(m_app, nDeckIndex) != nullptr;
}

// A deck whose window is not open counts as not running.
bool CAutomationHooks::IsDeckRunning(int nDeckIndex)
{
    CMallowbyDeckView* pView = GetDeckView(m_app, nDeckIndex);
    return pView && pView->Deck().IsRunning();
}

// Goes through each slot from 0 to kDeckSlots - 1 and skips those without an open window, so it
// can be called with any mix of decks open.
void CAutomationHooks::FinishDeckWrites()
{
    for (int nDeckIndex = 0; nDeckIndex < CQVApp::kDeckSlots; ++nDeckIndex)
        if (CMallowbyDeckView* pView = GetDeckView(m_app, nDeckIndex))
            pView->Deck().Playlist().FinishPlayState();
}

// Returns false for a closed deck or a missing line, and text is then left untouched; otherwise
// the line itself decides.
bool CAutomationHooks::GetLabelText(int nDeckIndex, int nLine, std::string& text)
{
    CMallowbyDeckView* pView = GetDeckView(m_app, nDeckIndex);
    CPlaylistCommand* pLine = pView ? pView->Deck().Playlist().GetLine(nLine) : nullptr;
    return pLine && pLine->GetLabelText(text);
}

// A closed deck is not opened here. That case, and a line outside 0 to kPlaylistLines - 1, is
// ignored without a message, so the caller does not learn whether the deck started.
void CAutomationHooks::StartDeckAtLine(int nDeckIndex, int nLine)
{
    CMallowbyDeckView* pView = GetDeckView(m_app, nDeckIndex);
    if (!pView || nLine < 0 || nLine >= kPlaylistLines)
        return;
    CMallowbyView& deck = pView->Deck();
    // The start takes a selected row as its line: none may be left to override this one.
    deck.DeselectAll();
    // StartDeck is given only the origin of the start, not a line, so the current line has to be
    // set before it.
    deck.Playlist().m_nCurrentCommand = nLine;
    deck.StartDeck(kByRemoteControl);
}

void CAutomationHooks::StopDeck(int nDeckIndex)
{
    if (CMallowbyDeckView* pView = GetDeckView(m_app, nDeckIndex))
    {
        // The pending start is cleared before the stop, so none is left waiting on the stopped
        // deck. The text passed on names the program's exit as the cause, which ties this method
        // to that case.
        pView->Deck().m_n64PendingStart = 0;
        pView->Deck().StopDeck("User exited the program");
    }
}

// Copies the values, unlike the pointer entries of FillServices: a later change in the application
// reaches the play engines only when this is called again. The engines' table points to this same
// block, so refilling it is enough.
void CAutomationHooks::ReadPlayEngineSettings()
{
    const CQVApp& app = m_app;
    PLAY_ENGINE_SETTINGS& settings = m_playEngineSettings;
    settings.nAudioBuffers = app.m_nAudioBuffers;
    settings.bCheckSampleRate = app.m_bCheckSampleRate;
    settings.nSampleRateAllowed = app.m_nSampleRateAllowed;
    settings.bAllowSameAudioDevice = app.m_bAllowSameAudioDevice;
    settings.nInfoCachePlayAgeMs = app.m_nInfoCachePlayAgeMs;
    settings.bEomBeatsTalkover = app.m_bEomBeatsTalkover;
    settings.nMinOverlapTimeMs = app.m_nMinOverlapTimeMs;
    settings.nSecondsToRetryOnAudioCardFailure = app.m_nSecondsToRetryOnAudioCardFailure;
    settings.nTalkOverVolume = app.m_nTalkOverVolume;
    settings.nTalkOverStartingFadeTimeMS = app.m_nTalkOverStartingFadeTimeMS;
    settings.nTalkOverEndingFadeTimeMS = app.m_nTalkOverEndingFadeTimeMS;
    settings.bFaderUseIni = app.m_bFaderUseIni;
    settings.nFaderFullVolume = app.m_nFaderFullVolume;
    settings.nMaxAudioNegativeTimerMS = app.m_nMaxAudioNegativeTimerMS;
}

// May be called more than once: the hooks are made only the first time, while the settings are
// read and the callbacks installed again on each call.
void ConnectAutomation(CQVApp& app)
{
    if (!app.m_pAutomationHooks)
        app.m_pAutomationHooks = std::make_unique<CAutomationHooks>(app);
    CAutomationHooks& hooks = *app.m_pAutomationHooks;
    hooks.ReadPlayEngineSettings();
    SetPlaylistCommandServices(&hooks.m_services);
    app.m_pAutomation = &hooks;
    app.m_pAutomationServices = &hooks.m_services;
    ConnectVideo(app);
    ConnectPlayCommands(app);
    // The hooks object lends its own slot, so the device services made there live as long as it
    // does.
    ConnectDeviceCommands(app, hooks.m_pDeviceCommandHooks);
    ConnectMessageCommands(app, hooks.m_pMessageCommandHooks);
    // The playlist travels through the shell as a void pointer. The cast back checks nothing, so
    // the pointer must really be that of a CPlaylist, such as the one m_deckPlaylist returns. The
    // unnamed int argument is not used.
    app.m_macroCommandFactory = [](int nType, const std::vector<uint8_t>& body, int, void* pPlaylist) {
        return std::make_unique<CMacroPlaylistCommand>(
            CreateStoredCommand(nType, body, static_cast<CPlaylist*>(pPlaylist)));
    };
    // Decks count from 0 here. Since OpenDeck opens a closed deck, merely asking for the playlist
    // can bring up a deck window; null means no deck could be had.
    app.m_deckPlaylist = [&hooks](int nDeck) -> void* {
        CMallowbyView* pDeck = hooks.m_services.OpenDeck(nDeck);
        return pDeck ? &pDeck->Playlist() : nullptr;
    };
    // The macro buttons run their macros on deck 1.
    app.m_macroPlaylist = [&app] { return app.m_deckPlaylist(0); };
    // The slot is passed by reference: it goes in as the preselected custom command and is changed
    // only when the dialog ends with OK.
    app.m_chooseMacro = [&hooks](void* pPlaylist, int& nSlot) {
        return hooks.m_services.ChooseCustomCommand("Execute a Macro Custom Command", "",
                                                    static_cast<CPlaylist*>(pPlaylist), nSlot);
    };
    app.m_programHooks.ExecuteMacroCommand = [&app](int nDeck) { app.ExecuteMacroCommand(nDeck); };
}

// Does nothing until ConnectAutomation has made the hooks, so that call has to come first. The
// assignment replaces the whole channel struct, including the header cache pointer from
// FillServices.
void ConnectAutomationChannels(CQVApp& app)
{
    if (app.m_pAutomationHooks)
        app.m_pAutomationHooks->m_services.playEngine.channel = app.ChannelServices();
}
