/*
 * Converts a cut's metadata between editable texts, the tagged block and derived numbers.
 * TaggedFields is the table that both GetTaggedText and CopyFrom walk, so a row added there
 * reaches both. The texts are the source for Normalize, which must run again after one of them, or
 * the length, changes. Day parts also go the other way: GetTaggedText rebuilds their text from the
 * flags.
 */
#include "audio/CAudioFileHeader.h"

#include "core/DateText.h"
#include "core/TextEncodings.h"
#include "core/TimeConversions.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
constexpr std::string_view kBlockBegin = "ZELKBEGN\r\n";
constexpr std::string_view kBlockEnd = "ZELKENDL\r\n";
constexpr std::string_view kLineBreak = "<BR>";
constexpr char kDayPartBase = 64; // '@': four hours off

// Plain comparisons, so bytes above 127 are not digits in any locale.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The search resumes behind each match, so inserted text is not searched again. The text to
// replace must not be empty, or the search would never advance.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start))
    {
        result.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

// The fields start at the first day of 1980 or the last second of 2036, to stand wherever parsing
// leaves one alone. They are clamped before a CTime is made from them.
CTime ParseDateText(const std::string& text, int mode)
{
    int month = 1, day = 1, year = 1980, hour = 0, minute = 0, second = 0;
    if (mode == fillLatest)
    {
        month = 12, day = 31, year = 2036, hour = 23, minute = 59, second = 59;
    }
    ParseDateTime(text, month, day, year, hour, minute, second, mode, ':');
    ClampDateTimeFields(&year, &month, &day, &hour, &minute, &second);
    return CTime(year, month, day, hour, minute, second);
}

// A decimal number with an optional sign after leading blanks, up to the first other character;
// 0 when there are no digits.
int64_t LeadingInt64(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const bool bNegative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    // The limit is tested before multiplying, so a long run of digits stops at INT64_MAX instead
    // of overflowing. "12 kB" gives 12.
    int64_t value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + (text[pos] - '0');
    return bNegative ? -value : value;
}

// An intro of 5000 ms in a cut of 3000 ms becomes 3000, and with a length of 0 it becomes 0.
int32_t LimitToLength(int32_t ms, int64_t lengthMs)
{
    return static_cast<int32_t>(std::min<int64_t>(ms, lengthMs));
}
} // namespace

// The count must match the rows: with a row too few the array still compiles, but ends in a null
// tag that cannot be made into a string_view.
const std::array<CAudioFileHeader::TaggedField, CAudioFileHeader::kTaggedFieldCount>&
CAudioFileHeader::TaggedFields()
{
    static const std::array<TaggedField, kTaggedFieldCount> fields = {{
        {"DESC", &CAudioFileHeader::Description}, {"OUTC", &CAudioFileHeader::OutCue},
        {"LPLD", &CAudioFileHeader::LastPlayed},  {"TPLD", &CAudioFileHeader::TimesPlayed},
        {"SAVD", &CAudioFileHeader::SavedBy},     {"CATG", &CAudioFileHeader::Category},
        {"STAT", &CAudioFileHeader::Status},      {"ARST", &CAudioFileHeader::Artist},
        {"STRT", &CAudioFileHeader::StartDate},   {"STOP", &CAudioFileHeader::StopDate},
        {"INTM", &CAudioFileHeader::IntroTime},   {"OTTM", &CAudioFileHeader::OutroTime},
        {"INFD", &CAudioFileHeader::IntroFade},   {"OTFD", &CAudioFileHeader::OutroFade},
        {"CDAT", &CAudioFileHeader::CDat},        {"MDAT", &CAudioFileHeader::MDat},
        {"DAYP", &CAudioFileHeader::DayParts},    {"ISCI", &CAudioFileHeader::ISCII},
        {"TAG1", &CAudioFileHeader::Tag1},        {"ALBM", &CAudioFileHeader::Album},
        {"YEAR", &CAudioFileHeader::Year},        {"ISRC", &CAudioFileHeader::ISRC},
    }};
    return fields;
}

CAudioFileHeader::CAudioFileHeader()
{
    // The average rate and alignment are those of one 16-bit channel, as the stored defaults
    // have always been; readers replace the whole record with the file's own.
    Format.wfx.wFormatTag = kWaveFormatPcm;
    Format.wfx.nChannels = 2;
    Format.wfx.nSamplesPerSec = 44100;
    Format.wfx.nAvgBytesPerSec = 88200;
    Format.wfx.nBlockAlign = 2;
    Format.wfx.wBitsPerSample = 16;
    // A new header allows every hour of the week.
    DayPartFlags.fill(1);
}

std::string CAudioFileHeader::GetTaggedText()
{
    // The flags win: a DayParts text assigned without a later Normalize is overwritten here.
    EncodeDayParts();
    std::string text(kBlockBegin);
    for (const TaggedField& field : TaggedFields())
        AppendTaggedLine(text, field.tag, this->*field.field);
    text.append(kBlockEnd);
    return text;
}

void CAudioFileHeader::AppendTaggedLine(std::string& text, std::string_view tag, std::string_view value)
{
    text.append("ZELK").append(tag).append(":");
    for (size_t i = 0; i < value.size(); ++i)
    {
        // CR LF counts as one break. No raw CR may remain in a value, because ReadTag takes the
        // first one as the end of the line.
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
        {
            text.append(kLineBreak);
            ++i;
        }
        else if (value[i] == '\r' || value[i] == '\n')
            text.append(kLineBreak);
        else
            text.push_back(value[i]);
    }
    text.append("\r\n");
}

