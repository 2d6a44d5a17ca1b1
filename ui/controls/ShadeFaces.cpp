#include "ui/controls/ShadeFaces.h"

#include <algorithm>

namespace
{
int Blend(int a, int b, int nWeightOfB)
{
    return (a * (128 - nWeightOfB) + b * nWeightOfB) / 128;
}

void SetBlendEntry(CShadeBitmap& bitmap, int nIndex, COLORREF a, COLORREF b, int nWeightOfB)
{
    bitmap.SetPaletteIndex(nIndex, Blend(GetRValue(a), GetRValue(b), nWeightOfB),
                           Blend(GetGValue(a), GetGValue(b), nWeightOfB),
                           Blend(GetBValue(a), GetBValue(b), nWeightOfB));
}

// The pattern of the normal face: x from the left, y over the stored rows from the bottom.
class FacePainter
{
public:
    FacePainter(CShadeBitmap& bitmap, int nGranularity, const ShadeRandom& random)
        : m_bitmap(bitmap), m_random(random), m_W(bitmap.GetWidth()), m_H(bitmap.GetHeight()),
          m_g(nGranularity), m_idxMin(nGranularity), m_idxMax(255 - nGranularity),
          m_k(255 - 2 * nGranularity), m_grain(32767 / (nGranularity == 0 ? 1 : 2 * nGranularity))
    {
    }

    void Paint(int nStyle)
    {
        switch (nStyle)
        {
        case SHS_DIAGSHADE: PaintDiagonal(); break;
        case SHS_HSHADE: Each([&](int, int y) { return m_k * y / m_H + m_g; }); break;
        case SHS_VSHADE: Each([&](int x, int) { return (m_W - x) * m_k / m_W + m_g; }); break;
        case SHS_HBUMP: Each([&](int, int y) { return Bump(y * 255 / m_H - 127, 128 - m_g); }); break;
        case SHS_VBUMP: Each([&](int x, int) { return Bump((m_W - x) * 255 / m_W - 127, 128 - m_g); }); break;
        case SHS_SOFTBUMP: PaintSoftBump(); break;
        case SHS_HARDBUMP: PaintHardBump(); break;
        case SHS_METAL: PaintMetal(); break;
        default: PaintNoise(); break;
        }
    }

private:
    int Noise() const { return m_random() / m_grain - m_g; }
    int Rand() const { return m_random(); }

    std::uint8_t Get(int x, int y) const { return m_bitmap.GetPixelIndex(x, m_H - 1 - y); }
    void Put(int x, int y, int v) { m_bitmap.SetPixelIndex(x, m_H - 1 - y, static_cast<std::uint8_t>(v)); }
    // Sets the value, then adds noise modulo 256.
    void Set(int x, int y, int v)
    {
        Put(x, y, v);
        Put(x, y, Get(x, y) + Noise());
    }

    template <class F> void Each(F value)
    {
        for (int y = 0; y < m_H; ++y)
            for (int x = 0; x < m_W; ++x)
                Set(x, y, value(x, y));
    }

    static int Bump(int t, int nAmplitude) { return nAmplitude * (t * t * t / 16384) / 128 + 128; }

    void PaintDiagonal()
    {
        const int k = m_k / 2;
        Each([&](int x, int y) { return k * y / m_H + m_g + (m_W - x) * k / m_W; });
    }

    void PaintSoftBump()
    {
        Each([&](int x, int y) {
            const int a = y * 255 / m_H - 127;
            const int t = (m_W - x) * 255 / m_W - 127;
            const int s = a * a * a / 16384 + t * t * t / 16384;
            return std::clamp((128 - m_g) * s / 128 + 128, m_idxMin, m_idxMax);
        });
    }

    void PaintHardBump()
    {
        Each([&](int, int y) { return Bump(y * 255 / m_H - 127, 128 - 2 * m_g); });
        const int e = std::min(m_W / 6, 16);
        const int q = m_H * m_H / 4;
        if (e == 0 || q == 0)
            return; // too small a face for the rim
        for (int y = 0; y < m_H; ++y)
            for (int x = 0; x < m_W; ++x)
            {
                const int a = y - m_H / 2;
                const int t = x - m_W / 2;
                const int u = m_W / 2 + a * a * e / q - e;
                if (u < t)
                    Put(x, y, m_idxMin + (m_W - x) * 128 / e);
                if (t + u < 0)
                    Put(x, y, m_idxMax - x * 128 / e);
                Put(x, y, Get(x, y) + Noise());
            }
    }

