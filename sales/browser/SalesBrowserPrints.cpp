/*
 * Turns sales records and browser rows into text and sends it to a printer or a file. The
 * functions of the namespace build headings and lines, either in fixed-width columns or separated
 * by commas, and the Write functions pass them to a SalesReportOutput. That object holds either a
 * printer or a file, made by ForPrinter() or ForFile(), and hides the difference from the code
 * that writes. Its print job starts late, with the first line, and ends once, in Finish() or
 * Abandon(); the destructor calls Finish().
 */
#include "sales/browser/SalesBrowserPrints.h"

#include "core/CFileString.h"
#include "ui/CTextReportPrinter.h"

#include <fmt/printf.h>

#include <array>
#include <ctime>

namespace SalesBrowserPrints
{
namespace
{

// One field of a printed browser row: its heading label (null: the category word), its width in
// the row and in the heading.
struct PrintField
{
    const char* label;
    // Both the least and the greatest width: BrowserRowText() pads shorter text and cuts longer
    // text.
    int nWidth;
    // Least width only. "Last Pitched" has 12 characters for a width of 10 and is printed whole;
    // as the last column of its layouts it pushes nothing aside.
    int nHeadingWidth;
};

constexpr PrintField kAccount{"Account Name", 23, 23};
constexpr PrintField kId{"ID", 7, 7};
constexpr PrintField kTown{nullptr, 11, 11};
constexpr PrintField kRep{"Rep", 5, 5};
constexpr PrintField kCallback{"Callback", 21, 21};
constexpr PrintField kLastPitched{"Last Pitched", 10, 10};

using Fields = std::vector<PrintField>;

// The six fields that follow the first one in most layouts.
Fields WithCommonTail(PrintField first)
{
    return {first, kAccount, kId, kTown, kRep, kCallback, kLastPitched};
}

// The table is built on the first call and kept, so the returned reference stays valid. A layout
// outside 0..21 gets the empty field list, which makes both the row and the heading an empty
// string.
const Fields& LayoutFields(int layout)
{
    static const std::array<Fields, 22> layouts = [] {
        std::array<Fields, 22> table;
        table[0] = {kAccount, kId, kTown, kRep, kCallback, kLastPitched};
        table[1] = {kTown, kAccount, kId, kRep, kCallback, kLastPitched};
        table[2] = WithCommonTail({"City", 17, 18});
        table[3] = {kCallback, kAccount, kId, kTown, kRep, kLastPitched};
        table[4] = WithCommonTail({"Caller", 6, 6});
        table[5] = {kId, kAccount, kTown, kRep, kCallback, kLastPitched};
        const std::pair<const char*, int> firsts[] = {
            {"Earned/Call", 11}, {"Close Ratio", 11}, {"Max Y Pitch", 11}, {"Min Y Pitch", 11},
            {"Phone", 15},       {"Fax", 15},         {"Sales Rep", 11},   {"Tot Calls", 11},
            {"Tot Pitched", 12}, {"Tot Buys", 11},    {"Tot Bought", 12},  {"Zip", 11},
        };
        // The twelve entries fill layouts 6 to 17 in order, so "Phone", the fifth, is layout 10.
        // Inserting an entry would move the later ones and run into 18, which is set below.
        int layout = 6;
        for (const auto& [label, width] : firsts)
            table[static_cast<size_t>(layout++)] = WithCommonTail({label, width, width});
        table[18] = WithCommonTail({"State", 6, 7});
        table[19] = WithCommonTail({"Contact", 20, 21});
        table[20] = WithCommonTail({"Email", 50, 50});
        table[21] = table[0];
        return table;
    }();
    static const Fields none;
    return layout >= 0 && layout < static_cast<int>(layouts.size()) ? layouts[static_cast<size_t>(layout)] : none;
}

std::string WithoutChar(std::string text, char removed)
{
    std::erase(text, removed);
    return text;
}

// Up to count characters from the position; nothing past the end.
std::string Part(const std::string& text, size_t position, size_t count)
{
    // substr() throws for a position beyond the end, hence the test for short numbers.
    return position < text.size() ? text.substr(position, count) : std::string();
}

std::string LastChars(const std::string& text, size_t count)
{
    return text.size() > count ? text.substr(text.size() - count) : text;
}

// The separator goes between fields, not after the last, and empty fields keep their place.
std::string Join(const std::vector<std::string>& fields, const char* separator)
{
    std::string line;
    for (size_t n = 0; n < fields.size(); ++n)
        line += (n ? separator : "") + fields[n];
    return line;
}

// Quotes a field only if it holds a comma, a quote or a line end, and doubles the quotes inside:
// Smith, "Al" becomes "Smith, ""Al""".
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string SimpleCallbackText(int32_t time)
{
    const std::time_t when = time;
    std::tm local{};
    // Times up to the end of 1990, among them 0 for no callback, give an empty text.
    if (!localtime_r(&when, &local) || local.tm_year + 1900 <= 1990)
        return {};
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %m/%d/%y %H:%M", &local);
    return text;
}

} // namespace

// The cell source is asked by position in the layout, not by kind of field: cell 0 is the account
// name in layout 0 but the town in layout 1. It has to deliver its cells in the order of
// LayoutFields().
std::string BrowserRowText(int layout, const CellSource& cell, char separator)
{
    std::string line;
    const Fields& fields = LayoutFields(layout);
    for (size_t n = 0; n < fields.size(); ++n)
    {
        if (n)
            line += separator;
        line += fmt::sprintf("%-*.*s", fields[n].nWidth, fields[n].nWidth, cell(static_cast<int>(n)));
    }
    return line;
}

std::string BrowserHeadingText(int layout, const std::string& categoryWord, char separator)
{
    std::string line;
    const Fields& fields = LayoutFields(layout);
    for (size_t n = 0; n < fields.size(); ++n)
    {
        if (n)
            line += separator;
        // A field without a label takes the caller's word for the category. A word longer than 11
        // characters is not cut and shifts the headings after it.
        line += fmt::sprintf("%-*s", fields[n].nHeadingWidth, fields[n].label ? fields[n].label : categoryWord);
    }
    return line;
}

// The marker counts wherever it stands in the account name. The record report and the simple list
// do not ask this, so they print the records they are given.
bool IsDeletedRecord(const SalesEntry& entry)
{
    return GetSalesText(entry.szAccountName).find(kDeletedMarker) != std::string::npos;
}

std::string PhoneFaxLine(const SalesEntry& entry)
{
    // Parts are taken by position: a seven-digit number shows its middle digits twice.
    const auto numberText = [](const std::string& field, const char* name, const char* none, const char* form) {
        const std::string digits = WithoutChar(field, '-');
        // The 13 columns match a full number such as "(212)555-0100", and the note is
        // right-aligned in them.
        if (digits.empty())
            return fmt::sprintf("%s: %13.13s", name, none);
        return fmt::sprintf(form, Part(digits, 0, 3), Part(digits, 3, 3), LastChars(digits, 4));
    };
    return numberText(GetSalesText(entry.szPhone), "Phone", "* No Phone *", "Phone: (%s)%s-%s ") +
           numberText(GetSalesText(entry.szFax), "Fax", "* No Fax *", "Fax: (%s)%s-%s");
}

// Gives six lines for each record; the page size in WriteRecordReport() relies on that. The
// address columns are padded but not cut, so a long street moves the city to the right.
std::vector<std::string> RecordReportLines(const SalesEntry& entry)
{
    return {
        fmt::sprintf("Account: %s", GetSalesText(entry.szAccountName)),
        fmt::sprintf("Contact: %s", GetSalesText(entry.szContactName)),
        PhoneFaxLine(entry),
        "Address Info:",
        fmt::sprintf("%-35s %-20s %-2s %-10s", GetSalesText(entry.szAddress1), GetSalesText(entry.szCity),
                     GetSalesText(entry.szState), GetSalesText(entry.szZip)),
        fmt::sprintf("Email: %s", GetSalesText(entry.szEmail)),
    };
}

// Carries its own line end, which PrintLine() removes for a printer.
std::string SimpleListHeading()
{
    return std::string("Account               ") + " ID     " + " Town      " + "  Rep   CallBack\r\n";
}

std::string SimpleListLine(const SalesEntry& entry)
{
    // Texts are cut to their columns. The callback comes last, so an empty one disturbs no column.
    return fmt::sprintf("%-22.22s %-7.7s %-11.11s %-5.5s %s", GetSalesText(entry.szAccountName),
                        GetSalesText(entry.szAccountId), GetSalesText(entry.szCategory),
                        GetSalesText(entry.szSalesRep), SimpleCallbackText(entry.nCallBackTime));
}

// With area code 212, "555-0100" gives "(212)555-0100", and "212-555-0100" gives the same from its
// own digits. Twelve digits, 212555010042, give "(212)555-0100 x42". Only dashes are removed
// first, so any other character counts toward the length.
std::string ListPhoneText(const std::string& phone, const std::string& areaCode)
{
    const std::string digits = WithoutChar(phone, '-');
    const size_t length = digits.size();
    if (length == 10)
        return fmt::sprintf("(%-3s)%-3s-%-4s", digits.substr(0, 3), digits.substr(3, 3), digits.substr(6, 4));
    if (length > 10)
        return fmt::sprintf("(%-3s)%-3s-%-4s x%-s", digits.substr(0, 3), digits.substr(3, 3), digits.substr(6, 4),
                            digits.substr(10));
    if (length == 7)
        return fmt::sprintf("(%-3s)%-3s-%-4s", areaCode, digits.substr(0, 3), digits.substr(3, 4));
    // Only lengths 8 and 9 get here, and they give an empty text. Anything shorter than 7 is
    // returned as it is, without dashes.
    if (length > 7)
        return {};
    return digits;
}

// Like the rows, the heading ends with its own newline, so WriteText() fits it; WriteLine() would
// add a second one in a file. A delimiter other than kSpace or kComma gives an empty string.
std::string CallingListHeading(int delimiter)
{
    if (delimiter == kSpace)
        return fmt::sprintf("%-25.25s %-15.15s %-15.15s %-6.6s\n", "Account Name", "Contact", "Contact Title", "Phone");
    if (delimiter == kComma)
        return "Account Name,Contact,Title,Phone\n";
    return {};
}

std::string CallingListRow(const SalesEntry& entry, int delimiter, const std::string& areaCode)
{
    if (IsDeletedRecord(entry))
        return {};
    const std::string phone = ListPhoneText(GetSalesText(entry.szPhone), areaCode);
    if (delimiter == kSpace)
        return fmt::sprintf("%-25.25s %-15.15s %-15.15s %s\n", GetSalesText(entry.szAccountName),
                            GetSalesText(entry.szContactName), GetSalesText(entry.szContactTitle), phone);
    // Commas are dropped from the names and title rather than quoted, so "Smith, Inc" becomes
    // "Smith Inc" and the columns stay aligned.
    if (delimiter == kComma)
        return Join({WithoutChar(GetSalesText(entry.szAccountName), ','),
                     WithoutChar(GetSalesText(entry.szContactName), ','),
                     WithoutChar(GetSalesText(entry.szContactTitle), ','), phone},
                    ",") +
               "\n";
    return {};
}

namespace
{

// Shared by heading and rows so that their columns line up. The state has two columns, which cuts
// its heading to "St".
constexpr const char* kMailingForm = "%-20.20s %-15.15s %-10.10s %-10.10s %-10.10s %-10.10s %-2.2s %-10.10s\n";

// The order has to match both the columns of kMailingForm and the comma heading in
// MailingLabelHeading().
std::vector<std::string> MailingFields(const SalesEntry& entry)
{
    return {GetSalesText(entry.szAccountName), GetSalesText(entry.szContactName), GetSalesText(entry.szContactTitle),
            GetSalesText(entry.szAddress1),    GetSalesText(entry.szAddress2),    GetSalesText(entry.szCity),
            GetSalesText(entry.szState),       GetSalesText(entry.szZip)};
}

} // namespace

std::string MailingLabelHeading(int delimiter)
{
    if (delimiter == kSpace)
        return fmt::sprintf(kMailingForm, "Account", "Contact", "Title", "Address 1", "Address 2", "City", "State",
                            "Zip");
    if (delimiter == kComma)
        return "Account,Contact Name,Contact Title,Address 1,Address 2,City,State,Zip\n";
    return {};
}

std::string MailingLabelRow(const SalesEntry& entry, int delimiter)
{
    std::vector<std::string> fields = MailingFields(entry);
    if (delimiter == kSpace)
        return fmt::sprintf(kMailingForm, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6],
                            fields[7]);
    if (delimiter != kComma || IsDeletedRecord(entry))
        return {};
    for (std::string& field : fields)
        field = WithoutChar(field, ',');
    return Join(fields, ",") + "\n";
}

