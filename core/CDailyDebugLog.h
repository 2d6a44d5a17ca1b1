#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

// A debug log that a window owns, one file a day in a folder of its own:
// "<folder>MM-DD-YYYY.<name>.log", every line with the debug log prefix and CR LF.
class CDailyDebugLog
{
public:
    // Adds a trailing separator to the folder when it has none, and enables the log.
    void Start(const std::string& folder, const std::string& name, const std::string& tag);
    void Stop() { m_bEnabled = 0; }

    // Appends one line to today's file while enabled and named; a file that cannot be written
    // loses the line.
    void Write(const std::string& text);
    // The same at a given moment and running time.
    void Write(const std::string& text, const CTime& now, uint64_t runningMs);

    std::string GetFilePath(const CTime& day) const;

private:
    int32_t m_bEnabled = 0;
    std::string m_strFolder;
    std::string m_strName;
    std::string m_strTag;
};
