// The console's hands on the form: its menu and keys, the form's buttons and scroll bar, and
// the mouse on line rows, presets and show buttons. Each command goes to the model.
#include "players/ui/CMallowby2View.h"

#include "automation/deck/CMallowbyView.h"
#include "players/ui/ViewKeys.h"
#include "ui/AppMessage.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

using namespace LiveAssistIds;

namespace
{

// Command ids of the console's menu, keys and item menus.
enum : int
{
    // An id ending in _1 or _A, other than ID_LINE_MENU_1, opens a run of consecutive ids:
    // CreateKeys adds an item's index to it and RunConsoleCommand subtracts it again. ID_TAKE_1,
    // for instance, covers 2518 to 2520. A new id must stay out of these runs, because
    // RunConsoleCommand tests them before its switch.
    ID_START = 2497,
    ID_START_FROM_END = 3308,
    ID_STOP = 2283,
    ID_STOP_BUTTON = 3175,
    ID_FADE_TO_STOP = 3144,
    ID_JUMP = 4279,
    ID_PAUSE = 2282,
    ID_DUMP = 2285,
    ID_LINE_UP = 3614,
    ID_LINE_DOWN = 3615,
    ID_AUTO = 2500,
    ID_MANUAL = 2267,
    ID_TRACK = 2499,
    ID_EDIT = 2498,
    ID_TOGGLE_EDIT_LOCK = 2290,
    ID_HOT_KEY = 3055,
    ID_TAKE_1 = 2518,
    ID_TRIGGER = 3176,
    ID_SHOW_DECK = 1516,
    ID_UNDO = 3761,
    ID_INSERT_KEY = 2269,
    ID_SONGS = 1649,
    ID_SPOTS = 1650,
    ID_NEWS = 1651,
    ID_MACRO = 1653,
    ID_DELETE = 1648,
    ID_AUD_CUE = 2268,
    ID_VOICE_TRACK = 1652,
    ID_INSERT_ITEM = 3618,
    ID_DELETE_ITEM = 3619,
    ID_CUT_ITEM = 3620,
    ID_COPY_ITEM = 3621,
    ID_PASTE_ITEM = 3622,
    ID_ARM_PRESET = 3668,
    ID_PRESET_FADE = 3703,
    ID_LINE_FADE = 3704,
    ID_LINE_KEY_1 = 3189,
    // The line menus are not one unbroken run: the first is 3378 and the second 3380, from where
    // they follow on to the ninth at 3387. Hence the special case for the first wherever these ids
    // are built or taken apart.
    ID_LINE_MENU_1 = 3378,
    ID_LINE_MENU_2 = 3380,
    ID_LINE_MENU_9 = 3387,
    ID_PRESET_MENU_A = 3623,
    // The run has room for 26 presets, 2241 to 2266. The next id, 2267, is ID_MANUAL and would be
    // taken for a preset key.
    ID_PRESET_KEY_A = 2241,
    ID_SHOW_1 = 2230,
    ID_PRESET_PAUSE = 2281,
    ID_PRESET_LOCK = 2280,
    ID_PRESET_AUDIO_BOARDS = 3595,
    ID_NEXT_GROUP = 2258,
    ID_PREV_GROUP = 2259,
    ID_GOTO_GROUP = 2279,
    ID_LOGIN = 2501,
    ID_HELP = 3670,
    ID_ABOUT = 57664,
    ID_AUDIO_BOARDS = 3505,
    ID_ENABLE_TEXT_DISPLAY = 3903,
    ID_TEXT_DISPLAY_FONT = 3905,
    ID_CHARS_PER_LINE = 3907,
    ID_MOVE_TEXT_DISPLAY = 3918,
    ID_TEXT_TO_DISPLAY = 4288,
};

} // namespace

