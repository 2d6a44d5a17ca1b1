/*
 * Drives the password dialog first as a plain CPasswordDlg object, through its fields and OnOK,
 * then through the Qt window wrapped around it. Where an entry can be refused, the message hook is
 * replaced, so a refusal is recorded or swallowed instead of opening a box. The exit word is read
 * from an ini file on its own, and the window test counts runs of the stop callback to see which
 * click got through.
 */
#include "AppTestSupport.h"

#include "shell/dialogs/CPasswordDlg.h"
#include "shell/dialogs/CPasswordDlgWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

TEST(PasswordDlgTest, PasswordsIgnoreCaseAndTheExitWordStandsIn)
{
    const struct
    {
        bool bCheck;
        bool bAcceptExitWord;
        // Compared without case like the password itself, so "pLOZ" passes for "Ploz". An empty
        // exit word must not let an empty entry through.
        const char* exitWord;
        const char* entered;
        bool bOk;
    } cases[] = {
        {true, true, "Ploz", "LOCKED", true},
        {true, true, "Ploz", "locked", true},
        {true, true, "Ploz", "pLOZ", true},
        {true, false, "Ploz", "ploz", false},
        {true, true, "Ploz", "wrong", false},
        {true, true, "Other", "ploz", false},
        {true, true, "", "", false},
        {false, true, "Ploz", "", true},
        {false, true, "Ploz", "anything", true},
    };
    for (const auto& c : cases)
    {
        CPasswordDlg dialog;
        std::vector<std::string> messages;
        dialog.m_hooks.MessageBox = [&](const std::string& text) { messages.push_back(text); };
        dialog.m_bCheckPassword = c.bCheck;
        dialog.m_bUsePassword = 1;
        dialog.m_strConfiguredPassword = "Locked";
        dialog.m_bAcceptExitWord = c.bAcceptExitWord;
        dialog.m_strExitWord = c.exitWord;
        dialog.m_strEnteredPassword = c.entered;
        EXPECT_EQ(dialog.OnOK(), c.bOk) << c.entered << " / " << c.exitWord;
        EXPECT_EQ(messages, c.bOk ? std::vector<std::string>{} : std::vector<std::string>{"Incorrect Password."});
        // A refused entry is wiped, so the next attempt starts from an empty field.
        if (!c.bOk)
        {
            EXPECT_EQ(dialog.m_strEnteredPassword, "");
        }
    }
}

TEST(PasswordDlgTest, ExitWordComesFromTheSystemSettings)
{
    TestHome home;
    CIniCache ini;
    ini.m_strSystemFile = home.Path("System.ini");
    EXPECT_EQ(CPasswordDlg::ReadExitWord(ini), "Ploz");
    // Falling back to the default does not write it into the settings file.
    EXPECT_TRUE(TestHome::Read(home.Path("System.ini")).empty());
    TestHome::Write(home.Path("Other.ini"), "[Security]\r\nExit Word=Bramble\r\n");
    ini.m_strSystemFile = home.Path("Other.ini");
    EXPECT_EQ(CPasswordDlg::ReadExitWord(ini), "Bramble");
}

TEST(PasswordDlgTest, WindowStopsAllDecksOnlyWithTheRightPassword)
{
    CPasswordDlg dialog;
    dialog.m_hooks.MessageBox = [](const std::string&) {};
    dialog.m_bCheckPassword = 1;
    dialog.m_strConfiguredPassword = "Locked";
    dialog.m_bStopAllDecks = true;
    int stops = 0;
    dialog.m_stopAllDecks = [&] { ++stops; };
    CPasswordDlgWindow window(dialog);
    window.show();
    // The edit stays hidden until the box is ticked.
    EXPECT_FALSE(window.GetPasswordEdit()->isVisible());
    window.GetUsePasswordBox()->click();
    EXPECT_TRUE(window.GetPasswordEdit()->isVisible());

    window.GetPasswordEdit()->setText("nope");
    window.GetOkButton()->click();
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(window.GetPasswordEdit()->text(), "");
    // Differs from "Locked" in case only, so it is accepted, and the dialog keeps it as typed.
    window.GetPasswordEdit()->setText("LOCKED");
    window.GetOkButton()->click();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strEnteredPassword, "LOCKED");
}

} // namespace
