#pragma once

#include <string>

// The path after its last "\" or "/" (the later of the two), or the whole path without either.
inline std::string TenDeckDisplayName(const std::string& path)
{
    const size_t nSlash = path.find_last_of("\\/");
    return nSlash == std::string::npos ? path : path.substr(nSlash + 1);
}
