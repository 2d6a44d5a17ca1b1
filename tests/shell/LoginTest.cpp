/*
 * Checks logins against one NAME.PWD file per user. The file holds a marker asking for a new
 * password, an older scrambled password or a hash, and a successful login from either of the first
 * two leaves a hash in its place. Most tests fill the fields of a CLoginDlg and call OnOK, while
 * LoginWith does the check in one call. Refusals are read from the texts given to the message
 * hook. The last test takes the same path through the Qt window.
 */
#include "AppTestSupport.h"

#include "shell/dialogs/CLoginDlg.h"
#include "shell/dialogs/CLoginDlgWindow.h"
#include "shell/services/Scramble.h"
#include "platform/PasswordHash.h"

#include <QLineEdit>
#include <QPushButton>

#include <csignal>
#include <sys/resource.h>

namespace
{

// Password files in a test MESSAGE folder, and a login whose messages the test reads.
class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override { home.MakeFolder("MESSAGE"); }
    // Each call gives a fresh dialog with no memory of earlier tries, but the messages of all
    // dialogs collect in the one list of the fixture.
    std::unique_ptr<CLoginDlg> Login()
    {
        auto login = std::make_unique<CLoginDlg>(folder);
        login->m_hooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        return login;
    }
    std::string PasswordFile(const std::string& user) const { return folder + user + ".PWD"; }
    // All three fields are overwritten, so no input carries over between tries. What the dialog
    // itself remembers, such as m_bSettingNewPassword, does stay.
    bool Ok(CLoginDlg& login, const std::string& user, const std::string& password,
            const std::string& confirmation = {})
    {
        login.m_strUserName = user;
        login.m_strPassword = password;
        login.m_strConfirmation = confirmation;
        return login.OnOK();
    }

    TestHome home;
    std::string folder = home.Path("MESSAGE/");
    std::vector<std::string> messages;
};

TEST_F(LoginTest, NoPasswordMarkerAsksForANewOneAndStoresItsHash)
{
    // The folder is removed to show that creating the dialog brings it back. The password file can
    // therefore be written only after Login().
    std::filesystem::remove(folder);
    auto login = Login();
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    TestHome::Write(PasswordFile("BOB"), ScrambleText("$$void$$"));

    // This refused try switches the dialog to asking for a new password, and the following tries
    // on the same object depend on that.
    EXPECT_FALSE(Ok(*login, "BOB", ""));
    EXPECT_EQ(login->m_bSettingNewPassword, 1);
    EXPECT_FALSE(Ok(*login, "BOB", "Tulip7", "tulip7"));
    EXPECT_FALSE(Ok(*login, "BOB", "$$void$$")) << "the marker is no password";
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "You must enter a new password and confirm it",
                            "Password and confirmation do not match.  Please enter them again.",
                            "Password and confirmation do not match.  Please enter them again.",
                        }));
    EXPECT_TRUE(Ok(*login, "BOB", "Tulip7", "Tulip7"));

    const std::string stored = TestHome::Read(PasswordFile("BOB"));
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_EQ(stored.find("Tulip7"), std::string::npos);
    // ScrambleText undoes itself, so this would find a password that had merely been scrambled.
    EXPECT_EQ(ScrambleText(stored).find("Tulip7"), std::string::npos);
    EXPECT_TRUE(Login()->LoginWith("BOB", "Tulip7"));
    EXPECT_FALSE(Login()->LoginWith("BOB", "tulip7"));
}

TEST_F(LoginTest, MarkerWrittenPlainAlsoAsksForAPassword)
{
    // The marker is recognized unscrambled too, and the line end after it is not part of it.
    TestHome::Write(PasswordFile("ANN"), "$$void$$\r\n");
    auto login = Login();
    EXPECT_FALSE(Ok(*login, "ANN", "x"));
    EXPECT_EQ(login->m_bSettingNewPassword, 1);
    EXPECT_FALSE(Login()->LoginWith("ANN", "$$void$$"));
}

