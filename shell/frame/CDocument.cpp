/*
 * Clears the document pointer of each remaining view when a document is destroyed, so that none is
 * left dangling.
 */
#include "shell/frame/CDocument.h"

#include "shell/frame/CView.h"

CDocument::~CDocument()
{
    for (CView* pView : m_views)
        pView->m_pDocument = nullptr;
}
