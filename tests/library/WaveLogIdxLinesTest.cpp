/*
 * Checks how index lines become records and go back to text, how records are looked up by name,
 * and how the index file is loaded and saved. Most tests feed single lines through ParseOne or
 * write a whole index file for LoadIndex, then look at the records by reference or through
 * FindRecord. The save tests cover the temporary file, the marks that choose what is written, and
 * failures. The last fixture has another process lock the index, with a fake clock in place of
 * real waiting, to show that a failed load keeps the records in memory and blocks saving until a
 * load succeeds.
 */
#include "library/CWaveLogIdxData.h"

#include "LibraryTestFiles.h"
#include "core/DateText.h"
#include "core/PathText.h"
#include "core/RecordTestChild.h"
#include "core/TimeConversions.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{

// A line of "1," and the 25 fields, from the fields given first (the rest empty).
std::string Line(std::vector<std::string> fields, int commas = 25)
{
    // Each field is written with a comma in front, so the number of fields is also the number of
    // commas: 21 gives a line that ends with field 20. Fields given beyond that number are cut
    // off.
    fields.resize(static_cast<size_t>(commas), "");
    std::string line = "1";
    for (const std::string& field : fields)
        line += "," + field;
    return line;
}

class WaveLogIdxLinesTest : public ::testing::Test
{
protected:
    // Takes the line by value because ParseLine wants a writable buffer. The result is
    // dereferenced unchecked, so the line must be one that parses. The reference is to the record
    // inside m_index, and tests compare its address after further lines are parsed, so records
    // must not move as others are added.
    tagIndexStruct& ParseOne(std::string line)
    {
        return *m_index.ParseLine(line.data());
    }
    // The file name is appended with no separator, so the folder text must end in one.
    std::string IndexPath() const { return m_folder.Folder() + CWaveLogIdxData::kIndexFileName; }

    // The folder, stop flag and cache are declared before m_index because its initializer uses
    // them. Members are built in this order and destroyed in reverse, so the index goes first.
    LibraryFolder m_folder;
    std::atomic<int32_t> m_stop{0};
    CAudioFileHeaderCache m_cache;
    CWaveLogIdxData m_index{m_folder.Folder(), m_stop, m_cache};
};

TEST_F(WaveLogIdxLinesTest, AFullLineReadsEveryFieldAndWritesBackTheSame)
{
    const std::string text =
        "1,Song.wav,03/05/2019 14:07:09,Desc,Cue,00:03:25.50,01/02/2019,12,02/03/2018 10:11:12,  4 MB,Ann,"
        "Rock,Ok,Band,04/01/2019,05/01/2019,1.5,2.25,Fade,Cold,44100, R  ,Album,1999,ISRC1,03/05/2019 14:07:10";
    const tagIndexStruct& record = ParseOne(text);
    EXPECT_EQ(record.strFileName, "Song.wav");
    EXPECT_EQ(record.strLowerName, "song.wav");
    EXPECT_EQ(record.changed, CTime(2019, 3, 5, 14, 7, 9));
    // Lengths count hundredths of a second: 00:03:25.50 is 18000 + 2500 + 50 = 20550.
    EXPECT_EQ(record.nLength, 3 * 6000 + 25 * 100 + 50);
    EXPECT_EQ(record.nTimesPlayed, 12);
    EXPECT_EQ(record.creationDate, CTime(2018, 2, 3, 10, 11, 12));
    // The size text is read in decimal megabytes, so "  4 MB" is 4000000 and not 4194304.
    EXPECT_EQ(record.nFileSize, 4000000);
    EXPECT_EQ(record.startDate, CTime(2019, 4, 1, 0, 0, 0));
    EXPECT_EQ(record.stopDate, CTime(2019, 5, 1, 0, 0, 0));
    // Intro and outro are held in thousandths, so the text 1.5 becomes 1500.
    EXPECT_EQ(record.nIntroLength, 1500);
    EXPECT_EQ(record.nOutroLength, 2250);
    EXPECT_EQ(record.nSampleRate, 44100);
    // The blanks around the attribute are part of its value; trimming them would break the round
    // trip checked below.
    EXPECT_EQ(record.strAttribute, " R  ");
    EXPECT_EQ(record.nYear, 1999);
    EXPECT_EQ(record.strISRC, "ISRC1");
    EXPECT_EQ(record.mtxChanged, CTime(2019, 3, 5, 14, 7, 10));
    EXPECT_EQ(record.mark, 0);
    EXPECT_EQ(CWaveLogIdxData::FormatLine(record), text);
    EXPECT_EQ(m_index.GetCount(), 1);
    EXPECT_EQ(m_index.GetRecordCount(), 1);
}

