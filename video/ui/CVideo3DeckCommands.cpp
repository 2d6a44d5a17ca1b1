// The three-deck player's commands: the menu bar, the keys, the list's right-button menu, the
// deck buttons that are not transport, and the commands that ask the operator.
#include "video/ui/CVideo3DeckView.h"

#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "core/DateText.h"
#include "video/ui/CSegmentDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <fmt/printf.h>

using namespace video3deck;

namespace
{

// kNoMenu marks commands that MakeCommands puts in no menu of the bar. Each other value needs a
// title in its list of menus, or the look-up there gives a null menu.
enum Menu
{
    kNoMenu, // keys only
    kFile,
    kCommonDeck,
    kList,
    kOptions,
    kMos,
    kSetup,
};

// One command of the menu bar or the keyboard: its number, its menu text, its key and the menu
// that shows it. MakeCommands makes one QAction from each.
struct COMMAND
{
    int nId;
    const char* text;
    QKeyCombination key;
    Menu menu;
};

// Marks a command without a key; MakeCommands compares with it and then sets no shortcut.
constexpr QKeyCombination kNoKey = QKeyCombination(Qt::Key_unknown);

// The order of the rows is the order of the entries within each menu. A key may appear only once,
// because Qt treats a shortcut shared by two active actions as ambiguous and triggers neither. A
// new row also needs a case in RunCommand, which otherwise returns false for it.
const COMMAND kCommands[] = {
    {ID_LOAD_PLAYLIST_FILE, "Load Playlist/Script from File&Log", Qt::ALT | Qt::Key_B, kFile},
    {ID_LOAD_FROM_DIRECTORY, "Load From Director&y...", Qt::ALT | Qt::Key_Y, kFile},
    {ID_SAVE_SCRIPT, "&Save Playlist to FileLog", Qt::ALT | Qt::Key_S, kFile},
    {ID_CLEAR_LIST, "&Clear List", Qt::ALT | Qt::Key_C, kFile},
    {ID_RESET_RUNDOWN, "Reset Rundown", Qt::ALT | Qt::Key_U, kFile},
    {ID_PLAY_CURRENT, "&Play", QKeyCombination(Qt::Key_F3), kCommonDeck},
    {ID_RECORD_CURRENT, "Record", QKeyCombination(Qt::Key_F5), kNoMenu},
    {ID_STOP_CURRENT, "&Stop", QKeyCombination(Qt::Key_F4), kCommonDeck},
    {ID_EJECT_CURRENT, "&Eject", QKeyCombination(Qt::Key_F7), kCommonDeck},
    {ID_LOAD_FROM_LIST_CONTROL, "&Load from List Control", QKeyCombination(Qt::Key_F1), kCommonDeck},
    {ID_LOAD_FROM_FILE_SELECT, "Load From &File Select", QKeyCombination(Qt::Key_F8), kCommonDeck},
    {ID_BACK_SMALL, "B&ack Small Amount", QKeyCombination(Qt::Key_Left), kCommonDeck},
    {ID_BACK_MEDIUM, "Ba&ck Medium Amount", Qt::SHIFT | Qt::Key_Left, kCommonDeck},
    {ID_BACK_LARGE, "Bac&k Large Amount", Qt::CTRL | Qt::Key_Left, kCommonDeck},
    {ID_BACK_VERY_LARGE, "Back Very Large Amount", kNoKey, kCommonDeck},
    {ID_FORWARD_SMALL, "F&orward Small Amount", QKeyCombination(Qt::Key_Right), kCommonDeck},
    {ID_FORWARD_MEDIUM, "For&ward Medium Amount", Qt::SHIFT | Qt::Key_Right, kCommonDeck},
    {ID_FORWARD_LARGE, "Forwar&d Large Amount", Qt::CTRL | Qt::Key_Right, kCommonDeck},
    {ID_FORWARD_VERY_LARGE, "Forward Very Large Amount", kNoKey, kCommonDeck},
    {ID_SEEK_BEGINNING, "&Beginning", QKeyCombination(Qt::Key_Home), kCommonDeck},
    {ID_SEEK_END, "&End", QKeyCombination(Qt::Key_End), kCommonDeck},
    {ID_INFO, "&Info", Qt::CTRL | Qt::Key_I, kCommonDeck},
    {ID_RECUE, "Recue", Qt::SHIFT | Qt::Key_Home, kCommonDeck},
    {ID_SELECT_DECK_1, "Select Deck &1", QKeyCombination(Qt::Key_1), kCommonDeck},
    {ID_SELECT_DECK_2, "Select Deck &2", QKeyCombination(Qt::Key_2), kCommonDeck},
    {ID_SELECT_DECK_3, "Select Deck &3", QKeyCombination(Qt::Key_3), kCommonDeck},
    {ID_PLAY_1, "Play Deck 1", Qt::SHIFT | Qt::Key_F3, kNoMenu},
    {ID_PLAY_2, "Play Deck 2", Qt::CTRL | Qt::Key_F3, kNoMenu},
    {ID_PLAY_3, "Play Deck 3", Qt::ALT | Qt::Key_F3, kNoMenu},
    {ID_STOP_1, "Stop Deck 1", Qt::SHIFT | Qt::Key_F4, kNoMenu},
    {ID_STOP_2, "Stop Deck 2", Qt::CTRL | Qt::Key_F4, kNoMenu},
    {ID_STOP_3, "Stop Deck 3", Qt::ALT | Qt::Key_F4, kNoMenu},
    {ID_EJECT_1, "Eject Deck 1", Qt::SHIFT | Qt::Key_F7, kNoMenu},
    {ID_EJECT_2, "Eject Deck 2", Qt::CTRL | Qt::Key_F7, kNoMenu},
    {ID_EJECT_3, "Eject Deck 3", Qt::ALT | Qt::Key_F7, kNoMenu},
    {ID_LOAD_1, "Load Deck 1", Qt::SHIFT | Qt::Key_F1, kNoMenu},
    {ID_LOAD_2, "Load Deck 2", Qt::CTRL | Qt::Key_F1, kNoMenu},
    {ID_LOAD_3, "Load Deck 3", Qt::ALT | Qt::Key_F1, kNoMenu},
    {ID_HOTLOAD_1, "Load File Deck 1", Qt::SHIFT | Qt::Key_F8, kNoMenu},
    {ID_HOTLOAD_2, "Load File Deck 2", Qt::CTRL | Qt::Key_F8, kNoMenu},
    {ID_HOTLOAD_3, "Load File Deck 3", Qt::ALT | Qt::Key_F8, kNoMenu},
    {ID_KEY_F6, "F6", QKeyCombination(Qt::Key_F6), kNoMenu},
    {ID_KEY_F9, "F9", QKeyCombination(Qt::Key_F9), kNoMenu},
    {ID_ADD, "ADD", kNoKey, kList},
    {ID_DELETE_ROW, "Delete", kNoKey, kList},
    {ID_SEARCH, "Search Playlist", kNoKey, kList},
    {ID_INGEST, "&Ingest...", kNoKey, kList},
    {ID_DRAG_DOWN, "Drag &Down", Qt::KeypadModifier | Qt::Key_Plus, kList},
    {ID_DRAG_UP, "Drag &Up", Qt::KeypadModifier | Qt::Key_Minus, kList},
    {ID_PAGE_DOWN, "Page Down", kNoKey, kList},
    {ID_PAGE_UP, "Page Up", kNoKey, kList},
    {ID_SELECTION_DOWN, "Down", QKeyCombination(Qt::Key_Down), kNoMenu},
    {ID_SELECTION_UP, "Up", QKeyCombination(Qt::Key_Up), kNoMenu},
    {ID_SEEK_SCALE_TINY, "Seek Scale &Tiny (1Fr, 1Sec, 10Sec)", kNoKey, kOptions},
    {ID_SEEK_SCALE_SMALL, "Seek Scale &Small (1Sec, 10Sec, 1Min)", kNoKey, kOptions},
    {ID_SEEK_SCALE_MEDIUM, "Seek Scale &Medium (10Sec, 1Min, 10 Min)", kNoKey, kOptions},
    {ID_SEEK_SCALE_LARGE, "Seek Scale &Large (1Min, 10 Min, 1Hr)", kNoKey, kOptions},
    {ID_KEEP_LAST_FRAME, "&Keep Last Frame", kNoKey, kOptions},
    {ID_TIMERS_COUNT_UP, "Timers Count &Up", kNoKey, kOptions},
    {ID_HIDE_DECK3, "&Hide Deck3", kNoKey, kOptions},
    {ID_ENABLE_PAN_BUTTONS, "Enable &Pan Buttons", kNoKey, kOptions},
    {ID_RESET_TIMER, "Reset Timer", kNoKey, kOptions},
    {ID_SELECT_RUNDOWN, "&Select Rundown", kNoKey, kMos},
    {ID_GET_RUNDOWN, "&Get Rundown", kNoKey, kMos},
    {ID_VIEW_NOT_READY, "View &Not Ready Items (Place Holders)", kNoKey, kMos},
    {ID_VIEW_ALL, "View &All Rundown Items", kNoKey, kMos},
    {ID_VIEW_READY, "View &Ready Items", kNoKey, kMos},
    {ID_VIEW_DELETED, "View &Deleted Items", kNoKey, kMos},
    {ID_KILL_MOS_OBJECT, "Kill MOS Object(Delete)", kNoKey, kMos},
    {ID_SETUP, "&Quindle", kNoKey, kSetup},
};

// The list's right-button menu, in order; 0 is a separator.
constexpr int kListMenu[] = {ID_ADD,       ID_DELETE_ROW, ID_SEARCH,     ID_INGEST,     0,
                             ID_SELECTION_DOWN, ID_SELECTION_UP, 0,     ID_CHANNEL_AUTO, ID_CHANNEL_1,
                             ID_CHANNEL_2, ID_CHANNEL_3,  0,             ID_SEGMENT_0,  ID_SEGMENT_1,
                             ID_SEGMENT_2, ID_CHANGE_SEGMENT};

// Each command number in kListMenu needs a text here, since MakeCommands reads the map with at(),
// which throws when the number is not in it.
const std::map<int, const char*> kListMenuTexts = {
    {ID_ADD, "&Add"},
    {ID_DELETE_ROW, "&Delete"},
    {ID_SEARCH, "&Search"},
    {ID_INGEST, "&Ingest"},
    {ID_SELECTION_DOWN, "&Plus"},
    {ID_SELECTION_UP, "&Minus"},
    {ID_CHANNEL_AUTO, "Channel Auto"},
    {ID_CHANNEL_1, "Channel 1"},
    {ID_CHANNEL_2, "Channel 2"},
    {ID_CHANNEL_3, "Channel 3"},
    {ID_SEGMENT_0, "Segment 0 (Entire File)"},
    {ID_SEGMENT_1, "Segment 1"},
    {ID_SEGMENT_2, "Segment 2"},
    {ID_CHANGE_SEGMENT, "Change Segment"},
};

// Titles of the placeholder lists by command: the kind of placeholders and the title.
struct VIEW_ITEMS
{
    int nId;
    // Passed on to ViewRundownItems as it stands; the numbers do not follow the order of the rows,
    // so a row must not be numbered by its place.
    int nKind;
    const char* title;
};
constexpr VIEW_ITEMS kViewItems[] = {{ID_VIEW_NOT_READY, 0, "Unassigned Place Holder Filenames"},
                                     {ID_VIEW_READY, 1, "All MOS Filenames"},
                                     {ID_VIEW_ALL, 4, "All MOS Filenames"},
                                     {ID_VIEW_DELETED, 2, "All MOS Filenames"}};

} // namespace

