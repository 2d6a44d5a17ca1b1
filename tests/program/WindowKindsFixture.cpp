/*
 * Opens the program's document windows as a user would and sends keys to them, for the tests built
 * on this fixture. A table pairs each window kind with its menu command and its document template;
 * opening runs the command, waits, then takes the newest frame from the template. A timer
 * meanwhile dismisses modal dialogs and popups that would otherwise block the test. Focus has to
 * be settled inside the opened window before a key is pressed on it.
 */
#include "WindowKindsFixture.h"

#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "sales/browser/CSelectDlg.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>

const std::vector<WINDOW_KIND>& WindowKinds()
{
    // A command of 0 marks a kind that OpenWindow reaches through a deck and Ctrl+A instead of the
    // menu.
    static const std::vector<WINDOW_KIND> kinds = {
        {"automation deck", ID_OPEN_DECK_1, &CQVAppPrograms::m_pAutomationTemplate},
        {"notepad", ID_NOTEPAD, &CQVAppPrograms::m_pNotepadTemplate},
        {"wire browser", ID_STORY_BROWSER, &CQVAppPrograms::m_pBrowserTemplate},
        {"file log", ID_FILELOG, &CQVAppPrograms::m_pFileLogTemplate},
        {"rundown", ID_NEW_RUNDOWN, &CQVAppPrograms::m_pRundownTemplate},
        {"planner", ID_PLANNER, &CQVAppPrograms::m_pPlannerTemplate},
        {"audio player", ID_AUDIO_PLAYER, &CQVAppPrograms::m_pAudioPlayerTemplate},
        {"media log", ID_MEDIA_LOG, &CQVAppPrograms::m_pMediaLogTemplate},
        {"on-air screen", ID_ONAIR, &CQVAppPrograms::m_pTenDeckTemplate},
        {"six-deck player", ID_SIX_DECK, &CQVAppPrograms::m_pSixDeckTemplate},
        {"live-assist console", 0, &CQVAppPrograms::m_pLiveAssistTemplate},
        {"sales", ID_SALES, &CQVAppPrograms::m_pSalesTemplate},
    };
    return kinds;
}

const WINDOW_KIND& Video3DeckKind()
{
    static const WINDOW_KIND kind{"three-deck video player", ID_VIDEO3DECK, &CQVAppPrograms::m_pVideo3DeckTemplate};
    return kind;
}

// The search takes in nested children, so bars belonging to pInner are left out by ancestry; with
// a null pInner all bars are kept.
QList<QMenuBar*> OwnMenuBars(QWidget& window, QWidget* pInner)
{
    QList<QMenuBar*> bars;
    for (QMenuBar* pBar : window.findChildren<QMenuBar*>())
        if (!pInner || !pInner->isAncestorOf(pBar))
            bars << pBar;
    return bars;
}

ModalCloser::ModalCloser()
{
    // A guard against a dialog waiting for the user, not a time.
    QObject::connect(&m_poll, &QTimer::timeout, [pClosed = m_pClosed] {
        // A popup goes first, so a dialog beneath it waits for a later tick.
        if (QWidget* pPopup = QApplication::activePopupWidget())
            pPopup->close();
        else if (QWidget* pModal = QApplication::activeModalWidget())
        {
            pClosed->push_back(pModal->windowTitle().toStdString());
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
            else
                pModal->close();
        }
    });
    // The timer also fires inside a dialog's own event loop, which is how a blocking exec() gets
    // ended.
    m_poll.start(1);
}

void ModalCloser::Pause(bool bPause)
{
    if (bPause)
        m_poll.stop();
    else
        m_poll.start(1);
}

// A template that already has a frame is reused without running the command again. Null means the
// command failed or no frame appeared.
CPersisIniMDIChildWnd* WindowKindsFixture::OpenWindow(int nCommand, TEMPLATE pTemplate)
{
    if (!nCommand)
    {
        CPersisIniMDIChildWnd* pDeck = OpenWindow(ID_OPEN_DECK_1, &CQVAppPrograms::m_pAutomationTemplate);
        if (QWidget* pFocus = pDeck ? FocusWindow(pDeck) : nullptr)
            PressKey(pFocus, QKeySequence("Ctrl+A"));
    }
    else if ((theApp.*pTemplate)->GetFrames().empty() && !RunMenuCommand(nCommand))
        return nullptr;
    Advance(100);
    const auto frames = (theApp.*pTemplate)->GetFrames();
    return frames.empty() ? nullptr : frames.back();
}

CPersisIniMDIChildWnd* WindowKindsFixture::OpenKind(const WINDOW_KIND& kind, ModalCloser& closer)
{
    const bool bSales = kind.pTemplate == &CQVAppPrograms::m_pSalesTemplate;
    // The closer would reject the sales choice dialog before it could be answered, so it rests
    // until the window is open. The answer is set up before OpenWindow, since the modal dialog
    // holds up that call.
    closer.Pause(bSales);
    if (bSales)
        WhenModal<CSelectDlg>([](CSelectDlg& choice) {
            choice.GetSingleList()->setCurrentRow(0);
            choice.OnOK();
        });
    CPersisIniMDIChildWnd* pWindow = OpenWindow(kind.nCommand, kind.pTemplate);
    closer.Pause(false);
    return pWindow;
}

// Needs a non-null window. Focus already inside it is kept; otherwise the first visible, enabled
// child that accepts Tab focus and really gets it is used.
QWidget* WindowKindsFixture::FocusWindow(CPersisIniMDIChildWnd* pWindow)
{
    QApplication::setActiveWindow(&Frame());
    Frame().GetMdiArea()->setActiveSubWindow(pWindow);
    QCoreApplication::processEvents();
    QWidget* pFocus = QApplication::focusWidget();
    if (pFocus && pWindow->isAncestorOf(pFocus))
        return pFocus;
    for (QWidget* pChild : pWindow->widget()->findChildren<QWidget*>())
        if (pChild->isVisible() && pChild->isEnabled() && (pChild->focusPolicy() & Qt::TabFocus))
        {
            pChild->setFocus();
            QCoreApplication::processEvents();
            if (QApplication::focusWidget() == pChild)
                return pChild;
        }
    // Nothing inside takes the focus: the window's frame holds it, as a click gives it.
    pWindow->setFocus();
    QCoreApplication::processEvents();
    return QApplication::focusWidget() == pWindow ? pWindow : nullptr;
}

// Only the first chord is sent: "Ctrl+F,F2" would press just Ctrl+F.
void WindowKindsFixture::PressKey(QWidget* pFocus, const QKeySequence& key)
{
    pFocus->setFocus();
    QTest::keyClick(pFocus, key[0].key(), key[0].keyboardModifiers());
    QCoreApplication::processEvents();
}
