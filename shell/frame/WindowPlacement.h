#pragma once

#include "core/settings/IniTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Show commands as stored in "WindowPos" (the station's files keep the original numbers).
constexpr uint32_t SW_SHOWNORMAL = 1;
constexpr uint32_t SW_SHOWMINIMIZED = 2;
constexpr uint32_t SW_SHOWMAXIMIZED = 3;

// Placement flags of "WindowPos".
constexpr uint32_t WPF_SETMINPOSITION = 1;
constexpr uint32_t WPF_RESTORETOMAXIMIZED = 2;

struct POINT
{
    int32_t x = -1;
    int32_t y = -1;

    bool operator==(const POINT&) const = default;
};

// Where a frame sits: its normal rectangle (in its MDI area) and whether it is shown minimized
// or maximized. The positions of the minimized and maximized states are only carried along.
struct WINDOWPLACEMENT
{
    uint32_t length = sizeof(WINDOWPLACEMENT);
    uint32_t flags = 0;
    uint32_t showCmd = SW_SHOWNORMAL;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;

    bool operator==(const WINDOWPLACEMENT&) const = default;
};

// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d": flags, show command, minimized x and y, maximized x and y,
// normal left, top, right, bottom.
std::string FormatWindowPos(const WINDOWPLACEMENT& placement);
// Nothing unless all ten numbers are there.
std::optional<WINDOWPLACEMENT> ParseWindowPos(std::string_view text);

// "FontData": height, width, escapement, orientation, weight, then the eight byte fields.
std::string FormatFontData(const LOGFONT& font);
// The thirteen numbers into font (byte fields take the low 8 bits); false with fewer, and the
// face is left alone.
bool ParseFontData(std::string_view text, LOGFONT& font);

// "Margins" are stored top, left, bottom, right.
std::string FormatMargins(const RECT& margins);
std::optional<RECT> ParseMargins(std::string_view text);

// A value the frames store counts as absent when empty or "None" in any letter case.
bool IsAbsentValue(std::string_view text);

// The shared section whose values stand in for a frame section without its own: "Filelog3"
// falls back to "CommonFilelog". Other names give themselves.
std::string CommonSectionFor(const std::string& section);
