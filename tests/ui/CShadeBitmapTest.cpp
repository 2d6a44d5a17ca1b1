/*
 * Checks a bitmap kept as one memory block: a 40-byte header, a palette of four bytes per colour,
 * then the rows from the bottom up. The tests compare the pixel and palette calls, which count
 * rows from the top, with the raw bytes of that block. The last tests save the block behind a
 * 14-byte file header and read the file back byte by byte.
 */
#include "ui/controls/CShadeBitmap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
std::vector<unsigned char> ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
    // vector.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned ReadLe32(const std::vector<unsigned char>& bytes, size_t at)
{
    // The top byte is made unsigned before the shift, since a value of 128 or more moved by 24
    // would not fit a signed int. The caller must make sure that four bytes exist from at onwards.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | unsigned(bytes[at + 3]) << 24;
}
} // namespace

TEST(CShadeBitmapTest, CreateRoundsTheDepthAndPadsRows)
{
    struct Case
    {
        int nWidth, nBitsAsked, nBits, nColors, nRowWidth;
    };
    // Depths go up to the next of 1, 4, 8 and 24, and anything above 8 here, even 32, becomes 24.
    // Rows are padded to four bytes: 33 pixels of 1 bit need 5 bytes and take 8, and 3 pixels of
    // 24 bits need 9 and take 12.
    const Case cases[] = {
        {3, 0, 1, 2, 4}, {33, 1, 1, 2, 8}, {5, 3, 4, 16, 4}, {9, 4, 4, 16, 8},
        {7, 5, 8, 256, 8}, {3, 16, 24, 0, 12}, {4, 32, 24, 0, 12},
    };
    for (const Case& c : cases)
    {
        CShadeBitmap bitmap;
        ASSERT_NE(bitmap.Create(c.nWidth, 2, c.nBitsAsked), nullptr);
        EXPECT_EQ(bitmap.GetBitsPerPixel(), c.nBits) << c.nBitsAsked;
        EXPECT_EQ(bitmap.GetNumColors(), c.nColors) << c.nBitsAsked;
        EXPECT_EQ(bitmap.GetRowWidth(), c.nRowWidth) << c.nWidth << "x" << c.nBits;
        EXPECT_EQ(bitmap.GetBlock().size(), size_t(40 + 4 * c.nColors + 2 * c.nRowWidth));
    }
    // A width of 0 yields no picture. Pixel calls on it must then do nothing and read 0.
    CShadeBitmap empty;
    EXPECT_EQ(empty.Create(0, 5, 8), nullptr);
    EXPECT_TRUE(empty.IsEmpty());
    empty.SetPixelIndex(0, 0, 1);
    EXPECT_EQ(empty.GetPixelIndex(0, 0), 0);
}

TEST(CShadeBitmapTest, PixelsCountFromTheTopLeftOverBottomUpRows)
{
    CShadeBitmap bitmap;
    bitmap.Create(3, 2, 8);
    bitmap.SetPixelIndex(2, 0, 7); // top row is stored last
    bitmap.SetPixelIndex(0, 1, 9);
    bitmap.SetPixelIndex(3, 0, 1); // outside: ignored
    const auto& block = bitmap.GetBlock();
    // The pixels start after the header and 256 palette entries. Each 3-pixel row takes 4 bytes,
    // so the top row's pixel 2 is at offset 4 + 2.
    const size_t pixels = 40 + 256 * 4;
    EXPECT_EQ(block[pixels + 0], 9);
    EXPECT_EQ(block[pixels + 4 + 2], 7);
    EXPECT_EQ(bitmap.GetPixelIndex(2, 0), 7);
    EXPECT_EQ(bitmap.GetPixelIndex(-1, 0), 0);
}

TEST(CShadeBitmapTest, PackedPixelsStayInsideTheirRow)
{
    for (int nBits : {1, 4})
    {
        CShadeBitmap bitmap;
        // Nine pixels make the last one start a new byte at either depth, after 8 bits or after
        // 32. Alternating the highest index with 0 shows whether a write disturbs a neighbour in
        // the same byte.
        bitmap.Create(9, 2, nBits);
        const auto before = bitmap.GetBlock();
        const int nMax = (1 << nBits) - 1;
        for (int x = 0; x < 9; ++x)
            bitmap.SetPixelIndex(x, 0, static_cast<uint8_t>(x % 2 ? nMax : 0));
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(bitmap.GetPixelIndex(x, 0), x % 2 ? nMax : 0) << nBits << " bits, x " << x;
        // The bottom stored row (y = 1) is untouched.
        const size_t rowStart = 40 + 4 * bitmap.GetNumColors();
        for (int i = 0; i < bitmap.GetRowWidth(); ++i)
            EXPECT_EQ(bitmap.GetBlock()[rowStart + i], before[rowStart + i]);
    }
}

