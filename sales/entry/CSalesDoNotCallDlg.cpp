/*
 * Asks in which of three ways a number is to be blocked and leaves the index of the checked radio
 * button in m_nChoice, to be read after DoModal has returned.
 */
#include "sales/entry/CSalesDoNotCallDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/ControlId.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CSalesDoNotCallDlg::CSalesDoNotCallDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Block Number");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("How should the number be blocked?", this));
    const char* captions[] = {"Do Not &Call", "&Bad Number", "&Protect"};
    const int ids[] = {1513, 1514, 1515};
    auto* pGroup = new QButtonGroup(this);
    for (int n = 0; n < 3; ++n)
    {
        m_choices[n] = new QRadioButton(captions[n], this);
        SetControlId(m_choices[n], ids[n]);
        // The group id equals the position in m_choices, and OnOK reports that position, so
        // reordering the captions changes what a caller reads from m_nChoice.
        pGroup->addButton(m_choices[n], n);
        pLayout->addWidget(m_choices[n]);
    }
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pBox);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesDoNotCallDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CSalesDoNotCallDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesDoNotCallDlg::OnOK()
{
    // No button is checked when the dialog opens and OK accepts regardless, so -1 can reach the
    // caller.
    m_nChoice = -1;
    for (int n = 0; n < 3; ++n)
        if (m_choices[n]->isChecked())
            m_nChoice = n;
    accept();
}
