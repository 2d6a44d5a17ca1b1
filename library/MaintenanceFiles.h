#pragma once

#include <string>
#include <vector>

// File steps the library's maintenance commands share. Paths are the program's own (drive
// letters, '\' and letter case are resolved by the path map).

// The lines of a text file without their line breaks; false when it cannot be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);
// Writes each line with CR LF; false when the file could not be written whole.
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
bool MaintenanceFileExists(const std::string& path);
// Renames a file only when nothing is at the new name yet; false on a clash or a failure.
bool RenameNoReplace(const std::string& from, const std::string& to);
// Moves a file to a name that must not exist yet, copying across file systems; the source is
// removed only once the copy is whole.
bool MoveNoReplace(const std::string& from, const std::string& to);
// Puts a rewritten file in place: the old one is kept as the backup (a hard link, or a copy
// where links are not possible), then the temporary file is renamed over the original, so the
// original name never goes missing. False (with the temporary file left) when it failed.
bool ReplaceKeepingBackup(const std::string& path, const std::string& temporary, const std::string& backup);
// Same size and modification time (to the second).
bool SameSizeAndTime(const std::string& a, const std::string& b);
// Both names reach the same file or folder (letter case, separators, links); false when either
// is missing.
bool SameFile(const std::string& a, const std::string& b);
