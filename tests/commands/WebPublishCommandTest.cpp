// The Web Publish line: the story copy and its description dropped into the capture in-folder in
// the order a watcher of that folder relies on, the recorded name put into the story, the
// records and the editor's chooser.
#include "MessageCommandTestSupport.h"

#include "commands/CCommandWeb.h"
#include "core/StationConfig.h"
#include "core/records/TaggedRecord.h"
#include "core/CTextFileHeader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

using LoggedWeb = LoggedMessageLine<CCommandWeb>;

// The capture service's view of its in-folder: every file written and closed, and every file
// renamed into it, in the order they happened.
class InFolderWatcher
{
public:
    // The non-blocking flag lets Events() drain the queue and return instead of waiting for more.
    // Renames arrive as IN_MOVED_TO and files written in place as IN_CLOSE_WRITE, which is how a
    // test tells the two ways of delivering a file apart.
    explicit InFolderWatcher(const std::string& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~InFolderWatcher()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsWatching() const { return m_fd >= 0; }

    // "closed <name>" and "moved <name>" for the events so far.
    std::vector<std::string> Events()
    {
        // The bytes are read through inotify_event pointers, so the buffer needs that type's
        // alignment.
        alignas(inotify_event) char buffer[16384];
        // One read can return several events packed together, hence the inner loop. Once the queue
        // is empty the read returns -1 and the outer loop ends.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;)
            {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
                // The kernel pads the name with null bytes, so it is taken as a C string; len is 0
                // when an event carries no name.
                const std::string name = pEvent->len ? pEvent->name : "";
                m_events.push_back(((pEvent->mask & IN_MOVED_TO) ? "moved " : "closed ") + name);
                // Events vary in size: len counts the padding too, so stepping by the length of
                // the name itself would land inside the padding.
                at += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        // The list grows from call to call, so a later call returns the earlier events as well.
        return m_events;
    }

private:
    int m_fd;
    std::vector<std::string> m_events;
};

// Splits on CRLF. A closing CRLF adds no extra empty line, but an empty line in between counts:
// "A\r\n\r\n" gives "A" and "". Text after the last CRLF is kept as a line, and empty text gives
// no lines.
std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();)
    {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

class WebPublishCommandTest : public MessageCommandFixture
{
protected:
    WebPublishCommandTest()
    {
        // Both folders end in a slash because the tests append file names to them directly.
        source = folder.Path("src/");
        in = folder.Path("in/");
        ini.PutString("Web Publish Automation Deck 1", "Import Source Path", source);
        ini.PutString("Web Publish Automation Deck 1", "Import In Path", in);
        ini.PutString("Automation Deck 1", "RecordByNameLastName", "/audio/NEWS0900.wav");
        message.strSiteName = "KXYZ";
        message.nSiteNumber = 12;
        // Reads the member when called, so a test can change the user between two runs.
        message.LoggedInUser = [this] { return user; };
        // The list holds ANNABELL while the logged-in user is ANNABELLE, yet the description is
        // expected to carry 17. The lookup therefore has to accept the shortened name, and not
        // simply take the first or last entry.
        message.GetStationConfig = [](STATION_CONFIG& config) {
            const struct
            {
                const char* name;
                int nNumber;
            } users[] = {{"ZED", 3}, {"ANNABELL", 17}, {"BOB", 5}};
            config.nUserCount = 0;
            for (const auto& entry : users)
            {
                USER_ENTRY& slot = config.users[config.nUserCount++];
                std::strncpy(slot.szName, entry.name, sizeof slot.szName - 1);
                slot.nUserNumber = entry.nNumber;
            }
        };
    }

    // A story with a header holding the slug and the first two user fields, then its body.
    void WriteStory(const std::string& name, const std::string& slug, const std::string& body)
    {
        // The header goes to disk first and the body is appended after it. A failed ASSERT here
        // leaves this helper but does not stop the calling test.
        CTextFileHeader header;
        header.Slug = slug;
        header.User[0] = "first";
        header.User[1] = "second";
        ASSERT_TRUE(header.WriteToPath(source + name));
        std::ofstream(source + name, std::ios::binary | std::ios::app) << body;
    }

    // Action and command are plain ints here and are narrowed to the bytes the line stores.
    // Command 0 is the one written as "Add"; a test that needs another sets it afterwards.
    LoggedWeb& PutWeb(const std::string& path, int nAction)
    {
        LoggedWeb& line = PutLine<CCommandWeb>(0);
        line.m_strFilePath = path;
        line.m_strAlias = "NEWSDESK";
        line.m_nCommand = 0;
        line.m_nAction = static_cast<uint8_t>(nAction);
        return line;
    }

    void Run(LoggedWeb& line)
    {
        playlist->m_nCurrentCommand = 0;
        line.m_bDone = 1;
        EXPECT_EQ(line.Process(0), 1);
        EXPECT_EQ(playlist->m_nCurrentCommand, 1);
    }

    // Directory iteration has no set order, so the names are sorted. That puts .dat directly
    // before the .txt of the same base, and "FIRE_140709.dat" before "FIRE_140709_A.dat", because
    // '.' sorts before '_'.
    std::vector<std::string> InFolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(in))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string source;
    std::string in;
    std::string user = "ANNABELLE";
};

TEST_F(WebPublishCommandTest, ThreePublishesInOneSecondGiveThreeWholePairsTextFirst)
{
    WriteStory("fire.txt", "FIRE", "Fire on Main Street.\r\n");
    // The watch has to exist before the first publish, since inotify reports nothing that happened
    // earlier.
    InFolderWatcher watcher(in);
    ASSERT_TRUE(watcher.IsWatching());
    LoggedWeb& line = PutWeb("fire.txt", CCommandWeb::kActionPublish);
    for (int n = 0; n < 3; ++n)
        Run(line);

    // The three runs share the time 14:07:09, so the second and third need a letter to keep their
    // names apart.
    const std::vector<std::string> bases = {"FIRE_140709", "FIRE_140709_A", "FIRE_140709_B"};
    std::vector<std::string> expected;
    for (const std::string& base : bases)
        expected.insert(expected.end(), {base + ".dat", base + ".txt"});
    EXPECT_EQ(InFolderNames(), expected) << "no temporary file is left behind";

    const std::vector<std::string> events = watcher.Events();
    // Gives events.size() for an event that never happened. The checks below rely on that value to
    // mean "absent".
    const auto indexOf = [&events](const std::string& event) {
        return std::find(events.begin(), events.end(), event) - events.begin();
    };
    for (const std::string& base : bases)
    {
        const auto nText = indexOf("moved " + base + ".txt");
        const auto nDescription = indexOf("moved " + base + ".dat");
        // Without this guard a missing description would pass the order check. With it, a text
        // index below the description's also proves that the text was moved in.
        ASSERT_LT(nDescription, static_cast<ptrdiff_t>(events.size())) << base;
        EXPECT_LT(nText, nDescription) << base << ": the text is in place before its description";
        // An index equal to the size means there is no such event: the .dat shows up by rename
        // alone, so a watcher cannot meet it half written.
        EXPECT_EQ(indexOf("closed " + base + ".dat"), static_cast<ptrdiff_t>(events.size()))
            << "the description is never written where the service looks";
        EXPECT_EQ(TestFolder::Read(in + base + ".txt"), TestFolder::Read(source + "fire.txt"));
    }

    const std::vector<std::string> lines = CrLfLines(TestFolder::Read(in + "FIRE_140709_B.dat"));
    ASSERT_EQ(lines.size(), 23u);
    const std::vector<std::string> head = {"KXYZ",
                                           "ANNABELLE",
                                           "FIRE",
                                           "TEXT_PLACEHOLDER",
                                           "TEXT_PLACEHOLDER",
                                           "NEWSDESK",
                                           "TEXT_PLACEHOLDER",
                                           "0",
                                           "17",
                                           std::to_string(static_cast<uint32_t>(now.GetTime())),
                                           "12",
                                           "0",
                                           "KEYWORDS_PLACEHOLDER",
                                           "Add",
                                           "first",
                                           "second"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 16), head);
    // The story fills just two user fields, yet the remaining seven lines are still written,
    // empty, so the description keeps its 23 lines.
    for (size_t n = 16; n < 23; ++n)
        EXPECT_EQ(lines[n], "") << n + 1;
}

