// The commands of "$CONFIG.QV": what each line does to the station configuration record.
#include "core/StationConfig.h"

#include "core/files/CFTPFile.h"
#include "core/settings/IniValueText.h"

#include <algorithm>

namespace
{
using Values = CONFIG_FILE_VALUES;

// Builds the same number as SplitConfigLine does, so table codes and line codes compare directly:
// 'A' and 'b' give 65 * 256 + 98 = 16738. Upper and lower case are different commands.
constexpr int Cmd(char a)
{
    return static_cast<unsigned char>(a);
}
constexpr int Cmd(char a, char b)
{
    return static_cast<unsigned char>(a) * 256 + static_cast<unsigned char>(b);
}

// Cuts the text to the field and always ends it with a zero: a 64-byte field keeps at most 63
// characters. Bytes after the zero keep their old contents.
template <size_t N> void CopyText(char (&field)[N], std::string_view text)
{
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), length, field);
    field[length] = '\0';
}

// A folder with a separator, cut so that the separator still fits.
template <size_t N> void CopyFolder(char (&field)[N], std::string_view text)
{
    std::string folder(text.substr(0, N - 1));
    NormalizeFolderPath(folder);
    // With a 64-byte field, 63 characters without a final separator grow to 64 here. The text is
    // then cut again to 62, which leaves room for the separator and the closing zero.
    if (folder.size() > N - 1)
    {
        folder.assign(text.substr(0, N - 2));
        NormalizeFolderPath(folder);
    }
    CopyText(field, folder);
}

// A path and, beside it, its folder: the path up to and including its last separator.
template <size_t N>
void CopyPathAndFolder(char (&pathField)[N], char (&folderField)[N], std::string_view text)
{
    CopyText(pathField, text);
    // The folder is cut from the stored path, not from the argument, so it is a true prefix of the
    // path field even when the path was shortened. "D:\a\b.txt" gives "D:\a\", and a path without
    // a separator empties the folder field.
    const std::string_view path(pathField);
    const size_t separator = path.find_last_of("\\/");
    CopyText(folderField, separator == std::string_view::npos ? std::string_view()
                                                              : path.substr(0, separator + 1));
}

int32_t Num(const CONFIG_LINE& line, int index)
{
    // A missing argument reads as 0, so the commands below may ask for optional arguments without
    // checking the count first.
    return index < line.nArgs ? IniTextToInt(line.args[index]) : 0;
}

uint32_t Hex(const CONFIG_LINE& line, int index)
{
    return index < line.nArgs ? IniHexTextToUInt(line.args[index]) : 0;
}

void AddCodeEntry(CONFIG_CODE_ENTRY* table, int32_t& count, int capacity, const CONFIG_LINE& line)
{
    // Once the table is full, further lines are dropped and the first entries stay. Equal codes
    // are not merged; each line takes an entry of its own.
    if (count >= capacity)
        return;
    CONFIG_CODE_ENTRY& entry = table[count++];
    entry.cCode = line.args[0].empty() ? '\0' : line.args[0][0];
    // Only the low 8 bits are kept, so 300 would be stored as 44.
    entry.nNumber = static_cast<uint8_t>(Num(line, 1));
    CopyText(entry.szName, line.args[2]);
}

void AddNamedEntry(CONFIG_NAMED_ENTRY* table, int32_t& count, int capacity, const CONFIG_LINE& line)
{
    if (count >= capacity)
        return;
    CONFIG_NAMED_ENTRY& entry = table[count++];
    entry.nNumber = Num(line, 0);
    CopyText(entry.szName, line.args[1]);
}

// 'L' and 'N': byte values joined by '-', up to 19 of them, then a 0.
void SetByteList(uint8_t (&list)[20], std::string_view text)
{
    // Clears the default list first; otherwise its bytes would remain behind a shorter new list.
    std::fill(std::begin(list), std::end(list), 0);
    size_t count = 0, pos = 0;
    // Stopping at 19 keeps the last byte 0, so the list always has an end mark. For "10-20" the
    // first dash is at 2 and the next piece starts at 3; the missing second dash becomes the text
    // size 5, and pos 6 ends the loop.
    while (count < 19 && pos <= text.size())
    {
        const size_t dash = std::min(text.find('-', pos), text.size());
        list[count++] = static_cast<uint8_t>(IniTextToInt(text.substr(pos, dash - pos)));
        pos = dash + 1;
    }
}

