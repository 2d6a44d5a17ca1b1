#include "players/ui/CQVCartFrame.h"

#include "shell/app/CQVApp.h"
#include "core/settings/CIniCache.h"
#include "players/ui/CBroadcastView.h"
#include "players/ui/CQVCartView.h"
#include "ui/AppMessage.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace AudioPlayerIds;

namespace
{
constexpr int kDeckPaneWidth = 120;

// The frame's own widget: the main frame hands the active frame's widget the station input
// changes, and they belong to the form.
class CartContainer : public QWidget
{
public:
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() == CAppMessageEvent::EventType() && m_pForm)
            return QCoreApplication::sendEvent(m_pForm, pEvent);
        return QWidget::event(pEvent);
    }

    QPointer<QWidget> m_pForm;
};

// Asks for the form whole and the script pane only as tall as it stands: the pane starts folded
// away below the form, and a window sized for it would open with an empty area.
class CCartSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

    QSize sizeHint() const override
    {
        if (count() < 2)
            return QSplitter::sizeHint();
        QSize hint = widget(0)->sizeHint();
        hint.rheight() += handleWidth() + sizes().value(1);
        return hint;
    }
};

constexpr const char* kEstimateText = "Estimated Time: 00:00:00";
constexpr const char* kModeText = "Mode: Audition - Logging Disabled";
} // namespace

CQVCartFrame::~CQVCartFrame()
{
    // The form is destroyed with the frame's children, when the splitter is already coming apart.
    if (m_pCartView)
        m_pCartView->KeepSplitterHeight();
    // The base saves the placement as it goes; it must find the file and section again.
    SetIniFileName(GetIniCache().m_strDefaultFile);
    SetIniSection(kSection);
}

void CQVCartFrame::PreCreateWindow()
{
    SetIniFileName(GetIniCache().m_strDefaultFile);
    SetIniSection(kSection);
    SetKind(false);
    BuildPanes();
}

void CQVCartFrame::BuildPanes()
{
    auto* pGiven = qobject_cast<CView*>(widget());
    CDocument* pDoc = pGiven ? pGiven->GetDocument() : nullptr;
    if (!pDoc)
        return;
    // Whichever view the template made, the frame holds the form over the script pane.
    setWidget(nullptr);
    auto* pForm = qobject_cast<CQVCartView*>(pGiven);
    auto* pScript = qobject_cast<CBroadcastView*>(pGiven);
    if (!pForm)
        (pForm = new CQVCartView)->SetDocument(pDoc);
    if (!pScript)
        (pScript = new CBroadcastView)->SetDocument(pDoc);
    m_pCartView = pForm;

    auto* pContainer = new CartContainer;
    pContainer->m_pForm = pForm;
    auto* pLayout = new QVBoxLayout(pContainer);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_wndSplitter = new CCartSplitter(Qt::Vertical, pContainer), 1);
    pLayout->addWidget(m_wndStatusBar = new QStatusBar(pContainer));
    m_wndSplitter->setObjectName("Splitter");
    m_wndSplitter->addWidget(pForm);
    m_wndSplitter->addWidget(pScript);
    // The frame's view, the one commands go to, is the first view among the splitter's children.
    pScript->raise();
    m_wndSplitter->setSizes({pForm->Model().ReadSplitterHeight(), 0});
    AddStatusPanes();
    setWidget(pContainer);
}

void CQVCartFrame::AddStatusPanes()
{
    m_wndStatusBar->setSizeGripEnabled(false);
    // The panes do not set how narrow the window may be: in a narrow work area they are cut at the
    // right and the form scrolls, rather than the window running past the work area.
    m_wndStatusBar->setMinimumWidth(kDeckPaneWidth);
    auto* pPrompt = new QLabel(" ", m_wndStatusBar);
    m_wndStatusBar->addWidget(pPrompt, 1);
    m_panes[0] = pPrompt;
    const QFontMetrics metrics(m_wndStatusBar->font());
    const std::pair<int, int> panes[] = {{kDeckPane[0], kDeckPaneWidth},
                                         {kDeckPane[1], kDeckPaneWidth},
                                         {kDeckPane[2], kDeckPaneWidth},
                                         {kEstimatedTimePane, metrics.horizontalAdvance(kEstimateText)},
                                         {kModePane, metrics.horizontalAdvance(kModeText)}};
    for (const auto& [nPane, nWidth] : panes)
    {
        auto* pLabel = new QLabel(" ", m_wndStatusBar);
        pLabel->setObjectName(QString("pane%1").arg(nPane));
        pLabel->setFixedWidth(nWidth + 8);
        m_wndStatusBar->addPermanentWidget(pLabel);
        m_panes[nPane] = pLabel;
    }
}

bool CQVCartFrame::OnCreate()
{
    if (!CKeepOpenMDIChildWnd::OnCreate() || !m_pCartView || !m_wndSplitter)
        return false;
    setWindowTitle("AudioPlayer");
    // The Classic and Dual Screen layouts hand a frame the whole work area or half of it; the
    // form has a fixed size, and the room beyond it would stay empty.
    if (IsArrangedLayout())
        setMaximumSize(sizeHint());
    return true;
}

CQVCartView* CQVCartFrame::CartView() const
{
    return m_pCartView;
}

QString CQVCartFrame::PaneText(int nPane) const
{
    const auto found = m_panes.find(nPane);
    return found == m_panes.end() ? QString() : found->second->text();
}

void CQVCartFrame::UpdatePanes()
{
    if (!m_pCartView)
        return;
    for (int k = 1; k <= CQVCartModel::kDecks; ++k)
        m_panes[kDeckPane[k - 1]]->setText(QString::fromStdString(m_pCartView->Model().DeckStatusText(k)));
    m_panes[kModePane]->setText(m_pOnAirFlag && *m_pOnAirFlag ? "Mode: On Air - Logging Enabled" : kModeText);
}

bool CQVCartFrame::KeepsOpen() const
{
    return LayoutKeepsWindowsOpen();
}
