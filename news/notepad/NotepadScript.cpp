/*
 * Finds audio cues and timings in the lines of a script, counts its words, edits selected markup
 * and converts print margins, with no state kept between calls. The cue readers follow different
 * rules: FindStatsCue prefers square brackets and passes over signed timings, ScanPlayCue can join
 * several lines, and LineCue takes whichever bracket comes first in one line. A change to one
 * therefore does not carry over to the others. CountWords asks FindStatsCue which tokens are cues,
 * and the margin functions share RoundToTen and MulDiv.
 */
#include "news/notepad/NotepadScript.h"

#include "news/notepad/NotepadRules.h"

#include "audio/CommentTags.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace NotepadScript
{

namespace
{

// CountWords, SumBraceTimes and LineCue see just this much of a line, so a word, timing or cue
// beyond it has no effect.
constexpr std::size_t kStatsLineChars = 150;
constexpr std::size_t kPlayLineChars = 299;
constexpr std::size_t kMaxJoinedCue = 260;
constexpr int kRunOnLines = 5;

// The result is a view into the caller's text, which must outlive it.
std::string_view Cut(std::string_view line, std::size_t nChars)
{
    return line.substr(0, std::min(line.size(), nChars));
}

// Bytes from 0x80 up do not count, whatever the locale, so a token needs at least one ASCII letter
// or digit to be a word.
bool HasLetterOrDigit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && std::isalnum(u);
    });
}

} // namespace

bool FindStatsCue(std::string_view line, std::string& cue)
{
    cue.clear();
    const std::size_t open = line.find('[');
    const std::size_t close = open == std::string_view::npos ? open : line.find(']', open + 1);
    // A closed pair of square brackets settles the result: even an empty "[]" returns false here,
    // without a look at the braces.
    if (close != std::string_view::npos)
    {
        cue = NotepadRules::TrimBlanks(std::string(line.substr(open + 1, close - open - 1)));
        return !cue.empty();
    }
    const std::size_t braceOpen = line.find('{');
    const std::size_t braceClose = braceOpen == std::string_view::npos ? braceOpen : line.find('}', braceOpen + 1);
    if (braceClose == std::string_view::npos)
        return false;
    cue = NotepadRules::TrimBlanks(std::string(line.substr(braceOpen + 1, braceClose - braceOpen - 1)));
    // The sign is tested after trimming, so "{ -5}" is a timing too. Clearing the cue makes a
    // false result come with an empty text.
    if (!cue.empty() && (cue[0] == '+' || cue[0] == '-'))
        cue.clear();
    return !cue.empty();
}

// Walks from blank to blank and judges the token before each one. "Hi  to all\r" has blanks at 2,
// 3, 6 and, once the line break is replaced, 10, which gives three words.
int CountWords(const std::vector<std::string>& lines)
{
    int nWords = 0;
    for (const std::string& whole : lines)
    {
        std::string line(Cut(whole, kStatsLineChars));
        // A token counts only when a blank follows it, so the line break has to become one, or the
        // last word of a line would be lost.
        if (const std::size_t cr = line.find('\r'); cr != std::string::npos)
            line[cr] = ' ';
        if (const std::size_t lf = line.find('\n'); lf != std::string::npos)
            line[lf] = ' ';
        std::size_t previous = 0;
        bool bFirst = true;
        for (std::size_t blank = line.find(' '); blank != std::string::npos; blank = line.find(' ', blank + 1))
        {
            // After the first token, previous is the blank in front of the token, so two
            // neighbouring blanks lie 1 apart and enclose nothing.
            const bool bCandidate = bFirst ? blank > 0 : blank > previous + 1;
            if (bCandidate)
            {
                const std::string_view token = std::string_view(line).substr(previous, blank - previous);
                std::string cue;
                if (HasLetterOrDigit(token) && !FindStatsCue(token, cue))
                    ++nWords;
            }
            previous = blank;
            bFirst = false;
        }
    }
    return nWords;
}

long long LeadingInteger(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && std::isspace(static_cast<unsigned char>(text[n])))
        ++n;
    bool bNegative = false;
    if (n < text.size() && (text[n] == '+' || text[n] == '-'))
        bNegative = text[n++] == '-';
    long long value = 0;
    // The cap at each step keeps a long run of digits from overflowing and leaves room for
    // SumBraceTimes to multiply the value by 1000.
    for (; n < text.size() && std::isdigit(static_cast<unsigned char>(text[n])); ++n)
        value = std::min(value * 10 + (text[n] - '0'), 1'000'000'000'000LL);
    return bNegative ? -value : value;
}

// Uses the first '{' and the first '}' of a line, so a second timing on the same line adds
// nothing. "{30}" adds 30,000 ms, "{-5}" takes away 5,000, and braces whose text starts with a
// letter add 0.
long long SumBraceTimes(const std::vector<std::string>& lines)
{
    long long nMs = 0;
    for (const std::string& whole : lines)
    {
        const std::string_view line = Cut(whole, kStatsLineChars);
        const std::size_t open = line.find('{');
        const std::size_t close = line.find('}');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            continue;
        nMs += LeadingInteger(line.substr(open + 1, close - open - 1)) * 1000;
    }
    return nMs;
}

