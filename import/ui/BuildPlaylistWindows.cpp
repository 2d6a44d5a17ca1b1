/*
 * Two small status dialogs that drive an import engine from a Qt timer, so that the work runs in
 * steps on the event loop and Cancel stays responsive. On a timeout OnTimer calls the engine's
 * Step, copies its progress into the labels and closes the dialog once Step returns true. The
 * engines are held by reference and must outlive their windows.
 */
#include "import/ui/BuildPlaylistWindows.h"

#include "import/CBuildPlaylistDlg.h"
#include "import/CImportWebLogStatusDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The status label shows the engine's text before the first step. The labels are made without a
// parent; the layout installed on the dialog adopts them, so Qt deletes them with it. The timer is
// started here but fires only once an event loop runs.
CBuildPlaylistWindow::CBuildPlaylistWindow(CBuildPlaylistDlg& engine, std::function<uint64_t()> tick,
                                           QWidget* pParent)
    : QDialog(pParent), m_engine(engine), m_tick(std::move(tick)), m_pTimer(new QTimer(this)),
      m_pStatus(new QLabel(QString::fromStdString(engine.StatusText()))), m_pLogLine(new QLabel("0"))
{
    setWindowTitle("Build PlayList Status");
    auto* pGrid = new QGridLayout;
    pGrid->addWidget(m_pStatus, 0, 0, 1, 2);
    pGrid->addWidget(new QLabel("Log Line"), 1, 0);
    pGrid->addWidget(m_pLogLine, 1, 1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(pButtons);
    connect(m_pTimer, &QTimer::timeout, this, &CBuildPlaylistWindow::OnTimer);
    m_pTimer->start(CBuildPlaylistDlg::kTimerIntervalMs);
}

void CBuildPlaylistWindow::OnTimer()
{
    const bool bClose = m_engine.Step(m_tick());
    // The labels are refreshed before the close test, so they also take in the last step's result.
    m_pStatus->setText(QString::fromStdString(m_engine.StatusText()));
    m_pLogLine->setText(QString::number(m_engine.LogLineCount()));
    if (bClose)
    {
        // Closing only hides a dialog, so the timer is stopped first; otherwise it could go on
        // stepping a finished engine. A finished build ends with the same Rejected result as
        // Cancel, so the result code does not tell them apart.
        m_pTimer->stop();
        reject();
    }
}

CImportWebLogStatusWindow::CImportWebLogStatusWindow(CImportWebLogStatusDlg& engine, QWidget* pParent)
    : QDialog(pParent), m_engine(engine), m_pTimer(new QTimer(this)), m_pEntries(new QLabel("0")),
      m_pTotal(new QLabel("0"))
{
    setWindowTitle("Import Status");
    auto* pGrid = new QGridLayout;
    pGrid->addWidget(new QLabel("Importing Cart"), 0, 0);
    pGrid->addWidget(m_pEntries, 0, 1);
    pGrid->addWidget(new QLabel("of"), 0, 2);
    pGrid->addWidget(m_pTotal, 0, 3);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(pButtons);
    connect(m_pTimer, &QTimer::timeout, this, &CImportWebLogStatusWindow::OnTimer);
    m_pTimer->start(CImportWebLogStatusDlg::kTimerIntervalMs);
}

void CImportWebLogStatusWindow::OnTimer()
{
    // This Step takes no clock value, unlike the playlist builder's, so the window needs no tick
    // function.
    const bool bFinished = m_engine.Step();
    m_pEntries->setText(QString::number(m_engine.EntriesRead()));
    m_pTotal->setText(QString::number(m_engine.TotalLines()));
    if (bFinished)
    {
        m_pTimer->stop();
        reject();
    }
}
