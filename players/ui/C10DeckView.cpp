/*
 * The view puts a window around m_model: menu items, shortcuts and toolbar buttons carry a command
 * number into OnCommand, which turns it into a call on the model or on one of the view's own setup
 * dialogs. Mouse events go to the model in drawing-area coordinates, and station inputs go to it
 * as zero-based channels. The view owns the deck and preset engines; both report through
 * m_audioQueue, which is drained on the view's thread and hands the messages to the model.
 * WithViewDefaults gives the model its services, filling gaps with the view's dialogs. The
 * constructor restores the model, Create then opens the devices and starts the timer, and
 * DestroyWindow stops them before the temporary copies are deleted.
 */
#include "players/ui/C10DeckView.h"

#include "shell/app/CQVApp.h"
#include "audio/IAudioObjectOwner.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "ui/AppMessage.h"
#include "ui/dialogs/CCopyFilesDlg.h"
#include "ui/dialogs/DialogResult.h"
#include "audio/ui/CPlayFromTempPathDlg.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "players/ui/C10DeckSetupDialogs.h"
#include "shell/frame/CKeepOpenMDIChildWnd.h"

#include <fmt/format.h>

#include <QAction>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
// The toolbar's commands in order, with their captions; 0 is a separator.
struct TOOL_BUTTON
{
    int nId;
    const char* caption;
};
constexpr TOOL_BUTTON kToolButtons[] = {
    {C10DeckView::ID_HELP, "Help"},
    {C10DeckView::ID_PAUSE, "Pause"},
    {C10DeckView::ID_PLAY, "Play"},
    {C10DeckView::ID_STOP, "Stop"},
    {C10DeckView::ID_EJECT, "Eject"},
    {C10DeckView::ID_EJECT_ALL, "Eject All"},
    {C10DeckView::ID_LOAD, "Load"},
    {C10DeckView::ID_CUE, "Cue"},
    {C10DeckView::ID_LOAD_FROM_IMPORT, "Load From Import"},
    {C10DeckView::ID_ACTIVATE_6_DECK, "Activate 6 Deck"},
    {C10DeckView::ID_RESET_LOADED_STATUS, "Reset Loaded Status"},
    {C10DeckView::ID_RESET_ALL_TO_LOADED, "Reset All To Loaded Status"},
};

// The letter keys' preset commands: play or stop, select, set up and clear, button A to Y.
int PresetPlayCommand(int nButton)
{
    // Play numbers go up in twos because each one is followed by the same button's select number.
    // The run breaks after the 22nd button: V (21) is 3375, while W (22) starts again at 3388 and
    // Y (24) is 3392.
    return nButton < 22 ? 3333 + 2 * nButton : 3388 + 2 * (nButton - 22);
}
int PresetSelectCommand(int nButton)
{
    // The number right after the play command, on both sides of the break: A is 3334, V is 3376
    // and W is 3389.
    return PresetPlayCommand(nButton) + 1;
}
int PresetSetupCommand(int nButton)
{
    // A stands apart from the rest, which run on without gaps: B (1) is 3227 and Y (24) is 3250.
    return nButton == 0 ? 3202 : 3226 + nButton;
}
int PresetClearCommand(int nButton)
{
    // The clear commands leave out 4121, 4129, 4136 and 4140.
    int nId = 4116 + nButton;
    // The gaps must be tried in ascending order, as each one is compared with the number already
    // moved by those before it. Button M (12) starts at 4128, becomes 4129 at the first gap and
    // 4130 at the second. Tried from the highest down, it would stop on the left-out 4129. Y (24)
    // passes all four gaps, from 4140 to 4144.
    for (const int nGap : {4121, 4129, 4136, 4140})
        if (nId >= nGap)
            ++nId;
    return nId;
}

// The preset display columns' commands, in the order of their flags.
constexpr int kPresetColumnCommands[7] = {C10DeckView::ID_PRESET_SHOW_NAME,   C10DeckView::ID_PRESET_SHOW_DESCRIPTION,
                                          C10DeckView::ID_PRESET_SHOW_LENGTH, C10DeckView::ID_PRESET_SHOW_OUTCUE,
                                          C10DeckView::ID_PRESET_SHOW_ARTIST, C10DeckView::ID_PRESET_SHOW_START_DATE,
                                          C10DeckView::ID_PRESET_SHOW_STOP_DATE};

// The Shift digit commands: Shift+0 is 3441, Shift+9 3442, Shift+1 to Shift+8 3443 to 3450.
int ShiftDigitCommand(int nDigit)
{
    return nDigit == 0 ? 3441 : nDigit == 9 ? 3442 : 3442 + nDigit;
}
int ShiftDigitOf(int nId)
{
    // The inverse of ShiftDigitCommand. The two special numbers are tested first, since the
    // subtraction would turn 3441 into -1 and 3442 into 0; from 3443 on it gives 1 to 8.
    return nId == 3441 ? 0 : nId == 3442 ? 9 : nId - 3442;
}

TENDECK_SERVICES MakeServices()
{
    // Taken by reference, so the factory itself is not copied. Without one the view starts from
    // default services, which WithViewDefaults then completes.
    const auto& factory = C10DeckView::ServicesFactory();
    return factory ? factory() : TENDECK_SERVICES();
}
} // namespace

std::function<TENDECK_SERVICES()>& C10DeckView::ServicesFactory()
{
    // A function-local static is made on first use and shared by every caller. The returned
    // reference lets a caller install a factory, which must happen before a view is built with the
    // default constructor: views that exist already do not look at it again.
    static std::function<TENDECK_SERVICES()> factory;
    return factory;
}

