// Typed values: each kind turns its default into text, reads through the core text read and
// turns the text back (IniValueText.h has the text forms).
#include "core/settings/CIniCache.h"

#include "core/settings/IniValueText.h"
#include "core/PointFont.h"

namespace
{
// A colour stored as this placeholder stands for the caller's default.
constexpr std::string_view kColorPlaceholder = "RRR,GGG,BBB";
// A font stored as this stands for the caller's default face and size.
constexpr std::string_view kFontNone = "None";
} // namespace

bool CIniCache::ReadBool(const Address& at, std::string_view key, bool defaultValue, bool create)
{
    return IniTextToBool(ReadText(at, key, IniBoolToText(defaultValue), create));
}

int CIniCache::ReadInt(const Address& at, std::string_view key, int defaultValue, bool create)
{
    return IniTextToInt(ReadText(at, key, IniIntToText(defaultValue), create));
}

double CIniCache::ReadDouble(const Address& at, std::string_view key, double defaultValue,
                             bool create)
{
    return IniTextToDouble(ReadText(at, key, IniDoubleToText(defaultValue), create));
}

COLORREF CIniCache::ReadColor(const Address& at, std::string_view key, COLORREF defaultValue,
                              bool create)
{
    const std::string defaultText = IniColorToText(defaultValue);
    const std::string text = ReadText(at, key, defaultText, create);
    return IniTextToColor(text == kColorPlaceholder ? defaultText : text);
}

void CIniCache::ReadFont(const Address& at, std::string_view key, LOGFONT& font,
                         std::string_view defaultFace, int defaultSize, bool create)
{
    // Never created as "None": with the create flag the font is written back whole below.
    const std::string text = ReadText(at, key, kFontNone, false);
    font = text == kFontNone ? CreatePointLogFont(defaultFace, defaultSize) : IniTextToFont(text);
    if (create)
        WriteFont(at, key, font);
}

RECT CIniCache::ReadRect(const Address& at, std::string_view key, const RECT& defaultValue,
                         bool create)
{
    return IniTextToRect(ReadText(at, key, IniRectToText(defaultValue), create));
}

void CIniCache::WriteFont(const Address& at, std::string_view key, const LOGFONT& font)
{
    WriteText(at, key, IniFontToText(font));
}

void CIniCache::WriteRect(const Address& at, std::string_view key, const RECT& rect)
{
    WriteText(at, key, IniRectToText(rect));
}
