/*
 * Shows the named events in a sortable list and offers buttons to add and edit them, clear their
 * actual count and open their notes. FillList rebuilds the list from m_config: it collects ids in
 * m_ids, lets SortIds order them, and makes the rows in that order. New and changed events go
 * through StoreEvent, which gives SalesConfig::UpdateEvents a function that makes the change, and
 * the list is then filled again. Handlers that work on one event get its id from SelectedId, where
 * 0 means stop.
 */
#include "sales/entry/CSalesExEventDialog.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesConfig.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesEventEditDlg.h"
#include "sales/entry/SalesEvents.h"
#include "ui/controls/CListCtrlStyled.h"
#include "ui/dialogs/CStandardEditDlg.h"
#include "ui/ColorRef.h"
#include "ui/controls/ControlId.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>
#include <ctime>

namespace
{

struct COLUMN
{
    const char* title;
    int nWidth;
};

// The order has to follow the dialog's column constants, because FillList writes the cells and
// KindOf picks the comparison by those numbers.
const COLUMN kColumns[CSalesExEventDialog::kColumnCount] = {
    {"Event #", 50},      {"Event", 90},        {"Event Long Name", 100}, {"Quota", 60},      {"Actual", 60},
    {"Brand", 50},        {"Start Sell", 90},   {"Stop Sell", 90},        {"Start Air", 90},  {"Stop Air", 90},
    {"Length", 70},       {"Price Low", 60},    {"Freq Low", 60},         {"Price Med", 60},  {"Freq Med", 60},
    {"Price High", 60},   {"Freq High", 60},    {"Home Team", 60},        {"Visitor Team", 60}, {"User Tag 1", 60},
    {"User Tag 2", 60},   {"User Tag 3", 60},   {"User Tag 4", 60},       {"User Tag 5", 60}, {"Based On Event", 60},
};

enum class SortKind
{
    none,
    number,
    date,
    text,
};

// Columns not named here sort as text. A new number column needs a case here and one in the number
// function of SortIds.
SortKind KindOf(int nColumn)
{
    using D = CSalesExEventDialog;
    switch (nColumn)
    {
    case D::colId:
    case D::colQuota:
    case D::colActual:
    case D::colLength:
    case D::colPriceLow:
    case D::colFreqLow:
    case D::colPriceMed:
    case D::colFreqMed:
    case D::colPriceHigh:
    case D::colFreqHigh: return SortKind::number;
    case D::colStartSell:
    case D::colStopSell:
    case D::colStartAir:
    case D::colStopAir: return SortKind::date;
    case D::colBasedOn: return SortKind::none;
    default: return SortKind::text;
    }
}

// Gives the current local day at midnight, so times of day don't enter into the date comparisons.
// A caller can set its own clock through now; without one the system time is used.
COleDateTime Today(const std::function<std::time_t()>& now)
{
    const std::time_t at = now ? now() : std::time(nullptr);
    std::tm local{};
    localtime_r(&at, &local);
    COleDateTime today;
    // The tm structure counts years from 1900 and months from 0, so 100 and 0 become the year 2000
    // and month 1.
    today.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0);
    return today;
}

} // namespace