C10DeckView::C10DeckView() : C10DeckView(MakeServices()) {}

// Members are initialised in the order the class declares them, not in the order written here. The
// engines must come before m_model, because they read services.playEngine before services is moved
// away. The members that WithViewDefaults writes must also be declared before m_model, or their
// own initialisation would follow and undo the assignment.
C10DeckView::C10DeckView(TENDECK_SERVICES services)
    : m_audioQueue([this](unsigned nMessage, int nIdentifier) { m_model.OnAudioMessage(nMessage, nIdentifier); },
                   // Called on a device's own thread: only a queued call to the view is safe there.
                   [this] { QMetaObject::invokeMethod(this, [this] { m_audioQueue.Drain(); }, Qt::QueuedConnection); }),
      m_DeckEngine(services.playEngine), m_PresetEngine(services.playEngine),
      m_model(WithViewDefaults(std::move(services)))
{
    setObjectName("C10DeckView");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch divides the bars above the drawing from those below it, and DrawingArea looks
    // for it. The menu bar is later inserted at index 0 and the toolbar at index 1, so both end up
    // before the stretch.
    pLayout->addStretch(1);
    m_pTimer = new QTimer(this);
    // Only connected here. The timer does not run until Create starts it, so no tick reaches a
    // model that is still being restored.
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_model.SetRepaint([this] { update(); });
    // The presets' channels are told apart from the decks' by their identifiers.
    m_PresetEngine.SetChannelIdBase(kPresetChannelBase);
    CreateKeys();
    // The decks, the import list and the presets are restored before the window exists.
    m_model.Construct();
}

C10DeckView::~C10DeckView()
{
    // Stopping comes first, so that no timer tick works on the model while its temporary copies
    // are being deleted. DestroyWindow may have run already; a second call does no harm.
    DestroyWindow();
    m_model.DeleteTempCopies();
}

// Takes the services by value and returns the completed set for the model. The engines and
// StopDeckEngine are always replaced by the view's own, while the dialogs and the mouse capture
// are filled in only where the caller left them empty. A caller can therefore replace a single
// dialog and keep the other defaults.
TENDECK_SERVICES C10DeckView::WithViewDefaults(TENDECK_SERVICES services)
{
    // The path and the store are kept because the view writes a setting of its own in
    // OnOpensOnRight, after the services have gone to the model.
    m_strUserSettingsPath = services.strUserSettingsPath;
    m_pStore = services.pStore;
    services.pDeckEngine = &m_DeckEngine;
    services.pPresetEngine = &m_PresetEngine;
    services.StopDeckEngine = [this] { m_DeckEngine.StopAll(); };
    if (!services.ChooseImportList)
        services.ChooseImportList = [this] { ChooseImportList(); };
    if (!services.CopyFilesWithProgress)
        services.CopyFilesWithProgress = [this](const std::vector<std::pair<std::string, std::string>>& copies) {
            CopyFilesWithProgress(copies);
        };
    if (!services.ShowMessage)
        services.ShowMessage = [this](const std::string& text, const std::string& caption, MessageIcon icon) {
            const QMessageBox::Icon boxIcon = icon == MessageIcon::Error         ? QMessageBox::Critical
                                              : icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                                                                 : QMessageBox::NoIcon;
            QMessageBox box(boxIcon,
                            QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, this);
            // The call below returns only when the box is closed, but it runs an event loop of its
            // own. Timer ticks and queued audio messages are still handled meanwhile, so the model
            // can change while a message is on the screen.
            box.setWindowModality(Qt::ApplicationModal);
            box.exec();
        };
    // Copied after the default is in place, so the view's own messages take the same way as the
    // model's, including a replacement supplied by the caller.
    m_showMessage = services.ShowMessage;
    // Without a settings store there is nothing for the dialog to edit and the service stays
    // empty. The pointer is captured by value, so the store must live as long as the service can
    // be called.
    if (!services.RunPresetGroupDialog && services.pStore)
        services.RunPresetGroupDialog = [this, pStore = services.pStore] {
            C10DeckPresetSetupDlg dialog(*pStore, this);
            dialog.DoModal();
        };
    if (!services.RunPlayFromTempPathDialog && services.pStore)
        services.RunPlayFromTempPathDialog = [this, pStore = services.pStore](bool& bOnAir, std::string& folder) {
            return RunPlayFromTempPathDialog(*pStore, bOnAir, folder);
        };
    if (!services.EditCutInfo)
        services.EditCutInfo = [this](const std::string& path) {
            CWavelogEditorDlg editor(this, path);
            editor.DoModal();
        };
    // While the mouse is grabbed, its events come to this widget even when the pointer is outside
    // it, so a drag released elsewhere still ends in mouseReleaseEvent.
    if (!services.CaptureMouse)
        services.CaptureMouse = [this](bool bCapture) {
            if (bCapture)
                grabMouse();
            else
                releaseMouse();
        };
    return services;
}

