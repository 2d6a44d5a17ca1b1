#pragma once

#include "platform/COleDateTime.h"
#include "sales/db/QvADOConnection.h"
#include "sales/db/SalesDbPrompts.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace QvADO
{

// The error boxes of the sales database: one "COM Error" box for the failure, and one "Provider
// Error" box for each error that SQLite noted on the connection (none without a connection).
void ShowComError(const SalesDbPrompts& prompts, const ComError& error);
void ShowProviderErrors(const SalesDbPrompts& prompts, const ConnectionPtr& connection);

// The tables of the sales database; the only names a table name argument may carry.
bool IsSalesTable(const std::string& name);

// Start positions of Find.
enum FindStart
{
    kFindFromCurrent = 0,
    kFindFromFirst = 1,
    kFindFromLast = 2,
};

// The base of the sales database's table classes: a recordset over the shared connection. An
// open reads the query's rows, each with its rowid, into memory (a static recordset); the setters
// change the current row and Update writes the changed columns back by rowid, or inserts a row
// started by AddNew. Every operation but GetRecordCount reports its own failure in the error
// boxes and returns its failure value, so a run of column accessors goes on after a bad column.
class CADO
{
public:
    CADO() = default;
    CADO(const CADO&) = delete;
    CADO& operator=(const CADO&) = delete;

    // The owner copies the open connection in before the first open; several table objects
    // share it. The prompts show the error boxes.
    ConnectionPtr m_pConnection;
    SalesDbPrompts m_prompts;

    // 1 opened, 0 not. The values are bound to the text's "?" parameters in order. A text that
    // returns no rows (a DELETE) is run and leaves the recordset closed.
    int OpenTable(const std::string& tableName);
    int OpenQuery(const std::string& sql, const std::vector<Value>& params = {});
    int OpenStaticQuery(const std::string& sql, const std::vector<Value>& params = {});
    void Close();
    bool IsOpen() const { return m_bOpen; }

    void AddNew();
    void Update();

    // 0 moved, 1 not (an empty or closed recordset); never a box.
    int MoveFirst();
    int MoveLast();
    // 0, or 1 when the end (the start) was passed: the last (first) row is then current again.
    int MoveNext();
    int MovePrevious();
    // "Column op value" with op one of = <> < > <= >= LIKE, the value a number or a text in
    // single quotes (LIKE takes * and % as wildcards). 1 no match (the cursor ran off the rows),
    // 0 the matching row is current.
    int Find(const std::string& criteria, int32_t skipRecords, int32_t searchDirection, int32_t start);
    // The number of rows; a closed recordset raises ComError to the caller.
    int32_t GetRecordCount() const;

    // Adds a text column to the customer profile table. The name must be 1 to 64 letters, digits
    // or underscores.
    void AddColumn(const std::string& columnName, int width);

    int GetBoolField(const std::string& column);
    int GetShortField(const std::string& column);
    int32_t GetLongField(const std::string& column);
    void GetDateField(const std::string& column, COleDateTime& target);
    void GetStringField(const std::string& column, std::string& target);

    void SetBoolField(const std::string& column, int value);
    void SetLongField(const std::string& column, int32_t value);
    void SetDateField(const std::string& column, const COleDateTime& value);
    void SetStringField(const std::string& column, const std::string& value);
    // "month/day/year" (separators \ / -); 0/0/0 stores Null.
    void SetDateFieldFromText(const std::string& column, const std::string& text);
    void SetLongFieldFromText(const std::string& column, const std::string& text);
    // "hour.minute.second" (separators \ / - . :) on the base day; 0.0.0 stores Null.
    void SetTimeFieldFromText(const std::string& column, const std::string& text);

protected:
    void Report(const ComError& error) const;

private:
    struct Row
    {
        int64_t nRowid = 0;
        std::vector<Value> values;
        std::vector<bool> changed;
        bool bNew = false;
    };

    int Open(const std::string& sql, const std::vector<Value>& params, const char* source);
    void LoadRows(sqlite3_stmt* statement, bool bWithRowid);
    ComError Error(int32_t code, const std::string& source, const std::string& description) const;
    void RequireOpen(const std::string& source) const;
    Row& CurrentRow(const std::string& source);
    size_t ColumnIndex(const std::string& column, const std::string& source) const;
    const Value& Read(const std::string& column, const std::string& source);
    void Write(const std::string& column, Value value, const std::string& source);
    void SaveCurrent(const std::string& source);
    void InsertRow(Row& row, const std::string& source);
    void UpdateRow(Row& row, const std::string& source);
    void ReloadRow(Row& row, const std::string& source);
    void StartOperation() const;

    bool m_bOpen = false;
    // The table the rows come from; empty for a recordset that cannot be written back.
    std::string m_strTable;
    std::vector<std::string> m_columns;
    std::unordered_map<std::string, size_t> m_columnIndex; // lower-case name -> index
    // The last insert's statement text and the columns it writes; empty until a row is inserted.
    std::string m_strInsertSql;
    std::vector<bool> m_insertColumns;
    std::vector<Row> m_rows;
    // -1 before the first row (BOF), m_rows.size() after the last (EOF).
    long m_nPosition = -1;
};

} // namespace QvADO
