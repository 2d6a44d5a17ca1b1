#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLineEdit;

// "Stretch": shows the cut and its length and asks for the length it is to have, in seconds
// with up to three decimals.
class CStretchDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 676;
    static constexpr int IDC_FILE = 4290;
    static constexpr int IDC_CURRENT_LENGTH = 2672;
    static constexpr int IDC_DESIRED_LENGTH = 4067;
    static constexpr int IDC_HELP = 1522;

    explicit CStretchDlg(QWidget* pParent = nullptr);

    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    int DoModal();
    void OnOK();

    std::string m_strFile;          // in
    int64_t m_nCurrentLengthMs = 0; // in
    int64_t m_nDesiredLengthMs = 0; // in/out

    QLineEdit* m_pFile;
    QLineEdit* m_pCurrent;
    QLineEdit* m_pDesired;

private:
    CUiHooks m_hooks = CUiHooks::Default();
};
