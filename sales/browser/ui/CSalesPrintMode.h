#pragma once

#include <QDialog>

#include <map>
#include <string>

class QCheckBox;
class QRadioButton;

// "Print Options" (or "Save-as Options"): which of the browser's prints to make, and whether of
// the selected rows only.
class CSalesPrintMode : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 409;
    static constexpr int IDC_SIMPLE = 1513;
    static constexpr int IDC_BROWSER = 1670;
    static constexpr int IDC_DETAILED = 1669;
    static constexpr int IDC_SELECTED_ONLY = 1387;
    static constexpr int IDC_HELP = 1524;

    CSalesPrintMode(bool bSelectedOnly, const std::string& caption, QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();

    QRadioButton* GetModeButton(int nId) const;
    QCheckBox* GetSelectedOnlyBox() const { return m_pSelectedOnly; }

    // After OK: SalesBrowserPrints::Mode and the check box.
    int m_nMode;
    bool m_bSelectedOnly;

private:
    std::map<int, QRadioButton*> m_modes;
    QCheckBox* m_pSelectedOnly = nullptr;
};
