// Several processes writing one settings file back, as the workstations of a station do on their
// shared home folder.
#include "core/settings/CIniCache.h"
#include "core/settings/IniFileAccess.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

// A forked process that runs the body and exits with its result. The two sides step each other
// along through two pipes; every wait is bounded, and a child still there at the end is killed.
class ChildProcess
{
public:
    explicit ChildProcess(const std::function<int(ChildProcess&)>& body)
    {
        if (::pipe(m_toChild) != 0 || ::pipe(m_toParent) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            m_isChild = true;
            ::_exit(body(*this));
        }
    }
    ~ChildProcess()
    {
        if (m_pid > 0 && !m_joined)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_toChild[0], m_toChild[1], m_toParent[0], m_toParent[1]})
            if (fd >= 0)
                ::close(fd);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal() { (void)!::write(m_isChild ? m_toParent[1] : m_toChild[1], "x", 1); }
    // False when the other side did not signal in time or has gone.
    bool Wait(std::chrono::milliseconds bound)
    {
        pollfd in{m_isChild ? m_toChild[0] : m_toParent[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            const int ready = ::poll(&in, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            char c;
            return ready == 1 && ::read(in.fd, &c, 1) == 1;
        }
    }
    // Stops the child and waits until it is stopped.
    bool Stop()
    {
        int status = 0;
        return ::kill(m_pid, SIGSTOP) == 0 && WaitForStatus(WUNTRACED, status, 10s) && WIFSTOPPED(status);
    }
    bool Continue() { return ::kill(m_pid, SIGCONT) == 0; }
    // The child's exit status, or -1 when it did not exit normally within the bound.
    int Join(std::chrono::milliseconds bound)
    {
        int status = 0;
        if (!WaitForStatus(0, status, bound))
            return -1;
        m_joined = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    bool WaitForStatus(int options, int& status, std::chrono::milliseconds bound)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const pid_t done = ::waitpid(m_pid, &status, options | WNOHANG);
            if (done == m_pid)
                return true;
            if (done < 0)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_isChild = false;
    bool m_joined = false;
};

std::set<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The child's body: takes the file's write lock, says so, and holds it until told to go on.
int HoldWriteLock(ChildProcess& self, const std::string& path)
{
    const CIniWriteLock lock(path, 10s);
    if (!lock.Held())
        return 1;
    self.Signal();
    return self.Wait(60s) ? 0 : 2;
}

class IniSharedWriteBack : public ::testing::Test
{
protected:
    // The file "[S] old=1", its lock taken by another process that holds it until signalled;
    // null when that process did not take it.
    std::unique_ptr<ChildProcess> HoldTheFileElsewhere()
    {
        TestFolder::Write(path, "[S]\r\nold=1\r\n");
        auto holder = std::make_unique<ChildProcess>([this](ChildProcess& self) { return HoldWriteLock(self, path); });
        return holder->Started() && holder->Wait(10s) ? std::move(holder) : nullptr;
    }
    // The store's reports of files it could not write go into reported, what they say into said.
    void NoteReports(CIniCache& ini)
    {
        ini.m_reportWriteFailure = [this](const std::string& failed, const std::string& what) {
            reported.push_back(failed);
            said.push_back(what);
        };
    }

    TestFolder folder;
    std::string path = folder.Path("System.ini");
    std::vector<std::string> reported;
    std::vector<std::string> said;
};
} // namespace

TEST_F(IniSharedWriteBack, ProcessesWritingBackTogetherKeepEveryKey)
{
    constexpr int kWriters = 6;
    constexpr int kKeys = 30;
    const std::string fileOwn = "; shared by every workstation\r\n"
                                "[Station]\r\n"
                                "Name=Test\r\n"
                                "\r\n"
                                "; the writers' keys follow\r\n"
                                "[Common]\r\n"
                                "Shared=1\r\n";
    TestFolder::Write(path, fileOwn);
    auto sectionOf = [](int writer, int key) {
        return key % 2 ? "Writer " + std::to_string(writer) : std::string("Common");
    };
    auto keyOf = [](int writer, int key) { return "W" + std::to_string(writer) + "K" + std::to_string(key); };

    // The writers start together: each waits until the gate's write ends are all closed.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.push_back(std::make_unique<ChildProcess>([&, w](ChildProcess&) {
            ::close(gate[1]);
            char c;
            (void)!::read(gate[0], &c, 1);
            CIniCache store;
            for (int k = 0; k < kKeys; ++k)
            {
                store.PutIntFromFile(sectionOf(w, k), keyOf(w, k), k, path);
                store.FlushFile(path, false);
            }
            // A write-back that gave up left the file dirty: later passes write it.
            const int index = store.GetFileIndex(path);
            for (int pass = 0; pass < 20 && store.IsFileDirty(index); ++pass)
                store.FlushFile(path, false);
            return store.IsFileDirty(index) ? 1 : 0;
        }));
    ::close(gate[0]);
    ::close(gate[1]);
    for (const auto& writer : writers)
    {
        ASSERT_TRUE(writer->Started());
        EXPECT_EQ(writer->Join(90s), 0);
    }

    EXPECT_TRUE(TestFolder::Read(path).starts_with(fileOwn));
    CIniCache reread;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(reread.GetIntFromFile(sectionOf(w, k), keyOf(w, k), -1, path, false), k)
                << keyOf(w, k);
    // No writer left a temporary file behind.
    EXPECT_EQ(FolderEntries(folder.Dir()), (std::set<std::string>{"System.ini", "System.ini.lck"}));
}

