/*
 * Declares a dialog that takes its device names at construction and leaves the chosen row in a
 * public member for the caller to read after DoModal.
 */
#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

// "Select Audioboard": picks a recording device; the result is its 0-based number.
class CAudioBoardsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 259;
    static constexpr int IDC_LIST = 1118;
    static constexpr int IDC_HELP = 1524;

    explicit CAudioBoardsDlg(std::vector<std::string> inputDevices, QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    void OnInitDialog();

    // Written only on OK, and still -1 if no row was current or selected.
    int m_nSelected = -1;
    QListWidget* m_pList;

public slots:
    void OnOK();

private:
    std::vector<std::string> m_arrInputDevices;
    CUiHooks m_hooks = CUiHooks::Default();
};
