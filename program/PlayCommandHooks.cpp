/*
 * Connects the play and channel command lines to the application through two service tables held
 * in one object. The constructor fills the tables with lambdas that look up the main frame,
 * sockets and windows when a line needs them. ReadSettings copies the application's options into a
 * member that the play table points to. ConnectPlayCommands ties these together: it makes the
 * object if there is none, reads the settings and then registers both tables. The application owns
 * the object and must keep it for as long as the lines can run.
 */
#include "program/PlayCommandHooks.h"

#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "shell/services/LiveReadDisplay.h"
#include "shell/frame/StationChannels.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CSelectFileInRotationDlg.h"
#include "import/ui/ImportLogDialogs.h"
#include "platform/TextToSpeech.h"
#include "stationio/CChannel.h"
#include "stationio/CNowPlayingWriter.h"

#include <QApplication>

#include <optional>

CPlayCommandHooks::CPlayCommandHooks(CQVApp& app) : m_app(app)
{
    // Points into this same object, one reason it must not be copied: a copied table would still
    // read the first object's settings. ReadSettings writes in place, so new values show without
    // changing this pointer.
    m_services.pSettings = &m_settings;
    m_services.pHeaderCache = &app.AudioFileHeaderCache();
    // The log-line view shows the texts only, so OK hands them back unchanged.
    m_services.EditImportLogLine = [](IMPORT_LOG_LINE& texts) {
        CImportLogLineDlg dialog(texts.strLine, texts.strFile, texts.strAudioFile, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    };
    // Made at the start from the header then, written once the deck's play state says the line
    // has started: a deck killed before that airs the line again as new, without a second entry.
    m_services.WriteNowPlaying = [&app](int nDeck, const std::string& file, const CAudioFileHeader* pHeader,
                                        const std::string& logLine, const std::string& logFile,
                                        const std::string& code, const std::string& status) {
        // The clock is read here, when the line starts, and not when the entry is written. An
        // empty result means there is nothing to report, and no entry is queued for the deck.
        std::optional<NOW_PLAYING_ITEM> item =
            CNowPlayingWriter::AiredItem(file, pHeader, logLine, logFile, code, status, app.m_clock.Now());
        if (item)
            WriteDeckNowPlaying(app, nDeck, std::move(*item));
    };
    m_services.GetTcpConnection = [&app](const std::string& address, int nPort, bool bCreate, bool bConnect) {
        return app.GetTcpConnection(address, nPort, bCreate, bConnect);
    };
    m_services.DropTcpConnection = [&app](CMyAsyncSocket*& pSocket) { app.CloseSocket(pSocket); };
    // Each send waits at most the reconnect setting, not the socket's own minute: the deck's
    // timers run on this thread, and a silent server must not hold the cut's advance.
    m_services.SendString = [&app](CMyAsyncSocket& socket, const std::string& text) {
        return app.SendTcpStringWithReconnect(socket, text);
    };
    m_services.PulseOutput = [&app](int nChannel, int nLengthMs, bool bState) {
        // Looked up for each pulse, since the hooks can exist without a main frame. The cast gives
        // null for a missing window or one of another class, and the pulse is then dropped without
        // a message.
        const auto* pFrame = qobject_cast<const CMainFrame*>(app.m_pMainWnd);
        if (CStationChannels* pChannels = pFrame ? pFrame->GetStationChannels() : nullptr)
            pChannels->Channels().PulseOutput(nChannel, nLengthMs, bState);
    };
    // Returns null while there is no main frame or no channel set, so callers must test the
    // result. The pointer is borrowed from the frame's channel set; fetch it again for each use
    // instead of storing it.
    m_channelServices.Channels = [&app]() -> CChannel* {
        const auto* pFrame = qobject_cast<const CMainFrame*>(app.m_pMainWnd);
        CStationChannels* pChannels = pFrame ? pFrame->GetStationChannels() : nullptr;
        return pChannels ? &pChannels->Channels() : nullptr;
    };
    m_services.ChooseAudioFile = [](PLAY_FILE_CHOICE& choice) {
        const auto& window = ChooserWindow();
        return window && window(choice);
    };
    m_services.ChooseRotationEntry = [&app](const std::string& rotation, std::string& entry) {
        const AUTOMATION_SERVICES* pServices = GetPlaylistCommandServices();
        // The dialog takes these services by reference, so without them it cannot be made and the
        // entry stays as it was.
        if (!pServices)
            return false;
        CSelectFileInRotationDlg dialog(*pServices, QApplication::activeWindow());
        dialog.m_strRotationPath = rotation;
        // The present entry goes in as the selection and is overwritten only after OK, when exec
        // returns 1.
        dialog.m_strSelectedName = entry;
        dialog.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
        if (dialog.exec() != 1)
            return false;
        entry = dialog.m_strSelectedName;
        return true;
    };
    m_services.ShowTextDisplay = [&app](const std::string& text) { ShowTextDisplay(app, text); };
    m_services.pRecordNameMacros = &app.m_recordByNameMacros;
    // The log-line dialog comes with the log import; until then the lines offer no dialog.
}

std::function<bool(PLAY_FILE_CHOICE& choice)>& CPlayCommandHooks::ChooserWindow()
{
    // One function for the whole program, empty until set; the ChooseAudioFile service tests for
    // that and then returns false.
    static std::function<bool(PLAY_FILE_CHOICE& choice)> window;
    return window;
}

CPlayCommandHooks::EditorWindowMaker& CPlayCommandHooks::EditorWindows()
{
    static EditorWindowMaker windows;
    return windows;
}

// Copies the options one by one, so a change in the application reaches the lines only at the next
// call. No units are converted: values copied into fields named for seconds or milliseconds must
// already be in that unit.
void CPlayCommandHooks::ReadSettings()
{
    const CQVApp& app = m_app;
    m_settings.bMulticolumnAudioInfo = app.m_bMulticolumnAudioInfo;
    m_settings.bHideAudioPathsExtensions = app.m_bHideAudioPathsExtensions;
    m_settings.bDisplayHundredthsInParameterColumn = app.m_bDisplayHundredthsInParameterColumn;
    m_settings.bMp3AllowInPlaylist = app.m_bMp3AllowInPlaylist;
    m_settings.bPlayWaveNameCodeCanStoreRotations = app.m_bPlayWaveNameCodeCanStoreRotations;
    m_settings.bObeyStartAndStopDates = app.m_bObeyStartAndStopDates;
    m_settings.nBeHereAtMarginSeconds = app.m_nBeHereAtMarginSeconds;
    m_settings.nBeHereAtToleranceSeconds = app.m_nBeHereAtTolerance;
    m_settings.nFadeToStopMaxMs = app.m_nFadeToStopMaxTimeMs;
    m_settings.nNotAskingForDataOutput = app.m_nAudioCardNotAskingForDataOutputChannel;
    // A numbered choice becomes a flag: 1 selects the description, while 0, 2 or another value
    // gives false.
    m_settings.bTextToDisplayDescription = app.m_nTextToDisplay == 1;
    m_settings.bVerbosePlayCommandLogging = app.m_bVerbosePlayCommandLogging;
    m_settings.bLogAllAudioChannelDescriptions = app.m_bLogAllAudioChannelDescriptions;
    m_settings.nSilenceSenseAutoResetSeconds = app.m_nSilenceSenseAutoResetSeconds;
    // The synthesiser's voices for the Text To Wave lines' speakers "Kate" and "Paul".
    CIniCache& ini = m_app.m_iniCache;
    // The structure's own voices serve as the fallback for each key, so an ini file without these
    // entries leaves the defaults in place.
    CTextToSpeech::VOICES voices;
    voices.strSpeaker0 = ini.GetString("Text To Wave", "Kate Voice", voices.strSpeaker0, true);
    voices.strSpeaker1 = ini.GetString("Text To Wave", "Paul Voice", voices.strSpeaker1, true);
    // The synthesiser is a shared instance, so the voices apply to its other users too.
    CTextToSpeech::Instance().SetVoices(voices);
}

void ConnectPlayCommands(CQVApp& app)
{
    if (!app.m_pPlayCommandHooks)
        app.m_pPlayCommandHooks = std::make_unique<CPlayCommandHooks>(app);
    CPlayCommandHooks& hooks = *app.m_pPlayCommandHooks;
    // Read before registering, so the lines do not start on the settings structure's initial
    // values. It runs on repeated calls as well, which is how changed options are taken over.
    hooks.ReadSettings();
    RegisterPlayCommands(&hooks.m_services);
    RegisterChannelCommands(&hooks.m_channelServices);
}
