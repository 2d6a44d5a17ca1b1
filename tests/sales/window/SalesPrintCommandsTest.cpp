/*
 * Runs the Sales view's print, Save As, list and CSV commands and checks the bytes or the PDF text
 * they leave behind. The command tests install an `m_answer` callback that tells the dialogs apart
 * by dynamic_cast, presses their controls and returns a result, so a command runs through without
 * an operator. The fixture adds four accounts, deletes one and hides one, which lets a test tell
 * shown, hidden and deleted records apart in the output. Questions about printer, story header and
 * folder are answered through SalesWindowProgramServices, which must be set before the command
 * that asks. Messages pile up in m_messages, so tests clear it before the step they judge.
 */
#include "SalesWindowTestSupport.h"

#include "core/CTextFileHeader.h"
#include "sales/browser/ui/CSalesListInfoDlg.h"
#include "sales/browser/ui/CSalesPrintMode.h"
#include "sales/entry/CSalesItemsDlg.h"
#include "sales/links/SalesLinkServices.h"
#include "ui/dialogs/CQVFileDialog.h"

#include "support/PdfText.h"
#include "support/SalesLinksSupport.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTableView>

#include <csignal>
#include <filesystem>
#include <iterator>

#include <sys/resource.h>

namespace
{

// A file that cannot be opened gives the same empty string as an empty file, so checks that a file
// is absent use std::filesystem::exists instead.
std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps the \r\n pairs as they were written; the expected strings spell them out.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The Sales window over three accounts, the third called often enough to be hidden by a show
// spec; the fourth added is deleted again.
class SalesPrintCommandsTest : public SalesWindowFixture
{
protected:
    SalesPrintCommandsTest()
    {
        // The link services are one object shared by the whole program. The copy has to be taken
        // before the next line changes them, so that the destructor can put the former ones back
        // for later tests. m_pLauncher already exists here because its member initializer runs
        // before this body.
        m_savedLinks = SalesLinkProgramServices();
        UsePeerSalesLinks(m_dataFolder + "docs/", m_home, m_pLauncher);
    }
    ~SalesPrintCommandsTest() override { SalesLinkProgramServices() = m_savedLinks; }

    // The other fields are derived from the name: "Acme" gets the id "Acm" and the contact "Acme
    // Boss". The rows expected in the CSV and list tests are built from this pattern.
    static SalesEntry Account(const std::string& name, uint32_t calls = 0)
    {
        SalesEntry entry;
        SetSalesText(entry.szAccountName, name);
        SetSalesText(entry.szAccountId, name.substr(0, 3));
        SetSalesText(entry.szPhone, "2125551234");
        SetSalesText(entry.szContactName, name + " Boss");
        entry.nTotalCalls = calls;
        return entry;
    }

    CSalesView* OpenWithAccounts()
    {
        // Cole's 5 calls are over the limit of 3 that HideOftenCalled sets, while the others have
        // 0 and stay in view.
        AddAccounts({Account("Acme"), Account("Blue"), Account("Cole", 5), Account("Gone")});
        {
            // The store lives in this block alone, so it is destroyed before the window opens the
            // same file.
            CSalesItem store;
            EXPECT_EQ(store.OpenSalesFile(m_dataFolder, 1), 0);
            SalesEntry entry;
            uint16_t owner = 0;
            // Entries count from 0, so 3 is "Gone", the fourth one added. The entry is read first
            // because the lock and the delete both work on that record, and the lock is taken
            // before the delete.
            EXPECT_TRUE(store.GetEntry(3, entry));
            EXPECT_EQ(store.LockEntry(entry, owner), 0);
            EXPECT_EQ(store.DeleteEntry(entry), 0);
        }
        // A function that returns a value cannot use ASSERT, so a failed open is passed on as
        // null, and the caller's ASSERT_NE stops the test.
        CSalesView* pView = Open();
        if (pView)
            HideOftenCalled(pView);
        return pView;
    }

    // Prints go into this PDF file; each print dialog counts.
    void PrintToPdf(const std::string& pdf)
    {
        // The callback runs long after this function has returned, so it holds its own copy of the
        // path. Returning true lets the print go on as if the operator had accepted the printer
        // dialog.
        SalesWindowProgramServices().printDialog = [this, pdf](QPrinter& printer) {
            ++m_nPrintDialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        };
    }

