#include "library/ui/LibraryWindows.h"

#include "app/CRuntimeClass.h"
#include "library/ui/CWaveLogDoc.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogView.h"

void RegisterLibraryWindows()
{
    CRuntimeClass<CDocument>::Register<CWaveLogDoc>("CWaveLogDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CWaveLogFrame>("CWaveLogFrame");
    CRuntimeClass<CView>::Register<CWaveLogView>("CWaveLogView");
}
