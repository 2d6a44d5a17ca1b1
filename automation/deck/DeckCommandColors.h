#pragma once

#include "core/ColorRef.h"

#include <span>
#include <string>
#include <string_view>

class CIniCache;

// One colour of [Automation Command Colors]: the colour dialog's button, its control id, the
// settings key and the built-in colour.
struct DECK_COLOR_KEY
{
    int nControlId;
    const char* pszKey;
    COLORREF crDefault;
};

inline constexpr const char* kCommandColorsSection = "Automation Command Colors";
inline constexpr const char* kCategoryColorsSection = "Automation Category Colors";
// The stored text that stands for a key's built-in colour.
inline constexpr const char* kDefaultColorText = "RRR,GGG,BBB";
inline constexpr int kCommandColorButtons = 64;

// The 64 keys in button order: the type order with the types that share "Skip" on one button.
std::span<const DECK_COLOR_KEY> DeckColorKeys();
// The key a command type (0 to 73) takes its colour from; "Skip" for types without their own.
const DECK_COLOR_KEY& ColorKeyOfType(int nType);
// A stored colour text: "RRR,GGG,BBB" gives crDefault; otherwise red, green and blue are the
// numbers before, between and after the commas (what is not a number counts as 0).
COLORREF ParseDeckColorText(std::string_view text, COLORREF crDefault);
// Reads one colour as the deck does: the key is created with "RRR,GGG,BBB" when missing.
COLORREF ReadDeckColor(CIniCache* pSettings, const std::string& section, const std::string& key, COLORREF crDefault);
