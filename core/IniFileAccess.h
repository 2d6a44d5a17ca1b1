#pragma once

#include <string>
#include <vector>

// The file steps of the settings store's write-back, in one place. No exception leaves them.

bool IniFileExists(const std::string& path);
// Every line without its line end; false when the file cannot be opened.
bool ReadAllLines(const std::string& path, std::vector<std::string>& lines);
// Creates the file exclusively and writes the text with every LF as CR LF; true only when every
// byte reached the disk.
bool WriteWholeFile(const std::string& path, const std::string& text);
// Moves the file over the destination, replacing it.
bool RenameIniFile(const std::string& from, const std::string& to);
void RemoveIniFile(const std::string& path);
// Copies the file unless the destination exists.
bool CopyIniFile(const std::string& from, const std::string& to);
