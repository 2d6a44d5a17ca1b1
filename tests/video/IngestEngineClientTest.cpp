/*
 * Tests the client of an ingest engine and the control of the engine's helper programs. The client
 * talks over TCP to a peer inside the test, which can be told to send a bad status, a wrong count
 * or oversized text; the tests check the data, the error text and whether the connection lasts.
 * The program tests run renamed copies of a system tool as real processes and look them up in
 * /proc. They share one machine-wide name space, so a lock file makes them take turns.
 */
#include "peers/IngestEnginePeer.h"
#include "peers/TcpPeer.h"
#include "platform/Processes.h"
#include "video/VirgoIngest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <optional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const std::string kTestKey = "test-key-14chr";

// Connects in its constructor, where GoogleTest's ASSERT macros cannot be used because they
// return. A failed connection is therefore recorded and the test carries on.
struct ConnectedControl
{
    explicit ConnectedControl(IngestEnginePeer& engine, int nTimeoutMs = 2000) : control(kTestKey)
    {
        EXPECT_TRUE(control.Connect("127.0.0.1", engine.Port(), nTimeoutMs)) << control.GetLastError();
    }
    Virgo::vIngestCtrl control;
};

// Empties the list from the front, so the order is that of the replies. A null list gives an empty
// vector, the same as a list without items.
std::vector<std::string> Drain(std::unique_ptr<Virgo::TextList> pList)
{
    std::vector<std::string> texts;
    while (pList && pList->Size() > 0)
        texts.push_back(*pList->Pop());
    return texts;
}

} // namespace

TEST(IngestEngineClient, ChallengeIsAnsweredWithTheKeyAndRejectedStatusLeavesItUnconnected)
{
    IngestEnginePeer engine(kTestKey);
    {
        ConnectedControl right(engine);
        EXPECT_TRUE(right.control.IsConnected());
        EXPECT_EQ(Virgo::ChallengeAnswer("a", "b"), "187ef4436122d1cc2f40dc2b92f0eba0"); // MD5("ab")
    }

    // The wrong key is as long as the right one, so the refusal must come from its content.
    Virgo::vIngestCtrl wrongKey("another-key-14");
    EXPECT_FALSE(wrongKey.Connect("127.0.0.1", engine.Port(), 2000));
    EXPECT_FALSE(wrongKey.IsConnected());
    EXPECT_EQ(wrongKey.GetLastError(), "Failed challenge-response - not vCardEngine on that port!");

    // The key is right this time, but a status other than success must still end in the same error
    // and no connection.
    engine.nChallengeStatus = 7;
    Virgo::vIngestCtrl rejected(kTestKey);
    EXPECT_FALSE(rejected.Connect("127.0.0.1", engine.Port(), 2000));
    EXPECT_FALSE(rejected.IsConnected());
    EXPECT_EQ(rejected.GetLastError(), "Failed challenge-response - not vCardEngine on that port!");
    // Nothing goes out without a connection.
    EXPECT_FALSE(rejected.Ping());
    EXPECT_EQ(rejected.GetChannelList(), nullptr);

    // Nothing listens on the free port, so the system refuses at once. The error is given with its
    // Winsock number and name, although this test uses POSIX calls.
    Virgo::vIngestCtrl refused(kTestKey);
    EXPECT_FALSE(refused.Connect("127.0.0.1", TcpPeer::FreePort(), 2000));
    EXPECT_EQ(refused.GetLastError(), "Connection failed code=10061 [WSAECONNREFUSED: The attempt to connect was "
                                      "forcefully rejected.]");
}

TEST(IngestEngineClient, RepliesAreReadByTheirExactByteCounts)
{
    IngestEnginePeer engine(kTestKey);
    // An empty name comes first, so a length of zero must not be taken for the end of the list.
    // The long names follow each other directly: one byte too many or too few would spoil the
    // next.
    engine.channels = {"", std::string(1000, 'a'), std::string(1001, 'b'), "Ch 4"};
    engine.presets = {{"prov", "HD 1080", "-x 1"}, {"prov", "SD", "-x 2"}};
    engine.sources = {"SDI 1", "SDI 2"};
    ConnectedControl client(engine);
    Virgo::vIngestCtrl& control = client.control;

    // Ping reads nothing back: were it to wait for a reply, the following replies would slip.
    EXPECT_TRUE(control.Ping());
    Virgo::EngineStatus status;
    ASSERT_TRUE(control.GetStatus(status));
    // The peer fills the block with a counting pattern that starts again after 255, so a shifted
    // or lost byte shows at its position.
    for (size_t i = 0; i < status.bytes.size(); ++i)
        ASSERT_EQ(status.bytes[i], static_cast<uint8_t>(i));
    EXPECT_EQ(Drain(control.GetChannelList()), engine.channels);
    EXPECT_TRUE(control.SelectChannel("Ch 4"));

    std::unique_ptr<Virgo::PresetList> pPresets = control.GetEncoderPresetList();
    ASSERT_NE(pPresets, nullptr);
    ASSERT_EQ(pPresets->Size(), 2u);
    const auto first = pPresets->Pop();
    EXPECT_EQ(first->strProvider, "prov");
    EXPECT_EQ(first->strPresetName, "HD 1080");
    EXPECT_EQ(first->strCommandLine, "-x 1");

    std::unique_ptr<Virgo::SourceList> pSources = control.GetSourceList();
    ASSERT_NE(pSources, nullptr);
    const auto source = pSources->Pop();
    EXPECT_EQ(source->Name(), "SDI 1");
    EXPECT_EQ(source->Width(), 720);
    EXPECT_EQ(source->Height(), 480);

    // An argument follows its command after a tab. The list also shows that Ping did reach the
    // peer, although it brings no reply.
    const std::vector<std::string> expected = {"Ping", "GetStatus", "GetChannelList", "SelectChannel\tCh 4",
                                               "GetEncoderPresetList", "GetSourceList"};
    EXPECT_EQ(engine.Requests(), expected);
}

