#pragma once

#include <string>

// Copies a file's contents and its modification time, as the station's original file copy does.
// With bFailIfExists an existing destination is left alone and the copy fails. A destination
// that the copy started is removed again when the copy fails.
bool CopyLocalFile(const std::string& source, const std::string& destination, bool bFailIfExists);