void SetFirstPair(CONFIG_VALUE_PAIR& pair, const CONFIG_LINE& line)
{
    // The first line wins: bSet stays true until the values are reset, so later lines of the same
    // command change nothing.
    if (pair.bSet)
        return;
    pair = {Hex(line, 0), Num(line, 1), true};
}

void AddDevice(Values& v, const CONFIG_LINE& line)
{
    CONFIG_DEVICE_ENTRY entry;
    entry.nType = Num(line, 0);
    entry.nValues[0] = Num(line, 1);
    // The third argument is the only one read as hexadecimal. The sixth is optional, since the
    // command needs just five, and reads as 0 when missing.
    entry.nValues[1] = static_cast<int32_t>(Hex(line, 2));
    entry.nValues[2] = Num(line, 3);
    entry.nValues[3] = Num(line, 4);
    entry.nValues[4] = Num(line, 5);
    if (entry.nType == 21 || entry.nType == 41)
    {
        // Types 21 and 41 have one place each, filled by the first line of that type. They return
        // before the general list, so they neither use up its entries nor set bCaptureStation.
        bool& taken = entry.nType == 21 ? v.bDevice21 : v.bDevice41;
        if (!taken)
            (entry.nType == 21 ? v.device21 : v.device41) = entry;
        taken = true;
        return;
    }
    if (v.nDeviceCount < kMaxDeviceEntries)
        v.devices[v.nDeviceCount++] = entry;
    // Set even when the list is full and the entry itself was not stored.
    v.bCaptureStation = true;
}

// 'P' and 'S': a link entry whose selector names the slots that receive its index.
void AddLink(Values& v, int kind, const int32_t (&values)[4], int32_t selector)
{
    // A link beyond the capacity is ignored entirely, so it cannot redirect a slot either.
    if (v.nLinkCount >= kMaxLinkEntries)
        return;
    const int index = v.nLinkCount++;
    v.links[index].nKind = kind;
    std::copy(std::begin(values), std::end(values), v.links[index].nValues);
    // Slots hold an index into links, with -1 for none, and a later link replaces an earlier one
    // in the same slot. Selector 3 fills slots 0 and 1 together; a selector not listed here, 0
    // included, fills slot 0.
    switch (selector)
    {
    case 2:
        v.nLinkSlots[1] = index;
        break;
    case 3:
        v.nLinkSlots[0] = v.nLinkSlots[1] = index;
        break;
    case 4:
        v.nLinkSlots[2] = index;
        break;
    default:
        v.nLinkSlots[0] = index;
        break;
    }
}

void SetAi(Values& v, const CONFIG_LINE& line)
{
    // The three numbers treat bad input differently: a first of 0 becomes 1, a second outside 1 to
    // 8 becomes 8, and a third outside 0 to 2 leaves the present value alone.
    v.nAiValues[0] = Num(line, 0) == 0 ? 1 : Num(line, 0);
    const int32_t second = Num(line, 1);
    v.nAiValues[1] = second < 1 || second > 8 ? 8 : second;
    if (const int32_t third = Num(line, 2); third >= 0 && third <= 2)
        v.nAiValues[2] = third;
    // The texts and the last two numbers are taken together or not at all; a line with 3 to 7
    // arguments leaves them as they were.
    if (line.nArgs < 8)
        return;
    CopyText(v.szAiBegin, line.args[3]);
    CopyText(v.szAiEnd, line.args[4]);
    // The quoted text without its quotes.
    std::string_view quoted =
        std::string_view(line.args[5]).substr(std::min<size_t>(1, line.args[5].size()));
    quoted = quoted.substr(0, kConfigShortSize - 1);
    // Drops the last character, which is the closing quote for a short text: "ABC" in quotes has
    // lost its opening quote above and now becomes ABC. The empty case is tested because size() -
    // 1 would wrap around.
    CopyText(v.szAiText, quoted.substr(0, quoted.empty() ? 0 : quoted.size() - 1));
    v.nAiValues2[0] = Num(line, 6);
    v.nAiValues2[1] = Num(line, 7);
}

int32_t AbMode(int32_t code)
{
    return code == 5 ? 1 : code == 7 ? 3 : 2;
}