// Returns true only on OK. On Cancel neither the application's values nor the two references are
// touched, so the caller keeps what it passed in.
bool C10DeckView::RunPlayFromTempPathDialog(CIniCache& store, bool& bOnAir, std::string& folder)
{
    CPlayFromTempPathDlg dialog(store, this);
    dialog.m_bPlayFromTempPath = theApp.m_bPlayFromTempPath ? 1 : 0;
    dialog.m_strAudioTempPath = theApp.m_strAudioTempPath;
    dialog.m_bPlayFromTempPathOnAir = theApp.m_bPlayFromTempPathOnAir ? 1 : 0;
    dialog.m_strAudioTempPathOnAir = theApp.m_strAudioTempPathOnAir;
    if (dialog.DoModal() != IDOK)
        return false;
    // The application's values are what the notepads and every screen opened later read; an
    // emptied folder stays empty, so that Clear Cache has nothing to empty.
    const auto asFolder = [](const std::string& path) { return path.empty() ? path : AppendBackslash(path); };
    theApp.m_bPlayFromTempPath = dialog.m_bPlayFromTempPath != 0;
    theApp.m_strAudioTempPath = asFolder(dialog.m_strAudioTempPath);
    theApp.m_bPlayFromTempPathOnAir = dialog.m_bPlayFromTempPathOnAir != 0;
    theApp.m_strAudioTempPathOnAir = asFolder(dialog.m_strAudioTempPathOnAir);
    // The on-air pair is read back from the application rather than from the dialog, so the caller
    // gets the folder in the form asFolder gave it. The other pair goes to the application alone.
    bOnAir = theApp.m_bPlayFromTempPathOnAir;
    folder = theApp.m_strAudioTempPathOnAir;
    return true;
}

void C10DeckView::CreateFrameBars(QToolBar* pToolBar)
{
    // Each button sends its number through OnCommand, just as the menus and keys do, so a command
    // behaves the same from all of them. The number is copied into the lambda for the later click.
    for (const TOOL_BUTTON& button : kToolButtons)
    {
        QAction* pAction = pToolBar->addAction(QString::fromUtf8(button.caption));
        pAction->setData(button.nId);
        const int nId = button.nId;
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
    }
    // Below the menu bar.
    if (auto* pLayout = qobject_cast<QVBoxLayout*>(layout()))
        pLayout->insertWidget(1, pToolBar);
}

void C10DeckView::Create()
{
    // A repeated call changes nothing, so the devices are not set again and the timer is not
    // restarted.
    if (m_bCreated)
        return;
    m_bCreated = true;
    // The device numbers are those the model restored in the constructor. Both engines get the
    // same queue and are set up before the model's own Create, which may then count on them.
    m_DeckEngine.SetDevice(0, m_model.m_nDeckDevice, &m_audioQueue);
    m_PresetEngine.SetDevice(0, m_model.m_nPresetDevice, &m_audioQueue);
    m_model.Create();
    // The interval is read at this moment; changing the model's value later does not by itself
    // alter a running timer.
    m_pTimer->start(m_model.m_nRefreshTimerMs);
}

void C10DeckView::DestroyWindow()
{
    if (m_pTimer)
        m_pTimer->stop();
    // The flag makes the stop happen once per Create, although both the window's owner and the
    // destructor may call this. Clearing it also lets a later Create start everything again.
    if (m_bCreated)
    {
        m_bCreated = false;
        m_model.StopDeckEngine();
    }
}

void C10DeckView::OnTimer()
{
    // Ends and refills that no wake-up has handled yet go first.
    m_audioQueue.Drain();
    m_model.OnTimer();
}

