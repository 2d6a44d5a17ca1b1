/*
 * Clears each remaining view's back pointer when its document goes away.
 */
#include "app/CDocument.h"

#include "app/CView.h"

CDocument::~CDocument()
{
    for (CView* pView : m_views)
        pView->m_pDocument = nullptr;
}
