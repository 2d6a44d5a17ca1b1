/*
 * Keeps the rundown window's order of a story folder in a text file within that folder and turns
 * it into rows. ReadOrder gives the saved titles and ListTitles those on disk; FillRows merges the
 * two, and WriteOrder saves a new order. The functions share no state beyond the path that
 * OrderFilePath builds.
 */
#include "news/filelog/CRundownControl.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace CRundownControl
{
namespace
{

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

std::string OrderFilePath(const std::string& folder)
{
    // Both kinds of slash end a component: "/news/sports" gives "/news/sports/sports.ctl".
    const size_t slash = folder.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return folder + "/" + last + ".ctl";
}

bool ReadOrder(const std::string& folder, std::vector<std::string>& names)
{
    std::ifstream in(OrderFilePath(folder), std::ios::binary);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);)
    {
        // The file is read as binary and getline removes only the LF, so the CR of a CR LF ending
        // is taken off here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        names.push_back(line);
    }
    return true;
}

// A shared file keeps the mode it had, whichever user saves it.
void KeepModeOf(const std::string& path, const std::string& temporary)
{
    struct stat status{};
    // The mask keeps the permission bits and drops the file type. Without an earlier file the new
    // one keeps the mode it was created with.
    if (::stat(path.c_str(), &status) == 0)
        ::chmod(temporary.c_str(), status.st_mode & 07777);
}

bool WriteOrder(const std::string& folder, const std::vector<std::string>& titles)
{
    const std::string path = OrderFilePath(folder);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (const std::string& title : titles)
            out << title << "\r\n";
        // The flush is explicit because an error met later, in the stream's destructor, would go
        // unnoticed.
        if (!out.flush())
        {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    KeepModeOf(path, temporary);
    // The temporary lies in the same folder, so the rename replaces the old order in one step and
    // a reader finds either the old file or the new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> ListTitles(const std::string& folder)
{
    std::vector<std::string> titles;
    DIR* pDir = ::opendir(folder.c_str());
    if (!pDir)
        return titles;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        const std::string name = pEntry->d_name;
        if (name.size() < 4 || !EqualIgnoringCase(name.substr(name.size() - 4), ".txt"))
            continue;
        struct stat status{};
        // A file that vanished since it was listed, and a folder named like a story, are both
        // skipped.
        if (::stat((folder + "/" + name).c_str(), &status) != 0 || S_ISDIR(status.st_mode))
            continue;
        // "late.news.txt" gives the title "late.news".
        titles.push_back(name.substr(0, name.rfind('.')));
    }
    ::closedir(pDir);
    // The listing order of the original file system: by name.
    std::sort(titles.begin(), titles.end());
    return titles;
}

std::vector<ROW> FillRows(const std::vector<std::string>& order, const std::vector<std::string>& titles,
                          bool bOrderRead)
{
    std::vector<ROW> rows;
    if (!bOrderRead)
    {
        for (size_t i = 0; i < titles.size(); ++i)
            rows.push_back({titles[i], static_cast<int>(i)});
        return rows;
    }
    // Matched titles are taken out of this copy, so a line that appears twice in the order file
    // finds nothing the second time.
    std::vector<std::string> remaining = titles;
    for (const std::string& line : order)
    {
        const auto found = std::find_if(remaining.begin(), remaining.end(),
                                        [&](const std::string& title) { return EqualIgnoringCase(title, line); });
        if (found == remaining.end())
            continue;
        rows.push_back({*found, static_cast<int>(rows.size())});
        remaining.erase(found);
    }
    // Each insertion goes to the front: with A in order and X and Y left over, the rows end as Y,
    // X, A.
    for (const std::string& title : remaining)
        rows.insert(rows.begin(), ROW{title, 0});
    return rows;
}

} // namespace CRundownControl
