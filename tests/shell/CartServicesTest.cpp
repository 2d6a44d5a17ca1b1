/*
 * Checks the services that name and list things for carts: alias titles and ranges, category and
 * status names, confirmation log paths, and audio names bracketed in story text. Pure string
 * functions are called directly, while those that look at the disk or the clock run through an
 * application built on a temporary home folder. The fixture points that application at a user
 * folder inside the home and records each captioned message box in a list. Tests then write small
 * files, call the application and compare both the result and the recorded boxes.
 */
#include "AppTestSupport.h"

#include "shell/services/CartNames.h"
#include "shell/services/ConfirmLogNames.h"
#include "shell/services/StoryText.h"

namespace
{

// The member order matters: home must exist before test, whose initializer asks it for a path.
class CartServicesTest : public ::testing::Test
{
protected:
    CartServicesTest()
    {
        home.MakeFolder("home/System");
        home.MakeFolder("home/USERS/ANN");
        home.MakeFolder("carts");
        const std::string user = home.Path("home/USERS/ANN/");
        // std::string::copy writes no terminating null, so the folder name ends correctly only if
        // the rest of the buffer is already zero.
        user.copy(app().m_stationConfig.szUserFolder, user.size());
        app().m_uiHooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        };
    }
    CQVApp& app() { return *test.app; }

    TestHome home;
    TestApp test{home.Path("home/")};
    std::vector<std::string> boxes;
};

TEST(CartNamesTest, AliasTitlesCarryTheirDigitsBetweenTheTexts)
{
    // The third argument is a minimum digit count: 7 becomes 007, while 1234 is not cut to three
    // digits. Widths of 0 and 10 give no padding, whereas 9 still does.
    EXPECT_EQ(FormatCartAliasTitle("ID", 7, 3, "x"), "ID007x");
    EXPECT_EQ(FormatCartAliasTitle("ID", 1234, 3, ""), "ID1234");
    EXPECT_EQ(FormatCartAliasTitle("", 7, 9, ""), "000000007");
    EXPECT_EQ(FormatCartAliasTitle("", 7, 10, ""), "7");
    EXPECT_EQ(FormatCartAliasTitle("", 7, 0, ""), "7");
}

