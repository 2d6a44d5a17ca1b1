#pragma once

#include "platform/CTime.h"

#include <array>
#include <functional>
#include <string>

// What the recording lines (Record By Name/Code, Silence Sense) share: the quality codes, the
// name macros, where a recording goes and the dates written into it.

constexpr int kRecordQualityCount = 24;
constexpr int kRecordNameMacroCount = 100;
using RecordNameMacros = std::array<std::string, kRecordNameMacroCount>;

// The codes and the texts the editors list, in the same order.
extern const std::array<const char*, kRecordQualityCount> kRecordQualityCodes;
extern const std::array<const char*, kRecordQualityCount> kRecordQualityTexts;

struct RECORD_QUALITY
{
    int nChannels = 1;
    int nSamplesPerSec = 16000;
};
// A code read as the recorder takes it: "Q" and "T" (either case) are stereo; the rate from the
// two digits, 16000 for any others. Compressed codes record as their uncompressed twins.
RECORD_QUALITY ParseRecordQuality(const std::string& code);
// The list position of a code (case ignored); -1 when it is none of them.
int FindRecordQuality(const std::string& code);

// The name with its macros replaced at now: every "AUTO!!" by the time of day first, then "!D"
// (date), "!U" (seconds since 1970), "!L" (nLengthSeconds) and "!NN" (macro NN), up to the first
// "!" that begins none of them.
std::string ExpandRecordName(const std::string& name, const CTime& now, int nLengthSeconds,
                             const RecordNameMacros* pMacros);
// The name as the Parameters column shows it: "AUTO!!" as "AUTOTIME-", "!D" as "AUTODATE-" and
// "!NN" as the macro's text, up to the first other "!".
std::string RecordDisplayName(const std::string& name, const RecordNameMacros* pMacros);
// The full path of an expanded name: in the folder unless the name carries its own (a separator
// after its first character, or a leading '/'); a relative one lies under the home folder. ".wav"
// is added when the name does not end with it (case ignored).
std::string RecordFilePath(const std::string& expanded, const std::string& folder, const std::string& homeFolder);

// True when the file opens for writing (bExclusive: with no other open of it). An existing file
// is never emptied; one this check made is removed again.
bool CanWriteRecordFile(const std::string& path, bool bExclusive);
// Checks that the recording can be written: the file, else "<path without .wav>_1.wav", is
// opened for writing as others may share it. An existing file is never emptied (the recorder
// does that when it really starts); one this check made is removed again. False when neither
// opens; path becomes the name that did.
bool TryRecordFile(std::string& path);

// A stored start or stop date as the header gets it: a date of January 1980 or earlier is
// relative (day d is d - 1 days after today); others are used as stored, years below 1980 raised.
// "MM/DD/YYYY hh:mm:ss".
std::string RecordHeaderDate(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond, const CTime& today);
// Writes a header of the description (and start and stop texts when not empty) into the file's
// INFO comment; false when the file cannot be opened as a WAV file.
bool WriteRecordedHeader(const std::string& path, const std::string& description, const std::string& start,
                         const std::string& stop);

// The audio-file chooser of the recording editors: folder and name in and, on OK (true), out.
using RecordFileChooser = std::function<bool(std::string& folder, std::string& name)>;
// Browse from a name: the chooser starts in the name's folder part (up to its last separator)
// with the rest as the file name, or in the default folder when the name has no separator after
// its first character; the choice (folder + name) replaces the name.
void BrowseRecordName(std::string& name, const std::string& defaultFolder, const RecordFileChooser& choose);
