/*
 * Turns the name and quality code of a recording line into a file path, a format and header dates,
 * and tests whether the file can be written. The functions keep no state; they fit together by
 * their values. ExpandRecordName yields the text that RecordFilePath places in a folder, and the
 * ".wav" ending which that adds is what TryRecordFile relies on when it builds its second name.
 * WriteRecordedHeader takes date texts in the form RecordHeaderDate makes.
 */
#include "commands/RecordNames.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioRiffFile.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

// FindRecordQuality returns positions in this table, so a code moved here must move in
// kRecordQualityTexts too.
const std::array<const char*, kRecordQualityCount> kRecordQualityCodes = {
    "P08", "P16", "P22", "P32", "P44", "P48", "Q08", "Q16", "Q22", "Q32", "Q44", "Q48",
    "S08", "S16", "S22", "S32", "S44", "S48", "T08", "T16", "T22", "T32", "T44", "T48",
};

const std::array<const char*, kRecordQualityCount> kRecordQualityTexts = {
    " 8 KHz Mono Uncompressed",   "16 KHz Mono Uncompressed",   "22 KHz Mono Uncompressed",
    "32 KHz Mono Uncompressed",   "44 KHz Mono Uncompressed",   "48 KHz Mono Uncompressed",
    " 8 KHz Stereo Uncompressed", "16 KHz Stereo Uncompressed", "22 KHz Stereo Uncompressed",
    "32 KHz Stereo Uncompressed", "44 KHz Stereo Uncompressed", "48 KHz Stereo Uncompressed",
    " 8 KHz Mono Compressed",     "16 KHz Mono Compressed",     "22 KHz Mono Compressed",
    "32 KHz Mono Compressed",     "44 KHz Mono Compressed",     "48 KHz Mono Compressed",
    " 8 KHz Stereo Compressed",   "16 KHz Stereo Compressed",   "22 KHz Stereo Compressed",
    "32 KHz Stereo Compressed",   "44 KHz Stereo Compressed",   "48 KHz Stereo Compressed",
};

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool EndsWithWav(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".wav";
}

// Without a macro table the result is empty, so the macro simply vanishes from the name.
std::string MacroText(const RecordNameMacros* pMacros, int n)
{
    return pMacros && n >= 0 && n < kRecordNameMacroCount ? (*pMacros)[static_cast<size_t>(n)] : std::string();
}

} // namespace

bool CanWriteRecordFile(const std::string& path, bool bExclusive)
{
    // Creating with O_EXCL first tells a new file from an existing one, so the unlink below can
    // only hit a file made here.
    const FileShare share = bExclusive ? FileShare::Exclusive : FileShare::DenyNone;
    int fd = OpenShared(path, O_RDWR | O_CREAT | O_EXCL, share);
    if (fd >= 0)
    {
        ::close(fd);
        // The open created the file at the mapped path; that is the one to remove.
        ::unlink(ResolvePath(path).c_str());
        return true;
    }
    // Only "already exists" leads to the second open; any other failure, such as a missing folder,
    // is final.
    if (errno != EEXIST)
        return false;
    // Neither O_CREAT nor O_TRUNC is given, so the existing recording keeps its contents.
    fd = OpenShared(path, O_RDWR, share);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

RECORD_QUALITY ParseRecordQuality(const std::string& code)
{
    RECORD_QUALITY quality;
    const char first = code.empty() ? '\0' : code[0];
    quality.nChannels = (first == 'Q' || first == 'T' || first == 'q' || first == 't') ? 2 : 1;
    // Only the second and third characters count: "T44" gives stereo at 44100, while "Q4" is too
    // short and keeps 16000.
    const std::string digits = code.size() >= 3 ? code.substr(1, 2) : std::string();
    struct RATE
    {
        const char* digits;
        int nRate;
    };
    static constexpr RATE kRates[] = {{"08", 8000},  {"16", 16000}, {"22", 22050},
                                      {"32", 32000}, {"44", 44100}, {"48", 48000}};
    quality.nSamplesPerSec = 16000;
    for (const RATE& rate : kRates)
        if (digits == rate.digits)
            quality.nSamplesPerSec = rate.nRate;
    return quality;
}

int FindRecordQuality(const std::string& code)
{
    for (int n = 0; n < kRecordQualityCount; ++n)
    {
        const std::string candidate = kRecordQualityCodes[static_cast<size_t>(n)];
        // The sizes are compared first because std::equal reads as many characters from the code
        // as the candidate has.
        if (candidate.size() == code.size() &&
            std::equal(candidate.begin(), candidate.end(), code.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            }))
            return n;
    }
    return -1;
}

std::string ExpandRecordName(const std::string& name, const CTime& now, int nLengthSeconds,
                             const RecordNameMacros* pMacros)
{
    std::string text = name;
    // Each replacement restarts the search at the front, so macros inside an inserted macro text
    // are expanded as well.
    while (true)
    {
        // This must come before the search for a single "!": the "!!" would match no macro there
        // and end the loop. At 09:05:07 "AUTO!!" becomes "090507", even behind an unknown "!".
        if (const size_t at = text.find("AUTO!!"); at != std::string::npos)
        {
            text.replace(at, 6, fmt::sprintf("%02d%02d%02d", now.GetHour(), now.GetMinute(), now.GetSecond()));
            continue;
        }
        const size_t bang = text.find('!');
        if (bang == std::string::npos || bang + 1 >= text.size())
            break;
        const char next = text[bang + 1];
        if (next == 'D')
            text.replace(bang, 2, fmt::sprintf("%04d-%02d-%02d", now.GetYear(), now.GetMonth(), now.GetDay()));
        else if (next == 'U')
            text.replace(bang, 2, fmt::sprintf("%lld", static_cast<long long>(now.GetTime())));
        else if (next == 'L')
            text.replace(bang, 2, fmt::sprintf("%d", nLengthSeconds));
        else if (IsDigit(next) && bang + 2 < text.size() && IsDigit(text[bang + 2]))
            text.replace(bang, 3, MacroText(pMacros, (next - '0') * 10 + (text[bang + 2] - '0')));
        else
            break;
    }
    return text;
}