std::string CsvHeading()
{
    return "Account Name,Account ID,Contact Name,Contact Title,Address 1,Address2,State,City,Zip,Phone,Fax,Email,"
           "Business Code,Notes\n";
}

// The fields follow CsvHeading(), where the state comes before the city, unlike in the mailing
// labels. A change to one list needs the same change in the other.
std::string CsvRow(const SalesEntry& entry)
{
    if (IsDeletedRecord(entry))
        return {};
    std::vector<std::string> fields = {
        GetSalesText(entry.szAccountName),  GetSalesText(entry.szAccountId),  GetSalesText(entry.szContactName),
        GetSalesText(entry.szContactTitle), GetSalesText(entry.szAddress1),   GetSalesText(entry.szAddress2),
        GetSalesText(entry.szState),        GetSalesText(entry.szCity),       GetSalesText(entry.szZip),
        GetSalesText(entry.szPhone),        GetSalesText(entry.szFax),        GetSalesText(entry.szEmail),
        GetSalesText(entry.szBusinessCode), GetSalesText(entry.szSummaryNotes),
    };
    // Texts are quoted, not stripped, so commas and line breaks in the notes survive within one
    // field.
    for (std::string& field : fields)
        field = CsvField(field);
    return Join(fields, ",") + "\n";
}

