// The Sales window's opening of accounts in the call-entry screen, the caller's close ratios and
// the category index.
#include "sales/window/CSalesView.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesEntryText.h"
#include "sales/SalesText.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CDialer.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/window/SalesBrowserModel.h"
#include "sales/window/SalesWaitScope.h"
#include "platform/PathMap.h"
#include "ui/dialogs/CPromptInputDlg.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <fmt/printf.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{

constexpr const char* kDeletedByOther = "This Record has been deleted by another user";
constexpr const char* kInUseBy = "This record is in use by %s (%d).  You cannot save changes";
constexpr const char* kInUseByUnknown = "This record is in use by an UNKNOWN user (#=%d).  You cannot save changes";
constexpr const char* kInUseByOther = "This record is in use by another user.  You cannot save changes";
constexpr const char* kSavedSince = "Another copy of this record has been saved since you opened it.  Your changes "
                                    "were not saved.\nOpen the saved copy?";
constexpr const char* kCannotSave =
    "Error: Could not save record.  Your changes were not saved.\nKeep them open to save them again?";
constexpr const char* kCannotRelease =
    "Error: Could not release record.  It stays in use by you until you open it and close it again.";
constexpr const char* kIdNotFound = "ID Not found";
constexpr const char* kCategoryIndexFile = "Category.idx";
constexpr const char* kCannotCreateIndex = "Could not create index file:\n%s\n";

} // namespace

std::string CSalesView::HolderText(uint16_t holder) const
{
    if (holder > m_values.users.size())
        return fmt::sprintf(kInUseByUnknown, int{holder});
    const auto user = std::find_if(m_values.users.begin(), m_values.users.end(),
                                   [holder](const SalesUser& entry) { return entry.nNumber == holder; });
    return user == m_values.users.end() ? fmt::sprintf(kInUseByUnknown, int{holder})
                                        : fmt::sprintf(kInUseBy, user->strName, int{holder});
}

// A workstation that only views reserves nothing: its user number would mark nobody.
int CSalesView::ReserveForScreen(SalesEntry& entry, bool bNameHolder)
{
    if (m_bViewOnly)
        return CSalesEntryDlg::modeViewOnly;
    uint16_t holder = 0;
    const int code = m_store.LockEntry(entry, holder);
    if (code == CItem::itemOk)
        return CSalesEntryDlg::modeEdit;
    if (code == CItem::itemSlotFree)
    {
        ShowSalesMessage(kDeletedByOther);
        return -1;
    }
    ShowSalesMessage(bNameHolder ? HolderText(holder) : std::string(kInUseByOther));
    return CSalesEntryDlg::modeViewOnly;
}

int CSalesView::RunEntryScreen(SalesEntry& entry, int nMode, SalesCallWrites* pWrites)
{
    SalesEntrySettings settings;
    settings.bAllowLastCallerChange = m_values.bSalesAllowLastCallerChange;
    settings.bAllowSalesRepChange = m_values.bSalesAllowSalesRepChange;
    settings.bAllowPitchDelete = m_values.bAllowSalesPitchDelBtn;
    settings.strBusinessCodeLabel = m_values.strUserDefinedField1;
    settings.pIniCache = m_services.pIniCache;
    settings.submission.strCurrentUser = m_values.strUserName;
    settings.submission.strSecureUser = m_values.strSecureUserName;
    settings.submission.bSecureStartup = m_values.bSecureMode;
    settings.submission.strHomeFolder = m_values.strHomeFolder;
    settings.submission.strContractPath = m_values.strContractPath;
    settings.submission.bSendTxt2Brw = m_values.bProductionSendTxt2Brw;
    settings.strProductionSettingsFile = m_values.strProductionSettingsFile;
    settings.editStoryHeader = m_services.editStoryHeader;
    settings.chooseTextFolder = m_services.chooseTextFolder;
    settings.pCallWrites = pWrites;
    settings.runDialer = [this](const std::string& phone, const std::string& account, const std::string& contact) {
        const SalesSettings& sales = m_pUtility->GetSettings();
        // The dialer takes the number as the screen shows it.
        CDialer dialer(m_pUtility->FormatPhoneNumber(phone), account, contact,
                       SalesDialString::IsAutoDialOn(sales.strAutoDialer), sales,
                       m_services.makeLineConnection ? m_services.makeLineConnection() : nullptr, this);
        return dialer.DoModal() == QDialog::Accepted;
    };
    CSalesEntryDlg screen(m_pUtility.get(), entry, m_store.GetConfig(), m_nCaller, nMode, this, settings);
    return screen.DoModal();
}

