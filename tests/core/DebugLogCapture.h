#pragma once

#include "core/DebugLog.h"

#include "support/TestFolder.h"

#include <string>
#include <vector>

// Turns the program-wide debug log on into a file of the test's folder for its lifetime, and
// off again afterwards, so that no other test finds it on.
class DebugLogCapture
{
public:
    explicit DebugLogCapture(const TestFolder& folder) : m_path(folder.Path("debug.log"))
    {
        std::filesystem::remove(m_path);
        SetDebugLogFile(m_path);
        EnableDebugLog();
    }
    ~DebugLogCapture()
    {
        DisableDebugLog();
        SetDebugLogFile("");
    }
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    // The texts of the lines written so far, without their prefix.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::string text = TestFolder::Read(m_path);
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        {
            const std::string line = text.substr(start, end - start);
            const size_t prefixEnd = line.find("  ", 9);
            lines.push_back(prefixEnd == std::string::npos ? line : line.substr(prefixEnd + 2));
        }
        return lines;
    }

private:
    std::string m_path;
};
