#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QLineEdit;

// "RTF File Viewer Setup": where the text viewer's output goes, address and port.
class CRtfFileViewerSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 615;
    static constexpr int IDC_VIEWER_ADDRESS = 2695;
    static constexpr int IDC_VIEWER_PORT = 2696;

    explicit CRtfFileViewerSetupDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // The port as an integer of 0 to 65535; otherwise false with the message to show.
    static bool ParsePort(const std::string& text, int& nPort, std::string& message);

    std::string m_strAddress; // in/out
    int m_nPort = 0;          // in/out

    QLineEdit* m_pAddress;
    QLineEdit* m_pPort;

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    CUiHooks m_hooks = CUiHooks::Default();
    bool m_bInitialised = false;
};