// Runs the screen and saves what it changed; the last screen's result. The store refuses a copy
// this user no longer holds as it was opened: another copy saved since (the same user in another
// window or at another workstation) is never written over. The user may open the saved copy, or
// else sees the changes that were not saved once more, to take them over by hand. A save that
// cannot happen now (the record file held by another workstation, or not written) keeps the
// account checked out with the user's changes on the screen to save again, and the kept screen
// ends as any does: its copy is saved whichever button closed it; given up, the account is
// released with nothing saved. The account is known by the ID it was checked out under: an ID
// changed on the screen is not saved yet. What the screens' calls wrote beside the account (old-call
// lines, caller figures, event totals) is taken back whenever their changes are not saved.
int CSalesView::EditInScreen(SalesEntry& entry, int& nMode, bool bNameHolder)
{
    const std::string accountId = GetSalesText(entry.szAccountId);
    SalesCallWrites writes;
    for (;;)
    {
        const int nResult = RunEntryScreen(entry, nMode, &writes);
        if (nMode != CSalesEntryDlg::modeEdit)
            return nResult;
        const int nSaved = m_store.SaveEntry(entry);
        if (nSaved == CItem::itemOk)
            return nResult;
        if (nSaved != CItem::itemNotOwner)
        {
            if (AskSalesYesNo(kCannotSave))
                continue;
            writes.TakeBack();
            ReleaseFromScreen(entry);
            return nResult;
        }
        writes.TakeBack();
        if (!AskSalesYesNo(kSavedSince))
        {
            nMode = CSalesEntryDlg::modeViewOnly;
            RunEntryScreen(entry, nMode);
            return nResult;
        }
        if (!ReloadSavedCopy(entry, accountId))
            return nResult;
        nMode = ReserveForScreen(entry, bNameHolder);
        if (nMode < 0)
            return nResult;
    }
}

// An account this screen gives up unsaved; one the record file cannot release now stays checked
// out to this user, who is told so.
void CSalesView::ReleaseFromScreen(SalesEntry& entry)
{
    if (CSalesItem::RecordFileFailed(m_store.ReleaseEntry(entry)))
        ShowSalesMessage(kCannotRelease);
}

// A record keeps its slot while it lives, but a slot freed by a delete may hold another account
// since: the saved copy is the slot's record only while it carries the account's ID.
bool CSalesView::ReloadSavedCopy(SalesEntry& entry, const std::string& accountId)
{
    const int nSlot = entry.wRecordNumber;
    RefreshRecords();
    SalesEntry saved;
    if (!m_store.GetEntry(nSlot, saved) || GetSalesText(saved.szAccountId) != accountId)
    {
        ShowSalesMessage(kDeletedByOther);
        return false;
    }
    entry = saved;
    return true;
}

void CSalesView::SelectRow(int nRow)
{
    if (nRow < 0 || nRow >= m_pModel->rowCount())
        return;
    const QModelIndex index = m_pModel->index(nRow, 0);
    m_pTable->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    m_pTable->scrollTo(index);
}

void CSalesView::OnOpenRecord()
{
    const QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int nRow = std::min_element(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
                         return a.row() < b.row();
                     })->row();
    SalesEntry entry;
    if (!m_store.GetSortedEntry(nRow, entry) || !CanViewRecord(entry))
        return;
    int nMode = ReserveForScreen(entry, true);
    if (nMode < 0)
        return;
    // Whatever ended the screen: the store refuses a copy this user does not hold.
    EditInScreen(entry, nMode, true);
    {
        SalesWaitScope wait("Refreshing", this);
        RefreshRecords();
        RebuildRows();
    }
    SelectRow(nRow);
    ComputeCloseRatios();
    WriteCallerStats();
    UpdateStatusLines();
    UpdateStatsTitle();
}