std::string RecordDisplayName(const std::string& name, const RecordNameMacros* pMacros)
{
    std::string text = name;
    // "!U" and "!L" are not handled here and end the loop, so in "!U !D" the "!D" stays as typed
    // too.
    while (true)
    {
        if (const size_t at = text.find("AUTO!!"); at != std::string::npos)
        {
            text.replace(at, 6, "AUTOTIME-");
            continue;
        }
        const size_t bang = text.find('!');
        if (bang == std::string::npos || bang + 1 >= text.size())
            break;
        if (text[bang + 1] == 'D')
            text.replace(bang, 2, "AUTODATE-");
        else if (IsDigit(text[bang + 1]) && bang + 2 < text.size() && IsDigit(text[bang + 2]))
            text.replace(bang, 3, MacroText(pMacros, (text[bang + 1] - '0') * 10 + (text[bang + 2] - '0')));
        else
            break;
    }
    return text;
}

std::string RecordFilePath(const std::string& expanded, const std::string& folder, const std::string& homeFolder)
{
    std::string path;
    // With folder "/rec", "news" gives "/rec/news.wav". "sub/news" goes under the home folder,
    // which gets no separator added and so must already end with one. A single leading backslash
    // still counts as a name in the folder, and no second separator is put before it.
    const size_t separator = expanded.find_first_of("\\/");
    const bool bDrive = expanded.size() >= 2 && expanded[1] == ':';
    if (!expanded.empty() && expanded[0] == '/')
        path = expanded;
    else if (separator != std::string::npos && separator > 0)
        path = bDrive ? expanded : homeFolder + expanded;
    else
    {
        path = folder;
        if (!path.empty() && !IsSeparator(path.back()) && (expanded.empty() || !IsSeparator(expanded[0])))
            path += '/';
        path += expanded;
    }
    // "news.WAV" stays as it is, but "news.mp3" becomes "news.mp3.wav".
    if (!EndsWithWav(path))
        path += ".wav";
    return path;
}

bool TryRecordFile(std::string& path)
{
    if (CanWriteRecordFile(path, false))
        return true;
    // The last four characters are cut unchecked, so the path must already end with its extension:
    // "/rec/a.wav" gives "/rec/a_1.wav".
    const std::string second =
        fmt::sprintf("%s_%u.wav", path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string(), 1u);
    if (!CanWriteRecordFile(second, false))
        return false;
    // The caller's path changes only once the second name has proved writable.
    path = second;
    return true;
}

std::string RecordHeaderDate(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond, const CTime& today)
{
    using namespace std::chrono;
    // The test needs month 1 as well as the year: June 1975 is not relative and merely becomes
    // June 1980.
    if (nYear <= 1980 && nMonth == 1)
    {
        const year_month_day base{year(today.GetYear()), month(static_cast<unsigned>(today.GetMonth())),
                                  day(static_cast<unsigned>(today.GetDay()))};
        // Counting in days carries over month and year ends: day 3 with today 30 January adds two
        // days and gives 1 February.
        const year_month_day shifted{sys_days(base) + days(nDay - 1)};
        nYear = static_cast<int>(shifted.year());
        nMonth = static_cast<int>(static_cast<unsigned>(shifted.month()));
        nDay = static_cast<int>(static_cast<unsigned>(shifted.day()));
    }
    else if (nYear < 1980)
        nYear = 1980;
    return fmt::sprintf("%02d/%02d/%04d %02d:%02d:%02d", nMonth, nDay, nYear, nHour, nMinute, nSecond);
}

bool WriteRecordedHeader(const std::string& path, const std::string& description, const std::string& start,
                         const std::string& stop)
{
    CAudioFileHeader header;
    header.Description = description;
    header.StartDate = start;
    header.StopDate = stop;
    CAudioRiffFile file;
    // The comment is written only if the open succeeded, and the result is true only if both did;
    // Close runs either way.
    bool bWritten = file.Open(path, nullptr, true) && file.WriteInfoComment(header.GetTaggedText());
    file.Close();
    return bWritten;
}

void BrowseRecordName(std::string& name, const std::string& defaultFolder, const RecordFileChooser& choose)
{
    if (!choose)
        return;
    std::string folder = defaultFolder;
    std::string file;
    const size_t last = name.find_last_of("\\/");
    // The search from position 1 ignores a lone leading separator: "/rec/x" splits into "/rec/"
    // and "x", while "/x" or "x" opens the default folder with an empty file name.
    if (last != std::string::npos && name.find_first_of("\\/", 1) != std::string::npos)
    {
        folder = name.substr(0, last + 1);
        file = name.substr(last + 1);
    }
    // The parts are joined as they are, so the chooser must return a folder ending with a
    // separator; on cancel the name is untouched.
    if (choose(folder, file))
        name = folder + file;
}
