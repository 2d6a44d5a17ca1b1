#include "AutomationTestSupport.h"

#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandGoSub.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandHotLoad.h"
#include "automation/commands/CCommandIf.h"
#include "automation/commands/CCommandIfDay.h"
#include "automation/commands/CCommandIfMonth.h"
#include "automation/commands/CCommandIfYear.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/CPlayStateWriter.h"
#include "automation/playlist/CPlaylistLoader.h"

#include <filesystem>
#include <functional>
#include <future>
#include <random>

namespace
{

std::string Bytes(const RecordBuffer& buffer)
{
    return {buffer.begin(), buffer.end()};
}

void Word(std::string& bytes, unsigned value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A tagged file of the records, with the magic and the count in front.
std::string TaggedFile(const std::vector<RecordBuffer>& records, int nCount = -1)
{
    std::string bytes = "1niW";
    Word(bytes, static_cast<unsigned>(nCount < 0 ? static_cast<int>(records.size()) : nCount));
    for (const RecordBuffer& record : records)
        bytes += Bytes(record);
    return bytes;
}

RecordBuffer TaggedRecordOf(CPlaylistCommand& line)
{
    RecordBuffer record;
    int position = 0;
    line.WriteTaggedRecord(record, position);
    return record;
}

RecordBuffer LabelRecord(const std::string& name)
{
    CCommandLabel label;
    label.m_strName = name;
    return TaggedRecordOf(label);
}

RecordBuffer SkipRecord()
{
    return NewSkipCommandRecord();
}

// Adds an item of a tag no class knows to a record and patches its length.
void AddUnknownItem(RecordBuffer& record)
{
    int position = static_cast<int>(record.size());
    PutTaggedString(record, position, 0x7777, "kept");
    int nLength = 2;
    WriteBufferWord(record, nLength, static_cast<unsigned>(record.size() - kTaggedFieldHeader));
}

// A line of the type read back from the record the given line writes, tagged or legacy.
std::unique_ptr<CPlaylistCommand> ReadBack(CPlaylistCommand& line, bool bTagged)
{
    RecordBuffer record;
    int position = 0;
    std::unique_ptr<CPlaylistCommand> pRead = CreatePlaylistCommand(line.GetType());
    if (bTagged)
    {
        line.WriteTaggedRecord(record, position);
        int read = kTaggedFieldHeader;
        pRead->ReadTaggedRecord(record, read, line.GetType(), static_cast<int>(record.size()));
        return pRead;
    }
    line.WriteOldRecord(record, position);
    record.resize(CPlaylistCommand::kOldRecordSize, 0);
    int read = 0;
    pRead->ReadOldRecord(record, read);
    return pRead;
}

template <typename T, typename... Values>
std::string Fields(const CPlaylistCommand& line, Values T::*... members)
{
    const T& typed = static_cast<const T&>(line);
    std::string text;
    ((text += ::testing::PrintToString(typed.*members) + " "), ...);
    return text;
}

std::string IfFields(const CPlaylistCommand& line)
{
    const CCommandIf::SETTINGS& s = static_cast<const CCommandIf&>(line).m_settings;
    return ::testing::PrintToString(std::vector<int>{s.nMode, s.bWantHi, s.bAfter, s.nHour, s.nMinute, s.nSecond,
                                                     s.bHourIndependent, s.nChannel, s.nTarget, s.nYear, s.nMonth,
                                                     s.nDay, s.nDateComparison});
}

class PlaylistFilesTest : public PlaylistFixture
{
protected:
    PlaylistFilesTest()
    {
        services.SysdatFolder = [this] { return folder.Path("sysdat/"); };
        services.HomeFolder = [this] { return folder.Path("home/"); };
        services.ShowMessage = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        folder.Path("sysdat/");
    }

    std::string Text(int nLine)
    {
        std::string text;
        Playlist().GetLine(nLine)->GetParameters(text, nLine);
        return text;
    }

    void PutComment(int nLine, const std::string& text)
    {
        static_cast<CCommandComment&>(Put(nLine, kTypeComment)).m_strText = text;
    }

    std::vector<std::string> messages;
};

TEST_F(PlaylistFilesTest, TheDefaultFileIsTaggedWhateverTheProgramFlagSays)
{
    PutComment(0, "top");
    ASSERT_EQ(Playlist().SaveToDefault(), 1);
    // Written by the playlist's play-state writer.
    Playlist().WaitForPlayState();
    const std::string bytes = TestFolder::Read(folder.Path("sysdat/$PLAY30.DAT"));
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x31\x6E\x69\x57\x60\x09", 6));
    EXPECT_EQ(Playlist().m_bTaggedFormat, 0) << "the playlist's own layout is kept";
}

TEST_F(PlaylistFilesTest, ALegacyFileLoadsAndSavesBackInItsLayout)
{
    std::string legacy;
    Word(legacy, 3);
    const auto record = [&legacy](unsigned type, const std::string& body) {
        Word(legacy, type);
        legacy += body + std::string(52 - body.size(), '\0');
    };
    record(62, "Hello");
    record(9, std::string("\x04\x00", 2));
    record(35, "");
    TestFolder::Write(folder.Path("old.ply"), legacy);

    ASSERT_EQ(Playlist().Load(folder.Path("old.ply"), false, nullptr), 1);
    EXPECT_EQ(Playlist().m_bTaggedFormat, 0);
    EXPECT_EQ(Playlist().GetLineCount(), 2400) << "short files are padded with Skips";
    EXPECT_EQ(Text(0), "Hello");
    EXPECT_EQ(static_cast<CCommandGoto&>(*Playlist().GetLine(1)).m_nTarget, 4);
    EXPECT_EQ(Playlist().GetLine(2)->GetType(), 35) << "a legacy Sync of type 35 reads back as 35";
    EXPECT_EQ(Playlist().GetLine(3)->GetType(), kTypeSkip);
    EXPECT_EQ(Playlist().m_strName, "old.ply");

    ASSERT_EQ(Playlist().Save(folder.Path("again.ply")), 1);
    const std::string saved = TestFolder::Read(folder.Path("again.ply"));
    ASSERT_EQ(saved.size(), 2u + 2400u * 54u);
    EXPECT_EQ(saved.substr(0, 2), std::string("\x60\x09", 2));
    EXPECT_EQ(saved.substr(2, 3 * 54), legacy.substr(2)) << "the three records come back byte for byte";
}

TEST_F(PlaylistFilesTest, ATaggedPlaylistStaysTaggedWithTheFlagOff)
{
    TestFolder::Write(folder.Path("new.ply"), TaggedFile({LabelRecord("A")}));
    ASSERT_EQ(Playlist().Load(folder.Path("new.ply"), false, nullptr), 1);
    ASSERT_EQ(Playlist().Save(folder.Path("out.ply")), 1);
    EXPECT_EQ(TestFolder::Read(folder.Path("out.ply")).substr(0, 4), "1niW");
}

TEST_F(PlaylistFilesTest, ALineTheOldLayoutWouldCutSavesThePlaylistTagged)
{
    AttachView();
    static_cast<CCommandLoad&>(Put(4, kTypeLoad)).m_strName = "AUTO_!DATE.ply";
    ASSERT_EQ(Playlist().Save(folder.Path("new.ply")), 1);
    EXPECT_EQ(TestFolder::Read(folder.Path("new.ply")).substr(0, 4), "1niW");
    bool bTraced = false;
    for (const std::string& line : view.LogLines())
        bTraced |= line.find("line 5 does not fit the old one") != std::string::npos;
    EXPECT_TRUE(bTraced);

    CPlaylist loaded(services);
    ASSERT_EQ(loaded.Load(folder.Path("new.ply"), false, nullptr), 1);
    EXPECT_EQ(static_cast<CCommandLoad&>(*loaded.GetLine(4)).m_strName, "AUTO_!DATE.ply");

    // Names that fit, up to the full field of each kind, keep the old layout.
    static_cast<CCommandLoad&>(*Playlist().GetLine(4)).m_strName = "AUTO_!DD.ply";
    static_cast<CCommandLabel&>(Put(5, kTypeLabel)).m_strName = std::string(51, 'L');
    PutComment(6, std::string(51, 'C'));
    ASSERT_EQ(Playlist().Save(folder.Path("old.ply")), 1);
    EXPECT_EQ(TestFolder::Read(folder.Path("old.ply")).substr(0, 2), std::string("\x60\x09", 2));
    std::string& label = static_cast<CCommandLabel&>(*Playlist().GetLine(5)).m_strName;
    std::string& comment = static_cast<CCommandComment&>(*Playlist().GetLine(6)).m_strText;
    for (std::string* pText : {&label, &comment})
    {
        *pText += "x";
        ASSERT_EQ(Playlist().Save(folder.Path("long.ply")), 1);
        EXPECT_EQ(TestFolder::Read(folder.Path("long.ply")).substr(0, 4), "1niW");
        pText->pop_back();
    }
}

TEST_F(PlaylistFilesTest, EveryTypeRoundTripsByteForByteInBothLayouts)
{
    std::vector<RecordBuffer> records;
    for (int nType = 0; nType < kPlaylistCommandTypeCount; ++nType)
    {
        if (IsRetiredCommandType(nType))
            continue;
        RecordBuffer record = TaggedRecordOf(*CreatePlaylistCommand(nType));
        AddUnknownItem(record);
        records.push_back(record);
    }
    while (records.size() < 2400)
        records.push_back(SkipRecord());
    const std::string tagged = TaggedFile(records);
    TestFolder::Write(folder.Path("all.ply"), tagged);
    ASSERT_EQ(Playlist().Load(folder.Path("all.ply"), false, nullptr), 1);
    ASSERT_EQ(Playlist().Save(folder.Path("all-again.ply")), 1);
    EXPECT_EQ(TestFolder::Read(folder.Path("all-again.ply")), tagged);

    // The legacy layout of the same lines, saved, loaded into another playlist and saved again.
    Playlist().m_bTaggedFormat = 0;
    ASSERT_EQ(Playlist().Save(folder.Path("legacy.ply")), 1);
    CPlaylist other(services);
    ASSERT_EQ(other.Load(folder.Path("legacy.ply"), false, nullptr), 1);
    ASSERT_EQ(other.Save(folder.Path("legacy-again.ply")), 1);
    EXPECT_EQ(TestFolder::Read(folder.Path("legacy-again.ply")), TestFolder::Read(folder.Path("legacy.ply")));
}

TEST_F(PlaylistFilesTest, EachFlowLineKeepsItsFieldsThroughBothRecords)
{
    const auto ifLine = [](CCommandIf::SETTINGS settings) {
        auto pLine = std::make_unique<CCommandIf>();
        pLine->m_settings = settings;
        return pLine;
    };
    const auto make = [](int nType, auto fill) {
        std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(nType);
        fill(*pLine);
        return pLine;
    };
    const struct
    {
        const char* name;
        std::unique_ptr<CPlaylistCommand> pLine;
        std::function<std::string(const CPlaylistCommand&)> fields;
    } cases[] = {
        {"If by time", ifLine({.bAfter = 1, .nHour = 23, .nMinute = 59, .nSecond = 58, .nTarget = 1234}), IfFields},
        {"If hour independent",
         ifLine({.bAfter = 1, .nMinute = 30, .nSecond = 7, .bHourIndependent = 1, .nTarget = 2399}), IfFields},
        {"If by channel", ifLine({.nMode = 1, .bWantHi = 1, .nChannel = 41, .nTarget = 300}), IfFields},
        {"If by date",
         ifLine({.nMode = 2, .nTarget = 17, .nYear = 2031, .nMonth = 11, .nDay = 29, .nDateComparison = 2}),
         IfFields},
        {"If Day", make(kTypeIfDay, [](CPlaylistCommand& line) {
             auto& day = static_cast<CCommandIfDay&>(line);
             day.m_nDayMask = 0x22;
             day.m_nTarget = 1999;
             day.m_bAnyWeek = false;
             day.m_weeks = {false, true, false, false, true};
         }),
         [](const CPlaylistCommand& line) {
             return Fields<CCommandIfDay>(line, &CCommandIfDay::m_nDayMask, &CCommandIfDay::m_bAnyWeek,
                                          &CCommandIfDay::m_weeks) +
                    Fields<CCalendarCommand>(line, &CCalendarCommand::m_nTarget);
         }},
        {"If Month", make(kTypeIfMonth, [](CPlaylistCommand& line) {
             static_cast<CCommandIfMonth&>(line).m_nMonthMask = 0x801;
             static_cast<CCommandIfMonth&>(line).m_nTarget = 77;
         }),
         [](const CPlaylistCommand& line) {
             return Fields<CCommandIfMonth>(line, &CCommandIfMonth::m_nMonthMask) +
                    Fields<CCalendarCommand>(line, &CCalendarCommand::m_nTarget);
         }},
        {"If Year", make(kTypeIfYear, [](CPlaylistCommand& line) {
             static_cast<CCommandIfYear&>(line).m_years = {26, 0, 31, 99};
             static_cast<CCommandIfYear&>(line).m_nTarget = 2100;
         }),
         [](const CPlaylistCommand& line) {
             return Fields<CCommandIfYear>(line, &CCommandIfYear::m_years) +
                    Fields<CCalendarCommand>(line, &CCalendarCommand::m_nTarget);
         }},
        {"Goto", make(kTypeGoto, [](CPlaylistCommand& line) { static_cast<CCommandGoto&>(line).m_nTarget = 1500; }),
         [](const CPlaylistCommand& line) { return Fields<CJumpCommand>(line, &CJumpCommand::m_nTarget); }},
        {"GoSub", make(kTypeGoSub, [](CPlaylistCommand& line) { static_cast<CCommandGoSub&>(line).m_nTarget = 987; }),
         [](const CPlaylistCommand& line) { return Fields<CJumpCommand>(line, &CJumpCommand::m_nTarget); }},
        {"Hot Load",
         make(kTypeHotLoad, [](CPlaylistCommand& line) { static_cast<CCommandHotLoad&>(line).m_nId = 4321; }),
         [](const CPlaylistCommand& line) { return Fields<CCommandHotLoad>(line, &CCommandHotLoad::m_nId); }},
        {"Load and Start",
         make(kTypeLoad, [](CPlaylistCommand& line) { static_cast<CCommandLoad&>(line).m_strName = "Evening.ply"; }),
         [](const CPlaylistCommand& line) { return Fields<CCommandLoad>(line, &CCommandLoad::m_strName); }},
    };
    for (const auto& c : cases)
    {
        const std::string written = c.fields(*c.pLine);
        EXPECT_NE(written, c.fields(*CreatePlaylistCommand(c.pLine->GetType()))) << c.name << ": not the defaults";
        for (const bool bTagged : {true, false})
            EXPECT_EQ(c.fields(*ReadBack(*c.pLine, bTagged)), written) << c.name << (bTagged ? " tagged" : " legacy");
    }
}

TEST_F(PlaylistFilesTest, FilesThatCannotBeLoadedLeaveThePlaylistAsItWas)
{
    PutComment(0, "keep");
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"magic with count 0", TaggedFile({}, 0)},
        {"magic alone", "1niW"},
        {"empty", ""},
        {"record past the end", TaggedFile({LabelRecord("A")}, 2)},
        {"legacy record cut short", std::string("\x01\x00\x3e\x00hello", 9)},
    };
    for (const auto& c : cases)
    {
        TestFolder::Write(folder.Path("bad.ply"), c.bytes);
        EXPECT_EQ(Playlist().Load(folder.Path("bad.ply"), false, nullptr), 0) << c.name;
        EXPECT_EQ(Text(0), "keep") << c.name;
    }
    EXPECT_EQ(Playlist().Load(folder.Path("missing.ply"), false, nullptr), 0);
    EXPECT_EQ(Playlist().m_strName, "New Playlist");
}

