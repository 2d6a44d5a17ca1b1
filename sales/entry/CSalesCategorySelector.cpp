/*
 * Shows a list of names that shrinks as the user types a filter, and hands back the picked entry.
 * Both constructors call Build for the shared widgets and then FillList, which also runs again on
 * each change of the filter. OnOK turns the selected row into m_strChosen and m_nChosen before it
 * accepts, so the two are meaningful only after an accepted run. The names keep their given order
 * throughout, because a code is found by its name's position.
 */
#include "sales/entry/CSalesCategorySelector.h"

#include "sales/SalesText.h"
#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/ControlId.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CSalesCategorySelector::CSalesCategorySelector(std::vector<std::string> towns, QWidget* pParent)
    : QDialog(pParent), m_bTownMode(true), m_names(std::move(towns))
{
    // Build creates the widgets and gives them category texts, so the town texts and the hiding of
    // the button have to come after it.
    Build();
    setWindowTitle("Town Selector");
    m_pSelectedLabel->setText("&Select Town");
    m_pExplanation->setText("To Filter the list, type some text from the desired\ntown into the Filter. Only towns "
                            "that have that\ncombination of letters will be displayed  The list \nwill show all "
                            "towns if the Filter is blank\n");
    m_pAll->hide();
    FillList();
}

CSalesCategorySelector::CSalesCategorySelector(std::vector<std::string> names, std::vector<std::string> codes,
                                               QWidget* pParent)
    : QDialog(pParent), m_bTownMode(false), m_names(std::move(names)), m_codes(std::move(codes))
{
    // Build's category texts stand as they are here; only the list is still empty.
    Build();
    FillList();
}

void CSalesCategorySelector::Build()
{
    setWindowTitle("Category Selector");
    auto* pLayout = new QVBoxLayout(this);
    m_pExplanation = new QLabel("To Filter the list, type some text from the desired\ncategory into the Filter. Only "
                                "categories that have that\ncombination of letters will be displayed",
                                this);
    SetControlId(m_pExplanation, IDC_EXPLANATION);
    pLayout->addWidget(m_pExplanation);
    pLayout->addWidget(new QLabel("Filter", this));
    m_pFilter = new QLineEdit(this);
    SetControlId(m_pFilter, IDC_FILTER);
    pLayout->addWidget(m_pFilter);
    m_pSelectedLabel = new QLabel("&Selected Category", this);
    SetControlId(m_pSelectedLabel, IDC_SELECTED_LABEL);
    pLayout->addWidget(m_pSelectedLabel);
    m_pList = new QListWidget(this);
    SetControlId(m_pList, IDC_LIST);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pSelectedLabel->setBuddy(m_pList);
    pLayout->addWidget(m_pList);
    m_pAll = new QPushButton("&All Categories", this);
    SetControlId(m_pAll, IDC_ALL);
    pLayout->addWidget(m_pAll);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    pLayout->addWidget(pBox);
    // OK and a double click both go through OnOK rather than straight to accept, so the dialog
    // cannot be accepted without a result.
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesCategorySelector::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pBox, &QDialogButtonBox::helpRequested, this, [] { ShowSalesHelp("SalesEventSelectorDlg"); });
    connect(m_pFilter, &QLineEdit::textChanged, this, [this] { FillList(); });
    connect(m_pAll, &QPushButton::clicked, this, [this] { FillList(); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

// Rebuilds the list from m_names, so the previous selection is lost each time. An empty filter
// lets every name through.
void CSalesCategorySelector::FillList()
{
    m_pList->clear();
    const std::string filter = m_pFilter->text().toStdString();
    for (const std::string& name : m_names)
        if (filter.empty() || SalesContains(name, filter))
            m_pList->addItem(QString::fromStdString(name));
    // With a filter the first match is selected, so OK can follow the typing at once. Without one
    // no row is chosen here.
    if (!filter.empty() && m_pList->count() > 0)
        m_pList->setCurrentRow(0);
}

int CSalesCategorySelector::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesCategorySelector::OnOK()
{
    QListWidgetItem* pItem = m_pList->currentItem();
    // An item can be current without being selected, so both are checked; otherwise OK leaves the
    // dialog open.
    if (!pItem || !pItem->isSelected())
        return;
    const std::string selected = pItem->text().toStdString();
    if (m_bTownMode)
    {
        m_strChosen = selected;
        m_nChosen = -1;
        accept();
        return;
    }
    // The row number in a filtered list is not the index in m_names, so the text is looked up
    // again. Equal names resolve to the first of them.
    const auto found = std::find(m_names.begin(), m_names.end(), selected);
    m_nChosen = found == m_names.end() ? -1 : static_cast<int>(found - m_names.begin());
    // With names Bar, Church and codes B, C, picking Church gives index 1 and the text C. A name
    // with no code at its index yields the name itself.
    m_strChosen = m_nChosen >= 0 && m_nChosen < static_cast<int>(m_codes.size())
                      ? m_codes[static_cast<size_t>(m_nChosen)]
                      : selected;
    accept();
}
