/*
 * Lets the user pick a pair of folders, has a job compare them in the background, then copies the
 * files the job lists. OnInitDialog loads the pairs and starts a timer, OnOK starts the job, and
 * OnTimer polls until the job has stopped. It then shows the job's messages, runs the copies and
 * closes the dialog. m_bRunning covers the time from OK to the end of the copies, and the dialog
 * refuses to close during it.
 */
#include "library/ui/CSyncronizeFoldersDlg.h"

#include "ui/dialogs/CCopyFilesDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CSyncronizeFoldersDlg::CSyncronizeFoldersDlg(const std::string& listPath, const std::string& userFolder,
                                             bool bLogging, QWidget* pParent)
    : QDialog(pParent), m_strListPath(listPath), m_strUserFolder(userFolder), m_pJob(std::make_unique<CSyncronizeFolders>(userFolder, bLogging))
{
    setWindowTitle("Syncronize Folders");
    auto* pLayout = new QVBoxLayout(this);
    m_pFolders = new QComboBox(this);
    SetControlId(m_pFolders, IDC_FOLDERS);
    pLayout->addWidget(m_pFolders);
    m_pStatus = new QLabel("Sync", this);
    SetControlId(m_pStatus, IDC_STATUS);
    pLayout->addWidget(m_pStatus);
    auto* pButtons = new QHBoxLayout;
    m_pOK = new QPushButton("&OK", this);
    m_pOK->setDefault(true);
    m_pCancel = new QPushButton("&Cancel", this);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(m_pOK, 1);
    SetControlId(m_pCancel, 2);
    SetControlId(pHelp, IDC_HELP);
    pButtons->addWidget(m_pOK);
    pButtons->addWidget(m_pCancel);
    pButtons->addWidget(pHelp);
    pLayout->addLayout(pButtons);
    connect(m_pOK, &QPushButton::clicked, this, &CSyncronizeFoldersDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &CSyncronizeFoldersDlg::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("SyncronizeFoldersDlg");
    });
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CSyncronizeFoldersDlg::OnTimer);
}

CSyncronizeFoldersDlg::~CSyncronizeFoldersDlg() = default;

// Appends to the lists and the combo box, so it should run once per dialog; a second call would
// list each pair twice.
bool CSyncronizeFoldersDlg::OnInitDialog()
{
    // The four vectors and the combo box grow together, so one index names the same pair in all of
    // them. OnOK depends on this, and the box must not be sorted.
    for (const SYNC_FOLDER_ENTRY& entry : CSyncronizeFolders::LoadSyncFolders(m_strListPath))
    {
        m_titles.push_back(entry.strTitle);
        m_sources.push_back(entry.strSource);
        m_fromTexts.push_back(entry.strFromText);
        m_destinations.push_back(entry.strDestination);
        m_pFolders->addItem(QString::fromStdString(fmt::sprintf("Sync: %s FROM %s", entry.strTitle, entry.strFromText)));
    }
    if (m_titles.empty())
    {
        if (m_hooks.MessageBox)
            m_hooks.MessageBox("You must set up Syncronization Folders.\nPlease contact your system administrator.");
        return false;
    }
    // The timer runs from here on, but its ticks do nothing until OnOK has set m_bRunning.
    m_pTimer->start(kTimerMs);
    return true;
}

int CSyncronizeFoldersDlg::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CSyncronizeFoldersDlg::OnOK()
{
    const int nEntry = m_pFolders->currentIndex();
    // OK stays enabled during a run, so a second click is turned away here. The index is -1 when
    // nothing is selected.
    if (m_bRunning || nEntry < 0 || nEntry >= static_cast<int>(m_sources.size()))
        return;
    m_pJob->Start(m_sources[static_cast<size_t>(nEntry)], m_destinations[static_cast<size_t>(nEntry)]);
    m_bRunning = true;
    m_pStatus->setText("Synchronizing folders. Please wait.");
    // The job belongs to the dialog: it may not go while its worker runs.
    m_pCancel->setEnabled(false);
}

// Disabling Cancel does not stop Escape or the window's close button; both end up here and are
// ignored during a run.
void CSyncronizeFoldersDlg::reject()
{
    if (m_bRunning)
        return;
    QDialog::reject();
}

void CSyncronizeFoldersDlg::OnTimer()
{
    if (!m_bRunning || m_pJob->IsRunning() || m_bFinishing)
        return;
    // Message boxes and the copy dialog run their own event loops, in which another tick could
    // arrive. The flag and the stopped timer keep this part from being entered twice.
    m_bFinishing = true;
    m_pTimer->stop();
    for (const std::string& message : m_pJob->TakeMessages())
        if (m_hooks.MessageBox)
            m_hooks.MessageBox(message);
    const std::vector<SYNC_COPY> copies = m_pJob->TakeCopies();
    if (!copies.empty())
        RunCopies(copies);
    // Cleared only after the copies, so that the dialog cannot be closed underneath the copy
    // dialog, which is its child.
    m_bRunning = false;
    // The dialog is accepted even if messages were shown or there was nothing to copy, so IDOK
    // means the run ended, not that files were copied.
    accept();
}

void CSyncronizeFoldersDlg::RunCopies(const std::vector<SYNC_COPY>& copies)
{
    // A runner that has been set takes the place of the dialog entirely, and must not return
    // before its copies are done, as OnTimer closes the dialog next.
    if (m_runCopies)
    {
        m_runCopies(copies);
        return;
    }
    CCopyFilesDlg copy(this);
    copy.SetUiHooks(m_hooks);
    copy.SetSpaceCheck(1);
    // The copy logs its own failures beside the comparison's lines.
    copy.m_settings.strUserFolder = m_strUserFolder;
    for (const SYNC_COPY& file : copies)
        copy.AddFile(file.strSource, file.strDestination, nullptr, 0, false);
    copy.DoModal();
}
