// The audio player's form: its controls, each named after its id, and the keys of the player's
// commands.

#include "players/ui/CQVCartView.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"

#include "ui/controls/CWaveListCtrl.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace AudioPlayerIds;

namespace
{
constexpr int kDeckWidth = 250;
constexpr int kDeckGap = 12;
// Three decks with a gap before, between and after them: 3 * 250 + 4 * 12 = 798 pixels.
constexpr int kFormWidth = 3 * kDeckWidth + 4 * kDeckGap;
constexpr int kFormHeight = 640;
constexpr const char* kHeadings[6] = {"Name", "Desc", "Outcue", "Path", "Artist", "Length"};

// Without focus, a clicked button leaves the keyboard where it was, so the shortcuts, which need
// focus inside the view, keep working after a click.
QPushButton* Button(const QString& text, QWidget* pParent)
{
    auto* pButton = new QPushButton(text, pParent);
    pButton->setFocusPolicy(Qt::NoFocus);
    return pButton;
}
} // namespace

// Registers a control under its id, both as object name and in m_controls, and places it by form
// coordinates, since no layout is used. The id must be unique: a second control with the same id
// would take over the entry in the map. The pointer is returned so that a call can be chained on
// it.
QWidget* CQVCartView::Add(QWidget* pControl, int nId, int x, int y, int cx, int cy)
{
    pControl->setObjectName(QString::number(nId));
    pControl->setGeometry(x, y, cx, cy);
    m_controls[nId] = pControl;
    return pControl;
}

// The fixed size has to come first, because AddPresetButtons, reached through AddListArea, divides
// the form's width among its buttons.
void CQVCartView::BuildForm(QWidget* pForm)
{
    pForm->setFixedSize(kFormWidth, kFormHeight);
    // Each deck starts 262 pixels after the one before, at x = 12, 274 and 536; the third ends at
    // 786, which leaves one gap at the right.
    for (int k = 1; k <= CQVCartModel::kDecks; ++k)
        AddDeck(pForm, k, kDeckGap + (k - 1) * (kDeckWidth + kDeckGap));
    AddListArea(pForm);
}

// Builds one deck column with its left edge at x. Decks count from 1 while the id tables count
// from 0, hence the index i. The controls are children of the form, not of each other, so all
// coordinates are the form's.
void CQVCartView::AddDeck(QWidget* pForm, int nDeck, int x)
{
    const size_t i = static_cast<size_t>(nDeck - 1);
    auto* pNumber = new QLabel(QString::number(nDeck), pForm);
    pNumber->setAlignment(Qt::AlignCenter);
    pNumber->setStyleSheet("font: bold 18pt; border: 1px solid gray;");
    Add(pNumber, kNumberImage[i], x, 8, 32, 32);
    Add(Button("Next", pForm), kNextMark[i], x + 40, 8, 60, 32);
    auto* pDisplay = new QPlainTextEdit(pForm);
    pDisplay->setReadOnly(true);
    pDisplay->setFocusPolicy(Qt::NoFocus);
    Add(pDisplay, kDisplay[i], x, 46, kDeckWidth, 70);
    // The box must be created before the digits and colons: siblings stack in order of creation,
    // and a later box would cover them. Its rectangle also bounds the deck's drop area in
    // DropDraggedRow.
    auto* pTimerBox = new QFrame(pForm);
    pTimerBox->setFrameShape(QFrame::Panel);
    pTimerBox->setFrameShadow(QFrame::Sunken);
    pTimerBox->setStyleSheet("background: black;");
    Add(pTimerBox, kTimerBox[i], x, 122, kDeckWidth, 44);
    // hh:mm:ss, two pictures a value and a colon between them.
    int nLeft = x + 20;
    // Digits advance by 28 and a colon adds 16, so digits stand at x + 20, 48, 92, 120, 164 and
    // 192. Colons follow digits 1 and 3, where d / 2 gives their indexes 0 and 1.
    for (int d = 0; d < 6; ++d)
    {
        auto* pDigit = new QLabel("0", pForm);
        pDigit->setAlignment(Qt::AlignCenter);
        pDigit->setStyleSheet("color: #00ff00; background: black; font: bold 22pt monospace;");
        Add(pDigit, kTimeDigit[i][d], nLeft, 126, 26, 36);
        nLeft += 28;
        if (d == 1 || d == 3)
        {
            auto* pColon = new QLabel(":", pForm);
            pColon->setAlignment(Qt::AlignCenter);
            pColon->setStyleSheet("color: #00ff00; background: black; font: bold 22pt monospace;");
            Add(pColon, kTimeColon[i][d / 2], nLeft, 126, 14, 36);
            nLeft += 16;
        }
    }
    auto* pProgress = new QProgressBar(pForm);
    pProgress->setRange(0, 100);
    pProgress->setTextVisible(false);
    pProgress->setStyleSheet("QProgressBar::chunk { background: #00ff00; }");
    Add(pProgress, kProgress[i], x, 172, kDeckWidth, 14);
    // Five buttons of 48 pixels at steps of 50 end at x + 248, just inside the deck's width of
    // 250.
    const std::pair<int, const char*> buttons[] = {
        {kPlay[i], "Play"}, {kStop[i], "Stop"}, {kPause[i], "Pause"}, {kLoad[i], "Load"}, {kEject[i], "Eject"}};
    int nButtonX = x;
    for (const auto& [nId, text] : buttons)
    {
        QPushButton* pButton = Button(text, pForm);
        Add(pButton, nId, nButtonX, 192, 48, 28);
        // The id is copied into the lambda by an init capture: the loop variable is gone by the
        // time of a click, and a structured binding cannot be captured plainly before C++20.
        connect(pButton, &QPushButton::clicked, this, [this, nId = nId] { OnCommand(nId); });
        nButtonX += 50;
    }
    // Not connected here; ConnectListCommands does that for all three decks.
    Add(Button(QString("Hot Load (Ctrl - F%1)").arg(nDeck), pForm), kHotLoad[i], x, 226, kDeckWidth, 26);
    auto* pNext = qobject_cast<QPushButton*>(m_controls[kNextMark[i]]);
    // The Next button of each deck sends the same command, without saying which deck it was
    // pressed on.
    connect(pNext, &QPushButton::clicked, this, [this] { OnCommand(kPlayNext); });
}

