/*
 * Shows the sales reps of the configuration file and lets the user add, change and delete them.
 * The list is only a picture of the rep vector in the shared store: each action reads the file
 * into the store again, changes the vector, writes it back through Save() and refills the list. A
 * row number doubles as an index into that vector, so SelectedRep() checks that the two still
 * agree before a rep is edited or deleted.
 */
#include "sales/browser/CSalesRepsDlg.h"

#include "sales/CSalesItem.h"
#include "sales/browser/CSalesEditRepDlg.h"
#include "sales/browser/SalesDialogRun.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{

constexpr const char* kCommasReplaced = "Commas cannot be kept in $SALES.CFG: they were saved as ';'";
constexpr const char* kTooManyReps = "No more than 100 sales reps can be kept";

} // namespace

CSalesRepsDlg::CSalesRepsDlg(CSalesItem& store, const std::string& configFolder, QWidget* pParent)
    : QDialog(pParent), m_store(store), m_strConfigFolder(configFolder)
{
    setWindowTitle("Sales Reps");
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setAllColumnsShowFocus(true);
    // Column order is the contract with LoadRepList(): initials in column 0, the quotas in 1 to
    // 12, the alias in 13.
    QStringList headers{"Rep"};
    for (const char* month : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
        headers << QString("Q-%1").arg(month);
    headers << "Rep Alias";
    m_pList->setHeaderLabels(headers);
    m_pList->setColumnWidth(0, 40);
    for (int n = 1; n <= 12; ++n)
        m_pList->setColumnWidth(n, 50);
    m_pList->setColumnWidth(13, 70);
    pLayout->addWidget(m_pList);
    auto* pButtons = new QHBoxLayout;
    auto* pNew = new QPushButton("&New", this);
    auto* pEdit = new QPushButton("&Edit", this);
    auto* pDelete = new QPushButton("&Delete", this);
    pButtons->addWidget(pNew);
    pButtons->addWidget(pEdit);
    pButtons->addWidget(pDelete);
    pLayout->addLayout(pButtons);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pBox);
    connect(pNew, &QPushButton::clicked, this, &CSalesRepsDlg::OnNew);
    connect(pEdit, &QPushButton::clicked, this, &CSalesRepsDlg::OnEdit);
    connect(pDelete, &QPushButton::clicked, this, &CSalesRepsDlg::OnDelete);
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CSalesRepsDlg::OnEdit);
    connect(pBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(800, 300);
    LoadRepList();
}

int CSalesRepsDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// Plain concatenation, so the folder must already end with its separator.
std::string CSalesRepsDlg::ConfigPath() const
{
    return m_strConfigFolder + kSalesConfigFileName;
}

bool CSalesRepsDlg::ReadReps()
{
    return m_store.GetConfig().ReadReps(ConfigPath(), ShowSalesMessage) != 0;
}

// Clearing the list destroys its items, so a QTreeWidgetItem pointer taken earlier must not be
// used after this call. If the read fails, the list stays empty.
void CSalesRepsDlg::LoadRepList()
{
    m_pList->clear();
    if (!ReadReps())
    {
        ShowSalesMessage("Could not read sales reps");
        return;
    }
    for (const SalesRep& rep : m_store.GetConfig().m_reps)
    {
        QStringList texts{QString::fromStdString(rep.strInitials)};
        for (const int32_t quota : rep.nQuotas)
            texts << QString::number(quota);
        texts << QString::fromStdString(rep.strAlias);
        m_pList->addTopLevelItem(new QTreeWidgetItem(texts));
    }
}

// Returns an index into the freshly read rep vector, or -1 after a message. If row 2 shows "JS"
// but the file now has two reps, or another rep at index 2, the list is refilled and nothing is
// picked.
int CSalesRepsDlg::SelectedRep()
{
    QTreeWidgetItem* pItem = m_pList->currentItem();
    if (!pItem || !pItem->isSelected())
    {
        ShowSalesMessage(kNoneSelected);
        return -1;
    }
    const int nRow = m_pList->indexOfTopLevelItem(pItem);
    const std::string initials = pItem->text(0).toStdString();
    const bool bRead = ReadReps();
    const std::vector<SalesRep>& reps = m_store.GetConfig().m_reps;
    if (!bRead || nRow >= static_cast<int>(reps.size()) || reps[static_cast<size_t>(nRow)].strInitials != initials)
    {
        ShowSalesMessage(kNoneSelected);
        LoadRepList();
        return -1;
    }
    return nRow;
}

void CSalesRepsDlg::OnNew()
{
    if (!ReadReps())
        return;
    const size_t nCount = m_store.GetConfig().m_reps.size();
    if (nCount >= SalesConfig::kMaxReps)
    {
        ShowSalesMessage(kTooManyReps);
        return;
    }
    // The index one past the last rep stands for the new one: with 3 reps it is 3. The flag is
    // true in OnEdit() and false here.
    CSalesEditRepDlg dialog(m_store, static_cast<int>(nCount), false, this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    Save();
    LoadRepList();
}

void CSalesRepsDlg::OnEdit()
{
    const int nRep = SelectedRep();
    if (nRep < 0)
        return;
    CSalesEditRepDlg dialog(m_store, nRep, true, this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    Save();
    LoadRepList();
}

// The question comes before SelectedRep(), so the file is read and the row checked after the user
// has answered, however long that took. pItem is not used past that point because SelectedRep()
// may refill the list.
void CSalesRepsDlg::OnDelete()
{
    QTreeWidgetItem* pItem = m_pList->currentItem();
    if (!pItem || !pItem->isSelected())
    {
        ShowSalesMessage(kNoneSelected);
        return;
    }
    const std::string question = fmt::sprintf("Are you sure you want to delete sales rep: %s", pItem->text(0).toStdString());
    // With no AskYesNo hook installed nothing is deleted.
    if (!SalesUiHooks().AskYesNo || !SalesUiHooks().AskYesNo(question))
        return;
    const int nRep = SelectedRep();
    if (nRep < 0)
        return;
    // SelectedRep() has just read this vector from the file, so nRep is a valid position for
    // erase().
    std::vector<SalesRep>& reps = m_store.GetConfig().m_reps;
    reps.erase(reps.begin() + nRep);
    Save();
    LoadRepList();
}

// The events are read again first, so that events changed elsewhere meanwhile survive.
void CSalesRepsDlg::Save()
{
    SalesConfig& config = m_store.GetConfig();
    config.ReadEvents(ConfigPath(), ShowSalesMessage);
    // This result means the file was written, with its commas changed, so the message informs and
    // the callers go on to refill the list.
    if (config.Write(ConfigPath(), ShowSalesMessage) == SalesConfig::kWrittenCommasReplaced)
        ShowSalesMessage(kCommasReplaced);
}
