/*
 * Drives an account's screen through its print and contract commands and checks what they leave
 * behind: PDF text, order files, copied notes and messages. The fixture points the screen at a
 * temporary data folder, fixes its clock and sends each dialog to m_answer, where a test
 * recognizes the dialog by its type, fills it in and calls its OnOK. Printing is turned into a PDF
 * by the printDialog setting, and order files go to the folder given by chooseTextFolder. The last
 * test formats single pitch lines directly, without a screen.
 */
#include "core/CTextFileHeader.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/entry/CSalesPrintOptionDlg.h"
#include "sales/entry/SalesAccountPrintout.h"
#include "sales/orders/ui/CContractPasswordDlg.h"
#include "sales/orders/ui/CSalesJobFairDlg.h"
#include "sales/orders/ui/CSalesProdPasswordDlg.h"
#include "sales/orders/ui/CSalesProductionEntryDlg.h"
#include "ui/controls/CPhoneEdit.h"

#include "support/LocalTimes.h"
#include "support/PdfText.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace
{

// Splits at line feeds and strips leading spaces and form feeds, so that page breaks and indents
// do not matter to the tests. A line of only such characters becomes empty and is dropped, and a
// last line without a line feed still counts. Trailing spaces and carriage returns stay.
std::vector<std::string> NonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        line.erase(0, line.find_first_not_of(" \f"));
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

// One account's screen over a sales data folder, its dialogs answered by the test.
class SalesEntryOrdersTest : public ::testing::Test
{
protected:
    SalesEntryOrdersTest()
    {
        m_app.settings.strSalesDataFolder = m_data;
        m_app.settings.nPitchAmountMultiplier = 1;
        m_app.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        m_pUtility = std::make_unique<CSalesUtility>(&m_config, m_app);
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        // The hook looks m_answer up on each call, so a test may assign it after the fixture is
        // built. The hooks are shared by the whole program and capture this fixture, so the
        // destructor must take them out again.
        SalesDialogRunnerHook() = [this](QDialog& dialog) { return m_answer(dialog); };
        SetSalesText(m_record.szAccountName, "Smith's Auto, Inc.");
        SetSalesText(m_record.szPhone, "3035550147");
        SetSalesText(m_record.szSummaryNotes, "Call in spring");
    }
    ~SalesEntryOrdersTest() override
    {
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
    }

    std::unique_ptr<CSalesEntryDlg> Screen(SalesEntrySettings settings = {})
    {
        // The order file names and the earliest production date depend on this time, 7 March 2019
        // at 9:05.
        settings.now = [] { return LocalTime(2019, 3, 7, 9, 5, 0); };
        return std::make_unique<CSalesEntryDlg>(m_pUtility.get(), m_record, m_config, 0, CSalesEntryDlg::modeEdit,
                                                nullptr, settings);
    }

    TestFolder m_folder;
    std::string m_data = m_folder.Path("Sales/");
    SalesApplication m_app;
    SalesConfig m_config;
    std::unique_ptr<CSalesUtility> m_pUtility;
    SalesEntry m_record;
    std::vector<std::string> m_messages;
    // Until a test sets its own answer, each dialog counts as cancelled.
    std::function<int(QDialog&)> m_answer = [](QDialog&) { return int(QDialog::Rejected); };
    CUiHooks m_savedHooks;
};

TEST_F(SalesEntryOrdersTest, ThePrintoutHoldsTwelveLinesAndWrapsLongNoteLines)
{
    const std::string pdf = m_folder.Path("account.pdf");
    SalesEntrySettings settings;
    settings.printDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    // Captured by reference, so the same answer prints without notes first and with them later.
    bool bNotes = false;
    m_answer = [&](QDialog& dialog) {
        if (auto* pOptions = dynamic_cast<CSalesPrintOptionDlg*>(&dialog))
        {
            pOptions->m_pNotes->setChecked(bNotes);
            pOptions->OnOK();
        }
        return int(QDialog::Accepted);
    };
    auto pScreen = Screen(settings);
    // Typed but not yet taken over by Done.
    pScreen->GetPhoneEdit()->setText("720-555-0199");
    ASSERT_TRUE(pScreen->OnCommand(CSalesEntryDlg::ID_PRINT));
    std::string text = PdfText(pdf);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);
    std::vector<std::string> lines = NonEmptyLines(text);
    ASSERT_EQ(lines.size(), 12u) << text;
    EXPECT_EQ(lines[0], "**Trovella Record Report**");
    // Searching backward from position 0 can only match at the start, so this is a test for a
    // prefix. The fax stands on the same printed line.
    EXPECT_EQ(lines[8].rfind("Phone: 720-555-0199", 0), 0u);
    EXPECT_NE(lines[8].find("Fax: None"), std::string::npos);
    EXPECT_EQ(lines[10], "No callback date");
    EXPECT_EQ(lines[11], "Notes: Call in spring");

    // A notes line of fifteen ten-character words prints as three pieces of at most 70.
    std::string words;
    // The words take 164 characters with their spaces, and the cut to 150 below leaves 13 whole
    // words and 7 characters of the next one.
    for (int n = 0; n < 15; ++n)
        words += (n ? " " : "") + std::string("abcdefghi") + char('a' + n);
    SalesAccountFiles files(m_data, [](const std::string&) {});
    TestFolder::Write(files.PathOf(SalesAccountFiles::Kind::notes, m_record), words.substr(0, 150) + "\r\nx\r\n");
    bNotes = true;
    // The old PDF is removed so that a print that writes nothing cannot pass on the earlier
    // output.
    std::filesystem::remove(pdf);
    ASSERT_TRUE(pScreen->OnCommand(CSalesEntryDlg::ID_PRINT));
    lines = NonEmptyLines(PdfText(pdf));
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[12], "Notes:");
    // Six words fill 65 characters and a seventh would make 76, so the pieces are 65, 65 and 18
    // long. One added for each gives 151: the two spaces dropped at the breaks and one more.
    // Breaking at exactly 70 without dropping spaces would give 153.
    size_t total = 0;
    for (size_t n = 13; n < 16; ++n)
    {
        EXPECT_LE(lines[n].size(), 70u) << lines[n];
        total += lines[n].size() + 1;
    }
    EXPECT_EQ(total, 150u + 1);
    EXPECT_EQ(lines[16], "x");

    // Notes that another workstation is editing are left out with a message; the rest prints.
    ::chmod(files.PathOf(SalesAccountFiles::Kind::notes, m_record).c_str(), 0444);
    std::filesystem::remove(pdf);
    ASSERT_TRUE(pScreen->OnCommand(CSalesEntryDlg::ID_PRINT));
    lines = NonEmptyLines(PdfText(pdf));
    // The twelve account lines and the Notes: heading remain, with nothing under the heading.
    EXPECT_EQ(lines.size(), 13u);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Note file is being edited by another user"});
}

