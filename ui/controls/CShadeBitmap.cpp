/*
 * Builds and edits a bitmap whose header, palette and pixels lie in one byte vector, laid out as a
 * BMP file stores them after its file header. Create sizes the block and sets the geometry members
 * that all later offsets depend on, so it or Clone comes first. Pixel access takes y from the top
 * and turns it into a stored row counted from the bottom. Colours go through the palette for 1, 4
 * and 8 bits and straight into three bytes for 24. Drawing converts the block to a QImage on each
 * call, while the HSL functions work on plain colours and touch no bitmap.
 */
#include "ui/controls/CShadeBitmap.h"

#include "platform/CFile.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace
{
// Bytes are written one by one, low byte first, so the header does not depend on the machine's
// byte order.
void PutLe16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

int ColorCountFor(int nBitCount)
{
    switch (nBitCount)
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    // Zero means the pixels hold colours themselves; IsPaletted relies on it.
    default: return 0;
    }
}

int SquaredDistance(COLORREF a, COLORREF b)
{
    const int dr = GetRValue(a) - GetRValue(b);
    const int dg = GetGValue(a) - GetGValue(b);
    const int db = GetBValue(a) - GetBValue(b);
    // The root is not needed, as the distances are only compared with each other.
    return dr * dr + dg * dg + db * db;
}
} // namespace

void CShadeBitmap::FreeBlock()
{
    m_block.clear();
    m_nWidth = m_nHeight = m_nBitCount = m_nRowWidth = m_nNumColors = 0;
    m_nImageSize = 0;
}

std::uint8_t* CShadeBitmap::Create(int nWidth, int nHeight, int nBitsPerPixel)
{
    // The old picture is dropped even when the new size is refused, so a failed call leaves an
    // empty bitmap.
    FreeBlock();
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    // The depth is rounded up to a supported one: 2 becomes 4, 5 becomes 8, and anything above 8
    // becomes 24.
    const int nBitCount = nBitsPerPixel <= 1 ? 1 : nBitsPerPixel <= 4 ? 4 : nBitsPerPixel <= 8 ? 8 : 24;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBitCount = nBitCount;
    // Bits are rounded up to whole 32-bit words. Five pixels at 24 bits are 120 bits, which gives
    // 4 words or 16 bytes, one of them padding.
    m_nRowWidth = ((nWidth * nBitCount + 31) / 32) * 4;
    m_nNumColors = ColorCountFor(nBitCount);
    m_nImageSize = static_cast<std::uint32_t>(nHeight) * static_cast<std::uint32_t>(m_nRowWidth);

    // Palette and pixels start at zero, so a new paletted bitmap is black until its palette is
    // set.
    m_block.assign(kInfoHeaderSize + m_nNumColors * 4 + m_nImageSize, 0);
    std::uint8_t* h = m_block.data();
    PutLe32(h + 0, kInfoHeaderSize);
    PutLe32(h + 4, static_cast<std::uint32_t>(nWidth));
    // A positive height tells BMP readers that the bottom row comes first, which is how Row is
    // used.
    PutLe32(h + 8, static_cast<std::uint32_t>(nHeight));
    PutLe16(h + 12, 1);
    PutLe16(h + 14, static_cast<std::uint32_t>(nBitCount));
    PutLe32(h + 16, 0); // no compression
    PutLe32(h + 20, m_nImageSize);
    return m_block.data();
}

std::uint8_t* CShadeBitmap::Clone(const CShadeBitmap& source)
{
    // Without this check Create would free the source before it could be copied.
    if (&source == this)
        return IsEmpty() ? nullptr : m_block.data();
    // Create sets the geometry members. An empty source has width 0, so it fails here and leaves
    // this bitmap empty too.
    if (!Create(source.m_nWidth, source.m_nHeight, source.m_nBitCount))
        return nullptr;
    m_block = source.m_block;
    return m_block.data();
}

void CShadeBitmap::Clear(std::uint8_t value)
{
    if (IsEmpty())
        return;
    // Only the pixel bytes, padding included, are filled; header and palette stay. The value is a
    // raw byte: at 4 bits, 0x11 sets index 1 in both pixels of each byte.
    std::fill(m_block.begin() + kInfoHeaderSize + m_nNumColors * 4, m_block.end(), value);
}

std::uint8_t* CShadeBitmap::Palette() { return m_block.data() + kInfoHeaderSize; }
const std::uint8_t* CShadeBitmap::Palette() const { return m_block.data() + kInfoHeaderSize; }