// Builds the menu bar from kCommands and then the list's right-button menu from kListMenu. The bar
// comes first, so that the second part can find the actions that already exist. Each action leads
// to OnCommand with its number, whether a menu or a key set it off.
void CVideo3DeckView::MakeCommands()
{
    m_pMenuBar = new QMenuBar(this);
    m_pMenuBar->setObjectName("Video3DeckMenu");
    std::map<Menu, QMenu*> menus;
    for (const auto& [menu, title] : std::vector<std::pair<Menu, const char*>>{{kFile, "&File"},
                                                                               {kCommonDeck, "&Common Deck"},
                                                                               {kList, "&List"},
                                                                               {kOptions, "&Options"},
                                                                               {kMos, "&MOS"},
                                                                               {kSetup, "&Setup"}})
    {
        QMenu* pMenu = m_pMenuBar->addMenu(title);
        menus[menu] = pMenu;
        FollowRulesWhileShown(pMenu);
    }
    m_pMosMenu = menus[kMos]->menuAction();
    // Makes the one shared action of a command. Its number is stored as data for
    // UpdateActionStates, and m_actions lets Action() find it again.
    const auto makeAction = [this](int nId, const QString& text) {
        auto* pAction = new QAction(text, this);
        pAction->setData(nId);
        // The keys work while this view or one of its children has the focus, so plain keys such
        // as 1 or Home do not act on other parts of the window.
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        m_actions[nId] = pAction;
        // An action's shortcut works only once the action belongs to a widget. Without this, the
        // commands under kNoMenu would have no working key.
        addAction(pAction);
        return pAction;
    };
    for (const COMMAND& command : kCommands)
    {
        QAction* pAction = makeAction(command.nId, command.text);
        if (command.key != kNoKey)
            pAction->setShortcut(QKeySequence(command.key));
        // The options show a check mark, except Reset Timer, which does something once and has no
        // state to show.
        pAction->setCheckable(command.menu == kOptions && command.nId != ID_RESET_TIMER);
        if (command.menu != kNoMenu)
            menus[command.menu]->addAction(pAction);
    }
    m_pListMenu = new QMenu("Video 3 Deck right mouse menu", this);
    for (int nId : kListMenu)
    {
        // 0 stands for a separator here, so no command in this menu can have the number 0.
        if (nId == 0)
        {
            m_pListMenu->addSeparator();
            continue;
        }
        // The channel and segment commands are not in kCommands, so their actions are made here,
        // without keys.
        QAction* pAction = Action(nId) ? Action(nId) : makeAction(nId, kListMenuTexts.at(nId));
        if (nId == ID_SELECTION_DOWN || nId == ID_SELECTION_UP || nId == ID_ADD || nId == ID_DELETE_ROW ||
            nId == ID_SEARCH || nId == ID_INGEST)
        {
            // The list menu has texts of its own for the commands the menu bar also has.
            auto* pOwn = new QAction(kListMenuTexts.at(nId), m_pListMenu);
            // The second action gets no key, which stays with the shared action alone; both end in
            // OnCommand with the same number.
            connect(pOwn, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
            pAction = pOwn;
        }
        m_pListMenu->addAction(pAction);
    }
    FollowRulesWhileShown(m_pListMenu);
}

void CVideo3DeckView::FollowRulesWhileShown(QMenu* pMenu)
{
    // Whenever a menu opens, its entries follow the rules of the moment. The keys share these
    // actions and Qt ignores the key of a disabled action, so they are enabled again once the
    // menu closes; OnCommand tests the rule when a key is pressed.
    connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] { UpdateActionStates(pMenu->actions()); });
    connect(pMenu, &QMenu::aboutToHide, this, [pMenu] {
        // Entries without a command number are passed over, as UpdateActionStates does.
        for (QAction* pAction : pMenu->actions())
            if (!pAction->isSeparator() && pAction->data().isValid())
                pAction->setEnabled(true);
    });
}