TEST_F(IniSharedWriteBack, WriterGivesUpWhileAStoppedProcessHoldsTheLockAndWritesAtTheNextPass)
{
    TestFolder::Write(path, "; theirs\r\n[S]\r\nold=1\r\n");
    ChildProcess holder([&](ChildProcess& self) { return HoldWriteLock(self, path); });
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(holder.Wait(10s));
    ASSERT_TRUE(holder.Stop());

    std::atomic<uint64_t> now{0};
    CIniCache ini{[&now] { return now.load(); }};
    ini.PutStringFromFile("S", "mine", "2", path);
    now = 7000;
    ini.FlushIfDue(1);
    ini.WaitForFlush();
    EXPECT_EQ(TestFolder::Read(path), "; theirs\r\n[S]\r\nold=1\r\n");
    EXPECT_TRUE(ini.IsFileDirty(ini.GetFileIndex(path)));

    ASSERT_TRUE(holder.Continue());
    holder.Signal();
    ASSERT_EQ(holder.Join(10s), 0);
    now = 12000;
    ini.FlushIfDue(1);
    ini.WaitForFlush();
    EXPECT_EQ(TestFolder::Read(path), "; theirs\r\n[S]\r\nold=1\r\nmine=2\r\n");
    EXPECT_FALSE(ini.IsFileDirty(ini.GetFileIndex(path)));
}

// A write-back on the caller's thread that cannot take the lock says so, to the caller and to the
// program's report, and keeps the change for the next write-back.
TEST_F(IniSharedWriteBack, AFlushThatCannotTakeTheLockTellsTheCallerAndTheNextWritesTheChange)
{
    const auto holder = HoldTheFileElsewhere();
    ASSERT_NE(holder, nullptr);

    CIniCache ini;
    NoteReports(ini);
    ini.PutStringFromFile("S", "mine", "2", path);
    EXPECT_FALSE(ini.FlushFile(path, false, 0));
    EXPECT_EQ(reported, std::vector<std::string>{path});
    EXPECT_EQ(TestFolder::Read(path), "[S]\r\nold=1\r\n");
    EXPECT_TRUE(ini.IsFileDirty(ini.GetFileIndex(path)));

    holder->Signal();
    ASSERT_EQ(holder->Join(10s), 0);
    EXPECT_TRUE(ini.FlushFile(path, false));
    EXPECT_EQ(TestFolder::Read(path), "[S]\r\nold=1\r\nmine=2\r\n");
    EXPECT_FALSE(ini.IsFileDirty(ini.GetFileIndex(path)));
    EXPECT_EQ(reported.size(), 1u);
}

