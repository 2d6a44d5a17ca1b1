/*
 * Keeps a view and its document linked in both directions, and finds the view inside an MDI frame
 * so that a command given to the frame reaches it.
 */
#include "shell/frame/CView.h"

#include "shell/frame/CDocument.h"

#include <QMdiSubWindow>

#include <algorithm>

CView::CView(QWidget* pParent) : QWidget(pParent)
{
}

CView::~CView()
{
    SetDocument(nullptr);
}

void CView::SetDocument(CDocument* pDocument)
{
    // Leaving the old list first means that setting the same document again does not enter the
    // view twice.
    if (m_pDocument)
        std::erase(m_pDocument->m_views, this);
    m_pDocument = pDocument;
    if (m_pDocument)
        m_pDocument->m_views.push_back(this);
}

CView* ViewOfFrame(const QWidget* pFrame)
{
    const auto* pSubWindow = qobject_cast<const QMdiSubWindow*>(pFrame);
    QWidget* pWidget = pSubWindow ? pSubWindow->widget() : nullptr;
    if (!pWidget)
        return nullptr;
    if (auto* pView = qobject_cast<CView*>(pWidget))
        return pView;
    return pWidget->findChild<CView*>();
}

bool SendCommandToFrame(QWidget* pFrame, int nId)
{
    CView* pView = ViewOfFrame(pFrame);
    return pView && pView->OnCommand(nId);
}
