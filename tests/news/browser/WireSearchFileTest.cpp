/*
 * Checks how saved searches are stored in a record file and how the lock file beside it keeps
 * workstations apart. The fixture makes a fresh four-slot file; Save() and ListNames() go through
 * CWireSearch, while RecordText() reads the raw record, so the stored text can be checked apart
 * from the engine's own reading. Add, Load, Replace, Delete and FindByName run between OpenFile()
 * and CloseFile(), whereas OpenAndList() is called on its own. The lock and change tests fork
 * child processes that share nothing with the test but the files.
 */
#include "WireTestSupport.h"

#include "core/RecordFileTestSupport.h"
#include "news/browser/CSearchFileLock.h"
#include "news/browser/CWireSearch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace
{

// A saved-searches file of the engine's format with room for a few searches.
class WireSearchFileTest : public ::testing::Test
{
protected:
    WireSearchFileTest()
    {
        // The third argument is the number of slots. The full-file test counts on four, and tests
        // that need more room make the file again under the same path.
        MakeRecordFile(m_dataPath, 64, 4, 1);
        m_search.SetConfig(*m_config);
        m_search.SetFilePath(m_dataPath);
    }

    // Stores a search of the name with the words, as the editor does under the lock.
    bool Save(const std::string& name, const char* headline = "", const char* body = "")
    {
        m_search.Reset();
        // strncpy fills the rest of the 24 bytes with zeros, so nothing of the former name stays
        // behind a short one.
        std::strncpy(m_search.Search().szName, name.c_str(), 24);
        std::strncpy(m_search.Search().szHeadlineWords[0], headline, 24);
        // The body word goes into the second place and leaves the first empty, which is allowed:
        // empty words before a set one close up when the search is read back.
        std::strncpy(m_search.Search().szBodyWords[1], body, 24);
        // False stands for a file that did not open as well as for a refused Add(). The file is
        // closed again in the second case too, so a later Save() starts afresh.
        if (m_search.OpenFile() != 0)
            return false;
        const bool bAdded = m_search.Add();
        m_search.CloseFile();
        return bAdded;
    }
    std::vector<std::string> ListNames()
    {
        // No result is looked at here. A listing that succeeds starts with the four built-in
        // searches, so saved ones begin at index 4.
        m_search.OpenAndList();
        std::vector<std::string> names;
        for (int i = 0; i < m_search.GetListCount(); ++i)
            names.push_back(m_search.GetListName(i));
        return names;
    }
    std::string RecordText(uint32_t slot)
    {
        RECORD_FILE file;
        RecordFileOpen(&file, m_dataPath, false);
        std::string text = ReadRecord(&file, slot);
        RecordFileClose(&file);
        return text;
    }

    // The order of these members matters: they are initialized from top to bottom, and the paths
    // and the configuration are built from m_folder. The search comes last and is therefore
    // destroyed first.
    WireFolder m_folder;
    std::string m_dataPath = m_folder.Path("$search2.dat");
    std::string m_lockPath = m_folder.Path("$search2.lck");
    std::unique_ptr<STATION_CONFIG> m_config = MakeWireConfig(m_folder.Path("feed.cap"), false);
    CWireSearch m_search;
};

TEST_F(WireSearchFileTest, SavedSearchIsListedAfterTheBuiltInOnesAndReadsBackTheSame)
{
    m_search.Reset();
    WIRE_SEARCH_RECORD& s = m_search.Search();
    // The whole array is cleared because the comparison at the end takes in each byte of the
    // record, including those behind the name's terminating zero.
    std::memset(s.szName, 0, sizeof s.szName);
    std::strcpy(s.szName, "FIRE");
    std::strcpy(s.szHeadlineWords[0], "BLAZE");
    std::strcpy(s.szBodyWords[2], "SMOKE");
    s.byBodyMode = kSearchModeAnd;
    // The first table entry has the highest bit: NATIONAL is 0x80, SPORTS 0x40 and WEATHER 0x20.
    // The priorities count the same way, so 0xA0 is 0x80 for NORMAL plus 0x20 for BULLETIN.
    s.byCategories[0] = 0x40; // SPORTS only
    s.byPriorities[0] = 0xA0; // NORMAL and BULLETIN
    s.byActive = 1;
    s.byTarget = 1;
    std::strcpy(s.szEmailDestination, "desk@example.org");
    s.byEmailWriteOption = 2;
    // A copy is needed because s refers to the record inside m_search, which Load() overwrites
    // below.
    const WIRE_SEARCH_RECORD written = s;
    ASSERT_EQ(m_search.OpenFile(), 0);
    ASSERT_TRUE(m_search.Add());
    m_search.CloseFile();

    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Category Search", "Priority Search", "Headline Search",
                                                     "Text Search", "FIRE"}));
    // The entry's number is the slot counted from 0, while Load() below counts from 1, so this
    // same search is loaded as number 1.
    EXPECT_EQ(m_search.GetListEntry(4).nNumber, 0);
    const std::string text = RecordText(0);
    // rfind with position 0 tests only the beginning of the text. Three lines follow HEADLINES,
    // one for each word, empty ones included.
    EXPECT_EQ(text.rfind("\tSYNC2\n\tNAME\nFIRE\n\tHEADLINES\nBLAZE\n\n\n\tHEADLINE MODE\nOR\n", 0), 0u) << text;
    // The number before each name is the character code of the entry's letter: 115 is 's', 110 is
    // 'n' and 98 is 'b'.
    EXPECT_NE(text.find("\tCATEGORY 1\n115=SPORTS\n\tCATEGORY 2\n110=NORMAL\n98=BULLETIN\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\0') << "the record carries the text's terminating zero";

    ASSERT_EQ(m_search.OpenFile(), 0);
    ASSERT_TRUE(m_search.Load(1));
    m_search.CloseFile();
    // The one difference: an empty word before a set one closes up.
    WIRE_SEARCH_RECORD expected = written;
    // SMOKE was written at index 2 and comes back at index 0, so the old place has to be zero for
    // the comparison to hold.
    std::memset(expected.szBodyWords, 0, sizeof expected.szBodyWords);
    std::strcpy(expected.szBodyWords[0], "SMOKE");
    EXPECT_EQ(std::memcmp(&m_search.Search(), &expected, sizeof expected), 0);

    RECORD_FILE file;
    RecordFileOpen(&file, m_dataPath, false);
    RECORD_SLOT slot;
    ASSERT_EQ(RecordReadSlots(&file, &slot, 0, 1), 1);
    RecordFileClose(&file);
    EXPECT_EQ(std::string(slot.key + 35, 3), "PA ") << "active flag with target 1 in the key";
}

TEST_F(WireSearchFileTest, TextsReadAsTaggedOlderOrNotAtAll)
{
    struct CASE
    {
        const char* text;
        // A result of 0 does not mean that nothing was taken over: the third case returns 0 and
        // still keeps STORM and SPORTS.
        int nResult;
        const char* headline1;
        // The first byte of the category bits. In the first case WEATHER (0x20) and NATIONAL
        // (0x80) give 0xA0, whatever their order in the text.
        uint8_t categories;
        // The month comes first in the date, so 04/05/06 gives 4. The value 12 is the default that
        // Clear() sets.
        uint8_t stopMonth;
    };
    const CASE cases[] = {
        // Keys ignore case and order; unknown keys are skipped; a code no entry has is skipped.
        {"\tSYNC2\n\tcategory 1\n119=WEATHER\n120=NOWHERE\n97=NATIONAL\n\tBOGUS\nx\n\tHEADLINES\nRAIN\n", 1, "RAIN",
         0xA0, 12},
        // The older form, tab runs as one separator.
        {"SYNC\tSTORM\t\t\n\tAND\tx\tWIND\t\n\tOR\tx\t115=SPORTS\t\n\t110=NORMAL\t\n\t01/02/03\tx\t04/05/06", 1, "STORM",
         0x40, 4},
        // The older form without a stop date keeps what came before and the default stop date.
        {"SYNC\tSTORM\t\n\tAND\tx\tWIND\t\n\tOR\tx\t115=SPORTS\t\n\t\n\t01/02/03", 0, "STORM", 0x40, 12},
        // Neither form: nothing chosen, so the search matches nothing.
        {"NAME=FIRE\nBLAZE\n", 0, "", 0x00, 12},
    };
    for (const CASE& c : cases)
    {
        // Clear() and not Reset(), which would choose the whole category table and hide that the
        // last case chooses nothing. It also removes what the case before has left.
        m_search.Clear();
        EXPECT_EQ(m_search.ParseText(c.text), c.nResult) << c.text;
        EXPECT_STREQ(m_search.Search().szHeadlineWords[0], c.headline1) << c.text;
        EXPECT_EQ(m_search.Search().byCategories[0], c.categories) << c.text;
        EXPECT_EQ(m_search.Search().byStopDate[0], c.stopMonth) << c.text;
    }
}

TEST_F(WireSearchFileTest, FindReplaceAndDeleteWorkOnTheSlotsGiven)
{
    ASSERT_TRUE(Save("FIRE", "BLAZE"));
    ASSERT_TRUE(Save("FLOOD", "RIVER"));
    ASSERT_TRUE(Save("QUAKE"));
    ASSERT_EQ(m_search.OpenFile(), 0);
    // FindByName() returns the slot counted from 0, or -1. Load(), Replace() and Delete() count
    // from 1, so FLOOD is slot 1 here but number 2 below.
    EXPECT_EQ(m_search.FindByName("flood"), 1);
    EXPECT_EQ(m_search.FindByName("DROUGHT"), -1);

    ASSERT_TRUE(m_search.Load(2));
    std::strcpy(m_search.Search().szHeadlineWords[0], "DAM");
    ASSERT_TRUE(m_search.Replace(2));
    // Removing FIRE moves the later searches down by one, which is why FLOOD with its new word DAM
    // is found in slot 0 at the end.
    ASSERT_TRUE(m_search.Delete(1));
    // Numbers start at 1, so 0 names no search and is refused.
    EXPECT_FALSE(m_search.Delete(0));
    m_search.CloseFile();
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Category Search", "Priority Search", "Headline Search",
                                                     "Text Search", "FLOOD", "QUAKE"}));
    EXPECT_NE(RecordText(0).find("\tHEADLINES\nDAM\n"), std::string::npos);
}

