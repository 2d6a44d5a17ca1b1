/*
 * Builds the numbered device list; with no devices the heading stands alone, so it must bring its
 * own line end.
 */
#include "audio/AudioDeviceList.h"

#include <fmt/printf.h>

std::string AudioDeviceListText(const char* heading, const std::vector<std::string>& deviceNames)
{
    std::string text = heading;
    for (size_t n = 0; n < deviceNames.size(); ++n)
        text += fmt::sprintf("                Device: %d %s\n", static_cast<int>(n + 1), deviceNames[n]);
    return text;
}