TEST_F(PlaylistFilesTest, RecordsPastTheLastLineAreDropped)
{
    AttachView();
    std::vector<RecordBuffer> records(2403, LabelRecord("L"));
    const std::string path = folder.Path("long.ply");
    TestFolder::Write(path, TaggedFile(records));
    ASSERT_EQ(Playlist().Load(path, false, nullptr), 1);
    EXPECT_EQ(Playlist().GetLineCount(), 2400);
    // The tech log's file follows the playlist's name; the trace went to the one of the name
    // before the load.
    Playlist().m_strName = "New Playlist";
    int nTraces = 0;
    for (const std::string& line : view.LogLines())
        nTraces += line.find("Playlist " + path + ": 3 lines past line 2400 were dropped.") != std::string::npos;
    EXPECT_EQ(nTraces, 1);
}

TEST_F(PlaylistFilesTest, AnAppendInsertsAtThePositionAndStopsAtTheFirstSkip)
{
    for (const bool bTagged : {true, false})
    {
        CPlaylist source(services);
        source.m_bTaggedFormat = bTagged;
        for (int n = 0; n < 3; ++n)
        {
            source.ReplaceLine(n, CreatePlaylistCommand(kTypeLabel));
            static_cast<CCommandLabel&>(*source.GetLine(n)).m_strName = std::string(1, static_cast<char>('A' + n));
        }
        source.ReplaceLine(4, CreatePlaylistCommand(kTypeLabel));
        ASSERT_EQ(source.Save(folder.Path("part.ply")), 1);

        pPlaylist.reset();
        PutComment(0, "one");
        PutComment(1, "two");
        int nInsertAt = 1;
        ASSERT_EQ(Playlist().Load(folder.Path("part.ply"), true, &nInsertAt), 1) << bTagged;
        EXPECT_EQ(nInsertAt, 4) << bTagged;
        EXPECT_EQ(Text(0), "one");
        EXPECT_EQ(Text(1), "A");
        EXPECT_EQ(Text(3), "C");
        EXPECT_EQ(Text(4), "two") << "the old lines move down; nothing is overwritten";
        EXPECT_EQ(Playlist().GetLine(6)->GetType(), kTypeSkip) << "the append ended at the Skip";
        EXPECT_EQ(Playlist().m_strName, "New Playlist");
    }
}

