#include "sales/SalesAccountFiles.h"

#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesFiles.h"

#include <fmt/printf.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// Lines end with CR LF whatever the file had.
std::string WithCrLf(const std::string& raw)
{
    std::string text;
    std::istringstream lines(raw);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += line;
        text += "\r\n";
    }
    return text;
}

bool ReadWholeFile(const std::string& path, std::string& text, bool& bMissing)
{
    const SalesFileHandle file(OpenShared(path, O_RDONLY, FileShare::DenyNone));
    bMissing = !file.IsOpen() && errno == ENOENT;
    return file.IsOpen() && ReadRest(file.Get(), text);
}

// Writes the text beside the path and renames it over the path.
bool ReplaceThroughTemporary(const std::string& path, const std::string& text)
{
    const std::string target = ResolvePath(path);
    const std::string temporary = target + fmt::sprintf(".%d.tmp", static_cast<int>(::getpid()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool bWritten = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool bClosed = ::close(fd) == 0;
    if (!bWritten || !bClosed || ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Another workstation may have seen the same stale lock and made a new one in its place
// meanwhile: the lock is moved aside under a name of this process first and removed only when it
// is still the stale one; a new lock moved aside by mistake is put back.
bool RemoveStaleLock(const std::string& lockPath, const std::string& staleContent)
{
    const std::string aside = lockPath + fmt::sprintf(".%d.stale", static_cast<int>(::getpid()));
    if (::rename(lockPath.c_str(), aside.c_str()) != 0)
        return errno == ENOENT; // gone already: try to claim it
    std::string content;
    bool bMissing = false;
    const bool bRead = ReadWholeFile(aside, content, bMissing);
    if (bRead && content == staleContent)
    {
        ::unlink(aside.c_str());
        return true;
    }
    // Put back without replacing a lock made since; a folder without hard links gets it renamed.
    if (::link(aside.c_str(), lockPath.c_str()) != 0 && errno != EEXIST)
        ::rename(aside.c_str(), lockPath.c_str());
    ::unlink(aside.c_str());
    return false;
}

} // namespace

SalesAccountFiles::SalesAccountFiles(std::string salesDataFolder, MessageHandler showMessage)
    : m_strFolder(std::move(salesDataFolder)), m_showMessage(std::move(showMessage))
{
}

void SalesAccountFiles::ShowMessage(const std::string& text) const
{
    if (m_showMessage)
        m_showMessage(text);
}

std::string SalesAccountFiles::FolderOf(Kind kind) const
{
    // Created in capitals; the file layer finds the folder whatever case another workstation
    // gave it.
    const std::string folder = m_strFolder + (kind == Kind::notes ? "NOTES/" : "OLD_CALL/");
    MakeFolder(folder);
    std::string resolved = ResolvePath(folder);
    if (!resolved.empty() && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

// The file name is found whatever its case too: an account renamed only in case keeps its file.
std::string SalesAccountFiles::PathOf(Kind kind, const SalesEntry& record) const
{
    return ResolvePath(FolderOf(kind) + CSalesUtility::GetNotesFileName(record));
}

// Copies a file left under the account's earlier name to the current one; the earlier name goes to
// earlier (empty when there was none) and is left for the caller to delete once the copy is used.
bool SalesAccountFiles::TakeOver(Kind kind, const SalesEntry& record, const std::string& path, std::string& earlier)
{
    earlier = EarlierAccountFile(FolderOf(kind), CSalesUtility::GetNotesFileName(record));
    if (earlier.empty())
        return true;
    if (CopyLocalFile(earlier, path, true))
        return true;
    ShowMessage(kind == Kind::notes ? kCannotCopyNotes : kCannotCopyOldCalls);
    return false;
}

bool SalesAccountFiles::ReadAccountFile(Kind kind, const SalesEntry& record, std::string& text)
{
    return ReadFile(kind, record, text, false, kind == Kind::notes ? kCannotOpenNotesCopy : kCannotOpenOldCallCopy);
}

bool SalesAccountFiles::ReadNotesForPrintout(const SalesEntry& record, std::string& text)
{
    return ReadFile(Kind::notes, record, text, true, kCannotOpenPrintedNotes);
}

bool SalesAccountFiles::ReadFile(Kind kind, const SalesEntry& record, std::string& text, bool bKeepEarlier,
                                 const char* cannotOpenCopy)
{
    text.clear();
    const std::string path = PathOf(kind, record);
    std::string raw;
    bool bMissing = false;
    if (ReadWholeFile(path, raw, bMissing))
    {
        text = WithCrLf(raw);
        return true;
    }
    std::string earlier;
    if (!TakeOver(kind, record, path, earlier))
        return false;
    raw.clear();
    if (ReadWholeFile(path, raw, bMissing))
    {
        text = WithCrLf(raw);
        // Only now is the copy known to serve in its place.
        if (!earlier.empty() && !bKeepEarlier)
            ::unlink(earlier.c_str());
        return true;
    }
    if (bMissing && earlier.empty())
        return true; // no file under any name yet
    ShowMessage(cannotOpenCopy);
    return false;
}

bool SalesAccountFiles::HasReadOnlyMarker(const std::string& path)
{
    struct stat status{};
    return ::stat(ResolvePath(path).c_str(), &status) == 0 && (status.st_mode & 0222) == 0;
}

// The lock file is created exclusively, so two workstations can never both hold it.
SalesAccountFiles::Claim SalesAccountFiles::ClaimLock(const std::string& lockPath, const std::string& holder,
                                                      std::string& otherHolder)
{
    const std::string host = HostName();
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const int fd = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            const std::time_t now = std::time(nullptr);
            char when[32] = {};
            std::tm local{};
            localtime_r(&now, &local);
            std::strftime(when, sizeof when, "%m/%d/%Y %H:%M:%S", &local);
            const std::string text =
                fmt::sprintf("%s\n%d\n%s\n%s\n", holder, static_cast<int>(::getpid()), host, when);
            const bool bWritten = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            if (!bWritten)
                ::unlink(lockPath.c_str());
            return bWritten ? Claim::claimed : Claim::failed;
        }
        if (errno != EEXIST)
            return Claim::failed;
        std::string content;
        bool bMissing = false;
        ReadWholeFile(lockPath, content, bMissing);
        std::istringstream lines(content);
        std::string name, pid, lockHost, since;
        std::getline(lines, name);
        std::getline(lines, pid);
        std::getline(lines, lockHost);
        std::getline(lines, since);
        otherHolder = since.empty() ? name : name + " since " + since;
        const int nPid = std::atoi(pid.c_str());
        const bool bStale =
            !host.empty() && lockHost == host && nPid > 0 && ::kill(nPid, 0) != 0 && errno == ESRCH;
        if (!bStale || !RemoveStaleLock(lockPath, content))
            return Claim::busy;
    }
    return Claim::busy;
}

bool SalesAccountFiles::BeginNotesEdit(const SalesEntry& record, const std::string& holder)
{
    const std::string path = PathOf(Kind::notes, record);
    std::string otherHolder;
    switch (ClaimLock(path + kLockSuffix, holder, otherHolder))
    {
    case Claim::claimed: return true;
    case Claim::busy:
        ShowMessage(otherHolder.empty() ? std::string(kNotesBusy) : std::string(kNotesBusy) + ": " + otherHolder);
        return false;
    case Claim::failed: break;
    }
    ShowMessage(fmt::sprintf(kCannotCreate, path + kLockSuffix));
    return false;
}

// With the lock held, a marker already there can only be one that an editor left behind when it
// stopped; it is simply kept. A file of another system user cannot be marked (EPERM): that is let
// pass on purpose, as the lock file alone keeps a second editor out.
void SalesAccountFiles::SetNotesMarker(const SalesEntry& record)
{
    const std::string path = PathOf(Kind::notes, record);
    struct stat status{};
    if (::stat(path.c_str(), &status) == 0)
        ::chmod(path.c_str(), status.st_mode & ~mode_t{0222});
}

void SalesAccountFiles::EndNotesEdit(const SalesEntry& record)
{
    const std::string path = PathOf(Kind::notes, record);
    struct stat status{};
    // The owner may write it again; nobody else gains a right by the marker.
    if (::stat(path.c_str(), &status) == 0)
        ::chmod(path.c_str(), status.st_mode | S_IWUSR);
    ::unlink((path + kLockSuffix).c_str());
}

bool SalesAccountFiles::WriteNotes(const SalesEntry& record, const std::string& text)
{
    const std::string path = PathOf(Kind::notes, record);
    if (text.empty())
    {
        if (::unlink(path.c_str()) == 0 || errno == ENOENT)
            return true;
        ShowMessage(fmt::sprintf(kCannotCreate, path.substr(0, 50)));
        return false;
    }
    if (ReplaceThroughTemporary(path, text))
        return true;
    ShowMessage(fmt::sprintf(kCannotCreate, path.substr(0, 50)));
    return false;
}

bool SalesAccountFiles::TakeBackOldCallLine(const SalesEntry& record, const std::string& line, bool bPrepended)
{
    std::string path = PathOf(Kind::oldCalls, record);
    // The account renamed since the line was written: its next line took the file over under the
    // new name.
    if (::access(path.c_str(), F_OK) != 0)
    {
        const std::string moved = EarlierAccountFile(FolderOf(Kind::oldCalls), CSalesUtility::GetNotesFileName(record));
        if (!moved.empty())
            path = moved;
    }
    const SalesFileHandle held(OpenSharedCurrent(path, O_RDWR, FileShare::DenyWrite));
    std::string text;
    // A line left behind tells of a call the account does not hold: the user is to know where.
    if (held.IsOpen() && ReadRest(held.Get(), text) && !line.empty())
    {
        // Lines put in front later go before it, appended ones after: an older copy of the same
        // text lies on the far side.
        const size_t at = bPrepended ? text.find(line) : text.rfind(line);
        if (at != std::string::npos)
        {
            text.erase(at, line.size());
            if (text.empty() ? ::unlink(path.c_str()) == 0 : ReplaceThroughTemporary(path, text))
                return true;
        }
    }
    ShowMessage(fmt::sprintf(kCannotTakeBackOldCall, path));
    return false;
}

bool SalesAccountFiles::PrependOldCallLine(const SalesEntry& record, const std::string& line)
{
    const std::string path = PathOf(Kind::oldCalls, record);
    std::string earlier;
    if (::access(path.c_str(), F_OK) != 0)
    {
        if (!TakeOver(Kind::oldCalls, record, path, earlier))
            return false;
        // A line writer: the copy takes the earlier file's place at once.
        if (!earlier.empty())
            ::unlink(earlier.c_str());
    }
    // Held against other writers from the read to the rename, so no line added meanwhile is lost.
    const SalesFileHandle held(OpenSharedCurrent(path, O_RDWR | O_CREAT, FileShare::DenyWrite));
    std::string old;
    if (!held.IsOpen() || !ReadRest(held.Get(), old) || !ReplaceThroughTemporary(path, line + old))
    {
        ShowMessage(fmt::sprintf("Could not create old calls file: %s", path));
        return false;
    }
    return true;
}
