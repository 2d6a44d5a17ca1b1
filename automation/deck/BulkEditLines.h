#pragma once

#include <string>

// What the deck's bulk edits read and change of a line, for the command classes that keep such
// a field. The deck asks a line for them with dynamic_cast; a line without one takes no part.

// The file text of a play line (its file, or a rotation line's rotation), as SetFileName stores it.
class IFileNameLine
{
public:
    virtual ~IFileNameLine() = default;
    virtual std::string GetFileName() const = 0;
};

// A Wait For Channel line's channel: input number, name and state (0 Lo, 1 Hi).
class IWaitChannelLine
{
public:
    virtual ~IWaitChannelLine() = default;
    virtual void GetWaitChannel(int& nChannel, std::string& name, int& nState) const = 0;
    virtual void SetWaitChannel(int nChannel, const std::string& name, int nState) = 0;
};

// A Custom line's entry of the custom-command table (0 to 99).
class ICustomEntryLine
{
public:
    virtual ~ICustomEntryLine() = default;
    virtual int GetCustomEntry() const = 0;
    virtual void SetCustomEntry(int nEntry) = 0;
};
