#include "platform/PathMap.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <ctime>
#include <unordered_map>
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

// A folder's entries by lower-cased name, kept while the folder is unchanged: looking for a file
// that is not there (a sidecar, a second take) would otherwise read the whole folder each time.
struct FOLDER_LISTING
{
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::unordered_map<std::string, std::string> names; // lower-cased name -> the entry kept for it
};

struct LISTING_CACHE
{
    std::mutex lock;
    std::unordered_map<std::string, FOLDER_LISTING> folders;
};

LISTING_CACHE& Listings()
{
    static LISTING_CACHE cache;
    return cache;
}

// A folder's time moves in steps as long as this: 2 s on FAT, 1 s on older ext and on many network
// shares. A listing read sooner than this after the folder last changed could miss a change that
// leaves the time as it was, so it is not kept.
constexpr int64_t kFolderTimeStepNs = 2'000'000'000;
constexpr size_t kMostListings = 64;

bool SameFolderState(const FOLDER_LISTING& listing, const struct stat& st)
{
    return listing.device == st.st_dev && listing.inode == st.st_ino &&
           listing.modified.tv_sec == st.st_mtim.tv_sec && listing.modified.tv_nsec == st.st_mtim.tv_nsec;
}

std::string LowerName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), AsciiLower);
    return name;
}

// The entry of folder whose name equals name ignoring case, or "". Of several, the least in byte
// order: directory order is arbitrary, and the same one is taken every time.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    const std::string path = folder.empty() ? "." : folder;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    LISTING_CACHE& cache = Listings();
    {
        std::lock_guard guard(cache.lock);
        if (const auto found = cache.folders.find(path);
            found != cache.folders.end() && SameFolderState(found->second, st))
        {
            const auto entry = found->second.names.find(LowerName(name));
            return entry == found->second.names.end() ? std::string() : entry->second;
        }
    }
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    const int64_t sinceChangeNs = (static_cast<int64_t>(readAt.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000 +
                                  (readAt.tv_nsec - st.st_mtim.tv_nsec);
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return {};
    // A listing that will not be kept is not built: the entries are compared as they come.
    if (sinceChangeNs <= kFolderTimeStepNs)
    {
        std::string chosen;
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string_view candidate(entry->d_name);
            if (candidate.size() == name.size() &&
                std::equal(candidate.begin(), candidate.end(), name.begin(),
                           [](char a, char b) { return AsciiLower(a) == AsciiLower(b); }) &&
                (chosen.empty() || candidate < chosen))
                chosen = candidate;
        }
        ::closedir(dir);
        return chosen;
    }
    FOLDER_LISTING listing;
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.modified = st.st_mtim;
    while (const dirent* entry = ::readdir(dir))
    {
        auto [kept, bNew] = listing.names.try_emplace(LowerName(entry->d_name), entry->d_name);
        if (!bNew && std::string(entry->d_name) < kept->second)
            kept->second = entry->d_name;
    }
    ::closedir(dir);
    const auto found = listing.names.find(LowerName(name));
    std::string chosen = found == listing.names.end() ? std::string() : found->second;
    std::lock_guard guard(cache.lock);
    if (cache.folders.size() >= kMostListings)
        cache.folders.clear();
    cache.folders[path] = std::move(listing);
    return chosen;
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
    // Mostly only the file's own name is missing or differs in case: when its folder is there as
    // written, each folder before it would be taken as it stands, so the walk starts at the name.
    if (const size_t last = mapped.find_last_of('/'); last != std::string::npos && last > 0 && last + 1 < mapped.size() &&
                                                      Exists(mapped.substr(0, last)))
    {
        resolved = mapped.substr(0, last + 1);
        start = last + 1;
    }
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

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
