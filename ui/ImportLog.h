#pragma once

#include <string>

// The copy log "temp/ImportLog.txt" in the user's folder ("USERS/<user>/").
std::string ImportLogPath(const std::string& userFolder);

// Appends the text unchanged (no line end added). A busy or missing file is retried every
// millisecond, 101 attempts in all; false when no attempt opened it and the text was dropped.
bool AppendImportLog(const std::string& userFolder, const std::string& text);
