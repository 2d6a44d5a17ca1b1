#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small text helpers of the metadata readers and writers. Texts are bytes; letter case follows
// ASCII rules.

std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to);
// Every CR LF, then every other CR or LF, as "<BR>", so that a value stays on one line.
std::string EncodeLineBreaks(std::string_view value);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Up to count characters from pos; empty when pos lies past the end.
std::string_view Mid(std::string_view text, size_t pos, size_t count);
// A fixed-width text field: up to its first NUL or its width, whichever comes first; empty when
// the field lies past the end of the bytes.
std::string FixedText(std::string_view bytes, size_t offset, size_t width);
std::string TrimTrailingBlanks(std::string text);
// The decimal number at the start of the text after leading blanks, with an optional sign; 0
// when there are no digits. Values past the 64-bit range stop growing.
int64_t LeadingDecimal(std::string_view text);
