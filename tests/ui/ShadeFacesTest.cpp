/*
 * Tests the drawing of shaded button faces as palette bitmaps: a pattern stores an index per
 * pixel, and a palette turns indexes into colours. Build runs the generator with fixed colours, a
 * fixed margin and a replaceable random source, so exact values can be expected. The tests take
 * the palette blend, the tint and hover colours, the focus lines and the pattern indexes in turn,
 * and finish with very small sizes.
 */
#include "ui/controls/ShadeFaces.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Shadow, face and highlight each use a channel of their own, so a blended entry shows the weight
// of each directly. The white entry is the colour that hover lightens towards.
const ShadeColors kColors{RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

// A constant source makes the noise predictable: 0 gives the lowest noise and 32767 the highest.
ShadeRandom Always(int nValue)
{
    return [nValue] { return nValue; };
}

ShadeFaces Build(int nWidth, int nHeight, int nStyle, int nGranularity, int nHighlight, int nColoring,
                 COLORREF crTint, const ShadeRandom& random = Always(0))
{
    ShadeFaces faces;
    BuildShadeFaces(faces, nWidth, nHeight, 4, nStyle, nGranularity, nHighlight, nColoring, crTint, kColors,
                    random);
    return faces;
}
} // namespace

TEST(ShadeFacesTest, PaletteRunsFromShadowThroughFaceToHighlight)
{
    // The tint is strong red but its percentage is 0, so none of it may show in the palette.
    const ShadeFaces faces = Build(20, 10, SHS_SOFTBUMP, 0, 20, 0, RGB(255, 0, 0));
    const CShadeBitmap& n = faces.normal;
    EXPECT_EQ(n.GetPaletteColor(0), RGB(128, 0, 0));
    // Halfway from shadow to face: (64 x 128 + 64 x 0) / 128 = 64 in red, and the same in green.
    EXPECT_EQ(n.GetPaletteColor(64), RGB(64, 64, 0));
    EXPECT_EQ(n.GetPaletteColor(127), RGB(1, 127, 0));
    EXPECT_EQ(n.GetPaletteColor(128), RGB(0, 127, 1)); // (127 x face + highlight) / 128
    // The highlight weight is 191 - 127 = 64, so blue is 64 x 255 / 128 = 127, rounded down.
    EXPECT_EQ(n.GetPaletteColor(191), RGB(0, 64, 127));
    EXPECT_EQ(n.GetPaletteColor(255), RGB(0, 0, 255));
    // The focus lines share the untinted palette.
    EXPECT_EQ(faces.hFocus.GetPaletteColor(128), RGB(0, 127, 1));
}

TEST(ShadeFacesTest, TintHoverAndTheCopiedFaces)
{
    const ShadeFaces full = Build(20, 10, SHS_SOFTBUMP, 0, 20, 100, RGB(10, 20, 30));
    // At 100 percent the tint replaces the shading, so both ends and the middle of the palette are
    // equal.
    for (int i : {0, 128, 255})
        EXPECT_EQ(full.normal.GetPaletteColor(i), RGB(10, 20, 30)) << i;

    const ShadeFaces faces = Build(20, 10, SHS_SOFTBUMP, 0, 20, 50, RGB(200, 100, 0));
    // Half tint over the shadow colour: red (128 + 200) / 2 = 164, green (0 + 100) / 2 = 50. Hover
    // then adds 20 percent of the distance to 255, for example 50 + 41 = 91.
    EXPECT_EQ(faces.normal.GetPaletteColor(0), RGB(164, 50, 0));
    // Hover lightens towards its colour by the highlight percent; pressed looks like hover.
    EXPECT_EQ(faces.over.GetPaletteColor(0), RGB(182, 91, 51));
    EXPECT_EQ(faces.down.GetBlock(), faces.over.GetBlock());
    EXPECT_EQ(faces.disabled.GetBlock(), faces.normal.GetBlock());
    // The index is the same on both faces, so at this pixel hover differs by palette and not by
    // pattern.
    EXPECT_EQ(faces.over.GetPixelIndex(3, 3), faces.normal.GetPixelIndex(3, 3));
}

