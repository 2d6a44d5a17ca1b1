/*
 * Collects the chosen parts of a playlist line and lays them out as CSV or as printed text.
 * LinePartValues, CsvColumnOrder and PrintHeading walk kParts in the same order with the same
 * flags, so values match their headings as long as the caller passes the same LINE_PARTS. The
 * values then go to CsvRow, or to PrintRow, whose text WrapPrintRow splits into lines.
 */
#include "automation/deck/DeckReports.h"

#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CPlaylistCommand.h"

#include <fmt/format.h>

#include <array>

namespace
{
struct PART
{
    // Pointer to the LINE_PARTS flag that switches this part on, which lets one loop test them
    // all.
    bool LINE_PARTS::*pInclude;
    const char* pszLabel;
    const char* pszPrintHeading;
};

// The position of an entry is the case number in PartValue, so the two must be changed together.
constexpr std::array<PART, 15> kParts{{
    {&LINE_PARTS::bStartTime, "Start Time", ", Start Time"},
    {&LINE_PARTS::bEndTime, "End Time", ", End Time  "},
    {&LINE_PARTS::bCommandName, "Command", ", Command"},
    {&LINE_PARTS::bParameters, "Parameters", ", Parameters"},
    {&LINE_PARTS::bDescription, "Description", ", Description"},
    {&LINE_PARTS::bOutcue, "OutCue", ", OutCue"},
    {&LINE_PARTS::bArtist, "Artist", ", Artist"},
    {&LINE_PARTS::bStartDate, "Start Date", ", Start Date"},
    {&LINE_PARTS::bStopDate, "Stop Date", ", Stop Date"},
    {&LINE_PARTS::bIntroTime, "Intro Time", ", Intro Time"},
    {&LINE_PARTS::bIntroType, "Intro Type", ", Intro Type"},
    {&LINE_PARTS::bOutroTime, "Outro Time", ", Outro Time"},
    {&LINE_PARTS::bOutroType, "Outro Type", ", Outro Type"},
    {&LINE_PARTS::bLength, "Length", ", Length"},
    {&LINE_PARTS::bStatus, "Status", ", Status"},
}};

std::string PartValue(CPlaylistCommand& line, int nLine, size_t nPart, bool bForPrint)
{
    std::string text;
    switch (nPart)
    {
    case 0: line.FormatStartTime(text, nLine, false); break;
    case 1:
        line.FormatEndTime(text, nLine, false);
        // Padding before the cut makes the result nine characters even for short or empty text:
        // "12:00" gets four blanks.
        if (bForPrint)
            text = (text + std::string(11, ' ')).substr(0, 9);
        break;
    case 2: line.GetName(text); break;
    case 3: line.GetParameters(text, nLine); break;
    case 4: line.GetDescription(text, nLine); break;
    case 5: line.GetOutcue(text, nLine); break;
    case 6: line.GetArtist(text, nLine); break;
    case 7: line.GetStartDate(text, nLine); break;
    case 8: line.GetStopDate(text, nLine); break;
    case 9: line.GetIntro(text, nLine); break;
    case 10: line.GetIntroType(text, nLine); break;
    case 11: line.GetOutro(text, nLine); break;
    case 12: line.GetOutroType(text, nLine); break;
    case 13:
        line.FormatLength(text, nLine, false);
        // A line without a length still fills eight blanks, in the CSV file as well as in print.
        if (text.empty())
            text = std::string(8, ' ');
        break;
    default: line.GetStatusText(nLine, text); break;
    }
    return text;
}

// The next piece of a printed row: in its first 86 characters up to the last blank, when that
// blank is at position 71 or later (the blank is dropped), else its first 85 characters.
std::string CutPiece(std::string& rest)
{
    constexpr size_t W = 86;
    const size_t nBlank = rest.substr(0, W).rfind(' ');
    std::string piece;
    // W - 15 is 71. A last blank at 80 gives an 80-character piece and the rest starts at 81; a
    // last blank at 40 is ignored and 85 characters are cut. Either way rest gets shorter, which
    // ends the loop in WrapPrintRow.
    if (nBlank == std::string::npos || nBlank < W - 15)
    {
        piece = rest.substr(0, W - 1);
        rest.erase(0, W - 1);
    }
    else
    {
        piece = rest.substr(0, nBlank);
        rest.erase(0, nBlank + 1);
    }
    return piece;
}

// The row's line feed ends the printed line; the printer starts each line itself.
std::string WithoutLineFeed(std::string text)
{
    // Removes every line feed, including those inside a value.
    std::erase(text, '\n');
    return text;
}
} // namespace

std::vector<std::string> LinePartValues(CPlaylist& playlist, int nLine, const LINE_PARTS& parts, bool bForPrint)
{
    std::vector<std::string> values;
    // A line that does not exist gives an empty string per included part, so the columns still
    // line up.
    CPlaylistCommand* pLine = playlist.GetLine(nLine);
    for (size_t n = 0; n < kParts.size(); ++n)
        if (parts.*kParts[n].pInclude)
            values.push_back(pLine ? PartValue(*pLine, nLine, n, bForPrint) : std::string());
    return values;
}

std::string CsvColumnOrder(const LINE_PARTS& parts)
{
    std::string text = "Seq#";
    for (const PART& part : kParts)
        if (parts.*part.pInclude)
            text += std::string(", ") + part.pszLabel;
    return text;
}

std::string PrintHeading(const LINE_PARTS& parts)
{
    std::string text = "Seq#";
    for (const PART& part : kParts)
        if (parts.*part.pInclude)
            text += part.pszPrintHeading;
    return text;
}

std::string CsvRow(int nLineNumber, const std::vector<std::string>& values)
{
    std::string row = fmt::format("{:04d}, ", nLineNumber);
    for (const std::string& value : values)
    {
        std::string quoted;
        for (char c : value)
        {
            quoted += c;
            if (c == '"')
                quoted += '"';
        }
        row += "\"" + quoted + "\", ";
    }
    return row + "\r\n";
}

std::string PrintRow(int nLineNumber, const std::vector<std::string>& values)
{
    // Unlike in CsvRow, quotes inside a value are not doubled here.
    std::string row = fmt::format("{:04d}", nLineNumber);
    for (const std::string& value : values)
        row += ", \"" + value + "\"";
    return row + "\n";
}

std::vector<std::string> WrapPrintRow(const std::string& row)
{
    constexpr size_t W = 86;
    std::vector<std::string> lines;
    // The limit of 91 counts the row's own line feed. The text is padded to 91 first and the line
    // feed removed afterwards, so such a line comes out at 90 characters.
    if (row.size() <= W + 5)
    {
        lines.push_back(WithoutLineFeed(fmt::format("{:<91.91}", row)));
        return lines;
    }
    // A 200-character row with no blank at positions 71 to 85 of a piece is cut into 85, 85 and a
    // final 30.
    std::string rest = row;
    lines.push_back(fmt::format("{:<91.91}", CutPiece(rest)));
    const std::string indent(26, ' ');
    while (!rest.empty())
    {
        if (rest.size() <= W)
        {
            lines.push_back(indent + WithoutLineFeed(rest));
            break;
        }
        // Indent and field add up to the 91 of the first line. The 65 is only a minimum width, so
        // pieces of 71 to 85 characters are printed uncut.
        lines.push_back(indent + fmt::format("{:<65}", CutPiece(rest)));
    }
    return lines;
}
