/*
 * Checks the commands that fax to the selected accounts and print event documents for them.
 * Documents are written under the data folder, a command is sent to the window, and m_answer plays
 * the user in the dialog that opens. Faxes are judged by the arguments left in sendfax.args,
 * prints by the launcher's recorded calls and the merged copies on disk. The link services are
 * shared by the whole program, so the fixture swaps them before a test and puts them back after
 * it.
 */
#include "SalesWindowTestSupport.h"

#include "sales/entry/CSalesFaxDlg.h"
#include "sales/entry/CSalesItemsDlg.h"
#include "sales/links/SalesLinkServices.h"

#include "support/SalesLinksSupport.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <cstdlib>

namespace
{

// The Sales window with the stand-in fax spool of tests/peers and a launcher that records.
class SalesDocumentCommandsTest : public SalesWindowFixture
{
protected:
    SalesDocumentCommandsTest()
    {
        ::setenv("FAX_PEER_DIR", m_folder.Path("").c_str(), 1);
        ::setenv("FAX_PEER_DONE_AFTER", "1", 1);
        // Has to be saved before UsePeerSalesLinks replaces the services, or the destructor would
        // restore the replacement.
        m_savedLinks = SalesLinkProgramServices();
        UsePeerSalesLinks(m_dataFolder + "docs/", m_home, m_pLauncher);
    }
    ~SalesDocumentCommandsTest() override
    {
        SalesLinkProgramServices() = m_savedLinks;
        ::unsetenv("FAX_PEER_DIR");
        ::unsetenv("FAX_PEER_DONE_AFTER");
    }

    static SalesEntry Account(const std::string& name, const std::string& fax)
    {
        SalesEntry entry;
        SetSalesText(entry.szAccountName, name);
        // The contact is named after the account, so "Acme Boss" in the fax arguments identifies
        // the record.
        SetSalesText(entry.szContactName, name + " Boss");
        SetSalesText(entry.szFax, fax);
        return entry;
    }

    void WriteDocument(const std::string& relative, const std::string& text)
    {
        const std::string path = m_dataFolder + "docs/" + relative;
        // An output stream doesn't create missing folders, so "general/" has to be made first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static void SelectAll(CSalesView* pView)
    {
        pView->GetTable()->selectAll();
    }

    std::vector<std::string> SendArguments() const
    {
        // Each line is one argument. If no fax was sent and the file is missing, the result is
        // empty.
        std::ifstream in(m_folder.Path("sendfax.args"));
        std::vector<std::string> args;
        for (std::string line; std::getline(in, line);)
            args.push_back(line);
        return args;
    }

    SalesLinkServices m_savedLinks;
    std::shared_ptr<RecordingLauncher> m_pLauncher = std::make_shared<RecordingLauncher>();
};

TEST_F(SalesDocumentCommandsTest, FaxSelectedSendsOneJobToTheAccountsWithFaxNumbers)
{
    // Blue's number of zeros counts as none, and Cole's loses its leading 1 and the dashes:
    // "1-4445556666" is dialled as "4445556666".
    AddAccounts({Account("Acme", "5551234567"), Account("Blue", "000-000-0000"), Account("Cole", "1-4445556666")});
    WriteDocument("general/Offer.pdf", "%PDF");
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(pView->IsCommandEnabled(CSalesView::ID_FAX_SELECTED));
    SelectAll(pView);
    m_answer = [](QDialog& dialog) {
        auto* pChooser = dynamic_cast<CSalesFaxDlg*>(&dialog);
        if (!pChooser)
            return int(QDialog::Rejected);
        pChooser->GetEventList()->setCurrentRow(0);
        EXPECT_EQ(pChooser->GetAttachment()->currentText().toStdString(), "Offer.pdf");
        pChooser->OnSend(false);
        return pChooser->result();
    };
    EXPECT_TRUE(pView->OnCommand(CSalesView::ID_FAX_SELECTED));

    EXPECT_EQ(m_messages, std::vector<std::string>{"Blue has no fax number.\nThis record cannot be faxed."});
    const std::vector<std::string> args = SendArguments();
    // One "-d" for each recipient within a single call: three accounts less Blue.
    EXPECT_EQ(std::count(args.begin(), args.end(), "-d"), 2);
    EXPECT_NE(std::find(args.begin(), args.end(), "Acme Boss@5551234567"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "Cole Boss@4445556666"), args.end());
    EXPECT_EQ(std::count(args.begin(), args.end(), "-a"), 2);
    // The document is expected next to last. With fewer than two arguments the index wraps round
    // and at() throws, which fails the test.
    EXPECT_EQ(args.at(args.size() - 2), m_dataFolder + "docs/general/Offer.pdf");

    // Without a selection nothing is asked.
    pView->GetTable()->clearSelection();
    m_messages.clear();
    EXPECT_TRUE(pView->OnCommand(CSalesView::ID_FAX_SELECTED));
    EXPECT_EQ(m_messages, std::vector<std::string>{"You must select records before faxing"});
}

TEST_F(SalesDocumentCommandsTest, EventDocumentsArePrintedOncePerSelectedAccountMergedWithIt)
{
    AddAccounts({Account("Acme", ""), Account("Blue", ""), Account("Cole", ""), Account("Dent", ""),
                 Account("Eton", "")});
    // The field between the asterisks is replaced by the account's name, so Acme's copy reads
    // "Order for Acme".
    WriteDocument("general/Order-Form.txt", "Order for ** qv account name **");
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    SelectAll(pView);
    m_answer = [](QDialog& dialog) {
        auto* pDocuments = dynamic_cast<CSalesItemsDlg*>(&dialog);
        if (!pDocuments)
            return int(QDialog::Rejected);
        // isVisibleTo asks whether the button would show once the dialog does, so it works even if
        // the dialog is not on the screen.
        EXPECT_TRUE(pDocuments->GetButton(CSalesItemsDlg::IDC_MERGE)->isVisibleTo(pDocuments));
        pDocuments->GetFileList()->setCurrentRow(0);
        pDocuments->OnMerge();
        return pDocuments->result();
    };
    EXPECT_TRUE(pView->OnCommand(CSalesView::ID_PRINT_EVENT_DOC));

    ASSERT_EQ(m_pLauncher->calls.size(), 5u);
    for (const char* name : {"Acme", "Blue", "Cole", "Dent", "Eton"})
    {
        // Each copy has the account name in front of the lower-case file name, as in
        // "Acmeorder-form.txt", so the five copies don't overwrite one another.
        const std::string copy = PeerSalesTempFolder(m_home) + name + "order-form.txt";
        EXPECT_NE(std::find(m_pLauncher->calls.begin(), m_pLauncher->calls.end(), "print " + copy),
                  m_pLauncher->calls.end())
            << name;
        std::ifstream in(copy);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, std::string("Order for ") + name);
    }
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
