/*
 * Supplies the command tables behind the command pickers and decides which picker runs. Three
 * functions, for the playlist, action and play cases, choose between a flat list built on demand
 * and the five fixed lists, going by a setting and, in two of them, the video mode. The pickers
 * themselves are callbacks in the services; they get the current type and return a result code,
 * and the caller's type changes only on 1. The type number ties a row to its command, so one type
 * can have another name and key in another list.
 */
#include "automation/commands/CommandCatalogue.h"

#include "automation/AutomationServices.h"
#include "core/settings/CIniCache.h"

#include <algorithm>
#include <cstring>

namespace
{
using Row = tagSELECT_COMMAND6_ENTRY;
constexpr uint16_t B = ' '; // a blank key
constexpr int32_t Y = 1;
constexpr int32_t N = 0;
// Fills the lists that have fewer commands than kCommandListRows. Its type of -1 matches no
// command, whereas 0 would: Play by Name/Code in PlayCommandEntries has it.
constexpr Row kEmpty{0, 0, "", -1, N, N, 1, 1};

// clang-format off
const std::array<std::array<Row, kCommandListRows>, kCommandLists> kLists{{
    {{
        {'W', 'W', "Play Wave", 36, N, Y, 1, 0},
        {'C', 'N', "Play Rotation", 23, N, Y, 1, 0},
        {'T', '6', "Play Wave Rotation", 41, N, Y, 1, 0},
        {'R', 'R', "Record by Name/Code", 1, Y, N, 1, 0},
        {'A', 'A', "AutoRecord Wave", 37, Y, N, 1, 0},
        {'Y', 'I', "Sync", 40, N, N, 1, 1},
        {'L', B, "Splice", 48, N, N, 1, 1},
        {'B', '5', "Web Publish", 39, Y, N, 1, 1},
        {'E', '9', "Email", 44, Y, N, 1, 1},
        {'V', 'V', "Packager", 55, N, N, 1, 0},
        {'F', 0, "File Transfer", 57, Y, N, 0, 1},
        {'X', 0, "Text To Wave", 58, N, N, 0, 0},
        {'V', B, "Play Video File", 59, Y, Y, 0, 1},
        {0, 0, "Record", 69, Y, Y, 0, 1},
    }},
    {{
        {'F', 'F', "If", 27, N, N, 1, 1},
        {'C', 'C', "Wait for Channel", 19, Y, N, 1, 1},
        {'U', 'U', "Wait Until", 4, Y, N, 1, 1},
        {'B', '1', "Be Here At", 34, N, N, 1, 1},
        {'E', B, "SetEndTime", 47, N, N, 1, 1},
        {'K', 'K', "Wait For Hot Key", 18, Y, N, 1, 1},
        {'O', 'O', "Wait for Closure", 17, Y, N, 1, 1},
        {'H', '7', "Change Path", 43, N, N, 1, 0},
        {'C', '8', "Check", 42, N, N, 1, 1},
        {'D', '#', "If Day", 49, Y, N, 1, 1},
        {'M', '$', "If Month", 50, Y, N, 1, 1},
        {'Y', '%', "If Year", 51, Y, N, 1, 1},
        {'R', '^', "Run", 52, Y, N, 1, 1},
        {0, 0, "Segue / Continue For", 68, N, N, 0, 0},
    }},
    {{
        {'C', 'J', "Custom", 29, N, N, 1, 1},
        {'T', 'X', "Com Talk", 25, Y, N, 1, 1},
        {'S', 'S', "Set Clock", 8, Y, N, 1, 1},
        {'D', 'D', "Delay For", 5, Y, N, 1, 1},
        {'P', '!', "Pulse Channel", 7, Y, N, 1, 1},
        {'L', '@', "Latch Channel", 6, Y, N, 1, 1},
        {'W', '&', "Pulse And Wait", 28, Y, N, 1, 1},
        {'N', '<', "Network On", 14, N, N, 1, 1},
        {'F', '>', "Network Off", 15, N, N, 1, 1},
        {'H', 'H', "Hex Talk", 31, Y, N, 1, 0},
        {'E', B, "Force Input Channel", 56, Y, N, 1, 1},
        {'M', B, "Get Media", 61, Y, Y, 0, 1},
        {0, B, "Load Text Display", 67, Y, Y, 0, 1},
        {'V', B, "IP Talk", 66, Y, Y, 0, 1},
    }},
    {{
        {'B', 'B', "Scheduled Break", 30, N, N, 1, 1},
        {'M', 'M', "Scheduled Music Sweep", 32, N, N, 1, 0},
        {'W', 'Q', "Scheduled Web Break", 46, N, N, 1, 1},
        {'L', 'L', "Label", 20, N, N, 1, 1},
        {'G', 'G', "Tech Log", 38, Y, N, 1, 1},
        {'D', ',', "Day", 53, N, N, 1, 0},
        {'C', B, "Confirm", 60, Y, N, 0, 0},
        {'E', 0, "Comment", 62, N, N, 0, 1},
        {0, 0, "Schedule Rotation", 71, Y, Y, 1, 0},
        kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
    }},
    {{
        {'L', 'T', "Load and Start", 16, Y, N, 1, 1},
        {'S', '4', "Skip", 10, Y, Y, 1, 1},
        {'T', '2', "Goto", 9, N, N, 1, 1},
        {'G', '(', "GoSub", 21, N, N, 1, 1},
        {'R', ')', "ReturnSub", 22, N, N, 1, 1},
        {'N', '3', "Stop / Shut down", 11, Y, N, 1, 1},
        {'D', B, "ControlDeck", 45, Y, N, 1, 1},
        {B, B, "Router", 70, Y, N, 1, 1},
        {B, B, "Pause", 72, Y, N, 1, 1},
        {B, B, "Silence Sense Record", 73, N, N, 0, 0},
        kEmpty, kEmpty, kEmpty, kEmpty,
    }},
}};
// clang-format on

const std::array<const char*, kCommandLists> kTitles{"1 Content/File Commands", "2 Logic Commands",
                                                      "3 Action Commands", "4 Format Commands",
                                                      "5 Navigation Commands"};

// One row of a flat list as the tables below write it. MakeEntries turns it into the public entry,
// whose name is a fixed-size buffer.
struct ENTRY_DEF
{
    char cKey;
    const char* pszName;
    int nType;
};

// A dividing row. It is an entry like the others and takes up a place, so an index into the
// entries counts the separators too; kSeparatorType tells it from a command.
constexpr ENTRY_DEF kSeparator{'~', " ", kSeparatorType};

std::vector<tagSELECT_COMMAND_ENTRY> MakeEntries(std::initializer_list<ENTRY_DEF> defs)
{
    std::vector<tagSELECT_COMMAND_ENTRY> entries;
    entries.reserve(defs.size());
    for (const ENTRY_DEF& def : defs)
    {
        // The entry starts zeroed and strncpy writes at most one byte less than the buffer holds,
        // so szName stays terminated even when a longer name is cut.
        tagSELECT_COMMAND_ENTRY entry{};
        // Going through uint8_t keeps a character above 127 from being widened as a negative
        // number where char is signed: -28 becomes 228.
        entry.wKey = static_cast<uint8_t>(def.cKey);
        std::strncpy(entry.szName, def.pszName, sizeof entry.szName - 1);
        entry.nType = def.nType;
        entries.push_back(entry);
    }
    return entries;
}

bool IsVideoMode(const AUTOMATION_SERVICES& services)
{
    return services.IsVideoMode && services.IsVideoMode();
}

// Without settings the flat list is used, so the five lists need both a settings cache and a false
// value in it.
bool UseOldPicker(const AUTOMATION_SERVICES& services)
{
    return !services.pSettings ||
           services.pSettings->GetBool("Automation", "Use Old Command Selection Dialog", true, true);
}

// The type is overwritten only when the picker confirms.
int RunFiveList(const AUTOMATION_SERVICES& services, int nMode, int& nType)
{
    // With no picker installed the caller gets 2, and its type stays as it was.
    if (!services.commandPickers.RunFiveList)
        return 2;
    // The picker works on a copy that starts with the current type, so whatever it leaves there on
    // a result other than 1 is dropped.
    int nChosen = nType;
    const int nResult = services.commandPickers.RunFiveList(nMode, nChosen);
    if (nResult == 1)
        nType = nChosen;
    return nResult;
}

// Follows the same rules as RunFiveList, but hands over finished entries instead of a mode, so
// filtering has to be done before this call.
int RunSingleList(const AUTOMATION_SERVICES& services, const std::vector<tagSELECT_COMMAND_ENTRY>& entries,
                  int& nType)
{
    if (!services.commandPickers.RunSingleList)
        return 2;
    int nChosen = nType;
    const int nResult = services.commandPickers.RunSingleList(entries, nChosen);
    if (nResult == 1)
        nType = nChosen;
    return nResult;
}
} // namespace