// A line run again and again within one second: no publish overwrites another, and the names
// sort in the order the stories were published.
TEST_F(WebPublishCommandTest, EveryPublishInOneSecondKeepsAPairOfItsOwn)
{
    LoggedWeb& line = PutWeb("fire.txt", CCommandWeb::kActionPublish);
    // Enough to pass two roll-overs of the suffix: publish 0 has none, 1 to 26 take A to Z, 27 to
    // 52 take ZA to ZZ, and 53 starts at ZZA.
    constexpr int kPublishes = 55;
    for (int n = 0; n < kPublishes; ++n)
    {
        // Starts the story afresh, so the body holds a single "Take" line naming this publish.
        std::filesystem::remove(source + "fire.txt");
        WriteStory("fire.txt", "FIRE", "Take " + std::to_string(n) + "\r\n");
        Run(line);
    }

    const std::vector<std::string> names = InFolderNames();
    ASSERT_EQ(names.size(), 2u * kPublishes);
    std::vector<std::string> bases;
    // Sorted names come in .dat and .txt pairs, so the step is two, and cutting four characters
    // removes the extension.
    for (size_t n = 0; n < names.size(); n += 2)
    {
        const std::string base = names[n].substr(0, names[n].size() - 4);
        ASSERT_EQ(names[n], base + ".dat");
        ASSERT_EQ(names[n + 1], base + ".txt");
        const std::string text = TestFolder::Read(in + base + ".txt");
        // bases.size() is the position of this pair in the sorted names, so the check ties name
        // order to publish order. The find skips the story header in front of the body.
        EXPECT_EQ(text.substr(text.find("Take ")), "Take " + std::to_string(bases.size()) + "\r\n") << base;
        bases.push_back(base);
    }
    // Z is followed by ZA and not AA, because AA would sort between A and B and break the order.
    const std::pair<size_t, const char*> expected[] = {
        {0, "FIRE_140709"},     {1, "FIRE_140709_A"},    {26, "FIRE_140709_Z"},
        {27, "FIRE_140709_ZA"}, {52, "FIRE_140709_ZZ"}, {53, "FIRE_140709_ZZA"},
    };
    for (const auto& [nPublish, base] : expected)
        EXPECT_EQ(bases[nPublish], base) << "publish " << nPublish + 1;
}