// Takes the row as stored, with 0 at the bottom. Callers pass m_nHeight - y - 1, so in a picture
// 10 high the top line is stored row 9.
std::uint8_t* CShadeBitmap::Row(int nStoredRow)
{
    return Palette() + m_nNumColors * 4 + static_cast<std::size_t>(nStoredRow) * m_nRowWidth;
}

const std::uint8_t* CShadeBitmap::Row(int nStoredRow) const
{
    return Palette() + m_nNumColors * 4 + static_cast<std::size_t>(nStoredRow) * m_nRowWidth;
}

bool CShadeBitmap::IsInside(int x, int y) const
{
    return !IsEmpty() && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight;
}

QImage CShadeBitmap::ToImage() const
{
    if (IsEmpty())
        return {};
    if (m_nBitCount == 8)
    {
        QImage image(m_nWidth, m_nHeight, QImage::Format_Indexed8);
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
        {
            const COLORREF c = GetPaletteColor(i);
            table[i] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
        image.setColorTable(table);
        // Only the pixels of a row are copied, not its padding, so the two row widths need not
        // agree.
        for (int y = 0; y < m_nHeight; ++y)
            std::memcpy(image.scanLine(y), Row(m_nHeight - y - 1), static_cast<std::size_t>(m_nWidth));
        return image;
    }
    // Other depths go pixel by pixel through GetPixelColor, which is slower but handles packed
    // indexes and 24-bit colours alike.
    QImage image(m_nWidth, m_nHeight, QImage::Format_RGB32);
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
            image.setPixel(x, y, ToQColor(GetPixelColor(x, y)).rgb());
    return image;
}

bool CShadeBitmap::Draw(QPainter* pPainter, int x, int y) const
{
    if (IsEmpty() || !pPainter)
        return false;
    pPainter->drawImage(x, y, ToImage());
    return true;
}

bool CShadeBitmap::Stretch(QPainter* pPainter, int x, int y, int nWidth, int nHeight) const
{
    if (IsEmpty() || !pPainter)
        return false;
    // Colour-on-colour stretching: pixels are repeated or dropped, never mixed.
    const bool bSmooth = pPainter->testRenderHint(QPainter::SmoothPixmapTransform);
    // The painter belongs to the caller, so its smoothing hint is switched off for this one
    // drawing and then restored.
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    pPainter->drawImage(QRect(x, y, nWidth, nHeight), ToImage());
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform, bSmooth);
    return true;
}

void CShadeBitmap::SetPaletteIndex(int nIndex, int r, int g, int b)
{
    if (!IsPaletted() || nIndex < 0 || nIndex >= m_nNumColors)
        return;
    std::uint8_t* p = Palette() + nIndex * 4;
    // Entries are stored blue first, and each value keeps its low 8 bits.
    p[0] = static_cast<std::uint8_t>(b);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(r);
    p[3] = 0;
}

void CShadeBitmap::SetPaletteColor(int nIndex, COLORREF color)
{
    SetPaletteIndex(nIndex, GetRValue(color), GetGValue(color), GetBValue(color));
}

void CShadeBitmap::SetPaletteColor(int nIndex, RGBQUAD color)
{
    SetPaletteIndex(nIndex, color.rgbRed, color.rgbGreen, color.rgbBlue);
}

COLORREF CShadeBitmap::GetPaletteColor(int nIndex) const
{
    if (!IsPaletted() || nIndex < 0 || nIndex >= m_nNumColors)
        return 0;
    const std::uint8_t* p = Palette() + nIndex * 4;
    return RGB(p[2], p[1], p[0]);
}

// With 256 colours each index becomes its own grey level. With two, the last assignment makes
// entry 1 white, leaving black and white.
void CShadeBitmap::SetGrayPalette()
{
    if (!IsPaletted())
        return;
    for (int i = 0; i < m_nNumColors; ++i)
        SetPaletteIndex(i, i, i, i);
    SetPaletteIndex(0, 0, 0, 0);
    SetPaletteIndex(m_nNumColors - 1, 255, 255, 255);
}