// Gives null for a number that has no action yet; MakeCommands relies on that to decide whether to
// make one.
QAction* CVideo3DeckView::Action(int nId) const
{
    const auto found = m_actions.find(nId);
    return found == m_actions.end() ? nullptr : found->second;
}

// Asks the engine for the state of each entry and shows it. Nothing is run here, so it can be
// called whenever a menu opens.
void CVideo3DeckView::UpdateActionStates(const QList<QAction*>& actions)
{
    for (QAction* pAction : actions)
    {
        // Separators and entries without a number have no state to ask for; their empty data would
        // read as command 0.
        if (pAction->isSeparator() || !pAction->data().isValid())
            continue;
        const VIDEO3DECK_COMMAND_STATE state = m_engine.CommandState(pAction->data().toInt());
        // With bUnchanged the engine leaves the enabled state alone, so the entry keeps what it
        // had. The check mark is still brought up to date below.
        if (!state.bUnchanged)
            pAction->setEnabled(state.bEnabled);
        if (pAction->isCheckable())
            pAction->setChecked(state.bChecked);
    }
}

// The way in for menus and keys. A command that the rules forbid at the moment is dropped but
// still counts as handled, so the result is true; false comes only from RunCommand, for a number
// it does not know.
bool CVideo3DeckView::OnCommand(int nId)
{
    if (!m_engine.CommandState(nId).bEnabled)
        return true;
    return RunCommand(nId);
}

