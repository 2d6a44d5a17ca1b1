/*
 * Builds the "Generate List" dialog and keeps its radio groups and merge box in step with five
 * public fields. A click goes to OnClick, which writes the fields and then has ShowChoices set the
 * buttons from them, so the fields lead and the buttons mirror them. Choices pull one another
 * along: a list type brings its destination, and a destination brings its delimiter. The fields
 * are written as the operator clicks, not on OK, so after a cancel they still hold the clicked
 * choices.
 */
#include "sales/browser/ui/CSalesListInfoDlg.h"

#include "sales/browser/SalesDialogRun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CSalesListInfoDlg::CSalesListInfoDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Generate List");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    struct Choice
    {
        int nId;
        const char* text;
        const char* note;
    };
    // Each group gets its own QButtonGroup, so a choice in one leaves the other groups alone. The
    // group box owns that button group, and the widgets made without a parent get one through the
    // layouts, at the latest when the grid joins the dialog's layout.
    const auto addGroup = [this, pGrid](const char* title, std::initializer_list<Choice> choices, int row, int column) {
        auto* pGroup = new QGroupBox(title);
        auto* pGroupLayout = new QGridLayout(pGroup);
        auto* pExclusive = new QButtonGroup(pGroup);
        int line = 0;
        for (const Choice& choice : choices)
        {
            auto* pButton = new QRadioButton(choice.text);
            pExclusive->addButton(pButton);
            m_buttons[choice.nId] = pButton;
            pGroupLayout->addWidget(pButton, line, 0);
            if (choice.note)
                pGroupLayout->addWidget(new QLabel(choice.note), line, 1);
            ++line;
            // The id is copied into the lambda because the list of choices is gone once addGroup
            // returns.
            connect(pButton, &QRadioButton::clicked, this, [this, nId = choice.nId] { OnClick(nId); });
        }
        pGrid->addWidget(pGroup, row, column);
    };
    addGroup("List Type",
             {{IDC_MAILING_LABELS, "Mailing Label Data", nullptr},
              {IDC_CALLING_LIST, "Calling List", nullptr},
              {IDC_CURRENT_BROWSER, "Current Browser", nullptr}},
             0, 0);
    addGroup("Source", {{IDC_SELECTED_RECORDS, "Selected Records", nullptr}, {IDC_ENTIRE_BROWSER, "Entire Browser", nullptr}},
             0, 1);
    addGroup("Destination", {{IDC_PRINTER, "Printer", nullptr}, {IDC_FILE, "File", nullptr}}, 1, 0);
    addGroup("Delimiter", {{IDC_SPACE, "Space", "(Text Documents)"}, {IDC_COMMA, "Comma", "(CSV/Excel Format)"}}, 1, 1);
    pLayout->addLayout(pGrid);
    m_pMerge = new QCheckBox("Open MS Word Merge File");
    connect(m_pMerge, &QCheckBox::clicked, this, [this] { OnClick(IDC_MERGE_FILE); });
    pLayout->addWidget(m_pMerge);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    // Has to come last: ShowChoices dereferences the merge box and an entry of m_buttons for every
    // radio id.
    ShowChoices();
}

int CSalesListInfoDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesListInfoDlg::ChooseFile()
{
    m_nDestination = kFile;
    m_nDelimiter = kComma;
}

void CSalesListInfoDlg::ChoosePrinter()
{
    m_nDestination = kPrinter;
    m_nDelimiter = kSpace;
}

// Turns one click into a consistent set of fields. From the defaults (2, 4, 6, 8), a click on
// IDC_MAILING_LABELS gives type 1, and ChooseFile gives destination 7 and delimiter 9; the source
// stays 4. Only the calling list also resets the source. An unknown id returns before anything is
// redrawn.
void CSalesListInfoDlg::OnClick(int nId)
{
    switch (nId)
    {
    case IDC_CALLING_LIST:
        m_nListType = kCallingList;
        m_nSource = kSelectedRecords;
        ChoosePrinter();
        break;
    case IDC_MAILING_LABELS:
        m_nListType = kMailingLabels;
        ChooseFile();
        break;
    case IDC_CURRENT_BROWSER:
        m_nListType = kCurrentBrowser;
        ChoosePrinter();
        break;
    case IDC_PRINTER: ChoosePrinter(); break;
    case IDC_FILE: ChooseFile(); break;
    case IDC_SPACE: m_nDelimiter = kSpace; break;
    case IDC_COMMA: m_nDelimiter = kComma; break;
    case IDC_SELECTED_RECORDS: m_nSource = kSelectedRecords; break;
    case IDC_ENTIRE_BROWSER: m_nSource = kEntireBrowser; break;
    case IDC_MERGE_FILE:
        // Qt has toggled the box before it emits clicked, so this is the new state. Unticking
        // leaves the other choices as they are.
        m_bMergeFile = m_pMerge->isChecked();
        if (m_bMergeFile)
        {
            m_nListType = kMailingLabels;
            ChooseFile();
        }
        break;
    default: return;
    }
    ShowChoices();
}

// Does not loop back into OnClick, since setChecked emits no clicked signal. An exclusive group
// ignores the unchecking of its checked button; checking the new one is what releases the old, so
// the order of the table does not matter.
void CSalesListInfoDlg::ShowChoices()
{
    const std::pair<int, bool> checks[] = {
        {IDC_MAILING_LABELS, m_nListType == kMailingLabels},
        {IDC_CALLING_LIST, m_nListType == kCallingList},
        {IDC_CURRENT_BROWSER, m_nListType == kCurrentBrowser},
        {IDC_SELECTED_RECORDS, m_nSource == kSelectedRecords},
        {IDC_ENTIRE_BROWSER, m_nSource == kEntireBrowser},
        {IDC_PRINTER, m_nDestination == kPrinter},
        {IDC_FILE, m_nDestination == kFile},
        {IDC_SPACE, m_nDelimiter == kSpace},
        {IDC_COMMA, m_nDelimiter == kComma},
    };
    for (const auto& [nId, bChecked] : checks)
        m_buttons[nId]->setChecked(bChecked);
    // ChoosePrinter has already moved the delimiter to blanks, so the comma is not left both
    // checked and disabled.
    m_buttons[IDC_COMMA]->setEnabled(m_nDestination == kFile);
    m_pMerge->setChecked(m_bMergeFile);
}

QRadioButton* CSalesListInfoDlg::GetButton(int nId) const
{
    const auto found = m_buttons.find(nId);
    return found == m_buttons.end() ? nullptr : found->second;
}