void CAudioFileHeader::ReadTag(std::string_view text, std::string_view tag, std::string& field)
{
    // Cleared first, so a missing tag cannot leave the value of an earlier read.
    field.clear();
    const size_t at = text.find(tag);
    if (at == std::string_view::npos)
        return;
    const size_t start = at + tag.size();
    const size_t end = text.find('\r', start);
    if (end == std::string_view::npos)
        return;
    // Trimming comes before the breaks are restored; the other way round, line breaks at either
    // end of the value would be lost.
    field = ReplaceAll(Trim(text.substr(start, end - start)), kLineBreak, "\r\n");
}

// The first hour of each four is the lowest bit: flags 1, 0, 1, 0 give 64 + 1 + 4 = 69, the letter
// E.
void CAudioFileHeader::EncodeDayParts()
{
    DayParts.assign(kDayPartChars, kDayPartBase);
    for (int k = 0; k < kDayPartChars; ++k)
        for (int bit = 0; bit < 4; ++bit)
            if (DayPartFlags[4 * k + bit])
                DayParts[k] = static_cast<char>(DayParts[k] | (1 << bit));
}

void CAudioFileHeader::DecodeDayParts()
{
    // Hours beyond the end of a short text stay allowed, so an empty text allows the whole week.
    DayPartFlags.fill(1);
    const size_t count = std::min<size_t>(DayParts.size(), kDayPartChars);
    for (size_t k = 0; k < count; ++k)
    {
        const auto code = static_cast<unsigned char>(DayParts[k]);
        // The base of 64 lies above the four bits read, so it need not be subtracted: E gives 1,
        // 0, 1, 0 again.
        for (int bit = 0; bit < 4; ++bit)
            DayPartFlags[4 * k + bit] = (code >> bit) & 1;
    }
}

void CAudioFileHeader::Normalize()
{
    // LengthInMS must be set before this, as it caps both times.
    IntroMs = LimitToLength(SecondsTextToMs(IntroTime), LengthInMS);
    OutroMs = LimitToLength(SecondsTextToMs(OutroTime), LengthInMS);
    IntroType = FadeTypeFromName(IntroFade);
    OutroType = FadeTypeFromName(OutroFade);
    // The two modes widen the range: a start falls back towards the earliest date, a stop towards
    // the latest.
    StartDateValue = ParseDateText(StartDate, fillEarliest);
    StopDateValue = ParseDateText(StopDate, fillLatest);
    DecodeDayParts();
    LastChecked = CTime::GetCurrentTime();
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
    LengthSeconds = static_cast<int32_t>((LengthInMS + 500) / 1000);
    FileDate = ParseDateText(FileDateAtIngest, fillEarliest);
    FileSize = LeadingInt64(FileSizeAtIngest);
}

void CAudioFileHeader::CopyFrom(const CAudioFileHeader& other)
{
    Path = other.Path;
    for (const TaggedField& field : TaggedFields())
        this->*field.field = other.*field.field;
    FileDateAtIngest = other.FileDateAtIngest;
    FileSizeAtIngest = other.FileSizeAtIngest;
    NewsMakerFileID = other.NewsMakerFileID;
    NewsMakerStatus = other.NewsMakerStatus;
    // Copied rather than decoded from DayParts, whose text can lag behind flags changed since it
    // was last encoded.
    DayPartFlags = other.DayPartFlags;
    IntroMs = other.IntroMs;
    OutroMs = other.OutroMs;
    IntroType = other.IntroType;
    OutroType = other.OutroType;
    StartDateValue = other.StartDateValue;
    StopDateValue = other.StopDateValue;
    FileDate = other.FileDate;
    FileSize = other.FileSize;
    MetaFileTime = other.MetaFileTime;
    SampleRate = other.SampleRate;
    SourceFound = other.SourceFound;
}

int32_t SecondsTextToMs(std::string_view text)
{
    text = text.substr(0, 69);
    // Nothing is skipped before the first digit, so a leading blank or sign gives 0.
    size_t pos = 0;
    int64_t seconds = 0;
    // Capped at 2147483 after each digit, so neither the next step nor the product with 1000 can
    // overflow.
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        seconds = std::min<int64_t>(seconds * 10 + (text[pos] - '0'), INT32_MAX / 1000);
    int64_t ms = seconds * 1000;
    if (pos < text.size() && text[pos] == '.')
    {
        ++pos;
        if (pos < text.size() && IsDigit(text[pos]))
        {
            // The first decimal counts 100 ms and the second 10; further digits are dropped, not
            // rounded.
            ms += 100 * (text[pos++] - '0');
            if (pos < text.size() && IsDigit(text[pos]))
                ms += 10 * (text[pos] - '0');
        }
    }
    // Still needed after the cap on seconds: 2147483 seconds and .99 make 2147483990, which is
    // more than an int32_t holds.
    return static_cast<int32_t>(std::min<int64_t>(ms, INT32_MAX));
}

// Each list holds the spellings of one type, and the first list containing the name decides.
int32_t FadeTypeFromName(std::string_view name)
{
    static const std::vector<std::string> fades = {"FADE", "FADE UP", "FADE DOWN"};
    static const std::vector<std::string> talkOvers = {"TALKOVER", "TALK OVER previous cart",
                                                       "TALK OVER next cart"};
    static const std::vector<std::string> endsOfMusic = {"EOM", "End Of Music"};
    if (StringArrayContainsNoCase(name, fades))
        return kFadeFade;
    if (StringArrayContainsNoCase(name, talkOvers))
        return kFadeTalkOver;
    if (StringArrayContainsNoCase(name, endsOfMusic))
        return kFadeEndOfMusic;
    return kFadeNone;
}
