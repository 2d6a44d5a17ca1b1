/*
 * Checks and formats the stored sizes of a browser window and builds its title, archive file name
 * and word count. The functions keep no state of their own and work only on their arguments.
 */
#include "news/browser/BrowserLayout.h"

#include "core/TextEncodings.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstdio>

namespace BrowserLayout
{

bool ParseColumns(const std::string& text, std::array<int, 4>& widths)
{
    std::array<int, 4> read{};
    int nEnd = 0;
    // %n stores how many characters were read, which catches trailing text: "180,100,100,100x"
    // gives 15 for a size of 16 and is refused. The numbers go to a local array first, so a
    // refused text leaves widths unchanged.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%n", &read[0], &read[1], &read[2], &read[3], &nEnd) != 4 ||
        static_cast<std::size_t>(nEnd) != text.size() || !ColumnsFit(read, kMaxSize))
        return false;
    widths = read;
    return true;
}

std::string FormatColumns(const std::array<int, 4>& widths)
{
    return fmt::sprintf("%d,%d,%d,%d", widths[0], widths[1], widths[2], widths[3]);
}

bool ColumnsFit(const std::array<int, 4>& widths, int nMax)
{
    return std::all_of(widths.begin(), widths.end(), [nMax](int w) { return w >= 0 && w <= nMax; });
}

int ListHeight(int nStored)
{
    return nStored > kMaxSize || nStored < 0 ? kDefaultListHeight : nStored;
}

int ButtonsHeight(int nStored)
{
    return nStored > kMaxSize || nStored < 0 ? kDefaultButtonsHeight : nStored;
}

int SavedButtonsHeight(int nHeight)
{
    return std::max(nHeight, kMinSavedButtonsHeight);
}

std::string Title(const std::string& resultName, const std::tm& now)
{
    return fmt::sprintf("Wires - Fennimar - %s as of %02d:%02d:%02d Browser", resultName, now.tm_hour, now.tm_min,
                        now.tm_sec);
}

std::string ArchiveFileName(const std::string& slug, const std::string& user, const std::tm& now)
{
    // tm_mon counts from 0 and tm_year from 1900: 2 and 124 give month 03 and year 2024.
    return fmt::sprintf("%s.%s.%02d-%02d-%d.%02d-%02d-%d.txt", slug, user, now.tm_mon + 1, now.tm_mday,
                        now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
}

int CountArchiveWords(const std::string& text)
{
    static const std::string kWordCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstvuvwxyz1234567890";
    std::string blanks = text;
    std::replace(blanks.begin(), blanks.end(), '\r', ' ');
    std::replace(blanks.begin(), blanks.end(), '\t', ' ');
    int nWords = 0;
    std::size_t start = 0;
    // Two blanks in a row give an empty run, which holds no word character and is not counted. A
    // line feed is no blank and stays in its run, so "one\r\ntwo " counts two words.
    for (std::size_t blank = blanks.find(' '); blank != std::string::npos; blank = blanks.find(' ', start))
    {
        const std::string run = blanks.substr(start, blank - start);
        std::string bracketed;
        if (run.find_first_of(kWordCharacters) != std::string::npos && !FindBracketedText(run, bracketed))
            ++nWords;
        start = blank + 1;
    }
    return nWords;
}

} // namespace BrowserLayout
