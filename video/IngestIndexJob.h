#pragma once

#include "audio/AudioMetadataSettings.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The progress of an index job, written by the worker and the decoder's reports, read by the
// progress window on the user-interface thread. The texts are copied under the lock.
class CIngestProgress
{
public:
    struct SNAPSHOT
    {
        std::string strProgress;
        std::string strStatus;
        int nFilesDone = 0;
        int nFilesTotal = 0;
    };

    void SetTexts(const std::string& progress, const std::string& status);
    void SetFiles(int nDone, int nTotal);
    SNAPSHOT Snapshot() const;

    // Cancel: set by the progress window, cleared when a new one is shown.
    void Cancel();
    void ClearCancel();
    bool IsCancelled() const;
    // Blocks the calling worker until Cancel.
    void WaitUntilCancelled();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cancelled;
    SNAPSHOT m_values;
    bool m_bCancel = false;
};

// A decoder's report: progress "<fraction x 100>%" and its status line.
void StradisIndexProgress(CIngestProgress& progress, double fraction, const std::string& status);

// Builds a video file's frame index (".stx") for the configured decoder board. Runs on the
// worker; reports through the progress record and stops when its cancel flag is set.
class IVideoIndexer
{
public:
    virtual ~IVideoIndexer() = default;
    // False when the build failed or was cancelled; the job goes on either way.
    virtual bool BuildIndex(const std::string& path, CIngestProgress& progress) = 0;
};

// No decoder board: no frame index; the length comes from the media probe after the build.
class CNoVideoIndexer : public IVideoIndexer
{
public:
    bool BuildIndex(const std::string&, CIngestProgress&) override { return true; }
};

// Re-measures one file in place: deletes "<file>.stx", has the indexer rebuild it, reads the
// header afresh, probes a video file's length and writes the header back (for a video file its
// ".mtx"). A header that cannot be read, or a sidecar that is there but unreadable, is left as it
// is and the status says so.
void ReindexFile(const std::string& path, IVideoIndexer& indexer, CIngestProgress& progress,
                 const AUDIO_METADATA_SETTINGS& settings);

// Job states shared with the program's heartbeat.
enum : int32_t
{
    kIndexJobIdle = 0,
    kIndexJobRunning = 6,
    kIndexJobFinished = 7,
};

// The index job: one file re-indexed on a worker thread at idle priority. The worker's last act
// is setting the state to finished; the heartbeat then cleans up and sets it back to idle.
class CIngestIndexJob
{
public:
    CIngestIndexJob(std::shared_ptr<IVideoIndexer> pIndexer, CIngestProgress& progress, std::atomic<int32_t>& state,
                    AUDIO_METADATA_SETTINGS settings);
    ~CIngestIndexJob();
    CIngestIndexJob(const CIngestIndexJob&) = delete;
    CIngestIndexJob& operator=(const CIngestIndexJob&) = delete;

    // Sets the state to running and starts the worker on folder + name.
    void Start(const std::string& folder, const std::string& name);
    const std::string& Path() const { return m_strPath; }

private:
    std::shared_ptr<IVideoIndexer> m_pIndexer;
    CIngestProgress& m_progress;
    std::atomic<int32_t>& m_state;
    AUDIO_METADATA_SETTINGS m_settings;
    std::string m_strPath;
    std::thread m_worker;
};
