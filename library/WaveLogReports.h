#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CTimers;

// The media log's reports: the print layouts of its rows, the CSV export of a folder's index
// with the computed "Log Time", and the timing of the window's last refresh.
namespace WaveLogReports
{
enum PrintMode
{
    kModeCsv = 0,
    kModeDetailed = 1,
    kModeSimple = 2,
};
// Records on one printed page.
constexpr int kDetailedPerPage = 11;
constexpr int kSimplePerPage = 56;

constexpr const char* kCsvHeader =
    "1, Filename, Changed, Description, OutCue, Length, Last Played, Times Played, Creation Date, File Size, Saved "
    "By, Category, Status, Artist, Start Date, Stop Date, Intro Length, Outro Length, Intro Fade, Outro Fade, Sample "
    "Rate, Attribute, Album, Year, ISRC, MTX Changed Date, Log Time\n";
constexpr const char* kTimingCaption = "Time Breakdown Of Last Refresh";

// The texts of one row by display column (column k shows field k + 1 in the default order).
using RowTexts = std::array<std::string, 24>;

// The header line of a layout (the CSV one without a line break).
std::string HeaderLine(int nMode);
// The lines of one record; the detailed layout ends with its separator: " " on the printer,
// an empty line in a file.
std::vector<std::string> RecordLines(int nMode, const RowTexts& row, bool bPrinter);

// "HH:MM:SS.hh" (hundredths optional) in ms; 0 for a text shorter than 8 characters.
int64_t LengthTextMs(const std::string& text);
// The cut's length less its outro as "%02d:%02d:%02d.%02d".
std::string LogTime(const std::string& lengthText, const std::string& outroText);
// The index line with its Log Time appended.
std::string CsvExportLine(const std::string& indexLine);

// Copies the index to the output with the header and each line's Log Time; false with the
// message text when either file cannot be opened.
bool ExportCsv(const std::string& indexPath, const std::string& outputPath, std::string& error);

// The refresh's slots of the profiler with their labels, then "%02d.%01d Total".
std::string DiagnosticTiming(const CTimers& profiler);
} // namespace WaveLogReports
