#pragma once

#include <string>
#include <string_view>

// What to do with a tag's value when the tag that should follow it is not there.
enum class CommentTagEnd
{
    Empty,    // the value is empty
    ToTheEnd, // the value runs to the end of the text
};

// The value of one tag of the metadata block a cut's comment carries from "ZELKBEGN": the text
// after the tag (such as "ZELKDESC:") up to the next tag (such as "ZELKOUTC:"), with CR and LF as
// blanks and trimmed. Empty when the text has no "ZELKBEGN" or not the tag.
std::string CommentTagValue(std::string_view text, std::string_view tag, std::string_view nextTag,
                            CommentTagEnd end);