void C10DeckView::CreateKeys()
{
    auto* pMenuBar = new QMenuBar(this);
    pMenuBar->setNativeMenuBar(false);
    // Makes one action per command and returns it. Without a menu the action has no visible entry
    // and works by its keys alone. An empty key list is for commands without a key, or whose key
    // already belongs to another action.
    const auto add = [this](QMenu* pMenu, const QString& caption, int nId, std::initializer_list<QKeySequence> keys) {
        QAction* pAction = pMenu ? pMenu->addAction(caption) : new QAction(this);
        pAction->setData(nId);
        pAction->setShortcuts(QList<QKeySequence>(keys));
        // The keys work only while the focus is on the view or one of its children, so plain
        // letters and digits do not act on the decks while the user types in another window.
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The action must belong to the view itself as well as to its menu, because the shortcut
        // context is judged by the widgets an action was added to.
        addAction(pAction);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        return pAction;
    };
    QMenu* pFile = pMenuBar->addMenu("&File");
    add(pFile, "Clear Cache", ID_CLEAR_CACHE, {});
    add(pFile, "&Close", ID_FILE_CLOSE, {});
    QMenu* pDeck = pMenuBar->addMenu("&Deck");
    QMenu* pAllDecks = pDeck->addMenu("&All Decks");
    add(pAllDecks, "Rese&t All To Loaded Status\tCtrl+Shift+F8", ID_RESET_ALL_TO_LOADED, {Qt::CTRL | Qt::SHIFT | Qt::Key_F8});
    add(pAllDecks, "E&ject All\tCtrl+F7", ID_EJECT_ALL, {Qt::CTRL | Qt::Key_F7});
    add(pDeck, "C&ue\tF9", ID_CUE, {Qt::Key_F9});
    // Space runs the one of these two that the "Space Bar Plays the Deck" switch enables.
    const QList<QAction*> spaceBar = {add(pDeck, "Cue\tSpace Bar", ID_SPACE_BAR_CUE, {Qt::Key_Space}),
                                      add(pDeck, "Play Selected\tSpace Bar", ID_SPACE_BAR_PLAY_SELECTED, {Qt::Key_Space})};
    QMenu* pSelect = pDeck->addMenu("Select Deck");
    add(pSelect, "&Previous\tUp Arrow", ID_PREVIOUS_DECK, {Qt::Key_Up, Qt::Key_Left});
    add(pSelect, "&Next Deck\tDown Arrow", ID_NEXT_DECK, {Qt::Key_Down, Qt::Key_Right});
    QMenu* pInfo = pDeck->addMenu("Info");
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        // The tenth caption puts the mark before the 0, since "&10" would share the access key 1
        // with the first deck. The command numbers count from zero: deck 10 is ID_SELECT_DECK_1 +
        // 9.
        const QString caption = i < 9 ? QString("Deck &%1").arg(i + 1) : QString("Deck 1&0");
        add(pSelect, caption, ID_SELECT_DECK_1 + i, {});
        add(pInfo, caption, ID_DECK_INFO_1 + i, {});
    }
    // Qt has separate key codes for the main Enter key (Key_Return) and the keypad's (Key_Enter),
    // so both are listed.
    add(pDeck, "Loa&d\tAlt+F8, Enter", ID_LOAD, {Qt::ALT | Qt::Key_F8, Qt::Key_Return, Qt::Key_Enter});
    add(pDeck, "&Load From Import\tAlt+L", ID_LOAD_FROM_IMPORT, {Qt::ALT | Qt::Key_L});
    add(pDeck, "Re&set Loaded Status\tCtrl+F8", ID_RESET_LOADED_STATUS, {Qt::CTRL | Qt::Key_F8});
    // The key is only text in the caption here. The entry under All Decks already owns it, and two
    // enabled actions with the same shortcut are ambiguous to Qt, which then triggers neither. The
    // second entries for Alt+L and Alt+C are left without keys for the same reason.
    add(pDeck, "Rese&t All To Loaded Status\tCtrl+Shift+F8", ID_RESET_ALL_TO_LOADED, {});
    add(pDeck, "Pla&y Current Deck\tCtrl+F3", ID_PLAY_CURRENT_DECK, {Qt::CTRL | Qt::Key_F3});
    add(pDeck, "&Eject\tF7", ID_EJECT, {Qt::Key_F7});
    add(pDeck, "&Play\tF3", ID_PLAY, {Qt::Key_F3});
    add(pDeck, "Stop\tF4", ID_STOP, {Qt::Key_F4});
    add(pDeck, "Stop - Deck Only\tBackspace", ID_STOP_DECK_ONLY, {Qt::Key_Backspace});
    add(pDeck, "Pause\tF2", ID_PAUSE, {Qt::Key_F2});
    QMenu* pImport = pMenuBar->addMenu("&Import");
    add(pImport, "Switch to &Import\tAlt+I", ID_SWITCH_TO_IMPORT, {Qt::ALT | Qt::Key_I});
    add(pImport, "&Change\tAlt+C", ID_CHANGE, {Qt::ALT | Qt::Key_C});
    add(pImport, "&Load From Import\tAlt+L", ID_LOAD_FROM_IMPORT, {});
    add(pImport, "Load Next &Break\tAlt+B", ID_LOAD_NEXT_BREAK, {Qt::ALT | Qt::Key_B});
    add(pImport, "Load Script/Newscast", ID_LOAD_SCRIPT, {});
    add(pImport, "Load Next 10 Script/Newscast", ID_LOAD_NEXT_SCRIPTS, {});
    QMenu* pPreset = pMenuBar->addMenu("&Preset");
    add(pPreset, "Switch to &Group\tAlt+G", ID_SWITCH_TO_GROUP, {Qt::ALT | Qt::Key_G});
    add(pPreset, "&Change\tAlt+C", ID_CHANGE, {});
    QMenu* pDisplay = pPreset->addMenu("Display");
    // This order is only that of the menu. Which flag an entry shows and switches is decided by
    // its position in kPresetColumnCommands.
    static constexpr std::pair<const char*, int> kColumns[] = {
        {"&Name", ID_PRESET_SHOW_NAME},         {"&Description", ID_PRESET_SHOW_DESCRIPTION},
        {"&Length", ID_PRESET_SHOW_LENGTH},     {"&OutCue", ID_PRESET_SHOW_OUTCUE},
        {"&Artist", ID_PRESET_SHOW_ARTIST},     {"&Start Date", ID_PRESET_SHOW_START_DATE},
        {"S&top Date", ID_PRESET_SHOW_STOP_DATE}};
    for (const auto& [caption, nId] : kColumns)
        add(pDisplay, caption, nId, {});
    QMenu* pSetupPresets = pPreset->addMenu("Set&up");
    QMenu* pClear = pPreset->addMenu("Clear");
    // The letter keys A to Y work the preset buttons.
    for (int nButton = 0; nButton < kTenDeckPresetCount; ++nButton)
    {
        // The letters' key codes are consecutive, so the button number can be added to Key_A. For
        // button 2, C sends 3337, Shift+C 3338, Ctrl+C 3228 and Ctrl+Shift+C 4118.
        const auto letter = static_cast<Qt::Key>(Qt::Key_A + nButton);
        const QChar ch('A' + nButton);
        add(nullptr, "", PresetPlayCommand(nButton), {letter});
        add(nullptr, "", PresetSelectCommand(nButton), {Qt::SHIFT | letter});
        add(pSetupPresets, QString("Button &%1\tCtrl+%1").arg(ch), PresetSetupCommand(nButton), {Qt::CTRL | letter});
        add(pClear, QString("Clear &%1\tCtrl+Shift+%1").arg(ch), PresetClearCommand(nButton),
            {Qt::CTRL | Qt::SHIFT | letter});
    }
    // The digit keys, on the main keys and the keypad, with their modifiers.
    for (int nDigit = 0; nDigit <= 9; ++nDigit)
    {
        const auto key = static_cast<Qt::Key>(Qt::Key_0 + nDigit);
        // Qt marks keypad digits with a modifier, so they need a combination of their own beside
        // the main key.
        add(nullptr, "", ID_DIGIT_0 + nDigit, {key, QKeyCombination(Qt::KeypadModifier, key)});
        add(nullptr, "", ID_CTRL_DIGIT_0 + nDigit, {Qt::CTRL | key, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key)});
        // These numbers do not follow the digits, so the helper is used instead of a base plus the
        // digit.
        add(nullptr, "", ShiftDigitCommand(nDigit), {Qt::SHIFT | key});
        add(nullptr, "", ID_CTRL_SHIFT_DIGIT_0 + nDigit, {Qt::CTRL | Qt::SHIFT | key});
    }
    QMenu* pView = pMenuBar->addMenu("&View");
    QMenu* pVu = pView->addMenu("&VU Resolution");
    // Matched to kVuResolutions by position. A resolution added there needs a caption at the same
    // index here, because the loop runs to the size of the other table.
    static constexpr const char* kVuCaptions[] = {"&Off",     "50 ms",  "&100 ms", "150 ms",
                                                  "&200 ms", "250 ms", "&500 ms", "1 second"};
    for (size_t i = 0; i < std::size(kVuResolutions); ++i)
        add(pVu, kVuCaptions[i], kVuResolutions[i].first, {});
    QMenu* pSetup = pMenuBar->addMenu("&Setup");
    add(pSetup, "&Setup Audio Cards...", ID_SETUP_AUDIO_CARDS, {});
    add(pSetup, "Setup &Deck Keys...", ID_SETUP_DECK_KEYS, {});
    add(pSetup, "Setup &Preset Keys...", ID_SETUP_PRESET_KEYS, {});
    add(pSetup, "F3 Play Key Stacks", ID_PLAY_KEY_STACKS, {});
    // This connection comes after the one made inside add, and Qt calls slots in the order they
    // were connected. OnCommand has therefore already flipped the switch when the two Space
    // actions are updated, and exactly one of them is left enabled for the key.
    connect(add(pSetup, "Space Bar Plays the Deck", ID_SPACE_BAR_PLAYS, {}), &QAction::triggered, this,
            [this, spaceBar] { UpdateCommandActions(spaceBar); });
    UpdateCommandActions(spaceBar);
    add(pSetup, "Onair Screen Opens on Right  ", ID_OPENS_ON_RIGHT, {});
    add(pSetup, "Play From Temp Path", ID_PLAY_FROM_TEMP_PATH, {});
    QMenu* pOnAir = pMenuBar->addMenu("&OnAir");
    add(pOnAir, "Activate &6 Deck...", ID_ACTIVATE_6_DECK, {});
    // F1 is the help topic's key (below); this entry has nothing to run here.
    add(pOnAir, "&Help", ID_HELP_MENU, {});
    add(nullptr, "", ID_HELP, {Qt::Key_F1});
    QMenu* pHelp = pMenuBar->addMenu("&Help");
    add(pHelp, "On Air &Help", ID_ONAIR_HELP, {});
    add(pHelp, "&About Quillaton32", ID_APP_ABOUT, {});
    // Each menu shows its items' state as it opens.
    for (QMenu* pMenu : pMenuBar->findChildren<QMenu*>())
        connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] { UpdateCommandActions(pMenu->actions()); });
    if (auto* pLayout = qobject_cast<QVBoxLayout*>(layout()))
        pLayout->insertWidget(0, pMenuBar);
}

