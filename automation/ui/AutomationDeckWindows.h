#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CKeepOpenMDIChildWnd.h"
#include "shell/frame/CView.h"
#include "shell/app/IHeartbeatClients.h"
#include "stationio/ConfirmationLogLines.h"
#include "stationio/NowPlayingItem.h"

#include <functional>
#include <memory>

class CMallowbyView;
class CQVApp;
struct DECK_HOOKS;
class CMallowbyViewWindow;

// The deck's document: it holds nothing; the deck keeps its own files.
class CMallowbyDoc : public CDocument
{
public:
    CMallowbyDoc() = default;
};

// The deck's frame: its placement in [Mallowby] of the user's settings. The close box does
// nothing, since a deck runs the station until the program ends; File Close closes it.
class CMallowbyFrame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT

public:
    explicit CMallowbyFrame(CQVApp& app) : m_app(app) {}
    void PreCreateWindow() override;
    // File Close: the placement is written and the frame closes.
    void CloseDeck();

protected:
    // Only File Close closes a deck.
    bool KeepsOpen() const override { return true; }
    std::string WhyKeptOpen() const override
    {
        return "An automation deck stays open until Close on its File menu closes it.";
    }

private:
    CQVApp& m_app;
};

// The view the deck template creates: it makes the deck for the deck index the application set
// (reading its settings and files), hosts the deck's window, and starts its timer when the main
// frame asks.
class CMallowbyDeckView : public CView, public ITimedView
{
    Q_OBJECT

public:
    // Menu commands of the frame.
    static constexpr int ID_FILE_CLOSE = 57602;
    static constexpr int ID_GET_MOS_PLAYLIST = 4266;
    static constexpr int ID_HELP_TOPICS = 3593;
    static constexpr int ID_SORRENDO_SETUP = 3756;

    explicit CMallowbyDeckView(CQVApp& app);
    ~CMallowbyDeckView() override;

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    void StartTimer() override;

    CMallowbyView& Deck() { return *m_pDeck; }
    CMallowbyViewWindow& Window() { return *m_pWindow; }
    // The hooks this view gives its deck: the application's side of a deck, with the view's own
    // scheduling of jobs and of the device channels' messages.
    DECK_HOOKS MakeDeckHooks();

private:
    // The menu commands the application side handles: closing, the other decks and programs,
    // help and the newsroom's running order.
    bool OnHostCommand(int nId, bool bRun);
    // "Get MOS Playlist...": the running order picked from the newsroom's list is asked for, and
    // the deck exports it when it arrives.
    void GetMosPlaylist();
    // Takes the deck's audio text out of the main window's title when this deck wrote it.
    void ReleaseTitleBarText();
    void SetFrameTitle(const QString& title);

    CQVApp& m_app;
    std::unique_ptr<CMallowbyView> m_pDeck;
    CMallowbyViewWindow* m_pWindow = nullptr;
};

// The deck view of the application's deck table entry; null when that deck has no window.
CMallowbyDeckView* GetDeckView(CQVApp& app, int nDeckIndex);
// Writes the item aired on deck n (from 1) into its now-playing outputs once the deck's play state
// is on disk, as the deck's playlist holds it: the confirmation line on the deck's play-state
// writer, the outputs after it on this thread. At once for a deck without a window.
void WriteDeckNowPlaying(CQVApp& app, int nDeck, NOW_PLAYING_ITEM item);
// The number (from 1) of the last deck with a window; 0 when none is open.
int LastOpenDeck(CQVApp& app);
// The same, opening the deck's window first as the Automate menu would when it is closed; null
// when the deck will not open (not configured, automation not allowed).
CMallowbyDeckView* OpenDeckView(CQVApp& app, int nDeckIndex);
// The confirmation settings of deck n (from 1) as its playlist holds them: the user's settings,
// and for an open deck its playlist's name and confirmation switch. The now-playing writer and
// the deck's log viewers both name the log from them.
CONFIRMATION_LOG_SETTINGS DeckConfirmationSettings(CQVApp& app, int nDeck);

// The now-playing writer's view of the decks' confirmation settings. The log is named after the
// deck's playlist and follows its confirmation switch, so a closed deck is opened for it, and a deck
// that will not open logs nothing.
class CDeckConfirmationLogSettings : public IConfirmationLogSettings
{
public:
    explicit CDeckConfirmationLogSettings(CQVApp& app) : m_app(app) {}
    bool GetConfirmationLogSettings(int32_t nDeck, CONFIRMATION_LOG_SETTINGS& settings) override;

private:
    CQVApp& m_app;
};
// Registers the deck template's three classes by their names, made for that application.
void RegisterAutomationDeckWindows(CQVApp& app);