// A code that is not listed gives 8.
int32_t AbWidth(int32_t code)
{
    switch (code)
    {
    case 3:
        return 24;
    case 7:
        return 0;
    case 15:
        return 16;
    case 80:
        return 136;
    default:
        return 8;
    }
}

void DefinePortAb(Values& v, const CONFIG_LINE& line)
{
    if (Num(line, 0) != 2 || v.nDevicePortCount >= kMaxDevicePorts)
        return;
    // The port is taken before the argument count is checked, so a shorter line still uses up a
    // port and gives it type 3, while its address, mode and width stay as they were.
    CONFIG_DEVICE_PORT& port = v.ports[v.nDevicePortCount++];
    port.nType = 3;
    if (line.nArgs < 4)
        return;
    port.nAddress = Hex(line, 1);
    port.nMode = AbMode(Num(line, 2));
    port.nWidth = AbWidth(Num(line, 3));
}

void SetPortAy(Values& v, const CONFIG_LINE& line)
{
    const int32_t index = Num(line, 0);
    if (index < 0 || index >= kMaxDevicePorts)
        return;
    // Unlike 'Ab', which takes the next port, this command names its port by index and can
    // overwrite one already set.
    CONFIG_DEVICE_PORT& port = v.ports[index];
    port.nType = Num(line, 1);
    // Clears the old values first, so a type that takes none of them leaves zeros and not the
    // numbers of an earlier line.
    port.nAddress = 0;
    port.nMode = port.nWidth = 0;
    const bool hexPair = port.nType == 6 || port.nType == 7;
    if ((port.nType >= 3 && port.nType <= 5) || hexPair)
    {
        port.nAddress = Hex(line, 2);
        // Types 6 and 7 give the mode in hexadecimal, types 3 to 5 in decimal. The width is
        // optional, because the command requires four arguments and this is the fifth.
        port.nMode = hexPair ? static_cast<int32_t>(Hex(line, 3)) : Num(line, 3);
        port.nWidth = Num(line, 4);
    }
    // Type 99 counts as a port although it keeps no address, mode or width.
    const bool counted = (port.nType >= 3 && port.nType <= 7) || port.nType == 99;
    if (counted && v.nDevicePortCount < kMaxDevicePorts)
        ++v.nDevicePortCount;
}

void SetPortValues(CONFIG_DEVICE_PORT& port, int32_t first, int32_t second)
{
    // A first value outside 0 to 63 becomes 63, also when it is negative; the second is stored
    // unchecked.
    port.nAfValues[0] = first < 0 || first > 63 ? 63 : first;
    port.nAfValues[1] = second;
}

// Replaces a value out of range with a fixed one rather than the nearer limit: for 'v', both -5
// and 4000 become 3600, and for 'j', 7 becomes 1.
int32_t Limited(int32_t value, int32_t low, int32_t high, int32_t outside)
{
    return value < low || value > high ? outside : value;
}

// One command: its code, the fewest arguments it accepts and the action. The action runs only when
// minArgs is met, so it may read that many arguments directly; beyond them it must check nArgs or
// go through Num or Hex. It is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct CommandRule
{
    int code;
    int minArgs;
    void (*apply)(STATION_CONFIG& config, const CONFIG_LINE& line);
};

