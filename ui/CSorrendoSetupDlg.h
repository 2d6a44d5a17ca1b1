#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QLineEdit;

// "Sorrendo Setup": a deck's primary and secondary playout servers, address and port each.
// Nothing is checked: an empty address and port 0 are taken as they are.
class CSorrendoSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 575;
    static constexpr int IDC_PRIMARY_ADDRESS = 1327;
    static constexpr int IDC_PRIMARY_PORT = 1328;
    static constexpr int IDC_SECONDARY_ADDRESS = 1329;
    static constexpr int IDC_SECONDARY_PORT = 1330;
    static constexpr int IDC_HELP = 1522;

    explicit CSorrendoSetupDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }

    std::string m_strPrimaryAddress; // in/out
    int m_nPrimaryPort = 0;          // in/out
    std::string m_strSecondaryAddress;
    int m_nSecondaryPort = 0;

    QLineEdit* m_pPrimaryAddress;
    QLineEdit* m_pPrimaryPort;
    QLineEdit* m_pSecondaryAddress;
    QLineEdit* m_pSecondaryPort;

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    CUiHooks m_hooks = CUiHooks::Default();
    bool m_bInitialised = false;
};