// The first line with an opening ends the scan whether or not a path comes of it: nFirstLine and
// scannedText are then set while bFound may still be false, and no later line is tried as a start.
CUE_SCAN ScanPlayCue(const std::vector<std::string>& lines, int nStartLine)
{
    CUE_SCAN scan;
    for (int nLine = std::max(0, nStartLine); nLine < static_cast<int>(lines.size()); ++nLine)
    {
        std::string text(Cut(lines[static_cast<std::size_t>(nLine)], kPlayLineChars));
        // npos is the largest value, so the smaller result is the bracket that exists, or the
        // earlier one when both do.
        const std::size_t open = std::min(text.find('['), text.find('{'));
        if (open == std::string::npos)
            continue;
        scan.nFirstLine = nLine;
        // Runs again over the whole joined text after each added line. A ']' wins over an earlier
        // '}', and the closing kind need not match the opening one.
        auto findClose = [&text, open] {
            const std::size_t square = text.find(']', open);
            return square != std::string::npos ? square : text.find('}', open);
        };
        std::size_t close = findClose();
        for (int k = 1; close == std::string::npos && k <= kRunOnLines &&
                        nLine + k < static_cast<int>(lines.size());
             ++k)
        {
            text += Cut(lines[static_cast<std::size_t>(nLine + k)], kPlayLineChars);
            close = findClose();
            const std::size_t square = text.find('[', open + 1);
            const bool bSecondOpening =
                (square != std::string::npos ? square : text.find('{', open + 1)) != std::string::npos;
            // These limits only stop further reading; a closing bracket found in the line just
            // joined still counts.
            if (text.size() > kMaxJoinedCue || bSecondOpening)
                break;
        }
        scan.scannedText = text;
        if (close != std::string::npos)
        {
            scan.path = NotepadRules::TrimBlanks(text.substr(open + 1, close - open - 1));
            scan.bFound = !scan.path.empty();
        }
        return scan;
    }
    return scan;
}

// Opening and closing are looked up separately, so "a] [b]" gives an empty result and "[a}" gives
// "a". Blanks before the closing bracket stay in the text.
std::string LineCue(std::string_view whole)
{
    const std::string_view line = Cut(whole, kStatsLineChars);
    const std::size_t open = std::min(line.find('['), line.find('{'));
    const std::size_t close = std::min(line.find(']'), line.find('}'));
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return {};
    std::string_view cue = line.substr(open + 1, close - open - 1);
    while (!cue.empty() && (cue.front() == ' ' || cue.front() == '\t'))
        cue.remove_prefix(1);
    return std::string(cue);
}

// The two roundings follow each other: 1,495 ms becomes 150 hundredths and then ":02", while 1,494
// ms becomes 149 and then ":01". A negative length counts as 0.
std::string FormatCueLength(int64_t nMs)
{
    const int64_t nHundredths = (std::max<int64_t>(0, nMs) + 5) / 10;
    const int64_t nSeconds = (nHundredths + 50) / 100;
    const auto hours = static_cast<int>(nSeconds / 3600);
    const auto minutes = static_cast<int>(nSeconds / 60 % 60);
    const auto seconds = static_cast<int>(nSeconds % 60);
    if (hours > 0)
        return fmt::sprintf("%02d:%02d:%02d", hours, minutes, seconds);
    if (minutes > 0)
        return fmt::sprintf(":%02d:%02d", minutes, seconds);
    return fmt::sprintf(":%02d", seconds);
}

// The same tag ends the description and starts the outcue, so its spelling must stay alike in both
// calls.
void ParseCueMetadata(const std::string& comment, std::string& description, std::string& outcue)
{
    description = CommentTagValue(comment, "ZELKDESC:", "ZELKOUTC:", CommentTagEnd::ToTheEnd);
    outcue = CommentTagValue(comment, "ZELKOUTC:", "ZELKLPLD:", CommentTagEnd::ToTheEnd);
}

// The path stands in square brackets on its own line, the form the cue readers above look for; the
// three blanks lie outside the cue.
std::string CueBlock(const std::string& path, const std::string& description, const std::string& outcue,
                     const std::string& length)
{
    // Without a letter or digit, this line adds nothing to CountWords.
    const std::string rule = "=-------------------------";
    return "\r\n" + rule + "\r\n[" + path + "]   \r\n" + description + "\r\n" + outcue + "\r\n" + length + "\r\n" +
           rule;
}

std::string CueLine(const std::string& path)
{
    return "\r\n[" + path + "]   ";
}