CSalesExEventDialog::CSalesExEventDialog(SalesConfig& config, CSalesUtility& utility, QWidget* pParent)
    : QDialog(pParent), m_config(config), m_utility(utility)
{
    setWindowTitle("Event Detail");
    resize(900, 400);
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new CListCtrlStyled(this);
    SetControlId(m_pList, IDC_LIST);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setRootIsDecorated(false);
    m_pList->setAlternatingRowColors(false);
    for (int n = 0; n < kColumnCount; ++n)
        m_pList->InsertColumn(n, kColumns[n].title, LVCFMT_LEFT, kColumns[n].nWidth);
    // The header sends sectionClicked only while its sections are clickable. The sorting is done
    // on m_ids and not on the cells, whose texts would put "10" before "9".
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, &CSalesExEventDialog::OnColumnClick);
    pLayout->addWidget(m_pList);
    auto* pButtons = new QHBoxLayout;
    const std::pair<int, const char*> buttons[] = {{IDC_NEW, "&New"},
                                                   {IDC_EDIT, "&Edit"},
                                                   {IDC_CLEAR_ACTUAL, "&Clear Actual"},
                                                   {IDC_VIEW_NOTES, "&View Notes"},
                                                   {IDC_EDIT_NOTES, "E&dit Notes"},
                                                   {IDC_HELP, "&Help"},
                                                   {1, "OK"}};
    for (const auto& [nId, caption] : buttons)
    {
        auto* pButton = new QPushButton(caption, this);
        SetControlId(pButton, nId);
        pButtons->addWidget(pButton);
        m_buttons[nId] = pButton;
    }
    pLayout->addLayout(pButtons);
    // The lookups rely on the loop above having stored each button, since operator[] on a map
    // would add a null entry for an id it lacks.
    connect(m_buttons[IDC_NEW], &QPushButton::clicked, this, &CSalesExEventDialog::OnNew);
    connect(m_buttons[IDC_EDIT], &QPushButton::clicked, this, &CSalesExEventDialog::OnEdit);
    connect(m_buttons[IDC_CLEAR_ACTUAL], &QPushButton::clicked, this, &CSalesExEventDialog::OnClearActual);
    connect(m_buttons[IDC_VIEW_NOTES], &QPushButton::clicked, this, &CSalesExEventDialog::OnViewNotes);
    connect(m_buttons[IDC_EDIT_NOTES], &QPushButton::clicked, this, &CSalesExEventDialog::OnEditNotes);
    connect(m_buttons[IDC_HELP], &QPushButton::clicked, this, [] { ShowSalesHelp("SalesExEventDialog"); });
    connect(m_buttons[1], &QPushButton::clicked, this, &QDialog::accept);

    // Other workstations may have changed the events since this one read them.
    m_config.ReadEvents(ConfigPath(), ShowSalesMessage);
    FillList();
    // Without this setting View Notes, Help and OK remain, so the dialog can still be used for
    // reading.
    if (!m_utility.GetSettings().bAllowSalesEditEvents)
        for (int nId : {IDC_NEW, IDC_EDIT, IDC_CLEAR_ACTUAL, IDC_EDIT_NOTES})
            m_buttons[nId]->hide();
}

int CSalesExEventDialog::DoModal()
{
    return RunSalesDialog(*this);
}

// Uses find and not operator[], so asking for an unknown id gives null and adds nothing to the
// map.
QPushButton* CSalesExEventDialog::GetButton(int nId) const
{
    const auto found = m_buttons.find(nId);
    return found == m_buttons.end() ? nullptr : found->second;
}

// Both the reading in the constructor and the update in StoreEvent take their path from here, so
// they work on the same file.
std::string CSalesExEventDialog::ConfigPath() const
{
    return m_utility.GetSettings().strSalesDataFolder + kSalesConfigFileName;
}

// The folder is put in front as it stands, so it must end with a separator: "stats/" and id 7 give
// "stats/Notes.7.txt".
std::string CSalesExEventDialog::NotesPath(int nId) const
{
    return fmt::sprintf("%sNotes.%d.txt", m_utility.GetSettings().strEventStatsFolder, nId);
}

