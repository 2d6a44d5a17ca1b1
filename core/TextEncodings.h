#pragma once

// Small stateless conversions between text and bytes shared by many parts of the program:
// hexadecimal device bytes, dotted IPv4 addresses, ID3 sizes, big-endian UTF-16, URL encoding,
// file-name tests and pieces of names and settings. Texts are byte strings (UTF-8 in practice)
// and may hold NUL bytes; so may the byte strings these functions take and return.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Value of one hexadecimal digit (0-9, A-F, a-f), or -1 for any other character.
int HexDigitValue(char c);

// The text with , ' " * ? | ; replaced by "_", then trimmed of white space at both ends.
std::string SanitizeFileName(std::string_view text);

// The byte named by the first two characters (hex digits of either case; anything else counts
// as 0). A text shorter than two characters gives 0.
uint8_t HexPairToByte(std::string_view text);

// The byte named by a two-character text; any other length counts as "00". Only 0-9 and
// upper-case A-F carry a value, every other character counts as 0.
uint8_t HexTextToByte(std::string_view text);

// Device strings write a byte as "|x" and two hex digits ("|x0D" is a carriage return).
// Returns the bytes the text stands for; a "|x" too close to the end is kept as it is.
std::string DecodePipeHexEscapes(std::string_view text);

// Upper-case hex pairs, each followed by one space, of at most the first kMaxHexTextBytes bytes.
constexpr std::size_t kMaxHexTextBytes = 53;
std::string BytesToHexText(std::string_view bytes);

// Dotted IPv4 address; the first number lands in the top 8 bits. Each number is limited to
// 0-255; a text that is not four dotted numbers gives 0 (0.0.0.0).
uint32_t ParseIpAddress(std::string_view text);

// Finds the text between the first "[" and the next "]" (or, when there is no such pair, the
// first "{" and the next "}"), trimmed of white space. The positions of the pair are stored
// where given (-1 for both when there is none). True when a pair was found and its trimmed
// text is not empty.
bool FindBracketedText(std::string_view text, std::string& found, int* opening = nullptr,
                       int* closing = nullptr);

// The text between the n-th and (n+1)-th comma (0-based, no trimming or quoting); empty when the
// text has fewer than n commas.
std::string GetCommaField(std::string_view text, int n);

// ID3 size: b0 * 2^21 + b1 * 2^14 + b2 * 2^7 + b3. Bit 7 of each byte is taken as it is.
uint32_t DecodeSyncsafeInt(std::span<const uint8_t, 4> bytes);

// UTF-8 text as UTF-16 units, high byte first, followed by a two-byte terminator.
// Invalid UTF-8 sequences become U+FFFD.
std::string TextToUtf16BE(std::string_view text);

// The first count UTF-16 units of big-endian bytes as UTF-8 text, ending early at a zero unit or
// at the end of the bytes. Unpaired surrogates become U+FFFD.
std::string Utf16BEToText(std::string_view bytes, std::size_t count);
// The bytes the UTF-8 text takes as big-endian UTF-16 without the terminator.
std::size_t Utf16ByteCount(std::string_view text);

// Characters of UTF-8 text (a byte that starts no valid character counts as one), and its
// first count characters: a limit cut this way never splits a character.
std::size_t Utf8Length(std::string_view text);
std::string Utf8Left(std::string_view text, std::size_t count);
// One code point as UTF-8.
std::string Utf8FromCodePoint(uint32_t code);

// Percent-encoding for web requests: letters, digits and - _ . ~ stay, every other byte becomes
// "%XX". The output never exceeds the maximum (nor kMaxUrlEncodedLength); an escape that would
// not fit ends the encoding.
constexpr std::size_t kMaxUrlEncodedLength = 31999;
std::string UrlEncode(std::string_view text, std::size_t maximum = kMaxUrlEncodedLength);

// Audio types and the two rotation-list types; case-insensitive, a leading "." ignored.
bool IsAudioExtension(std::string_view extension);
// Media types other than WAV, which may carry a ".mtx" companion file.
bool IsAudioExtensionEx(std::string_view extension);

// True when an element equals the text, ignoring letter case (ASCII rules).
bool StringArrayContainsNoCase(std::string_view text, const std::vector<std::string>& array);