void CShadeBitmap::BlendPalette(COLORREF color, int nPercent)
{
    if (!IsPaletted())
        return;
    const int p = std::min(nPercent, 100);
    // The channels are listed in storage order, so c indexes the entry and the colour alike.
    const int channel[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    for (int i = 0; i < m_nNumColors; ++i)
    {
        std::uint8_t* entry = Palette() + i * 4;
        // At 25 percent, a stored 100 and a wanted 200 give (100 * 75 + 200 * 25) / 100 = 125. The
        // result replaces the entry, so repeated calls move it further towards the colour.
        for (int c = 0; c < 3; ++c)
            entry[c] = static_cast<std::uint8_t>((entry[c] * (100 - p) + channel[c] * p) / 100);
    }
}

// 8-bit pixels are one byte each; 1- and 4-bit pixels are packed, high bits first, so that an
// index never lands outside its row.
void CShadeBitmap::SetPixelIndex(int x, int y, std::uint8_t index)
{
    if (!IsPaletted() || !IsInside(x, y))
        return;
    std::uint8_t* row = Row(m_nHeight - y - 1);
    if (m_nBitCount == 8)
    {
        row[x] = index;
        return;
    }
    const int nPerByte = 8 / m_nBitCount;
    // The leftmost pixel takes the highest bits. At 4 bits, x = 2 gives shift 4 and x = 3 gives
    // shift 0, both in byte 1.
    const int nShift = (nPerByte - 1 - x % nPerByte) * m_nBitCount;
    const std::uint8_t mask = static_cast<std::uint8_t>(((1 << m_nBitCount) - 1) << nShift);
    std::uint8_t& byte = row[x / nPerByte];
    // The neighbours in the byte are kept, and index bits too high for the depth are masked off.
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((index << nShift) & mask));
}

std::uint8_t CShadeBitmap::GetPixelIndex(int x, int y) const
{
    if (!IsPaletted() || !IsInside(x, y))
        return 0;
    const std::uint8_t* row = Row(m_nHeight - y - 1);
    if (m_nBitCount == 8)
        return row[x];
    const int nPerByte = 8 / m_nBitCount;
    const int nShift = (nPerByte - 1 - x % nPerByte) * m_nBitCount;
    // Uses the same shift as SetPixelIndex; the two must change together.
    return static_cast<std::uint8_t>((row[x / nPerByte] >> nShift) & ((1 << m_nBitCount) - 1));
}

int CShadeBitmap::NearestPaletteIndex(COLORREF color) const
{
    int nBest = 0;
    // -1 means that no entry has been compared yet.
    int nBestDistance = -1;
    for (int i = 0; i < m_nNumColors; ++i)
    {
        const int d = SquaredDistance(color, GetPaletteColor(i));
        if (d == 0)
            return i;
        // The strict comparison lets the lowest index win among equally near entries.
        if (nBestDistance < 0 || d < nBestDistance)
        {
            nBest = i;
            nBestDistance = d;
        }
    }
    return nBest;
}

void CShadeBitmap::SetPixelColor(int x, int y, COLORREF color)
{
    if (!IsInside(x, y))
        return;
    if (IsPaletted())
    {
        // This searches the palette for each pixel; code that already knows the index is quicker
        // with SetPixelIndex.
        SetPixelIndex(x, y, static_cast<std::uint8_t>(NearestPaletteIndex(color)));
        return;
    }
    std::uint8_t* p = Row(m_nHeight - y - 1) + x * 3;
    p[0] = static_cast<std::uint8_t>(GetBValue(color));
    p[1] = static_cast<std::uint8_t>(GetGValue(color));
    p[2] = static_cast<std::uint8_t>(GetRValue(color));
}

COLORREF CShadeBitmap::GetPixelColor(int x, int y) const
{
    // Outside the picture the answer is 0, which cannot be told from black.
    if (!IsInside(x, y))
        return 0;
    if (IsPaletted())
        return GetPaletteColor(GetPixelIndex(x, y));
    const std::uint8_t* p = Row(m_nHeight - y - 1) + x * 3;
    return RGB(p[2], p[1], p[0]);
}

int CShadeBitmap::SaveBMP(const std::string& strFileName) const
{
    if (strFileName.empty() || IsEmpty())
        return 0;
    // Only an existing file is written over; a missing one is not created.
    CFile file;
    if (!file.Open(strFileName, CFile::modeWrite))
        return 0;
    std::uint8_t header[kFileHeaderSize] = {'B', 'M'};
    PutLe32(header + 2, static_cast<std::uint32_t>(m_block.size() + kFileHeaderSize));
    // The offset from the file's start to the pixels: with 256 colours, 40 + 1024 + 14 = 1078.
    PutLe32(header + 10, static_cast<std::uint32_t>(kInfoHeaderSize + m_nNumColors * 4 + kFileHeaderSize));
    try
    {
        // The file is cut to nothing first, so a longer old file leaves no tail behind the new
        // picture.
        file.SetLength(0);
        file.Write(header, sizeof header);
        file.Write(m_block.data(), static_cast<unsigned>(m_block.size()));
        file.Close();
    }
    catch (const CFileException&)
    {
        file.Abort();
        return 0;
    }
    return 1;
}

