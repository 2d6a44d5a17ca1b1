// The Play Wave line as data: its two records, its date macros, its path prefix and the
// Parameters column.
#include "PlayWaveTestSupport.h"

#include "core/records/TaggedRecord.h"

namespace
{

// The tests build Play Wave lines outside any playlist and check them as data: what the tagged and
// the old record keep, how date macros and path prefixes change a name, and what the Parameters
// column says. Line supplies the services that the column texts need to look up files, and the
// files themselves are written under the fixture's audio folder first. Settings are changed before
// a new line is built, so each expected text belongs to one combination of settings and one fresh
// line.
class PlayWaveRecordTest : public PlayWaveFixture
{
protected:
    // A line outside any playlist that resolves through the fixture's engine.
    std::unique_ptr<CCommandPlayWave> Line(const std::string& file)
    {
        auto pLine = std::make_unique<CCommandPlayWave>(play);
        pLine->SetServices(&services);
        pLine->m_strFileName = file;
        return pLine;
    }
};

// The buffer starts empty, so the result is exactly one encoded item. The test can then join items
// in one order for reading and in another for the expected output.
std::vector<uint8_t> Item(uint16_t tag, const std::string& value)
{
    RecordBuffer buffer;
    int position = 0;
    PutTaggedString(buffer, position, tag, value);
    return buffer;
}

} // namespace

TEST_F(PlayWaveRecordTest, TaggedRecordKeepsUnknownItemsAndWritesThemBackLastReadFirst)
{
    RecordBuffer record;
    int position = 0;
    WriteBufferWord(record, position, kTypePlayWave);
    // The length is not known yet; this zero holds its place until the items have been added.
    WriteBufferWord(record, position, 0);
    // Tags 0 to 2 land in the line's three texts. Tags 7 and 9 have no member to go to and must
    // survive as raw items.
    std::vector<std::vector<uint8_t>> items = {Item(0, "C:\\AUDIO\\cut.wav"), Item(1, "0600 CUT 123"),
                                               Item(2, "log0310.txt"), Item(7, "seven"), Item(9, "nine")};
    for (const auto& item : items)
        WriteBufferBytes(record, position, item.data(), static_cast<int>(item.size()));
    // Offset 2 is the length word behind the type word. The length counts only the items, hence
    // the four header bytes are taken off.
    int length = 2;
    WriteBufferWord(record, length, static_cast<unsigned>(record.size() - 4));

    auto pLine = Line("");
    int read = kTaggedFieldHeader;
    pLine->ReadTaggedRecord(record, read, kTypePlayWave, static_cast<int>(record.size()));
    EXPECT_EQ(pLine->m_strFileName, "C:\\AUDIO\\cut.wav");
    EXPECT_EQ(pLine->m_strImportLogLine, "0600 CUT 123");
    EXPECT_EQ(pLine->m_strImportLogFile, "log0310.txt");

    RecordBuffer written;
    int at = 0;
    pLine->WriteTaggedRecord(written, at);
    // The header can be copied as it is, because reordering the items does not change their total
    // length.
    RecordBuffer expected(record.begin(), record.begin() + 4);
    // Index 4 is tag 9 and index 3 is tag 7, so the unknown items come back in reverse order
    // behind the known ones.
    for (size_t n : {0, 1, 2, 4, 3})
        expected.insert(expected.end(), items[n].begin(), items[n].end());
    EXPECT_EQ(written, expected);
}

TEST_F(PlayWaveRecordTest, OldRecordKeepsFiftyCharactersAndTheLineThenAsksForTheTaggedFile)
{
    // The folder part has 9 characters and the x's add 51, which makes 60: ten more than the old
    // record holds.
    const std::string name = "W:\\Audio\\" + std::string(51, 'x');
    ASSERT_EQ(name.size(), 60u);
    auto pLine = Line(name);
    EXPECT_FALSE(pLine->FitsOldRecord());
    RecordBuffer record;
    int position = 0;
    // The write returns 1 although the name is cut, so the return value does not tell of the loss;
    // FitsOldRecord does. The 52 bytes are 50 characters and two zero bytes.
    EXPECT_EQ(pLine->WriteOldRecord(record, position), 1);
    ASSERT_EQ(record.size(), 52u);
    EXPECT_EQ(std::string(record.begin(), record.begin() + 50), name.substr(0, 50));
    EXPECT_EQ(std::count(record.begin() + 50, record.end(), 0), 2);

    auto pRead = Line("");
    int read = 0;
    pRead->ReadOldRecord(record, read);
    EXPECT_EQ(read, 52);
    EXPECT_EQ(pRead->m_strFileName, name.substr(0, 50));
    EXPECT_TRUE(pRead->FitsOldRecord());
    pRead->m_strImportLogLine = "imported";
    EXPECT_FALSE(pRead->FitsOldRecord()) << "the old record would lose the imported event's texts";
}