// Returns the whole table, filler rows included and no mode applied; PassesModeFilter does that
// row by row. The reference is to a constant that lives as long as the program.
const std::array<std::array<tagSELECT_COMMAND6_ENTRY, kCommandListRows>, kCommandLists>& CommandLists()
{
    return kLists;
}

// The title at an index belongs to the list at the same index in CommandLists, so a change of
// order in one must be made in the other.
const std::array<const char*, kCommandLists>& CommandListTitles()
{
    return kTitles;
}

// The two flags are independent: Skip has both and passes as an action and as a play command. A
// mode other than kPickAction and kPickPlay lets every row through, fillers too.
bool PassesModeFilter(const tagSELECT_COMMAND6_ENTRY& entry, int nMode)
{
    switch (nMode)
    {
    case kPickAction: return entry.bAction != 0;
    case kPickPlay: return entry.bPlay != 0;
    default: return true;
    }
}

// The flat list for video mode, in groups with separators between them. Some keys are shared: O is
// on Play Video Segment, Record Video and Wait for Hot Key, and CSelectCommandDlg takes the last
// match in its current row order. Types 63 and 65 occur in no other list here.
std::vector<tagSELECT_COMMAND_ENTRY> VideoCommandEntries()
{
    return MakeEntries({{'V', "Play Video", 59},
                        {'M', "Get Media", 61},
                        {'U', "Custom", 29},
                        {'O', "Play Video Segment", 65},
                        {'H', "Play Video Low Level", 63},
                        kSeparator,
                        {'O', "Record Video", 69},
                        kSeparator,
                        {'B', "Scheduled Break", 30},
                        {'J', "Label", 20},
                        kSeparator,
                        {'W', "Wait for Channel", 19},
                        {'X', "Wait Until", 4},
                        {'O', "Wait for Hot Key", 18},
                        {'Y', "Delay For", 5},
                        kSeparator,
                        {'C', "ComTalk", 25},
                        {'P', "Pulse Channel", 7},
                        {'L', "Latch Channel", 6},
                        {'F', "Force Input Channel", 56},
                        kSeparator,
                        {'I', "If", 27},
                        {'1', "If Day", 49},
                        {'2', "If Month", 50},
                        {'3', "If Year", 51},
                        kSeparator,
                        {'G', "Goto", 9},
                        {'S', "Stop", 11},
                        {'D', "Control Deck", 45},
                        {'E', "Set Clock", 8},
                        {' ', "Sync", 40},
                        kSeparator,
                        {'T', "Tech Log", 38},
                        {'A', "Confirm as run log", 60},
                        {'N', "Set End Time", 47},
                        kSeparator,
                        {'Q', "Load and Start", 16},
                        {'R', "Run", 52},
                        {'K', "Skip", 10},
                        {' ', "IP Talk", 66},
                        {' ', "Segue / Continue For", 68},
                        {' ', "Router", 70},
                        {' ', "File Transfer", 57},
                        {' ', "Pause", 72}});
}

