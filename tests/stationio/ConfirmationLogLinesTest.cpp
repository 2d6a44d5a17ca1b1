/*
 * Pins the layout of confirmation log lines and the way they are appended to a file.
 * RenderConfirmationLine turns settings and an item into one line of text, which the first tests
 * compare by column; AppendConfirmationLine then puts such a line on disk, where headers, counts
 * and line ends depend on the format. The file tests give both calls the same format and read the
 * bytes back. The items carry a fixed time, so the times in the expected text are constant.
 */
#include "NowPlayingFixture.h"

#include "stationio/ConfirmationLogLines.h"

#include <thread>

namespace
{

// The expected dates and times below come from this fixed 6 May 2019, 14:05:09; fields not set
// here keep their defaults until a test fills them.
NOW_PLAYING_ITEM Item(const std::string& path, const std::string& title, int seconds, const std::string& category = "MUS")
{
    NOW_PLAYING_ITEM item;
    item.time = CTime(2019, 5, 6, 14, 5, 9);
    item.strPath = path;
    item.strTitle = title;
    item.strCategory = category;
    item.nLengthSeconds = seconds;
    return item;
}

CONFIRMATION_LOG_SETTINGS Format(int32_t nFormat)
{
    CONFIRMATION_LOG_SETTINGS settings;
    settings.nFormat = nFormat;
    // Expected at column 42 of the old layout and at column 82 of the radio one.
    settings.strPlaylistName = "MORNING";
    return settings;
}

} // namespace

TEST(ConfirmationLogLines, FixedColumnLayouts)
{
    const NOW_PLAYING_ITEM music = Item("C:\\Cuts\\MUSIC12.WAV", "Song", 185);
    const std::string oldLine = RenderConfirmationLine(Format(kConfirmFormatOld), music);
    EXPECT_EQ(oldLine, RenderConfirmationLine(Format(kConfirmFormatNew), music));
    EXPECT_EQ(oldLine.substr(0, 8), "14:05:09");
    // The cut name is right-aligned in eight columns, so the seven characters of MUSIC12 get one
    // blank before them.
    EXPECT_EQ(oldLine.substr(9, 8), " MUSIC12");
    EXPECT_EQ(oldLine.substr(20, 4), "Song");
    EXPECT_EQ(oldLine.substr(42), "MORNING\n") << "trimmed after the last field";

    const NOW_PLAYING_ITEM dotted = Item("C:\\Cuts\\AB.CD.WAV", "X", 1);
    // This layout ends the name at its first dot, giving AB, while the VT layout below drops just
    // the extension, keeps AB.CD and pads it on the right to twelve.
    EXPECT_EQ(RenderConfirmationLine(Format(kConfirmFormatOld), dotted).substr(9, 8), "      AB");
    const std::string vt = RenderConfirmationLine(Format(kConfirmFormatVT), dotted);
    EXPECT_EQ(vt.substr(40, 12), "AB.CD       ");

    // The length field has three digits: 7 is filled up with zeros and 1234 keeps its first three,
    // so the columns after it do not move.
    struct
    {
        int seconds;
        const char* shown;
    } lengths[] = {{185, "185"}, {1234, "123"}, {7, "007"}};
    for (const auto& length : lengths)
    {
        const std::string line = RenderConfirmationLine(Format(kConfirmFormatVT), Item("a.wav", "T", length.seconds));
        // 112 columns and the line feed, whatever the length was.
        ASSERT_EQ(line.size(), 113u);
        EXPECT_EQ(line.substr(66, 3), length.shown);
        EXPECT_EQ(line.substr(0, 7), "140509|");
        EXPECT_EQ(line.substr(83, 3), "MUS");
        EXPECT_EQ(line[112], '\n');
    }
    const std::string delta = RenderConfirmationLine(Format(kConfirmFormatDeltaflex), Item("a.wav", "T", 5));
    // Hours and minutes, without the seconds that the VT time has.
    EXPECT_EQ(delta.substr(0, 7), "1405|  ");

    CONFIRMATION_LOG_SETTINGS radio = Format(kConfirmFormatRadioTraffic);
    radio.bIncludeArtist = true;
    NOW_PLAYING_ITEM withArtist = music;
    withArtist.strArtist = "Band";
    const std::string radioLine = RenderConfirmationLine(radio, withArtist);
    EXPECT_EQ(radioLine.substr(82, 7), "MORNING");
    EXPECT_EQ(radioLine.substr(109), "Band\n");
}

