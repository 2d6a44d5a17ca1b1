/*
 * Runs SQL on one SQLite handle and keeps what is costly to obtain: prepared statements by their
 * text and table descriptions by their name. Execute and Table get their statements from Prepare,
 * which relies on TryPrepare for the cache lookup. Prepare and Execute turn a refused call into a
 * thrown ComError through Fail, which also counts it and adds it to the provider list. A cached
 * statement is shared by whoever asks for the same text, so a caller has to be done with it before
 * that text is prepared again.
 */
#include "sales/db/QvADOConnection.h"

#include <sqlite3.h>

namespace QvADO
{

Connection::Connection(sqlite3* db) : m_db(db)
{
}

Connection::~Connection()
{
    Close();
}

bool Connection::Close()
{
    if (!m_db)
        return true;
    // sqlite3_close refuses while prepared statements are open, so the cached ones are finalized
    // first. Pointers handed out by Prepare are dead from here on, even if the close is then
    // refused.
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
    m_tables.clear();
    if (sqlite3_close(m_db) != SQLITE_OK)
    {
        // The handle is still set here, so Fail can read the reason from it and a later Close can
        // try again.
        Fail("Connection.Close");
        return false;
    }
    m_db = nullptr;
    return true;
}

// The code and message belong to the latest call on the handle, so this has to run before another
// SQLite call. Without a handle the failure is counted, but the provider list gets no entry.
ComError Connection::Fail(const std::string& source)
{
    ++m_nFailures;
    ComError error;
    error.source = source;
    if (!m_db)
    {
        error.code = kErrorNoConnection;
        error.description = "The database is not open.";
        return error;
    }
    error.code = sqlite3_extended_errcode(m_db);
    error.description = sqlite3_errmsg(m_db);
    m_errors.push_back({error.code, error.description});
    return error;
}

sqlite3_stmt* Connection::Prepare(const std::string& sql, const std::string& source)
{
    if (sqlite3_stmt* statement = TryPrepare(sql))
        return statement;
    throw Fail(source);
}

sqlite3_stmt* Connection::TryPrepare(const std::string& sql)
{
    if (!m_db)
        return nullptr;
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
    {
        // A reset rewinds the statement but keeps its old bindings; clearing them makes a
        // parameter the caller leaves out read as Null instead of the previous run's value.
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_statements.emplace(sql, statement);
    return statement;
}

void Connection::Execute(const std::string& sql, const std::vector<Value>& params, const std::string& source)
{
    sqlite3_stmt* statement = Prepare(sql, source);
    if (BindValues(statement, params) != SQLITE_OK)
        throw Fail(source);
    int rc;
    // Rows are stepped over and dropped, so a text that does yield some still runs to its end.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    {
    }
    if (rc != SQLITE_DONE)
    {
        ComError error = Fail(source);
        sqlite3_reset(statement);
        throw error;
    }
    sqlite3_reset(statement);
}

const TableInfo& Connection::Table(const std::string& name, const std::string& source)
{
    auto found = m_tables.find(name);
    if (found != m_tables.end())
        return found->second;
    // The name is bound, never put into the text.
    sqlite3_stmt* statement = Prepare("SELECT name, type, pk, dflt_value FROM pragma_table_info(?)", source);
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    TableInfo info;
    int primaryKeys = 0;
    int integerKey = -1;
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        const int index = static_cast<int>(info.columns.size());
        info.columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (sqlite3_column_int(statement, 2) > 0)
        {
            ++primaryKeys;
            if (type && sqlite3_stricmp(type, "INTEGER") == 0)
                integerKey = index;
        }
        if (sqlite3_column_type(statement, 3) != SQLITE_NULL)
            info.bHasDefaults = true;
    }
    sqlite3_reset(statement);
    if (info.columns.empty())
    {
        ++m_nFailures;
        throw ComError{SQLITE_ERROR, source, "no such table: " + name};
    }
    // Only a single INTEGER PRIMARY KEY column is another name of the rowid.
    if (primaryKeys == 1)
        info.nRowidColumn = integerKey;
    // Map nodes do not move, so the returned reference stays good while other tables are added,
    // until Close clears the map.
    return m_tables.emplace(name, std::move(info)).first->second;
}

// Stops at the first value SQLite refuses, such as one more than the text has parameters. Texts
// are copied by SQLITE_TRANSIENT, so params may be gone before the statement is stepped.
int BindValues(sqlite3_stmt* statement, const std::vector<Value>& params)
{
    int index = 1;
    for (const Value& value : params)
    {
        int rc = SQLITE_OK;
        if (const auto* n = std::get_if<int64_t>(&value))
            rc = sqlite3_bind_int64(statement, index, *n);
        else if (const auto* d = std::get_if<double>(&value))
            rc = sqlite3_bind_double(statement, index, *d);
        else if (const auto* s = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(statement, index);
        if (rc != SQLITE_OK)
            return rc;
        ++index;
    }
    return SQLITE_OK;
}

Value ColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column))
    {
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return std::monostate{};
    default:
    {
        // The byte count is asked for after the text, because fetching the text may convert the
        // value; using the count keeps embedded zero bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
    }
}

} // namespace QvADO
