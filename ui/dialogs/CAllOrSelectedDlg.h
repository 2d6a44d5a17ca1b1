#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

// "All or Selected": whether an operation takes every file or the selected ones.
class CAllOrSelectedDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 630;
    static constexpr int IDC_ALL_FILES = 1394;
    static constexpr int IDC_SELECTED_FILES = 1395;

    explicit CAllOrSelectedDlg(QWidget* pParent = nullptr);

    // IDC_ALL_FILES, IDC_SELECTED_FILES or IDCANCEL.
    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }

private:
    CUiHooks m_hooks = CUiHooks::Default();
};
