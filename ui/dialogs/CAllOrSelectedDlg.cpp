#include "ui/dialogs/CAllOrSelectedDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAllOrSelectedDlg::CAllOrSelectedDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("All or Selected");
    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pAll = pButtons->addButton("All Files", QDialogButtonBox::AcceptRole);
    QPushButton* pSelected = pButtons->addButton("Selected Files", QDialogButtonBox::AcceptRole);
    pButtons->addButton(QDialogButtonBox::Cancel);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    SetControlId(pAll, IDC_ALL_FILES);
    SetControlId(pSelected, IDC_SELECTED_FILES);
    connect(pAll, &QPushButton::clicked, this, [this] { done(IDC_ALL_FILES); });
    connect(pSelected, &QPushButton::clicked, this, [this] { done(IDC_SELECTED_FILES); });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this,
            [this]
            {
                if (m_hooks.ShowHelpTopic)
                    m_hooks.ShowHelpTopic("AllOrSelectedDlg");
            });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Which files do you wish to operate on?", this));
    pLayout->addWidget(pButtons);
}

int CAllOrSelectedDlg::DoModal()
{
    const int result = exec();
    return result == IDC_ALL_FILES || result == IDC_SELECTED_FILES ? result : IDCANCEL;
}
