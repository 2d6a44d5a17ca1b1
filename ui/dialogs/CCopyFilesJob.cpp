#include "ui/dialogs/CCopyFilesJob.h"

#include "core/files/CFTPFile.h"
#include "core/CFileName.h"
#include "platform/CFile.h"
#include "platform/DiskSpace.h"
#include "platform/PathMap.h"
#include "ui/ImportLog.h"

#include <fmt/printf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr uint64_t kMegabyte = 1000000;

struct FILE_STATUS
{
    bool bFound = false;
    uint64_t size = 0;
    struct timespec modified{};
};

FILE_STATUS ReadStatus(const std::string& path)
{
    FILE_STATUS status;
    struct stat st{};
    if (::stat(ResolvePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        status = {true, static_cast<uint64_t>(st.st_size), st.st_mtim};
    return status;
}

// Same size and the same modification time to the second, as the file system's status shows it.
bool AreIdentical(const std::string& source, const std::string& destination)
{
    const FILE_STATUS s = ReadStatus(source), d = ReadStatus(destination);
    return s.bFound && d.bFound && s.size == d.size && s.modified.tv_sec == d.modified.tv_sec;
}

void RemoveFile(const std::string& path)
{
    ::unlink(ResolvePath(path).c_str());
}
} // namespace

std::function<COPY_FILES_SETTINGS()>& ProgramCopySettingsSource()
{
    static std::function<COPY_FILES_SETTINGS()> source;
    return source;
}

COPY_FILES_SETTINGS ProgramCopySettings()
{
    return ProgramCopySettingsSource() ? ProgramCopySettingsSource()() : COPY_FILES_SETTINGS();
}

int CopyPercent(uint64_t part, uint64_t whole)
{
    if (whole == 0)
        return 0;
    const long percent = std::lround(100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return static_cast<int>(std::min(percent, 100L));
}

void CCopyFilesJob::AddFile(const std::string& source, const std::string& destination, const void* pHeader,
                            uint32_t nHeaderLength, bool bSkipIfIdentical)
{
    const FILE_STATUS s = ReadStatus(source);
    if (bSkipIfIdentical && AreIdentical(source, destination))
        return;
    FILE_ENTRY entry{source, destination, {}};
    if (pHeader && nHeaderLength > 0)
    {
        const char* bytes = static_cast<const char*>(pHeader);
        entry.header.assign(bytes, bytes + nHeaderLength);
    }
    m_files.push_back(std::move(entry));
    if (s.bFound)
        m_nTotalBytes += s.size;
    // An existing destination stays until its complete copy replaces it, so a refused, failed
    // or cancelled copy never loses the older file.
}

COPY_PROGRESS CCopyFilesJob::GetProgress() const
{
    COPY_PROGRESS progress;
    progress.nCurrentIndex = m_nCurrentIndex;
    progress.nFileCount = GetFileCount();
    progress.nCurrentPercent = CopyPercent(m_nCurrentCopied, m_nCurrentSize);
    progress.nTotalPercent = CopyPercent(m_nCopiedBytes, m_nTotalBytes);
    std::lock_guard lock(m_mutex);
    progress.strSource = m_strCurrentSource;
    progress.strDestination = m_strCurrentDestination;
    return progress;
}

std::vector<std::string> CCopyFilesJob::TakeMessages()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_messages, {});
}

void CCopyFilesJob::PostMessage(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back(text);
}

void CCopyFilesJob::Log(const std::string& text)
{
    if (!AppendImportLog(m_settings.strUserFolder, text) && !std::exchange(m_bLogFailureTold, true))
        PostMessage("Could not open log file");
}

void CCopyFilesJob::SetCurrent(int index)
{
    m_nCurrentIndex = index;
    m_nCurrentSize = 0;
    m_nCurrentCopied = 0;
    std::lock_guard lock(m_mutex);
    m_strCurrentSource = m_files[static_cast<size_t>(index)].strSource;
    m_strCurrentDestination = m_files[static_cast<size_t>(index)].strDestination;
}

void CCopyFilesJob::NoteMissing(const std::string& path, const char* logFormat)
{
    m_strMissing += path + "\r\n";
    Log(fmt::sprintf(logFormat, path));
}