TEST_F(SalesEntryOrdersTest, ThePrintoutTakesOverNotesFromAnEarlierNameButLeavesThemThere)
{
    const std::string pdf = m_folder.Path("account.pdf");
    SalesEntrySettings settings;
    settings.printDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    m_answer = [&](QDialog& dialog) {
        if (auto* pOptions = dynamic_cast<CSalesPrintOptionDlg*>(&dialog))
        {
            pOptions->m_pNotes->setChecked(true);
            pOptions->m_pOldCalls->setChecked(true);
            pOptions->OnOK();
        }
        return int(QDialog::Accepted);
    };
    SalesAccountFiles files(m_data, [](const std::string&) {});
    const std::string current = files.PathOf(SalesAccountFiles::Kind::notes, m_record);
    // The earlier file has another account name but the same ending, which is how it is matched to
    // this account. The search takes the last dot, since the account name holds one of its own.
    const std::string earlier =
        files.FolderOf(SalesAccountFiles::Kind::notes) + "Acme" + current.substr(current.rfind('.'));
    TestFolder::Write(earlier, "Met at the fair\r\n");
    const std::string oldCallFolder = m_data + "OLD_CALL";
    ASSERT_FALSE(std::filesystem::exists(oldCallFolder));

    auto pScreen = Screen(settings);
    ASSERT_TRUE(pScreen->OnCommand(CSalesEntryDlg::ID_PRINT));
    const std::vector<std::string> lines = NonEmptyLines(PdfText(pdf));
    // Twelve account lines, the Notes: heading, one note and the Old Calls: heading, which has
    // nothing below it.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[13], "Met at the fair");
    EXPECT_EQ(lines[14], "Old Calls:");
    // Printing copies the notes to the current name and keeps the earlier file. It also creates
    // the old-call folder, although there are no old calls to read.
    EXPECT_EQ(TestFolder::Read(current), "Met at the fair\r\n");
    EXPECT_TRUE(std::filesystem::exists(earlier));
    EXPECT_TRUE(std::filesystem::is_directory(oldCallFolder));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SalesEntryOrdersTest, ContractsSubmitsAnEventOrderIntoTheChosenFolder)
{
    SalesEntrySettings settings;
    settings.submission.strCurrentUser = "ann";
    settings.submission.strHomeFolder = m_folder.Path("home/");
    const std::string orders = m_folder.Path("orders/");
    settings.chooseTextFolder = [&](std::string& folder) {
        folder = orders;
        return true;
    };
    m_answer = [&](QDialog& dialog) {
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog))
        {
            // The row chosen in the list decides which form comes next: 2 is the event order, 0
            // the production order and 1 the contract program.
            pSelect->GetSingleList()->setCurrentRow(2);
            pSelect->OnOK();
        }
        else if (auto* pForm = dynamic_cast<CSalesJobFairDlg*>(&dialog))
        {
            pForm->m_pElectricity->setChecked(true);
            pForm->OnOK();
        }
        return int(QDialog::Accepted);
    };
    auto pScreen = Screen(settings);
    ASSERT_TRUE(pScreen->OnCommand(CSalesEntryDlg::ID_CONTRACTS));
    // The apostrophe, the spaces and the comma of the account name each become a hyphen, while the
    // dot stays. The date and time come from the fixed clock, without leading zeros.
    const std::string text = TestFolder::Read(orders + "Smith-s-Auto--Inc.-SBMT-3-7-2019-9-5.txt");
    EXPECT_EQ(text.rfind("Generated by User: ann\nFor Account: Smith's Auto, Inc.\n\nBooth Type: ", 0), 0u);
    EXPECT_NE(text.find("Client:  Smith's Auto, Inc.        Adv#:"), std::string::npos);
    // The order is also copied under the user's home folder. The name's own dot is followed by the
    // extension, hence the two dots.
    EXPECT_TRUE(std::filesystem::exists(settings.submission.strHomeFolder + "txt2brw/JobFair-Smith-s-Auto--Inc..txt"));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SalesEntryOrdersTest, ContractsSubmitsAProductionOrderThatTheSupervisorLetsThrough)
{
    SalesEntrySettings settings;
    settings.strProductionSettingsFile = m_folder.Path("Sales.ini");
    // The job type entry holds a name and a number of shifts, so Big;6 later shows up as the
    // category Big 6 Shifts.
    TestFolder::Write(settings.strProductionSettingsFile,
                      "[sales]\r\nProductionJobType1=Big;6\r\nProductionPwd=Boss1\r\n"
                      "ProductionMidDayCutoff=12:00\r\nProductionEndOfDayCutoff=17:00\r\n");
    settings.submission.strCurrentUser = "ann";
    settings.submission.strHomeFolder = m_folder.Path("home/");
    settings.submission.bSendTxt2Brw = true;
    const std::string orders = m_folder.Path("orders/");
    settings.chooseTextFolder = [&](std::string& folder) {
        folder = orders;
        return true;
    };
    settings.editStoryHeader = [](CTextFileHeader& header) {
        header.Slug = "Spring Ad";
        return true;
    };
    // Collects the text of each supervisor prompt. One entry at the end shows that the wrong
    // password did not open a second prompt.
    std::vector<std::string> overrides;
    m_answer = [&](QDialog& dialog) {
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog))
        {
            pSelect->GetSingleList()->setCurrentRow(0);
            pSelect->OnOK();
        }
        else if (auto* pForm = dynamic_cast<CSalesProductionEntryDlg*>(&dialog))
        {
            // Six shifts for tomorrow morning: too early without the supervisor.
            pForm->m_pDateNeeded->setDate(QDate(2019, 3, 8));
            pForm->m_pTimeNeeded->setTime(QTime(9, 0));
            pForm->OnOK();
        }
        else if (auto* pPassword = dynamic_cast<CSalesProdPasswordDlg*>(&dialog))
        {
            overrides.push_back(pPassword->m_pMessage->text().toStdString());
            // A wrong password leaves the dialog usable and shows Invalid Password, so the second
            // try goes into the same dialog. BOSS1 is accepted for Boss1, so case does not count.
            pPassword->m_pPassword->setText("boss2");
            pPassword->OnOK();
            pPassword->m_pPassword->setText("BOSS1");
            pPassword->OnOK();
        }
        // Passes on what each dialog's own OnOK decided, so the order goes through only if the
        // form and the password were really accepted.
        return dialog.result();
    };
    auto pScreen = Screen(settings);
    ASSERT_TRUE(pScreen->OnCommand(CSalesEntryDlg::ID_CONTRACTS));
    // The form asked for 8 March at 9:00, which is before this earliest date, so the supervisor is
    // asked.
    EXPECT_EQ(overrides, std::vector<std::string>{"Earliest Available Date:\r\n03/10/2019 @ 17:00"});
    EXPECT_EQ(m_messages, std::vector<std::string>{"Invalid Password"});

    const std::string path = orders + "Smith-s-Auto--Inc.-SBMT-3-7-2019-9-5.txt";
    CTextFileHeader header;
    // A production order is a story file with a header, from which the slug and category are read
    // back. The order text is therefore looked for anywhere in the file, and its lines end in CR
    // LF, unlike the event order's.
    ASSERT_TRUE(header.ReadFromPath(path));
    EXPECT_EQ(header.Slug, "Spring Ad");
    EXPECT_EQ(header.Category, "Big 6 Shifts");
    EXPECT_NE(TestFolder::Read(path).find("Generated by User: ann\r\nFor Account: Smith's Auto, Inc.\r\n"),
              std::string::npos);
    // The copy is named after the slug with its space turned into a hyphen, not after the account.
    const std::string copy = TestFolder::Read(settings.submission.strHomeFolder + "txt2brw/Spring-Ad");
    EXPECT_EQ(copy.rfind("Spring-Ad z z\nJob type: Big 6 Shifts ", 0), 0u);
}

