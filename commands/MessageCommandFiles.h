#pragma once

#include <string>
#include <vector>

class CFile;

// File steps shared by the Email, Packager and Web Publish lines. Paths go through the file
// layer's path mapping.

// The whole file, shared for reading; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes);
// The same as a text, which ends at its first NUL byte.
bool ReadMessageFile(const std::string& path, std::string& text);
// The lines of a text without their line ends (CR LF or LF).
std::vector<std::string> SplitTextLines(const std::string& text);
// Copies what is left of an open file into a new file at the destination (created or truncated,
// no one else may open it meanwhile), 32768 bytes at a time; false when the destination cannot be
// made or written.
bool CopyOpenFile(CFile& source, const std::string& destination);
