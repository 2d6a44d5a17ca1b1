#pragma once

#include "core/settings/IniTypes.h"

#include <string_view>

// Font sizes in points turned into pixel heights for the screen. The windows layer sets the
// screen's vertical resolution at start-up; until then a 96 dots-per-inch screen is assumed.

constexpr int kDefaultScreenPixelsPerInch = 96;

void SetScreenPixelsPerInch(int pixelsPerInch);
int GetScreenPixelsPerInch();

// The negative character height in pixels of a font of that many points on the screen:
// -(points × pixels per inch ÷ 72), rounded.
int PointSizeToHeight(int points);

// The description of a screen font of the face and size (tenths of a point): the height for the
// screen, the default character set, every other field 0.
LOGFONT CreatePointLogFont(std::string_view faceName, int tenthsOfPoint);