namespace
{
constexpr int kHslMax = 240;
constexpr int kRgbMax = 255;
constexpr int kHueUndefined = kHslMax * 2 / 3;

// Gives one channel from its hue: rising from n1 to n2 over 0 to 40, n2 up to 120, falling back
// until 160, then n1. Adding kHslMax / 12, half the divisor, rounds the slopes.
int HueToRgb(int n1, int n2, int nHue)
{
    // The caller shifts the hue by a third of the circle either way, so one wrap is enough for
    // hues from 0 to 240.
    if (nHue < 0)
        nHue += kHslMax;
    if (nHue > kHslMax)
        nHue -= kHslMax;
    if (nHue < kHslMax / 6)
        return n1 + (((n2 - n1) * nHue + kHslMax / 12) / (kHslMax / 6));
    if (nHue < kHslMax / 2)
        return n2;
    if (nHue < kHslMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHslMax * 2 / 3 - nHue) + kHslMax / 12) / (kHslMax / 6));
    return n1;
}
} // namespace

void CShadeBitmap::RGBtoHSL(COLORREF color, int& nHue, int& nSaturation, int& nLightness)
{
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    nLightness = ((cMax + cMin) * kHslMax + kRgbMax) / (2 * kRgbMax);
    // Greys must leave here: delta is 0 and would be divided by below, and for black or white the
    // saturation's divisor is 0 as well.
    if (cMax == cMin)
    {
        nSaturation = 0;
        nHue = kHueUndefined;
        return;
    }
    const int delta = cMax - cMin;
    if (nLightness <= kHslMax / 2)
        nSaturation = (delta * kHslMax + (cMax + cMin) / 2) / (cMax + cMin);
    else
        nSaturation = (delta * kHslMax + (2 * kRgbMax - cMax - cMin) / 2) / (2 * kRgbMax - cMax - cMin);
    // Each value is the channel's distance from the maximum, scaled to a sixth of the circle, 0 to
    // 40.
    const int rDelta = ((cMax - r) * (kHslMax / 6) + delta / 2) / delta;
    const int gDelta = ((cMax - g) * (kHslMax / 6) + delta / 2) / delta;
    const int bDelta = ((cMax - b) * (kHslMax / 6) + delta / 2) / delta;
    // The largest channel picks the base hue: red 0, green 80, blue 160. For 255, 0, 128 the
    // difference is 20 - 40 = -20, which wraps to 220.
    if (r == cMax)
        nHue = bDelta - gDelta;
    else if (g == cMax)
        nHue = kHslMax / 3 + rDelta - bDelta;
    else
        nHue = 2 * kHslMax / 3 + gDelta - rDelta;
    if (nHue < 0)
        nHue += kHslMax;
    if (nHue > kHslMax)
        nHue -= kHslMax;
}

COLORREF CShadeBitmap::HSLtoRGB(int nHue, int nSaturation, int nLightness)
{
    if (nSaturation == 0)
    {
        const int v = nLightness * kRgbMax / kHslMax;
        return RGB(v, v, v);
    }
    // m2 is the highest channel level and m1 the lowest, both on the 240 scale. Hue 0, saturation
    // 240 and lightness 120 give 240 and 0, which become pure red.
    const int m2 = nLightness <= kHslMax / 2
                       ? (nLightness * (kHslMax + nSaturation) + kHslMax / 2) / kHslMax
                       : nLightness + nSaturation - (nLightness * nSaturation + kHslMax / 2) / kHslMax;
    const int m1 = 2 * nLightness - m2;
    auto channel = [&](int nHueOffset) {
        return (HueToRgb(m1, m2, nHue + nHueOffset) * kRgbMax + kHslMax / 2) / kHslMax;
    };
    // Red reads the hue a third of the circle ahead and blue a third behind.
    return RGB(channel(kHslMax / 3), channel(0), channel(-kHslMax / 3));
}

COLORREF CShadeBitmap::SwapRedBlue(COLORREF color)
{
    // The top byte is carried over, so a second call restores the original value.
    return RGB(GetBValue(color), GetGValue(color), GetRValue(color)) | (color & 0xFF000000u);
}
