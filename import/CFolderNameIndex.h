#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The names in the folders a playlist build looks into, read once per folder and kept while the
// folder is unchanged. Most names of a scheduler's log are notes that name no file, and each is
// otherwise looked for under every file type and its second take, one file at a time. A name is
// answered from memory only when the folder's state shows the listing is still whole; a folder
// that cannot be listed, or that changed too recently to tell, is left to the lookup itself.
class CFolderNameIndex
{
public:
    // What the folder may hold of a name (ASCII letter case ignored). Each flag is false only
    // when the listing shows the folder holds none.
    struct NAME_FILES
    {
        bool bAny = true;  // an entry title + "." + an extension, or title + "_1." + an extension
        bool bList = true; // a rotation list: title + ".rpl", ".rot" or ".txt"
    };
    NAME_FILES FilesOf(const std::string& folder, const std::string& title);

    // A folder's time moves in steps as long as this (FAT, older ext, many network shares): a
    // listing read sooner after the folder's last change could miss a change that keeps the time.
    static constexpr int64_t kFolderTimeStepNs = 2'000'000'000;

private:
    struct LISTING
    {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        // Lower-cased entry names, and the same without their last extension.
        std::unordered_set<std::string> names;
        std::unordered_set<std::string> stems;
    };
    // The folder's listing when it still holds; null when the lookup has to go to the disk.
    const LISTING* Current(const std::string& folder);

    std::unordered_map<std::string, LISTING> m_folders;
};
