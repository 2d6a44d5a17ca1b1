/*
 * Puts six decks on a scrollable form and joins them to menus, keys and a toolbar. Buttons and
 * menu actions carry command ids and all go through OnCommand, which hands deck commands to
 * m_decks and then redraws the decks from its state. Audio messages reach m_decks through
 * m_audioQueue, and a timer keeps the time labels current. Controls and actions are found again by
 * id in two maps, which the constructor fills before anything is refreshed. The timer starts only
 * in OnInitialUpdate.
 */
#include "players/ui/CLiveAssistView.h"

#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "players/ui/CLiveAssistFrame.h"
#include "players/ui/ViewKeys.h"
#include "ui/controls/CWaveDeck.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

using namespace SixDeckIds;

namespace
{
// Pixels around and between the decks; half of it separates the parts inside a deck.
constexpr int kGap = 12;
// The deck number's box, at least as large as its 18-point digit needs.
constexpr int kNumberSize = 32;
constexpr const char* kNumberStyle = "font: bold 18pt; border: 1px solid gray;";
// The display's lines: file, length and description with room to spare.
constexpr int kDisplayLines = 6;

// One kind of deck button. nFirst is the id of the first deck's button, and a deck counted from 0
// adds its number to it.
struct DECK_BUTTON
{
    int nFirst;
    const char* text;
};
// The buttons stand from left to right in this order. The tips in AddDeck are matched to it by
// position, so both lists must change together.
constexpr DECK_BUTTON kDeckButtons[] = {{kPlay, "Play"},   {kStop, "Stop"},   {kPause, "Pause"},
                                        {kLoad, "Load"},   {kEject, "Eject"}, {kSelect, "Select"}};
// The time label's first text, and the widest it shows afterwards.
constexpr const char* kTimeLeftStart = "Time Left: HH:MM:SS";
constexpr const char* kTimeLeftSample = "Time Left: 00:00:00";

LIVEASSIST_DECK_SERVICES MakeServices()
{
    // With no factory set, the view gets default-constructed services.
    const auto& factory = CLiveAssistView::ServicesFactory();
    return factory ? factory() : LIVEASSIST_DECK_SERVICES();
}

void SetEnabled(QWidget* pControl, bool bEnabled)
{
    // Skips the call when the control already has the wanted state, as this runs for every button
    // at each refresh. A null control is ignored.
    if (pControl && pControl->isEnabled() != bEnabled)
        pControl->setEnabled(bEnabled);
}

QString DeckNumber(int nDeck)
{
    // Decks count from 0 in the code and from 1 on the screen.
    return QString::number(nDeck + 1);
}
} // namespace

std::function<LIVEASSIST_DECK_SERVICES()>& CLiveAssistView::ServicesFactory()
{
    // One factory is shared by all views. It is returned by reference so that callers can assign
    // it, and a new factory affects only views made afterwards.
    static std::function<LIVEASSIST_DECK_SERVICES()> factory;
    return factory;
}

CLiveAssistView::CLiveAssistView() : CLiveAssistView(MakeServices()) {}

CLiveAssistView::CLiveAssistView(LIVEASSIST_DECK_SERVICES services)
    : m_audioQueue(
          [this](unsigned nMessage, int nIdentifier) {
              // The decks take the message first, so that a refresh shows the state it led to.
              // Only WM_AUDIO_FILL_IN_BUF causes a refresh here.
              m_decks.OnAudioMessage(nMessage, nIdentifier);
              if (nMessage == WM_AUDIO_FILL_IN_BUF)
                  UpdateAllDecks();
          },
          // Called on a device's own thread: only a queued call to the view is safe there.
          [this] { QMetaObject::invokeMethod(this, [this] { m_audioQueue.Drain(); }, Qt::QueuedConnection); }),
      m_decks([this](LIVEASSIST_DECK_SERVICES s) {
          // Replaces whatever owner the services came with, so that the decks' audio messages come
          // to this view's own queue.
          s.pAudioOwner = &m_audioQueue;
          return s;
      }(std::move(services)))
{
    setObjectName("CLiveAssistView");
    m_pScroll = new QScrollArea(this);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    auto* pForm = new QWidget;
    BuildForm(pForm);
    m_pScroll->setWidget(pForm);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->setMenuBar(CreateMenus());
    pLayout->addWidget(m_pScroll);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    // The filter sits on the application and so sees events of other windows too; eventFilter
    // leaves it to TakeViewKey to pick out the player's keys.
    qApp->installEventFilter(this);
}

