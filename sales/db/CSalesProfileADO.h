#pragma once

#include "sales/db/CustomerProfileRecord.h"
#include "sales/db/QvADO.h"

// The table "CustomerProfile": at most one profile per account. The object keeps the record
// that the profile sheet's pages edit.
class CSalesProfileADO : public QvADO::CADO
{
public:
    virtual ~CSalesProfileADO() = default;

    // 1 opened; 0 with the error boxes and "Could not open the CustomerProfile table...".
    int Open(const std::string& sql, const std::vector<QvADO::Value>& params = {});
    // 1 the first row's 220 columns were copied; 0 no row (nothing shown, record untouched).
    int Read(CustomerProfileRecord* record);
    // 0 when the end was passed (the last row is copied again).
    int ReadNext(CustomerProfileRecord* record);
    // Adds a row with all 220 columns.
    int Insert(const CustomerProfileRecord* record);
    // Overwrites the first row; 0 without writing when there is none.
    int Update(const CustomerProfileRecord* record);

    CustomerProfileRecord m_record;
    std::string m_strTableName = "CustomerProfile";

private:
    void ReadColumns(CustomerProfileRecord* record);
    void WriteColumns(const CustomerProfileRecord* record);
};