void CSalesExEventDialog::FillList()
{
    m_ids.clear();
    // Slots with an empty short name are free and get no row. The ids are collected in ascending
    // order, which is also the order shown while no sort column is set.
    for (int id = 1; id <= m_config.m_nHighestEventId && id <= SalesEvents::kHighestId; ++id)
        if (const SalesEventSlot* pEvent = m_config.GetEvent(id); pEvent && !pEvent->strShortName.empty())
            m_ids.push_back(id);
    if (m_nSortColumn >= 0)
        SortIds();
    // This removes the selected row too, so a handler that wants the selection back has to restore
    // it after the fill.
    m_pList->DeleteAllItems();
    // Taken once per fill, so that all rows are judged against the same day.
    const COleDateTime today = Today(now);
    for (size_t row = 0; row < m_ids.size(); ++row)
    {
        const int id = m_ids[row];
        // Needs no null check: m_ids holds just the ids for which GetEvent gave a slot above, and
        // SortIds only reorders them.
        const SalesEventSlot& e = *m_config.GetEvent(id);
        const int nItem = m_pList->InsertItem(static_cast<int>(row), QString::number(id));
        const auto text = [&](int nColumn, const std::string& value) {
            m_pList->SetItemText(nItem, nColumn, QString::fromStdString(value));
        };
        const auto number = [&](int nColumn, int32_t value) { m_pList->SetItemText(nItem, nColumn, QString::number(value)); };
        text(colName, e.strShortName);
        text(colLongName, e.strLongName);
        number(colQuota, e.nQuota);
        // The actual count isn't part of the event; it is read through the utility for each row.
        number(colActual, m_utility.ReadEventStat(id));
        text(colBrand, e.strBrandName);
        text(colStartSell, SalesEvents::DateText(e.startSell));
        text(colStopSell, SalesEvents::DateText(e.stopSell));
        text(colStartAir, SalesEvents::DateText(e.startAir));
        text(colStopAir, SalesEvents::DateText(e.stopAir));
        number(colLength, e.nLength);
        number(colPriceLow, e.nPriceLow);
        number(colFreqLow, e.nFrequencyLow);
        number(colPriceMed, e.nPriceMedium);
        number(colFreqMed, e.nFrequencyMedium);
        number(colPriceHigh, e.nPriceHigh);
        number(colFreqHigh, e.nFrequencyHigh);
        text(colHomeTeam, e.strHomeTeam);
        text(colVisitorTeam, e.strVisitorTeam);
        // The tag cells are reached by adding to colTag1, so the tag columns must stay next to
        // each other.
        for (int n = 0; n < SalesEventSlot::kUserTags; ++n)
            text(colTag1 + n, e.strUserTags[static_cast<size_t>(n)]);
        number(colBasedOn, e.nBasedOnId);
        // Selling now matters more to a caller than being on air.
        const bool bSelling = SalesEvents::IsSelling(e, today);
        if (bSelling || SalesEvents::IsOnAir(e, today))
        {
            // Green for an event being sold, even if it is also on air, and dark red for one that
            // is only on air. Other rows keep the list's own colours.
            m_pList->SetRowTextColor(nItem, bSelling ? RGB(0, 128, 0) : RGB(128, 0, 0));
            m_pList->SetRowStyle(nItem, kMarkedRowStyle);
        }
    }
}

