#pragma once

#include "sales/SalesEntry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFileString;
class CTextReportPrinter;
class QPrinter;

// The texts the browser puts on paper or into files: browser rows and their heading per layout,
// the record report, the simple list, the calling list, the mailing label data and the CSV lines.
namespace SalesBrowserPrints
{

inline constexpr const char* kTitle = "            **Trovella Record Report**";
inline constexpr const char* kNoSelection = "You must select records before printing";
inline constexpr const char* kCannotCreate = "Error - Cannot create %s";
inline constexpr const char* kPrintWholeBrowser = "No records selected.\nDo you wish to print the entire browser?";
// The body of a deleted record is filled with at signs.
inline constexpr const char* kDeletedMarker = "@@@@@@@@";

enum Mode
{
    kBrowserMode = 0,
    kDetailedMode = 1,
    kSimpleMode = 2,
};

enum Delimiter
{
    kSpace = 8,
    kComma = 9,
};

// The text of a browser cell of the row being printed, by column number.
using CellSource = std::function<std::string(int column)>;
// The row's cells cut and padded to the layout's widths and joined by the separator; empty for a
// layout outside 0..21.
std::string BrowserRowText(int layout, const CellSource& cell, char separator);
// The layout's labels padded (never cut) to their widths; the town field is headed by the
// category word.
std::string BrowserHeadingText(int layout, const std::string& categoryWord, char separator);

bool IsDeletedRecord(const SalesEntry& entry);

// The record report's phone and fax line.
std::string PhoneFaxLine(const SalesEntry& entry);
// The six text lines of one account in the record report.
std::vector<std::string> RecordReportLines(const SalesEntry& entry);

// The simple list's heading (with its own CR LF) and one account's line.
std::string SimpleListHeading();
std::string SimpleListLine(const SalesEntry& entry);

// A phone number as the calling list shows it; a seven-digit number gets the area code.
std::string ListPhoneText(const std::string& phone, const std::string& areaCode);
// The list lines end with a line feed; empty for another delimiter and for skipped records.
std::string CallingListHeading(int delimiter);
std::string CallingListRow(const SalesEntry& entry, int delimiter, const std::string& areaCode);
std::string MailingLabelHeading(int delimiter);
std::string MailingLabelRow(const SalesEntry& entry, int delimiter);

// The CSV export's lines, ending in a line feed; a deleted record gives an empty text. Fields
// holding a comma, a quote or a line end are quoted, all others stand as they are.
std::string CsvHeading();
std::string CsvRow(const SalesEntry& entry);

} // namespace SalesBrowserPrints

// Where a print goes: the printer, through the page printer in Courier 10, or a text file whose
// line feeds are written as CR LF.
// Starts a sales print's document: Courier 10 (headings 16), two points between lines, margins
// of 50 at the top, 130 at the bottom and 10 on the right. The font set's index, or -1 when the
// job cannot start.
int StartSalesPrintJob(CTextReportPrinter& printer, int nLeftMargin);

class SalesReportOutput
{
public:
    using MessageHandler = std::function<void(const std::string& text)>;
    using PrintDialog = std::function<bool(QPrinter& printer)>;
    static constexpr int kLeftMargin = 50;
    static constexpr int kBrowserLeftMargin = 40;
    static constexpr int kListLeftMargin = 12;

    // Null when the print dialog is cancelled or the printer fails; an empty dialog is the
    // platform's. The job itself starts with the first line written.
    static std::unique_ptr<SalesReportOutput> ForPrinter(int nLeftMargin, const PrintDialog& dialog);
    // Null after "Error - Cannot create %s".
    static std::unique_ptr<SalesReportOutput> ForFile(const std::string& path, const MessageHandler& showMessage);
    ~SalesReportOutput();
    SalesReportOutput(const SalesReportOutput&) = delete;
    SalesReportOutput& operator=(const SalesReportOutput&) = delete;

    bool IsPrinter() const { return m_pPrinter != nullptr; }
    // One printed line, or the text and a line feed in the file.
    void WriteLine(const std::string& text);
    // One printed line, or the text as it stands in the file (nothing for an empty text).
    void WriteText(const std::string& text);
    // Ends the printed page and starts the next one.
    void NewPage();
    // Ends the document or closes the file.
    void Finish();
    // Drops a started print job without printing; a file stays as written.
    void Abandon();

private:
    SalesReportOutput();
    bool StartPrinting();
    void PrintLine(const std::string& text);

    std::unique_ptr<CTextReportPrinter> m_pPrinter;
    std::unique_ptr<CFileString> m_pFile;
    int m_nFontSet = 0;
    int m_nLeftMargin = kLeftMargin;
    bool m_bStarted = false;
    bool m_bPrinting = false;
    bool m_bFinished = false;
};

// The prints themselves, onto an output opened by the caller.
namespace SalesBrowserPrints
{

// Six records to a printed page, each later page starting with the title. bSeparateRecords
// writes the one-blank line before each record into a file too (it is always printed).
void WriteRecordReport(SalesReportOutput& output, const std::vector<SalesEntry>& records, bool bSeparateRecords);
void WriteSimpleList(SalesReportOutput& output, const std::vector<SalesEntry>& records);
void WriteBrowserRows(SalesReportOutput& output, const std::string& heading, const std::vector<std::string>& rows);

} // namespace SalesBrowserPrints