// Carries out a command without testing whether it is allowed, which is OnCommand's part. Commands
// for the current deck do nothing unless that deck is 1, 2 or 3. Each known command ends in
// Refresh, also when it had nothing to do.
bool CVideo3DeckView::RunCommand(int nId)
{
    const int current = m_engine.m_nCurrentDeck;
    const bool bCurrent = current >= 1 && current <= 3;
    // The sign of the step is a separate flag: Left gives kSmall with bBack true, Right gives
    // kSmall with bBack false. The length of a step is left to the engine.
    const auto seek = [this, current, bCurrent](SeekAmount amount, bool bBack) {
        if (bCurrent)
            m_engine.SeekBy(current, amount, bBack);
    };
    switch (nId)
    {
    case ID_PLAY_1: case ID_PLAY_2: case ID_PLAY_3:
    {
        const int nDeck = nId == ID_PLAY_1 ? 1 : nId == ID_PLAY_2 ? 2 : 3;
        // A deck in record mode starts recording with its play command, so one key serves both
        // uses.
        if (m_engine.Deck(nDeck).m_bRecordMode)
            m_engine.StartRecording(nDeck);
        else
            m_engine.PlayDeck(nDeck);
        break;
    }
    case ID_PLAY_CURRENT: case ID_RECORD_CURRENT: if (bCurrent) m_engine.PlayDeck(current); break;
    case ID_STOP_1: m_engine.StopOrPause(1); break;
    case ID_STOP_2: m_engine.StopOrPause(2); break;
    case ID_STOP_3: m_engine.StopOrPause(3); break;
    case ID_STOP_CURRENT: if (bCurrent) m_engine.StopOrPause(current); break;
    // None of the command tables above lists this number, so no menu entry or key made in
    // MakeCommands leads here.
    case ID_NEXT_MARKER_1: m_engine.PlayNextDeck(); break;
    case ID_EJECT_1: m_engine.EjectDeck(1); break;
    case ID_EJECT_2: m_engine.EjectDeck(2); break;
    case ID_EJECT_3: m_engine.EjectDeck(3); break;
    case ID_EJECT_CURRENT: if (bCurrent) m_engine.EjectDeck(current); break;
    case ID_LOAD_1: m_engine.LoadFromList(1, true); break;
    case ID_LOAD_2: m_engine.LoadFromList(2, true); break;
    case ID_LOAD_3: m_engine.LoadFromList(3, true); break;
    // F8 loads the selected row by its channel; F1 chooses a file (their texts name them the
    // other way about).
    case ID_LOAD_FROM_FILE_SELECT: if (bCurrent) m_engine.LoadFromList(current, false); break;
    case ID_HOTLOAD_1: HotLoadDeck(1); break;
    case ID_HOTLOAD_2: HotLoadDeck(2); break;
    case ID_HOTLOAD_3: HotLoadDeck(3); break;
    case ID_LOAD_FROM_LIST_CONTROL: if (bCurrent) HotLoadDeck(current); break;
    case ID_BACK_SMALL: seek(SeekAmount::kSmall, true); break;
    case ID_BACK_MEDIUM: seek(SeekAmount::kMedium, true); break;
    case ID_BACK_LARGE: seek(SeekAmount::kLarge, true); break;
    case ID_BACK_VERY_LARGE: seek(SeekAmount::kVeryLarge, true); break;
    case ID_FORWARD_SMALL: seek(SeekAmount::kSmall, false); break;
    case ID_FORWARD_MEDIUM: seek(SeekAmount::kMedium, false); break;
    case ID_FORWARD_LARGE: seek(SeekAmount::kLarge, false); break;
    case ID_FORWARD_VERY_LARGE: seek(SeekAmount::kVeryLarge, false); break;
    case ID_SEEK_BEGINNING: if (bCurrent) m_engine.SeekDeck(current, kSeekToBeginningMs); break;
    case ID_SEEK_END: if (bCurrent) m_engine.SeekDeck(current, kSeekToEndMs); break;
    case ID_SEEK_SCALE_TINY: case ID_SEEK_SCALE_SMALL: case ID_SEEK_SCALE_MEDIUM: case ID_SEEK_SCALE_LARGE:
        // The scale is the distance from the Tiny number, so Tiny passes 0. This holds only while
        // the four numbers follow one another in the order Tiny, Small, Medium, Large.
        m_engine.SetSeekScale(nId - ID_SEEK_SCALE_TINY);
        break;
    case ID_INFO: DeckInfo(); break;
    case ID_RECUE: m_engine.RecueCurrentDeck(); break;
    case ID_SELECT_DECK_1: m_engine.SelectDeck(1); break;
    case ID_SELECT_DECK_2: m_engine.SelectDeck(2); break;
    case ID_SELECT_DECK_3: m_engine.SelectDeck(3); break;
    case ID_ADD: AddVideoItem(); break;
    case ID_DELETE_ROW: m_engine.DeleteSelectedRow(); break;
    case ID_SEARCH: SearchList(); break;
    // Hooks may be unset; the command then does nothing but still counts as handled.
    case ID_INGEST: if (m_hooks.Ingest) m_hooks.Ingest(); break;
    case ID_DRAG_DOWN: m_engine.MoveItemDown(); break;
    case ID_DRAG_UP: m_engine.MoveItemUp(); break;
    case ID_SELECTION_DOWN: m_engine.MoveSelection(1); break;
    case ID_SELECTION_UP: m_engine.MoveSelection(-1); break;
    case ID_PAGE_DOWN: case ID_PAGE_UP:
        m_engine.PageSelection(nId == ID_PAGE_DOWN ? 1 : -1);
        m_pList->setFocus();
        break;
    case ID_CLEAR_LIST: m_engine.ClearList(); break;
    case ID_RESET_RUNDOWN: m_engine.ResetRundown(); break;
    case ID_CHANNEL_AUTO: m_engine.SetRowChannel("A"); break;
    case ID_CHANNEL_1: m_engine.SetRowChannel("1"); break;
    case ID_CHANNEL_2: m_engine.SetRowChannel("2"); break;
    case ID_CHANNEL_3: m_engine.SetRowChannel("3"); break;
    case ID_SEGMENT_0: m_engine.SetRowSegment(0); break;
    case ID_SEGMENT_1: m_engine.SetRowSegment(1); break;
    case ID_SEGMENT_2: m_engine.SetRowSegment(2); break;
    case ID_CHANGE_SEGMENT: ChangeRowSegment(); break;
    case ID_LOAD_PLAYLIST_FILE: LoadPlaylistFromFile(); break;
    case ID_LOAD_FROM_DIRECTORY: LoadFromDirectoryPrompt(); break;
    case ID_SAVE_SCRIPT: SaveScriptFile(); break;
    case ID_SELECT_RUNDOWN: m_engine.SelectRundown(); break;
    case ID_GET_RUNDOWN: GetRundown(); break;
    case ID_VIEW_NOT_READY: case ID_VIEW_READY: case ID_VIEW_ALL: case ID_VIEW_DELETED:
        // The table has one row for each of these four numbers, so exactly one call is made:
        // ID_VIEW_DELETED, for example, passes kind 2.
        for (const VIEW_ITEMS& view : kViewItems)
            if (view.nId == nId)
                m_engine.ViewRundownItems(view.nKind, view.title);
        break;
    case ID_KILL_MOS_OBJECT: m_engine.KillMosObjects(); break;
    case ID_SETUP: SetupDecks(); break;
    case ID_KEEP_LAST_FRAME: m_engine.ToggleKeepLastFrame(); break;
    case ID_TIMERS_COUNT_UP: m_engine.ToggleTimersCountUp(); break;
    case ID_HIDE_DECK3: m_engine.ToggleHideDeck3(); break;
    case ID_ENABLE_PAN_BUTTONS: m_engine.TogglePanButtons(); break;
    case ID_RESET_TIMER: m_engine.ResetElapsedTime(); break;
    // These two keys do nothing, but having them here makes them known commands, so the result is
    // true.
    case ID_KEY_F6: case ID_KEY_F9: break;
    // Leaves without Refresh, since nothing can have changed.
    default: return false;
    }
    Refresh();
    return true;
}

