/*
 * Lays out the media log's rows for printing, exports a folder's index as CSV with a computed
 * time, and lists refresh timings as text. HeaderLine and RecordLines share the mode numbers and
 * the simple format, so a header matches its rows. The export takes another path: ExportCsv reads
 * index lines, and CsvExportLine picks out two fields by position and appends the result of
 * LogTime. Rows and index lines order their fields differently, so the column numbers of one do
 * not fit the other.
 */
#include "library/WaveLogReports.h"

#include "core/CTimers.h"
#include "core/DateText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <fstream>

namespace WaveLogReports
{
namespace
{
// Row columns in the default order.
enum Column
{
    kFilename,
    kDescription,
    kLength,
    kStartDate,
    kStopDate,
    kCategory,
    kChanged,
    kOutcue,
    kLastPlayed,
    kTimesPlayed,
    kCreationDate,
    kFileSize,
    kSavedBy,
    kStatus,
    kArtist,
    kIntroLength,
    kOutroLength,
    kIntroFade,
    kOutroFade,
    kSampleRate,
    kAttribute,
};
// Gives 21, the number of names in the CSV header line; the last three texts of a row are not
// printed in any layout.
constexpr int kCsvColumns = kAttribute + 1;
// Width and precision are equal, so short texts are padded and long ones cut. The six columns and
// five spaces make a line of 80 characters.
constexpr const char* kSimpleFormat = "%-10.10s %-15.15s %-15.15s %-8.8s %-8.8s %-19.19s";

struct TIMING_SLOT
{
    int nSlot;
    const char* label;
};
// Listed in the order of printing, not by slot number: slots 10 to 22 come between 3 and 4. Slots
// 1 and 9 share a label but are separate timings.
constexpr TIMING_SLOT kTimingSlots[] = {
    {0, "Blank the data"},
    {1, "Paint the screen"},
    {2, "Read IDX file"},
    {3, "Update IDX data"},
    {10, "   Checking files"},
    {11, "   Reading directory and Counting files"},
    {12, "   Get Main File"},
    {13, "   Find Filename in Index"},
    {14, "   Look for MTX In Map"},
    {15, "   New File MTX"},
    {16, "   New File Wav"},
    {17, "   Old Files"},
    {18, "   New File Bad Leangth"},
    {19, "   FindNext"},
    {20, "   Update Filename"},
    {21, "   Misc Inside Compare"},
    {22, "   Misc Update"},
    {4, "Write IDX file"},
    {5, "Read updated IDX file"},
    {6, "Sort IDX entries"},
    {7, "Get the total time of the files"},
    {8, "Set free HD space"},
    {9, "Paint the screen"},
    {30, "   Before Read IDX File"},
    {31, "   Start of Rad IDX File"},
    {32, "   Read IDX File"},
    {33, "   Free all pointers"},
    {34, "   Read Comma Delimt"},
};

// The field of a comma-separated line, field 0 first; "" past its end.
std::string LineField(const std::string& line, int nField)
{
    size_t start = 0;
    for (int n = 0; n < nField; ++n)
    {
        // Steps over one comma for each field skipped, so field 1 of "a,b,c" is "b". Commas inside
        // quotes would split the text as well.
        start = line.find(',', start);
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    // For the last field find returns npos; the count is then larger than what is left, and substr
    // stops at the end of the line.
    return line.substr(start, line.find(',', start) - start);
}

int Digits(const std::string& text, size_t pos)
{
    int value = 0;
    // Reads at most two characters and stops at the end of the text; a character that is no digit
    // counts as 0, so "7x" gives 70.
    for (size_t i = pos; i < pos + 2 && i < text.size(); ++i)
        value = value * 10 + (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0);
    return value;
}

std::string SecondsAndTenths(int64_t usec)
{
    // Cut off, not rounded: 12345678 microseconds give "12.3".
    return fmt::sprintf("%02d.%01d", usec / 1000000, usec / 100000 % 10);
}
} // namespace

std::string HeaderLine(int nMode)
{
    switch (nMode)
    {
    case kModeCsv:
        return "Filename,Description,Length,Start Date,Stop Date,Category,Changed,Outcue,Last Played,Times "
               "Played,Creation Date,File Size,Saved By,Status,Artist,Intro Length,Outro Length,Intro Fade,Outro "
               "Fade,Sample Rate,Attribute";
    case kModeDetailed: return " ";
    // Serves kModeSimple and any unknown mode alike; RecordLines falls back in the same way, so
    // header and rows still agree.
    default: return fmt::sprintf(kSimpleFormat, "Filename", "Description", "Artist", "Length", "Saved by", "Changed");
    }
}

std::vector<std::string> RecordLines(int nMode, const RowTexts& row, bool bPrinter)
{
    if (nMode == kModeCsv)
    {
        std::string line;
        for (int n = 0; n < kCsvColumns; ++n)
            line += (n ? "," : "") + row[n];
        return {line};
    }
    if (nMode == kModeDetailed)
        return {
            // A record is seven lines with the separator, so a page of 11 records takes 77.
            fmt::sprintf("%-31.31s %-6.6s / %-5.5s   %-10.10s %-15.15s", row[kFilename], row[kFileSize],
                         row[kSampleRate], row[kSavedBy], row[kStatus]),
            fmt::sprintf("   %-45.45s %-25.25s", row[kDescription], row[kArtist]),
            fmt::sprintf("   %-45.45s %-20.20s", row[kStartDate], row[kCategory]),
            fmt::sprintf("   %-32.32s", row[kStopDate]),
            fmt::sprintf("   %-4.4s/%-25.25s %-14.14s %-25.25s", row[kIntroLength], row[kIntroFade], row[kLength],
                         row[kOutcue]),
            fmt::sprintf("   %-4.4s/%-25.25s", row[kOutroLength], row[kOutroFade]),
            bPrinter ? " " : "",
        };
    return {fmt::sprintf(kSimpleFormat, row[kFilename], row[kDescription], row[kArtist], row[kLength], row[kSavedBy],
                         row[kChanged])};
}

int64_t LengthTextMs(const std::string& text)
{
    if (text.size() < 8)
        return 0;
    // The hundredths start at index 9, after the separator at index 8, so a text needs at least
    // ten characters to have any.
    const int64_t hundredths = text.size() < 10 ? 0 : Digits(text, 9);
    // Goes by position and does not check the separators. "00:03:25.40" gives 180000 + 25000 + 400
    // = 205400 ms.
    return Digits(text, 0) * 3600000LL + Digits(text, 3) * 60000LL + Digits(text, 6) * 1000LL + hundredths * 10;
}

std::string LogTime(const std::string& lengthText, const std::string& outroText)
{
    // With a length of 205400 ms and an outro of 5000 ms, 200400 ms remain and are shown as
    // "00:03:20.40".
    const int64_t ms = LengthTextMs(lengthText) - ParseSecondsToMs(outroText);
    return fmt::sprintf("%02d:%02d:%02d.%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms / 10 % 100);
}

std::string CsvExportLine(const std::string& indexLine)
{
    // Counted from 0 as in kCsvHeader, field 5 is the Length and field 17 the Outro Length. A line
    // too short to have them gives empty texts, and the length then counts as 0.
    return fmt::sprintf("%s,%s\n", indexLine, LogTime(LineField(indexLine, 5), LineField(indexLine, 17)));
}

bool ExportCsv(const std::string& indexPath, const std::string& outputPath, std::string& error)
{
    std::ifstream index(ResolvePath(indexPath), std::ios::binary);
    if (!index)
    {
        error = fmt::sprintf("Error. We can't open the idx file.\n%s", indexPath);
        return false;
    }
    // Opened only after the index, because trunc empties an existing file; a missing index thus
    // leaves an earlier export as it was.
    std::ofstream output(ResolvePath(outputPath), std::ios::binary | std::ios::trunc);
    if (!output)
    {
        error = fmt::sprintf("Error. We can't open the output file.\n%s", outputPath);
        return false;
    }
    output << kCsvHeader;
    std::string line;
    while (std::getline(index, line))
    {
        // Binary mode keeps the carriage return of a CR LF line end, which would otherwise stand
        // in front of the appended Log Time. Lines left empty are not exported.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            output << CsvExportLine(line);
    }
    return true;
}

std::string DiagnosticTiming(const CTimers& profiler)
{
    std::string text;
    for (const TIMING_SLOT& slot : kTimingSlots)
        text += fmt::sprintf("%06d %s %s\n", profiler.GetHits(slot.nSlot), SecondsAndTenths(profiler.GetUsec(slot.nSlot)),
                             slot.label);
    // The total is the profiler's own figure, not a sum of the lines above, and no line break
    // follows it.
    return text + SecondsAndTenths(profiler.GetTotalUsec()) + " Total";
}
} // namespace WaveLogReports
