#pragma once

#include "core/ColorRef.h"

#include <array>

// Colours a deck row takes from the window's palette rather than from the settings: the
// high byte marks them, which no stored colour has.
inline constexpr COLORREF kColorWindow = 0x01000000;
inline constexpr COLORREF kColorWindowText = 0x02000000;
inline constexpr COLORREF kColorHighlight = 0x03000000;
inline constexpr COLORREF kColorHighlightText = 0x04000000;
inline constexpr COLORREF kColorNextLine = RGB(255, 255, 0);
inline constexpr COLORREF kColorCurrentLine = RGB(150, 255, 255);

inline constexpr bool IsPaletteColor(COLORREF c) { return (c & 0xFF000000) != 0; }

// How one row of a deck is drawn: a text colour and weight for every display position, and the
// row's background.
struct DECK_ROW_STYLE
{
    static constexpr int kPositions = 16;
    std::array<COLORREF, kPositions> crText{};
    std::array<bool, kPositions> bBold{};
    COLORREF crBack = kColorWindow;
};
