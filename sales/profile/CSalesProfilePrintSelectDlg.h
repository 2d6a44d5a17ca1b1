#pragma once

#include "sales/profile/ProfilePrintout.h"

#include <QDialog>

#include <array>

class QCheckBox;

// "Sales Profile Print Selection": which sections of the customer profile to print, and whether
// sections without data print all the same.
class CSalesProfilePrintSelectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 535;
    enum Control
    {
        IDC_DECISION_MAKER_INFO = 1387,
        IDC_FAMILY_INFO = 1388,
        IDC_LIFESTYLE_INFO = 1389,
        IDC_PROF_ORGS = 1390,
        IDC_DEMOGRAPHICS_NEEDS = 1391,
        IDC_BUDGET = 1392,
        IDC_MISC = 1393,
        IDC_EVEN_IF_BLANK = 1394,
        IDC_SELECT_ALL = 2501,
        IDC_DESELECT_ALL = 2502,
    };
    static constexpr int kSectionBoxes = 7;

    explicit CSalesProfilePrintSelectDlg(QWidget* pParent = nullptr);

    QCheckBox* GetBox(int nId) const;
    void OnSelectAll(bool bChecked);
    void OnOK();

    // The dialog's flags in its own order (1387 to 1393), set by OK.
    std::array<bool, kSectionBoxes> m_bSections{};
    bool m_bAnySelected = false;
    bool m_bEvenIfBlank = false;

    // The flags as the printout takes them.
    ProfilePrintSelection GetSelection() const;

private:
    std::array<QCheckBox*, kSectionBoxes> m_boxes{};
    QCheckBox* m_pEvenIfBlank = nullptr;
};
