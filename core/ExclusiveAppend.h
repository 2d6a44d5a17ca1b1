#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Appends the pieces to the end of the file, opened exclusively (created when missing, content
// kept), so that two writers on this or another workstation never interleave. While another
// writer holds the file the open is retried, with a millisecond's pause, until busyLimitMs have
// passed; any other failure gives up at once. True when every piece was written.
bool AppendToExclusiveFile(const std::string& path, std::initializer_list<std::string_view> pieces,
                           int busyLimitMs);
