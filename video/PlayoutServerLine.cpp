/*
 * Builds the text commands for the playout servers and takes their replies apart.
 * FormatPlayoutLine first checks the field values, then lays them out for the requested kind,
 * mostly behind a head of deck, line and id. Replies carry the same three numbers in the same
 * order, which is how an answer is matched to its command. Frame and millisecond conversions and
 * the small item builders supply values for those lines. Nothing here keeps state between calls.
 */
#include "video/PlayoutServerLine.h"

#include "core/PathText.h"

#include <fmt/printf.h>

#include <cinttypes>
#include <cstdlib>
#include <initializer_list>

namespace
{

using F = PLAYOUT_LINE_FIELDS;

std::string Head(const F& f)
{
    return fmt::sprintf("C %d %d %" PRId64 " ", f.nDeck, f.nLine, f.n64Id);
}

std::string RecordLine(const F& f, const char* level)
{
    return Head(f) + fmt::sprintf("Queue Level=%s;Filename=%s;MarexChannel=%s;Preset=%s;RecordLengthInMS=%" PRId64
                                  ";RecordSplitSegmentLengthInMS=%" PRId64
                                  ";InfoDescription=%s;InfoStartDate=%s;InfoStopDate=%s;\n",
                                  level, f.strFilename, f.strChannel, f.strPreset, f.n64RecordLengthMs,
                                  f.n64SplitLengthMs, f.strDescription, f.strStartDate, f.strStopDate);
}

// The item fields are not in this list because item texts such as "PlayToTime=500;" hold
// semicolons of their own, which the test would refuse. strText is checked in the cases that use
// it, as its rule differs by kind.
bool ValuesAreSafe(const F& f)
{
    for (const std::string* pValue :
         {&f.strFilename, &f.strNotBefore, &f.strChannel, &f.strPreset, &f.strDescription, &f.strStartDate,
          &f.strStopDate, &f.strCommand, &f.strParameters, &f.strStartOptions})
        if (!IsSafePlayoutValue(*pValue))
            return false;
    return true;
}

} // namespace

// A semicolon ends an item and a line break ends the command, so a value holding either would
// change the structure of the line. An empty value passes.
bool IsSafePlayoutValue(const std::string& value)
{
    return value.find_first_of(";\r\n") == std::string::npos;
}

// The added millisecond makes up for times that were cut to whole milliseconds. At 30000, frame 1
// starts at 33.3 ms: 33 gives 34 * 30000 / 1000000 = 1, where 33 alone would give 0.
int32_t MsToFrame(int64_t ms, int32_t nFrameRateX1000)
{
    return static_cast<int32_t>(((ms + 1) * static_cast<int64_t>(nFrameRateX1000)) / 1000000);
}

// Gives a time just inside the frame, then pulls it to a whole second when it lies within 32 ms of
// one. At 30000, frame 1 gives 33 + 1 = 34 and stays there. Frame 0 or a rate that is not positive
// gives 0, which also keeps the division from a zero rate.
int64_t FrameToMs(int32_t nFrame, int32_t nFrameRateX1000)
{
    if (nFrame == 0 || nFrameRateX1000 <= 0)
        return 0;
    // The widening comes before the multiplication because frame 2148 times 1000000 already
    // exceeds 32 bits.
    int64_t ms = static_cast<int64_t>(nFrame) * 1000000 / nFrameRateX1000 + 1;
    const int64_t below = 1000 - ms % 1000;
    // Rounds up just below a second: at 29970, frame 59 gives 1969, which is 31 short and becomes
    // 2000.
    if (below <= 32 && below != 1000)
        ms += below;
    // Rounds down just above a second: at 30000, frame 30 gives 1001 and becomes 1000. A time
    // already rounded up has no remainder left, so this leaves it unchanged.
    if (ms % 1000 <= 32)
        ms -= ms % 1000;
    return ms;
}

// Items end with their own semicolon because the line formats put nothing between or after them.
std::string PlayToFramesItem(int nFrames)
{
    return fmt::sprintf("PlayToTimeInFrames=%d;", nFrames);
}

std::string PlayFromFramesItem(int nFrames)
{
    return fmt::sprintf("PlayFromTimeInFrames=%d;", nFrames);
}

// This item counts in milliseconds, unlike the two above, which count in frames.
std::string PlayToTimeItem(int nMs)
{
    return fmt::sprintf("PlayToTime=%d;", nMs);
}