TEST_F(PlaylistFilesTest, AppendingALegacyFileKeepsATaggedPlaylistTagged)
{
    CPlaylist legacy(services);
    legacy.ReplaceLine(0, CreatePlaylistCommand(kTypeLabel));
    ASSERT_EQ(legacy.Save(folder.Path("legacy.ply")), 1);
    TestFolder::Write(folder.Path("tagged.ply"), TaggedFile({LabelRecord("A")}));

    ASSERT_EQ(Playlist().Load(folder.Path("tagged.ply"), false, nullptr), 1);
    int nInsertAt = 1;
    ASSERT_EQ(Playlist().Load(folder.Path("legacy.ply"), true, &nInsertAt), 1);
    ASSERT_EQ(Playlist().Save(folder.Path("out.ply")), 1);
    EXPECT_EQ(TestFolder::Read(folder.Path("out.ply")).substr(0, 4), "1niW");

    // A full load still takes the file's own layout.
    ASSERT_EQ(Playlist().Load(folder.Path("legacy.ply"), false, nullptr), 1);
    EXPECT_EQ(Playlist().m_bTaggedFormat, 0);
}

TEST_F(PlaylistFilesTest, ALoadDeselectsTheWindowAndShowsTheTopButAnAppendDoesNot)
{
    AttachView();
    TestFolder::Write(folder.Path("part.ply"), TaggedFile({LabelRecord("A")}));
    int nInsertAt = 3;
    ASSERT_EQ(Playlist().Load(folder.Path("part.ply"), true, &nInsertAt), 1);
    EXPECT_EQ(view.nDeselectAll, 0);
    EXPECT_TRUE(view.shownLines.empty());

    ASSERT_EQ(Playlist().Load(folder.Path("part.ply"), false, nullptr), 1);
    EXPECT_EQ(view.nDeselectAll, 1);
    EXPECT_EQ(view.shownLines, std::vector<int>{0});
}

