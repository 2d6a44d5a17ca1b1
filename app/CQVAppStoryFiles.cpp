/*
 * Finds confirmation logs and reads or updates story text files on behalf of the application. The
 * main path is the use counter: a story is opened exclusively, split into header and body, given a
 * new count and time, and written back through a temporary file that is renamed over it. The
 * file's status is read before any change, because its permissions and modification time are put
 * back afterwards. The other methods only look things up: a log name, a file time, an owner or the
 * cue names in a text.
 */
#include "app/CQVApp.h"

#include "app/ConfirmLogNames.h"
#include "app/StoryText.h"
#include "core/CFileString.h"
#include "core/PathText.h"
#include "news/CTextFileHeader.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// The pause comes before the second and third tries, so a file in use holds the caller for about
// 20 ms before it gives up.
constexpr int kOpenTries = 3;
constexpr auto kOpenRetryDelay = std::chrono::milliseconds(10);

bool EndsWithNoCase(const std::string& text, const std::string& ending)
{
    // The size test comes first, as the subtraction would wrap for a text shorter than the ending.
    // "STORY.TXT" with ".txt" compares its last four characters and matches.
    return text.size() >= ending.size() && CompareNoCase(text.substr(text.size() - ending.size()), ending) == 0;
}

// The rest of the file from its position.
std::string ReadRest(CFileString& file)
{
    std::string rest;
    char block[8192];
    for (;;)
    {
        // A block that is not full marks the end: 20000 bytes arrive as 8192, 8192 and 3616. A
        // length that is an exact multiple of 8192 costs one more read, which returns 0.
        const unsigned n = file.Read(block, sizeof block);
        rest.append(block, n);
        if (n < sizeof block)
            return rest;
    }
}

// Writes the new contents beside the file and puts them in its place in one step, so that a
// reader on another workstation sees the old file or the new one, never half of it. The file's
// permissions and modification time stay as they were.
bool ReplaceFileContents(const std::string& path, const std::string& contents, const struct stat& original,
                         std::string& error)
{
    const std::string target = ResolvePath(path);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // The process number keeps two programs on one machine from sharing a name.
    const std::string temporary = fmt::sprintf("%s.%d.tmp", target, static_cast<int>(::getpid()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, original.st_mode & 07777);
    bool bOk = fd >= 0;
    for (size_t written = 0; bOk && written < contents.size();)
    {
        // write may take fewer bytes than asked, so the loop goes on from the count already
        // written.
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        bOk = n > 0;
        written += bOk ? static_cast<size_t>(n) : 0;
    }
    // The mode given to open is cut by the process's umask, so it is set again in full. fsync
    // comes before the rename, so the new contents are on disk before the name points to them.
    bOk = bOk && ::fchmod(fd, original.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    // close can report a write error that came late, so its failure also prevents the rename.
    if (fd >= 0 && ::close(fd) != 0)
        bOk = false;
    bOk = bOk && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!bOk)
    {
        // The error text is taken before unlink, which may set errno itself.
        error = std::strerror(errno);
        ::unlink(temporary.c_str());
    }
    return bOk;
}

void RestoreModifiedTime(const std::string& path, const struct stat& original)
{
    // The first entry is the access time, set to now; the second is the old modification time,
    // kept to the nanosecond.
    const timespec times[2] = {{0, UTIME_NOW}, original.st_mtim};
    ::utimensat(AT_FDCWD, ResolvePath(path).c_str(), times, 0);
}

} // namespace

std::string CQVAppServices::GetConfirmationLogPath(std::string& path, const CONFIRM_LOG_DECK& deck,
                                                   const std::string& nameText, bool bToday)
{
    CQVApp& app = App();
    const CTime now = app.m_clock.Now();
    // Yesterday by the calendar, whatever the length of the day.
    const CTime day = bToday ? now : CTime(now.GetYear(), now.GetMonth(), now.GetDay() - 1, 12, 0, 0);
    path = ConfirmationLogName(app.m_stationConfig.szUserFolder, deck, nameText, m_bAllDecksConfirmLog, day);
    return path;
}

// A file that cannot be examined gives time 0, so the caller never sees a value left over from
// before.
void CQVAppServices::GetFileModifiedTime(const std::string& path, CTime& time)
{
    time = CTime(0);
    struct stat status{};
    if (::stat(ResolvePath(path).c_str(), &status) == 0)
        time = CTime(status.st_mtime);
}

// Adds one use to a .txt or .rpl story. Another kind of name or a missing file gives false without
// a message; a file that stays locked or cannot be written is also reported to the user.
bool CQVAppServices::IncrementTimesUsed(const std::string& path)
{
    CQVApp& app = App();
    if (path.size() <= 4 || !(EndsWithNoCase(path, ".txt") || EndsWithNoCase(path, ".rpl")))
        return false;
    // Taken before the rewrite, since the replacement is a new file with its own mode and times.
    struct stat original{};
    if (::stat(ResolvePath(path).c_str(), &original) != 0)
        return false;

    // Other workstations update the count too: the file is held alone while it is rewritten.
    CFileString file;
    bool bOpen = false;
    for (int attempt = 0; attempt < kOpenTries && !bOpen; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(kOpenRetryDelay);
        bOpen = file.Open(path, CFile::modeReadWrite | CFile::shareExclusive);
    }
    if (!bOpen)
    {
        app.m_uiHooks.MessageBox(
            fmt::sprintf("Can't open %s\nIt may be in use by someone else.\nPlease try again later.", path));
        return false;
    }

    CTextFileHeader header;
    header.ReadFromFile(file);
    // Has to follow the header read: the body is whatever lies beyond the position where that
    // stopped.
    const std::string body = ReadRest(file);
    // The count wraps after 999: "12" becomes 13 and "999" becomes 0. A blank or non-numeric field
    // reads as 0 and becomes 1.
    const int timesUsed = std::atoi(header.TimesUsed.c_str()) + 1;
    header.TimesUsed = std::to_string(timesUsed > 999 ? 0 : timesUsed);
    const CTime now = app.m_clock.Now();
    header.LastUsed = fmt::sprintf("%02d/%02d/%04d %02d:%02d", now.GetMonth(), now.GetDay(), now.GetYear(),
                                   now.GetHour(), now.GetMinute());

    std::string text;
    header.CleanSlug();
    header.GetHeaderText(text, false);
    // Only the header text has its line feeds expanded; the body goes back exactly as it was read.
    const std::string contents = ExpandLineFeeds(text) + body;
    std::string error;
    // The exclusive handle stays open until the new contents are in place, and is closed before
    // the old time is restored.
    const bool bWritten = ReplaceFileContents(path, contents, original, error);
    file.Close();
    RestoreModifiedTime(path, original);
    if (!bWritten)
    {
        app.m_uiHooks.MessageBox(fmt::sprintf("File error trying to Increment TimesUsed.\n%s", error));
        return false;
    }
    return true;
}

std::string CQVAppServices::GetFileOwner(const std::string& path)
{
    CQVApp& app = App();
    CTextFileHeader header;
    header.ReadFromPath(path, app.m_uiHooks.MessageBox);
    return header.Owner;
}

// Adds the names to the end of the list and keeps what it already holds; a file that cannot be
// opened leaves the list unchanged.
void CQVAppServices::ExtractBracketedCueNames(const std::string& path, std::vector<std::string>& list)
{
    CFileString file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return;
    const std::string text = ReadRest(file);
    file.Close();
    for (std::string& name : ExtractBracketedNames(text, App().m_strDefaultPlayPath))
        list.push_back(std::move(name));
}
