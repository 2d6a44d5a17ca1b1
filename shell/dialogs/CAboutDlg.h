#pragma once

#include "core/MakerAddresses.h"

#include <QDialog>

#include <string>

class CQVApp;
class QLabel;
class QPushButton;

// "About": the program's version, the video playout server's versions (asked for when the
// dialog opens, shown again when the answer arrives) and links to the maker.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 100,
        IDC_GOTO_WEBSITE = 1050,
        IDC_EMAIL_SUPPORT = 1051,
        IDC_EMAIL_SALES = 1052,
        IDC_VERSION = 1175,
        IDC_SERVER_PROGRAM_VERSION = 1176,
        IDC_SERVER_COMM_VERSION = 1177,
        IDC_COMM_VERSION_NEEDED = 1178,
        IDC_APP_TITLE = 1248,
        IDC_HD_RADIO = 3990,
    };
    static constexpr const char* kWebSite = kMakerWebSite;
    static constexpr const char* kSupportMail = kMakerSupportMail;
    static constexpr const char* kSalesMail = kMakerSalesMail;

    explicit CAboutDlg(CQVApp& app, QWidget* pParent = nullptr);

    // The playout server's versions as the application holds them now.
    void RefreshServerVersions();

    std::string m_strServerProgramVersion;
    std::string m_strServerCommVersion;
    std::string m_strHdRadio;

    QLabel* GetLabel(int nId) const;
    QPushButton* GetButton(int nId) const;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();
    QLabel* AddLabel(int nId);
    QPushButton* AddButton(const char* text, int nId, const char* target);

    CQVApp& m_app;
    bool m_bInitialised = false;
};
