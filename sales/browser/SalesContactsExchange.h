#pragma once

#include "sales/SalesEntry.h"
#include "sales/browser/SalesBulkChanges.h"

#include <functional>
#include <string>
#include <vector>

class CSalesItem;
class CSalesUtility;

// F7 and Shift+F7 of the Sales browser: accounts go to the address book (and their callbacks to
// the calendar), and accounts that have their card there are brought up to date from it. The
// address book and calendar work is the sales utility's; this drives the loop over the records.
class SalesContactsExchange
{
public:
    struct ExportOptions
    {
        bool bOverwriteExisting = false;
        bool bUpdateCallback = false;
    };
    // The browser's access check of a record: false stops the update (it told the user why).
    using AccessCheck = std::function<bool(const SalesEntry& record)>;

    SalesContactsExchange(CSalesItem& store, CSalesUtility& utility);

    // False when the address book could not be reached (told once; no record is touched then) or
    // stopped listing its cards part-way (the run ends at that account).
    bool ExportAccounts(const std::vector<SalesEntry>& records, const ExportOptions& options);
    // The number of records updated; stops at the first record the check refuses. The records the
    // store refused go into the refusals when given.
    int UpdateAccounts(const std::vector<SalesEntry>& records, const AccessCheck& canView,
                       SalesRefusals* pRefusals = nullptr);

private:
    CSalesItem& m_store;
    CSalesUtility& m_utility;
};