CLiveAssistView::~CLiveAssistView()
{
    // The filter and the timer go first, so no filtered key and no tick reaches the view while the
    // decks are being stopped.
    qApp->removeEventFilter(this);
    m_pTimer->stop();
    m_decks.StopAllDecks();
}

QWidget* CLiveAssistView::Add(QWidget* pControl, int nId, int x, int y, int cx, int cy)
{
    // The id serves as object name and as map key. It must be unique on the form, since a second
    // control with the same id would take the first one's place in the map.
    pControl->setObjectName(QString::number(nId));
    pControl->setGeometry(x, y, cx, cy);
    m_controls[nId] = pControl;
    return pControl;
}

// Where a deck's controls go, measured in the font the form shows them in.
struct CLiveAssistView::DECK_METRICS
{
    int nButtonWidth = 0;
    int nButtonHeight = 0;
    int nNumberSize = 0;
    int nTopHeight = 0;
    int nTimeWidth = 0;
    int nDisplayHeight = 0;
    int nWidth = 0;
    int nHeight = 0;
};

// Measures sample widgets first, then gives all decks the same fixed size and places them in three
// columns and two rows. Nothing is laid out again later, so the sizes must already fit the longest
// texts.
void CLiveAssistView::BuildForm(QWidget* pForm)
{
    DECK_METRICS metrics;
    const QFont font = pForm->font();
    const QFontMetrics fontMetrics(font);
    // Every button as wide as the widest caption with the room the style keeps around it.
    QPushButton button;
    button.setFont(font);
    QStyleOptionButton option;
    option.initFrom(&button);
    // Asked for the size around empty contents, the style returns just the room it adds. A caption
    // 40 pixels wide with a room of 20 needs a button of 60.
    const int nRoom = button.style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), &button).width();
    for (const DECK_BUTTON& deckButton : kDeckButtons)
        metrics.nButtonWidth = std::max(metrics.nButtonWidth, fontMetrics.horizontalAdvance(deckButton.text) + nRoom);
    metrics.nButtonHeight = button.sizeHint().height();
    QLabel number("0");
    number.setStyleSheet(kNumberStyle);
    // The box is square, so the larger of the digit's width and height counts for both sides.
    metrics.nNumberSize = std::max({kNumberSize, number.sizeHint().width(), number.sizeHint().height()});
    metrics.nTopHeight = metrics.nNumberSize;
    for (const char* text : {kTimeLeftStart, kTimeLeftSample})
    {
        QLabel time(text);
        time.setFont(font);
        metrics.nTimeWidth = std::max(metrics.nTimeWidth, time.sizeHint().width());
        metrics.nTopHeight = std::max(metrics.nTopHeight, time.sizeHint().height());
    }
    metrics.nDisplayHeight = kDisplayLines * fontMetrics.lineSpacing() + kGap;
    // The deck is as wide as its wider row. Six buttons of 60 make 360; a number box of 32, a gap
    // of 6 and a time label of 120 make only 158, so the deck gets 360.
    metrics.nWidth = std::max(static_cast<int>(std::size(kDeckButtons)) * metrics.nButtonWidth,
                              metrics.nNumberSize + kGap / 2 + metrics.nTimeWidth);
    metrics.nHeight = metrics.nTopHeight + kGap / 2 + metrics.nDisplayHeight + kGap / 2 + metrics.nButtonHeight;

    // Three columns need four gaps and two rows need three, counting the outer edges.
    pForm->setFixedSize(3 * metrics.nWidth + 4 * kGap, 2 * metrics.nHeight + 3 * kGap);
    // The remainder gives the column and the quotient the row. Deck 4, shown as 5, lands in column
    // 1 and row 1; with decks 360 wide its left edge is 12 + 372 = 384.
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
        AddDeck(pForm, metrics, nDeck, kGap + nDeck % 3 * (metrics.nWidth + kGap),
                kGap + nDeck / 3 * (metrics.nHeight + kGap));
}