void C10DeckView::UpdateCommandActions(const QList<QAction*>& actions) const
{
    for (QAction* pAction : actions)
    {
        // Entries that open a submenu, and actions without a command number, have no state to ask
        // for. A submenu updates its own items when it opens.
        if (pAction->menu() || !pAction->data().isValid())
            continue;
        const COMMAND_STATE state = UpdateCommand(pAction->data().toInt());
        pAction->setEnabled(state.bEnabled);
        // Qt ignores a check mark on an action that is not checkable, so this must come before
        // setChecked. Once checkable an action stays so, which lets a mark be removed again later.
        pAction->setCheckable(state.bChecked || pAction->isCheckable());
        pAction->setChecked(state.bChecked);
    }
}

// Gives a command's enabled state and check mark from the model's and the application's current
// values and changes nothing. Commands kept in tables or ranges are found first, the single ones
// in the switch.
C10DeckView::COMMAND_STATE C10DeckView::UpdateCommand(int nId) const
{
    const C10DeckModel& model = m_model;
    for (const auto& [nVuId, nMs] : kVuResolutions)
        if (nId == nVuId)
            return {true, model.m_nVuResolutionMs == nMs};
    if (nId >= ID_DECK_INFO_1 && nId < ID_DECK_INFO_1 + kTenDeckCount)
        return {model.UpdateDeckInfoCommand(nId - ID_DECK_INFO_1), false};
    // The index in the command table is also the index of the flag, so the two orders must stay
    // the same.
    for (size_t i = 0; i < 7; ++i)
        if (nId == kPresetColumnCommands[i])
            return {true, model.m_abPresetColumns[i]};
    const auto anyDeckIn = [&model](int nState) {
        return std::any_of(model.m_aDecks.begin(), model.m_aDecks.end(),
                           [nState](const tagDECK& deck) { return deck.nState == nState; });
    };
    switch (nId)
    {
    case ID_ACTIVATE_6_DECK: return {theApp.m_bAllowLiveAssist, false};
    case ID_HELP_MENU: return {false, false};
    case ID_PLAY_KEY_STACKS: return {true, model.m_bPlayKeyStacks};
    case ID_SPACE_BAR_PLAYS: return {true, model.m_bSpaceBarPlaysTheDeck};
    case ID_OPENS_ON_RIGHT: return {theApp.m_bDualScreenMode, OpensOnRight()};
    case ID_CLEAR_CACHE: return {model.PlaysFromTempPathOnAir(), false};
    case ID_SPACE_BAR_CUE: return {!model.m_bSpaceBarPlaysTheDeck, !model.m_bSpaceBarPlaysTheDeck};
    case ID_SPACE_BAR_PLAY_SELECTED: return {model.m_bSpaceBarPlaysTheDeck, model.m_bSpaceBarPlaysTheDeck};
    // Loading a script is offered only while no deck is playing or paused; one deck in either
    // state is enough to disable it.
    case ID_LOAD_SCRIPT: return {!anyDeckIn(DECK_PLAYING) && !anyDeckIn(DECK_PAUSED), false};
    default: return {};
    }
}

