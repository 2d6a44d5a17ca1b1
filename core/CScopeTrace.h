#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

// A scope guard for tracing: writes "mm:ss: name starting." when created and
// "mm:ss - mm:ss: name took N msec." when destroyed, indented four blanks for each trace that
// is open around it. An empty file path writes nothing but still counts the depth.
class CScopeTrace
{
public:
    CScopeTrace(const std::string& path, const std::string& name);
    ~CScopeTrace();
    CScopeTrace(const CScopeTrace&) = delete;
    CScopeTrace& operator=(const CScopeTrace&) = delete;

private:
    void WriteLine(const std::string& line) const;

    CTime m_start;
    CTime m_end;
    uint32_t m_nStartTick = 0;
    uint32_t m_nEndTick = 0;
    std::string m_strName;
    std::string m_strIndent;
    std::string m_strPath;
};
