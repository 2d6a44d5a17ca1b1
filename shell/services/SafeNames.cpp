/*
 * Checks a name with one search for ".." and one pass over its bytes.
 */
#include "shell/services/SafeNames.h"

bool IsSafePathName(std::string_view name)
{
    if (name.empty() || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name)
    {
        // Unsigned, so UTF-8 bytes from 0x80 up do not compare as negative control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}