TEST(CShadeBitmapTest, PaletteBlendsAndPixelColoursPickTheNearestEntry)
{
    CShadeBitmap bitmap;
    bitmap.Create(2, 2, 8);
    bitmap.SetGrayPalette();
    EXPECT_EQ(bitmap.GetPaletteColor(0), RGB(0, 0, 0));
    EXPECT_EQ(bitmap.GetPaletteColor(100), RGB(100, 100, 100));
    EXPECT_EQ(bitmap.GetPaletteColor(255), RGB(255, 255, 255));
    EXPECT_EQ(bitmap.GetPaletteColor(256), 0u);

    // Entry 41 differs by 1, 0 and 1, which is closer than 40 or 42. Reading the colour back gives
    // the entry's colour, not the one asked for.
    bitmap.SetPixelColor(0, 0, RGB(40, 41, 42));
    EXPECT_EQ(bitmap.GetPixelIndex(0, 0), 41);
    EXPECT_EQ(bitmap.GetPixelColor(0, 0), RGB(41, 41, 41));

    // Half of each: entry 100 becomes (100 + 200) / 2 = 150 in red, 50 in green and 100 in blue.
    bitmap.BlendPalette(RGB(200, 0, 100), 50);
    EXPECT_EQ(bitmap.GetPaletteColor(100), RGB(150, 50, 100));
    bitmap.BlendPalette(RGB(10, 20, 30), 250); // above 100 counts as 100
    EXPECT_EQ(bitmap.GetPaletteColor(7), RGB(10, 20, 30));

    RGBQUAD quad;
    quad.rgbRed = 1;
    quad.rgbGreen = 2;
    quad.rgbBlue = 3;
    bitmap.SetPaletteColor(5, quad);
    EXPECT_EQ(bitmap.GetPaletteColor(5), RGB(1, 2, 3));

    CShadeBitmap truecolor;
    truecolor.Create(2, 2, 24);
    truecolor.SetPixelColor(1, 1, RGB(10, 20, 30));
    EXPECT_EQ(truecolor.GetPixelColor(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(truecolor.GetBlock()[40 + 3], 30); // blue first, bottom row first
}

TEST(CShadeBitmapTest, HueSaturationLightnessOnTheTwoFortyScale)
{
    int h = 0, s = 0, l = 0;
    // Grey has no hue of its own and reports 160, the same value as pure blue further down. Only
    // the saturation of 0 tells them apart.
    CShadeBitmap::RGBtoHSL(RGB(128, 128, 128), h, s, l);
    EXPECT_EQ(h, 160);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 120);

    // Each colour has one channel at 255 and one at 0, which gives full saturation and half
    // lightness, and converts back without rounding loss.
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)})
    {
        CShadeBitmap::RGBtoHSL(c, h, s, l);
        EXPECT_EQ(s, 240);
        EXPECT_EQ(l, 120);
        EXPECT_EQ(CShadeBitmap::HSLtoRGB(h, s, l), c);
    }
    CShadeBitmap::RGBtoHSL(RGB(0, 0, 255), h, s, l);
    EXPECT_EQ(h, 160);
    EXPECT_EQ(CShadeBitmap::SwapRedBlue(RGB(1, 2, 3)), RGB(3, 2, 1));
}

class SaveBMPTest : public ::testing::Test
{
protected:
    std::string PathOf(const char* name) const { return m_dir.filePath(name).toStdString(); }
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // SaveBMP opens the file.
    void Touch(const std::string& path, const char* content) const { std::ofstream(path) << content; }

    QTemporaryDir m_dir;
};

TEST_F(SaveBMPTest, WritesTheFileHeaderAndBlockOverAnExistingFile)
{
    CShadeBitmap bitmap;
    bitmap.Create(3, 2, 8);
    bitmap.SetGrayPalette();
    bitmap.SetPixelIndex(0, 1, 200);
    const std::string path = PathOf("face.bmp");
    // SaveBMP writes only over a file that already exists, so one is made first.
    Touch(path, "an older and much longer content than the header alone ...");

    ASSERT_EQ(bitmap.SaveBMP(path), 1);
    const auto bytes = ReadAll(path);
    // Stops the test on a wrong size, so the fixed offsets below stay inside the vector. Here it
    // is 40 + 1024 + 2 * 4 + 14 = 1086 bytes.
    ASSERT_EQ(bytes.size(), bitmap.GetBlock().size() + 14);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(ReadLe32(bytes, 2), bytes.size());
    EXPECT_EQ(ReadLe32(bytes, 6), 0u);
    EXPECT_EQ(ReadLe32(bytes, 10), 40u + 1024u + 14u);
    EXPECT_EQ(ReadLe32(bytes, 14), 40u);
    EXPECT_EQ(ReadLe32(bytes, 18), 3u);
    EXPECT_EQ(ReadLe32(bytes, 22), 2u);
    EXPECT_EQ(bytes[14 + 40 + 1024], 200); // first pixel of the bottom row
}

TEST_F(SaveBMPTest, FailsWithoutAnExistingFileANameOrAPicture)
{
    CShadeBitmap bitmap;
    bitmap.Create(2, 2, 24);
    const std::string missing = PathOf("missing.bmp");
    EXPECT_EQ(bitmap.SaveBMP(missing), 0);
    // The failed call must not leave a new file behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
    EXPECT_EQ(bitmap.SaveBMP(""), 0);

    const std::string existing = PathOf("old.bmp");
    Touch(existing, "x");
    // The target exists this time, so it is the empty picture that makes the call fail.
    EXPECT_EQ(CShadeBitmap().SaveBMP(existing), 0);
    ASSERT_EQ(bitmap.SaveBMP(existing), 1);
    EXPECT_EQ(ReadLe32(ReadAll(existing), 10), 54u); // no palette in a 24-bit picture
}