    static void HideOftenCalled(CSalesView* pView)
    {
        // The limit goes straight into the store's show spec, past the dialogs. The records must
        // then be filtered again before the table rows are rebuilt from them; without both calls
        // the table would still show Cole.
        pView->GetStore().GetShowSpec().nCalledLessThan = 3;
        pView->RefreshRecords();
        pView->RebuildRows();
    }

    // Save As answers: the slug given, the folder given, a detailed report of the whole browser.
    void AnswerSaveAs(const std::string& folder, const std::string& slug)
    {
        // The callbacks are kept and run during a later command, so they hold copies of the folder
        // and the slug. Calling this again replaces all three answers, which is how a test changes
        // the name or the folder between two commands.
        SalesWindowServices& services = SalesWindowProgramServices();
        services.editStoryHeader = [slug](CTextFileHeader& header) {
            header.Slug = slug;
            return true;
        };
        services.chooseTextFolder = [folder](std::string& chosen) {
            chosen = folder;
            return true;
        };
        // Dialogs other than the print mode box are accepted untouched.
        m_answer = [](QDialog& dialog) {
            if (auto* pMode = dynamic_cast<CSalesPrintMode*>(&dialog))
            {
                pMode->GetModeButton(CSalesPrintMode::IDC_DETAILED)->click();
                pMode->GetSelectedOnlyBox()->setChecked(false);
                pMode->OnOK();
            }
            return int(QDialog::Accepted);
        };
    }

    SalesLinkServices m_savedLinks;
    int m_nPrintDialogs = 0;
    // Shared with the link services, so a test can still read the recorded calls after a command
    // has used the launcher.
    std::shared_ptr<RecordingLauncher> m_pLauncher = std::make_shared<RecordingLauncher>();
};

} // namespace

TEST_F(SalesPrintCommandsTest, CsvExportHoldsHiddenRecordsAndLeavesDeletedOnesOut)
{
    CSalesView* pView = OpenWithAccounts();
    ASSERT_NE(pView, nullptr);
    // Four added, less the deleted Gone and the hidden Cole, leaves Acme and Blue.
    ASSERT_EQ(pView->GetTable()->model()->rowCount(), 2);
    const std::string path = m_folder.Path("export.txt");
    m_answer = [&path](QDialog& dialog) {
        if (auto* pFile = dynamic_cast<CQVFileDialog*>(&dialog))
            pFile->selectFile(QString::fromStdString(path));
        return int(QDialog::Accepted);
    };
    m_messages.clear();
    pView->OnCommand(CSalesView::ID_EXPORT_CSV);
    const std::string text = ReadBytes(path);
    // The cut includes the line feed, so the \r\n is compared too. Without any line feed, find
    // gives npos, npos + 1 wraps to 0 and the comparison fails against an empty string instead of
    // throwing.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "Account Name,Account ID,Contact Name,Contact Title,Address 1,Address2,State,City,Zip,Phone,Fax,Email,"
              "Business Code,Notes\r\n");
    // The leading \r\n ties the match to the start of a row, so the same words further along a
    // line would not pass.
    EXPECT_NE(text.find("\r\nAcme,Acm,Acme Boss,"), std::string::npos);
    EXPECT_NE(text.find("\r\nCole,Col,Cole Boss,"), std::string::npos);
    EXPECT_EQ(text.find('@'), std::string::npos);
    // One heading and three records, Acme, Blue and Cole, make four line ends. A row for the
    // deleted account would make it five.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Finished Export!"});

    // A file that cannot be made: the message and nothing else.
    const std::string blocked = m_folder.Path("missing/export.txt");
    m_answer = [&blocked](QDialog& dialog) {
        if (auto* pFile = dynamic_cast<CQVFileDialog*>(&dialog))
            pFile->selectFile(QString::fromStdString(blocked));
        return int(QDialog::Accepted);
    };
    m_messages.clear();
    pView->OnCommand(CSalesView::ID_EXPORT_CSV);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Could not open export file"});
    EXPECT_FALSE(std::filesystem::exists(blocked));
}

