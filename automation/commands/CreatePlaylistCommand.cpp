/*
 * Builds playlist lines from type ids and numbers them, using one registry of makers shared by the
 * whole process. CreatePlaylistCommand picks a Skip, the registered maker or a placeholder, then
 * gives the line its services and command id. The stored and legacy record functions build on it
 * and let the new line's class parse the bytes. The services pointer and the last issued id are
 * shared like the makers, while the moment held by CCommandIdMoment belongs to one thread.
 */
#include "automation/commands/CreatePlaylistCommand.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandBeHereAt.h"
#include "automation/commands/CCommandChangePath.h"
#include "automation/commands/CCommandCheck.h"
#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandConfirm.h"
#include "automation/commands/CCommandControlDeck.h"
#include "automation/commands/CCommandCustom.h"
#include "automation/commands/CCommandDay.h"
#include "automation/commands/CCommandDelayFor.h"
#include "automation/commands/CCommandGoSub.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandHotLoad.h"
#include "automation/commands/CCommandIf.h"
#include "automation/commands/CCommandIfDay.h"
#include "automation/commands/CCommandIfMonth.h"
#include "automation/commands/CCommandIfYear.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CCommandLog.h"
#include "automation/commands/CCommandPlaceholder.h"
#include "automation/commands/CCommandReturnSub.h"
#include "automation/commands/CCommandScheduledBreak.h"
#include "automation/commands/CCommandSegue.h"
#include "automation/commands/CCommandSetClock.h"
#include "automation/commands/CCommandSetEndTime.h"
#include "automation/commands/CCommandSkip.h"
#include "automation/commands/CCommandStop.h"
#include "automation/commands/CCommandWaitForHotKey.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "automation/commands/CommandTypes.h"

#include <algorithm>
#include <array>
#include <optional>

namespace
{

// The Command column texts of the type ids.
constexpr std::array<const char*, kPlaylistCommandTypeCount> kNames = {
    "Play By Name/Code", "Record By Name/Code", "Skip", "Skip", "Wait Until", "Delay for", "Latch Channel",
    "Pulse Channel", "Set Clock", "Goto", "Skip", "Stop / Shut down", "Skip", "Skip", "Turn Network On",
    "Turn Network Off", "Load and Start", "Wait For Closure", "Wait for hot key (Alt-F3)", "Wait For Channel",
    "Label", "GoSub", "ReturnSub", "Play Rotation", "Skip", "ComTalk", "Skip", "If", "Pulse and Wait Channel",
    "Custom", "Scheduled Break", "Skip", "Scheduled Music Sweep", "Skip", "*** BE HERE AT ***", "Sync",
    "Play Wave", "AutoRecord", "Tech Log", "Web Publish", "Sync", "Play Wave Rotation", "Check", "Change Path",
    "Email", "Control Deck", "Scheduled Web Break", "Set EndTime", "Splice", "If Day", "If Month", "If Year",
    "Run", "*** DAY ***", "Hot Load (OBSOLETE - DO NOT USE)", "Packager", "Force Input Channel", "File Transfer",
    "Text To Wave", "Play Video", "Confirm", "GetMedia", "Comment", "Play Video Low Level", "RecordVideo",
    "Play Video Segment", "IpTalk", "LoadTextDisplay", "Segue", "Record", "Router", "Schedule Rotation", "Pause",
    "Silence Sense",
};

// RegisterPlaylistCommand refuses these ids, so their maker slots stay empty. Id 10 is not listed:
// the Skip line is a live type with a maker of its own.
constexpr std::array<int, 8> kRetiredTypes = {2, 3, 12, 13, 24, 26, 31, 33};

// The maker ignores the id it is passed, which suits a class that serves one type; a class serving
// several ids needs a maker that hands the id on.
template <typename T>
PlaylistCommandMaker MakerOf()
{
    return [](int) { return std::make_unique<T>(); };
}

struct FACTORY
{
    FACTORY()
    {
        makers[kTypeSkip] = MakerOf<CCommandSkip>();
        makers[kTypeStop] = MakerOf<CCommandStop>();
        makers[kTypeWaitUntil] = MakerOf<CCommandWaitUntil>();
        makers[kTypeDelayFor] = MakerOf<CCommandDelayFor>();
        makers[kTypeWaitForHotKey] = MakerOf<CCommandWaitForHotKey>();
        makers[kTypeSetClock] = MakerOf<CCommandSetClock>();
        makers[kTypeChangePath] = MakerOf<CCommandChangePath>();
        makers[kTypeTechLog] = MakerOf<CCommandLog>();
        makers[kTypeConfirm] = MakerOf<CCommandConfirm>();
        makers[kTypeComment] = MakerOf<CCommandComment>();
        makers[kTypeSegue] = MakerOf<CCommandSegue>();
        makers[kTypeGoto] = MakerOf<CCommandGoto>();
        makers[kTypeGoSub] = MakerOf<CCommandGoSub>();
        makers[kTypeReturnSub] = MakerOf<CCommandReturnSub>();
        makers[kTypeLabel] = MakerOf<CCommandLabel>();
        makers[kTypeIf] = MakerOf<CCommandIf>();
        makers[kTypeIfDay] = MakerOf<CCommandIfDay>();
        makers[kTypeIfMonth] = MakerOf<CCommandIfMonth>();
        makers[kTypeIfYear] = MakerOf<CCommandIfYear>();
        makers[kTypeLoad] = MakerOf<CCommandLoad>();
        makers[kTypeHotLoad] = MakerOf<CCommandHotLoad>();
        makers[kTypeBeHereAt] = MakerOf<CCommandBeHereAt>();
        makers[kTypeSetEndTime] = MakerOf<CCommandSetEndTime>();
        makers[kTypeDay] = MakerOf<CCommandDay>();
        makers[kTypeScheduledBreak] = MakerOf<CCommandScheduledBreak>();
        makers[kTypeScheduledMusic] = MakerOf<CCommandScheduledMusic>();
        makers[kTypeScheduledWebBreak] = MakerOf<CCommandScheduledWebBreak>();
        makers[29] = MakerOf<CCommandCustom>();
        makers[42] = MakerOf<CCommandCheck>();
        makers[45] = MakerOf<CCommandControlDeck>();
    }

