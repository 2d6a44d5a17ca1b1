#pragma once

#include "core/ColorRef.h"

#include <cstdint>

// Value types of the settings files: colours, rectangles and fonts as the program stores them.

struct RECT
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const RECT&) const = default;
};

// A font as the settings describe it; the windows turn it into a font of their own toolkit.
// The fields and their order are those of the stored text form.
constexpr int LF_FACESIZE = 32;

struct LOGFONT
{
    int32_t lfHeight = 0; // negative: character height in pixels
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0; // 400 normal, 700 bold, 0 don't care
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};

    bool operator==(const LOGFONT&) const = default;
};
