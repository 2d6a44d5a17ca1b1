#pragma once

#include <string>

// Device command strings are stored and edited as printable text in which each control byte is
// written "{0x" + two hex digits + "}". This converts between that form and the raw bytes.
class CAscii2Brackets
{
public:
    virtual ~CAscii2Brackets() = default;

    // Replaces every well-formed escape by its byte. Only a lower-case "x" opens an escape;
    // anything malformed is kept as written.
    std::string BracketsToAscii(const std::string& text) const;
    // Replaces every byte below 32 by its escape, with lower-case hex digits.
    std::string AsciiToBrackets(const std::string& text) const;
};