// Connects the buttons of one deck, with the deck's number captured in each handler. They call the
// engine directly and not through OnCommand, so CommandState is not asked; each handler therefore
// has to call Refresh itself.
void CVideo3DeckView::ConnectDeckButtons(int nDeck)
{
    DECK_CONTROLS& c = m_controls[static_cast<size_t>(nDeck)];
    // Pan buttons from B5 (pause) through B4 to B1 back, F1 to F4 forward and F5 to the end.
    connect(c.pan[0], &QToolButton::clicked, this, [this, nDeck] { m_engine.TogglePause(nDeck); Refresh(); });
    // The sizes mirror each other around the middle: the four steps back shrink towards it and the
    // four steps forward grow away from it.
    const SeekAmount amounts[] = {SeekAmount::kVeryLarge, SeekAmount::kLarge, SeekAmount::kMedium, SeekAmount::kSmall,
                                  SeekAmount::kSmall, SeekAmount::kMedium, SeekAmount::kLarge, SeekAmount::kVeryLarge};
    // pan[k] takes amounts[k - 1] and goes back while k is 4 or less: k = 1 is very large back, k
    // = 4 small back, k = 5 small forward and k = 8 very large forward. The amount is captured by
    // value because the array ends with this method.
    for (size_t k = 1; k <= 8; ++k)
        connect(c.pan[k], &QToolButton::clicked, this, [this, nDeck, amount = amounts[k - 1], bBack = k <= 4] {
            m_engine.SeekBy(nDeck, amount, bBack);
            Refresh();
        });
    connect(c.pan[9], &QToolButton::clicked, this, [this, nDeck] { m_engine.SeekDeck(nDeck, kSeekToEndMs); Refresh(); });
    connect(c.pIn, &QPushButton::clicked, this, [this, nDeck] { m_engine.SetInPoint(nDeck); Refresh(); });
    connect(c.pOut, &QPushButton::clicked, this, [this, nDeck] { m_engine.SetOutPoint(nDeck); Refresh(); });
    // No Refresh is needed here, as EditDeckSegments does its own.
    connect(c.pSegment, &QPushButton::clicked, this, [this, nDeck] { EditDeckSegments(nDeck); });
}

