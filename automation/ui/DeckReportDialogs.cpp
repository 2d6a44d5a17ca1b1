/*
 * Holds two modal dialogs that ask for a range of deck lines, and the routine that sends lines to
 * a printer. DoModal copies the public members into the controls and runs the dialog; accept
 * copies the controls back, so the members change on OK and a cancelled dialog leaves them as they
 * were. The print dialog refuses numbers outside its range, while the other takes what was typed.
 */
#include "automation/ui/DeckReportDialogs.h"

#include "ui/CTextReportPrinter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{
constexpr int kFirstLine = 1;
constexpr int kLastLine = 2400;

// QDialog::accept is virtual, so OK runs the dialog's own override, which can return early and
// keep the window open.
QDialogButtonBox* AddButtons(QDialog* pDialog, QVBoxLayout* pLayout)
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    pLayout->addWidget(pButtons);
    return pButtons;
}

// The object name is the id in decimal, "2042" for 2042, so findChild can reach the field; the
// parent owns it.
QLineEdit* NewEdit(QWidget* pParent, int nId)
{
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setObjectName(QString::number(nId));
    return pEdit;
}
} // namespace

CAutomateSelectPrintLinesDlg::CAutomateSelectPrintLinesDlg(QWidget* pParent)
    : QDialog(pParent), m_pStart(NewEdit(this, 2042)), m_pEnd(NewEdit(this, 1388)),
      m_pSkips(new QCheckBox(QStringLiteral("&Print 'Skip' Lines"), this))
{
    setWindowTitle(QStringLiteral("Select Print Range"));
    m_pSkips->setObjectName(QStringLiteral("1387"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("Start Line:"), m_pStart);
    pForm->addRow(QStringLiteral("End Line:"), m_pEnd);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pSkips);
    AddButtons(this, pLayout);
}

// Returns 1 for OK and 2 for any other way of closing. Set the line members first: a start left at
// its default 0 is shown as 0, and OK refuses it.
int CAutomateSelectPrintLinesDlg::DoModal()
{
    m_pStart->setText(QString::number(m_nStartLine));
    m_pEnd->setText(QString::number(m_nEndLine));
    // Skip lines are left out unless asked for again each time.
    m_pSkips->setChecked(false);
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CAutomateSelectPrintLinesDlg::accept()
{
    // Both fields are checked before either is stored. With 5 and 2401, the second fails, its text
    // is selected for retyping, and the members keep their former values.
    for (QLineEdit* pEdit : {m_pStart, m_pEnd})
    {
        bool bNumber = false;
        const int nValue = pEdit->text().trimmed().toInt(&bNumber);
        if (!bNumber || nValue < kFirstLine || nValue > kLastLine)
        {
            if (m_hooks.MessageBox)
                m_hooks.MessageBox(
                    QStringLiteral("Please enter an integer between %1 and %2.").arg(kFirstLine).arg(kLastLine).toStdString());
            pEdit->setFocus();
            pEdit->selectAll();
            return;
        }
    }
    m_nStartLine = m_pStart->text().trimmed().toInt();
    m_nEndLine = m_pEnd->text().trimmed().toInt();
    m_bPrintSkips = m_pSkips->isChecked();
    QDialog::accept();
}

CAutomationLineSelectionDlg::CAutomationLineSelectionDlg(QWidget* pParent)
    : QDialog(pParent), m_pFirst(NewEdit(this, 4119)), m_pLast(NewEdit(this, 4120)),
      m_pSkips(new QCheckBox(QStringLiteral("&Include 'Skip' Lines"), this))
{
    setWindowTitle(QStringLiteral("Select The Lines To Include"));
    m_pSkips->setObjectName(QStringLiteral("4118"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("First Line:"), m_pFirst);
    pForm->addRow(QStringLiteral("Last Line:"), m_pLast);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pSkips);
    AddButtons(this, pLayout);
}

// Unlike the print dialog, this one shows the caller's m_bIncludeSkips, so the choice carries over
// between calls.
int CAutomationLineSelectionDlg::DoModal()
{
    m_pFirst->setText(QString::number(m_nFirstLine));
    m_pLast->setText(QString::number(m_nLastLine));
    m_pSkips->setChecked(m_bIncludeSkips);
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Text that is not an integer is stored as 0, because toInt returns 0 when it fails.
void CAutomationLineSelectionDlg::accept()
{
    m_nFirstLine = m_pFirst->text().trimmed().toInt();
    m_nLastLine = m_pLast->text().trimmed().toInt();
    m_bIncludeSkips = m_pSkips->isChecked();
    QDialog::accept();
}

bool PrintDeckLines(CTextReportPrinter& printer, const std::vector<std::string>& lines)
{
    // Zero means success for these calls, and StartDoc is not tried once OpenPrinter has failed.
    if (printer.OpenPrinter(nullptr) != 0 || printer.StartDoc() != 0)
        return false;
    const int nFontSet = printer.AddFontSet("Courier", 10, 16);
    printer.SetMargins(50, 130, 12, 10);
    printer.SetLineSpacing(2);
    if (printer.StartPage() != 0)
        return false;
    for (const std::string& line : lines)
        printer.PrintLine(nFontSet, line, 0, 0);
    printer.EndPage();
    return printer.EndDoc() == 0;
}
