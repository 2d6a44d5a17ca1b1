/*
 * Maps a device number to its name and a name back to its number by searching a list the caller
 * passes in.
 */
#include "audio/DeviceNames.h"

#include "core/PathText.h"

namespace
{
constexpr int kNoDevice = 99;

std::string Trimmed(const std::string& text)
{
    const char* const kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
} // namespace

std::string DeviceNameAt(const std::vector<std::string>& names, int n)
{
    // Position 99 gives "None" even when the list is long enough to hold it.
    if (n >= 0 && n < kNoDevice && n < static_cast<int>(names.size()))
        return names[static_cast<size_t>(n)];
    return "None";
}

int FindOutputDeviceIn(const std::vector<std::string>& names, const std::string& name)
{
    const std::string wanted = Trimmed(name);
    if (CompareNoCase(wanted, "None") == 0)
        return kNoDevice;
    // Case counts here, unlike for "None", and the first of equal names wins.
    for (size_t n = 0; n < names.size(); ++n)
        if (Trimmed(names[n]) == wanted)
            return static_cast<int>(n);
    return kNoDevice;
}

int FindInputDeviceIn(const std::vector<std::string>& names, const std::string& name)
{
    // Not trimmed, so " None" is looked up in the list like another name.
    if (CompareNoCase(name, "None") == 0)
        return kNoDevice;
    for (size_t n = 0; n < names.size(); ++n)
        if (names[n] == name)
            return static_cast<int>(n);
    return kNoDevice;
}