// exec returns only when the menu has closed, and events go on being handled meanwhile.
// m_bMenuOpen tells the rest of the view about that time.
void CVideo3DeckView::ShowListMenu(const QPoint& globalPoint)
{
    m_bMenuOpen = true;
    m_pListMenu->exec(globalPoint);
    m_bMenuOpen = false;
}

// Asks for a name and then for a folder. If either is cancelled, or its hook is not set, the
// result is the text "InvalidName", which SaveScriptFile compares with; the two texts must stay
// the same.
std::string CVideo3DeckView::AskScriptFileName()
{
    const auto typed = m_hooks.PromptText ? m_hooks.PromptText("FileName", "FileName") : std::nullopt;
    if (!typed)
        return "InvalidName";
    const std::string name = CVideo3DeckEngine::ScriptFileName(*typed);
    const auto folder = m_hooks.ChooseCustomFolder ? m_hooks.ChooseCustomFolder("", 2) : std::nullopt; // the story folders' list
    if (!folder)
        return "InvalidName";
    // The two are joined with nothing between them, so the folder has to end in its own separator.
    return *folder + name;
}

void CVideo3DeckView::SaveScriptFile()
{
    const std::string path = AskScriptFileName();
    if (path == "InvalidName")
        return;
    // The message shows only the part after the last slash or backslash, so D:\Stories\Noon.txt is
    // reported as Noon.txt. A path without either is shown whole.
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string error;
    // The engine fills the error text on failure, and that text is shown in place of the "Saved"
    // message.
    if (!m_engine.WriteScriptFile(path, error))
    {
        m_engine.ShowMessage(error, "");
        return;
    }
    m_engine.ShowMessage(fmt::sprintf("File: %s Saved", name), "");
}

