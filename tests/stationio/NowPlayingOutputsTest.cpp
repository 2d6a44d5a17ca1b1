/*
 * Checks what now-playing data looks like on its ways out: encoder lines for a serial port, web
 * request addresses and files. The plain tests compare rendered text for a fixed item, while the
 * NowPlayingOutputs tests send the result through a socat pair or to local HTTP and FTP servers
 * and read what arrived. The expected strings rest on the values set in Item(), so a change there
 * has to be carried into them.
 */
#include "NowPlayingFixture.h"

#include "peers/HttpServerPeer.h"
#include "core/FtpServerPeer.h"
#include "peers/SocatPair.h"
#include "stationio/CComPortPool.h"
#include "stationio/CNowPlayingFileOutput.h"
#include "stationio/EncoderLines.h"
#include "stationio/NowPlayingUrl.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <termios.h>

#include <chrono>
#include <thread>

namespace
{

NOW_PLAYING_ITEM Item(const std::string& path = "C:\\Audio\\ID 101.wav")
{
    NOW_PLAYING_ITEM item;
    item.time = CTime(2019, 5, 6, 14, 5, 9);
    item.bHasHeader = true;
    item.strPath = path;
    item.strTitle = "Title";
    item.strArtist = "Artist";
    item.strCategory = "MUS";
    item.strAlbum = "Album";
    // 1 hour, 2 minutes and 5 seconds: being over an hour, it tells the two duration forms apart,
    // 01:02:05 and 62:05.
    item.nLengthSeconds = 3725;
    item.nLengthMs = 3725000;
    return item;
}

// curl takes a result other than the size it passed as a write error, so the full size is reported
// though nothing is kept. Without such a function the answer would go to standard output.
size_t Drop(char*, size_t size, size_t count, void*) { return size * count; }

// The application's web worker in short: one GET, the answer dropped.
void Get(const std::string& url)
{
    CURL* pCurl = curl_easy_init();
    curl_easy_setopt(pCurl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, Drop);
    // Returns when the transfer is over, so the requests of a test go out one after another.
    curl_easy_perform(pCurl);
    curl_easy_cleanup(pCurl);
}

} // namespace

