#pragma once

#include "ui/controls/CShadeBitmap.h"

#include <functional>

// Shade styles of the shaded button's faces.
enum ShadeStyle
{
    SHS_NOISE = 0,
    SHS_DIAGSHADE = 1,
    SHS_HSHADE = 2,
    SHS_VSHADE = 3,
    SHS_HBUMP = 4,
    SHS_VBUMP = 5,
    SHS_SOFTBUMP = 6,
    SHS_HARDBUMP = 7,
    SHS_METAL = 8,
};

// The colours a face palette is built from: the button's shadow, face and 3-D highlight, and
// the colour the hover face is lightened towards.
struct ShadeColors
{
    COLORREF crShadow = 0;
    COLORREF crFace = 0;
    COLORREF crHighlight = 0;
    COLORREF crHover = 0;
};

// The six faces of a shaded button.
struct ShadeFaces
{
    CShadeBitmap normal;
    CShadeBitmap down;
    CShadeBitmap disabled;
    CShadeBitmap over;
    CShadeBitmap hFocus;
    CShadeBitmap vFocus;
};

// A source of pseudo-random values 0..32767.
using ShadeRandom = std::function<int()>;

// Palette of 256 entries from shadow through face to highlight.
void SetShadePalette(CShadeBitmap& bitmap, const ShadeColors& colors);

// Builds the faces of a button of nWidth x nHeight with the given focus margin.
void BuildShadeFaces(ShadeFaces& faces, int nWidth, int nHeight, int nFocusMargin, int nShadeStyle,
                     int nGranularity, int nHighlight, int nColoring, COLORREF crTint,
                     const ShadeColors& colors, const ShadeRandom& random);
