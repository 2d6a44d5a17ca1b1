#pragma once

#include "video/CVideo3DeckEngine.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CIniCache;
class QAction;
class QCheckBox;
class QMenu;
class QMenuBar;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;

// What the player's window asks of the program beyond the engine's services.
struct VIDEO3DECK_UI_HOOKS
{
    // The program's video file chooser; the chosen full path, or nothing for Cancel.
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& helpTopic)> ChooseVideoFile;
    // "Choose Deck": 1 to 3, or 0 for Cancel.
    std::function<int()> ChooseDeck;
    // A private copy of a file's header read from the file (never the cache's shared one), its
    // write-back (false when it failed; the window reports it), and the cache entry dropped after
    // a change.
    std::function<std::unique_ptr<CAudioFileHeader>(const std::string& path)> ReadHeaderCopy;
    std::function<bool(const std::string& path, CAudioFileHeader& header)> WriteHeader;
    std::function<void(const std::string& path)> DropFromCache;
    // The modeless "Please wait...." box during a folder load: shown, then closed.
    std::function<void(bool bShow)> ShowWait;
    // A one-line prompt: the text trimmed and cleaned of : , / \ and ", or nothing for Cancel.
    std::function<std::optional<std::string>(const std::string& caption, const std::string& label)> PromptText;
    // "Select Custom Folder" over the folders of a kind (1 media, 2 text): the folder chosen,
    // ending with a separator, or nothing for Cancel.
    std::function<std::optional<std::string>(const std::string& initial, int nKind)> ChooseCustomFolder;
    // A read-only text under a caption.
    std::function<void(const std::string& text, const std::string& caption)> ShowText;
    // The file chooser for a text playlist, starting in the folder with the name proposed; the
    // full path chosen, or nothing for Cancel.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& name)> ChooseTextFile;
    // The station's custom folders, in their order.
    std::function<std::vector<std::string>()> CustomFolders;
    // The deck setup dialog over the values; true after OK.
    std::function<bool(VIDEO3DECK_SETUP& setup)> RunSetup;
    // The media log's editor for a file; true after OK.
    std::function<bool(const std::string& path)> EditMediaLog;
    // The program's video ingest.
    std::function<void()> Ingest;
};

// The three-deck video player's form: three decks side by side with their displays, timers,
// frame counters and buttons, a time-of-day and an elapsed-time clock, and the rundown list
// below. The engine owns the behaviour; the form steps it every 100 ms and shows what it holds.
class CVideo3DeckView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTimerMs = 100;

    CVideo3DeckView(VIDEO3DECK_SERVICES services, VIDEO3DECK_UI_HOOKS hooks, QWidget* pParent = nullptr);
    ~CVideo3DeckView() override;

    CVideo3DeckEngine& Engine() { return m_engine; }

    // The operations that ask the operator.
    void HotLoadDeck(int nDeck);
    void AddVideoItem();
    void LoadFromDirectory(const std::string& folder);
    // A list row dropped at a point of the form (its own coordinates).
    void DropRowAt(int nRow, const QPoint& point);
    void OnDoubleClickRow(int nRow);

    // A command of the form, its menus or keys by id; false when the view has none of that id.
    // A menu or key command that its rule disables is not carried out.
    bool OnCommand(int nId);
    bool RunCommand(int nId);
    // The enabled and checked states of the actions, as a menu shows them when it opens.
    void UpdateActionStates(const QList<QAction*>& actions);
    void FollowRulesWhileShown(QMenu* pMenu);
    QAction* Action(int nId) const;
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    QMenu* ListMenu() const { return m_pListMenu; }

    // The commands that ask the operator.
    void SaveScriptFile();
    // The path to write the script to, or "InvalidName" when the operator cancelled.
    std::string AskScriptFileName();
    void LoadPlaylistFromFile();
    void GetRundown();
    void SetupDecks();
    void SearchList();
    void LoadFromDirectoryPrompt();
    void ChangeRowSegment();
    void DeckInfo();
    void EditDeckSegments(int nDeck);
    void ShowListMenu(const QPoint& globalPoint);

    // The timer's step and the refresh of every control from the engine.
    void OnTimer();
    void Refresh();

signals:
    // After every timer step and command, so that the frame's panes follow the list.
    void Stepped();

public:

    struct DECK_CONTROLS
    {
        QFrame* pFrame = nullptr;
        QLabel* pDisplay = nullptr;
        QProgressBar* pProgress = nullptr;
        std::array<QLabel*, 6> timeDigits{};
        std::array<QLabel*, 6> frameDigits{};
        QToolButton* pPlay = nullptr;
        QToolButton* pStop = nullptr;
        QToolButton* pEject = nullptr;
        QToolButton* pLoad = nullptr;
        QToolButton* pNextMarker = nullptr;
        QToolButton* pHotLoad = nullptr;
        std::array<QToolButton*, 10> pan{};
        QCheckBox* pLoop = nullptr;
        QCheckBox* pAutoLoad = nullptr;
        QPushButton* pIn = nullptr;
        QPushButton* pOut = nullptr;
        QPushButton* pSegment = nullptr;
    };
    std::array<DECK_CONTROLS, 4> m_controls;
    std::array<QLabel*, 6> m_clockDigits{};
    std::array<QLabel*, 6> m_elapsedDigits{};
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pClearRundown = nullptr;
    QPushButton* m_pResetRundown = nullptr;
    QPushButton* m_pGetRundown = nullptr;
    QPushButton* m_pResetTimer = nullptr;
    bool m_bMenuOpen = false;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget* MakeDeck(int nDeck);
    void MakeCommands();
    void ConnectDeckButtons(int nDeck);
    // The command after its rule allowed it.
    void Command(int nId);
    // The segment to load from a file: 0 without segments; -1 when the operator cancelled. A
    // segment table that could not be written back is reported; the choice then counts only when
    // bKeepUnwritten (a list row takes it, a load must not use it).
    int ChooseSegment(const std::string& path, bool bKeepUnwritten = false);
    void RefreshList();
    static void SetDigitBitmap(QLabel* pPicture, char c);

    CVideo3DeckEngine m_engine;
    VIDEO3DECK_UI_HOOKS m_hooks;
    QTimer* m_pTimer = nullptr;
    uint64_t m_nShownListRevision = ~uint64_t{0};
    int m_nDragRow = -1;
    QPoint m_dragStart;
    bool m_bRefreshing = false;
    bool m_bFirstTick = true;
    std::map<int, QAction*> m_actions;
    QMenuBar* m_pMenuBar = nullptr;
    QMenu* m_pListMenu = nullptr;
    QAction* m_pMosMenu = nullptr;
};