// Makes an action for each command and adds it to the view, whether or not it also sits in a menu,
// so that keys and menu items both go through OnCommand. It must run once only: with two actions
// active on the same key, Qt treats the key as ambiguous and triggers neither.
void CMallowby2View::CreateKeys()
{
    // Hidden until the frame takes it above the form.
    auto* pMenuBar = new QMenuBar(this);
    // Keeps the bar an ordinary widget on platforms with a global menu bar, so that it can be
    // placed above the form.
    pMenuBar->setNativeMenuBar(false);
    pMenuBar->hide();
    m_pMenuBar = pMenuBar;
    // A null pMenu gives an action for keys alone, owned by the view.
    const auto add = [this](QMenu* pMenu, const QString& caption, int nId, std::initializer_list<QKeySequence> keys) {
        QAction* pAction = pMenu ? pMenu->addAction(caption) : new QAction(this);
        pAction->setData(nId);
        pAction->setShortcuts(QList<QKeySequence>(keys));
        // The keys work only while the view or one of its children has the focus. Qt judges this
        // by the widgets an action was added to, so addAction below is needed: without it an
        // action that has no menu would never fire.
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(pAction);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        return pAction;
    };
    QMenu* pConsole = pMenuBar->addMenu("Live-&Assist");
    add(pConsole, "&Start\tF3", ID_START, {Qt::Key_F3});
    add(pConsole, "Start From &End...\tShift+F3", ID_START_FROM_END, {Qt::SHIFT | Qt::Key_F3});
    add(pConsole, "Sto&p\tF4", ID_STOP, {Qt::Key_F4});
    add(pConsole, "&Fade To Stop\tShift+F4", ID_FADE_TO_STOP, {Qt::SHIFT | Qt::Key_F4});
    QAction* pJump = add(pConsole, "Jump", ID_JUMP, {});
    pJump->setCheckable(true);
    // Qt flips the mark of a checkable item by itself on a click. Asking the model again each time
    // the menu opens makes the item show the model's state, not the number of clicks.
    connect(pConsole, &QMenu::aboutToShow, this, [this, pJump] {
        const auto [bEnabled, bChecked] = m_model.OnUpdateJump();
        pJump->setEnabled(bEnabled);
        pJump->setChecked(bChecked);
    });
    add(pConsole, "&Preset Audio Boards", ID_PRESET_AUDIO_BOARDS, {});
    // The console has no File menu; its close command goes at the foot of its own.
    pConsole->addSeparator();
    add(pConsole, "&Close", ID_FILE_CLOSE, {});
    // The deck window's own setup commands, run for the driven deck.
    QMenu* pSetup = pMenuBar->addMenu("&Setup");
    add(pSetup, "&Audio Boards...", ID_AUDIO_BOARDS, {});
    QAction* pTextDisplay = add(pSetup, "Enable &Text Display Window", ID_ENABLE_TEXT_DISPLAY, {});
    pTextDisplay->setCheckable(true);
    // The mark is read afresh at each opening. It stays off when the service is not set or gives
    // no answer for this command.
    connect(pSetup, &QMenu::aboutToShow, this, [this, pTextDisplay] {
        const auto& check = m_model.Services().DeckSetupCheck;
        pTextDisplay->setChecked(check && check(ID_ENABLE_TEXT_DISPLAY).value_or(false));
    });
    add(pSetup, "Set Text Display Window Font...", ID_TEXT_DISPLAY_FONT, {});
    add(pSetup, "Set Characters Per Line...", ID_CHARS_PER_LINE, {});
    add(pSetup, "Move Text Display Window to 0,0", ID_MOVE_TEXT_DISPLAY, {});
    add(pSetup, "Text To Display...", ID_TEXT_TO_DISPLAY, {});
    QMenu* pHelp = pMenuBar->addMenu("&Help");
    add(pHelp, "Zure Zizero &Help", ID_HELP, {});
    add(pHelp, "&About Quillaton32", ID_ABOUT, {});
    // Keys without menu items.
    add(nullptr, "", ID_PAUSE, {Qt::Key_F2});
    add(nullptr, "", ID_DUMP, {Qt::Key_F7});
    // Qt marks keypad keys with a modifier of their own, so the main key and the keypad key are
    // listed separately for each direction.
    add(nullptr, "", ID_LINE_UP, {Qt::Key_Minus, QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus)});
    add(nullptr, "", ID_LINE_DOWN, {Qt::Key_Equal, QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus)});
    add(nullptr, "", ID_AUTO, {Qt::ALT | Qt::Key_O});
    add(nullptr, "", ID_MANUAL, {Qt::ALT | Qt::Key_A});
    add(nullptr, "", ID_TOGGLE_EDIT_LOCK, {Qt::ALT | Qt::Key_T});
    add(nullptr, "", ID_HOT_KEY, {Qt::ALT | Qt::Key_F3});
    // Each take has two keys: k = 0 gives Alt+1 and Ctrl+F1 for id 2518, k = 2 gives Alt+3 and
    // Ctrl+F3 for id 2520.
    for (int k = 0; k < 3; ++k)
        add(nullptr, "", ID_TAKE_1 + k,
            {Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + k), Qt::CTRL | static_cast<Qt::Key>(Qt::Key_F1 + k)});
    add(nullptr, "", ID_SHOW_DECK, {Qt::ALT | Qt::Key_L});
    add(nullptr, "", ID_UNDO, {Qt::CTRL | Qt::Key_Z});
    add(nullptr, "", ID_SONGS, {Qt::ALT | Qt::Key_S});
    add(nullptr, "", ID_SPOTS, {Qt::ALT | Qt::Key_P});
    add(nullptr, "", ID_NEWS, {Qt::ALT | Qt::Key_N});
    add(nullptr, "", ID_MACRO, {Qt::ALT | Qt::Key_M});
    add(nullptr, "", ID_DELETE, {Qt::Key_Delete});
    add(nullptr, "", ID_AUD_CUE, {Qt::ALT | Qt::Key_Q});
    add(nullptr, "", ID_VOICE_TRACK, {Qt::ALT | Qt::Key_V});
    add(nullptr, "", ID_PRESET_PAUSE, {Qt::ALT | Qt::Key_E});
    add(nullptr, "", ID_PRESET_LOCK, {Qt::ALT | Qt::Key_K});
    add(nullptr, "", ID_NEXT_GROUP, {Qt::Key_Right});
    add(nullptr, "", ID_PREV_GROUP, {Qt::Key_Left});
    add(nullptr, "", ID_GOTO_GROUP, {Qt::ALT | Qt::Key_G});
    // One digit serves three purposes: alone it is the line's key, with Ctrl it opens the line's
    // menu, and with Shift, with or without Ctrl, it presses a show button, as far as there are
    // banks.
    for (int n = 0; n < 9; ++n)
    {
        const auto digit = static_cast<Qt::Key>(Qt::Key_1 + n);
        add(nullptr, "", ID_LINE_KEY_1 + n, {digit});
        // The second line (n = 1) gets 3380 + 1 - 1 = 3380 and the ninth (n = 8) gets 3387, which
        // is ID_LINE_MENU_9.
        add(nullptr, "", n == 0 ? ID_LINE_MENU_1 : ID_LINE_MENU_2 + n - 1, {Qt::CTRL | digit});
        if (n < CMallowby2Model::kBanks)
            add(nullptr, "", ID_SHOW_1 + n, {Qt::SHIFT | digit, Qt::CTRL | Qt::SHIFT | digit});
    }
    for (int i = 0; i < CMallowby2Model::kPresets; ++i)
    {
        // Qt numbers the keys A to Z in sequence, so adding the index holds for up to 26 presets.
        // Index 2 gives C: id 2243 alone and 3625 with Ctrl.
        const auto letter = static_cast<Qt::Key>(Qt::Key_A + i);
        add(nullptr, "", ID_PRESET_KEY_A + i, {letter});
        add(nullptr, "", ID_PRESET_MENU_A + i, {Qt::CTRL | letter});
    }
}

