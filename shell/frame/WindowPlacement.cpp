/*
 * Converts window placements, fonts and margins to and from the comma-separated text kept in the
 * settings, and picks the section to fall back to. The three parsers share ScanNumbers and accept
 * a text only when it yields the full count of numbers, so a damaged value is refused as a whole.
 * Each parser must keep the field order of its formatter.
 */
#include "shell/frame/WindowPlacement.h"

#include "core/PathText.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <vector>

namespace
{

// The leading comma-separated decimal numbers of the text, as a scanf of "%d,%d,..." reads
// them: blanks before a number are skipped, the first field that is no number ends the scan.
std::vector<int64_t> ScanNumbers(std::string_view text, size_t wanted)
{
    // Returns what was read before the scan stopped, so callers check the count: "10, 20,x" with
    // four wanted gives 10 and 20.
    std::vector<int64_t> numbers;
    size_t pos = 0;
    while (numbers.size() < wanted)
    {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        // std::from_chars refuses a leading plus, which scanf accepts, so it is stepped over here.
        if (pos < text.size() && text[pos] == '+')
            ++pos;
        int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
        // A number too large for 64 bits is an error too and ends the scan like a field without
        // digits.
        if (error != std::errc())
            break;
        numbers.push_back(value);
        pos = static_cast<size_t>(end - text.data());
        // A comma is demanded only between numbers; whatever follows the last wanted one is
        // ignored, so "1,2,3,4xyz" still gives four.
        if (numbers.size() < wanted)
        {
            if (pos >= text.size() || text[pos] != ',')
                break;
            ++pos;
        }
    }
    return numbers;
}

} // namespace

std::string FormatWindowPos(const WINDOWPLACEMENT& p)
{
    return fmt::format("{},{},{},{},{},{},{},{},{},{}", p.flags, p.showCmd, p.ptMinPosition.x, p.ptMinPosition.y,
                       p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top,
                       p.rcNormalPosition.right, p.rcNormalPosition.bottom);
}

std::optional<WINDOWPLACEMENT> ParseWindowPos(std::string_view text)
{
    const std::vector<int64_t> n = ScanNumbers(text, 10);
    if (n.size() < 10)
        return std::nullopt;
    // Scanning in 64 bits lets the unsigned fields use their full range. Narrowing keeps the low
    // 32 bits, so 4294967295 becomes -1 in a signed field.
    auto i32 = [](int64_t value) { return static_cast<int32_t>(value); };
    WINDOWPLACEMENT p;
    p.flags = static_cast<uint32_t>(n[0]);
    p.showCmd = static_cast<uint32_t>(n[1]);
    p.ptMinPosition = {i32(n[2]), i32(n[3])};
    p.ptMaxPosition = {i32(n[4]), i32(n[5])};
    p.rcNormalPosition = {i32(n[6]), i32(n[7]), i32(n[8]), i32(n[9])};
    return p;
}

std::string FormatFontData(const LOGFONT& f)
{
    return fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{}", f.lfHeight, f.lfWidth, f.lfEscapement,
                       f.lfOrientation, f.lfWeight, f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
                       f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily);
}

bool ParseFontData(std::string_view text, LOGFONT& f)
{
    const std::vector<int64_t> n = ScanNumbers(text, 13);
    // Checked before the first assignment, so a short text leaves the font wholly unchanged.
    if (n.size() < 13)
        return false;
    auto i32 = [](int64_t value) { return static_cast<int32_t>(value); };
    // Values outside a byte wrap: 256 becomes 0 and -1 becomes 255.
    auto byte = [](int64_t value) { return static_cast<uint8_t>(value & 0xFF); };
    f.lfHeight = i32(n[0]);
    f.lfWidth = i32(n[1]);
    f.lfEscapement = i32(n[2]);
    f.lfOrientation = i32(n[3]);
    f.lfWeight = i32(n[4]);
    f.lfItalic = byte(n[5]);
    f.lfUnderline = byte(n[6]);
    f.lfStrikeOut = byte(n[7]);
    f.lfCharSet = byte(n[8]);
    f.lfOutPrecision = byte(n[9]);
    f.lfClipPrecision = byte(n[10]);
    f.lfQuality = byte(n[11]);
    f.lfPitchAndFamily = byte(n[12]);
    return true;
}

std::string FormatMargins(const RECT& m)
{
    return fmt::format("{},{},{},{}", m.top, m.left, m.bottom, m.right);
}

std::optional<RECT> ParseMargins(std::string_view text)
{
    const std::vector<int64_t> n = ScanNumbers(text, 4);
    if (n.size() < 4)
        return std::nullopt;
    RECT margins;
    // Top comes before left here, unlike the normal rectangle in "WindowPos"; swapping them would
    // misread stored margins.
    margins.top = static_cast<int32_t>(n[0]);
    margins.left = static_cast<int32_t>(n[1]);
    margins.bottom = static_cast<int32_t>(n[2]);
    margins.right = static_cast<int32_t>(n[3]);
    return margins;
}

bool IsAbsentValue(std::string_view text)
{
    return text.empty() || CompareNoCase(std::string(text), "None") == 0;
}

std::string CommonSectionFor(const std::string& section)
{
    static const char* const kKinds[] = {"Filelog", "Browser", "Notepad", "AudioLog", "Rundown"};
    // Everything from the first digit on is dropped: "Browser12" gives "Browser" and so
    // "CommonBrowser". Without a digit the whole name is compared. The result takes its spelling
    // from the table, so "FILELOG2" also gives "CommonFilelog".
    const size_t digit = section.find_first_of("0123456789");
    const std::string prefix = section.substr(0, digit);
    for (const char* kind : kKinds)
        if (CompareNoCase(prefix, kind) == 0)
            return std::string("Common") + kind;
    // Media log frames keep their placement in their own sections beside the audio log's.
    if (CompareNoCase(prefix, "Medialog") == 0)
        return "CommonAudioLog";
    return section;
}