void C10DeckView::ChooseImportList()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(m_model.m_strImportFile),
                                                        "Play List Files (*.ply)");
    // A cancelled dialog returns an empty name, and the present import list then stays as it is.
    if (chosen.isEmpty())
        return;
    m_model.LoadChosenImportList(chosen.toStdString());
}

void C10DeckView::CopyFilesWithProgress(const std::vector<std::pair<std::string, std::string>>& copies)
{
    CCopyFilesDlg dialog(this);
    // Every pair is added, source first, before the dialog is run.
    for (const auto& [source, destination] : copies)
        dialog.AddFile(source, destination, nullptr, 0, false);
    dialog.DoModal();
}

bool C10DeckView::event(QEvent* pEvent)
{
    // The station's inputs reach the active window. The message numbers an input from one, the
    // screen's "10Deck Channels" from zero.
    if (const auto input = ChannelInputOf(pEvent))
    {
        // Input 1 of the message is channel 0 of the model. The event counts as handled here and
        // does not go on to the base class.
        m_model.OnInputChannel(input->nInput - 1, input->nState);
        return true;
    }
    return CView::event(pEvent);
}

bool C10DeckView::OnPresetCommand(int nId)
{
    // Finds the button by trying the four number formulas for each one, so the breaks and gaps in
    // the numbering need no inverse. For 3389 the match is the select command of button 22, W. A
    // number that fits no button returns false, and OnCommand goes on looking.
    for (int nButton = 0; nButton < kTenDeckPresetCount; ++nButton)
    {
        if (nId == PresetPlayCommand(nButton))
            m_model.PlayOrStopPreset(nButton);
        else if (nId == PresetSelectCommand(nButton))
            m_model.SelectPreset(nButton);
        else if (nId == PresetSetupCommand(nButton))
            m_model.SetupPreset(nButton);
        else if (nId == PresetClearCommand(nButton))
            m_model.ClearPreset(nButton);
        else
            continue;
        return true;
    }
    return false;
}

