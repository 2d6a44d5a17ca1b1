/*
 * Reads lines of a folder list and searches a folder tree for its lowest folders. Both ways give
 * an alias with a path in one form, ending in a separator. The line parser splits and trims the
 * fields, while the search works through a queue, level by level.
 */
#include "app/FolderListFile.h"

#include "core/FolderList.h"
#include "core/PathText.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"

#include <deque>
#include <filesystem>
#include <set>

namespace
{

std::string Trim(const std::string& text)
{
    const char* const kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Empty fields are kept, so positions stay fixed: "a;;b" gives "a", "" and "b". Even an empty text
// yields one field.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

} // namespace

std::optional<FOLDER_LIST_LINE> ParseFolderListLine(const std::string& line)
{
    // The search starts at the second character, so a line whose only semicolon comes first is
    // refused. Fields 0 and 1 exist once this test is passed.
    const size_t semicolon = line.find(';', 1);
    if (line.empty() || semicolon == std::string::npos)
        return std::nullopt;
    const std::vector<std::string> fields = SplitAt(line, ';');
    FOLDER_LIST_LINE parsed;
    parsed.strAlias = Trim(fields[0]);
    const std::string path = Trim(fields[1]);
    if (parsed.strAlias.empty() || path.empty())
        return std::nullopt;
    parsed.strPath = AppendBackslash(path);
    // Fields after the path are optional extra folders, and blank ones, such as after a closing
    // semicolon, are dropped.
    for (size_t i = 2; i < fields.size(); ++i)
        if (const std::string extra = Trim(fields[i]); !extra.empty())
            parsed.extraFolders.push_back(AppendBackslash(extra));
    return parsed;
}

std::vector<FOLDER_ALIAS> FindLeafFolders(const std::string& root)
{
    std::vector<FOLDER_ALIAS> leaves;
    std::deque<std::string> queue{AppendBackslash(root)};
    // A link back up the tree would make the walk endless: each real folder is walked once.
    std::set<std::filesystem::path> seen;
    while (!queue.empty())
    {
        const std::string folder = queue.front();
        queue.pop_front();
        std::error_code error;
        const std::filesystem::path real = std::filesystem::canonical(ResolvePath(folder), error);
        // A folder that cannot be resolved is skipped too, so a missing root gives an empty
        // result.
        if (error || !seen.insert(real).second)
            continue;
        bool bHasSubfolders = false;
        CFileFind finder;
        bool bMore = finder.FindFile(folder + "*.*");
        while (bMore)
        {
            // Moves on to the entry examined below, and its result tells whether another follows;
            // the last entry is therefore still handled.
            bMore = finder.FindNextFile();
            // A folder named "wire" is neither walked nor counted, so a parent with no other
            // subfolder is itself a leaf.
            if (!finder.IsDirectory() || finder.IsDots() || CompareNoCase(finder.GetFileName(), "wire") == 0)
                continue;
            bHasSubfolders = true;
            queue.push_back(folder + finder.GetFileName() + "/");
        }
        if (!bHasSubfolders)
            leaves.push_back({GetFileNameFromPath(RemoveTrailingBackslash(folder)), folder});
    }
    return leaves;
}