// Builds all 57 rows first and then, for the old file format, removes nine, which leaves 48 in the
// same order. The nine have a blank key, so the other keys mean the same in both formats.
std::vector<tagSELECT_COMMAND_ENTRY> PlaylistCommandEntries(bool bNewFormat)
{
    std::vector<tagSELECT_COMMAND_ENTRY> entries = MakeEntries({
        {'W', "Play Wave", 36},          {'N', "Play Rotation", 23},       {'6', "Play Wave Rotation", 41},
        {'A', "AutoRecord Wave", 37},    {'R', "Record by Name/Code", 1},  {'U', "Wait Until", 4},
        {'C', "Wait for Channel", 19},   {'X', "Com Talk", 25},            {'F', "If", 27},
        {'B', "Scheduled Break", 30},    {'M', "Scheduled Music Sweep", 32}, {'Q', "Scheduled Web Break", 46},
        {'L', "Label", 20},              {'1', "Be Here At", 34},          {'T', "Load and Start", 16},
        {'S', "Set Clock", 8},           {'I', "Sync", 40},                {'G', "Tech Log", 38},
        {'K', "Wait For Hot Key", 18},   {'O', "Wait for Closure", 17},    {'!', "Pulse Channel", 7},
        {'@', "Latch Channel", 6},       {'&', "Pulse And Wait", 28},      {'H', "Hex Talk", 31},
        {'D', "Delay For", 5},           {'2', "Goto", 9},                 {'(', "GoSub", 21},
        {')', "ReturnSub", 22},          {'<', "Network On", 14},          {'>', "Network Off", 15},
        {'3', "Stop / Shut down", 11},   {'4', "Skip", 10},                {'J', "Custom", 29},
        {'5', "Web Publish", 39},        {'7', "Change Path", 43},         {'8', "Check", 42},
        {'9', "Email", 44},              {' ', "ControlDeck", 45},         {' ', "SetEndTime", 47},
        {' ', "Splice", 48},             {' ', "If Day", 49},              {' ', "If Month", 50},
        {' ', "If Year", 51},            {' ', "Run", 52},                 {' ', "Day", 53},
        {' ', "Packager", 55},           {' ', "Force Input Channel", 56}, {' ', "File Transfer", 57},
        {' ', "Text To Wave", 58},       {' ', "Confirm", 60},             {' ', "Comment", 62},
        {' ', "Load Text Display", 67},  {' ', "Segue / Continue For", 68}, {' ', "Record", 69},
        {' ', "Schedule Rotation", 71},  {' ', "Pause", 72},               {' ', "Silence Sense Record", 73},
    });
    if (bNewFormat)
        return entries;
    // The commands the old file format cannot hold.
    constexpr int kNewFormatOnly[] = {57, 58, 60, 62, 67, 68, 69, 72, 73};
    // Matches by type, so a new command that the old format cannot hold has to be added to
    // kNewFormatOnly as well as to the table; otherwise it is offered in both formats.
    std::erase_if(entries, [&](const tagSELECT_COMMAND_ENTRY& entry) {
        return std::find(std::begin(kNewFormatOnly), std::end(kNewFormatOnly), entry.nType) != std::end(kNewFormatOnly);
    });
    return entries;
}

