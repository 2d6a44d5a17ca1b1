/*
 * Copies whole customer profiles between the recordset and a CustomerProfileRecord. The column
 * lists of CustomerProfileRecord.h are expanded here twice, once into reads and once into writes,
 * so both cover the same columns; UniqueID, which is in no list, has its own line. Open must run
 * before the other methods, and Read and Update work on the first row.
 */
#include "sales/db/CSalesProfileADO.h"

int CSalesProfileADO::Open(const std::string& sql, const std::vector<QvADO::Value>& params)
{
    if (OpenStaticQuery(sql, params))
        return 1;
    m_prompts.Show("Could not open the CustomerProfile table.\nPlease Contact Quillaton tech support for help.", "");
    return 0;
}

void CSalesProfileADO::ReadColumns(CustomerProfileRecord* record)
{
    record->UniqueID = GetLongField("UniqueID");
// #name turns the field's name into the column's: NeedsWebSite becomes record->NeedsWebSite =
// GetBoolField("NeedsWebSite"). A field therefore cannot be renamed without its column.
#define READ_FLAG(name) record->name = GetBoolField(#name);
#define READ_NUMBER(name) record->name = GetLongField(#name);
#define READ_TEXT(name) GetStringField(#name, record->name);
#define READ_DATE(name) GetDateField(#name, record->name);
    SALES_PROFILE_FLAGS(READ_FLAG)
    SALES_PROFILE_NUMBERS(READ_NUMBER)
    SALES_PROFILE_TEXTS(READ_TEXT)
    SALES_PROFILE_DATES(READ_DATE)
    SALES_PROFILE_LATE_TEXTS(READ_TEXT)
#undef READ_FLAG
#undef READ_NUMBER
#undef READ_TEXT
#undef READ_DATE
}

// Every column is written, a new row's too: a profile typed in before its first save keeps its
// industry code, sales volume and fax numbers.
void CSalesProfileADO::WriteColumns(const CustomerProfileRecord* record)
{
    SetLongField("UniqueID", record->UniqueID);
#define WRITE_FLAG(name) SetBoolField(#name, record->name);
#define WRITE_NUMBER(name) SetLongField(#name, record->name);
#define WRITE_TEXT(name) SetStringField(#name, record->name);
#define WRITE_DATE(name) SetDateField(#name, record->name);
    SALES_PROFILE_FLAGS(WRITE_FLAG)
    SALES_PROFILE_NUMBERS(WRITE_NUMBER)
    SALES_PROFILE_TEXTS(WRITE_TEXT)
    SALES_PROFILE_DATES(WRITE_DATE)
    SALES_PROFILE_LATE_TEXTS(WRITE_TEXT)
#undef WRITE_FLAG
#undef WRITE_NUMBER
#undef WRITE_TEXT
#undef WRITE_DATE
    CADO::Update();
}

int CSalesProfileADO::Read(CustomerProfileRecord* record)
{
    if (MoveFirst() == 1)
        return 0;
    ReadColumns(record);
    return 1;
}

int CSalesProfileADO::ReadNext(CustomerProfileRecord* record)
{
    const int result = MoveNext() == 1 ? 0 : 1;
    // Runs past the end too, so the result decides whether the record is a new row.
    ReadColumns(record);
    return result;
}

int CSalesProfileADO::Insert(const CustomerProfileRecord* record)
{
    AddNew();
    WriteColumns(record);
    return 1;
}

int CSalesProfileADO::Update(const CustomerProfileRecord* record)
{
    // The query must select the profile meant: its UniqueID is overwritten, not searched for.
    if (MoveFirst() == 1)
        return 0;
    WriteColumns(record);
    return 1;
}
