#pragma once

#include <map>
#include <string>

// The rules of the story header dialog and of the notepad's small dialogs, apart from their
// windows.
namespace NotepadRules
{

// "MM/DD/YY" or "MM/DD/YYYY" (a year below 1980 gets 1900 added); false when the text has
// another form or the date lies outside 1980 to 2080, so that the caller shows today.
bool ParseHeaderDate(const std::string& text, int& nYear, int& nMonth, int& nDay);
// "HH:MM:SS"; false for another form, a value out of range, or 00:00:00.
bool ParseHeaderTime(const std::string& text, int& nHour, int& nMinute, int& nSecond);

// The label overrides "key=value;key=value": keys lower-cased, a value of nothing becomes a
// single blank (which hides the row). Items without a key are skipped.
std::map<std::string, std::string> ParseLabelOverrides(const std::string& overrides);
// True when a label hides its row: empty or a single blank.
bool IsHiddenLabel(const std::string& label);
// Each of the characters becomes '_'.
std::string ReplaceChars(const std::string& text, const std::string& characters);
std::string TrimBlanks(const std::string& text);

// "%02d:%02d:%02d" of milliseconds rounded to hundredths of a second; hours are not limited.
std::string FormatScriptTime(long long nMs);

// The reading statistics of a script.
struct SCRIPT_STATS
{
    std::string total;
    std::string wordCount;
    std::string wordsPerSecond;
    std::string audioTime;
    std::string wordTime;
};
SCRIPT_STATS ComputeScriptStats(long long nBraceMs, long long nAudioMs, int nWords, double wordsPerSecond);

// The leading decimal number of a text, 0 when it has none.
double LeadingNumber(const std::string& text);
// The number of notepads the count dialog allows: at least 1, at most the largest (itself at
// least 1).
int ClampNotepadCount(int nNumber, int nLargest);
// An address without "http:\\", "http://", "https://" or "https:\\" (any case) gets "http:\\".
std::string PrefixHyperlinkUrl(const std::string& url);
// A destination list line "NAME;PATH;": the first two non-empty fields between ';' (runs of ';'
// separate like one). False for lines that carry no entry (";", "z", empty).
bool ParseAddressLine(const std::string& line, std::string& name, std::string& path);

} // namespace NotepadRules
