/*
 * Finds an element in message text by plain substring search and reports its content, its whole
 * text and its offsets. The overloads all end in the one that takes attributes: it builds an
 * opening and a closing pattern, hands them to Search and, as long as no opening turns up, repeats
 * with the patterns in upper and then lower case. Nothing is kept between calls.
 */
#include "core/XmlTagSearch.h"

#include <algorithm>
#include <cctype>

namespace
{
std::string ToCase(std::string text, int (*convert)(int))
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [convert](unsigned char c) { return static_cast<char>(convert(c)); });
    return text;
}

struct Match
{
    size_t opening = std::string::npos;
    size_t closing = std::string::npos;
};

// The closing is looked for from the opening onwards, so a closing tag standing before it is
// passed over. Nesting is not counted: the first closing tag after the opening ends the element.
Match Search(const std::string& text, const std::string& opening, const std::string& closing, size_t start)
{
    Match match;
    match.opening = start <= text.size() ? text.find(opening, start) : std::string::npos;
    match.closing = text.find(closing, match.opening == std::string::npos ? 0 : match.opening);
    return match;
}
} // namespace

bool XmlTagFind(const std::string& text, const std::string& tag, const std::string& attributes,
                int start, std::string* inner, int* innerStart, int* innerEnd, std::string* element)
{
    if (inner)
        inner->clear();
    if (element)
        element->clear();
    if (innerStart)
        *innerStart = 0;
    if (innerEnd)
        *innerEnd = 0;

    std::string opening = attributes.empty() ? "<" + tag : "<" + tag + " " + attributes + ">";
    std::string closing = "</" + tag + ">";
    const size_t from = static_cast<size_t>(std::max(start, 0));
    Match match = Search(text, opening, closing, from);
    // Only a missing opening leads to another round; an opening without its closing gives false at
    // once. Attribute values are converted along with the tag.
    for (auto convert : {::toupper, ::tolower})
    {
        if (match.opening != std::string::npos)
            break;
        opening = ToCase(opening, convert);
        closing = ToCase(closing, convert);
        match = Search(text, opening, closing, from);
    }
    if (match.opening == std::string::npos || match.closing == std::string::npos)
        return false;

    // The closing pattern ends with '>', so both searches below find one.
    const size_t contentStart = text.find('>', match.opening) + 1;
    const size_t elementEnd = text.find('>', match.closing) + 1;
    // For "<a></a>" both offsets are 3, so the inner text stays empty and the call still succeeds.
    if (inner && contentStart < match.closing)
        *inner = text.substr(contentStart, match.closing - contentStart);
    if (element)
        *element = text.substr(match.opening, elementEnd - match.opening);
    if (innerStart)
        *innerStart = static_cast<int>(contentStart);
    if (innerEnd)
        *innerEnd = static_cast<int>(match.closing);
    return true;
}

bool XmlTagFind(const std::string& text, const std::string& tag, int start, std::string* inner,
                int* innerStart, int* innerEnd, std::string* element)
{
    return XmlTagFind(text, tag, std::string(), start, inner, innerStart, innerEnd, element);
}

bool XmlTagFind(const std::string& text, const std::string& tag, std::string* inner, int* innerStart,
                int* innerEnd)
{
    return XmlTagFind(text, tag, std::string(), 0, inner, innerStart, innerEnd, nullptr);
}

bool XmlHasEmptyTag(const std::string& text, const std::string& tag, bool* flag)
{
    const bool found = text.find("<" + tag + "/>") != std::string::npos;
    if (flag)
        *flag = found;
    return found;
}
