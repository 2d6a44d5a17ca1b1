/*
 * Lays out one Append box and one Replace box per row in two side-by-side halves and keeps
 * m_choices in step with them. Each click handler reads the boxes into m_choices, applies its rule
 * there, and writes the result back to the boxes, so the rules work on data rather than on
 * widgets. The caller sets m_nMode before DoModal, which greys the rows that need an existing
 * record and then runs the dialog. Once the dialog is accepted, m_choices holds the answer.
 */
#include "sales/entry/CSalesEntryImportDialog.h"

#include "sales/browser/SalesDialogRun.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SalesEntryExport;

namespace
{

constexpr int kModeEdit = 2;
// kRowCount has to be even: with an odd count the last row would give row / kRowsPerHalf = 2 and
// land in a third block of columns.
constexpr int kRowsPerHalf = kRowCount / 2;

} // namespace

CSalesEntryImportDialog::CSalesEntryImportDialog(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Sales Entry Import");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    // Each half takes three grid columns (label, Append, Replace), so the second half's headings
    // stand in columns 4 and 5.
    for (int half = 0; half < 2; ++half)
    {
        const int column = half * 3;
        pGrid->addWidget(new QLabel("Append:"), 0, column + 1);
        pGrid->addWidget(new QLabel("Replace:"), 0, column + 2);
    }
    // The order has to match m_columnButtons and the four connects below: Append All, Append None,
    // Replace All, Replace None. Button 3, for example, goes to grid row 2, column 2.
    const int buttonIds[] = {IDC_APPEND_ALL, IDC_APPEND_NONE, IDC_REPLACE_ALL, IDC_REPLACE_NONE};
    for (size_t n = 0; n < m_columnButtons.size(); ++n)
    {
        m_columnButtons[n] = new QPushButton(n % 2 == 0 ? "All" : "None");
        m_columnButtons[n]->setObjectName(QString::number(buttonIds[n]));
        pGrid->addWidget(m_columnButtons[n], 1 + static_cast<int>(n % 2), n < 2 ? 1 : 2);
    }
    connect(m_columnButtons[0], &QPushButton::clicked, this, [this] { OnAll(true); });
    connect(m_columnButtons[1], &QPushButton::clicked, this, [this] { OnNone(true); });
    connect(m_columnButtons[2], &QPushButton::clicked, this, [this] { OnAll(false); });
    connect(m_columnButtons[3], &QPushButton::clicked, this, [this] { OnNone(false); });
    for (int row = 0; row < kRowCount; ++row)
    {
        const int column = (row / kRowsPerHalf) * 3;
        const int line = 3 + row % kRowsPerHalf;
        auto* pLabel = new QLabel(RowLabel(row));
        auto* pAppend = new QCheckBox;
        auto* pReplace = new QCheckBox;
        // The object name carries the control id: row 1 gets 4120 for Append and 4121 for Replace.
        // GetBox does the same sum backwards.
        pAppend->setObjectName(QString::number(IDC_FIRST_APPEND + 2 * row));
        pReplace->setObjectName(QString::number(IDC_FIRST_APPEND + 2 * row + 1));
        m_append[static_cast<size_t>(row)] = pAppend;
        m_replace[static_cast<size_t>(row)] = pReplace;
        pGrid->addWidget(pLabel, line, column);
        pGrid->addWidget(pAppend, line, column + 1);
        pGrid->addWidget(pReplace, line, column + 2);
        // The clicked signal, unlike toggled, isn't sent by setChecked, so ShowChoices can rewrite
        // the boxes without calling these handlers again.
        connect(pAppend, &QCheckBox::clicked, this, [this, row] { OnClickAppend(row); });
        connect(pReplace, &QCheckBox::clicked, this, [this, row] { OnClickReplace(row); });
        // The history count and the ring's next slot are kept out of sight.
        if (row == kRowHistoryCount || row == kRowTopCall)
        {
            // A hidden row keeps its place in m_choices, and the column buttons change it along
            // with the others.
            pLabel->hide();
            pAppend->hide();
            pReplace->hide();
            if (row == kRowTopCall)
            {
                pAppend->setEnabled(false);
                pReplace->setEnabled(false);
            }
        }
    }
    pLayout->addLayout(pGrid);
    pLayout->addWidget(new QLabel(kGreyedNote));
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CSalesEntryImportDialog::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

int CSalesEntryImportDialog::DoModal()
{
    OnInitDialog();
    return RunSalesDialog(*this);
}

// Touches just the rows for which IsExistingRecordRow is true. The final ShowChoices is what puts
// the starting choices into the boxes.
void CSalesEntryImportDialog::OnInitDialog()
{
    for (int row = 0; row < kRowCount; ++row)
    {
        if (!IsExistingRecordRow(row))
            continue;
        const size_t n = static_cast<size_t>(row);
        if (m_nMode == 0 || m_nMode == 1)
        {
            // The choice is reset as well as greyed, because the user couldn't change a tick left
            // in a disabled box.
            m_choices[n] = {};
            m_append[n]->setEnabled(false);
            m_replace[n]->setEnabled(false);
        }
        else if (m_nMode == kModeEdit)
        {
            m_append[n]->setEnabled(true);
            m_replace[n]->setEnabled(true);
        }
    }
    ShowChoices();
}

// Has to run before a handler changes m_choices, or ShowChoices would write old values over the
// ticks made since.
void CSalesEntryImportDialog::TakeBoxes()
{
    for (size_t n = 0; n < m_choices.size(); ++n)
        m_choices[n] = {m_append[n]->isChecked(), m_replace[n]->isChecked()};
}

void CSalesEntryImportDialog::ShowChoices()
{
    for (size_t n = 0; n < m_choices.size(); ++n)
    {
        m_append[n]->setChecked(m_choices[n].bAppend);
        m_replace[n]->setChecked(m_choices[n].bReplace);
    }
}

// Append and Replace exclude each other. With Replace ticked, a click on Append reads as both on,
// and Replace is then cleared. Unticking Append leaves both off, so the row is left out.
void CSalesEntryImportDialog::OnClickAppend(int row)
{
    TakeBoxes();
    if (m_choices[static_cast<size_t>(row)].bAppend)
        m_choices[static_cast<size_t>(row)].bReplace = false;
    ShowChoices();
}

void CSalesEntryImportDialog::OnClickReplace(int row)
{
    TakeBoxes();
    if (m_choices[static_cast<size_t>(row)].bReplace)
        m_choices[static_cast<size_t>(row)].bAppend = false;
    ShowChoices();
}

// The opposite column is cleared on all rows, but the chosen one is ticked only where the row is
// offered. In mode 0 a row that needs an existing record therefore ends with neither.
void CSalesEntryImportDialog::OnAll(bool bAppend)
{
    TakeBoxes();
    for (int row = 0; row < kRowCount; ++row)
    {
        ImportChoice& choice = m_choices[static_cast<size_t>(row)];
        const bool bOffered = !IsExistingRecordRow(row) || m_nMode == kModeEdit;
        if (bAppend)
        {
            choice.bReplace = false;
            if (bOffered)
                choice.bAppend = true;
        }
        else
        {
            choice.bAppend = false;
            if (bOffered)
                choice.bReplace = true;
        }
    }
    ShowChoices();
}

// Clears one column and leaves the ticks of the other as they are.
void CSalesEntryImportDialog::OnNone(bool bAppend)
{
    TakeBoxes();
    for (ImportChoice& choice : m_choices)
        (bAppend ? choice.bAppend : choice.bReplace) = false;
    ShowChoices();
}

void CSalesEntryImportDialog::OnOK()
{
    TakeBoxes();
    accept();
}

// Id 4121 gives offset 3: odd, so a Replace box, and 3 / 2 = row 1. An id outside the rows' range
// gives null.
QCheckBox* CSalesEntryImportDialog::GetBox(int nId) const
{
    const int offset = nId - IDC_FIRST_APPEND;
    if (offset < 0 || offset >= 2 * kRowCount)
        return nullptr;
    return (offset % 2 == 0 ? m_append : m_replace)[static_cast<size_t>(offset / 2)];
}

QPushButton* CSalesEntryImportDialog::GetButton(int nId) const
{
    for (QPushButton* pButton : m_columnButtons)
        if (pButton->objectName() == QString::number(nId))
            return pButton;
    return nullptr;
}
