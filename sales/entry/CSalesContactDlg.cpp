/*
 * Edits an account's contact and address texts in a form built from a table of labels, control ids
 * and length limits. The constructor copies the given texts into m_texts and one edit per field.
 * OnOK reads the edits into a local array and replaces m_texts only when every text fits, so a
 * cancelled or refused entry leaves m_texts as it was.
 */
#include "sales/entry/CSalesContactDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/ControlId.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{

struct ContactField
{
    const char* label;
    int nId;
    int nLimit;
};

// The rows follow the order of Field, which indexes this table, m_texts and m_edits alike:
// kFields[state] is row 5, with limit 10. A new Field needs its row at the same place, since a
// missing last row would be zero-filled and get limit 0.
constexpr ContactField kFields[CSalesContactDlg::fieldCount] = {
    {"&Contact", 1389, 25}, {"&Account", 1454, 25}, {"A&ddress", 1453, 34}, {"Address&2", 1319, 34},
    {"C&ity", 1318, 19},    {"&State", 1317, 10},   {"&Zip", 1320, 10},     {"&E-Mail", 1322, 49},
};

} // namespace

// Takes a real field only; fieldCount is one past the table's end.
int CSalesContactDlg::LimitOf(Field field)
{
    return kFields[field].nLimit;
}

CSalesContactDlg::CSalesContactDlg(const std::array<std::string, fieldCount>& texts, QWidget* pParent)
    : QDialog(pParent), m_texts(texts)
{
    setWindowTitle("Contact Info");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    for (int n = 0; n < fieldCount; ++n)
    {
        auto* pEdit = new QLineEdit(QString::fromStdString(m_texts[static_cast<size_t>(n)]), this);
        SetControlId(pEdit, kFields[n].nId);
        pEdit->setReadOnly(n == contact || n == account);
        pForm->addRow(kFields[n].label, pEdit);
        m_edits[static_cast<size_t>(n)] = pEdit;
    }
    // The state is typed in capitals.
    connect(m_edits[state], &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its place is kept and restored for typing in the
        // middle. textEdited reports only the user's edits, so this setText does not call the
        // handler again.
        const int nCursor = m_edits[state]->cursorPosition();
        m_edits[state]->setText(text.toUpper());
        m_edits[state]->setCursorPosition(nCursor);
    });
    pLayout->addLayout(pForm);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    pLayout->addWidget(pBox);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesContactDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pBox, &QDialogButtonBox::helpRequested, this, [] { ShowSalesHelp("SalesContactDlg"); });
}

int CSalesContactDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesContactDlg::OnOK()
{
    std::array<std::string, fieldCount> texts;
    for (int n = 0; n < fieldCount; ++n)
    {
        texts[static_cast<size_t>(n)] = m_edits[static_cast<size_t>(n)]->text().toStdString();
        // A text exactly at its limit passes: for the zip, size 10 is accepted and 11 refused.
        if (static_cast<int>(texts[static_cast<size_t>(n)].size()) > kFields[n].nLimit)
        {
            // The first text that is too long stops the check, and its edit is focused and
            // selected, ready to be retyped.
            ShowSalesMessage(fmt::sprintf(kTooLong, kFields[n].nLimit));
            m_edits[static_cast<size_t>(n)]->setFocus();
            m_edits[static_cast<size_t>(n)]->selectAll();
            return;
        }
    }
    m_texts = texts;
    accept();
}
