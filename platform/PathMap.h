#pragma once

#include <map>
#include <string>
#include <string_view>

// Where the paths that settings, files and peers carry in the station's original form lead on
// this system. '\' separates folders like '/'. A path that starts with a drive letter ("W:\Tarn")
// or a share ("\\server\share\Tarn") is moved to the folder the drive table gives for it; a
// letter without an entry goes to "<home>Drive_<letter>/", a share without one stays as it is.
//
// The table is program-wide and may be set while other threads open files.

// Keys are drive letters ("W" or "W:") or shares ("\\server\share"), values folders.
void SetDriveMap(const std::map<std::string, std::string>& table);
// The home folder under which unmapped drive letters get their folders.
void SetDriveMapHome(const std::string& homeFolder);

// The path with '\' as '/' and its drive or share replaced; touches no file.
std::string MapPath(const std::string& path);

// MapPath, then letter case: a component missing with the exact case given is taken from the
// first entry of its folder whose name differs only in ASCII letter case. Components that do not
// exist at all keep the case given, so new files are created as named.
std::string ResolvePath(const std::string& path);

// ASCII case-insensitive equality, as the station's original file system compares names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
