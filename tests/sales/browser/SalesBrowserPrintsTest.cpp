/*
 * Checks the texts the sales browser prints or exports, first as strings and then as finished
 * output. The early tests build SalesEntry records in memory and compare single rows, headings and
 * phone texts exactly, since column widths and separators are part of the result. The later ones
 * send records through SalesReportOutput to a file or a PDF and read that back. There the output
 * object must be destroyed before the reading, which is why each one lives in a block of its own.
 */
#include "support/LocalTimes.h"
#include "support/PdfText.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include "sales/SalesTimeZone.h"

#include "sales/browser/SalesBrowserPrints.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

// Set at namespace scope so that the environment is registered before the tests start; googletest
// takes ownership of it. The printing test needs the application object, as QPrinter does not work
// without one.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

using namespace SalesBrowserPrints;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The second address line is left empty on purpose of the expected texts: it shows up as two
// commas in a row in the label and CSV rows.
SalesEntry Account(const std::string& name, const std::string& phone = "2125551234", const std::string& fax = "")
{
    SalesEntry entry;
    SetSalesText(entry.szAccountName, name);
    SetSalesText(entry.szAccountId, "AB1234");
    SetSalesText(entry.szCategory, "Denver");
    SetSalesText(entry.szSalesRep, "JD");
    SetSalesText(entry.szPhone, phone);
    SetSalesText(entry.szFax, fax);
    SetSalesText(entry.szContactName, "Pat Lee");
    SetSalesText(entry.szContactTitle, "Owner");
    SetSalesText(entry.szAddress1, "1 Main St");
    SetSalesText(entry.szCity, "Denver");
    SetSalesText(entry.szState, "CO");
    SetSalesText(entry.szZip, "80202");
    SetSalesText(entry.szEmail, "pat@acme.test");
    return entry;
}

// A name field filled to its last byte with '@', with no terminator, is what the row functions
// take as a deleted record.
SalesEntry DeletedAccount()
{
    SalesEntry entry;
    std::memset(entry.szAccountName, '@', sizeof entry.szAccountName);
    return entry;
}

} // namespace

TEST(SalesBrowserPrintsTest, RowsAndHeadingsFollowTheLayoutWidths)
{
    const CellSource cells = [](int column) { return "column" + std::to_string(column) + "-with-a-long-text"; };
    // Layout 3 puts the callback first and the account ID (column 2) third.
    const std::string row3 = BrowserRowText(3, cells, '|');
    EXPECT_EQ(row3, "column0-with-a-long-t|column1-with-a-long-tex|column2|column3-wit|colum|column5-wi");
    // The six field widths plus five separators: one stands between each pair of columns and none
    // after the last, 82 characters in all.
    EXPECT_EQ(row3.size(), 21u + 23 + 7 + 11 + 5 + 10 + 5);
    const std::string heading20 = BrowserHeadingText(20, "Town", ' ');
    EXPECT_EQ(heading20.substr(0, 51), std::string("Email") + std::string(45, ' ') + " ");
    EXPECT_EQ(heading20.substr(51, 24), "Account Name            ");
    // A label longer than its field is written whole: "Last Pitched" pushes past its 10.
    EXPECT_EQ(heading20.substr(heading20.size() - 13), " Last Pitched");
    // Layouts whose heading field is wider than the row's.
    EXPECT_EQ(BrowserHeadingText(18, "Town", ',').substr(0, 8), "State  ,");
    // The heading gives this first field 7 characters, the row cuts its cell to 6, so
    // "column18"-like texts end after "column".
    EXPECT_EQ(BrowserRowText(18, cells, ',').substr(0, 7), "column,");
    EXPECT_EQ(BrowserHeadingText(1, "Category", ' ').substr(0, 12), "Category    ");
    // A number that yields no layout gives an empty text, not an error.
    EXPECT_EQ(BrowserRowText(22, cells, ' '), "");
    EXPECT_EQ(BrowserHeadingText(-1, "Town", ' '), "");
}

