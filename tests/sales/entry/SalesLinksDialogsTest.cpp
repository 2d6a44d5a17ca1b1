/*
 * Drives the fax chooser, the documents dialog and the e-mail command of the sales screens and
 * checks what they leave behind: chosen paths, merged letters, fax arguments, filed documents and
 * SMTP traffic. The fixture points the settings and the link services at a temporary folder and
 * puts its own lambdas in the shared hooks, so a dialog opened through the runner goes to m_answer
 * and a message box text to m_messages. A test lays out its documents, sets m_answer where a
 * dialog will open, runs the command and then reads the files and messages.
 */
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesCallDetailDlg.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/entry/CSalesEventSelectorDlg.h"
#include "sales/entry/CSalesFaxDlg.h"
#include "sales/entry/CSalesItemsDlg.h"
#include "sales/links/SalesLinkServices.h"

#include "peers/SmtpServerPeer.h"
#include "support/SalesLinksSupport.h"
#include "support/TestFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the test.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Texts(const QListWidget* pList)
{
    std::vector<std::string> texts;
    for (int n = 0; n < pList->count(); ++n)
        texts.push_back(pList->item(n)->text().toStdString());
    return texts;
}

std::vector<std::string> Texts(const QComboBox* pBox)
{
    std::vector<std::string> texts;
    for (int n = 0; n < pBox->count(); ++n)
        texts.push_back(pBox->itemText(n).toStdString());
    return texts;
}

// Sales documents under a test folder, the stand-in fax spool of tests/peers, and the dialogs
// and messages answered by the test.
class SalesLinksDialogsTest : public ::testing::Test
{
protected:
    SalesLinksDialogsTest()
    {
        m_app.settings.strSalesDataFolder = m_data;
        m_app.settings.strStatsFolder = m_data + "Stats/";
        m_app.settings.strEventStatsFolder = m_data + "EventStats/";
        m_app.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        m_config.m_reps = {{"JD", {}, "John Doe"}};
        // An event sits at the index one below its id: id 1 at 0, id 12 at 11. The ids between
        // stay unset, and the expected event lists leave them out.
        m_config.m_events[0].nId = 1;
        m_config.m_events[0].strShortName = "Fair";
        m_config.m_events[0].nBasedOnId = 1;
        m_config.m_events[11].nId = 12;
        m_config.m_events[11].strShortName = "HOOPS";
        m_config.m_events[11].nBasedOnId = 12;
        m_config.m_nHighestEventId = 12;
        m_pUtility = std::make_unique<CSalesUtility>(&m_config, m_app);
        // The hooks have to be copied before the next lines overwrite them, since the destructor
        // restores them from this copy.
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        SalesUiHooks().AskYesNo = [](const std::string&) { return false; };
        // Without an m_answer a dialog counts as cancelled, so an unexpected one cannot leave the
        // test waiting for a user.
        SalesDialogRunnerHook() = [this](QDialog& dialog) {
            return m_answer ? m_answer(dialog) : int(QDialog::Rejected);
        };
        ::setenv("FAX_PEER_DIR", m_folder.Path("").c_str(), 1);
        ::setenv("FAX_PEER_DONE_AFTER", "1", 1);
        m_savedLinks = SalesLinkProgramServices();
        UsePeerSalesLinks(m_docs, m_home, m_pLauncher);
        SetSalesText(m_record.szAccountName, "Acme");
        SetSalesText(m_record.szAccountId, "A1");
        SetSalesText(m_record.szContactName, "Ann Lee");
        SetSalesText(m_record.szFax, "5551234567");
    }
    ~SalesLinksDialogsTest() override
    {
        // The services and hooks outlive the fixture, while the lambdas put in them capture this.
        // Left in place, they would reach into a destroyed object in the next test.
        SalesLinkProgramServices() = m_savedLinks;
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
        ::unsetenv("FAX_PEER_DIR");
        ::unsetenv("FAX_PEER_DONE_AFTER");
    }

