/*
 * Deletes one cut and its companion files from the listed folders, one folder per Step call, and
 * keeps a text block for each folder to show progress. LoadFolders fills m_folders and m_blocks in
 * parallel, Start sets the name and rewinds m_nNext, and Step then advances through both by that
 * index. Start takes the name as given, so FileNameOnly, IsRefusedName and CompleteName are for
 * the caller to apply beforehand.
 */
#include "library/SearchAndDestroy.h"

#include "core/PathText.h"
#include "library/MaintenanceFiles.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

std::string InitialBlock(const std::string& folder) { return "\t\t-  " + folder + "\r\n"; }
} // namespace

std::string CSearchAndDestroy::FolderListPath(const std::string& homeFolder)
{
    return fmt::sprintf("%s$SDPaths.dat", homeFolder);
}

bool CSearchAndDestroy::LoadFolders(const std::string& listPath)
{
    std::vector<std::string> lines;
    // An unreadable list leaves the folders and blocks of an earlier load in place, because both
    // are cleared only after the read succeeds.
    if (!ReadTextLines(listPath, lines))
        return false;
    m_folders.clear();
    m_blocks.clear();
    for (const std::string& line : lines)
    {
        if (line.empty())
            continue;
        const char last = line.back();
        // Companions joins folder and name directly, so the separator must be there: "/cuts" is
        // stored as "/cuts/".
        const std::string folder = last == '\\' || last == '/' ? line : line + "/";
        m_folders.push_back(folder);
        m_blocks.push_back(InitialBlock(folder));
    }
    // Parks the index at the end, so HasNext is false and Step deletes nothing until Start gives a
    // name.
    m_nNext = m_folders.size();
    return true;
}

std::string CSearchAndDestroy::FileNameOnly(const std::string& name)
{
    const size_t separator = name.find_last_of("/\\");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

bool CSearchAndDestroy::IsRefusedName(const std::string& name)
{
    const std::string only = FileNameOnly(name);
    if (only.empty() || only == "." || only == "..")
        return true;
    size_t start = 0;
    while (start <= name.size())
    {
        // After the last separator the search gives npos; clamping it to the size makes the final
        // piece end there, and start then passes the size and ends the loop. "a/../b" is refused
        // at its second piece, while "a..b" is one piece and passes.
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

std::string CSearchAndDestroy::CompleteName(const std::string& name, bool bTVMode)
{
    if (name.find('.') != std::string::npos)
        return name;
    return name + (bTVMode ? ".mpg" : ".wav");
}

std::vector<CSearchAndDestroy::COMPANION> CSearchAndDestroy::Companions(const std::string& folder,
                                                                       const std::string& name)
{
    const size_t point = name.rfind('.');
    // The stem keeps its point so that bare extensions can be appended: "spot.wav" in "/cuts/"
    // gives "/cuts/spot.pk", "/cuts/spot.pkf", "/cuts/spot.wav" and "/cuts/spot.mp3", the first
    // two unlogged.
    const std::string stem = point == std::string::npos ? name + "." : name.substr(0, point + 1);
    const std::string base = folder + stem;
    const std::string kind = Lower(name.size() >= 4 ? name.substr(name.size() - 4) : name);
    std::vector<COMPANION> files;
    if (kind == ".wav")
        files = {{base + "pk", false}, {base + "pkf", false}, {base + "wav", true}, {base + "mp3", true}};
    else if (kind == ".rpl")
        files = {{base + "rpl", true}};
    else if (kind == ".mpg" || kind == ".wmv" || kind == ".mp3" || kind == ".mp4" || kind == ".3gp" ||
             kind == ".jp2" || kind == ".jpg")
        for (const char* extension : {"mpg", "avi", "mtx", "stx", "wmv", "mp3", "jp2", "jpg"})
            files.push_back({base + extension, std::string(extension) != "mtx" && std::string(extension) != "stx"});
    else
        files = {{base + (name.size() >= 3 ? name.substr(name.size() - 3) : name), true}};
    return files;
}

void CSearchAndDestroy::Start(const std::string& name)
{
    m_strName = name;
    m_nNext = 0;
    for (size_t i = 0; i < m_folders.size(); ++i)
        m_blocks[i] = InitialBlock(m_folders[i]);
}

// The result tells whether another folder remains, so the call that works the last folder already
// returns false.
bool CSearchAndDestroy::Step()
{
    if (m_nNext >= m_folders.size())
        return false;
    std::string block;
    for (const COMPANION& file : Companions(m_folders[m_nNext], m_strName))
    {
        if (!MaintenanceFileExists(file.path))
        {
            if (file.bLogged)
                block += fmt::sprintf("          Not found \t-  %s\r\n", file.path);
            continue;
        }
        const bool bDeleted = std::remove(ResolvePath(file.path).c_str()) == 0;
        if (file.bLogged)
            block += fmt::sprintf(bDeleted ? "Deleted    \t-  %s\r\n" : "Could not delete \t-  %s\r\n", file.path);
    }
    // Replaces the folder's initial line only when its files are done; a failed deletion is noted
    // in the text and does not stop the run.
    m_blocks[m_nNext++] = block;
    return HasNext();
}

std::string CSearchAndDestroy::PathsText() const
{
    std::string text;
    for (const std::string& block : m_blocks)
        text += block;
    return text;
}
