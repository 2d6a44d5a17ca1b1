/*
 * Runs the Custom and Check commands against a table of 100 stored commands that stands in for the
 * user's custom commands. Tests store a command as a type and body, place a line that refers to
 * it, then step the deck and look at the current line, the child command and the log. The services
 * build a new command from the table at each request, so a running child is separate from its
 * entry. Custom refers to entries from 0, while Check counts them from 1. A further test covers
 * the calculator that turns a recording length into bytes and back.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandCheck.h"
#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandCustom.h"
#include "automation/commands/CCommandDelayFor.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "automation/commands/CommandTypes.h"

#include <algorithm>
#include <filesystem>
#include <utime.h>

namespace
{

constexpr int kTypeCustom = 29;
constexpr int kTypeCheck = 42;

// A playlist whose custom-command table the test fills; every entry starts as a reset one.
class CustomAndCheckCommandsTest : public PlaylistFixture
{
protected:
    CustomAndCheckCommandsTest()
    {
        for (auto& entry : table)
            entry = {kTypeSkip, {}};
        // An index outside 0 to 99 gives null. Otherwise the entry is looked up at the time of the
        // call, so a test may fill the table after this is set.
        services.NewCustomCommand = [this](int nEntry, CPlaylist* pPlaylist) -> std::unique_ptr<CPlaylistCommand> {
            if (nEntry < 0 || nEntry >= 100)
                return nullptr;
            const auto& entry = table[static_cast<size_t>(nEntry)];
            return CreateStoredCommand(entry.first, entry.second, pPlaylist);
        };
        services.HomeFolder = [this] { return folder.Path("home/"); };
        services.SysdatFolder = [this] { return folder.Path("sysdat/"); };
        // Playlists saved under this folder can be loaded by bare file name, as the reload test
        // does.
        std::filesystem::create_directories(folder.Path("home/USERS/PUBLIC/FILES"));
        std::filesystem::create_directories(folder.Path("sysdat"));
    }

    // Stores the command in the table as an edited entry is stored.
    void Store(int nEntry, CPlaylistCommand& command)
    {
        RecordBuffer record;
        int position = 0;
        command.WriteTaggedRecord(record, position);
        // The entry keeps the body without its header, since CreateStoredCommand takes the type
        // separately. After the write, position marks the end of the record.
        table[static_cast<size_t>(nEntry)] = {command.GetType(), {record.begin() + kTaggedFieldHeader,
                                                                  record.begin() + position}};
    }
    void StoreDelay(int nEntry, int nSeconds)
    {
        CCommandDelayFor delay;
        delay.m_times = {};
        delay.m_times.nSeconds = nSeconds;
        Store(nEntry, delay);
    }
    void StoreCustom(int nEntry, int nInner)
    {
        CCommandCustom custom;
        custom.m_nIndex = nInner;
        Store(nEntry, custom);
    }
    // The cast relies on Put having just made a line of this type. The entry number counts from 0.
    CCommandCustom& PutCustom(int nLine, int nEntry)
    {
        auto& line = static_cast<CCommandCustom&>(Put(nLine, kTypeCustom));
        line.m_nIndex = nEntry;
        return line;
    }
    // Looks for the text anywhere in a log line. The log belongs to the view, so tests that use
    // this call AttachView first.
    bool Traced(const std::string& text)
    {
        const std::vector<std::string> lines = view.LogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Sets a file's last-write time.
    static void Touch(const std::string& path, const CTime& when)
    {
        // The constructor does not make the audio folder, so the parent is created here before the
        // file is written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TestFolder::Write(path, "RIFF");
        utimbuf times{static_cast<time_t>(when.GetTime()), static_cast<time_t>(when.GetTime())};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }

    // One pair of type id and header-less body for each custom command.
    std::array<std::pair<int, std::vector<uint8_t>>, 100> table;
};

TEST_F(CustomAndCheckCommandsTest, CustomShowsTheEndTimeOfAStoredDelayOnly)
{
    auto& first = static_cast<CCommandDelayFor&>(Put(0, kTypeDelayFor));
    first.m_times = {};
    first.m_times.nSeconds = 10;
    StoreDelay(3, 30);
    CCommandCustom& delay = PutCustom(1, 3);
    std::string text;
    delay.FormatEndTime(text, 1, false);
    EXPECT_EQ(delay.GetEndTime(1), 40000);
    EXPECT_FALSE(text.empty());
    delay.GetParameters(text, 1);
    EXPECT_EQ(text.substr(0, 12), "Delay for : ");

    CCommandCustom& skip = PutCustom(2, 4);
    skip.FormatEndTime(text, 2, false);
    // The text still held the parameters of the line before, so the Custom line has to clear it,
    // not just leave it alone. A stored Skip adds no time and the end stays at 40000.
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(skip.GetEndTime(2), 40000);
}

TEST_F(CustomAndCheckCommandsTest, CustomChildMovesAndHoldsTheDeckInItsPlace)
{
    AttachView();
    // A Goto to line 5 acts on the Custom line's playlist.
    CCommandGoto jump;
    // Line indexes count from 0, so target 4 is the line shown as 5.
    jump.m_nTarget = 4;
    Store(0, jump);
    PutCustom(0, 0);
    Playlist().Start();
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 4);

    // A Wait Until child keeps the deck on the line and shows its status there.
    CCommandWaitUntil wait;
    wait.m_nHour = 9;
    wait.m_nMinute = 0;
    wait.m_nSecond = 30;
    Store(1, wait);
    // The Goto left the deck on index 4, so the waiting line is put there for the next step to
    // run.
    CCommandCustom& line = PutCustom(4, 1);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 4);
    // The child has to outlive the step, because the next one must ask the same wait again and not
    // start a new one.
    ASSERT_NE(line.m_pChild, nullptr);
    std::string status;
    std::string childStatus;
    line.GetStatusText(4, status);
    line.m_pChild->GetStatusText(4, childStatus);
    EXPECT_EQ(status, childStatus);
    clock.Advance(30000);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 5);
    // A finished child is released, so a later visit to the line starts from the table again.
    EXPECT_EQ(line.m_pChild, nullptr);
}

TEST_F(CustomAndCheckCommandsTest, ThirdNestingLevelIsRefusedAndTheDeckGoesOn)
{
    AttachView();
    // The line calls entry 0, which calls entry 1, which would call entry 2. That makes three
    // Custom commands deep, and the third is refused before the Comment is reached.
    StoreCustom(0, 1);
    StoreCustom(1, 2);
    CCommandComment note;
    Store(2, note);
    PutCustom(0, 0);
    Playlist().Start();
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
    // The depth is a static count shared by all Custom commands. Were it left raised after a
    // refusal, later and harmless ones would be refused too.
    EXPECT_EQ(CCommandCustom::s_nDepth, 0);
    EXPECT_TRUE(Traced("ERROR: Custom command recursion limit exceeded! Command aborted!"));

    // One level of Custom inside a Custom runs.
    PutCustom(1, 1);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2);
}

TEST_F(CustomAndCheckCommandsTest, CustomWhoseChildReloadsThePlaylistLeavesItsLineAlone)
{
    CPlaylist source(services);
    source.ReplaceLine(0, CreatePlaylistCommand(kTypeComment));
    static_cast<CCommandComment&>(*source.GetLine(0)).m_strText = "next";
    ASSERT_EQ(source.Save(folder.Path("home/USERS/PUBLIC/FILES/next.ply")), 1);
    CCommandLoad load;
    load.m_strName = "next.ply";
    Store(5, load);
    StoreCustom(6, 5);
    PutCustom(3, 6);
    Playlist().m_nCurrentCommand = 3;
    Playlist().Start();
    Playlist().Step();
    ASSERT_EQ(Playlist().GetLine(0)->GetType(), kTypeComment);
    EXPECT_EQ(static_cast<CCommandComment&>(*Playlist().GetLine(0)).m_strText, "next");
    // Index 3 held the Custom line before the load. Finding the Skip from the file shows that
    // nothing was put back there as the calls unwound.
    EXPECT_EQ(Playlist().GetLine(3)->GetType(), kTypeSkip);
    EXPECT_TRUE(Playlist().m_bRunning);
}

TEST_F(CustomAndCheckCommandsTest, CheckTestsFollowTheTickedBoxes)
{
    const std::string present = folder.Path("audio/present.wav");
    Touch(present, clock.now);
    const std::string missing = folder.Path("audio/missing.wav");
    // TestFile gives 0 when the tests pass and 1 when one fails. A missing file is no failure
    // unless its box is ticked, and the last row shows that wildcards match without regard to
    // case.
    const struct
    {
        int bMustExist;
        std::string path;
        int expected;
    } cases[] = {
        {0, missing, 0},
        {1, missing, 1},
        {1, present, 0},
        {1, folder.Path("audio/PRES*.WAV"), 0},
    };
    for (const auto& c : cases)
    {
        // Put replaces the line, so no setting carries over from the row before.
        auto& check = static_cast<CCommandCheck&>(Put(0, kTypeCheck));
        check.m_f.bMustExist = c.bMustExist;
        EXPECT_EQ(check.TestFile(c.path), c.expected) << c.path;
    }
}

TEST_F(CustomAndCheckCommandsTest, RelativeFileDateTakesFilesSinceYesterdayMidnight)
{
    AttachView();
    const std::string fresh = folder.Path("audio/fresh.wav");
    const std::string stale = folder.Path("audio/stale.wav");
    // The two files lie one second on either side of midnight at the start of 9 March, so an error
    // of a second or more in the limit shows up.
    Touch(fresh, CTime(2025, 3, 9, 0, 0, 1));
    Touch(stale, CTime(2025, 3, 8, 23, 59, 59));
    auto& check = static_cast<CCommandCheck&>(Put(0, kTypeCheck));
    // With the existence test off, the date alone decides the result.
    check.m_f.bMustExist = 0;
    check.m_f.bCheckFileDate = 1;
    check.m_f.FileDateTime = CTime(1980, 1, 2, 0, 0, 0); // 1 day before, beginning of the day
    EXPECT_EQ(check.TestFile(fresh), 0);
    EXPECT_EQ(check.TestFile(stale), 1);
    // The log names the stored relative date, not the calendar day it was worked out to.
    EXPECT_TRUE(Traced("is older than 1/2/1980 00:00:00."));
}

TEST_F(CustomAndCheckCommandsTest, FailedCheckRunsTheCustomCommandThenJumps)
{
    AttachView();
    StoreDelay(2, 2);
    auto& check = static_cast<CCommandCheck&>(Put(0, kTypeCheck));
    check.m_f.bMustExist = 1;
    check.m_f.strFileName = folder.Path("audio/none.wav");
    check.m_f.bIfFails = 1;
    check.m_f.bGoto = 1;
    check.m_f.nGotoLine = 9;
    check.m_f.bExecute = 1;
    // Check counts custom commands from 1, so 3 runs entry 2, the two-second delay. The goto line
    // counts from 0, so 9 appears as 10 in the log.
    check.m_f.nCustomCommand = 3;
    Playlist().Start();
    Playlist().Step();
    // The custom command is still running: the deck stays on the Check.
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    EXPECT_NE(check.m_pCustomCommand, nullptr);
    // One millisecond past the delay, the child is done and the jump held back until then takes
    // place.
    clock.Advance(2001);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 9);
    EXPECT_EQ(check.m_pCustomCommand, nullptr);
    EXPECT_TRUE(Traced("Tests Failed so both executing the custom command and going to 10."));
}

TEST_F(CustomAndCheckCommandsTest, CustomAndCheckRunAsEventsLeaveTheDeckWhereItStands)
{
    // Entry 0 jumps to line 5; the Check runs it (as entry 1) on a missing file.
    CCommandGoto jump;
    jump.m_nTarget = 4;
    Store(0, jump);
    Playlist().m_nCurrentCommand = 2;

    auto pCustom = CreatePlaylistCommand(kTypeCustom);
    static_cast<CCommandCustom&>(*pCustom).m_nIndex = 0;
    auto pCheck = CreatePlaylistCommand(kTypeCheck);
    auto& check = static_cast<CCommandCheck&>(*pCheck);
    check.m_f.bMustExist = 1;
    check.m_f.strFileName = folder.Path("audio/none.wav");
    check.m_f.bIfFails = 1;
    check.m_f.bExecute = 1;
    check.m_f.nCustomCommand = 1;
    for (CPlaylistCommand* pEvent : {pCustom.get(), pCheck.get()})
    {
        // These commands stand in no playlist line, so the link that a placed line would have is
        // set by hand.
        pEvent->m_pPlaylist = &Playlist();
        pEvent->m_bRunningAsEvent = 1;
        pEvent->Process(0);
        EXPECT_EQ(pEvent->m_bDone, 1) << pEvent->GetType();
        // The entry's Goto would move the deck to 4. An event runs beside the deck, so the current
        // line has to stay at 2.
        EXPECT_EQ(Playlist().m_nCurrentCommand, 2) << pEvent->GetType();
    }

    // As the deck's line 1 the same Check goes on to the line after its own.
    pCheck->m_bRunningAsEvent = 0;
    pCheck->Process(0);
    // Here the Goto in the entry does not win either: the Check at index 0 ends on index 1, unlike
    // a Custom line, whose child may move the deck.
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
}

TEST_F(CustomAndCheckCommandsTest, CheckRecordsAndParameters)
{
    auto& check = static_cast<CCommandCheck&>(Put(0, kTypeCheck));
    check.m_f.nNameMode = 1;
    check.m_f.nDayOfWeek = 6;
    check.m_f.bMustExist = 1;
    check.m_f.bIfFails = 1;
    std::string text;
    check.GetParameters(text, 0);
    // Day 6 reads as Friday, so days count from 1 on Sunday.
    EXPECT_EQ(text, "MarketronName-Friday Exists If Fails then ");

    // A tagged record without the Goto item jumps when triggered; an old record never does.
    RecordBuffer record;
    int position = 0;
    const int nHead = kTaggedFieldHeader;
    // A record made by hand from a type word and a zero length word: just a header, with no items
    // to set any field.
    WriteBufferWord(record, position, kTypeCheck);
    WriteBufferWord(record, position, 0);
    int read = nHead;
    CCommandCheck fromTagged;
    fromTagged.ReadTaggedRecord(record, read, kTypeCheck, static_cast<int>(record.size()));
    EXPECT_EQ(fromTagged.m_f.bGoto, 1);
    CCommandCheck fromOld;
    RecordBuffer old(CPlaylistCommand::kOldRecordSize, 0);
    // Zeros throughout, so the flags checked below come out as 0, where the empty tagged record
    // gave a Goto of 1.
    int at = 0;
    fromOld.ReadOldRecord(old, at);
    EXPECT_EQ(fromOld.m_f.bGoto, 0);
    EXPECT_EQ(fromOld.m_f.bExecute, 0);

    // Every stored field comes back from the tagged record.
    check.m_f.strFileName = "News\\*.wav";
    check.m_f.dMaxLength = 10584000;
    check.m_f.FileDateTime = CTime(2025, 3, 1, 6, 0, 0);
    check.m_f.nCustomCommand = 7;
    RecordBuffer written;
    int end = 0;
    check.WriteTaggedRecord(written, end);
    CCommandCheck copy;
    // Reading starts past the header and stops at end, the position the write reached.
    int from = kTaggedFieldHeader;
    copy.ReadTaggedRecord(written, from, kTypeCheck, end);
    EXPECT_EQ(copy.m_f.strFileName, check.m_f.strFileName);
    EXPECT_EQ(copy.m_f.dMaxLength, check.m_f.dMaxLength);
    EXPECT_EQ(copy.m_f.FileDateTime, check.m_f.FileDateTime);
    EXPECT_EQ(copy.m_f.nCustomCommand, 7);
    EXPECT_EQ(copy.m_f.nDayOfWeek, 6);
}

} // namespace

#include "automation/commands/CCommandCheckCalcLengthDlg.h"

namespace
{

TEST(CheckLengthCalculatorTest, LengthGivesBytesAndBytesGiveTheLengthBack)
{
    CCommandCheckCalcLengthDlg calculator(0);
    calculator.m_nChannels = 1; // Stereo
    calculator.m_nRate = 4;     // 44k
    calculator.m_nFactor = 1;
    calculator.m_nHours = 0;
    calculator.m_nMinutes = 1;
    calculator.m_nSeconds = 0;
    ASSERT_TRUE(calculator.OnOK());
    // One minute at 44100 samples a second, with 2 channels of 2 bytes each, is 60 × 44100 × 4 =
    // 10584000 bytes.
    EXPECT_EQ(calculator.m_dValue, 10584000);

    // The byte count alone cannot tell one stereo minute from two mono minutes. The checks fix
    // which settings the calculator chooses when it opens on a stored value.
    CCommandCheckCalcLengthDlg reopened(calculator.m_dValue);
    EXPECT_EQ(reopened.m_nChannels, 1);
    EXPECT_EQ(reopened.m_nRate, 4);
    EXPECT_EQ(reopened.m_nHours, 0);
    EXPECT_EQ(reopened.m_nMinutes, 1);
    EXPECT_EQ(reopened.m_nSeconds, 0);

    // A factor this large is refused, and OnOK reports it by returning false.
    reopened.m_nFactor = 1000;
    EXPECT_FALSE(reopened.OnOK());
}

} // namespace
