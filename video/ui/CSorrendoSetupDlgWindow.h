#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CSorrendoSetupDlg;
class QLineEdit;

// The window of "Sorrendo Setup": the two addresses and ports of a deck's playout servers.
class CSorrendoSetupDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CSorrendoSetupDlgWindow(CSorrendoSetupDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QLineEdit* m_pPrimaryIp;
    QLineEdit* m_pPrimaryPort;
    QLineEdit* m_pSecondaryIp;
    QLineEdit* m_pSecondaryPort;

private:
    void OnOK();

    CSorrendoSetupDlg& m_dialog;
};
