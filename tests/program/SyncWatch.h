#pragma once

#include <functional>
#include <string>

// Every sync the program makes in a program test passes here (the test program's own fsync).
namespace sync_watch
{

// Told of each sync with the synced file's path, on the syncing thread; set by a test before the
// program starts and cleared after it has ended, so it must be safe to call from any thread.
extern std::function<void(const std::string& path)> onSync;
// Asked before each sync: true fails it (EIO), as a disk that cannot take the file would.
extern std::function<bool(const std::string& path)> failSync;

} // namespace sync_watch
