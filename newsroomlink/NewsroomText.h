#pragma once

#include <cstddef>
#include <string>

// The newsroom answers are read as plain 8-bit text: values are cut out between markers and JSON
// answers are split into their top-level objects, without a parser and without decoding entities
// or escapes. Comparisons are case-sensitive.

// The text's leading decimal number after blanks and an optional sign; 0 when there is none.
int LeadingNumber(const std::string& text);

// Every CR LF becomes "<CRLF>", then every other CR "<CR>" and every other LF "<LF>".
std::string EscapeLineBreaks(const std::string& text);

// The text between the first startMarker at or after startPos and the next endMarker. Not found:
// false, an empty value and nextPos = startPos. Found: true and nextPos just after endMarker.
// wrapped receives startMarker + value + endMarker in either case.
bool ExtractBetween(const std::string& text, size_t startPos, const std::string& startMarker,
                    const std::string& endMarker, std::string* value, std::string* wrapped,
                    bool escapeLineBreaks, size_t* nextPos);

// ExtractBetween with "<tag>" and "</tag>" (a start tag without attributes).
bool ExtractXmlElement(const std::string& text, size_t startPos, const std::string& tag, std::string* value,
                       std::string* wrapped, bool escapeLineBreaks, size_t* nextPos);

// The next top-level object from pos on: object receives its members without the outer braces
// and pos moves just after its closing brace. No complete object: false, both left unchanged.
bool NextJsonObject(const std::string& text, size_t& pos, std::string& object);

// The value of the member called name (exactly) in the members of one object: a string without
// its quotes, an object with its braces, anything else up to the next comma. valueNumber gets
// its leading decimal number (0 when none). Not found: false, "" and 0.
bool GetJsonValue(const std::string& members, const std::string& name, std::string* valueText, int* valueNumber);
