/*
 * Turns a row key into the text of one cell, and keeps the row keys, story lengths and refreshed
 * header texts of the list. LoadFolderRows fills the rows from the loaded index; GetCellText then
 * answers by row number, first from the texts RefreshFileRow stored, otherwise through GetRowText,
 * CellText and GetIndexLine. The low half of a row key is compared as a line number, and the high
 * half is the position in the rundown when one is shown. The row vectors and stored texts are
 * guarded by m_RowMutex, which is not recursive, so no method here may hold it while calling
 * another that locks it.
 */
#include "news/filelog/CFileLogFolder.h"

#include "core/CCommaParse.h"
#include "core/CTextFileHeader.h"

#include <fmt/printf.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

// The texts of the list's cells, made on demand from a row's index line.

namespace
{

constexpr const char* kBlankLine = "0,,,,,,,,,,,,,,,,,,,,,";

// The index field (1-based) that a column shows; 0 for the computed columns.
int ColumnField(int column)
{
    // Indexed by column and matched to the field order of IndexLine: column 8 gives field 5, the
    // story's time. RefreshFileRow pairs the same columns with header members, so the two tables
    // must change together.
    static constexpr int kFields[CFileLogFolder::kColumnCount] = {2, 4, 8, 10, 14, 15, 13, 7, 5, 3, 6, 9, 11, 12, 0, 0, 0};
    if (column == CFileLogFolder::kHiddenTimeColumn)
        return 3;
    if (column >= 0 && column < CFileLogFolder::kColumnCount)
        return kFields[column];
    return column + 3;
}

// A decimal number of at most the characters given, stopping at the first non-digit.
int Digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

uint32_t FieldNumber(const char* text)
{
    // Text without leading digits gives 0.
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

std::string ChangedText(uint32_t seconds)
{
    // Both 0 and 0xFFFFFFFF show the current time instead of a date.
    std::time_t when = seconds == 0 || seconds == 0xFFFFFFFFu ? std::time(nullptr) : static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&when, &local);
    return fmt::sprintf("%02d/%02d/%02d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                        local.tm_hour, local.tm_min);
}

} // namespace

// Reads fixed positions, hours at 0, minutes at 3, seconds at 6 and a fraction at 9, without
// checking the separators. "01:02:03.45" gives 3600000 + 120000 + 3000 + 450 = 3723450 ms. Null or
// fewer than 8 characters gives 0.
int CFileLogFolder::ParseShowTime(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length <= 7)
        return 0;
    const int hours = Digits(text, 2);
    const int minutes = Digits(text + 3, 2);
    const int seconds = Digits(text + 6, 2);
    int hundredths = 0;
    // The total length tells how many fraction digits there are: in "00:00:05.5" the single digit
    // counts as tenths, so 5 becomes 50 hundredths. With other lengths the fraction is ignored.
    if (length == 11)
        hundredths = Digits(text + 9, 2);
    else if (length == 10)
        hundredths = Digits(text + 9, 1) * 10;
    return hours * 3600000 + minutes * 60000 + seconds * 1000 + hundredths * 10;
}

int CFileLogFolder::LineTimeMs(const std::string& line)
{
    // CCommaParse takes a writable buffer, so it works on a copy and the caller's line stays as it
    // is.
    std::string copy = line;
    CCommaParse fields(copy.data());
    const char* time = "";
    for (int f = 1; f <= 5; ++f)
        time = fields.NextField();
    return ParseShowTime(time);
}

