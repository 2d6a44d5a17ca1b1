#include "players/ui/CQVCartFrame.h"

#include "app/CQVApp.h"
#include "core/CIniCache.h"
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
    pLayout->addWidget(m_wndSplitter = new QSplitter(Qt::Vertical, pContainer), 1);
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
    return theApp.m_bSplitScreenMode || theApp.m_bDualScreenMode;
}
