#pragma once

#include <QDialog>

#include <string>

// "Audio Failed To Play": asks what to do about a file that would not play. DoModal returns the
// code of the button pressed; the caller does the playing.
class CAudioRetryExternalDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 699;
    static constexpr int IDC_FILE_NAME = 4290;
    static constexpr int IDC_TRY_AGAIN = 4116;
    static constexpr int IDC_LOCAL_CACHE = 4119;
    static constexpr int IDC_ORIGINAL_PATH = 4118;
    static constexpr int IDC_DEFAULT_PATH = 4117;
    static constexpr int IDC_FORGET = 4064;
    // What "TRY AGAIN" returns.
    static constexpr int kTryAgain = 4;

    explicit CAudioRetryExternalDlg(QWidget* pParent = nullptr);

    int DoModal();

    std::string m_strFileName;

protected:
    void showEvent(QShowEvent* pEvent) override;
};
