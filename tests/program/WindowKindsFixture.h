#pragma once

#include "ProgramFixture.h"

#include "shell/app/CQVAppPrograms.h"

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class CMultiDocTemplate;
class CPersisIniMDIChildWnd;
class QMenuBar;

// A kind of window beside the main window: the main window's command that opens it (0 for the
// live-assist console, which Ctrl+A opens in deck 1) and the template that holds its windows.
struct WINDOW_KIND
{
    const char* name;
    int nCommand;
    CMultiDocTemplate* CQVAppPrograms::*pTemplate;
};

// Every kind of window the keys are checked in, in the order of the main window's menus.
const std::vector<WINDOW_KIND>& WindowKinds();
// The three-deck video player, offered with "AllowVideo3DeckBtn" on.
const WINDOW_KIND& Video3DeckKind();

// The menu bars inside the window, not those of the window inside it.
QList<QMenuBar*> OwnMenuBars(QWidget& window, QWidget* pInner = nullptr);

// Closes every dialog and popup menu that a command opens, while it lives.
class ModalCloser
{
public:
    ModalCloser();
    // Leaves the dialogs that come up meanwhile to the test.
    void Pause(bool bPause);
    // The titles of the dialogs closed so far, in order.
    const std::vector<std::string>& Closed() const { return *m_pClosed; }

private:
    std::shared_ptr<std::vector<std::string>> m_pClosed = std::make_shared<std::vector<std::string>>();
    QTimer m_poll;
};

// The program started as the user starts it, with its windows opened as the user opens them.
class WindowKindsFixture : public ProgramFixture
{
protected:
    using TEMPLATE = CMultiDocTemplate* CQVAppPrograms::*;

    // The newest window of the template, opened by the main window's command when none is open.
    // Without a command: the live-assist console, which Ctrl+A opens in deck 1.
    CPersisIniMDIChildWnd* OpenWindow(int nCommand, TEMPLATE pTemplate);
    // The newest window of that kind, opened when none is; Sales on the first caller offered.
    CPersisIniMDIChildWnd* OpenKind(const WINDOW_KIND& kind, ModalCloser& closer);

    // Activates the window in the active main window and gives it the focus it takes; the
    // focused control, or null when it takes none.
    QWidget* FocusWindow(CPersisIniMDIChildWnd* pWindow);

    // Presses the key on the focused control as the keyboard would.
    static void PressKey(QWidget* pFocus, const QKeySequence& key);
};