std::string CFileLogFolder::FormatDuration(int ms)
{
    // A show that runs over shows its time with one sign in front, not a sign in every part.
    if (ms < 0)
        return "-" + FormatDuration(ms == INT_MIN ? INT_MAX : -ms);
    return fmt::sprintf("%02d:%02d:%02d.%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

std::string CFileLogFolder::GetIndexLine(uint64_t rowKey) const
{
    if (!m_bRundown)
    {
        const char* line = m_pFileIndex->GetLine(static_cast<int>(rowKey & 0xFFFFFFFFu));
        return line ? line : "";
    }
    // In a rundown the story is looked up by its entry in the order, not by the line number in the
    // key. A position past the end gives a line of empty fields rather than an empty string, so
    // CellText still works out the computed columns.
    const uint64_t position = rowKey >> 32;
    if (position >= m_RundownOrder.size())
        return kBlankLine;
    std::string line;
    int index = -1;
    m_pFileIndex->Lookup(m_RundownOrder[position].c_str(), &line, &index);
    return line;
}

// The story lengths of the rows down to and with the row of the line, in list order.
int CFileLogFolder::AccumulatedMs(uint64_t rowKey)
{
    const uint64_t line = rowKey & 0xFFFFFFFFu;
    std::lock_guard<std::mutex> guard(m_RowMutex);
    // With lengths of 30000 and 45000 ms, the second row gives 75000. A line that is not in the
    // list gives the sum of all rows.
    int total = 0;
    for (size_t i = 0; i < m_RowKeys.size() && i < m_RowTimes.size(); ++i)
    {
        total += static_cast<int>(m_RowTimes[i]);
        if ((m_RowKeys[i] & 0xFFFFFFFFu) == line)
            break;
    }
    return total;
}

const char* CFileLogFolder::GetRowText(uint64_t rowKey, int column)
{
    // Three buffers are used in turn, so a returned pointer keeps its text through the next two
    // calls and is overwritten by the third. Longer texts are cut to kTextSize - 1 characters.
    m_nTextSlot = (m_nTextSlot + 1) % 3;
    char* out = m_szText[static_cast<size_t>(m_nTextSlot)].data();
    const std::string text = CellText(rowKey, column);
    const size_t length = std::min(text.size(), kTextSize - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return out;
}

// The cell's text without the shared buffers, for the sort of a search thread.
std::string CFileLogFolder::CellText(uint64_t rowKey, int column)
{
    std::string line = GetIndexLine(rowKey);
    if (line.empty())
        return {};
    if (column == 14 || column == 15)
    {
        const int accumulated = AccumulatedMs(rowKey);
        // Column 14 is the time used up to this row, column 15 what is left of the show; the
        // latter turns negative once the stories exceed m_nShowLengthMs.
        return FormatDuration(column == 14 ? accumulated : m_nShowLengthMs - accumulated);
    }
    if (column == 16)
        return fmt::sprintf("%d", static_cast<int64_t>(rowKey));
    line.resize(std::min(line.size(), kTextSize));
    CCommaParse fields(line.data());
    const char* field = "";
    for (int i = 1; i <= ColumnField(column); ++i)
        field = fields.NextField();
    if (column == 9)
        return ChangedText(FieldNumber(field));
    if (column == kHiddenTimeColumn)
        return fmt::sprintf("%d", static_cast<int32_t>(FieldNumber(field)));
    return field;
}

void CFileLogFolder::LoadFolderRows()
{
    std::lock_guard<std::mutex> guard(m_RowMutex);
    m_RowKeys.clear();
    ++m_nRowFill;
    // Stored texts are keyed by row key, and a key may stand for another story after a refill, so
    // they must go with the old rows.
    m_RowCellTexts.clear();
    m_RowTimes.clear();
    for (int i = 0; i < m_pFileIndex->GetCount(); ++i)
    {
        // Keys and times are pushed in pairs, since AccumulatedMs reads both vectors by the same
        // position.
        m_RowKeys.push_back(static_cast<uint64_t>(i));
        m_RowTimes.push_back(static_cast<uint32_t>(LineTimeMs(m_pFileIndex->GetLine(i))));
    }
}

std::vector<uint64_t> CFileLogFolder::GetRowKeys() const
{
    std::lock_guard<std::mutex> guard(m_RowMutex);
    return m_RowKeys;
}

std::vector<uint64_t> CFileLogFolder::GetRowKeys(uint64_t& fill, uint64_t& indexLoads) const
{
    // Both counters are copied under the same lock as the keys, so a caller can compare them later
    // to tell whether its keys are still current.
    std::lock_guard<std::mutex> guard(m_RowMutex);
    fill = m_nRowFill;
    indexLoads = m_nIndexLoads;
    return m_RowKeys;
}

int CFileLogFolder::RefreshFileRow(const std::string& path)
{
    // A story that cannot be opened keeps its row as it was: the reader has said why.
    bool bReported = false;
    CTextFileHeader header;
    header.ReadFromPath(path, [&](const std::string& text) {
        bReported = true;
        if (m_owner.Hooks.MessageBox)
            m_owner.Hooks.MessageBox(text);
    });
    if (bReported)
        return -1;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // A copy of the keys lets the loop run unlocked, which it must, because GetCellText takes
    // m_RowMutex itself.
    const std::vector<uint64_t> keys = GetRowKeys();
    for (size_t row = 0; row < keys.size(); ++row)
    {
        if (GetCellText(static_cast<int>(row), 0) != name)
            continue;
        std::array<std::string, kColumnCount> texts;
        const std::pair<int, const std::string*> fromHeader[] = {
            {1, &header.Slug},  {2, &header.Date},   {3, &header.Category}, {4, &header.LastUsed},
            {5, &header.TimesUsed}, {6, &header.Owner}, {7, &header.Writer}, {8, &header.Time},
            {10, &header.Who},  {11, &header.Show},  {12, &header.NextBroadcastFile}};
        texts[0] = name;
        for (const auto& [column, value] : fromHeader)
            texts[static_cast<size_t>(column)] = value->substr(0, kTextSize - 1);
        std::lock_guard<std::mutex> guard(m_RowMutex);
        m_RowCellTexts[keys[row]] = std::move(texts);
        return static_cast<int>(row);
    }
    return -1;
}

std::string CFileLogFolder::GetCellText(int row, int column)
{
    uint64_t key = 0;
    {
        // The lock ends with this block, before GetRowText: columns 14 and 15 lock the same mutex
        // again in AccumulatedMs and would otherwise deadlock.
        std::lock_guard<std::mutex> guard(m_RowMutex);
        if (row < 0 || static_cast<size_t>(row) >= m_RowKeys.size())
            return {};
        key = m_RowKeys[static_cast<size_t>(row)];
        // "Changed", "Attributes" and the computed columns always show their own texts.
        const auto set = m_RowCellTexts.find(key);
        if (set != m_RowCellTexts.end() && column >= 0 && column < kColumnCount && column != 9 && column < 13)
            return set->second[static_cast<size_t>(column)];
    }
    return GetRowText(key, column);
}

void CFileLogFolder::SaveColumnWidths(const std::function<int(int column)>& currentWidth)
{
    // Each call uses up one step of the delay without looking at the widths: with a delay of 2,
    // the third call is the first to compare and store them.
    if (m_nWidthSaveDelay > 0)
    {
        --m_nWidthSaveDelay;
        return;
    }
    for (int column = 0; column < kColumnCount; ++column)
    {
        const int width = currentWidth(column);
        int& stored = m_anColumnWidth[static_cast<size_t>(column)];
        if (width == stored)
            continue;
        stored = width;
        if (m_owner.Settings)
            m_owner.Settings->PutInt("File Log Columns", fmt::sprintf("Width%d", column), width);
    }
}
