#pragma once

#include "core/CTextFileHeader.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The media log's send to the capture system: for each cut a copy of the audio (or a link to
// it), a story work file (".txt") and a record file (".dat") dropped into a capture in-path,
// under a work name that may start with the station's daily cut id.
namespace CaptureSend
{
enum class IdFormat
{
    None = 0,
    CutID = 1,
    WW1 = 2,
};

// The name with every ':', ',', '/', '\', '"', '*', '?', '|', '.', '%', ';' and blank as '_'.
std::string WorkName(const std::string& name);

// The shared cut-id counter file: 14 bytes, four digits (the next id), a zero byte, a pad byte
// and the time of the last send (64-bit little-endian seconds). Held with a lock while it is
// read and rewritten; other senders retry.
struct COUNTER_RESULT
{
    bool bOk = false;
    std::string strCutId; // four digits
    std::string strError; // the message for the person when not bOk
};
constexpr int kCounterTries = 150;
constexpr int kCounterRetryMs = 20;
// Takes the next id: the stored one, or "0001" when the last send was on another day; the file
// then holds the id after it (9999 is followed by 0001).
COUNTER_RESULT TakeCutId(const std::string& counterPath, std::time_t now);

// The base of the work files: the in-path, the id part of the format, the work name.
std::string BasePath(IdFormat format, const std::string& inPath, const std::string& cutId,
                     const std::string& workName, std::time_t now);

// What one send needs besides the rows.
struct SEND_CONTEXT
{
    std::string strStationName;
    std::string strUserName;
    int32_t nUserNumber = 0;
    int32_t nStationNumber = 0;
    std::string strDestinationLine;
    std::string strCommand;
    std::time_t sendTime = 0;
    std::time_t publishTime = 0;
    bool bLinkOriginal = false;
};

// The 23 lines of the record file.
std::vector<std::string> RecordLines(const SEND_CONTEXT& context, const CTextFileHeader& header);

// Writes one row's files from base. The audio is copied (never over an existing file) unless
// the context links to the source. False with the reason when the audio copy failed (then no
// work file is written) or a work file could not be written.
bool SendRow(const SEND_CONTEXT& context, const CTextFileHeader& header, const std::string& sourcePath,
             const std::string& base, std::string& error);

// The archive copy's file: folder + slug + "." + owner + "." + "MM-DD-YYYY" + "." + "HH-MM-S" + ".txt".
std::string ArchivePath(const std::string& folder, const std::string& slug, const std::string& owner,
                        std::time_t sendTime);
bool WriteArchive(const std::string& path, const CTextFileHeader& header, const std::string& audioPath);
} // namespace CaptureSend