TEST_F(PlayWaveRecordTest, DateMacrosAndPathPrefix)
{
    const CTime tuesday(2024, 3, 5, 14, 0, 0);
    // The day number counts from Sunday as 0, so the Tuesday gives Day2.
    const auto names = [](int nDay) { return "Day" + std::to_string(nDay); };
    struct CASE
    {
        const char* name;
        const char* expanded;
    };
    // Upper and lower case are different macros: !Y gives 2024 and !y gives 24. In !x!D the
    // unknown !x stays as written, and the !D behind it is still expanded to 05.
    for (const CASE& c : {CASE{"News!Y!M!D.wav", "News20240305.wav"}, CASE{"Spot!y-!M.wav", "Spot24-03.wav"},
                          CASE{"!d.wav", "Day2.wav"}, CASE{"Plain.wav", "Plain.wav"}, CASE{"!x!D", "!x05"}})
        EXPECT_EQ(CCommandPlayWave::ExpandDateMacros(c.name, tuesday, names), c.expanded) << c.name;

    // The user's locale names the day when no one else does.
    const CTime sunday(2024, 3, 10, 9, 0, 0);
    // The %A format needs only the weekday, and 0 is Sunday, the day of 10 March 2024.
    std::tm when{};
    when.tm_wday = 0;
    std::ostringstream out;
    std::locale locale = std::locale::classic();
    // std::locale("") throws when the environment names a locale the system does not have; the
    // classic locale then stays in use.
    try
    {
        locale = std::locale("");
    }
    catch (const std::runtime_error&)
    {
    }
    out.imbue(locale);
    const char pattern[] = "%A";
    std::use_facet<std::time_put<char>>(locale).put(out, out, ' ', &when, pattern, pattern + 2);
    EXPECT_EQ(CCommandPlayWave::ExpandDateMacros("!d", sunday, {}), out.str());

    auto pLine = Line("C:\\AUDIO\\cut.wav");
    // The prefix matches without regard to case, and the new one goes in with its own spelling. A
    // prefix that does not match leaves the name alone.
    pLine->ReplacePathPrefix("c:\\audio", "D:\\Audio");
    EXPECT_EQ(pLine->m_strFileName, "D:\\Audio\\cut.wav");
    pLine->ReplacePathPrefix("E:\\", "F:\\");
    EXPECT_EQ(pLine->m_strFileName, "D:\\Audio\\cut.wav");
}

TEST_F(PlayWaveRecordTest, ParametersColumnShowsTheNameAndTheCutsInformation)
{
    std::string text;
    Line("")->GetParameters(text, 0);
    EXPECT_EQ(text, "  MISSING !!!");

    // 205000 ms are 205 s, shown below as 00:03:25.
    const std::string path = Cut("long.wav", 205000);
    {
        CAudioFileHeader header;
        AUDIO_METADATA_SETTINGS metadata;
        ASSERT_TRUE(header.Read(path, metadata));
        header.Description = "Morning Show";
        header.Artist = "The Band";
        header.OutroTime = "3.5";
        ASSERT_TRUE(header.Write(path, false, metadata));
    }
    auto pLine = Line(path);
    pLine->GetParameters(text, 0);
    EXPECT_EQ(text, path + " D:Morning Show A:The Band O:3.5 L: 00:03:25");
    pLine->GetDescription(text, 0);
    EXPECT_EQ(text, "") << "the information columns stay empty without MulticolumnAudioInfo";

    // With this setting the texts leave the Parameters column for their own columns, so the name
    // stands alone and GetArtist returns a value.
    settings.bMulticolumnAudioInfo = true;
    pLine = Line(path);
    pLine->GetParameters(text, 0);
    EXPECT_EQ(text, path);
    pLine->GetArtist(text, 0);
    EXPECT_EQ(text, "The Band");

    settings.bMulticolumnAudioInfo = false;
    settings.bDisplayHundredthsInParameterColumn = true;
    // Both the folder and the extension go: the full path becomes just "long".
    settings.bHideAudioPathsExtensions = true;
    pLine = Line(path);
    pLine->GetParameters(text, 0);
    EXPECT_EQ(text, "long D:Morning Show A:The Band O:3.5 L: 00:03:25.00");
}

TEST_F(PlayWaveRecordTest, ParametersColumnNamesWhatIsWrongWithTheFileOrRotation)
{
    settings.bObeyStartAndStopDates = true;
    settings.bMulticolumnAudioInfo = true; // the name text alone
    TEST_CUT expired;
    expired.strStopDate = "01/01/2020 00:00:00";
    Cut("old.wav", expired);
    Cut("good.wav");
    // The rotations fail at different stages: empty.rpl names a cut that does not exist, stale.rpl
    // one that exists but has expired. none.rpl is never written, so the list itself is not found.
    TestFolder::Write(audio + "empty.rpl", "[gone.wav]\r\n");
    TestFolder::Write(audio + "stale.rpl", "[old.wav]\r\n");
    TestFolder::Write(audio + "fine.rpl", "[good.wav]\r\n");
    struct CASE
    {
        std::string file;
        std::string shown;
    };
    // A usable rotation shows its own name and then the cut it leads to. The name "good" has no
    // extension but still finds good.wav, so it is shown as typed without MISSING.
    const std::vector<CASE> cases = {
        {audio + "none.rpl", audio + "none.rpl RPL NOT FOUND. !!!"},
        {audio + "empty.rpl", audio + "empty.rpl WAV NOT FOUND. !!!"},
        {audio + "stale.rpl", audio + "stale.rpl NO WAV IS VALID FOR THIS DATE/TIME. !!!"},
        {audio + "old.wav", audio + "old.wav IS NOT VALID FOR THIS DATE/TIME. !!!"},
        {audio + "gone.wav", audio + "gone.wav MISSING !!!"},
        {audio + "fine.rpl", audio + "fine.rpl " + audio + "good.wav"},
        {audio + "good", audio + "good"},
    };
    for (const CASE& c : cases)
    {
        std::string text;
        Line(c.file)->GetParameters(text, 0);
        EXPECT_EQ(text, c.shown) << c.file;
    }
}
