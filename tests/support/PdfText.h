#pragma once

#include <cstdio>
#include <string>

// The text of a PDF file as pdftotext lays it out; pages end with a form feed. Empty when the
// file cannot be read.
inline std::string PdfText(const std::string& path)
{
    const std::string command = "pdftotext -layout '" + path + "' - 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}
