/*
 * Shows the custom commands as a table with one row per entry and lets the user pick, edit or run
 * the selected one. TakeSelection copies the selected row to the dialog object before each of
 * these actions, and the dialog object does the work. Its questions and messages come back through
 * two callbacks installed by the constructor. Column widths are read from the settings at the
 * start and written back as they change.
 */
#include "automation/ui/CCommandCustomDlgWindow.h"

#include "automation/commands/CCommandCustomDlg.h"
#include "automation/ui/EditorWindowParts.h"
#include "core/settings/CIniCache.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{

constexpr const char* kColumnSection = "Custom Command Columns";
// Both this array and the headings are indexed by column, so each needs an entry for every one of
// the kColumns columns.
constexpr int kDefaultWidths[] = {50, 200, 180, 300};
constexpr const char* kHeadings[] = {"#", "Name", "Command", "Parameters"};

} // namespace

CCommandCustomDlgWindow::CCommandCustomDlgWindow(CCommandCustomDlg& dialog, const CUiHooks& hooks,
                                                 CIniCache* pSettings, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_pSettings(pSettings)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    // The hooks are captured by value, so the callback does not depend on the constructor's
    // argument staying alive. With no hook set, the message is dropped.
    m_dialog.MessageBox = [hooks](const std::string& text, const std::string& caption) {
        if (hooks.MessageBoxCaptioned)
            hooks.MessageBoxCaptioned(text, caption);
    };
    // The callback holds this window as the parent of the name dialog, so it may be used only
    // while the window exists.
    m_dialog.AskName = [this](std::string& name) { return AskCustomCommandName(name, this); };

    m_pList = new QTableWidget(CCommandCustomDlg::kEntries, CCommandCustomDlg::kColumns, this);
    SetControlId(m_pList, IDC_LIST);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    m_pList->setTextElideMode(Qt::ElideRight);
    m_pList->verticalHeader()->hide();
    for (int nColumn = 0; nColumn < CCommandCustomDlg::kColumns; ++nColumn)
    {
        m_pList->setHorizontalHeaderItem(nColumn, new QTableWidgetItem(kHeadings[nColumn]));
        int nWidth = kDefaultWidths[nColumn];
        if (m_pSettings)
            nWidth = m_pSettings->GetInt(kColumnSection, fmt::sprintf("Width_%d", nColumn + 1), nWidth, true);
        // The width is set before sectionResized is connected, so restoring a width does not write
        // it back to the settings.
        m_pList->setColumnWidth(nColumn, nWidth);
    }
    for (int nRow = 0; nRow < CCommandCustomDlg::kEntries; ++nRow)
        FillRow(nRow);
    // A changed width is written at once, so it survives however the dialog closes.
    connect(m_pList->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int nColumn, int, int nNewSize) { OnColumnResized(nColumn, nNewSize); });
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] { OnOK(); });
    // An index outside the table opens the window without a chosen row.
    if (m_dialog.m_nSelected >= 0 && m_dialog.m_nSelected < CCommandCustomDlg::kEntries)
    {
        m_pList->selectRow(m_dialog.m_nSelected);
        m_pList->setCurrentCell(m_dialog.m_nSelected, 0);
    }

    auto* pFile = new QLabel(QString::fromStdString(m_dialog.m_strFileName), this);
    SetControlId(pFile, IDC_FILE_NAME);
    auto* pFileRow = new QHBoxLayout;
    pFileRow->addWidget(new QLabel("Filename:", this));
    pFileRow->addWidget(pFile, 1);

    m_pEdit = new QPushButton("&Edit", this);
    SetControlId(m_pEdit, IDC_EDIT);
    m_pExecute = new QPushButton("E&xecute", this);
    SetControlId(m_pExecute, IDC_EXECUTE);
    // In execute mode the OK button already runs the entry, so the separate button is hidden.
    m_pExecute->setVisible(!m_dialog.m_bExecuteMode);
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pExecute, &QPushButton::clicked, this, [this] { OnExecute(); });
    auto* pSide = new QHBoxLayout;
    pSide->addWidget(m_pEdit);
    pSide->addWidget(m_pExecute);
    pSide->addStretch(1);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList, 1);
    pLayout->addLayout(pFileRow);
    pLayout->addLayout(pSide);
    DIALOG_BUTTON_TEXTS texts;
    texts.ok = m_dialog.m_bExecuteMode ? "E&xecute" : "&OK";
    texts.cancel = "&Cancel";
    AddEditorButtons(this, pLayout, hooks, "CustomDlg", [this] { OnOK(); }, texts, IDC_HELP);
    m_pOK = nullptr;
    resize(800, 500);
    m_pList->setFocus();
}

