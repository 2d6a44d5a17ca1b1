/*
 * Refuses a new document while a sales view among its views has not been created.
 */
#include "sales/window/CSalesDoc.h"

#include "sales/window/CSalesView.h"

bool CSalesDoc::OnNewDocument()
{
    for (CView* pView : GetViews())
        if (auto* pSales = dynamic_cast<CSalesView*>(pView); pSales && !pSales->IsCreated())
            return false;
    return CDocument::OnNewDocument();
}
