#pragma once

#include "sales/db/QvADO.h"
#include "sales/db/SalesDatabaseRecords.h"

// The table "ContactData": one row per account. TotalBought is written when a row is inserted
// and never read back or updated here.
class CSalesContactADO : public QvADO::CADO
{
public:
    virtual ~CSalesContactADO() = default;

    // 1 opened; 0 with the error boxes and "Could not open the contact table...".
    int Open(const std::string& sql, const std::vector<QvADO::Value>& params = {});
    // 1 the first row was copied into the record; 0 no row (nothing shown, record untouched).
    int Read(ContactDataRecord* record);
    // Moves on and copies the row; 0 when the end was passed (the last row is copied again).
    int ReadNext(ContactDataRecord* record);
    int Insert(const ContactDataRecord* record);
    // Overwrites the first row; 0 without writing when there is none.
    int Update(const ContactDataRecord* record);
    // 1 when no row of that table has the number. The table must be one of the sales database's.
    int IsUniqueIDFree(const std::string& tableName, int32_t uniqueId);

private:
    void ReadColumns(ContactDataRecord* record);
    void WriteColumns(const ContactDataRecord* record, bool bTotalBought);
};
