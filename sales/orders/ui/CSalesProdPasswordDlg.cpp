/*
 * Asks for the password that overrides a refused lead time. OnOK compares the typed text with the
 * password given to the constructor and accepts on a match; otherwise it reports through m_hooks
 * and waits for another try.
 */
#include "sales/orders/ui/CSalesProdPasswordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

CSalesProdPasswordDlg::CSalesProdPasswordDlg(const std::string& message, const std::string& password,
                                             QWidget* pParent)
    : QDialog(pParent), m_strPassword(password)
{
    setWindowTitle("Incorrect Date");
    auto* pLayout = new QVBoxLayout(this);
    m_pMessage = new QLabel(QString::fromStdString(message), this);
    pLayout->addWidget(m_pMessage);
    pLayout->addWidget(new QLabel("Enter Password:", this));
    m_pPassword = new QLineEdit(this);
    m_pPassword->setEchoMode(QLineEdit::Password);
    pLayout->addWidget(m_pPassword);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CSalesProdPasswordDlg::OnOK()
{
    const std::string typed = m_pPassword->text().toStdString();
    // The sizes are compared first because std::equal reads as many characters of m_strPassword as
    // were typed. "abc1" matches "ABC1", while "abc" already fails on its length.
    const bool bEqual = typed.size() == m_strPassword.size()
                        && std::equal(typed.begin(), typed.end(), m_strPassword.begin(), [](char a, char b) {
                               // std::tolower is undefined for negative values other than EOF, and
                               // a plain char can be negative, hence the casts.
                               return std::tolower(static_cast<unsigned char>(a))
                                      == std::tolower(static_cast<unsigned char>(b));
                           });
    if (!bEqual)
    {
        m_hooks.MessageBox(kInvalidPassword);
        return false;
    }
    accept();
    return true;
}
