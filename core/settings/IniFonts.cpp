/*
 * Turns a LOGFONT into a section's two text values and back. A load fetches both strings, scans
 * the numbers, and either rebuilds the font from them or takes the default point font; it then
 * sets the face and passes the result to the save, so every load also writes. The number text
 * carries no field names, so the save must print the fields in the order in which the rebuild
 * assigns them.
 */
#include "core/settings/IniFonts.h"

#include "core/settings/CIniCache.h"
#include "core/settings/IniValueText.h"
#include "core/PointFont.h"

#include <fmt/printf.h>

namespace
{
constexpr int kFontNumberCount = 13;

// Reads "%d,%d,...": each number after optional white space, the numbers separated by single
// commas; stops at the first mismatch. Returns how many numbers were read.
int ScanFontNumbers(std::string_view text, int32_t (&numbers)[kFontNumberCount])
{
    size_t pos = 0;
    int count = 0;
    for (; count < kFontNumberCount; ++count)
    {
        if (count > 0)
        {
            // White space is skipped after a comma but not before one: "12, 5" gives two numbers,
            // "12 ,5" only one.
            if (pos >= text.size() || text[pos] != ',')
                break;
            ++pos;
        }
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        size_t end = pos;
        if (end < text.size() && (text[end] == '-' || text[end] == '+'))
            ++end;
        const size_t digits = end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        // A sign without digits ends the scan too, so "7,-" returns 1.
        if (end == digits)
            break;
        numbers[count] = IniTextToInt(text.substr(pos, end - pos));
        pos = end;
    }
    return count;
}

LOGFONT FontFromNumbers(const int32_t (&n)[kFontNumberCount])
{
    LOGFONT font;
    font.lfHeight = n[0];
    font.lfWidth = n[1];
    font.lfEscapement = n[2];
    font.lfOrientation = n[3];
    font.lfWeight = n[4];
    // The byte fields keep only the low eight bits of their number: 256 becomes 0.
    font.lfItalic = static_cast<uint8_t>(n[5]);
    font.lfUnderline = static_cast<uint8_t>(n[6]);
    font.lfStrikeOut = static_cast<uint8_t>(n[7]);
    font.lfCharSet = static_cast<uint8_t>(n[8]);
    font.lfOutPrecision = static_cast<uint8_t>(n[9]);
    font.lfClipPrecision = static_cast<uint8_t>(n[10]);
    font.lfQuality = static_cast<uint8_t>(n[11]);
    font.lfPitchAndFamily = static_cast<uint8_t>(n[12]);
    return font;
}
} // namespace

bool LoadFontFromIni(CIniCache& ini, LOGFONT& font, std::string_view section,
                     std::string_view defaultFace, int defaultSize)
{
    const std::string face = ini.GetString(section, "FontName", "Courier New", true);
    const std::string data = ini.GetString(section, "FontData", "None", false);
    int32_t numbers[kFontNumberCount] = {};
    // A partial scan is dropped whole: twelve numbers give the default font, while text after the
    // thirteenth is ignored.
    const bool scanned = data != "None" && ScanFontNumbers(data, numbers) == kFontNumberCount;
    font = scanned ? FontFromNumbers(numbers) : CreatePointLogFont(defaultFace, defaultSize);
    // Runs after either choice, so the stored face replaces defaultFace as well.
    SetLogFontFaceName(font, face);
    SaveFontToIni(ini, font, section);
    return scanned;
}

void SaveFontToIni(CIniCache& ini, const LOGFONT& f, std::string_view section)
{
    ini.PutString(section, "FontData",
                  fmt::sprintf("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", f.lfHeight, f.lfWidth,
                               f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic,
                               f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                               f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily));
    ini.PutString(section, "FontName", f.lfFaceName);
}
