/*
 * Turns the current search into tagged text and reads it back from that form or from an older,
 * tab-separated one. In the tagged form a line that starts with a tab is a key, and the lines up
 * to the next key are its values. Chosen categories and priorities are saved by code, not by
 * position, so SetConfig must have supplied the tables before either direction works on them. The
 * parsers write straight into the current search and leave fields without a value alone, which is
 * why Load clears it first.
 */
#include "news/browser/CWireSearch.h"

#include "core/CScorecard.h"
#include "core/Windows1252.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// The position in this table is the value kept in the record, while the text holds the word, so a
// new order would change the meaning of options held in memory.
constexpr const char* kWriteOptions[3] = {"Overwrite", "Append", "Auto-Extension"};

std::string Field(const char* field, std::size_t size)
{
    return std::string(field, ::strnlen(field, size));
}

void SetField(char* field, std::size_t size, const std::string& text)
{
    // Clearing the whole field and copying at most size - 1 bytes keeps it terminated: a 16-byte
    // field takes 15 characters.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

bool SameText(const std::string& a, const char* b)
{
    return UpperCase1252(a) == UpperCase1252(std::string(b));
}

int LeadingNumber(const std::string& text, std::size_t at)
{
    // A position past the end gives 0 instead of a read outside the text.
    return at < text.size() ? std::atoi(text.c_str() + at) : 0;
}

// The numbers are taken from fixed columns 0, 3 and 6, so month and day need two digits:
// "01/31/99" gives 1, 31 and 99. DateText pads to this layout.
void ReadDate(uint8_t date[3], const std::string& line)
{
    date[0] = static_cast<uint8_t>(LeadingNumber(line, 0));
    date[1] = static_cast<uint8_t>(LeadingNumber(line, 3));
    date[2] = static_cast<uint8_t>(LeadingNumber(line, 6));
}

std::string DateText(const uint8_t date[3])
{
    return fmt::sprintf("%02u/%02u/%02u", date[0], date[1], date[2]);
}

// Hexadecimal digits into the bytes (cleared first); other characters count as 0.
void ReadHex(uint8_t* bytes, int nBytes, const std::string& line)
{
    std::memset(bytes, 0, static_cast<std::size_t>(nBytes));
    // Zeros are added on the right so that there are two digits for each byte: for one byte, "F"
    // becomes "F0" and an empty line becomes "00".
    const std::string digits = (line + std::string(static_cast<std::size_t>(nBytes) * 2, '0')).substr(0, nBytes * 2);
    CScorecard::FromHex(bytes, nBytes * 8, digits.c_str());
}

std::string HexText(const uint8_t* bytes, int nBytes)
{
    std::string text;
    for (int i = 0; i < nBytes; ++i)
        text += fmt::sprintf("%02X", bytes[i]);
    return text;
}

// With bSkipEmpty set, no piece is empty, and both parsers rely on that when they look at a
// piece's first character. "A\n\nB" then gives just "A" and "B".
std::vector<std::string> Split(const std::string& text, char separator, bool bSkipEmpty)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (!bSkipEmpty || end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

int CWireSearch::WriteText(std::string& text, std::size_t nBufferSize) const
{
    text.clear();
    // Also keeps nBufferSize - 80 at the end from wrapping around.
    if (nBufferSize <= 80)
        return 0;
    const WIRE_SEARCH_RECORD& s = m_search;
    const auto key = [&text](const char* name) { text += std::string("\t") + name + "\n"; };
    // An empty value still writes its line feed, and ParseTagged drops the blank line that
    // results.
    const auto line = [&text](const std::string& value) { text += value + "\n"; };
    key("SYNC2");
    key("NAME");
    line(Field(s.szName, 15));
    key("HEADLINES");
    // A blank word among the others is not kept in place: its line is dropped on reading and the
    // later words move up.
    for (const char* word : s.szHeadlineWords)
        line(Field(word, kSearchWordSize - 1));
    key("HEADLINE MODE");
    line(s.byHeadlineMode == kSearchModeAnd ? "AND" : "OR");
    key("BODY TEXT");
    for (const char* word : s.szBodyWords)
        line(Field(word, kSearchWordSize - 1));
    key("BODY MODE");
    line(s.byBodyMode == kSearchModeAnd ? "AND" : "OR");
    // Bit i of a set stands for entry i of its table, so the loop stops at the shorter of the two.
    // An entry with code 115 and the name SPORTS becomes "115=SPORTS"; the unsigned cast keeps
    // codes above 127 from being written as negative numbers.
    const auto codes = [&](const uint8_t* set, int nBits, const CONFIG_CODE_ENTRY* table, int32_t nCount) {
        for (int i = 0; i < std::min(nCount, nBits); ++i)
            if (CScorecard::Test(set, i))
                line(fmt::sprintf("%u=%s", static_cast<unsigned char>(table[i].cCode),
                                  Field(table[i].szName, sizeof table[i].szName)));
    };
    key("CATEGORY 1");
    codes(s.byCategories, kSearchCategoryBytes * 8, m_categories, m_nCategoryCount);
    key("CATEGORY 2");
    codes(s.byPriorities, kSearchPriorityBytes * 8, m_priorities, m_nPriorityCount);
    key("START DATE");
    line(DateText(s.byStartDate));
    key("STOP DATE");
    line(DateText(s.byStopDate));
    key("AND ACTIVE?");
    line(s.byActive ? "YES" : "NO");
    key("DUPLICATE?");
    line(s.byDuplicate ? "YES" : "NO");
    key("TARGET");
    line(fmt::sprintf("%u", s.byTarget));
    key("DAY OF WEEK");
    line(HexText(&s.byDaysOfWeek, 1));
    key("TIME OF DAY");
    line(HexText(s.byTimesOfDay, 2));
    key("HEADER");
    line(Field(s.szHeader, kSearchEdgeTextSize - 1));
    key("TRAILER");
    line(Field(s.szTrailer, kSearchEdgeTextSize - 1));
    key("EMAIL ACTIVE?");
    line(s.byEmailActive ? "YES" : "NO");
    key("EMAIL DUPLICATE?");
    line(s.byEmailDuplicate ? "YES" : "NO");
    key("EMAIL WRITE OPTION");
    // A value outside the table is written as a blank line, which matches no option on reading and
    // so leaves the field as it was.
    line(s.byEmailWriteOption < 3 ? kWriteOptions[s.byEmailWriteOption] : "");
    key("EMAIL DESTINATION");
    line(Field(s.szEmailDestination, kSearchDestinationSize - 1));
    key("EMAIL DAY OF WEEK");
    line(HexText(&s.byEmailDaysOfWeek, 1));
    key("EMAIL TIME OF DAY");
    line(HexText(s.byEmailTimesOfDay, 2));
    key("EMAIL HEADER");
    line(Field(s.szEmailHeader, kSearchEdgeTextSize - 1));
    key("EMAIL TRAILER");
    line(Field(s.szEmailTrailer, kSearchEdgeTextSize - 1));
    // With the default size of 32000, up to 31920 bytes are accepted. The text is emptied on
    // failure so that no caller can store part of a search.
    if (text.size() > nBufferSize - 80)
    {
        text.clear();
        return -1;
    }
    return 0;
}

int CWireSearch::ParseText(const std::string& text)
{
    // Both tests look at the very start of the text only. Text with neither beginning returns 0
    // and leaves the search untouched.
    if (text.rfind("\tSYNC2", 0) == 0)
        return ParseTagged(text);
    if (text.rfind("SYNC\t", 0) == 0)
        return ParseOlder(text);
    return 0;
}

void CWireSearch::SetBitForCode(bool bCategory, const std::string& line)
{
    // The number ends at the equals sign, so "115=SPORTS" gives 115 and the name is not compared:
    // an entry that was renamed or moved is still found. A code that is no longer in the table
    // sets no bit.
    const int nCode = std::atoi(line.c_str());
    const CONFIG_CODE_ENTRY* table = bCategory ? m_categories : m_priorities;
    const int32_t nCount = bCategory ? m_nCategoryCount : m_nPriorityCount;
    const int nBits = bCategory ? kSearchCategoryBytes * 8 : kSearchPriorityBytes * 8;
    for (int i = 0; i < std::min(nCount, nBits); ++i)
        if (static_cast<unsigned char>(table[i].cCode) == nCode)
        {
            CScorecard::Set(bCategory ? m_search.byCategories : m_search.byPriorities, i);
            return;
        }
}

int CWireSearch::ParseTagged(const std::string& text)
{
    WIRE_SEARCH_RECORD& s = m_search;
    const std::vector<std::string> lines = Split(text, '\n', true);
    const auto isKey = [&lines](std::size_t i) { return i < lines.size() && lines[i][0] == '\t'; };
    // A key on the last line has no value and reads as an empty string.
    const auto next = [&lines](std::size_t i) { return i + 1 < lines.size() ? lines[i + 1] : std::string(); };
    // A text value that is the next key stays empty.
    const auto textValue = [&](std::size_t i, char* field, std::size_t size) {
        SetField(field, size, isKey(i + 1) ? std::string() : next(i));
    };
    // Stops at the next key, at the end of the text or when the fields are full. Fields without a
    // line keep what they held.
    const auto words = [&](std::size_t i, char (*fields)[kSearchWordSize]) {
        for (int w = 0; w < kSearchWordCount && i + 1 + w < lines.size() && !isKey(i + 1 + w); ++w)
            SetField(fields[w], kSearchWordSize, lines[i + 1 + w]);
    };
    // Only "YES" changes the value; "NO" does not reset it, so the flag must be 0 beforehand.
    const auto flag = [&](std::size_t i, uint8_t& value) {
        if (SameText(next(i), "YES"))
            value = 1;
    };
    // Each key looks ahead for its values, and the loop then passes over those lines because they
    // are not keys. Keys may thus come in any order, and an unknown key is ignored together with
    // its values.
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (!isKey(i))
            continue;
        const std::string key = UpperCase1252(lines[i].substr(1));
        if (key == "NAME")
            SetField(s.szName, 16, next(i));
        else if (key == "HEADLINES")
            words(i, s.szHeadlineWords);
        else if (key == "BODY TEXT")
            words(i, s.szBodyWords);
        else if (key == "HEADLINE MODE")
            s.byHeadlineMode = SameText(next(i), "AND") ? kSearchModeAnd : kSearchModeOr;
        else if (key == "BODY MODE")
            s.byBodyMode = SameText(next(i), "AND") ? kSearchModeAnd : kSearchModeOr;
        else if (key == "CATEGORY 1" || key == "CATEGORY 2")
            for (std::size_t j = i + 1; j < lines.size() && !isKey(j); ++j)
                SetBitForCode(key == "CATEGORY 1", lines[j]);
        else if (key == "START DATE")
            ReadDate(s.byStartDate, next(i));
        else if (key == "STOP DATE")
            ReadDate(s.byStopDate, next(i));
        else if (key == "AND ACTIVE?")
            flag(i, s.byActive);
        else if (key == "DUPLICATE?")
            flag(i, s.byDuplicate);
        else if (key == "EMAIL ACTIVE?")
            flag(i, s.byEmailActive);
        else if (key == "EMAIL DUPLICATE?")
            flag(i, s.byEmailDuplicate);
        else if (key == "TARGET")
            s.byTarget = static_cast<uint8_t>(LeadingNumber(next(i), 0));
        else if (key == "DAY OF WEEK")
            ReadHex(&s.byDaysOfWeek, 1, next(i).substr(0, 2));
        else if (key == "EMAIL DAY OF WEEK")
            ReadHex(&s.byEmailDaysOfWeek, 1, next(i).substr(0, 2));
        else if (key == "TIME OF DAY")
            ReadHex(s.byTimesOfDay, 2, next(i).substr(0, 4));
        else if (key == "EMAIL TIME OF DAY")
            ReadHex(s.byEmailTimesOfDay, 2, next(i).substr(0, 4));
        else if (key == "HEADER")
            textValue(i, s.szHeader, kSearchEdgeTextSize);
        else if (key == "TRAILER")
            textValue(i, s.szTrailer, kSearchEdgeTextSize);
        else if (key == "EMAIL HEADER")
            textValue(i, s.szEmailHeader, kSearchEdgeTextSize);
        else if (key == "EMAIL TRAILER")
            textValue(i, s.szEmailTrailer, kSearchEdgeTextSize);
        else if (key == "EMAIL DESTINATION")
            textValue(i, s.szEmailDestination, kSearchDestinationSize);
        else if (key == "EMAIL WRITE OPTION")
            for (uint8_t o = 0; o < 3; ++o)
                if (SameText(next(i), kWriteOptions[o]))
                    s.byEmailWriteOption = o;
    }
    // Missing keys are no error: once the opening tag has been accepted, the text counts as read.
    return 1;
}

// Takes the pieces strictly in order, with at as the shared position that the helpers below move
// on. Each helper returns false when the text runs out, which ends the parse.
int CWireSearch::ParseOlder(const std::string& text)
{
    WIRE_SEARCH_RECORD& s = m_search;
    const std::vector<std::string> pieces = Split(text, '\t', true);
    std::size_t at = 1; // past "SYNC"
    const auto more = [&] { return at < pieces.size(); };
    // Up to four word pieces; one that begins with a line feed ends them.
    const auto words = [&](char (*fields)[kSearchWordSize]) {
        for (int w = 0; w < 4 && more(); ++w)
        {
            // The ending piece is used up too, so the mode is read from the piece after it.
            const std::string& piece = pieces[at++];
            if (piece[0] == '\n')
                break;
            if (w < kSearchWordCount)
                SetField(fields[w], kSearchWordSize, piece);
        }
        return more();
    };
    const auto mode = [&](uint8_t& value) {
        if (!more())
            return false;
        value = SameText(pieces[at++], "AND") ? kSearchModeAnd : kSearchModeOr;
        return true;
    };
    // Passes over one piece whatever it holds. The position may then equal the number of pieces,
    // so the next step has to test more() again.
    const auto skip = [&] { return more() && ++at <= pieces.size(); };
    // A list of codes must be closed by a piece that begins with a line feed; text that ends
    // before it is refused.
    const auto codes = [&](bool bCategory) {
        while (more())
        {
            const std::string& piece = pieces[at++];
            if (piece[0] == '\n')
                return true;
            SetBitForCode(bCategory, piece);
        }
        return false;
    };
    // The order of these calls is the layout of the text, and the first failure stops the rest.
    // For pieces "SYNC", "FIRE", "\n", "AND", "\n", the words step takes FIRE and the first line
    // feed, the mode step takes AND, and the skip passes the second line feed. Whatever was stored
    // before a failure stays in the search.
    if (!words(s.szHeadlineWords) || !mode(s.byHeadlineMode) || !skip() || !words(s.szBodyWords) ||
        !mode(s.byBodyMode) || !skip() || !codes(true) || !codes(false) || !more())
        return 0;
    ReadDate(s.byStartDate, pieces[at++]);
    // One piece lies between the two dates and is passed over unread.
    if (!skip() || !more())
        return 0;
    ReadDate(s.byStopDate, pieces[at++]);
    // Anything after the stop date is ignored, and fields this form does not carry, such as the
    // name and the target, keep their values.
    return 1;
}
