/*
 * Drives the shell's dialogs without a user and checks what they show, save and open. The fixture
 * replaces the hooks for message boxes and for opening files or addresses, so each such act is
 * recorded in test.messages or opened instead of reaching the desktop. Where the application
 * itself starts a dialog, the RunModal hook receives it, reads its widgets, presses a button and
 * returns the result in place of a modal loop. The other dialogs are built directly on the same
 * application, whose settings and hooks carry over within a test.
 */
#include "AppTestSupport.h"

#include "shell/dialogs/CAboutDlg.h"
#include "shell/dialogs/CAlertPopupDlg.h"
#include "shell/dialogs/CHelpChoiceDlg.h"
#include "shell/dialogs/CInUseLockedInfoDlg.h"
#include "shell/frame/CSplitScreenMode.h"
#include "shell/startup/CSystemSettings.h"
#include "shell/app/ProgramCommands.h"
#include "ui/dialogs/DialogResult.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

class ShellDialogsTest : public ::testing::Test
{
protected:
    ShellDialogsTest()
    {
        // Settings go to a file in the test's own folder, so no test reads or changes a real one.
        app().m_iniCache.m_strDefaultFile = home.Path("ann.ini");
        app().m_uiHooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            test.messages.push_back(caption + ": " + text);
        };
        // Returning true reports the target as opened; the callback for a refusal is not used.
        app().m_shellHooks.ShellOpen = [this](const std::string& target, CShellHooks::REFUSED) { opened.push_back(target); return true; };
    }
    CQVApp& app() { return *test.app; }
    // The empty default makes a key that was never saved read as "", which no expected value in
    // these tests equals.
    std::string UserSetting(const char* key) { return app().m_iniCache.GetString(kUserSettingsSection, key, "", false); }

    TestHome home;
    TestApp test{home.Path()};
    std::vector<std::string> opened;
};

