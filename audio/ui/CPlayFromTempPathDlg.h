#pragma once

#include "ui/CUiHooks.h"
#include "ui/dialogs/FolderDialogContext.h"

#include <QDialog>

#include <functional>
#include <string>

class CIniCache;
class QCheckBox;
class QLineEdit;

// "Play From Temp Path": whether the notepads and the on-air screen copy audio to a local folder
// before playing it, and which folders. The caller loads the four members from the application's
// fields, runs it, and on IDOK copies them back; OK has already written them to the settings.
class CPlayFromTempPathDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 674;
    static constexpr int IDC_NOTEPAD_ENABLED = 1387;
    static constexpr int IDC_NOTEPAD_PATH = 1317;
    static constexpr int IDC_NOTEPAD_BROWSE = 1665;
    static constexpr int IDC_ONAIR_ENABLED = 4085;
    static constexpr int IDC_ONAIR_PATH = 1318;
    static constexpr int IDC_ONAIR_BROWSE = 1666;
    static constexpr int IDC_HELP = 1522;
    static constexpr const char* kSection = "Fennimar32 - Vorlund32";

    CPlayFromTempPathDlg(CIniCache& settings, QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    void OnInitDialog();

    int m_bPlayFromTempPath = 0;
    std::string m_strAudioTempPath;
    int m_bPlayFromTempPathOnAir = 0;
    std::string m_strAudioTempPathOnAir;

    // The application's test of a folder against the custom folders (inside, equal or above).
    std::function<bool(const std::string& folder)> m_isSharedWithCustomFolder;
    // The folder choosers: the full tree with "Advanced Navigation", else the custom folders.
    bool m_bAdvancedNavigation = false;
    FOLDER_DIALOG_CONTEXT m_folderContext;
    // Runs the chooser; true with the folder taken. Tests replace it.
    std::function<bool(std::string& folder)> m_chooseFolder;

    QCheckBox* m_pNotepadEnabled;
    QLineEdit* m_pNotepadPath;
    QCheckBox* m_pOnAirEnabled;
    QLineEdit* m_pOnAirPath;

public slots:
    void OnOK();
    void OnBrowse(QLineEdit* pEdit);

private:
    bool ChooseFolder(std::string& folder);
    bool IsShared(const std::string& folder) const;

    CIniCache& m_settings;
    CUiHooks m_hooks = CUiHooks::Default();
};
