#pragma once

#include "shell/services/CMacroRunner.h"

#include <QPointer>

#include <functional>
#include <string>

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
    // A deck's "Execute a Macro Custom Command": a macro that still runs is stopped once the user
    // agrees (else nothing happens); the custom command picked in the chooser then runs as the
    // macro on the playlist of that deck, whose window is opened when it is closed.
    void ExecuteMacroCommand(int nDeck);

    // Builds a playlist command from a stored custom command; the automation engine sets it.
    MacroCommandFactory m_macroCommandFactory;
    // The playlist of automation deck 0, opening that deck when needed; macros of the window run
    // in it. The automation engine sets it.
    std::function<void*()> m_macroPlaylist;
    // The playlist of an automation deck, opening its window when needed; null when it does not
    // open. The automation engine sets it.
    std::function<void*(int nDeck)> m_deckPlaylist;
    // The custom command chooser over a playlist, the slot preselected; true on OK with the
    // chosen slot. The automation engine sets it.
    std::function<bool(void* pPlaylist, int& nSlot)> m_chooseMacro;
    int m_nMacroChoice = 0;
    void* m_pMacroPlaylist = nullptr;
    // Guarded: the main window may delete the window with itself.
    QPointer<CMacroWindowDlg> m_pMacroWindow;

private:
    CQVApp& App();
    // A warning box with Yes and No over the main window; true for Yes.
    bool AskStopMacro(const std::string& text, const std::string& caption);

    std::unique_ptr<CMacroRunner> m_pMacroRunner;
};
