#include "platform/PathMap.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace
{

struct DriveTable
{
    std::mutex lock;
    std::map<std::string, std::string> folders; // by upper-case letter or lower-case "//server/share"
    std::string home;
};

DriveTable& Table()
{
    static DriveTable table;
    return table;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string AsFolder(std::string folder)
{
    folder = Slashed(std::move(folder));
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// "W", "w:" -> "W"; "\\Server\Share" -> "//server/share"; anything else -> "".
std::string TableKey(const std::string& name)
{
    const std::string key = Slashed(name);
    if ((key.size() == 1 || (key.size() == 2 && key[1] == ':')) && IsDriveLetter(key[0]))
        return std::string(1, AsciiUpper(key[0]));
    if (key.size() > 2 && key.compare(0, 2, "//") == 0)
    {
        std::string lower = key;
        std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
        while (lower.size() > 2 && lower.back() == '/')
            lower.pop_back();
        return lower;
    }
    return {};
}

// Joins a folder ending in '/' and a rest that may start with '/'.
std::string Join(const std::string& folder, std::string_view rest)
{
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    return folder + std::string(rest);
}

// Length of "//server/share" at the start of a slashed path, or 0.
size_t ShareLength(const std::string& path)
{
    if (path.size() < 3 || path.compare(0, 2, "//") != 0 || path[2] == '/')
        return 0;
    const size_t serverEnd = path.find('/', 2);
    if (serverEnd == std::string::npos || serverEnd + 1 >= path.size())
        return 0;
    const size_t shareEnd = path.find('/', serverEnd + 1);
    return shareEnd == std::string::npos ? path.size() : shareEnd;
}

// The entry of folder whose name equals name ignoring case, or "".
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir))
        if (SameNameIgnoringCase(entry->d_name, name))
            matches.emplace_back(entry->d_name);
    ::closedir(dir);
    if (matches.empty())
        return {};
    // Directory order is arbitrary; take the same one every time.
    return *std::min_element(matches.begin(), matches.end());
}

bool Exists(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

void SetDriveMap(const std::map<std::string, std::string>& table)
{
    std::map<std::string, std::string> folders;
    for (const auto& [name, folder] : table)
        if (const std::string key = TableKey(name); !key.empty() && !folder.empty())
            folders[key] = AsFolder(folder);
    std::lock_guard guard(Table().lock);
    Table().folders = std::move(folders);
}

void SetDriveMapHome(const std::string& homeFolder)
{
    std::lock_guard guard(Table().lock);
    Table().home = homeFolder.empty() ? std::string() : AsFolder(homeFolder);
}

std::string MapPath(const std::string& path)
{
    const std::string slashed = Slashed(path);
    DriveTable& table = Table();
    if (slashed.size() >= 2 && slashed[1] == ':' && IsDriveLetter(slashed[0]))
    {
        const std::string letter(1, AsciiUpper(slashed[0]));
        std::lock_guard guard(table.lock);
        const auto found = table.folders.find(letter);
        const std::string folder =
            found != table.folders.end() ? found->second : table.home + "Drive_" + letter + "/";
        return Join(folder, std::string_view(slashed).substr(2));
    }
    if (const size_t shareLength = ShareLength(slashed))
    {
        const std::string key = TableKey(slashed.substr(0, shareLength));
        std::lock_guard guard(table.lock);
        if (const auto found = table.folders.find(key); found != table.folders.end())
            return Join(found->second, std::string_view(slashed).substr(shareLength));
    }
    return slashed;
}

std::string ResolvePath(const std::string& path)
{
    const std::string mapped = MapPath(path);
    if (mapped.empty() || Exists(mapped))
        return mapped;

    std::string resolved = mapped.front() == '/' ? "/" : "";
    size_t start = resolved.size();
    bool searching = true;
    while (start < mapped.size())
    {
        size_t end = mapped.find('/', start);
        if (end == std::string::npos)
            end = mapped.size();
        const std::string component = mapped.substr(start, end - start);
        std::string chosen = component;
        if (searching && !component.empty() && component != "." && component != ".." &&
            !Exists(resolved + component))
        {
            chosen = FindIgnoringCase(resolved, component);
            if (chosen.empty())
            {
                // Nothing below a missing folder can be found either.
                chosen = component;
                searching = false;
            }
        }
        resolved += chosen;
        if (end < mapped.size())
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
