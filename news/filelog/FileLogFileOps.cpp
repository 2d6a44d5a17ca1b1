/*
 * Holds the file work behind archiving, moving, copying, mailing and caching stories, as free
 * functions that share no state and report failure through their return value. Names come first:
 * one group builds archive, mail and slug-based names from a story name, a user and a time, and
 * another group creates, copies or renames the files. Where a half-written target would matter,
 * the data goes to a temporary or newly created file and is checked before the old one is replaced
 * or deleted. The audio cache works in steps: CacheCopies plans the copies, RecordCacheCopies
 * appends their names to a record, and PurgeRecordedCopies deletes what that record lists.
 */
#include "news/filelog/FileLogFileOps.h"

#include "core/DescriptorIo.h"
#include "core/TextEncodings.h"

#include <fmt/printf.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace FileLogOps
{
namespace
{

// Follows links, so a link whose target is gone counts as absent, as does a path that cannot be
// examined for some other reason.
bool Exists(const std::string& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0;
}

// An empty folder stays empty: adding a slash would turn a relative name into one at the root of
// the file system.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 text pass through
// unchanged and accented capitals do not match their small forms.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Copies into an open target; false on a read or write error.
bool CopyInto(int source, int target)
{
    char block[32768];
    for (;;)
    {
        // A read interrupted by a signal returns -1 with EINTR and has moved no data, so it is
        // simply repeated; zero means the end of the source.
        const ssize_t n = ::read(source, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteWhole(target, std::string_view(block, static_cast<size_t>(n))))
            return false;
    }
}

// Carries over the access time as well as the modification time; utimensat expects them in that
// order.
bool SetModifiedOf(const std::string& target, const struct stat& source)
{
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    return ::utimensat(AT_FDCWD, target.c_str(), times, 0) == 0;
}

// Across file systems: the target is created new, filled, flushed and checked for its size
// before the source goes.
MoveResult CopyThenDelete(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return MoveResult::Failed;
    struct stat status{};
    // O_EXCL makes the open fail on an existing name, so this path refuses to overwrite just as
    // the rename in MoveNoReplace does.
    const int out = ::fstat(in, &status) == 0 ? ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)
                                              : -1;
    if (out < 0)
    {
        // Taken before the close, which may change errno.
        const bool bExists = errno == EEXIST;
        ::close(in);
        return bExists ? MoveResult::TargetExists : MoveResult::Failed;
    }
    struct stat written{};
    // The size is compared with the one read before copying, so a source that grew or shrank
    // meanwhile counts as a failed copy and is kept.
    const bool bCopied = CopyInto(in, out) && ::fsync(out) == 0 && ::fstat(out, &written) == 0 &&
                         written.st_size == status.st_size;
    ::close(in);
    // The close stands first in the condition so that it runs even after a failed copy; it can
    // also report a late write error.
    if (::close(out) != 0 || !bCopied)
    {
        ::unlink(target.c_str());
        return MoveResult::Failed;
    }
    // Done after the last write and close, since writing would set a new modification time. The
    // move goes on even if the times cannot be set.
    SetModifiedOf(target, status);
    if (::unlink(source.c_str()) != 0)
    {
        // The story stays where it was rather than being in two places.
        ::unlink(target.c_str());
        return MoveResult::Failed;
    }
    return MoveResult::Moved;
}

} // namespace

// tm_mon counts from 0 and tm_year from 1900, so month 2, day 5, year 124 gives "03-05-2024".
std::string ArchiveDate(const std::tm& when)
{
    return fmt::sprintf("%02d-%02d-%d", when.tm_mon + 1, when.tm_mday, when.tm_year + 1900);
}

std::string ArchiveTime(const std::tm& when)
{
    return fmt::sprintf("%02d-%02d-%d", when.tm_hour, when.tm_min, when.tm_sec);
}

