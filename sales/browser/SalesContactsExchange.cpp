#include "sales/browser/SalesContactsExchange.h"

#include "sales/CSalesItem.h"
#include "sales/CSalesUtility.h"

SalesContactsExchange::SalesContactsExchange(CSalesItem& store, CSalesUtility& utility)
    : m_store(store), m_utility(utility)
{
}

bool SalesContactsExchange::ExportAccounts(const std::vector<SalesEntry>& records, const ExportOptions& options)
{
    CDavSession session;
    // Without the server every lookup would fail with a box of its own per record.
    if (!m_utility.ConnectOutlook(session))
        return false;
    for (const SalesEntry& record : records)
    {
        const int found = m_utility.FindOutlookContactByCompany(session, record);
        // An address book that stopped answering would get a new card for every account.
        if (found == CSalesUtility::kContactLookupFailed)
            return false;
        if (found == 0)
            m_utility.ExportContactToOutlook(session, record, 0);
        else if (options.bOverwriteExisting)
            m_utility.ExportContactToOutlook(session, record, 1);
        if (options.bUpdateCallback)
            m_utility.AddCallbackAppointment(session, record);
    }
    return true;
}

int SalesContactsExchange::UpdateAccounts(const std::vector<SalesEntry>& records, const AccessCheck& canView,
                                          SalesRefusals* pRefusals)
{
    SalesRefusals untold;
    SalesRefusals& refusals = pRefusals ? *pRefusals : untold;
    CDavSession session;
    if (!m_utility.ConnectOutlook(session))
        return 0;
    int updated = 0;
    for (SalesEntry record : records)
    {
        if (canView && !canView(record))
            break;
        // A record held elsewhere is not stored: the store refuses a copy this user does not hold.
        if (!refusals.Reserve(m_store, record))
            continue;
        m_utility.ImportContactFromOutlook(session, record);
        if (refusals.Store(m_store, record, true))
            ++updated;
    }
    return updated;
}
