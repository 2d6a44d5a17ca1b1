/*
 * Collects one search text per account field and stores them in the caller's show spec on OK. The
 * edits are created from a label table and read back by enum value, so position ties the two
 * together. Cancel leaves the spec as it was. The dialog does not set nAdvancedSearch; turning the
 * search on is left to its user.
 */
#include "sales/browser/CSalesEnhancedSearchDlg.h"

#include "sales/SalesShowSelection.h"
#include "sales/browser/CSalesTxtSearchDlg.h"
#include "sales/browser/SalesDialogRun.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSalesEnhancedSearchDlg::CSalesEnhancedSearchDlg(ShowSpec& spec, QWidget* pParent) : QDialog(pParent), m_spec(spec)
{
    setWindowTitle("Advanced Text Search");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    // The rows must stand in the order of the Field enum, State before City included: edit n is
    // created from row n but read by enum value. The number only goes into the object name, such
    // as "edit1604".
    const std::array<std::pair<const char*, int>, kFieldCount> labels = {{
        {"Account Name", 1604}, {"Account ID", 1317}, {"Contact Name", 1388}, {"Address 1", 1326},
        {"Address 2", 1327},    {"State", 1329},      {"City", 1318},         {"Zip", 1320},
        {"Phone Number", 1726}, {"Fax Number", 1672}, {"E-Mail", 1322},       {"Summary Notes", 1408},
    }};
    for (size_t n = 0; n < labels.size(); ++n)
    {
        m_edits[n] = new QLineEdit(this);
        m_edits[n]->setObjectName(QString("edit%1").arg(labels[n].second));
        pForm->addRow(labels[n].first, m_edits[n]);
    }
    pLayout->addLayout(pForm);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pBox->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pHelp, &QPushButton::clicked, this, [] { ShowSalesHelp("SalesEnhancedSearchDlg"); });
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesEnhancedSearchDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);
}

int CSalesEnhancedSearchDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// Each criterion is cut to the size of the account field it is looked for in.
void CSalesEnhancedSearchDlg::OnOK()
{
    // Every edit is copied, empty ones too, so OK clears criteria left from an earlier search. The
    // business code and contact title have no edit here and keep their texts.
    auto text = [this](Field field) { return m_edits[field]->text().toStdString(); };
    SalesFieldSearch& search = m_spec.fieldSearch;
    search.strAccountName = text(kAccountName);
    search.strAccountId = text(kAccountId);
    search.strContactName = text(kContactName);
    search.strAddress1 = text(kAddress1);
    search.strAddress2 = text(kAddress2);
    search.strState = text(kState);
    search.strCity = text(kCity);
    search.strZip = text(kZip);
    search.strPhone = RemovePhonePunctuation(text(kPhone));
    search.strFax = text(kFax);
    search.strEmail = text(kEmail);
    search.strSummaryNotes = text(kSummaryNotes);
    // Must come after the last assignment. The phone text has been through RemovePhonePunctuation
    // by then, so the cut applies to what is left.
    search.Bound();
    accept();
}
