/*
 * Asks how many lines of notes go into a report and from which end they are taken. DoModal() runs
 * the form and OnOK() turns the controls into m_nFromTop and m_nLines, which the caller reads
 * after an accepted run. Cancel goes straight to reject(), so both keep their earlier values.
 */
#include "sales/browser/CSalesReportNotesOptionsDlg.h"

#include "sales/browser/SalesDialogRun.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

CSalesReportNotesOptionsDlg::CSalesReportNotesOptionsDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Do you wish to have Notes data in the report?");
    auto* pLayout = new QVBoxLayout(this);
    m_pFromTop = new QRadioButton("Extract From &Top", this);
    m_pFromBottom = new QRadioButton("Extract from &Bottom", this);
    m_pFromTop->setChecked(true);
    pLayout->addWidget(m_pFromTop);
    pLayout->addWidget(m_pFromBottom);
    pLayout->addWidget(new QLabel("Lines To Extract:", this));
    m_pLines = new QLineEdit("0", this);
    // Nine digits at most, so the largest entry, 999999999, still fits an int in OnOK(). Zero
    // digits are allowed so that the edit can be left blank.
    m_pLines->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), m_pLines));
    pLayout->addWidget(m_pLines);
    pLayout->addWidget(new QLabel(
        "Note: Leave Lines to Extract to 0 or blank if\nno data from the notes file is needed in the report", this));
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesReportNotesOptionsDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);
}

int CSalesReportNotesOptionsDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesReportNotesOptionsDlg::OnOK()
{
    m_nFromTop = m_pFromTop->isChecked() ? 1 : 0;
    bool bNumber = false;
    const int nLines = m_pLines->text().trimmed().toInt(&bNumber);
    // A blank edit fails toInt() and counts as 0, like a typed 0.
    m_nLines = bNumber && nLines > 0 ? nLines : 0;
    accept();
}
