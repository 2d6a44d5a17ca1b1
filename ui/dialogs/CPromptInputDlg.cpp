/*
 * Asks for one line of text, starting from the value the caller passed. The first show loads the
 * widgets, and OnOK sends the input through CleanInput into m_strText. Cancel leaves m_strText
 * unchanged.
 */
#include "ui/dialogs/CPromptInputDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CPromptInputDlg::CPromptInputDlg(const std::string& caption, const std::string& prompt, const std::string& text,
                                 QWidget* pParent)
    : QDialog(pParent), m_strText(text), m_strPrompt(prompt), m_strCaption(caption), m_pEdit(new QLineEdit(this)),
      m_pPrompt(new QLabel(this))
{
    SetControlId(m_pEdit, IDC_PROMPT_TEXT);
    SetControlId(m_pPrompt, IDC_PROMPT_LABEL);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CPromptInputDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPrompt);
    pLayout->addWidget(m_pEdit);
    pLayout->addWidget(pButtons);
}

int CPromptInputDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Trims first, then replaces, so " a/b: c " becomes "a-b- c". Input made of white space alone
// gives an empty string, which OnOK accepts as well.
std::string CPromptInputDlg::CleanInput(const std::string& text)
{
    const char* const kSpace = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return std::string();
    // A non-space character exists by now, so the search from the end cannot fail. For " ab "
    // first is 1 and last is 2, which gives a length of 2.
    std::string cleaned = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    for (char& c : cleaned)
    {
        // Working byte by byte is fine for UTF-8, since the bytes of a multi-byte character never
        // equal these ASCII ones.
        if (c == ':' || c == ',' || c == '/' || c == '\\' || c == '"')
            c = '-';
    }
    return cleaned;
}

void CPromptInputDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        setWindowTitle(QString::fromStdString(m_strCaption));
        m_pPrompt->setText(QString::fromStdString(m_strPrompt));
        m_pEdit->setText(QString::fromStdString(m_strText));
        m_pEdit->setFocus();
    }
    QDialog::showEvent(pEvent);
}

void CPromptInputDlg::OnOK()
{
    m_strText = CleanInput(m_pEdit->text().toStdString());
    // Puts the cleaned text back so that the edit and m_strText agree.
    m_pEdit->setText(QString::fromStdString(m_strText));
    accept();
}
