/*
 * Keeps the one display pointer in a function-local static, opens the window through a program
 * hook when the pointer is null, and adds texts to it.
 */
#include "shell/services/LiveReadDisplay.h"

#include "shell/app/CQVApp.h"
#include "video/VideoServices.h"

ITextDisplay*& LiveReadDisplayWindow()
{
    static ITextDisplay* pWindow = nullptr;
    return pWindow;
}

ITextDisplay* OpenTextDisplay(CQVApp& app)
{
    if (!LiveReadDisplayWindow() && app.m_programHooks.ShowTextDisplayWindow)
        app.m_programHooks.ShowTextDisplayWindow(true);
    // Read again, because the hook may have set the pointer.
    return LiveReadDisplayWindow();
}

void ShowTextDisplay(CQVApp& app, const std::string& text)
{
    if (!app.m_bEnableTextDisplayDialog)
        return;
    ITextDisplay* pDisplay = OpenTextDisplay(app);
    if (!pDisplay)
        return;
    // Taken before AddText, so the pane current at this moment gets the highlight.
    const int nPane = pDisplay->GetCurrentPane();
    pDisplay->AddText(text);
    pDisplay->HighlightPane(nPane);
}
