/*
 * Text helpers for the node protocol: one cuts an attribute's value out of a reply line, the other
 * tells whether a password can stand inside a quoted login line.
 */
#include "stationio/AxiaChannels.h"

bool IsSafeAxiaPassword(const std::string& password)
{
    return password.find_first_of("\"\r\n") == std::string::npos;
}

std::string GetAxiaAttribute(std::string line, std::string key)
{
    const size_t found = line.find(key);
    if (found == std::string::npos)
        return {};
    const size_t start = found + key.size();
    if (start < line.size() && line[start] == '"')
    {
        const size_t closing = line.find('"', start + 1);
        if (closing == std::string::npos)
            return {};
        return line.substr(start + 1, closing - start - 1);
    }
    // A bare value with no space behind it runs to the line's end.
    const size_t space = line.find(' ', start);
    return line.substr(start, space == std::string::npos ? std::string::npos : space - start);
}