TEST_F(WireSearchFileTest, FullFileRefusesTheNewSearchAndSaysSo)
{
    for (const char* name : {"A", "B", "C", "D"})
        ASSERT_TRUE(Save(name));
    EXPECT_FALSE(Save("E")) << "four slots only";
    // The four built-in searches and the four saved ones; the refused fifth has not added an
    // entry.
    EXPECT_EQ(ListNames().size(), 8u);
}

TEST_F(WireSearchFileTest, MissingFileLeavesTheListAsItWasAndStoresNothing)
{
    CWireSearch other;
    other.SetConfig(*m_config);
    other.SetFilePath(m_folder.Path("missing.dat"));
    other.OpenAndList();
    // Not even the built-in searches are listed when the file cannot be opened. This object has
    // never listed before, so its list stays empty.
    EXPECT_EQ(other.GetListCount(), 0);
    EXPECT_NE(other.OpenFile(), 0);
    EXPECT_FALSE(other.Add());
}

TEST_F(WireSearchFileTest, ListGrowsWithEverySearchAddedAfterItsFirstListing)
{
    ASSERT_TRUE(Save("FIRST"));
    EXPECT_EQ(ListNames().size(), 5u);
    // The larger file takes the place of the old one, so FIRST is gone. The same m_search goes on,
    // with the five entries of its first listing behind it.
    MakeRecordFile(m_dataPath, 256, 16, 1);
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(Save("S" + std::to_string(i)));
    const std::vector<std::string> names = ListNames();
    // Four built-in searches and the twelve saved since make 16.
    ASSERT_EQ(names.size(), 16u) << "no cap at the first listing's count";
    EXPECT_EQ(names.back(), "S11");
}

