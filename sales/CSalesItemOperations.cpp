// Small operations of the sales store that the browser, the call-entry screen and the reports
// share: the phone rights, the search by account ID, deleting an account and the report dispatch.
#include "sales/CSalesItem.h"

#include "sales/ISalesChooserUi.h"
#include "sales/ISalesReports.h"
#include "sales/SalesRecordView.h"
#include "sales/SalesText.h"

// Each of the three special classes has its own viewing setting; a number of another class is
// shown whatever the settings say.
int CSalesItem::IsPhoneShown(std::string_view phone) const
{
    switch (ClassifyPhone(phone))
    {
    case SpecialPhone::doNotCall:
        return GetSettings().bViewDNCAccounts ? 1 : 0;
    case SpecialPhone::badNumber:
        return GetSettings().bViewBadTelephoneNumbers ? 1 : 0;
    case SpecialPhone::protectedAccount:
        return GetSettings().bViewProtectedAccounts ? 1 : 0;
    default:
        return 1;
    }
}

int CSalesItem::FindByAccountId(std::string_view accountId) const
{
    // The elements are read below as raw sales records, so a store with another element size is
    // refused before any cast.
    if (!IsOpen() || GetElementSize() != kSalesRecordSize)
        return -1;
    // The result is a position in the sorted order below GetChosenCount(), not a slot number. The
    // first match wins, and letter case is ignored.
    for (int n = 0; n < GetChosenCount(); ++n)
    {
        const auto* record = reinterpret_cast<const unsigned char*>(GetSortedElement(n));
        if (record && SalesEqualsNoCase(SalesRecordView(record).AccountId(), accountId))
            return n;
    }
    return -1;
}

// Hands on the code of DeleteEntry unchanged; the message is an addition for the user, not a
// replacement for checking the result.
int CSalesItem::DeleteRecord(SalesEntry& entry)
{
    const int code = DeleteEntry(entry);
    if (code != itemOk)
        ShowMessage(kCannotDelete);
    return code;
}

int CSalesItem::RunReport(ISalesReports& reports, ISalesChooserUi& ui)
{
    const int id = m_report.nReportId;
    if (id < 0 || id >= kReportCount)
    {
        ui.ShowMessage(kBadReportId);
        return 0;
    }
    // These three reports print through WriteDetailEntries, which reads the notes settings.
    // Cancelling here returns 0 before a report file is begun.
    if (id == 0 || id == 2 || id == 7)
    {
        int lines = 0;
        bool bFromTop = false;
        if (!ui.NotesOptions(kNotesQuestion, lines, bFromTop))
            return 0;
        m_report.nNotesLines = lines;
        m_report.nNotesFromTop = bFromTop ? 1 : 0;
    }
    switch (id)
    {
    case 0:
    case 2:
        reports.RunDetailReport(*this);
        break;
    case 1:
    case 3:
    case 4:
        reports.RunPerformanceReport(*this);
        break;
    case 5:
        reports.RunHotLeadReport(*this);
        break;
    case 6:
        reports.RunSalesReport(*this);
        break;
    // The range check above leaves 7 as the one ID that can arrive here.
    default:
        reports.RunEventRepsReport(*this);
        break;
    }
    // The report methods return nothing, so 1 means that a report was started, not that its file
    // was written.
    return 1;
}
