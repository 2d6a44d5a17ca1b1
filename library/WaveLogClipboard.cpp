/*
 * Turns a list of media file paths into one block of bytes holding playlist commands. BuildBlock
 * filters the paths, has one of the two Append functions write a record for each path that passes,
 * then puts a head before the records and zero bytes after them. The buffer and the write position
 * are handed from call to call, so the order of the calls is the order of the bytes. A record
 * starts with a type word and a length word; BeginRecord leaves the length at 0 and EndRecord
 * fills it in, so the two belong together.
 */
#include "library/WaveLogClipboard.h"

#include "core/PathText.h"
#include "core/records/TaggedRecord.h"
#include "core/TextEncodings.h"
#include "library/IndexFields.h"

#include <array>

namespace WaveLogClipboard
{
namespace
{
// The last three runs of tags in a video record start at 238, 244 and 250, exactly six apart, so a
// larger count would make them overlap.
constexpr int kSecondaryEvents = 6;
constexpr int kPlainPlay = 2;
constexpr int kModePlayVideo = 1;
constexpr int kBlockTail = 10;

// The record's head; its length is patched once the items are written.
int BeginRecord(std::vector<uint8_t>& buffer, int& position, uint16_t type)
{
    WriteBufferWord(buffer, position, type);
    const int lengthAt = position;
    WriteBufferWord(buffer, position, 0);
    return lengthAt;
}

void EndRecord(std::vector<uint8_t>& buffer, int position, int lengthAt)
{
    // Written through a copy, so the caller's position stays at the end of the record. The length
    // leaves out its own two bytes: with lengthAt 2 and position 40 it is 36.
    int at = lengthAt;
    WriteBufferWord(buffer, at, static_cast<unsigned>(position - lengthAt - 2));
}

// The all-zero date of a new line: a 16-bit year and five bytes.
void PutZeroDate(std::vector<uint8_t>& buffer, int& position, uint16_t tag)
{
    const std::array<uint8_t, 7> zero{};
    PutTaggedBytes(buffer, position, tag, zero.data(), static_cast<int>(zero.size()));
}

bool IsVideoFile(const std::string& path)
{
    static const char* const kVideo[] = {"avi", "mpg", "mov", "mp4", "mxf"};
    // The file name is split off first, so a dot in a folder name is not taken for the start of an
    // extension.
    const std::string extension = ExtensionAfterLastDot(GetFileNameFromPath(path));
    for (const char* video : kVideo)
        if (CompareNoCase(extension, video) == 0)
            return true;
    return false;
}
} // namespace

void AppendPlayWaveRecord(std::vector<uint8_t>& buffer, int& position, const std::string& path)
{
    const int lengthAt = BeginRecord(buffer, position, kTypePlayWave);
    PutTaggedString(buffer, position, 0, path);
    PutTaggedString(buffer, position, 1, "");
    PutTaggedString(buffer, position, 2, "");
    EndRecord(buffer, position, lengthAt);
}

void AppendPlayVideoRecord(std::vector<uint8_t>& buffer, int& position, const std::string& path)
{
    const int lengthAt = BeginRecord(buffer, position, kTypePlayVideo);
    PutTaggedInt(buffer, position, 0, kPlainPlay);
    PutTaggedString(buffer, position, 1, path);
    PutZeroDate(buffer, position, 2);
    PutTaggedInt(buffer, position, 3, 0);
    PutTaggedInt64(buffer, position, 4, 0);
    PutTaggedWord(buffer, position, 5, 1);
    for (uint16_t tag = 6; tag <= 9; ++tag)
        PutTaggedBool(buffer, position, tag, false);
    PutTaggedInt(buffer, position, 10, 0);
    PutTaggedInt(buffer, position, 11, 0);
    PutTaggedInt(buffer, position, 12, kModePlayVideo);
    PutTaggedInt(buffer, position, 13, 0);
    PutTaggedString(buffer, position, 14, "");
    for (int n = 0; n < kSecondaryEvents; ++n)
        PutTaggedInt(buffer, position, static_cast<uint16_t>(238 + n), 0);
    for (int n = 0; n < kSecondaryEvents; ++n)
        PutTaggedInt(buffer, position, static_cast<uint16_t>(244 + n), 0);
    for (int n = 0; n < kSecondaryEvents; ++n)
        PutZeroDate(buffer, position, static_cast<uint16_t>(250 + n));
    EndRecord(buffer, position, lengthAt);
}

std::vector<uint8_t> BuildBlock(const std::vector<std::string>& paths, bool bTVMode, bool bNewPlaylistFormat)
{
    // Collected apart from the block, because the count that stands ahead of the records is known
    // only after the filtering.
    std::vector<uint8_t> records;
    int position = 0;
    int nRecords = 0;
    for (const std::string& path : paths)
    {
        // A path of 50 bytes still fits the old format; one of 51 is left out without notice and
        // is not counted.
        if (path.size() >= kOldFormatPathLimit && !bNewPlaylistFormat)
            continue;
        if (bTVMode)
        {
            if (!IsVideoFile(path))
                continue;
            AppendPlayVideoRecord(records, position, path);
        }
        else
        {
            if (!IsAudioExtension(ExtensionAfterLastDot(GetFileNameFromPath(path))))
                continue;
            AppendPlayWaveRecord(records, position, path);
        }
        ++nRecords;
    }
    if (nRecords == 0)
        return {};
    std::vector<uint8_t> block;
    int at = 0;
    WriteBufferInt(block, at, 0);
    // Three records are written as 2; with none this would be -1, which the early return prevents.
    WriteBufferInt(block, at, nRecords - 1);
    WriteBufferBytes(block, at, records.data(), position);
    block.resize(static_cast<size_t>(at + kBlockTail), 0);
    return block;
}
} // namespace WaveLogClipboard
