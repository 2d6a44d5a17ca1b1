#pragma once

#include "core/settings/IniStructures.h"

#include <string>
#include <vector>

// A key that the file on disk holds and the cache did not know when the merge began: another
// workstation or program added it since the file was read.
struct INI_DISCOVERED_KEY
{
    std::string section;
    std::string name;
    std::string value;
};

// Merges a cached file into the current lines of its file on disk and returns the new contents
// with LF line ends. Comments (lines beginning with ';' or '#'), lines before the first section,
// lines without '=', keys the cache does not know and repeats of a key in its section stay in
// place, empty lines too; the first line of a known key takes its cached value; keys only the
// cache has go to the end of their section's block, in front of its trailing empty lines, and
// sections only the cache has to the end.
// oldLines is null when the file does not exist. The written flags of `cache` are used and left
// set; keys found only on disk are added to `cache` and listed in `discovered`.
std::string MergeIniFile(INI_FILE& cache, const std::vector<std::string>* oldLines,
                         std::vector<INI_DISCOVERED_KEY>& discovered);
