#include "players/ui/CLiveAssistView.h"

#include "app/CQVApp.h"
#include "app/ProgramCommands.h"
#include "players/ui/CLiveAssistFrame.h"
#include "players/ui/ViewKeys.h"
#include "ui/CWaveDeck.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace SixDeckIds;

namespace
{
constexpr int kDeckWidth = 240;
constexpr int kDeckHeight = 200;
constexpr int kGap = 12;
constexpr int kButtonWidth = 36;

LIVEASSIST_DECK_SERVICES MakeServices()
{
    const auto& factory = CLiveAssistView::ServicesFactory();
    return factory ? factory() : LIVEASSIST_DECK_SERVICES();
}

void SetEnabled(QWidget* pControl, bool bEnabled)
{
    if (pControl && pControl->isEnabled() != bEnabled)
        pControl->setEnabled(bEnabled);
}

QString DeckNumber(int nDeck)
{
    return QString::number(nDeck + 1);
}
} // namespace

std::function<LIVEASSIST_DECK_SERVICES()>& CLiveAssistView::ServicesFactory()
{
    static std::function<LIVEASSIST_DECK_SERVICES()> factory;
    return factory;
}

CLiveAssistView::CLiveAssistView() : CLiveAssistView(MakeServices()) {}

CLiveAssistView::CLiveAssistView(LIVEASSIST_DECK_SERVICES services)
    : m_audioQueue(
          [this](unsigned nMessage, int nIdentifier) {
              m_decks.OnAudioMessage(nMessage, nIdentifier);
              if (nMessage == WM_AUDIO_FILL_IN_BUF)
                  UpdateAllDecks();
          },
          // Called on a device's own thread: only a queued call to the view is safe there.
          [this] { QMetaObject::invokeMethod(this, [this] { m_audioQueue.Drain(); }, Qt::QueuedConnection); }),
      m_decks([this](LIVEASSIST_DECK_SERVICES s) {
          s.pAudioOwner = &m_audioQueue;
          return s;
      }(std::move(services)))
{
    setObjectName("CLiveAssistView");
    auto* pScroll = new QScrollArea(this);
    pScroll->setFrameShape(QFrame::NoFrame);
    auto* pForm = new QWidget;
    BuildForm(pForm);
    pScroll->setWidget(pForm);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->setMenuBar(CreateMenus());
    pLayout->addWidget(pScroll);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    qApp->installEventFilter(this);
}

CLiveAssistView::~CLiveAssistView()
{
    qApp->removeEventFilter(this);
    m_pTimer->stop();
    m_decks.StopAllDecks();
}

QWidget* CLiveAssistView::Add(QWidget* pControl, int nId, int x, int y, int cx, int cy)
{
    pControl->setObjectName(QString::number(nId));
    pControl->setGeometry(x, y, cx, cy);
    m_controls[nId] = pControl;
    return pControl;
}

void CLiveAssistView::BuildForm(QWidget* pForm)
{
    pForm->setFixedSize(3 * kDeckWidth + 4 * kGap, 2 * kDeckHeight + 3 * kGap);
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
        AddDeck(pForm, nDeck, kGap + nDeck % 3 * (kDeckWidth + kGap), kGap + nDeck / 3 * (kDeckHeight + kGap));
}

void CLiveAssistView::AddDeck(QWidget* pForm, int nDeck, int x, int y)
{
    auto* pNumber = new QLabel(DeckNumber(nDeck), pForm);
    pNumber->setAlignment(Qt::AlignCenter);
    pNumber->setStyleSheet("font: bold 18pt; border: 1px solid gray;");
    Add(pNumber, kNumberBitmap + nDeck, x, y, 32, 32);
    auto* pTime = new QLabel("Time Left: HH:MM:SS", pForm);
    Add(pTime, kTimeLabel[nDeck], x + 40, y + 4, kDeckWidth - 40, 24);
    auto* pDisplay = new CWaveDeck(pForm);
    pDisplay->setReadOnly(true);
    pDisplay->setFocusPolicy(Qt::NoFocus);
    Add(pDisplay, kDisplay[nDeck], x, y + 38, kDeckWidth, 110);
    const struct
    {
        int nFirst;
        const char* text;
        QString tip;
    } buttons[] = {
        {kPlay, "Play", "Hit F3 To Play"},
        {kStop, "Stop", "Hit F4 To Stop"},
        {kPause, "Pause", "Hit F2 To Pause"},
        {kLoad, "Load", "Hit F8 To Load"},
        {kEject, "Eject", "Hit F7 To Eject"},
        {kSelect, "Select", "Hit " + DeckNumber(nDeck) + " To Select Deck " + DeckNumber(nDeck)},
    };
    int nLeft = x;
    for (const auto& button : buttons)
    {
        auto* pButton = new QPushButton(button.text, pForm);
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setToolTip(button.tip);
        const int nId = button.nFirst + nDeck;
        connect(pButton, &QPushButton::clicked, this, [this, nId] { OnCommand(nId); });
        Add(pButton, nId, nLeft, y + 156, kButtonWidth + 4, 30);
        nLeft += kButtonWidth + 4;
    }
}