TEST_F(PlaylistFilesTest, AnAppendThatTheUserRefusesToMakeRoomForEndsThere)
{
    PutComment(2399, "last");
    nAnswer = kAnswerNo;
    TestFolder::Write(folder.Path("part.ply"), TaggedFile({LabelRecord("A"), LabelRecord("B")}));
    int nInsertAt = 0;
    ASSERT_EQ(Playlist().Load(folder.Path("part.ply"), true, &nInsertAt), 1);
    EXPECT_EQ(nInsertAt, 0);
    EXPECT_EQ(Playlist().GetLine(0)->GetType(), kTypeSkip);
    EXPECT_EQ(Text(2399), "last");
}

TEST_F(PlaylistFilesTest, DamagedFilesNeverLoadHalfway)
{
    // A valid file of several kinds of line in each layout, damaged in many ways.
    PutComment(0, "comment");
    static_cast<CCommandLabel&>(Put(1, kTypeLabel)).m_strName = "label";
    Put(2, 27);
    Put(3, 49);
    Put(4, 16);
    Put(5, 36);
    std::vector<std::string> bases;
    for (const bool bTagged : {true, false})
    {
        Playlist().m_bTaggedFormat = bTagged;
        ASSERT_EQ(Playlist().Save(folder.Path("base.ply")), 1);
        std::string bytes = TestFolder::Read(folder.Path("base.ply"));
        // Six lines are enough to damage; the count is patched to match.
        const size_t nHead = bTagged ? 6 : 2;
        size_t nEnd = nHead;
        for (int n = 0; n < 6; ++n)
            nEnd += bTagged ? 4 + (static_cast<uint8_t>(bytes[nEnd + 2]) | static_cast<uint8_t>(bytes[nEnd + 3]) << 8)
                            : 54;
        bytes.resize(nEnd);
        bytes[nHead - 2] = 6;
        bytes[nHead - 1] = 0;
        bases.push_back(bytes);
    }
    pPlaylist.reset();
    PutComment(0, "keep");
    CPlaylistCommand* pKept = Playlist().GetLine(0);

    std::mt19937 random(35);
    int nLoaded = 0;
    for (int n = 0; n < 2000; ++n)
    {
        std::string bytes = bases[static_cast<size_t>(n % 2)];
        switch (random() % 4)
        {
        case 0: // cut anywhere
            bytes.resize(random() % bytes.size());
            break;
        case 1: // garble a few bytes, counts and lengths among them
            for (int k = 0; k < 3; ++k)
                bytes[random() % bytes.size()] = static_cast<char>(random());
            break;
        case 2: // the count
            bytes[n % 2 == 0 ? 4 : 0] = static_cast<char>(random());
            bytes[n % 2 == 0 ? 5 : 1] = static_cast<char>(random());
            break;
        default: // the magic alone, or with part of a count
            bytes = std::string("1niW").substr(0, 4) + bytes.substr(4, random() % 2);
            break;
        }
        TestFolder::Write(folder.Path("fuzz.ply"), bytes);
        if (Playlist().Load(folder.Path("fuzz.ply"), false, nullptr) == 1)
        {
            ++nLoaded;
            ASSERT_EQ(Playlist().GetLineCount(), 2400) << n;
            pPlaylist.reset();
            PutComment(0, "keep");
            pKept = Playlist().GetLine(0);
            continue;
        }
        ASSERT_EQ(Playlist().GetLine(0), pKept) << n;
        ASSERT_EQ(Playlist().GetLineCount(), 2400) << n;
    }
    EXPECT_GT(nLoaded, 0);
}

TEST_F(PlaylistFilesTest, AFailedSaveSaysSoAndWritesNothing)
{
    const std::string path = folder.Path("no-such-folder/x.ply");
    EXPECT_EQ(Playlist().Save(path), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Unable to Save to " + path);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PlaylistFilesTest, FirstLoadTakesTheHandOverFileOnceThenTheDefault)
{
    PutComment(0, "default");
    ASSERT_EQ(Playlist().SaveToDefault(), 1);
    PutComment(0, "handed over");
    ASSERT_EQ(Playlist().Save(folder.Path("sysdat/$PLAY30B.DAT")), 1);

    CPlaylist first(services);
    first.FirstLoad();
    std::string text;
    first.GetLine(0)->GetParameters(text, 0);
    EXPECT_EQ(text, "handed over");
    EXPECT_EQ(first.m_strName, "New Playlist");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("sysdat/$PLAY30B.DAT")));

    CPlaylist second(services);
    second.FirstLoad();
    second.GetLine(0)->GetParameters(text, 0);
    EXPECT_EQ(text, "default");

    std::filesystem::remove(folder.Path("sysdat/$PLAY30.DAT"));
    CPlaylist third(services);
    third.FirstLoad();
    EXPECT_EQ(third.GetLineCount(), 2400);
    EXPECT_EQ(third.GetLine(0)->GetType(), kTypeSkip);
}

