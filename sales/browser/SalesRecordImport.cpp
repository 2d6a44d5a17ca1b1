/*
 * Turns each line of a comma-separated file into a sales account and adds it to the record store.
 * ImportRecordFile feeds the lines to ImportRecordLine, which has ParseLine split, cut and clean
 * the columns, then adds the record and, when extended columns were filled, writes their text to a
 * notes file. The first add that fails ends the run, and the records added before it stay. The
 * count of added records is shared by both import methods and starts again with each file.
 */
#include "sales/browser/SalesRecordImport.h"

#include "core/records/CItem.h"
#include "platform/PathMap.h"
#include "sales/CSalesItem.h"
#include "sales/SalesAccountFiles.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace
{

// The most characters kept of each column, by zero-based index. The cut comes before the quotes
// are stripped, so a quote uses up room: in the last column, 4 wide, "ABCD" with its quotes is cut
// to a quote and ABC, and ABC is stored.
constexpr std::array<size_t, SalesRecordImport::kColumnCount> kWidths = {
    25, 6, 25, 15, 35, 35, 20, 9, 10, 20, 14, 50, 10, 5, 10, 10, 49, 18, 33, 43, 18, 9, 10, 23, 4};
constexpr int kSalesColumn = 18; // column 19, the only one whose quotes hold commas
constexpr int kCallbackDateColumn = 12;
constexpr int kCallbackTimeColumn = 13;
constexpr int kFirstExtendedColumn = 17;
constexpr int kLastExtendedColumn = 23;

// The placeholders are filled by position, so their order must match the arguments in ParseLine.
// The widths pad short values but do not cut long ones.
constexpr const char* kNotesFormat =
    "Account: %-22sAcct ID: %-6s\r\nAddress: %s\r\nAddress2: %s\r\nCity: %-25sState: %-10s\r\nZip: %s\r\n"
    "County: %s\r\nContact: %-22sTitle: %-15s\r\nEmail: %s\r\nPhone: %-24sFax: %-10s\r\n"
    "======================================================\r\nTown/Category: %-10s\r\nParent Company: %s\r\n"
    "Primary Line of Business: %s\r\nSales: %-24sEmployees: %-20s\r\nCredit: %-23sABINO: %-12s\r\n";

// The raw columns of a line: a comma ends each, except inside the quotes that open column 19.
std::array<std::string, SalesRecordImport::kColumnCount> SplitColumns(const std::string& line)
{
    // Columns the line does not reach stay empty, and text past the last column is dropped.
    std::array<std::string, SalesRecordImport::kColumnCount> columns;
    size_t at = 0;
    for (int column = 0; column < SalesRecordImport::kColumnCount && at <= line.size(); ++column)
    {
        std::string& text = columns[static_cast<size_t>(column)];
        if (column == kSalesColumn && at < line.size() && line[at] == '"')
        {
            // For "5,000",12 the closing quote is at 6, so the text is 5,000 and the comma search
            // goes on from 7. Without a closing quote the rest of the line belongs to this column.
            const size_t close = line.find('"', at + 1);
            text = line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? line.size() : close + 1;
        }
        const size_t comma = line.find(',', at);
        text += line.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return columns;
}

// The numbers of a date or time split at '/' or ':'; missing ones are 0.
std::array<int, 3> SplitNumbers(const std::string& text)
{
    // Characters other than digits and separators are skipped, so "10:30a" gives 10, 30 and 0. The
    // cap of 100000 keeps a long run of digits from overflowing the int.
    std::array<int, 3> numbers{};
    size_t part = 0;
    for (const char c : text)
    {
        if (c == '/' || c == ':')
        {
            // A third separator ends the scan, before the index could pass the array.
            if (++part == numbers.size())
                break;
        }
        else if (std::isdigit(static_cast<unsigned char>(c)))
            numbers[part] = std::min(numbers[part] * 10 + (c - '0'), 100000);
    }
    return numbers;
}

} // namespace

SalesRecordImport::SalesRecordImport(CSalesItem& store, MessageHandler showMessage)
    : m_store(store), m_showMessage(std::move(showMessage))
{
}

void SalesRecordImport::ShowMessage(const std::string& text) const
{
    if (m_showMessage)
        m_showMessage(text);
}

std::string SalesRecordImport::StripQuotes(const std::string& text)
{
    std::string out = text;
    // Removes quotes inside the text as well as those around it.
    out.erase(std::remove(out.begin(), out.end(), '"'), out.end());
    return out;
}

int32_t SalesRecordImport::CallbackTime(const std::string& date, const std::string& time)
{
    auto startsWithDigit = [](const std::string& text) {
        return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
    };
    if (!startsWithDigit(date) || !startsWithDigit(time))
        return 0;
    const std::array<int, 3> day = SplitNumbers(date);
    const std::array<int, 3> clock = SplitNumbers(time);
    // Parts out of range are moved to the nearest limit, not refused: 13/40/2050 becomes
    // 12/31/2037.
    std::tm local{};
    local.tm_mon = std::clamp(day[0], 1, 12) - 1;
    local.tm_mday = std::clamp(day[1], 1, 31);
    local.tm_year = std::clamp(day[2], 1980, 2037) - 1900;
    local.tm_hour = std::clamp(clock[0], 0, 23);
    local.tm_min = std::clamp(clock[1], 0, 59);
    // Lets mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    // mktime carries a day the month lacks into the next one: 02/31/2023 becomes March 3.
    const std::time_t seconds = std::mktime(&local);
    // Also turns the -1 of a failed mktime into 0, no callback.
    return seconds > 10000 && seconds <= INT32_MAX ? static_cast<int32_t>(seconds) : 0;
}

SalesRecordImport::ParsedLine SalesRecordImport::ParseLine(const std::string& line)
{
    const std::array<std::string, kColumnCount> raw = SplitColumns(line);
    std::array<std::string, kColumnCount> value;
    ParsedLine parsed;
    for (int column = 0; column < kColumnCount; ++column)
    {
        const auto n = static_cast<size_t>(column);
        value[n] = raw[n].substr(0, kWidths[n]);
        // Date and time keep their quotes, so a quoted one fails the leading digit test in
        // CallbackTime and gives no callback.
        if (column != kCallbackDateColumn && column != kCallbackTimeColumn)
            value[n] = StripQuotes(value[n]);
        // Tests the raw text, so a column holding nothing but quotes can still count as filled.
        if (column >= kFirstExtendedColumn && column <= kLastExtendedColumn && !raw[n].empty())
            parsed.bExtended = true;
    }
    SalesEntry& r = parsed.record;
    SetSalesText(r.szAccountName, value[0]);
    SetSalesText(r.szAccountId, value[1]);
    SetSalesText(r.szContactName, value[2]);
    SetSalesText(r.szContactTitle, value[3]);
    SetSalesText(r.szAddress1, value[4]);
    SetSalesText(r.szAddress2, value[5]);
    SetSalesText(r.szCity, value[6]);
    SetSalesText(r.szState, value[7]);
    SetSalesText(r.szZip, value[8]);
    SetSalesText(r.szPhone, value[9]);
    SetSalesText(r.szFax, value[10]);
    SetSalesText(r.szEmail, value[11]);
    r.nCallBackTime = CallbackTime(value[12], value[13]);
    SetSalesText(r.szBusinessCode, value[14]);
    SetSalesText(r.szCategory, value[15]);
    SetSalesText(r.szSummaryNotes, value[16]);
    SetSalesText(r.szSalesRep, value[24]);
    if (parsed.bExtended)
        parsed.strNotes = fmt::sprintf(kNotesFormat, value[0], value[1], value[4], value[5], value[6], value[7],
                                       value[8], value[20], value[2], value[3], value[11], value[9], value[10],
                                       value[15], value[23], value[19], value[18], value[17], value[21], value[22]);
    return parsed;
}

bool SalesRecordImport::ImportRecordLine(const std::string& line)
{
    ParsedLine parsed = ParseLine(line);
    // The add comes before the notes, so an account the store refuses leaves no notes file behind.
    const int code = m_store.AddEntry(parsed.record);
    if (code == CItem::itemFull)
    {
        ShowMessage(kFileFull);
        return false;
    }
    // Every other error stops the import too, not just a full file.
    if (code != CItem::itemOk)
    {
        ShowMessage(fmt::sprintf(kCannotAdd, GetSalesText(parsed.record.szAccountName), code));
        return false;
    }
    ++m_nAdded;
    if (parsed.bExtended)
        WriteImportNotes(parsed.record, parsed.strNotes);
    return true;
}

// A notes file that cannot be written leaves the account without one, silently.
void SalesRecordImport::WriteImportNotes(const SalesEntry& record, const std::string& text)
{
    SalesAccountFiles files(m_store.GetSalesDataFolder(), nullptr);
    const std::string path = ResolvePath(files.PathOf(SalesAccountFiles::Kind::notes, record));
    std::error_code error;
    // The error code overload does not throw, and its result is ignored, since an account usually
    // has no notes file to remove.
    std::filesystem::remove(path, error);
    // Binary mode writes the \r\n of the text unchanged; text mode on Windows would add a second
    // \r.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

int SalesRecordImport::ImportRecordFile(const std::string& path)
{
    m_nAdded = 0;
    std::ifstream in(ResolvePath(path), std::ios::binary);
    if (!in)
    {
        ShowMessage(fmt::sprintf(kCannotOpen, path));
        return 0;
    }
    std::string line;
    while (std::getline(in, line))
    {
        // The file is read in binary, so the \r of a Windows line end is still there and would
        // otherwise end up in the last column.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!ImportRecordLine(line))
            break;
    }
    return m_nAdded;
}
