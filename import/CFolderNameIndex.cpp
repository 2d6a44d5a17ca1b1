/*
 * Tells from memory whether a folder holds files for a title, so that a caller can skip lookups on
 * disk. FilesOf asks Current for the folder's listing, which is reused while the folder's device,
 * inode and modification time stay the same and is read again otherwise. With no listing to rely
 * on, both answers stay true and the caller has to look on disk itself.
 */
#include "import/CFolderNameIndex.h"

#include "platform/PathMap.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace
{

std::string LowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The name without its last extension; a name without a dot is its own stem.
std::string StemOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool SameState(const struct stat& st, dev_t device, ino_t inode, const timespec& modified)
{
    return st.st_dev == device && st.st_ino == inode && st.st_mtim.tv_sec == modified.tv_sec &&
           st.st_mtim.tv_nsec == modified.tv_nsec;
}

} // namespace

CFolderNameIndex::NAME_FILES CFolderNameIndex::FilesOf(const std::string& folder, const std::string& title)
{
    NAME_FILES files;
    const LISTING* pListing = Current(folder);
    if (!pListing)
        return files;
    const std::string stem = LowerAscii(title);
    // For the title "Song", an entry "SONG.WAV" gives the stem "song" and "song_1.wav" gives
    // "song_1"; either one sets the flag.
    files.bAny = pListing->stems.contains(stem) || pListing->stems.contains(stem + "_1");
    files.bList = files.bAny && (pListing->names.contains(stem + ".rpl") || pListing->names.contains(stem + ".rot") ||
                                 pListing->names.contains(stem + ".txt"));
    return files;
}

const CFolderNameIndex::LISTING* CFolderNameIndex::Current(const std::string& folder)
{
    // The folder as the file lookups reach it: drive mapped, and letter case resolved when it is
    // not there as written.
    std::string path = MapPath(folder.empty() ? std::string(".") : folder);
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
    {
        path = ResolvePath(path);
        if (::stat(path.c_str(), &st) != 0)
            return nullptr;
    }
    if (!S_ISDIR(st.st_mode))
        return nullptr;
    const auto found = m_folders.find(path);
    if (found != m_folders.end() && SameState(st, found->second.device, found->second.inode, found->second.modified))
        return &found->second;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t sinceChangeNs =
        (static_cast<int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000 + (now.tv_nsec - st.st_mtim.tv_nsec);
    // A folder time ahead of the clock gives a negative difference and lands here as well. An old
    // listing is dropped since its state no longer matches.
    if (sinceChangeNs <= kFolderTimeStepNs)
    {
        if (found != m_folders.end())
            m_folders.erase(found);
        return nullptr;
    }
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return nullptr;
    LISTING listing;
    // The state comes from the stat made before the read, so a change during the read leaves the
    // folder with another time and the next call lists it again.
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.modified = st.st_mtim;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = LowerAscii(entry->d_name);
        listing.stems.insert(StemOf(name));
        listing.names.insert(name);
    }
    ::closedir(dir);
    LISTING& kept = m_folders[path];
    kept = std::move(listing);
    return &kept;
}