// Stacks the number and time, the display and the button row from y downwards, using the sizes
// measured in BuildForm. Each control gets the id of its kind for this deck, by which UpdateDeck
// and OnTimer find it later.
void CLiveAssistView::AddDeck(QWidget* pForm, const DECK_METRICS& metrics, int nDeck, int x, int y)
{
    auto* pNumber = new QLabel(DeckNumber(nDeck), pForm);
    pNumber->setAlignment(Qt::AlignCenter);
    pNumber->setStyleSheet(kNumberStyle);
    Add(pNumber, kNumberBitmap + nDeck, x, y, metrics.nNumberSize, metrics.nNumberSize);
    auto* pTime = new QLabel(kTimeLeftStart, pForm);
    const int nTimeLeft = metrics.nNumberSize + kGap / 2;
    Add(pTime, kTimeLabel[nDeck], x + nTimeLeft, y, metrics.nWidth - nTimeLeft, metrics.nTopHeight);
    auto* pDisplay = new CWaveDeck(pForm);
    pDisplay->setReadOnly(true);
    // Neither the display nor the buttons take the focus, so a click on them does not move it away
    // from where the player's keys work.
    pDisplay->setFocusPolicy(Qt::NoFocus);
    const int nDisplayTop = y + metrics.nTopHeight + kGap / 2;
    Add(pDisplay, kDisplay[nDeck], x, nDisplayTop, metrics.nWidth, metrics.nDisplayHeight);
    const QString tips[] = {"Hit F3 To Play", "Hit F4 To Stop", "Hit F2 To Pause", "Hit F8 To Load", "Hit F7 To Eject",
                            "Hit " + DeckNumber(nDeck) + " To Select Deck " + DeckNumber(nDeck)};
    const int nButtonTop = nDisplayTop + metrics.nDisplayHeight + kGap / 2;
    int nLeft = x;
    for (size_t n = 0; n < std::size(kDeckButtons); ++n)
    {
        auto* pButton = new QPushButton(kDeckButtons[n].text, pForm);
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setToolTip(tips[n]);
        // The id is captured by value, so each button keeps its own after the loop moves on.
        const int nId = kDeckButtons[n].nFirst + nDeck;
        connect(pButton, &QPushButton::clicked, this, [this, nId] { OnCommand(nId); });
        Add(pButton, nId, nLeft, nButtonTop, metrics.nButtonWidth, metrics.nButtonHeight);
        nLeft += metrics.nButtonWidth;
    }
}

QSize CLiveAssistView::sizeHint() const
{
    // The layout's hint takes the scroll area's, which a scroll area keeps to a small part of the
    // screen; the player asks for the whole form instead.
    const QSize hint = CView::sizeHint();
    const QSize form = m_pScroll->widget()->size();
    // Swaps the scroll area's share of the height for the form's. With a hint of 300, of which the
    // scroll area has 250, and a form 500 high, the result is 550.
    return {std::max(hint.width(), form.width()), hint.height() - m_pScroll->sizeHint().height() + form.height()};
}

QAction* CLiveAssistView::AddCommand(QWidget* pMenu, const QString& text, int nId, const QList<QKeySequence>& keys)
{
    auto* pAction = new QAction(text, this);
    pAction->setObjectName(QString("command%1").arg(nId));
    pAction->setShortcuts(keys);
    // The keys work only while the focus is in the view or one of its children, so digits and
    // arrows stay free for other windows.
    pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
    // The view itself holds the action, so its keys work even when no menu shows it.
    addAction(pAction);
    if (pMenu)
        pMenu->addAction(pAction);
    m_actions[nId] = pAction;
    return pAction;
}