TEST(SalesBrowserPrintsTest, CallingListPhoneTextsByLength)
{
    const struct
    {
        const char* phone;
        const char* text;
    } cases[] = {
        {"2125551234", "(212)555-1234"},
        {"212-555-1234", "(212)555-1234"},
        {"(212) 555-1234", "((21)2) -5551 x234"},
        {"212555123456", "(212)555-1234 x56"},
        {"5551234", "(000)555-1234"},
        {"55512345", ""},
        {"555123456", ""},
        {"12-34", "1234"},
        {"", ""},
    };
    // Only dashes are dropped; what is left is cut by position. "(212) 5551234" has 13 characters
    // and splits into "(21", "2) ", "5551" and "234", the last after an x. Seven characters take
    // the given area code, eight or nine give an empty text, and the four of "12-34" come back
    // without brackets.
    for (const auto& entry : cases)
        EXPECT_EQ(ListPhoneText(entry.phone, "000"), entry.text) << entry.phone;
}

TEST(SalesBrowserPrintsTest, ListLinesWithBlanksOrCommas)
{
    SalesEntry account = Account("Acme, Inc", "2125551234");
    SetSalesText(account.szCity, "Denver, West");
    EXPECT_EQ(CallingListHeading(kComma), "Account Name,Contact,Title,Phone\n");
    // With commas as separators, a comma inside a field is removed to keep the columns apart; the
    // blank-separated row keeps it and pads the fields instead.
    EXPECT_EQ(CallingListRow(account, kComma, "000"), "Acme Inc,Pat Lee,Owner,(212)555-1234\n");
    EXPECT_EQ(CallingListRow(account, kSpace, "000"),
              "Acme, Inc                 Pat Lee         Owner           (212)555-1234\n");
    // A separator kind that is neither of the two gives an empty heading.
    EXPECT_EQ(CallingListHeading(7), "");
    EXPECT_EQ(MailingLabelRow(account, kComma), "Acme Inc,Pat Lee,Owner,1 Main St,,Denver West,CO,80202\n");
    EXPECT_EQ(MailingLabelHeading(kComma), "Account,Contact Name,Contact Title,Address 1,Address 2,City,State,Zip\n");
    // A deleted record leaves an empty text, except in the blank-separated label data.
    const SalesEntry deleted = DeletedAccount();
    EXPECT_EQ(CallingListRow(deleted, kSpace, "000"), "");
    EXPECT_EQ(CallingListRow(deleted, kComma, "000"), "");
    EXPECT_EQ(MailingLabelRow(deleted, kComma), "");
    EXPECT_FALSE(MailingLabelRow(deleted, kSpace).empty());
}

TEST(SalesBrowserPrintsTest, CsvQuotesOnlyFieldsThatNeedIt)
{
    EXPECT_EQ(CsvHeading(), "Account Name,Account ID,Contact Name,Contact Title,Address 1,Address2,State,City,Zip,"
                            "Phone,Fax,Email,Business Code,Notes\n");
    SalesEntry account = Account("Acme, \"Best\" Inc", "2125551234", "2125559999");
    SetSalesText(account.szSummaryNotes, "call\nback");
    SetSalesText(account.szBusinessCode, "R1");
    // A comma, a quote or a line break puts the field in quotes, and inner quotes are doubled.
    // State comes before City here, unlike in the label data.
    EXPECT_EQ(CsvRow(account), "\"Acme, \"\"Best\"\" Inc\",AB1234,Pat Lee,Owner,1 Main St,,CO,Denver,80202,"
                               "2125551234,2125559999,pat@acme.test,R1,\"call\nback\"\n");
    EXPECT_EQ(CsvRow(DeletedAccount()), "");
}