TEST(IngestEngineClient, EmptyBrokenAndOversizedListReplies)
{
    struct Case
    {
        // The count the peer announces, which may differ from the number of names it sends. It is
        // left unset where the announced count is not the point.
        std::optional<int32_t> count;
        std::vector<std::string> channels;
        bool bList;            // a list comes back
        size_t nItems;         // with this many items
        bool bStillConnected;  // the connection stays
        const char* error;     // the start of the error text, when the request fails
    };
    // One byte over the limit, the shortest name that has to be refused.
    const std::string bigName(static_cast<size_t>(Virgo::kMaxTextBytes) + 1, 'x');
    // A count of zero or less gives no list but is no failure. An excessive count or length drops
    // the connection, since the remaining bytes would be read as the next reply. Names read before
    // the failure are kept, as with "a" ahead of the oversized one.
    const Case cases[] = {
        {0, {}, false, 0, true, ""},
        {-3, {}, false, 0, true, ""},
        {Virgo::kMaxListCount + 1, {}, false, 0, false, "Command [GetChannelList] failed code=10040"},
        {std::nullopt, {"a", bigName}, true, 1, false, "Command [GetChannelList] failed code=10040"},
        // Two announced, one sent: the time-out ends the wait, the one read is kept.
        {2, {"only"}, true, 1, true, "Command [GetChannelList] failed code=10060"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count.value_or(-1));
        IngestEnginePeer engine(kTestKey);
        engine.channelCount = c.count;
        engine.channels = c.channels;
        // The short time-out matters for the last case, which has to wait it out in full.
        ConnectedControl client(engine, 300);
        std::unique_ptr<Virgo::TextList> pList = client.control.GetChannelList();
        EXPECT_EQ(pList != nullptr, c.bList);
        if (pList)
        {
            EXPECT_EQ(pList->Size(), c.nItems);
        }
        EXPECT_EQ(client.control.IsConnected(), c.bStillConnected);
        // This compares only the start of the text. An empty prefix matches anything, so the rows
        // without a failure leave the text open.
        EXPECT_EQ(client.control.GetLastError().rfind(c.error, 0), 0u) << client.control.GetLastError();
    }
}

TEST(IngestEngineClient, KeyFileMustBeOwnerOnly)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ingestkey" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "key").string();
    // The temporary stream closes at the end of the statement, so the content is on disk before it
    // is read. The second line must not become part of the key.
    std::ofstream(path) << "secret-key-14c\nignored\n";
    std::string key, error;
    ::chmod(path.c_str(), 0644);
    EXPECT_FALSE(Virgo::ReadClientKeyFile(path, key, error));
    // The error may be logged or shown, so it must not repeat any of the file's content.
    EXPECT_EQ(error.find("secret"), std::string::npos);
    EXPECT_TRUE(key.empty());
    ::chmod(path.c_str(), 0600);
    EXPECT_TRUE(Virgo::ReadClientKeyFile(path, key, error)) << error;
    EXPECT_EQ(key, "secret-key-14c");
    std::filesystem::remove_all(folder);
}

namespace
{

// The ids of processes whose executable file is named so, with their owners.
std::vector<std::pair<pid_t, uid_t>> ProcessesNamed(const std::string& name)
{
    std::vector<std::pair<pid_t, uid_t>> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::string id = entry.path().filename().string();
        // /proc also holds entries that are not processes; only purely numeric names are process
        // ids.
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process can end between listing and reading, and the links of other users' processes
        // may be unreadable. The error code form skips these instead of throwing.
        std::error_code code;
        const auto target = std::filesystem::read_symlink(entry.path() / "exe", code);
        struct stat status{};
        // The owner of a /proc directory is normally the user the process runs as.
        if (!code && target.filename() == name && ::stat(entry.path().c_str(), &status) == 0)
            found.emplace_back(std::stoi(id), status.st_uid);
    }
    return found;
}

