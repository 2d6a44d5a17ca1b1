#include "platform/StartFolder.h"

#include "platform/PathMap.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace
{
// Whether the folder (in the station's form or this system's) is a folder here.
bool FolderExists(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(ResolvePath(folder), error);
}

void MakeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(ResolvePath(folder), error);
}
} // namespace

START_FOLDER StartFolder(const std::string& folder, const std::string& fallback, bool bMakeFallback)
{
    START_FOLDER start;
    if (FolderExists(folder) || fallback.empty())
    {
        start.strFolder = folder;
        return start;
    }
    if (bMakeFallback)
        MakeFolder(fallback);
    start.strFolder = fallback;
    start.bFellBack = true;
    start.bFallbackMissing = !FolderExists(fallback);
    // One report per folder for the whole run, whichever dialog met it.
    static std::mutex guard;
    static std::set<std::string> reported;
    const std::lock_guard lock(guard);
    start.bFirstFallBack = reported.insert(folder).second;
    return start;
}
