#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

struct AUTOMATION_SERVICES;

// One row of the five-list command picker: its key within its list, its key across the lists
// (with Alt), its name and the type id the factory makes. A type id of -1 marks an empty row.
struct tagSELECT_COMMAND6_ENTRY
{
    uint16_t wKey;    // one character; 0 = no key
    uint16_t wAltKey; // one character; 0 = no key
    char szName[40];
    int32_t nType;
    int32_t bAction;    // offered when only the action commands are asked for (mode 1)
    int32_t bPlay;      // offered when only the play commands are asked for (mode 2)
    uint8_t bOldFormat; // enabled while "Use New Playlist File Format" is off
    uint8_t bVideoMode; // counts towards its list's availability in video mode
};

// One entry of the single-list picker; a separator has the key '~', the name " " and type -2.
struct tagSELECT_COMMAND_ENTRY
{
    uint16_t wKey;
    uint16_t wZero;
    char szName[40];
    int32_t nType;
};

constexpr int kSeparatorType = -2;
constexpr int kCommandLists = 5;
constexpr int kCommandListRows = 14;

// What the five-list picker offers: every row (mode 0), the action rows (1) or the play rows (2).
enum
{
    kPickAll = 0,
    kPickAction = 1,
    kPickPlay = 2,
};

// The five lists, 14 rows each, and their titles.
const std::array<std::array<tagSELECT_COMMAND6_ENTRY, kCommandListRows>, kCommandLists>& CommandLists();
const std::array<const char*, kCommandLists>& CommandListTitles();
// True when the row is offered in the mode (and is not an empty row's filter question: the
// caller tests the type id itself).
bool PassesModeFilter(const tagSELECT_COMMAND6_ENTRY& entry, int nMode);

// The entry lists of the single-list picker, in their fixed order.
std::vector<tagSELECT_COMMAND_ENTRY> VideoCommandEntries();             // 44 entries
std::vector<tagSELECT_COMMAND_ENTRY> PlaylistCommandEntries(bool bNewFormat); // 57 or 48
std::vector<tagSELECT_COMMAND_ENTRY> ActionCommandEntries();            // 23
std::vector<tagSELECT_COMMAND_ENTRY> PlayCommandEntries(bool bVideoMode);  // 4 in video mode, else 6

// The pickers' windows as the program shows them: the preselected type in, the chosen type out;
// 1 for OK, 2 for Cancel. The application fills these with the real dialogs; tests with scripted
// choices. An empty one counts as cancelled.
struct COMMAND_PICKERS
{
    std::function<int(int nMode, int& nType)> RunFiveList;
    std::function<int(const std::vector<tagSELECT_COMMAND_ENTRY>& entries, int& nType)> RunSingleList;
};

// The command pickers: nType holds the type id to preselect and, only on OK, the chosen one
// (-2 for a separator, which the factory turns into a Skip line). 1 for OK, 2 for Cancel. The
// picker and list follow the video mode, [Automation] "Use Old Command Selection Dialog" and
// "Use New Playlist File Format".
int SelectPlaylistCommand(const AUTOMATION_SERVICES& services, int& nType);
int SelectPlayCommand(const AUTOMATION_SERVICES& services, int& nType);
int SelectActionCommand(const AUTOMATION_SERVICES& services, int& nType);
