#pragma once

#include <QDialog>

#include <array>
#include <string>

class CIniCache;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Which of the ingest dialog's four ways to end are offered ([Ingest] "Button Enable ...").
struct INGEST_BUTTONS
{
    bool bIngestAndUpdate = true;
    bool bIngestNoUpdate = true;
    bool bIngestAllFiles = true;
    bool bAssignPlaceHolder = false;
};

// "Ingest": the source file and output folders of an ingest; ends with the id of the button
// that chose the kind of ingest (2686 to 2689), or Cancel. The prescan choice is stored in
// [Ingest] "PrescanFile" only by those buttons.
class CIngestDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 604;
    static constexpr int IDC_FROM = 2678;
    static constexpr int IDC_TO = 2680;
    static constexpr int IDC_PRESCAN = 4084;
    static constexpr int IDC_HELP = 1594;

    CIngestDlg(CIniCache& settings, const INGEST_BUTTONS& buttons);

    int DoModal();
    // Reads the prescan choice and shows the buttons the settings offer.
    void OnInitDialog();

    std::string m_strFrom;
    std::string m_strTo;
    int m_nPrescan = 0;

    QLineEdit* m_pFrom = nullptr;
    QLineEdit* m_pTo = nullptr;
    QCheckBox* m_pPrescan = nullptr;
    std::array<QPushButton*, 4> m_buttons{}; // 2686 to 2689
    QPushButton* m_pCancel = nullptr;

private:
    void OnAction(int nId);

    CIniCache& m_settings;
    INGEST_BUTTONS m_enabled;
};
