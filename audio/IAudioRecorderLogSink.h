#pragma once

#include <string>

// Receives a recorder's trace lines; the owner's log object implements it.
class IAudioRecorderLogSink
{
public:
    virtual ~IAudioRecorderLogSink() = default;
    virtual void WriteLine(const void* pTraceOwner, const std::string& line, int nFlag) = 0;
};
