/*
 * Copies account rows between the recordset and a ContactDataRecord. Two lists pair column names
 * with record fields, texts and whole numbers, and ReadColumns and WriteColumns both walk them;
 * the date, the key and TotalBought are handled by hand. Open runs the query that Read, ReadNext
 * and Update work on, while IsUniqueIDFree replaces it with a query of its own.
 */
#include "sales/db/CSalesContactADO.h"

namespace
{

using TextField = std::string ContactDataRecord::*;
using NumberField = int32_t ContactDataRecord::*;

struct TextColumn
{
    const char* name;
    TextField field;
};

struct NumberColumn
{
    const char* name;
    NumberField field;
};

const TextColumn kTexts[] = {
    {"AccountName", &ContactDataRecord::AccountName},
    {"AccountID", &ContactDataRecord::AccountID},
    {"ContactName", &ContactDataRecord::ContactName},
    {"ContactTitle", &ContactDataRecord::ContactTitle},
    {"PhoneNumber", &ContactDataRecord::PhoneNumber},
    {"FaxNumber", &ContactDataRecord::FaxNumber},
    {"Address1", &ContactDataRecord::Address1},
    {"Address2", &ContactDataRecord::Address2},
    {"City", &ContactDataRecord::City},
    {"State", &ContactDataRecord::State},
    {"ZipCode", &ContactDataRecord::ZipCode},
    {"County", &ContactDataRecord::County},
    {"EmailAddress", &ContactDataRecord::EmailAddress},
    {"QuickNote", &ContactDataRecord::QuickNote},
    {"BusCodeNum", &ContactDataRecord::BusCodeNum},
    {"SalesRep", &ContactDataRecord::SalesRep},
    {"LastCaller", &ContactDataRecord::LastCaller},
    {"PrimaryLOB", &ContactDataRecord::PrimaryLOB},
    {"NumEmps", &ContactDataRecord::NumEmps},
    {"Credit", &ContactDataRecord::Credit},
    {"Sales", &ContactDataRecord::Sales},
    {"ParentCo", &ContactDataRecord::ParentCo},
    {"CurrentRecordOwner", &ContactDataRecord::CurrentRecordOwner},
};

// TotalBought is kept out of this list, since a column here would be read and also written on each
// update.
const NumberColumn kCounters[] = {
    {"NumActivePitches", &ContactDataRecord::NumActivePitches},
    {"TotalCalls", &ContactDataRecord::TotalCalls},
    {"TotalPitches", &ContactDataRecord::TotalPitches},
    {"TotalBuys", &ContactDataRecord::TotalBuys},
    {"MaxYPitch", &ContactDataRecord::MaxYPitch},
    {"MaxNPitch", &ContactDataRecord::MaxNPitch},
    {"TotalBusyCalls", &ContactDataRecord::TotalBusyCalls},
    {"TotalNotInCalls", &ContactDataRecord::TotalNotInCalls},
    {"TotalVmailCalls", &ContactDataRecord::TotalVmailCalls},
    {"MinYPitch", &ContactDataRecord::MinYPitch},
    {"MinNPitch", &ContactDataRecord::MinNPitch},
};

} // namespace

int CSalesContactADO::Open(const std::string& sql, const std::vector<QvADO::Value>& params)
{
    if (OpenStaticQuery(sql, params))
        return 1;
    m_prompts.Show("Could not open the contact table\nPlease Contact Quillaton tech support for help", "");
    return 0;
}

// Leaves TotalBought in the record as it was.
void CSalesContactADO::ReadColumns(ContactDataRecord* record)
{
    for (const TextColumn& column : kTexts)
        GetStringField(column.name, record->*column.field);
    GetDateField("CallBackDate", record->CallBackDate);
    record->UniqueID = GetLongField("UniqueID");
    for (const NumberColumn& column : kCounters)
        record->*column.field = GetLongField(column.name);
}

void CSalesContactADO::WriteColumns(const ContactDataRecord* record, bool bTotalBought)
{
    SetLongField("UniqueID", record->UniqueID);
    for (const TextColumn& column : kTexts)
        SetStringField(column.name, record->*column.field);
    SetDateField("CallBackDate", record->CallBackDate);
    // Set for an insert only: a record filled by ReadColumns does not hold the stored total, so an
    // update would overwrite it with whatever the field happened to contain.
    if (bTotalBought)
        SetLongField("TotalBought", record->TotalBought);
    for (const NumberColumn& column : kCounters)
        SetLongField(column.name, record->*column.field);
    CADO::Update();
}

int CSalesContactADO::Read(ContactDataRecord* record)
{
    if (MoveFirst() == 1)
        return 0;
    ReadColumns(record);
    return 1;
}

int CSalesContactADO::ReadNext(ContactDataRecord* record)
{
    // The columns are copied even past the end, so a loop must test the result before using the
    // record. With two rows, Read and the first ReadNext return 1 and the second returns 0.
    const int result = MoveNext() == 1 ? 0 : 1;
    ReadColumns(record);
    return result;
}

int CSalesContactADO::Insert(const ContactDataRecord* record)
{
    AddNew();
    WriteColumns(record, true);
    return 1;
}

int CSalesContactADO::Update(const ContactDataRecord* record)
{
    // The first row of the open query is the target, whatever the record's UniqueID.
    if (MoveFirst() == 1)
        return 0;
    WriteColumns(record, false);
    return 1;
}

int CSalesContactADO::IsUniqueIDFree(const std::string& tableName, int32_t uniqueId)
{
    // A table name cannot be bound as a parameter, so it is joined into the SQL only after this
    // check; the number is bound.
    if (!QvADO::IsSalesTable(tableName))
    {
        Report({QvADO::kErrorNoColumn, "Recordset.Open", "Not a table of the sales database: " + tableName});
        return 1;
    }
    // The rows opened before are given up; Open must run again before they can be read.
    if (IsOpen())
        Close();
    OpenQuery("SELECT UniqueID FROM " + tableName + " WHERE UniqueID = ?", {int64_t{uniqueId}});
    // MoveFirst gives 1 when there is no row, which here means the number is free.
    return MoveFirst();
}
