#pragma once

#include "app/CMacroRunner.h"

#include <QPointer>

#include <functional>

class CMacroWindowDlg;
class CQVApp;

// The application object's macros: the one runner that steps a macro from the main frame's
// timer, and the floating macro buttons window, of which at most one is open. A base of CQVApp.
class CQVAppMacros
{
public:
    CQVAppMacros();
    ~CQVAppMacros();
    CQVAppMacros(const CQVAppMacros&) = delete;
    CQVAppMacros& operator=(const CQVAppMacros&) = delete;

    // The Macro command: opens the macro buttons window when the user may use macros.
    void OnMacro();
    // Opens the macro buttons window, or brings the open one to the front.
    void ShowMacroWindow();
    // Made on first use, over the application's custom commands.
    CMacroRunner& MacroRunner();

    // Builds a playlist command from a stored custom command; the automation engine sets it.
    MacroCommandFactory m_macroCommandFactory;
    // The playlist of automation deck 0, opening that deck when needed; macros of the window run
    // in it. The players set it.
    std::function<void*()> m_macroPlaylist;
    // Guarded: the main window may delete the window with itself.
    QPointer<CMacroWindowDlg> m_pMacroWindow;

private:
    CQVApp& App();

    std::unique_ptr<CMacroRunner> m_pMacroRunner;
};