// Each code appears once, so the order of the entries does not affect the result. A second entry
// with the same code would never be reached, because the search stops at the first match.
const CommandRule kCommands[] = {
    {Cmd('c'), 3,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) {
         AddCodeEntry(c.values.wireCategories, c.values.nWireCategoryCount, kMaxWireCategories, l);
     }},
    {Cmd('p'), 3,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) {
         AddCodeEntry(c.values.wirePriorities, c.values.nWirePriorityCount, kMaxWirePriorities, l);
     }},
    {Cmd('a'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) {
         AddNamedEntry(c.values.storyCategories, c.values.nStoryCategoryCount, kMaxStoryCategories,
                       l);
     }},
    {Cmd('q'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     { AddNamedEntry(c.values.secondList, c.values.nSecondListCount, kMaxSecondListEntries, l); }},
    {Cmd('f'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { CopyText(c.values.szCapturePath, l.args[0]); }},
    {Cmd('G'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         // The directory call gets the full argument, while the stored copy may be cut to 63
         // characters. The field is set whatever the call achieved.
         CFTPFile().CreateDirectoryPath(l.args[0]);
         CopyFolder(c.values.szPlaylistFolder, l.args[0]);
     }},
    {Cmd('O'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { CopyText(c.szOutputName, l.args[0]); }},
    {Cmd('D'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { CopyFolder(c.values.szFolderD, l.args[0]); }},
    {Cmd('A', 't'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { CopyFolder(c.values.szFolderAt, l.args[0]); }},
    {Cmd('A', 'G'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         CopyFolder(c.values.szFolderAG, l.args[0]);
         // The count is optional and belongs to the first port. Without it the present count
         // stays; a given 0 becomes 1.
         if (l.nArgs >= 2)
             c.values.ports[0].nCountAG = Num(l, 1) == 0 ? 1 : Num(l, 1);
     }},
    {Cmd('A', 'L'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         CopyFolder(c.values.szFolderAL, l.args[0]);
         if (l.nArgs >= 2)
             c.values.ports[0].nCountAL = Num(l, 1) == 0 ? 1 : Num(l, 1);
     }},
    {Cmd('B'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     { CopyPathAndFolder(c.values.szPathB, c.values.szFolderB, l.args[0]); }},
    {Cmd('b'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     { CopyPathAndFolder(c.values.szPathb, c.values.szFolderb, l.args[0]); }},
    {Cmd('l'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { CopyText(c.values.szTextl, l.args[0]); }},
    {Cmd('r'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { CopyText(c.values.szTextr, l.args[0]); }},
    {Cmd('A', 'e'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { CopyText(c.values.szTextAe, l.args[0]); }},
    {Cmd('x'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     { c.values.fReadingSpeed = static_cast<float>(IniTextToDouble(l.args[0])); }},
    {Cmd('n'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { c.values.nNewsToolNumber = Num(l, 0); }},
    {Cmd('u'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         c.values.bWireAutoUpdate = Num(l, 0);
         c.values.nWireAutoUpdateSeconds = Num(l, 1);
     }},
    {Cmd('h'), 1, [](STATION_CONFIG& c, const CONFIG_LINE& l) { c.values.nValueh = Num(l, 0); }},
    {Cmd('j'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     { c.values.nValuej = Limited(Num(l, 0), 0, 3, 1); }},
    {Cmd('v'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     { c.values.nValuev = Limited(Num(l, 0), 0, 3600, 3600); }},
    {Cmd('C'), 1, [](STATION_CONFIG& c, const CONFIG_LINE& l) { c.values.nValueC = Num(l, 0); }},
    {Cmd('E'), 1, [](STATION_CONFIG& c, const CONFIG_LINE& l) { c.values.nValueE = Num(l, 0); }},
    {Cmd('A', 'j'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { c.values.nValueAj = Num(l, 0); }},
    {Cmd('A', 'w'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { c.values.nValueAw = Num(l, 0); }},
    {Cmd('w'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     { c.values.nPairw[0] = Num(l, 0), c.values.nPairw[1] = Num(l, 1); }},
    {Cmd('A', 'd'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     { c.values.nPairAd[0] = Num(l, 0), c.values.nPairAd[1] = Num(l, 1); }},
    {Cmd('A', 'k'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         // The first value is fixed at 30 whatever the line says; the second is reduced to 1 for a
         // positive number and 0 otherwise.
         c.values.nPairAk[0] = 30;
         c.values.nPairAk[1] = Num(l, 1) > 0 ? 1 : 0;
     }},
    {Cmd('A', 'n'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         c.values.nValueAn = Num(l, 0);
         // Reading the first character needs no length check: two arguments are required, and
         // SplitConfigLine counts no empty ones.
         c.values.cValueAn = l.args[1][0];
     }},
    {Cmd('A', 'h'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         // One argument is enough to replace all five values: "Ah 1" gives 1, 0, 0, 0, 0, so the
         // defaults of 1 do not survive for the missing ones.
         for (int i = 0; i < 5; ++i)
             c.values.nValuesAh[i] = Num(l, i);
     }},
    {Cmd('A', 'm'), 3,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         c.values.nValuesAm[0] = Hex(l, 0);
         // Only the first value is hexadecimal. A negative decimal wraps in the cast, so -1 is
         // stored as 4294967295.
         for (int i = 1; i < 3; ++i)
             c.values.nValuesAm[i] = static_cast<uint32_t>(Num(l, i));
     }},
    {Cmd('A', 'c'), 6,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         c.values.nValuesAc[0] = Hex(l, 0);
         for (int i = 1; i < 6; ++i)
             c.values.nValuesAc[i] = static_cast<uint32_t>(Num(l, i));
     }},
    {Cmd('A', 'x'), 8,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         // Eight arguments are required but ten are stored; a missing ninth or tenth becomes 0.
         for (int i = 0; i < 10; ++i)
             c.values.nValuesAx[i] = Num(l, i);
     }},
    {Cmd('d'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         // Both bytes are read as hexadecimal and keep their low 8 bits. The second keeps its
         // present value when the line does not give it.
         c.values.byValuesd[0] = static_cast<uint8_t>(Hex(l, 0));
         if (l.nArgs >= 2)
             c.values.byValuesd[1] = static_cast<uint8_t>(Hex(l, 1));
     }},
    {Cmd('e'), 4,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         for (int i = 0; i < 4; ++i)
             c.values.byValuese[i] = static_cast<uint8_t>(Num(l, i));
     }},
    {Cmd('L'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { SetByteList(c.values.byListL, l.args[0]); }},
    {Cmd('N'), 1,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) { SetByteList(c.values.byListN, l.args[0]); }},
    {Cmd('m'), 2, [](STATION_CONFIG& c, const CONFIG_LINE& l) { SetFirstPair(c.values.pairm, l); }},
    {Cmd('y'), 2, [](STATION_CONFIG& c, const CONFIG_LINE& l) { SetFirstPair(c.values.pairy, l); }},
    {Cmd('s'), 5, [](STATION_CONFIG& c, const CONFIG_LINE& l) { AddDevice(c.values, l); }},
    {Cmd('P'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l) {
         // The second number does double duty: it is stored with the link and also selects the
         // slots. "P 5 3" stores 5 and 3 and puts the link's index in slots 0 and 1.
         AddLink(c.values, 0, {Num(l, 0), Num(l, 1), 0, 0}, Num(l, 1));
     }},
    {Cmd('S'), 4,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         // Here the fourth number is the selector, and the second is read as hexadecimal.
         AddLink(c.values, 1, {Num(l, 0), static_cast<int32_t>(Hex(l, 1)), Num(l, 2), Num(l, 3)},
                 Num(l, 3));
     }},
    {Cmd('A', 'i'), 3, [](STATION_CONFIG& c, const CONFIG_LINE& l) { SetAi(c.values, l); }},
    {Cmd('A', 'b'), 1, [](STATION_CONFIG& c, const CONFIG_LINE& l) { DefinePortAb(c.values, l); }},
    {Cmd('A', 'y'), 4, [](STATION_CONFIG& c, const CONFIG_LINE& l) { SetPortAy(c.values, l); }},
    {Cmd('A', 'f'), 2,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         // These lines fill the ports in turn with a counter of their own, apart from
         // nDevicePortCount, so they may set values on a port that no 'Ab' or 'Ay' line has
         // defined. A fifth line is ignored.
         if (c.values.nNextAfPort < kMaxDevicePorts)
             SetPortValues(c.values.ports[c.values.nNextAfPort++], Num(l, 0), Num(l, 1));
     }},
    {Cmd('A', 'z'), 3,
     [](STATION_CONFIG& c, const CONFIG_LINE& l)
     {
         // Names its port directly and does not move the counter of the 'Af' lines.
         if (const int32_t index = Num(l, 0); index >= 0 && index < kMaxDevicePorts)
             SetPortValues(c.values.ports[index], Num(l, 1), Num(l, 2));
     }},
};
} // namespace

// Walks the table to the entry with the line's code. The argument check before the call is what
// the actions rely on when they read args without testing nArgs.
void ApplyConfigLine(STATION_CONFIG& config, const CONFIG_LINE& line)
{
    for (const CommandRule& rule : kCommands)
        if (rule.code == line.nCode)
        {
            if (line.nArgs >= rule.minArgs)
                rule.apply(config, line);
            return;
        }
}
