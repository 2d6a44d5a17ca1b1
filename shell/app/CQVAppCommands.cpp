/*
 * Carries out the application's menu commands and decides which of them are enabled. The audio
 * header cache and the rotation engine are made on first use, the engine on top of the cache, and
 * the engine's settings are copied from the application's fields. Menu state flows from those
 * fields through OnUpdateCommand into a state record, which UpdateActions applies to the Qt
 * actions. Other parts of the program are reached through App(), which turns this base object into
 * the whole application.
 */
#include "shell/app/CQVAppCommands.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "audio/AudioMetadataSettings.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "ui/AppMessage.h"

#include <QAction>
#include <QWidget>

namespace
{

// Gives null when there is no template or no document could be opened, so callers test the result.
CPersisIniMDIChildWnd* OpenNewFrame(CMultiDocTemplate* pTemplate)
{
    CDocument* pDocument = pTemplate ? pTemplate->OpenDocumentFile(std::string(), true) : nullptr;
    return pDocument ? pTemplate->GetFrame(pDocument) : nullptr;
}

} // namespace

// Defined here because the owning pointers need the complete cache and engine types when they are
// destroyed.
CQVAppCommands::CQVAppCommands() = default;
CQVAppCommands::~CQVAppCommands() = default;

CQVApp& CQVAppCommands::App()
{
    // The cast is not checked at run time: it holds only because this object is the base part of a
    // CQVApp.
    return static_cast<CQVApp&>(*this);
}

CAudioFileHeaderCache& CQVAppCommands::AudioFileHeaderCache()
{
    if (!m_pAudioFileHeaderCache)
        m_pAudioFileHeaderCache = std::make_unique<CAudioFileHeaderCache>(&App().m_iniCache);
    return *m_pAudioFileHeaderCache;
}

CPlayRotationEngine& CQVAppCommands::PlayRotationEngine()
{
    if (!m_pPlayRotationEngine)
    {
        CQVApp& app = App();
        m_pPlayRotationEngine = std::make_unique<CPlayRotationEngine>(AudioFileHeaderCache(), app.m_nInfoCachePlayAgeMs);
        m_pPlayRotationEngine->Now = [&app] { return app.m_clock.Now(); };
        m_pPlayRotationEngine->TickMs = [&app] { return app.m_clock.Tick(); };
        // Must follow the assignment of the pointer, since the method returns at once while there
        // is no engine.
        ApplyRotationEngineSettings();
    }
    return *m_pPlayRotationEngine;
}

// Copies the values, so a later change to the application's fields reaches the engine only when
// this is called again. Before the engine exists there is nothing to do, as its creation calls
// this.
void CQVAppCommands::ApplyRotationEngineSettings()
{
    if (!m_pPlayRotationEngine)
        return;
    CQVApp& app = App();
    CPlayRotationEngine& engine = *m_pPlayRotationEngine;
    ROTATION_ENGINE_SETTINGS& settings = engine.m_settings;
    // Ages read as 0 before start-up has read them: the engine keeps its defaults then.
    if (app.m_nInfoCachePlayAgeMs > 0)
    {
        settings.nPlayAgeMs = app.m_nInfoCachePlayAgeMs;
        engine.m_nMaxListingAgeMs = app.m_nInfoCachePlayAgeMs;
    }
    if (app.m_nInfoCacheDisplayAgeMs > 0)
        settings.nDisplayAgeMs = app.m_nInfoCacheDisplayAgeMs;
    settings.bLookForRot = app.m_bLookForRotAudioFiles;
    settings.bLookForTxt = app.m_bLookForTxtAudioFiles;
    settings.bLookForMp2 = app.m_bLookForMp2AudioFiles;
    settings.bLookForMp3 = app.m_bLookForMp3AudioFiles;
    settings.bPlayWaveNameCodeCanStoreRotations = app.m_bPlayWaveNameCodeCanStoreRotations;
    settings.bUseWaveIfRotationIsInvalid = app.m_bUseWaveIfRotationIsInvalid;
    settings.strDefaultPlayPath = app.m_strDefaultPlayPath;
    // Cleared first, so that switching the timing log off also takes effect on an engine that
    // already had a writer.
    engine.TimingLine = nullptr;
    if (!app.m_strTimingLogFile.empty() && app.m_bTimingLogMaster && app.m_bTimingLogAudioFileHeader)
        engine.TimingLine = [&app](const std::string& line) { app.m_timingLog.WriteLine(line); };
}

