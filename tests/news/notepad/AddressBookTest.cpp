/*
 * Checks the address book functions against a small semicolon-separated book that is written to
 * disk afresh for each test. The tests load, look up or overwrite that one file, so the expected
 * lists depend on the text and order of the lines the fixture writes. Saved books are compared
 * byte for byte, while recipients, market checks and mail links are compared as values in memory.
 */
#include "support/TestFolder.h"
#include "news/notepad/CAddressBook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace CAddressBook;

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AddressBookTest : public ::testing::Test
{
protected:
    // The folder has to exist before the book is written, because an output stream creates no
    // directories and would fail without a word. The lines cover aliases that differ only in case,
    // empty and double folder lists, and lines with one semicolon or none.
    AddressBookTest()
    {
        fs::create_directories(m_home + "Email");
        std::ofstream(m_path, std::ios::binary) << "beta;b@x.com;News\r\n"
                                                   "Alpha;a@x.com;\r\n"
                                                   "alpha;a2@x.com;Sports,News\r\n"
                                                   "Sports;s@x.com;News,Sports\r\n"
                                                   "Two;t@x.com\r\n"
                                                   "lonely\r\n";
    }
    // Each of these initializers uses the member above it, so the order of declaration matters.
    TestFolder m_folder;
    std::string m_home = m_folder.Path("HOME") + "/";
    std::string m_path = PathIn(m_home);
};

} // namespace

TEST_F(AddressBookTest, LoadsSortedByAliasIgnoringCaseAndSavesThroughATemporaryFile)
{
    EXPECT_EQ(m_path, m_home + "Email/Address.dat");
    const auto markets = Load(m_path);
    std::vector<std::string> aliases;
    for (const MARKET& market : markets)
        aliases.push_back(market.alias);
    // The two aliases that are equal but for case come out in the order of the file.
    EXPECT_EQ(aliases, (std::vector<std::string>{"Alpha", "alpha", "beta", "lonely", "Sports", "Two"}));
    EXPECT_EQ(markets[5].address, "t@x.com");
    // Two semicolons split the line; later ones stay in the folders.
    EXPECT_EQ(SplitLine("a;b;c;d").folders, "c;d");

    ASSERT_TRUE(Save(m_path, {{"x", "x@y", ""}, {"z", "z@y", "A,B"}}));
    EXPECT_EQ(ReadAll(m_path), "x;x@y;\r\nz;z@y;A,B\r\n");
    // A book that cannot be written is left as it was.
    fs::create_directories(m_path + ".tmp");
    // A directory now has the temporary name, so Save cannot create its file there.
    EXPECT_FALSE(Save(m_path, {}));
    EXPECT_EQ(ReadAll(m_path), "x;x@y;\r\nz;z@y;A,B\r\n");
    EXPECT_TRUE(Load(m_home + "none.dat").empty());
}

TEST_F(AddressBookTest, AddressAndFolderChoicesFollowTheirOwnSplitting)
{
    std::vector<std::string> aliases;
    std::vector<std::string> addresses;
    LoadAddressChoices(m_path, aliases, addresses);
    // Unlike Load, this keeps the order of the file and leaves out the line without a semicolon.
    EXPECT_EQ(aliases, (std::vector<std::string>{"beta", "Alpha", "alpha", "Sports", "Two"}));
    // An address counts here when a second semicolon ends it, and gets a backslash; the line for
    // Two has no second one.
    EXPECT_EQ(addresses, (std::vector<std::string>{"b@x.com\\", "a@x.com\\", "a2@x.com\\", "s@x.com\\", ""}));

    EXPECT_EQ(FoldersOf(m_path, "Sports"), (std::vector<std::string>{"News", "Sports"}));
    // This lookup respects case, unlike ResolveRecipients below.
    EXPECT_TRUE(FoldersOf(m_path, "sports").empty());
    // An empty address moves the folders into its place: none listed.
    EXPECT_TRUE(FoldersOf(m_path, "Alpha").empty());
}

TEST_F(AddressBookTest, MarketChecksRecipientsAndLinks)
{
    struct Case
    {
        MARKET market;
        const char* message;
    } cases[] = {
        {{"", "a@b", ""}, "You must specify an Alias."},
        {{"a", "", ""}, "You must specify an Address."},
        {{"a b", "a@b", ""}, "Spaces are not allowed in the Alias."},
        {{"a", "a @b", ""}, "Spaces are not allowed in the Address."},
        {{"a", "a@b", "X, Y"}, "Spaces are not allowed in the Folders."},
        {{"a;b", "a@b", ""}, "Semicolons are not allowed in a market."},
        {{"a", "a@b", ""}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckMarket(c.market), c.message) << c.market.alias;

    const auto markets = Load(m_path);
    std::string recipients;
    std::string addresses;
    std::vector<std::string> unknown;
    ResolveRecipients({"SPORTS", "me@here.com", "@alias", "nobody"}, markets, recipients, addresses, &unknown);
    EXPECT_EQ(recipients, "SPORTS,me@here.com,@alias,nobody");
    EXPECT_EQ(addresses, "s@x.com,me@here.com");
    EXPECT_EQ(unknown, (std::vector<std::string>{"@alias", "nobody"}));
    EXPECT_EQ(SplitRecipients("Desk,a@b.com"), (std::vector<std::string>{"Desk", "a@b.com"}));
    // A leading comma does not separate.
    EXPECT_EQ(SplitRecipients(",x"), (std::vector<std::string>{",x"}));

    EXPECT_EQ(BuildMailLink("x@y", ""), "<a href=\"mailto:x@y\">x@y</a>");
    std::string address;
    std::string display;
    ParseMailLink(BuildMailLink("x@y", "Desk"), address, display);
    EXPECT_EQ(address, "x@y");
    EXPECT_EQ(display, "Desk");
    ParseMailLink("plain text that is long enough", address, display);
    EXPECT_TRUE(address.empty() && display.empty());
}

TEST_F(AddressBookTest, ASavedBookKeepsTheModeItHadForTheOtherWorkstations)
{
    // This mask would make a newly created file 0644, so 0664 shows that Save carries the old mode
    // over.
    const mode_t saved = ::umask(022);
    fs::permissions(m_path, fs::perms(0664));
    ASSERT_TRUE(Save(m_path, {{"x", "x@y", ""}}));
    ::umask(saved);
    EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all, fs::perms(0664));
}
