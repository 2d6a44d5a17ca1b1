#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

// Which file a path named at one moment, and in what state: device, inode, size and the change
// and modification times to the nanosecond. A rewrite in place changes the times, and a new file
// renamed over the path (how every workstation saves a shared index) is another inode; so two
// equal identities mean the file still holds what it held.
struct FILE_IDENTITY
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    static FILE_IDENTITY FromStatus(const struct stat& status);
    // The identity of the file the path names now (after the file layer's path mapping); none
    // when it has no status.
    static std::optional<FILE_IDENTITY> Of(const std::string& path);

    bool operator==(const FILE_IDENTITY&) const = default;
};
