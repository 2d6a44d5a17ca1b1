/*
 * Frames the on-air view as a child window: it ties the placement to the settings file, hangs a
 * tool bar and a status bar on the view and refreshes both from the view's timer. The view must
 * already be the window's widget, since each step finds it through widget() and gives up or does
 * nothing without it. PreCreateWindow comes first and makes the tool bar; OnCreate then adds the
 * status bar, connects the timer and creates the view.
 */
#include "players/ui/C10DeckFrame.h"

#include "shell/app/CQVApp.h"
#include "audio/CAudioObject.h"
#include "core/settings/CIniCache.h"
#include "players/ui/C10DeckView.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace
{
constexpr const char* kPlacementSection = "10Deck";
} // namespace

C10DeckFrame::C10DeckFrame() = default;

C10DeckFrame::~C10DeckFrame()
{
    // The base saves the placement as it goes; it must find the on-air file and section.
    SetIniFileName(GetIniCache().m_strDefaultFile);
    SetIniSection(kPlacementSection);
}

void C10DeckFrame::PreCreateWindow()
{
    SetIniFileName(GetIniCache().m_strDefaultFile);
    SetIniSection(kPlacementSection);
    SetKind(false);
    OnCreateClient();
}

bool C10DeckFrame::OnCreateClient()
{
    auto* pView = qobject_cast<C10DeckView*>(widget());
    if (!pView)
        return false;
    // The view is the parent, so Qt deletes the bar together with it.
    m_pToolBar = new QToolBar(pView);
    m_pToolBar->setIconSize(QSize(35, 22));
    pView->CreateFrameBars(m_pToolBar);
    return true;
}

bool C10DeckFrame::OnCreate()
{
    if (!CKeepOpenMDIChildWnd::OnCreate())
        return false;
    setWindowTitle("On Air");
    showMaximized();
    auto* pView = qobject_cast<C10DeckView*>(widget());
    if (!pView)
        return false;
    m_pStatusBar = new QStatusBar(pView);
    m_pStatusBar->setSizeGripEnabled(false);
    // 3542, 3543, the stretching pane, 3544, from left to right.
    const auto addPane = [this](int nPane, bool bStretch) {
        auto* pLabel = new QLabel(" ", m_pStatusBar);
        pLabel->setObjectName(QString("pane%1").arg(nPane));
        if (!bStretch)
        {
            pLabel->setFixedWidth(120);
            // Only the fixed panes are remembered; the stretching one just keeps the third
            // indicator at the right edge.
            m_panes[nPane] = pLabel;
        }
        m_pStatusBar->addWidget(pLabel, bStretch ? 1 : 0);
    };
    addPane(ID_INDICATOR_1, false);
    addPane(ID_INDICATOR_2, false);
    addPane(0, true);
    addPane(ID_INDICATOR_3, false);
    if (pView->layout())
        pView->layout()->addWidget(m_pStatusBar);
    connect(this, &QMdiSubWindow::aboutToActivate, pView, &C10DeckView::OnActivateView);
    // The bars are brought up to date on every step of the screen's timer.
    connect(pView->Timer(), &QTimer::timeout, this, [this] {
        UpdatePanes();
        UpdateToolBar();
    });
    pView->Create();
    // Sets the buttons at once, without waiting for the first timer step.
    UpdateToolBar();
    return true;
}

void C10DeckFrame::UpdatePanes()
{
    auto* pView = qobject_cast<C10DeckView*>(widget());
    if (!pView)
        return;
    const auto statusOf = [](CAudioObject* pAudio) {
        return pAudio ? QString::fromStdString(pAudio->GetStatusText(true, true)) : QString();
    };
    CAudioObject* pFirst = pView->DeckEngine().GetSlotAudio(0);
    CAudioObject* pSecond = pView->DeckEngine().GetSlotAudio(1);
    m_panes[ID_INDICATOR_1]->setText(statusOf(pFirst));
    // Both slots can hold the same audio object; its status then shows in the first pane only.
    m_panes[ID_INDICATOR_2]->setText(pSecond != pFirst ? statusOf(pSecond) : QString());
    m_panes[ID_INDICATOR_3]->setText(statusOf(pView->PresetEngine().GetSlotAudio(0)));
}

void C10DeckFrame::UpdateToolBar()
{
    // The bar is missing when PreCreateWindow found no on-air view.
    if (auto* pView = qobject_cast<C10DeckView*>(widget()); pView && m_pToolBar)
        pView->UpdateCommandActions(m_pToolBar->actions());
}

bool C10DeckFrame::KeepsOpen() const
{
    return LayoutKeepsWindowsOpen();
}

void C10DeckFrame::closeEvent(QCloseEvent* pEvent)
{
    // The base decides first and may refuse the close. The view is taken down only once the event
    // is accepted, so a refused close leaves the screen as it was.
    CKeepOpenMDIChildWnd::closeEvent(pEvent);
    if (!pEvent->isAccepted())
        return;
    if (auto* pView = qobject_cast<C10DeckView*>(widget()))
        pView->DestroyWindow();
}
