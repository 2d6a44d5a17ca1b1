#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace QvADO
{

// One column value as SQLite holds it: Null, an integer, a real number or a text.
using Value = std::variant<std::monostate, int64_t, double, std::string>;

inline bool IsNull(const Value& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// A failure of a database call, as the error boxes show it: the SQLite result code (or one of
// ours for a closed recordset or a missing column), where it happened and what SQLite said.
struct ComError
{
    int32_t code = 0;
    std::string source;
    std::string description;
};

// One entry of a connection's error list: SQLite's extended code and message of a failed call.
struct ProviderError
{
    int32_t number = 0;
    std::string description;
};

// What the connection knows of a table for writing rows back: its columns, the column that is
// the rowid (an INTEGER PRIMARY KEY), and whether any column has a default of its own.
struct TableInfo
{
    std::vector<std::string> columns;
    int nRowidColumn = -1;
    bool bHasDefaults = false;
};

// The open SQLite database shared by the table objects of one owner. It keeps the prepared
// statements it has made (a copy of an account runs the same few statements many times) and the
// errors of the last failed call for the provider boxes.
class Connection
{
public:
    explicit Connection(sqlite3* db);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Handle() const { return m_db; }
    bool IsOpen() const { return m_db != nullptr; }
    // Closes the database; false with the error noted when SQLite refuses.
    bool Close();

    // The provider errors of the last failed call; each operation of the base clears them first.
    const std::vector<ProviderError>& Errors() const { return m_errors; }
    void ClearErrors() { m_errors.clear(); }
    // Notes the database's current error and makes the error the operation raises.
    ComError Fail(const std::string& source);
    // Counts every failure since the database was opened, so that a transaction can tell whether
    // any statement within it failed although the base reported and swallowed the error.
    int32_t FailureCount() const { return m_nFailures; }
    void CountFailure() { ++m_nFailures; }

    // A prepared statement for the text, reset and unbound; kept for the connection's life.
    // Throws ComError.
    sqlite3_stmt* Prepare(const std::string& sql, const std::string& source);
    // The same, or null without any error noted when SQLite cannot prepare the text.
    sqlite3_stmt* TryPrepare(const std::string& sql);
    // Runs a statement that returns no rows with the values bound in order. Throws ComError.
    void Execute(const std::string& sql, const std::vector<Value>& params, const std::string& source);
    // The columns of a table, read once. Throws ComError for a table that does not exist.
    const TableInfo& Table(const std::string& name, const std::string& source);

private:
    sqlite3* m_db;
    std::vector<ProviderError> m_errors;
    int32_t m_nFailures = 0;
    std::map<std::string, sqlite3_stmt*> m_statements;
    std::map<std::string, TableInfo> m_tables;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Binds the values to the statement's parameters 1, 2, ...; returns SQLite's result.
int BindValues(sqlite3_stmt* statement, const std::vector<Value>& params);
// The value of a result column.
Value ColumnValue(sqlite3_stmt* statement, int column);

// Failures that SQLite does not see itself are given SQLite's code for their kind.
inline constexpr int32_t kErrorClosedRecordset = 21;  // SQLITE_MISUSE
inline constexpr int32_t kErrorNoConnection = 21;     // SQLITE_MISUSE
inline constexpr int32_t kErrorNoColumn = 1;          // SQLITE_ERROR
inline constexpr int32_t kErrorNoCurrentRow = 12;     // SQLITE_NOTFOUND
inline constexpr int32_t kErrorConversion = 20;       // SQLITE_MISMATCH
inline constexpr int32_t kErrorReadOnly = 8;          // SQLITE_READONLY

} // namespace QvADO
