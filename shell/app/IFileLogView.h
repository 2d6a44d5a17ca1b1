#pragma once

#include <string>

// What the shell asks of an open file-log window: the folder it shows, and to read one story
// file's header again into its row. The story-folder windows are handed to the application
// object through it, one slot per screen.
class IFileLogView
{
public:
    virtual ~IFileLogView() = default;

    // The folder shown, with a trailing separator.
    virtual std::string GetCurrentFolder() const = 0;
    virtual void RefreshFileRow(const std::string& path) = 0;
};
