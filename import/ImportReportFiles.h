#pragma once

#include <string>

// A name for a report's temporary file that no other file has: beside the report, or in the
// system's temporary folder when the report has no local folder (a remote one).
std::string UniqueTemporaryReportPath(const std::string& reportFileName);
