#pragma once

#include <string>
#include <vector>

// One content line of a vCard or iCalendar text: "NAME;PARAM=...:value", unfolded, with the
// value's escapes (\\ \, \; \n) undone.
struct VTextProperty
{
    std::string name;   // upper case
    std::string params; // upper case, as written after the name ("TYPE=WORK,VOICE")
    std::string value;
    std::string raw; // the whole unfolded line as it came
};

// The content lines of a text, continuation lines joined. Lines without a colon are skipped.
std::vector<VTextProperty> ParseVText(const std::string& text);
// A value with backslash, comma, semicolon and line ends escaped.
std::string EscapeVText(const std::string& value);
// A whole content line folded at 75 octets and ended by CR LF.
std::string FoldVTextLine(const std::string& line);
// "name[;params]:value" folded at 75 octets, ended by CR LF; the value must already be escaped.
std::string VTextLine(const std::string& nameAndParams, const std::string& escapedValue);
// The components of a structured value ("Smith;John;;;"), each unescaped.
std::vector<std::string> SplitVTextComponents(const std::string& rawValue);
