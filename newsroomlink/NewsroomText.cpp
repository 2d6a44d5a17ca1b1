/*
 * Cuts values out of newsroom answers by searching plain text, either between two markers or by
 * walking JSON braces and quotes. NextJsonObject splits an answer into top-level objects, and
 * GetJsonValue then looks up a member in the text of one of them, using the same brace walk to
 * step over nested objects. No state is kept between calls: a caller continues through a text with
 * the position handed back to it.
 */
#include "newsroomlink/NewsroomText.h"

#include <algorithm>
#include <cctype>
#include <climits>

std::string EscapeLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The pair is tested before the single characters, otherwise one line end would give two
        // marks. "a\r\n\rb" becomes "a<CRLF><CR>b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        {
            out += "<CRLF>";
            ++i;
        }
        else if (text[i] == '\r')
            out += "<CR>";
        else if (text[i] == '\n')
            out += "<LF>";
        else
            out += text[i];
    }
    return out;
}

bool ExtractBetween(const std::string& text, size_t startPos, const std::string& startMarker,
                    const std::string& endMarker, std::string* value, std::string* wrapped,
                    bool escapeLineBreaks, size_t* nextPos)
{
    std::string found;
    size_t next = startPos;
    bool bFound = false;
    const size_t start = startPos <= text.size() ? text.find(startMarker, startPos) : std::string::npos;
    if (start != std::string::npos)
    {
        const size_t valueStart = start + startMarker.size();
        const size_t end = text.find(endMarker, valueStart);
        // A start marker without its end marker counts as not found, so next stays at startPos.
        if (end != std::string::npos)
        {
            found = text.substr(valueStart, end - valueStart);
            next = end + endMarker.size();
            bFound = true;
        }
    }
    // Escaping comes after the search, so next still counts characters of the unescaped text.
    if (escapeLineBreaks)
        found = EscapeLineBreaks(found);
    // Built before found is moved into value below; the other way round the wrapped text could
    // lose its content.
    if (wrapped)
        *wrapped = startMarker + found + endMarker;
    if (value)
        *value = std::move(found);
    if (nextPos)
        *nextPos = next;
    return bFound;
}

bool ExtractXmlElement(const std::string& text, size_t startPos, const std::string& tag, std::string* value,
                       std::string* wrapped, bool escapeLineBreaks, size_t* nextPos)
{
    return ExtractBetween(text, startPos, "<" + tag + ">", "</" + tag + ">", value, wrapped, escapeLineBreaks,
                          nextPos);
}

// Counts brace depth outside strings. From position 0, [{"a":{"b":1}},{"c":2}] gives "a":{"b":1}
// and moves pos to 14, the comma, so calling again with the same pos yields the second object.
bool NextJsonObject(const std::string& text, size_t& pos, std::string& object)
{
    int depth = 0;
    bool bInString = false;
    size_t objectStart = 0;
    for (size_t i = pos; i < text.size(); ++i)
    {
        const char c = text[i];
        if (bInString)
        {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                bInString = false;
        }
        else if (c == '"')
            bInString = true;
        else if (c == '{')
        {
            if (depth++ == 0)
                objectStart = i + 1;
        }
        else if (c == '}' && depth > 0)  // a stray closing brace between objects is passed over
        {
            if (--depth == 0)
            {
                object = text.substr(objectStart, i - objectStart);
                pos = i + 1;
                return true;
            }
        }
    }
    return false;
}

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// From the first character of a value: the index just after it ends, or npos when it never does.
// An object value ends at its matching brace; braces inside its strings do not count.
size_t ValueEnd(const std::string& text, size_t i)
{
    if (i >= text.size())
        return i;
    if (text[i] == '"')
    {
        for (size_t j = i + 1; j < text.size(); ++j)
        {
            if (text[j] == '\\')
                ++j;
            else if (text[j] == '"')
                return j + 1;
        }
        return std::string::npos;
    }
    if (text[i] == '{')
    {
        size_t pos = i;
        std::string inner;
        return NextJsonObject(text, pos, inner) ? pos : std::string::npos;
    }
    // Numbers, literals and other unquoted values run to the comma or the end of the text,
    // including blanks before the comma.
    const size_t comma = text.find(',', i);
    return comma == std::string::npos ? text.size() : comma;
}

}  // namespace

// Walks the members as name and value pairs, stepping over whole values so that text inside a
// string or nested object is not taken for a name. Looking for b in "a":"x","b":12 passes the
// value x, resumes at the comma and returns the text 12 and the number 12. With duplicate names
// the first one wins.
bool GetJsonValue(const std::string& members, const std::string& name, std::string* valueText, int* valueNumber)
{
    std::string found;
    bool bFound = false;
    size_t i = 0;
    while (!bFound)
    {
        const size_t nameStart = members.find('"', i);
        if (nameStart == std::string::npos)
            break;
        const size_t nameEnd = members.find('"', nameStart + 1);
        if (nameEnd == std::string::npos)
            break;
        size_t valueStart = nameEnd + 1;
        while (valueStart < members.size() && (members[valueStart] == ':' || IsBlank(members[valueStart])))
            ++valueStart;
        const size_t valueEnd = ValueEnd(members, valueStart);
        if (valueEnd == std::string::npos)
            break;  // an unterminated value holds nothing that can be trusted
        if (members.compare(nameStart + 1, nameEnd - nameStart - 1, name) == 0)
        {
            const bool bQuoted = valueStart < members.size() && members[valueStart] == '"';
            // A quoted value's end lies after its closing quote, so the length drops two
            // characters, one for each quote.
            found = bQuoted ? members.substr(valueStart + 1, valueEnd - valueStart - 2)
                            : members.substr(valueStart, valueEnd - valueStart);
            bFound = true;
        }
        i = valueEnd;
    }
    if (valueNumber)
        *valueNumber = bFound ? LeadingNumber(found) : 0;
    if (valueText)
        *valueText = std::move(found);
    return bFound;
}

int LeadingNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        bNegative = text[i++] == '-';
    long long number = 0;
    // Capping at INT_MAX + 1 on every digit keeps a long run of digits from overflowing, and still
    // leaves room for INT_MIN once negated. "9999999999" ends as 2147483647 and "-9999999999" as
    // -2147483648.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        number = std::min<long long>(number * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    if (bNegative)
        number = -number;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}