    std::string Document(const std::string& relative, const std::string& text = "x")
    {
        const std::string path = m_docs + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // a dialog lists or opens the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Must stay the first member: the three paths below are built from it by their initializers,
    // which run in order of declaration.
    TestFolder m_folder;
    std::string m_data = m_folder.Path("Sales/");
    std::string m_docs = m_folder.Path("Sales/docs/");
    std::string m_home = m_folder.Path("home/");
    SalesApplication m_app;
    SalesConfig m_config;
    // Declared after m_config, whose address it is given, so it is destroyed before it.
    std::unique_ptr<CSalesUtility> m_pUtility;
    SalesEntry m_record;
    std::vector<std::string> m_messages;
    std::function<int(QDialog&)> m_answer;
    CUiHooks m_savedHooks;
    SalesLinkServices m_savedLinks;
    std::shared_ptr<RecordingLauncher> m_pLauncher = std::make_shared<RecordingLauncher>();
};

TEST_F(SalesLinksDialogsTest, FaxChooserListsEventsByFilterAndTheDocumentsOfTheChosenFolder)
{
    Document("12/Letter.doc");
    // Neither this sound file nor the .idx file may be offered as an attachment; the chooser is
    // expected to list Letter.doc alone for event 12.
    Document("12/X.WAV");
    Document("12/list.idx");
    Document("general/Offer.txt");
    CSalesFaxDlg chooser(m_config, *m_pUtility, 12, m_docs);
    EXPECT_EQ(Texts(chooser.GetEventList()), (std::vector<std::string>{"General", "1 Fair", "12 HOOPS"}));
    // The filter ignores case, so "hoo" finds HOOPS, and it leaves General in the list. Row 1 is
    // now event 12, where it was "1 Fair" before.
    chooser.GetEventFilter()->setText("hoo");
    EXPECT_EQ(Texts(chooser.GetEventList()), (std::vector<std::string>{"General", "12 HOOPS"}));
    chooser.GetEventList()->setCurrentRow(1);
    EXPECT_EQ(Texts(chooser.GetAttachment()), std::vector<std::string>{"Letter.doc"});
    chooser.GetEventList()->setCurrentRow(0);
    EXPECT_EQ(Texts(chooser.GetAttachment()), std::vector<std::string>{"Offer.txt"});
    chooser.OnSend(true);
    // The event id stays the 12 given to the constructor although General was chosen last; only
    // the path follows the chosen folder.
    EXPECT_EQ(chooser.m_nEventId, 12);
    EXPECT_EQ(chooser.m_chosenPaths, std::vector<std::string>{m_docs + "general/Offer.txt"});
    EXPECT_TRUE(chooser.m_bSendNow);

    // Before any event is chosen the typed name is the whole path.
    CSalesFaxDlg early(m_config, *m_pUtility, 12, m_docs);
    early.GetAttachment()->setEditText("typed.pdf");
    early.OnSend(false);
    EXPECT_EQ(early.m_chosenPaths, std::vector<std::string>{"typed.pdf"});
}

TEST_F(SalesLinksDialogsTest, PitchFaxSendsTheLetterMergedWithTheAccount)
{
    // The mark in the letter is what the merge replaces with the record's contact name, giving
    // "Dear Ann Lee" in the file that is faxed.
    Document("general/Offer.txt", "Dear <!-- qv contact name --!>");
    CSalesCallDetailDlg pitch(*m_pUtility, m_record, m_config, 0, 0, 'Y', nullptr, 0, "", false);
    EXPECT_TRUE(pitch.GetButton(CSalesCallDetailDlg::IDC_FAX)->isEnabled());
    m_answer = [](QDialog& dialog) {
        auto* pChooser = dynamic_cast<CSalesFaxDlg*>(&dialog);
        if (!pChooser)
            return int(QDialog::Rejected);
        // Row 0 is General, whose only document becomes the attachment without a further choice.
        pChooser->GetEventList()->setCurrentRow(0);
        pChooser->OnSend(false);
        return pChooser->result();
    };
    // The user's temporary folder is made when it is missing.
    const std::string faxTemp = PeerSalesTempFolder(m_home) + "FaxTemp.txt";
    pitch.OnFax();
    EXPECT_EQ(ReadFile(faxTemp), "Dear Ann Lee");
    // The arguments are written one to a line in the folder named by FAX_PEER_DIR. The destination
    // joins contact name and fax number with an @, and the merged temporary file follows the "--",
    // not the document itself.
    const std::string args = ReadFile(m_folder.Path("sendfax.args"));
    EXPECT_NE(args.find("-d\nAnn Lee@5551234567\n--\n" + faxTemp + "\n"), std::string::npos) << args;

    // Another account's letter left from before is never what goes out.
    std::ofstream(faxTemp) << "Dear Someone Else";
    pitch.OnFax();
    EXPECT_EQ(ReadFile(faxTemp), "Dear Ann Lee");
    // The pitch dialog always sends at once.
    EXPECT_EQ(args.find("-a\n"), std::string::npos);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

TEST_F(SalesLinksDialogsTest, DocumentsDialogFiltersByTypeAndFallsBackToGeneral)
{
    Document("general/Info-Sheet.txt");
    Document("12/Order-Form Acme.doc");
    // An event that names no event to share documents with keeps its own folder.
    m_config.m_events[11].nBasedOnId = 0;
    CSalesItemsDlg documents(&m_record, m_config, *m_pUtility, 0, false, false);
    EXPECT_EQ(Texts(documents.GetEventList()), (std::vector<std::string>{"General", "1 Fair", "12 HOOPS"}));
    EXPECT_FALSE(documents.GetButton(CSalesItemsDlg::IDC_MERGE)->isVisibleTo(&documents));
    documents.SelectEvent("12 HOOPS");
    EXPECT_EQ(Texts(documents.GetFileList()), std::vector<std::string>{"Order-Form Acme.doc"});
    // Event 12 has no document of this type, so the dialog falls back to General. The type filter
    // still holds there, which leaves out Info-Sheet.txt and makes the list empty. The status
    // names the event without its id.
    documents.GetType(1513)->click();
    EXPECT_EQ(documents.GetStatus()->text().toStdString(), "No files for:  HOOPS\nShowing \"General\"");
    EXPECT_TRUE(Texts(documents.GetFileList()).empty());
    documents.GetType(1515)->click();
    // The event is selected again because the step before ended in the fall-back to General.
    documents.SelectEvent("12 HOOPS");
    EXPECT_EQ(Texts(documents.GetFileList()), std::vector<std::string>{"Order-Form Acme.doc"});
    documents.GetType(CSalesItemsDlg::IDC_ALL_FILES)->click();
    EXPECT_EQ(Texts(documents.GetFileList()), std::vector<std::string>{"Order-Form Acme.doc"});
    // No folder was made for event 1, so the fall-back shows General's document, this time with
    // all types allowed.
    documents.SelectEvent("1 Fair");
    EXPECT_EQ(documents.GetStatus()->text().toStdString(), "No files for:  Fair\nShowing \"General\"");
    EXPECT_EQ(Texts(documents.GetFileList()), std::vector<std::string>{"Info-Sheet.txt"});

    // Launch with nothing chosen says so.
    documents.GetFileList()->setCurrentRow(-1);
    documents.OpenSelectedFile(false);
    EXPECT_EQ(m_messages, std::vector<std::string>{"You must select a file"});
}

TEST_F(SalesLinksDialogsTest, NewFileIsFiledUnderTheChosenTypeAndEvent)
{
    const std::string source = m_folder.Path("Closing.txt");
    std::ofstream(source) << "close";
    // Stands for the file picker: it hands back the source path and reports that a file was
    // chosen. The path is captured by value, so the lambda does not depend on the local variable.
    SalesLinkProgramServices().chooseFile = [source](std::string& path) {
        path = source;
        return true;
    };
    m_answer = [](QDialog& dialog) {
        if (auto* pSelector = dynamic_cast<CSalesEventSelectorDlg*>(&dialog))
        {
            pSelector->m_nEventId = 12;
            return int(QDialog::Accepted);
        }
        if (auto* pType = dynamic_cast<CSalesNewEventFileTypeSlctr*>(&dialog))
        {
            // Checked inside the answer because the initial choice can only be seen before the
            // dialog closes.
            EXPECT_TRUE(pType->GetChoice(CSalesNewEventFileTypeSlctr::IDC_NOT_SPECIFIED)->isChecked());
            pType->m_strPrefix = "Scripts";
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    CSalesItemsDlg documents(&m_record, m_config, *m_pUtility, 0, false, false);
    documents.OnNewFile();
    // The type's prefix goes straight before the old file name, and the event id names the folder:
    // "Scripts" and "Closing.txt" become ScriptsClosing.txt in folder 12. The type button below
    // finds the file by that name.
    EXPECT_EQ(ReadFile(m_docs + "12/ScriptsClosing.txt"), "close");
    documents.SelectEvent("12 HOOPS");
    documents.GetType(1516)->click();
    EXPECT_EQ(Texts(documents.GetFileList()), std::vector<std::string>{"ScriptsClosing.txt"});
}

TEST_F(SalesLinksDialogsTest, EmailMailsTheAccountToTheBookAddresses)
{
    SmtpServerPeer peer(m_folder.Path("smtp/"));
    ASSERT_TRUE(peer.IsRunning());
    std::filesystem::create_directories(m_home + "Email");
    std::ofstream(m_home + "Email/Address.dat") << "alias;a@x.test,b@x.test;\r\n";
    // The lambda refers to the local peer, so the settings may be asked for only while this test
    // runs. The port comes from the peer, which must be running by then.
    SalesLinkProgramServices().mailerSettings = [this, &peer] {
        MailerSettings settings;
        settings.strHomeFolder = m_home;
        settings.server.strServer = "127.0.0.1:" + std::to_string(peer.Port());
        settings.server.strFrom = "sales@station.test";
        // What "Select Email Address" gives for the book's first entry.
        settings.chooseAddress = [](const std::string& book, std::string& address) {
            std::ifstream in(book);
            std::string line;
            std::getline(in, line);
            const size_t first = line.find(';');
            // Takes what lies between the first two semicolons. In the line above they are at 5
            // and 23, so 23 - 5 - 1 = 17 characters are taken: both addresses with their comma.
            // The carriage return behind the second semicolon stays out.
            address = line.substr(first + 1, line.find(';', first + 1) - first - 1) + "\\";
            return true;
        };
        return settings;
    };
    CSalesEntryDlg screen(m_pUtility.get(), m_record, m_config, 0, CSalesEntryDlg::modeEdit);
    ASSERT_TRUE(screen.IsCommandEnabled(CSalesEntryDlg::ID_EMAIL));
    screen.OnCommand(CSalesEntryDlg::ID_EMAIL);

    const std::string mail = peer.Mail();
    // The comma-separated entry must reach the server as two recipients, one command for each.
    EXPECT_NE(mail.find("RCPT TO: a@x.test"), std::string::npos) << mail;
    EXPECT_NE(mail.find("RCPT TO: b@x.test"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Subject: Trovella Contact: Acme"), std::string::npos) << mail;
    // The second heading starts at column 40: "Account Name: " has 14 characters, "Acme" 4, and 22
    // blanks fill the rest.
    EXPECT_NE(mail.find("Account Name: Acme" + std::string(22, ' ') + "Account ID: A1\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Callback:\r\n"), std::string::npos) << mail;
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
