// The window's fax and document prints for the selected accounts.
#include "sales/window/CSalesView.h"

#include "sales/CSalesUtility.h"
#include "sales/entry/CSalesFaxDlg.h"
#include "sales/entry/CSalesItemsDlg.h"
#include "sales/links/FaxRecipients.h"
#include "sales/links/SalesLinkServices.h"
#include "sales/window/SalesWaitScope.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace
{

// Faxes or prints documents for the accounts selected in the table. Both handlers get their
// records from one helper that turns the selected rows into entries in display order, and both
// stop with a message when it returns none. The fax handler checks the selection before its dialog
// opens, while the print handler runs its dialog first and then reuses it for each record.
constexpr const char* kNoSelectionToFax = "You must select records before faxing";
constexpr const char* kNoSelectionToPrint = "No Records where selected\nPrint Canceled.";

} // namespace

std::vector<SalesEntry> CSalesView::SelectedEntries() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no row order, so sorting makes the accounts come out top to
    // bottom as the table shows them.
    std::sort(rows.begin(), rows.end());
    std::vector<SalesEntry> entries;
    for (const int nRow : rows)
    {
        SalesEntry entry;
        // A row whose record the store cannot give is skipped, so the result can be shorter than
        // the selection.
        if (m_store.GetSortedEntry(nRow, entry))
            entries.push_back(entry);
    }
    return entries;
}

bool CSalesView::IsFaxProgramAvailable() const
{
    // The empty callback drops whatever the engine reports, so this query puts no message on the
    // screen through it.
    return MakeSalesFaxEngine(m_store.GetConfig(), m_nCaller, [](const std::string&) {})->IsFaxServerAvailable();
}

void CSalesView::OnFaxSelected()
{
    const std::vector<SalesEntry> entries = SelectedEntries();
    if (entries.empty())
    {
        ShowSalesMessage(kNoSelectionToFax);
        return;
    }
    std::unique_ptr<CFaxEngine> engine = MakeSalesFaxEngine(m_store.GetConfig(), m_nCaller, ShowSalesMessage);
    CSalesFaxDlg chooser(m_store.GetConfig(), *m_pUtility, m_store.GetConfig().m_nHighestEventId,
                         CurrentSalesLinkSettings().strDocsRoot, this);
    if (chooser.DoModal() != QDialog::Accepted || chooser.m_chosenPaths.empty())
        return;
    SalesWaitScope wait("Processing Fax Request", this);
    // Only the first chosen path is faxed; front() relies on the empty check above.
    const FaxRequest request{chooser.m_chosenPaths.front(), chooser.m_strSubject, chooser.m_strFaxText,
                             chooser.m_bFineResolution, chooser.m_bSendNow ? 0 : CFaxEngine::kOffPeakKind};
    FaxToAccounts(*engine, entries, request, m_pUtility->GetSettings().strDefaultAreaCode, ShowSalesMessage);
}

void CSalesView::OnPrintEventDocuments()
{
    CSalesItemsDlg documents(nullptr, m_store.GetConfig(), *m_pUtility, m_nCaller, false, true, this);
    if (documents.DoModal() != QDialog::Accepted)
        return;
    const std::vector<SalesEntry> entries = SelectedEntries();
    if (entries.empty())
    {
        ShowSalesMessage(kNoSelectionToPrint);
        return;
    }
    {
        SalesWaitScope wait("Printing Documents", this);
        for (const SalesEntry& entry : entries)
        {
            documents.SetRecord(entry);
            documents.PrintDocumentForRecord();
        }
    }
    // The printed selection gives way to the first row; SelectRow ignores the call when the table
    // is empty.
    SelectRow(0);
    m_pTable->viewport()->update();
}