TEST_F(WebPublishCommandTest, NamesComeFromTheSlugOrTheStoredPathAndStayInTheInFolder)
{
    std::filesystem::create_directories(source + "sub");
    // With no header there is no slug, so the stored path names the copy: the slash becomes an
    // underscore and the extension stays, giving "sub_plain.txt".
    TestFolder::Write(source + "sub/plain.txt", "No header.\r\n");
    // Written by hand: the header writer would clean the slug itself.
    TestFolder::Write(source + "escape.txt", "KT32_SCRIPT1\r\nFILESLUG:../x\r\nBody\r\n");
    WriteStory("command.txt", "CMD", "Body\r\n");
    // The last two cases reach the same story by full and by relative path. Both take the slug
    // CMD, so the second gets the suffix _A. Command 9 has no text of its own and falls back to
    // "Add".
    const struct
    {
        std::string path;
        int nCommand;
        std::string base;
        std::string commandText;
    } cases[] = {
        {"sub/plain.txt", 0, "sub_plain.txt_140709", "Add"},
        {"escape.txt", 1, "__x_140709", "Replace"},
        {source + "command.txt", 4, "CMD_140709", "Add Unique"},
        {"command.txt", 9, "CMD_140709_A", "Add"},
    };
    for (const auto& c : cases)
    {
        LoggedWeb& line = PutWeb(c.path, CCommandWeb::kActionPublish);
        line.m_nCommand = static_cast<uint8_t>(c.nCommand);
        Run(line);
        ASSERT_TRUE(std::filesystem::exists(in + c.base + ".txt")) << c.path;
        const std::vector<std::string> lines = CrLfLines(TestFolder::Read(in + c.base + ".dat"));
        ASSERT_EQ(lines.size(), 23u) << c.path;
        EXPECT_EQ(lines[13], c.commandText) << c.path;
    }
    // This is where "../x" would have landed, one level above the in-folder, had the slug been
    // used as written.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("x_140709.txt")));

    // A user the list does not know is written with number 0.
    user = "NOBODY";
    // The second publish of this story in the same second, hence the _A in the name read below.
    LoggedWeb& line = PutWeb("escape.txt", CCommandWeb::kActionPublish);
    Run(line);
    EXPECT_EQ(CrLfLines(TestFolder::Read(in + "__x_140709_A.dat"))[8], "0");
}

