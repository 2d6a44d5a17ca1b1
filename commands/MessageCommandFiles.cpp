/*
 * Reads and copies files in blocks until a read returns 0, and cuts texts into lines. Exceptions
 * from the file layer end here and become a false result.
 */
#include "commands/MessageCommandFiles.h"

#include "platform/CFile.h"

#include <vector>

bool ReadFileBytes(const std::string& path, std::string& text)
{
    // A failed open leaves the text empty, but a read that fails midway leaves the blocks already
    // appended.
    text.clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    try
    {
        std::vector<char> buffer(32768);
        for (unsigned n; (n = file.Read(buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
            text.append(buffer.data(), n);
    }
    catch (...)
    {
        file.Abort();
        return false;
    }
    file.Close();
    return true;
}

bool ReadMessageFile(const std::string& path, std::string& text)
{
    if (!ReadFileBytes(path, text))
        return false;
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return true;
}

std::vector<std::string> SplitTextLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();)
    {
        // "a\r\nb\n" gives "a" and "b": a final line end adds no empty line, though blank lines in
        // between are kept.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool CopyOpenFile(CFile& source, const std::string& destination)
{
    CFile target;
    if (!target.Open(destination, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return false;
    try
    {
        std::vector<char> buffer(32768);
        // Reading starts at the source's current position and moves it on; the source stays open
        // for the caller.
        for (unsigned n; (n = source.Read(buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
            target.Write(buffer.data(), n);
        // Closing inside the try makes an exception from it count as a failed copy.
        target.Close();
    }
    catch (...)
    {
        target.Abort();
        return false;
    }
    return true;
}
