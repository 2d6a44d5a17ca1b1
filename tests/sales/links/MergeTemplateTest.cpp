/*
 * Checks how CFaxEngine fills a template: tags in the text are replaced with values from an
 * account record, an event, the rep list and a context holding logos, initials and the current
 * date. The fixture sets up these sources, and its Merge helper writes a template, runs it through
 * a new engine and returns the bytes written, so most checks compare text in with text out. The
 * file name matters as much as the text, because its extension decides on escaping and logos. The
 * last test takes the same route through the salestool program and a sales file on disk.
 */
#include "sales/CSalesItem.h"
#include "sales/SalesConfig.h"
#include "sales/links/CFaxEngine.h"
#include "sales/links/MergeTags.h"

#include "support/SalesLinksSupport.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace
{

class MergeFixture : public ::testing::Test
{
protected:
    MergeFixture()
    {
        SetSalesText(m_record.szAccountName, "Acme & Sons");
        SetSalesText(m_record.szPhone, "555-123-4567");
        // Seven digits with no area code; the tag table expects the fax tag to come out empty for
        // it.
        SetSalesText(m_record.szFax, "123-4567");
        SetSalesText(m_record.szCity, "Tarn");
        // Written in lower case while the rep list has JO, so finding Joan Oak shows that case is
        // ignored. ZZ below matches no rep, and its long name merges as empty.
        SetSalesText(m_record.szSalesRep, "jo");
        SetSalesText(m_record.szLastCaller, "ZZ");
        m_config.m_reps.push_back({"JO", {}, "Joan Oak"});
        // Index 2 holds the event with id 3, which is what the tests pass. Tag numbers also count
        // from one: user tag 5 reads strUserTags[4], and logo 1 reads logos[0].
        SalesEventSlot& fair = m_config.m_events[2];
        fair.nId = 3;
        fair.strShortName = "Fair";
        fair.strLongName = "County Fair";
        fair.nPriceMedium = 250;
        fair.startSell.SetDateTime(2019, 4, 1, 0, 0, 0);
        fair.strUserTags[4] = "Booth";
        m_context.logos[0] = "<img src=logo.png>";
        m_context.strCurrentRepInitials = "AB";
        m_context.now = MarchFifthAt1407;
    }

    // Builds a new engine on each call, so a test can change the record or the context between two
    // merges and see the effect.
    std::string Merge(const std::string& text, int nEventId = 3, bool bForm = false, const std::string& name = "t.txt")
    {
        const std::string input = m_folder.Path(name);
        // Binary mode keeps the line breaks inside tags as given, and the temporary stream closes
        // at the end of the statement, so the template is complete before the merge reads it.
        std::ofstream(input, std::ios::binary) << text;
        const std::string output = m_folder.Path("out-" + name);
        CFaxEngine engine(std::make_unique<NoFaxGateway>(), m_context, [this](const std::string& m) { m_messages.push_back(m); });
        // The marker keeps a failed merge apart from an empty output, which is the correct result
        // for an empty template.
        if (!engine.MergeTemplate(m_record, m_config, input, output, nEventId, bForm))
            return "<failed>";
        std::ifstream in(output, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TestFolder m_folder;
    SalesEntry m_record;
    SalesConfig m_config;
    MergeContext m_context;
    std::vector<std::string> m_messages;
};

TEST_F(MergeFixture, TagsTakeTheRecordEventRepAndDateValues)
{
    // The comment form of a tag ignores case, the star form does not. A line break is accepted
    // between account and name but not right after qv, and the medium price tag is known only
    // without a space before its end. An unknown tag stays in the text as it was. Event id 0 gives
    // empty event values. As a form, account and address tags become blanks to write on, while the
    // event name is still filled in.
    const struct
    {
        const char* tag;
        int nEventId;
        bool bForm;
        const char* value;
    } cases[] = {
        {"<!-- qv account name --!>", 3, false, "Acme & Sons"},
        {"** qv account name **", 3, false, "Acme & Sons"},
        {"** qv phone **", 3, false, "(555)123-4567"},
        {"<!-- qv fax --!>", 3, false, ""},
        {"<!-- qv evnt price med--!>", 3, false, "250"},
        {"** qv evnt price med**", 3, false, "250"},
        {"<!-- qv evnt price med --!>", 3, false, "<!-- qv evnt price med --!>"},
        {"<!-- qv evnt start sell --!>", 3, false, "04/01/2019"},
        {"<!-- qv evnt stop sell --!>", 3, false, ""},
        {"<!-- qv event name long --!>", 3, false, "County Fair"},
        {"<!-- qv user tag 5 --!>", 3, false, "Booth"},
        {"<!-- qv evnt --!>", 0, false, ""},
        {"<!-- qv evnt price med--!>", 0, false, ""},
        {"<!-- qv rep name long --!>", 3, false, "Joan Oak"},
        {"<!-- qv last caller long --!>", 3, false, ""},
        {"<!-- qv current rep --!>", 3, false, "AB"},
        {"<!-- qv current date --!>", 3, false, "03/05/2019"},
        {"<!-- qv account name --!>", 3, true, "________________________________________"},
        {"<!-- qv city --!>", 3, true, "____________"},
        {"<!-- qv state --!>", 3, true, "_____"},
        {"<!-- qv zip --!>", 3, true, "_________"},
        {"** qv phone **", 3, true, "(_____)_____-_______"},
        {"<!-- qv evnt --!>", 3, true, "Fair"},
        {"<!-- qv logo 1 --!>", 3, false, ""},
        {"<!-- QV ACCOUNT NAME --!>", 3, false, "Acme & Sons"},
        {"** QV ACCOUNT NAME **", 3, false, "** QV ACCOUNT NAME **"},
        {"<!-- qv account\r\n name --!>", 3, false, "Acme & Sons"},
        {"<!-- qv \r\nfax --!>", 3, false, "<!-- qv \r\nfax --!>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tag);
        // The brackets show that the text around a tag is kept and that an empty value leaves
        // nothing behind.
        EXPECT_EQ(Merge(std::string("[") + c.tag + "]", c.nEventId, c.bForm), std::string("[") + c.value + "]");
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MergeFixture, LogosGoOnlyIntoWebPagesAndValuesThereAndInRichTextAreEscaped)
{
    const std::string text = "<!-- qv logo 1 --!>|<!-- qv account name --!>|** qv evnt **";
    // The logo needs the exact ending .htm: upper.HTM and a.html still escape the ampersand but
    // get no logo, and a.txt gets neither.
    EXPECT_EQ(Merge(text, 3, false, "a.htm"), "<img src=logo.png>|Acme &amp; Sons|Fair");
    EXPECT_EQ(Merge(text, 3, false, "upper.HTM"), "|Acme &amp; Sons|Fair");
    EXPECT_EQ(Merge(text, 3, false, "a.html"), "|Acme &amp; Sons|Fair");
    EXPECT_EQ(Merge(text, 3, false, "a.txt"), "|Acme & Sons|Fair");
    m_context.logos[0] = MergeContext::kNoLogo;
    EXPECT_EQ(Merge(text, 3, false, "b.htm"), "|Acme &amp; Sons|Fair");
    SetSalesText(m_record.szAccountName, "A{b}\\c");
    // Rich text uses braces and backslashes as control characters, so each gets a backslash in
    // front: A{b}\c becomes A\{b\}\\c.
    EXPECT_EQ(Merge("** qv account name **", 3, false, "c.rtf"), "A\\{b\\}\\\\c");
}

TEST_F(MergeFixture, AFailedMergeLeavesNoOutputAndSaysWhy)
{
    const std::string output = m_folder.Path("FaxTemp.txt");
    // Output left from an earlier merge must be gone after a failure, or it could be faxed to the
    // wrong account.
    std::ofstream(output) << "another account's letter";
    CFaxEngine engine(std::make_unique<NoFaxGateway>(), m_context, [this](const std::string& m) { m_messages.push_back(m); });
    const std::string missing = m_folder.Path("missing.txt");
    EXPECT_FALSE(engine.MergeTemplate(m_record, m_config, missing, output, 0, false));
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(m_messages, std::vector<std::string>{"Could not open " + missing + " for input"});
    EXPECT_EQ(Merge(""), "");
}

TEST_F(MergeFixture, TagScanFindsTagsAcrossBlockBordersAndInsideNulBytes)
{
    CFaxEngine engine(std::make_unique<NoFaxGateway>(), m_context, [this](const std::string& m) { m_messages.push_back(m); });
    const auto fileWith = [this](const std::string& name, const std::string& bytes) {
        const std::string path = m_folder.Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // The tag takes up bytes 2038 to 2062 and so lies across the 2048 mark; a scan that looked at
    // 2048 byte blocks one by one would miss it.
    const std::string acrossBorder = std::string(2038, 'x') + "<!-- qv account name --!>" + std::string(100, 'y');
    // The length of 2 is needed because a string built from the bare literal would end at its
    // first zero byte. The scan must likewise read past such bytes.
    const std::string afterNul = std::string("\0\0", 2) + std::string(50, 'z') + "** qv zip **";
    EXPECT_TRUE(engine.FileHasMergeTags(fileWith("border.txt", acrossBorder)));
    EXPECT_TRUE(engine.FileHasMergeTags(fileWith("nul.doc", afterNul)));
    // The scan accepts more than the merge does: this spelling, with the space, counts as a tag
    // here but is left unreplaced by MergeTemplate.
    EXPECT_TRUE(engine.FileHasMergeTags(fileWith("med.txt", "<!-- qv evnt price med --!>")));
    EXPECT_FALSE(engine.FileHasMergeTags(fileWith("empty.txt", "")));
    EXPECT_FALSE(engine.FileHasMergeTags(fileWith("plain.txt", std::string(5000, 'q'))));
    EXPECT_TRUE(m_messages.empty());
    // A file that can't be opened also gives false, but with a message, which sets it apart from a
    // file without tags.
    EXPECT_FALSE(engine.FileHasMergeTags(m_folder.Path("none.txt")));
    EXPECT_EQ(m_messages.size(), 1u);
}

// The developer's tool merges a template with an account of a real sales file and its $SALES.CFG.
TEST_F(MergeFixture, SalestoolMergesARecordOfTheSalesFile)
{
    // The closing slash is needed, as the file names are appended directly.
    const std::string data = m_folder.Path("Sales/");
    ASSERT_EQ(CSalesItem::CreateSalesFile(data + "$SALES.DAT", 16), 0);
    {
        // The store is closed and destroyed before the tool opens the same file from another
        // process.
        CSalesItem store;
        ASSERT_EQ(store.OpenSalesFile(data, 1), 0);
        SalesEntry account = m_record;
        ASSERT_EQ(store.AddEntry(account), 0);
        store.Close();
    }
    // Gives event 3 the short name Fair and, as its last value, the 250 that the price tag has to
    // show.
    std::ofstream(data + "$SALES.CFG", std::ios::binary) << "e 3 Fair,0,,,,,,,,0,0,0,250\r\n";
    const std::string input = m_folder.Path("letter.htm");
    std::ofstream(input, std::ios::binary) << "<!-- qv account name --!>;<!-- qv evnt price med--!>;<!-- qv logo 1 --!>";
    const std::string output = m_folder.Path("merged.htm");
    // The single quotes keep the shell from splitting or expanding the paths.
    const std::string command = std::string(SALESTOOL_PATH) + " merge '" + data + "' 0 '" + input + "' '" + output +
                                "' --event 3 --logo1 LOGO";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, so the exit code can be read only once a normal exit is
    // established.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "Acme &amp; Sons;250;LOGO");
}

} // namespace