TEST_F(LoginTest, OlderScrambledPasswordLogsInOnceMoreAndIsReplacedByAHash)
{
    // The trailing CR LF must not count as part of the password. The comparison is case-sensitive,
    // so "secret" is refused and the file stays as it was for the next try.
    TestHome::Write(PasswordFile("JOE"), ScrambleText("Secret") + "\r\n");
    auto login = Login();
    EXPECT_FALSE(Ok(*login, "JOE", "secret"));
    EXPECT_EQ(messages, std::vector<std::string>{"Invalid password.  Please enter it again."});
    EXPECT_TRUE(Ok(*login, "JOE", "Secret"));
    EXPECT_TRUE(IsPasswordHash(TestHome::Read(PasswordFile("JOE"))));
    EXPECT_TRUE(Login()->LoginWith("JOE", "Secret"));
}

TEST_F(LoginTest, FieldChecksAndNamesCutToEightCharacters)
{
    // The file carries the first eight letters of the twelve-letter name used below, so those rows
    // find it only if the name is cut.
    TestHome::Write(PasswordFile("ABCDEFGH"), HashPassword("pw"));
    const struct
    {
        const char* user;
        const char* password;
        bool bOk;
        const char* message;
    } cases[] = {
        {"", "pw", false, "You must enter a username"},
        {"NOBODY", "pw", false, "There is no password for this user.  See your administrator"},
        {"../MESSAGE/ABCDEFGH", "pw", false, "There is no password for this user.  See your administrator"},
        {"ABCDEFGHIJKL", "", false, "You must enter a password"},
        {"ABCDEFGHIJKL", "PW", false, "Invalid password.  Please enter it again."},
        {"ABCDEFGHIJKL", "pw", true, nullptr},
    };
    for (const auto& c : cases)
    {
        // The list is shared by all rows, so it is emptied to compare the message of this row
        // alone.
        messages.clear();
        auto login = Login();
        EXPECT_EQ(Ok(*login, c.user, c.password), c.bOk) << c.user;
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.user;
    }
    auto login = Login();
    EXPECT_TRUE(login->LoginWith("ABCDEFGHIJKL", "pw"));
    // The shortened name is also written back to the field.
    EXPECT_EQ(login->m_strUserName, "ABCDEFGH");
}

TEST_F(LoginTest, NewPasswordThatCannotBeStoredRefusesTheLoginAndKeepsTheFile)
{
    auto login = Login();
    TestHome::Write(PasswordFile("BOB"), ScrambleText("$$void$$"));
    EXPECT_FALSE(Ok(*login, "BOB", "a"));
    {
        // No file may grow: every write fails, as on a full disk (the superuser too).
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Just the soft limit is lowered. The hard limit stays, so the saved value can be put back
        // afterwards.
        rlimit none = saved;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        EXPECT_FALSE(Ok(*login, "BOB", "new", "new"));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(messages.back(), "The new password could not be saved.  See your administrator");
    // The marker is still in place, so the user can try again. The same dialog does so below, once
    // files may grow again.
    EXPECT_EQ(TestHome::Read(PasswordFile("BOB")), ScrambleText("$$void$$"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";
    EXPECT_TRUE(Ok(*login, "BOB", "new", "new"));
}

TEST_F(LoginTest, WindowShowsTheConfirmationWhenANewPasswordIsNeeded)
{
    TestHome::Write(PasswordFile("BOB"), ScrambleText("$$void$$"));
    auto login = Login();
    // The window works on the dialog object by reference, so login must outlive it.
    CLoginDlgWindow window(*login);
    window.show();
    EXPECT_FALSE(window.GetConfirmationEdit()->isVisible());
    window.GetUserNameEdit()->setText("BOB");
    window.GetPasswordEdit()->setText("Tulip7");
    // The first click is refused because the file holds the marker. The window stays open and now
    // shows the confirmation field, while the second click stores the hash and accepts.
    window.GetOkButton()->click();
    EXPECT_TRUE(window.GetConfirmationEdit()->isVisible());
    EXPECT_TRUE(window.isVisible());
    window.GetConfirmationEdit()->setText("Tulip7");
    window.GetOkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(IsPasswordHash(TestHome::Read(PasswordFile("BOB"))));
}

} // namespace