// Reorders m_ids by the current sort column. The column's kind decides which of the three key
// functions below is used, so each of them sees only columns of its own kind.
void CSalesExEventDialog::SortIds()
{
    const SortKind kind = KindOf(m_nSortColumn);
    if (kind == SortKind::none)
        return;
    const auto number = [this](int id) -> int64_t {
        const SalesEventSlot& e = *m_config.GetEvent(id);
        switch (m_nSortColumn)
        {
        case colId: return id;
        case colQuota: return e.nQuota;
        case colActual: return m_utility.ReadEventStat(id);
        case colLength: return e.nLength;
        case colPriceLow: return e.nPriceLow;
        case colFreqLow: return e.nFrequencyLow;
        case colPriceMed: return e.nPriceMedium;
        case colFreqMed: return e.nFrequencyMedium;
        case colPriceHigh: return e.nPriceHigh;
        // Only colFreqHigh gets this far, since KindOf gives the number kind to no other column
        // that lacks a case above.
        default: return e.nFrequencyHigh;
        }
    };
    // An OLE date value is a count of days that turns negative before its zero day, but no valid
    // date comes near -1e9, so that works as a key below them all.
    const auto date = [this](int id) -> double {
        const SalesEventSlot& e = *m_config.GetEvent(id);
        const COleDateTime& d = m_nSortColumn == colStartSell ? e.startSell
                                : m_nSortColumn == colStopSell ? e.stopSell
                                : m_nSortColumn == colStartAir ? e.startAir
                                                               : e.stopAir;
        // No date sorts before every date.
        return d.IsValid() ? d.GetValue() : -1e9;
    };
    const auto text = [this](int id) -> QString {
        const SalesEventSlot& e = *m_config.GetEvent(id);
        switch (m_nSortColumn)
        {
        case colName: return QString::fromStdString(e.strShortName);
        case colLongName: return QString::fromStdString(e.strLongName);
        case colBrand: return QString::fromStdString(e.strBrandName);
        case colHomeTeam: return QString::fromStdString(e.strHomeTeam);
        case colVisitorTeam: return QString::fromStdString(e.strVisitorTeam);
        // Here the column can only be a tag, and colTag1 + 2 gives strUserTags[2]. A new text
        // column needs its own case, or this index would be out of range.
        default: return QString::fromStdString(e.strUserTags[static_cast<size_t>(m_nSortColumn - colTag1)]);
        }
    };
    const auto less = [&](int a, int b) {
        switch (kind)
        {
        case SortKind::number: return number(a) < number(b);
        case SortKind::date: return date(a) < date(b);
        default: return QString::compare(text(a), text(b), Qt::CaseInsensitive) < 0;
        }
    };
    // The sort is stable and m_ids starts in ascending order, so events with equal keys stay in id
    // order. Descending swaps the arguments instead of negating less, which would call equal
    // events smaller than each other and break the ordering std::stable_sort needs.
    if (m_bSortAscending)
        std::stable_sort(m_ids.begin(), m_ids.end(), less);
    else
        std::stable_sort(m_ids.begin(), m_ids.end(), [&](int a, int b) { return less(b, a); });
}

void CSalesExEventDialog::OnColumnClick(int nColumn)
{
    if (nColumn < 0 || nColumn >= kColumnCount || KindOf(nColumn) == SortKind::none)
        return;
    // A first click on a column sorts it ascending, a second one descending, and a click on
    // another column starts at ascending again.
    m_bSortAscending = nColumn == m_nSortColumn ? !m_bSortAscending : true;
    const int nPrevious = m_nSortColumn;
    m_nSortColumn = nColumn;
    // The hook is optional, so it is tested before the call; calling an empty std::function would
    // throw.
    if (SalesUiHooks().BeginWaitCursor)
        SalesUiHooks().BeginWaitCursor();
    // The old heading must be reset before the new one is marked. On a second click both are the
    // same column, and the other order would leave it white.
    if (nPrevious >= 0)
        m_pList->headerItem()->setBackground(nPrevious, QColor(255, 255, 255));
    m_pList->headerItem()->setBackground(nColumn, QColor(220, 220, 220));
    FillList();
    if (SalesUiHooks().EndWaitCursor)
        SalesUiHooks().EndWaitCursor();
}

// Returns the id from the selected row's first column. With no selection it shows the message
// itself, so callers just return on 0.
int CSalesExEventDialog::SelectedId()
{
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty())
    {
        ShowSalesMessage(kNoEventSelected);
        return 0;
    }
    return selected.front()->text(colId).toInt();
}