TEST_F(WireSearchFileTest, FindByNameMatchesWholeNamesOnly)
{
    MakeRecordFile(m_dataPath, 64, 8, 1);
    for (const char* name : {"FIREWORKS", "FIRE", "QVQUICKSEARCH2", "ABCDEFGHIJKLMNOPQ"})
        ASSERT_TRUE(Save(name));
    ASSERT_EQ(m_search.OpenFile(), 0);
    const struct
    {
        const char* name;
        // Save() fills the slots in order, so FIREWORKS is 0, FIRE 1, QVQUICKSEARCH2 2 and the
        // long name 3. The last case finds slot 3 because both names begin with the 15 letters A
        // to O and differ only from the 16th on, P against X.
        int nSlot;
    } cases[] = {
        {"FIRE", 1},             // not the longer name stored before it
        {"fireworks", 0},        // case ignored
        {"FIR", -1},             // a beginning is no name
        {"", -1},                // an empty name is no search's
        {"QVQUICKSEARCH", -1},   // the quick search's record never takes a longer saved one
        {"ABCDEFGHIJKLMNOXYZ", 3}, // 15 characters count, as the key keeps them
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_search.FindByName(c.name), c.nSlot) << '"' << c.name << '"';
    m_search.CloseFile();
}

// Another workstation: a child process that takes the lock with its user name and holds it until
// told to let go.
class LockHolder
{
public:
    // Returns only after the child has reported its attempt, so the lock is already held when the
    // test goes on.
    LockHolder(const std::string& lockPath, const std::string& user)
    {
        int ready[2];
        // Both pipes have to exist before the fork, so that parent and child share them.
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(m_release), 0);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            // The lock object is made in the child, so it is the child that holds the lock and the
            // child's death that ends it.
            CSearchFileLock lock;
            lock.SetPaths(lockPath, lockPath + ".dat");
            std::string holder;
            const char result = lock.Lock(user, holder) ? 'y' : 'n';
            (void)!::write(ready[1], &result, 1);
            // Keeps the child alive with the lock held. The child has the write end open too, so
            // the read sees no end of file and waits until the destructor kills the process.
            char c;
            (void)!::read(m_release[0], &c, 1);
            ::_exit(0);
        }
        char result = 0;
        EXPECT_EQ(::read(ready[0], &result, 1), 1);
        EXPECT_EQ(result, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // Ends the holder without releasing the lock itself, as a crash would.
    ~LockHolder()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_release[0]);
        ::close(m_release[1]);
    }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
};