    void PaintMetal()
    {
        m_bitmap.Clear(0);
        const int nStepX = std::max(1, 32767 / m_W);
        const int nStepY = std::max(1, 32767 / m_H);
        const int nStepLength = std::max(1, 32767 / std::min(m_W, m_H));
        for (int n = 0; n < 200; ++n)
        {
            const int x0 = Rand() / nStepX;
            const int y0 = Rand() / nStepY;
            const int nLength = Rand() / nStepLength / 2;
            const int nIndex = Rand() / (32767 / 40);
            for (int i = 0; i < nLength; ++i)
            {
                // Scratches, in coordinates from the top.
                if (x0 - i > 0 && y0 + i < m_H)
                    m_bitmap.SetPixelIndex(x0 - i, y0 + i, static_cast<std::uint8_t>(nIndex));
                if (x0 + i < m_W && y0 - i > 0)
                    m_bitmap.SetPixelIndex(m_W + i - x0, y0 - i, static_cast<std::uint8_t>(nIndex));
            }
        }
        const int k = (m_idxMax - m_idxMin - 40) / 2;
        for (int y = 0; y < m_H; ++y)
            for (int x = 0; x < m_W; ++x)
                Put(x, y, Get(x, y) + k * y / m_H + (m_W - x) * k / m_W + Rand() / m_grain);
    }

    void PaintNoise()
    {
        for (int y = 0; y < m_H; ++y)
            for (int x = 0; x < m_W; ++x)
                Put(x, y, Rand() / m_grain - m_g + 128);
    }

    CShadeBitmap& m_bitmap;
    const ShadeRandom& m_random;
    const int m_W;
    const int m_H;
    const int m_g;
    const int m_idxMin;
    const int m_idxMax;
    const int m_k;
    const int m_grain;
};
} // namespace

void SetShadePalette(CShadeBitmap& bitmap, const ShadeColors& colors)
{
    for (int i = 0; i <= 128; ++i)
        SetBlendEntry(bitmap, i, colors.crShadow, colors.crFace, i);
    for (int i = 1; i <= 128; ++i)
        SetBlendEntry(bitmap, 127 + i, colors.crFace, colors.crHighlight, i);
}

void BuildShadeFaces(ShadeFaces& faces, int nWidth, int nHeight, int nFocusMargin, int nShadeStyle,
                     int nGranularity, int nHighlight, int nColoring, COLORREF crTint,
                     const ShadeColors& colors, const ShadeRandom& random)
{
    const int m = nFocusMargin;
    faces.hFocus.Create(nWidth - 2 * m >= 2 ? nWidth - 2 * m - 1 : 1, 1, 8);
    faces.vFocus.Create(1, nHeight - 2 * m > 0 ? nHeight - 2 * m : 1, 8);
    faces.normal.Create(nWidth, nHeight, 8);
    SetShadePalette(faces.hFocus, colors);
    SetShadePalette(faces.vFocus, colors);
    SetShadePalette(faces.normal, colors);
    faces.normal.BlendPalette(crTint, nColoring);

    // Dotted focus lines of shadow and highlight.
    for (int x = 0; x < faces.hFocus.GetWidth(); ++x)
        faces.hFocus.SetPixelIndex(x, 0, x % 2 == 0 ? 0 : 255);
    const int nFocusRows = faces.vFocus.GetHeight();
    for (int y = 0; y < nFocusRows; ++y)
        faces.vFocus.SetPixelIndex(0, nFocusRows - 1 - y, y % 2 == 0 ? 0 : 255);

    if (!faces.normal.IsEmpty())
        FacePainter(faces.normal, std::clamp(nGranularity, 0, 255), random).Paint(nShadeStyle);

    faces.disabled.Clone(faces.normal);
    faces.over.Clone(faces.normal);
    faces.over.BlendPalette(colors.crHover, nHighlight);
    faces.down.Clone(faces.over);
}