QMenuBar* CLiveAssistView::CreateMenus()
{
    auto* pMenuBar = new QMenuBar(this);
    // Keeps the menu bar inside the view on platforms that would move it to the top of the screen.
    pMenuBar->setNativeMenuBar(false);
    const auto key = [](int nKey) { return QKeySequence(nKey); };
    QMenu* pSixDeck = pMenuBar->addMenu("&Six Deck");
    QMenu* pLoad = pSixDeck->addMenu("&Load");
    // The text after the tab is only displayed; the keys that work are those in the list. Return
    // and Enter load the selected deck as well.
    AddCommand(pLoad, "&Load Selected Deck\tF8", kLoadSelected, {key(Qt::Key_F8), key(Qt::Key_Return),
                                                                  key(Qt::Key_Enter)});
    QMenu* pPlay = pSixDeck->addMenu("&Play");
    AddCommand(pPlay, "&Play Selected Deck\tF3", kPlaySelected, {key(Qt::Key_F3)});
    QMenu* pStop = pSixDeck->addMenu("&Stop");
    AddCommand(pStop, "&Stop Selected Deck\tF4", kStopSelected, {key(Qt::Key_F4)});
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
    {
        const QString n = DeckNumber(nDeck);
        // The function keys have consecutive codes, so deck 2, shown as 3, gets F3 with Ctrl, Alt
        // or Shift.
        const int fKey = Qt::Key_F1 + nDeck;
        AddCommand(pLoad, "Load Deck &" + n + "\tCtrl-F" + n, kLoad + nDeck, {key(Qt::CTRL | fKey)});
        AddCommand(pPlay, "Play Deck &" + n + "\tAlt-F" + n, kPlay + nDeck, {key(Qt::ALT | fKey)});
        AddCommand(pStop, "Stop Deck &" + n + "\tShift-F" + n, kStop + nDeck, {key(Qt::SHIFT | fKey)});
        // Pause and eject of a single deck have no menu entry or key, but are registered so that
        // Action finds them by id.
        AddCommand(nullptr, "", kPause + nDeck, {});
        AddCommand(nullptr, "", kEject + nDeck, {});
    }
    AddCommand(pSixDeck, "P&ause\tF2", kPauseSelected, {key(Qt::Key_F2)});
    AddCommand(pSixDeck, "&Eject\tF7", kEjectSelected, {key(Qt::Key_F7)});
    QMenu* pSelect = pSixDeck->addMenu("Select &Deck");
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
    {
        const QString n = DeckNumber(nDeck);
        // Qt marks keypad digits with a modifier, so they need a sequence of their own beside the
        // upper row's.
        AddCommand(pSelect, "Select Deck &" + n + "\t" + n, kSelect + nDeck,
                   {key(Qt::Key_1 + nDeck), key(Qt::KeypadModifier | (Qt::Key_1 + nDeck))});
    }
    pSixDeck->addSeparator();
    AddCommand(pSixDeck, "&Close", CPersisIniMDIChildWnd::ID_FILE_CLOSE, {});
    AddCommand(nullptr, "", kDown, {key(Qt::Key_Down)});
    AddCommand(nullptr, "", kUp, {key(Qt::Key_Up)});
    AddCommand(nullptr, "", kRight, {key(Qt::Key_Right)});
    AddCommand(nullptr, "", kLeft, {key(Qt::Key_Left)});
    AddCommand(nullptr, "", kNextDeck, {key(Qt::Key_Tab)});
    AddCommand(pMenuBar->addMenu("&Setup"), "&Audio Cards...", kAudioCards, {});
    QMenu* pHelp = pMenuBar->addMenu("&Help");
    AddCommand(pHelp, "LiveAssist &Help", kHelp, {});
    AddCommand(pHelp, "&About Quillaton32", ID_APP_ABOUT, {});
    return pMenuBar;
}

void CLiveAssistView::AddToolBar(QToolBar* pToolBar)
{
    for (int nId : kToolBar)
    {
        // The toolbar shares the menu's action, so enabling or disabling it changes both. at()
        // throws for an id that CreateMenus did not register.
        QAction* pAction = m_actions.at(nId);
        pToolBar->addAction(pAction);
        // The menu text without its key names the button and is its tip.
        const QString name = pAction->text().section('\t', 0, 0).remove('&');
        pAction->setIconText(name);
        pAction->setToolTip(name);
    }
    // Position 0 puts the toolbar above the scroll area.
    if (auto* pLayout = qobject_cast<QVBoxLayout*>(layout()))
        pLayout->insertWidget(0, pToolBar);
}

QWidget* CLiveAssistView::Control(int nId) const
{
    // An unknown id gives null; find is used because operator[] would add an empty entry.
    const auto found = m_controls.find(nId);
    return found == m_controls.end() ? nullptr : found->second;
}

