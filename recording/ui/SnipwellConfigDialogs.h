#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class CTimeEdit;
class QCheckBox;
class QLineEdit;

// The clip recorder's set-up dialogs: the caller fills the members, runs the dialog and reads
// them back after OK.

// Dialog 651 "Configure Clip Button": the clip's output name and length.
class CSnipwellClipConfigDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 651;
    static constexpr int IDC_NAME = 3987;
    static constexpr int IDC_LENGTH = 1388;
    static constexpr int IDC_HELP = 1522;

    explicit CSnipwellClipConfigDlg(QWidget* pParent = nullptr);
    int DoModal();

    std::string m_strName;
    int64_t m_nLengthMs = 0;
    std::function<void(const std::string& topic)> m_showHelp;

    QLineEdit* m_pName;
    CTimeEdit* m_pLength;
};

// Dialog 652: the master file's name and length and the three clip options.
class CSnipwellMasterConfigDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 652;
    static constexpr int IDC_NAME = 3988;
    static constexpr int IDC_LENGTH = 3989;
    static constexpr int IDC_WRITE_RECORD_PATH = 1387;
    static constexpr int IDC_WRITE_CLIP_PATHS = 1388;
    static constexpr int IDC_AUTO_LOAD = 1389;
    static constexpr int IDC_HELP = 1522;

    explicit CSnipwellMasterConfigDlg(QWidget* pParent = nullptr);
    int DoModal();

    std::string m_strMasterFile;
    int64_t m_nLengthMs = 0;
    bool m_bWriteRecordPath = false;
    bool m_bWriteClipPaths = false;
    bool m_bAutoLoad = false;
    std::function<void(const std::string& topic)> m_showHelp;

    QLineEdit* m_pName;
    CTimeEdit* m_pLength;
    QCheckBox* m_pWriteRecordPath;
    QCheckBox* m_pWriteClipPaths;
    QCheckBox* m_pAutoLoad;
};

// Dialog 718 "Snipwell Change Title Bar Name".
class CSnipwellWindowTitleDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 718;
    static constexpr int IDC_TITLE = 4199;

    explicit CSnipwellWindowTitleDialog(QWidget* pParent = nullptr);
    int DoModal();

    std::string m_strTitle;
    QLineEdit* m_pTitle;
};

// Shows a length in the set-up dialogs' "%02d:%02d:%02d" fields; longer than the field holds
// shows its largest value.
void ShowLengthMs(CTimeEdit& edit, int64_t nLengthMs);
