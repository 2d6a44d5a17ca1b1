#include "NowPlayingFixture.h"

#include "core/CTextFileHeader.h"

namespace
{

const CTime kAt(2019, 5, 6, 14, 5, 9);

} // namespace

class NowPlayingWriterTest : public NowPlayingFixture
{
protected:
    void SetUp() override
    {
        NowPlayingFixture::SetUp();
        store.PutString("Confirmation Log", "1", "Old");
        store.PutString("RDS", "Port1", "3");
        store.PutString("RDS", "Url Enable", "Yes");
        store.PutString("RDS", "Output Folder 1", Path("drop"));
    }
    void Play(int32_t nDeck, const CAudioFileHeader* pHeader, const std::string& errorCode = "", CTime at = kAt)
    {
        CNowPlayingWriter writer = MakeWriter();
        writer.WriteNowPlaying(nDeck, "C:\\Audio\\ID 101.wav", pHeader, "", "", errorCode,
                               errorCode.empty() ? "" : "ERROR-MISSING", at);
    }
    bool ConfirmWritten(int32_t nDeck = 1) { return std::filesystem::exists(Path("confirm" + std::to_string(nDeck) + ".log")); }
    size_t DropFiles() { return std::distance(std::filesystem::directory_iterator(folder / "drop"), {}); }
};

TEST_F(NowPlayingWriterTest, EarlyExits)
{
    const auto pHeader = MakeHeader("Song", "Band", "MUS", 60);
    const CAudioFileHeader& header = *pHeader;
    struct
    {
        const char* what;
        std::function<void(NowPlayingWriterTest&)> setUp;
        int32_t nDeck;
        const char* errorCode;
        bool bConfirm;
        bool bOutputs;
    } cases[] = {
        {"a normal item", {}, 1, "", true, true},
        {"an error code", {}, 1, "M", false, false},
        {"Confirm No", [](NowPlayingWriterTest& t) { t.store.PutString("Confirm", "1", "No"); }, 1, "", false, false},
        {"empty Categories", [](NowPlayingWriterTest& t) { t.store.PutString("RDS", "Categories", ""); }, 1, "", true, false},
        {"another category", [](NowPlayingWriterTest& t) { t.store.PutString("RDS", "Categories", "SPOT"); }, 1, "", true, false},
        {"Master Enable No", [](NowPlayingWriterTest& t) { t.store.PutString("RDS", "Master Enable", "No"); }, 1, "", true, false},
        {"deck 0 without the switch", {}, 0, "", false, false},
        {"deck 0 with the switch", [](NowPlayingWriterTest& t) { t.bNonAutomation = true; }, 0, "", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.setUp)
            c.setUp(*this);
        Play(c.nDeck, &header, c.errorCode);
        EXPECT_EQ(ConfirmWritten(), c.bConfirm);
        EXPECT_EQ(!encoderLines.empty(), c.bOutputs);
        EXPECT_EQ(urls.size(), c.bOutputs ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(folder / "drop") ? DropFiles() : 0u, c.bOutputs ? 2u : 0u);
    }
}

TEST_F(NowPlayingWriterTest, NoCategoryTakesTheDefaultAndNoHeaderOnlyConfirms)
{
    const auto pHeader = MakeHeader("Song", "Band", "none", 60);
    const CAudioFileHeader& header = *pHeader;
    Play(1, &header);
    ASSERT_EQ(encoderLines.size(), 1u);
    EXPECT_EQ(encoderLines[0], "^ID 101~MUS~Band~Song~1:00|");
    encoderLines.clear();
    const auto Lines = [this] {
        const std::string log = Read(Path("confirm1.log"));
        return std::count(log.begin(), log.end(), '\n');
    };
    const auto linesBefore = Lines();
    const size_t dropFilesBefore = DropFiles();
    const size_t urlsBefore = urls.size();
    Play(1, nullptr, "", CTime(2019, 5, 6, 14, 5, 10));
    EXPECT_EQ(Lines(), linesBefore + 1) << "an item without header is confirmed";
    EXPECT_TRUE(encoderLines.empty());
    EXPECT_EQ(DropFiles(), dropFilesBefore) << "and has no work files";
    EXPECT_EQ(urls.size(), urlsBefore) << "and no web request";
}

