#pragma once

#include <QDialog>

class QCheckBox;

// "MediaLog Setup": whether the media log picks up the folder's changes when it first shows a
// folder and when a folder is selected, or shows the index as the last refresh left it.
class CMediaLogSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 1552;
    static constexpr int IDC_REFRESH_AT_INITIAL_DISPLAY = 1387;
    static constexpr int IDC_REFRESH_AT_SELECT_FOLDER = 1388;
    static constexpr int IDC_HELP = 1594;

    explicit CMediaLogSetupDlg(QWidget* pParent = nullptr);

    int DoModal() { return exec(); }
    void OnOK();

    QCheckBox* m_pInitialDisplay;
    QCheckBox* m_pSelectFolder;
};
