#pragma once

#include <string>

struct stat;

// The archive attribute of the station's original file system: set whenever a file is written,
// cleared by whoever has dealt with the file (a listing "changed since last time"). Here a cleared
// attribute is an extended attribute holding the file's modification time when it was cleared;
// the attribute counts as set again as soon as the file's modification time differs.

// False when the file's status cannot be read; else set receives the attribute.
bool GetArchiveAttribute(const std::string& path, bool& set);
// The same of an open file whose status has just been read.
void GetArchiveAttributeOf(int fd, const struct stat& status, bool& set);
// Sets or clears the attribute without touching the file's times; false on failure (also where
// the file system keeps no extended attributes, so that a cleared attribute is never claimed).
bool SetArchiveAttribute(const std::string& path, bool set);
