/*
 * Edits a destination address and port held in public members. The first show copies them into the
 * fields, and OnOK copies them back once ParsePort has accepted the port text. A rejected port
 * keeps the dialog open with both members unchanged.
 */
#include "ui/dialogs/CRtfFileViewerSetupDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <charconv>

namespace
{
constexpr int kMinPort = 0;
constexpr int kMaxPort = 65535;
}

CRtfFileViewerSetupDlg::CRtfFileViewerSetupDlg(QWidget* pParent)
    : QDialog(pParent), m_pAddress(new QLineEdit(this)), m_pPort(new QLineEdit(this))
{
    setWindowTitle("RTF File Viewer Setup");
    SetControlId(m_pAddress, IDC_VIEWER_ADDRESS);
    SetControlId(m_pPort, IDC_VIEWER_PORT);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CRtfFileViewerSetupDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this,
            [this]
            {
                if (m_hooks.ShowHelpTopic)
                    m_hooks.ShowHelpTopic("RtfFileViewerSetupDlg");
            });
    auto* pLayout = new QFormLayout(this);
    pLayout->addRow("Destination address:", m_pAddress);
    pLayout->addRow("Destination port:", m_pPort);
    pLayout->addRow(pButtons);
}

int CRtfFileViewerSetupDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Trims blanks and tabs, then requires the whole rest to be one number in range. nPort is written
// only on success, and message only on failure.
bool CRtfFileViewerSetupDlg::ParsePort(const std::string& text, int& nPort, std::string& message)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    // For " 80 " first is 1 and last is 2, so two characters, "80", are kept.
    const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    long long value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // from_chars stops at the first character it cannot use, so "80a" is caught by end falling
    // short. A leading "+" is refused too.
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size())
    {
        message = "Please enter an integer.";
        return false;
    }
    // The wide type lets 70000 or -5 parse and reach this message; a number too big even for long
    // long gets the one above.
    if (value < kMinPort || value > kMaxPort)
    {
        message = "Please enter an integer between 0 and 65535.";
        return false;
    }
    nPort = static_cast<int>(value);
    return true;
}

void CRtfFileViewerSetupDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pAddress->setText(QString::fromStdString(m_strAddress));
        m_pPort->setText(QString::number(m_nPort));
    }
    QDialog::showEvent(pEvent);
}

void CRtfFileViewerSetupDlg::OnOK()
{
    int nPort = 0;
    std::string message;
    if (!ParsePort(m_pPort->text().toStdString(), nPort, message))
    {
        if (m_hooks.MessageBox)
            m_hooks.MessageBox(message);
        // Selects the rejected text so that the next key typed replaces it.
        m_pPort->setFocus();
        m_pPort->selectAll();
        return;
    }
    // Both members are written together, after the port has passed.
    m_strAddress = m_pAddress->text().toStdString();
    m_nPort = nPort;
    accept();
}
