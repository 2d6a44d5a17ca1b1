#pragma once

#include <string>

// Whether the shell may open a file: only a plain file that the shell would show rather than run.
enum class ShellOpenCheck
{
    Plain,
    Missing,
    NotAFile,
    Runnable,
};

ShellOpenCheck CheckForShellOpen(const std::string& path);