// Offers the file name from the import settings, stores the file that was chosen and has the
// engine import it. A cancelled choice changes nothing, and the result text is shown only if the
// import gave one.
void CVideo3DeckView::LoadPlaylistFromFile()
{
    if (!m_hooks.ChooseTextFile)
        return;
    const VIDEO3DECK_IMPORT_SETTINGS settings = m_engine.ReadImportSettings();
    const size_t slash = settings.strFilename.find_last_of("/\\");
    const bool bFolder = slash != std::string::npos && slash >= 1;
    const auto chosen = m_hooks.ChooseTextFile(bFolder ? settings.strFilename.substr(0, slash + 1) : std::string(),
                                               bFolder ? settings.strFilename.substr(slash + 1) : settings.strFilename);
    if (!chosen)
        return;
    // Stored before the import, so the choice is kept even if the import gives no result. Without
    // a settings store it is simply not kept.
    if (CIniCache* pStore = m_engine.Settings())
        pStore->PutString("Quindle Load Playlist", "Filename", *chosen);
    const auto results =
        m_engine.ImportPlaylistFile(*chosen, m_hooks.CustomFolders ? m_hooks.CustomFolders() : std::vector<std::string>{});
    if (!results)
        return;
    Refresh();
    if (m_hooks.ShowText)
        m_hooks.ShowText(*results, "Load Playlist Result");
}

// m_nRundownButtonMode decides where the rundown comes from: 1 is a file the operator chooses, 0
// is the engine's request for place holders. Any other value only refreshes the view.
void CVideo3DeckView::GetRundown()
{
    if (m_engine.m_nRundownButtonMode == 1)
        LoadPlaylistFromFile();
    else if (m_engine.m_nRundownButtonMode == 0)
        m_engine.GetRundownPlaceHolders();
    Refresh();
}

// The setup window works on a copy of the settings, so leaving it without OK changes nothing in
// the engine. The copy takes effect only through ApplySetup.
void CVideo3DeckView::SetupDecks()
{
    if (!m_hooks.RunSetup)
        return;
    VIDEO3DECK_SETUP setup = m_engine.GetSetup();
    if (!m_hooks.RunSetup(setup))
        return;
    m_engine.ApplySetup(setup);
    Refresh();
}

