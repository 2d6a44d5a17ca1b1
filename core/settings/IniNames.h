#pragma once

#include <cstdint>
#include <string_view>

// The name rule of the settings files: section and key names are trimmed of white space and
// match without regard to letter case (ASCII rules); a 32-bit quick hash of the lower-cased name
// spares the full comparison for nearly every name that does not match.

// The name without leading and trailing space, TAB, CR, LF, vertical tab and form feed.
std::string_view TrimIniName(std::string_view name);

// The quick hash of a trimmed name: length (mod 256) in the top byte, then the first byte, the
// byte at index 10 and the last byte, the last two only for names of 10 bytes or more. Letters
// are lower-cased first, so any spelling of a name gives the same hash.
uint32_t HashIniName(std::string_view trimmedName);

// A hash of every byte of a trimmed name, without regard to letter case: the key of the name
// indexes, which need names that differ only after their tenth byte to differ.
uint64_t HashIniNameFully(std::string_view trimmedName);

// Equal without regard to ASCII letter case.
bool IniNamesEqual(std::string_view a, std::string_view b);

// Lines of a settings file as the loader and the write-back read them.

// The name of a section line "[name]": the text after '[' up to the last ']' (empty when the
// line has none), trimmed. The caller has checked that the line starts with '['.
std::string_view IniSectionLineName(std::string_view line);

// A key line "name=value": the trimmed text before the first '=' and all of the text after it.
// False when the line has no '=' or starts with one.
bool SplitIniKeyLine(std::string_view line, std::string_view& name, std::string_view& value);