class EngineProgramsTest : public ::testing::Test
{
protected:
    EngineProgramsTest()
    {
        // The programs are counted by name over the whole machine: tests of this group that run
        // at the same time in other processes would see each other's programs, so they take turns.
        turnLock = ::open((std::filesystem::temp_directory_path() / "engineapps.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (turnLock >= 0)
            ::flock(turnLock, LOCK_EX);
        folder = std::filesystem::temp_directory_path() / ("engineapps" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Other users must be able to enter the folder and run the copies, as one test starts a
        // program under another user id.
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        for (const char* name : {"vCard", "vShareMgr", "vTallwick"})
        {
            // The copies of sleep have the names being searched for, and a process is matched by
            // the name of its executable file. The argument 300 ends them after five minutes even
            // if cleanup does not happen.
            std::filesystem::copy_file("/bin/sleep", folder / name, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::permissions(folder / name, std::filesystem::perms(0755));
        }
        apps.bEnabled = true;
        apps.strVCardSpawn = (folder / "vCard").string() + " 300";
        apps.strVShareMgrSpawn = (folder / "vShareMgr").string() + " 300";
        apps.strVIngestSpawn = (folder / "vTallwick").string() + " 300";
        apps.nSettleMs = 0;
    }
    ~EngineProgramsTest() override
    {
        // Each successful call is followed by another until none is left to end. This comes before
        // the folder is removed and the lock released, so the next test starts with no leftovers.
        for (const char* name : {"vCard", "vShareMgr", "vTallwick"})
            while (KillProcessByName(name, false, 1000) == kProcessTerminated)
                ;
        std::filesystem::remove_all(folder);
        // Closing the descriptor also releases the lock.
        if (turnLock >= 0)
            ::close(turnLock);
    }
    CProcessHandle Start(const std::string& name) { return RunProgramArguments({(folder / name).string(), "300"}); }

    // Stays -1 if the lock file cannot be opened; the tests then run without taking turns.
    int turnLock = -1;
    std::filesystem::path folder;
    MAREX_APPS apps;
    std::vector<std::string> log;
    // The callback appends to the fixture's log and must not be used after the fixture is gone.
    std::function<void(const std::string&)> Log() { return [this](const std::string& text) { log.push_back(text); }; }
};

} // namespace

TEST_F(EngineProgramsTest, ResetRestartsTheProgramsAndLeavesTheShareManagerAlone)
{
    CProcessHandle card = Start("vCard");
    CProcessHandle share = Start("vShareMgr");
    ASSERT_TRUE(card && share);

    // With false, running programs are ended and started again; the call with true further down
    // only starts what is missing.
    RestartMarexApps(apps, false, Log());

    // The running engine program was ended and a new one started; the share manager, not
    // managed without its windows, still runs; the missing ingest program was started.
    EXPECT_EQ(card.Wait(), 128 + SIGTERM);
    EXPECT_TRUE(share.IsRunning());
    ASSERT_EQ(ProcessesNamed("vCard").size(), 1u);
    EXPECT_NE(ProcessesNamed("vCard")[0].first, card.GetPid());
    EXPECT_EQ(ProcessesNamed("vTallwick").size(), 1u);
    EXPECT_EQ(ProcessesNamed("vShareMgr").size(), 1u);
    EXPECT_GE(log.size(), 3u);

    // Only starting missing ones leaves running programs as they are.
    const pid_t restarted = ProcessesNamed("vCard")[0].first;
    RestartMarexApps(apps, true, Log());
    ASSERT_EQ(ProcessesNamed("vCard").size(), 1u);
    EXPECT_EQ(ProcessesNamed("vCard")[0].first, restarted);
}

TEST_F(EngineProgramsTest, AnotherUsersProgramIsNeverEnded)
{
    // Only root can switch to another user id, so the test is skipped for everyone else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to start a program as another user";
    // setpriv replaces itself with the stand-in, so the other user's process has its name.
    CProcessHandle foreign = RunProgramArguments(
        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", (folder / "vCard").string(), "300"});
    ASSERT_TRUE(foreign);
    // Bounded wait for the exec to have happened.
    for (int n = 0; n < 100000 && ProcessesNamed("vCard").empty(); ++n)
        std::this_thread::yield();
    ASSERT_EQ(ProcessesNamed("vCard").size(), 1u);

    apps.strVShareMgrSpawn.clear();
    apps.strVIngestSpawn = "vTallwick 300"; // a bare name is refused
    RestartMarexApps(apps, false, Log());

    EXPECT_TRUE(foreign.IsRunning());
    const auto cards = ProcessesNamed("vCard");
    // The foreign process is still there and the restart has added one of its own, which makes
    // two.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_TRUE(ProcessesNamed("vTallwick").empty());
    ::kill(foreign.GetPid(), SIGKILL);
    // Collects the ended child so that it does not remain as a zombie. The test ends this process
    // itself, since it belongs to another user.
    foreign.Wait();
}
