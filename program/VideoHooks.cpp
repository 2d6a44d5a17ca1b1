/*
 * Binds the services that the video lines call to the application and sorts the playout servers'
 * replies. ConnectVideo builds the object once, fills its settings, then registers the commands
 * with a pointer to its services. On the heartbeat, ReadTcpStatus takes a socket's replies to the
 * automation deck, the three-deck player, the version texts or the server-alive time, which the
 * lines read back through a service. The stored functions hold the addresses of this object and
 * the application, so both must outlive their use.
 */
#include "program/VideoHooks.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/dialogs/CAboutDlg.h"
#include "shell/app/CQVApp.h"
#include "shell/services/LiveReadDisplay.h"
#include "video/ui/Video3DeckWindows.h"
#include "program/VideoIngestHooks.h"
#include "video/ui/CVideo3DeckView.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/deck/CMallowbyView.h"
#include "stationio/CMyAsyncSocket.h"
#include "stationio/CNowPlayingWriter.h"
#include "video/IngestEngineLists.h"
#include "video/PlayoutLink.h"
#include "video/ui/CCommandRecordEncoderJammedDlg.h"

#include <QApplication>
#include <QLocale>

#include <optional>
#include <thread>

// The function is a local static, made at the first call and returned by reference so that a
// caller can assign it. Until then it is empty, which ChooseVideoFile tests for.
std::function<bool(VIDEO_FILE_CHOICE& choice)>& CVideoHooks::ChooserWindow()
{
    static std::function<bool(VIDEO_FILE_CHOICE& choice)> window;
    return window;
}

