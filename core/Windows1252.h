#pragma once

// Wire text is single-byte Windows-1252 and stays bytes everywhere; these tables turn a byte
// into the character it shows as, and give the one upper-casing that both sides of every
// comparison of wire text use.

#include <string>
#include <string_view>

// The Unicode code point of a byte, from a 256-entry table. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so that
// every byte comes back unchanged from its character.
char16_t Windows1252ToUnicode(unsigned char byte);

// The upper-case byte, from a 256-entry table: a-z, the accented small letters 0xE0-0xFE (not
// the division sign 0xF7), and the small s, oe, z with caron and y with diaeresis (0x9A, 0x9C,
// 0x9E, 0xFF). Every other byte, sharp s and micro sign among them, stays.
unsigned char UpperCase1252(unsigned char byte);
// The text with every byte upper-cased by the table.
std::string UpperCase1252(std::string_view text);

// Windows-1252 bytes as UTF-8 text, for showing.
std::string Windows1252ToUtf8(std::string_view bytes);
// UTF-8 text back to Windows-1252 bytes; a character the code page lacks, and a malformed
// sequence, becomes '?'.
std::string Utf8ToWindows1252(std::string_view text);