bool CCopyFilesJob::HasRoom()
{
    uint64_t freeBytes = 0;
    const std::string folder = CFileName(m_files.front().strDestination).GetDirectory();
    const bool bKnown = m_settings.GetFreeSpace ? m_settings.GetFreeSpace(folder, freeBytes)
                                                : GetFreeDiskSpace(folder, freeBytes);
    if (!bKnown)
    {
        Log("Get Disk Space Failed");
        return true;
    }
    Log(fmt::sprintf("Free DiskSpace: %d meg\n\r", freeBytes / kMegabyte));
    if (m_nSpaceCheck == 0)
    {
        const uint64_t threshold = static_cast<uint64_t>(std::max(m_settings.nTempAudioThreshold, 0)) * kMegabyte;
        if (freeBytes >= m_nTotalBytes + threshold)
            return true;
        // Fewer temporary audio files make room for the next copies.
        if (m_settings.nMaxTempAudioFiles > 50)
            m_settings.nMaxTempAudioFiles = std::max(50, m_settings.nMaxTempAudioFiles - 50);
        return false;
    }
    if (freeBytes >= m_nTotalBytes)
        return true;
    Log("Insufficient disk space");
    return false;
}

CopyOutcome CCopyFilesJob::Run(const std::atomic<bool>& cancel)
{
    if (m_files.empty())
    {
        Log("Copy Function: No Files to process");
        return CopyOutcome::Done;
    }
    Log(fmt::sprintf("Files to process: %d\n\r", GetFileCount()));
    if (!HasRoom())
        return CopyOutcome::NoSpace;

    m_nCopiedBytes = 0;
    m_strMissing.clear();
    for (int i = 0; i < GetFileCount(); ++i)
    {
        SetCurrent(i);
        const FILE_ENTRY& entry = m_files[static_cast<size_t>(i)];
        if (AreIdentical(entry.strSource, entry.strDestination))
            continue;
        if (CopyOne(entry, cancel) == FileResult::Cancelled)
            return CopyOutcome::Cancelled;
    }
    if (m_strMissing.empty())
        return CopyOutcome::Done;
    if (m_bWarnMissing)
        PostMessage(fmt::sprintf("Warning!\r\nThe following audio files do not exist:\r\n%s", m_strMissing));
    return CopyOutcome::MissingFiles;
}

CCopyFilesJob::FileResult CCopyFilesJob::CopyOne(const FILE_ENTRY& entry, const std::atomic<bool>& cancel)
{
    CFile source;
    if (!source.Open(entry.strSource, CFile::modeRead | CFile::shareDenyNone))
    {
        NoteMissing(entry.strSource, "SRC NOT opened %s\n\r");
        return FileResult::Failed;
    }
    const FILE_STATUS status = ReadStatus(entry.strSource);
    m_nCurrentSize = status.size;
    Log(fmt::sprintf("SRC Opened file %s\n\r", entry.strSource));

    std::string temp = entry.strDestination;
    CFTPFile names;
    CFile destination;
    if (!names.MakeTempName(temp) ||
        !destination.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone))
    {
        NoteMissing(entry.strDestination, "DST NOT opened %s\n\r");
        return FileResult::Failed;
    }
    Log(fmt::sprintf("DST Opened file %s\n\r", entry.strDestination));

    m_nCurrentCopied = 0;
    std::vector<char> block(kBlockSize);
    try
    {
        if (!entry.header.empty())
            destination.Write(entry.header.data(), static_cast<unsigned>(entry.header.size()));
        for (;;)
        {
            const unsigned got = source.Read(block.data(), kBlockSize);
            if (got == 0)
                break;
            destination.Write(block.data(), got);
            m_nCurrentCopied += got;
            m_nCopiedBytes += got;
            if (cancel)
            {
                source.Abort();
                destination.Abort();
                RemoveFile(temp);
                return FileResult::Cancelled;
            }
        }
        source.Close();
        destination.Close();
    }
    catch (const CFileException&)
    {
        // A full disk or a failing drive: this file is reported with the ones that failed to open.
        source.Abort();
        destination.Abort();
        RemoveFile(temp);
        NoteMissing(entry.strDestination, "DST NOT written %s\n\r");
        return FileResult::Failed;
    }

    const struct timespec times[2] = {{0, UTIME_OMIT}, status.modified};
    ::utimensat(AT_FDCWD, ResolvePath(temp).c_str(), times, 0);
    if (std::rename(ResolvePath(temp).c_str(), ResolvePath(entry.strDestination).c_str()) != 0)
    {
        RemoveFile(temp);
        NoteMissing(entry.strDestination, "DST NOT written %s\n\r");
        return FileResult::Failed;
    }
    Log(fmt::sprintf("SRC & DST Closed %s - %s\n\r", entry.strSource, entry.strDestination));
    return FileResult::Copied;
}