TEST_F(SalesEntryOrdersTest, AContractProgramThatCannotStartIsNamed)
{
    SalesEntrySettings settings;
    settings.submission.strCurrentUser = "ann";
    std::string password;
    m_answer = [&](QDialog& dialog) {
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog))
        {
            pSelect->GetSingleList()->setCurrentRow(1);
            pSelect->OnOK();
        }
        else if (auto* pPrompt = dynamic_cast<CContractPasswordDlg*>(&dialog))
        {
            EXPECT_EQ(pPrompt->m_pPassword->echoMode(), QLineEdit::Password);
            // Spaces at both ends, a colon, a slash, a backslash and a quote are characters that
            // trimming or escaping would change.
            pPrompt->m_pPassword->setText(" p:w/\\\"x ");
            pPrompt->OnOK();
            password = pPrompt->m_strPassword;
        }
        return int(QDialog::Accepted);
    };
    auto pScreen = Screen(settings);
    ASSERT_TRUE(pScreen->OnCommand(CSalesEntryDlg::ID_CONTRACTS));
    // Taken exactly as typed.
    EXPECT_EQ(password, " p:w/\\\"x ");
    // The test sets no contract program, and the failed start is reported once, with the name the
    // screen tried.
    EXPECT_EQ(m_messages, std::vector<std::string>{"Cannot execute _NONE"});
}