void CVideo3DeckView::SearchList()
{
    const auto text = m_hooks.PromptText ? m_hooks.PromptText("Search", "Enter Search Text") : std::nullopt;
    // No text, or a search the engine reports as failed, leaves the list where it is.
    if (!text || !m_engine.SearchList(*text))
        return;
    Refresh();
    // topLevelItem gives null for a row outside the list, for example -1, and then nothing is
    // scrolled. Refresh runs first, so that the list has caught up with the engine.
    if (QTreeWidgetItem* pItem = m_pList->topLevelItem(m_engine.GetSelectedRow()))
        m_pList->scrollToItem(pItem);
}

void CVideo3DeckView::LoadFromDirectoryPrompt()
{
    const auto folder = m_hooks.ChooseCustomFolder ? m_hooks.ChooseCustomFolder(m_engine.m_strCurrentDir, 1)
                                                   : std::nullopt;
    if (!folder)
        return;
    // Kept in the engine as the folder the next prompt starts from, and set before the load, so it
    // stays whatever the load brings.
    m_engine.m_strCurrentDir = *folder;
    LoadFromDirectory(*folder);
}

// Lets the operator choose a segment for the selected list row. The header is asked for first,
// because without one there are no segments to offer.
void CVideo3DeckView::ChangeRowSegment()
{
    std::string file;
    if (m_engine.GetSelectedRow() < 0)
        return;
    m_engine.GetSelectedItem(&file, nullptr, nullptr);
    if (!m_engine.Header(file, 5000))
    {
        m_engine.ShowMessage("Can't load header for this file.", "Error");
        return;
    }
    const int nSegment = ChooseSegment(file, true);
    // A negative number means that none was chosen. 0 is a real choice, the entire file, so the
    // test must not be for more than 0.
    if (nSegment >= 0)
        m_engine.SetRowSegment(nSegment);
    Refresh();
}

void CVideo3DeckView::DeckInfo()
{
    const int current = m_engine.m_nCurrentDeck;
    // The range is tested before Deck() is called, so that an invalid deck number never reaches
    // it. An empty deck has no file whose log could be edited.
    if (current < 1 || current > 3 || m_engine.Deck(current).m_nState == DECK_EMPTY || !m_hooks.EditMediaLog)
        return;
    // The deck is loaded again only if the editor returned true; otherwise it stays as it is.
    if (m_hooks.EditMediaLog(m_engine.Deck(current).m_strCuedFile))
        m_engine.LoadFromList(current, true);
    Refresh();
}

// Edits the segments of the file cued in a deck and writes them to the file's header. The path is:
// test the header, read a copy, run CSegmentDlg on the copy, write it on OK and drop the cached
// header.
void CVideo3DeckView::EditDeckSegments(int nDeck)
{
    Refresh();
    const tagVIDEO_DECK_STRUCT& deck = m_engine.Deck(nDeck);
    if (!m_engine.Header(deck.m_strCuedFile, 0) || !m_hooks.ReadHeaderCopy)
        return;
    // CSegmentDlg changes its header while the operator types, before OK is pressed. A copy of its
    // own keeps those changes out of the header that the engine uses, and Cancel discards them
    // with the copy.
    std::unique_ptr<CAudioFileHeader> copy = m_hooks.ReadHeaderCopy(deck.m_strCuedFile);
    if (!copy)
        return;
    // Segment 0 covers the whole file, from 0 to its length; CSegmentDlg sets the same values
    // again when it opens.
    AUDIO_SEGMENT& whole = copy->Segments[0];
    whole.SegmentName = "Entire File";
    whole.SegmentStartInMS = 0;
    whole.SegmentEndInMS = copy->LengthInMS;
    CSegmentDlg dialog(this, m_engine.Settings());
    dialog.m_bEditable = true;
    dialog.m_nSelected = 0;
    dialog.m_pHeader = copy.get();
    // The deck's in and out points go into the clipboard fields, so Paste turns them into the
    // times of the marked segment. The name is left empty for the operator to fill in.
    dialog.SetClipboard("", FormatDuration(deck.m_nInPointMS, true, 0, true, copy->FrameRateX1000),
                        FormatDuration(deck.m_nOutPointMS, true, 0, true, copy->FrameRateX1000));
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // A hook that is not set counts as a failed write, so the operator is told that the segments
    // were not saved.
    if (!m_hooks.WriteHeader || !m_hooks.WriteHeader(deck.m_strCuedFile, *copy))
        m_engine.ShowMessage("Can't save the segments of this file:\n" + deck.m_strCuedFile, "Error");
    // Comes after the write, so that the next look-up reads the new segments from the file.
    // Dropped earlier, the entry could be read again with the old ones. It also runs after a
    // failed write, where the file is read afresh.
    if (m_hooks.DropFromCache)
        m_hooks.DropFromCache(deck.m_strCuedFile);
    Refresh();
}
