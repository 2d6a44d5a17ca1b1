#pragma once

#include "video/IngestIndexJob.h"

#include <QDialog>

class QLabel;
class QPushButton;

// "Ingest Progress": the modeless window of a running index job. Cancel asks the job to stop;
// the window stays until the job's clean-up closes it.
class CIngestProgressDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 607;

    explicit CIngestProgressDlg(CIngestProgress& progress);

    // Takes the shared values over; false once Cancel was pressed.
    bool Refresh();
    void OnCancelButton();

    QLabel* m_pFilesDone = nullptr;
    QLabel* m_pFilesTotal = nullptr;
    QLabel* m_pProgress = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pCancel = nullptr;

protected:
    void reject() override { OnCancelButton(); }

private:
    CIngestProgress& m_progress;
    CIngestProgress::SNAPSHOT m_values;
};
