// The window's prints, lists, CSV export and Save As. An empty target path prints; any other is
// the text file the print goes into.
#include "sales/window/CSalesView.h"

#include "core/CFileString.h"
#include "core/CTextFileHeader.h"
#include "platform/PathMap.h"
#include "sales/CSalesUtility.h"
#include "sales/browser/SalesBrowserPrints.h"
#include "sales/browser/ui/CSalesListInfoDlg.h"
#include "sales/browser/ui/CSalesPrintMode.h"
#include "sales/entry/CSalesItemsDlg.h"
#include "sales/links/SalesLinkServices.h"
#include "sales/window/SalesBrowserModel.h"
#include "sales/window/SalesWaitScope.h"
#include "ui/dialogs/CQVFileDialog.h"

#include <QTableView>

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

// Turns the browser's records into printed reports, delimited lists, a CSV export or a saved story
// file. The three print modes meet in one dispatcher, whose target path travels down to the
// function that opens either the printer or a file; a null output ends the print quietly. Save As
// reuses that dispatcher with a temporary path, reads the result back and puts a header in front
// of it. While it does so, a member holds the final path so that error messages can name it. The
// list and CSV handlers open their own outputs but share the row formatters.
constexpr const char* kNoSelectionForList =
    "You must select records before generating a list\r\nPlease select records to add to the list and try again.";
constexpr const char* kEmptyBrowserForList =
    "Current browser is empty - nothing to make list with\r\nPlease change your search and try creating the list "
    "again.";
constexpr const char* kLabelsTruncated = "Some data has been truncated to fit on page";
constexpr const char* kListFilter = "Excel Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
constexpr const char* kCannotOpenExport = "Could not open export file";
constexpr const char* kExportFinished = "Finished Export!";
constexpr const char* kCannotReopenPrint = "Unable to save header information";
constexpr const char* kCannotAddHeader = "Could not add QV header to file";

std::string TimeText(std::time_t when, const char* format)
{
    std::tm local{};
    localtime_r(&when, &local);
    // The two formats used here give 10 and 8 characters, so 32 leaves ample room; a result that
    // did not fit would leave the array's contents unspecified.
    char text[32] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The slug cleaned the way the header writes it, and fit to name a file that stays in its
// folder: no NULs, no leading dots. The file name and the header's slug are then one text.
void MakeSlugAFileName(CTextFileHeader& header)
{
    header.CleanSlug();
    std::string& slug = header.Slug;
    std::replace(slug.begin(), slug.end(), '\0', '_');
    // With "..ab" the search gives 2 and "ab" stays. A slug of dots only gives npos, which min()
    // cuts to the slug's length, so the whole text is erased.
    slug.erase(0, std::min(slug.find_first_not_of('.'), slug.size()));
}

// The header and then the body into a new file; false on any short write.
bool WriteHeadedFile(const std::string& path, CTextFileHeader& header, const std::string& body)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (!header.WriteToPath(path))
        return false;
    // Measured before the body is added, so that the final check can compare the whole file with
    // the sum of its parts: a 200-byte header and a 1000-byte body must give 1200.
    const std::uintmax_t headerLength = std::filesystem::file_size(path, error);
    if (error)
        return false;
    // Append mode keeps the header just written, and binary mode keeps the body's bytes unchanged,
    // which the size check depends on.
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // fail() test below.
    file.close();
    return !file.fail() && std::filesystem::file_size(path, error) == headerLength + body.size() && !error;
}

} // namespace

std::unique_ptr<SalesReportOutput> CSalesView::OpenReportOutput(const std::string& path, int nLeftMargin) const
{
    if (path.empty())
        return SalesReportOutput::ForPrinter(nLeftMargin, m_services.printDialog);
    // The target is set only while Save As runs its print. Otherwise the path is the operator's
    // own, and messages about it can be shown as they come.
    if (m_strPrintTarget.empty())
        return SalesReportOutput::ForFile(path, ShowSalesMessage);
    // The callback holds its own copy, so it does not depend on the member, which Save As clears
    // after the print. It ignores the text it is given, which would concern the temporary file,
    // and names the chosen file instead.
    const std::string target = m_strPrintTarget;
    return SalesReportOutput::ForFile(path, [target](const std::string&) {
        ShowSalesMessage(fmt::sprintf(SalesBrowserPrints::kCannotCreate, target));
    });
}

std::vector<SalesEntry> CSalesView::ShownEntries() const
{
    std::vector<SalesEntry> entries;
    SalesEntry entry;
    // Ends at the first record the store cannot give, unlike SelectedEntries, which skips such a
    // record and goes on.
    for (int n = 0; n < m_store.GetChosenCount() && m_store.GetSortedEntry(n, entry); ++n)
        entries.push_back(entry);
    return entries;
}

