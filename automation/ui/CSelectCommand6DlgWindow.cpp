/*
 * Turns keys, clicks and focus moves into calls on the dialog object and repaints the command
 * tables from its state. Qt's own selection is switched off, so the chosen row is whatever Refresh
 * paints. Keys arrive through the event filter on the tables, or through keyPressEvent when
 * another control has the focus and passes them on. The OK button, a double click on a valid row
 * and a key with the result Close all lead to OnOK, which closes the window only when the dialog
 * object returns no refusal text.
 */
#include "automation/ui/CSelectCommand6DlgWindow.h"

#include "automation/commands/CSelectCommand6Dlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// Indexed by list number. A further list needs an id here, since a missing one would silently
// become 0, and room in m_lists, whose size is written out as 5 in the header.
constexpr int kListIds[kCommandLists] = {CSelectCommand6Dlg::IDC_LIST1, CSelectCommand6Dlg::IDC_LIST2,
                                         CSelectCommand6Dlg::IDC_LIST3, CSelectCommand6Dlg::IDC_LIST4,
                                         CSelectCommand6Dlg::IDC_LIST5};

// Zero means no key and gives an empty cell; without the test the cell would hold a one-character
// string with U+0000. A value of 0x41 gives "A".
QString KeyText(uint16_t wKey)
{
    return wKey ? QString(QChar(wKey)) : QString();
}
} // namespace

CSelectCommand6DlgWindow::CSelectCommand6DlgWindow(CSelectCommand6Dlg& dialog, CUiHooks hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_hooks(std::move(hooks))
{
    setWindowTitle("Select Playlist Command");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    pLayout->addLayout(pGrid);
    for (int nList = 0; nList < kCommandLists; ++nList)
    {
        pGrid->addWidget(new QLabel(CommandListTitles()[static_cast<size_t>(nList)], this), 0, nList);
        auto* pTable = new QTableWidget(kCommandListRows, 3, this);
        SetControlId(pTable, kListIds[nList]);
        pTable->setHorizontalHeaderLabels({"Key", "Command", "Alt"});
        pTable->setColumnWidth(0, 30);
        pTable->setColumnWidth(1, 143);
        pTable->setColumnWidth(2, 30);
        pTable->verticalHeader()->hide();
        pTable->setShowGrid(true);
        pTable->setSelectionMode(QAbstractItemView::NoSelection);
        pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Lets Tab leave the table for the next control instead of walking through the cells. The
        // resulting focus move is what makes another list current in eventFilter.
        pTable->setTabKeyNavigation(false);
        for (int nRow = 0; nRow < kCommandListRows; ++nRow)
        {
            const tagSELECT_COMMAND6_ENTRY& row = m_dialog.Row(nList, nRow);
            const QString texts[3] = {KeyText(row.wKey), QString::fromUtf8(row.szName), KeyText(row.wAltKey)};
            for (int nColumn = 0; nColumn < 3; ++nColumn)
            {
                auto* pItem = new QTableWidgetItem(texts[nColumn]);
                // The three cells of a row carry the same number, so it can be read from whichever
                // column is at hand.
                pItem->setData(Qt::UserRole, m_dialog.ItemNumber(nList, nRow));
                pTable->setItem(nRow, nColumn, pItem);
            }
        }
        // The filter sees keys before the table does; otherwise the table would use arrows and
        // letters for its own navigation and search.
        pTable->installEventFilter(this);
        // A double click arrives as a single click first, so the dialog object's OnClick has
        // already run for the row when the second handler calls it again.
        connect(pTable, &QTableWidget::cellClicked, this, [this, nList](int nRow, int) { OnClick(nList, nRow, false); });
        connect(pTable, &QTableWidget::cellDoubleClicked, this,
                [this, nList](int nRow, int) { OnClick(nList, nRow, true); });
        m_lists[static_cast<size_t>(nList)] = pTable;
        pGrid->addWidget(pTable, 1, nList);
    }

    auto* pButtons = new QHBoxLayout;
    m_pAutoClose = new QCheckBox("Automatically close", this);
    SetControlId(m_pAutoClose, CSelectCommand6Dlg::IDC_AUTOCLOSE);
    pButtons->addWidget(m_pAutoClose);
    pButtons->addStretch();
    auto* pOk = new QPushButton("OK", this);
    SetControlId(pOk, IDOK);
    auto* pCancel = new QPushButton("Cancel", this);
    SetControlId(pCancel, IDCANCEL);
    auto* pHelp = new QPushButton("Help", this);
    SetControlId(pHelp, CSelectCommand6Dlg::IDC_HELP);
    for (QPushButton* pButton : {pOk, pCancel, pHelp})
    {
        // Push buttons in a dialog are auto-default unless told otherwise, and Return on a focused
        // one would then click it instead of reaching keyPressEvent.
        pButton->setAutoDefault(false);
        pButtons->addWidget(pButton);
    }
    pLayout->addLayout(pButtons);
    connect(pOk, &QPushButton::clicked, this, &CSelectCommand6DlgWindow::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic(CSelectCommand6Dlg::kHelpTopic);
    });
    connect(m_pAutoClose, &QCheckBox::clicked, this, [this](bool bChecked) {
        // Takes effect at the click and doesn't wait for OK; this window doesn't put the old value
        // back on Cancel.
        m_dialog.m_bAutoClose = bChecked;
        Refresh(); // the current list takes the keys again
    });

    // Has to run before the auto-close flag, the current list and the remembered rows are read
    // below. The row texts were already read above, so they don't reflect anything this call
    // changes.
    m_dialog.OnInitDialog();
    m_pAutoClose->setChecked(m_dialog.m_bAutoClose);
    Refresh();
}