TEST_F(SalesPrintCommandsTest, SaveAsPutsTheStoryHeaderInFrontOfThePrint)
{
    CSalesView* pView = OpenWithAccounts();
    ASSERT_NE(pView, nullptr);
    const std::string folder = m_folder.Path("stories/");
    std::filesystem::create_directories(folder);
    // This neighbour already has the plain name that the slug ends in. It must come through
    // unchanged when the slug is turned into another file name.
    std::ofstream(folder + "Accounts.txt") << "old story";
    SalesWindowServices& services = SalesWindowProgramServices();
    std::string slug = "../Accounts";
    std::string seenDate;
    // Date and time are already filled in when the header reaches this callback. They are noted
    // here to be compared with what the file holds later. The slug is captured by reference, so
    // changing the variable below changes the next answer.
    services.editStoryHeader = [&](CTextFileHeader& header) {
        seenDate = header.Date + " " + header.Time;
        header.Slug = slug;
        return true;
    };
    services.chooseTextFolder = [&folder](std::string& chosen) {
        chosen = folder;
        return true;
    };
    int nMode = CSalesPrintMode::IDC_DETAILED;
    bool bSelectedOnly = false;
    // Mode and selection are read when the dialog appears, so the later runs reuse this callback
    // after changing nMode and bSelectedOnly.
    m_answer = [&](QDialog& dialog) {
        if (auto* pMode = dynamic_cast<CSalesPrintMode*>(&dialog))
        {
            EXPECT_EQ(pMode->windowTitle(), "Save-as Options");
            pMode->GetModeButton(nMode)->click();
            pMode->GetSelectedOnlyBox()->setChecked(bSelectedOnly);
            pMode->OnOK();
        }
        return int(QDialog::Accepted);
    };
    const std::time_t before = std::time(nullptr);
    pView->OnCommand(CSalesView::ID_SAVE_AS);
    // "../" cannot climb out: the slash becomes part of the name and the leading dots go.
    const std::string path = folder + "_Accounts.txt";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadBytes(folder + "Accounts.txt"), "old story");
    CTextFileHeader header;
    header.ReadFromPath(path);
    EXPECT_EQ(header.Slug, "_Accounts");
    EXPECT_EQ(header.Date + " " + header.Time, seenDate);
    std::tm local{};
    localtime_r(&before, &local);
    // Six characters stand in front of the year in the header's date, so the rest must be the
    // four-digit year. tm_year counts from 1900, hence the sum.
    EXPECT_EQ(header.Date.substr(6), std::to_string(local.tm_year + 1900));
    const std::string text = ReadBytes(path);
    // The match starts with the line end before the title, so the report has to begin on a line of
    // its own behind the header.
    EXPECT_NE(text.find("\r\n            **Trovella Record Report**\r\n \r\nAccount: Acme\r\n"), std::string::npos);
    // Cole is hidden by the show spec and stays out of the print, whereas the CSV export includes
    // it.
    EXPECT_EQ(text.find("Account: Cole"), std::string::npos);
    // Two entries, the old story and the new one, mean that the command left no working file in
    // the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);

    // Detailed with selected records only and nothing selected: the two messages, no file.
    slug = "";
    bSelectedOnly = true;
    // Opening the window may leave a row selected, and the message is expected when there is none.
    pView->GetTable()->clearSelection();
    m_messages.clear();
    pView->OnCommand(CSalesView::ID_SAVE_AS);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"You must select records before printing",
                                                    "Unable to save header information"}));
    EXPECT_FALSE(std::filesystem::exists(folder + ".txt"));
    // An empty slug still names the file ".txt".
    nMode = CSalesPrintMode::IDC_SIMPLE;
    bSelectedOnly = false;
    pView->OnCommand(CSalesView::ID_SAVE_AS);
    // The bytes are matched exactly as written, with two \r after the last heading and an empty
    // line before the first account.
    EXPECT_NE(ReadBytes(folder + ".txt").find("CallBack\r\r\n\r\nAcme "), std::string::npos);
}

TEST_F(SalesPrintCommandsTest, SaveAsNamesTheFileAfterTheSlugItsHeaderHolds)
{
    CSalesView* pView = OpenWithAccounts();
    ASSERT_NE(pView, nullptr);
    const std::string folder = m_folder.Path("named/");
    std::filesystem::create_directories(folder);
    const struct
    {
        const char* slug;
        const char* stored;
    } cases[] = {{"A:B", "A_B"}, {"Q&A #1, [x]", "Q_A _1_ _x_"}, {"..\\up", "_up"}, {".hidden", "hidden"}};
    for (const auto& c : cases)
    {
        AnswerSaveAs(folder, c.slug);
        pView->OnCommand(CSalesView::ID_SAVE_AS);
        const std::string path = folder + c.stored + ".txt";
        ASSERT_TRUE(std::filesystem::exists(path)) << c.slug;
        CTextFileHeader header;
        header.ReadFromPath(path);
        // The header must hold the cleaned slug rather than the typed one, so the name on disk and
        // the name inside the file agree.
        EXPECT_EQ(header.Slug, c.stored) << c.slug;
    }
    // The four stored names differ, so four entries mean that no slug wrote a second file or left
    // one behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
              std::size(cases));
}

