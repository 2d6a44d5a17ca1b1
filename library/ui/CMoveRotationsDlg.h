#pragma once

#include "library/RotationMaintenance.h"
#include "ui/CUiHooks.h"

#include <QDialog>

class CIniCache;
class QLabel;
class QLineEdit;

// "Move Rotations": moves the cuts that the rotation lists of one folder name in an old audio
// folder into a new one, rewriting the lists (each changed list kept as a dated backup) and
// writing a report into the logs folder.
class CMoveRotationsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 717;
    static constexpr const char* kBackupKey = "Rpl Backup Path";

    CMoveRotationsDlg(CIniCache& settings, std::string rotationsFolder, std::string userFolder, std::string logsFolder,
                      QWidget* pParent = nullptr);

    int DoModal() { return exec(); }
    void OnOK();

    CUiHooks m_ui = CUiHooks::Default();
    std::function<CTime()> Now = [] { return CTime::GetCurrentTime(); };
    QLineEdit* m_pRotations;
    QLineEdit* m_pOldFolder;
    QLineEdit* m_pNewFolder;
    QLineEdit* m_pBackupFolder;
    QLabel* m_pStatus;
    // The report of the last run.
    std::string m_strReportPath;

private:
    CIniCache& m_settings;
    std::string m_strLogsFolder;
};
