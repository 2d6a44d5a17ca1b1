#pragma once

#include <string>
#include <vector>

class CPlaylist;

// The parts of a playlist line that a printout or a CSV file of a deck includes. The sequence
// number always comes first; the others follow in the fixed order of the members.
struct LINE_PARTS
{
    bool bStartTime = false;
    bool bEndTime = false;
    bool bCommandName = true;
    bool bParameters = true;
    bool bDescription = true;
    bool bOutcue = false;
    bool bArtist = false;
    bool bStartDate = false;
    bool bStopDate = false;
    bool bIntroTime = false;
    bool bIntroType = false;
    bool bOutroTime = false;
    bool bOutroType = false;
    bool bLength = false;
    bool bStatus = false;
};

// The values of the included parts of line nLine, in order. For a printout the End Time is cut
// to nine characters (blank-padded).
std::vector<std::string> LinePartValues(CPlaylist& playlist, int nLine, const LINE_PARTS& parts, bool bForPrint);

// "Seq#" and ", <label>" of each included part: the CSV file's column order.
std::string CsvColumnOrder(const LINE_PARTS& parts);
// "Seq#" and the printout's heading of each included part.
std::string PrintHeading(const LINE_PARTS& parts);
// One CSV row of a line numbered from 1: "0001, " then "\"value\", " per part and CR LF. Quotes
// inside a value are doubled so that the row reads back as the same values.
std::string CsvRow(int nLineNumber, const std::vector<std::string>& values);
// The printout's row text of a line numbered from 1, ending with its line feed.
std::string PrintRow(int nLineNumber, const std::vector<std::string>& values);
// A row text as printed lines: one line of up to 91 characters, or a first piece cut at a blank
// (or at 85 characters) and continuation lines indented by 26 blanks. No text is lost: a
// continuation piece longer than its 65-character field is printed whole.
std::vector<std::string> WrapPrintRow(const std::string& row);
