/*
 * Registers the document, frame and view classes under their string names, each with the
 * CRuntimeClass of its own base type.
 */
#include "sales/window/SalesWindows.h"

#include "shell/frame/CRuntimeClass.h"
#include "sales/window/CSalesDoc.h"
#include "sales/window/CSalesFrame.h"
#include "sales/window/CSalesView.h"

void RegisterSalesWindows()
{
    CRuntimeClass<CDocument>::Register<CSalesDoc>("CSalesDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CSalesFrame>("CSalesFrame");
    CRuntimeClass<CView>::Register<CSalesView>("CSalesView");
}
