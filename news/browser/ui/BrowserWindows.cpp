/*
 * Puts the browser's document, frame and two view classes under the names by which they are
 * created at run time, then has the story viewer add its own classes.
 */
#include "news/browser/ui/BrowserWindows.h"

#include "shell/frame/CRuntimeClass.h"
#include "news/browser/ui/CChildFrame.h"
#include "news/browser/ui/CPopViewer.h"
#include "news/browser/ui/CQVBrowserView.h"
#include "news/browser/ui/CQVDoc.h"
#include "news/browser/ui/ScriptView.h"

void RegisterBrowserWindows()
{
    CRuntimeClass<CDocument>::Register<CQVDoc>("CQVDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CChildFrame>("CChildFrame");
    CRuntimeClass<CView>::Register<CQVBrowserView>("CQVBrowserView");
    CRuntimeClass<CView>::Register<ScriptView>("ScriptView");
    RegisterStoryViewerWindows();
}
