/*
 * Shows the dialog object's command rows in one table and keeps the two in step. Column clicks,
 * widths, selection and keys are reported to the object, and Refresh rebuilds the table from its
 * rows and selection where these may have changed. While Refresh runs, m_bFilling keeps the
 * table's own signals from being taken for user input. Return in the list, a double click and the
 * OK button all run OnOK, which closes the window only if the object agrees.
 */
#include "automation/ui/CSelectCommandDlgWindow.h"

#include "automation/commands/CSelectCommandDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// The digit, comma or period key under a character that Shift makes of it; 0 for any other.
int UnshiftedKey(int nKey)
{
    // The position in the string is the digit, following the US layout: ')' is at 0 and '(' at 9,
    // so '$' at position 4 gives '4'. The loop stops at 10 and never compares the terminating
    // zero.
    constexpr char kShiftedDigits[] = ")!@#$%^&*(";
    for (int n = 0; n < 10; ++n)
        if (nKey == kShiftedDigits[n])
            return '0' + n;
    if (nKey == '<')
        return ',';
    if (nKey == '>')
        return '.';
    return 0;
}
} // namespace

CSelectCommandDlgWindow::CSelectCommandDlgWindow(CSelectCommandDlg& dialog, CUiHooks hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_hooks(std::move(hooks))
{
    setWindowTitle("Select Command");
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QTableWidget(0, CSelectCommandDlg::kColumns, this);
    SetControlId(m_pList, CSelectCommandDlg::IDC_LIST);
    m_pList->setHorizontalHeaderLabels({"Hot Key", "#", "Command"});
    m_pList->verticalHeader()->hide();
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setTabKeyNavigation(false);
    m_pList->installEventFilter(this);
    pLayout->addWidget(m_pList);

    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    auto* pOk = new QPushButton("OK", this);
    SetControlId(pOk, IDOK);
    auto* pCancel = new QPushButton("Cancel", this);
    SetControlId(pCancel, IDCANCEL);
    auto* pHelp = new QPushButton("Help", this);
    SetControlId(pHelp, CSelectCommandDlg::IDC_HELP);
    for (QPushButton* pButton : {pOk, pCancel, pHelp})
    {
        // Keeps Return from clicking a button that merely has the focus or became the default.
        pButton->setAutoDefault(false);
        pButtons->addWidget(pButton);
    }
    pLayout->addLayout(pButtons);
    connect(pOk, &QPushButton::clicked, this, &CSelectCommandDlgWindow::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic(CSelectCommandDlg::kHelpTopic);
    });

    // Must come before the column widths are applied and before the first Refresh, as both read
    // the dialog object's state.
    m_dialog.OnInitDialog();
    for (int nColumn = 0; nColumn < CSelectCommandDlg::kColumns; ++nColumn)
        m_pList->setColumnWidth(nColumn, m_dialog.m_nColumnWidths[static_cast<size_t>(nColumn)]);
    QHeaderView* pHeader = m_pList->horizontalHeader();
    connect(pHeader, &QHeaderView::sectionClicked, this, [this](int nColumn) {
        m_dialog.OnColumnClick(nColumn);
        Refresh();
    });
    // Connected after the stored widths were set above, so applying them isn't reported back as a
    // resize by the user.
    connect(pHeader, &QHeaderView::sectionResized, this, [this] {
        if (m_bFilling)
            return;
        // A single resized column still sends the full set of widths, read fresh from the table.
        std::array<int, CSelectCommandDlg::kColumns> widths{};
        for (int nColumn = 0; nColumn < CSelectCommandDlg::kColumns; ++nColumn)
            widths[static_cast<size_t>(nColumn)] = m_pList->columnWidth(nColumn);
        m_dialog.OnColumnWidths(widths);
    });
    // The row is taken over only outside Refresh and only if there is a current one, so a cleared
    // table doesn't write -1.
    connect(m_pList, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!m_bFilling && m_pList->currentRow() >= 0)
            m_dialog.m_nSelection = m_pList->currentRow();
    });
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this](int nRow, int) {
        // Set explicitly so that OnOK works on the row under the mouse, whatever the selection
        // signal did before.
        m_dialog.m_nSelection = nRow;
        OnOK();
    });
    Refresh();
}

// Rebuilds all rows. The flag is needed because clearing the selection emits itemSelectionChanged:
// with row 2 still current and m_nSelection already 5, the handler would put 2 back before the 5
// is read.
void CSelectCommandDlgWindow::Refresh()
{
    m_bFilling = true;
    const auto& rows = m_dialog.Rows();
    m_pList->setRowCount(static_cast<int>(rows.size()));
    // The table owns its items, and setItem deletes the one it replaces, so refilling without
    // clearing doesn't leak. Surplus rows went with setRowCount.
    for (size_t n = 0; n < rows.size(); ++n)
        for (int nColumn = 0; nColumn < CSelectCommandDlg::kColumns; ++nColumn)
            m_pList->setItem(static_cast<int>(n), nColumn,
                             new QTableWidgetItem(QString::fromStdString(rows[n].texts[static_cast<size_t>(nColumn)])));
    m_pList->clearSelection();
    // A negative selection leaves no row selected; any other value has to be a valid index into
    // the rows just filled.
    if (m_dialog.m_nSelection >= 0)
    {
        m_pList->selectRow(m_dialog.m_nSelection);
        m_pList->setCurrentCell(m_dialog.m_nSelection, 0);
        m_pList->scrollToItem(m_pList->item(m_dialog.m_nSelection, 0));
    }
    m_bFilling = false;
}

// On false the window stays open, and nothing is shown from here.
void CSelectCommandDlgWindow::OnOK()
{
    if (m_dialog.OnOK())
        accept();
}

bool CSelectCommandDlgWindow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pList || pEvent->type() != QEvent::KeyPress)
        return QDialog::eventFilter(pWatched, pEvent);
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    const int nKey = pKey->key();
    // Handled before the range check below, which would otherwise hand Return to the table.
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
    {
        OnOK();
        return true;
    }
    // Escape is above this range too, so it passes through the table to QDialog and rejects.
    if (nKey <= 0 || nKey > 0x7e)
        return QDialog::eventFilter(pWatched, pEvent); // arrows and the like move as usual
    bool bShift = (pKey->modifiers() & Qt::ShiftModifier) != 0;
    int nCode = nKey;
    // A keyboard that reports the shifted character: back to its key with Shift.
    if (const int nUnshifted = UnshiftedKey(nKey))
    {
        // Shift+4 may arrive as '$' or as '4' with the Shift flag; both reach OnKey as '4' with
        // Shift.
        nCode = nUnshifted;
        bShift = true;
    }
    // A negative result means there is nothing new to show. The key is used up either way, so the
    // table's search by typed letters doesn't move the selection.
    if (m_dialog.OnKey(nCode, bShift) >= 0)
        Refresh();
    return true;
}
