#pragma once

#include <string>

// The two progress lines of a long folder job (the wait dialog's, or a dialog's status texts).
// Called from the job's thread; an implementation hands the texts over under its own lock.
class IWaitLines
{
public:
    virtual ~IWaitLines() = default;
    virtual void SetLine1(const std::string& text) = 0;
    virtual void SetLine2(const std::string& text) = 0;
};
