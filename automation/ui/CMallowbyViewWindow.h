#pragma once

#include "automation/deck/IDeckDisplay.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>

class CMallowbyView;
class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTableView;
class QTimer;
class QToolBar;
class DeckLinesModel;
class DeckBulkDialogWindows;

// The automation deck's window: the 2400 lines of its playlist in a list, the ten status panes,
// the run-control keys, and the 50 ms tick (of the timer the deck windows share) that hands the
// application's tick to the deck. It owns no deck logic; CMallowbyView decides what runs and what
// is shown.
class CMallowbyViewWindow : public QWidget, public IDeckDisplay
{
    Q_OBJECT

public:
    // Run-control commands: menu and accelerator ids.
    static constexpr int ID_START = 3099;
    static constexpr int ID_START_KEY = 3008;
    static constexpr int ID_START_BEFORE_END = 3308;
    static constexpr int ID_STOP = 3100;
    static constexpr int ID_STOP_KEY = 3009;
    static constexpr int ID_FADE_TO_STOP = 3144;
    static constexpr int ID_STEP = 3088;
    static constexpr int ID_VOICE_TRACK = 3498;
    static constexpr int ID_HOT_KEY = 3055;
    // Editing commands.
    static constexpr int ID_NEW_PLAY_LINE = 3010;
    static constexpr int ID_F1_KEY = 4375;
    static constexpr int ID_CHANGE_LINE = 3015;
    static constexpr int ID_EDIT_LINE = 3016;
    static constexpr int ID_INSERT_KEY = 3151;
    static constexpr int ID_INSERT = 3106;
    static constexpr int ID_DELETE_KEY = 3150;
    static constexpr int ID_DELETE = 3107;
    static constexpr int ID_EDIT_COPY = 57634;
    static constexpr int ID_EDIT_CUT = 57635;
    static constexpr int ID_EDIT_PASTE = 57637;
    static constexpr int ID_LOAD = 3105;
    static constexpr int ID_SAVE = 3102;
    static constexpr int ID_LOAD_KEY = 3011;
    // Find, go to and path commands.
    static constexpr int ID_FIND = 3004;
    static constexpr int ID_FIND_NEXT = 4228;
    static constexpr int ID_GO_TO_LINE = 3086;
    static constexpr int ID_FIRST_COMMAND = 3700;
    static constexpr int ID_LAST_COMMAND = 3699;
    static constexpr int ID_CHANGE_COMMAND_PATHS = 3760;
    static constexpr int ID_REFRESH = 3146;
    // Bulk edits.
    static constexpr int ID_REPLACE_TEXT = 3497;
    static constexpr int ID_REPLACE_CHANNEL = 4299;
    static constexpr int ID_REPLACE_CUSTOM = 4298;
    static constexpr int ID_SELECT_COMMANDS_TO_SKIP = 3936;
    static constexpr int ID_CHARACTERS_PER_LINE = 3907;
    static constexpr int ID_SAVE_KEY = 2804;
    static constexpr int ID_CLEAR_KEY = 3080;
    static constexpr int ID_LOAD_ROTATION = 3989;
    static constexpr int ID_SCHEDULE_ROTATION = 4206;
    // Run shortcuts, notes, printing and logs.
    static constexpr int ID_BREAK_AWAY = 3142;
    static constexpr int ID_NEXT_LINE = 2285;
    static constexpr int ID_JUMP = 4216;
    static constexpr int ID_LIVE_ASSIST = 3592;
    static constexpr int ID_MACRO = 4066;
    static constexpr int ID_NOTES = 3149;
    static constexpr int ID_PRINT = 3548;
    static constexpr int ID_SAVE_ROTATION = 3988;
    static constexpr int ID_PAGE_UP = 4383;
    static constexpr int ID_OUTPUT_TO_CSV = 4315;
    static constexpr int ID_CONFIRM_LOG_TODAY = 3930;
    static constexpr int ID_CONFIRM_LOG_YESTERDAY = 3931;
    static constexpr int ID_PAST_CONFIRM_LOG = 3932;
    static constexpr int ID_TECH_LOG_TODAY = 3933;
    static constexpr int ID_TECH_LOG_YESTERDAY = 3934;
    static constexpr int ID_PAST_TECH_LOG = 3935;
    static constexpr int ID_PAST_SYNC_LOG = 4334;
    static constexpr int ID_AUDIO_INFO = 3693;
    static constexpr int ID_IMPORT_LOG_INFO = 3694;
    static constexpr int ID_FONT = 3938;
    static constexpr int ID_INSERT_FILE_TRANSFER = 3674;
    static constexpr int ID_INSERT_TEXT_TO_WAVE = 3676;
    // "Automation Deck 1" to "Automation Deck 8" (Ctrl+1 to Ctrl+8): decks 2 and 3 have each
    // other's ids.
    static constexpr std::array<int, 8> kShowDeckIds{3091, 3093, 3092, 3094, 3095, 3096, 3097, 3098};
    // Status panes after the message pane, in order.
    static constexpr std::array<int, 9> kPaneIds{3542, 3543, 3544, 3539, 4225, 3535, 3536, 3537, 3538};