TEST(EncoderLines, TenFormats)
{
    const NOW_PLAYING_ITEM item = Item();
    // Both kinds of slash end the folder part and the last dot starts the extension, but a leading
    // dot does not: .hidden stays whole.
    const std::string cut = NowPlayingCutName(item.strPath);
    EXPECT_EQ(cut, "ID 101");
    EXPECT_EQ(NowPlayingCutName("/x/a.b.wav"), "a.b");
    EXPECT_EQ(NowPlayingCutName(".hidden"), ".hidden");
    const SXM_SETTINGS sxm;
    struct
    {
        int32_t format;
        // A list, since a format can send more than one line: INOVONICS gives two.
        std::vector<std::string> lines;
    } cases[] = {
        {kEncoderTBE, {"^ID 101~MUS~Artist~Title~62:05|"}},
        {kEncoderANDO, {"^Title~Artist~01:02:05~MUS~ID 101|"}},
        {kEncoderAZTEC, {"Artistname=Artist\r\nSongtitle=Title\r\nDuration=01:02:05\r\nBASIC=ERASER.BSS\r\n"}},
        {kEncoderFTLTA, {"ID 101~T~62:05~Title~Artist^"}},
        {kEncoderABACAST, {"^Title~~01:02:05~MUS~ID 101~~|"}},
        {kEncoderINOVONICS, {"DPS=Title - Artist\r\n", "TEXT=Title - Artist\r\n"}},
        {kEncoderINOVONICS_DPS, {"DPS=Title - Artist\r\n"}},
        {kEncoderINOVONICS_TEXTONLY, {"TEXT=Title - Artist\r"}},
        {kEncoderABACAST2, {"Title~Artist~01:02:05~MUS~Album~~~~\r\n"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderEncoderLines(c.format, item, cut, sxm), c.lines) << kEncoderFormatNames[c.format];

    NOW_PLAYING_ITEM broken = item;
    broken.strTitle = "Two\r\nLines|";
    // CR and LF are taken out of the title, while a character such as | stays as it is.
    EXPECT_EQ(RenderEncoderLines(kEncoderTBE, broken, cut, sxm)[0], "^ID 101~MUS~Artist~TwoLines|~62:05|");
}

TEST(EncoderLines, SxmMessage)
{
    NOW_PLAYING_ITEM item = Item();
    item.strArtist = "A B";
    SXM_SETTINGS sxm;
    const std::string message = RenderSxmMessage(item, sxm);
    // The event id starts with the date as 190506 and ends in 7E000000, which is the program id
    // 2113929216 written in hex.
    const std::string body = "event_id=1905067E000000&artist=A%20B&song_title=Title&album=Album&channel=0"
                             "&program_id=2113929216&duration=3725";
    int checksum = 0;
    // Exclusive or over the body as encoded, with %20 for the blank; the head and the line feed
    // are not part of it.
    for (const char c : body)
        checksum ^= static_cast<unsigned char>(c);
    char head[16];
    // The head is DM, the body's length in at least three digits, here 111, and the checksum as
    // two hex digits, with the delimiter after each part. That is 10 characters and the
    // terminator, which the 16 bytes hold.
    std::snprintf(head, sizeof head, "DM\x02%03zu\x02%02X\x02", body.size(), checksum);
    EXPECT_EQ(message, std::string(head) + body + "\n");
    sxm.bNewLineTerminator = false;
    sxm.cDelimiter = ':';
    EXPECT_EQ(RenderSxmMessage(item, sxm).substr(0, 7), "DM:" + std::to_string(body.size()) + ":");
}

TEST(EncoderLines, PortText)
{
    // A missing or unreadable baud becomes 9600, and text without a leading number gives port 0.
    struct
    {
        const char* text;
        int32_t port, baud;
    } cases[] = {{"3,19200", 3, 19200}, {"3", 3, 9600}, {"", 0, 9600}, {"0", 0, 9600}, {"x3", 0, 9600}, {"4,fast", 4, 9600}};
    for (const auto& c : cases)
    {
        // Starting from -1 shows that both values are written even when the text supplies neither.
        int32_t port = -1, baud = -1;
        ParseEncoderPort(c.text, port, baud);
        EXPECT_EQ(port, c.port) << c.text;
        EXPECT_EQ(baud, c.baud) << c.text;
    }
}

class NowPlayingOutputs : public NowPlayingFixture
{
};

TEST_F(NowPlayingOutputs, EncoderLineReachesThePooledPortAtItsBaud)
{
    SocatPair pair(folder / "pty");
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed";
    const int peer = OpenPeerEnd(pair.Peer());
    ASSERT_GE(peer, 0);

    // Declared after the pair, so the pool is destroyed first, while the device still exists.
    CComPortPool pool;
    // The map ignores the number, so port 3 of the setting leads to the pair.
    pool.SetDevicePathMap([&pair](int) { return pair.Port(); });
    store.PutString("RDS", "Port1", "3,19200");
    store.PutString("RDS", "Format1", "sxm");
    store.PutString("RDS", "Categories", "MUS");
    CNowPlayingWriter writer = MakeWriter();
    // Replaces the recording callback of MakeWriter() with one that opens the port and writes to
    // it. A failed ASSERT leaves just this lambda, so the test itself would go on to the read
    // below.
    writer.Services().SendEncoderLines = [&pool](const NOW_PLAYING_DECK_SETTINGS& deck, const std::vector<std::string>& lines) {
        ASSERT_TRUE(pool.OpenShared(deck.nPort, deck.nBaud, kParityNone, kOneStopBit, 8));
        for (const std::string& line : lines)
            pool.GetPort(deck.nPort).WriteString(line);
    };
    const auto pHeader = MakeHeader("Song", "", "MUS", 60);
    const CAudioFileHeader& header = *pHeader;
    writer.WriteNowPlaying(1, "/audio/cut.wav", &header, "", "", "", "", CTime(2019, 5, 6, 14, 5, 9));
    const std::string got = ReceiveAtLeast(peer, 10);
    ::close(peer);
    EXPECT_NE(got.find("&artist=SXM&"), std::string::npos) << got << ": an empty artist takes \"Default Artist\"";
    COM_LINE_SETTINGS line;
    // Asked of the pool's port after the write, to show that the 19200 of the setting reached the
    // line itself.
    ASSERT_TRUE(pool.GetPort(3).GetLineSettings(line));
    EXPECT_EQ(line.nBaud, 19200);
}

TEST_F(NowPlayingOutputs, WebRequestsArrivePercentEncoded)
{
    HttpServerPeer server(folder, folder / "port", folder / "requests.log");
    ASSERT_TRUE(server.IsRunning());
    NOW_PLAYING_DECK_SETTINGS deck;
    deck.strUrlAddress = server.Url("np");
    NOW_PLAYING_ITEM item = Item();
    item.strArtist = "AC/DC & Co";
    // The duration sent comes from the milliseconds, not from the 3725 seconds: zero goes out as
    // 1, and the 200500 further down as 200.
    item.nLengthMs = 0;
    deck.nUrlMode = kUrlSAM;
    Get(BuildNowPlayingUrl(deck, item, "cut"));
    item.strCategory.clear();
    Get(BuildNowPlayingUrl(deck, item, "cut"));
    deck.nUrlMode = kUrlTuneGenie;
    item.nLengthMs = 200500;
    Get(BuildNowPlayingUrl(deck, item, "cut"));
    const std::string log = Read(Path("requests.log"));
    // Slash, blanks and ampersand are encoded; a bare & would start a new parameter.
    EXPECT_NE(log.find("/np?artist=AC%2FDC%20%26%20Co&title=Title&songtype=M&duration=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("songtype=S&duration=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("timestamp=2019-05-06%3A14%3A05%3A09&length=200&source=1\n"), std::string::npos) << log;
}

TEST(NowPlayingUrl, ModesAndDefaults)
{
    NOW_PLAYING_DECK_SETTINGS deck;
    deck.strUrlAddress = "http://h:81/np";
    deck.strUrlUserName = "me";
    deck.strUrlPassword = "p&w";
    NOW_PLAYING_ITEM item = Item();
    item.strArtist.clear();
    // With the mode left at its default, host and port are kept and the path /np gives way to the
    // add_song one. A match at 0 pins the beginning and leaves open what follows the category.
    EXPECT_EQ(BuildNowPlayingUrl(deck, item, "ID 101").find(
                  "http://h:81/cgi-bin/add_song.cgi?member_name=me&password=p%26w&version=2&artist=&album=Album"
                  "&title=Title&seconds=3725&filename=ID%20101&category=MUS&"),
              0u);
    deck.nUrlMode = kUrlTUNEIN;
    deck.strPartnerId = "pi";
    deck.strPartnerKey = "pk";
    deck.strAffiliateId = "s1";
    // An empty artist goes out as the word artist in this mode, where the one above sends it
    // empty.
    EXPECT_EQ(BuildNowPlayingUrl(deck, item, "ID 101"),
              "http://h:81/np?partnerId=pi&partnerKey=pk&id=s1&title=Title&artist=artist");
}

TEST(NowPlayingUrl, SongTypeOfAnItemWithoutCategoryIsS)
{
    // The type is the category's first letter. An empty category and the word None, in capitals or
    // not, give S, but the whole word has to match: Nonesuch gives N.
    const struct
    {
        const char* category;
        const char* songType;
    } cases[] = {{"", "S"}, {"None", "S"}, {"NONE", "S"}, {"MUS", "M"}, {"News", "N"}, {"Nonesuch", "N"}};
    NOW_PLAYING_DECK_SETTINGS deck;
    deck.strUrlAddress = "http://h:81/np";
    NOW_PLAYING_ITEM item = Item();
    for (const int mode : {kUrlSAM, kUrlSurferNet})
        for (const auto& c : cases)
        {
            deck.nUrlMode = mode;
            item.strCategory = c.category;
            // The & on both sides pins the value to that one letter.
            EXPECT_NE(BuildNowPlayingUrl(deck, item, "cut").find(std::string("&songtype=") + c.songType + "&"),
                      std::string::npos)
                << "mode " << mode << ", category \"" << c.category << '"';
        }
}

TEST(NowPlayingFile, Layouts)
{
    NOW_PLAYING_DECK_SETTINGS deck;
    NOW_PLAYING_ITEM item = Item();
    item.strAlbum = std::string(250, 'L');
    // An offset is the column where a field starts, counted from 0. Here the cut is at 1, the
    // category at 30, the duration at 40 and the album at 110.
    deck.offsets = {1, 30, 40, 50, 80, 110};
    deck.widths = OffsetWidths(deck.offsets);
    std::string record = CNowPlayingFileOutput::OffsetRecord(deck, item, "A-very-long-cut-name-that-goes-on-and-on");
    // The cut has 30 - 1 = 29 columns, so the name is shortened to 29 characters and the
    // category's M follows at column 30.
    EXPECT_EQ(record.substr(0, 31), " A-very-long-cut-name-that-goe" "M");
    EXPECT_EQ(record.substr(40, 8), "01:02:05");
    // 110 + 191 = 301 columns of text are the limit; the rest of the 250 letters is dropped.
    EXPECT_EQ(record.substr(110), std::string(191, 'L') + "\n\r") << "the album fills the buffer to its end";

    item.strAlbum = "Album";
    record = CNowPlayingFileOutput::OffsetRecord(deck, item, "cut");
    EXPECT_EQ(record.substr(105), "     Album\n\r") << "the record ends right after its last text";

    deck.offsets = {0, 0, 0, 0, 0, 296};
    deck.widths = OffsetWidths(deck.offsets);
    record = CNowPlayingFileOutput::OffsetRecord(deck, item, "cut");
    // 296 blanks and the five letters of Album come to the same 301 columns, so the text just
    // fits.
    EXPECT_EQ(record, std::string(296, ' ') + "Album\n\r") << "text past column 297 is kept";

    deck.offsets = {0, 0, 0, 0, 0, 0};
    // An offset of 0 leaves its field out, although the widths are still those of the case before.
    EXPECT_EQ(CNowPlayingFileOutput::OffsetRecord(deck, item, "cut"), std::string(298, ' ') + "\n\r")
        << "a record with no text keeps its full width";

    deck.offsets = {1, 1, 1, 1, 1, 1};
    deck.widths = OffsetWidths(deck.offsets);
    item.strAlbum = "Album";
    record = CNowPlayingFileOutput::OffsetRecord(deck, item, "cut");
    EXPECT_EQ(record.substr(0, 6), " Album");
    // With the fields all at column 1, Album covers columns 1 to 5. Past it stand the sixth letter
    // of Artist, t, at column 6 and the 05 of 01:02:05 at columns 7 and 8.
    EXPECT_EQ(record.substr(6), "t05\n\r") << "the ends of the artist and the duration show past the album";

    deck.nFileFormat = kFileStreamMyStation;
    EXPECT_EQ(CNowPlayingFileOutput::Render(deck, item, "cut"), "Artist - Title");

    deck.nFileFormat = kFileSecureNet;
    deck.strAffiliateId = "A&B<";
    item.strTitle = "x]]>y\xE9";
    const std::string xml = CNowPlayingFileOutput::Render(deck, item, "cut");
    EXPECT_EQ(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NowPlaying>\n  <Current>\n"), 0u);
    // Outside a CDATA section, & and < have to be written as entities.
    EXPECT_NE(xml.find("\t<AffiliateID>A&amp;B&lt;</AffiliateID>\n"), std::string::npos);
    // The text ]]> would close the CDATA section early, so it is split over two sections, with ]]
    // in the first and > in the second. The single byte E9 becomes the UTF-8 pair C3 A9.
    EXPECT_NE(xml.find("<Title><![CDATA[x]]]]><![CDATA[>y\xC3\xA9]]></Title>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Duration>62:05</Duration>"), std::string::npos);

    deck.strFilePath = "/out/";
    // The path is put in front as it stands, so it has to bring its closing slash.
    EXPECT_EQ(CNowPlayingFileOutput::FileName(deck, item.time), "/out/2019-05-06-14-05-09-Output.txt");
    deck.bPrependTime = false;
    EXPECT_EQ(CNowPlayingFileOutput::FileName(deck, item.time), "/out/Output.txt");
}

TEST_F(NowPlayingOutputs, FileReachesLocalFtpAndHttpPaths)
{
    NOW_PLAYING_DECK_SETTINGS deck;
    deck.nFileFormat = kFileStreamMyStation;
    // Without the time in front, the name is Output.txt on the three targets and can be looked up
    // there.
    deck.bPrependTime = false;
    const NOW_PLAYING_ITEM item = Item();
    deck.strFilePath = Path("");
    ASSERT_TRUE(CNowPlayingFileOutput::Write(deck, item, "cut"));
    EXPECT_EQ(Read(Path("Output.txt")), "Artist - Title");

    FtpServerPeer ftp(folder / "ftp");
    ASSERT_TRUE(ftp.IsRunning());
    deck.strFilePath = ftp.Url("/|test|secret|/");
    ASSERT_TRUE(CNowPlayingFileOutput::Write(deck, item, "cut"));
    EXPECT_EQ(Read((ftp.Root() / "Output.txt").string()), "Artist - Title");

    // The upload is read back from the server's own folder, which is made before the server
    // starts.
    std::filesystem::create_directories(folder / "web");
    HttpServerPeer http(folder / "web", folder / "webport", folder / "web.log");
    ASSERT_TRUE(http.IsRunning());
    deck.strFilePath = http.Url("");
    deck.nFileFormat = kFileOrban;
    ASSERT_TRUE(CNowPlayingFileOutput::Write(deck, item, "cut"));
    // This format ends its lines in CR LF, unlike the SecureNet one above, which is why the file
    // has to be read in binary.
    EXPECT_EQ(Read(Path("web/Output.txt")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <event>\r\n"
                                            "\t<Artist><![CDATA[Artist]]></Artist>\r\n\t<Title><![CDATA[Title]]></Title>\r\n"
                                            "  </event>\r\n");
}
