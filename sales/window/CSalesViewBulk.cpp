// The browser's bulk changes: mass updates, deletion, the maintenance utilities and the exchange
// with the address book. The engines of sales/browser do the work; this asks and refreshes.
#include "sales/window/CSalesView.h"

#include "sales/CSalesItem.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesBulkChanges.h"
#include "sales/browser/SalesContactsExchange.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/browser/SalesRecordImport.h"
#include "sales/browser/ui/CSalesMaintenanceDlgs.h"
#include "sales/browser/ui/CSalesMassUpdateDlgs.h"
#include "sales/entry/CSalesCallDetailDlg.h"
#include "sales/entry/SalesCallSession.h"
#include "sales/entry/SalesPitchCommands.h"
#include "sales/window/SalesBrowserModel.h"
#include "sales/window/SalesWaitScope.h"
#include "ui/dialogs/CMaskedDateTimeEntryDlg.h"
#include "ui/dialogs/CQVFileDialog.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <fmt/printf.h>

#include <algorithm>
#include <ctime>
#include <optional>

namespace
{

constexpr const char* kDeleteNone = "No record(s) selected for deletion.  Please select a record to delete.";
constexpr const char* kDeleteQuestion = "%d Record(s) have been selected for deletion\rAre you sure?";
constexpr const char* kBlankDate = "Blank Date Entered\nAre you sure?";
constexpr const char* kNoContactSelection = "You must select records to print if you wish to print selected records";
constexpr const char* kConvertWarning =
    "WARNING!\nAll other Trovella users MUST exit QV32 before starting this process\nFailure to do this will result "
    "in erroneous pitch amounts";
constexpr const char* kCheckWarning =
    "WARNING!\nThe results will be invalid if any user has generated pitches\nSince the Multiplier Utility has been "
    "run.";
constexpr int kHoursAndMinutes = 5;
constexpr size_t kMassPitchNoteLength = 10;

// The wait box follows the engine's steps and closes before its closing message.
void FollowSteps(SalesBulkChanges& bulk, std::optional<SalesWaitScope>& wait, QWidget* pParent)
{
    // The handler keeps a reference to wait, not a copy, so the caller's optional must still exist
    // whenever bulk reports a step. Both callers declare wait in the same block as the engine call
    // for this reason.
    bulk.SetStepHandler([&wait, pParent](const std::string& step) {
        // Closing first matters for the empty step: a named step would replace the old box through
        // emplace anyway, but an empty one has to leave no box behind. Steps "A", "B", ""
        // therefore show A, then B in its place, then nothing, which clears the screen for the
        // engine's closing message.
        wait.reset();
        if (!step.empty())
            wait.emplace(step, pParent);
    });
}

// The result keeps the order of m_reps, one entry per rep, so an index chosen in a list built from
// it is also the index of that rep. A configuration without reps gives an empty list, which
// callers have to expect.
std::vector<std::string> RepInitials(const SalesConfig& config)
{
    std::vector<std::string> initials;
    for (const SalesRep& rep : config.m_reps)
        initials.push_back(rep.strInitials);
    return initials;
}

} // namespace

bool CSalesView::OnBulkCommand(int nId)
{
    // A view-only store refuses every reservation with a box of its own: refuse the commands
    // that change records once, before any backup.
    const bool bChangesRecords = nId == ID_MASS_UPDATE || nId == ID_DELETE_RECORD || nId == ID_IMPORT ||
                                 nId == ID_OUTLOOK_UPDATE;
    // Returning true marks the command as handled although nothing ran, so the caller does not
    // look for another handler. ID_IMPORT opens the whole maintenance selector, so a view-only
    // window cannot reach the pitch conversion or the conversion check either.
    if (bChangesRecords && m_bViewOnly)
    {
        ShowSalesMessage(CSalesItem::kViewOnly);
        return true;
    }
    switch (nId)
    {
    case ID_MASS_UPDATE: OnMassUpdate(); return true;
    case ID_DELETE_RECORD: OnDeleteRecords(); return true;
    case ID_IMPORT: OnMaintenanceUtilities(); return true;
    case ID_OUTLOOK_EXPORT: OnExportToOutlook(); return true;
    case ID_OUTLOOK_UPDATE: OnUpdateFromOutlook(); return true;
    default: return false;
    }
}