// A key that TakeViewKey accepts ends here: the base filter is not asked and the watched object
// never receives the event.
bool CMallowby2View::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // While the console has the focus its keys go before the main window's (F7, Ctrl+F2, the
    // mnemonics of its menus).
    return TakeViewKey(this, pWatched, pEvent) || CView::eventFilter(pWatched, pEvent);
}

bool CMallowby2View::event(QEvent* pEvent)
{
    // The station's inputs reach the active window: the console's remote and take inputs and its
    // preset inputs. The message numbers an input from one, the console's settings from zero.
    if (const auto input = ChannelInputOf(pEvent))
    {
        m_model.OnInputChannel(input->nInput - 1, input->nState);
        return true;
    }
    return CView::event(pEvent);
}

// Ties the form's controls to the same OnCommand that the keys use. A control that is missing, or
// is not of the expected class, is skipped, since qobject_cast then gives null.
void CMallowby2View::ConnectButtons()
{
    const int buttons[] = {kManual, kAuto,       kAudCue,   kTrigger,   kDelete,    kLogin,   kSongs,
                           kSpots,  kNews,       kVoiceTrack, kShowDeck, kMacro,    kStopButton, kPause,
                           kLock,   kGotoAdd,    kPrev,     kNext,      kDeckStart, kDeckStop, kDeckPause,
                           kDeckDump, kLineUp,   kLineDown, kTakeButton[0], kTakeButton[1], kTakeButton[2]};
    // These buttons send their own control id as the command, so that id must also be one
    // OnCommand understands.
    for (int nId : buttons)
        if (auto* pButton = qobject_cast<QAbstractButton*>(Control(nId)))
            connect(pButton, &QAbstractButton::clicked, this, [this, nId] { OnCommand(nId); });
    // The show buttons do not send their control id; the bank's index is turned into the show
    // command that Shift with a digit also sends.
    for (int v = 0; v < CMallowby2Model::kBanks; ++v)
        if (auto* pButton = qobject_cast<QAbstractButton*>(Control(kBankButton + v)))
            connect(pButton, &QAbstractButton::clicked, this, [this, v] { OnCommand(ID_SHOW_1 + v); });
    for (int nId : {kTrackRadio, kEditRadio})
        if (auto* pRadio = qobject_cast<QAbstractButton*>(Control(nId)))
            connect(pRadio, &QAbstractButton::clicked, this, [this, nId] { OnCommand(nId); });
    if (auto* pBar = qobject_cast<QScrollBar*>(Control(kScrollBar)))
        connect(pBar, &QScrollBar::actionTriggered, this, [this, pBar](int nAction) {
            // The model moves the selection; the bar follows at the next tick.
            const std::pair<int, int> codes[] = {{QAbstractSlider::SliderSingleStepSub, CMallowby2Model::kLineUp},
                                                 {QAbstractSlider::SliderSingleStepAdd, CMallowby2Model::kLineDown},
                                                 {QAbstractSlider::SliderPageStepSub, CMallowby2Model::kPageUp},
                                                 {QAbstractSlider::SliderPageStepAdd, CMallowby2Model::kPageDown},
                                                 {QAbstractSlider::SliderMove, CMallowby2Model::kThumbTrack},
                                                 {QAbstractSlider::SliderToMinimum, CMallowby2Model::kTop},
                                                 {QAbstractSlider::SliderToMaximum, CMallowby2Model::kBottom}};
            // Qt emits actionTriggered after it has moved sliderPosition but before value follows,
            // so the position, and not value, is what a drag has to report. An action that is not
            // in the table does nothing.
            for (const auto& [nAction2, nCode] : codes)
                if (nAction == nAction2)
                    m_model.OnVScroll(nCode, pBar->sliderPosition());
        });
}