// Puts the event into the configuration through UpdateEvents. An empty idChoice means an existing
// event that keeps nId; otherwise nId is the number the editor arrived at and the id is chosen
// anew.
bool CSalesExEventDialog::StoreEvent(int nId, const SalesEventSlot& event, const std::string& idChoice)
{
    // The id and the event are copied into the function but idChoice is held by reference, so the
    // function must not be kept after StoreEvent returns.
    const auto change = [nId, event, &idChoice](SalesConfig& config) {
        int id = nId;
        SalesEventSlot stored = event;
        if (!idChoice.empty())
        {
            std::string message;
            // The choice is made against the configuration passed in, which may differ from the
            // one the editor saw. The editor may have settled on 12 while this call gives 13.
            id = SalesEvents::ChooseNewId(config, idChoice, message);
            if (id == 0)
            {
                ShowSalesMessage(message);
                return false;
            }
            // An event based on itself has to follow its new number: with 12 changed to 13, a base
            // of 12 becomes 13. A base on another event stays.
            if (stored.nBasedOnId == nId)
                stored.nBasedOnId = id;
        }
        // Ids start at 1 and the array at 0, so id 1 is stored in m_events[0].
        SalesEventSlot& slot = config.m_events[static_cast<size_t>(id - 1)];
        slot = stored;
        // The copied event still carries the id from the editor, which can differ from the final
        // one.
        slot.nId = static_cast<uint16_t>(id);
        if (slot.strLongName.empty())
            slot.strLongName = slot.strShortName;
        // Only ever raised. FillList stops at this number, so without the change a new event above
        // the old highest wouldn't be listed.
        config.m_nHighestEventId = std::max<uint16_t>(config.m_nHighestEventId, static_cast<uint16_t>(id));
        return true;
    };
    return m_config.UpdateEvents(ConfigPath(), change, ShowSalesMessage) != 0;
}

void CSalesExEventDialog::OnNew()
{
    CSalesEventEditDlg editor(m_config, -1, this);
    if (editor.DoModal() != QDialog::Accepted)
        return;
    // The id text goes along with the number so that StoreEvent can choose the id again.
    StoreEvent(editor.m_nId, editor.m_event, editor.m_strIdChoice);
    FillList();
}

void CSalesExEventDialog::OnEdit()
{
    QTreeWidgetItem* pCurrent = m_pList->selectedItems().isEmpty() ? nullptr : m_pList->selectedItems().front();
    // The row number is noted now because FillList deletes the items, after which pCurrent must
    // not be used.
    const int nRow = pCurrent ? m_pList->indexOfTopLevelItem(pCurrent) : -1;
    const int nId = SelectedId();
    if (nId == 0)
        return;
    CSalesEventEditDlg editor(m_config, nId, this);
    if (editor.DoModal() != QDialog::Accepted)
        return;
    // An existing event keeps its id, so no id choice is passed.
    const bool bWritten = StoreEvent(nId, editor.m_event);
    FillList();
    // The selection is restored by position, and the test covers a list that came back shorter.
    if (nRow >= 0 && nRow < m_pList->topLevelItemCount())
    {
        QTreeWidgetItem* pRow = m_pList->topLevelItem(nRow);
        pRow->setSelected(true);
        m_pList->setCurrentItem(pRow);
        m_pList->scrollToItem(pRow);
    }
    // Only a change that reached the file can be seen by the others.
    if (bWritten)
        ShowSalesMessage(kTellOthers);
}

void CSalesExEventDialog::OnClearActual()
{
    const int nId = SelectedId();
    if (nId == 0)
        return;
    m_utility.DeleteEventStat(nId);
    // Filling again reads the count afresh for the Actual column.
    FillList();
}

void CSalesExEventDialog::OnViewNotes()
{
    const int nId = SelectedId();
    if (nId == 0)
        return;
    // If the editNotes hook is set it takes the place of the built-in editor; its second argument
    // is false for viewing and true for editing.
    if (editNotes)
    {
        editNotes(NotesPath(nId), false);
        return;
    }
    // The constructor's fourth argument and the flag given to EditFile are opposites: true and
    // false here, false and true in OnEditNotes.
    CStandardEditDlg editor(std::string(), std::string(), std::string(), true, this);
    editor.SetUiHooks(SalesUiHooks());
    editor.EditFile(NotesPath(nId), false);
}

// Works like OnViewNotes with both flags turned round. The list shows nothing from the notes, so
// it isn't filled again.
void CSalesExEventDialog::OnEditNotes()
{
    const int nId = SelectedId();
    if (nId == 0)
        return;
    if (editNotes)
    {
        editNotes(NotesPath(nId), true);
        return;
    }
    CStandardEditDlg editor(std::string(), std::string(), std::string(), false, this);
    editor.SetUiHooks(SalesUiHooks());
    editor.EditFile(NotesPath(nId), true);
}