// Makes sure that both the chosen deck window and the live assist console are open, then joins
// them. In split screen mode the default screen is set to 0 before any window is made. A deck
// number outside the slots ends the command before either window is touched.
void CQVAppCommands::OnZureZizero()
{
    CQVApp& app = App();
    app.UpdateCurrentScreen();
    if (app.m_bSplitScreenMode)
    {
        app.m_nDeckToOpen = 0;
        CPersisIniMDIChildWnd::SetDefaultScreen(0);
    }
    const int nDeck = m_nLiveAssistDeck;
    if (nDeck < 0 || nDeck >= CQVAppPrograms::kDeckSlots)
        return;
    if (!app.m_deckFrames[static_cast<size_t>(nDeck)])
    {
        // Set before the frame is opened, so that the number is in place while the window is being
        // built.
        app.m_nDeckToOpen = nDeck;
        // The deck window registers itself under its number; until it does, the frame stands in.
        if (CPersisIniMDIChildWnd* pFrame = OpenNewFrame(app.m_pAutomationTemplate);
            pFrame && !app.m_deckFrames[static_cast<size_t>(nDeck)])
            app.m_deckFrames[static_cast<size_t>(nDeck)] = pFrame;
    }
    // The open console registers itself with the application and clears itself as it goes.
    CPersisIniMDIChildWnd* pConsole = app.m_pLiveAssistFrame;
    if (pConsole)
    {
        if (pConsole->isMinimized())
            pConsole->showNormal();
        else
        {
            pConsole->raise();
            SendAppMessage(app.m_pMainWnd, WM_REARRANGE, 0, 0);
        }
    }
    else
    {
        app.m_nDeckToOpen = 0;
        pConsole = OpenNewFrame(app.m_pLiveAssistTemplate);
    }
    // Runs for a console that was already open as well, so repeating the command attaches it to
    // the deck number chosen now.
    if (pConsole && m_attachLiveAssist)
        m_attachLiveAssist(pConsole, nDeck);
}

void CQVAppCommands::OnSendMessage()
{
    App().m_instantMessage.Send();
}

void CQVAppCommands::OnDisplayAudioCacheInfo()
{
    CQVApp& app = App();
    // Asking for the cache creates it if nothing has used it yet, so the figures may be those of a
    // new one.
    const std::string text = FormatCacheStatistics(AudioFileHeaderCache().GetStatistics());
    if (app.m_uiHooks.MessageBoxCaptioned)
        app.m_uiHooks.MessageBoxCaptioned(text, "Audio Cache statistics Info");
}