// Returns true when the id belongs to the console, even if nothing could be done because a service
// is not set or there is no deck view. False means only that the id is not known here, which
// leaves it to the caller.
bool CMallowby2View::RunConsoleCommand(int nId)
{
    CMallowby2Model& m = m_model;
    if (nId >= ID_LINE_KEY_1 && nId < ID_LINE_KEY_1 + 9)
        m.OnLineKey(nId - ID_LINE_KEY_1 + 1);
    else if (nId == ID_LINE_MENU_1 || (nId >= ID_LINE_MENU_2 && nId < ID_LINE_MENU_2 + 7))
        OpenItemMenu(CentreOf(kRowFrame + (nId == ID_LINE_MENU_1 ? 0 : nId - ID_LINE_MENU_2 + 1)));
    else if (nId == ID_LINE_MENU_9)
        ; // there is no ninth row
    else if (nId >= ID_PRESET_MENU_A && nId < ID_PRESET_MENU_A + CMallowby2Model::kPresets)
        OpenItemMenu(CentreOf(kPresetText + nId - ID_PRESET_MENU_A));
    else if (nId >= ID_PRESET_KEY_A && nId < ID_PRESET_KEY_A + CMallowby2Model::kPresets)
        m.OnPresetButton(nId - ID_PRESET_KEY_A);
    else if (nId >= ID_SHOW_1 && nId < ID_SHOW_1 + CMallowby2Model::kBanks)
        m.OnShowButton(nId - ID_SHOW_1);
    else if (nId >= ID_TAKE_1 && nId < ID_TAKE_1 + 3)
        m.OnTake(nId - ID_TAKE_1);
    else
    {
        switch (nId)
        {
        case ID_START: m.OnStart(); break;
        case ID_START_FROM_END: m.OnStartFromEnd(); break;
        // The key and the button have different ids but stop in the same way.
        case ID_STOP:
        case ID_STOP_BUTTON: m.OnStop(); break;
        case ID_FADE_TO_STOP: m.OnFadeToStop(); break;
        case ID_JUMP: m.OnJump(); break;
        case ID_PAUSE: m.OnPause(); break;
        case ID_DUMP: m.OnDump(); break;
        case ID_LINE_UP: m.OnLineUp(); break;
        case ID_LINE_DOWN: m.OnLineDown(); break;
        case ID_AUTO: m.OnAuto(); break;
        case ID_MANUAL: m.OnManual(); break;
        case ID_TRACK: m.OnTrack(); break;
        case ID_EDIT: m.OnEdit(); break;
        case ID_TOGGLE_EDIT_LOCK: m.OnToggleEditLock(); break;
        case ID_HOT_KEY: m.OnHotKey(); break;
        case ID_TRIGGER: m.OnTrigger(); break;
        case ID_SHOW_DECK: m.OnShowDeck(); break;
        case ID_UNDO:
        case ID_INSERT_KEY: break;
        case ID_SONGS: m.OnSongs(); break;
        case ID_SPOTS: m.OnSpots(); break;
        case ID_NEWS: m.OnNews(); break;
        case ID_MACRO: m.OnMacro(); break;
        case ID_DELETE: m.OnDelete(); break;
        case ID_AUD_CUE: m.OnAudCue(); break;
        case ID_VOICE_TRACK: m.OnVoiceTrack(); break;
        case ID_INSERT_ITEM: m.OnInsertItem(); break;
        case ID_DELETE_ITEM: m.OnDeleteItem(); break;
        case ID_CUT_ITEM: m.OnCutItem(); break;
        case ID_COPY_ITEM: m.OnCopyItem(); break;
        case ID_PASTE_ITEM: m.OnPasteItem(); break;
        case ID_ARM_PRESET: m.OnArmPreset(); break;
        case ID_PRESET_FADE: m.OnPresetFadeToStop(); break;
        case ID_LINE_FADE: m.OnLineFadeToStop(); break;
        case ID_PRESET_PAUSE: m.OnPausePresets(); break;
        case ID_PRESET_LOCK: m.OnLockPresets(); break;
        case ID_PRESET_AUDIO_BOARDS: m.OnPresetAudioBoards(); break;
        case ID_NEXT_GROUP: m.OnNextGroup(); break;
        case ID_PREV_GROUP: m.OnPreviousGroup(); break;
        case ID_GOTO_GROUP: m.OnGotoGroup(); break;
        case ID_LOGIN: m.OnLogin(); break;
        // Runs on the deck's view directly, unlike the setup commands below, and does nothing when
        // the model has no deck view.
        case ID_CHARS_PER_LINE:
            if (CMallowbyView* pDeck = m.DeckView())
                pDeck->OnSetCharactersPerLine();
            break;
        // One service runs these five, so it gets the id as well as the driven deck's number to
        // tell them apart.
        case ID_AUDIO_BOARDS:
        case ID_ENABLE_TEXT_DISPLAY:
        case ID_TEXT_DISPLAY_FONT:
        case ID_MOVE_TEXT_DISPLAY:
        case ID_TEXT_TO_DISPLAY:
            if (m.Services().RunDeckSetupCommand)
                m.Services().RunDeckSetupCommand(m.m_nDeck, nId);
            break;
        case ID_ABOUT:
            if (m.Services().ShowAbout)
                m.Services().ShowAbout();
            break;
        case ID_HELP:
            if (m_model.Services().ShowHelp)
                m_model.Services().ShowHelp("LiveAssist");
            break;
        default: return false;
        }
    }
    return true;
}