// None of these types is among those PlaylistCommandEntries removes for the old file format, so
// this list needs no format argument.
std::vector<tagSELECT_COMMAND_ENTRY> ActionCommandEntries()
{
    // "Hex Talk" carries the Skip id here: the factory makes a Skip line of its own id as well.
    return MakeEntries({{'A', "AutoRecord", 37},       {'R', "Record by Name/Code", 1}, {'X', "Com Talk", 25},
                        {'S', "Set Clock", 8},         {'G', "Tech Log", 38},           {'U', "Wait Until", 4},
                        {'C', "Wait for Channel", 19}, {'K', "Wait For Hot Key", 18},   {'O', "Wait for Closure", 17},
                        {'!', "Pulse Channel", 7},     {'@', "Latch Channel", 6},       {'&', "Pulse And Wait", 28},
                        {'H', "Hex Talk", 10},         {'9', "Email", 44},              {'T', "Load and Start", 16},
                        {' ', "ControlDeck", 45},      {'D', "Delay For", 5},           {' ', "Run", 52},
                        {'3', "Stop / Shut down", 11}, {'4', "Skip", 10},               {'5', "Web Publish", 39},
                        {' ', "Router", 70},           {' ', "Schedule Rotation", 71}});
}

// Skip has the key K in video mode and 4 otherwise, as in the larger video and playlist lists.
// Play by Name/Code has type 0, so a caller must judge by the returned 1 and not by whether the
// type is 0.
std::vector<tagSELECT_COMMAND_ENTRY> PlayCommandEntries(bool bVideoMode)
{
    if (bVideoMode)
        return MakeEntries({{'V', "Play Video (Alt-P)", 59}, {'M', "Get Media (Alt-G)", 61}, kSeparator, {'K', "Skip", 10}});
    return MakeEntries({{'W', "Play Wave", 36},
                        {'P', "Play by Name/Code", 0},
                        {'N', "Play Rotation", 23},
                        {'6', "Play Wave Rotation", 41},
                        {'4', "Skip", 10},
                        {' ', "Schedule Rotation", 71}});
}

// Video mode is tested first and wins over the picker setting. Otherwise the setting picks the
// five lists or the flat list, and the file format is read only for the flat one.
int SelectPlaylistCommand(const AUTOMATION_SERVICES& services, int& nType)
{
    if (IsVideoMode(services))
        return RunSingleList(services, VideoCommandEntries(), nType);
    if (!UseOldPicker(services))
        return RunFiveList(services, kPickAll, nType);
    return RunSingleList(services, PlaylistCommandEntries(services.UseNewPlaylistFileFormat()), nType);
}

// Has no video mode branch: the setting alone decides, and the same action commands are offered in
// both modes.
int SelectActionCommand(const AUTOMATION_SERVICES& services, int& nType)
{
    if (!UseOldPicker(services))
        return RunFiveList(services, kPickAction, nType);
    return RunSingleList(services, ActionCommandEntries(), nType);
}

// Makes its tests in the same order as SelectPlaylistCommand. The flat list has four rows in video
// mode, one of them a separator, and six otherwise.
int SelectPlayCommand(const AUTOMATION_SERVICES& services, int& nType)
{
    if (IsVideoMode(services))
        return RunSingleList(services, PlayCommandEntries(true), nType);
    if (!UseOldPicker(services))
        return RunFiveList(services, kPickPlay, nType);
    return RunSingleList(services, PlayCommandEntries(false), nType);
}