// A play state written while a Load and Start handed over from OLD.ply's line 2 to NEW.ply, whose
// line 3 the deck was on, naming the new lines' file beside the default one (a killed run's).
constexpr char kHandOverState[] = "OLD.ply,1,2,0,0,,,,\nhanding over $PLAY30.DAT.999999999-1\nNEW.ply,1,3,0,0,,,,";

// A deck started again on such a state comes back on the lines the disk proves it was running:
// the file gone, it was renamed into place; still there (killed before its rename, or after a
// refused one), its lines are run and it is put in place now; unreadable, the deck is back on
// the default file's lines and the state before, written down before the file goes.
TEST_F(PlaylistFilesTest, APlayStateNamingAHandOverFileComesBackOnTheLinesTheDiskHolds)
{
    const std::string defaultFile = folder.Path("sysdat/$PLAY30.DAT");
    const std::string handOverFile = folder.Path("sysdat/$PLAY30.DAT.999999999-1");
    const std::string stateFile = folder.Path("sysdat/WinPlayState0.DAT");
    PutComment(0, "old");
    ASSERT_EQ(Playlist().Save(folder.Path("old.ply")), 1);
    PutComment(0, "new");
    ASSERT_EQ(Playlist().Save(folder.Path("new.ply")), 1);
    const std::string oldBytes = TestFolder::Read(folder.Path("old.ply"));
    const std::string newBytes = TestFolder::Read(folder.Path("new.ply"));
    const struct
    {
        const char* name;
        std::string defaultBytes;
        std::string handOverBytes; // empty: no file
        std::string lines;
        std::string playlist;
        int nLine;
        std::string stateAfter;
    } cases[] = {
        {"killed before the rename", oldBytes, newBytes, "new", "NEW.ply", 2, kHandOverState},
        {"killed after the rename", newBytes, "", "new", "NEW.ply", 2, kHandOverState},
        {"an unreadable file", oldBytes, "1niW\x05", "old", "OLD.ply", 1, "OLD.ply,1,2,0,0,,,,"},
    };
    for (const auto& c : cases)
    {
        TestFolder::Write(defaultFile, c.defaultBytes);
        std::filesystem::remove(handOverFile);
        if (!c.handOverBytes.empty())
            TestFolder::Write(handOverFile, c.handOverBytes);
        TestFolder::Write(stateFile, kHandOverState);
        CPlaylist restored(services);
        restored.FirstLoad();
        EXPECT_EQ(restored.RestorePlayState(), 1) << c.name;
        std::string text;
        restored.GetLine(0)->GetParameters(text, 0);
        EXPECT_EQ(text, c.lines) << c.name;
        EXPECT_EQ(restored.m_strName, c.playlist) << c.name;
        EXPECT_EQ(restored.m_nCurrentCommand, c.nLine) << c.name;
        EXPECT_TRUE(TestFolder::Read(defaultFile) == (c.lines == "new" ? newBytes : oldBytes)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(handOverFile)) << c.name;
        EXPECT_EQ(TestFolder::Read(stateFile), c.stateAfter) << c.name;
    }
    EXPECT_TRUE(messages.empty());
}

// Its rename refused again (a folder in the default file's place), the hand-over file is kept and
// named by every state; the deck's saves go into it, and a retry a second later puts it in place,
// after which the states are plain again. The refusal is told once.
TEST_F(PlaylistFilesTest, AHandOverFileWhoseRenameIsRefusedIsKeptAndPutInPlaceLater)
{
    const std::string defaultFile = folder.Path("sysdat/$PLAY30.DAT");
    const std::string handOverFile = folder.Path("sysdat/$PLAY30.DAT.999999999-1");
    const std::string stateFile = folder.Path("sysdat/WinPlayState0.DAT");
    PutComment(0, "new");
    ASSERT_EQ(Playlist().Save(handOverFile), 1);
    std::filesystem::create_directory(defaultFile);
    TestFolder::Write(stateFile, kHandOverState);
    CPlaylist restored(services);
    restored.FirstLoad();
    EXPECT_EQ(restored.RestorePlayState(), 1);
    EXPECT_EQ(restored.m_nCurrentCommand, 2);
    EXPECT_TRUE(std::filesystem::exists(handOverFile));

    static_cast<CCommandComment*>(restored.GetLine(0))->m_strText = "edited";
    restored.SaveToDefault();
    restored.SavePlayState();
    restored.WaitForPlayState();
    // The deck is stopped: the state before the hand-over says so too, and running once it runs.
    EXPECT_EQ(TestFolder::Read(stateFile), "OLD.ply,0,2,0,0,,,,\nhanding over $PLAY30.DAT.999999999-1\nNEW.ply,0,3,0,0,,,,");
    restored.m_bRunning = 1;
    restored.SavePlayState();
    restored.WaitForPlayState();
    restored.m_bRunning = 0;
    EXPECT_TRUE(TestFolder::Read(stateFile).starts_with("OLD.ply,1,2,0,0,,,,\nhanding over $PLAY30.DAT.999999999-1\nNEW.ply,1,3,"))
        << TestFolder::Read(stateFile);
    CPlaylist reader(services);
    ASSERT_EQ(reader.Load(handOverFile, false, nullptr), 1);
    std::string text;
    reader.GetLine(0)->GetParameters(text, 0);
    EXPECT_EQ(text, "edited");

    restored.CheckPlayStateWrites();
    std::filesystem::remove(defaultFile);
    clock.Advance(999);
    restored.CheckPlayStateWrites();
    restored.WaitForPlayState();
    EXPECT_TRUE(std::filesystem::exists(handOverFile)) << "tried again before a second passed";
    clock.Advance(1);
    restored.CheckPlayStateWrites();
    restored.WaitForPlayState();
    restored.CheckPlayStateWrites();
    EXPECT_FALSE(std::filesystem::exists(handOverFile));
    ASSERT_EQ(reader.Load(defaultFile, false, nullptr), 1);
    reader.GetLine(0)->GetParameters(text, 0);
    EXPECT_EQ(text, "edited");
    restored.SavePlayState();
    restored.WaitForPlayState();
    EXPECT_EQ(TestFolder::Read(stateFile), "NEW.ply,0,3,0,0,,,,");
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to Save to " + defaultFile});
}