// Lets a key open an item menu as if the mouse had been clicked in the middle of the control. For
// a missing control the point (-1, -1) makes HitTest report kAreaNone, as long as no control
// reaches beyond the view's top left corner.
QPoint CMallowby2View::CentreOf(int nId) const
{
    const QWidget* pControl = Control(nId);
    return pControl ? pControl->geometry().center() : QPoint(-1, -1);
}

// Finds the item under a point given in the view's coordinates; nArea and nIndex are set on every
// path. The result is true for lines and presets only, so a caller interested in show buttons must
// look at nArea, as the mouse handlers do.
bool CMallowby2View::HitTest(const QPoint& point, int& nArea, int& nIndex) const
{
    const auto contains = [this, &point](int nId) {
        const QWidget* pControl = Control(nId);
        return pControl && pControl->geometry().contains(point);
    };
    for (int nRow = 0; nRow < CMallowby2Model::kRows; ++nRow)
        if (contains(kRowFrame + nRow))
        {
            nArea = CMallowby2Model::kAreaLine;
            // A row is a place on the screen; the model translates it to the line shown there, so
            // the index handed on is a line and not a row.
            nIndex = m_model.LineOfRow(nRow);
            return true;
        }
    for (int i = 0; i < CMallowby2Model::kPresets; ++i)
        if (contains(kPresetLetter + i) || contains(kPresetText + i))
        {
            nArea = CMallowby2Model::kAreaPreset;
            nIndex = i;
            return true;
        }
    for (int v = 0; v < CMallowby2Model::kBanks; ++v)
        if (contains(kBankButton + v))
        {
            nArea = CMallowby2Model::kAreaShow;
            nIndex = v;
            // A show button is reported through nArea and nIndex, yet the result is the same false
            // as for empty ground.
            return false;
        }
    nArea = CMallowby2Model::kAreaNone;
    nIndex = -1;
    return false;
}