void CQVCartView::AddListArea(QWidget* pForm)
{
    (new QLabel("Playlist", pForm))->setGeometry(kDeckGap, 258, 100, 18);
    m_pWaveList = new CWaveListCtrl(pForm);
    m_pWaveList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pWaveList->setRootIsDecorated(false);
    m_pWaveList->setAllColumnsShowFocus(true);
    // The widths are read from the model once, here, so they must be in place before the form is
    // built. kHeadings and m_nColumnWidth have to keep the same column order.
    for (int c = 0; c < 6; ++c)
        m_pWaveList->InsertColumn(c, kHeadings[c], m_model.m_nColumnWidth[static_cast<size_t>(c)]);
    Add(m_pWaveList, kWaveList, kDeckGap, 278, kFormWidth - 2 * kDeckGap, 260);
    // Keeps the model's selection in step with the list, with -1 for no selection. While
    // m_bSyncingList is set, changes are not reported, so code that rebuilds rows under that flag
    // does not feed its own changes back to the model.
    connect(m_pWaveList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_bSyncingList)
            return;
        const QList<QTreeWidgetItem*> selected = m_pWaveList->selectedItems();
        m_model.SelectItem(selected.isEmpty() ? -1 : m_pWaveList->indexOfTopLevelItem(selected.front()));
    });

    const std::pair<int, const char*> checks[] = {
        {kAutoLoad, "Auto-Load"}, {kAutoPlay, "Auto-Play"}, {kOverlap, "Overlap"}};
    // One running x serves the whole row: the three boxes take it from 12 to 282, where the first
    // button below starts.
    int nX = kDeckGap;
    for (const auto& [nId, text] : checks)
    {
        Add(new QCheckBox(text, pForm), nId, nX, 546, 88, 22);
        nX += 90;
    }
    // The clicked signal comes from the user and not from setChecked, so setting the box from code
    // does not call the model back.
    connect(qobject_cast<QCheckBox*>(Control(kAutoLoad)), &QCheckBox::clicked, this, [this](bool bChecked) {
        m_model.OnAutoLoad(bChecked);
    });
    connect(qobject_cast<QCheckBox*>(Control(kAutoPlay)), &QCheckBox::clicked, this, [this](bool bChecked) {
        m_model.OnAutoPlay(bChecked);
    });
    // Unlike the two boxes above, the new state is not passed on; the model handles the click by
    // itself and Refresh follows.
    connect(qobject_cast<QCheckBox*>(Control(kOverlap)), &QCheckBox::clicked, this, [this] {
        m_model.OnOverlap();
        Refresh();
    });
    struct BUTTON
    {
        int nId;
        const char* text;
        int nWidth;
    };
    // These buttons get their handlers later: Change Presets in AddPresetButtons, the others in
    // ConnectListCommands.
    const BUTTON buttons[] = {{kSearchPlaylist, "Search Playlist", 104},
                              {kAddAudio, "Add Audio", 80},
                              {kRemoveAudio, "Remove Audio", 96},
                              {kPaste, "Paste", 60},
                              {kChangePresets, "Change Presets", 110}};
    for (const BUTTON& button : buttons)
    {
        Add(Button(button.text, pForm), button.nId, nX, 544, button.nWidth, 26);
        nX += button.nWidth + 4;
    }
    // Hidden but still needed: ConnectListCommands and UpdateListMenus look it up by its id.
    Add(Button("Load Broadcast File", pForm), kLoadBroadcastFile, nX, 544, 130, 26)->hide();
    // Must follow the button loop, because it connects the Change Presets button, which has to be
    // registered by then.
    AddPresetButtons(pForm, 580);
}

