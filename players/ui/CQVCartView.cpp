/*
 * Shows the state of m_model in the player's widgets and feeds it commands, input-channel events,
 * audio messages and timer ticks. The constructor creates the model and builds the form;
 * OnInitialUpdate finishes the setup once the view sits in its frame and starts the timer. Most
 * handlers change the model first and then call Refresh, which copies its state back into the
 * widgets. Messages from device threads wait in m_audioQueue until the view's own thread drains
 * it.
 */
#include "players/ui/CQVCartView.h"

#include "players/ui/CQVCartFrame.h"
#include "ui/AppMessage.h"
#include "ui/controls/CWaveListCtrl.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace AudioPlayerIds;

namespace
{
// While no factory is set the view gets default-constructed services, because calling an empty
// std::function would throw.
AUDIOPLAYER_SERVICES MakeServices()
{
    const auto& factory = CQVCartView::ServicesFactory();
    return factory ? factory() : AUDIOPLAYER_SERVICES();
}

// A COLORREF holds red in its lowest byte, so 0x000000FF becomes QColor(255, 0, 0).
QColor ColorOf(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// The form's scroll area asks for the whole form, so that the window opens showing all of it; a
// plain scroll area asks for a fraction of the screen and scrolls the rest.
class CWholeFormArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        // The frame takes its width on both sides; with QFrame::NoFrame it is 0 and the hint
        // equals the form's size.
        const int nFrame = 2 * frameWidth();
        return widget() ? widget()->size() + QSize(nFrame, nFrame) : QScrollArea::sizeHint();
    }
};

// The state is written only when it differs, because RefreshDeck calls this on every tick.
void SetEnabled(QWidget* pControl, bool bEnabled)
{
    if (pControl && pControl->isEnabled() != bEnabled)
        pControl->setEnabled(bEnabled);
}
} // namespace

std::function<AUDIOPLAYER_SERVICES()>& CQVCartView::ServicesFactory()
{
    static std::function<AUDIOPLAYER_SERVICES()> factory;
    return factory;
}

CQVCartView::CQVCartView() : CQVCartView(MakeServices()) {}

