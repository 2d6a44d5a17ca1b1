#pragma once

#include "automation/commands/CPlaylistCommand.h"

#include <functional>
#include <memory>

struct AUTOMATION_SERVICES;

// Makes a new line of a class for a type id; the id is passed so one class can serve several.
using PlaylistCommandMaker = std::function<std::unique_ptr<CPlaylistCommand>(int nType)>;

// The only way a line comes into being: the class registered for the type id, or a placeholder
// that keeps its records whole for an id whose class is not registered yet, or a Skip for a
// retired or unknown id. Every line gets a command id larger than any issued before in this run.
// The line has no owner yet.
std::unique_ptr<CPlaylistCommand> CreatePlaylistCommand(int nType);

// Registers the class of a type id 0 to 73 and returns the maker it replaces (empty: the
// placeholder). Areas whose commands the engine cannot see register theirs at start-up.
PlaylistCommandMaker RegisterPlaylistCommand(int nType, PlaylistCommandMaker maker);
bool IsPlaylistCommandRegistered(int nType);

// The services new lines take until a playlist owns them, and the clocks of command ids.
void SetPlaylistCommandServices(const AUTOMATION_SERVICES* pServices);
// The services new commands are given; null before any were handed over.
const AUTOMATION_SERVICES* GetPlaylistCommandServices();

// While one lives on a thread, the lines made there take their command ids as lines made at the
// moment it was made (the time and tick it read then), each past the last issued: a step that
// places thousands of lines reads the clocks once instead of twice a line. One made while
// another lives on the thread leaves the moment to that one.
class CCommandIdMoment
{
public:
    CCommandIdMoment();
    ~CCommandIdMoment();
    CCommandIdMoment(const CCommandIdMoment&) = delete;
    CCommandIdMoment& operator=(const CCommandIdMoment&) = delete;

private:
    bool m_bActive = false;
};

// The Command column text of a type id's class; "Skip" for a retired or unknown id.
const char* PlaylistCommandName(int nType);
// True for the ids that make Skip lines however the registry is filled.
bool IsRetiredCommandType(int nType);

// A stored command (a custom command, a macro): the class of the type id reading the tagged
// record's body (the items after type and length), bound to the playlist, done flag set.
std::unique_ptr<CPlaylistCommand> CreateStoredCommand(int nType, std::span<const uint8_t> body, CPlaylist* pPlaylist);
// A legacy 52-byte record read by a new command of its type and written as a tagged record,
// type and length words included. Returns the command's own type, or -1 when its class is not
// registered yet and cannot convert it.
int ConvertOldCommandRecord(int nType, std::span<const uint8_t> oldRecord, RecordBuffer& record);
// The tagged record of a new Skip line.
RecordBuffer NewSkipCommandRecord();
