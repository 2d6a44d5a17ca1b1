#include "core/IniFileAccess.h"

#include "core/CFTPFile.h"
#include "platform/PathMap.h"

#include <cstdio>
#include <sys/stat.h>

bool IniFileExists(const std::string& path)
{
    return CFTPFile().FileExists(path);
}

bool ReadAllLines(const std::string& path, std::vector<std::string>& lines)
{
    CFTPFile in;
    if (!in.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    std::string line;
    while (in.ReadString(line))
        lines.push_back(line);
    in.Close();
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (const char c : text)
    {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    CFTPFile out;
    if (!out.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return false;
    // The file class swallows write errors; the length on disk tells whether all arrived.
    out.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    bool complete = false;
    try
    {
        complete = out.GetLength() == bytes.size();
        if (complete)
            out.CFile::Flush(); // to the disk, not just the read-ahead
    }
    catch (const CFileException&)
    {
        complete = false;
    }
    return out.CloseWithResult() && complete;
}

bool RenameIniFile(const std::string& from, const std::string& to)
{
    CFTPFile files;
    if (CFTPFile::IsRemotePath(CFTPFile::NormalizeSlashes(from)))
    {
        // A server may refuse to rename onto an existing name.
        if (files.Rename(from, to) == 0)
            return true;
        return files.Remove(to) == 0 && files.Rename(from, to) == 0;
    }
    // The file layer's rename never replaces; here replacing in one step is the point. The new
    // file takes the old one's permissions, so that a private settings file stays private.
    const std::string target = ResolvePath(to);
    const std::string source = ResolvePath(from);
    struct stat existing{};
    if (::stat(target.c_str(), &existing) == 0 && ::chmod(source.c_str(), existing.st_mode & 07777) != 0)
        return false;
    return std::rename(source.c_str(), target.c_str()) == 0;
}

void RemoveIniFile(const std::string& path)
{
    CFTPFile().Remove(path);
}

bool CopyIniFile(const std::string& from, const std::string& to)
{
    CFTPFile destinationSide;
    return CFTPFile().CopyFile(from, to, destinationSide, true, true);
}
