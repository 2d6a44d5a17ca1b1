/*
 * Opens the macro buttons window and starts macros on a deck's playlist, both through the one
 * runner that MacroRunner makes on demand. The window starts a macro by its number on the playlist
 * that m_macroPlaylist returns, while ExecuteMacroCommand asks for the playlist of a given deck
 * and lets the user choose. The playlist and chooser hooks may be unset, and then nothing starts.
 */
#include "shell/app/CQVAppMacros.h"

#include "shell/dialogs/CMacroWindowDlg.h"
#include "shell/app/CQVApp.h"

#include <QMessageBox>

CQVAppMacros::CQVAppMacros() = default;

CQVAppMacros::~CQVAppMacros()
{
    // The guarded pointer is null if the main window has already deleted the window, and deleting
    // null does nothing.
    delete m_pMacroWindow.data();
}

CQVApp& CQVAppMacros::App()
{
    return static_cast<CQVApp&>(*this);
}

CMacroRunner& CQVAppMacros::MacroRunner()
{
    if (!m_pMacroRunner)
        m_pMacroRunner = std::make_unique<CMacroRunner>(
            App().m_customCommands, [this](int nType, const std::vector<uint8_t>& body, int nSlot, void* pPlaylist) {
                // The factory is looked up at each call, so it may be set after the runner is
                // made; until then no command is built.
                return m_macroCommandFactory ? m_macroCommandFactory(nType, body, nSlot, pPlaylist) : nullptr;
            });
    return *m_pMacroRunner;
}

void CQVAppMacros::OnMacro()
{
    if (!App().m_bAllowMacro)
        return;
    // The command toggles the window: a second Macro puts it away again.
    if (m_pMacroWindow)
        m_pMacroWindow->close();
    else
        ShowMacroWindow();
}

void CQVAppMacros::ShowMacroWindow()
{
    if (m_pMacroWindow)
    {
        m_pMacroWindow->raise();
        m_pMacroWindow->activateWindow();
        return;
    }
    CQVApp& app = App();
    auto* pWindow = new CMacroWindowDlg(app.m_iniCache, app.m_customCommands, app.m_pMainWnd);
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    pWindow->m_startMacro = [this](int nMacro) {
        // Without the deck (it would not open) there is no playlist for the macro to run on.
        if (void* pPlaylist = m_macroPlaylist ? m_macroPlaylist() : nullptr)
            MacroRunner().StartMacroCommand(nMacro, pPlaylist);
    };
    pWindow->m_now = [&app] { return app.m_clock.Now(); };
    // WA_DeleteOnClose deletes the window only later, so the pointer is cleared here; otherwise
    // the next Macro command could still find the closed window.
    pWindow->m_onClosed = [this] {
        m_pMacroWindow = nullptr;
        App().m_bMacroWindowIsOpen = false;
    };
    m_pMacroWindow = pWindow;
    pWindow->OnInitDialog();
    app.m_bMacroWindowIsOpen = true;
    pWindow->show();
}

void CQVAppMacros::ExecuteMacroCommand(int nDeck)
{
    CMacroRunner& runner = MacroRunner();
    if (runner.m_bMacroRunning)
    {
        static const std::string kQuestion = "There is already another macro that is still executing.\n"
                                             "Do you wish to Stop that macro and start a different one?";
        if (!AskStopMacro(kQuestion, "Error"))
            return;
        runner.StopMacroCommand();
    }
    // By now a running macro has been stopped, so a deck that does not open or a cancelled choice
    // starts nothing in its place.
    m_pMacroPlaylist = m_deckPlaylist ? m_deckPlaylist(nDeck) : nullptr;
    if (!m_pMacroPlaylist)
        return;
    int nSlot = 0;
    if (!m_chooseMacro || !m_chooseMacro(m_pMacroPlaylist, nSlot))
        return;
    m_nMacroChoice = nSlot;
    runner.StartMacroCommand(m_nMacroChoice, m_pMacroPlaylist);
}

bool CQVAppMacros::AskStopMacro(const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, App().m_pMainWnd);
    return box.exec() == QMessageBox::Yes;
}
