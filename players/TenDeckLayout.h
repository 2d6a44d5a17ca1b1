#pragma once

#include "players/TenDeck.h"

#include <array>

// Four deltas added to a rectangle's left, top, right and bottom.
struct RECT_OFFSET
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A rectangle moved in by an offset's deltas.
RECT ApplyOffset(const RECT& rc, const RECT_OFFSET& offset);
inline bool PointInRect(const RECT& rc, int x, int y)
{
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

// Where the on-air screen draws everything, in device pixels, for one client size. Mouse input
// hit-tests the same rectangles.
struct TENDECK_LAYOUT
{
    RECT rcClient;
    // Per deck: the number box and the deck's area.
    std::array<RECT, kTenDeckCount> arcNumber{};
    std::array<RECT, kTenDeckCount> arcDeck{};
    // Text offsets of a deck's fields: the number into the number box, the others into the area.
    RECT_OFFSET number, name, rotation, time, description, artist, status;
    int nFontHeight = 0;

    RECT rcStackTime, rcLeftVu, rcRightVu, rcVuLabel, rcInfo;
    RECT rcPanel;
    std::array<RECT, 2> arcTab{};
    RECT_OFFSET tabText;
    RECT rcTitle, rcNameBox, rcNameText;
    RECT rcChange, rcChangeText, rcLoad, rcLoadText, rcLoadBreak, rcLoadBreakText;
    RECT rcImportList, rcCommandHeading, rcParamsHeading;
    int nImportLineHeight = 0;
    int nCommandColumnWidth = 0;

    std::array<RECT, kTenDeckPresetCount> arcPreset{};
    RECT_OFFSET presetLetter, presetLength, presetName;
};

// The screen's geometry for a client area of cx by cy pixels, in integer arithmetic.
TENDECK_LAYOUT LayoutScreen(int cx, int cy);
