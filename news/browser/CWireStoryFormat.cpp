// Story formatting: a story's raw wire text as display lines.
#include "news/browser/CWireStoryFile.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{

constexpr unsigned char kTab = 0x09;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kReturn = 0x0D;
constexpr unsigned char kVerticalTab = 0x0B;
// The last byte of each stored line is kept for its terminating zero.
constexpr std::size_t kMaxLineLength = kWireLineSize - 1;
constexpr std::size_t kHistorySize = 15;

// In the order of FractionIndex: index 1 picks the first entry, so "[" becomes "1/8" and "~",
// index 7, becomes "7/8".
constexpr const char* kFractions[] = {"1/8", "1/4", "3/8", "1/2", "5/8", "3/4", "7/8"};

// Folds only A-Z, whatever the locale. The sizes are compared first because std::equal is given no
// end for b and would read past a shorter one.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// Runs one byte through the escape decoder: 0 when the byte is swallowed, 1 when c goes on to the
// line. An escape is a vertical tab and two characters, or a vertical tab and "!" or "?". So 0x0B,
// "I", "n" gives 0, 0 and then 1 with c = 0xF1. The state lives with the caller, so an escape may
// begin in one block and end in the next.
int DecodeAccentState(unsigned char& c, WIRE_ACCENT_STATE& state)
{
    switch (state.nState)
    {
    case 0:
        if (c != kVerticalTab)
            return 1;
        state.nState = 1;
        return 0;
    case 1:
        // A repeated vertical tab is swallowed without starting the escape anew; the same holds
        // between the two characters of a pair.
        if (c == kVerticalTab)
            return 0;
        // These two need no second character, so the escape ends here.
        if (c == '!' || c == '?')
        {
            c = c == '!' ? 0xA1 : 0xBF;
            state.nState = 0;
            return 1;
        }
        state.cFirst = c;
        state.nState = 2;
        return 0;
    default:
        if (c == kVerticalTab)
            return 0;
        state.cSecond = c;
        // The escape is over whether or not the pair is known, so the byte after it is read as
        // plain text again.
        state.nState = 0;
        break;
    }
    struct
    {
        unsigned char first;
        unsigned char second;
        unsigned char letter;
    } static constexpr kPairs[] = {
        {'D', 'a', 0xE1}, {'D', 'e', 0xE9}, {'D', 'E', 0xC9}, {'D', 'I', 0xED}, {'D', 'i', 0xED},
        {'D', 'o', 0xF3}, {'D', 'u', 0xFA}, {'I', 'n', 0xF1}, {'I', 'N', 0xD1},
    };
    for (const auto& pair : kPairs)
        if (pair.first == state.cFirst && pair.second == state.cSecond)
        {
            c = pair.letter;
            return 1;
        }
    // A pair that is not in the table leaves nothing in the text: its first character was
    // swallowed earlier and its second is swallowed here.
    return 0;
}

// The line-building pass over one story's text blocks.
class StoryFormatter
{
public:
    // Options, decoder state and lines are held by reference and must outlive the formatter. With
    // bBodyOnly it starts out waiting for the opening tag.
    StoryFormatter(const WIRE_FORMAT_OPTIONS& options, bool bUpperCase, WIRE_ACCENT_STATE& accent,
                   WireStoryLines& lines)
        : m_options(options), m_bUpperCase(bUpperCase), m_accent(accent), m_lines(lines)
    {
        m_line.reserve(kWireLineSize);
        m_carry.reserve(kWireLineSize);
        m_nBodyState = options.bBodyOnly ? 1 : 0;
    }

    // Formats one block's text: false when the story has ended (its text, the line limit or the
    // body's end); Count is then the result.
    bool FormatBlock(const WIRE_BLOCK& block)
    {
        // The line limit is tested before each byte and once more after the last, so the caller
        // also learns of a limit reached by the block's final byte.
        for (std::size_t i = 0; i < sizeof block.byData; ++i)
        {
            if (m_nCount >= kWireMaxLines)
                return false;
            if (!FormatByte(block.byData[i]))
                return false;
        }
        return m_nCount < kWireMaxLines;
    }
    int Count() const { return m_nCount; }
    bool BodyEnded() const { return m_nBodyState == 3; }

private:
    // False when the story ends at this byte.
    bool FormatByte(unsigned char raw)
    {
        // The three bytes are kept raw, before decoding and upper-casing, because the tag and
        // double-return tests look at what the wire sent.
        m_cBeforePrevious = m_cPrevious;
        m_cPrevious = m_cCurrent;
        m_cCurrent = raw;
        Remember(raw);
        // Before the opening tag nothing is decoded or stored, and a zero byte does not end the
        // story.
        if (m_nBodyState == 1)
        {
            if (ClosesTag("<body>"))
                m_nBodyState = 2;
            return true;
        }
        // The line being built is not added when the closing tag completes.
        if (m_nBodyState == 2 && ClosesTag("</body>"))
        {
            m_nBodyState = 3;
            return false;
        }
        unsigned char c = raw;
        // Decoding comes before upper-casing, so the letters of an escape are matched as sent. The
        // decoded letters lie above "z" and keep their case.
        if (m_options.bAccentEscapes && DecodeAccentState(c, m_accent) == 0)
            return true;
        if (m_bUpperCase && c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 32);
        // The zero byte ends the text; the line in progress is stored first, even when it is
        // empty.
        if (raw == 0)
        {
            AddLine();
            return false;
        }
        if (c == kTab || c == kBackspace)
            Indent();
        else if (c == kLineFeed || c == kReturn)
            EndLine(c);
        else
            AppendCharacter(c);
        return true;
    }

