#pragma once

#include "audio/AudioMetadataSettings.h"
#include "audio/AudioSegments.h"
#include "audio/CMmioFile.h"
#include "audio/MetadataFiles.h"
#include "audio/WaveFormat.h"
#include "core/records/TaggedRecord.h"
#include "platform/CFile.h"
#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class CFileString;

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
    static constexpr int kSegmentCount = static_cast<int>(CAudioSegments::kCount);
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
    CAudioFileHeader(const CAudioFileHeader&) = delete;
    CAudioFileHeader& operator=(const CAudioFileHeader&) = delete;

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

    // Reading and writing the metadata of a file.

    // Resets the header and fills it from the file: a WAV file's tagged block (or its cart and
    // scot chunks when asked), or a compressed file's sidecar (or its ID3v2 tag when asked) and
    // its probed length. Metadata found only in those fall-backs is written back in the
    // program's own form. True when the metadata source could be read; the header is reset and
    // normalised either way.
    bool Read(const std::string& path, const AUDIO_METADATA_SETTINGS& settings);
    // Stores the header with its file: the tagged block as the LIST/INFO chunk at the end of a
    // WAV file, or the sidecar of a compressed file. bReport shows failures to the user.
    bool Write(const std::string& path, bool bReport, const AUDIO_METADATA_SETTINGS& settings);
    // Reads the key=value lines of a sidecar.
    void ReadMtx(CFileString& file, const AUDIO_METADATA_SETTINGS& settings);
    // Writes the sidecar lines at the file's position; false when they did not all reach it.
    bool WriteMtx(CFileString& file, const AUDIO_METADATA_SETTINGS& settings);
    // Finds a chunk of the open file: the list whose type, or the chunk whose id, equals
    // chunk.ckid; within parent's data from start (0: the data's start), or without a parent
    // the file's first chunk, which must be a RIFF. 0 when found, 1 otherwise.
    int FindChunk(MMCKINFO& chunk, const MMCKINFO* parent, uint32_t start);
    // The data of the first frame with that id from offset start of an ID3v2 tag's frames. A
    // text frame's data starts after its encoding byte. Frame sizes are syncsafe (v2.4) or plain
    // (v2.3); a frame that runs past the tag ends the search.
    static bool FindId3Frame(std::span<const uint8_t> tag, size_t start, std::string_view id,
                             bool bSyncsafe, size_t& dataOffset, size_t& dataLength);
    // The value of the first TXXX frame whose description begins with the name.
    static bool FindId3UserText(std::span<const uint8_t> tag, std::string_view description,
                                bool bSyncsafe, std::string& value);
    // One $Cache.idx record of fields from position to end; normalised afterwards.
    void FromCacheRecord(std::span<const uint8_t> buffer, int& position, int end);
    // Appends one $Cache.idx record: its 32-bit length, then its fields.
    void ToCacheRecord(RecordBuffer& buffer, int& position);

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
    CAudioSegments Segments;
    // $Cache.idx fields this version does not know, kept to be written back.
    CChunkList ExtraFields;

private:
    void DecodeDayParts();
    // Read's first step: texts, numbers and segments as a fresh header has them.
    void ResetForRead();
    // The "ACM-" status prefix follows the format when the station asks for it.
    void ApplyAcmRule(const AUDIO_METADATA_SETTINGS& settings);
    // Opens the media file for reading, denying writers when it can.
    bool OpenMediaFile(const std::string& path);

    // Compressed files.
    bool ReadSidecarSource(const std::string& path, const AUDIO_METADATA_SETTINGS& settings,
                           const META_FILE_STATUS& media, bool& bSidecarUsed);
    bool ReadId3Tag();
    void ApplyId3Frames(std::span<const uint8_t> tag, bool bSyncsafe);
    bool WriteSidecar(const std::string& mtxPath, const AUDIO_METADATA_SETTINGS& settings);

    // WAV files.
    bool ReadWave(const std::string& path, const AUDIO_METADATA_SETTINGS& settings);
    // Finds the RIFF, fmt and data chunks and reads the format; the failure's message (with a
    // %s for the path) when one is missing.
    const char* ReadWaveFormat(MMCKINFO& riff, MMCKINFO& data);
    bool ReadTaggedBlock(const MMCKINFO& riff, int64_t dataStart, int64_t dataSize, int64_t rem);
    void ReadCartChunk(const MMCKINFO& riff);
    void ReadScotChunk(const MMCKINFO& riff);
    // The chunk's data as far as the file holds it.
    std::string ReadChunkBytes(const MMCKINFO& chunk);
    bool WriteWaveTail(const std::string& path, const std::string& block,
                       const std::function<void(const std::string&)>& report);

    // The media file while Read or Write runs; closed between operations.
    CFile m_file;
    // Metadata came from a fall-back and is to be stored in the program's own form.
    bool m_bWriteBack = false;
};

// Seconds text to milliseconds, to hundredths: "12.345" gives 12340, ".5" 500, "1:30" 1000.
int32_t SecondsTextToMs(std::string_view text);
// The fade type of a fade name, ignoring case; unknown names give kFadeNone.
int32_t FadeTypeFromName(std::string_view name);