namespace
{

// Cuts at the first dot, not the last: "lead.v2.txt" gives "lead". Without a dot, find returns
// npos and the whole name is kept.
std::string BaseOf(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

// Counts characters and does not look for a dot: "lead.txt" gives ".txt", and a name shorter than
// four characters is returned whole.
std::string LastFour(const std::string& name)
{
    return name.size() >= 4 ? name.substr(name.size() - 4) : name;
}

} // namespace

// For "lead.v2.txt", user "ann" and 5 March 2024 at 14:07:30 the result is
// "lead.ann.03-05-2024.14-07-30.txt".
std::string ArchiveName(const std::string& name, const std::string& user, const std::tm& when)
{
    return BaseOf(name) + "." + user + "." + ArchiveDate(when) + "." + ArchiveTime(when) + LastFour(name);
}

// Without bSeveral the plain name is returned even if it is taken. With it, a number goes in
// before the last four characters, as in "lead.ann.03-05-2024.14-07-30.1.txt". Nothing is created
// here, so the name can be taken by the time it is used; MoveNoReplace reports that as
// TargetExists.
std::string ArchiveTarget(const std::string& folder, const std::string& name, const std::string& user,
                          const std::tm& when, bool bSeveral)
{
    const std::string dest = WithSeparator(folder);
    std::string target = dest + ArchiveName(name, user, when);
    if (!bSeveral || !Exists(target))
        return target;
    for (int n = 1; n <= 201; ++n)
    {
        target = fmt::sprintf("%s%s.%s.%s.%s.%d%s", dest, BaseOf(name), user, ArchiveDate(when), ArchiveTime(when), n,
                              LastFour(name));
        if (!Exists(target))
            return target;
    }
    return fmt::sprintf("%s%s.%s.%s.%s.%d.%s", dest, BaseOf(name), user, ArchiveDate(when), ArchiveTime(when), 1,
                        LastFour(name));
}

// Writes straight into the target, replacing its contents. Source and target must be different
// files, because O_TRUNC empties the target before the first read; CopyReplacing is the variant
// that checks for this. The result covers the data and the close, not the setting of the times.
bool CopyKeepingTime(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
    {
        ::close(in);
        return false;
    }
    const bool bCopied = CopyInto(in, out);
    struct stat status{};
    const bool bStatus = ::fstat(in, &status) == 0;
    ::close(in);
    const bool bClosed = ::close(out) == 0;
    if (bStatus)
        SetModifiedOf(target, status);
    return bCopied && bClosed;
}

// Compares device and inode, so two spellings of a path, or two links to one file, are recognised.
// If either file is missing the answer is false, which lets CopyReplacing go on to a new target.
bool IsSameFile(const std::string& first, const std::string& second)
{
    struct stat a{};
    struct stat b{};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Fills a temporary file and renames it over the target, so a failed copy leaves the old target as
// it was.
CopyResult CopyReplacing(const std::string& source, const std::string& target, bool bKeepTime)
{
    if (IsSameFile(source, target))
        return CopyResult::SameFile;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status{};
    if (in < 0 || ::fstat(in, &status) != 0)
    {
        if (in >= 0)
            ::close(in);
        return CopyResult::Failed;
    }
    // The temporary is placed in the target's own folder because a rename works only within one
    // file system. A target without a slash gives an empty folder, meaning the current directory.
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string temporary;
    int out = -1;
    // The process id keeps processes on one machine apart, and n steps past names already taken.
    // An error other than EEXIST would hit the next name too, so the loop ends.
    for (int n = 0; n < 100 && out < 0; ++n)
    {
        temporary = fmt::sprintf("%s.copy.%d.%d", folder, static_cast<int>(::getpid()), n);
        out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0)
    {
        ::close(in);
        return CopyResult::Failed;
    }
    struct stat written{};
    const bool bCopied = CopyInto(in, out) && ::fsync(out) == 0 && ::fstat(out, &written) == 0 &&
                         written.st_size == status.st_size;
    ::close(in);
    // The order matters: the file is closed, then given its times, then renamed, so the target
    // appears under its name already complete and dated. A failure at one step skips the later
    // ones.
    if (::close(out) != 0 || !bCopied || (bKeepTime && !SetModifiedOf(temporary, status)) ||
        ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

// Spaces in the name become hyphens so that it stays one word and the marks remain the second and
// third: "Late Lead" with marks a and b gives "Late-Lead a b".
std::string NoticeFirstLine(const std::string& name, char mark1, char mark2)
{
    std::string shown = name.substr(0, 25);
    for (char& c : shown)
        if (c == ' ')
            c = '-';
    return fmt::sprintf("%s %c %c\n", shown, mark1, mark2);
}

// The text "NONE" in attached means there is no attachment. An attachment that cannot be opened
// adds nothing and does not make the call fail.
bool WriteNotice(const std::string& folder, const std::string& name, const std::string& text, char mark1,
                 char mark2, const std::string& attached)
{
    if (!IsPlainFileName(name))
        return false;
    std::ofstream out(WithSeparator(folder) + name, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << NoticeFirstLine(name, mark1, mark2) << text;
    if (attached != "NONE")
    {
        std::ifstream in(attached, std::ios::binary);
        for (std::string line; in && std::getline(in, line);)
        {
            // Drops the carriage return of a CRLF line, since the output adds its own; both kinds
            // of line ending come out as CRLF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            out << line << "\r\n";
        }
    }
    // Flushing here brings buffered write errors into the result; left to the destructor they
    // would go unnoticed.
    return static_cast<bool>(out.flush());
}

bool WriteChangeNotice(const std::string& folder, const std::string& name, const std::string& source)
{
    if (!IsPlainFileName(name))
        return false;
    // The source is opened before the target, so a missing source returns false without truncating
    // an existing notice.
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(WithSeparator(folder) + name, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << fmt::sprintf("%s z z\n", name) << in.rdbuf();
    return static_cast<bool>(out.flush());
}

std::string MovedName(const std::string& name)
{
    std::string moved = name;
    // The search resumes five characters on, just past the longer replacement: "SBMT1.SBMT2"
    // becomes "MOVED1.MOVED2". Case matters.
    for (size_t at = moved.find("SBMT"); at != std::string::npos; at = moved.find("SBMT", at + 5))
        moved.replace(at, 4, "MOVED");
    return moved;
}

// Tries a rename that refuses an existing target in a single step, so there is no gap between a
// check and the move. Only errors that mean "not possible this way" lead to a fallback: another
// file system to CopyThenDelete, an unsupported flag to a hard link.
MoveResult MoveNoReplace(const std::string& source, const std::string& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST)
        return MoveResult::TargetExists;
    if (errno == EXDEV)
        return CopyThenDelete(source, target);
    if (errno != EINVAL && errno != ENOSYS)
        return MoveResult::Failed;
    // A file system without the no-replace rename: a link refuses an existing name too.
    if (::link(source.c_str(), target.c_str()) == 0)
    {
        // After the link the file has both names; removing the old one completes the move. If that
        // fails the new name is withdrawn, so the story keeps its one place.
        if (::unlink(source.c_str()) == 0)
            return MoveResult::Moved;
        ::unlink(target.c_str());
        return MoveResult::Failed;
    }
    if (errno == EEXIST)
        return MoveResult::TargetExists;
    // EPERM is what link reports on a file system without hard links, so copying is still worth
    // trying.
    return errno == EXDEV || errno == EPERM ? CopyThenDelete(source, target) : MoveResult::Failed;
}

std::string MoveStamp(const std::string& user, const std::string& from, const std::string& to, const std::tm& when)
{
    char time[64];
    std::strftime(time, sizeof time, "%m/%d/%y %I:%M %p", &when);
    return fmt::sprintf("%s Moved File from %s to %s @ %s\r\n", user, from, to, time);
}

// Append mode creates a missing file and otherwise leaves the existing text in place.
bool AppendText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    return out && static_cast<bool>(out << text) && static_cast<bool>(out.flush());
}

// Guards the places where a name is joined to a folder, so that the result stays inside that
// folder. Two dots are refused anywhere, so "a..b.txt" fails as well. A NUL is refused because
// c_str() would end the path there.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The format is the folder on the first line and one name on each further line. The list is
// written beside the real file and renamed over it, so a reader meets the old list or the new one.
bool WriteClipFile(const std::string& path, const std::string& folder, const std::vector<std::string>& names)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << folder << "\r\n";
        for (const std::string& name : names)
            out << name << "\r\n";
        // The inner block ends after this, closing the stream before the rename.
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The outputs are changed only once a first line has been read, so after false they still hold the
// caller's values. Blank lines and names that are not plain are left out without an error;
// duplicates are kept.
bool ReadClipFile(const std::string& path, std::string& folder, std::vector<std::string>& names)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Also removes the carriage return that getline leaves from a CRLF ending.
    const auto trimmed = [](std::string line) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        return line;
    };
    std::string line;
    if (!std::getline(in, line))
        return false;
    folder = trimmed(line);
    names.clear();
    while (std::getline(in, line))
        if (const std::string name = trimmed(line); IsPlainFileName(name))
            names.push_back(name);
    return true;
}

std::string SlugFileName(const std::string& slug)
{
    std::string name = slug;
    // The cast to unsigned matters: where char is signed, UTF-8 bytes above 127 are negative and
    // would be taken for control characters.
    for (char& c : name)
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 32)
            c = '-';
    // Makes the result pass the ".." test of IsPlainFileName: "a/b..c" becomes "a-b-c".
    for (size_t at = name.find(".."); at != std::string::npos; at = name.find("..", at))
        name.replace(at, 2, "-");
    return name;
}

std::string ArchiveRundownPath(const std::string& folder, const std::string& slug, const std::string& user,
                               const std::tm& when)
{
    std::string path;
    // The number is part of the name from the first try, and counting stops at the first path not
    // in use. If all 199 are taken, the last one is returned although it exists.
    for (int n = 1; n <= 199; ++n)
    {
        path = fmt::sprintf("%s%s.%s.%s.%s.%d.txt", WithSeparator(folder), SlugFileName(slug), user, ArchiveDate(when),
                            ArchiveTime(when), n);
        if (!Exists(path))
            break;
    }
    return path;
}

// The slug "Lead" at 14:07:30 gives "Lead_140730.txt".
std::string EmailFileName(const std::string& slug, const std::tm& when)
{
    char time[16];
    std::strftime(time, sizeof time, "_%H%M%S", &when);
    return SlugFileName(slug) + time + ".txt";
}

// Creates the file, empty, to claim its name, and returns the path for the caller to fill. An
// empty string means that no file could be created.
std::string CreateEmailFile(const std::string& folder, const std::string& slug, const std::tm& when)
{
    const std::string name = EmailFileName(slug, when);
    const std::string stem = WithSeparator(folder) + name.substr(0, name.size() - 4);
    // The plain name is tried first, then "_1", "_2" and so on before the extension. Only a taken
    // name is worth another try; other errors end the loop.
    for (int n = 0; n < 1000; ++n)
    {
        const std::string path = n == 0 ? stem + ".txt" : fmt::sprintf("%s_%d.txt", stem, n);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

std::string SentFromBlock(const std::string& station, const std::string& user, const std::string& path)
{
    return fmt::sprintf("\r\nSent From: %s\r\nSent By: %s\r\n\r\nFile Sent:\r\n[%s]\r\n", station, user, path);
}

std::vector<std::string> SenderArguments(const std::string& emailFile, const std::string& to,
                                         const std::string& folder, const std::string& home)
{
    return {"\"File=" + emailFile + "\"", "To=" + to, "Folder=" + folder, "Root=" + home};
}

// Keeps the first spelling and the order: "A", "b", "a" becomes "A", "b".
void RemoveDuplicatesIgnoringCase(std::vector<std::string>& list)
{
    // Runs from the back so that an erase shifts only entries already checked. The first entry has
    // nothing before it, and the condition also fails at once for an empty list.
    for (size_t i = list.size(); i-- > 1;)
        for (size_t j = 0; j < i; ++j)
            if (Lower(list[i]) == Lower(list[j]))
            {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
}

bool IsCachedAudio(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder, so "/show.1/intro" has no extension.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const std::string extension = Lower(path.substr(dot + 1));
    // Rotation lists are lists of names, not sound.
    if (extension == "rpl" || extension == "rot" || !(IsAudioExtension(extension) || IsAudioExtensionEx(extension)))
        return false;
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Only plans the copies, as pairs of source and target. An ".mtx" file with the same title beside
// the sound follows it as a pair of its own.
std::vector<std::pair<std::string, std::string>> CacheCopies(const std::vector<std::string>& audioFiles,
                                                             const std::string& cacheFolder)
{
    std::vector<std::pair<std::string, std::string>> copies;
    const std::string cache = WithSeparator(cacheFolder);
    for (const std::string& source : audioFiles)
    {
        const size_t slash = source.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
        if (!IsPlainFileName(name) || !IsCachedAudio(source))
            continue;
        copies.emplace_back(source, cache + name);
        const size_t dot = name.rfind('.');
        const std::string title = dot == std::string::npos ? name : name.substr(0, dot);
        const std::string folder = slash == std::string::npos ? std::string() : source.substr(0, slash + 1);
        if (Exists(folder + title + ".mtx"))
            copies.emplace_back(folder + title + ".mtx", cache + title + ".mtx");
    }
    return copies;
}

bool RecordCacheCopies(const std::string& cacheFolder, const std::vector<std::pair<std::string, std::string>>& copies)
{
    std::ofstream out(WithSeparator(cacheFolder) + kCacheRecordName, std::ios::binary | std::ios::app);
    for (const auto& copy : copies)
    {
        // Without a separator, npos + 1 wraps to 0 and the whole target is recorded.
        const size_t slash = copy.second.find_last_of("/\\");
        out << copy.second.substr(slash + 1) << "\n";
    }
    return static_cast<bool>(out.flush());
}

// Returns the number of files deleted, which is 0 when there is no record. A name recorded twice
// counts once, because the second lstat no longer finds it.
int PurgeRecordedCopies(const std::string& cacheFolder)
{
    const std::string cache = WithSeparator(cacheFolder);
    const std::string record = cache + kCacheRecordName;
    std::ifstream in(record, std::ios::binary);
    int deleted = 0;
    for (std::string name; in && std::getline(in, name);)
    {
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        struct stat status{};
        // Only files the cache wrote, never what a link points at.
        if (IsPlainFileName(name) && ::lstat((cache + name).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::unlink((cache + name).c_str()) == 0)
            ++deleted;
    }
    in.close();
    ::unlink(record.c_str());
    return deleted;
}

// Returns the number of rows on each page. The line count starts at 1 and a page is full at
// linesPerPage - 2, so 10 lines per page give 7 rows: 8 rows make pages of 7 and 1.
std::vector<int> RowsPerPage(int rows, int linesPerPage)
{
    std::vector<int> pages;
    int line = 1;
    int onPage = 0;
    for (int row = 0; row < rows; ++row)
    {
        ++onPage;
        // The last row never closes a page here, so 7 rows give one page of 7 with no empty page
        // after it.
        if (++line >= linesPerPage - 2 && row + 1 < rows)
        {
            pages.push_back(onPage);
            onPage = 0;
            line = 1;
        }
    }
    // Adds the last page, and for zero rows a single page of 0, so the result is never empty.
    if (onPage > 0 || pages.empty())
        pages.push_back(onPage);
    return pages;
}

} // namespace FileLogOps