TEST(ConfirmationLogLines, AResumedItemIsMarkedWhereItsLayoutHasRoomAndElseUnchanged)
{
    CONFIRMATION_LOG_SETTINGS radio = Format(kConfirmFormatRadioTraffic);
    radio.bIncludeArtist = true;
    CONFIRMATION_LOG_SETTINGS old = Format(kConfirmFormatOld);
    old.bIncludeArtist = true;
    struct
    {
        CONFIRMATION_LOG_SETTINGS settings;
        size_t nMarkColumn; // npos: the layout has no room for the mark
    } layouts[] = {
        {old, 120},
        {Format(kConfirmFormatNew), 120},
        {radio, 160},
        {Format(kConfirmFormatVT), 90},
        {Format(kConfirmFormatDeltaflex), 90},
        {Format(kConfirmFormatCounterPoint), std::string::npos},
        {Format(kConfirmFormatSiriusXM), std::string::npos},
    };
    NOW_PLAYING_ITEM item = Item("C:\\Cuts\\MUSIC12.WAV", "Song", 185);
    // A long artist reaches far into its field, so a mark placed over it would show. In the radio
    // layout the artist starts at column 109, and 50 letters from there end at 158, which leaves a
    // blank before the mark at 160.
    item.strArtist = std::string(50, 'A');
    NOW_PLAYING_ITEM resumed = item;
    resumed.bResumed = true;
    for (const auto& layout : layouts)
    {
        // The format number is also the index into the table of names.
        SCOPED_TRACE(kConfirmLogFormatNames[static_cast<size_t>(layout.settings.nFormat)]);
        const std::string first = RenderConfirmationLine(layout.settings, item);
        const std::string again = RenderConfirmationLine(layout.settings, resumed);
        EXPECT_EQ(first.find("RESUMED"), std::string::npos);
        if (layout.nMarkColumn == std::string::npos)
        {
            EXPECT_EQ(again, first);
            continue;
        }
        EXPECT_EQ(again.find("RESUMED"), layout.nMarkColumn) << again;
        // Every column of the first airing's line is the same in the resumed one.
        std::string unmarked = again;
        // Puts seven blanks over the seven letters of RESUMED, leaving the other columns where
        // they were.
        unmarked.replace(layout.nMarkColumn, 7, 7, ' ');
        // The first line can end before the mark's column, so the comparison stops after its last
        // visible character.
        const size_t end = first.find_last_not_of(" \n") + 1;
        EXPECT_EQ(unmarked.substr(0, end), first.substr(0, end));
    }
}

TEST(ConfirmationLogLines, CounterPointKeepsOnlyAWholeSourceRecord)
{
    NOW_PLAYING_ITEM item = Item("a.wav", "T", 5);
    item.strSourceLine = std::string(107, 'x');
    const std::string shortSource = RenderConfirmationLine(Format(kConfirmFormatCounterPoint), item);
    // A source record of 107 characters is one short, so its 108 columns are left blank. The date
    // takes 8 more, the time 8 and the closing 1 one, which makes 125 before the line end.
    EXPECT_EQ(shortSource, std::string(108, ' ') + "05/06/1914:05:091\r\n");
    item.strSourceLine = std::string(120, 'y');
    // Of 120 characters the first 108 are kept; the 0 after them begins the date 05/06/19.
    EXPECT_EQ(RenderConfirmationLine(Format(kConfirmFormatCounterPoint), item).substr(0, 109), std::string(108, 'y') + "0");
}

TEST(ConfirmationLogLines, SiriusXmQuotesItsFields)
{
    CONFIRMATION_LOG_SETTINGS settings = Format(kConfirmFormatSiriusXM);
    // Given in lower case, it still has to match the item's MUS and yield the Y in the expected
    // line.
    settings.directLicenseCategories = {"mus"};
    NOW_PLAYING_ITEM item = Item("/audio/Cut 1.wav", "Say \"Hi\"", 3725);
    item.strArtist = "A, B\r\nC";
    item.strIsrc = "X,Y";
    // Line breaks are taken out of the artist, quotes in the title are doubled and the comma in
    // X,Y stays inside quotes, so the record remains one line with its fields intact. 3725 seconds
    // are 1 hour, 2 minutes and 5 seconds.
    EXPECT_EQ(RenderConfirmationLine(settings, item),
              "Channel Name,\"A, BC\",\"Say \"\"Hi\"\"\",\"\",\"\",,,\"X,Y\",01:02:05,20190506,14:05:09,Y,N,Cut 1\n");
}

class ConfirmationLogFile : public NowPlayingFixture
{
};

