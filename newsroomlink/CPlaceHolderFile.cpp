/*
 * Replaces one item's line in a shared text file, or adds it, without readers seeing a
 * half-written file. Update holds the folder lock around UpdateLocked, which reads the old
 * content, drops the item's former line through KeptLines, appends the new line and writes
 * everything to a second file. That file must be flushed and closed before the rename puts it in
 * place.
 */
#include "newsroomlink/CPlaceHolderFile.h"

#include "core/files/CFTPFile.h"
#include "core/DescriptorIo.h"
#include "newsroomlink/NewsroomText.h"
#include "platform/FileShare.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace
{

// Folder lock waits: a lock older than 2 s is taken over, retries every 50 ms, gives up after 2 ms.
constexpr int kLockStaleSeconds = 2;
constexpr int kLockRetryMs = 50;
constexpr int kLockTimeoutMs = 2;

// Owns one file descriptor. A negative number, as a failed open gives, can be held and tested
// through Get; the destructor leaves it alone.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    bool CloseChecked()
    {
        const int fd = m_fd;
        // Cleared before the close, so the destructor cannot close the same number again after the
        // system has given it to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool ReadAll(int fd, std::string& content)
{
    char buffer[8192];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        // A read interrupted by a signal is no failure and is repeated; any other error returns
        // false with content possibly half filled.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        content.append(buffer, static_cast<size_t>(n));
    }
}

bool StartsWithNoCase(const std::string& line, const std::string& prefix)
{
    return line.size() >= prefix.size() && ::strncasecmp(line.data(), prefix.data(), prefix.size()) == 0;
}

// The lines of the old content that stay, each ended by CR LF; the line of id goes.
std::string KeptLines(const std::string& content, const std::string& idElement)
{
    std::string kept;
    size_t start = 0;
    while (start < content.size())
    {
        // For A, CR, LF, B the LF at 2 sets next to 3 and end steps back over the CR to 1. B has
        // no LF, so next becomes the size, 4, and the line still gets its CR LF.
        size_t end = content.find('\n', start);
        const size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos)
            end = content.size();
        if (end > start && content[end - 1] == '\r')
            --end;
        const std::string line = content.substr(start, end - start);
        // The id element carries its closing tag, so id 12 does not match the line of id 123.
        if (!StartsWithNoCase(line, idElement))
            kept += line + "\r\n";
        start = next;
    }
    return kept;
}

}  // namespace

CPlaceHolderFile::CPlaceHolderFile(std::string path) : m_strPath(CFTPFile::NormalizeSlashes(path)) {}

NM_PLACE_HOLDER_EVENT CPlaceHolderFile::EventFromText(const std::string& eventText)
{
    NM_PLACE_HOLDER_EVENT event;
    ExtractXmlElement(eventText, 0, "id", nullptr, &event.IdElement, true, nullptr);
    ExtractXmlElement(eventText, 0, "slug", nullptr, &event.SlugElement, true, nullptr);
    ExtractXmlElement(eventText, 0, "description", nullptr, &event.DescriptionElement, true, nullptr);
    return event;
}

PlaceHolderUpdate CPlaceHolderFile::Update(const NM_PLACE_HOLDER_EVENT& event)
{
    CFTPFile lock;
    if (!lock.LockDirectory(m_strPath, kLockStaleSeconds, kLockRetryMs, kLockTimeoutMs))
        return PlaceHolderUpdate::LockNotTaken;
    const PlaceHolderUpdate result = UpdateLocked(event);
    lock.UnlockDirectory(m_strPath);
    return result;
}

PlaceHolderUpdate CPlaceHolderFile::UpdateLocked(const NM_PLACE_HOLDER_EVENT& event)
{
    // A working copy left behind was never renamed, so it may be cut short: it is rewritten.
    std::string content;
    {
        Descriptor current(OpenShared(m_strPath, O_RDONLY, FileShare::Exclusive));
        // A missing file counts as empty content, and the rename below then creates it.
        if (current.Get() < 0 && errno != ENOENT)
            return PlaceHolderUpdate::PlaceHolderBusy;
        if (current.Get() >= 0 && !ReadAll(current.Get(), content))
            return PlaceHolderUpdate::PlaceHolderBusy;
    }
    const std::string newPath = GetNewPath();
    Descriptor working(OpenShared(newPath, O_RDWR | O_CREAT | O_TRUNC, FileShare::Exclusive));
    if (working.Get() < 0)
        return PlaceHolderUpdate::NewNotCreated;
    const std::string line = event.IdElement + event.SlugElement + event.DescriptionElement + "\r\n";
    // The flush comes before the rename so that the file's name never points to content not yet on
    // disk; the close is checked because it can still report a write error.
    if (!WriteWhole(working.Get(), KeptLines(content, event.IdElement) + line) || ::fsync(working.Get()) != 0 ||
        !working.CloseChecked())
    {
        ::unlink(newPath.c_str());
        return PlaceHolderUpdate::NewNotCreated;
    }
    if (std::rename(newPath.c_str(), m_strPath.c_str()) != 0)
        return PlaceHolderUpdate::NotReplaced;
    return PlaceHolderUpdate::Updated;
}