// A write cut short (here by the file size limit) leaves the story that stood there before.
TEST_F(SalesPrintCommandsTest, SaveAsKeepsTheOriginalWhenTheNewFileCannotBeWrittenWhole)
{
    CSalesView* pView = OpenWithAccounts();
    ASSERT_NE(pView, nullptr);
    const std::string folder = m_folder.Path("full/");
    std::filesystem::create_directories(folder);
    AnswerSaveAs(folder, "Accounts");
    pView->OnCommand(CSalesView::ID_SAVE_AS);
    const std::string path = folder + "Accounts.txt";
    // The first, unhindered run shows how long the finished file is; the limit below is worked out
    // from it.
    const std::string whole = ReadBytes(path);
    ASSERT_NE(whole.find("Account: Acme"), std::string::npos);
    std::ofstream(path, std::ios::trunc) << "old story";

    // Room for the print on its own, not for the header in front of it.
    struct rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and that error is what the command has
    // to handle.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Starting from the saved values keeps the hard limit as it was. Lowering the hard limit could
    // not be undone by an ordinary user, and the restore after the command would fail.
    struct rlimit limit = saved;
    // One byte short of the finished file: header and print together do not fit, while the print
    // alone does, since the header takes more than a byte.
    limit.rlim_cur = whole.size() - 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    m_messages.clear();
    pView->OnCommand(CSalesView::ID_SAVE_AS);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal handling belong to the whole process, so both are back in place before the
    // checks run and later tests write files normally.
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_EQ(m_messages, std::vector<std::string>{"Could not add QV header to file"});
    EXPECT_EQ(ReadBytes(path), "old story");
    // A single entry shows that the half-written file was removed as well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // A folder that cannot be: the error names the file the operator asked for.
    std::ofstream(m_folder.Path("gone")) << "a file";
    AnswerSaveAs(m_folder.Path("gone") + "/", "Accounts");
    m_messages.clear();
    pView->OnCommand(CSalesView::ID_SAVE_AS);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Error - Cannot create " + m_folder.Path("gone") + "/Accounts.txt",
                                                    "Unable to save header information"}));
}