CVideoHooks::CVideoHooks(CQVApp& app) : m_app(app)
{
    // Points at the member itself, so what a later ReadSettings writes is seen through the
    // services without binding them again.
    m_services.pSettings = &m_settings;
    m_services.GetConnection = [&app](const std::string& address, int nPort) {
        return app.GetTcpConnection(address, nPort, true, true);
    };
    m_services.SendTcpServerString = [&app](CMyAsyncSocket* pPrimary, CMyAsyncSocket* pSecondary,
                                            const std::string& text, std::string* pError) {
        return app.SendTcpServerString(pPrimary, pSecondary, text, pError);
    };
    m_services.SendToPlayoutConnection = [&app](CMyAsyncSocket& socket, const std::string& text) {
        return app.SendTcpStringWithReconnect(socket, text);
    };
    // Gives the time held at the moment of the call, so a line asking repeatedly sees each update
    // that ReadTcpStatus makes.
    m_services.ServerAliveTime = [this] { return m_ServerAliveTime; };
    m_services.SendAlertMail = [&app](const std::string& body) {
        app.SendMail(app.m_strAutomationErrorsEmailTo, app.m_strAutomationErrorsEmailSubject, body, true, nullptr);
    };
    m_services.GetHeader = [&app](const std::string& path) {
        return app.AudioFileHeaderCache().GetHeader(path, 99999999);
    };
    m_services.InvalidateHeader = [&app](const std::string& path) { app.AudioFileHeaderCache().InvalidateFile(path); };
    // As a play line's: written once the deck's play state says the line has started.
    m_services.WriteNowPlaying = [&app](int nDeck, const std::string& file,
                                        const std::shared_ptr<CAudioFileHeader>& header) {
        std::optional<NOW_PLAYING_ITEM> item =
            CNowPlayingWriter::AiredItem(file, header.get(), "", "", "", "", app.m_clock.Now());
        WriteDeckNowPlaying(app, nDeck, std::move(*item));
    };
    // Gives null while the text display is switched off. The switch is read from the application
    // at each call, not from the copied settings.
    m_services.TextDisplay = [&app]() -> ITextDisplay* {
        return app.m_bEnableTextDisplayDialog ? OpenTextDisplay(app) : nullptr;
    };
    // Days count on past a week: 1 and 8 both give 1, Monday, while 0, 7 and 14 have no remainder
    // and give 7, Sunday.
    m_services.WeekdayName = [](int nDay) {
        // Qt counts Monday 1 to Sunday 7.
        const int nQtDay = nDay % 7 == 0 ? 7 : nDay % 7;
        return QLocale::system().dayName(nQtDay, QLocale::LongFormat).toStdString();
    };
    m_services.ShowEncoderJammed = [this, &app](const std::string& message) {
        m_pEncoderJammed = OpenEncoderJammedAlert(app.m_pMainWnd, message);
    };
    m_services.pIni = &app.m_iniCache;
    // The folders the Record editors offer: the station's ingest folder list, never asking for a
    // root when it is missing.
    m_services.IngestFolders = [&app](std::vector<std::string>& aliases, std::vector<std::string>& paths) {
        app.LoadCustomDirectories(aliases, paths, false, true);
    };
    m_services.CustomCommandNames = [&app] {
        std::vector<std::string> names;
        for (const CustomCommandEntry& entry : app.m_customCommands)
            names.push_back(entry.strName);
        return names;
    };
    // The chooser is looked up at each call, so it may be set after the services are built; with
    // none set the answer is false, and the choice is left as it was.
    m_services.ChooseVideoFile = [](VIDEO_FILE_CHOICE& choice) {
        const auto& window = ChooserWindow();
        return window && window(choice);
    };
    // Gives false when the engine is disabled, another recording mode is set or the key cannot be
    // read, the last with its reason in the trace log. The link is filled only after the key was
    // read, so a false answer leaves it untouched.
    m_services.IngestEngine = [&app](INGEST_ENGINE_LINK& link, std::string& key) {
        if (!app.m_bMarexEnable || app.m_nVideoRecordingMode != kVideoRecordingMarex)
            return false;
        // The key proves this program to the engine; it lives in a file only this user can read.
        const std::string keyFile =
            app.m_iniCache.GetString("Marex", "Marex Client Key File",
                                     std::string(app.m_stationConfig.szHomeFolder) + "System/MarexClient.key", false);
        std::string error;
        if (!Virgo::ReadClientKeyFile(keyFile, key, error))
        {
            app.WriteTraceLog(error);
            return false;
        }
        link.strHost = app.m_strMarexIngestHost;
        link.nPort = app.m_nMarexIngestPort;
        // RestartApps captures this set by value, so the worker uses its own copy and does not
        // read these application fields while the user-interface thread may change them.
        MAREX_APPS apps;
        apps.bEnabled = true;
        apps.bShowWindows = app.m_bMarexShowWindows;
        apps.strVCardSpawn = app.m_strMarexVCardSpawn;
        apps.strVShareMgrSpawn = app.m_strMarexVShareMgrSpawn;
        apps.strVIngestSpawn = app.m_strMarexVIngestSpawn;
        // Runs on the editor's worker: the log lines are handed to the user-interface thread.
        link.RestartApps = [apps, &app](bool bOnlyStartMissing) {
            RestartMarexApps(apps, bOnlyStartMissing, [&app](const std::string& text) {
                // Called from another thread, Qt queues the function and returns at once. The text
                // is therefore captured by value; a reference could be dead by the time the log
                // line is written.
                QMetaObject::invokeMethod(qApp, [&app, text] { app.WriteTraceLog(text); });
            });
        };
        // Blocks the thread that calls it, so it must not be called on the user-interface thread.
        link.Pause = [](int nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(nMs)); };
        return true;
    };
}

// Defined here, where CVideoIngestHooks is a complete type: the header only declares it, and the
// unique_ptr member needs the full class to delete it.
CVideoHooks::~CVideoHooks() = default;

