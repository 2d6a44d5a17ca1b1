#pragma once

#include <cstdint>
#include <string>

// The bytes free to this user on the file system that holds the path; a path that does not
// exist yet is measured at its nearest existing folder (a relative one at the current folder).
// False when the file system cannot be asked.
bool GetFreeDiskSpace(const std::string& path, uint64_t& freeBytes);
