#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

// Everything the process writes to its standard error while the action runs.
inline std::string CapturedStderr(const std::function<void()>& action)
{
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = capture ? ::dup(STDERR_FILENO) : -1;
    if (saved < 0)
    {
        if (capture)
            std::fclose(capture);
        action();
        return "<stderr could not be captured>";
    }
    ::dup2(::fileno(capture), STDERR_FILENO);
    action();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text;
    std::rewind(capture);
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), capture)) > 0;)
        text.append(buffer, got);
    std::fclose(capture);
    return text;
}
