/*
 * Turns file sizes, lengths, attributes and names into the text fields of an index, and reads a
 * size field back. The extension and temporary-name rules work from the end of the name, and those
 * that ignore letter case go through LowerCaseText. No function keeps state between calls.
 */
#include "library/IndexFields.h"

#include "core/DecimalText.h"

#include <algorithm>

// "%3u KB", MB or GB.
std::string FormatIndexFileSize(uint64_t bytes)
{
    std::string text;
    // Adding half a unit before the division rounds to the nearest: 1,499,999 gives 1 MB and
    // 1,500,000 gives 2 MB.
    if (bytes < 1000000)
        AppendSpacePadded(text, (bytes + 500) / 1000, 3), text += " KB";
    else if (bytes < 1000000000)
        AppendSpacePadded(text, (bytes + 500000) / 1000000, 3), text += " MB";
    else
        AppendSpacePadded(text, (bytes + 500000000) / 1000000000, 3), text += " GB";
    return text;
}

int64_t ParseIndexFileSize(std::string_view text)
{
    size_t pos = text.find_first_not_of(' ');
    int64_t count = 0;
    // The cap keeps the count times the largest unit within 64 bits, however many digits the text
    // has.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        count = std::min<int64_t>(count * 10 + (text[pos] - '0'), INT64_MAX / 10000000000);
    // In " 12 MB" the digits end at index 3, so index 4 holds the unit.
    const char unit = pos + 1 < text.size() ? text[pos + 1] : 'K';
    switch (unit)
    {
    case 'K': return count * 1000;
    case 'M': return count * 1000000;
    case 'G': return count * 1000000000;
    default: return 0;
    }
}

// "%02d:%02d:%02d.%02d"
std::string FormatIndexLength(int64_t ms)
{
    // Each part is rounded down: 3,723,456 ms becomes 01:02:03.45.
    std::string text;
    text.reserve(11);
    AppendZeroPadded(text, ms / 3600000, 2);
    text += ':';
    AppendZeroPadded(text, (ms / 60000) % 60, 2);
    text += ':';
    AppendZeroPadded(text, (ms / 1000) % 60, 2);
    text += '.';
    AppendZeroPadded(text, (ms / 10) % 100, 2);
    return text;
}

std::string FormatIndexAttributes(const FOLDER_ENTRY& entry)
{
    return {' ', entry.bReadOnly ? 'R' : ' ', entry.bHidden ? 'H' : ' ', ' '};
}

std::string SanitizeIndexName(std::string name)
{
    for (char& c : name)
        if (c == ':' || c == ',' || c == '/' || c == '\\' || c == '"')
            c = '-';
    return name;
}

std::string IndexFieldText(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '_');
    return text;
}

std::string_view ExtensionViewAfterLastDot(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string ExtensionAfterLastDot(const std::string& name)
{
    return std::string(ExtensionViewAfterLastDot(name));
}

std::string LowerExtensionWithDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : LowerCaseText(name.substr(dot));
}

bool HasTemporaryTail(const std::string& name)
{
    const std::string tail = LowerCaseText(name.size() > 8 ? name.substr(name.size() - 8) : name);
    // "song.tmp.wav" matches by its tail ".tmp.wav", "song.tmp" by its last four characters; the
    // length test keeps substr within the text.
    return tail.starts_with(".tmp.") || (tail.size() > 4 && tail.substr(4) == ".tmp");
}

std::string SidecarName(const std::string& name)
{
    // Without a dot rfind gives npos, and substr then takes the whole name.
    return name.substr(0, name.rfind('.')) + ".mtx";
}

std::string LowerCaseText(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
