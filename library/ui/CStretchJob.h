#pragma once

#include "library/StretchSqueeze.h"
#include "ui/CUiHooks.h"

#include <QObject>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

class CAudioFileHeader;
class CAudioFileHeaderCache;
class CStretchDlg;
class QProcess;

// One stretch or squeeze of a cut, run on the user-interface thread: it proposes a standard
// length, asks for the length wanted, copies the cut to its dated backup, and lets the tempo
// processor write the new cut from the backup without waiting for it. The processor writes
// beside the cut; only a run that ends with exit code 0 and leaves a file with something in it
// replaces the cut (in one rename), which then gets its metadata back. Otherwise the cut stays
// as it was and the person is told.
class CStretchJob : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Running,
        NotAllowed,
        NoProcessor,
        NoLength,
        Cancelled,
        OutOfTolerance,
        BackupFailed,
        ProcessorFailed,
        Stretched,
    };

    CStretchJob(StretchSqueeze::SETTINGS settings, CAudioFileHeaderCache& cache, const std::string& userFolder,
                QObject* pParent = nullptr);
    ~CStretchJob() override;

    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // Replaces the length dialog (tests): IDOK or IDCANCEL.
    void SetDialogRunner(std::function<int(CStretchDlg&)> runner) { m_runDialog = std::move(runner); }
    // Called once the job has ended, however it ended.
    void SetDoneNotice(std::function<void(Outcome)> notice) { m_onDone = std::move(notice); }

    // Runs the job up to the processor's start; the time names the backup.
    void Start(const std::string& path, std::time_t jobTime);
    Outcome GetOutcome() const { return m_outcome; }
    const StretchSqueeze::PATHS& GetPaths() const { return m_paths; }

private:
    void OnProcessorEnded(bool bStarted, int nExitCode);
    bool CopyToBackup();
    void Finish(Outcome outcome);
    void Fatal(const std::string& text);
    void Message(const std::string& text);

    StretchSqueeze::SETTINGS m_settings;
    CAudioFileHeaderCache& m_cache;
    std::string m_strUserFolder;
    CUiHooks m_hooks = CUiHooks::Default();
    std::function<int(CStretchDlg&)> m_runDialog;
    std::function<void(Outcome)> m_onDone;
    std::shared_ptr<CAudioFileHeader> m_pHeader;
    StretchSqueeze::PATHS m_paths;
    QProcess* m_pProcess = nullptr;
    Outcome m_outcome = Outcome::Running;
};