void CMallowby2View::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return CView::mousePressEvent(pEvent);
    int nArea = 0, nIndex = -1;
    HitTest(pEvent->position().toPoint(), nArea, nIndex);
    m_model.OnLButtonDown(nArea, nIndex);
}

// Qt sends the release to the widget that got the press, even if the pointer has left it. The area
// is therefore looked up anew and can differ from the pressed one, or be kAreaNone with index -1.
void CMallowby2View::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return CView::mouseReleaseEvent(pEvent);
    int nArea = 0, nIndex = -1;
    HitTest(pEvent->position().toPoint(), nArea, nIndex);
    m_model.OnLButtonUp(nArea, nIndex);
}

void CMallowby2View::mouseMoveEvent(QMouseEvent* pEvent)
{
    int nArea = 0, nIndex = -1;
    HitTest(pEvent->position().toPoint(), nArea, nIndex);
    m_model.OnMouseMove(nArea, nIndex);
}

// Qt gives the turn in eighths of a degree: an ordinary wheel notch is 120, positive when turned
// away from the user. The model gets this raw figure, not a count of lines.
void CMallowby2View::wheelEvent(QWheelEvent* pEvent)
{
    m_model.OnMouseWheel(pEvent->angleDelta().y());
}

void CMallowby2View::contextMenuEvent(QContextMenuEvent* pEvent)
{
    OpenItemMenu(pEvent->pos());
}

// Shared by the right mouse button and the Ctrl keys, which pass the centre of a control. The
// model is asked first because the menu's commands carry no index: OnContextMenu is where it is
// told which item is meant, and its false means no menu.
void CMallowby2View::OpenItemMenu(const QPoint& point)
{
    int nArea = 0, nIndex = -1;
    HitTest(point, nArea, nIndex);
    if (!m_model.OnContextMenu(nArea, nIndex))
        return;
    auto* pMenu = new QMenu(this);
    // popup() below returns at once, so the menu cannot be a local object; it deletes itself after
    // closing.
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    pMenu->setObjectName(nArea == CMallowby2Model::kAreaLine ? "534" : "545");
    const auto add = [this, pMenu](const char* text, int nId) {
        QAction* pAction = pMenu->addAction(text);
        pAction->setData(nId);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        return pAction;
    };
    add("&Insert", ID_INSERT_ITEM);
    add("&Delete", ID_DELETE_ITEM);
    add("Cu&t", ID_CUT_ITEM);
    add("&Copy", ID_COPY_ITEM);
    add("&Paste", ID_PASTE_ITEM);
    if (nArea == CMallowby2Model::kAreaLine)
    {
        add("&Fade To Stop", ID_LINE_FADE);
        QAction* pJump = add("&Jump", ID_JUMP);
        const auto [bEnabled, bChecked] = m_model.OnUpdateJump();
        pJump->setEnabled(bEnabled);
        pJump->setCheckable(true);
        pJump->setChecked(bChecked);
    }
    else
    {
        add("&Arm", ID_ARM_PRESET);
        add("&Fade To Stop", ID_PRESET_FADE);
    }
    m_pItemMenu = pMenu;
    // Another menu may have taken over m_pItemMenu before this one is destroyed, so the pointer is
    // cleared only if it still names this menu. By then pMenu is used for comparison alone and
    // must not be dereferenced.
    connect(pMenu, &QObject::destroyed, this, [this, pMenu] {
        if (m_pItemMenu == pMenu)
            m_pItemMenu = nullptr;
    });
    pMenu->popup(mapToGlobal(point));
}