// A write-back on the window's thread does not wait for another writer: it gives up at once, and
// the next timed flush, due at once, writes the change off that thread as soon as the lock is free.
TEST_F(IniSharedWriteBack, AWriteTheCallerCouldNotMakeIsMadeByTheNextTimedFlush)
{
    const auto holder = HoldTheFileElsewhere();
    ASSERT_NE(holder, nullptr);

    const uint64_t now = 0;
    CIniCache ini{[&now] { return now; }};
    NoteReports(ini);
    ini.PutStringFromFile("S", "mine", "2", path);
    EXPECT_FALSE(ini.FlushFile(path, false));
    EXPECT_EQ(reported, std::vector<std::string>{path});

    holder->Signal();
    ASSERT_EQ(holder->Join(10s), 0);
    ini.FlushIfDue(1);
    ini.WaitForFlush();
    EXPECT_EQ(TestFolder::Read(path), "[S]\r\nold=1\r\nmine=2\r\n");
    EXPECT_FALSE(ini.IsFileDirty(ini.GetFileIndex(path)));
}

// The last write-back at shutdown says which files it could not write.
TEST_F(IniSharedWriteBack, FlushAllTellsEveryFileItCouldNotWrite)
{
    const auto holder = HoldTheFileElsewhere();
    ASSERT_NE(holder, nullptr);

    const std::string other = folder.Path("user.ini");
    CIniCache ini;
    NoteReports(ini);
    ini.PutStringFromFile("S", "mine", "2", path);
    ini.PutStringFromFile("S", "mine", "3", other);
    EXPECT_FALSE(ini.FlushAll());
    EXPECT_EQ(reported, std::vector<std::string>{path});
    EXPECT_EQ(TestFolder::Read(path), "[S]\r\nold=1\r\n");
    EXPECT_TRUE(ini.IsFileDirty(ini.GetFileIndex(path)));
    EXPECT_EQ(TestFolder::Read(other), "\r\n[S]\r\nmine=3\r\n");
    holder->Signal();
    EXPECT_EQ(holder->Join(10s), 0);
}

// Each write-back that cannot write says why and what became of the change: the caller's keeps
// it for the next write-back, the last one at shutdown loses it (its callers drop the files
// next), and a trying one, which a caller runs at every pass, gives up without a word and leaves
// it to the next timed flush. Once the lock is free the trying one writes.
TEST_F(IniSharedWriteBack, EachWriteBackThatCannotWriteSaysWhyAndWhatBecameOfTheChange)
{
    const auto holder = HoldTheFileElsewhere();
    ASSERT_NE(holder, nullptr);
    const std::string refused = folder.Path("refused.ini");
    std::filesystem::create_directories(refused); // a folder stands where the file would be

    const uint64_t now = 0;
    CIniCache ini{[&now] { return now; }};
    NoteReports(ini);
    ini.PutStringFromFile("S", "mine", "2", path);
    ini.PutStringFromFile("S", "mine", "3", refused);
    const std::string held = "Settings file " + path + " could not be written: another write-back or writer held it. ";
    const std::string disk = "Settings file " + refused + " could not be written: it could not be read or replaced. ";
    struct Case
    {
        const char* name;
        std::function<bool()> writeBack;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"on the caller's thread, lock held", [&] { return ini.FlushFile(path, false, 0); },
         {held + "Its changes wait for the next write-back."}},
        {"on the caller's thread, disk refused", [&] { return ini.FlushFile(refused, false, 0); },
         {disk + "Its changes wait for the next write-back."}},
        {"the last, at shutdown", [&] { return ini.FlushAll(); },
         {held + "Its changes are lost.", disk + "Its changes are lost."}},
        {"trying", [&] { return ini.TryFlushFile(path); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        said.clear();
        EXPECT_FALSE(c.writeBack());
        std::sort(said.begin(), said.end());
        EXPECT_EQ(said, c.says);
        EXPECT_EQ(TestFolder::Read(path), "[S]\r\nold=1\r\n");
        EXPECT_TRUE(ini.IsFileDirty(ini.GetFileIndex(path)));
    }

    holder->Signal();
    ASSERT_EQ(holder->Join(10s), 0);
    EXPECT_TRUE(ini.TryFlushFile(path));
    EXPECT_EQ(TestFolder::Read(path), "[S]\r\nold=1\r\nmine=2\r\n");
}