// Qt's selectedRows reports rows that are selected across all columns, and it promises no order.
// Sorting turns picks made as 7, 2, 5 into 2, 5, 7, so the records are collected from the top of
// the browser down. No selection gives an empty vector.
std::vector<int> CSalesView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Sorted stores (area code, fax) re-test and re-sort each record and keep the selection; the other
// kinds clear the selection as they collect and bring the browser up to date once at the end.
void CSalesView::RunMassUpdate(SalesBulkChanges& bulk, MassUpdateScope scope, bool bSortedStores,
                               const std::function<void(const std::vector<SalesEntry>&)>& change)
{
    // The rows are read before anything touches the selection, because the clearSelection below
    // would otherwise leave nothing to collect. They are positions in the browser as it stands
    // now, so they must be used before a refresh moves the records.
    const std::vector<int> rows = SelectedRows();
    if (scope == MassUpdateScope::selectedRecords && rows.empty())
    {
        bulk.Collect(scope, rows); // tells the user
        return;
    }
    const std::vector<SalesEntry> records = bulk.Collect(scope, rows);
    if (!bSortedStores && scope == MassUpdateScope::selectedRecords)
        m_pTable->clearSelection();
    {
        // The inner block ends the wait box as soon as the change has run, before the browser is
        // brought up to date. The change is called exactly once, with all the collected records,
        // and may receive an empty vector when the scope holds none.
        SalesWaitScope wait("Updating Records", this);
        change(records);
    }
    if (bSortedStores)
    {
        // NoUpdate moves the current cell to the top without altering which rows are selected, so
        // the user's selection outlives the change. An empty browser has no cell at 0, 0, hence
        // the row count test.
        if (m_pModel->rowCount() > 0)
            m_pTable->selectionModel()->setCurrentIndex(m_pModel->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    else
    {
        // The record list is refreshed before the rows are rebuilt from it, the same order the
        // deletion and the import use.
        RefreshRecords();
        RebuildRows();
    }
    UpdateStatusLines();
    m_pTable->viewport()->update();
}

void CSalesView::OnMassUpdate()
{
    const bool bCategory = m_values.settings.bCategoryMode;
    // The position in this list is what the switch below tests, so an entry added, removed or
    // moved here needs the same change there. Entry 6 changes its wording with the category mode
    // but keeps its number, and both wordings lead to the categoryOrTown field.
    const std::vector<std::string> kinds = {"Area Code Change", "Last Caller Change", "Sales Rep Change",
                                            "Call Back Change", "Mass Pitch", "Mass Update City",
                                            bCategory ? "Mass Update Category" : "Mass Update Town",
                                            "Remove Fax Number"};
    CSelectDlg chooser("Mass Update", "Select Update Type", kinds, 0, false, this);
    if (chooser.DoModal() != QDialog::Accepted || chooser.m_nSelected < 0)
        return;
    SalesBulkChanges bulk(m_store, *m_pUtility, ShowSalesMessage);
    {
        // The backup comes before the chosen kind asks for its details, so cancelling that later
        // dialog leaves a backup made and no record changed. If the backup fails, the update ends
        // here. The block closes the wait box before the next dialog opens.
        SalesWaitScope wait("Backup in progress", this);
        if (!bulk.Backup())
            return;
    }
    m_pTable->viewport()->update();
    switch (chooser.m_nSelected)
    {
    case 0: MassUpdateAreaCode(bulk, false); break;
    case 1: MassUpdateInitials(bulk, SalesBulkChanges::InitialsField::lastCaller); break;
    case 2: MassUpdateInitials(bulk, SalesBulkChanges::InitialsField::salesRep); break;
    case 3: MassUpdateCallback(bulk); break;
    case 4: MassPitch(bulk); break;
    case 5: MassUpdateText(bulk, SalesBulkChanges::TextField::city); break;
    case 6: MassUpdateText(bulk, SalesBulkChanges::TextField::categoryOrTown); break;
    case 7: MassUpdateAreaCode(bulk, true); break;
    default: break;
    }
}

// The area code change and the fax removal share their dialog and their store with re-sorting.
void CSalesView::MassUpdateAreaCode(SalesBulkChanges& bulk, bool bRemoveFax)
{
    CSalesMassUpdateTxtDlg dialog(this, bRemoveFax ? "Remove Fax Number" : "Area Code Update",
                                  bRemoveFax ? "Enter Area Code to remove the fax numbers from"
                                             : "Enter Area Code to update and replacement",
                                  0);
    // Has to be set before DoModal. Removing fax numbers needs just the area code to look for, and
    // m_strReplace is then never read.
    dialog.m_bShowReplace = !bRemoveFax;
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // The lambda borrows the dialog and the engine by reference. That holds because RunMassUpdate
    // calls it before returning, while both are still in scope; it must not be stored for later.
    // The true argument selects the sorted path, which keeps the selection and skips the refresh.
    RunMassUpdate(bulk, dialog.Scope(), true, [&](const std::vector<SalesEntry>& records) {
        if (bRemoveFax)
            bulk.RemoveFax(records, dialog.m_strSearch);
        else
            bulk.ChangeAreaCode(records, dialog.m_strSearch, dialog.m_strReplace);
    });
}

void CSalesView::MassUpdateText(SalesBulkChanges& bulk, SalesBulkChanges::TextField field)
{
    // City is tested first, so the category mode matters just for the other field. With
    // categoryOrTown and the mode on, the dialog reads "Mass Update Category" and asks for a
    // category code; with the mode off, it asks for a town.
    const bool bCity = field == SalesBulkChanges::TextField::city;
    const bool bCategory = m_values.settings.bCategoryMode;
    const std::string caption = bCity ? "Mass Update City" : bCategory ? "Mass Update Category" : "Mass Update Town";
    const std::string prompt = bCity ? "Enter City" : bCategory ? "Enter Category Code" : "Enter Town";
    CSalesMassUpdateTxtDlg dialog(this, caption, prompt, 0);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    RunMassUpdate(bulk, dialog.Scope(), false, [&](const std::vector<SalesEntry>& records) {
        bulk.ChangeText(records, field, dialog.m_strSearch, dialog.m_strReplace);
    });
}

void CSalesView::MassUpdateInitials(SalesBulkChanges& bulk, SalesBulkChanges::InitialsField field)
{
    const bool bLastCaller = field == SalesBulkChanges::InitialsField::lastCaller;
    CSalesMassUpdateSelectDlg dialog(bLastCaller ? "Last Caller" : "Sales Rep",
                                     bLastCaller ? "Select Last Caller" : "Select Sales Rep",
                                     RepInitials(m_store.GetConfig()), 0, this);
    // Without reps there are no initials to write.
    if (dialog.DoModal() != QDialog::Accepted || dialog.m_nChosen < 0 || dialog.m_strChosen.empty())
        return;
    RunMassUpdate(bulk, dialog.Scope(), false, [&](const std::vector<SalesEntry>& records) {
        bulk.ChangeInitials(records, field, dialog.m_strChosen);
    });
}

void CSalesView::MassUpdateCallback(SalesBulkChanges& bulk)
{
    CMaskedDateTimeEntryDlg dialog("Enter Callback Time", kHoursAndMinutes, COleDateTime::GetCurrentTime(), true, true,
                                   "Note: When performing a mass update, the last\ncaller info will NOT be changed.",
                                   this);
    if (RunSalesDialog(dialog) != QDialog::Accepted)
        return;
    // Stays 0 when the date was left blank and the user confirms it, so a blank entry is written
    // to the records as time 0. Answering no leaves before any record is touched.
    int32_t callback = 0;
    if (!dialog.m_DateTime.IsValid())
    {
        if (!AskSalesYesNo(kBlankDate))
            return;
    }
    else
        callback = CSalesUtility::ToTimeT(dialog.m_DateTime);
    const MassUpdateScope scope = MassUpdateScopeOf(dialog.GetSelectedRecords(), dialog.GetEntireDatabase());
    RunMassUpdate(bulk, scope, false, [&](const std::vector<SalesEntry>& records) {
        bulk.ChangeCallback(records, callback);
    });
}

void CSalesView::MassPitch(SalesBulkChanges& bulk)
{
    SalesEntry scratch;
    SetSalesText(scratch.szAccountName, " ");
    SetSalesText(scratch.szPhone, " ");
    SetSalesText(scratch.szContactName, " ");
    CSalesCallDetailDlg dialog(*m_pUtility, scratch, m_store.GetConfig(), 0, -1, 0, nullptr, 0, std::string(), true,
                               this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // A station that lets reps pitch only as themselves pitches as the current caller.
    std::string caller = m_strCallerInitials;
    if (!m_values.settings.bAllowOnlyCurrentRepSel)
    {
        const std::vector<std::string> reps = RepInitials(m_store.GetConfig());
        CSelectDlg select("Caller", "Enter caller for mass update", reps, 0, false, this);
        // The upper bound guards the lookup in reps that follows, since the dialog's index is used
        // directly. With no reps every index fails the test, and the command ends without adding a
        // pitch.
        if (select.DoModal() != QDialog::Accepted || select.m_nSelected < 0 ||
            select.m_nSelected >= static_cast<int>(reps.size()))
            return;
        caller = reps[static_cast<size_t>(select.m_nSelected)];
    }
    const PitchEntryValues& entered = dialog.m_values;
    MassPitchValues values;
    // The application's own clock is used when one is set, otherwise the system time. It is read
    // once, before the records are collected, so all pitches of one run are given the same time.
    values.nTime = static_cast<int32_t>(m_services.pSalesApp && m_services.pSalesApp->now ? m_services.pSalesApp->now()
                                                                                          : std::time(nullptr));
    values.chType = entered.chType;
    values.strCaller = caller;
    values.strStoredAmount =
        StoredAmountOfNewPitch(entered.strAmount, m_pUtility->GetSettings().nPitchAmountMultiplier, true);
    // Longer notes are cut without a message: "Left message today" is passed on as "Left messa".
    // Shorter and empty notes pass unchanged.
    values.strNote = entered.strNote.substr(0, kMassPitchNoteLength);
    values.nEventId = static_cast<uint16_t>(PitchEventOfText(entered.strEvent));
    const int64_t callback = CallbackTimeOfText(entered.strCallbackDate, entered.strCallbackTime);
    // A callback text that yields zero or a negative time becomes 0, the same value a blank date
    // gives in MassUpdateCallback.
    values.nCallbackTime = callback > 0 ? static_cast<int32_t>(callback) : 0;
    const MassUpdateScope scope = MassUpdateScopeOf(dialog.m_bSelected, dialog.m_bEntireDatabase);
    RunMassUpdate(bulk, scope, false, [&](const std::vector<SalesEntry>& records) {
        bulk.AddPitch(records, values);
    });
}

void CSalesView::OnDeleteRecords()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
    {
        ShowSalesMessage(kDeleteNone);
        return;
    }
    // The count is the number of selected browser rows, so three selected rows ask about 3
    // records. This question comes before the backup, so declining it costs nothing.
    if (!AskSalesYesNo(fmt::sprintf(kDeleteQuestion, static_cast<int>(rows.size()))))
        return;
    SalesBulkChanges bulk(m_store, *m_pUtility, ShowSalesMessage);
    {
        SalesWaitScope wait("Backup in progress", this);
        if (!bulk.Backup())
            return;
    }
    m_pTable->viewport()->update();
    {
        SalesWaitScope wait("Deleting", this);
        // The row numbers refer to the browser as it was before the deletion, so the records are
        // collected from them first, and the refresh may come just afterwards. The wait box covers
        // both steps.
        bulk.DeleteRecords(bulk.Collect(MassUpdateScope::selectedRecords, rows));
        RefreshRecords();
        RebuildRows();
    }
    UpdateStatusLines();
}

void CSalesView::OnMaintenanceUtilities()
{
    CSalesMaintUtilitySelector selector(this);
    if (selector.DoModal() != QDialog::Accepted)
        return;
    SalesBulkChanges bulk(m_store, *m_pUtility, ShowSalesMessage);
    switch (selector.m_nChoice)
    {
    // Import does not use the engine created above: ImportNewRecords makes its own after the file
    // is chosen, and takes its backup there.
    case CSalesMaintUtilitySelector::chooseImport: ImportNewRecords(); break;
    case CSalesMaintUtilitySelector::chooseConvert:
    {
        ShowSalesMessage(kConvertWarning);
        // The conversion runs just when the current multiplier is 1. With a multiplier of 100, for
        // example, the user gets the message and is never asked for a factor.
        if (m_pUtility->GetSettings().nPitchAmountMultiplier != 1)
        {
            ShowSalesMessage(SalesBulkChanges::kMultiplierNotOne);
            return;
        }
        CSalesSelectPitchMultiplierDlg factor(this);
        if (factor.DoModal() != QDialog::Accepted)
            return;
        std::optional<SalesWaitScope> wait;
        FollowSteps(bulk, wait, this);
        bulk.ConvertPitchAmounts(factor.m_nFactor);
        break;
    }
    case CSalesMaintUtilitySelector::chooseCheck:
    {
        ShowSalesMessage(kCheckWarning);
        std::optional<SalesWaitScope> wait;
        // Opened by hand so that a box is visible before the engine reports its first step; the
        // handler installed next then replaces or closes it.
        wait.emplace("Checking Data...", this);
        FollowSteps(bulk, wait, this);
        bulk.CheckPitchConversion();
        break;
    }
    default: break;
    }
}

void CSalesView::ImportNewRecords()
{
    CQVFileDialog chooser(true, "txt", std::string(), "Import File (*.csv)|*.csv|All Files (*.*)|*.*||", this);
    if (RunSalesDialog(chooser) != QDialog::Accepted)
        return;
    SalesBulkChanges bulk(m_store, *m_pUtility, ShowSalesMessage);
    {
        // A failed backup returns before the file is read, so no record is imported without one.
        // The box stays up through the refresh and closes before the status lines are updated.
        SalesWaitScope wait("Importing", this);
        if (!bulk.Backup())
            return;
        SalesRecordImport(m_store, ShowSalesMessage).ImportRecordFile(chooser.GetPathName());
        RefreshRecords();
        RebuildRows();
    }
    UpdateStatusLines();
}

// The records an address book exchange covers; false (after the message) for an empty selection.
bool CSalesView::CollectForContacts(int nWhich, std::vector<SalesEntry>& records)
{
    SalesBulkChanges bulk(m_store, *m_pUtility, ShowSalesMessage);
    if (nWhich == CSalesOutlookOptionsDlg::whichSelected)
    {
        const std::vector<int> rows = SelectedRows();
        if (rows.empty())
        {
            ShowSalesMessage(kNoContactSelection);
            return false;
        }
        records = bulk.Collect(MassUpdateScope::selectedRecords, rows);
        return true;
    }
    // Any choice other than the selection or the entire database falls back to the accounts in the
    // browser. These scopes get an empty row list because they do not depend on the selection.
    // True may therefore come with an empty vector.
    records = bulk.Collect(nWhich == CSalesOutlookOptionsDlg::whichEntireDatabase ? MassUpdateScope::allRecords
                                                                                  : MassUpdateScope::currentBrowser,
                           {});
    return true;
}

void CSalesView::OnExportToOutlook()
{
    CSalesOutlookExportOptions options(this);
    if (options.DoModal() != QDialog::Accepted)
        return;
    SalesWaitScope wait("Sending Contact to Outlook", this);
    std::vector<SalesEntry> records;
    if (!CollectForContacts(options.m_nWhich, records))
        return;
    // The two flags are passed by position: overwriting existing contacts first, updating the
    // callback second. Swapping them would still compile.
    SalesContactsExchange(m_store, *m_pUtility)
        .ExportAccounts(records, {options.m_bOverwriteExisting, options.m_bUpdateCallback});
}

void CSalesView::OnUpdateFromOutlook()
{
    CSalesOutlookImportOptions options(this);
    if (options.DoModal() != QDialog::Accepted)
        return;
    SalesWaitScope wait("Updating from Outlook", this);
    std::vector<SalesEntry> records;
    if (!CollectForContacts(options.m_nWhich, records))
        return;
    SalesRefusals refusals;
    // The exchange asks CanViewRecord through the lambda and gathers its refusals instead of
    // leaving this method to stop for each one.
    SalesContactsExchange(m_store, *m_pUtility)
        .UpdateAccounts(records, [this](const SalesEntry& record) { return CanViewRecord(record); }, &refusals);
    RefreshRecords();
    m_pTable->viewport()->update();
    // Shown last, so the browser already holds the updated accounts while the user reads through
    // the refusals one box at a time.
    for (const std::string& message : refusals.Messages())
        ShowSalesMessage(message);
}
