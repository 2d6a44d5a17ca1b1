#pragma once

#include "sales/db/QvADO.h"
#include "sales/db/SalesDatabaseRecords.h"

// The table "AdAgencyInfo": one row per account with its advertising agency. The object keeps
// the record that its users pass to its operations.
class CSalesADOAgency : public QvADO::CADO
{
public:
    virtual ~CSalesADOAgency() = default;

    // 1 opened; 0 with the error boxes and "Could not open the agency table...".
    int Open(const std::string& sql, const std::vector<QvADO::Value>& params = {});
    int Read(AdAgencyInfoRecord* record);
    // 0 when the end was passed; the record is then left as it was.
    int ReadNext(AdAgencyInfoRecord* record);
    int Insert(const AdAgencyInfoRecord* record);
    int Update(const AdAgencyInfoRecord* record);
    // The columns of the current row, without a move; WriteRow saves the row.
    void ReadRow(AdAgencyInfoRecord* record);
    void WriteRow(const AdAgencyInfoRecord* record);

    AdAgencyInfoRecord m_record;
    std::string m_strTableName = "AdAgencyInfo";
};