TEST_F(NowPlayingWriterTest, DropFolderFilesAndTheSameSecond)
{
    const auto pHeader = MakeHeader("Song", "Band", "MUS", 60);
    const CAudioFileHeader& header = *pHeader;
    Play(1, &header);
    Play(1, &header);
    const std::string text = Read(Path("drop/14_05_09.txt"));
    EXPECT_EQ(text.find(CTextFileHeader::kMagic), 0u);
    EXPECT_NE(text.find("Band"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 21), "[C:\\Audio\\ID 101.wav]");
    const std::string dat = Read(Path("drop/14_05_09.dat"));
    EXPECT_EQ(std::count(dat.begin(), dat.end(), '\n'), 23);
    EXPECT_EQ(dat.find("KTST\r\ntester\r\nSlug\r\nTEXT_PLACEHOLDER\r\nAddress\r\n\r\nTEXT_PLACEHOLDER\r\n0\r\n7\r\n"), 0u);
    EXPECT_NE(dat.find("\r\n3\r\n0\r\nKEYWORDS_PLACEHOLDER\r\nReplace Text Only\r\nBand\r\nSong\r\nC:\\Audio\\ID 101.wav\r\n"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Path("drop/14_05_09_2.txt"))) << "the second item of the second is kept";
    EXPECT_TRUE(std::filesystem::exists(Path("drop/14_05_09_2.dat")));
    EXPECT_EQ(urls.size(), 2u);
}

TEST_F(NowPlayingWriterTest, FailedDropFolderStopsTheLaterOutputs)
{
    store.PutString("RDS", "enable-file-based-output", "Yes");
    store.PutString("RDS", "file-based-output-path", Path("files"));
    CNowPlayingWriter writer = MakeWriter();
    auto read = writer.Services().GetDeckSettings;
    writer.Services().GetDeckSettings = [&](int32_t nDeck, NOW_PLAYING_DECK_SETTINGS& deck) {
        read(nDeck, deck);
        deck.strOutputFolder = Path("no/such/folder/");
        return true;
    };
    const auto pHeader = MakeHeader("Song", "Band", "MUS", 60);
    const CAudioFileHeader& header = *pHeader;
    writer.WriteNowPlaying(1, "/a/cut.wav", &header, "", "", "", "", kAt);
    EXPECT_EQ(encoderLines.size(), 1u) << "the encoder comes before the drop folder";
    EXPECT_TRUE(urls.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder / "files"));
}

TEST_F(NowPlayingWriterTest, DeckSettingsWrittenBack)
{
    store.PutString("RDS", "Output Folder", Path("shared"));
    store.PutString("RDS", "Output Folder 2", "");
    const NOW_PLAYING_DECK_SETTINGS deck3 = ReadNowPlayingDeckSettings(store, 3, Path(""), "tester");
    EXPECT_EQ(deck3.strOutputFolder, Path("shared/"));
    EXPECT_EQ(store.GetString("RDS", "Output Folder 3", "?", false), Path("shared/"));
    EXPECT_EQ(store.GetString("RDS", "Output Folder Command 3", "?", false), "Replace Text Only");
    EXPECT_TRUE(std::filesystem::is_directory(Path("shared")));
    EXPECT_TRUE(deck3.bNowPlayingEnable);

    store.PutString("RDS", "Port3", "5,19200");
    store.PutString("RDS", "Enable3", "Yes");
    EXPECT_TRUE(ReadNowPlayingDeckSettings(store, 3, Path(""), "tester").bOpenPort);
    store.PutString("PIP2", "Port", "5");
    EXPECT_FALSE(ReadNowPlayingDeckSettings(store, 3, Path(""), "tester").bOpenPort) << "an input/output unit's port";
    // 0x3E8 is COM3's legacy address: a unit set up by it holds a deck's port 3.
    store.PutString("PIP2", "Port", "0");
    store.PutString("RDS", "Port3", "3");
    EXPECT_TRUE(ReadNowPlayingDeckSettings(store, 3, Path(""), "tester").bOpenPort);
    store.PutString("ZIR", "Port2", "1000");
    EXPECT_FALSE(ReadNowPlayingDeckSettings(store, 3, Path(""), "tester").bOpenPort) << "a unit at COM3's address";
    store.PutString("SXM", "Delimiter", "2");
    EXPECT_EQ(ReadSxmSettings(store).cDelimiter, '\x02');
    EXPECT_EQ(store.GetString("SXM", "Delimiter", "?", false), "02");
}

TEST_F(NowPlayingWriterTest, AResumedStartIsMarkedInTheConfirmationLogOnlyAndOtherwiseANormalStart)
{
    const auto pHeader = MakeHeader("Song", "Band", "MUS", 60);
    CNowPlayingWriter writer = MakeWriter();
    writer.WriteNowPlaying(1, "C:\\Audio\\ID 101.wav", pHeader.get(), "", "", "", "", kAt);
    writer.WriteNowPlaying(1, "C:\\Audio\\ID 101.wav", pHeader.get(), "", "", "", kNowPlayingResumedStatus,
                           CTime(2019, 5, 6, 14, 5, 40));
    const std::string log = Read(Path("confirm1.log"));
    const size_t second = log.find("\r\n") + 2;
    EXPECT_EQ(log.substr(0, second).find("RESUMED"), std::string::npos) << log;
    EXPECT_NE(log.substr(second).find("RESUMED"), std::string::npos) << log;
    ASSERT_EQ(encoderLines.size(), 2u);
    EXPECT_EQ(encoderLines[1], encoderLines[0]) << "listeners see the song, not the mark";
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[1], urls[0]);
}
