/*
 * Asks for the input of a mass update: either a search and replacement text or one entry of a
 * list, together with the records to change. Both dialogs embed a MassUpdateScopeButtons, whose
 * widget sits in their layout. On OK the input and the scope are copied from the widgets into
 * public fields, the scope as two flags. Scope() of a dialog rebuilds its answer from those flags,
 * so it reflects the last OK and not the buttons on screen.
 */
#include "sales/browser/ui/CSalesMassUpdateDlgs.h"

#include "sales/browser/SalesDialogRun.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Only Cancel is wired here. The box is returned so that each dialog can connect accepted to its
// own OnOK, which must copy the input before closing.
QDialogButtonBox* AddButtons(QDialog* pDialog, QLayout* pLayout)
{
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    QObject::connect(pBox, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    pLayout->addWidget(pBox);
    return pBox;
}

} // namespace

// The buttons get a parent widget of their own, which makes them exclusive among themselves. That
// widget belongs to the dialog and is deleted with it; this class only keeps pointers.
MassUpdateScopeButtons::MassUpdateScopeButtons(QWidget* pParent, const char* allText, const char* selectedText)
    : m_pGroup(new QWidget(pParent))
{
    auto* pLayout = new QVBoxLayout(m_pGroup);
    m_pCurrent = new QRadioButton("&Current Browser", m_pGroup);
    m_pAll = new QRadioButton(allText, m_pGroup);
    m_pSelected = new QRadioButton(selectedText, m_pGroup);
    m_pSelected->setChecked(true);
    pLayout->addWidget(m_pCurrent);
    pLayout->addWidget(m_pAll);
    pLayout->addWidget(m_pSelected);
}

// Current Browser has no flag of its own: it is passed as false for both selected and all.
MassUpdateScope MassUpdateScopeButtons::Scope() const
{
    return MassUpdateScopeOf(m_pSelected->isChecked(), m_pAll->isChecked());
}

QRadioButton* MassUpdateScopeButtons::Button(MassUpdateScope scope) const
{
    switch (scope)
    {
    case MassUpdateScope::currentBrowser: return m_pCurrent;
    case MassUpdateScope::allRecords: return m_pAll;
    default: return m_pSelected;
    }
}

// "BLANK" is matched exactly, and an empty caption or prompt is shown as empty, not replaced by
// the default. The scope text takes its mnemonic from the "e" because "&Search Text" already uses
// Alt+S.
CSalesMassUpdateTxtDlg::CSalesMassUpdateTxtDlg(QWidget* pParent, const std::string& caption,
                                               const std::string& prompt, int nUnused)
    : QDialog(pParent), m_nUnused(nUnused), m_scope(this, "&All Records", "S&elected Records")
{
    setWindowTitle(caption == "BLANK" ? "Mass Update" : QString::fromStdString(caption));
    auto* pLayout = new QVBoxLayout(this);
    m_pPrompt = new QLabel(prompt == "BLANK" ? "Enter the text to update" : QString::fromStdString(prompt), this);
    pLayout->addWidget(m_pPrompt);
    auto* pGrid = new QGridLayout;
    m_pSearch = new QLineEdit(this);
    m_pReplace = new QLineEdit(this);
    auto* pSearchLabel = new QLabel("&Search Text", this);
    pSearchLabel->setBuddy(m_pSearch);
    m_pReplaceLabel = new QLabel("&Replace Text", this);
    m_pReplaceLabel->setBuddy(m_pReplace);
    pGrid->addWidget(pSearchLabel, 0, 0);
    pGrid->addWidget(m_pSearch, 0, 1);
    pGrid->addWidget(m_pReplaceLabel, 1, 0);
    pGrid->addWidget(m_pReplace, 1, 1);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(m_scope.Group());
    connect(AddButtons(this, pLayout), &QDialogButtonBox::accepted, this, &CSalesMassUpdateTxtDlg::OnOK);
}

// m_bShowReplace is set by the caller after construction, so it can only be applied here, just
// before the dialog appears.
void CSalesMassUpdateTxtDlg::showEvent(QShowEvent* pEvent)
{
    m_pReplace->setVisible(m_bShowReplace);
    m_pReplace->setEnabled(m_bShowReplace);
    m_pReplaceLabel->setVisible(m_bShowReplace);
    QDialog::showEvent(pEvent);
}

int CSalesMassUpdateTxtDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// Takes the texts as typed, untrimmed, and accepts an empty search. With the replacement hidden,
// m_strReplace is empty whatever the edit holds. At most one flag ends up true: all records gives
// true and false, the current browser false and false.
void CSalesMassUpdateTxtDlg::OnOK()
{
    m_strSearch = m_pSearch->text().toStdString();
    m_strReplace = m_bShowReplace ? m_pReplace->text().toStdString() : std::string();
    const MassUpdateScope scope = m_scope.Scope();
    m_bAllRecords = scope == MassUpdateScope::allRecords;
    m_bSelectedRecords = scope == MassUpdateScope::selectedRecords;
    accept();
}

MassUpdateScope CSalesMassUpdateTxtDlg::Scope() const
{
    return MassUpdateScopeOf(m_bSelectedRecords, m_bAllRecords);
}

CSalesMassUpdateSelectDlg::CSalesMassUpdateSelectDlg(const std::string& caption, const std::string& prompt,
                                                     const std::vector<std::string>& texts, int nInitial,
                                                     QWidget* pParent)
    : QDialog(pParent), m_scope(this, "&Entire Database", "&Selected Reocrds")
{
    setWindowTitle(QString::fromStdString(caption));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(QString::fromStdString(prompt), this));
    m_pList = new QListWidget(this);
    for (const std::string& text : texts)
        m_pList->addItem(QString::fromStdString(text));
    // The row can be made current only after the items are in. It counts from zero in the order of
    // the texts; an index outside the list selects nothing.
    m_pList->setCurrentRow(nInitial);
    pLayout->addWidget(m_pList);
    pLayout->addWidget(m_scope.Group());
    connect(AddButtons(this, pLayout), &QDialogButtonBox::accepted, this, &CSalesMassUpdateSelectDlg::OnOK);
    // A double-click counts as OK. The press has already made that item current, so OnOK needs no
    // argument.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CSalesMassUpdateSelectDlg::OnOK);
}

int CSalesMassUpdateSelectDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesMassUpdateSelectDlg::OnOK()
{
    // The row tells equal texts apart. For the texts "AB" and "CD" with the second current, the
    // result is 1 and "CD"; with no current item it is -1 and an empty string.
    m_nChosen = m_pList->currentRow();
    m_strChosen = m_pList->currentItem() ? m_pList->currentItem()->text().toStdString() : std::string();
    const MassUpdateScope scope = m_scope.Scope();
    m_bAllRecords = scope == MassUpdateScope::allRecords;
    m_bSelectedRecords = scope == MassUpdateScope::selectedRecords;
    accept();
}

MassUpdateScope CSalesMassUpdateSelectDlg::Scope() const
{
    return MassUpdateScopeOf(m_bSelectedRecords, m_bAllRecords);
}
