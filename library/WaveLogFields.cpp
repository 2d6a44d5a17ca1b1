/*
 * Supplies the headings, names and cell texts of the media log's columns, and reads and formats
 * the settings and totals shown with them. Field ids run from 1 to 24 and index the tables as id -
 * 1, while sort columns and the arrays of headings and widths count from 0. DefaultHeading is the
 * common fallback: the column-order names, the sort names and the stored headings all come back to
 * it. The functions keep no state of their own; what lasts is in the settings object passed in.
 */
#include "library/WaveLogFields.h"

#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "library/tagIndexStruct.h"

#include <fmt/printf.h>

#include <sstream>

namespace WaveLogFields
{
namespace
{
// One row of the field table; its place in the table is the field id less one, so rows cannot be
// reordered without changing what the ids mean.
struct FIELD
{
    const char* heading;
    bool bEditorLabel;
};

// By field id - 1.
constexpr FIELD kFields[kFieldCount] = {
    {"Filename", true},     {"Description", true},   {"Length", false},       {"Start Date", true},
    {"Stop Date", true},    {"Category", true},      {"Changed", false},      {"Outcue", true},
    {"Last Played", true},  {"Times Played", true},  {"Creation Date", false}, {"File Size", false},
    {"Saved By", true},     {"Status", true},        {"Artist", true},        {"Intro Length", true},
    {"Outro Length", true}, {"Intro Fade", true},    {"Outro Fade", true},    {"Sample Rate", false},
    {"Attribute", false},   {"Album", true},         {"Year", true},          {"ISRC", true},
};

// By 0-based sort column, 21 names that stop before Album. They differ from the headings in
// places, such as "Saved by" for "Saved By".
constexpr const char* kSortNames[] = {
    "Filename",     "Description",  "Length",     "Start Date", "Stop Date",  "Category",   "Changed",
    "Outcue",       "Last Played",  "Times Played", "Creation Date", "File Size", "Saved by", "Status",
    "Artist",       "Intro Length", "Outro Length", "Intro Fade", "Outro Fade", "Sample Rate", "Attribute",
};

constexpr const char* kColumnsSection = "WaveLog Columns";

// Any other text counts as no, also an empty one, "1" or the "UseDefault" marker of
// ReadDisplayHundredths.
bool IsYesText(const std::string& text)
{
    return CompareNoCase(text, "Yes") == 0 || CompareNoCase(text, "On") == 0 || CompareNoCase(text, "True") == 0;
}
} // namespace

std::string DefaultHeading(int nField)
{
    return nField >= 1 && nField <= kFieldCount ? kFields[nField - 1].heading : "";
}

std::string ColumnOrderName(int nField)
{
    // Two fields are listed under names of their own.
    if (nField == 8)
        return "OutCue";
    if (nField == 21)
        return "Attributes";
    return DefaultHeading(nField);
}

bool UsesEditorLabel(int nField)
{
    return nField >= 1 && nField <= kFieldCount && kFields[nField - 1].bEditorLabel;
}

std::string SortColumnName(int nColumn)
{
    constexpr int kNamed = static_cast<int>(std::size(kSortNames));
    if (nColumn >= 0 && nColumn < kNamed)
        return kSortNames[nColumn];
    // Column 21 is the first past the table and becomes field 22, "Album"; a column of -1 becomes
    // field 0 and gives "".
    return DefaultHeading(nColumn + 1);
}

std::string FieldText(const tagIndexStruct& r, int nField, bool bHundredths)
{
    switch (nField)
    {
    case 1: return r.strFileName;
    case 2: return r.strDescription;
    // "00:03:25.40" is cut to "00:03:25"; a text shorter than eight characters is returned whole.
    case 3: return bHundredths ? r.strLength : r.strLength.substr(0, 8);
    case 4: return r.strStartDate;
    case 5: return r.strStopDate;
    case 6: return r.strCategory;
    case 7: return r.strChanged;
    case 8: return r.strOutCue;
    case 9: return r.strLastPlayed;
    case 10: return r.strTimesPlayed;
    case 11: return r.strCreationDate;
    case 12: return r.strFileSize;
    case 13: return r.strSavedBy;
    case 14: return r.strStatus;
    case 15: return r.strArtist;
    case 16: return r.strIntroLength;
    case 17: return r.strOutroLength;
    case 18: return r.strIntroFade;
    case 19: return r.strOutroFade;
    case 20: return r.strSampleRate;
    case 21: return r.strAttribute;
    case 22: return r.strAlbum;
    case 23: return r.strYear;
    case 24: return r.strISRC;
    default: return std::string();
    }
}

std::vector<int> ReadColumnFields(CIniCache& settings)
{
    std::vector<int> fields;
    for (int n = 1; n <= kFieldCount; ++n)
    {
        // The default is the column's own number, so with nothing stored column 5 shows field 5. A
        // field stored twice is kept twice.
        const int nField = settings.GetInt(kColumnsSection, fmt::sprintf("Column%d", n), n, true);
        // Ends the whole list instead of skipping one column: 1, 3, 0, 4 gives just fields 1 and
        // 3.
        if (nField <= 0 || nField > kFieldCount)
            break;
        fields.push_back(nField);
    }
    return fields;
}

std::array<std::string, kFieldCount> ReadHeadings(CIniCache& settings,
                                                  const std::array<std::string, kFieldCount>& editorLabels)
{
    std::array<std::string, kFieldCount> headings;
    for (int n = 1; n <= kFieldCount; ++n)
        headings[n - 1] = settings.GetString(kColumnsSection, fmt::sprintf("ColumnHeading%d", n), DefaultHeading(n),
                                             true);
    // Runs after the stored headings are read, so an editor label wins over them; an empty label
    // leaves the stored heading in place.
    if (settings.GetBool(kColumnsSection, "UseColumnHeadingsFromEditor", true, true))
        for (int n = 1; n <= kFieldCount; ++n)
            if (UsesEditorLabel(n) && !editorLabels[n - 1].empty())
                headings[n - 1] = editorLabels[n - 1];
    return headings;
}

bool ReadDisplayHundredths(CIniCache& settings)
{
    // "UseDefault" stands for a missing value, so a plain "No" under the first spelling is final
    // and the second spelling is not asked. When both are missing the result is false.
    std::string value = settings.GetSystemString("AudioLog", "DisplayHundredths", "UseDefault", false);
    if (CompareNoCase(value, "UseDefault") == 0)
        value = settings.GetSystemString("AudioLog", "DisplayHundreths", "UseDefault", false);
    return IsYesText(value);
}

std::array<int, kFieldCount> ParseColumnWidths(const std::string& text)
{
    std::array<int, kFieldCount> widths;
    widths.fill(kDefaultWidth);
    std::stringstream stream(text);
    std::string item;
    // Items count by position, so an empty one still uses up its column: "80,,120" gives 80, 100,
    // 120 and then 100 for the rest.
    for (int n = 0; n < kFieldCount && std::getline(stream, item, ','); ++n)
    {
        try
        {
            widths[n] = std::stoi(item);
        }
        catch (const std::exception&)
        {
            // A width that is no number stays at its default.
        }
    }
    // Covers indexes 21 to 23 and only lowers values: 5000 becomes 1000, while 300 stays.
    for (int n = kFieldCount - 3; n < kFieldCount; ++n)
        widths[n] = std::min(widths[n], kMaxWideWidth);
    return widths;
}

std::string FormatColumnWidths(const std::array<int, kFieldCount>& widths)
{
    std::string text;
    for (int n = 0; n < kFieldCount; ++n)
        text += (n ? "," : "") + std::to_string(widths[n]);
    return text;
}

std::string FormatTotalLength(int64_t hundredths)
{
    // An hour is 360000 hundredths. A sum of 9012345 gives 25 hours, 2 minutes and 3 seconds,
    // "25:02:03"; the 45 hundredths left over are dropped, not rounded.
    const int64_t hours = hundredths / 360000;
    return fmt::sprintf("%02d:%02d:%02d", hours, hundredths / 6000 % 60, hundredths / 100 % 60);
}

std::string FormatFreeSpace(uint64_t freeBytes)
{
    // Counts a megabyte as 1000000 bytes and rounds down, so 1999999 bytes show as "1mb Free".
    return fmt::sprintf("%dmb Free", freeBytes / 1000000);
}
} // namespace WaveLogFields
