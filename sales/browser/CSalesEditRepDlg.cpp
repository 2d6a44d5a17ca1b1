/*
 * Edits one sales rep of the store's configuration, or adds one. The constructor builds the form
 * and, when editing, loads the rep at the given index. OK builds a complete new record from the
 * edits and puts it over the old one or at the end of the list. Until then the store is untouched,
 * so Cancel needs no undo. The dialog holds a reference to the store, which must outlive it.
 */
#include "sales/browser/CSalesEditRepDlg.h"

#include "sales/CSalesItem.h"
#include "sales/browser/SalesDialogRun.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

CSalesEditRepDlg::CSalesEditRepDlg(CSalesItem& store, int nIndex, bool bEditing, QWidget* pParent)
    : QDialog(pParent), m_store(store), m_nIndex(nIndex), m_bEditing(bEditing)
{
    setWindowTitle("Edit Sales Rep");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pInitials = new QLineEdit(this);
    m_pInitials->setMaxLength(static_cast<int>(SalesRep::kInitialsLength));
    m_pName = new QLineEdit(this);
    m_pName->setMaxLength(kMaxNameLength);
    pForm->addRow("Rep Initials", m_pInitials);
    pForm->addRow("Rep Name", m_pName);
    pLayout->addLayout(pForm);
    auto* pGroup = new QGroupBox("Sales Quotas", this);
    auto* pQuotaForm = new QFormLayout(pGroup);
    const char* months[] = {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                            "October", "November", "December"};
    for (size_t n = 0; n < m_quotas.size(); ++n)
    {
        m_quotas[n] = new QLineEdit(pGroup);
        // Accepts an empty text or up to nine digits. The largest entry, 999999999, still fits a
        // 32-bit int, so the conversion on OK cannot overflow. The edit owns its validator.
        m_quotas[n]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), m_quotas[n]));
        pQuotaForm->addRow(months[n], m_quotas[n]);
    }
    pLayout->addWidget(pGroup);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesEditRepDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);

    const std::vector<SalesRep>& reps = m_store.GetConfig().m_reps;
    // An index outside the list leaves the form empty, and OK then adds a rep even though editing
    // was asked for.
    if (m_bEditing && m_nIndex >= 0 && m_nIndex < static_cast<int>(reps.size()))
    {
        const SalesRep& rep = reps[static_cast<size_t>(m_nIndex)];
        m_pInitials->setText(QString::fromStdString(rep.strInitials));
        m_pName->setText(QString::fromStdString(rep.strAlias));
        // Position n is the same month in the labels, the edits and nQuotas, with January at 0.
        for (size_t n = 0; n < m_quotas.size(); ++n)
            m_quotas[n]->setText(QString::number(rep.nQuotas[n]));
    }
}

int CSalesEditRepDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesEditRepDlg::OnOK()
{
    // Initials are the only required entry. They are not compared with those of other reps, so a
    // duplicate is accepted.
    const std::string initials = m_pInitials->text().left(SalesRep::kInitialsLength).toStdString();
    if (initials.empty())
    {
        ShowSalesMessage("You must enter sales rep initials");
        m_pInitials->setFocus();
        return;
    }
    std::vector<SalesRep>& reps = m_store.GetConfig().m_reps;
    SalesRep rep;
    rep.strInitials = initials;
    rep.strAlias = m_pName->text().left(kMaxNameLength).toStdString();
    // toInt gives 0 for an empty text, so a quota left blank is stored as 0.
    for (size_t n = 0; n < m_quotas.size(); ++n)
        rep.nQuotas[n] = m_quotas[n]->text().toInt();
    // The index is tested again, against the list as it is now, before it is used to overwrite an
    // entry.
    if (m_bEditing && m_nIndex >= 0 && m_nIndex < static_cast<int>(reps.size()))
        reps[static_cast<size_t>(m_nIndex)] = rep;
    else
        reps.push_back(rep);
    accept();
}
