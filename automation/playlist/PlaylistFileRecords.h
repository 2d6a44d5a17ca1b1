#pragma once

#include "automation/commands/CPlaylistCommand.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The four bytes that open a playlist file of tagged records.
inline constexpr uint8_t kPlaylistFileMagic[4] = {'1', 'n', 'i', 'W'};

// The playlist name as a deck's play state file holds it ("%2C" for a comma, "%25" for a percent),
// back to the name.
std::string DecodePlayStateName(const std::string& name);

// The whole file, read shared; false when it cannot be read.
bool ReadPlaylistFileBytes(const std::string& path, std::vector<uint8_t>& data);

// One line's record inside a playlist file: its type id and where its body lies.
struct PLAYLIST_FILE_RECORD
{
    int nType = 0;
    int nStart = 0; // the body's first byte
    int nEnd = 0;   // one past its last byte
};

// Walks the records of a playlist file: an optional "1niW" marker (tagged records), a 16-bit
// line count, then per line a 16-bit type id followed by a 52-byte legacy record or by a 16-bit
// length and that many bytes of tagged record. Visits the records in order until the visitor
// returns false. Returns false when the data hold no line count or a record runs past their
// end; the records before it have been visited.
bool WalkPlaylistFileRecords(std::span<const uint8_t> data, bool& bTagged, int& nCount,
                             const std::function<bool(const PLAYLIST_FILE_RECORD& record)>& visit);

// A new line of the record's type that has read the record. A legacy record the class keeps
// nothing of gives a Skip line: a line made of what the last editor left would switch or send
// something nobody asked for.
std::unique_ptr<CPlaylistCommand> ReadPlaylistFileRecord(std::span<const uint8_t> data,
                                                         const PLAYLIST_FILE_RECORD& record, bool bTagged);
