#pragma once

#include "core/settings/IniTypes.h"

#include <string_view>

class CIniCache;

// A window's display font kept in its settings section as two keys: "FontName" (the face) and
// "FontData" (the 13 numbers of the font, "None" when not chosen yet).

// Rebuilds the font from the section of the default settings file and writes both keys back, so
// that they exist afterwards. The face always comes from "FontName" ("Courier New" when
// missing); the default face and size (tenths of a point) shape the other fields only when
// "FontData" does not hold 13 numbers, and the result is then false.
bool LoadFontFromIni(CIniCache& ini, LOGFONT& font, std::string_view section,
                     std::string_view defaultFace, int defaultSize);
// Writes the font's numbers to "FontData" and its face to "FontName".
void SaveFontToIni(CIniCache& ini, const LOGFONT& font, std::string_view section);