QAction* CLiveAssistView::Action(int nId) const
{
    const auto found = m_actions.find(nId);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CLiveAssistView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // While the player has the focus its keys go before the main window's and before the focus
    // chain, so that Tab selects the next deck.
    return TakeViewKey(this, pWatched, pEvent) || CView::eventFilter(pWatched, pEvent);
}

void CLiveAssistView::OnInitialUpdate()
{
    // The decks are set up before their first display, and the timer starts last. Until its first
    // tick the labels keep their HH:MM:SS text.
    m_decks.OnInitialUpdate();
    for (QWidget* pParent = parentWidget(); pParent; pParent = pParent->parentWidget())
        if (auto* pFrame = qobject_cast<CLiveAssistFrame*>(pParent))
            pFrame->setWindowTitle(CLiveAssistFrame::kTitle);
    UpdateAllDecks();
    m_pTimer->start(CLiveAssistDecks::kTimerPeriodMs);
}

bool CLiveAssistView::OnCommand(int nId)
{
    // The About box is the application's.
    if (nId == ID_APP_ABOUT)
        return theApp.OnCommand(nId);
    if (nId == CPersisIniMDIChildWnd::ID_FILE_CLOSE)
        return CKeepOpenMDIChildWnd::CloseFrameOf(this);
    // A command the decks do not take returns false without a refresh, so the caller can tell that
    // it was not handled.
    if (!m_decks.OnCommand(nId))
        return false;
    UpdateAllDecks();
    return true;
}

void CLiveAssistView::OnTimer()
{
    // The decks do their timer work first, so the labels show the times that result. Colours,
    // texts and buttons are not touched here.
    m_decks.OnTimer();
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
        if (auto* pLabel = qobject_cast<QLabel*>(Control(kTimeLabel[nDeck])))
            pLabel->setText(QString::fromStdString(m_decks.TimeLeftText(nDeck)));
}

void CLiveAssistView::UpdateAllDecks()
{
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
        UpdateDeck(nDeck);
    // Action's result is used without a null check, so these ids must stay registered in
    // CreateMenus.
    Action(kLoadSelected)->setEnabled(m_decks.IsCommandEnabled(kLoadSelected));
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
        Action(kPlay + nDeck)->setEnabled(m_decks.IsCommandEnabled(kPlay + nDeck));
}

// Shows one deck's state as the display's colour, its text and the buttons that may be used. An
// empty deck offers Load, a ready or played one Play, Eject and Load, and a playing or paused one
// Stop and Pause. Select follows the decks' own rule.
void CLiveAssistView::UpdateDeck(int nDeck)
{
    using State = LiveAssistDeckState;
    const State state = m_decks.State(nDeck);
    auto* pDisplay = qobject_cast<CWaveDeck*>(Control(kDisplay[nDeck]));
    switch (state)
    {
    case State::Empty: pDisplay->SetGrey(); break;
    case State::Ready: pDisplay->SetWhite(); break;
    case State::Played: pDisplay->SetRed(); break;
    case State::Playing: pDisplay->SetGreen(); break;
    case State::Paused: pDisplay->SetCyan(); break;
    }
    QString text = state == State::Empty ? QString() : QString::fromStdString(m_decks.Deck(nDeck).text);
    // Line ends are made uniform before the comparison; a carriage return left in would make the
    // texts differ each time and rewrite the display at every refresh.
    text.replace("\r\n", "\n");
    if (pDisplay->GetWindowText() != text)
        pDisplay->SetWindowText(text);
    const bool bEmpty = state == State::Empty;
    const bool bBusy = state == State::Playing || state == State::Paused;
    SetEnabled(Control(kSelect + nDeck), m_decks.IsSelectEnabled(nDeck));
    SetEnabled(Control(kPlay + nDeck), !bEmpty && !bBusy);
    SetEnabled(Control(kStop + nDeck), bBusy);
    SetEnabled(Control(kPause + nDeck), bBusy);
    SetEnabled(Control(kEject + nDeck), !bEmpty && !bBusy);
    SetEnabled(Control(kLoad + nDeck), !bBusy);
}