TEST(SalesAccountPrintoutTest, PitchLinesHaveAFourDigitYearAndNoEnding)
{
    SalesConfig config;
    config.m_events[4].strShortName = "Spring Fair";
    config.m_events[4].nId = 5;
    SalesPitch pitch;
    pitch.nTime = static_cast<int32_t>(LocalTime(2019, 3, 7, 14, 30, 0));
    pitch.nCallLength = 90;
    pitch.nEventId = 5;
    pitch.chType = 'Y';
    SetSalesText(pitch.szCaller, "AB");
    SetSalesText(pitch.szAmount, "25");
    SetSalesText(pitch.szNote, "called");
    // The call length of 90 prints as 1.5, and the amount is multiplied by the last argument: 25
    // times 10 gives 250. The note is padded to ten characters, and no line ending follows.
    EXPECT_EQ(PrintoutPitchLine(pitch, config, 10),
              "03/07/2019 AB   14:30 1.5    5   Spring Fair      Y 250    called    ");
    // An event the table does not hold prints no name.
    pitch.nEventId = 9;
    // The event number starts at column 29 and the type stands at column 50. An unknown event
    // leaves the 20 columns between them blank, so the columns after it do not shift.
    EXPECT_EQ(PrintoutPitchLine(pitch, config, 10).substr(29, 22), "9" + std::string(20, ' ') + "Y");
}
