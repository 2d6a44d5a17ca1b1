#pragma once

#include <string>

// True for a path that names its place by itself: any text holding a colon (a drive letter or a
// URL scheme), or one that starts with '\' or '/'. "Off" and "Logs\a.log" are not full paths.
bool IsFullPath(std::string path);
