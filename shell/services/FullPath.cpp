/*
 * Judges a path by its text alone, without the disk.
 */
#include "shell/services/FullPath.h"

bool IsFullPath(std::string path)
{
    if (path.find(':') != std::string::npos)
        return true;
    return !path.empty() && (path[0] == '\\' || path[0] == '/');
}