QMenuBar* CQVCartView::CreateMenus()
{
    auto* pMenuBar = new QMenuBar(this);
    // Keeps the bar inside this window on platforms that would otherwise move it to a global menu
    // bar.
    pMenuBar->setNativeMenuBar(false);
    // With a null menu the action belongs to the view alone, which gives a key without a menu
    // entry, as for F11 below.
    const auto add = [this](QMenu* pMenu, const QString& text, int nId, QList<QKeySequence> keys) {
        QAction* pAction = pMenu ? pMenu->addAction(text) : new QAction(text, this);
        // UpdateListMenus finds actions by this name, so the format must match CommandName.
        pAction->setObjectName(QString("command%1").arg(nId));
        pAction->setShortcuts(keys);
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        // The shortcut context is judged from the widgets that hold the action. Adding it to the
        // view makes the key work while the focus is on the view or one of its children, with the
        // menu closed.
        addAction(pAction);
        return pAction;
    };
    const auto shift = [](Qt::Key key) { return QKeySequence(Qt::SHIFT | key); };
    QMenu* pPlayer = pMenuBar->addMenu("&AudioPlayer");
    add(pPlayer, "Play Deck 1 (F1)", kPlay[0], {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_1)});
    add(pPlayer, "Play Deck 2 (F2)", kPlay[1], {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_2)});
    add(pPlayer, "Play Deck 3 (F3)", kPlay[2], {QKeySequence(Qt::Key_F3), QKeySequence(Qt::Key_3)});
    add(pPlayer, "Stop Deck 1 (SHFT-F1)", kStop[0], {shift(Qt::Key_F1), shift(Qt::Key_1)});
    add(pPlayer, "Stop Deck 2 (SHFT-F2)", kStop[1], {shift(Qt::Key_F2), shift(Qt::Key_2)});
    add(pPlayer, "Stop Deck 3 (SHFT-F3)", kStop[2], {shift(Qt::Key_F3), shift(Qt::Key_3)});
    pPlayer->addSeparator();
    // The text after the tab is only what the menu shows; the working key is the one in the list,
    // so both must be changed together.
    add(pPlayer, "&Reset Broadcast to Top...\t Alt+R", kResetBroadcast, {QKeySequence(Qt::ALT | Qt::Key_R)});
    add(pPlayer, "Load from &Directory.. \t Alt+D", kLoadFromDirectory, {QKeySequence(Qt::ALT | Qt::Key_D)});
    add(nullptr, "", kPlayNext, {QKeySequence(Qt::Key_F11)});
    add(pMenuBar->addMenu("&File"), "&Close", CPersisIniMDIChildWnd::ID_FILE_CLOSE, {});
    QMenu* pSetup = pMenuBar->addMenu("Se&tup");
    add(pSetup, "&Configurations", kConfigurations, {});
    add(pSetup, "&On Air Mode", kOnAirMode, {})->setCheckable(true);
    return pMenuBar;
}