void CSalesView::PrintWithOptions(bool bSelectedOnly)
{
    CSalesPrintMode options(bSelectedOnly, "Print Options", this);
    if (options.DoModal() != QDialog::Accepted)
        return;
    const SalesWaitCursor wait;
    // The empty path sends the print to the printer.
    RunPrint(options.m_nMode, options.m_bSelectedOnly, std::string());
}

void CSalesView::RunPrint(int nMode, bool bSelectedOnly, const std::string& path)
{
    switch (nMode)
    {
    case SalesBrowserPrints::kSimpleMode: PrintSimpleList(bSelectedOnly, path); break;
    case SalesBrowserPrints::kBrowserMode: PrintBrowserRows(bSelectedOnly, path); break;
    case SalesBrowserPrints::kDetailedMode:
        if (bSelectedOnly)
            PrintSelectedRecordReport(path);
        else
            PrintRecordReport(path);
        break;
    // An unknown mode prints nothing and makes no file; Save As then finds no print to read and
    // says so.
    default: break;
    }
}

void CSalesView::PrintRecordReport(const std::string& path)
{
    // The output is opened before the entries are collected, so a cancelled print reads no
    // records.
    const std::unique_ptr<SalesReportOutput> output = OpenReportOutput(path, SalesReportOutput::kLeftMargin);
    if (output)
        SalesBrowserPrints::WriteRecordReport(*output, ShownEntries(), true);
}

void CSalesView::PrintSelectedRecordReport(const std::string& path)
{
    // The selection is checked before the output is opened, so an empty one brings up no printer
    // dialog and creates no file.
    const std::vector<SalesEntry> entries = SelectedEntries();
    if (entries.empty())
    {
        ShowSalesMessage(SalesBrowserPrints::kNoSelection);
        return;
    }
    const std::unique_ptr<SalesReportOutput> output = OpenReportOutput(path, SalesReportOutput::kLeftMargin);
    if (output)
        SalesBrowserPrints::WriteRecordReport(*output, entries, false);
}

void CSalesView::PrintSimpleList(bool bSelectedOnly, const std::string& path)
{
    const std::vector<SalesEntry> entries = bSelectedOnly ? SelectedEntries() : ShownEntries();
    // Only an empty selection stops here; an empty browser still goes on to the output with no
    // entries.
    if (bSelectedOnly && entries.empty())
    {
        ShowSalesMessage(SalesBrowserPrints::kNoSelection);
        return;
    }
    const std::unique_ptr<SalesReportOutput> output = OpenReportOutput(path, SalesReportOutput::kLeftMargin);
    if (output)
        SalesBrowserPrints::WriteSimpleList(*output, entries);
}

void CSalesView::PrintBrowserRows(bool bSelectedOnly, const std::string& path)
{
    std::vector<int> rows = bSelectedOnly ? SelectedRows() : std::vector<int>();
    // With nothing selected the operator may print the whole browser instead. When no question
    // hook is installed the answer counts as no.
    if (bSelectedOnly && rows.empty() &&
        !(SalesUiHooks().AskYesNoDefaultNo && SalesUiHooks().AskYesNoDefaultNo(SalesBrowserPrints::kPrintWholeBrowser)))
        return;
    // Rows are still empty here in two cases: the whole browser was asked for from the start, or
    // the operator just agreed to it. Both take every row of the model.
    if (rows.empty())
        for (int row = 0; row < m_pModel->rowCount(); ++row)
            rows.push_back(row);
    const std::unique_ptr<SalesReportOutput> output = OpenReportOutput(path, SalesReportOutput::kBrowserLeftMargin);
    if (!output)
        return;
    std::vector<std::string> texts;
    for (const int row : rows)
        texts.push_back(FormatBrowserRow(row, ' '));
    SalesBrowserPrints::WriteBrowserRows(*output, FormatBrowserHeading(' '), texts);
}

std::string CSalesView::FormatBrowserRow(int row, char separator) const
{
    // The row text is built from the layout and a callback that supplies each cell through
    // FormatCell, so prints and lists share the same cell text and differ only in the separator.
    return SalesBrowserPrints::BrowserRowText(
        m_nLayout, [this, row](int column) { return FormatCell(row, column); }, separator);
}

std::string CSalesView::FormatBrowserHeading(char separator) const
{
    return SalesBrowserPrints::BrowserHeadingText(m_nLayout, m_strCategoryWord, separator);
}