// A printed page holds the title and six records of seven lines each, a blank one and the six of
// RecordReportLines(): 43 lines in all. A file gets no pages, and blank lines only if
// bSeparateRecords is set.
void WriteRecordReport(SalesReportOutput& output, const std::vector<SalesEntry>& records, bool bSeparateRecords)
{
    constexpr int kRecordsPerPage = 6;
    if (output.IsPrinter())
        output.WriteLine(kTitle);
    else
        output.WriteText(std::string(kTitle) + "\n");
    int nOnPage = 0;
    for (const SalesEntry& record : records)
    {
        // Tested before a record is written, not after, so exactly six records do not leave a
        // second page with only a title.
        if (output.IsPrinter() && nOnPage == kRecordsPerPage)
        {
            output.NewPage();
            output.WriteLine(kTitle);
            nOnPage = 0;
        }
        if (bSeparateRecords || output.IsPrinter())
            output.WriteLine(" ");
        for (const std::string& line : RecordReportLines(record))
            output.WriteLine(line);
        ++nOnPage;
    }
}

void WriteSimpleList(SalesReportOutput& output, const std::vector<SalesEntry>& records)
{
    output.WriteLine(kTitle);
    output.WriteLine(SimpleListHeading());
    for (const SalesEntry& record : records)
        output.WriteLine(SimpleListLine(record));
}

