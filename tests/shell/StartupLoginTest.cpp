/*
 * Covers the way from a user name to a logged-in program: the login dialog and splash as windows,
 * and the login step that uses them. CStartupLogin::Run takes the name from the command line or
 * asks through m_runDialog, and returns the splash on success or null when the program is to end.
 * The fixture replaces that dialog run by a queue of typed names, so a test fills the queue, calls
 * Run and then checks the user name, messages and exit codes.
 */
#include "AppTestSupport.h"

#include "shell/startup/CQVCommandLineInfo.h"
#include "shell/dialogs/CQVLoginDlg.h"
#include "shell/startup/CQVSplash.h"
#include "shell/startup/CStartupLogin.h"
#include "ui/dialogs/DialogResult.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <deque>

namespace
{

class StartupLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQVApp& app = *test.app;
        for (const char* name : {"FRED", "ANN"})
            std::strcpy(app.m_stationConfig.users[app.m_stationConfig.nUserCount++].szName, name);
        // Each try types the next name and presses Sign On; an empty queue presses Cancel.
        login.m_runDialog = [this](CQVLoginDlg& dialog)
        {
            ++dialogs;
            if (typed.empty())
                return static_cast<int>(IDCANCEL);
            dialog.GetUserNameEdit()->clear();
            dialog.GetUserNameEdit()->insert(typed.front());
            typed.pop_front();
            // Taken from the edit and not from the queue, so the name passes through the same
            // length limit as typed text.
            dialog.m_strUserName = dialog.GetUserNameEdit()->text().toStdString();
            return static_cast<int>(IDOK);
        };
    }

    // The order matters: the app needs the home's path and the login needs the app, and
    // destruction runs the other way round.
    TestHome home;
    TestApp test{home.Path()};
    CStartupLogin login{*test.app};
    CQVCommandLineInfo commandLine;
    std::deque<QString> typed;
    int dialogs = 0;
};

} // namespace

TEST(LoginDialogTest, TitleVersionAndEightCharacterName)
{
    CQVLoginDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Quillaton32 Login");
    bool bVersionShown = false;
    for (QLabel* pLabel : dialog.findChildren<QLabel*>())
        bVersionShown = bVersionShown || pLabel->text() == "Version 13.014I";
    EXPECT_TRUE(bVersionShown);
    EXPECT_NE(dialog.findChild<QProgressBar*>(), nullptr);
    // Ten letters go in and the edit keeps the first eight.
    dialog.GetUserNameEdit()->insert("ABCDEFGHIJ");
    EXPECT_EQ(dialog.GetUserNameEdit()->text(), "ABCDEFGH");
}

TEST(LoginDialogTest, SignOnAndCancel)
{
    for (const auto& [button, result] : {std::pair{"Sign On", IDOK}, std::pair{"Cancel", IDCANCEL}})
    {
        CQVLoginDlg dialog;
        for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
            if (pButton->text() == button)
                QTimer::singleShot(0, pButton, [&dialog, pButton] {
                    dialog.GetUserNameEdit()->insert("fred");
                    pButton->click();
                });
        EXPECT_EQ(dialog.DoModal(), result) << button;
        if (result == IDOK)
        {
            EXPECT_EQ(dialog.m_strUserName, "fred");
        }
    }
}

TEST(LoginDialogTest, SplashShowsVersionAndStatusWithoutCaption)
{
    CQVSplash splash;
    ASSERT_TRUE(splash.Create());
    EXPECT_EQ(splash.GetDlgItemText(CQVSplash::IDC_STATUS), "Initializing...");
    EXPECT_EQ(splash.GetDlgItemText(CQVSplash::IDC_VERSION), "Version 13.014I");
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.findChildren<QPushButton*>().isEmpty());
    splash.SetDlgItemText(CQVSplash::IDC_STATUS, "Initializing Notepads...");
    EXPECT_EQ(splash.GetDlgItemText(CQVSplash::IDC_STATUS), "Initializing Notepads...");
}

TEST_F(StartupLoginTest, CommandLineNameSkipsTheDialog)
{
    // Lower case matches the user FRED of the station settings, and the name is kept as it was
    // given.
    commandLine.m_strUserName = "fred";
    const auto pSplash = login.Run(commandLine);
    ASSERT_NE(pSplash, nullptr);
    EXPECT_TRUE(pSplash->isVisible());
    EXPECT_EQ(test.app->m_strUserName, "fred");
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(test.messages.empty());
}

TEST_F(StartupLoginTest, UnknownCommandLineNameFallsBackToTheDialog)
{
    commandLine.m_strUserName = "nobody";
    typed = {"ann"};
    ASSERT_NE(login.Run(commandLine), nullptr);
    EXPECT_EQ(test.app->m_strUserName, "ann");
    EXPECT_EQ(test.messages, std::vector<std::string>{"The user name is invalid"});
    // The refused name is cleared, so it cannot be tried again in place of what the dialog
    // returns.
    EXPECT_TRUE(commandLine.m_strUserName.empty());
}

TEST_F(StartupLoginTest, CancelEndsTheProgramSilently)
{
    EXPECT_EQ(login.Run(commandLine), nullptr);
    // Cancelling counts as a normal end with code 0 and no message, unlike the failed login below,
    // which ends with 1.
    EXPECT_EQ(test.endedWith, std::vector<int>{0});
    EXPECT_TRUE(test.messages.empty());
    EXPECT_TRUE(test.app->m_strUserName.empty());
}

TEST_F(StartupLoginTest, ThreeBadNamesEndTheProgram)
{
    // A name that would reach outside the user folders is refused like an unknown one.
    std::strcpy(test.app->m_stationConfig.users[test.app->m_stationConfig.nUserCount++].szName, "..");
    // "bob" is unknown, ".." is listed but refused, and "a/b" contains a slash. The three names
    // use up the three tries; a fourth dialog would find the queue empty and raise the count to 4.
    typed = {"bob", "..", "a/b"};
    EXPECT_EQ(login.Run(commandLine), nullptr);
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(test.messages, (std::vector<std::string>{"The user name is invalid", "The user name is invalid",
                                                        "The user name is invalid", "Unable to start Fennimar32"}));
    EXPECT_EQ(test.endedWith, std::vector<int>{1}) << "a failed login is an error";
    EXPECT_TRUE(test.app->m_strUserName.empty());
}