void CSalesView::OnFindId()
{
    CPromptInputDlg prompt("Search for ID", "Enter ID", std::string(), this);
    if (RunSalesDialog(prompt) != QDialog::Accepted)
        return;
    const std::string id = CPromptInputDlg::CleanInput(prompt.m_strText).substr(0, 6);
    const int nFound = m_store.FindByAccountId(id);
    SalesEntry entry;
    if (nFound < 0 || !m_store.GetSortedEntry(nFound, entry))
    {
        ShowSalesMessage(kIdNotFound);
        return;
    }
    if (!CanViewRecord(entry))
        return;
    const QModelIndex current = m_pTable->selectionModel()->currentIndex();
    const int nRemembered = current.isValid() ? current.row() : -1;
    int nMode = ReserveForScreen(entry, false);
    if (nMode < 0)
        return;
    const int nResult = EditInScreen(entry, nMode, false);
    if (nMode != CSalesEntryDlg::modeEdit || nResult != QDialog::Accepted)
        return;
    {
        SalesWaitScope wait("Refreshing", this);
        RefreshRecords();
    }
    RebuildRows();
    SelectRow(nRemembered);
}

void CSalesView::OnAddRecord()
{
    SalesEntry entry;
    if (RunEntryScreen(entry, CSalesEntryDlg::modeNew) != QDialog::Accepted)
        return;
    if (m_store.AddEntry(entry) != CItem::itemOk)
        return;
    RefreshRecords();
    RebuildRows();
    UpdateStatusLines();
}

void CSalesView::ComputeCloseRatios()
{
    CallerStats& stats = m_pUtility->GetCurrentCallerStats();
    stats.MonthYesPercent = ClosePercentage(stats.MAC, stats.MAR);
    stats.YearYesPercent = ClosePercentage(stats.YAC, stats.YAR);
}

// Stable, like the neighbour exchanges it stands for.
void CSalesView::SortTextsNoCase(std::vector<std::string>& texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const std::string& a, const std::string& b) { return SalesCompareNoCase(a, b) < 0; });
}

// The list is in the order of its case-blind sort, which an exact comparison cannot search by
// halves: values that differ only in case would be missed and added twice.
bool CSalesView::IsInCategoryIndex(const std::string& value) const
{
    return std::find(m_categoryIndex.begin(), m_categoryIndex.end(), value) != m_categoryIndex.end();
}

void CSalesView::LoadCategoryIndex()
{
    SalesWaitScope wait("Building Index...", this);
    std::ifstream file(ResolvePath(m_values.strDataPath + kCategoryIndexFile), std::ios::binary);
    if (!file)
    {
        CollectCategories();
        WriteCategoryIndex();
        return;
    }
    std::vector<std::string> values;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        values.push_back(line);
    }
    SortTextsNoCase(values);
    for (const std::string& value : values)
        if (!value.empty() && !IsInCategoryIndex(value))
            m_categoryIndex.push_back(value);
}

void CSalesView::CollectCategories()
{
    std::vector<std::string> values;
    SalesEntry entry;
    for (int n = 0; n < m_store.GetInUseCount(); ++n)
    {
        if (!m_store.ReadSortedAccount(n, entry))
            continue;
        const std::string stored = GetSalesText(entry.szCategory);
        const int nIndex = FindCategoryCode(stored);
        const auto& names = m_store.GetConfig().m_categoryNames;
        values.push_back(nIndex >= 0 && nIndex < static_cast<int>(names.size()) ? names[static_cast<size_t>(nIndex)]
                                                                                 : stored);
    }
    SortTextsNoCase(values);
    for (const std::string& value : values)
        if (!IsInCategoryIndex(value))
            m_categoryIndex.push_back(value);
}

void CSalesView::WriteCategoryIndex()
{
    const std::string path = m_values.strDataPath + kCategoryIndexFile;
    std::ofstream file(ResolvePath(path), std::ios::binary | std::ios::trunc);
    if (!file)
    {
        ShowSalesMessage(fmt::sprintf(kCannotCreateIndex, path));
        return;
    }
    for (const std::string& value : m_categoryIndex)
        if (!value.empty())
            file << value << "\r\n";
}
