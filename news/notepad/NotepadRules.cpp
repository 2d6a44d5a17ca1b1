/*
 * Checks and converts the texts and numbers of the dialogs and formats the values shown there. The
 * functions keep no state between calls, and the parsers report a bad form by returning false.
 * Both header parsers check length and separators before they cut out fields, and AllDigits vets
 * each field before it is converted. ComputeScriptStats writes its times through FormatScriptTime,
 * and NotepadScript uses TrimBlanks for its cues.
 */
#include "news/notepad/NotepadRules.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace NotepadRules
{

namespace
{

// Rules out signs and blanks, which atoi would accept: "+5" must not pass as a month. The empty
// text needs its own test, since all_of is true for an empty range.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

// The outputs are written once all three fields hold digits, before the ranges are tested, so they
// can change even when the result is false.
bool ParseHeaderDate(const std::string& text, int& nYear, int& nMonth, int& nDay)
{
    // The length test comes first: it makes positions 2 and 5 readable and leaves a year of
    // exactly two or four characters.
    if ((text.size() != 8 && text.size() != 10) || text[2] != '/' || text[5] != '/')
        return false;
    const std::string month = text.substr(0, 2), day = text.substr(3, 2), year = text.substr(6);
    if (!AllDigits(month) || !AllDigits(day) || !AllDigits(year))
        return false;
    nMonth = std::atoi(month.c_str());
    nDay = std::atoi(day.c_str());
    nYear = std::atoi(year.c_str());
    // "99" becomes 1999 and passes; "05" becomes 1905 and a full "1979" becomes 3879, and both
    // fail the range test below.
    if (nYear < 1980)
        nYear += 1900;
    return nYear >= 1980 && nYear <= 2080 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31;
}

bool ParseHeaderTime(const std::string& text, int& nHour, int& nMinute, int& nSecond)
{
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    const std::string hour = text.substr(0, 2), minute = text.substr(3, 2), second = text.substr(6, 2);
    if (!AllDigits(hour) || !AllDigits(minute) || !AllDigits(second))
        return false;
    nHour = std::atoi(hour.c_str());
    nMinute = std::atoi(minute.c_str());
    nSecond = std::atoi(second.c_str());
    // Digits alone cannot give a negative number, so only the upper limits need a test.
    return nHour <= 23 && nMinute <= 59 && nSecond <= 59 && (nHour || nMinute || nSecond);
}

// A key given twice keeps its last value, also when the two differ only in case: "Slug=A;slug=B"
// leaves "slug" with "B".
std::map<std::string, std::string> ParseLabelOverrides(const std::string& overrides)
{
    std::map<std::string, std::string> labels;
    std::string rest = overrides;
    while (!rest.empty())
    {
        const size_t nSemicolon = rest.find(';');
        std::string item;
        if (nSemicolon == std::string::npos || nSemicolon == 0)
        {
            item = rest;
            rest.clear();
        }
        else
        {
            item = rest.substr(0, nSemicolon);
            rest = rest.substr(nSemicolon + 1);
        }
        // The first '=' divides the item, so the value may hold more of them: "a=b=c" gives key
        // "a" and value "b=c".
        const size_t nEquals = item.find('=');
        if (nEquals == std::string::npos || nEquals == 0)
            continue;
        std::string key = item.substr(0, nEquals);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string value = item.substr(nEquals + 1);
        labels[key] = value.empty() ? " " : value;
    }
    return labels;
}

bool IsHiddenLabel(const std::string& label)
{
    return label.empty() || label == " ";
}

std::string ReplaceChars(const std::string& text, const std::string& characters)
{
    std::string out = text;
    for (char& c : out)
        if (characters.find(c) != std::string::npos)
            c = '_';
    return out;
}

std::string TrimBlanks(const std::string& text)
{
    const char* const kBlanks = " \t\r\n\v\f";
    const size_t nFirst = text.find_first_not_of(kBlanks);
    if (nFirst == std::string::npos)
        return {};
    // A non-blank is known to exist here, so the second search succeeds and the length is at least
    // 1.
    return text.substr(nFirst, text.find_last_not_of(kBlanks) - nFirst + 1);
}

std::string FormatScriptTime(long long nMs)
{
    // Hundredths are rounded but seconds are cut: 59,994 ms gives 5,999 hundredths and 00:00:59,
    // while 59,995 ms gives 6,000 and 00:01:00.
    const long long nHundredths = (nMs + 5) / 10;
    const long long nSeconds = nHundredths / 100;
    return fmt::sprintf("%02lld:%02lld:%02lld", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}

// Without a positive rate the word time stays empty and the total is "0"; audio time, word count
// and rate are filled in all the same.
SCRIPT_STATS ComputeScriptStats(long long nBraceMs, long long nAudioMs, int nWords, double wordsPerSecond)
{
    SCRIPT_STATS stats;
    stats.wordsPerSecond = fmt::sprintf("%f", wordsPerSecond);
    stats.audioTime = FormatScriptTime(nAudioMs);
    if (wordsPerSecond > 0)
    {
        const float wordSeconds = static_cast<float>(nWords) / static_cast<float>(wordsPerSecond);
        // The word time drops its fraction of a second, the total below keeps it. 100 words at 3
        // per second with 700 ms of audio and no brace time show 00:00:33 for the words and 34,033
        // ms, or 00:00:34, in total.
        stats.wordTime = FormatScriptTime(static_cast<long long>(wordSeconds) * 1000);
        const auto nTotal = static_cast<long long>(wordSeconds * 1000.0 + static_cast<double>(nAudioMs + nBraceMs));
        stats.total = FormatScriptTime(nTotal);
    }
    else
        stats.total = "0";
    stats.wordCount = fmt::sprintf("%d", nWords);
    return stats;
}

double LeadingNumber(const std::string& text)
{
    const char* pStart = text.c_str();
    char* pEnd = nullptr;
    const double value = std::strtod(pStart, &pEnd);
    return pEnd == pStart ? 0.0 : value;
}

int ClampNotepadCount(int nNumber, int nLargest)
{
    // std::clamp needs an upper bound no lower than the lower one, so a largest count of 0 or less
    // is raised to 1 first.
    const int nLimit = nLargest <= 0 ? 1 : nLargest;
    return std::clamp(nNumber, 1, nLimit);
}

std::string PrefixHyperlinkUrl(const std::string& url)
{
    auto startsWith = [&url](const char* prefix) {
        const std::string_view wanted(prefix);
        if (url.size() < wanted.size())
            return false;
        // Only the address is lower-cased, so the prefixes passed in must be written in lower
        // case.
        for (size_t i = 0; i < wanted.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != wanted[i])
                return false;
        return true;
    };
    if (startsWith("http:\\\\") || startsWith("http://") || startsWith("https://") || startsWith("https:\\\\"))
        return url;
    return "http:\\\\" + url;
}

// On false, name and path keep their old values. "A;;B;C" gives "A" and "B"; a lone "A" gives "A"
// and an empty path.
bool ParseAddressLine(const std::string& line, std::string& name, std::string& path)
{
    if (line.empty() || line[0] == ';' || line[0] == 'z' || line[0] == '\n' || line[0] == '\r')
        return false;
    std::vector<std::string> fields;
    std::string current;
    // The line end belongs to no field, also when no ';' closes the last one.
    const std::string_view text = std::string_view(line).substr(0, line.find_first_of("\r\n"));
    for (char c : text)
    {
        if (c != ';')
        {
            current += c;
            continue;
        }
        if (!current.empty())
            fields.push_back(current);
        current.clear();
        if (fields.size() == 2)
            break;
    }
    // Picks up a last field that no ';' closed, such as the "B" of "A;B".
    if (fields.size() < 2 && !current.empty())
        fields.push_back(current);
    if (fields.empty())
        return false;
    name = fields[0];
    path = fields.size() > 1 ? fields[1] : std::string();
    return true;
}

} // namespace NotepadRules