std::string CSalesView::FormatCallingListRow(int row, int delimiter) const
{
    SalesEntry entry;
    // A row without a record gives an empty string, so it adds nothing to the list, not even a
    // blank line.
    return m_store.GetSortedEntry(row, entry)
               ? SalesBrowserPrints::CallingListRow(entry, delimiter, m_pUtility->GetSettings().strDefaultAreaCode)
               : std::string();
}

std::string CSalesView::FormatMailingLabelRow(int row, int delimiter) const
{
    SalesEntry entry;
    return m_store.GetSortedEntry(row, entry) ? SalesBrowserPrints::MailingLabelRow(entry, delimiter) : std::string();
}

std::string CSalesView::FormatCsvRow(int position)
{
    SalesEntry entry;
    // The position counts through the store's index of accounts, not through the browser's rows,
    // so this must not be called with a table row.
    return m_store.ReadSortedAccount(position, entry) ? SalesBrowserPrints::CsvRow(entry) : std::string();
}

// Where the list goes: the printer, the merge file beside a chosen merge document, or a chosen
// file. Null when the operator cancels or the file cannot be made.
std::unique_ptr<SalesReportOutput> CSalesView::OpenListOutput(const CSalesListInfoDlg& request,
                                                              std::string& mergeDocument)
{
    if (request.m_nDestination == CSalesListInfoDlg::kPrinter)
    {
        if (request.m_nListType == CSalesListInfoDlg::kMailingLabels)
            ShowSalesMessage(kLabelsTruncated);
        return SalesReportOutput::ForPrinter(SalesReportOutput::kListLeftMargin, m_services.printDialog);
    }
    std::string path;
    if (request.m_bMergeFile)
    {
        CSalesItemsDlg documents(nullptr, m_store.GetConfig(), *m_pUtility, m_nCaller, true, true, this);
        if (documents.DoModal() != QDialog::Accepted)
            return nullptr;
        // The choice comes back in lower case: the list goes beside the document as it is named.
        mergeDocument = ResolvePath(documents.m_strChosenFolder + documents.m_strChosenFile);
        // The suffix is added to the full name and does not replace the extension: "letter.doc"
        // gets its list in "letter.doc.txt".
        path = mergeDocument + ".txt";
    }
    else
    {
        CQVFileDialog chooser(true, std::string(), std::string(), kListFilter, this);
        if (RunSalesDialog(chooser) != QDialog::Accepted)
            return nullptr;
        path = chooser.GetPathName();
    }
    return SalesReportOutput::ForFile(path, ShowSalesMessage);
}

void CSalesView::OnGenerateList()
{
    CSalesListInfoDlg request(this);
    if (request.DoModal() != QDialog::Accepted)
        return;
    std::string mergeDocument;
    // The output is opened before the rows are known, so the empty case below has to abandon it.
    // The merge document stays empty unless one was chosen in the dialog.
    const std::unique_ptr<SalesReportOutput> output = OpenListOutput(request, mergeDocument);
    if (!output)
        return;
    const bool bSelected = request.m_nSource == CSalesListInfoDlg::kSelectedRecords;
    std::vector<int> rows = bSelected ? SelectedRows() : std::vector<int>();
    if (!bSelected)
        for (int row = 0; row < m_pModel->rowCount(); ++row)
            rows.push_back(row);
    if (rows.empty())
    {
        ShowSalesMessage(bSelected ? kNoSelectionForList : kEmptyBrowserForList);
        output->Abandon();
        return;
    }
    const int delimiter = request.m_nDelimiter;
    // Browser rows know only two separators, so every delimiter other than the comma becomes a
    // space. Labels and calling lists are handed the delimiter itself.
    const char separator = delimiter == CSalesListInfoDlg::kComma ? ',' : ' ';
    // This choice must match the one in the row loop, or the heading would not fit its rows.
    // Browser headings and rows come without a line end, so it is added here, while the other two
    // formats are written just as their formatters return them.
    switch (request.m_nListType)
    {
    case CSalesListInfoDlg::kMailingLabels: output->WriteText(SalesBrowserPrints::MailingLabelHeading(delimiter)); break;
    case CSalesListInfoDlg::kCallingList: output->WriteText(SalesBrowserPrints::CallingListHeading(delimiter)); break;
    default: output->WriteText(FormatBrowserHeading(separator) + "\n"); break;
    }
    for (const int row : rows)
    {
        switch (request.m_nListType)
        {
        case CSalesListInfoDlg::kMailingLabels: output->WriteText(FormatMailingLabelRow(row, delimiter)); break;
        case CSalesListInfoDlg::kCallingList: output->WriteText(FormatCallingListRow(row, delimiter)); break;
        default: output->WriteText(FormatBrowserRow(row, separator) + "\n"); break;
        }
    }
    // The list is finished before the launcher opens the merge document, which expects it complete
    // beside it.
    output->Finish();
    // A printed list has no merge document, whatever the merge box says.
    if (request.m_bMergeFile && !mergeDocument.empty() && SalesLinkProgramServices().launcher)
        SalesLinkProgramServices().launcher->Open(mergeDocument);
}

