/*
 * Translates between the names, codes and list positions of the decoder board's output standards.
 * AllStandards joins seven fixed entries with 23 families times three connections into 76, and its
 * order defines the list index. The list is built anew on each call from constant tables, so there
 * is no state to keep in step.
 */
#include "video/StradisStandards.h"

#include "core/PathText.h"

namespace
{

struct STANDARD
{
    const char* pszName;
    int nCode;
};

// "Auto" has to stay first: index 0 is what an unknown code falls back to, and
// StradisStandardFromListIndex gives -1 for it without looking it up.
const STANDARD kStandards[] = {
    {"Auto", -1}, {"NTSC", 257}, {"NTSC_J", 258}, {"PAL", 515}, {"PAL_N", 516}, {"PAL_CN", 517}, {"PAL_M", 262},
};

// Each family gives three standards, the family number times 256 plus 7, 8 or 9.
const STANDARD kFamilies[] = {
    {"480I", 1},         {"576I", 2},         {"720P_60_00", 5},   {"720P_59_94", 6},   {"720P_50_00", 7},
    {"720P_30_00", 8},   {"720P_29_97", 9},   {"720P_23_976", 12}, {"720P_25_00", 10},  {"720P_24_00", 11},
    {"1080I_30_00", 13}, {"1080I_29_97", 14}, {"1080I_25_00", 15}, {"1080I_24_00", 21}, {"1080I_23_976", 22},
    {"1080P_60_00", 32}, {"1080P_59_94", 33}, {"1080P_50_00", 34}, {"1080P_30_00", 16}, {"1080P_29_97", 17},
    {"1080P_25_00", 18}, {"1080P_24_00", 19}, {"1080P_23_976", 20},
};

struct STANDARD_ENTRY
{
    std::string name;
    int nCode;
};

// Family 720P_50_00 (7) with _YPbPr (9) gives 7 x 256 + 9 = 1801, at list index 7 + 4 x 3 + 2 =
// 21.
const STANDARD kConnections[] = {{"_RGB", 7}, {"_RGBHV", 8}, {"_YPbPr", 9}};

// Every entry, in list order.
std::vector<STANDARD_ENTRY> AllStandards()
{
    std::vector<STANDARD_ENTRY> all;
    for (const STANDARD& standard : kStandards)
        all.push_back({standard.pszName, standard.nCode});
    for (const STANDARD& family : kFamilies)
        for (const STANDARD& connection : kConnections)
            all.push_back({std::string(family.pszName) + connection.pszName, family.nCode * 256 + connection.nCode});
    return all;
}

} // namespace

std::vector<std::string> StradisStandardNames()
{
    std::vector<std::string> names;
    for (const STANDARD_ENTRY& entry : AllStandards())
        names.push_back(entry.name);
    return names;
}

std::string StradisStandardToName(int nCode)
{
    const std::vector<STANDARD_ENTRY> all = AllStandards();
    // The index is in range for any code, because an unknown one comes back as 0 and the list is
    // never empty.
    return all[static_cast<size_t>(StradisStandardToListIndex(nCode))].name;
}

int StradisStandardToListIndex(int nCode)
{
    const std::vector<STANDARD_ENTRY> all = AllStandards();
    for (size_t n = 0; n < all.size(); ++n)
        if (all[n].nCode == nCode)
            return static_cast<int>(n);
    return 0;
}

int StradisStandardFromListIndex(int nIndex)
{
    const std::vector<STANDARD_ENTRY> all = AllStandards();
    if (nIndex < 1 || nIndex >= static_cast<int>(all.size()))
        return -1;
    return all[static_cast<size_t>(nIndex)].nCode;
}

int StradisStandardFromName(const std::string& name)
{
    // Goes through the tables in the order AllStandards does, but without building the whole list.
    for (const STANDARD& standard : kStandards)
        if (CompareNoCase(name, standard.pszName) == 0)
            return standard.nCode;
    for (const STANDARD& family : kFamilies)
        for (const STANDARD& connection : kConnections)
            if (CompareNoCase(name, std::string(family.pszName) + connection.pszName) == 0)
                return family.nCode * 256 + connection.nCode;
    return -1;
}
