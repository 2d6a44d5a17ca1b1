#pragma once

#include <cstdint>
#include <string>

// The fixed 8-bit mask that instant-message texts and older password files are stored under,
// the same on every workstation. It lies below 0x20, so a byte of 0x20 or more never turns into
// a NUL, CR or LF, which would end the stored text early.
constexpr uint8_t kScrambleMask = 0x17;

// Combines every byte with the mask; the same call scrambles and unscrambles.
std::string ScrambleText(std::string text);