void WriteBrowserRows(SalesReportOutput& output, const std::string& heading, const std::vector<std::string>& rows)
{
    output.WriteLine(heading);
    for (const std::string& row : rows)
        output.WriteLine(row);
}

} // namespace SalesBrowserPrints

// Opens the document and its first page and returns the font set that PrintLine() needs, or -1 if
// either cannot be started.
int StartSalesPrintJob(CTextReportPrinter& printer, int nLeftMargin)
{
    if (printer.StartDoc() != 0)
        return -1;
    const int nFontSet = printer.AddFontSet("Courier", 10, 16);
    printer.SetMargins(50, 130, nLeftMargin, 10);
    printer.SetLineSpacing(2);
    return printer.StartPage() == 0 ? nFontSet : -1;
}

SalesReportOutput::SalesReportOutput() = default;

// Dropping the object completes the report. To discard a print, call Abandon() first.
SalesReportOutput::~SalesReportOutput()
{
    Finish();
}

// Opens the printer but starts no job; the margin is kept until StartPrinting() needs it. The
// dialog has to be set before OpenPrinter(). Returns null if the printer cannot be opened.
std::unique_ptr<SalesReportOutput> SalesReportOutput::ForPrinter(int nLeftMargin, const PrintDialog& dialog)
{
    std::unique_ptr<SalesReportOutput> output(new SalesReportOutput);
    output->m_pPrinter = std::make_unique<CTextReportPrinter>();
    output->m_nLeftMargin = nLeftMargin;
    if (dialog)
        output->m_pPrinter->SetPrintDialog(dialog);
    if (output->m_pPrinter->OpenPrinter(nullptr) != 0)
        return nullptr;
    return output;
}

