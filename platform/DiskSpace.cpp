/*
 * Climbs from the resolved path to something that exists, then asks its file system.
 */
#include "platform/DiskSpace.h"

#include "platform/PathMap.h"

#include <filesystem>
#include <system_error>

bool GetFreeDiskSpace(const std::string& path, uint64_t& freeBytes)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path probe = ResolvePath(path);
    while (!probe.empty() && !fs::exists(probe, error))
    {
        fs::path parent = probe.parent_path();
        // The root is its own parent; without this test the loop could not end there.
        if (parent == probe)
            break;
        probe = parent;
    }
    if (probe.empty())
        probe = fs::current_path(error);
    // A successful call clears error, so earlier probes leave no trace.
    const fs::space_info info = fs::space(probe, error);
    if (error)
        return false;
    freeBytes = info.available;
    return true;
}
