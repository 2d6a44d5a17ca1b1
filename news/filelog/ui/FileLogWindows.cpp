#include "news/filelog/ui/FileLogWindows.h"

#include "app/CQVApp.h"
#include "app/CRuntimeClass.h"
#include "news/filelog/ui/CFileLogDoc.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/CFileLogView.h"

void RegisterFileLogWindows()
{
    CRuntimeClass<CDocument>::Register<CFileLogDoc>("CFileLogDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CFileLogFrame>("CFileLogFrame");
    CRuntimeClass<CView>::Register<CFileLogView>("CFileLogView");
    theApp.m_programHooks.ShowImportsFolder = [](CPersisIniMDIChildWnd* pFrame) {
        if (auto* pFileLog = dynamic_cast<CFileLogFrame*>(pFrame); pFileLog && pFileLog->GetView())
            pFileLog->GetView()->OnOpenImportsFolder();
    };
}
