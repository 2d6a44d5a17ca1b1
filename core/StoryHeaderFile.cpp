/*
 * Rewrites a story file with a new header by holding its body in memory, writing header and body
 * to a temporary file beside it, and renaming that over the original.
 */
#include "core/StoryHeaderFile.h"

#include "core/CFileString.h"
#include "core/CTextFileHeader.h"

#include <filesystem>
#include <fstream>

namespace
{

std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 20);
    for (const char ch : text)
    {
        // Applied to the header only; the body is written back byte for byte.
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    return out;
}

} // namespace

StoryHeaderWrite PutStoryHeaderInFront(const std::string& path, CTextFileHeader& header)
{
    std::string body;
    {
        CFileString file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
            return StoryHeaderWrite::Unreadable;
        // Read only to move past the old header, so that the loop below collects just the body.
        CTextFileHeader existing;
        existing.ReadFromFile(file);
        char buffer[8192];
        for (unsigned n; (n = file.Read(buffer, sizeof buffer)) > 0;)
            body.append(buffer, n);
        file.Close();
    }
    header.CleanSlug();
    std::string headerText;
    header.GetHeaderText(headerText, false);
    const std::string temporary = path + ".new";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << WithCrLf(headerText) << body;
        // Closing before the test flushes the buffer, so a late write error also prevents the
        // rename.
        out.close();
        if (!out)
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error)
        std::filesystem::rename(temporary, path, error);
    if (!error)
        return StoryHeaderWrite::Written;
    std::filesystem::remove(temporary, error);
    return StoryHeaderWrite::NotWritten;
}
