// The station's user list, "SYSTEM\$USER.CFG" under the home folder: lines "u <name> <number>".
#include "core/StationConfig.h"

#include "core/files/CFTPFile.h"
#include "core/settings/IniValueText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// <0, 0 or >0 as a is before, equal to or after b, ignoring ASCII letter case.
int CompareNames(std::string_view a, std::string_view b)
{
    // Bytes compare as unsigned, so those from 0x80 up sort after ASCII. When one name is the
    // start of the other, the shorter comes first.
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The views point into the caller's line and hold only until that line changes.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < line.size())
    {
        const size_t start = line.find_first_not_of(" \t\r\n", pos);
        if (start == std::string_view::npos)
            break;
        pos = std::min(line.find_first_of(" \t\r\n", start), line.size());
        words.push_back(line.substr(start, pos - start));
    }
    return words;
}
} // namespace

// Returns 0 when the list was read, 1 when it had more users than fit, and -1 when there is no
// home folder or the file does not open. The count is reset first, so -1 leaves an empty list.
int UserListLoad(STATION_CONFIG& config)
{
    config.nUserCount = 0;
    config.nUserCapacity = kMaxUsers;
    const std::string path = fmt::sprintf("%sSYSTEM/$USER.CFG", config.szHomeFolder);
    std::snprintf(config.szUserListPath, sizeof config.szUserListPath, "%s", path.c_str());
    CFTPFile file;
    if (config.szHomeFolder[0] == '\0' || !file.Open(path, CFile::modeRead | CFile::typeText))
        return -1;
    int result = 0;
    std::string line;
    while (file.ReadString(line))
    {
        // Only the first letter of the first word marks a user line; it needs a number.
        const std::vector<std::string_view> words = Words(line);
        if (words.size() < 3 || words[0][0] != 'u')
            continue;
        // Tested only when another user line turns up, so a file with exactly kMaxUsers users
        // still gives 0.
        if (config.nUserCount >= config.nUserCapacity)
        {
            result = 1;
            break;
        }
        // The slot may hold a user from an earlier load, and memcpy copies the name without a
        // terminator, so the entry is reset before it is filled.
        USER_ENTRY& entry = config.users[config.nUserCount++];
        entry = USER_ENTRY{};
        const std::string_view name = words[1].substr(0, kUserNameLength);
        std::memcpy(entry.szName, name.data(), name.size());
        entry.nUserNumber = IniTextToInt(words[2]);
    }
    file.Close();
    UserListSort(config);
    return result;
}

// Names that differ only in letter case compare equal, and std::sort leaves their order among
// themselves open.
void UserListSort(STATION_CONFIG& config)
{
    std::sort(config.users, config.users + config.nUserCount,
              [](const USER_ENTRY& a, const USER_ENTRY& b)
              { return CompareNames(a.szName, b.szName) < 0; });
}

USER_ENTRY* UserListLookup(STATION_CONFIG& config, std::string_view name)
{
    // The binary search below needs this order. Sorting can move entries, so a pointer from an
    // earlier lookup may afterwards show a different user.
    UserListSort(config);
    // Stored names were cut to this length on loading; cutting the key the same way lets a longer
    // name still match.
    const std::string_view key = name.substr(0, kUserNameLength);
    USER_ENTRY* end = config.users + config.nUserCount;
    USER_ENTRY* found = std::lower_bound(config.users, end, key,
                                         [](const USER_ENTRY& entry, std::string_view k)
                                         { return CompareNames(entry.szName, k) < 0; });
    return found != end && CompareNames(found->szName, key) == 0 ? found : nullptr;
}

bool UserListFind(STATION_CONFIG& config, std::string_view name)
{
    if (name.empty())
        return false;
    // This name counts as present in any letter case without being in the list, so UserListLookup
    // can still return null for a name accepted here.
    if (CompareNames(name, "capture") == 0)
        return true;
    return UserListLookup(config, name) != nullptr;
}
