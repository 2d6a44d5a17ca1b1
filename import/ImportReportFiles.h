#pragma once

#include <functional>
#include <string>

// A name for a report's temporary file that no other file has: beside the report, or in the
// system's temporary folder when the report has no local folder (a remote one). The file is
// created empty to hold the name; the caller removes it when done.
std::string UniqueTemporaryReportPath(const std::string& reportFileName);

// The last log of an import that never had one: a pattern without a folder, so that the file
// dialog opens where the program keeps the station's files, not on a drive of another platform.
constexpr const char* kFirstLogPattern = "*.log";

// The file dialog of the imports (title, filter, initial folder, proposed name in and chosen path
// out); false when cancelled.
using IMPORT_LOG_CHOOSER = std::function<bool(const std::string& title, const std::string& filter,
                                              const std::string& folder, std::string& path)>;
// Offers the folder of the last log and its extension as "*.<ext>" with the log file filter; on
// a choice, path is the chosen file. No dialog counts as cancelled.
bool ChooseImportLogFile(const IMPORT_LOG_CHOOSER& choose, const std::string& title, const std::string& lastPath,
                         std::string& path);