TEST_F(WaveLogIdxLinesTest, ShortAndOldLinesReadWithDefinedValues)
{
    // 21 commas: the line ends after Attribute.
    const tagIndexStruct& shortLine = ParseOne(Line({"a.wav", "03/05/2019 14:07:09"}, 21));
    EXPECT_EQ(shortLine.strAlbum, "");
    EXPECT_EQ(shortLine.strYear, "");
    EXPECT_EQ(shortLine.strISRC, "");
    EXPECT_EQ(shortLine.strMtxChanged, "");
    // A field missing from the line gives a fixed date, so the record never holds an unset time.
    EXPECT_EQ(shortLine.mtxChanged, CTime(2000, 1, 1, 0, 0, 0));

    // MTX Changed Date parts are held to their ranges.
    std::vector<std::string> fields(25);
    fields[0] = "b.wav";
    fields[24] = "00/15/2019 30:61:99";
    // Month 00 is raised to 1, hour 30 lowered to 23, and minute 61 and second 99 lowered to 59.
    EXPECT_EQ(ParseOne(Line(fields)).mtxChanged, CTime(2019, 1, 15, 23, 59, 59));

    // An older line's Changed field counts seconds since 1970; 0 shows the time of reading.
    EXPECT_EQ(ParseOne(Line({"c.wav", "1552000000"})).changed, CTime(1552000000));
    EXPECT_EQ(ParseOne(Line({"c.wav", "1552000000"})).strChanged, FormatDateTime(CTime(1552000000)));
    // The clock is read on both sides of the parse, so the shown time only has to fall between the
    // two readings and the test does not depend on how fast it runs.
    const CTime before = CTime::GetCurrentTime();
    const tagIndexStruct& zero = ParseOne(Line({"d.wav", "0"}));
    const CTime after = CTime::GetCurrentTime();
    // Only the shown text takes the time of reading; the time value itself stays 0.
    EXPECT_EQ(zero.changed, CTime(0));
    EXPECT_GE(ParseFixedDateTime(zero.strChanged), before);
    EXPECT_LE(ParseFixedDateTime(zero.strChanged), after);

    // A video's frame rate reads back as its whole part; a length of 100 hours or more reads
    // its hours from the first two characters (and its other parts from the same places).
    EXPECT_EQ(ParseOne(Line({"e.mpg", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                             "29.970"}))
                  .nSampleRate,
              29);
    // In "123:04:05.06" the hours come from "12". The places for minutes, seconds and hundredths
    // then hold ":0", ":0" and ".0", which add nothing, so the length is 12 * 360000.
    EXPECT_EQ(ParseOne(Line({"f.wav", "", "", "", "123:04:05.06"})).nLength, 12 * 360000);
}