    // Keeps the last 15 raw bytes, the oldest falling out first. That must stay at least as long
    // as the longest tag passed to ClosesTag, the 7 characters of "</body>".
    void Remember(unsigned char raw)
    {
        if (m_nHistory == kHistorySize)
        {
            std::memmove(m_history, m_history + 1, kHistorySize - 1);
            --m_nHistory;
        }
        m_history[m_nHistory++] = static_cast<char>(raw);
    }
    // The tag ends at this ">", its "y" in lower case; the rest of it in any case.
    bool ClosesTag(std::string_view tag) const
    {
        return m_cCurrent == '>' && m_cPrevious == 'y' && m_nHistory >= tag.size() &&
               EqualsIgnoringCase(std::string_view(m_history + m_nHistory - tag.size(), tag.size()), tag);
    }

    // A tab or backspace on an empty line opens a paragraph, so the line stored before it was a
    // paragraph's end and gets its hard line end only now.
    void Indent()
    {
        if (m_options.bMarkParagraphBeforeIndent && m_line.empty())
        {
            if (m_nCount > 0 && LineLength(m_nCount - 1) > 0)
            {
                // Must be read before the line is marked, since afterwards the text is no longer
                // just "^". A lone caret line is not the paragraph's real last line, so the one
                // above it is marked too.
                const bool bCaret = std::strcmp(m_lines[m_nCount - 1].data(), "^") == 0;
                MarkStoredLine(m_nCount - 1);
                if (bCaret && m_nCount > 1 && LineLength(m_nCount - 2) > 0)
                    MarkStoredLine(m_nCount - 2);
            }
            if (m_options.bParagraphIndent)
                m_line = "  ";
        }
        // From 75 characters the five blanks reach 80 at most; a longer line is left as it is.
        if (m_options.bTabExpansion && m_line.size() <= 75)
            m_line.append(5, ' ');
    }

    // Stores the line at a line feed or return, unless the options ignore returns or drop blank
    // lines. The mark for a hard line end is added only while the line is below the full width.
    void EndLine(unsigned char c)
    {
        if (c == kReturn && m_options.bIgnoreCarriageReturns)
            return;
        if (m_line.empty() && m_options.bDropBlankLines)
            return;
        // Looks at the two bytes before this one: for return, return, line feed it is true at the
        // line feed.
        const bool bDoubleReturn = m_cPrevious == kReturn && m_cBeforePrevious == kReturn;
        if ((m_options.bMarkLineEnds || (m_options.bMarkDoubleReturns && bDoubleReturn)) &&
            m_line.size() < kWireLineWidth)
            m_line += static_cast<char>(kWireLineEnd);
        // A blank line that is kept is stored as the mark alone, so it is never an empty string.
        if (m_line.empty())
            m_line += static_cast<char>(kWireLineEnd);
        AddLine();
        m_line.clear();
    }

    // Adds one character, or the three of a fraction, then brings a full line back under the
    // width: first by squeezing, and by splitting only if that freed nothing.
    void AppendCharacter(unsigned char c)
    {
        const int nFraction = m_options.bFractions ? CWireStoryFile::FractionIndex(c) : 0;
        if (nFraction > 0)
        {
            // A fraction is added to at most 78 characters, and 78 + 3 = 81; from 79 on, the line
            // is stored first and the fraction opens the next one.
            if (m_line.size() >= 79)
            {
                AddLine();
                m_line.clear();
            }
            m_line += kFractions[nFraction - 1];
        }
        else
        {
            // Control characters are always dropped, and so is a caret right after a return. Bytes
            // above 0x7E pass only when accent escapes are on, as decoded letters lie there.
            const bool bOutside = c < 0x20 || c > 0x7E || (c == '^' && m_cPrevious == kReturn);
            if (bOutside && !(m_options.bAccentEscapes && c > 0x7E))
                return;
            // Comes after the range test, which would otherwise drop the accented letters it
            // returns.
            if (m_options.bSpanish)
                c = CWireStoryFile::SpanishSubstitute(c);
            m_line += static_cast<char>(c);
        }
        if (m_line.size() >= kWireLineWidth)
            CWireStoryFile::SqueezeLine(m_line);
        if (m_line.size() >= kWireLineWidth)
        {
            CWireStoryFile::SplitLine(m_line, m_carry, kWireLineWidth);
            AddLine();
            // The carried word opens the next line. The old text lands in m_carry, which the next
            // SplitLine clears.
            m_line.swap(m_carry);
        }
    }

