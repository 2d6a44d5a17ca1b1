#pragma once

#include <string>
#include <vector>

// The device list the trace log shows under a heading line ("        List of all audio In
// devices:\n"): one line per device, numbered from 1.
std::string AudioDeviceListText(const char* heading, const std::vector<std::string>& deviceNames);
