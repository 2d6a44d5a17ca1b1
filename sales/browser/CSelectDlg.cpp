/*
 * Lets the user pick from a list of texts supplied by the caller. Both a single-selection and a
 * multi-selection list are created, but only the one for the chosen mode is filled and shown.
 * OnOK() reads that list into the public result fields, and a double click ends in OnOK() too.
 */
#include "sales/browser/CSelectDlg.h"

#include "sales/browser/SalesDialogRun.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

// m_items refers to the caller's vector, so that vector must outlive the dialog; a temporary
// passed here would be gone by the time OnOK() runs.
CSelectDlg::CSelectDlg(const std::string& title, const std::string& prompt, const std::vector<std::string>& items,
                       int nInitial, bool bMultiSelect, QWidget* pParent)
    : QDialog(pParent), m_items(items), m_bMultiSelect(bMultiSelect)
{
    setWindowTitle(QString::fromStdString(title));
    auto* pLayout = new QVBoxLayout(this);
    m_pPrompt = new QLabel(QString::fromStdString(prompt), this);
    m_pSingleList = new QListWidget(this);
    m_pSingleList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pMultiList = new QListWidget(this);
    m_pMultiList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pOldCalls = new QCheckBox("&Search Old Calls Files", this);
    m_pOldCalls->setVisible(false);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(m_pPrompt);
    pLayout->addWidget(m_pSingleList);
    pLayout->addWidget(m_pMultiList);
    pLayout->addWidget(m_pOldCalls);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CSelectDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pSingleList, &QListWidget::itemDoubleClicked, this, &CSelectDlg::OnItemDoubleClicked);
    connect(m_pMultiList, &QListWidget::itemDoubleClicked, this, &CSelectDlg::OnItemDoubleClicked);

    QListWidget* pShown = m_bMultiSelect ? m_pMultiList : m_pSingleList;
    (m_bMultiSelect ? m_pSingleList : m_pMultiList)->setVisible(false);
    for (const std::string& item : m_items)
        pShown->addItem(QString::fromStdString(item));
    // An extended-selection list takes no preselection.
    if (!m_bMultiSelect && nInitial >= 0 && nInitial < pShown->count())
        pShown->setCurrentRow(nInitial);
}

void CSelectDlg::ShowOldCallsCheck()
{
    m_bShowOldCalls = true;
    m_pOldCalls->setVisible(true);
}

// The flag decides again at each showing, so the box appears only if ShowOldCallsCheck() was
// called.
void CSelectDlg::showEvent(QShowEvent* pEvent)
{
    m_pOldCalls->setVisible(m_bShowOldCalls);
    QDialog::showEvent(pEvent);
}

int CSelectDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSelectDlg::OnOK()
{
    if (m_bMultiSelect)
    {
        // The count covers the whole list, the flags only its first kMaxFlags rows: with 1200 rows
        // all selected the count is 1200 and there are 1000 flags.
        m_nSelectedCount = static_cast<int>(m_pMultiList->selectedItems().size());
        const int nFlags = std::min(m_pMultiList->count(), kMaxFlags);
        m_selectedFlags.assign(static_cast<size_t>(nFlags), 0);
        for (int n = 0; n < nFlags; ++n)
            m_selectedFlags[static_cast<size_t>(n)] = m_pMultiList->item(n)->isSelected() ? 1 : 0;
    }
    else
    {
        const QList<QListWidgetItem*> selected = m_pSingleList->selectedItems();
        m_nSelected = selected.isEmpty() ? -1 : m_pSingleList->row(selected.front());
    }
    // In multi-select mode OnOK() leaves m_nSelected alone, at its default of -1, so no text is
    // taken there.
    if (m_nSelected >= 0 && m_nSelected < static_cast<int>(m_items.size()))
        m_strSelected = m_pSingleList->item(m_nSelected)->text().toStdString();
    m_bSearchOldCalls = m_pOldCalls->isChecked() ? 1 : 0;
    accept();
}

void CSelectDlg::OnItemDoubleClicked(QListWidgetItem* pItem)
{
    if (!pItem)
        return;
    // Makes the clicked row the selection that OnOK() reads. A multi-selection is taken as it
    // stands.
    if (!m_bMultiSelect)
        m_pSingleList->setCurrentItem(pItem);
    OnOK();
}