    std::size_t LineLength(int n) const { return ::strnlen(m_lines[n].data(), kWireLineSize); }
    // Adds the hard line end to a line already stored. It does nothing when the line is empty,
    // already marked, or so long that the mark and the terminating zero would not both fit.
    void MarkStoredLine(int n)
    {
        WireStoryLine& line = m_lines[n];
        const std::size_t length = LineLength(n);
        if (length == 0 || length >= kMaxLineLength || static_cast<unsigned char>(line[length - 1]) == kWireLineEnd)
            return;
        line[length] = static_cast<char>(kWireLineEnd);
        line[length + 1] = '\0';
    }
    // The one place where lines enter the array. m_line is left as it is, so callers that go on
    // must clear or swap it.
    void AddLine()
    {
        if (m_nCount >= kWireMaxLines)
            return;
        WireStoryLine& line = m_lines[m_nCount++];
        const std::size_t length = std::min(m_line.size(), kMaxLineLength);
        std::memcpy(line.data(), m_line.data(), length);
        line[length] = '\0';
    }

    const WIRE_FORMAT_OPTIONS& m_options;
    const bool m_bUpperCase;
    WIRE_ACCENT_STATE& m_accent;
    WireStoryLines& m_lines;
    int m_nCount = 0;
    std::string m_line;
    std::string m_carry;
    unsigned char m_cCurrent = 0;
    unsigned char m_cPrevious = 0;
    unsigned char m_cBeforePrevious = 0;
    char m_history[kHistorySize] = {};
    std::size_t m_nHistory = 0;
    // 0 = the whole story is formatted, 1 = waiting for the opening tag, 2 = inside the body, 3 =
    // the closing tag was seen.
    int m_nBodyState = 0;
};

} // namespace

// Starts from the defaults, then applies the record's priority, the header's format code and last
// the category and priority rule on line ends. Later steps override earlier ones.
void CWireStoryFile::GetFormatOptions(WIRE_FORMAT_OPTIONS& options, const WIRE_INDEX_RECORD& record,
                                      const WIRE_BLOCK& startBlock)
{
    options = WIRE_FORMAT_OPTIONS();
    const char p = record.cPriority;
    const char c = record.cCategory;
    // The zero test is needed because strchr also finds a string's terminator and would report a
    // match for '\0'.
    if (p != '\0' && std::strchr("fburdsaw", p))
        options.bFractions = true;
    if (p == 0x02 || p == 0x03 || p == 0x04 || p == '!' || p == '"' || p == '#')
        options.bParagraphIndent = false;
    const WIRE_EXT_HEADER* pHeader = GetExtHeader(startBlock);
    // Without a header the rules below, including the last one on line ends, are not applied.
    if (!pHeader)
        return;
    switch (pHeader->FormatCode())
    {
    case 0:
    case 4:
        options.bMarkLineEnds = false;
        options.bMarkParagraphBeforeIndent = true;
        break;
    case 5:
    case 22: options.bDropBlankLines = false; break;
    case 12:
        options.bMarkLineEnds = true;
        options.bIgnoreCarriageReturns = true;
        options.bDropBlankLines = true;
        break;
    case 26:
        options.bDropBlankLines = false;
        options.bIgnoreCarriageReturns = false;
        break;
    case 34:
        options.bSpanish = true;
        // Both tables use "[", "]", "{", "}" and "~", and AppendCharacter tries fractions first,
        // so they must be off for the Spanish letters to appear.
        options.bFractions = false;
        break;
    case 38:
    case 39: options.bAccentEscapes = true; break;
    case 42:
        options.bDropBlankLines = false;
        options.bFractions = false;
        break;
    case 67:
        options.bMarkLineEnds = true;
        options.bDropBlankLines = false;
        options.bFractions = false;
        break;
    case 70:
        options.bMarkLineEnds = true;
        options.bIgnoreCarriageReturns = true;
        options.bDropBlankLines = false;
        break;
    case 72:
        options.bMarkLineEnds = false;
        options.bMarkDoubleReturns = true;
        break;
    case 80:
        options.bMarkLineEnds = true;
        options.bIgnoreCarriageReturns = true;
        options.bDropBlankLines = false;
        options.bFractions = false;
        options.bMarkParagraphBeforeIndent = false;
        options.bParagraphIndent = false;
        options.bTabExpansion = true;
        break;
    case 82:
    case 86:
    case 118:
    case 119: options.bFractions = false; break;
    case 116:
    case 117: options.bBodyOnly = true; break;
    default: break;
    }
    // Stands after the switch so that it wins: category "s" with format code 72 ends with
    // bMarkLineEnds true, although that case cleared it.
    if ((c != '\0' && std::strchr("fsoq12", c)) || p == 'A' || p == '1' || p == '2')
        options.bMarkLineEnds = true;
}