    // The clocks' part of an id made now.
    int64_t IdOfNow() const
    {
        const AUTOMATION_SERVICES& services = pServices ? *pServices : DefaultAutomationServices();
        static const CTime kEpoch(2006, 8, 1, 0, 0, 0);
        const int64_t seconds = services.GetNow() - kEpoch;
        // Seconds since the epoch form the high digits and the last four digits of the tick the
        // low ones: 100 seconds and tick 123456 give 1000000 + 3456 = 1003456.
        return seconds * 10000 + static_cast<int64_t>(services.GetAppTick() % 10000);
    }

    // Ids must rise strictly, though the clocks may repeat or be set back. After id 1003456, a
    // line whose clock part is 1003456 or less gets 1003457. Under a CCommandIdMoment the clock
    // part stays fixed, so a batch simply counts up by one from the first line.
    int64_t NextCommandId()
    {
        int64_t id = t_moment ? *t_moment : IdOfNow();
        if (id <= nLastId)
            id = nLastId + 1;
        nLastId = id;
        return id;
    }

    std::array<PlaylistCommandMaker, kPlaylistCommandTypeCount> makers;
    // Not owned, so it must outlive its use here. Null makes IdOfNow read the default services,
    // and new lines are handed that null as it stands.
    const AUTOMATION_SERVICES* pServices = nullptr;
    int64_t nLastId = 0;
    // The clocks' part of the ids of the thread's CCommandIdMoment; none without one.
    static thread_local std::optional<int64_t> t_moment;
};

thread_local std::optional<int64_t> FACTORY::t_moment;

FACTORY& Factory()
{
    // Built on the first call, so start-up code elsewhere can register a maker without depending
    // on the order in which globals are initialised.
    static FACTORY factory;
    return factory;
}

bool IsKnownType(int nType)
{
    return nType >= 0 && nType < kPlaylistCommandTypeCount;
}

} // namespace

// Ids outside 0 to 73 count as retired too. A false result therefore also proves that the id is a
// valid index into kNames and makers, and the functions below rely on this before they index.
bool IsRetiredCommandType(int nType)
{
    if (!IsKnownType(nType))
        return true;
    for (int retired : kRetiredTypes)
        if (nType == retired)
            return true;
    return false;
}

const char* PlaylistCommandName(int nType)
{
    return IsRetiredCommandType(nType) ? "Skip" : kNames[static_cast<size_t>(nType)];
}

std::unique_ptr<CPlaylistCommand> CreatePlaylistCommand(int nType)
{
    FACTORY& factory = Factory();
    std::unique_ptr<CPlaylistCommand> pLine;
    if (IsRetiredCommandType(nType))
        pLine = std::make_unique<CCommandSkip>();
    else if (const PlaylistCommandMaker& maker = factory.makers[static_cast<size_t>(nType)])
        pLine = maker(nType);
    // Covers both an empty slot and a registered maker that returned null, so the steps below have
    // a line to work on.
    if (!pLine)
        pLine = std::make_unique<CCommandPlaceholder>(nType);
    pLine->SetServices(factory.pServices);
    pLine->m_n64CommandId = factory.NextCommandId();
    return pLine;
}

