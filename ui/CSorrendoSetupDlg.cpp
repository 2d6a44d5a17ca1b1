/*
 * A modal dialog that edits two pairs of address and port. The caller fills the public value
 * members, runs DoModal and reads them back. The first showing copies the values into the edits
 * and OnOK copies the edits back, so a cancelled dialog leaves the values as they were.
 */
#include "ui/CSorrendoSetupDlg.h"

#include "ui/ControlId.h"
#include "ui/DialogResult.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace
{
// Nine digits always fit the 32-bit port value.
constexpr int kPortDigits = 9;

QLineEdit* NewPortEdit(QWidget* pParent)
{
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setMaxLength(kPortDigits);
    // The pattern also accepts an empty field, which OnOK reads as port 0.
    pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), pEdit));
    return pEdit;
}
} // namespace

CSorrendoSetupDlg::CSorrendoSetupDlg(QWidget* pParent)
    : QDialog(pParent), m_pPrimaryAddress(new QLineEdit(this)), m_pPrimaryPort(NewPortEdit(this)),
      m_pSecondaryAddress(new QLineEdit(this)), m_pSecondaryPort(NewPortEdit(this))
{
    setWindowTitle("Sorrendo Setup");
    SetControlId(m_pPrimaryAddress, IDC_PRIMARY_ADDRESS);
    SetControlId(m_pPrimaryPort, IDC_PRIMARY_PORT);
    SetControlId(m_pSecondaryAddress, IDC_SECONDARY_ADDRESS);
    SetControlId(m_pSecondaryPort, IDC_SECONDARY_PORT);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    SetControlId(pHelp, IDC_HELP);
    // OK goes through OnOK and not straight to accept(), because the edits have to be stored
    // first.
    connect(pButtons, &QDialogButtonBox::accepted, this, &CSorrendoSetupDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        // The hook is looked up at the click, so hooks set after construction take effect; an
        // empty one makes the button do nothing.
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("SorrendoSetupDlg");
    });
    auto* pLayout = new QFormLayout(this);
    pLayout->addRow("Primary Playout Destination &IP:", m_pPrimaryAddress);
    pLayout->addRow("Primary Playout Destination &Port:", m_pPrimaryPort);
    pLayout->addRow("&Secondary Playout Destination IP:", m_pSecondaryAddress);
    pLayout->addRow("S&econdary Playout Destination Port:", m_pSecondaryPort);
    pLayout->addRow(pButtons);
}

int CSorrendoSetupDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CSorrendoSetupDlg::showEvent(QShowEvent* pEvent)
{
    // A dialog can receive more than one show event, and filling the edits again would overwrite
    // what the user has typed. The flag is not reset, so the values must be set before the first
    // showing.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pPrimaryAddress->setText(QString::fromStdString(m_strPrimaryAddress));
        m_pPrimaryPort->setText(QString::number(m_nPrimaryPort));
        m_pSecondaryAddress->setText(QString::fromStdString(m_strSecondaryAddress));
        m_pSecondaryPort->setText(QString::number(m_nSecondaryPort));
    }
    QDialog::showEvent(pEvent);
}

void CSorrendoSetupDlg::OnOK()
{
    m_strPrimaryAddress = m_pPrimaryAddress->text().toStdString();
    m_nPrimaryPort = m_pPrimaryPort->text().toInt();
    m_strSecondaryAddress = m_pSecondaryAddress->text().toStdString();
    m_nSecondaryPort = m_pSecondaryPort->text().toInt();
    // Comes last, since it ends the exec() in DoModal and the caller then reads the members.
    accept();
}