TEST_F(SalesPrintCommandsTest, BrowserPrintOfAnEmptyBrowserWritesTheHeadingOnly)
{
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    const std::string path = m_folder.Path("rows.txt");
    pView->PrintBrowserRows(false, path);
    // With no accounts the output is the heading line and its line end, so the view's own
    // formatter supplies the whole expected text.
    EXPECT_EQ(ReadBytes(path), pView->FormatBrowserHeading(' ') + "\r\n");
    pView->PrintRecordReport(path);
    EXPECT_EQ(ReadBytes(path), "            **Trovella Record Report**\r\n");
    // Nothing selected, and the whole browser declined.
    m_bAnswerYes = false;
    // The recorder keeps the question and returns m_bAnswerYes, which was set to false above, so
    // printing the whole browser is declined.
    SalesUiHooks().AskYesNoDefaultNo = [this](const std::string& text) {
        m_questions.push_back(text);
        return m_bAnswerYes;
    };
    // The earlier prints left a file here. It has to go first, or its presence would say nothing
    // about the declined print.
    std::filesystem::remove(path);
    pView->PrintBrowserRows(true, path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(m_questions.back(), "No records selected.\nDo you wish to print the entire browser?");
}

TEST_F(SalesPrintCommandsTest, ListsGoToFilesOrBesideTheMergeDocument)
{
    CSalesView* pView = OpenWithAccounts();
    ASSERT_NE(pView, nullptr);
    const std::string docs = m_dataFolder + "docs/general/";
    const std::string listPath = m_folder.Path("list.csv");
    int nList = CSalesListInfoDlg::IDC_CALLING_LIST;
    bool bMerge = false;
    m_answer = [&](QDialog& dialog) {
        if (auto* pList = dynamic_cast<CSalesListInfoDlg*>(&dialog))
        {
            pList->GetButton(nList)->click();
            pList->GetButton(CSalesListInfoDlg::IDC_ENTIRE_BROWSER)->click();
            pList->GetButton(CSalesListInfoDlg::IDC_FILE)->click();
            // The merge box is clicked last on purpose. Ticking it switches the dialog to mailing
            // labels and to a file, so it overrides the list type clicked above; that is why the
            // merged list below has address columns.
            if (bMerge)
                pList->GetMergeBox()->click();
        }
        if (auto* pItems = dynamic_cast<CSalesItemsDlg*>(&dialog))
        {
            const auto found = pItems->GetFileList()->findItems("Offer.doc", Qt::MatchExactly);
            // Without this check an absent document would lead to first() on an empty list.
            // Rejecting ends the command, and the checks below then fail plainly.
            if (found.isEmpty())
                return int(QDialog::Rejected);
            pItems->GetFileList()->setCurrentItem(found.first());
            pItems->OnMerge();
            // OnMerge closes the dialog itself, so the result it set is handed on rather than a
            // fixed one.
            return pItems->result();
        }
        if (auto* pFile = dynamic_cast<CQVFileDialog*>(&dialog))
            pFile->selectFile(QString::fromStdString(listPath));
        return int(QDialog::Accepted);
    };
    pView->OnCommand(CSalesView::ID_LISTS);
    // The title is empty, hence the two commas in a row, and the stored digits 2125551234 come out
    // as (212)555-1234.
    EXPECT_EQ(ReadBytes(listPath),
              "Account Name,Contact,Title,Phone\r\nAcme,Acme Boss,,(212)555-1234\r\nBlue,Blue Boss,,(212)555-1234\r\n");

    // The document keeps the case of its name on disk.
    std::filesystem::create_directories(docs);
    std::ofstream(docs + "Offer.doc") << "offer";
    bMerge = true;
    pView->OnCommand(CSalesView::ID_LISTS);
    // The list is named after the whole document name with ".txt" added, so Offer.doc gives
    // Offer.doc.txt in the same folder.
    const std::string merged = ReadBytes(docs + "Offer.doc.txt");
    EXPECT_EQ(merged.substr(0, merged.find('\r')), "Account,Contact Name,Contact Title,Address 1,Address 2,City,State,Zip");
    EXPECT_EQ(m_pLauncher->calls, std::vector<std::string>{"open " + docs + "Offer.doc"});

    // Selected records without a selection: the message, and the list file stays empty.
    bMerge = false;
    m_messages.clear();
    // This answer leaves the record choice alone. A new dialog starts on "selected records", which
    // leads to the message once the selection is cleared.
    m_answer = [&](QDialog& dialog) {
        if (auto* pList = dynamic_cast<CSalesListInfoDlg*>(&dialog))
            pList->GetButton(CSalesListInfoDlg::IDC_FILE)->click();
        if (auto* pFile = dynamic_cast<CQVFileDialog*>(&dialog))
            pFile->selectFile(QString::fromStdString(listPath));
        return int(QDialog::Accepted);
    };
    pView->GetTable()->clearSelection();
    pView->OnCommand(CSalesView::ID_LISTS);
    EXPECT_EQ(ReadBytes(listPath), "");
    ASSERT_EQ(m_messages.size(), 1u);
    // The fixed opening is 48 characters long; whatever follows it in the message is left free.
    EXPECT_EQ(m_messages[0].substr(0, 48), "You must select records before generating a list");
}

TEST_F(SalesPrintCommandsTest, PrintedListsStartTheirJobWithTheFirstLineAndOpenNoDocument)
{
    const std::string pdf = m_folder.Path("list.pdf");
    PrintToPdf(pdf);
    CSalesView* pView = OpenWithAccounts();
    ASSERT_NE(pView, nullptr);
    bool bWholeBrowser = false;
    m_answer = [&](QDialog& dialog) {
        if (auto* pList = dynamic_cast<CSalesListInfoDlg*>(&dialog))
        {
            // The merge box stays ticked after the printer is chosen again.
            pList->GetMergeBox()->click();
            pList->GetButton(CSalesListInfoDlg::IDC_PRINTER)->click();
            pList->GetButton(bWholeBrowser ? CSalesListInfoDlg::IDC_ENTIRE_BROWSER
                                           : CSalesListInfoDlg::IDC_SELECTED_RECORDS)
                ->click();
        }
        return int(QDialog::Accepted);
    };

    // Dropped for want of a selection after the printer was chosen: no job at all.
    pView->GetTable()->clearSelection();
    m_messages.clear();
    pView->OnCommand(CSalesView::ID_LISTS);
    // The printer was asked for before the missing selection was noticed, so the dialog count is 1
    // although nothing is printed.
    EXPECT_EQ(m_nPrintDialogs, 1);
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], "Some data has been truncated to fit on page");
    EXPECT_EQ(m_messages[1].substr(0, 48), "You must select records before generating a list");
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(m_pLauncher->calls.empty());

    // Printed: the labels are on paper and no merge document is opened.
    bWholeBrowser = true;
    // The callback reads bWholeBrowser again when the dialog appears, so this run takes the entire
    // browser and needs no selection.
    pView->OnCommand(CSalesView::ID_LISTS);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Acme"), std::string::npos) << text;
    EXPECT_NE(text.find("Blue"), std::string::npos) << text;
    EXPECT_TRUE(m_pLauncher->calls.empty());
}