// Only the object that finds no moment on the thread sets one and becomes active. A nested one
// stays inactive, so its destructor leaves the outer moment standing.
CCommandIdMoment::CCommandIdMoment()
{
    if (FACTORY::t_moment)
        return;
    FACTORY::t_moment = Factory().IdOfNow();
    m_bActive = true;
}

CCommandIdMoment::~CCommandIdMoment()
{
    if (m_bActive)
        FACTORY::t_moment.reset();
}

// A retired or unknown id drops the maker and returns an empty one, the same result as for a slot
// that held none. Registering an empty maker turns the id back to the placeholder, so a caller can
// undo a registration by passing the returned maker in again.
PlaylistCommandMaker RegisterPlaylistCommand(int nType, PlaylistCommandMaker maker)
{
    if (IsRetiredCommandType(nType))
        return {};
    PlaylistCommandMaker& slot = Factory().makers[static_cast<size_t>(nType)];
    PlaylistCommandMaker previous = std::move(slot);
    slot = std::move(maker);
    return previous;
}

bool IsPlaylistCommandRegistered(int nType)
{
    return !IsRetiredCommandType(nType) && Factory().makers[static_cast<size_t>(nType)] != nullptr;
}

// Reaches only lines made afterwards; those already made are not visited.
void SetPlaylistCommandServices(const AUTOMATION_SERVICES* pServices)
{
    Factory().pServices = pServices;
}

const AUTOMATION_SERVICES* GetPlaylistCommandServices()
{
    return Factory().pServices;
}

std::unique_ptr<CPlaylistCommand> CreateStoredCommand(int nType, std::span<const uint8_t> body, CPlaylist* pPlaylist)
{
    std::unique_ptr<CPlaylistCommand> pCommand = CreatePlaylistCommand(nType);
    // The body is the record without its head; the reader expects the head in front.
    RecordBuffer record;
    int position = 0;
    // Rebuilds the head: the type word, then a length word that counts the body alone and is
    // capped at kMaxTaggedLength.
    WriteBufferWord(record, position, static_cast<unsigned>(nType));
    WriteBufferWord(record, position, static_cast<unsigned>(std::min<size_t>(body.size(), kMaxTaggedLength)));
    WriteBufferBytes(record, position, body.data(), static_cast<int>(body.size()));
    // Reading starts just past the head, because the type is passed as an argument and the size of
    // the whole record bounds the read.
    int read = kTaggedFieldHeader;
    pCommand->ReadTaggedRecord(record, read, nType, static_cast<int>(record.size()));
    pCommand->m_pPlaylist = pPlaylist;
    pCommand->m_bDone = 1;
    return pCommand;
}

int ConvertOldCommandRecord(int nType, std::span<const uint8_t> oldRecord, RecordBuffer& record)
{
    // Such an id would yield a placeholder, so the function leaves before touching record. Retired
    // ids pass, since they make real Skip lines that can be written.
    if (!IsRetiredCommandType(nType) && !IsPlaylistCommandRegistered(nType))
        return -1;
    std::unique_ptr<CPlaylistCommand> pCommand = CreatePlaylistCommand(nType);
    RecordBuffer legacy(oldRecord.begin(), oldRecord.end());
    // A short record is padded with zeros and a long one cut, so the class reads a buffer of the
    // fixed legacy size.
    legacy.resize(CPlaylistCommand::kOldRecordSize, 0);
    int position = 0;
    // A class that keeps nothing in a legacy record converts as a Skip.
    if (!pCommand->ReadOldRecord(legacy, position))
        pCommand = CreatePlaylistCommand(kTypeSkip);
    // The output is emptied and position set back to 0, since the legacy read shares that variable
    // and may have moved it.
    record.clear();
    position = 0;
    pCommand->WriteTaggedRecord(record, position);
    // Asked of the command rather than taken from nType, because a retired id or a class without
    // legacy data has become a Skip by now.
    return pCommand->GetType();
}

// The temporary line uses up a command id like any other.
RecordBuffer NewSkipCommandRecord()
{
    RecordBuffer record;
    int position = 0;
    CreatePlaylistCommand(kTypeSkip)->WriteTaggedRecord(record, position);
    return record;
}
