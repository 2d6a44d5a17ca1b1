#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The script rules of a notepad apart from its window: the audio cues written in the text, the
// timing of a script, the markup edits of a selection and the numbers of printing. Lines are
// given as the editor returns them: every line but the last ends in "\r".
namespace NotepadScript
{

// Cues as the statistics see them: the first "[" and the next "]", else the first "{" and the
// next "}" unless that text begins with "+" or "-" (a timing, not a cue). Trimmed; false when
// there is none or it is empty.
bool FindStatsCue(std::string_view line, std::string& cue);

// Words to read: tokens between blanks (a line break counts as a blank) holding a letter or a
// digit and no cue. A word at the very end of the text, with nothing after it, is not counted.
int CountWords(const std::vector<std::string>& lines);
// The timings in braces, one per line ("{30}", "{-5}"), in milliseconds.
long long SumBraceTimes(const std::vector<std::string>& lines);
// The leading integer of a text as the C library reads it (blanks, a sign, digits), 0 for none.
long long LeadingInteger(std::string_view text);

// The cue a play card plays, found from a line downwards.
struct CUE_SCAN
{
    bool bFound = false;      // a cue with a path
    std::string path;         // trimmed text between the brackets
    int nFirstLine = -1;      // the line the cue opens on; -1 when no line had an opening
    std::string scannedText;  // the lines read for the cue, joined as the editor returned them
};
// Reads from nStartLine on (each line cut to 299 characters): the first line with "[" or "{"
// opens the cue; it closes on that line or on one of the next five, as long as the joined text
// stays within 260 characters and no second opening comes first.
CUE_SCAN ScanPlayCue(const std::vector<std::string>& lines, int nStartLine);

// The cue of a line as the cache copy and Log It read it: the first "[" or "{" and the first "]"
// or "}" of the line; leading blanks removed. Empty when there is none or it closes before it opens.
std::string LineCue(std::string_view line);

// The length of a cue block: ":SS", ":MM:SS" or "HH:MM:SS" of the milliseconds rounded to
// hundredths and then to whole seconds, halves up.
std::string FormatCueLength(int64_t nMs);
// Description (after "ZELKDESC:" up to "ZELKOUTC:") and outcue (after "ZELKOUTC:" up to
// "ZELKLPLD:") of an audio file's comment text, line breaks as blanks, trimmed.
void ParseCueMetadata(const std::string& comment, std::string& description, std::string& outcue);
// The block inserted for a chosen cut, starting with a line break, without one at its end.
std::string CueBlock(const std::string& path, const std::string& description, const std::string& outcue,
                     const std::string& length);
std::string CueLine(const std::string& path);
// The name of a new recording: a name longer than 39 characters keeps its first 30 and gets
// "_HHMMSS" of the time.
std::string RecordName(const std::string& name, int nHour, int nMinute, int nSecond);

// Markup of a selection.
struct BRACKET_CONVERSION
{
    std::string openAngle = "[";
    std::string doubleOpenAngle = "[";
    std::string openSquiggle = "[";
    std::string closeAngle = "]";
    std::string doubleCloseAngle = "]";
    std::string closeSquiggle = "]";
};
std::string ConvertBrackets(const std::string& text, const BRACKET_CONVERSION& conversion);
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with);
// The selection in lower case, brackets and angle brackets as blanks, trimmed.
std::string CleanSelection(const std::string& selection);
// The address Launch HTTP opens: the cleaned selection when it starts with "http" or "www";
// empty otherwise.
std::string LaunchHttpAddress(const std::string& selection);

// The error text of the system's "open" for its error code, with the path.
std::string ShellOpenErrorText(int nCode, const std::string& path);
constexpr int kNoAssociation = 31;

// The three header lines of a printed story.
std::string PrintHeader(const std::string& slug, const std::string& login, const std::string& messagingName,
                        int nMonth, int nDay, int nYear, int nHour, int nMinute, int nSecond,
                        const std::string& version);
// Page-setup margins: twips as thousandths of an inch rounded to a multiple of 10, and back.
int RoundToTen(int nValue);
int TwipsToThousandths(int nTwips);
int ThousandthsToTwips(int nThousandths);
// MulDiv of the platform: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);

} // namespace NotepadScript
