#include "video/IngestIndexJob.h"

#include "audio/CAudioFileHeader.h"
#include "audio/MetadataFiles.h"
#include "audio/ProbeStream.h"
#include "core/files/CFTPFile.h"
#include "platform/ThreadPriority.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

void CIngestProgress::SetTexts(const std::string& progress, const std::string& status)
{
    std::lock_guard lock(m_mutex);
    m_values.strProgress = progress;
    m_values.strStatus = status;
}

void CIngestProgress::SetFiles(int nDone, int nTotal)
{
    std::lock_guard lock(m_mutex);
    m_values.nFilesDone = nDone;
    m_values.nFilesTotal = nTotal;
}

CIngestProgress::SNAPSHOT CIngestProgress::Snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

void CIngestProgress::Cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_bCancel = true;
    }
    m_cancelled.notify_all();
}

void CIngestProgress::ClearCancel()
{
    std::lock_guard lock(m_mutex);
    m_bCancel = false;
}

bool CIngestProgress::IsCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_bCancel;
}

void CIngestProgress::WaitUntilCancelled()
{
    std::unique_lock lock(m_mutex);
    m_cancelled.wait(lock, [this] { return m_bCancel; });
}

void StradisIndexProgress(CIngestProgress& progress, double fraction, const std::string& status)
{
    progress.SetTexts(fmt::format("{}%", static_cast<int>(fraction * 100)), status);
}

namespace
{

// True when the file's bytes can be read (an open that succeeds on a folder is not enough).
bool IsReadable(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    ::close(fd);
    return n >= 0;
}

} // namespace

void ReindexFile(const std::string& path, IVideoIndexer& indexer, CIngestProgress& progress,
                 const AUDIO_METADATA_SETTINGS& settings)
{
    CFTPFile files;
    const size_t dot = path.rfind('.');
    const size_t separator = path.find_last_of("/\\");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        files.Remove(path.substr(0, dot) + ".stx");
    indexer.BuildIndex(path, progress);
    // A sidecar that is there but cannot be read is left alone: writing over it would lose the
    // cut's metadata.
    const std::string mtxPath = MtxPathFor(path);
    if (QueryFileStatus(mtxPath).bFound && !IsReadable(mtxPath))
    {
        progress.SetTexts("", "Can't read " + mtxPath);
        return;
    }
    // A file without a sidecar yet still gets one from what the read found.
    CAudioFileHeader header;
    if (!files.FileExists(path))
        return;
    if (!header.Read(path, settings))
    {
        progress.SetTexts("", "Can't read the header of " + path);
        return;
    }
    if (IsVideoType(path))
    {
        // The read keeps no length for a video that changed since its sidecar: measure it again.
        int64_t lengthMs = 0;
        int lengthSeconds = 0;
        if (ProbeStream(path, nullptr, nullptr, nullptr, nullptr, &lengthMs, &lengthSeconds))
        {
            const META_FILE_STATUS media = QueryFileStatus(path);
            header.LengthInMS = lengthMs;
            header.LengthSeconds = lengthSeconds;
            header.FileDate = media.time;
            header.FileSize = media.size;
        }
    }
    header.Write(path, false, settings);
}

CIngestIndexJob::CIngestIndexJob(std::shared_ptr<IVideoIndexer> pIndexer, CIngestProgress& progress,
                                 std::atomic<int32_t>& state, AUDIO_METADATA_SETTINGS settings)
    : m_pIndexer(std::move(pIndexer)), m_progress(progress), m_state(state), m_settings(std::move(settings))
{
}

CIngestIndexJob::~CIngestIndexJob()
{
    // An index build in progress is asked to stop rather than waited out.
    if (m_worker.joinable())
    {
        m_progress.Cancel();
        m_worker.join();
    }
}

void CIngestIndexJob::Start(const std::string& folder, const std::string& name)
{
    m_strPath = folder + name;
    m_state = kIndexJobRunning;
    m_worker = std::thread([this] {
        SetCurrentThreadPriority(kThreadPriorityIdle);
        ReindexFile(m_strPath, *m_pIndexer, m_progress, m_settings);
        m_state = kIndexJobFinished;
        m_state.notify_all();
    });
}