// The memory of a record let go of is kept for the next record, but until it is one again the
// sanitizer build still catches a read through a pointer kept to the old record.
TEST_F(WaveLogIdxLinesTest, ARecordLetGoOfCannotBeReadUntilItsMemoryHoldsARecordAgain)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the address sanitizer's build tells memory that must not be read";
#else
    // The first round lets go of one record by its row, the second of all records at once; both
    // ways must poison the memory.
    for (const bool bWholeIndex : {false, true})
    {
        // Kept as a pointer whose address alone is used after the removal; reading a member
        // through it would stop the sanitizer build.
        const tagIndexStruct* kept = &ParseOne(Line({"Gone.wav", "", "Old"}));
        if (bWholeIndex)
            m_index.Clear();
        else
            m_index.RemoveViewItem(m_index.GetCount() - 1);
        EXPECT_TRUE(__asan_address_is_poisoned(kept)) << bWholeIndex;
        // This is the address of the record's last byte, so together with the check above both
        // ends of the record are covered.
        EXPECT_TRUE(__asan_address_is_poisoned(reinterpret_cast<const char*>(kept + 1) - 1)) << bWholeIndex;

        tagIndexStruct& again = ParseOne(Line({"New.wav"}));
        // A null result means no byte of the new record is still poisoned.
        EXPECT_EQ(__asan_region_is_poisoned(&again, sizeof again), nullptr) << bWholeIndex;
        // The earlier record's description was "Old"; a reused record must not carry it over.
        EXPECT_EQ(again.strDescription, "") << bWholeIndex;
    }
#endif
}

TEST_F(WaveLogIdxLinesTest, LoadKeepsLinesOfEnoughCommasAndCutsLongOnes)
{
    std::vector<std::string> longFields(25);
    longFields[0] = "long.wav";
    longFields[1] = "03/05/2019 14:07:09";
    // Field 23 alone is longer than a whole line may be, so the cut falls inside it and field 24
    // is lost.
    longFields[23] = std::string(12000, 'i');
    longFields[24] = "03/05/2019 14:07:09";
    const std::string longLine = Line(longFields);
    // The file mixes both line endings and has an empty line, which must not become a record. The
    // line of 21 commas is the shortest kept here, the one of 20 is dropped.
    TestFolder::Write(IndexPath(), Line({"a.wav", "03/05/2019 14:07:09"}, 21) + "\r\n" +
                                       Line({"b.wav", "03/05/2019 14:07:09"}, 20) + "\n\n" + longLine + "\n");
    ASSERT_TRUE(m_index.LoadIndex(IndexPath()));
    ASSERT_EQ(m_index.GetRecordCount(), 2) << "the line of 20 commas is no record";
    const tagIndexStruct* cut = m_index.FindRecord("LONG.WAV");
    ASSERT_NE(cut, nullptr);
    // The cut text lost the comma before the last field. FormatLine writes all 25 commas again,
    // which makes the result one character longer than the limit.
    EXPECT_EQ(CWaveLogIdxData::FormatLine(*cut).size(), CWaveLogIdxData::kMaxLineLength + 1);
    EXPECT_EQ(cut->strMtxChanged, "") << "the field after the cut is gone";

    // A missing index reads as an empty one.
    EXPECT_TRUE(m_index.LoadIndex(m_folder.Path("none.idx")));
    // The count of 0 also shows that the two records of the earlier load were dropped.
    EXPECT_EQ(m_index.GetRecordCount(), 0);
}

