/*
 * Copies rows of the agency table between the recordset and an AdAgencyInfoRecord. ReadRow and
 * WriteRow walk the same list of text columns, so both cover the same fields. Open must come
 * first; Read and Update then go to the first row, ReadNext steps on from the current one, and
 * Insert adds a row.
 */
#include "sales/db/CSalesADOAgency.h"

namespace
{

struct TextColumn
{
    const char* name;
    std::string AdAgencyInfoRecord::*field;
};

// A text column added here is both read and written; its name must match the database's.
const TextColumn kTexts[] = {
    {"AgencyName", &AdAgencyInfoRecord::AgencyName},
    {"ContactName", &AdAgencyInfoRecord::ContactName},
    {"ContactTitle", &AdAgencyInfoRecord::ContactTitle},
    {"Assistant", &AdAgencyInfoRecord::Assistant},
    {"StreetAddress1", &AdAgencyInfoRecord::StreetAddress1},
    {"StreetAddress2", &AdAgencyInfoRecord::StreetAddress2},
    {"City", &AdAgencyInfoRecord::City},
    {"State", &AdAgencyInfoRecord::State},
    {"Zip", &AdAgencyInfoRecord::Zip},
    {"Fax", &AdAgencyInfoRecord::Fax},
    {"Phone", &AdAgencyInfoRecord::Phone},
    {"EmailAddress", &AdAgencyInfoRecord::EmailAddress},
    {"WebSite", &AdAgencyInfoRecord::WebSite},
    {"Notes", &AdAgencyInfoRecord::Notes},
};

} // namespace

int CSalesADOAgency::Open(const std::string& sql, const std::vector<QvADO::Value>& params)
{
    if (OpenStaticQuery(sql, params))
        return 1;
    m_prompts.Show("Could not open the agency table.\nPlease Contact Quillaton tech support for help.", "");
    return 0;
}

void CSalesADOAgency::ReadRow(AdAgencyInfoRecord* record)
{
    record->UniqueID = GetLongField("UniqueID");
    for (const TextColumn& column : kTexts)
        GetStringField(column.name, record->*column.field);
}

void CSalesADOAgency::WriteRow(const AdAgencyInfoRecord* record)
{
    SetLongField("UniqueID", record->UniqueID);
    for (const TextColumn& column : kTexts)
        SetStringField(column.name, record->*column.field);
    // The qualifier is needed: this class's Update(record) hides the base's.
    CADO::Update();
}

int CSalesADOAgency::Read(AdAgencyInfoRecord* record)
{
    if (MoveFirst() == 1)
        return 0;
    ReadRow(record);
    return 1;
}

int CSalesADOAgency::ReadNext(AdAgencyInfoRecord* record)
{
    if (MoveNext() == 1)
        return 0;
    ReadRow(record);
    return 1;
}

int CSalesADOAgency::Insert(const AdAgencyInfoRecord* record)
{
    AddNew();
    WriteRow(record);
    return 1;
}

int CSalesADOAgency::Update(const AdAgencyInfoRecord* record)
{
    // The record's UniqueID does not choose the row but overwrites its number, so the query opened
    // must select the row meant.
    if (MoveFirst() == 1)
        return 0;
    WriteRow(record);
    return 1;
}
