#pragma once

#include <string>

// Element lookups in newsroom messages by plain substring search, without an XML parser. The
// patterns are tried as given, then upper case, then lower case; the message itself is never
// case-converted.
//
// Without attributes the opening pattern is only "<" and the tag, so it also matches the tag
// with attributes, or any element whose name begins with the tag.
//
// On success: the inner text runs from one past the first ">" of the opening to the closing
// "</tag>"; the element text from the opening through the closing's ">". Positions are 0-based
// offsets into the text. On failure every given output is emptied or zeroed. Outputs may be null.
bool XmlTagFind(const std::string& text, const std::string& tag, const std::string& attributes,
                int start, std::string* inner, int* innerStart, int* innerEnd, std::string* element);
// Without attributes.
bool XmlTagFind(const std::string& text, const std::string& tag, int start, std::string* inner,
                int* innerStart, int* innerEnd, std::string* element);
// Without attributes, from the start, no element text.
bool XmlTagFind(const std::string& text, const std::string& tag, std::string* inner, int* innerStart,
                int* innerEnd);

// True when the text holds "<tag/>" in the tag's own case; also stored through flag when given.
bool XmlHasEmptyTag(const std::string& text, const std::string& tag, bool* flag);