// Applies the first rule that fits and removes two characters, or leaves the line unchanged. A row
// of 200 dashes thus stays one line, since each time it fills up its last two dashes go. A run of
// three blanks inside the text shrinks to one.
void CWireStoryFile::SqueezeLine(std::string& line)
{
    const std::size_t length = line.size();
    if (length >= 2 && line[length - 1] == ' ' && line[length - 2] == ' ')
        line.resize(length - 2);
    else if (length >= 3 && line[length - 1] == line[length - 2] && line[length - 2] == line[length - 3])
        line.resize(length - 2);
    else if (const std::size_t run = line.find("   "); run != std::string::npos)
        line.erase(run, 2);
}

// With width 10, "the wire s" becomes "the wire " and carries "s"; "abcdefghij", having no blank,
// becomes "abcdefgh" and carries "ij". The width must be at least 2.
void CWireStoryFile::SplitLine(std::string& line, std::string& carry, std::size_t nWidth)
{
    if (line.size() > nWidth)
        line.resize(nWidth);
    carry.clear();
    // A line that ends in a blank at the width breaks between words, so nothing is carried.
    if (line.size() < nWidth || line[nWidth - 1] == ' ')
        return;
    // The last blank from the second character on; the first character never starts a carry.
    const std::size_t blank = line.find_last_of(' ');
    if (blank != std::string::npos && blank >= 1)
    {
        carry.assign(line, blank + 1, std::string::npos);
        line.resize(blank + 1);
        return;
    }
    carry.assign(line, nWidth - 2, std::string::npos);
    line.resize(nWidth - 2);
}

unsigned char CWireStoryFile::SpanishSubstitute(unsigned char c)
{
    switch (c)
    {
    case '*': return 0xBF;
    case '<': return 0xE1;
    case '>': return 0xE9;
    case '[': return 0xF1;
    case ']': return 0xED;
    case '^': return 0xFA;
    case '`': return 0xA1;
    case '{': return 0xD1;
    case '}': return 0xF3;
    case '~': return 0xFC;
    default: return c;
    }
}

int CWireStoryFile::FractionIndex(unsigned char c)
{
    const char* fractions = "[\\]{|}~";
    // Zero is excluded because strchr would find the terminator and give index 8, past the last
    // fraction.
    const char* found = c != '\0' ? std::strchr(fractions, c) : nullptr;
    return found ? static_cast<int>(found - fractions) + 1 : 0;
}

int CWireStoryFile::DecodeAccent(unsigned char& c, int nCursor)
{
    // For a cursor out of range the byte goes on unchanged.
    if (nCursor < 0 || nCursor >= kCursorCount)
        return 1;
    return DecodeAccentState(c, m_cursors[nCursor].accent);
}

// Reads the start block for the options only; the text begins in the block after it. Returns 0
// when the slot, the seek or either of these two reads fails.
int CWireStoryFile::FormatStory(int nSlot, WireStoryLines& lines, int nCursor)
{
    if (nSlot < 0 || nSlot >= m_nRingSize || !m_pRing)
        return 0;
    if (SeekBlock(m_pRing[nSlot].FirstBlock(), nCursor) != 1)
        return 0;
    // An escape left open at the end of the last story read through the cursor belongs to it.
    WIRE_ACCENT_STATE& accent = m_cursors[nCursor].accent;
    accent = WIRE_ACCENT_STATE();
    WIRE_BLOCK block;
    if (ReadBlock(block, nCursor) != 0)
        return 0;
    WIRE_FORMAT_OPTIONS options;
    GetFormatOptions(options, m_pRing[nSlot], block);
    // A nonzero fourth element of byValuese turns the text into upper case.
    StoryFormatter formatter(options, m_pConfig->values.byValuese[3] != 0, accent, lines);
    if (ReadBlock(block, nCursor) != 0)
        return 0;
    // The first text block's sequence number identifies the story; the first block with another
    // number ends it.
    const uint16_t nSequence = block.Sequence();
    // One pass over the file at most, whatever its blocks carry.
    for (uint32_t n = 0; n <= m_nFileBlocks; ++n)
    {
        if (!formatter.FormatBlock(block) || formatter.BodyEnded())
            break;
        if (ReadBlock(block, nCursor) != 0 || block.Sequence() != nSequence)
            break;
    }
    return formatter.Count();
}
