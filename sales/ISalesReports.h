#pragma once

class CSalesItem;

// The sales reports that the store's report dispatch runs on its report state.
class ISalesReports
{
public:
    virtual ~ISalesReports() = default;

    // Call Detail (0) and Event Detail (2).
    virtual void RunDetailReport(CSalesItem& store) = 0;
    // Caller Performance (1), Event Performance (3) and the Quota Period Report (4).
    virtual void RunPerformanceReport(CSalesItem& store) = 0;
    virtual void RunHotLeadReport(CSalesItem& store) = 0;
    virtual void RunSalesReport(CSalesItem& store) = 0;
    // Reps for Specific Event(s) (7).
    virtual void RunEventRepsReport(CSalesItem& store) = 0;
};
