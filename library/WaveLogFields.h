#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CIniCache;
struct tagIndexStruct;

// The 24 fields a media log column can show, by id 1 to 24: their default headings, whether the
// metadata editor's label may replace the heading, and the text a record shows for each.
namespace WaveLogFields
{
constexpr int kFieldCount = 24;
// Column widths beyond this position are kept but never compared for saving.
constexpr int kComparedWidths = 21;
constexpr int kDefaultWidth = 100;
// The last three widths are held to this when read.
constexpr int kMaxWideWidth = 1000;
constexpr int kFieldLength = 3;
constexpr int kFieldChanged = 7;

// The default heading of a field id, "" outside 1-24.
std::string DefaultHeading(int nField);
// The name the column-order dialog lists a field id under, "" outside 1-24.
std::string ColumnOrderName(int nField);
// True for the fields whose heading the editor's label replaces.
bool UsesEditorLabel(int nField);
// The sort pane's name of a 0-based sort column; Album, Year and ISRC go by their headings.
std::string SortColumnName(int nColumn);

// The cell text of the record for a field id; the Length shows "HH:MM:SS" without hundredths.
// Ids outside 1-24 give "".
std::string FieldText(const tagIndexStruct& record, int nField, bool bHundredths);

// [WaveLog Columns] "Column1".."Column24" (created with their own numbers): the field of each
// display column; a value above 24 counts as 0, and the list ends at the first 0.
std::vector<int> ReadColumnFields(CIniCache& settings);
// "ColumnHeading1".."ColumnHeading24" by field id (index 0 is field 1), the marked ones replaced
// by the editor's labels (index 0 is field 1) when "UseColumnHeadingsFromEditor" is set.
std::array<std::string, kFieldCount> ReadHeadings(CIniCache& settings,
                                                  const std::array<std::string, kFieldCount>& editorLabels);
// [AudioLog] "DisplayHundredths" of the system file, falling back to "DisplayHundreths".
bool ReadDisplayHundredths(CIniCache& settings);

// "Columns": up to 24 decimals joined by commas; missing ones stay 100 and the last three are
// held to 1000.
std::array<int, kFieldCount> ParseColumnWidths(const std::string& text);
std::string FormatColumnWidths(const std::array<int, kFieldCount>& widths);

// "%02d:%02d:%02d" of a sum of hundredths, the hours not wrapped at 24.
std::string FormatTotalLength(int64_t hundredths);
// "%dmb Free" of the free bytes.
std::string FormatFreeSpace(uint64_t freeBytes);
} // namespace WaveLogFields
