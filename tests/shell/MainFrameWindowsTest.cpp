/*
 * Drives the MDI main frame through its actions and checks which child window is active
 * afterwards, where it lies and whether the frame is still visible. The fixture's order matters:
 * templates, settings paths and the answer to the exit question are in place before the frame is
 * created, and the frame's MDI area reaches the document manager before a test opens a document.
 * Each test opens its first window through a template.
 */
#include "ProgramTestSupport.h"

#include "shell/frame/CMainFrame.h"

#include <QAction>

namespace
{

// The main frame over the application's registered templates, with a browser and notepads.
class MainFrameWindowsTest : public ProgramTest
{
protected:
    MainFrameWindowsTest()
    {
        app().RegisterDocumentTemplates();
        Register({app().m_pNotepadTemplate, app().m_pBrowserTemplate});
        app().m_bAlerts = false;
        // The exit command flushes the settings files: they lie in the test's own folder.
        home.MakeFolder("USERS/FRED");
        app().m_strUserIni = app().m_strSecondIni = home.Path("USERS/FRED/FRED.ini");
        app().m_strSystemIni = home.Path("System.ini");
        app().m_iniCache.m_strDefaultFile = app().m_iniCache.m_strSecondFile = app().m_strUserIni;
        app().m_iniCache.m_strSystemFile = app().m_strSystemIni;
        // The exit command's question is answered Yes.
        app().m_uiHooks.AskYesNoDefaultNo = [](const std::string&) { return true; };
        frame = std::make_unique<CMainFrame>(app());
        frame->OnCreate();
        frame->resize(1000, 800);
        frame->show();
        app().m_docManager.SetMdiArea(frame->GetMdiArea());
    }
    ~MainFrameWindowsTest() override
    {
        // Cleared before the frame goes, so child windows destroyed along with it have no callback
        // to report to.
        CPersisIniMDIChildWnd::SetMoveNotify(nullptr, 0);
        frame.reset();
    }
    // Returns whichever child is active after the open, which is null when there is none, so
    // callers check it before use.
    CPersisIniMDIChildWnd* Open(CMultiDocTemplate* pTemplate)
    {
        pTemplate->OpenDocumentFile(std::string(), true);
        return Active();
    }
    QRect Geometry(CPersisIniMDIChildWnd* pFrame) { return pFrame->geometry(); }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameWindowsTest, SwitchOpensANotepadThenSwitchesBack)
{
    CPersisIniMDIChildWnd* pBrowser = Open(app().m_pBrowserTemplate);
    ASSERT_NE(pBrowser, nullptr);
    frame->GetAction(CMainFrame::ID_SWITCH)->trigger();
    CPersisIniMDIChildWnd* pNote = Active();
    ASSERT_NE(pNote, pBrowser);
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 1);

    frame->GetAction(CMainFrame::ID_SWITCH)->trigger();
    EXPECT_EQ(Active(), pBrowser);
    // The message takes the same route as the action: the notepad opened by the first switch is
    // reused and the count stays at 1.
    SendAppMessage(frame.get(), CMainFrame::WM_SWITCH);
    EXPECT_EQ(Active(), pNote);
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 1);
}

TEST_F(MainFrameWindowsTest, ClassicLayoutSplitsWithTheNotepadAndZoomsOnF8)
{
    app().m_bSplitScreenMode = true;
    app().m_bVerticalSplit = true;
    CPersisIniMDIChildWnd* pBrowser = Open(app().m_pBrowserTemplate);
    pBrowser->SetZoomMode(0);
    frame->ArrangeSplit(); // opens the notepad beside it
    CPersisIniMDIChildWnd* pNote = frame->FindRecentNotepad(true);
    ASSERT_NE(pNote, nullptr);

    const int nWidth = frame->GetMdiArea()->viewport()->width();
    EXPECT_EQ(Geometry(pBrowser).left(), 0);
    // Integer division decides the border: a viewport 985 wide gives the browser 492, and the
    // notepad starts at 492.
    EXPECT_EQ(Geometry(pBrowser).width(), nWidth / 2);
    EXPECT_EQ(Geometry(pNote).left(), nWidth / 2);

    // The browser is made active first, because the test expects the zoom to fall on it and not on
    // the notepad just opened.
    frame->GetMdiArea()->setActiveSubWindow(pBrowser);
    frame->GetAction(CMainFrame::ID_ZOOM_SPLIT_NOTEPAD)->trigger();
    EXPECT_EQ(pBrowser->GetZoomMode(), 1);
    EXPECT_EQ(Geometry(pBrowser).width(), nWidth);
}

TEST_F(MainFrameWindowsTest, SplitLastTwoNeedsTwoWindowsAndEscapeWithoutWindowsExits)
{
    CPersisIniMDIChildWnd* pBrowser = Open(app().m_pBrowserTemplate);
    const QRect before = Geometry(pBrowser);
    frame->GetAction(CMainFrame::ID_SPLIT_LAST_TWO)->trigger();
    EXPECT_EQ(Geometry(pBrowser), before);

    pBrowser->close();
    ASSERT_EQ(Active(), nullptr);
    // With no child left the action closes the frame, and the Yes hook set in the constructor
    // answers the question it asks.
    frame->GetAction(CMainFrame::ID_PREVIOUS_WINDOW)->trigger();
    EXPECT_FALSE(frame->isVisible());
}

} // namespace
