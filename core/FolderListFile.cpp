/*
 * Parses, checks and extends a text file of named folders, one "alias;path" entry per line, and
 * finds the leaf folders of a tree. The two checks return an empty string for good input and
 * otherwise the message to show. AppendFolderListLine writes alias and path as given, so its
 * callers need to check them first. It builds the whole new list in a temporary file and renames
 * that over the old one.
 */
#include "core/FolderListFile.h"

#include "core/FolderList.h"
#include "core/CFileString.h"
#include "core/PathText.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <set>
#include <fcntl.h>
#include <unistd.h>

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

// Empty fields are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty field.
// The result therefore has at least one element.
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

// Returns nothing for a line without a usable alias and path. "News; /a ;;/b" gives the alias
// "News", the path from "/a" and one extra folder from "/b"; the blank third field is skipped.
std::optional<FOLDER_LIST_LINE> ParseFolderListLine(const std::string& line)
{
    // A semicolon found here guarantees at least two fields, so fields[1] below exists. The search
    // starts at 1 because a semicolon in first place would leave the alias empty.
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
    for (size_t i = 2; i < fields.size(); ++i)
        if (const std::string extra = Trim(fields[i]); !extra.empty())
            parsed.extraFolders.push_back(AppendBackslash(extra));
    return parsed;
}

// Walks the tree breadth first with a queue and collects the folders that have no subfolder. The
// root itself is returned when it has none.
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
        // Resolving links gives one name for each real folder, which is what seen compares. A
        // folder that cannot be resolved, such as a missing one, is skipped without ending the
        // walk.
        const std::filesystem::path real = std::filesystem::canonical(ResolvePath(folder), error);
        if (error || !seen.insert(real).second)
            continue;
        bool bHasSubfolders = false;
        CFileFind finder;
        bool bMore = finder.FindFile(folder + "*.*");
        while (bMore)
        {
            bMore = finder.FindNextFile();
            // A folder named "wire", in any letter case, is neither entered nor counted, so a
            // folder whose only subfolder is "wire" is still a leaf.
            if (!finder.IsDirectory() || finder.IsDots() || CompareNoCase(finder.GetFileName(), "wire") == 0)
                continue;
            // Set before the subfolder is examined, so one that is skipped later still keeps its
            // parent from being a leaf.
            bHasSubfolders = true;
            queue.push_back(folder + finder.GetFileName() + "/");
        }
        if (!bHasSubfolders)
            leaves.push_back({GetFileNameFromPath(RemoveTrailingBackslash(folder)), folder});
    }
    return leaves;
}

namespace
{
constexpr const char* kBadPathCharacters = "The Path can not have any of the following characters in it \":,/\\'\"*?|;\".";

bool HoldsAnyOf(const std::string& text, const char* characters)
{
    return text.find_first_of(characters) != std::string::npos;
}
} // namespace

std::string CheckCustomFolderEntry(const std::string& alias, const std::string& path)
{
    if (alias.empty())
        return "The Path's Name (Alias) must be specified.";
    // A line break in the alias would split the entry over two lines of the list file. The cast
    // keeps bytes above 0x7f, as in UTF-8 names, from comparing as negative and being taken for
    // control characters.
    const bool bControl = std::any_of(alias.begin(), alias.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (bControl || alias.find(';') != std::string::npos)
        return "The Path's Name (Alias) can not have a \";\" or a control character in it.";
    const std::string trimmed = Trim(path);
    if (trimmed.empty())
        return "The Path's Path must be specified.";
    // Colon and the separators belong in a path, so only these are refused here.
    if (HoldsAnyOf(trimmed, ",'\"*?|;"))
        return kBadPathCharacters;
    return std::string();
}

// Checks a single folder name, not a path, so the colon and both separators are refused here too.
std::string CheckSubfolderName(const std::string& name)
{
    const std::string trimmed = Trim(name);
    if (trimmed.empty())
        return "The Path's Path must be specified.";
    if (HoldsAnyOf(trimmed, ":,/\\'\"*?|;"))
        return kBadPathCharacters;
    return std::string();
}

bool AppendFolderListLine(const std::string& listFile, const std::string& alias, const std::string& path,
                          std::string& error)
{
    const std::string tmpName = listFile + ".tmp";
    const std::string tmpPath = ResolvePath(tmpName);
    // A station that has no list yet starts it with this line.
    std::error_code ignored;
    const bool bListExists = std::filesystem::exists(ResolvePath(listFile), ignored);
    // O_EXCL makes the temporary file serve as a lock as well: while one writer's file exists, a
    // second writer fails here and does not overwrite it.
    const int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    CFileString list;
    if (fd < 0 || (bListExists && !list.Open(listFile, CFile::modeRead | CFile::shareDenyWrite)))
    {
        // Only a temporary file created by this call is removed; when the open failed, the
        // existing one may belong to another writer.
        if (fd >= 0)
        {
            ::close(fd);
            ::unlink(tmpPath.c_str());
        }
        error = fmt::sprintf("Can't open custom folder tmp file: %s", tmpName);
        return false;
    }
    std::string text;
    std::string line;
    if (bListExists)
    {
        // Every line gets its newline back, so an old last line that lacked one does not run into
        // the new entry.
        while (list.ReadString(line))
            text += line + "\n";
        list.Close();
    }
    text += fmt::sprintf("%s;%s\n", alias, path);

    bool bWritten = true;
    for (size_t done = 0; bWritten && done < text.size();)
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is repeated from the same offset; any other error, or a result of
        // 0, ends the loop as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        bWritten = n > 0;
        done += bWritten ? static_cast<size_t>(n) : 0;
    }
    // The data is flushed before the rename, so that the new name does not come to stand for
    // unwritten content. Until the rename succeeds the old list stays as it was.
    bWritten = ::fsync(fd) == 0 && bWritten;
    ::close(fd);
    if (!bWritten || ::rename(tmpPath.c_str(), ResolvePath(listFile).c_str()) != 0)
    {
        ::unlink(tmpPath.c_str());
        error = fmt::sprintf("Can't open custom folder tmp file: %s", tmpName);
        return false;
    }
    return true;
}