// m_audioQueue is declared before m_model, so it exists when its address goes into the services
// and is destroyed after the model. Its callbacks use m_model, so they must not run before the
// model is built.
CQVCartView::CQVCartView(AUDIOPLAYER_SERVICES services)
    : m_audioQueue([this](unsigned nMessage, int nIdentifier) { m_model.OnAudioMessage(nMessage, nIdentifier); },
                   // Called on a device's own thread: only a queued call to the view is safe there.
                   [this] { QMetaObject::invokeMethod(this, [this] { m_audioQueue.Drain(); }, Qt::QueuedConnection); }),
      m_model([this](AUDIOPLAYER_SERVICES s) {
          s.pAudioOwner = &m_audioQueue;
          return s;
      }(std::move(services)))
{
    setObjectName("CQVCartView");
    m_model.Create();
    auto* pScroll = new CWholeFormArea(this);
    pScroll->setFrameShape(QFrame::NoFrame);
    auto* pForm = new QWidget;
    BuildForm(pForm);
    // The form has no parent until this call, which makes the scroll area its owner.
    pScroll->setWidget(pForm);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    QMenuBar* pMenuBar = CreateMenus();
    AddListMenus(pMenuBar);
    pLayout->setMenuBar(pMenuBar);
    pLayout->addWidget(pScroll);
    ConnectListCommands();
    m_model.CurrentColumnWidths = [this] { return ColumnWidths(); };
    // With no frame or splitter above the view, the height from the settings is handed back
    // instead of a measured one.
    m_model.CurrentSplitterHeight = [this] {
        CQVCartFrame* pFrame = GetCartFrame();
        QSplitter* pSplitter = pFrame ? pFrame->Splitter() : nullptr;
        return pSplitter ? pSplitter->sizes().value(0) : m_model.ReadSplitterHeight();
    };
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CQVCartView::~CQVCartView()
{
    // No tick may step the model while it is being torn down.
    m_pTimer->stop();
    // The frame may be half gone: unless it left the height behind, the settings' height stays.
    if (!m_bSplitterHeightKept)
        m_model.CurrentSplitterHeight = nullptr;
    // Qt deletes the child widgets after this body, so CurrentColumnWidths can still read the list
    // during the call.
    m_model.Destroy();
}

void CQVCartView::KeepSplitterHeight()
{
    // The height is read once and the hook then returns that constant, so it no longer depends on
    // the frame. A second call reads the constant back and changes nothing.
    const int nHeight = m_model.CurrentSplitterHeight ? m_model.CurrentSplitterHeight() : m_model.ReadSplitterHeight();
    m_model.CurrentSplitterHeight = [nHeight] { return nHeight; };
    m_bSplitterHeightKept = true;
}

void CQVCartView::MoveDraggedItem(int nDragItem, const QPoint& ptDrop)
{
    // With rows 20 pixels high and the list unscrolled, a drop at y = 35 tests y = 45 and hits row
    // 2. A point with no row becomes -1, which stands for the end of the list.
    QTreeWidgetItem* pHit = m_pWaveList->itemAt(ptDrop + QPoint(0, 10));
    m_model.MoveDraggedItem(nDragItem, pHit ? m_pWaveList->indexOfTopLevelItem(pHit) : -1);
    Refresh();
}

void CQVCartView::OnInitialUpdate()
{
    const bool bDevices = m_model.OnInitialUpdate();
    if (CQVCartFrame* pFrame = GetCartFrame())
    {
        // The frame gets the address of the model's flag, not a copy, so it must not read it after
        // this view is gone.
        pFrame->m_pOnAirFlag = &m_model.m_bOnAir;
        pFrame->setWindowTitle("AudioPlayer");
    }
    if (!bDevices)
        HideDecks();
    if (CQVCartDoc* pDoc = GetCartDoc())
        pDoc->ConnectScriptPane();
    InitPresets();
    m_pTimer->start(CQVCartModel::kTimerPeriodMs);
    // A timer that could not start shows only as inactive. The view stays open after the warning,
    // but no ticks step the player.
    if (!m_pTimer->isActive())
        QMessageBox::warning(this, "Error", "Not enough timer resources...");
    Refresh();
}

CQVCartFrame* CQVCartView::GetCartFrame() const
{
    // The view need not be a direct child of the frame, for instance when a splitter lies between
    // them.
    for (QWidget* pParent = parentWidget(); pParent; pParent = pParent->parentWidget())
        if (auto* pFrame = qobject_cast<CQVCartFrame*>(pParent))
            return pFrame;
    return nullptr;
}

QWidget* CQVCartView::Control(int nId) const
{
    // find leaves the map unchanged for an unknown id, where operator[] would add a null entry.
    // HideDecks and most of RefreshDeck use the result unchecked, so their ids must have been
    // added by then.
    const auto found = m_controls.find(nId);
    return found == m_controls.end() ? nullptr : found->second;
}

// The controls are hidden, not deleted, because RefreshDeck goes on writing to them.
void CQVCartView::HideDecks()
{
    for (size_t i = 0; i < 3; ++i)
    {
        for (int nId : {kPlay[i], kStop[i], kPause[i], kEject[i], kLoad[i], kDisplay[i], kProgress[i], kTimerBox[i],
                        kNumberImage[i], kNextMark[i]})
            Control(nId)->hide();
        for (int nId : kTimeDigit[i])
            Control(nId)->hide();
        for (int nId : kTimeColon[i])
            Control(nId)->hide();
    }
}

bool CQVCartView::OnCommand(int nId)
{
    // Handlers are tried in turn: presets, decks, the switch, then the list commands. A preset
    // command returns without the Refresh that deck commands get.
    if (OnPresetCommand(nId))
        return true;
    if (OnDeckCommand(nId))
    {
        Refresh();
        return true;
    }
    switch (nId)
    {
    case kPlayNext:
        m_model.OnPlayNextDeck();
        break;
    case kResetBroadcast:
        m_model.ResetBroadcast();
        break;
    case kConfigurations:
        m_model.OnConfigurations();
        break;
    case kOnAirMode:
        m_model.ToggleOnAirMode();
        break;
    case kLoadFromDirectory:
        m_model.LoadFromDirectory();
        break;
    case CPersisIniMDIChildWnd::ID_FILE_CLOSE:
        // Leaves without the Refresh below, since the frame around the view may be closing.
        return CKeepOpenMDIChildWnd::CloseFrameOf(this);
    default:
        return OnListCommand(nId);
    }
    Refresh();
    return true;
}

bool CQVCartView::OnDeckCommand(int nId)
{
    for (int k = 1; k <= CQVCartModel::kDecks; ++k)
    {
        // Decks count from 1 and the id tables from 0: kStop[1] leads to OnStopDeck(2).
        const size_t i = static_cast<size_t>(k - 1);
        if (nId == kPlay[i])
            m_model.OnPlayDeck(k);
        else if (nId == kStop[i])
            m_model.OnStopDeck(k);
        else if (nId == kPause[i])
            m_model.OnPauseDeck(k);
        else if (nId == kEject[i])
            m_model.OnEjectDeck(k);
        else if (nId == kLoad[i])
            m_model.OnLoadDeck(k);
        else
            continue;
        return true;
    }
    return false;
}

bool CQVCartView::event(QEvent* pEvent)
{
    if (const auto input = ChannelInputOf(pEvent))
    {
        m_model.OnInputChannel(input->nInput, input->nState);
        Refresh();
        return true;
    }
    // Everything else must reach the base class, including the queued Drain call, which Qt
    // delivers as an event to this object.
    return CView::event(pEvent);
}

void CQVCartView::OnTimer()
{
    // Waiting messages are handled first, so Step works on the state they leave.
    m_audioQueue.Drain();
    m_model.Step(m_model.CurrentTick());
    Refresh();
    UpdatePresetButtons();
}

void CQVCartView::Refresh()
{
    for (int k = 1; k <= CQVCartModel::kDecks; ++k)
        RefreshDeck(k);
    RefreshList();
    qobject_cast<QCheckBox*>(Control(kAutoLoad))->setChecked(m_model.m_bAutoLoad);
    qobject_cast<QCheckBox*>(Control(kAutoPlay))->setChecked(m_model.m_bAutoPlay);
    qobject_cast<QCheckBox*>(Control(kOverlap))->setChecked(m_model.m_bOverlap);
    // The action is found by its object name, "command" followed by the id; if the names stop
    // matching, the check mark no longer follows the mode.
    if (auto* pOnAir = findChild<QAction*>(QString("command%1").arg(kOnAirMode)))
        pOnAir->setChecked(m_model.m_bOnAir);
    if (CQVCartFrame* pFrame = GetCartFrame())
        pFrame->UpdatePanes();
    UpdateListMenus();
}

void CQVCartView::RefreshDeck(int nDeck)
{
    const size_t i = static_cast<size_t>(nDeck - 1);
    const QVCART_DECK_VIEW& deck = m_model.DeckView(nDeck);
    auto* pDisplay = qobject_cast<QPlainTextEdit*>(Control(kDisplay[i]));
    // The widget returns line breaks as a bare '\n', so "A\r\nB" would differ on every tick and
    // the text would be set again, losing the user's scroll position.
    const QString text = QString::fromStdString(deck.strText).remove('\r');
    if (pDisplay->toPlainText() != text)
        pDisplay->setPlainText(text);
    QPalette palette = pDisplay->palette();
    if (palette.color(QPalette::Base) != ColorOf(deck.crBack))
    {
        palette.setColor(QPalette::Base, ColorOf(deck.crBack));
        pDisplay->setPalette(palette);
    }
    SetEnabled(Control(kPlay[i]), deck.bPlay);
    SetEnabled(Control(kStop[i]), deck.bStop);
    SetEnabled(Control(kPause[i]), deck.bPause);
    SetEnabled(Control(kEject[i]), deck.bEject);
    SetEnabled(Control(kLoad[i]), deck.bLoad);
    SetEnabled(Control(kNextMark[i]), deck.bNextMark);
    qobject_cast<QProgressBar*>(Control(kProgress[i]))->setValue(deck.nProgress);
    for (size_t d = 0; d < 6; ++d)
    {
        auto* pDigit = qobject_cast<QLabel*>(Control(kTimeDigit[i][d]));
        if (pDigit->text() != QChar(deck.digits[d]))
            pDigit->setText(QChar(deck.digits[d]));
    }
}

void CQVCartView::RefreshList()
{
    // Selecting rows from code raises the same signals as a user's click; the flag marks that
    // span.
    m_bSyncingList = true;
    // Rows are rebuilt only when the version number changes, so a change to m_rows needs a new
    // m_nListVersion to become visible.
    if (m_nShownListVersion != m_model.m_nListVersion)
    {
        m_nShownListVersion = m_model.m_nListVersion;
        m_pWaveList->clear();
        for (const WAVE_LIST_ROW& row : m_model.m_rows)
        {
            LVITEM item;
            // Each row is appended, so list row n is m_rows[n], which m_nSelected relies on.
            item.iItem = m_pWaveList->GetItemCount();
            item.mask = LVIF_TEXT;
            item.strText = QString::fromStdString(row.columns[0]);
            const int nItem = m_pWaveList->InsertItem(item, row.bFound ? 1 : 0);
            for (int c = 1; c < 6; ++c)
                m_pWaveList->SetItemText(nItem, c, QString::fromStdString(row.columns[static_cast<size_t>(c)]));
        }
    }
    QTreeWidgetItem* pWanted = m_model.m_nSelected >= 0 ? m_pWaveList->topLevelItem(m_model.m_nSelected) : nullptr;
    const QList<QTreeWidgetItem*> selected = m_pWaveList->selectedItems();
    // An empty selection gives nullptr, which equals pWanted when nothing is wanted. Two selected
    // rows are reset even if the first is the right one.
    if (selected.value(0) != pWanted || selected.size() > 1)
    {
        m_pWaveList->clearSelection();
        if (pWanted)
        {
            pWanted->setSelected(true);
            m_pWaveList->setCurrentItem(pWanted);
        }
    }
    m_bSyncingList = false;
}

std::array<int, 6> CQVCartView::ColumnWidths() const
{
    std::array<int, 6> widths{};
    for (int c = 0; c < 6; ++c)
        widths[static_cast<size_t>(c)] = m_pWaveList->header()->sectionSize(c);
    return widths;
}
