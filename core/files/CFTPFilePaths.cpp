/*
 * Takes apart the text forms of a path: URL or local, PATH|ID|PASSWORD| with credentials between
 * bars, and folder, title and extension. The functions work on strings alone, except
 * SetCredentialsFromPath, which stores a parsed id and password in the object for a later logon.
 * ParseCredentialPath rewrites its argument, so code after it sees the path without credentials.
 */
#include "core/files/CFTPFile.h"

#include <fmt/printf.h>

#include <algorithm>

bool CFTPFile::IsRemotePath(const std::string& path)
{
    // A colon is an ordinary character in names here, so only a scheme of letters before the
    // first colon makes a URL; a drive letter is too short to be one.
    const size_t colon = path.find(':');
    // Nothing after the colon is looked at: "abc:x" counts as remote, while "a1b:x" fails on the
    // digit.
    if (colon == std::string::npos || colon < 3)
        return false;
    return std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::string CFTPFile::NormalizeSlashes(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool CFTPFile::ParseCredentialPath(std::string& path, std::string& id, std::string& password, std::string* pError)
{
    const size_t first = path.find('|');
    // A path without bars is left as it came, backslashes included; slashes are normalised just
    // when credentials are cut out.
    if (first == std::string::npos)
    {
        id.clear();
        password.clear();
        return true;
    }
    const size_t second = path.find('|', first + 1);
    const size_t third = second == std::string::npos ? second : path.find('|', second + 1);
    if (third == std::string::npos)
    {
        if (pError)
            *pError = fmt::sprintf("Improperly formatted path: %s Should be PATH|ID|PASSWORD|.",
                                   MaskCredentials(path));
        return false;
    }
    id = path.substr(first + 1, second - first - 1);
    password = path.substr(second + 1, third - second - 1);
    std::string before = NormalizeSlashes(path.substr(0, first));
    const std::string after = NormalizeSlashes(path.substr(third + 1));
    if (!before.empty() && before.back() == '/' && !after.empty() && after.front() == '/')
        before.pop_back();
    path = before + after;
    return true;
}

std::string CFTPFile::MaskCredentials(const std::string& path)
{
    const size_t first = path.find('|');
    if (first == std::string::npos)
        return path;
    const size_t second = path.find('|', first + 1);
    // With a single bar there is no telling the id from the password: hide all of it.
    if (second == std::string::npos)
        return path.substr(0, first + 1) + "***";
    const size_t third = path.find('|', second + 1);
    // The id stays readable: "p|bob|pw|x" becomes "p|bob|***|x".
    return path.substr(0, second + 1) + "***" + (third == std::string::npos ? "" : path.substr(third));
}

void CFTPFile::SplitPathParts(const std::string& path, std::string* pFolder, std::string* pTitle,
                              std::string* pExtension)
{
    const size_t separatorAt = path.find_last_of("\\/");
    const int separator = separatorAt == std::string::npos ? -1 : static_cast<int>(separatorAt);
    const size_t dotAt = path.rfind('.');
    int dot = dotAt == std::string::npos ? -1 : static_cast<int>(dotAt);
    // A dot before the last separator belongs to a folder name: in "a.b/c" the dot is at 1 and the
    // separator at 3, so there is no extension.
    if (dot < separator)
        dot = -1;
    if (pFolder)
        *pFolder = separator < 0 ? std::string() : path.substr(0, static_cast<size_t>(separator));
    if (pTitle)
    {
        // Cutting the tail first keeps the separator's index valid: "a/b.txt" becomes "a/b", then
        // "b".
        std::string title = dot > 0 ? path.substr(0, static_cast<size_t>(dot)) : path;
        if (separator > 0)
            title = title.substr(static_cast<size_t>(separator) + 1);
        *pTitle = title;
    }
    if (pExtension)
        *pExtension = dot < 0 ? std::string() : path.substr(static_cast<size_t>(dot) + 1);
}

bool CFTPFile::SetCredentialsFromPath(std::string& path)
{
    std::string id, password;
    if (!ParseCredentialPath(path, id, password))
        return false;
    // A path without an id leaves the user and password set earlier in force.
    if (!id.empty())
    {
        m_strUser = id;
        m_strPassword = password;
    }
    return true;
}
