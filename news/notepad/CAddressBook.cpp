/*
 * Keeps a semicolon-separated text file of markets and turns their aliases into mail addresses,
 * recipient texts and mail links. No state is held between calls: each reading function opens the
 * file again by its path. Load and Save handle whole records, while LoadAddressChoices and
 * FoldersOf cut the raw lines by rules of their own. ResolveRecipients works on markets the caller
 * has already loaded. Save checks no field, so a record should pass CheckMarket before it is
 * saved.
 */
#include "news/notepad/CAddressBook.h"

#include <fmt/printf.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

namespace CAddressBook
{
namespace
{

// Changes only A to Z, so the result does not depend on the locale and the bytes of UTF-8 letters
// stay as they are.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Empty lines are returned too, so callers must cope with them. A file that cannot be opened gives
// no lines, just like an empty one.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; in && std::getline(in, line);)
    {
        // getline has already taken the LF; this removes the CR that Save writes before it.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::string PathIn(const std::string& homeFolder)
{
    std::string home = homeFolder;
    // An empty home folder gets no slash, which leaves a path relative to the working directory.
    if (!home.empty() && home.back() != '/' && home.back() != '\\')
        home += '/';
    return home + "Email/Address.dat";
}

MARKET SplitLine(const std::string& line)
{
    MARKET market;
    const size_t first = line.find(';');
    // Without a semicolon, first is npos and substr takes the whole line as the alias.
    market.alias = line.substr(0, first);
    if (first == std::string::npos)
        return market;
    const size_t second = line.find(';', first + 1);
    // For "NY;a@b;x,y" the semicolons are at 2 and 6, so the address starts at 3 and is 6 - 2 - 1
    // = 3 characters long.
    market.address = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos)
        market.folders = line.substr(second + 1);
    return market;
}

std::vector<MARKET> Load(const std::string& path)
{
    std::vector<MARKET> remaining;
    for (const std::string& line : ReadLines(path))
        if (!line.empty())
            remaining.push_back(SplitLine(line));
    std::vector<MARKET> sorted;
    while (!remaining.empty())
    {
        // The first market whose alias no other one precedes: ties keep file order.
        size_t best = 0;
        for (size_t i = 1; i < remaining.size(); ++i)
            if (Lower(remaining[i].alias) < Lower(remaining[best].alias))
                best = i;
        sorted.push_back(remaining[best]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return sorted;
}

// A shared file keeps the mode it had, whichever user saves it.
void KeepModeOf(const std::string& path, const std::string& temporary)
{
    // Must run before the rename, so that the book never appears under its real name with the
    // wrong mode. The mask takes the permission bits with setuid, setgid and sticky. When there is
    // no old book, the temporary file keeps the mode it was created with.
    struct stat status{};
    if (::stat(path.c_str(), &status) == 0)
        ::chmod(temporary.c_str(), status.st_mode & 07777);
}

bool Save(const std::string& path, const std::vector<MARKET>& markets)
{
    // The temporary file lies beside the book, so the rename stays within one file system and
    // replaces the book in one step.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (const MARKET& market : markets)
            out << fmt::sprintf("%s;%s;%s\r\n", market.alias, market.address, market.folders);
        // Flushing here brings out a late write error, such as a full disk, while the old book is
        // still in place. The end of this block closes the stream before the rename.
        if (!out.flush())
        {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    KeepModeOf(path, temporary);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Appends to both vectors without clearing them. Each line with a semicolon adds one entry to
// each, so equal indexes belong together.
void LoadAddressChoices(const std::string& path, std::vector<std::string>& aliases,
                        std::vector<std::string>& addresses)
{
    for (const std::string& line : ReadLines(path))
    {
        const size_t first = line.find(';');
        if (first == std::string::npos)
            continue;
        aliases.push_back(line.substr(0, first));
        const size_t second = line.find(';', first + 1);
        // "NY;abc;x" gives "abc" and then a backslash, while "NY;abc" gives an empty address with
        // no backslash.
        std::string address = second == std::string::npos ? std::string() : line.substr(first + 1, second - first - 1);
        if (second != std::string::npos && (address.empty() || address.back() != '\\'))
            address += '\\';
        addresses.push_back(address);
    }
}

// Folders of several lines with the same alias are collected together, in file order.
std::vector<std::string> FoldersOf(const std::string& path, const std::string& alias)
{
    std::vector<std::string> folders;
    for (const std::string& line : ReadLines(path))
    {
        std::vector<std::string> pieces;
        size_t start = 0;
        // The last piece sets end to the line's size, so start becomes size + 1 and the loop
        // stops. For "a;b" end is 1, then 3, and start finishes at 4.
        for (size_t end; start <= line.size(); start = end + 1)
        {
            end = line.find(';', start);
            if (end == std::string::npos)
                end = line.size();
            if (end > start)
                pieces.push_back(line.substr(start, end - start));
        }
        // Since empty pieces are dropped, "NY;;x,y" has only two pieces and is passed over.
        if (pieces.size() < 3 || pieces[0] != alias)
            continue;
        size_t from = 0;
        const std::string& list = pieces[2];
        for (size_t end; from <= list.size(); from = end + 1)
        {
            end = list.find(',', from);
            if (end == std::string::npos)
                end = list.size();
            if (end > from)
                folders.push_back(list.substr(from, end - from));
        }
    }
    return folders;
}

// Empty folders are accepted; only the alias and the address are required.
std::string CheckMarket(const MARKET& market)
{
    if (market.alias.empty())
        return "You must specify an Alias.";
    if (market.address.empty())
        return "You must specify an Address.";
    if (market.alias.find(' ') != std::string::npos)
        return "Spaces are not allowed in the Alias.";
    if (market.address.find(' ') != std::string::npos)
        return "Spaces are not allowed in the Address.";
    if (market.folders.find(' ') != std::string::npos)
        return "Spaces are not allowed in the Folders.";
    // A separator inside a field would split the line when it is read again.
    for (const std::string* pField : {&market.alias, &market.address, &market.folders})
        if (pField->find(';') != std::string::npos)
            return "Semicolons are not allowed in a market.";
    return {};
}

void ResolveRecipients(const std::vector<std::string>& entries, const std::vector<MARKET>& markets,
                       std::string& recipients, std::string& addresses, std::vector<std::string>* pUnknown)
{
    recipients.clear();
    addresses.clear();
    std::vector<std::string> resolved;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string& entry = entries[i];
        recipients += entry;
        if (i + 1 < entries.size())
            recipients += ",";
        std::string address;
        // The search starts at index 1, so an entry whose only "@" is its first character is
        // looked up as an alias.
        if (entry.find('@', 1) != std::string::npos)
            address = entry;
        else
            for (const MARKET& market : markets)
                if (Lower(market.alias) == Lower(entry))
                    address += market.address;
        // An alias of no market adds no empty place to the address list.
        if (address.empty())
        {
            if (pUnknown)
                pUnknown->push_back(entry);
            continue;
        }
        resolved.push_back(address);
    }
    for (size_t i = 0; i < resolved.size(); ++i)
        addresses += (i ? "," : "") + resolved[i];
}

std::vector<std::string> SplitRecipients(const std::string& text)
{
    std::vector<std::string> entries;
    std::string rest = text;
    // A trailing comma adds no empty entry: "a,b," yields "a" and "b", and then the rest is empty.
    while (!rest.empty())
    {
        const size_t comma = rest.find(',');
        if (comma == std::string::npos || comma == 0)
        {
            entries.push_back(rest);
            break;
        }
        entries.push_back(rest.substr(0, comma));
        rest = rest.substr(comma + 1);
    }
    return entries;
}

std::string BuildMailLink(const std::string& address, const std::string& display)
{
    return fmt::sprintf("<a href=\"mailto:%s\">%s</a>", address, display.empty() ? address : display);
}

void ParseMailLink(const std::string& link, std::string& address, std::string& display)
{
    address.clear();
    display.clear();
    // The link's opening, up to and including "mailto:", is 16 characters long, so anything no
    // longer than that holds no address.
    if (link.size() <= 16)
        return;
    const size_t close = link.find("\">", 16);
    if (close == std::string::npos)
        return;
    address = link.substr(16, close - 16);
    const std::string after = link.substr(close + 2);
    // Drops the four characters of the closing anchor tag; a display text of "Al" leaves 6
    // characters after the address, of which the first 2 are kept.
    display = after.size() > 4 ? after.substr(0, after.size() - 4) : std::string();
}

} // namespace CAddressBook