TEST_F(CartServicesTest, AliasRangeOffersTheNextFreeNumberUntilItIsUsedUp)
{
    // The bounds 100 and 103 are exclusive, so this range can offer just 101 and 102, padded to
    // three digits.
    app().m_cartAliases.push_back({"IDs", home.Path("carts/"), "ID", 100, 103, 3, 0, ""});
    std::string name;
    std::string folder;
    ASSERT_TRUE(app().GetCartAliasFileName(0, ".wav", name, folder));
    EXPECT_EQ(name, "ID101.wav");
    EXPECT_EQ(folder, home.Path("carts/"));

    TestHome::Write(home.Path("carts/id101.mp2"), "x"); // any extension, any case takes the number
    ASSERT_TRUE(app().GetCartAliasFileName(5, ".wav", name, folder)) << "an index past the end means the first range";
    EXPECT_EQ(name, "ID102.wav");
    EXPECT_TRUE(boxes.empty());

    // Now 101 and 102 are both taken, so the call fails and reports it in a box.
    TestHome::Write(home.Path("carts/ID102.wav"), "x");
    EXPECT_FALSE(app().GetCartAliasFileName(0, ".wav", name, folder));
    EXPECT_EQ(boxes, std::vector<std::string>{"ERROR: Error, there are no available filenames in this range. "
                                              "Please select a different range."});

    app().m_cartAliases[0] = {"None", home.Path("carts/"), "", 100, 101, 3, 0, ""};
    EXPECT_FALSE(app().GetCartAliasFileName(0, ".wav", name, folder)) << "100 and 101 themselves are never offered";
    app().m_cartAliases.clear();
    EXPECT_FALSE(app().GetCartAliasFileName(0, ".wav", name, folder));
    // The first box came from the used-up range above, so the two failures after it added one
    // between them.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(CartServicesTest, CategoryNamesComeFromTheUsersFileTheSystemFileOrTheLegacyList)
{
    // The user has no Category.ini yet, so the System file is read. The dashes in Category3 end
    // the list, which is why Late is not returned although it has a valid key.
    TestHome::Write(home.Path("home/System/Category.ini"), "[Category]\r\nCategory1=News\r\nCategory2=Spots\r\n"
                                                           "Category3=----\r\nCategory4=Late\r\n");
    EXPECT_EQ(app().LoadCategoryNames(), (std::vector<std::string>{"News", "Spots"}));

    // This file exists but holds no names, so the lookup moves on to the legacy list. There a kept
    // line is a letter, a space and the name: "A Active" gives Active, while "xx", "1 Numbered"
    // and "BInactive" are dropped.
    TestHome::Write(home.Path("home/USERS/ANN/Status.ini"), "[Status]\r\n");
    const std::string legacyFolder = home.Path("legacy/");
    home.MakeFolder("legacy");
    legacyFolder.copy(app().m_stationConfig.values.szFolderAG, legacyFolder.size());
    TestHome::Write(home.Path("legacy/$CART.STS"), "A Active\r\nxx\r\n1 Numbered\r\nBInactive\r\nC Held\r\n");
    EXPECT_EQ(app().LoadStatusNames(), (std::vector<std::string>{"Active", "Held"}));
    // The legacy names are also written to the user's file, numbered by their place among the kept
    // ones: Held is on the fifth line but becomes Status2.
    EXPECT_EQ(app().m_iniCache.GetStringFromFile("Status", "Status2", "", home.Path("home/USERS/ANN/Status.ini"), false),
              "Held");

    // With no folders set up the list still holds one entry, None.
    CQVApp other;
    EXPECT_EQ(other.LoadCategoryNames(), std::vector<std::string>{"None"});
}

TEST(ConfirmLogNamesTest, EachFormatNamesItsDaysFile)
{
    // Single-digit month and day show which formats pad: 03_07_2024 against 3_7_2024. Deck number
    // 2 appears as 3, being counted from one in names, while deck index 4 appears unchanged as 04.
    const CTime day(2024, 3, 7, 10, 0, 0);
    CONFIRM_LOG_DECK deck;
    deck.nDeckNumber = 2;
    deck.nDeckIndex = 4;
    deck.strPlaylistName = "Morning";
    deck.strDeltaflexStation = "17";
    deck.strSiriusType = "T";
    deck.strSiriusCompany = "Co";
    deck.strSiriusChannel = "Ch";
    const struct
    {
        int nFormat;
        bool bAllDecks;
        const char* name;
    } cases[] = {
        {kConfirmOld, true, "Confirm/03_07_2024.LOG"},
        {kConfirmNew, false, "Confirm/3_3_7_2024_Morning.LOG"},
        {kConfirmRadioTraffic, false, "Confirm/3_3_7_2024_Morning.LOG"},
        {kConfirmVT, true, "Confirm/240307.201"},
        {kConfirmVT, false, "Confirm/04240307.201"},
        {kConfirmCounterPoint, false, "Confirm/240307WXYZ.REC"},
        {kConfirmDeltaflex, false, "Confirm/17240307.201"},
        {kConfirmSiriusXM, false, "Confirm/3P_T_Co_Ch_20240307.txt"},
        {kConfirmNone, true, ""},
        {99, false, ""},
    };
    for (const auto& c : cases)
    {
        deck.nFormat = c.nFormat;
        const std::string name = ConfirmationLogName("/u/", deck, "C:\\logs\\ABCDEFWXYZ!", c.bAllDecks, day);
        // A format without a log must give an empty string, not the bare user folder.
        EXPECT_EQ(name, *c.name ? std::string("/u/") + c.name : std::string()) << c.nFormat;
    }
    deck.nFormat = kConfirmOld;
    deck.strPlaylistName.clear();
    EXPECT_EQ(ConfirmationLogName("/u/", deck, "", false, day), "/u/Confirm/3_3_7_2024_Playlist_ply.LOG");
}

TEST(ConfirmLogNamesTest, CounterPointStationCodeStopsAtTheFirstOtherCharacter)
{
    // The code starts after the last backslash and six more characters: X\ABCDEFWX-Z1 leaves
    // WX-Z1, cut at the dash to WX. The first character is taken whatever it is, hence "-XYZ", and
    // empty text gives one blank.
    const struct
    {
        const char* nameText;
        const char* code;
    } cases[] = {
        {"ABCDEFWXYZ1", "WXYZ1"}, {"X\\ABCDEFWX-Z1", "WX"}, {"ABCDEFW", "W"}, {"ABCDEF-XYZ", "-XYZ"}, {"", " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CounterPointStationCode(c.nameText), c.code) << c.nameText;
}

TEST_F(CartServicesTest, ConfirmationLogOfYesterdayIsInTheUsersConfirmFolder)
{
    // Half past midnight on 1 March of a leap year makes the previous day 29 February, so the date
    // must be stepped back by calendar and not by lowering the day number.
    app().m_clock.Now = [] { return CTime(2024, 3, 1, 0, 30, 0); };
    app().m_bAllDecksConfirmLog = true;
    CONFIRM_LOG_DECK deck;
    deck.nFormat = kConfirmOld;
    std::string path;
    EXPECT_EQ(app().GetConfirmationLogPath(path, deck, "", false), home.Path("home/USERS/ANN/Confirm/02_29_2024.LOG"));
    EXPECT_EQ(path, home.Path("home/USERS/ANN/Confirm/02_29_2024.LOG"));
    app().GetConfirmationLogPath(path, deck, "", true);
    EXPECT_EQ(path, home.Path("home/USERS/ANN/Confirm/03_01_2024.LOG"));
}

TEST(StoryTextTest, BracketedNamesBecomeAudioPaths)
{
    // Names are trimmed, blank ones are skipped, and the folder is added just to names without a
    // path. A closing bracket that comes before the next opening one ends the scan, so [late] is
    // not found.
    const std::string text = "Intro [ ID101 ] then [   ] and [W:\\Audio\\Bed.mp2] and [Jingles/x] end ] [late]";
    EXPECT_EQ(ExtractBracketedNames(text, "D:/Play/"),
              (std::vector<std::string>{"D:/Play/ID101.wav", "W:\\Audio\\Bed.mp2", "Jingles/x.wav"}));
    EXPECT_EQ(ExtractBracketedNames("a ] b [c]", "/p/"), std::vector<std::string>{});
    // A leading dot does not count as an extension, so .wav is still added; the unclosed [x is
    // ignored.
    EXPECT_EQ(ExtractBracketedNames("[.hidden] [x", "/p/"), std::vector<std::string>{"/p/.hidden.wav"});
}

} // namespace
