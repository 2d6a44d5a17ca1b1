/*
 * Keeps a view and its document's list of views in step, and hands a frame's command to the view
 * inside it.
 */
#include "app/CView.h"

#include "app/CDocument.h"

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
    // Leaving the old list first keeps a view from being listed twice.
    if (m_pDocument)
        std::erase(m_pDocument->m_views, this);
    m_pDocument = pDocument;
    if (m_pDocument)
        m_pDocument->m_views.push_back(this);
}

bool SendCommandToFrame(QWidget* pFrame, int nId)
{
    auto* pSubWindow = qobject_cast<QMdiSubWindow*>(pFrame);
    auto* pView = pSubWindow ? qobject_cast<CView*>(pSubWindow->widget()) : nullptr;
    return pView && pView->OnCommand(nId);
}