// A Load and Start handing over to the file prepared for its lines, as the deck's loader leaves it.
void HandOver(CPlaylist& playlist, const std::string& prepared, const std::string& bytes, const std::string& name)
{
    const std::string before = playlist.PlayStateLine();
    LOADED_PLAYLIST loaded;
    loaded.strPreparedDefault = prepared;
    loaded.pPreparedBytes = std::make_shared<const std::string>(bytes);
    playlist.m_strName = name;
    playlist.m_nCurrentCommand = 0;
    playlist.PutPreparedDefault(loaded, before);
}

// A state names a hand-over's file only once the file is on disk: a second Load and Start whose
// file cannot be written (its folder gone, as a full disk refuses it) while the first one's rename
// is refused writes the state at its Load line, still naming the first file. Written a second
// later, the second file takes the place of both; the first file goes once a state names the second.
TEST_F(PlaylistFilesTest, AStateNamesAHandOverFileOnlyOnceItIsOnDisk)
{
    const std::string defaultFile = folder.Path("sysdat/$PLAY30.DAT");
    const std::string stateFile = folder.Path("sysdat/WinPlayState0.DAT");
    const std::string first = folder.Path("sysdat/$PLAY30.DAT.999999999-1");
    const std::string second = folder.Path("sysdat/gone/$PLAY30.DAT.999999999-2");
    CPlaylist& playlist = Playlist();
    PutComment(0, "new");
    ASSERT_EQ(playlist.Save(first), 1);
    const std::string newBytes = TestFolder::Read(first);
    std::filesystem::create_directory(defaultFile);
    playlist.m_strName = "OLD.ply";
    playlist.m_nCurrentCommand = 1;
    HandOver(playlist, first, newBytes, "ONE.ply");
    playlist.WaitForPlayState();
    const std::string firstState = TestFolder::Read(stateFile);
    EXPECT_EQ(firstState.substr(firstState.find('\n')), "\nhanding over $PLAY30.DAT.999999999-1\nONE.ply,0,1,0,1,,,,");

    playlist.m_nCurrentCommand = 4;
    HandOver(playlist, second, newBytes, "TWO.ply");
    playlist.m_nCurrentCommand = 2;
    playlist.SavePlayState();
    playlist.WaitForPlayState();
    // The deck stopped: the state before the second hand-over says so.
    EXPECT_EQ(TestFolder::Read(stateFile),
              "OLD.ply,0,2,0,1,,,,\nhanding over $PLAY30.DAT.999999999-1\nONE.ply,0,5,0,1,,,,");
    EXPECT_TRUE(std::filesystem::exists(first));

    std::filesystem::remove(defaultFile);
    std::filesystem::create_directory(folder.Path("sysdat/gone"));
    playlist.CheckPlayStateWrites();
    clock.Advance(1000);
    playlist.CheckPlayStateWrites();
    playlist.WaitForPlayState();
    playlist.CheckPlayStateWrites();
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(TestFolder::Read(defaultFile) == newBytes);
    playlist.SavePlayState();
    playlist.WaitForPlayState();
    EXPECT_EQ(TestFolder::Read(stateFile), "TWO.ply,0,3,0,1,,,,");
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to Save to " + defaultFile});
}

// A deck stopped on the lines of a hand-over whose file is not on disk comes back stopped, and a
// running one running: the state written in place of its own, the one before the hand-over (the
// Load line's, stopped when that line was single-stepped), or that line of the lines of an
// earlier hand-over still refused, says so.
TEST_F(PlaylistFilesTest, ADeckWhoseHandOverFileIsNotOnDiskComesBackRunningAsItIs)
{
    const std::string stateFile = folder.Path("sysdat/WinPlayState0.DAT");
    const std::string first = folder.Path("sysdat/$PLAY30.DAT.999999999-1");
    CPlaylist& playlist = Playlist();
    PutComment(0, "new");
    ASSERT_EQ(playlist.Save(first), 1);
    const std::string newBytes = TestFolder::Read(first);
    std::filesystem::create_directory(folder.Path("sysdat/$PLAY30.DAT"));
    const std::string refused = "OLD.ply,1,2,0,0,,,,\nhanding over $PLAY30.DAT.999999999-1\n";
    const struct
    {
        const char* name;
        bool bEarlierRefused;
        // The Load line's own running flag.
        char cLoadRunning;
        int bRunning;
        std::string state;
    } cases[] = {
        {"running", false, '1', 1, "OLD.ply,1,2,0,0,,,,"},
        {"stopped", false, '1', 0, "OLD.ply,0,2,0,0,,,,"},
        {"stopped, an earlier hand-over refused", true, '1', 0,
         "OLD.ply,0,2,0,0,,,,\nhanding over $PLAY30.DAT.999999999-1\nONE.ply,0,5,0,0,,,,"},
        {"running, the Load line single-stepped", false, '0', 1, "OLD.ply,1,2,0,0,,,,"},
        {"running, an earlier hand-over refused, the Load line single-stepped", true, '0', 1,
         "OLD.ply,1,2,0,0,,,,\nhanding over $PLAY30.DAT.999999999-1\nONE.ply,1,5,0,0,,,,"},
    };
    int nFile = 1;
    for (const auto& c : cases)
    {
        CPlaylist deck(services);
        // The load starts the deck before it hands over.
        deck.m_bRunning = 1;
        LOADED_PLAYLIST loaded;
        if (c.bEarlierRefused)
        {
            loaded.strPreparedDefault = first;
            loaded.pPreparedBytes = std::make_shared<const std::string>(newBytes);
            deck.m_strName = "ONE.ply";
            deck.PutPreparedDefault(loaded, "OLD.ply,1,2,0,0,,,,");
            deck.WaitForPlayState();
            ASSERT_TRUE(TestFolder::Read(stateFile).starts_with(refused)) << c.name;
            deck.m_nCurrentCommand = 4;
        }
        const std::string before = std::string(c.bEarlierRefused ? "ONE.ply," : "OLD.ply,") + c.cLoadRunning +
                                   (c.bEarlierRefused ? ",5,0,0,,,," : ",2,0,0,,,,");
        loaded.strPreparedDefault = folder.Path("sysdat/gone/$PLAY30.DAT.999999999-") + std::to_string(++nFile);
        loaded.pPreparedBytes = std::make_shared<const std::string>(newBytes);
        deck.m_strName = "TWO.ply";
        deck.m_nCurrentCommand = 0;
        deck.PutPreparedDefault(loaded, before);
        deck.m_bRunning = c.bRunning;
        deck.m_nCurrentCommand = 6;
        deck.SavePlayState();
        deck.WaitForPlayState();
        EXPECT_EQ(TestFolder::Read(stateFile), c.state) << c.name;
        deck.m_bRunning = 0;
    }
}