    using TickSource = std::function<uint64_t()>;
    // The host's part of the menus (closing, the other decks and programs, the newsroom): with
    // bRun false only whether it handles the command, with bRun true it runs it.
    using HostCommand = std::function<bool(int nId, bool bRun)>;

    CMallowbyViewWindow(CMallowbyView& deck, TickSource appTick, QWidget* pParent = nullptr);
    ~CMallowbyViewWindow() override;

    // Starts the 50 ms tick once the deck allows it.
    void StartTimer();
    // One tick: the deck's, then the status panes.
    void OnTick();
    // A run-control command by its id; false for any other id.
    bool OnCommand(int nId);
    // The deck's menu bar and toolbar for the mode. A command that neither the window nor the
    // host handles yet stays in its place, disabled.
    void BuildMenus(bool bVideoMode, bool bAutomationOnly, HostCommand host);
    // The check mark of a program-wide switch in the deck's menus, asked each time a menu opens;
    // none for a command the host does not keep.
    using HostCheck = std::function<std::optional<bool>(int nId)>;
    void SetHostCheck(HostCheck check) { m_hostCheck = std::move(check); }
    // The media log's drag mark: true, clearing it, when a drag from the media log is under way.
    // A left button released over this window with the mark raised pastes on the next tick.
    using DropMark = std::function<bool()>;
    void SetDropMark(DropMark mark) { m_dropMark = std::move(mark); }
    // Enables the menu entries and buttons by the deck's state.
    void UpdateMenuStates();
    // How often the keys, menus and buttons were enabled anew for the deck's state.
    int ControlUpdates() const { return m_nControlUpdates; }
    // A refresh asks the host's commands again at least this often while nothing else moves.
    static constexpr uint64_t kControlsRecheckMs = 1000;
    // The status panes at the application's tick.
    void UpdatePanes(uint64_t n64Tick);
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    // The menu entry of a command; null when the mode's menu has none.
    QAction* MenuAction(int nId) const;

    QTableView* Table() const { return m_pTable; }
    QStatusBar* StatusBar() const { return m_pStatusBar; }
    // The timer the started deck windows share.
    QTimer* Timer() const;
    QLabel* Pane(int nId) const;
    QAction* Action(int nId) const;
    // The find, path and bulk-edit dialogs this window opens for its deck; null when the deck
    // came with its own.
    DeckBulkDialogWindows* BulkDialogs() const { return m_pBulkDialogs.get(); }

    // IDeckDisplay
    void RedrawRows(int nFirst, int nLast) override;
    void RedrawAll() override;
    void SelectLine(int nLine) override;
    void DeselectAll() override;
    void ShowLine(int nLine) override;
    void EnsureVisible(int nRow) override;
    int GetFirstSelectedRow() const override;
    std::vector<int> GetSelectedRows() const override;
    bool IsInputPending() override;
    void UpdateTitle() override;
    void UpdateControls() override;
    void RefreshControls() override;
    void SyncColumnWidths() override;
    void SetColumnWidths(const std::array<int, 16>& widthsByPosition) override;
    void SetTitle(const std::string& title) override;

protected:
    // User input waiting for the window goes before the deck's next tick. The application's
    // input comes here through one filter shared by the deck windows.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    friend class DeckInputFilter;

private:
    // The command that a menu entry's shown key runs (its data): the entry's own, or the key's.
    static int KeyCommand(int nMenuId);
    void AddAction(int nId, const QKeySequence& key, const std::function<void()>& run);
    bool IsCommandEnabled(int nId) const;
    // The deck's own editing and file commands: whether it offers them, and running them.
    bool IsEditCommand(int nId) const;
    bool RunEditCommand(int nId);
    // The find, path and bulk-edit commands; false for any other id.
    bool RunBulkCommand(int nId);
    void BuildStatusBar();
    // "Font...": the font dialog on the list font; on OK the list takes the new font.
    void ChooseListFont();
    // A row is as high as the list font's text plus its leading.
    void MeasureRows();
    // What the deck's own commands are enabled by: run state, locks and the selected row.
    std::array<int, 7> ControlsKey() const;

    CMallowbyView& m_deck;
    TickSource m_appTick;
    DeckLinesModel* m_pModel;
    QTableView* m_pTable;
    QStatusBar* m_pStatusBar;
    // The status panes in the order of kPaneIds.
    std::array<QLabel*, kPaneIds.size()> m_panes{};
    std::map<int, QAction*> m_actions;
    std::map<int, QAction*> m_menuActions;
    std::map<int, QAction*> m_toolActions;
    QMenuBar* m_pMenuBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    HostCommand m_host;
    HostCheck m_hostCheck;
    DropMark m_dropMark;
    bool m_bInputPending = false;
    bool m_bSettingWidths = false;
    // The texts the panes were last given; none before the first update.
    std::array<std::optional<std::string>, kPaneIds.size()> m_paneTexts;
    mutable std::optional<int> m_nFirstSelectedRow;
    std::array<int, 7> m_controlsKey{};
    uint64_t m_n64NextControlsUpdate = 0;
    int m_nControlUpdates = 0;
    std::unique_ptr<DeckBulkDialogWindows> m_pBulkDialogs;
};