TEST_F(WireSearchFileTest, HeldLockRefusesWithTheHoldersNameAndAFileLeftByADeadHolderDoesNot)
{
    CSearchFileLock lock;
    lock.SetPaths(m_lockPath, m_dataPath);
    std::string holder;
    {
        // The inner block sets the length of bob's hold. Its end kills the child and waits for it,
        // so the holder is surely gone before the next attempt.
        LockHolder bob(m_lockPath, "bob");
        EXPECT_FALSE(lock.Lock("alice", holder));
        EXPECT_EQ(holder, "bob");
        EXPECT_EQ(WireFolder::Read(m_lockPath), "bob") << "a refused attempt leaves the holder's name";
    }
    // The file and the name in it outlive the holder. Neither of them is the lock, so alice gets
    // it next and her name replaces bob's.
    EXPECT_EQ(WireFolder::Read(m_lockPath), "bob");
    EXPECT_TRUE(lock.Lock("alice", holder));
    EXPECT_EQ(WireFolder::Read(m_lockPath), "alice");
    lock.Unlock();
    // Unlock() gives up the lock but leaves the file in place.
    EXPECT_TRUE(std::filesystem::exists(m_lockPath));
}

TEST_F(WireSearchFileTest, ChangeCheckNoticesARewriteByAnotherWorkstation)
{
    CSearchFileLock lock;
    lock.SetPaths(m_lockPath, m_dataPath);
    EXPECT_TRUE(lock.IsDataChanged()) << "nothing remembered yet";
    // An old time, so that the rewrite's time differs whatever the clock's granularity.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    // The old time must be set before RememberDataTime(), which would otherwise remember the time
    // of the file's creation.
    ASSERT_EQ(::utimensat(AT_FDCWD, m_dataPath.c_str(), old, 0), 0);
    lock.RememberDataTime();
    EXPECT_FALSE(lock.IsDataChanged());
    // The child saves through its own copy of the fixture, so the parent can learn of the change
    // only from the file. _exit() keeps the child from running the fixture's destructors and the
    // remaining tests.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        Save("OTHER");
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(lock.IsDataChanged());
    lock.RememberDataTime();
    EXPECT_FALSE(lock.IsDataChanged());
    std::filesystem::remove(m_dataPath);
    // A file that is gone counts as changed, even though its time was remembered just before.
    EXPECT_TRUE(lock.IsDataChanged());
}

} // namespace
