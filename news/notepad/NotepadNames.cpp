/*
 * Turns slugs, users, numbers and times into file names, paths and window titles without touching
 * the disk. The two cleaners differ: the file one keeps inner dots, which ArchiveFileName uses as
 * separators, while the web one replaces them too. FolderOf and NameOf split a path so that
 * joining their results gives it back.
 */
#include "news/notepad/NotepadNames.h"

#include <fmt/printf.h>

namespace NotepadNames
{

std::string SanitizeFileName(const std::string& text)
{
    std::string name = text;
    for (char& c : name)
        if (std::string_view(":,/\\\"&#[]\r\n").find(c) != std::string_view::npos)
            c = '_';
    // Leading dots go, so the name is neither hidden nor "..": "../x" becomes ".._x" and then
    // "_x". A name of dots alone comes back empty.
    const size_t nFirst = name.find_first_not_of('.');
    return nFirst == std::string::npos ? std::string() : name.substr(nFirst);
}

std::string SanitizeWebName(const std::string& text)
{
    std::string name = text;
    // The unsigned cast keeps UTF-8 bytes from 0x80 up out of the control range where char is
    // signed.
    for (char& c : name)
        if (std::string_view(":,/\\\"*?|.%;").find(c) != std::string_view::npos ||
            static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    return name;
}

std::string ArchiveFileName(const std::string& slug, const std::string& user, std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    // tm_mon counts from 0 and tm_year from 1900. Dashes are used because the cleaner would turn
    // ":" or "/" into "_"; "Storm" by "amy" gives "Storm.amy.03-07-2024.14-05-09.txt".
    const std::string date = fmt::sprintf("%02d-%02d-%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    const std::string time = fmt::sprintf("%02d-%02d-%d", local.tm_hour, local.tm_min, local.tm_sec);
    return SanitizeFileName(slug + "." + user + "." + date + "." + time + ".txt");
}

std::string BackupPath(const std::string& sysdatFolder, unsigned nShownNumber)
{
    return fmt::sprintf("%sNotePad%u.txt", sysdatFolder, nShownNumber);
}

std::string FolderOf(const std::string& path)
{
    const size_t nLast = path.find_last_of("/\\");
    return nLast == std::string::npos ? std::string() : path.substr(0, nLast + 1);
}

std::string NameOf(const std::string& path)
{
    const size_t nLast = path.find_last_of("/\\");
    return nLast == std::string::npos ? path : path.substr(nLast + 1);
}

std::string WithSeparator(const std::string& folder)
{
    // An empty folder stays empty, since adding "/" would turn a relative path into one at the
    // root.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder;
    return folder + "/";
}

std::string PlainTitle(int nShownNumber, const std::string& name, bool bModified)
{
    return fmt::sprintf("Notepad%d - Fennimar - %s%s", nShownNumber, name, bModified ? "*" : "");
}

std::string FileLogTitle(const std::string& name, std::time_t fileTime, bool bModified)
{
    std::tm local{};
    localtime_r(&fileTime, &local);
    return fmt::sprintf("Notepad - Fennimar - %s  Opened as of %02u:%02u:%02u %02u/%02u/%u%s", name, local.tm_hour,
                        local.tm_min, local.tm_sec, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                        bModified ? "*" : "");
}

} // namespace NotepadNames
