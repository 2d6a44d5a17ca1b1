#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CAudioFileHeaderCache;
class CPlayRotationEngine;
class CPersisIniMDIChildWnd;
class CQVApp;
class QAction;
class QWidget;

// Command ids of this share of the application's commands.
enum : int
{
    ID_ZURE_ZIZERO = 3570,
    ID_DISPLAY_AUDIO_CACHE_INFO = 4296,
};

// How a menu item or toolbar button of a command shows: enabled or greyed, a text of its own
// where the mode changes it (empty: the item keeps its text), and the status bar's line for it
// where that depends on the state (none: the item keeps its line).
struct CMD_UI_STATE
{
    bool bEnabled = true;
    std::string strText;
    std::optional<std::string> statusTip;
};

// The application's second share of commands: the live-assist console, the instant-message
// Send Message, the audio cache statistics, the enabling of the program commands by the user's
// rights, and the ingest progress refresh of the heartbeat. A base of CQVApp.
class CQVAppCommands
{
public:
    CQVAppCommands();
    ~CQVAppCommands();
    CQVAppCommands(const CQVAppCommands&) = delete;
    CQVAppCommands& operator=(const CQVAppCommands&) = delete;

    // Opens or brings forward the live-assist console, and the automation deck it drives.
    void OnZureZizero();
    void OnSendMessage();
    void OnDisplayAudioCacheInfo();
    // The status line of a greyed instant-message command.
    static constexpr const char* kNoInstantMessagesTip =
        "Instant messages need a secure login: [SECURITY] \"STARTUP\"=SECURE in the system settings";
    // False for an id without an update handler here; the item is then left as it is.
    bool OnUpdateCommand(int nId, CMD_UI_STATE& state);
    // Greys or enables the actions (and sets their mode's texts) before a menu or toolbar shows.
    void UpdateActions(const std::map<int, QAction*>& actions);
    // On every main-frame timer call; refreshes the ingest progress window on every second one.
    void RefreshIngestProgress();

    // The metadata cache of the whole program, made on first use on the settings store.
    CAudioFileHeaderCache& AudioFileHeaderCache();
    // The rotation engine of the whole program, made on first use over the metadata cache.
    CPlayRotationEngine& PlayRotationEngine();
    // Hands the start-up settings it follows to the rotation engine.
    void ApplyRotationEngineSettings();

    // The automation deck that the live-assist console drives; negative for none.
    int32_t m_nLiveAssistDeck = -1;
    // Attaches the console to the automation deck it drives; the players set it.
    std::function<void(CPersisIniMDIChildWnd* pConsole, int nDeck)> m_attachLiveAssist;
    // The ingest progress window while it is open.
    QWidget* m_pIngestProgressDlg = nullptr;
    uint8_t m_bInRefreshIngestProgress = 0;
    int32_t m_nIngestRefreshCount = 0;

private:
    CQVApp& App();

    std::unique_ptr<CAudioFileHeaderCache> m_pAudioFileHeaderCache;
    std::unique_ptr<CPlayRotationEngine> m_pPlayRotationEngine;
};
