#pragma once

#include "players/PresetGroupList.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class CMallowby2UserSetup;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QCheckBox;

// "Preset Group Selection": a defined group from the list, or any number 0..999 to add or jump
// to. The caller sets m_nGroup before and reads it after OK.
class CPresetGroupSelectionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 518;
    static constexpr int IDC_NUMBER = 2291;
    static constexpr int IDC_LIST = 2292;

    CPresetGroupSelectionDlg(std::function<std::string(int nGroup)> nameOf, QWidget* pParent = nullptr);

    void OnInitDialog();
    void SelectGroupInList();
    void OnNumberChange();
    void OnListSelChange();
    void accept() override;

    int m_nGroup = 0;
    bool m_bNumberActive = false;
    std::vector<PRESET_GROUP_ENTRY> m_entries;
    QListWidget* m_pList;
    QSpinBox* m_pNumber;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    std::function<std::string(int)> m_nameOf;
    bool m_bInitialised = false;
};

// "User Setup": the logging-in user's folders, show names and default group, with Copy from
// another user's file.
class CMallowby2UserSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 547;

    CMallowby2UserSetupDlg(CMallowby2UserSetup& setup, QWidget* pParent = nullptr);

    void OnCopy();
    // Browse for the Songs (0), Spots (1) or News (2) folder.
    void OnBrowse(size_t nPath);
    void accept() override;
    std::function<void()> ShowHelp;
    // The folder dialog, started on the folder; false when cancelled.
    std::function<bool(std::string& folder)> BrowseFolder;

    QLineEdit* m_pCopyUser;
    QCheckBox* m_pCopyAudio;
    std::array<QLineEdit*, 3> m_pPaths{};
    std::array<QLineEdit*, 8> m_pShowNames{};
    QSpinBox* m_pDefaultGroup;

private:
    void ShowMembers();
    void ReadControls();

    CMallowby2UserSetup& m_setup;
};