void CCommandCustomDlgWindow::FillRow(int nRow)
{
    // The table owns its items, and setItem deletes the one it replaces, so a row can be filled
    // again at any time without leaking.
    for (int nColumn = 0; nColumn < CCommandCustomDlg::kColumns; ++nColumn)
        m_pList->setItem(nRow, nColumn, new QTableWidgetItem(QString::fromStdString(m_dialog.CellText(nRow, nColumn))));
}

void CCommandCustomDlgWindow::TakeSelection()
{
    // Single selection of whole rows gives at most one range, whose top row is the entry; without
    // a selection the index is -1.
    const QList<QTableWidgetSelectionRange> ranges = m_pList->selectedRanges();
    m_dialog.m_nSelected = ranges.isEmpty() ? -1 : ranges.front().topRow();
}

void CCommandCustomDlgWindow::OnOK()
{
    TakeSelection();
    if (m_dialog.m_bExecuteMode)
    {
        // A successful run closes the window with reject, so the caller sees no entry accepted. A
        // failed run leaves the window open for another choice.
        if (m_dialog.ExecuteSelected())
            reject();
        return;
    }
    if (m_dialog.OnOK())
        accept();
}

void CCommandCustomDlgWindow::OnExecute()
{
    TakeSelection();
    // Unlike OK in execute mode, this ignores the result and leaves the window open.
    m_dialog.ExecuteSelected();
}

void CCommandCustomDlgWindow::OnEdit()
{
    TakeSelection();
    // The row is kept in a local so that the row refreshed afterwards is the one that was edited,
    // whatever the edit does to m_nSelected.
    const int nRow = m_dialog.m_nSelected;
    if (nRow < 0)
        return;
    m_dialog.EditSelected();
    // A cancelled edit may still have renamed the entry.
    FillRow(nRow);
}

void CCommandCustomDlgWindow::OnColumnResized(int nColumn, int nNewSize)
{
    // Keys count from 1 and columns from 0, so column 2 is stored as Width_3, the same key the
    // constructor reads. Without settings the new width lasts only as long as the window.
    if (m_pSettings && nColumn >= 0 && nColumn < CCommandCustomDlg::kColumns)
        m_pSettings->PutInt(kColumnSection, fmt::sprintf("Width_%d", nColumn + 1), nNewSize);
}

// Runs a modal dialog and changes the name only on OK; a cancel leaves it as it was. The text is
// not checked, so OK on an empty field returns true with an empty name.
bool AskCustomCommandName(std::string& name, QWidget* pParent)
{
    QDialog dialog(pParent);
    dialog.setWindowTitle("Custom Command Name");
    auto* pEdit = new QLineEdit(QString::fromStdString(name), &dialog);
    SetControlId(pEdit, 1523);
    // Setting the limit after the text also cuts a longer given name down to it.
    pEdit->setMaxLength(static_cast<int>(CCommandCustomDlg::kMaxNameLength));
    auto* pLayout = new QVBoxLayout(&dialog);
    pLayout->addWidget(new QLabel("Please enter the Custom Command's name. ", &dialog));
    pLayout->addWidget(pEdit);
    AddEditorButtons(&dialog, pLayout, CUiHooks{}, "", [&dialog] { dialog.accept(); });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = pEdit->text().toStdString();
    return true;
}
