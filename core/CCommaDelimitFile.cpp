#include "core/CCommaDelimit.h"

#include "core/DescriptorIo.h"
#include "platform/LocalTimeMemo.h"
#include "platform/FileShare.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// Reading and writing the index file.

int CCommaDelimit::Load()
{
    // The load sorts by the dates of field 2.
    const CLocalTimeMemo days;
    m_bLoading = true;
    FreeAll();
    if (!OpenForLoad())
        return m_bLoading ? 0 : 1;
    const int result = LoadOpened();
    Abort();
    return result;
}

// Another workstation that holds the index is waited out for a while; any other failure (above
// all a missing index) leaves the list empty.
bool CCommaDelimit::OpenForLoad()
{
    const uint64_t deadline = m_tick() + kLockWaitMs;
    for (;;)
    {
        const int fd = OpenShared(m_strIndexPath, O_RDONLY, FileShare::DenyNone);
        if (fd >= 0)
        {
            m_hFile = fd;
            m_strFileName = m_strIndexPath;
            return true;
        }
        if (errno != kSharingViolation && errno != EMFILE && errno != ENFILE)
        {
            m_bLoading = false;
            return false;
        }
        if (m_tick() >= deadline)
        {
            if (m_showMessage)
                m_showMessage(fmt::sprintf(kLockedMessage, m_strIndexPath));
            return false;
        }
        m_sleep(kRetryPauseMs);
    }
}

int CCommaDelimit::LoadOpened()
{
    struct stat st{};
    if (::fstat(m_hFile, &st) != 0)
    {
        m_bLoading = false;
        return 1;
    }
    const size_t length = static_cast<size_t>(st.st_size);
    Block block;
    try
    {
        block.data.reset(new char[length + 1]);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    block.size = length + 1;
    block.used = block.size;
    const size_t read = ReadAll(m_hFile, block.data.get(), length);
    char* text = block.data.get();
    text[read] = '\0';
    // Kept as read, before the lines are cut apart, to tell whether a save would change the file.
    m_strLoadedText.assign(text, read);
    if (read == length)
        m_loadedFile = FILE_IDENTITY::FromStatus(st);

    const auto lineCount = static_cast<size_t>(std::count(text, text + read, '\n'));
    if (lineCount == 0)
    {
        m_bLoading = false;
        return 1;
    }
    if (!GrowLines(lineCount + 1000))
        return 0;
    try
    {
        m_blocks.push_back(std::move(block));
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }

    // Runs of CR and LF separate the lines; empty lines give no piece of their own, so the count
    // of line feeds is made up with empty lines at the end.
    char* cursor = text;
    while (m_lines.size() < lineCount)
    {
        cursor += std::strspn(cursor, "\r\n");
        if (*cursor == '\0')
            break;
        char* line = cursor;
        cursor += std::strcspn(cursor, "\r\n");
        if (*cursor != '\0')
            *cursor++ = '\0';
        m_lines.push_back(line);
    }
    while (m_lines.size() < lineCount)
        m_lines.push_back(m_szEmpty);

    Sort();
    m_bLoading = false;
    return 1;
}

bool CCommaDelimit::SaveWouldChangeNothing() const
{
    // Save writes each marked line with the mark "0" and a line feed, in list order.
    size_t at = 0;
    const std::string_view loaded(m_strLoadedText);
    for (const char* line : m_lines)
    {
        const size_t length = std::strlen(line);
        if (line[0] != '1' || at + length >= loaded.size() || loaded[at] != '0' ||
            loaded.compare(at + 1, length - 1, line + 1, length - 1) != 0 || loaded[at + length] != '\n')
            return false;
        at += length + 1;
    }
    return at == loaded.size() && m_loadedFile && FILE_IDENTITY::Of(m_strIndexPath) == m_loadedFile;
}

bool CCommaDelimit::Save()
{
    // The index is held exclusively while it is rewritten, as readers of other workstations expect;
    // the new text goes to a temporary file beside it that then takes its place, so a failed save
    // leaves the old index whole.
    const int guard = OpenShared(m_strIndexPath, O_RDWR | O_CREAT, FileShare::Exclusive);
    if (guard < 0)
        return false;
    struct stat st{};
    const mode_t mode = ::fstat(guard, &st) == 0 ? (st.st_mode & 07777) : 0666;
    std::string temporary = TemporaryPattern(m_strIndexPath);
    const int fd = ::mkstemps(temporary.data(), static_cast<int>(std::strlen(kTemporaryEnd)));
    if (fd < 0)
    {
        ::close(guard);
        return false;
    }

    bool ok = ::fchmod(fd, mode) == 0;
    std::string buffer;
    buffer.reserve(kSaveBufferSize);
    const auto flush = [&] {
        ok = ok && WriteAll(fd, buffer.data(), buffer.size()) == buffer.size();
        buffer.clear();
    };
    for (const char* line : m_lines)
    {
        if (line[0] != '1')
            continue;
        const size_t length = std::strlen(line);
        if (length + buffer.size() + 2 > kSaveBufferSize)
            flush();
        buffer += '0';
        buffer.append(line + 1, length - 1);
        buffer += '\n';
    }
    flush();
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), m_strIndexPath.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    ::close(guard);
    return ok;
}