TEST_F(WebPublishCommandTest, AFailedCopyWritesNoDescriptionAndAFailedDescriptionKeepsTheCopy)
{
    WriteStory("fire.txt", "FIRE", "Fire on Main Street.\r\n");
    // Something other than a file where the description goes: the copy stays, the failure is told.
    std::filesystem::create_directories(in + "FIRE_140709.dat");
    // The copy keeps the plain base name although the .dat name is already taken by a directory.
    LoggedWeb& line = PutWeb("fire.txt", CCommandWeb::kActionPublish);
    Run(line);
    EXPECT_EQ(TestFolder::Read(in + "FIRE_140709.txt"), TestFolder::Read(source + "fire.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(in + "FIRE_140709.dat"));
    EXPECT_TRUE(line.LogHas("Can't open " + in + "FIRE_140709.dat."));

    // An in-folder that cannot take the copy gets no description either.
    const std::string blocked = folder.Path("blocked");
    // A plain file in place of the folder makes opening anything beneath it fail, whatever rights
    // the test runs with.
    TestFolder::Write(blocked, "a file, not a folder");
    ini.PutString("Web Publish Automation Deck 1", "Import In Path", blocked + "/");
    LoggedWeb& blockedLine = PutWeb("fire.txt", CCommandWeb::kActionPublish);
    Run(blockedLine);
    EXPECT_TRUE(blockedLine.LogHas("Can't open " + blocked + "/FIRE_140709.txt."));
    // The log must not mention a description at all: the failed copy ends the publish before one
    // is tried.
    EXPECT_FALSE(blockedLine.LogHas(".dat."));
    EXPECT_EQ(TestFolder::Read(blocked), "a file, not a folder");
}

TEST_F(WebPublishCommandTest, UpdateNameFillsTheFirstNamedBracketAndOnlyTheCombinedActionPublishes)
{
    // A bracket holding just a space has no name to replace, so the file must come back byte for
    // byte.
    TestFolder::Write(source + "blank.txt", "Intro [ ]\r\nOutro\r\n");
    LoggedWeb& blank = PutWeb("blank.txt", CCommandWeb::kActionUpdateName);
    Run(blank);
    EXPECT_EQ(TestFolder::Read(source + "blank.txt"), "Intro [ ]\r\nOutro\r\n") << "an empty bracket does not count";
    EXPECT_TRUE(InFolderNames().empty()) << "Update Name alone publishes nothing";

    // Bare LF line ends and an unfinished last line show that the rewrite puts CRLF after each
    // line, the last one included. The braces must stay untouched.
    TestFolder::Write(source + "cue.txt", "Intro [ ]\nPlay [OLD.wav] now {other}\nEnd");
    LoggedWeb& cue = PutWeb("cue.txt", CCommandWeb::kActionUpdateNameAndPublish);
    Run(cue);
    const std::string updated = "Intro [ ]\r\nPlay [/audio/NEWS0900.wav] now {other}\r\nEnd\r\n";
    EXPECT_EQ(TestFolder::Read(source + "cue.txt"), updated);
    EXPECT_FALSE(std::filesystem::exists(source + "cue.txt$$QV"));
    // The update has to run before the copy is made, or the in-folder would receive the old name.
    EXPECT_EQ(TestFolder::Read(in + "cue.txt_140709.txt"), updated) << "the changed text is published";

    // A missing story: nothing happens, nothing is said, and the deck goes on.
    LoggedWeb& missing = PutWeb("gone.txt", CCommandWeb::kActionUpdateNameAndPublish);
    Run(missing);
    // The two names are the cue story's pair from above; the missing story added none.
    EXPECT_EQ(InFolderNames().size(), 2u);
}

TEST_F(WebPublishCommandTest, RecordsCommandTextsAndTheEditorsChooser)
{
    // The old record has fixed room: 25 characters for the path and 15 for the alias. The first
    // case fills both exactly and must lose nothing; the second is longer and is cut to 25 and 15.
    const struct
    {
        std::string path, alias;
        std::string readPath, readAlias;
    } cases[] = {
        {std::string(25, 'p'), std::string(15, 'a'), std::string(25, 'p'), std::string(15, 'a')},
        {std::string(40, 'P'), std::string(20, 'A'), std::string(25, 'P'), std::string(15, 'A')},
    };
    for (const auto& c : cases)
    {
        CCommandWeb line;
        line.m_strFilePath = c.path;
        line.m_strAlias = c.alias;
        line.m_nCommand = 3;
        line.m_nAction = 2;
        RecordBuffer old;
        int position = 0;
        line.WriteOldRecord(old, position);
        CCommandWeb read;
        int at = 0;
        read.ReadOldRecord(old, at);
        EXPECT_EQ(read.m_strFilePath, c.readPath);
        EXPECT_EQ(read.m_strAlias, c.readAlias);
        EXPECT_EQ(read.m_nCommand, 3);
        EXPECT_EQ(read.m_nAction, 2);

        RecordBuffer tagged;
        position = 0;
        line.WriteTaggedRecord(tagged, position);
        CCommandWeb fromTagged;
        // Reading starts past the first four bytes, with the type handed over as an argument and
        // the position left by the writer as the end.
        at = 4;
        fromTagged.ReadTaggedRecord(tagged, at, CCommandWeb::kType, position);
        // Unlike the old record, the tagged one keeps the 40-character path whole.
        EXPECT_EQ(fromTagged.m_strFilePath, c.path);
        EXPECT_EQ(fromTagged.m_nAction, 2);
    }
    for (const auto& [nCommand, text] : std::vector<std::pair<int, std::string>>{
             {0, "Add"}, {1, "Replace"}, {2, "Delete"}, {3, "Replace Text Only"}, {4, "Add Unique"}, {7, "Add"}})
    {
        std::string shown;
        CCommandWeb::GetCommandText(nCommand, shown);
        EXPECT_EQ(shown, text);
    }
    EXPECT_EQ(CCommandWeb::GetCommandFromText("Replace Text Only"), 3);
    // The match is case-sensitive, and unknown text gives 0, the number for "Add".
    EXPECT_EQ(CCommandWeb::GetCommandFromText("replace"), 0);

    LoggedWeb& line = PutWeb("/news/old.txt", 0);
    message.ChooseCaptureDestination = [this](const std::string& list, std::string& name) {
        EXPECT_EQ(list, home + "dbcapture/DBFolder.dat");
        name = "SPORTSDESK";
        return true;
    };
    message.ChooseWebCommand = [](int& nCommand) {
        EXPECT_EQ(nCommand, 0);
        nCommand = 2;
        return true;
    };
    // Stands in for the user in the action dialog: the choice is written straight into the dialog,
    // and returning true confirms it.
    editor = [](CCommandDlg& dialog) {
        static_cast<CCommandWebSelectActionDlg&>(dialog).m_nAction = 1;
        return true;
    };
    // Captured by reference, so one ChooseFile handler plays the confirmed edit first and the
    // cancelled one later.
    bool bOk = true;
    message.ChooseFile = [&bOk](COMMAND_FILE_CHOICE& choice) {
        if (!bOk)
        {
            choice.infoLines[0] = "Alias: CHANGED";
            return false;
        }
        EXPECT_EQ(choice.infoLines[0], "Alias: NEWSDESK");
        EXPECT_EQ(choice.infoLines[2], "Action: Publish");
        // Pressing the three buttons runs the destination, command and action choosers set up
        // above, before the file itself is chosen.
        for (size_t n = 0; n < 3; ++n)
            choice.buttons[n].OnPress(choice);
        choice.strFolder = "/news/";
        choice.strName = "new.txt";
        return true;
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_strFilePath, "/news/new.txt");
    EXPECT_EQ(line.m_strAlias, "SPORTSDESK");
    EXPECT_EQ(line.m_nCommand, 2);
    EXPECT_EQ(line.m_nAction, CCommandWeb::kActionUpdateName);
    // Confirmed values outlive the edited line: an object created afterwards starts with them.
    CCommandWeb fresh;
    EXPECT_EQ(fresh.m_strAlias, "SPORTSDESK") << "a new line starts with the confirmed values";

    // On cancel the handler has already altered its info line, and that change must not reach the
    // stored alias.
    bOk = false;
    line.m_strAlias = "KEPT";
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(line.m_strAlias, "KEPT");
}

} // namespace
