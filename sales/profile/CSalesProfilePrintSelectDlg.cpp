/*
 * Lets the user tick the sections to print and hands the choice on as a ProfilePrintSelection. The
 * constructor makes one box per section with consecutive ids, so that box index, id and caption
 * all follow one order. OK copies the boxes into the public flags and closes the dialog;
 * GetSelection reads those flags and not the boxes, so it has to be called after OK.
 */
#include "sales/profile/CSalesProfilePrintSelectDlg.h"

#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Same order as the ids from IDC_DECISION_MAKER_INFO on and as m_bSections; moving an entry here
// alone would put a caption on another section's box.
const char* const kSectionTexts[CSalesProfilePrintSelectDlg::kSectionBoxes] = {
    "Decision Maker Info",
    "Decision Maker Family Info",
    "Decision Maker Lifestyle Info",
    "Decision Maker Professional Organizations",
    "Demographics/Needs Assesment",
    "Budget Planning",
    "Misc. Info",
};
} // namespace

CSalesProfilePrintSelectDlg::CSalesProfilePrintSelectDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Sales Profile Print Selection");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox("Page Selection", this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    for (int n = 0; n < kSectionBoxes; ++n)
    {
        auto* pBox = new QCheckBox(kSectionTexts[n], pGroup);
        SetControlId(pBox, IDC_DECISION_MAKER_INFO + n);
        pGroupLayout->addWidget(pBox);
        m_boxes[static_cast<size_t>(n)] = pBox;
    }
    auto* pSelect = new QHBoxLayout;
    auto* pAll = new QPushButton("Select &All", pGroup);
    auto* pNone = new QPushButton("&Deselect All", pGroup);
    SetControlId(pAll, IDC_SELECT_ALL);
    SetControlId(pNone, IDC_DESELECT_ALL);
    // Neither button may become the default one, so that Enter keeps meaning OK.
    pAll->setAutoDefault(false);
    pNone->setAutoDefault(false);
    connect(pAll, &QPushButton::clicked, this, [this] { OnSelectAll(true); });
    connect(pNone, &QPushButton::clicked, this, [this] { OnSelectAll(false); });
    pSelect->addWidget(pAll);
    pSelect->addWidget(pNone);
    pGroupLayout->addLayout(pSelect);
    pLayout->addWidget(pGroup);
    m_pEvenIfBlank = new QCheckBox("Print Pages Even if Blank", this);
    SetControlId(m_pEvenIfBlank, IDC_EVEN_IF_BLANK);
    pLayout->addWidget(m_pEvenIfBlank);
    auto* pButtons = new QHBoxLayout;
    auto* pOk = new QPushButton("OK", this);
    auto* pCancel = new QPushButton("Cancel", this);
    SetControlId(pOk, 1);
    SetControlId(pCancel, 2);
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &CSalesProfilePrintSelectDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
}

QCheckBox* CSalesProfilePrintSelectDlg::GetBox(int nId) const
{
    if (nId == IDC_EVEN_IF_BLANK)
        return m_pEvenIfBlank;
    // The id's distance from the first section id is the box's index: 1389 - 1387 = 2, the third
    // box. Ids outside the seven give nullptr.
    const int n = nId - IDC_DECISION_MAKER_INFO;
    return n >= 0 && n < kSectionBoxes ? m_boxes[static_cast<size_t>(n)] : nullptr;
}

// Covers the section boxes only; "Print Pages Even if Blank" keeps its state.
void CSalesProfilePrintSelectDlg::OnSelectAll(bool bChecked)
{
    for (QCheckBox* pBox : m_boxes)
        pBox->setChecked(bChecked);
}

void CSalesProfilePrintSelectDlg::OnOK()
{
    // Worked out afresh at each OK, from the sections alone: the box for blank pages does not
    // count as a selection. Cancel bypasses this method and leaves the flags as they were.
    m_bAnySelected = false;
    for (size_t n = 0; n < m_boxes.size(); ++n)
    {
        m_bSections[n] = m_boxes[n]->isChecked();
        m_bAnySelected = m_bAnySelected || m_bSections[n];
    }
    m_bEvenIfBlank = m_pEvenIfBlank->isChecked();
    accept();
}

// Translates the dialog's order into the printout's own section indexes. A new section needs its
// line here as well as a caption, an id and a higher kSectionBoxes.
ProfilePrintSelection CSalesProfilePrintSelectDlg::GetSelection() const
{
    ProfilePrintSelection selection;
    selection.sections[kPrintDecisionMakerInfo] = m_bSections[0];
    selection.sections[kPrintDecisionMakerFamily] = m_bSections[1];
    selection.sections[kPrintDecisionMakerLifestyle] = m_bSections[2];
    selection.sections[kPrintDecisionMakerProfOrgs] = m_bSections[3];
    selection.sections[kPrintDemographicsNeeds] = m_bSections[4];
    selection.sections[kPrintBudget] = m_bSections[5];
    selection.sections[kPrintMisc] = m_bSections[6];
    selection.bEvenIfBlank = m_bEvenIfBlank;
    return selection;
}