// The job starts with its first line, so that a print dropped before then sends nothing to the
// printer: the print engines cannot take back a document once it has begun.
bool SalesReportOutput::StartPrinting()
{
    if (!m_bStarted)
    {
        // Set before the attempt, so a failed start is not tried again for every line. Later calls
        // return false and their lines are dropped.
        m_bStarted = true;
        m_nFontSet = StartSalesPrintJob(*m_pPrinter, m_nLeftMargin);
        m_bPrinting = m_nFontSet >= 0;
    }
    return m_bPrinting;
}

std::unique_ptr<SalesReportOutput> SalesReportOutput::ForFile(const std::string& path,
                                                              const MessageHandler& showMessage)
{
    std::unique_ptr<SalesReportOutput> output(new SalesReportOutput);
    output->m_pFile = std::make_unique<CFileString>();
    if (!output->m_pFile->Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
    {
        // Without the file object, the Finish() that runs from the destructor on return has
        // nothing to close.
        output->m_pFile.reset();
        if (showMessage)
            showMessage(fmt::sprintf(SalesBrowserPrints::kCannotCreate, path));
        return nullptr;
    }
    return output;
}

// One call is one printed line: since line ends are removed, a text of two lines would come out
// run together.
void SalesReportOutput::PrintLine(const std::string& text)
{
    // The printer draws nothing for the line ends some list texts carry.
    std::string line = text;
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    if (StartPrinting())
        m_pPrinter->PrintLine(m_nFontSet, line, 0, 0);
}

void SalesReportOutput::WriteLine(const std::string& text)
{
    if (m_pPrinter)
        PrintLine(text);
    else if (m_pFile)
        m_pFile->WriteString(text + "\n");
}

// Differs from WriteLine() only for a file, where no newline is added. On a printer each call
// still makes a line of its own.
void SalesReportOutput::WriteText(const std::string& text)
{
    if (m_pPrinter)
        PrintLine(text);
    else if (m_pFile)
        m_pFile->WriteString(text);
}

// Does nothing for a file. The job is started if need be, so calling this before any line leaves a
// blank first page.
void SalesReportOutput::NewPage()
{
    if (!m_pPrinter || !StartPrinting())
        return;
    m_pPrinter->EndPage();
    m_pPrinter->StartPage();
}

// Only the first call of Finish() or Abandon() has an effect. The write methods do not test
// m_bFinished, so nothing may be written afterwards.
void SalesReportOutput::Finish()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    // StartPrinting() also opens a job that has had no line yet, so an empty report still gives a
    // document with one page.
    if (m_pPrinter && StartPrinting())
    {
        m_pPrinter->EndPage();
        m_pPrinter->EndDoc();
    }
    if (m_pFile)
        m_pFile->Close();
}

void SalesReportOutput::Abandon()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    // Unlike Finish(), this does not start a job just to end it: a print without lines never
    // reaches the printer. A file is closed but not removed.
    if (m_pPrinter && m_bStarted)
        m_pPrinter->Abort();
    if (m_pFile)
        m_pFile->Close();
}
