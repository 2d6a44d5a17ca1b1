#pragma once

#include "library/CSyncronizeFolders.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

// "Syncronize Folders": the user picks one pair of the station's list and the job copies the
// newer ".wav" files of its source folder into its destination; the dialog closes by itself once
// the job is done. The comparison runs on the job's worker; the copy dialog is shown here, on
// the user-interface thread. Cancel is held back while the worker runs.
class CSyncronizeFoldersDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 388;
    static constexpr int IDC_FOLDERS = 1602;
    static constexpr int IDC_STATUS = 1770;
    static constexpr int IDC_HELP = 1524;
    static constexpr int kTimerId = 50;
    static constexpr int kTimerMs = 50;

    // The copy of the listed files: runs them and returns when done.
    using CopyRunner = std::function<void(const std::vector<SYNC_COPY>& copies)>;

    // listPath: the synchronisation list; userFolder: the user's own folder (the log's home).
    CSyncronizeFoldersDlg(const std::string& listPath, const std::string& userFolder, bool bLogging,
                          QWidget* pParent = nullptr);
    ~CSyncronizeFoldersDlg() override;

    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // Replaces the copy dialog (tests).
    void SetCopyRunner(CopyRunner runner) { m_runCopies = std::move(runner); }
    int DoModal();
    bool OnInitDialog();
    void OnOK();
    void OnTimer();
    void reject() override;

    CSyncronizeFolders& GetJob() { return *m_pJob; }
    bool IsRunning() const { return m_bRunning; }

    QComboBox* m_pFolders;
    QLabel* m_pStatus;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
    std::vector<std::string> m_titles;
    std::vector<std::string> m_sources;
    std::vector<std::string> m_fromTexts;
    std::vector<std::string> m_destinations;

private:
    void RunCopies(const std::vector<SYNC_COPY>& copies);

    CUiHooks m_hooks = CUiHooks::Default();
    CopyRunner m_runCopies;
    std::string m_strListPath;
    std::string m_strUserFolder;
    std::unique_ptr<CSyncronizeFolders> m_pJob;
    QTimer* m_pTimer;
    bool m_bRunning = false;
    bool m_bFinishing = false;
};