// Lines of one load that share date texts, and lines whose MTX Changed Date is their Changed
// text, each get the times of their own fields.
TEST_F(WaveLogIdxLinesTest, LoadedLinesGetTheTimesOfTheirOwnDates)
{
    // Places the four dates at their positions in the line: 1 is Changed, 13 the start date, 14
    // the stop date and 24 the MTX Changed Date.
    const auto line = [](const std::string& name, const std::string& changed, const std::string& start,
                         const std::string& stop, const std::string& mtx) {
        std::vector<std::string> fields(25);
        fields[0] = name;
        fields[1] = changed;
        fields[13] = start;
        fields[14] = stop;
        fields[24] = mtx;
        return Line(fields) + "\n";
    };
    // The first and third lines share their Changed and start texts but differ in the other two
    // dates. In the first two lines the MTX text equals the Changed text, and for b.wav the same
    // text must still give two different times.
    TestFolder::Write(IndexPath(),
                      line("a.wav", "03/05/2019 14:07:09", "04/01/2019", "05/01/2019", "03/05/2019 14:07:09") +
                          line("b.wav", "03/05/2019 30:07:09", "04/02/2019", "", "03/05/2019 30:07:09") +
                          line("c.wav", "03/05/2019 14:07:09", "04/01/2019", "06/01/2019", "03/06/2019 01:02:03"));
    ASSERT_TRUE(m_index.LoadIndex(IndexPath()));
    struct EXPECTED
    {
        const char* name;
        CTime changed, start, stop, mtx;
    };
    const EXPECTED table[] = {
        {"a.wav", CTime(2019, 3, 5, 14, 7, 9), CTime(2019, 4, 1, 0, 0, 0), CTime(2019, 5, 1, 0, 0, 0),
         CTime(2019, 3, 5, 14, 7, 9)},
        // Changed takes its hours as they stand, the MTX Changed Date holds them to 23; no stop
        // date is the earliest.
        {"b.wav", CTime(2019, 3, 5, 30, 7, 9), CTime(2019, 4, 2, 0, 0, 0), CTime(1980, 1, 1, 0, 0, 0),
         CTime(2019, 3, 5, 23, 7, 9)},
        {"c.wav", CTime(2019, 3, 5, 14, 7, 9), CTime(2019, 4, 1, 0, 0, 0), CTime(2019, 6, 1, 0, 0, 0),
         CTime(2019, 3, 6, 1, 2, 3)},
    };
    for (const EXPECTED& expected : table)
    {
        const tagIndexStruct* record = m_index.FindRecord(expected.name);
        ASSERT_NE(record, nullptr) << expected.name;
        EXPECT_EQ(record->changed, expected.changed) << expected.name;
        EXPECT_EQ(record->startDate, expected.start) << expected.name;
        EXPECT_EQ(record->stopDate, expected.stop) << expected.name;
        EXPECT_EQ(record->mtxChanged, expected.mtx) << expected.name;
    }
}

TEST_F(WaveLogIdxLinesTest, NamesAlikeInTheirFirstTwelveCharactersAreToldApart)
{
    const tagIndexStruct& first = ParseOne(Line({"Morning-Show-Part1.wav"}));
    const tagIndexStruct& second = ParseOne(Line({"morning-show-part2.wav"}));
    // The key holds three numbers of four characters each. "morning-show" is exactly twelve
    // characters, so the keys are equal, and equal in spite of the capitals in the first name.
    EXPECT_EQ(std::vector<int32_t>(first.nameKey, first.nameKey + 3),
              std::vector<int32_t>(second.nameKey, second.nameKey + 3));
    EXPECT_EQ(m_index.FindRecord("MORNING-SHOW-PART2.WAV"), &second);
    EXPECT_EQ(m_index.FindRecord("morning-show-part1.wav"), &first);
    EXPECT_EQ(m_index.FindRecord("morning-show-part1.wav"), &first) << "the last found record again";
    // This name has the same key as both records, so the look-up must go on to compare the full
    // name.
    EXPECT_EQ(m_index.FindRecord("morning-show-part3.wav"), nullptr);
    // A record added after a look-up is found too.
    const tagIndexStruct& third = ParseOne(Line({"morning-show-part3.wav"}));
    EXPECT_EQ(m_index.FindRecord("morning-show-part3.wav"), &third);

    int32_t key[3];
    CWaveLogIdxData::MakeNameKey("abcd", key);
    // The first character fills the highest byte: 'a' is 0x61, 'b' 0x62 and so on. Places beyond
    // the end of the name are zero, as the next check shows.
    EXPECT_EQ(key[0], 0x61626364);
    EXPECT_EQ(key[1], 0);
    CWaveLogIdxData::MakeNameKey("\xe9t\xe9", key);
    // The byte 0xE9 in the highest place sets the sign bit, so a comparison of keys as signed
    // numbers puts such names before plain ASCII ones.
    EXPECT_LT(key[0], 0) << "a first byte above 127 makes the number negative";
}