TEST(SalesBrowserPrintsTest, RecordReportLinesAndPhoneParts)
{
    const struct
    {
        const char* phone;
        const char* fax;
        const char* line;
    } cases[] = {
        {"212-555-1234", "212-555-9999", "Phone: (212)555-1234 Fax: (212)555-9999"},
        // Parts by position: seven digits show their middle again.
        {"5551234", "---", "Phone: (555)123-1234 Fax:    * No Fax *"},
        {"", "12", "Phone:  * No Phone *Fax: (12)-12"},
    };
    // The parts are the first three digits, the next three and the last four, which may overlap:
    // "5551234" gives 555, 123 and 1234, and "12" gives 12, nothing and 12. A fax of "---" is
    // empty once its dashes are gone and counts as no fax.
    for (const auto& entry : cases)
        EXPECT_EQ(PhoneFaxLine(Account("Acme", entry.phone, entry.fax)), entry.line) << entry.phone;
    const std::vector<std::string> lines = RecordReportLines(Account("Acme"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Account: Acme");
    EXPECT_EQ(lines[3], "Address Info:");
    EXPECT_EQ(lines[4], "1 Main St                           Denver               CO 80202     ");
    EXPECT_EQ(lines[5], "Email: pat@acme.test");
}

TEST(SalesBrowserPrintsTest, FilesGetTheirLineEnds)
{
    const ScopedEasternTime zone;
    TestFolder folder;
    SalesEntry called = Account("Acme");
    called.nCallBackTime = static_cast<int32_t>(LocalTime(2019, 3, 7, 9, 5, 0));
    const SalesEntry never = Account("Blue Sky Company Limited");
    {
        auto output = SalesReportOutput::ForFile(folder.Path("simple.txt"), nullptr);
        ASSERT_TRUE(output);
        WriteSimpleList(*output, {called, never});
    }
    // The column heading ends in two carriage returns because the text brings one of its own
    // before the line end is added. The name column holds 22 characters, which cuts "Limited" to
    // "Limit", and a callback time of 0 leaves its column empty.
    EXPECT_EQ(ReadBytes(folder.Path("simple.txt")),
              std::string(kTitle) + "\r\n" + "Account                ID      Town        Rep   CallBack\r\r\n\r\n" +
                  "Acme                   AB1234  Denver      JD    Thu 03/07/19 09:05\r\n" +
                  "Blue Sky Company Limit AB1234  Denver      JD    \r\n");
    {
        auto output = SalesReportOutput::ForFile(folder.Path("report.txt"), nullptr);
        WriteRecordReport(*output, {called, never}, true);
    }
    std::string expected = "            **Trovella Record Report**\r\n";
    for (const SalesEntry& entry : {called, never})
    {
        expected += " \r\n";
        // The expected lines come from RecordReportLines itself, so this checks order, spacing and
        // line ends; the wording is checked in the test before.
        for (const std::string& line : RecordReportLines(entry))
            expected += line + "\r\n";
    }
    EXPECT_EQ(ReadBytes(folder.Path("report.txt")), expected);
    {
        auto output = SalesReportOutput::ForFile(folder.Path("selected.txt"), nullptr);
        WriteRecordReport(*output, {called}, false);
    }
    // With false, no blank line precedes the record: 38 title characters, 13 of the account line
    // and two line ends make 55.
    EXPECT_EQ(ReadBytes(folder.Path("selected.txt")).substr(0, 55),
              "            **Trovella Record Report**\r\nAccount: Acme\r\n");

    std::vector<std::string> messages;
    EXPECT_FALSE(SalesReportOutput::ForFile(folder.Path("missing/x.txt"),
                                            [&messages](const std::string& text) { messages.push_back(text); }));
    EXPECT_EQ(messages, std::vector<std::string>{"Error - Cannot create " + folder.Path("missing/x.txt")});
}

TEST(SalesBrowserPrintsTest, PrintedRecordReportHasSixRecordsToAPage)
{
    TestFolder folder;
    const std::string pdf = folder.Path("report.pdf");
    std::vector<SalesEntry> records;
    for (int n = 0; n < 13; ++n)
        records.push_back(Account("Account" + std::to_string(n)));
    {
        // The callback stands where a print dialog would be: it sets up the printer and returns
        // true to go on. Writing to a PDF file keeps the test free of a real printer.
        auto output = SalesReportOutput::ForPrinter(SalesReportOutput::kLeftMargin, [&pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        });
        ASSERT_TRUE(output);
        WriteRecordReport(*output, records, true);
    }
    const std::string text = PdfText(pdf);
    std::vector<std::string> pages;
    size_t start = 0;
    // A page counts once its form feed is found; text after the last one would be left out.
    for (size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    ASSERT_EQ(pages.size(), 3u);
    const auto count = [](const std::string& page, const std::string& what) {
        size_t found = 0;
        for (size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1))
            ++found;
        return found;
    };
    const size_t perPage[] = {6, 6, 1};
    for (size_t n = 0; n < pages.size(); ++n)
    {
        // The colon and space keep names such as "Account0" from being counted, so each record
        // adds one match.
        EXPECT_EQ(count(pages[n], "Account: "), perPage[n]) << n;
        EXPECT_EQ(pages[n].find_first_not_of(" \n"), pages[n].find("**Trovella Record Report**")) << n;
    }
    // A callback that returns false, as on Cancel, gives no output object.
    EXPECT_FALSE(SalesReportOutput::ForPrinter(SalesReportOutput::kLeftMargin, [](QPrinter&) { return false; }));
}
