#pragma once

#include "sales/db/QvADO.h"
#include "sales/db/SalesDatabaseRecords.h"

// The table "PitchData": any number of pitches per account, numbered by the database.
class CSalesPitchADO : public QvADO::CADO
{
public:
    virtual ~CSalesPitchADO() = default;

    // 1 opened; 0 with the error boxes and "Could not open the Pitch table...".
    int Open(const std::string& sql, const std::vector<QvADO::Value>& params = {});
    // 1 the first row was copied; 0 no row. An empty result reads as the zero character.
    int Read(PitchDataRecord* record);
    // 0 when the end was passed (the last row is copied again); an empty result reads as a blank.
    int ReadNext(PitchDataRecord* record);
    // Adds a row; the record's PitchID is left to the database.
    void Insert(const PitchDataRecord* record);
    // Overwrites the first row; nothing when there is none.
    void Update(const PitchDataRecord* record);
    // 1 when no row of that table has the pitch number (given as text).
    int IsPitchIDFree(const std::string& tableName, const std::string& pitchId);

private:
    void ReadColumns(PitchDataRecord* record, char emptyResult);
};
