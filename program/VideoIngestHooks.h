#pragma once

#include "video/IngestIndexJob.h"
#include "video/VideoIngest.h"

#include <QPointer>

#include <functional>
#include <memory>

class CIngestProgressDlg;
class CQVApp;

// Where the application meets the video jobs: the ingest command with the program's dialogs,
// newsroom pickers and MOS queues, and the index job with its progress window, which the
// heartbeat steps and cleans up.
class CVideoIngestHooks
{
public:
    explicit CVideoIngestHooks(CQVApp& app);
    ~CVideoIngestHooks();
    CVideoIngestHooks(const CVideoIngestHooks&) = delete;
    CVideoIngestHooks& operator=(const CVideoIngestHooks&) = delete;

    // The ingest's settings as the program holds them now.
    INGEST_SETTINGS Settings() const;
    bool IngestVideoFile(bool bDeleteSourceWhenDone);

    bool IsIndexJobRunning() const;
    // Starts the job on folder + name; whenDone runs on the user-interface thread after it ends.
    void StartIndexJob(const std::string& folder, const std::string& name, std::function<void()> whenDone);
    // The heartbeat's steps once the worker has finished.
    void CleanUpIngest();
    void ShowIngestResult();

    // The frame-index builder of the configured decoder; none on this system.
    std::shared_ptr<IVideoIndexer> m_pIndexer = std::make_shared<CNoVideoIndexer>();
    // The ingest program's start; the argument vector goes to the program without a shell.
    std::function<bool(const std::vector<std::string>& args)> StartProgram;
    CIngestProgress m_progress;
    QPointer<CIngestProgressDlg> m_pProgressDlg;

private:
    void ShowIngestProgress();

    CQVApp& m_app;
    std::unique_ptr<IIngestHost> m_pHost;
    std::unique_ptr<CIngestIndexJob> m_pJob;
    std::function<void()> m_whenDone;
};

// Makes the ingest hooks once and fills the program's ingest and index entries and the
// heartbeat's clean-up.
void ConnectVideoIngest(CQVApp& app, std::unique_ptr<CVideoIngestHooks>& pHooks);
