#pragma once

#include "audio/WaveFormat.h"
#include "core/TaggedRecord.h"
#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One named stretch of a cut.
struct AUDIO_SEGMENT
{
    std::string SegmentName;
    int64_t SegmentStartInMS = 0;
    int64_t SegmentEndInMS = 0;
    int32_t SegmentFirstFrame = 0;
    int32_t SegmentLastFrame = 0;
};

// Fade types of the intro and the outro.
enum : int32_t
{
    kFadeNone = 0,
    kFadeFade = 1,
    kFadeTalkOver = 2,
    kFadeEndOfMusic = 3,
};

// The metadata of one audio or video file (a "cut"): the texts the station edits, the numbers
// derived from them, the file's length and format, its segments, and the times and sizes that
// tell the metadata cache whether the entry is still current. The same texts travel as the
// tagged text block inside WAV files, as .mtx sidecars and as $Cache.idx records.
class CAudioFileHeader
{
public:
    static constexpr int kDayPartHours = 168;
    static constexpr int kDayPartChars = 42;
    static constexpr int kSegmentCount = 100;
    static constexpr int kTaggedFieldCount = 22;

    // A field of the tagged text block: its four tag letters and the member that holds it.
    struct TaggedField
    {
        const char* tag;
        std::string CAudioFileHeader::*field;
    };
    // The tagged fields in block order, DESC first and ISRC last.
    static const std::array<TaggedField, kTaggedFieldCount>& TaggedFields();

    CAudioFileHeader();

    // The tagged text block of the current fields, "ZELKBEGN" to "ZELKENDL", every line ending
    // in CR LF. DayParts is rebuilt from DayPartFlags first.
    std::string GetTaggedText();
    // Appends "ZELK<tag>:<value>" and CR LF, with each line break of the value stored as "<BR>".
    static void AppendTaggedLine(std::string& text, std::string_view tag, std::string_view value);
    // Sets the field from the first line of the text that starts with the nine-character tag
    // ("ZELKDESC:"); empty when the tag is missing or its line has no CR. "<BR>" becomes CR LF.
    static void ReadTag(std::string_view text, std::string_view tag, std::string& field);
    // DayParts from DayPartFlags: one character per four hours, 64 plus one bit per hour.
    void EncodeDayParts();
    // Derives the numbers from the texts; every read of a header ends with it.
    void Normalize();
    // Copies the texts and the values derived from them; length, format, segments, cache state
    // and extra fields stay as they are.
    void CopyFrom(const CAudioFileHeader& other);
    void FreeExtraFields() { ExtraFields.clear(); }

    std::string Path;
    std::string Description;
    std::string OutCue;
    std::string LastPlayed;
    std::string TimesPlayed;
    std::string SavedBy;
    std::string Category;
    std::string Status;
    std::string Artist;
    std::string StartDate;
    std::string StopDate;
    std::string IntroTime;
    std::string OutroTime;
    std::string IntroFade;
    std::string OutroFade;
    std::string CDat;
    std::string MDat;
    std::string DayParts;
    std::string ISCII;
    std::string Tag1;
    std::string Album;
    std::string Year;
    std::string ISRC;
    std::string FileDateAtIngest;
    std::string FileSizeAtIngest;
    std::string NewsMakerFileID;
    std::string NewsMakerStatus;

    int32_t IntroMs = 0;
    int32_t OutroMs = 0;
    int32_t IntroType = kFadeNone;
    int32_t OutroType = kFadeNone;
    int64_t LengthInMS = 0;
    int32_t LengthSeconds = 0;
    int32_t LengthInSamples = 0; // frames for video files
    int32_t FrameRateX1000 = 29970;
    int32_t SampleRate = 44100;
    CTime StartDateValue;
    CTime StopDateValue;
    CTime FileDate;
    int64_t FileSize = 0;
    CTime MetaFileTime;
    CTime LastChecked;
    int32_t InUseCount = 0;
    bool IsCompressed = false;
    bool SourceFound = false;
    WAVE_FORMAT_RECORD Format;
    // Index (day of week - 1) * 24 + hour, Sunday first; 1 allows the hour.
    std::array<uint8_t, kDayPartHours> DayPartFlags;
    std::array<AUDIO_SEGMENT, kSegmentCount> Segments;
    // $Cache.idx fields this version does not know, kept to be written back.
    CChunkList ExtraFields;

private:
    void DecodeDayParts();
};

// Seconds text to milliseconds, to hundredths: "12.345" gives 12340, ".5" 500, "1:30" 1000.
int32_t SecondsTextToMs(std::string_view text);
// The fade type of a fade name, ignoring case; unknown names give kFadeNone.
int32_t FadeTypeFromName(std::string_view name);
