/*
 * Checks which windows the application opens at start-up under different settings. The fixture
 * registers six document templates, points the Sysdat path into the test home and creates the
 * splash window. Each test then sets switches and counts on the application, calls
 * OpenStartupWindows once, and reads back the document counts, the requests left over and the
 * splash status. WireCaptureFolder must run before that call, because the tests expect browsers
 * only where the capture folder exists.
 */
#include "ProgramTestSupport.h"

#include "shell/startup/CQVSplash.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

class StartupWindowsTest : public RegisteredProgramTest
{
protected:
    StartupWindowsTest()
    {
        Register({app().m_pNotepadTemplate, app().m_pBrowserTemplate, app().m_pMediaLogTemplate,
                  app().m_pFileLogTemplate, app().m_pAudioPlayerTemplate, app().m_pRundownTemplate});
        home.MakeFolder("Sysdat");
        app().m_strSysdatPath = home.Path("Sysdat/");
        splash.Create();
    }
    // For a path that is already gone, remove_all returns zero instead of throwing, so this also
    // suits tests whose capture folder was taken away.
    ~StartupWindowsTest() override { std::filesystem::remove_all(m_captureFolder); }
    // The capture folder's field holds at most 63 characters, so it lies outside the test home.
    void WireCaptureFolder(bool bThere)
    {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/capXXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_captureFolder = folder;
        // Making the folder and then removing it gives a unique path that is known not to exist.
        if (!bThere)
            std::filesystem::remove(m_captureFolder);
        // strcpy checks no length; "/tmp/cap", six characters and the slash make 15, well inside
        // the field.
        std::strcpy(app().m_stationConfig.values.szCapturePath, (m_captureFolder + "/").c_str());
    }
    int Count(CMultiDocTemplate* pTemplate) { return pTemplate->GetDocumentCount(); }
    std::string Status() { return splash.GetDlgItemText(CQVSplash::IDC_STATUS); }

    CQVSplash splash;
    std::string m_captureFolder;
};

TEST_F(StartupWindowsTest, CountedKindsOpenAndTheirCountsAreTaken)
{
    WireCaptureFolder(false);
    app().m_nBrowsers = 2;
    app().m_nAudioPlayers = 1;
    app().m_nRundowns = 2;
    app().m_bFileLogs = true;
    app().OpenStartupWindows(&splash);
    EXPECT_EQ(Count(app().m_pBrowserTemplate), 0) << "no wire stories to browse";
    // The request is used up even though no browser could open, so the 2 still drops to 0.
    EXPECT_EQ(app().m_nBrowsers, 0);
    EXPECT_EQ(Count(app().m_pAudioPlayerTemplate), 1);
    EXPECT_EQ(Count(app().m_pRundownTemplate), 2);
    EXPECT_EQ(Count(app().m_pFileLogTemplate), 1);
    EXPECT_EQ(Count(app().m_pNotepadTemplate), 0);
    EXPECT_EQ(app().m_nRundowns, 0);
    EXPECT_FALSE(app().m_bFileLogs);
    // The status keeps the last kind announced, which here is the rundowns.
    EXPECT_EQ(Status(), "Initializing Rundowns...");
}

TEST_F(StartupWindowsTest, ClassicLayoutReopensTheNotepadBackups)
{
    WireCaptureFolder(true);
    // NotePad2 is left out on purpose, to put a gap between the two backups.
    for (const char* name : {"Sysdat/NotePad1.txt", "Sysdat/NotePad3.txt"})
        TestHome::Write(home.Path(name), "story");
    app().m_bSplitScreenMode = true;
    app().m_nAllowMultipleNotePads = 1;
    app().m_nMaxNotePadCount = 3;
    app().OpenStartupWindows(&splash);
    // All three allowed notepads open although only two backups exist; the checks below show that
    // none of them carries the missing NotePad2 path.
    EXPECT_EQ(Count(app().m_pNotepadTemplate), 3);
    EXPECT_NE(app().m_pNotepadTemplate->FindDocument(home.Path("Sysdat/NotePad1.txt")), nullptr);
    EXPECT_EQ(app().m_pNotepadTemplate->FindDocument(home.Path("Sysdat/NotePad2.txt")), nullptr);
    EXPECT_NE(app().m_pNotepadTemplate->FindDocument(home.Path("Sysdat/NotePad3.txt")), nullptr);
    EXPECT_EQ(Count(app().m_pBrowserTemplate), 1);
    EXPECT_EQ(Status(), "Initializing Browsers...");
}

TEST_F(StartupWindowsTest, ClassicLayoutWithOneNotepad)
{
    WireCaptureFolder(false);
    TestHome::Write(home.Path("Sysdat/NotePad1.txt"), "story");
    app().m_bSplitScreenMode = true;
    // Multiple notepads are not switched on here, so one opens despite the limit of 3.
    app().m_nMaxNotePadCount = 3;
    app().OpenStartupWindows(&splash);
    EXPECT_EQ(Count(app().m_pNotepadTemplate), 1);
    EXPECT_NE(app().m_pNotepadTemplate->FindDocument(home.Path("Sysdat/NotePad1.txt")), nullptr);
    EXPECT_EQ(Count(app().m_pBrowserTemplate), 0);
}

TEST_F(StartupWindowsTest, DualScreenOpensEachKindOnBothScreens)
{
    WireCaptureFolder(true);
    app().m_bDualScreenMode = true;
    app().OpenStartupWindows(&splash);
    for (CMultiDocTemplate* pTemplate : {app().m_pMediaLogTemplate, app().m_pNotepadTemplate,
                                         app().m_pBrowserTemplate, app().m_pFileLogTemplate})
    {
        std::vector<int> screens;
        for (CPersisIniMDIChildWnd* pFrame : pTemplate->GetFrames())
            screens.push_back(pFrame->GetScreen());
        // The order counts too: the frame on screen 0 must come before the one on screen 1.
        EXPECT_EQ(screens, (std::vector<int>{0, 1})) << pTemplate->GetFrameClass();
    }
    EXPECT_EQ(Active(), app().m_pFileLogTemplate->GetFrames().back()) << "the file log of screen 1 ends in front";
}

TEST_F(StartupWindowsTest, AutomationOnlyOpensNothing)
{
    WireCaptureFolder(true);
    app().m_bAutomationOnlyMode = true;
    app().m_bSplitScreenMode = true;
    app().m_nAudioPlayers = 2;
    app().OpenStartupWindows(&splash);
    EXPECT_EQ(Count(app().m_pAudioPlayerTemplate), 0);
    EXPECT_EQ(Count(app().m_pNotepadTemplate), 0);
    // The request for 2 players is still there and the status names no kind, so this mode leaves
    // the counts and the splash alone.
    EXPECT_EQ(app().m_nAudioPlayers, 2);
    EXPECT_EQ(Status(), "Initializing...");
}
