#include "library/IndexFields.h"

#include <fmt/printf.h>

#include <algorithm>

std::string FormatIndexFileSize(uint64_t bytes)
{
    if (bytes < 1000000)
        return fmt::sprintf("%3u KB", (bytes + 500) / 1000);
    if (bytes < 1000000000)
        return fmt::sprintf("%3u MB", (bytes + 500000) / 1000000);
    return fmt::sprintf("%3u GB", (bytes + 500000000) / 1000000000);
}

int64_t ParseIndexFileSize(std::string_view text)
{
    size_t pos = text.find_first_not_of(' ');
    int64_t count = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        count = std::min<int64_t>(count * 10 + (text[pos] - '0'), INT64_MAX / 10000000000);
    const char unit = pos + 1 < text.size() ? text[pos + 1] : 'K';
    switch (unit)
    {
    case 'K': return count * 1000;
    case 'M': return count * 1000000;
    case 'G': return count * 1000000000;
    default: return 0;
    }
}

std::string FormatIndexLength(int64_t ms)
{
    return fmt::sprintf("%02d:%02d:%02d.%02d", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, (ms / 10) % 100);
}

std::string FormatIndexAttributes(const FOLDER_ENTRY& entry)
{
    return fmt::sprintf("%c%c%c%c", ' ', entry.bReadOnly ? 'R' : ' ', entry.bHidden ? 'H' : ' ', ' ');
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

std::string ExtensionAfterLastDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string LowerExtensionWithDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : LowerCaseText(name.substr(dot));
}

bool HasTemporaryTail(const std::string& name)
{
    const std::string tail = LowerCaseText(name.size() > 8 ? name.substr(name.size() - 8) : name);
    return tail.starts_with(".tmp.") || (tail.size() > 4 && tail.substr(4) == ".tmp");
}

std::string SidecarName(const std::string& name)
{
    return name.substr(0, name.rfind('.')) + ".mtx";
}

std::string LowerCaseText(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