// With two-digit time values a shortened name has 30 + 7 = 37 characters, so a name of 40 becomes
// 37 long while one of 39 stays whole.
std::string RecordName(const std::string& name, int nHour, int nMinute, int nSecond)
{
    if (name.size() <= 39)
        return name;
    return name.substr(0, 30) + fmt::sprintf("_%02d%02d%02d", nHour, nMinute, nSecond);
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with)
{
    // An empty search text matches at every position, and the loop below would not end.
    if (what.empty())
        return text;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The order matters: the longer marks go before the single ones they contain, else "<<a>>" would
// become "[[a]]" instead of "[a]" with the default conversion. Later steps also see what earlier
// ones inserted, so a replacement that holds '<', '>' or a brace can be converted once more.
std::string ConvertBrackets(const std::string& text, const BRACKET_CONVERSION& conversion)
{
    std::string result = ReplaceAll(text, "<http://", "[");
    result = ReplaceAll(result, "<<", conversion.doubleOpenAngle);
    result = ReplaceAll(result, "<", conversion.openAngle);
    result = ReplaceAll(result, ">>", conversion.doubleCloseAngle);
    result = ReplaceAll(result, "{", conversion.openSquiggle);
    result = ReplaceAll(result, ">", conversion.closeAngle);
    return ReplaceAll(result, "}", conversion.closeSquiggle);
}

// Brackets inside the text leave their blanks behind: "[Top] Story" becomes "top  story" with two
// blanks. Braces are kept.
std::string CleanSelection(const std::string& selection)
{
    std::string text = selection;
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    for (char& c : text)
        if (c == '[' || c == ']' || c == '<' || c == '>')
            c = ' ';
    return NotepadRules::TrimBlanks(text);
}

std::string LaunchHttpAddress(const std::string& selection)
{
    const std::string text = CleanSelection(selection);
    // rfind with position 0 tests only the start of the text. CleanSelection has already lowered
    // the case, so "WWW" matches as well.
    if (text.rfind("http", 0) == 0 || text.rfind("www", 0) == 0)
        return text;
    return {};
}

std::string ShellOpenErrorText(int nCode, const std::string& path)
{
    const char* text = nullptr;
    switch (nCode)
    {
    case 0: text = "The operating system is out of memory or resources."; break;
    case 2: text = "The specified file was not found."; break;
    case 3: text = "The specified path was not found."; break;
    case 5: text = "The operating system denied access to the specified file."; break;
    case 8: text = "There was not enough memory to complete the operation."; break;
    case 11: text = "The .exe file is invalid (non-Win32 .exe or error in .exe image)."; break;
    case 26: text = "A sharing violation occurred."; break;
    case 27: text = "The file name association is incomplete or invalid."; break;
    case 28: text = "The DDE transaction could not be completed because the request timed out."; break;
    case 29: text = "The DDE transaction failed."; break;
    case 30:
        text = "The DDE transaction could not be completed because other DDE transactions were being processed.";
        break;
    case 31: text = "There is no application associated with the given file name extension."; break;
    case 32: text = "The specified DLL was not found."; break;
    default: return fmt::sprintf("Unknown error %d.\n\n%s", nCode, path);
    }
    // Each case above has set the text and the default has returned, so the pointer is not null
    // here.
    return std::string(text) + "\n\n" + path;
}

std::string PrintHeader(const std::string& slug, const std::string& login, const std::string& messagingName,
                        int nMonth, int nDay, int nYear, int nHour, int nMinute, int nSecond,
                        const std::string& version)
{
    return fmt::sprintf("%s\r\n%s  %s\r\n%02d/%02d/%04d %02d:%02d:%02d    Quillaton %s\r\n", slug, login,
                        messagingName, nMonth, nDay, nYear, nHour, nMinute, nSecond, version);
}

// The product is formed in 64 bits, and half the divisor is added to the magnitude before
// dividing: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4. A divisor of 0 returns -1, which can
// also be a regular result.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    const bool bNegative = (product < 0) != (c < 0);
    const long long magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return static_cast<int>(bNegative ? -magnitude : magnitude);
}

// Cuts the last digit towards zero, then steps 10 away from zero for a digit of 5 or more: 124
// gives 120, 125 gives 130, -125 gives -130.
int RoundToTen(int nValue)
{
    const int nDigit = std::abs(nValue) % 10;
    const int nDown = nValue - (nValue < 0 ? -nDigit : nDigit);
    if (nDigit < 5)
        return nDown;
    return nValue < 0 ? nDown - 10 : nDown + 10;
}

// An inch has 1440 twips. 900 twips are 625 thousandths, which become 630.
int TwipsToThousandths(int nTwips)
{
    return RoundToTen(MulDiv(nTwips, 1000, 1440));
}

// Rounds before converting, so 625 and 630 both give 907 twips. A margin of 900 twips thus comes
// back as 907, and 907 then stays the same on further round trips.
int ThousandthsToTwips(int nThousandths)
{
    return MulDiv(RoundToTen(nThousandths), 1440, 1000);
}

} // namespace NotepadScript
