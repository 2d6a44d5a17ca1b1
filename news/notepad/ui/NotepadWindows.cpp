#include "news/notepad/ui/NotepadWindows.h"

#include "app/CRuntimeClass.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"

void RegisterNotepadWindows()
{
    CRuntimeClass<CDocument>::Register<CQVNoteDoc>("CQVNoteDoc");
    CRuntimeClass<CDocument>::Register<CQVFileLogNoteDoc>("CQVFileLogNoteDoc");
    CRuntimeClass<CDocument>::Register<CQVRundownNoteDoc>("CQVRundownNoteDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CQVNoteFrame>("CQVNoteFrame");
    CRuntimeClass<CView>::Register<CQVNoteView>("CQVNoteView");
}
