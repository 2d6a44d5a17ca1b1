/*
 * Checks how sales documents are opened, saved, printed, listed and filed, using real files in a
 * test folder but no real programs or dialogs. The fixture wires SalesDocumentActions to a
 * launcher that records its calls and to callbacks that record each question and answer from
 * m_bYes and m_chosenFolder. A test therefore sets those answers, writes its input with
 * Document(), runs an action and compares the returned path, the file contents and the recorded
 * calls. The list and event text functions are called directly, without that wiring.
 */
#include "core/CTextFileHeader.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"
#include "sales/links/CFaxEngine.h"
#include "sales/links/SalesDocuments.h"

#include "support/SalesLinksSupport.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DocumentsFixture : public ::testing::Test
{
protected:
    // The engine is built before m_messages, which is declared after it. The lambda only stores
    // the fixture pointer, so it must not be called until construction has finished.
    DocumentsFixture()
        : m_engine(std::make_unique<NoFaxGateway>(), MergeContext{}, [this](const std::string& m) { m_messages.push_back(m); })
    {
        SetSalesText(m_record.szAccountName, "A/B Radio");
        SetSalesText(m_record.szContactName, "Lee, Ann");
        SetSalesText(m_record.szCity, "Tarn");
        m_ui.askYesNo = [this](const std::string& question) {
            m_questions.push_back(question);
            return m_bYes;
        };
        m_ui.chooseFolder = [this](int nKind, std::string& folder) {
            m_folderKinds.push_back(nKind);
            folder = m_chosenFolder;
            return !folder.empty();
        };
        m_ui.editHeader = [this](CTextFileHeader& header) {
            m_slugs.push_back(header.Slug);
            header.Category = "SALE";
            return true;
        };
        m_ui.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
    }

    // Each call gives a new object over the same engine, launcher and callbacks, so the records
    // add up across calls within a test. The fixed clock makes the dated file names predictable.
    SalesDocumentActions Actions() { return SalesDocumentActions(m_engine, m_launcher, m_ui, m_temp, MarchFifthAt1407); }

    // Creates missing parent folders and writes the bytes unchanged. A relative path starting with
    // "../" lands beside docs/, which is how a test gets a file that is not yet in the document
    // tree.
    std::string Document(const std::string& relative, const std::string& text)
    {
        const std::string path = m_folder.Path("docs/") + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TestFolder m_folder;
    // Built from m_folder, so it has to stay declared after it.
    std::string m_temp = m_folder.Path("tempdocs/");
    CFaxEngine m_engine;
    RecordingLauncher m_launcher;
    SalesDocumentUi m_ui;
    SalesEntry m_record;
    SalesConfig m_config;
    bool m_bYes = true;
    std::string m_chosenFolder;
    std::vector<std::string> m_questions;
    std::vector<int> m_folderKinds;
    std::vector<std::string> m_slugs;
    std::vector<std::string> m_messages;
};

TEST_F(DocumentsFixture, ASavedTaggedLetterIsADatedMergedCopyWithAStoryHeader)
{
    const std::string offer = Document("general/Offer.txt", "Dear <!-- qv account name --!> of ** qv city **");
    m_chosenFolder = m_folder.Path("saved/");
    const std::string opened = Actions().OpenDocument(offer, &m_record, m_config, -1, false);

    // The name is account, document, date and time without zero padding: 5 March 2019 at 14:07
    // gives 3-5-2019-14-7. The slash in "A/B Radio" becomes a dash here, since it would otherwise
    // split the path, but the merged text keeps it.
    const std::string expected = m_chosenFolder + "A-B Radio-Offer-3-5-2019-14-7.txt";
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(m_launcher.calls, std::vector<std::string>{"open " + expected});
    EXPECT_EQ(m_questions, std::vector<std::string>{"Offer.txt has Quillaton tags.\nWould you like to save a copy of this file?"});
    EXPECT_EQ(m_folderKinds, std::vector<int>{2});
    EXPECT_EQ(m_slugs, std::vector<std::string>{"A-B Radio-Offer-3-5-2019-14-7"});
    ASSERT_TRUE(CTextFileHeader::HasHeader(expected));
    CTextFileHeader header;
    ASSERT_TRUE(header.ReadFromPath(expected));
    EXPECT_EQ(header.Category, "SALE");
    const std::string text = ReadFile(expected);
    // Only the end is compared, because the story header stands in front of the merged text in the
    // same file.
    EXPECT_TRUE(text.ends_with("\r\nDear A/B Radio of Tarn")) << text;
    // The template itself is untouched.
    EXPECT_EQ(ReadFile(offer), "Dear <!-- qv account name --!> of ** qv city **");
}

TEST_F(DocumentsFixture, UnsavedAndUntaggedDocumentsOpenFromTheTemporaryFolder)
{
    m_bYes = false;
    // The outer braces are not part of the tag, so the merge has to leave them in place.
    const std::string tagged = Document("general/Offer.rtf", "{** qv city **}");
    EXPECT_EQ(Actions().OpenDocument(tagged, &m_record, m_config, -1, false), m_temp + "Offer.rtf");
    EXPECT_EQ(ReadFile(m_temp + "Offer.rtf"), "{Tarn}");

    const std::string plain = Document("general/Plain.txt", "no tags");
    EXPECT_EQ(Actions().OpenDocument(plain, &m_record, m_config, -1, false), m_temp + "Plain.txt");

    // A declined audio copy, and one whose folder choice is cancelled, open from the temporary folder.
    const std::string spot = Document("general/Spot.wav", "RIFF");
    EXPECT_EQ(Actions().OpenDocument(spot, &m_record, m_config, -1, false), m_temp + "Spot.wav");
    // The answer is now yes, but m_chosenFolder is still empty, so the folder choice counts as
    // cancelled. That gives the one message expected below, and the file opens all the same.
    m_bYes = true;
    EXPECT_EQ(Actions().OpenDocument(spot, &m_record, m_config, -1, false), m_temp + "Spot.wav");
    EXPECT_EQ(m_messages, std::vector<std::string>{SalesDocumentActions::kNoSavePath});
    EXPECT_EQ(m_launcher.calls.size(), 4u);
}

TEST_F(DocumentsFixture, AWordDocumentGetsAQuotedContactsFileBesideIt)
{
    // The document itself is opened where it lies, not from a copy, and the contact data goes into
    // X.txt next to it. Only the field holding a comma is quoted; empty fields keep their commas
    // so that the columns still line up with the heading row.
    const std::string doc = Document("3/X.doc", "binary");
    EXPECT_EQ(Actions().OpenDocument(doc, &m_record, m_config, 3, false), doc);
    EXPECT_EQ(ReadFile(m_folder.Path("docs/3/X.txt")),
              "Account,Contact Name,Contact Title,Address 1,Address 2,City,State,Zip\r\n"
              "A/B Radio,\"Lee, Ann\",,,,Tarn,,\r\n");
    EXPECT_EQ(m_launcher.calls, std::vector<std::string>{"open " + doc});
}

TEST_F(DocumentsFixture, ProgramsAndScriptsAreNeverOpenedOrPrinted)
{
    const std::string script = Document("general/Order-Form.sh", "rm -rf /");
    const std::string desktop = Document("general/Order-Form.desktop", "[Desktop Entry]");
    // A harmless extension is not enough: the execute permission set below must also get the file
    // refused.
    const std::string runnable = Document("general/Order-Form.doc", "x");
    ::chmod(runnable.c_str(), 0755);
    for (const std::string& path : {script, desktop, runnable})
        EXPECT_EQ(Actions().OpenDocument(path, &m_record, m_config, -1, false), "") << path;
    EXPECT_FALSE(Actions().PrintForRecord(runnable, m_record, m_config, -1));
    EXPECT_TRUE(m_launcher.calls.empty());
    // Three refused opens and one refused print, with one message for each.
    EXPECT_EQ(m_messages.size(), 4u);
}

TEST_F(DocumentsFixture, PrintingForEachAccountMergesItsOwnCopy)
{
    const std::string form = Document("3/Order-Form.txt", "For ** qv account name **");
    SalesDocumentActions actions = Actions();
    // The account name is put in front of the temporary file name, as in AcmeOrder-Form.txt, so
    // five prints in a row cannot overwrite one another's copy.
    for (const char* name : {"Acme", "Blue", "Cole", "Dent", "Eton"})
    {
        SalesEntry account;
        SetSalesText(account.szAccountName, name);
        EXPECT_TRUE(actions.PrintForRecord(form, account, m_config, 3));
        EXPECT_EQ(ReadFile(m_temp + name + "Order-Form.txt"), std::string("For ") + name);
    }
    ASSERT_EQ(m_launcher.calls.size(), 5u);
    EXPECT_EQ(m_launcher.calls[0], "print " + m_temp + "AcmeOrder-Form.txt");
    // Other files are not printed.
    EXPECT_FALSE(actions.PrintForRecord(Document("3/Logo.png", "png"), m_record, m_config, 3));
    // Without a record the tag turns into a blank line to be filled in by hand, and the copy keeps
    // the plain document name.
    EXPECT_TRUE(actions.PrintAsForm(form, m_config, 3));
    EXPECT_EQ(ReadFile(m_temp + "Order-Form.txt"), "For ________________________________________");
}

TEST_F(DocumentsFixture, ListsFollowTheTypePrefixAndLeaveOutFoldersAndProgramFiles)
{
    const std::string folder = m_folder.Path("docs/4/");
    for (const char* name : {"Order-Form Acme.doc", "Sample-Ad one.txt", "Scripts-Intro.txt", "X.WAV", "list.idx",
                             "setup.EXE", "a.ini", "Offer.doc"})
        Document(std::string("4/") + name, "x");
    std::filesystem::create_directories(folder + "Order-Form folder");
    // The folder created above has the same prefix and must not be listed.
    EXPECT_EQ(SalesDocuments::ListTypeDocuments(folder, "Order-Form", false), std::vector<std::string>{"Order-Form Acme.doc"});
    // With the last argument true the list is empty, although a text file with this prefix exists.
    EXPECT_TRUE(SalesDocuments::ListTypeDocuments(folder, "Sample-Ad", true).empty());
    EXPECT_EQ(SalesDocuments::ListTypeDocuments(folder, "Script", false), std::vector<std::string>{"Scripts-Intro.txt"});
    // An empty prefix matches every document. Names come back sorted, not in the order created,
    // and setup.EXE shows that the case of an extension does not get a program file through.
    EXPECT_EQ(SalesDocuments::ListTypeDocuments(folder, "", false),
              (std::vector<std::string>{"Offer.doc", "Order-Form Acme.doc", "Sample-Ad one.txt", "Scripts-Intro.txt", "X.WAV"}));
    // The fax list differs from the one above only in leaving out the audio file.
    EXPECT_EQ(SalesDocuments::ListFaxDocuments(folder),
              (std::vector<std::string>{"Offer.doc", "Order-Form Acme.doc", "Sample-Ad one.txt", "Scripts-Intro.txt"}));
}

TEST_F(DocumentsFixture, NewFilesTakeTheirTypeUnlessTheyAlreadyBeginWithIt)
{
    const std::string root = m_folder.Path("docs/");
    const std::string intro = Document("../Intro.txt", "x");
    EXPECT_EQ(SalesDocumentActions::AddToEventFolder(intro, root, 4, "Scripts"), root + "4/ScriptsIntro.txt");
    // The existing prefix is recognised in any case, so the name stays as it is. Listing is
    // stricter: "scripts Close.txt" does not match "Script" below, because there the case counts.
    const std::string named = Document("../scripts Close.txt", "x");
    EXPECT_EQ(SalesDocumentActions::AddToEventFolder(named, root, 4, "Scripts"), root + "4/scripts Close.txt");
    EXPECT_EQ(SalesDocuments::ListTypeDocuments(root + "4/", "Script", false),
              std::vector<std::string>{"ScriptsIntro.txt"});
}

TEST(SalesEventTextsTest, FiltersIgnoreCaseAndEventsWithoutNamesAreLeftOut)
{
    SalesConfig config;
    // Event numbers are one higher than the index, so m_events[2] appears as "3 HOOPS". The fourth
    // event has an empty name and is left out.
    config.m_events[0].strShortName = "Fair";
    config.m_events[2].strShortName = "HOOPS";
    config.m_events[3].strShortName = "";
    EXPECT_EQ(SalesDocuments::EventTexts(config, 5, "", false),
              (std::vector<std::string>{"General", "1 Fair", "3 HOOPS"}));
    // "General" stays in the list although it does not match the filter.
    EXPECT_EQ(SalesDocuments::EventTexts(config, 5, "hoo", false), (std::vector<std::string>{"General", "3 HOOPS"}));
    EXPECT_EQ(SalesDocuments::EventTexts(config, 5, "3 h", true), (std::vector<std::string>{"General", "3 HOOPS"}));
    // The second argument limits how many events are looked at, so with 2 the third one is not
    // reached.
    EXPECT_EQ(SalesDocuments::EventTexts(config, 2, "", false), (std::vector<std::string>{"General", "1 Fair"}));
    EXPECT_EQ(SalesDocuments::EventIdOfText("12 Gala"), 12);
    EXPECT_EQ(SalesDocuments::EventIdOfText("General"), 0);
}

} // namespace
