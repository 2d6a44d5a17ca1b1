/*
 * Asks for four folders and, on OK, runs the relocation of the rotation lists and their audio
 * files inside the dialog, on the same thread. OnOK checks the folders, opens a report, prepares
 * the folders, then runs the move while the status label follows it. The dialog closes as accepted
 * once Run returns, or as rejected when the report can't be opened.
 */
#include "library/ui/CMoveRotationsDlg.h"

#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "library/MaintenanceFiles.h"
#include "platform/PathMap.h"
#include "ui/controls/ControlId.h"

#include <fmt/printf.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>

CMoveRotationsDlg::CMoveRotationsDlg(CIniCache& settings, std::string rotationsFolder, std::string userFolder,
                                     std::string logsFolder, QWidget* pParent)
    : QDialog(pParent), m_settings(settings), m_strLogsFolder(std::move(logsFolder))
{
    setWindowTitle("Move Rotations");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    auto addEdit = [this, pForm](const char* label, int nId, const std::string& text) {
        auto* pEdit = new QLineEdit(QString::fromStdString(text), this);
        SetControlId(pEdit, nId);
        pForm->addRow(label, pEdit);
        return pEdit;
    };
    m_pRotations = addEdit("Folder of the rotation lists:", 4197, rotationsFolder);
    // Both fields start with the same folder, so at least one has to be edited: pressing OK at
    // once ends in the "already in that folder" message.
    m_pOldFolder = addEdit("Move the audio files from:", 4198, userFolder);
    m_pNewFolder = addEdit("to:", 4199, userFolder);
    m_pBackupFolder = addEdit("Keep the old rotation lists in:", 4194,
                              m_settings.GetString("MediaLog", kBackupKey, AppendBackslash(userFolder) + "RPL_Backups",
                                                   false));
    pLayout->addLayout(pForm);
    m_pStatus = new QLabel("Idle", this);
    SetControlId(m_pStatus, 1593);
    pLayout->addWidget(m_pStatus);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CMoveRotationsDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CMoveRotationsDlg::OnOK()
{
    CRotationRelocation relocation;
    relocation.m_strRotationsFolder = m_pRotations->text().toStdString();
    relocation.m_strOldFolder = m_pOldFolder->text().toStdString();
    relocation.m_strNewFolder = m_pNewFolder->text().toStdString();
    relocation.m_strBackupFolder = m_pBackupFolder->text().toStdString();
    if (SameFile(relocation.m_strOldFolder, relocation.m_strNewFolder))
    {
        if (m_ui.MessageBoxCaptioned)
            m_ui.MessageBoxCaptioned("The audio files are already in that folder.\nChoose another folder to move them to.",
                                     "Error");
        // The dialog stays open with the typed folders, so the person can correct them. This holds
        // even when no message hook is set.
        return;
    }
    // One time stamp serves both the report's name and the relocation, so the two belong together.
    relocation.m_stamp = Now();
    // Stored before the report is opened, so the backup folder is remembered even if the run never
    // starts.
    m_settings.PutString("MediaLog", kBackupKey, relocation.m_strBackupFolder);
    m_strReportPath = CRotationRelocation::ReportPath(m_strLogsFolder, relocation.m_stamp);
    std::ofstream report(ResolvePath(m_strReportPath), std::ios::binary | std::ios::trunc);
    // Opening the report comes before PrepareFolders and Run, so a failure here ends the dialog
    // before either is called.
    if (!report)
    {
        if (m_ui.MessageBoxCaptioned)
            m_ui.MessageBoxCaptioned(fmt::sprintf("Can't open report file for write.\n%s", m_strReportPath),
                                     "Fatal Error");
        reject();
        return;
    }
    relocation.PrepareFolders();
    relocation.ShowStatus = [this](const std::string& status) {
        m_pStatus->setText(QString::fromStdString(status));
        // Run keeps this thread busy, so the label repaints only if events are handled here. User
        // input is held back; otherwise a second click on OK could start another run inside this
        // one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    relocation.Run(report);
    // Closing flushes the report, so it is written out before the dialog's caller goes on.
    report.close();
    accept();
}
