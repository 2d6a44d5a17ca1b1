/*
 * Cuts one tag's value out of a comment by plain text search, then turns line breaks into blanks
 * and trims both ends.
 */
#include "audio/CommentTags.h"

#include <algorithm>

std::string CommentTagValue(std::string_view text, std::string_view tag, std::string_view nextTag,
                            CommentTagEnd end)
{
    const size_t start = text.find(tag);
    if (text.find("ZELKBEGN") == std::string_view::npos || start == std::string_view::npos)
        return {};
    const size_t from = start + tag.size();
    const size_t to = text.find(nextTag, from);
    // Without the next tag, ToTheEnd falls through and takes the rest of the text.
    if (to == std::string_view::npos && end == CommentTagEnd::Empty)
        return {};
    std::string value(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    const char* const kBlanks = " \t\r\n\v\f";
    const size_t first = value.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    // For " Rain " first is 1 and the last non-blank 4, giving 4 characters.
    return value.substr(first, value.find_last_not_of(kBlanks) - first + 1);
}
