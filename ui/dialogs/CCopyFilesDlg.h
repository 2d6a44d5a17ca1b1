#pragma once

#include "ui/dialogs/CCopyFilesJob.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <atomic>
#include <string>
#include <thread>

class QLabel;
class QProgressBar;
class QTimer;

// "Copying ...": copies a list of files on a worker thread while it shows the file in hand, its
// progress and that of the whole list. Cancel stops the copy after the next block; the window
// closes by itself when the worker has finished. After the run, m_nOutcome tells how it ended.
class CCopyFilesDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 314;
    static constexpr int kRefreshMs = 150;
    static constexpr int IDC_COPY_HEADING = 4068;
    static constexpr int IDC_COPY_SOURCE = 1327;
    static constexpr int IDC_COPY_DESTINATION = 1328;
    static constexpr int IDC_COPY_COUNT = 1329;
    static constexpr int IDC_COPY_TOTAL_BAR = 1138;
    static constexpr int IDC_COPY_CURRENT_BAR = 1139;

    explicit CCopyFilesDlg(QWidget* pParent = nullptr);
    ~CCopyFilesDlg() override;

    void AddFile(const std::string& source, const std::string& destination, const void* pHeader,
                 uint32_t nHeaderLength, bool bSkipIfIdentical);
    void SetSpaceCheck(int nMode) { m_job.SetSpaceCheck(nMode); }
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }

    // IDOK when the worker has finished, also after Cancel.
    int DoModal();
    // Shows the window without waiting; it deletes itself when the copy has finished.
    void RunModeless();

    std::string m_strHeading;     // in: the top line
    bool m_bWarnMissing = true;   // in: report the files that failed
    COPY_FILES_SETTINGS m_settings = ProgramCopySettings(); // in; nMaxTempAudioFiles is also out
    CopyOutcome m_nOutcome = CopyOutcome::Done; // out

public slots:
    void reject() override; // Cancel and Escape only ask the worker to stop

protected:
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void OnInitDialog();
    void OnTimer();
    void RefreshDisplay();
    void Finish();

    QLabel* m_pHeading;
    QLabel* m_pSource;
    QLabel* m_pDestination;
    QLabel* m_pCount;
    QProgressBar* m_pCurrentBar;
    QProgressBar* m_pTotalBar;
    QTimer* m_pTimer;
    CUiHooks m_hooks = CUiHooks::Default();
    CCopyFilesJob m_job;
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bDone{false};
    std::atomic<CopyOutcome> m_workerOutcome{CopyOutcome::Done};
    bool m_bStarted = false;
    bool m_bInTimer = false;
    std::jthread m_worker; // last: joined before the job it uses goes
};