TEST(ShadeFacesTest, FocusLinesFitTheMarginAndAlternate)
{
    struct Case
    {
        int nWidth, nHeight, nFocusWidth, nFocusHeight;
    };
    // With margin 4 the horizontal line is the width less 9 and the vertical one the height less
    // 8, but at least 1: 20 gives 11, 30 gives 22, and 8 gives 1 instead of 0.
    const Case cases[] = {{20, 30, 11, 22}, {10, 9, 1, 1}, {9, 8, 1, 1}, {11, 5, 2, 1}};
    for (const Case& c : cases)
    {
        const ShadeFaces faces = Build(c.nWidth, c.nHeight, SHS_NOISE, 0, 10, 0, 0);
        EXPECT_EQ(faces.hFocus.GetWidth(), c.nFocusWidth) << c.nWidth;
        EXPECT_EQ(faces.hFocus.GetHeight(), 1);
        EXPECT_EQ(faces.vFocus.GetWidth(), 1);
        EXPECT_EQ(faces.vFocus.GetHeight(), c.nFocusHeight) << c.nHeight;
    }
    const ShadeFaces faces = Build(20, 30, SHS_NOISE, 0, 10, 0, 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(faces.hFocus.GetPixelIndex(x, 0), x % 2 ? 255 : 0);
    // By stored row: the bottom row first.
    EXPECT_EQ(faces.vFocus.GetPixelIndex(0, 21), 0);
    EXPECT_EQ(faces.vFocus.GetPixelIndex(0, 20), 255);
}

TEST(ShadeFacesTest, PatternValues)
{
    struct Case
    {
        int nStyle, nGranularity, nRandom, nWidth, nHeight, x, yFromTop, nIndex;
    };
    // Shade steps divide by the full size: in four rows the top one is 3 x 255 / 4 = 191. With the
    // highest noise, column 1 of the vertical shade is 191 + 1 = 192.
    const Case cases[] = {
        {SHS_SOFTBUMP, 0, 0, 10, 10, 0, 0, 255},  // light at the top left
        {SHS_SOFTBUMP, 0, 0, 10, 10, 9, 9, 0},    // dark at the bottom right
        {SHS_SOFTBUMP, 0, 0, 10, 10, 0, 9, 131},
        {SHS_SOFTBUMP, 0, 0, 10, 10, 9, 0, 128},
        {SHS_SOFTBUMP, 20, 0, 10, 10, 9, 9, 0},   // clamped to idxmin, then noise -20 wraps
        {SHS_HSHADE, 0, 0, 4, 4, 0, 3, 0},        // bottom row
        {SHS_HSHADE, 0, 0, 4, 4, 0, 0, 191},      // top row
        {SHS_VSHADE, 0, 32767, 4, 1, 0, 0, 0},    // 255 plus the one step of noise wraps to 0
        {SHS_VSHADE, 0, 32767, 4, 1, 1, 0, 192},
        {SHS_NOISE, 0, 0, 4, 4, 2, 2, 128},
        {SHS_NOISE, 10, 0, 4, 4, 2, 2, 118},
        {99, 10, 0, 4, 4, 2, 2, 118},             // unknown styles are noise
    };
    for (const Case& c : cases)
    {
        const ShadeFaces faces = Build(c.nWidth, c.nHeight, c.nStyle, c.nGranularity, 20, 50, 0, Always(c.nRandom));
        EXPECT_EQ(faces.normal.GetPixelIndex(c.x, c.yFromTop), c.nIndex)
            << "style " << c.nStyle << " g " << c.nGranularity << " at " << c.x << "," << c.yFromTop;
    }
}

TEST(ShadeFacesTest, EveryStyleCopesWithTinyFaces)
{
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 engine(7);
    std::uniform_int_distribution<int> dist(0, 32767);
    const ShadeRandom random = [&] { return dist(engine); };
    // One-pixel widths and heights exercise the divisions and the focus lines at their smallest.
    // Only the sizes are checked, as the noise varies from pixel to pixel.
    for (int nStyle = 0; nStyle <= 9; ++nStyle)
        for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 1}, std::pair{1, 7}, std::pair{60, 24}})
        {
            const ShadeFaces faces = Build(w, h, nStyle, 8, 20, 50, RGB(0, 200, 0), random);
            EXPECT_EQ(faces.normal.GetWidth(), w);
            EXPECT_EQ(faces.down.GetHeight(), h);
        }
}
