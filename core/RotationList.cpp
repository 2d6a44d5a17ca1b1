/*
 * Reads, rewrites and extends rotation lists. The free functions work on text in memory: a list is
 * split into lines, the marker found, and the list rebuilt with the marker moved.
 * CRotationListFile holds one file open under a share mode meanwhile, so a change goes through
 * opening, ReadAll, Replace and Close on the same object; reading before the hold could lose
 * another writer's change. AppendRotationEntry runs that whole sequence itself.
 */
#include "core/RotationList.h"

#include "core/TextEncodings.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"
#include "platform/WriteFileReplacing.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

constexpr size_t kFirstLineCheckedBytes = 20;
constexpr unsigned char kLowestListCode = 32;
constexpr unsigned char kHighestListCode = 121;

} // namespace

std::vector<std::string> SplitRotationLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final LF adds no empty line, but blank lines inside are kept: "a\r\n\r\nb\r\n" gives "a",
    // "" and "b".
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = next;
    }
    return lines;
}

bool PassesFirstLineRule(std::string_view line)
{
    const std::string_view checked = line.substr(0, std::min(line.size(), kFirstLineCheckedBytes));
    return std::all_of(checked.begin(), checked.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code >= kLowestListCode && code <= kHighestListCode;
    });
}

bool GetRotationEntry(std::string_view line, std::string& name)
{
    return FindBracketedText(line, name);
}

int FindPlayNextMarker(const std::vector<std::string>& lines)
{
    for (size_t n = lines.size(); n-- > 0;)
        if (lines[n] == kPlayNextMarker)
            return static_cast<int>(n);
    return -1;
}

std::string BuildAdvancedList(const std::vector<std::string>& lines, int nOldMarker, int nChosen)
{
    std::string text;
    const int nLast = static_cast<int>(lines.size()) - 1;
    for (int n = 0; n <= nLast; ++n)
    {
        if (n != nOldMarker)
        {
            text += lines[static_cast<size_t>(n)];
            text += "\r\n";
        }
        // Both indexes count the lines as read, old marker included: for A, marker, B, C with
        // nOldMarker 1 and nChosen 2 the result is A, B, marker, C; with nChosen 3 it is A, B, C.
        if (n == nChosen && n != nLast)
        {
            text += kPlayNextMarker;
            text += "\r\n";
        }
    }
    return text;
}

std::vector<std::string> ReadRotNames(std::string_view bytes)
{
    std::vector<std::string> names;
    for (size_t at = kRotHeaderBytes; at + kRotRecordBytes <= bytes.size(); at += kRotRecordBytes)
    {
        const std::string_view record = bytes.substr(at, kRotRecordBytes);
        // A name that fills all 9 bytes has no NUL; find then gives npos and the minimum takes the
        // whole record.
        names.emplace_back(record.substr(0, std::min(record.find('\0'), record.size())));
    }
    return names;
}

std::string ConvertRotToList(std::string_view bytes)
{
    std::string text;
    for (const std::string& name : ReadRotNames(bytes))
        text += "[" + name + ".wav]\r\n";
    return text;
}

CRotationListFile::~CRotationListFile()
{
    Close();
}

bool CRotationListFile::OpenOnce(const std::string& path, bool bForWriting, bool bCreate)
{
    const int flags = (bForWriting ? O_RDWR : O_RDONLY) | (bForWriting && bCreate ? O_CREAT : 0);
    return OpenWith(path, flags, bForWriting ? FileShare::Exclusive : FileShare::DenyWrite);
}

bool CRotationListFile::OpenSharedRead(const std::string& path)
{
    return OpenWith(path, O_RDONLY, FileShare::DenyNone);
}

bool CRotationListFile::OpenWith(const std::string& path, int flags, FileShare share)
{
    // Comes first, so a failed open leaves the object closed, not on its former list.
    Close();
    const bool bForWriting = (flags & O_ACCMODE) != O_RDONLY;
    const int fd = OpenShared(path, flags, share);
    if (fd < 0)
        return false;
    // A list can be replaced by a rename between the open and this check; the descriptor would
    // then hold a file the path no longer names, and a rewrite would be lost.
    if (!DescriptorNamesPath(fd, path))
    {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_strPath = path;
    m_bWritable = bForWriting;
    return true;
}

bool CRotationListFile::Open(const std::string& path, bool bForAdvance, int waitMs)
{
    if (OpenOnce(path, bForAdvance))
        return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    // True may mean reading only, even for an advance; IsWritable tells, and Replace refuses in
    // that case.
    return OpenOnce(path, bForAdvance) || OpenOnce(path, false);
}

bool CRotationListFile::ReadAll(std::string& bytes, size_t nLimit)
{
    bytes.clear();
    struct stat st{};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > nLimit)
        return false;
    // Read no further than the size found, however the file may grow meanwhile.
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::pread(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0)
            return false;
        // The file shrank since fstat; the resize below drops the unread tail.
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}

bool CRotationListFile::Replace(const std::string& bytes, std::string* pError)
{
    if (m_fd < 0 || !m_bWritable)
    {
        if (pError)
            *pError = "the list is not open for writing";
        return false;
    }
    return ReplaceHeldFile(m_fd, m_strPath, bytes, pError);
}

bool AppendRotationEntry(const std::string& path, const std::string& cutName, const std::string& firstCut, int tries,
                         int waitMs, std::string* pError)
{
    CRotationListFile list;
    bool bOpen = false;
    // Waits between attempts only: 40 tries with 50 ms wait 39 times, about 1950 ms in all.
    for (int attempt = 0; attempt < tries && !bOpen; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        bOpen = list.OpenOnce(path, true, true);
    }
    std::string bytes;
    if (!bOpen || !list.ReadAll(bytes))
    {
        if (pError)
            *pError = bOpen ? "the list is too large or cannot be read" : "the list is in use or cannot be opened";
        return false;
    }
    // A list made just now starts with the cut that was there before the new one.
    const bool bStarted = bytes.empty() && !firstCut.empty();
    if (bStarted)
        bytes = "[" + firstCut + "]\r\n";
    const std::string line = "[" + cutName + "]";
    // A cut already listed needs no write, unless the first entry was just made up above: with
    // firstCut equal to cutName the match is in memory only and must still be saved.
    for (const std::string& existing : SplitRotationLines(bytes))
        if (::strcasecmp(existing.c_str(), line.c_str()) == 0)
            return !bStarted || list.Replace(bytes, pError);
    // Without this a last line lacking its end would run into the new entry, as "[a][b]".
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += "\r\n";
    return list.Replace(bytes + line + "\r\n", pError);
}

void CRotationListFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Reset so that a second Close, such as the destructor's, does not close a number the system
    // may have reused.
    m_fd = -1;
    m_bWritable = false;
}
