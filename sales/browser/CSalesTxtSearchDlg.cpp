/*
 * Takes one search text for the show spec, or hands over to the field-by-field search. The spec
 * belongs to the caller and is held by reference, so it must outlive the dialog. OnOK() stores the
 * text in it; OnAdvanced() passes the same spec to a nested dialog and then closes this one with
 * the nested dialog's outcome.
 */
#include "sales/browser/CSalesTxtSearchDlg.h"

#include "sales/SalesShowSelection.h"
#include "sales/browser/CSalesEnhancedSearchDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/BuddyLabel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// "(212) 555-0100" becomes "212 5550100".
std::string RemovePhonePunctuation(const std::string& text)
{
    std::string result = text;
    std::erase_if(result, [](char c) { return c == '-' || c == '(' || c == ')'; });
    return result;
}

CSalesTxtSearchDlg::CSalesTxtSearchDlg(ShowSpec& spec, QWidget* pParent) : QDialog(pParent), m_spec(spec)
{
    setWindowTitle("Sales Text Search");
    auto* pLayout = new QVBoxLayout(this);
    m_pText = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("&Search Text", m_pText));
    pLayout->addWidget(m_pText);
    m_pPhone = new QCheckBox("&Phone Number Search", this);
    pLayout->addWidget(m_pPhone);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pAdvanced = pBox->addButton("&Advanced", QDialogButtonBox::ActionRole);
    QPushButton* pHelp = pBox->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pAdvanced, &QPushButton::clicked, this, &CSalesTxtSearchDlg::OnAdvanced);
    connect(pHelp, &QPushButton::clicked, this, [] { ShowSalesHelp("SalesTxtSrchDlg"); });
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesTxtSearchDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);
}

int CSalesTxtSearchDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesTxtSearchDlg::OnOK()
{
    std::string text = m_pText->text().toStdString();
    if (m_pPhone->isChecked())
        text = RemovePhonePunctuation(text);
    // The spec, the edit and m_strSearchText all get the same text, after any phone punctuation is
    // gone. An empty text is accepted too.
    m_spec.strSearchText = text;
    m_pText->setText(QString::fromStdString(text));
    m_strSearchText = text;
    accept();
}

void CSalesTxtSearchDlg::OnAdvanced()
{
    m_pText->clear();
    m_spec.nAdvancedSearch = 1;
    CSalesEnhancedSearchDlg advanced(m_spec, this);
    // Cancelling the nested dialog cancels this one as well; the user does not come back to the
    // simple search.
    if (advanced.DoModal() != QDialog::Accepted)
    {
        reject();
        return;
    }
    // The fields chosen in the nested dialog replace the single text, so no text may remain beside
    // them.
    m_strSearchText.clear();
    m_spec.strSearchText.clear();
    accept();
}
