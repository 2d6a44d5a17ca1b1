/*
 * Cuts, joins and compares strings for record fields and paths, without touching the file system.
 */
#include "commands/CommandTexts.h"

#include <cstring>
#include <strings.h>

std::string FixedFieldText(const uint8_t* pField, size_t nSize)
{
    // The field needs no terminator, as the search stops before its last byte; nSize must be at
    // least 1, or nSize - 1 wraps round.
    const char* p = reinterpret_cast<const char*>(pField);
    return std::string(p, strnlen(p, nSize - 1));
}

std::string AfterLabel(const std::string& line, size_t nLabel)
{
    return line.size() > nLabel ? line.substr(nLabel) : std::string();
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    // Either separator counts, whichever comes last: "a/b\c.txt" gives "a/b\" and "c.txt".
    const size_t slash = path.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderWithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

void ReplacePrefixNoCase(std::string& text, const std::string& oldPrefix, const std::string& newPrefix)
{
    // An empty old prefix would match every text, so it changes nothing.
    if (!oldPrefix.empty() && text.size() >= oldPrefix.size() &&
        strncasecmp(text.c_str(), oldPrefix.c_str(), oldPrefix.size()) == 0)
        text = newPrefix + text.substr(oldPrefix.size());
}
