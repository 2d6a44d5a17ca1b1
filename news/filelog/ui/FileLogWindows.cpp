/*
 * Makes the file-log and rundown windows creatable by class name, and gives the application a hook
 * that passes the imports-folder command on to a file-log view.
 */
#include "news/filelog/ui/FileLogWindows.h"

#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "news/filelog/ui/CFileLogDoc.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/CFileLogView.h"
#include "news/filelog/ui/CRundownWindow.h"

void RegisterFileLogWindows()
{
    CRuntimeClass<CDocument>::Register<CFileLogDoc>("CFileLogDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CFileLogFrame>("CFileLogFrame");
    CRuntimeClass<CView>::Register<CFileLogView>("CFileLogView");
    CRuntimeClass<CDocument>::Register<CRundownDoc>("CRundownDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CRundownFrame>("CRundownFrame");
    CRuntimeClass<CView>::Register<CRundownView>("CRundownView");
    theApp.m_programHooks.ShowImportsFolder = [](CPersisIniMDIChildWnd* pFrame) {
        // The cast gives null for a null frame or one of another class, so the hook then does
        // nothing.
        if (auto* pFileLog = dynamic_cast<CFileLogFrame*>(pFrame); pFileLog && pFileLog->GetView())
            pFileLog->GetView()->OnOpenImportsFolder();
    };
}