QAction* CLiveAssistView::AddCommand(QWidget* pMenu, const QString& text, int nId, const QList<QKeySequence>& keys)
{
    auto* pAction = new QAction(text, this);
    pAction->setObjectName(QString("command%1").arg(nId));
    pAction->setShortcuts(keys);
    pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
    addAction(pAction);
    if (pMenu)
        pMenu->addAction(pAction);
    m_actions[nId] = pAction;
    return pAction;
}

QMenuBar* CLiveAssistView::CreateMenus()
{
    auto* pMenuBar = new QMenuBar(this);
    pMenuBar->setNativeMenuBar(false);
    const auto key = [](int nKey) { return QKeySequence(nKey); };
    QMenu* pSixDeck = pMenuBar->addMenu("&Six Deck");
    QMenu* pLoad = pSixDeck->addMenu("&Load");
    AddCommand(pLoad, "&Load Selected Deck\tF8", kLoadSelected, {key(Qt::Key_F8), key(Qt::Key_Return),
                                                                  key(Qt::Key_Enter)});
    QMenu* pPlay = pSixDeck->addMenu("&Play");
    AddCommand(pPlay, "&Play Selected Deck\tF3", kPlaySelected, {key(Qt::Key_F3)});
    QMenu* pStop = pSixDeck->addMenu("&Stop");
    AddCommand(pStop, "&Stop Selected Deck\tF4", kStopSelected, {key(Qt::Key_F4)});
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
    {
        const QString n = DeckNumber(nDeck);
        const int fKey = Qt::Key_F1 + nDeck;
        AddCommand(pLoad, "Load Deck &" + n + "\tCtrl-F" + n, kLoad + nDeck, {key(Qt::CTRL | fKey)});
        AddCommand(pPlay, "Play Deck &" + n + "\tAlt-F" + n, kPlay + nDeck, {key(Qt::ALT | fKey)});
        AddCommand(pStop, "Stop Deck &" + n + "\tShift-F" + n, kStop + nDeck, {key(Qt::SHIFT | fKey)});
        AddCommand(nullptr, "", kPause + nDeck, {});
        AddCommand(nullptr, "", kEject + nDeck, {});
    }
    AddCommand(pSixDeck, "P&ause\tF2", kPauseSelected, {key(Qt::Key_F2)});
    AddCommand(pSixDeck, "&Eject\tF7", kEjectSelected, {key(Qt::Key_F7)});
    QMenu* pSelect = pSixDeck->addMenu("Select &Deck");
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
    {
        const QString n = DeckNumber(nDeck);
        AddCommand(pSelect, "Select Deck &" + n + "\t" + n, kSelect + nDeck,
                   {key(Qt::Key_1 + nDeck), key(Qt::KeypadModifier | (Qt::Key_1 + nDeck))});
    }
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
        QAction* pAction = m_actions.at(nId);
        pToolBar->addAction(pAction);
        // The menu text without its key names the button and is its tip.
        const QString name = pAction->text().section('\t', 0, 0).remove('&');
        pAction->setIconText(name);
        pAction->setToolTip(name);
    }
    if (auto* pLayout = qobject_cast<QVBoxLayout*>(layout()))
        pLayout->insertWidget(0, pToolBar);
}

QWidget* CLiveAssistView::Control(int nId) const
{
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
    if (!m_decks.OnCommand(nId))
        return false;
    UpdateAllDecks();
    return true;
}

void CLiveAssistView::OnTimer()
{
    m_decks.OnTimer();
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
        if (auto* pLabel = qobject_cast<QLabel*>(Control(kTimeLabel[nDeck])))
            pLabel->setText(QString::fromStdString(m_decks.TimeLeftText(nDeck)));
}

void CLiveAssistView::UpdateAllDecks()
{
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
        UpdateDeck(nDeck);
    Action(kLoadSelected)->setEnabled(m_decks.IsCommandEnabled(kLoadSelected));
    for (int nDeck = 0; nDeck < CLiveAssistDecks::kDecks; ++nDeck)
        Action(kPlay + nDeck)->setEnabled(m_decks.IsCommandEnabled(kPlay + nDeck));
}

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
