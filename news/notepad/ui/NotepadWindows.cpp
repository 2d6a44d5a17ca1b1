/*
 * Registers the notepad and planner classes by name under their base classes, and hands a file's
 * path to the notepad that the person picks through the services.
 */
#include "news/notepad/ui/NotepadWindows.h"

#include "shell/frame/CRuntimeClass.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CQVPlannerFrame.h"
#include "news/notepad/ui/CQVPlannerView.h"
#include "news/notepad/ui/NotepadServices.h"
#include "ui/AppMessage.h"

void RegisterNotepadWindows()
{
    CRuntimeClass<CDocument>::Register<CQVNoteDoc>("CQVNoteDoc");
    CRuntimeClass<CDocument>::Register<CQVFileLogNoteDoc>("CQVFileLogNoteDoc");
    CRuntimeClass<CDocument>::Register<CQVRundownNoteDoc>("CQVRundownNoteDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CQVNoteFrame>("CQVNoteFrame");
    CRuntimeClass<CView>::Register<CQVNoteView>("CQVNoteView");
    CRuntimeClass<CDocument>::Register<CQVPlannerDoc>("CQVPlannerDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CQVPlannerFrame>("CQVPlannerFrame");
    CRuntimeClass<CView>::Register<CQVPlannerView>("CQVPlannerView");
}

void EmbedCueInNotepad(const std::string& path, bool bChecked)
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    // An unset entry counts as Cancel: either way there is no view and nothing is sent.
    CQVNoteView* pView = services.ChooseNotepad ? services.ChooseNotepad() : nullptr;
    // The message carries the address of the caller's string, not a copy, so a handler that needs
    // the path after this call must copy it.
    if (pView)
        SendAppMessage(pView, bChecked ? WM_NOTEPAD_INSERT_CUE : WM_NOTEPAD_INSERT_CUE_LINE,
                       reinterpret_cast<intptr_t>(&path));
}