// Tries the grouped numbers first and the single commands last. True means the command was taken;
// an unknown number returns false. Cases that leave the switch with break are followed by a
// repaint, those that return directly are not.
bool C10DeckView::OnCommand(int nId)
{
    C10DeckModel& model = m_model;
    // Taken before anything runs, so Load, Eject and Reset Loaded Status act on the deck that was
    // selected when the command arrived.
    const int nDeck = model.m_nSelectedDeck;
    if (OnDeckKeyCommand(nId))
        return true;
    if (nId >= ID_INSTANT_PLAY_1 && nId < ID_INSTANT_PLAY_1 + kTenDeckCount)
    {
        model.InstantPlay(nId - ID_INSTANT_PLAY_1);
        return true;
    }
    if (OnPresetCommand(nId))
        return true;
    if (nId >= ID_DECK_INFO_1 && nId < ID_DECK_INFO_1 + kTenDeckCount)
    {
        // Asked again although the menu disables the entry, because the menu's state dates from
        // when it was opened and a deck may have changed since. The command counts as handled
        // either way.
        if (model.UpdateDeckInfoCommand(nId - ID_DECK_INFO_1))
            model.ShowDeckInfo(nId - ID_DECK_INFO_1);
        return true;
    }
    for (int nColumn = 0; nColumn < 7; ++nColumn)
        if (nId == kPresetColumnCommands[nColumn])
        {
            model.OnPresetDisplayColumn(nColumn);
            return true;
        }
    switch (nId)
    {
    case ID_CHANGE: model.OnChange(); break;
    case ID_LOAD: model.ChooseAndLoadDeck(nDeck, false); break;
    case ID_EJECT: model.EjectDeck(nDeck); break;
    case ID_EJECT_ALL: model.EjectAll(); break;
    case ID_CUE: model.OnCue(); break;
    case ID_PLAY: model.OnPlay(); break;
    case ID_PLAY_CURRENT_DECK: model.OnPlayCurrentDeck(); break;
    case ID_PAUSE: model.OnPause(); break;
    case ID_STOP: model.OnStop(); break;
    case ID_STOP_DECK_ONLY: model.OnStopDeckOnly(); break;
    case ID_LOAD_FROM_IMPORT: model.OnLoadFromImport(); break;
    case ID_LOAD_NEXT_BREAK: model.OnLoadNextBreak(); break;
    case ID_LOAD_SCRIPT: model.OnLoadScript(); break;
    case ID_LOAD_NEXT_SCRIPTS: model.OnLoadNextScripts(); break;
    case ID_RESET_LOADED_STATUS: model.SetDeckLoaded(nDeck); break;
    case ID_RESET_ALL_TO_LOADED: model.ResetAllToLoaded(); break;
    case ID_SELECT_NEXT_DECK: model.SelectNextDeck(); break;
    case ID_CLEAR_CACHE: model.OnClearCache(); return true;
    // Returns at once, so this method does not touch the view again after its frame has been asked
    // to close.
    case ID_FILE_CLOSE: return CKeepOpenMDIChildWnd::CloseFrameOf(this);
    // The six-deck player and the About box are the application's.
    case ID_ACTIVATE_6_DECK:
    case ID_APP_ABOUT: return theApp.OnCommand(nId);
    case ID_HELP: theApp.ShowHelpTopic("10Deck"); return true;
    case ID_ONAIR_HELP: theApp.ShowHelpTopic("OnAir"); return true;
    case ID_PREVIOUS_DECK:
    case ID_PREVIOUS_DECK_UP: model.SelectPreviousDeck(); break;
    case ID_NEXT_DECK: model.SelectNextDeck(); break;
    // The three numbers lead to the same call, so the model alone decides what the key does,
    // whichever action was triggered.
    case ID_SPACE_BAR:
    case ID_SPACE_BAR_CUE:
    case ID_SPACE_BAR_PLAY_SELECTED: model.OnSpaceBar(); return true;
    case ID_SWITCH_TO_IMPORT:
        model.SetCurrentTab(0, false);
        model.SaveSettings();
        break;
    case ID_SWITCH_TO_GROUP: model.SetCurrentTab(1, false); break;
    case ID_SETUP_AUDIO_CARDS: OnSetupAudioCards(); return true;
    case ID_SETUP_DECK_KEYS: OnSetupDeckKeys(); return true;
    case ID_SETUP_PRESET_KEYS: OnSetupPresetKeys(); return true;
    case ID_PLAY_KEY_STACKS: model.TogglePlayKeyStacks(); return true;
    case ID_SPACE_BAR_PLAYS: model.ToggleSpaceBarPlaysTheDeck(); return true;
    case ID_OPENS_ON_RIGHT: OnOpensOnRight(); return true;
    case ID_PLAY_FROM_TEMP_PATH: model.OnPlayFromTempPath(); return true;
    default: return false;
    }
    update();
    return true;
}

void C10DeckView::showEvent(QShowEvent* pEvent)
{
    CView::showEvent(pEvent);
    // The shortcuts work only with the focus in the view, so without this the keys would do
    // nothing until the user clicked on the screen.
    setFocus();
}

bool C10DeckView::OnDeckKeyCommand(int nId)
{
    C10DeckModel& model = m_model;
    // Each digit branch below sets this to 0 to 9, and the remaining branches return, so -1 never
    // reaches OnNumberKey.
    int nDigit = -1;
    bool bCtrl = false;
    bool bShift = false;
    if (nId >= ID_DIGIT_0 && nId <= ID_DIGIT_0 + 9)
        nDigit = nId - ID_DIGIT_0;
    else if (nId >= ID_CTRL_DIGIT_0 && nId <= ID_CTRL_DIGIT_0 + 9)
        nDigit = nId - ID_CTRL_DIGIT_0, bCtrl = true;
    else if (nId >= ID_SHIFT_DIGIT_0 && nId <= ID_SHIFT_DIGIT_0 + 9)
        nDigit = ShiftDigitOf(nId), bShift = true;
    else if (nId >= ID_CTRL_SHIFT_DIGIT_0 && nId <= ID_CTRL_SHIFT_DIGIT_0 + 9)
        nDigit = nId - ID_CTRL_SHIFT_DIGIT_0, bCtrl = bShift = true;
    else if (nId >= ID_SELECT_DECK_1 && nId < ID_SELECT_DECK_1 + kTenDeckCount)
    {
        model.DoDeckAction(nId - ID_SELECT_DECK_1, DECK_ACTION_SELECT, 0);
        update();
        return true;
    }
    else
    {
        for (const auto& [nVuId, nMs] : kVuResolutions)
            if (nId == nVuId)
            {
                OnVuResolution(nMs);
                return true;
            }
        // Not a number handled here; OnCommand then tries its other groups.
        return false;
    }
    model.OnNumberKey(nDigit, bCtrl, bShift);
    update();
    return true;
}

