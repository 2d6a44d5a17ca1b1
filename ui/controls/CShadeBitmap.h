#pragma once

#include "ui/ColorRef.h"

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QImage;

// One palette entry as it is stored in a bitmap: blue, green, red, reserved.
struct RGBQUAD
{
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

// A device-independent bitmap in one memory block: the 40-byte info header, the palette and the
// pixel rows, bottom row first, each row padded to 4 bytes. The shaded button's faces are 8-bit
// pictures of this kind. An empty bitmap draws nothing and ignores writes.
class CShadeBitmap
{
public:
    static constexpr int kInfoHeaderSize = 40;
    static constexpr int kFileHeaderSize = 14;

    std::uint8_t* Create(int nWidth, int nHeight, int nBitsPerPixel);
    std::uint8_t* Clone(const CShadeBitmap& source);
    void Clear(std::uint8_t value);
    bool IsEmpty() const { return m_block.empty(); }

    bool Draw(QPainter* pPainter, int x, int y) const;
    bool Stretch(QPainter* pPainter, int x, int y, int nWidth, int nHeight) const;
    // The picture as an image, for painting; a null image when empty.
    QImage ToImage() const;

    void SetPaletteIndex(int nIndex, int r, int g, int b);
    void SetPaletteColor(int nIndex, COLORREF color);
    void SetPaletteColor(int nIndex, RGBQUAD color);
    COLORREF GetPaletteColor(int nIndex) const;
    void SetGrayPalette();
    void BlendPalette(COLORREF color, int nPercent);

    void SetPixelIndex(int x, int y, std::uint8_t index);
    std::uint8_t GetPixelIndex(int x, int y) const;
    void SetPixelColor(int x, int y, COLORREF color);
    COLORREF GetPixelColor(int x, int y) const;

    // Writes a bitmap file over an existing file; 1 on success, 0 otherwise.
    int SaveBMP(const std::string& strFileName) const;

    // Hue, saturation and lightness on a 0..240 scale; grey has saturation 0 and hue 160.
    static void RGBtoHSL(COLORREF color, int& nHue, int& nSaturation, int& nLightness);
    static COLORREF HSLtoRGB(int nHue, int nSaturation, int nLightness);
    static COLORREF SwapRedBlue(COLORREF color);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBitsPerPixel() const { return m_nBitCount; }
    int GetRowWidth() const { return m_nRowWidth; }
    int GetNumColors() const { return m_nNumColors; }
    const std::vector<std::uint8_t>& GetBlock() const { return m_block; }

private:
    bool IsPaletted() const { return !m_block.empty() && m_nNumColors > 0; }
    bool IsInside(int x, int y) const;
    std::uint8_t* Palette();
    const std::uint8_t* Palette() const;
    std::uint8_t* Row(int nStoredRow);
    const std::uint8_t* Row(int nStoredRow) const;
    int NearestPaletteIndex(COLORREF color) const;
    void FreeBlock();

    std::vector<std::uint8_t> m_block;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitCount = 0;
    int m_nRowWidth = 0;
    int m_nNumColors = 0;
    std::uint32_t m_nImageSize = 0;
};