// Copies field by field; a change made in the application afterwards reaches m_settings only with
// the next call.
void CVideoHooks::ReadSettings()
{
    m_settings.nPlayVideoSdnTimeoutSeconds = m_app.m_nPlayVideoSdnTimeoutSeconds;
    m_settings.bAllowPlayVideoLookAhead = m_app.m_bAllowPlayVideoCommandLookAhead;
    m_settings.nAddToEndTimeOfPlayVideoMs = m_app.m_nAddToEndTimeOfPlayVideoMs;
    m_settings.bMulticolumnAudioInfo = m_app.m_bMulticolumnAudioInfo;
    m_settings.bHideAudioPathsExtensions = m_app.m_bHideAudioPathsExtensions;
    m_settings.bEnableTextDisplayDialog = m_app.m_bEnableTextDisplayDialog;
    // The number becomes a yes or no: 1 selects the description, and every other value gives
    // false.
    m_settings.bTextToDisplayDescription = m_app.m_nTextToDisplay == 1;
    m_settings.bSendAutomationErrorsEmail = m_app.m_bSendAutomationErrorsEmail;
    m_settings.strDefaultAudioFolder = m_app.m_strDefaultPlayPath;
    m_settings.nVideoRecordingMode = m_app.m_nVideoRecordingMode;
    m_settings.nRecordStartupDelayMs = static_cast<int32_t>(m_app.m_nRecordStartupDelayMs);
    m_settings.nRecordVideoSdnTimeoutSeconds = m_app.m_nRecordVideoSdnTimeoutSeconds;
    m_settings.strHomeFolder = m_app.m_stationConfig.szHomeFolder;
}

void CVideoHooks::ReadTcpStatus(CMyAsyncSocket& socket)
{
    CQVApp& app = m_app;
    PLAYOUT_REPLY_ROUTES routes;
    // Replies count decks from one and GetDeckView counts from zero, so a reply for deck 3 looks
    // up index 2. A reply whose deck has no view is dropped.
    routes.ToAutomationDeck = [&app](const std::string& line, const PLAYOUT_REPLY& reply) {
        if (CMallowbyDeckView* pView = GetDeckView(app, reply.nDeck - 1))
            pView->Deck().OnServerReply(line, reply.strText, reply.nDeck, reply.nLine, reply.n64Id);
    };
    routes.ToThreeDeckPlayer = [&app](const std::string& line, const PLAYOUT_REPLY& reply) {
        if (CVideo3DeckView* pPlayer = GetVideo3DeckView(app))
            pPlayer->Engine().SetTcpStatus(line, reply.strText, reply.nDeck, reply.nLine, reply.n64Id);
    };
    routes.SetServerVersions = [&app](const std::string& program, const std::string& comm) {
        app.m_strServerProgramVersion = program;
        app.m_strServerCommVersion = comm;
        if (app.m_pAboutDlg)
            app.m_pAboutDlg->RefreshServerVersions();
    };
    routes.MarkServerAlive = [this, &app] { m_ServerAliveTime = app.m_clock.Now(); };
    ReadPlayoutReplies(socket, routes);
}

// Empty slots in the pool are skipped. The first socket found decides the answer: if its send
// fails, no other connection is tried.
bool CVideoHooks::RequestServerVersions()
{
    for (const std::unique_ptr<CMyAsyncSocket>& pSocket : m_app.m_sockets)
        if (pSocket)
            return m_app.SendTcpStringWithReconnect(*pSocket, kGetVersionsLine);
    return false;
}

void ConnectVideo(CQVApp& app)
{
    // The registered commands and the stored functions keep this object's address, so a repeated
    // call must reuse it; a new object would leave them pointing at a destroyed one.
    if (!app.m_pVideoHooks)
        app.m_pVideoHooks = std::make_unique<CVideoHooks>(app);
    CVideoHooks& hooks = *app.m_pVideoHooks;
    // Comes before the registration, so the commands find filled settings from the start.
    hooks.ReadSettings();
    RegisterVideoCommands(&hooks.m_services);
    app.m_heartbeatHooks.ReadTcpStatus = [&hooks](CMyAsyncSocket& socket) { hooks.ReadTcpStatus(socket); };
    app.m_programHooks.RequestServerVersions = [&hooks] { return hooks.RequestServerVersions(); };
    ConnectVideoIngest(app, hooks.m_pIngest);
}
