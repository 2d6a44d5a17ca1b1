/*
 * Shows the state of a running ingest in a non-modal window and lets the operator ask for it to
 * stop. The window does not update itself: its user calls Refresh, which copies a snapshot of the
 * shared CIngestProgress into the labels and reports whether to go on. The progress object is held
 * by reference and must outlive the window.
 */
#include "video/ui/CIngestProgressDlg.h"

#include "ui/controls/ControlId.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CIngestProgressDlg::CIngestProgressDlg(CIngestProgress& progress) : QDialog(nullptr), m_progress(progress)
{
    setWindowTitle("Ingest Progress");
    setModal(false);
    auto* pLayout = new QGridLayout(this);
    m_pFilesDone = new QLabel("00000", this);
    SetControlId(m_pFilesDone, 2707);
    m_pFilesTotal = new QLabel("00000", this);
    SetControlId(m_pFilesTotal, 2708);
    m_pProgress = new QLabel(this);
    SetControlId(m_pProgress, 2689);
    m_pStatus = new QLabel(this);
    SetControlId(m_pStatus, 1318);
    pLayout->addWidget(new QLabel("File", this), 0, 0);
    pLayout->addWidget(m_pFilesDone, 0, 1);
    pLayout->addWidget(new QLabel("of", this), 0, 2);
    pLayout->addWidget(m_pFilesTotal, 0, 3);
    pLayout->addWidget(new QLabel("Progress:", this), 1, 0);
    pLayout->addWidget(m_pProgress, 1, 1, 1, 3);
    pLayout->addWidget(m_pStatus, 2, 0, 1, 4);
    m_pCancel = new QPushButton("Cancel", this);
    SetControlId(m_pCancel, 2);
    m_pCancel->setDefault(true);
    connect(m_pCancel, &QPushButton::clicked, this, &CIngestProgressDlg::OnCancelButton);
    pLayout->addWidget(m_pCancel, 3, 3);
    // Replaces the "00000" fillers with real counts; the progress and status texts stay blank
    // until the first Refresh.
    m_values = m_progress.Snapshot();
    m_pFilesDone->setText(QString::number(m_values.nFilesDone));
    m_pFilesTotal->setText(QString::number(m_values.nFilesTotal));
}

bool CIngestProgressDlg::Refresh()
{
    // One snapshot feeds all four labels.
    m_values = m_progress.Snapshot();
    m_pProgress->setText(QString::fromStdString(m_values.strProgress));
    m_pStatus->setText(QString::fromStdString(m_values.strStatus));
    m_pFilesDone->setText(QString::number(m_values.nFilesDone));
    m_pFilesTotal->setText(QString::number(m_values.nFilesTotal));
    // False tells the caller that the ingest was cancelled.
    return !m_progress.IsCancelled();
}

void CIngestProgressDlg::OnCancelButton()
{
    // Passes on the request and leaves the window open.
    m_progress.Cancel();
}