QRect C10DeckView::DrawingArea() const
{
    // Between the bars above the layout's stretch (menu bar, toolbar) and those below it.
    int nTop = 0;
    // Starts with the full height, and each visible bar cuts a piece off. With a menu bar in rows
    // 0 to 21, a toolbar in rows 22 to 51 and a view 600 high, the area starts at 52 and is 548
    // high.
    int nBottom = height();
    bool bBelow = false;
    if (const QLayout* pLayout = layout())
        for (int i = 0; i < pLayout->count(); ++i)
        {
            // The items come in layout order, so whatever is met before the stretch lies above the
            // drawing and whatever follows it lies below. Hidden bars take no space and are passed
            // over.
            QLayoutItem* pItem = pLayout->itemAt(i);
            if (pItem->spacerItem())
                bBelow = true;
            else if (const QWidget* pWidget = pItem->widget(); pWidget && pWidget->isVisible())
            {
                // QRect::bottom() is the last row inside the widget, hence the one added for the
                // first free row below a bar. The top of a lower bar is already the first row that
                // no longer belongs to the drawing.
                if (bBelow)
                    nBottom = std::min(nBottom, pWidget->geometry().top());
                else
                    nTop = std::max(nTop, pWidget->geometry().bottom() + 1);
            }
        }
    // In a view lower than its bars the difference would be negative; the height is then zero.
    return QRect(0, nTop, width(), std::max(0, nBottom - nTop));
}

void C10DeckView::mousePressEvent(QMouseEvent* pEvent)
{
    // The model counts from the corner of the drawing, not of the view: with bars 52 high, a click
    // at y 60 reaches it as 8. The other mouse handlers convert in the same way, and they must
    // agree for a drag to end where it is dropped.
    const QPoint point = pEvent->position().toPoint() - DrawingArea().topLeft();
    const bool bCtrl = pEvent->modifiers() & Qt::ControlModifier;
    const bool bShift = pEvent->modifiers() & Qt::ShiftModifier;
    if (pEvent->button() == Qt::LeftButton)
        m_model.OnLButtonDown(point.x(), point.y(), bCtrl, bShift);
    else if (pEvent->button() == Qt::RightButton)
        m_model.OnRButtonDown(point.x(), point.y(), bCtrl, bShift);
    update();
    CView::mousePressEvent(pEvent);
}

void C10DeckView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        const QPoint point = pEvent->position().toPoint() - DrawingArea().topLeft();
        m_model.OnLButtonDblClk(point.x(), point.y(), pEvent->modifiers() & Qt::ControlModifier,
                                pEvent->modifiers() & Qt::ShiftModifier);
    }
    // The press of the pair has already run the single-click action: the base class would run it
    // again.
    pEvent->accept();
}

void C10DeckView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // Only the left button ends a drag. Another button released meanwhile goes to the base class
    // and leaves the drag going.
    if (m_model.m_bDragging && pEvent->button() == Qt::LeftButton)
    {
        const QPoint point = pEvent->position().toPoint() - DrawingArea().topLeft();
        m_model.DropDeck(point.x(), point.y());
        return;
    }
    CView::mouseReleaseEvent(pEvent);
}

bool C10DeckView::OpensOnRight() const
{
    // Without a store the answer is false, and the pointer is not used.
    return m_pStore && m_pStore->GetBool("10Deck AllDecks", "Onair Screen Opens On Right", false, true);
}

void C10DeckView::OnOpensOnRight()
{
    if (!m_pStore)
        return;
    // Writes the opposite of the stored value and flushes the file before the message, so the
    // change is not held up by a box that waits for the user.
    m_pStore->PutBool("10Deck AllDecks", "Onair Screen Opens On Right", !OpensOnRight());
    m_pStore->FlushFile(m_strUserSettingsPath, true);
    m_showMessage("When convenient, close and restart the program for this change to take effect.", "Warning",
                  MessageIcon::None);
}

void C10DeckView::OnVuResolution(int nMs)
{
    // Choosing the interval already in use brings up no message.
    if (nMs == m_model.m_nVuResolutionMs)
        return;
    m_showMessage("The smaller the interval, the better your VU will look,\n"
                  "If your computer acts too sluggish, then change back to a longer interval.",
                  "VU Resolution", MessageIcon::None);
    m_model.m_nVuResolutionMs = nMs;
}

void C10DeckView::OnSetupAudioCards()
{
    C10DeckSetupAudioCardDlg dialog(this);
    // The dialog works on copies, so Cancel leaves the model and the engines as they are. The
    // overlap device is handed over for display only and is not taken back on OK.
    dialog.m_nDeckDevice = m_model.m_nDeckDevice;
    dialog.m_nOverlapDevice = m_model.m_nOverlapDevice;
    dialog.m_nPresetDevice = m_model.m_nPresetDevice;
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    m_model.SetAudioDevices(dialog.m_nDeckDevice, dialog.m_nPresetDevice);
    // The numbers are read back from the model after SetAudioDevices, so the engines use what the
    // model now holds. The queue is passed again, as in Create, so that messages from the new
    // device still reach the model.
    m_DeckEngine.SetDevice(0, m_model.m_nDeckDevice, &m_audioQueue);
    m_PresetEngine.SetDevice(0, m_model.m_nPresetDevice, &m_audioQueue);
}

void C10DeckView::OnSetupDeckKeys()
{
    C10DeckSetupDeckKeysDlg dialog(this);
    // The whole table is copied in, and on OK it goes back through the model's setter in one
    // piece; Cancel drops the copy.
    dialog.m_anGestures = m_model.m_anDeckGestures;
    if (dialog.DoModal() == QDialog::Accepted)
        m_model.SetDeckGestures(dialog.m_anGestures);
}

void C10DeckView::OnSetupPresetKeys()
{
    C10DeckSetupPresetKeysDlg dialog(this);
    // The presets have a gesture table of their own, apart from the decks', so each dialog changes
    // only its own set.
    dialog.m_anGestures = m_model.m_anPresetGestures;
    if (dialog.DoModal() == QDialog::Accepted)
        m_model.SetPresetGestures(dialog.m_anGestures);
}