// The local page only when it is there, the online one only where the station names its site.
TEST_F(ShellDialogsTest, HelpChoiceOpensTheLocalPageOnlyWhenItIsThere)
{
    const std::string page = home.Path("system/help/qv32/Version_13/SplitScreenModeDlg.htm");
    // Pairs the page's presence and the station's site with a button, to show that each source is
    // offered on its own terms.
    const struct
    {
        bool bPagePresent;
        const char* site; // [Help] "Online Help Address" of the system settings
        int nButton;      // the button pressed, or IDCANCEL for the close box
        // "local" means the page's path, nullptr that nothing may be opened, and other text is the
        // address itself.
        const char* opened;
    } cases[] = {
        {true, "", CHelpChoiceDlg::IDC_OPEN_LOCAL_HELP, "local"},
        {false, "", CHelpChoiceDlg::IDC_OPEN_LOCAL_HELP, nullptr},
        {false, "", CHelpChoiceDlg::IDC_OPEN_ONLINE_HELP, nullptr},
        {false, "https://help.example.org/", CHelpChoiceDlg::IDC_OPEN_ONLINE_HELP,
         "https://help.example.org/help/qv32/Version_13/SplitScreenModeDlg.htm"},
        {true, "https://help.example.org", IDCANCEL, nullptr},
    };
    for (const auto& c : cases)
    {
        app().m_iniCache.PutSystemString("Help", "Online Help Address", c.site);
        // The folder of an earlier case would make the page seem present, so it goes first;
        // removing a folder that is not there is no error.
        std::filesystem::remove_all(home.Path("system"));
        if (c.bPagePresent)
        {
            home.MakeFolder("system/help/qv32/Version_13");
            TestHome::Write(page, "<html/>");
        }
        std::string shownText;
        bool bLocalEnabled = false;
        bool bOnlineOffered = false;
        // The shown state is copied out here, so the checks after ShowHelpTopic need no access to
        // the dialog.
        app().m_shellHooks.RunModal = [&](QDialog& dialog) {
            auto& help = static_cast<CHelpChoiceDlg&>(dialog);
            // Needed before the checks: Qt reports a button as visible only while its window is
            // shown.
            help.show();
            shownText = help.GetLocalHelpLabel()->text().toStdString();
            bLocalEnabled = help.GetLocalButton()->isEnabled();
            bOnlineOffered = help.GetOnlineButton()->isVisible();
            // A click on a disabled button does nothing in Qt, so the second case, with the page
            // missing, opens nothing even though its button is pressed.
            if (c.nButton == IDCANCEL)
                help.close();
            else if (c.nButton == CHelpChoiceDlg::IDC_OPEN_LOCAL_HELP)
                help.GetLocalButton()->click();
            else
                help.GetOnlineButton()->click();
            return help.result();
        };
        // Cleared for each case, since the hook only appends.
        opened.clear();
        app().ShowHelpTopic("SplitScreenModeDlg");
        EXPECT_EQ(shownText, c.bPagePresent ? page : page + " IS MISSING");
        EXPECT_EQ(bLocalEnabled, c.bPagePresent);
        EXPECT_EQ(bOnlineOffered, *c.site != '\0') << c.site;
        // The null test comes first because a std::string cannot be made from nullptr. An empty
        // result then stands for an empty list, not for a list with one empty entry.
        const std::string expected = !c.opened ? "" : std::string(c.opened) == "local" ? page : c.opened;
        EXPECT_EQ(opened, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    }
}

TEST_F(ShellDialogsTest, SplitScreenModeReadsAndWritesTheLayoutForTheNextStart)
{
    // Covers how stored text is read and tidied: "dos" selects Classic and is saved under that
    // name, "vertical" is saved as "Vertical", an unknown mode becomes Standard and an empty split
    // Horizontal.
    const struct
    {
        const char* mode;
        const char* split;
        int nModeRadio;
        const char* savedMode;
        const char* savedSplit;
    } cases[] = {
        {"dos", "Vertical", CSplitScreenMode::IDC_MODE_CLASSIC, "Classic", "Vertical"},
        {"Dual Screen", "vertical", CSplitScreenMode::IDC_MODE_DUAL, "Dual Screen", "Vertical"},
        {"Standard", "", CSplitScreenMode::IDC_MODE_STANDARD, "Standard", "Horizontal"},
        {"anything", "Horizontal", CSplitScreenMode::IDC_MODE_STANDARD, "Standard", "Horizontal"},
    };
    for (const auto& c : cases)
    {
        app().m_iniCache.PutString(kUserSettingsSection, "Mode", c.mode);
        app().m_iniCache.PutString(kUserSettingsSection, "Split", c.split);
        // Both set, so that the check after show() can pass only if opening the dialog cleared
        // them.
        app().m_bDualScreenMode = true;
        app().m_bSplitScreenMode = true;
        // The list grows with each box, and every round expects exactly one.
        test.messages.clear();
        CSplitScreenMode dialog(app());
        dialog.show();
        EXPECT_TRUE(dialog.GetRadio(c.nModeRadio)->isChecked()) << c.mode;
        EXPECT_FALSE(app().m_bDualScreenMode || app().m_bSplitScreenMode)
            << "opening the choice frees the windows of the running layout";
        dialog.GetRadio(CSplitScreenMode::IDC_MODE_CLASSIC)->setChecked(false); // leave the choice as read
        dialog.GetRadio(c.nModeRadio)->setChecked(true);
        // Called directly here; the block after the loop goes through the button instead.
        dialog.OnOK();
        EXPECT_EQ(UserSetting("Mode"), c.savedMode) << c.mode;
        EXPECT_EQ(UserSetting("Split"), c.savedSplit) << c.split;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(test.messages, std::vector<std::string>{"Restart Needed: Any changes to the Mode or Split will not "
                                                          "take effect until you restart the app."});
    }

    // The last case saved Standard and Horizontal, so the values read at the end can come only
    // from these clicks.
    CSplitScreenMode dialog(app());
    dialog.show();
    dialog.GetRadio(CSplitScreenMode::IDC_MODE_DUAL)->click();
    dialog.GetRadio(CSplitScreenMode::IDC_SPLIT_VERTICAL)->click();
    dialog.findChildren<QPushButton*>()[0]->click(); // OK
    EXPECT_EQ(UserSetting("Mode"), "Dual Screen");
    EXPECT_EQ(UserSetting("Split"), "Vertical");
}

TEST_F(ShellDialogsTest, SystemSettingsViewShowsTheRunningProgram)
{
    app().m_strProgramPath = "/opt/station/stationsuite";
    // A fixed time keeps the running time from moving on while the dialog is built.
    app().m_clock.Now = [] { return CTime(2024, 3, 8, 12, 0, 0); };
    // One day, 2 hours, 3 minutes and 4 seconds before the fixed time, which the dialog shows as
    // 1:02:03:04.
    app().m_startTime = CTime(2024, 3, 8, 12, 0, 0) - (86400 + 2 * 3600 + 3 * 60 + 4);
    // Only the music path is stored; the traffic path is left out so that its field shows the
    // built-in C:\*.log.
    app().m_iniCache.PutString("Automation", "DefaultImportMusicPath", "/srv/music/*.log");
    // The first two are milliseconds: 90 * 60000 is shown in minutes as 90, and 45000 in seconds
    // as 45. The entry count 1234 is shown unchanged.
    CSystemSettings dialog(app(), {90 * 60000, 45000, 1234});
    dialog.show();
    const struct
    {
        int nId;
        std::string text;
    } fields[] = {
        {CSystemSettings::IDC_EXE, "/opt/station/stationsuite"},
        {CSystemSettings::IDC_RUNNING, "1:02:03:04"},
        {CSystemSettings::IDC_VERSION, "Version 13.014I"},
        {CSystemSettings::IDC_CUSDIR_FILE, home.Path("System/CusDir32.dat")},
        {CSystemSettings::IDC_SYNCDIR_FILE, home.Path("SYSTEM/syncdir32.dat")},
        {CSystemSettings::IDC_IMPORT_TRAFFIC_PATH, "C:\\*.log"},
        {CSystemSettings::IDC_IMPORT_MUSIC_PATH, "/srv/music/*.log"},
        {CSystemSettings::IDC_DISPLAY_AGE, "90"},
        {CSystemSettings::IDC_PLAY_AGE, "45"},
        {CSystemSettings::IDC_CACHE_ENTRIES, "1234"},
    };
    for (const auto& field : fields)
        EXPECT_EQ(dialog.GetField(field.nId)->text().toStdString(), field.text) << field.nId;
    // Showing the built-in path must not store it: the key still reads as the empty default.
    EXPECT_EQ(app().m_iniCache.GetString("Automation", "DefaultImportTrafficPath", "", false), "") << "not created";
    dialog.OnSave();
    EXPECT_EQ(test.messages, std::vector<std::string>{"NOT SUPPORTED: This is a view only screen.\nSaving changes are "
                                                      "NOT yet supported in this version.\nUse the INI file until "
                                                      "further notice."});
}

TEST_F(ShellDialogsTest, AboutAsksThePlayoutServerAndShowsItsAnswer)
{
    // Values left from an earlier answer. Once a request has gone out, the program version is
    // blanked until the new answer comes, while the communications version stays at 1.5.
    app().m_strServerProgramVersion = "old";
    app().m_strServerCommVersion = "1.5";
    int nRequests = 0;
    app().m_programHooks.RequestServerVersions = [&] {
        ++nRequests;
        return true;
    };
    // Runs while OnCommand is still busy with the dialog, the only time m_pAboutDlg is expected to
    // point to it.
    app().m_shellHooks.RunModal = [&](QDialog& dialog) {
        auto& about = static_cast<CAboutDlg&>(dialog);
        EXPECT_EQ(app().m_pAboutDlg, &about);
        about.show();
        EXPECT_EQ(about.windowTitle(), "About Quillaton32");
        EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_VERSION)->text(), "Version 13.014I");
        EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_COMM_VERSION_NEEDED)->text(), "SDN Communications Version needed 1.6");
        EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_SERVER_PROGRAM_VERSION)->text(), "");
        EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_SERVER_COMM_VERSION)->text(), "1.5");
        // Plays the server's answer: the new version is stored first, then the open dialog is told
        // to read it again through the application's pointer.
        app().m_strServerProgramVersion = "4.2";
        app().m_pAboutDlg->RefreshServerVersions();
        EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_SERVER_PROGRAM_VERSION)->text(), "4.2");
        about.GetButton(CAboutDlg::IDC_EMAIL_SUPPORT)->click();
        return QDialog::Accepted;
    };
    app().OnCommand(ID_APP_ABOUT);
    EXPECT_EQ(nRequests, 1);
    // Must be null again once the dialog has ended, or a late answer would refresh a dialog that
    // is gone.
    EXPECT_EQ(app().m_pAboutDlg, nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{CAboutDlg::kSupportMail});

    // With false no request went out and no answer will come, so the known version 4.2 stays
    // instead of being blanked.
    app().m_programHooks.RequestServerVersions = [] { return false; };
    CAboutDlg without(app());
    without.show();
    EXPECT_EQ(without.GetLabel(CAboutDlg::IDC_SERVER_PROGRAM_VERSION)->text(), "4.2") << "no server: kept";
}

TEST_F(ShellDialogsTest, AlertAndInUseDialogsShowTheirTexts)
{
    // The text edit holds lines split by a single \n, so the \r\n of the alert comes back without
    // its \r.
    CAlertPopupDlg alert("Line one\r\nLine two");
    EXPECT_EQ(alert.windowTitle(), "Alert Text");
    EXPECT_EQ(alert.GetTextEdit()->toPlainText(), "Line one\nLine two");
    EXPECT_TRUE(alert.GetTextEdit()->isReadOnly());

    CInUseLockedInfoDlg inUse;
    EXPECT_EQ(inUse.windowTitle(), "$inuse.dat file is locked");
    const QString text = inUse.GetTextEdit()->toPlainText();
    EXPECT_TRUE(text.contains("$inuse.dat"));
    EXPECT_TRUE(text.endsWith("Ignore warning - and start program\nExit software - and determine who is using your "
                              "user name"));
    inUse.show();
    // The second button in child order ends the dialog as rejected, so the caller can tell it from
    // going on.
    inUse.findChildren<QPushButton*>()[1]->click();
    EXPECT_EQ(inUse.result(), QDialog::Rejected);
}

} // namespace