TEST_F(ConfirmationLogFile, SiriusXmHeaderOnceAndCrLfOnDisk)
{
    CONFIRMATION_LOG_SETTINGS settings = Format(kConfirmFormatSiriusXM);
    const NOW_PLAYING_ITEM item = Item("a.wav", "T", 5);
    const std::string log = Path("sxm.txt");
    ASSERT_TRUE(AppendConfirmationLine(log, kConfirmFormatSiriusXM, RenderConfirmationLine(settings, item), item.time, "01", confirmLock));
    ASSERT_TRUE(AppendConfirmationLine(log, kConfirmFormatSiriusXM, RenderConfirmationLine(settings, item), item.time, "01", confirmLock));
    const std::string text = Read(log);
    EXPECT_EQ(text.find("Channel,Artist,Song,Album,Label,Catalog#,Year,ISRC,Duration,Date,Time,Direct_License,Radio_Text\r\n"), 0u);
    EXPECT_EQ(text.rfind("Channel,Artist"), 0u) << "one header only";
    // One header and two item lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);

    const std::string cp = Path("cp.rec");
    ASSERT_TRUE(AppendConfirmationLine(cp, kConfirmFormatCounterPoint, RenderConfirmationLine(Format(kConfirmFormatCounterPoint), item),
                                       item.time, "01", confirmLock));
    // The rendered line already ends in CR LF and its LF is written as CR LF, so the disk holds CR
    // CR LF after the 125 bytes of text.
    EXPECT_EQ(Read(cp).substr(125), "\r\r\n");
}

TEST_F(ConfirmationLogFile, DeltaflexCountsEveryLine)
{
    const std::string log = Path("df.201");
    // The header carries a five-digit count at byte 33, which the append raises in place from
    // 00041 to 00042.
    std::ofstream(log, std::ios::binary) << std::string(33, 'H') << "00041" << "\r\n";
    const NOW_PLAYING_ITEM item = Item("a.wav", "T", 5);
    const std::string line = RenderConfirmationLine(Format(kConfirmFormatDeltaflex), item);
    ASSERT_TRUE(AppendConfirmationLine(log, kConfirmFormatDeltaflex, line, item.time, "01", confirmLock));
    EXPECT_EQ(Read(log).substr(33, 5), "00042");

    // A new file gets a header with its own count.
    const std::string fresh = Path("new.201");
    ASSERT_TRUE(AppendConfirmationLine(fresh, kConfirmFormatDeltaflex, line, item.time, "07", confirmLock));
    ASSERT_TRUE(AppendConfirmationLine(fresh, kConfirmFormatDeltaflex, line, item.time, "07", confirmLock));
    EXPECT_EQ(Read(fresh).substr(33, 5), "00002");
    EXPECT_NE(Read(fresh).find("STATION 07"), std::string::npos);

    // Bytes that are no count are not overwritten.
    const std::string foreign = Path("foreign.201");
    std::ofstream(foreign, std::ios::binary) << std::string(33, 'H') << "ab1cd" << "\r\n";
    ASSERT_TRUE(AppendConfirmationLine(foreign, kConfirmFormatDeltaflex, line, item.time, "01", confirmLock));
    EXPECT_EQ(Read(foreign).substr(33, 5), "ab1cd");
}

TEST_F(ConfirmationLogFile, ParallelWritersNeitherInterleaveNorLoseCounts)
{
    const std::string log = Path("shared.201");
    const NOW_PLAYING_ITEM item = Item("a.wav", "T", 5);
    const std::string line = RenderConfirmationLine(Format(kConfirmFormatDeltaflex), item);
    // Two "workstations": each has its own application mutex, so only the file lock keeps them apart.
    std::mutex otherLock;
    auto writer = [&](std::mutex& lock) {
        // The results are not checked here; a failed append would show in the totals below.
        for (int i = 0; i < 50; ++i)
            AppendConfirmationLine(log, kConfirmFormatDeltaflex, line, item.time, "01", lock);
    };
    std::thread a(writer, std::ref(confirmLock));
    std::thread b(writer, std::ref(otherLock));
    a.join();
    b.join();
    const std::string text = Read(log);
    // Two writers of 50 lines give 100. The header brings the 101st line feed, so just one of the
    // two may have written it, although both can find the file missing.
    EXPECT_EQ(text.substr(33, 5), "00100");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101);
}

TEST_F(ConfirmationLogFile, FallsBackToSecondNameAndSkipsWhenBothFail)
{
    // A directory under the log's name cannot be opened as a file, which forces the second name.
    std::filesystem::create_directories(Path("busy.log"));
    const NOW_PLAYING_ITEM item = Item("a.wav", "T", 5);
    const std::string line = RenderConfirmationLine(Format(kConfirmFormatOld), item);
    EXPECT_TRUE(AppendConfirmationLine(Path("busy.log"), kConfirmFormatOld, line, item.time, "01", confirmLock));
    // The LF that ends the rendered line becomes CR LF on disk, hence the line without its last
    // character.
    EXPECT_EQ(Read(Path("busy.log_2")), line.substr(0, line.size() - 1) + "\r\n");
    // The folder does not exist, so the second name fails as well.
    EXPECT_FALSE(AppendConfirmationLine(Path("missing/x.log"), kConfirmFormatOld, line, item.time, "01", confirmLock));
}
