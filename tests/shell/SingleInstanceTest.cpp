/*
 * Checks that one copy of the program runs per user and display, and that a later copy brings the
 * first to the front and ends. The first copy lives in the test process, while later ones are real
 * helper processes whose exit code and output are examined. They find each other through a local
 * socket whose path is built from the runtime folder, the user id and the display. The fixture
 * therefore replaces both environment variables before any copy starts and restores them
 * afterwards.
 */
#include "AppTestSupport.h"

#include "shell/startup/CSingleInstance.h"

#include <QWidget>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// The program's copies of this test meet in the test's own runtime folder, whose path is kept
// short: a socket's path has room for little more than 100 characters.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a string literal.
        char folder[] = "/tmp/qvrunXXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        runtime = folder;
        for (const char* name : {"XDG_RUNTIME_DIR", "DISPLAY"})
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("DISPLAY", ":7", 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("DISPLAY");
        // Only variables that had a value were saved; the others stay unset, as they were before
        // the test.
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::filesystem::remove_all(runtime);
    }

    TestHome home;
    std::string runtime;
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(SingleInstanceTest, SecondCopyRaisesTheFirstAndEndsUnlessAllowed)
{
    TestApp first(home.Path());
    QWidget mainWindow;
    first.app->m_pMainWnd = &mainWindow;
    mainWindow.showMinimized();
    // Both calls must succeed before the helpers start, so that there is a first copy for them to
    // meet.
    ASSERT_TRUE(first.app->CheckSingleInstance(false));
    ASSERT_TRUE(first.app->RegisterWindowClass());

    std::string said;
    // The helper's argument says whether a second copy is allowed. With "1" it runs on, returns 0
    // and leaves the first copy's window minimized.
    EXPECT_EQ(RunTestHelper({kInstanceHelper, "1"}, &said), 0) << "allowed beside the first";
    EXPECT_TRUE(mainWindow.isMinimized());
    EXPECT_EQ(said, "");

    EXPECT_EQ(RunTestHelper({kInstanceHelper, "0"}, &said), 1) << "hands over and ends";
    EXPECT_FALSE(mainWindow.isMinimized());
    // One line, so that a start from a terminal does not seem to have done nothing.
    EXPECT_EQ(said, std::string(CQVApp::kRaisedRunningCopyText) + "\n");

    // Gives up the first copy's place: the same "0" that returned 1 above now returns 0.
    first.app->ExitInstance();
    EXPECT_EQ(RunTestHelper({kInstanceHelper, "0"}), 0) << "the first copy has ended";
}

TEST_F(SingleInstanceTest, SocketLeftByACopyThatDiedIsTakenOver)
{
    const QString name = CSingleInstance::DefaultServerName();
    ASSERT_EQ(name.toStdString(), runtime + "/Fennimar32Class-" + std::to_string(::getuid()) + "-_7");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    // Binding creates the socket's file and closing the descriptor does not remove it, so a file
    // stays behind that nobody answers.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    CSingleInstance instance(name);
    EXPECT_FALSE(instance.RaiseRunningCopy());
    EXPECT_TRUE(instance.Listen());

    // The first instance is still in scope and listening, so its socket must not be treated like
    // the dead one above.
    CSingleInstance second(name);
    EXPECT_FALSE(second.Listen()) << "a live first copy keeps its place";
}

TEST_F(SingleInstanceTest, OneNamePerUserAndDisplay)
{
    const QString folder = QString::fromStdString(runtime);
    const std::string name = CSingleInstance::ServerNameFor(1000, ":0", folder).toStdString();
    EXPECT_EQ(name, runtime + "/Fennimar32Class-1000-_0");
    EXPECT_NE(CSingleInstance::ServerNameFor(1001, ":0", folder).toStdString(), name);
    EXPECT_NE(CSingleInstance::ServerNameFor(1000, ":1", folder).toStdString(), name);
    // Slashes and colons of the display become underscores, so "../x/y" gives ".._x_y" and the
    // name cannot leave the runtime folder.
    EXPECT_EQ(CSingleInstance::ServerNameFor(1000, "../x/y", folder).toStdString(),
              runtime + "/Fennimar32Class-1000-.._x_y");
    EXPECT_EQ(CSingleInstance::ServerNameFor(1000, "", "").toStdString(), "Fennimar32Class-1000-none");
}

} // namespace