// Returns true for a command it knows, with the state filled in, and false for others, which
// UpdateActions then leaves alone. An empty strText means that the action keeps its present text.
bool CQVAppCommands::OnUpdateCommand(int nId, CMD_UI_STATE& state)
{
    const CQVApp& app = App();
    if (nId >= ID_OPEN_DECK_1 && nId <= ID_OPEN_DECK_8)
    {
        // Relies on consecutive deck identifiers: with m_nAutomates at 2, decks 1 and 2 are
        // enabled and ID_OPEN_DECK_3, which needs 3, is greyed.
        state.bEnabled = app.m_nAutomates >= nId - ID_OPEN_DECK_1 + 1;
        return true;
    }
    switch (nId)
    {
    case ID_NOTEPAD: state.bEnabled = app.m_bAllowNotePad; return true;
    case ID_FILELOG: state.bEnabled = app.m_bAllowFileLog; return true;
    case ID_STORY_BROWSER: state.bEnabled = app.m_bAllowTarnBrowser; return true;
    case ID_AUDIO_PLAYER: state.bEnabled = app.m_bAllowPlayer; return true;
    case ID_MEDIA_LOG:
        state.bEnabled = app.m_bAllowAudioLog;
        if (app.m_bAutomationOnlyMode)
            state.strText = "Media&Log/AudioLog... - Fennimar \tAlt+9";
        return true;
    case ID_MEDIA_LOG_SHORTCUT: state.bEnabled = app.m_bAllowAudioLog; return true;
    case ID_UTILITIES: state.bEnabled = app.m_bAllowUtilities; return true;
    case ID_PLANNER: state.bEnabled = app.m_bAllowPlanner; return true;
    case ID_RECORD: state.bEnabled = app.m_bAllowRecord; return true;
    case ID_SALES: state.bEnabled = app.m_bAllowSales; return true;
    case ID_AUTOMATE:
        state.bEnabled = app.m_bAllowAutomate;
        // TV mode is tested first, so its text wins when both modes are on.
        if (app.m_bTVMode)
            state.strText = "Sorrendo &Master Control...";
        else if (app.m_bAutomationOnlyMode)
            state.strText = "Auto&mate - Mallowby...";
        return true;
    case ID_ONAIR: state.bEnabled = app.m_bAllow10Deck; return true;
    case ID_SIX_DECK: state.bEnabled = app.m_bAllowLiveAssist; return true;
    case ID_VIDEO3DECK: state.bEnabled = app.m_bAllowVideo3Deck; return true;
    case ID_ZURE_ZIZERO: state.bEnabled = app.m_bAllowDuroVevoda2; return true;
    case ID_SNIPWELL: state.bEnabled = app.m_bAllowSnipwell; return true;
    case ID_MACRO: state.bEnabled = app.m_bAllowMacro; return true;
    case ID_IMPORTS: state.bEnabled = true; return true;
    case ID_SEND_MESSAGE:
    case ID_CLEAR_MESSAGE:
    case ID_MESSAGE_HISTORY:
        // Only a secure login gives the user a message file; greyed, the command says so.
        state.bEnabled = !app.m_instantMessage.GetUserName().empty();
        // The empty string is set on purpose: UpdateActions tests whether a tip is present, not
        // whether it has text, so this removes a tip shown while the command was greyed.
        state.statusTip = state.bEnabled ? std::string() : std::string(kNoInstantMessagesTip);
        return true;
    default: return false;
    }
}

void CQVAppCommands::UpdateActions(const std::map<int, QAction*>& actions)
{
    for (const auto& [nId, pAction] : actions)
    {
        // A fresh state for each action keeps the text or tip of one command from reaching the
        // next.
        CMD_UI_STATE state;
        if (!OnUpdateCommand(nId, state))
            continue;
        pAction->setEnabled(state.bEnabled);
        if (!state.strText.empty())
            pAction->setText(QString::fromStdString(state.strText));
        if (state.statusTip)
            pAction->setStatusTip(QString::fromStdString(*state.statusTip));
    }
}

void CQVAppCommands::RefreshIngestProgress()
{
    // A call that arrives while the hook below is still running returns here, without moving the
    // count.
    if (m_bInRefreshIngestProgress)
        return;
    m_bInRefreshIngestProgress = 1;
    // The count alternates between 1 and 0 and only 0 refreshes, so the dialog is updated on every
    // second call that passes the guard.
    m_nIngestRefreshCount = (m_nIngestRefreshCount + 1) % 2;
    if (m_nIngestRefreshCount == 0)
        if (m_pIngestProgressDlg && App().m_programHooks.RefreshIngestProgress)
            App().m_programHooks.RefreshIngestProgress(m_pIngestProgressDlg);
    m_bInRefreshIngestProgress = 0;
}
