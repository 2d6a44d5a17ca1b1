#pragma once

#include "library/FileSelectFlags.h"

#include <QDialog>

class CIniCache;
class QCheckBox;

// "FileSelect Setup": when the chooser reads a folder afresh. OK stores the four choices
// program-wide and in [Automation] of the user's settings file at once.
class CFileSelectSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 564;
    static constexpr int IDC_PICKUP_ALWAYS = 1387;
    static constexpr int IDC_PICKUP_ON_SELECT = 1388;
    static constexpr int IDC_PICKUP_ON_FILTER = 1389;
    static constexpr int IDC_USER_FONT = 1390;
    static constexpr int IDC_DISPLAY_EVERY_TIME = 1391;

    CFileSelectSetupDlg(CIniCache& settings, FILE_SELECT_FLAGS& flags, QWidget* pParent = nullptr);

    int DoModal();

private:
    void OnDisplayEveryTime();
    void OnPickupAlways();
    void OnOK();

    CIniCache& m_settings;
    FILE_SELECT_FLAGS& m_flags;
    QCheckBox* m_pDisplayEveryTime;
    QCheckBox* m_pAlways;
    QCheckBox* m_pOnSelect;
    QCheckBox* m_pOnFilter;
    QCheckBox* m_pUserFont;
};
