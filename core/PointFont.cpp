#include "core/PointFont.h"

#include "core/settings/IniValueText.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace
{
// The screen's resolution, as the display reports it: one value for the whole program.
std::atomic<int> g_screenPixelsPerInch{kDefaultScreenPixelsPerInch};

constexpr uint8_t kDefaultCharSet = 1;

// a × b ÷ c rounded half away from zero, in 64 bits.
int MulDiv(int a, int b, int c)
{
    const int64_t product = static_cast<int64_t>(a) * b;
    const int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}
} // namespace

void SetScreenPixelsPerInch(int pixelsPerInch)
{
    if (pixelsPerInch > 0)
        g_screenPixelsPerInch.store(pixelsPerInch);
}

int GetScreenPixelsPerInch()
{
    return g_screenPixelsPerInch.load();
}

int PointSizeToHeight(int points)
{
    return -MulDiv(points, GetScreenPixelsPerInch(), 72);
}

LOGFONT CreatePointLogFont(std::string_view faceName, int tenthsOfPoint)
{
    LOGFONT font;
    font.lfHeight = -std::abs(MulDiv(GetScreenPixelsPerInch(), tenthsOfPoint, 720));
    font.lfCharSet = kDefaultCharSet;
    SetLogFontFaceName(font, faceName);
    return font;
}
