/*
 * Shows the cart aliases as a table of six columns in a modal dialog. The constructor builds the
 * empty table and a form of line edits; DoModal has the table filled and then runs the dialog.
 * Each filling asks the application to load its aliases and copies them into text cells, so the
 * table is a snapshot and not a live view.
 */
#include "players/ui/CAssignCartAliasEditor.h"

#include "shell/app/CQVApp.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

CAssignCartAliasEditor::CAssignCartAliasEditor(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Assign CART Alias Editor");
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QTableWidget(this);
    m_pList->setObjectName(QString::number(IDC_LIST));
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    pLayout->addWidget(m_pList);
    auto* pForm = new QFormLayout;
    for (const char* label : {"Alias Name:", "Prepended Text:", "Starting Number:", "Ending Number:",
                              "Minimum of Digits:", "Appended Text:"})
        pForm->addRow(label, new QLineEdit(this));
    pLayout->addLayout(pForm);
}

int CAssignCartAliasEditor::DoModal()
{
    OnInitDialog();
    return exec();
}

void CAssignCartAliasEditor::OnInitDialog()
{
    // The load comes before the rows are counted, so the table shows what m_cartAliases holds
    // after the call.
    theApp.LoadCartAliases(true);
    // clear() drops the cells and headings but keeps the row and column counts; headings and
    // counts are set again below, so the table can be filled more than once.
    m_pList->clear();
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setShowGrid(true);
    static constexpr std::pair<const char*, int> kColumns[] = {{"Name", 30},         {"Prepended Text", 50},
                                                               {"Starting Number", 30}, {"Ending Number", 30},
                                                               {"Min Digits", 30},   {"Appended Text", 50}};
    m_pList->setColumnCount(static_cast<int>(std::size(kColumns)));
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
    {
        m_pList->setHorizontalHeaderItem(i, new QTableWidgetItem(kColumns[i].first));
        m_pList->setColumnWidth(i, kColumns[i].second);
    }
    const auto& aliases = theApp.m_cartAliases;
    m_pList->setRowCount(static_cast<int>(aliases.size()));
    for (int nRow = 0; nRow < static_cast<int>(aliases.size()); ++nRow)
    {
        const tagASSIGN_CART_ALIAS_STRUCT& alias = aliases[static_cast<size_t>(nRow)];
        // The texts stand in the order of kColumns; a column added to one list needs its partner
        // in the other.
        const QString texts[] = {QString::fromStdString(alias.strName), QString::fromStdString(alias.strPrepend),
                                 QString::number(alias.nStart),         QString::number(alias.nEnd),
                                 QString::number(alias.nMinDigits),     QString::fromStdString(alias.strAppend)};
        for (int nColumn = 0; nColumn < static_cast<int>(std::size(texts)); ++nColumn)
            m_pList->setItem(nRow, nColumn, new QTableWidgetItem(texts[nColumn]));
    }
}