// A Load and Start whose Load line was single-stepped (or ended a segue) says stopped until the
// load starts the deck: the state the default file goes with still names that line running, so
// that a deck killed with the new lines' file on disk but unreadable comes back on it running and
// loads again instead of stopped and silent.
TEST_F(PlaylistFilesTest, AHandOverFromASteppedLoadLineComesBackRunningOnIt)
{
    const std::string defaultFile = folder.Path("sysdat/$PLAY30.DAT");
    const std::string handOverFile = folder.Path("sysdat/$PLAY30.DAT.999999999-1");
    const std::string stateFile = folder.Path("sysdat/WinPlayState0.DAT");
    CPlaylist& playlist = Playlist();
    PutComment(0, "old");
    ASSERT_EQ(playlist.Save(folder.Path("old.ply")), 1);
    PutComment(0, "new");
    ASSERT_EQ(playlist.Save(handOverFile), 1);
    // A folder in the default file's place keeps the hand-over's file beside it, as a kill before
    // its rename does.
    std::filesystem::create_directory(defaultFile);
    playlist.m_strName = "OLD.ply";
    playlist.m_nCurrentCommand = 1;
    ASSERT_EQ(playlist.PlayStateLine(), "OLD.ply,0,2,0,1,,,,");
    HandOver(playlist, handOverFile, TestFolder::Read(handOverFile), "NEW.ply");
    playlist.m_bRunning = 1;
    playlist.m_nCurrentCommand = 2;
    playlist.SavePlayState();
    playlist.WaitForPlayState();
    playlist.m_bRunning = 0;
    const std::string state = TestFolder::Read(stateFile);
    EXPECT_EQ(state.substr(0, state.find('\n')), "OLD.ply,1,2,0,1,,,,") << state;
    ASSERT_TRUE(std::filesystem::exists(handOverFile));

    std::filesystem::remove(defaultFile);
    TestFolder::Write(defaultFile, TestFolder::Read(folder.Path("old.ply")));
    TestFolder::Write(handOverFile, "1niW\x05");
    CPlaylist restored(services);
    restored.FirstLoad();
    EXPECT_EQ(restored.RestorePlayState(), 1);
    EXPECT_EQ(restored.m_strName, "OLD.ply");
    EXPECT_EQ(restored.m_nCurrentCommand, 1);
    EXPECT_EQ(restored.m_bWasRunning, 1) << "back stopped on the Load line";
    EXPECT_EQ(TestFolder::Read(stateFile), "OLD.ply,1,2,0,1,,,,");
    EXPECT_FALSE(std::filesystem::exists(handOverFile));
}

// The state the default file on disk goes with follows the deck while a hand-over lasts, its
// file on disk: a deck stopped (F4) since the load comes back stopped when the file cannot be
// read after a kill, not running on the Load line, loading again and airing the new lines. A load
// run from elsewhere than its line (a macro) on a stopped deck names the line that deck stood
// on: it comes back stopped there, never airing the old lines from it.
TEST_F(PlaylistFilesTest, ADeckComesBackOnTheStateBeforeAnUnreadableHandOverRunningAsItWas)
{
    const std::string defaultFile = folder.Path("sysdat/$PLAY30.DAT");
    const std::string handOverFile = folder.Path("sysdat/$PLAY30.DAT.999999999-1");
    const std::string stateFile = folder.Path("sysdat/WinPlayState0.DAT");
    const struct
    {
        const char* name;
        // The running flag of the line the deck stood on, and whether that was the Load line.
        char cBefore;
        bool bLoadLine;
        int bRunningSince;
        int bWasRunning;
    } cases[] = {
        {"stopped since", '1', true, 0, 0},
        {"stopped since, the Load line single-stepped", '0', true, 0, 0},
        {"running", '0', true, 1, 1},
        {"loaded from a macro on a stopped deck", '0', false, 1, 0},
    };
    for (const auto& c : cases)
    {
        CPlaylist playlist(services);
        playlist.FirstLoad();
        ASSERT_EQ(playlist.Save(folder.Path("old.ply")), 1);
        ASSERT_EQ(playlist.Save(handOverFile), 1);
        // A folder in the default file's place keeps the hand-over's file beside it, as a kill
        // before its rename does.
        std::filesystem::remove_all(defaultFile);
        std::filesystem::create_directory(defaultFile);
        LOADED_PLAYLIST loaded;
        loaded.strPreparedDefault = handOverFile;
        loaded.pPreparedBytes = std::make_shared<const std::string>(TestFolder::Read(handOverFile));
        playlist.m_strName = "NEW.ply";
        playlist.m_nCurrentCommand = 0;
        playlist.m_bRunning = 1;
        playlist.PutPreparedDefault(loaded, std::string("OLD.ply,") + c.cBefore + ",2,0,0,,,,", c.bLoadLine);
        playlist.WaitForPlayState();
        playlist.m_bRunning = c.bRunningSince;
        playlist.m_nCurrentCommand = 2;
        playlist.SavePlayState();
        playlist.WaitForPlayState();
        playlist.m_bRunning = 0;
        ASSERT_TRUE(std::filesystem::exists(handOverFile)) << c.name;

        std::filesystem::remove_all(defaultFile);
        TestFolder::Write(defaultFile, TestFolder::Read(folder.Path("old.ply")));
        TestFolder::Write(handOverFile, "1niW\x05");
        CPlaylist restored(services);
        restored.FirstLoad();
        EXPECT_EQ(restored.RestorePlayState(), 1) << c.name;
        EXPECT_EQ(restored.m_strName, "OLD.ply") << c.name;
        EXPECT_EQ(restored.m_nCurrentCommand, 1) << c.name;
        EXPECT_EQ(restored.m_bWasRunning, c.bWasRunning) << c.name;
    }
}