// Records added in batches between look-ups, hundreds of them: each is found by its name in any
// letter case, and of names alike but for case the first record is found every time.
TEST_F(WaveLogIdxLinesTest, TheFirstRecordOfANameIsFoundAsRecordsAreAdded)
{
    const tagIndexStruct& first = ParseOne(Line({"Jingle.wav"}));
    // Differs from the first record only in case; look-ups must go on giving the one added
    // earlier.
    ParseOne(Line({"JINGLE.WAV"}));
    EXPECT_EQ(m_index.FindRecord("jingle.wav"), &first);
    std::vector<const tagIndexStruct*> cuts;
    for (int i = 0; i < 300; ++i)
    {
        cuts.push_back(&ParseOne(Line({"Cut" + std::to_string(i) + ".wav"})));
        // Look-ups happen at 0, 37, 74 and so on up to 296, so 37 records pile up between two of
        // them. The last three cuts are first looked up after the loop.
        if (i % 37 != 0)
            continue;
        EXPECT_EQ(m_index.FindRecord("cut" + std::to_string(i) + ".WAV"), cuts.back()) << i;
        EXPECT_EQ(m_index.FindRecord("jINGLE.wav"), &first) << i;
    }
    // A third record of that name, added after many look-ups, must not take the place of the
    // first.
    ParseOne(Line({"jingle.WAV"}));
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(m_index.FindRecord("CUT" + std::to_string(i) + ".wav"), cuts[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(m_index.FindRecord("JINGLE.wav"), &first);
    EXPECT_EQ(m_index.FindRecord("cut300.wav"), nullptr);
}

TEST_F(WaveLogIdxLinesTest, SaveWritesMarkedRecordsThroughATemporaryNameAndARename)
{
    // No records: a file of no bytes.
    ASSERT_TRUE(m_index.SaveIndex(IndexPath()));
    EXPECT_TRUE(std::filesystem::exists(IndexPath()));
    EXPECT_EQ(std::filesystem::file_size(IndexPath()), 0u);

    // Only records with a mark other than 0 are expected in the file. A parsed record starts at 0,
    // so the second line here is left out.
    m_index.ParseLine(Line({"kept.wav", "03/05/2019 14:07:09"}).data())->mark = 1;
    m_index.ParseLine(Line({"dropped.wav", "03/05/2019 14:07:09"}).data());
    // The new index is written under the index's name with "2" added. A file already there must be
    // overwritten, not added to.
    TestFolder::Write(IndexPath() + "2", "left over from a failed save\n");
    struct stat before{};
    ::stat(IndexPath().c_str(), &before);
    ASSERT_TRUE(m_index.SaveIndex(IndexPath()));
    struct stat after{};
    ::stat(IndexPath().c_str(), &after);
    // The old and the new file exist side by side until the rename, so their inode numbers differ.
    // Writing into the old file in place would keep its number.
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file took the index's name";
    EXPECT_FALSE(std::filesystem::exists(IndexPath() + "2"));
    const std::vector<std::string> lines = FileLines(IndexPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Line({"kept.wav", "03/05/2019 14:07:09"}));
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 25);
    EXPECT_EQ(TestFolder::Read(IndexPath()).back(), '\n');
    // Saved lines end in a bare newline, though loading accepts a carriage return before it as
    // well.
    EXPECT_EQ(TestFolder::Read(IndexPath()).find('\r'), std::string::npos);
}

TEST_F(WaveLogIdxLinesTest, ASaveThatCannotReplaceTheIndexSaysSoAndKeepsIt)
{
    std::vector<std::string> messages;
    m_index.SetMessageHandler([&](const std::string& text) { messages.push_back(text); });
    m_index.ParseLine(Line({"a.wav", "03/05/2019 14:07:09"}).data())->mark = 1;

    // Another workstation writing its own new index holds the temporary file.
    TestFolder::Write(IndexPath(), "old\n");
    // The exclusive open stays in force until the close below, so the save must give up before it
    // touches the index.
    const int other = OpenShared(IndexPath() + "2", O_RDWR | O_CREAT, FileShare::Exclusive);
    ASSERT_GE(other, 0);
    EXPECT_FALSE(m_index.SaveIndex(IndexPath()));
    EXPECT_EQ(TestFolder::Read(IndexPath()), "old\n");
    ::close(other);
    // A held temporary file makes the save return false quietly; the message is for a new index
    // that could not take its name.
    EXPECT_TRUE(messages.empty());

    // The new index cannot take the name (a folder holds it).
    const std::string blocked = m_folder.Path("blocked/");
    TestFolder::Write(blocked + "keep", "x");
    // A rename cannot put a file in the place of a folder. The trailing slash is removed so that
    // the path names the folder itself.
    EXPECT_FALSE(m_index.SaveIndex(RemoveTrailingBackslash(blocked)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Could not update " + RemoveTrailingBackslash(blocked) + ". It might be Read-Only.");
    EXPECT_TRUE(std::filesystem::exists(blocked + "keep"));
}

// An index written and then held exclusively by another process until it is signalled, and a
// loader clock that runs the lock wait out at once.
class WaveLogLockedIndexTest : public WaveLogIdxLinesTest
{
protected:
    // Returns once the other process holds the lock: the child opens the file, signals and then
    // waits, while the test waits for that signal. Without this order the load could run before
    // the lock was taken.
    void HoldIndex()
    {
        TestFolder::Write(IndexPath(), Line({"new.wav", "03/05/2019 14:07:09"}) + "\n");
        m_holder.emplace([this](RecordTestChild& self) {
            const int fd = OpenShared(IndexPath(), O_RDWR, FileShare::Exclusive);
            // A child that could not get the lock ends with 1, which the Join in ReleaseIndex
            // reports.
            if (fd < 0)
                return 1;
            self.Signal();
            self.Wait();
            ::close(fd);
            return 0;
        });
        ASSERT_TRUE(m_holder->Started());
        ASSERT_TRUE(m_holder->Wait());
        // The wait function only adds to m_now, so ten seconds of retries pass without any real
        // delay.
        m_index.SetLoaderClock([this] { return m_now; }, [this](unsigned ms) { m_now += ms; });
        m_index.SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
    }
    // Lets the child close the file and end. Join returns only after that, so a load made next
    // finds the index free.
    void ReleaseIndex()
    {
        m_holder->Signal();
        EXPECT_EQ(m_holder->Join(), 0);
    }

    // Empty until HoldIndex, because the child may start only once the index file has been
    // written.
    std::optional<RecordTestChild> m_holder;
    uint64_t m_now = 0;
    std::vector<std::string> m_messages;
};

TEST_F(WaveLogLockedIndexTest, AnIndexLockedTooLongLeavesTheRecordsAsTheyWere)
{
    // A record already in memory, to show that the failed load did not clear the list.
    ParseOne(Line({"held.wav", "03/05/2019 14:07:09"}));
    HoldIndex();

    EXPECT_FALSE(m_index.LoadIndex(IndexPath()));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "ERROR:\n\nThe IDX file (" + IndexPath() +
                                 ")\nwas locked for more than 10 seconds.\nWe are continuing without it.");
    // The loader kept trying until its clock had moved by at least 10000 milliseconds.
    EXPECT_GE(m_now, 10000u);
    ASSERT_EQ(m_index.GetRecordCount(), 1);
    EXPECT_EQ(m_index.GetRecordAt(0)->strFileName, "held.wav");
    ReleaseIndex();
}

TEST_F(WaveLogLockedIndexTest, AnIndexThatCouldNotBeLoadedIsNotSavedUntilALoadSucceeds)
{
    HoldIndex();
    const std::string other = TestFolder::Read(IndexPath());

    EXPECT_FALSE(m_index.LoadIndex(IndexPath()));
    EXPECT_TRUE(m_index.IndexLoadFailed());
    // A scan that succeeds does not lift the block on saving; the folder alone cannot tell what
    // the unread index held.
    EXPECT_TRUE(m_index.ScanFolder(m_folder.Folder(), nullptr));
    EXPECT_FALSE(m_index.SaveIndex(IndexPath()));
    EXPECT_EQ(TestFolder::Read(IndexPath()), other) << "the other workstation's index is kept";
    ReleaseIndex();

    // The successful load clears the failure, and the same save that was refused above now goes
    // through.
    ASSERT_TRUE(m_index.LoadIndex(IndexPath()));
    EXPECT_FALSE(m_index.IndexLoadFailed());
    EXPECT_TRUE(m_index.SaveIndex(IndexPath()));
}

} // namespace
