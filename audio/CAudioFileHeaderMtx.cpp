// The ".mtx" sidecar: key=value lines, each ending in CR LF. Line breaks inside a value are
// stored as "<BR>", so that a value can never start a line of its own and set another key.

#include "audio/CAudioFileHeader.h"

#include "audio/MetadataText.h"
#include "core/CFileString.h"
#include "core/DateText.h"
#include "core/TimeConversions.h"

#include <fmt/printf.h>

namespace
{
// Turns the lines of a sidecar into header fields and back. ReadMtx looks each key up in the text
// tables, then among the number keys and last among the segment keys; after the final line it
// completes the lengths and rebuilds segment 0. WriteMtx collects the whole text in memory and
// writes it in one call. Both go through kTextKeys, so an entry added there is read and written,
// whereas one added to kOtherTextKeys also needs a line in WriteMtx. Frame numbers and
// milliseconds are converted with FrameRateX1000, which the reader must have seen before the
// segment lines.
struct MTX_TEXT_KEY
{
    const char* key;
    std::string CAudioFileHeader::*field;
};

// The tagged texts in sidecar order.
constexpr MTX_TEXT_KEY kTextKeys[] = {
    {"Description", &CAudioFileHeader::Description}, {"OutCue", &CAudioFileHeader::OutCue},
    {"LastPlayed", &CAudioFileHeader::LastPlayed},   {"TimesPlayed", &CAudioFileHeader::TimesPlayed},
    {"SavedBy", &CAudioFileHeader::SavedBy},         {"Category", &CAudioFileHeader::Category},
    {"Status", &CAudioFileHeader::Status},           {"Artist", &CAudioFileHeader::Artist},
    {"StartDate", &CAudioFileHeader::StartDate},     {"StopDate", &CAudioFileHeader::StopDate},
    {"IntroTime", &CAudioFileHeader::IntroTime},     {"OutroTime", &CAudioFileHeader::OutroTime},
    {"IntroFade", &CAudioFileHeader::IntroFade},     {"OutroFade", &CAudioFileHeader::OutroFade},
    {"CDat", &CAudioFileHeader::CDat},               {"MDat", &CAudioFileHeader::MDat},
    {"DayParts", &CAudioFileHeader::DayParts},       {"ISCII", &CAudioFileHeader::ISCII},
    {"Tag1", &CAudioFileHeader::Tag1},               {"Album", &CAudioFileHeader::Album},
    {"Year", &CAudioFileHeader::Year},               {"ISRC", &CAudioFileHeader::ISRC},
};
// Texts read but written by lines of their own further down.
constexpr MTX_TEXT_KEY kOtherTextKeys[] = {
    {"FileDateAtIngest", &CAudioFileHeader::FileDateAtIngest},
    {"FileSizeAtIngest", &CAudioFileHeader::FileSizeAtIngest},
    {"NewsMakerFileID", &CAudioFileHeader::NewsMakerFileID},
    {"NewsMakerStatus", &CAudioFileHeader::NewsMakerStatus},
};

// Tells which member a segment line sets. A time or frame key also sets its counterpart, so that
// milliseconds and frames stay in step.
enum class SegmentKey
{
    name,
    startMs,
    endMs,
    firstFrame,
    lastFrame
};
// The part of a segment key before its two-digit segment number.
struct MTX_SEGMENT_KEY
{
    std::string_view prefix;
    SegmentKey kind;
};
constexpr MTX_SEGMENT_KEY kSegmentKeys[] = {
    {"SegmentName", SegmentKey::name},           {"SegmentStartInMS", SegmentKey::startMs},
    {"SegmentEndInMS", SegmentKey::endMs},       {"SegmentFirstFrame", SegmentKey::firstFrame},
    {"SegmentLastFrame", SegmentKey::lastFrame},
};

// Gives null for a key that has no text member, which sends ReadMtx on to the segment keys. The
// comparison is exact, including case.
std::string CAudioFileHeader::* TextFieldOfKey(std::string_view key)
{
    for (const MTX_TEXT_KEY& textKey : kTextKeys)
        if (key == textKey.key)
            return textKey.field;
    for (const MTX_TEXT_KEY& textKey : kOtherTextKeys)
        if (key == textKey.key)
            return textKey.field;
    return nullptr;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The fields start at midnight on 1 January 1970 and pass through the clamp before the CTime is
// built from them.
CTime ParseIngestDate(const std::string& text)
{
    int month = 1, day = 1, year = 1970, hour = 0, minute = 0, second = 0;
    ParseDateTime(text, month, day, year, hour, minute, second, fillKeep, ':');
    ClampDateTimeFields(&year, &month, &day, &hour, &minute, &second);
    return CTime(year, month, day, hour, minute, second);
}

// Applies a segment key ("SegmentName07"); false when the key is not one.
bool ReadSegmentLine(CAudioFileHeader& header, std::string_view key, const std::string& value)
{
    for (const MTX_SEGMENT_KEY& segmentKey : kSegmentKeys)
    {
        const size_t nameLength = segmentKey.prefix.size();
        // Demanding exactly two more characters also makes the reads of number[0] and number[1]
        // below valid. "SegmentName7" is therefore not a segment key.
        if (key.size() != nameLength + 2 || key.substr(0, nameLength) != segmentKey.prefix)
            continue;
        const std::string_view number = key.substr(nameLength);
        if (!IsDigit(number[0]) || !IsDigit(number[1]))
            return false;
        // "SegmentName07" gives 0 * 10 + 7, segment 7.
        AUDIO_SEGMENT& segment = header.Segments[(number[0] - '0') * 10 + (number[1] - '0')];
        // The rate as read so far: a FrameRateX1000 line further down does not convert this
        // segment again.
        const int rate = header.FrameRateX1000;
        const int64_t n = LeadingDecimal(value);
        // Where a file gives both milliseconds and frames for the same end of a segment, the later
        // line decides both values.
        switch (segmentKey.kind)
        {
        case SegmentKey::name: segment.SegmentName = ReplaceAllText(value, "<BR>", "\r\n"); break;
        case SegmentKey::startMs:
            segment.SegmentStartInMS = n;
            segment.SegmentFirstFrame = static_cast<int32_t>(MsToFrames(n, rate));
            break;
        case SegmentKey::endMs:
            segment.SegmentEndInMS = n;
            segment.SegmentLastFrame = static_cast<int32_t>(MsToFrames(n, rate));
            break;
        case SegmentKey::firstFrame:
            segment.SegmentFirstFrame = static_cast<int32_t>(n);
            segment.SegmentStartInMS = FramesToMs(segment.SegmentFirstFrame, rate);
            break;
        case SegmentKey::lastFrame:
            segment.SegmentLastFrame = static_cast<int32_t>(n);
            segment.SegmentEndInMS = FramesToMs(segment.SegmentLastFrame, rate);
            break;
        }
        return true;
    }
    return false;
}

void AppendLine(std::string& text, std::string_view key, std::string_view value)
{
    text.append(key).append("=").append(EncodeLineBreaks(value)).append("\r\n");
}
} // namespace

// Members without a line in the file keep what they held, so Read resets the header before it gets
// here.
void CAudioFileHeader::ReadMtx(CFileString& file, const AUDIO_METADATA_SETTINGS& settings)
{
    if (settings.pStatistics)
        ++settings.pStatistics->nMtxRead;
    bool bHaveMs = false;
    bool bHaveSamples = false;
    std::string line;
    while (file.ReadString(line))
    {
        const size_t equals = line.find('=');
        // A line without '=' or starting with one becomes a key as a whole, with an empty value;
        // that is how a bare "MtxEnd" is recognised. The split is at the first '=', so
        // "Description=a=b" keeps "a=b" as its value.
        const bool bValue = equals != std::string::npos && equals != 0;
        const std::string key = bValue ? line.substr(0, equals) : line;
        const std::string value = bValue ? line.substr(equals + 1) : std::string();
        // Whatever follows this line is ignored.
        if (key == "MtxEnd")
            break;
        std::string CAudioFileHeader::*textField = TextFieldOfKey(key);
        // Must come before the ingest keys below, which parse the member just stored here.
        if (textField)
            this->*textField = ReplaceAllText(value, "<BR>", "\r\n");
        // The date and size now describe the media file as it was when the sidecar was written.
        // ReadSidecarSource compares them with the file's present ones to decide whether to probe
        // an audio file again.
        if (key == "FileDateAtIngest")
            FileDate = ParseIngestDate(FileDateAtIngest);
        else if (key == "FileSizeAtIngest")
            FileSize = LeadingDecimal(FileSizeAtIngest);
        else if (key == "LengthInMS")
        {
            LengthInMS = static_cast<int32_t>(LeadingDecimal(value));
            bHaveMs = true;
        }
        else if (key == "LengthInSamples")
        {
            LengthInSamples = static_cast<int32_t>(LeadingDecimal(value));
            bHaveSamples = true;
        }
        else if (key == "FrameRateX1000")
            FrameRateX1000 = static_cast<int32_t>(LeadingDecimal(value));
        else if (key == "SampleRate")
            SampleRate = static_cast<int32_t>(LeadingDecimal(value));
        else if (!textField)
            ReadSegmentLine(*this, key, value);
    }

    // The missing length is derived from the other one, after the loop because the frame rate may
    // come on a later line. If the file gives both, they stay as read.
    if (bHaveMs && !bHaveSamples)
        LengthInSamples = static_cast<int32_t>(MsToFrames(LengthInMS, FrameRateX1000));
    else if (bHaveSamples && !bHaveMs)
        LengthInMS = FramesToMs(LengthInSamples, FrameRateX1000);
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
    if (bHaveMs || bHaveSamples)
        LengthSeconds = static_cast<int32_t>((LengthInMS + 500) / 1000);
    // Segment 0 stands for the whole file and is rebuilt from the final length, so lines numbered
    // 00 have no lasting effect.
    AUDIO_SEGMENT& whole = Segments[0];
    whole.SegmentName = "Entire File";
    whole.SegmentStartInMS = 0;
    whole.SegmentFirstFrame = 0;
    whole.SegmentEndInMS = LengthInMS;
    whole.SegmentLastFrame = static_cast<int32_t>(MsToFrames(LengthInMS, FrameRateX1000));
}

// Changes the header as well as the file: SavedBy may be filled in and FileDateAtIngest is
// refreshed. False means the text did not arrive whole; WriteSidecar then removes its temporary
// file and keeps the old sidecar.
bool CAudioFileHeader::WriteMtx(CFileString& file, const AUDIO_METADATA_SETTINGS& settings)
{
    if (settings.pStatistics)
        ++settings.pStatistics->nMtxWritten;
    // Has to happen before the loop below, which writes SavedBy. A name already present is kept.
    if (SavedBy.empty())
        SavedBy = settings.strUserName;
    EncodeDayParts();
    // Taken anew from FileDate, so that the line written below matches it. The size line is
    // likewise made from the number FileSize, not from the text FileSizeAtIngest.
    FileDateAtIngest = FormatDateTime(FileDate);

    std::string text;
    for (const MTX_TEXT_KEY& textKey : kTextKeys)
        AppendLine(text, textKey.key, this->*textKey.field);
    // Writes the low 32 bits, the width to which ReadMtx narrows the value as well.
    text += fmt::sprintf("LengthInMS=%d\r\n", static_cast<int32_t>(LengthInMS & 0xFFFFFFFF));
    text += fmt::sprintf("LengthInSamples=%d\r\n", LengthInSamples);
    AppendLine(text, "FileDateAtIngest", FileDateAtIngest);
    text += fmt::sprintf("FileSizeAtIngest=%lld\r\n", static_cast<long long>(FileSize));
    AppendLine(text, "NewsMakerFileID", NewsMakerFileID);
    AppendLine(text, "NewsMakerStatus", NewsMakerStatus);
    // Must stay ahead of the segment lines, since the reader converts each of them with the rate
    // it has at that moment.
    text += fmt::sprintf("FrameRateX1000=%d\r\n", FrameRateX1000);
    text += fmt::sprintf("SampleRate=%d\r\n", SampleRate);
    const CAudioSegments& segments = Segments;
    for (int i = 0; i < kSegmentCount; ++i)
    {
        const AUDIO_SEGMENT& segment = segments[i];
        if (!segment.SegmentName.empty())
            AppendLine(text, fmt::sprintf("SegmentName%02d", i), segment.SegmentName);
        // The milliseconds decide whether there is a line, but the frame is what is stored, and
        // the reader works the milliseconds out from it. A named segment 3 that starts at 0 and
        // has an end gets SegmentName03 and SegmentLastFrame03, with no first-frame line.
        if (segment.SegmentStartInMS != 0)
            text += fmt::sprintf("SegmentFirstFrame%02d=%d\r\n", i, segment.SegmentFirstFrame);
        if (segment.SegmentEndInMS != 0)
            text += fmt::sprintf("SegmentLastFrame%02d=%d\r\n", i, segment.SegmentLastFrame);
    }

    // The line file swallows write errors; the position tells whether everything arrived.
    try
    {
        // The difference is what counts, so the file need not be at its start when this is called.
        const uint64_t before = file.GetPosition();
        file.Write(text.data(), static_cast<unsigned>(text.size()));
        return file.GetPosition() - before == text.size();
    }
    catch (const CFileException&)
    {
        // An exception from asking the position or from writing is reported like a short write.
        return false;
    }
}
