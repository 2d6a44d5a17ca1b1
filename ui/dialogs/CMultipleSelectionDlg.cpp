/*
 * Lets the user pick several strings from a list and hands them back as one. The first show fills
 * the list from m_items, and OnOK joins the selected rows into m_strSelection, which Cancel leaves
 * alone.
 */
#include "ui/dialogs/CMultipleSelectionDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

CMultipleSelectionDlg::CMultipleSelectionDlg(QWidget* pParent) : QDialog(pParent), m_pList(new QListWidget(this))
{
    setWindowTitle("Multiple Selection");
    SetControlId(m_pList, IDC_SELECTION_LIST);
    // In this mode a click toggles one row and keeps the others selected, with no Ctrl key needed.
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CMultipleSelectionDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList);
    pLayout->addWidget(pButtons);
}

int CMultipleSelectionDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CMultipleSelectionDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pList->clear();
        for (const std::string& item : m_items)
            m_pList->addItem(QString::fromStdString(item));
    }
    QDialog::showEvent(pEvent);
}

void CMultipleSelectionDlg::OnOK()
{
    // Starts afresh, so text left by the caller or an earlier OK does not end up in the result.
    // With no row selected it stays empty and the dialog still accepts.
    m_strSelection.clear();
    for (int row = 0; row < m_pList->count(); ++row)
    {
        if (!m_pList->item(row)->isSelected())
            continue;
        // Rows A and C of A, B, C give "A,C". A comma inside an item is not escaped, so such an
        // item cannot be told from two.
        if (!m_strSelection.empty())
            m_strSelection += ",";
        m_strSelection += m_pList->item(row)->text().toStdString();
    }
    accept();
}
