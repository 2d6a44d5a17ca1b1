#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QListWidget;

// "ACM Drivers": shows the driver list, one line an entry, for support.
class CDisplayAcmDriversDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 316;
    static constexpr int IDC_LIST = 1332;
    static constexpr int IDC_HELP = 1524;

    explicit CDisplayAcmDriversDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // Fills the list from the text: each piece ended by "\r\n" is an entry; an unended tail is not.
    void OnInitDialog();

    std::string m_strList;
    QListWidget* m_pList;

private:
    CUiHooks m_hooks = CUiHooks::Default();
};
