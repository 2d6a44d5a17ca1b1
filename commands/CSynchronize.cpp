#include "commands/CSynchronize.h"

#include "commands/SyncDirAlias.h"
#include "core/TickCount.h"
#include "platform/CTime.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// One trailing separator off a folder of at least two characters.
std::string WithoutTrailingSeparator(std::string folder)
{
    if (folder.size() >= 2 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

bool IsFolder(const std::string& path)
{
    struct stat status{};
    return !path.empty() && ::stat(ResolvePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool WriteAll(int nFile, const char* pData, size_t nSize)
{
    while (nSize > 0)
    {
        const ssize_t nWritten = ::write(nFile, pData, nSize);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        pData += nWritten;
        nSize -= static_cast<size_t>(nWritten);
    }
    return true;
}

void CloseFile(int& nFile)
{
    if (nFile >= 0)
        ::close(nFile);
    nFile = -1;
}

} // namespace

CSynchronize::CSynchronize(HOOKS hooks) : m_hooks(std::move(hooks)) {}

CSynchronize::~CSynchronize()
{
    m_pBuffer.reset();
    Stop();
}

bool CSynchronize::Step()
{
    if (m_nState == kFinished)
        return true;
    // The limit is read before every step: resolving the alias sets it from the alias's speed.
    for (int nSteps = 0; nSteps < m_nStepsPerCall; ++nSteps)
    {
        try
        {
            ++m_stepsByState[static_cast<size_t>(m_nState)];
            RunState();
        }
        catch (...)
        {
            Stop();
            return false;
        }
        if (m_nState == kFinished)
        {
            m_pBuffer.reset();
            return true;
        }
    }
    return false;
}

void CSynchronize::RunState()
{
    switch (m_nState)
    {
    case kResolveAlias: ResolveAlias(); break;
    case kStartSearch: StartSearch(); break;
    case kEnumerate: Enumerate(); break;
    case kCompare: Compare(); break;
    case kOpenNextFile: OpenNextFile(); break;
    case kReadChunk: ReadChunk(); break;
    case kWriteChunk: WriteChunk(); break;
    default: m_nState = kFinished; break;
    }
}

void CSynchronize::ResolveAlias()
{
    m_nState = kFinished;
    if (m_strAlias.empty() || !m_hooks.pAliases)
        return;
    if (m_hooks.pAliases->empty() && m_hooks.LoadAliases)
        m_hooks.LoadAliases();
    const SyncDirAlias* pAlias = nullptr;
    for (const SyncDirAlias& alias : *m_hooks.pAliases)
        if (strcasecmp(alias.strAlias.c_str(), m_strAlias.c_str()) == 0)
        {
            pAlias = &alias;
            break;
        }
    if (!pAlias)
        return;
    m_strDestinationFolder = WithoutTrailingSeparator(pAlias->strDestination);
    m_strSourceFolder = WithoutTrailingSeparator(pAlias->strSource);
    m_strPattern = pAlias->strMask;
    m_nSpeed = pAlias->nSpeed;
    m_nStepsPerCall = std::max(m_nSpeed / 5, 1);
    if (!IsFolder(m_strSourceFolder) || !IsFolder(m_strDestinationFolder))
        return;
    m_nIndex = -1;
    m_nCount = -1;
    m_nFileBytesDone = 1;
    m_nBytesTotal = 1000;
    m_nBytesDone = 1;
    m_nState = kStartSearch;
}

void CSynchronize::StartSearch()
{
    m_files.clear();
    if (!m_search.FindFile(m_strSourceFolder + "/" + m_strPattern))
    {
        m_search.Close();
        m_nState = kFinished;
        return;
    }
    m_nState = kEnumerate;
}

void CSynchronize::Enumerate()
{
    // Below speed 5 the whole folder is listed in one step.
    int n = m_nSpeed / 5;
    for (;;)
    {
        const bool bMore = m_search.FindNextFile();
        if (!m_search.IsDots())
        {
            m_files.push_back({m_search.GetFileName(), m_search.GetLastWriteTime().GetTime(),
                               static_cast<int64_t>(m_search.GetLength())});
            ++m_nIndex;
            ++m_nCount;
        }
        if (!bMore)
            break;
        if (--n == 0)
            return;
    }
    m_nBytesTotal = 0;
    m_search.Close();
    m_nState = kCompare;
}

void CSynchronize::Compare()
{
    // From the end towards the start, so that a removed entry moves none still to be compared.
    for (int n = std::min(m_nIndex, kComparePerStep - 1) + 1; n > 0 && m_nIndex >= 0; --n, --m_nIndex)
    {
        const FILE_ENTRY& entry = m_files[static_cast<size_t>(m_nIndex)];
        m_strSourcePath = SourcePath(entry.name);
        m_strDestinationPath = DestinationPath(entry.name);
        m_strTempPath = m_strDestinationPath + ".tmp";
        struct stat destination{};
        if (::stat(ResolvePath(m_strDestinationPath).c_str(), &destination) != 0)
        {
            m_nBytesTotal += entry.nSize;
            WriteLog(fmt::sprintf("Destination not present. Will copy: %s -> %s\n\r", m_strSourcePath,
                                  m_strDestinationPath));
            continue;
        }
        const CTime sourceTime(entry.nModified);
        const CTime destinationTime(static_cast<int64_t>(destination.st_mtime));
        if (entry.nModified <= static_cast<int64_t>(destination.st_mtime))
        {
            if (!m_bQuiet)
                WriteLog(fmt::sprintf("Source older. Will NOT copy: %s -> %s\nSource time: %02d-%02d-%04d "
                                      "%02d:%02d:%02d Dest time: %02d-%02d-%04d %02d:%02d:%02d \n\r",
                                      m_strSourcePath, m_strDestinationPath, sourceTime.GetMonth(),
                                      sourceTime.GetDay(), sourceTime.GetYear(), sourceTime.GetHour(),
                                      sourceTime.GetMinute(), sourceTime.GetSecond(), destinationTime.GetMonth(),
                                      destinationTime.GetDay(), destinationTime.GetYear(), destinationTime.GetHour(),
                                      destinationTime.GetMinute(), destinationTime.GetSecond()));
            m_files.erase(m_files.begin() + m_nIndex);
            continue;
        }
        m_nBytesTotal += entry.nSize;
        const CTime now = CTime::GetCurrentTime();
        const uint64_t nTick = m_hooks.TickMs ? m_hooks.TickMs() : GetTickCount64Ms();
        const std::string text = fmt::sprintf(
            "%02d/%02d/%04d %02d:%02d:%02d %lld Sync command: Source newer. Will copy: %s "
            "(%02d/%02d/%04d-%02d:%02d:%02d-Size:%lld) -> %s (%02d/%02d/%04d-%02d:%02d:%02d-Size:%lld)\n\r",
            now.GetMonth(), now.GetDay(), now.GetYear(), now.GetHour(), now.GetMinute(), now.GetSecond(),
            static_cast<long long>(nTick), m_strSourcePath, sourceTime.GetMonth(), sourceTime.GetDay(),
            sourceTime.GetYear(), sourceTime.GetHour(), sourceTime.GetMinute(), sourceTime.GetSecond(),
            static_cast<long long>(entry.nSize), m_strDestinationPath, destinationTime.GetMonth(),
            destinationTime.GetDay(), destinationTime.GetYear(), destinationTime.GetHour(),
            destinationTime.GetMinute(), destinationTime.GetSecond(), static_cast<long long>(destination.st_size));
        WriteLog(text);
        if (m_hooks.TraceLog)
            m_hooks.TraceLog(text);
    }
    if (m_nIndex >= 0)
        return;
    const int nFiles = static_cast<int>(m_files.size());
    m_nIndex = -1;
    m_nCount = nFiles - 1;
    m_nBytesDone = 0;
    m_nBytesDoneAfterFile = 0;
    if (!m_bQuiet)
        WriteLog(nFiles > 0 ? fmt::sprintf("Files to process: %d\n\r", nFiles)
                            : std::string("Copy Function: No Files to process"));
    m_pBuffer = std::make_unique<char[]>(kChunk + 1);
    m_nState = kOpenNextFile;
}

void CSynchronize::OpenNextFile()
{
    CloseFiles();
    m_nBytesDone = m_nBytesDoneAfterFile;
    if (++m_nIndex > m_nCount)
    {
        m_nState = kFinished;
        return;
    }
    const FILE_ENTRY& entry = m_files[static_cast<size_t>(m_nIndex)];
    m_nFileBytesDone = 0;
    m_nFileSize = entry.nSize;
    m_nBytesDoneAfterFile = m_nBytesDone + m_nFileSize;
    m_strSourcePath = SourcePath(entry.name);
    m_strDestinationPath = DestinationPath(entry.name);
    m_strTempPath = m_strDestinationPath + ".tmp";
    m_nState = kOpenNextFile;
    // Only regular files are opened: a folder that matched the pattern is skipped, and a FIFO or
    // device is never opened at all, since opening one can block or act on hardware. O_NONBLOCK
    // covers an entry replaced by a FIFO after the check; it changes nothing for a regular file.
    struct stat status{};
    if (::stat(ResolvePath(m_strSourcePath).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // A source that another open holds for writing is refused and tried again on the next run, and an
    // exclusive ".tmp" keeps a second copier of the same alias from cutting this copy short; a
    // refusal of either skips the file and leaves the other holder's files alone.
    m_nSource = OpenShared(m_strSourcePath, O_RDONLY | O_NONBLOCK, FileShare::DenyWrite);
    if (m_nSource < 0 || ::fstat(m_nSource, &status) != 0 || !S_ISREG(status.st_mode))
    {
        CloseFiles();
        return;
    }
    m_nTemp = OpenShared(m_strTempPath, O_RDWR | O_CREAT | O_TRUNC, FileShare::Exclusive, 0644);
    if (m_nTemp < 0)
    {
        CloseFiles();
        return;
    }
    m_nState = kReadChunk;
}

void CSynchronize::ReadChunk()
{
    ssize_t nRead = 0;
    do
        nRead = ::read(m_nSource, m_pBuffer.get(), kChunk);
    while (nRead < 0 && errno == EINTR);
    if (nRead < 0)
    {
        AbortFile();
        return;
    }
    if (nRead > 0)
    {
        m_nBuffered = static_cast<int>(nRead);
        m_nState = kWriteChunk;
        return;
    }
    // The whole copy gets the source's times before it takes the destination's name, so that a
    // failure leaves the old destination in place and the next run tries again.
    struct stat source{};
    const bool bTimed = ::fstat(m_nSource, &source) == 0 && [&] {
        const struct timespec times[2] = {source.st_atim, source.st_mtim};
        return ::futimens(m_nTemp, times) == 0;
    }();
    // The ".tmp" is renamed while its exclusive mark is still held, so that no other copier can
    // open and truncate it between the last write and the rename.
    if (!bTimed ||
        std::rename(ResolvePath(m_strTempPath).c_str(), ResolvePath(m_strDestinationPath).c_str()) != 0)
    {
        AbortFile();
        return;
    }
    CloseFiles();
    m_nState = kOpenNextFile;
}

void CSynchronize::WriteChunk()
{
    if (!WriteAll(m_nTemp, m_pBuffer.get(), static_cast<size_t>(m_nBuffered)))
    {
        AbortFile();
        return;
    }
    m_nFileBytesDone += m_nBuffered;
    m_nBytesDone += m_nBuffered;
    m_nState = kReadChunk;
}

void CSynchronize::AbortFile()
{
    CloseFiles();
    ::unlink(ResolvePath(m_strTempPath).c_str());
    m_nState = kOpenNextFile;
}

void CSynchronize::CloseFiles()
{
    CloseFile(m_nSource);
    CloseFile(m_nTemp);
}

void CSynchronize::Stop()
{
    if (m_nState == kReadChunk || m_nState == kWriteChunk)
    {
        CloseFiles();
        ::unlink(ResolvePath(m_strTempPath).c_str());
    }
    CloseFiles();
    m_search.Close();
    CloseFile(m_nLog);
    m_nState = kFinished;
}

std::string CSynchronize::GetStatusText() const
{
    // Listing: the files found so far. Comparing: the position counting down, of the files found.
    // Copying: the file under way, of the files to copy.
    int nPosition = m_nIndex + 1;
    int nFiles = m_nCount + 1;
    if (m_nState <= kEnumerate)
        nPosition = nFiles = static_cast<int>(m_files.size());
    const int64_t nFilePercent = m_nFileSize == 0 ? 100 : m_nFileBytesDone * 100 / m_nFileSize;
    // Nothing to copy yet (or at all) shows as 0 % rather than a division by zero.
    const int64_t nSyncPercent = m_nBytesTotal == 0 ? 0 : m_nBytesDone * 100 / m_nBytesTotal;
    return fmt::sprintf("Copying file %d of %d%s File %d%% complete. Sync %d%% complete.", nPosition, nFiles, ".",
                        static_cast<int>(nFilePercent), static_cast<int>(nSyncPercent));
}

void CSynchronize::WriteLog(const std::string& text)
{
    if (!m_bLoggingEnabled)
        return;
    if (m_nLog < 0 && !m_strLogPath.empty())
        m_nLog = ::open(ResolvePath(m_strLogPath).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_nLog < 0)
        return;
    std::string lines;
    lines.reserve(text.size() + 8);
    for (const char c : text)
    {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    WriteAll(m_nLog, lines.data(), lines.size());
}

std::string CSynchronize::SourcePath(const std::string& name) const
{
    return m_strSourceFolder + "/" + name;
}

std::string CSynchronize::DestinationPath(const std::string& name) const
{
    return m_strDestinationFolder + "/" + name;
}
