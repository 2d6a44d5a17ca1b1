/*
 * Copies pitch rows between the recordset and a PitchDataRecord, turning the one-character result
 * into text and the numeric PitchID into a string on the way. Open runs the query that Read,
 * ReadNext and Update work on; IsPitchIDFree replaces it with its own. ReadColumns does not fill
 * UniqueID, yet Insert and Update write it, so the caller must set it first.
 */
#include "sales/db/CSalesPitchADO.h"

#include <cstdint>
#include <string>

namespace
{

// A zero character must become an empty text; std::string(1, '\0') would have length 1.
std::string ResultText(char result)
{
    return result == '\0' ? std::string() : std::string(1, result);
}

} // namespace

int CSalesPitchADO::Open(const std::string& sql, const std::vector<QvADO::Value>& params)
{
    if (OpenStaticQuery(sql, params))
        return 1;
    m_prompts.Show("Could not open the Pitch table\nPlease Contact Quillaton tech support for help", "");
    return 0;
}

// emptyResult stands for an empty column. After Read, Update writes it back as empty; after
// ReadNext the blank is written as one blank.
void CSalesPitchADO::ReadColumns(PitchDataRecord* record, char emptyResult)
{
    GetStringField("PitchNotes", record->PitchNotes);
    GetStringField("SalesPerson", record->SalesPerson);
    std::string result;
    GetStringField("PitchResult", result);
    // Of a longer text just the first character is kept.
    record->PitchResult = result.empty() ? emptyResult : result[0];
    record->PitchID = std::to_string(GetLongField("PitchID"));
    GetDateField("PitchDate", record->PitchDate);
    record->AmountPitched = GetLongField("AmountPitched");
    record->PitchLength = GetShortField("PitchLength");
    record->EventPitched = GetShortField("EventPitched");
}

int CSalesPitchADO::Read(PitchDataRecord* record)
{
    if (MoveFirst() == 1)
        return 0;
    ReadColumns(record, '\0');
    return 1;
}

int CSalesPitchADO::ReadNext(PitchDataRecord* record)
{
    // Past the end the record is overwritten all the same, so test the result before using it.
    const int result = MoveNext() == 1 ? 0 : 1;
    ReadColumns(record, ' ');
    return result;
}

void CSalesPitchADO::Insert(const PitchDataRecord* record)
{
    AddNew();
    SetStringField("SalesPerson", record->SalesPerson);
    SetStringField("PitchNotes", record->PitchNotes);
    SetStringField("PitchResult", ResultText(record->PitchResult));
    SetLongField("UniqueID", record->UniqueID);
    SetDateField("PitchDate", record->PitchDate);
    SetLongField("AmountPitched", record->AmountPitched);
    SetLongField("EventPitched", record->EventPitched);
    SetLongField("PitchLength", record->PitchLength);
    CADO::Update();
}

void CSalesPitchADO::Update(const PitchDataRecord* record)
{
    if (MoveFirst() == 1)
        return;
    // The number is the row's key: a record without one keeps the row's own.
    if (!record->PitchID.empty())
        SetLongFieldFromText("PitchID", record->PitchID);
    SetStringField("SalesPerson", record->SalesPerson);
    SetStringField("PitchNotes", record->PitchNotes);
    SetStringField("PitchResult", ResultText(record->PitchResult));
    SetLongField("UniqueID", record->UniqueID);
    SetLongField("AmountPitched", record->AmountPitched);
    SetLongField("EventPitched", record->EventPitched);
    SetLongField("PitchLength", record->PitchLength);
    SetDateField("PitchDate", record->PitchDate);
    CADO::Update();
}

int CSalesPitchADO::IsPitchIDFree(const std::string& tableName, const std::string& pitchId)
{
    // The name goes into the SQL as text, since tables cannot be bound; the pitch number is bound.
    if (!QvADO::IsSalesTable(tableName))
    {
        Report({QvADO::kErrorNoColumn, "Recordset.Open", "Not a table of the sales database: " + tableName});
        return 1;
    }
    // Ends the query opened before, so its rows can no longer be read.
    if (IsOpen())
        Close();
    OpenQuery("SELECT PitchID FROM " + tableName + " WHERE PitchID = ?", {pitchId});
    return MoveFirst();
}