// The value check covers the listed fields for every kind, so a bad value refuses the line even
// when that kind would not print it. Callers must handle the empty result.
std::optional<std::string> FormatPlayoutLine(PLAYOUT_LINE kind, const PLAYOUT_LINE_FIELDS& f)
{
    if (!ValuesAreSafe(f))
        return std::nullopt;
    switch (kind)
    {
    case PLAYOUT_LINE::kQueueCopy:
        return Head(f) + fmt::sprintf("%s;Filename=%s;Expires=%d;NotBefore=%s;PlayFromTimeInFrames=%d;%s\n",
                                      "Queue Level=Copy", f.strFilename, f.nExpires, f.strNotBefore, f.nFromFrames,
                                      f.strItem1);
    case PLAYOUT_LINE::kQueueBuffer:
        return Head(f) + fmt::sprintf("%s;Filename=%s;FrameRateX1000=%d;Expires=%d;NotBefore=%s;"
                                      "PlayFromTimeInFrames=%d;PauseAtStart;%s\n",
                                      "Queue Level=Buffer", f.strFilename, f.nFrameRateX1000, f.nExpires,
                                      f.strNotBefore, f.nFromFrames, f.strItem1);
    // Same as kQueueBuffer but without the FrameRateX1000 item.
    case PLAYOUT_LINE::kQueueBufferAhead:
        return Head(f) + fmt::sprintf("%s;Filename=%s;Expires=%d;NotBefore=%s;PlayFromTimeInFrames=%d;PauseAtStart;%s\n",
                                      "Queue Level=Buffer", f.strFilename, f.nExpires, f.strNotBefore, f.nFromFrames,
                                      f.strItem1);
    // This kind prints no start position of its own; one has to come in through strItem1 or
    // strItem2. kQueuePlayRetry writes nFromFrames itself.
    case PLAYOUT_LINE::kQueuePlay:
        return Head(f) + fmt::sprintf("%s;Filename=%s;FrameRateX1000=%d;Expires=%d;NotBefore=%s;%s%s\n",
                                      "Queue Level=Play", f.strFilename, f.nFrameRateX1000, f.nExpires, f.strNotBefore,
                                      f.strItem1, f.strItem2);
    case PLAYOUT_LINE::kQueuePlayRetry:
        return Head(f) + fmt::sprintf("%s;Filename=%s;FrameRateX1000=%d;Expires=%d;NotBefore=%s;"
                                      "PlayFromTimeInFrames=%d;%s\n",
                                      "Queue Level=Play", f.strFilename, f.nFrameRateX1000, f.nExpires,
                                      f.strNotBefore, f.nFromFrames, f.strItem1);
    case PLAYOUT_LINE::kStopAllSpaced: return Head(f) + "StopAllOperations \n";
    case PLAYOUT_LINE::kStopAll: return Head(f) + "StopAllOperations\n";
    case PLAYOUT_LINE::kClearQueue: return Head(f) + "ClearQueue \n";
    // Fixed text: the deck, line and id in the fields are ignored.
    case PLAYOUT_LINE::kClearQueueAll: return std::string("C 00 0000 0000 ClearQueue\n");
    case PLAYOUT_LINE::kPurgeCache: return Head(f) + "PurgeCache\n";
    case PLAYOUT_LINE::kClearLastFrame: return Head(f) + "ClearLastFrame \n";
    // The deck kinds write fixed Expires and NotBefore values, so nExpires and strNotBefore have
    // no effect on them.
    case PLAYOUT_LINE::kDeckBuffer:
        return Head(f) + fmt::sprintf("Queue Level=Buffer;Filename=%s;FrameRateX1000=%d;Expires=0;NotBefore=00:00:00;"
                                      "PlayFromTimeInFrames=%d;PlayToTimeInFrames=%d;PauseAtStart;%s\n",
                                      f.strFilename, f.nFrameRateX1000, f.nFromFrames, f.nToFrames, f.strItem1);
    case PLAYOUT_LINE::kDeckPlay:
        return Head(f) + fmt::sprintf("Queue Level=Play;Filename=%s;FrameRateX1000=%d;Expires=0;NotBefore=00:00:00;"
                                      "PlayFromTimeInFrames=%d;PlayToTimeInFrames=%d;%s%s\n",
                                      f.strFilename, f.nFrameRateX1000, f.nFromFrames, f.nToFrames, f.strItem1,
                                      f.strItem2);
    case PLAYOUT_LINE::kDeckRecordBuffer:
        return Head(f) + fmt::sprintf("Queue Level=RecordBuffer;Filename=%s;Expires=0;NotBefore=00:00:00;%s\n",
                                      f.strFilename, f.strItem1);
    case PLAYOUT_LINE::kDeckRecord:
        return Head(f) + fmt::sprintf("Queue Level=Record;Filename=%s;Expires=0;NotBefore=00:00:00;\n", f.strFilename);
    // The text is closed by a semicolon here, so it may not contain one, which is stricter than
    // the rule for kText.
    case PLAYOUT_LINE::kPause:
        if (!IsSafePlayoutValue(f.strText))
            return std::nullopt;
        return Head(f) + fmt::sprintf("Pause %s;\n", f.strText);
    case PLAYOUT_LINE::kSeek:
        return Head(f) + fmt::sprintf("Seek FrameRateX1000=%d;FramesFromStart=%d;\n", f.nFrameRateX1000, f.nFromFrames);
    case PLAYOUT_LINE::kRecordBuffer: return RecordLine(f, "RecordBuffer");
    case PLAYOUT_LINE::kRecord: return RecordLine(f, "Record");
    case PLAYOUT_LINE::kRecordFile: return Head(f) + fmt::sprintf("Queue Level=Record;Filename=%s;\n", f.strFilename);
    case PLAYOUT_LINE::kRecordStop:
        return Head(f) + fmt::sprintf("Queue Level=RecordStop;Filename=%s;\n", f.strFilename);
    case PLAYOUT_LINE::kSpawnMinimized:
        return Head(f) + fmt::sprintf("SpawnMinimized Command=%s;Parameters=%s;StartOptions=%s\n", f.strCommand,
                                      f.strParameters, f.strStartOptions);
    case PLAYOUT_LINE::kKillProcess:
        return Head(f) + fmt::sprintf("KillProcess ProcessName=%s;\n", f.strCommand);
    // This text has no line break at its end, unlike the other kinds, and equals kGetVersionsLine.
    case PLAYOUT_LINE::kGetVersions: return std::string("C 0, 0, 0, GetVersions;");
    case PLAYOUT_LINE::kText:
        // The text-display lines carry their own items; only a line break could forge a command.
        if (f.strText.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        return Head(f) + f.strText + "\n";
    }
    // Reached only for a value that matches none of the cases.
    return std::nullopt;
}

namespace
{

// The decimal number at the position, which then stands after it and one space.
int64_t TakeNumber(const std::string& line, size_t& position)
{
    // When no space is left, the position moves to the end of the line. Further calls then read an
    // empty field as 0, so a reply cut short gives zeros instead of an exception.
    const size_t space = line.find(' ', position);
    const std::string field = line.substr(position, space == std::string::npos ? std::string::npos : space - position);
    position = space == std::string::npos ? line.size() : space + 1;
    return std::strtoll(field.c_str(), nullptr, 10);
}

} // namespace

// Shortens a reply to its code and message by cutting out the three numbers. "R2 3 12 4567 Record
// Successfully Completed at 10" has its fourth space at index 12, which leaves "R2 Record
// Successfully Completed at 10", and the last step drops " at 10".
std::string RecordReplyStatus(const std::string& reply)
{
    std::string status = reply.empty() ? std::string(9, ' ') : reply;
    size_t space = 0;
    // The search starts at index 1, so a leading space is not counted. If the spaces run out
    // early, the last one found is used.
    for (int n = 0; n < 4; ++n)
    {
        const size_t found = status.find(' ', space + 1);
        if (found == std::string::npos)
            break;
        space = found;
    }
    if (space > 8)
        status = status.substr(0, 3) + status.substr(space + 1);
    static const std::string kCompleted = "Record Successfully Completed";
    if (status.size() >= 3 + kCompleted.size() && CompareNoCase(status.substr(3, kCompleted.size()), kCompleted) == 0)
        status.resize(3 + kCompleted.size());
    return status;
}

PLAYOUT_REPLY ParsePlayoutReply(const std::string& line)
{
    PLAYOUT_REPLY reply;
    if (line.size() > 1)
        reply.cCode = line[1];
    // Skips the two code characters and their space. A line that ends there returns early, since
    // taking a substring past its end would throw.
    size_t position = 3;
    if (position >= line.size())
        return reply;
    reply.nDeck = static_cast<int>(TakeNumber(line, position));
    reply.nLine = static_cast<int>(TakeNumber(line, position));
    reply.n64Id = TakeNumber(line, position);
    reply.strText = position < line.size() ? line.substr(position) : std::string();
    return reply;
}

int64_t PlayoutReplyId(const std::string& line)
{
    return ParsePlayoutReply(line).n64Id;
}

// "Time Left: 01:02:03.004" gives 3600000 + 120000 + 3000 + 4 = 3723004. Text with another start
// or under 23 characters gives -1, which keeps it apart from a real 0.
int64_t ParseTimeLeftMs(const std::string& text)
{
    static const std::string kPrefix = "Time Left: ";
    if (text.compare(0, kPrefix.size(), kPrefix) != 0 || text.size() < 23)
        return -1;
    // Fields are read at fixed positions and the separators are not checked; a field without
    // digits counts as 0.
    const auto field = [&text](size_t at, size_t count) { return std::atoi(text.substr(at, count).c_str()); };
    return static_cast<int64_t>(field(11, 2)) * 3600000 + static_cast<int64_t>(field(14, 2)) * 60000 +
           static_cast<int64_t>(field(17, 2)) * 1000 + field(20, 3);
}
