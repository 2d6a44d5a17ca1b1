/*
 * Lists the events that match a filter and turns the selected entries into event ids on OK. The
 * entries are plain text, so SalesEvents::IdOf reads the id back from each one. FillList rebuilds
 * the list at the start, on each change of the filter and after the detail dialog closes. A
 * rebuild drops the selection, so OK counts what was selected since the last one.
 */
#include "sales/entry/CSalesEventSelectorDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesExEventDialog.h"
#include "sales/entry/SalesEvents.h"
#include "ui/controls/ControlId.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Both references must outlive the dialog. The configuration isn't const because OnEventDetail
// hands it to a dialog that can change events.
CSalesEventSelectorDlg::CSalesEventSelectorDlg(SalesConfig& config, CSalesUtility& utility, bool bSingleChoice,
                                               QWidget* pParent)
    : QDialog(pParent), m_config(config), m_utility(utility), m_bSingleChoice(bSingleChoice)
{
    setWindowTitle("Event Selector");
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    SetControlId(m_pList, IDC_LIST);
    m_pList->setSelectionMode(bSingleChoice ? QAbstractItemView::SingleSelection
                                            : QAbstractItemView::ExtendedSelection);
    pLayout->addWidget(m_pList);
    auto* pFilterLabel = new QLabel("Event &Filter", this);
    m_pFilter = new QLineEdit(this);
    SetControlId(m_pFilter, IDC_FILTER);
    pFilterLabel->setBuddy(m_pFilter);
    pLayout->addWidget(pFilterLabel);
    pLayout->addWidget(m_pFilter);
    pLayout->addWidget(new QLabel("Only the events whose number or name contains the filter text are listed.", this));
    auto* pButtons = new QHBoxLayout;
    const std::pair<int, const char*> buttons[] = {{IDC_SELECT_ALL, "Select &All"},
                                                   {IDC_UNSELECT_ALL, "&Un-select All"},
                                                   {IDC_EVENT_DETAIL, "&Event Detail"},
                                                   {IDC_HELP, "&Help"}};
    // Help has no test of its own: it takes the final else, so a button added to the table needs
    // its own branch before that.
    for (const auto& [nId, caption] : buttons)
    {
        auto* pButton = new QPushButton(caption, this);
        SetControlId(pButton, nId);
        pButtons->addWidget(pButton);
        if (nId == IDC_SELECT_ALL)
            connect(pButton, &QPushButton::clicked, m_pList, &QListWidget::selectAll);
        else if (nId == IDC_UNSELECT_ALL)
            connect(pButton, &QPushButton::clicked, m_pList, &QListWidget::clearSelection);
        else if (nId == IDC_EVENT_DETAIL)
            connect(pButton, &QPushButton::clicked, this, &CSalesEventSelectorDlg::OnEventDetail);
        else
            connect(pButton, &QPushButton::clicked, this, [] { ShowSalesHelp("SalesEventSelectorDlg"); });
    }
    pLayout->addLayout(pButtons);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pBox);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesEventSelectorDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An untouched filter sends no textChanged, so the first fill has to be called directly.
    // FillList reads m_pFilter and writes m_pList, so both must exist by now.
    connect(m_pFilter, &QLineEdit::textChanged, this, &CSalesEventSelectorDlg::FillList);
    FillList();
}

int CSalesEventSelectorDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesEventSelectorDlg::FillList()
{
    m_pList->clear();
    for (const std::string& entry : SalesEvents::ListText(m_config, m_pFilter->text().toStdString()))
        m_pList->addItem(QString::fromStdString(entry));
}

void CSalesEventSelectorDlg::OnEventDetail()
{
    CSalesExEventDialog detail(m_config, m_utility, this);
    detail.DoModal();
    // Refilled however the dialog was closed, because events may have been reread, added or edited
    // while it was open.
    FillList();
}

// Sets m_nEventId in single-choice mode and m_chosen otherwise; the other member isn't touched.
void CSalesEventSelectorDlg::OnOK()
{
    if (m_bSingleChoice)
    {
        const QList<QListWidgetItem*> selected = m_pList->selectedItems();
        m_nEventId = selected.isEmpty() ? 0 : SalesEvents::IdOf(selected.front()->text().toStdString());
    }
    else
    {
        // Cleared first, so flags from an earlier OK don't mix with this selection.
        m_chosen.fill(false);
        for (const QListWidgetItem* pItem : m_pList->selectedItems())
        {
            const int id = SalesEvents::IdOf(pItem->text().toStdString());
            // The flags are indexed by the id itself, so flag 0 stays false. With 1000 flags, ids
            // 1 to 999 fit and others are skipped.
            if (id > 0 && id < static_cast<int>(m_chosen.size()))
                m_chosen[static_cast<size_t>(id)] = true;
        }
    }
    accept();
}
