/*
 * Builds a dialog's label and value widgets once in the constructor and fills them from public
 * members each time it is run. The caller sets the title and lines first, then calls DoModal,
 * which copies them into the widgets before handing the dialog to RunSalesDialog.
 */
#include "sales/window/CStatusDisplay.h"

#include "sales/browser/SalesDialogRun.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

CStatusDisplay::CStatusDisplay(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Status");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    for (int n = 0; n < kLineCount; ++n)
    {
        m_labels[static_cast<size_t>(n)] = new QLabel(this);
        m_values[static_cast<size_t>(n)] = new QLabel(this);
        // Names take two numbers per line: for n = 2 the label is static2560 and the value
        // static2561.
        m_labels[static_cast<size_t>(n)]->setObjectName(QString("static%1").arg(IDC_FIRST_LABEL + 2 * n));
        m_values[static_cast<size_t>(n)]->setObjectName(QString("static%1").arg(IDC_FIRST_LABEL + 2 * n + 1));
        pGrid->addWidget(m_labels[static_cast<size_t>(n)], n, 0);
        pGrid->addWidget(m_values[static_cast<size_t>(n)], n, 1);
    }
    pLayout->addLayout(pGrid);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(pBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    pLayout->addWidget(pBox);
}

int CStatusDisplay::DoModal()
{
    OnInitDialog();
    return RunSalesDialog(*this);
}

void CStatusDisplay::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(m_strTitle));
    for (int n = 0; n < kLineCount; ++n)
    {
        const auto& [label, value] = m_lines[static_cast<size_t>(n)];
        m_labels[static_cast<size_t>(n)]->setText(QString::fromStdString(label));
        m_values[static_cast<size_t>(n)]->setText(QString::fromStdString(value));
        // Set in both directions, so a line hidden in one run comes back when a reused dialog gets
        // a label for it.
        m_labels[static_cast<size_t>(n)]->setVisible(!label.empty());
        m_values[static_cast<size_t>(n)]->setVisible(!label.empty());
    }
}