// Repaints every cell and moves the focus, without changing the dialog object. It relies on the
// constructor having put an item into each cell.
void CSelectCommand6DlgWindow::Refresh()
{
    const QPalette& colours = palette();
    const int nCurrent = m_dialog.GetCurrentList();
    for (int nList = 0; nList < kCommandLists; ++nList)
    {
        QTableWidget* pTable = List(nList);
        const int nChosen = m_dialog.GetRememberedRow(nList);
        for (int nRow = 0; nRow < kCommandListRows; ++nRow)
        {
            QBrush background = colours.brush(QPalette::Base);
            QBrush text = colours.brush(QPalette::Text);
            // Tested before the enabled state, so the chosen row of the current list is
            // highlighted even when it can't be chosen. The remembered rows of the other lists get
            // no highlight.
            if (nList == nCurrent && nRow == nChosen)
            {
                background = colours.brush(QPalette::Highlight);
                text = colours.brush(QPalette::HighlightedText);
            }
            else if (!m_dialog.IsRowEnabled(nList, nRow))
            {
                background = colours.brush(QPalette::Button);
                text = colours.brush(QPalette::WindowText);
            }
            for (int nColumn = 0; nColumn < 3; ++nColumn)
            {
                QTableWidgetItem* pItem = pTable->item(nRow, nColumn);
                pItem->setBackground(background);
                pItem->setForeground(text);
            }
        }
        // NoUpdate moves the table's current cell without touching the selection. Each table keeps
        // its own remembered row this way.
        pTable->setCurrentCell(nChosen, 1, QItemSelectionModel::NoUpdate);
    }
    QTableWidget* pCurrent = List(nCurrent);
    pCurrent->scrollToItem(pCurrent->item(m_dialog.GetRememberedRow(nCurrent), 0));
    // Setting the focus sends a FocusIn through eventFilter. That doesn't start another Refresh,
    // because the table receiving it already belongs to the current list.
    if (!pCurrent->hasFocus())
        pCurrent->setFocus();
}

// An empty string from the dialog object means the choice is accepted. Otherwise the text is shown
// if the hook is set, and Refresh repaints and returns the focus to the current list.
void CSelectCommand6DlgWindow::OnOK()
{
    const std::string refusal = m_dialog.OnOK();
    if (refusal.empty())
    {
        accept();
        return;
    }
    if (m_hooks.MessageBoxCaptioned)
        m_hooks.MessageBoxCaptioned(refusal, "Error");
    Refresh();
}

// The click is passed on and painted even when the row isn't valid, but only a valid row lets a
// double click go on to OnOK.
void CSelectCommand6DlgWindow::OnClick(int nList, int nRow, bool bDouble)
{
    const bool bValid = m_dialog.OnClick(nList, nRow);
    Refresh();
    if (bDouble && bValid)
        OnOK();
}

// Returns true when the key is used up, which includes keys the dialog object answers with None;
// they must not fall through to the table's own search.
bool CSelectCommand6DlgWindow::HandleKey(QKeyEvent* pEvent)
{
    int nKey = pEvent->key();
    switch (nKey)
    {
    // A modifier pressed alone is swallowed. It counts only together with another key, through the
    // flags passed to OnKey.
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta: return true;
    // Left to Qt: Escape reaches QDialog and rejects, Tab and Backtab move the focus.
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    case Qt::Key_Up: nKey = CSelectCommand6Dlg::kKeyUp; break;
    case Qt::Key_Down: nKey = CSelectCommand6Dlg::kKeyDown; break;
    case Qt::Key_Left: nKey = CSelectCommand6Dlg::kKeyLeft; break;
    case Qt::Key_Right: nKey = CSelectCommand6Dlg::kKeyRight; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: nKey = CSelectCommand6Dlg::kKeyReturn; break;
    default:
        // Qt's codes in this range equal the ASCII character, with letters in upper case: the A
        // key gives 0x41 with or without Shift. Function keys and the like lie far above 0x7e and
        // are not taken.
        if (nKey <= 0 || nKey > 0x7e)
            return false;
        break;
    }
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers();
    switch (m_dialog.OnKey(nKey, (modifiers & Qt::AltModifier) != 0, (modifiers & Qt::ShiftModifier) != 0))
    {
    // Close is only a request; OnOK can still refuse it and keep the window open.
    case CSelectCommand6Dlg::KEY_RESULT::Close: OnOK(); break;
    case CSelectCommand6Dlg::KEY_RESULT::Changed: Refresh(); break;
    case CSelectCommand6Dlg::KEY_RESULT::None: break;
    }
    return true;
}

bool CSelectCommand6DlgWindow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // True stops the event before the table gets it; false lets the table handle it normally.
    if (pEvent->type() == QEvent::KeyPress)
        return HandleKey(static_cast<QKeyEvent*>(pEvent));
    // A click decides in OnClick; the keyboard's focus moves make the list current.
    if (pEvent->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(pEvent)->reason() != Qt::MouseFocusReason)
        for (int nList = 0; nList < kCommandLists; ++nList)
            if (pWatched == List(nList) && nList != m_dialog.GetCurrentList() && m_dialog.ActivateList(nList))
                Refresh();
    return QDialog::eventFilter(pWatched, pEvent);
}

// Receives keys that the focused control ignored. A key that the filter let through, such as
// Escape, gets false here as well, so the dialog object never sees one key press twice.
void CSelectCommand6DlgWindow::keyPressEvent(QKeyEvent* pEvent)
{
    if (!HandleKey(pEvent))
        QDialog::keyPressEvent(pEvent);
}