void CSalesView::OnExportCsv()
{
    CQVFileDialog chooser(false, "txt", std::string(), kTextFilter, this);
    if (RunSalesDialog(chooser) != QDialog::Accepted)
        return;
    CFileString file;
    if (!file.Open(chooser.GetPathName(), CFile::modeCreate | CFile::modeWrite))
    {
        ShowSalesMessage(kCannotOpenExport);
        return;
    }
    {
        // Every live record of the file in index order, whatever the browser shows; deleted
        // records are free slots, indexed after them.
        SalesWaitScope wait("Exporting", this);
        file.WriteString(SalesBrowserPrints::CsvHeading());
        // The count comes from the store, not from the model. A position that cannot be read
        // writes an empty string, so the export goes on without that line.
        for (int position = 0; position < m_store.GetInUseCount(); ++position)
            file.WriteString(FormatCsvRow(position));
    }
    // The block above has ended the wait scope, so the closing message does not appear under it.
    file.Close();
    ShowSalesMessage(kExportFinished);
}

// The print goes into a file of its own first; the story header and the print then replace the
// chosen file in one rename, so that a failure leaves what stood there before.
void CSalesView::OnSaveAs()
{
    // Taken before any dialog opens, so the header carries the moment Save As began, however long
    // the operator spends in the dialogs.
    const std::time_t start = std::time(nullptr);
    CTextFileHeader header;
    header.Clear();
    CSalesPrintMode options(true, "Save-as Options", this);
    if (options.DoModal() != QDialog::Accepted)
        return;
    // Date and time are filled in after Clear() and before the header editor runs, so the editor
    // receives them already set.
    header.Date = TimeText(start, "%m/%d/%Y");
    header.Time = TimeText(start, "%H:%M:%S");
    std::string folder;
    // The tests run from left to right: the header is edited first, then the folder is chosen. A
    // missing service or a cancel at either step returns before a file is touched.
    if (!m_services.editStoryHeader || !m_services.editStoryHeader(header) || !m_services.chooseTextFolder ||
        !m_services.chooseTextFolder(folder))
        return;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // Must follow the editor, which may change the slug, and come before the paths are built from
    // it.
    MakeSlugAFileName(header);
    // Folder "/news" and slug "story" give "/news/story.txt", printed through
    // "/news/story.txt.print.tmp" and assembled in "/news/story.txt.tmp". The temporary files
    // stand in the target's own folder because a rename cannot move a file to another file system.
    const std::string path = folder + header.Slug + ".txt";
    const std::string printPath = path + ".print.tmp";
    const std::string headedPath = path + ".tmp";
    const SalesWaitCursor wait;
    // A print left behind by an earlier run must not pass for this one.
    std::error_code ignored;
    std::filesystem::remove(printPath, ignored);
    // Set only around the print, so that a file error names the chosen path. Left set, it would
    // put this name into the messages of later prints to a file.
    m_strPrintTarget = path;
    RunPrint(options.m_nMode, options.m_bSelectedOnly, printPath);
    m_strPrintTarget.clear();
    // The file is missing whenever the print made none, for example after an empty selection or
    // when it could not be created.
    std::ifstream printed(printPath, std::ios::binary);
    if (!printed)
    {
        ShowSalesMessage(kCannotReopenPrint);
        return;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The whole print is held in memory, so its file can be deleted before the headed
    // one is written.
    const std::string body((std::istreambuf_iterator<char>(printed)), std::istreambuf_iterator<char>());
    printed.close();
    std::filesystem::remove(printPath, ignored);
    bool bSaved = WriteHeadedFile(headedPath, header, body);
    if (bSaved)
    {
        // The error_code form reports a failed rename through the flag instead of throwing, so the
        // cleanup below still runs.
        std::error_code renameError;
        std::filesystem::rename(headedPath, path, renameError);
        bSaved = !renameError;
    }
    if (!bSaved)
    {
        // Whether the write or the rename failed, the half-made file is removed and the operator
        // gets the same message.
        std::filesystem::remove(headedPath, ignored);
        ShowSalesMessage(kCannotAddHeader);
    }
}