TEST_F(SalesPrintCommandsTest, PrintedRecordReportHoldsTheShownAccounts)
{
    const std::string pdf = m_folder.Path("report.pdf");
    PrintToPdf(pdf);
    CSalesView* pView = OpenWithAccounts();
    ASSERT_NE(pView, nullptr);
    m_answer = [](QDialog& dialog) {
        if (auto* pMode = dynamic_cast<CSalesPrintMode*>(&dialog))
        {
            // The same dialog class serves Save As under the title "Save-as Options"; the title
            // shows that this call came in as a print.
            EXPECT_EQ(pMode->windowTitle(), "Print Options");
            pMode->GetModeButton(CSalesPrintMode::IDC_DETAILED)->click();
            pMode->GetSelectedOnlyBox()->setChecked(false);
            pMode->OnOK();
        }
        return int(QDialog::Accepted);
    };
    pView->PrintWithOptions(false);
    EXPECT_EQ(m_nPrintDialogs, 1);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("**Trovella Record Report**"), std::string::npos) << text;
    EXPECT_NE(text.find("Account: Acme"), std::string::npos) << text;
    EXPECT_NE(text.find("Account: Blue"), std::string::npos) << text;
    EXPECT_EQ(text.find("Account: Cole"), std::string::npos) << text;
}

TEST(SalesListInfoDlgTest, ChoicesStayConsistent)
{
    CSalesListInfoDlg dialog;
    // Reads the button itself, so the checks cover what the operator sees as well as the dialog's
    // stored values.
    const auto checked = [&dialog](int nId) { return dialog.GetButton(nId)->isChecked(); };
    // The starting state that other tests build on: calling list, selected records, printer,
    // space. A list on the printer takes the space delimiter, so comma is locked until a file is
    // chosen.
    EXPECT_TRUE(checked(CSalesListInfoDlg::IDC_CALLING_LIST) && checked(CSalesListInfoDlg::IDC_SELECTED_RECORDS) &&
                checked(CSalesListInfoDlg::IDC_PRINTER) && checked(CSalesListInfoDlg::IDC_SPACE));
    EXPECT_FALSE(dialog.GetButton(CSalesListInfoDlg::IDC_COMMA)->isEnabled());
    dialog.GetButton(CSalesListInfoDlg::IDC_FILE)->click();
    EXPECT_EQ(dialog.m_nDelimiter, CSalesListInfoDlg::kComma);
    EXPECT_TRUE(dialog.GetButton(CSalesListInfoDlg::IDC_COMMA)->isEnabled());
    dialog.GetButton(CSalesListInfoDlg::IDC_PRINTER)->click();
    EXPECT_EQ(dialog.m_nDelimiter, CSalesListInfoDlg::kSpace);
    EXPECT_FALSE(dialog.GetButton(CSalesListInfoDlg::IDC_COMMA)->isEnabled());
    // One tick changes three things from the printer state above: the list type to mailing labels,
    // the destination to a file and the delimiter to a comma.
    dialog.GetMergeBox()->click();
    EXPECT_EQ(dialog.m_nListType, CSalesListInfoDlg::kMailingLabels);
    EXPECT_EQ(dialog.m_nDestination, CSalesListInfoDlg::kFile);
    EXPECT_TRUE(checked(CSalesListInfoDlg::IDC_COMMA));
    // Choosing the current browser moves the destination back to the printer and the delimiter to
    // a space, yet the merge flag stays set. Code that reads the flag must therefore look at the
    // destination too.
    dialog.GetButton(CSalesListInfoDlg::IDC_CURRENT_BROWSER)->click();
    EXPECT_TRUE(checked(CSalesListInfoDlg::IDC_PRINTER) && checked(CSalesListInfoDlg::IDC_SPACE));
    EXPECT_TRUE(dialog.m_bMergeFile);
}
