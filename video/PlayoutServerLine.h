#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Every command line the program sends to the video playout server and to the text-display
// server. All are one text line "C <deck> <line> <id> <verb> [items]"; the forms are fixed by
// what the servers accept, byte for byte (some end in " \n", one in two LF, one in none).
enum class PLAYOUT_LINE
{
    kQueueCopy,          // Queue Level=Copy; ...PlayFromTimeInFrames=%d;<last>
    kQueueBuffer,        // Queue Level=Buffer with FrameRateX1000 and PauseAtStart
    kQueueBufferAhead,   // Queue Level=Buffer without frame rate (look-ahead and retry)
    kQueuePlay,          // Queue Level=Play; <from item><to item>
    kQueuePlayRetry,     // Queue Level=Play with PlayFromTimeInFrames and <last>
    kStopAllSpaced,      // "StopAllOperations \n"
    kStopAll,            // "StopAllOperations\n"
    kClearQueue,         // "ClearQueue \n"
    kClearQueueAll,      // "C 00 0000 0000 ClearQueue\n"
    kPurgeCache,         // "PurgeCache\n"
    kClearLastFrame,     // "ClearLastFrame \n"
    kDeckBuffer,         // three-deck player's Buffer line
    kDeckPlay,           // three-deck player's Play line
    kDeckRecordBuffer,   // three-deck player's RecordBuffer line
    kDeckRecord,         // three-deck player's Record line
    kPause,              // "Pause Pause;" or "Pause Restart;"
    kSeek,               // Seek FrameRateX1000=%d;FramesFromStart=%d;
    kRecordBuffer,       // Record command's RecordBuffer line
    kRecord,             // Record command's Record line
    kRecordFile,         // Queue Level=Record;Filename=%s;
    kRecordStop,         // Queue Level=RecordStop;Filename=%s;
    kSpawnMinimized,     // SpawnMinimized Command=...;Parameters=...;StartOptions=...
    kKillProcess,        // KillProcess ProcessName=%s;
    kGetVersions,        // "C 0, 0, 0, GetVersions;" without line end
    kText,               // "C %d %d %I64d %s\n": the text-display lines
};

// The values of one line; each form uses those it names.
struct PLAYOUT_LINE_FIELDS
{
    int nDeck = 0;
    int nLine = 0; // on the wire, 1-based
    int64_t n64Id = 0;
    std::string strFilename;
    int nFrameRateX1000 = 0;
    int nExpires = 0;
    std::string strNotBefore = "00:00:00";
    int nFromFrames = 0;
    int nToFrames = 0;
    // The forms' trailing items ("PlayToTimeInFrames=%d;", "PauseAtStart;" ...), built by the
    // item helpers below, or empty.
    std::string strItem1;
    std::string strItem2;
    // kText: the text after the id. kPause: "Pause" or "Restart".
    std::string strText;
    // Recording and process values.
    std::string strChannel;
    std::string strPreset;
    int64_t n64RecordLengthMs = 0;
    int64_t n64SplitLengthMs = 0;
    std::string strDescription;
    std::string strStartDate;
    std::string strStopDate;
    std::string strCommand;
    std::string strParameters;
    std::string strStartOptions;
};

// The line, or nothing when a text value holds ';', CR or LF: such a value would add a key or a
// second command to what the server reads, so the line is refused rather than sent.
std::optional<std::string> FormatPlayoutLine(PLAYOUT_LINE kind, const PLAYOUT_LINE_FIELDS& fields);
// True for a value that can stand in a command line.
bool IsSafePlayoutValue(const std::string& value);

// frames = ((ms + 1) x rate) / 1000000 in 64 bits, truncated.
int32_t MsToFrame(int64_t ms, int32_t nFrameRateX1000);
// ms = frame x 1000000 / rate + 1 (0 for frame 0), then put on a whole second when within 32 ms
// of one.
int64_t FrameToMs(int32_t nFrame, int32_t nFrameRateX1000);

// Items of the forms.
std::string PlayToFramesItem(int nFrames);    // "PlayToTimeInFrames=%d;"
std::string PlayFromFramesItem(int nFrames);  // "PlayFromTimeInFrames=%d;"
std::string PlayToTimeItem(int nMs);          // "PlayToTime=%d;"

// One status reply: "R<code> <deck> <line> <id> <text>". Numbers that do not parse read as 0.
struct PLAYOUT_REPLY
{
    char cCode = 0;
    int nDeck = 0;
    int nLine = 0;
    int64_t n64Id = 0;
    std::string strText;
};
PLAYOUT_REPLY ParsePlayoutReply(const std::string& line);
// The id a reply line carries (0 when none parses).
int64_t PlayoutReplyId(const std::string& line);
// A record reply as a line's status shows it: "R<code> <deck> <line> <id> <text>" keeps its code
// and its text; "Record Successfully Completed" is cut after those words. A short reply shows as
// blanks.
std::string RecordReplyStatus(const std::string& reply);
// "Time Left: HH:MM:SS.mmm" in ms; -1 when the text is not a time-left report.
int64_t ParseTimeLeftMs(const std::string& text);