// A save during a hand-over whose rename then goes through: the hand-over ends only with that
// save's outcome, so a save that fails (a folder where its file goes) is told and tried again.
TEST_F(PlaylistFilesTest, ASaveQueuedBehindAHandOverIsTriedUntilItIsInPlace)
{
    const std::string defaultFile = folder.Path("sysdat/$PLAY30.DAT");
    const std::string prepared = folder.Path("sysdat/$PLAY30.DAT.999999999-1");
    CPlaylist& playlist = Playlist();
    PutComment(0, "new");
    ASSERT_EQ(playlist.Save(prepared), 1);
    // The writer held before the save's job, the hand-over's rename done.
    std::promise<void> renamed;
    std::promise<void> release;
    int nStates = 0;
    CPlayStateWriter::HoldBeforeEachWrite(
        [&nStates, &renamed, go = release.get_future().share()](const std::string& path) {
            if (path.ends_with("/WinPlayState0.DAT") && ++nStates == 2)
            {
                renamed.set_value();
                go.wait();
            }
        });
    HandOver(playlist, prepared, TestFolder::Read(prepared), "NEW.ply");
    static_cast<CCommandComment*>(playlist.GetLine(0))->m_strText = "edited";
    playlist.SaveToDefault();
    ASSERT_EQ(renamed.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    playlist.CheckPlayStateWrites();
    std::filesystem::create_directory(prepared);
    release.set_value();
    playlist.WaitForPlayState();
    CPlayStateWriter::HoldBeforeEachWrite({});
    playlist.CheckPlayStateWrites();
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to Save to " + defaultFile});

    std::filesystem::remove(prepared);
    clock.Advance(1000);
    playlist.CheckPlayStateWrites();
    playlist.WaitForPlayState();
    EXPECT_FALSE(std::filesystem::exists(prepared));
    CPlaylist reader(services);
    ASSERT_EQ(reader.Load(defaultFile, false, nullptr), 1);
    std::string text;
    reader.GetLine(0)->GetParameters(text, 0);
    EXPECT_EQ(text, "edited");
}

TEST_F(PlaylistFilesTest, ThePlayStateLineOfAStoppedDeck)
{
    CPlaylist& playlist = Playlist();
    playlist.m_strName = "Morning.ply";
    playlist.m_nCurrentCommand = 11;
    playlist.m_bLocked = 0;
    ASSERT_EQ(playlist.SavePlayState(), 1);
    playlist.WaitForPlayState();
    EXPECT_EQ(TestFolder::Read(folder.Path("sysdat/WinPlayState0.DAT")), "Morning.ply,0,12,0,0,,,,");

    playlist.m_GoSubStack = {5, 17};
    playlist.m_strName = "Drive, Late.ply";
    EXPECT_EQ(playlist.PlayStateLine(), "Drive%2C Late.ply,0,12,0,0,5,17,,");

    // Every name comes back as it was written; names without a comma or a percent sign are
    // written unchanged.
    const struct
    {
        std::string name;
        std::string written;
    } names[] = {
        {"Morning.ply", "Morning.ply"},
        {"Drive, Late.ply", "Drive%2C Late.ply"},
        {"Sale%2C50.ply", "Sale%252C50.ply"},
        {"100% Hits,%25.ply", "100%25 Hits%2C%2525.ply"},
        {"%", "%25"},
    };
    for (const auto& c : names)
    {
        playlist.m_strName = c.name;
        ASSERT_EQ(playlist.SavePlayState(), 1);
        EXPECT_EQ(playlist.PlayStateLine().substr(0, c.written.size() + 1), c.written + ",") << c.name;
        playlist.WaitForPlayState();
        CPlaylist restored(services);
        EXPECT_EQ(restored.RestorePlayState(), 1) << c.name;
        EXPECT_EQ(restored.m_strName, c.name);
    }
}

TEST_F(PlaylistFilesTest, RestoringThePlayState)
{
    const struct
    {
        std::string line;
        int result;
        std::string name;
        int nLine;
        int bWasRunning;
        int bModified;
        int bLocked;
        std::vector<int> stack;
    } cases[] = {
        {"Morning,1,12,0,0,,,,", 1, "Morning", 11, 1, 0, 0, {}},
        {"Morning,1,9999,0,0,,,,", 1, "Morning", 0, 1, 0, 0, {}},
        {"Morning,7,3,0,1,4,-2", 1, "Morning", 2, 0, 0, 1, {4, 0}},
        {"Morning,0,3,1,0,,,,", 1, "Morning", 2, 0, 1, 0, {}},
        {"Morning,0,3,5,0,,,,", 1, "Morning", 2, 0, 0, 0, {}},
        {"Morning,1,12,1", 0, "Morning", 11, 1, 1, 0, {}},
        {"Drive%2C Late.ply,0,2,0,0,,,,", 1, "Drive, Late.ply", 1, 0, 0, 0, {}},
    };
    for (const auto& c : cases)
    {
        TestFolder::Write(folder.Path("sysdat/WinPlayState0.DAT"), c.line);
        CPlaylist& playlist = Playlist();
        EXPECT_EQ(playlist.RestorePlayState(), c.result) << c.line;
        EXPECT_EQ(playlist.m_strName, c.name) << c.line;
        EXPECT_EQ(playlist.m_nCurrentCommand, c.nLine) << c.line;
        EXPECT_EQ(playlist.m_bWasRunning, c.bWasRunning) << c.line;
        EXPECT_EQ(playlist.m_bModified, c.bModified) << c.line;
        EXPECT_EQ(playlist.m_bLocked, c.bLocked) << c.line;
        EXPECT_EQ(playlist.m_GoSubStack, c.stack) << c.line;
    }
    std::filesystem::remove(folder.Path("sysdat/WinPlayState0.DAT"));
    EXPECT_EQ(Playlist().RestorePlayState(), 0);
    EXPECT_EQ(Playlist().m_strName, "New Playlist");
    EXPECT_EQ(Playlist().m_bLocked, 0);
}

} // namespace
