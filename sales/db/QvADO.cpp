/*
 * Runs SQL through a shared SQLite connection and holds the result as an in-memory recordset with
 * one current row. Opening reads the rows into memory, field setters change the current row there
 * and flag the columns, and Update, AddNew, Find or a move writes the flagged columns back by
 * rowid. A recordset whose columns do not all come from one table with usable rowids can be read
 * but not saved. Inside, failures travel as thrown ComError values; most operations catch them,
 * show them through the prompts and return a plain result. An operation clears the connection's
 * earlier errors before it starts, so a report covers that operation alone.
 */
#include "sales/db/QvADO.h"

#include <sqlite3.h>

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>

namespace QvADO
{

namespace
{

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for a negative char, which
    // a byte above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Makes an SQL identifier, doubling quotes inside it so that they cannot end the name early: a"b
// becomes "a""b". Table and column names go through here because SQLite binds values, not names.
std::string Quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
    {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

bool StartsWithSelect(const std::string& sql)
{
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    // Seven characters are compared so that the space is part of the test. Open depends on this,
    // since it inserts its own column right after that space.
    return Lower(sql.substr(i, 7)) == "select ";
}

// The number at the start of a text, as atoi reads it.
int LeadingNumber(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Splits off the text before the first separator; a text without one gives 0 and passes on whole.
int TakePart(std::string& rest, const char* separators)
{
    const size_t at = rest.find_first_of(separators);
    if (at == std::string::npos)
        return 0;
    // With "12/31/1999" and a slash as separator this returns 12 and leaves "31/1999" for the next
    // call.
    const int value = LeadingNumber(rest.substr(0, at));
    rest.erase(0, at + 1);
    return value;
}

// A whole decimal integer, or false.
bool ParseInteger(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would make
    // a good number look out of range.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Text must be a whole integer, so "12abc" and an empty text fail. A double loses its fraction
// (2.9 gives 2), and null counts as a successful 0, which is why a null field reads as 0 in the
// numeric getters.
bool ToInteger(const Value& value, int64_t& out)
{
    if (const auto* n = std::get_if<int64_t>(&value))
        out = *n;
    else if (const auto* d = std::get_if<double>(&value))
        out = static_cast<int64_t>(*d);
    else if (const auto* s = std::get_if<std::string>(&value))
        return ParseInteger(*s, out);
    else
        out = 0;
    return true;
}

// Dates are kept as "YYYY-MM-DD HH:MM:SS" texts, which SQLite's date functions and people read.
bool ParseStoredDate(const Value& value, COleDateTime& out)
{
    // A double is taken as an OLE date, a count of days, and needs no parsing.
    if (const auto* d = std::get_if<double>(&value))
    {
        out = COleDateTime(*d);
        return true;
    }
    const auto* s = std::get_if<std::string>(&value);
    if (!s)
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const int n = std::sscanf(s->c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    // Either the date alone or the date with a full time is accepted. "2001-05-06" fills 3 fields
    // and means midnight; "2001-05-06 10:30" fills 5 and is refused. The output is written only
    // once the date has proved valid.
    if (n != 3 && n != 6)
        return false;
    COleDateTime date(year, month, day, hour, minute, second);
    if (!date.IsValid())
        return false;
    out = date;
    return true;
}

// Null gives an empty text, so the string getter cannot tell null from an empty string.
std::string ValueText(const Value& value)
{
    if (const auto* n = std::get_if<int64_t>(&value))
        return std::to_string(*n);
    if (const auto* d = std::get_if<double>(&value))
        return fmt::format("{}", *d);
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    return {};
}

// Returns -1, 0 or 1. Without a string on either side the values are compared as integers; one
// string is enough to compare both as lower-case text. A stored text "10" searched with the number
// 9 is therefore less than it, because '1' sorts before '9'.
int CompareValues(const Value& a, const Value& b)
{
    int64_t x = 0, y = 0;
    if (!std::holds_alternative<std::string>(a) && !std::holds_alternative<std::string>(b) && ToInteger(a, x) &&
        ToInteger(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    const std::string s = Lower(ValueText(a)), t = Lower(ValueText(b));
    return s < t ? -1 : (s > t ? 1 : 0);
}

// Turns the wildcards into a regular expression that must match the whole text without regard to
// case: "Sm*" becomes "Sm.*" and matches "smith" but not "Blacksmith". Both * and % stand for any
// run of characters, ? and _ for one.
bool LikeMatches(const std::string& text, const std::string& pattern)
{
    std::string re;
    for (char c : pattern)
    {
        if (c == '*' || c == '%')
            re += ".*";
        else if (c == '_' || c == '?')
            re += '.';
        else if (std::isalnum(static_cast<unsigned char>(c)))
            re += c;
        else
            re += std::string("\\") + c;
    }
    return std::regex_match(text, std::regex(re, std::regex::icase));
}

} // namespace

// The code passes through uint32_t before it is widened, so a negative code prints as 8 hex digits
// even where long has 64 bits: -2 shows as fffffffe.
void ShowComError(const SalesDbPrompts& prompts, const ComError& error)
{
    const std::string meaning = sqlite3_errstr(error.code);
    prompts.Show(fmt::sprintf("Error\n\tCode = %08lx\n\tCode meaning = %s\n\tSource = %s\n\tDescription = %s\n",
                              static_cast<unsigned long>(static_cast<uint32_t>(error.code)), meaning, error.source,
                              error.description),
                 "COM Error");
}

void ShowProviderErrors(const SalesDbPrompts& prompts, const ConnectionPtr& connection)
{
    if (!connection)
        return;
    for (const ProviderError& entry : connection->Errors())
        prompts.Show(fmt::sprintf("\t Error number: %x\t%s", static_cast<uint32_t>(entry.number), entry.description),
                     "Provider Error");
}

// The comparison is exact, letter case included, although SQLite itself ignores case in table
// names.
bool IsSalesTable(const std::string& name)
{
    static const char* const tables[] = {"ContactData", "PitchData", "AdAgencyInfo", "CustomerProfile"};
    return std::any_of(std::begin(tables), std::end(tables), [&](const char* t) { return name == t; });
}

// The connection's own error list is shown first, then the error that ended the operation. Both
// use the prompts, so one failure can show several messages.
void CADO::Report(const ComError& error) const
{
    ShowProviderErrors(m_prompts, m_pConnection);
    ShowComError(m_prompts, error);
}

void CADO::StartOperation() const
{
    if (m_pConnection)
        m_pConnection->ClearErrors();
}

// Builds the error and counts it on the connection, but leaves the throw to the caller. Use it for
// failures found here; those SQLite returns are built by the connection's Fail.
ComError CADO::Error(int32_t code, const std::string& source, const std::string& description) const
{
    if (m_pConnection)
        m_pConnection->CountFailure();
    return ComError{code, source, description};
}

// Returns 1 on success and 0 after a reported failure. The name is checked against the fixed list
// before it becomes part of the SQL text.
int CADO::OpenTable(const std::string& tableName)
{
    StartOperation();
    if (!IsSalesTable(tableName))
    {
        Report(Error(kErrorNoColumn, "Recordset.Open", "Not a table of the sales database: " + tableName));
        return 0;
    }
    return Open("SELECT * FROM " + Quoted(tableName), {}, "Recordset.Open");
}

int CADO::OpenQuery(const std::string& sql, const std::vector<Value>& params)
{
    StartOperation();
    return Open(sql, params, "Recordset.Open");
}

int CADO::OpenStaticQuery(const std::string& sql, const std::vector<Value>& params)
{
    StartOperation();
    return Open(sql, params, "Recordset.Open");
}

// Shared by the three open calls, which clear old errors first. Returns 1 when the statement ran,
// even if it gave no rows, and 0 after reporting an error. An open recordset has to be closed
// before it can be opened again.
int CADO::Open(const std::string& sql, const std::vector<Value>& params, const char* source)
{
    try
    {
        if (!m_pConnection || !m_pConnection->IsOpen())
            throw Error(kErrorNoConnection, source, "The recordset has no open connection.");
        if (m_bOpen)
            throw Error(kErrorClosedRecordset, source, "The recordset is already open.");
        // A query of one table is read with each row's rowid, by which its rows are written back.
        sqlite3_stmt* statement = nullptr;
        bool bWithRowid = false;
        if (StartsWithSelect(sql))
        {
            // StartsWithSelect has already matched, so the first "select " is the leading one.
            // "select * from ContactData" becomes "select rowid AS "__rowid__", * from
            // ContactData".
            const size_t at = Lower(sql).find("select ") + 7;
            const std::string withRowid = sql.substr(0, at) + "rowid AS \"__rowid__\", " + sql.substr(at);
            // The changed text may not compile: "select distinct ..." becomes a syntax error, and
            // a join makes rowid ambiguous. That is expected, so a null statement here just leads
            // to the original SQL, read without rowids.
            statement = m_pConnection->TryPrepare(withRowid);
            bWithRowid = statement != nullptr;
        }
        if (!statement)
            statement = m_pConnection->Prepare(sql, source);
        if (BindValues(statement, params) != SQLITE_OK)
            throw m_pConnection->Fail(source);
        if (sqlite3_column_count(statement) == 0)
        {
            // A statement without rows: run it; the recordset stays closed.
            const int rc = sqlite3_step(statement);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            {
                ComError error = m_pConnection->Fail(source);
                sqlite3_reset(statement);
                throw error;
            }
            sqlite3_reset(statement);
            return 1;
        }
        LoadRows(statement, bWithRowid);
        return 1;
    }
    catch (const ComError& error)
    {
        Report(error);
        return 0;
    }
}

// Reads the whole result into local variables and moves them into the members at the end, so a
// step that fails halfway leaves the recordset as it was.
void CADO::LoadRows(sqlite3_stmt* statement, bool bWithRowid)
{
    // Skips the added rowid column, so that index 0 of the names, values and flags is the caller's
    // first column.
    const int first = bWithRowid ? 1 : 0;
    const int count = sqlite3_column_count(statement);
    std::vector<std::string> columns;
    std::string table;
    bool bOneTable = bWithRowid;
    for (int i = first; i < count; ++i)
    {
        columns.emplace_back(sqlite3_column_name(statement, i));
        const char* origin = sqlite3_column_table_name(statement, i);
        // SQLite gives no table name for an expression such as a count. Such a column, or one from
        // a second table, makes the recordset read-only, as no single UPDATE by rowid could write
        // it back.
        if (!origin || (!table.empty() && table != origin))
            bOneTable = false;
        else
            table = origin;
    }
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    {
        Row row;
        if (bWithRowid)
        {
            // A row whose rowid is null, as an aggregate over an empty table gives, cannot be
            // addressed later, so the whole recordset becomes read-only.
            if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER)
                bOneTable = false;
            row.nRowid = sqlite3_column_int64(statement, 0);
        }
        row.values.reserve(columns.size());
        for (int i = first; i < count; ++i)
            row.values.push_back(ColumnValue(statement, i));
        row.changed.assign(columns.size(), false);
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
    {
        ComError error = m_pConnection->Fail("Recordset.Open");
        sqlite3_reset(statement);
        throw error;
    }
    sqlite3_reset(statement);
    m_columns = std::move(columns);
    // The cached INSERT names the former table and columns. It must go even if the next insert has
    // the same flags, because the flags alone do not show that the columns differ.
    m_strInsertSql.clear();
    m_columnIndex.clear();
    // Names are stored in lower case for lookups that ignore case. emplace keeps an existing
    // entry, so of two columns with the same name the first is the one found.
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columnIndex.emplace(Lower(m_columns[i]), i);
    // An empty table name is the mark of a read-only recordset that AddNew, Update and SaveCurrent
    // test. The name comes from the statement, not from the rows, so an empty table can still take
    // new rows.
    m_strTable = bOneTable ? table : std::string();
    m_rows = std::move(rows);
    // Position 0 is set even without rows; CurrentRow then refuses it because 0 is not below the
    // row count.
    m_nPosition = 0;
    m_bOpen = true;
}

// Drops the rows without saving them, so changes not yet written by Update or a move are lost.
// Closing a closed recordset is reported as an error.
void CADO::Close()
{
    StartOperation();
    try
    {
        RequireOpen("Recordset.Close");
        m_bOpen = false;
        m_rows.clear();
        m_columns.clear();
        m_columnIndex.clear();
        m_strTable.clear();
        m_strInsertSql.clear();
        m_nPosition = -1;
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

void CADO::RequireOpen(const std::string& source) const
{
    if (!m_bOpen)
        throw Error(kErrorClosedRecordset, source, "The operation is not allowed when the recordset is closed.");
}

// Gives the row at the position or throws. The position can lie outside the rows after a search
// without a hit: -1 going backward, the row count going forward.
CADO::Row& CADO::CurrentRow(const std::string& source)
{
    RequireOpen(source);
    if (m_nPosition < 0 || m_nPosition >= static_cast<long>(m_rows.size()))
        throw Error(kErrorNoCurrentRow, source, "Either BOF or EOF is true, or the current row has been deleted.");
    return m_rows[static_cast<size_t>(m_nPosition)];
}

size_t CADO::ColumnIndex(const std::string& column, const std::string& source) const
{
    RequireOpen(source);
    auto found = m_columnIndex.find(Lower(column));
    if (found == m_columnIndex.end())
        throw Error(kErrorNoColumn, source, "Item cannot be found in the collection: " + column);
    return found->second;
}

// The reference points into the stored row and is valid only until the rows are changed or closed.
const Value& CADO::Read(const std::string& column, const std::string& source)
{
    const size_t index = ColumnIndex(column, source);
    return CurrentRow(source).values[index];
}

// Changes memory alone; SaveCurrent sends the value later. The column is flagged even if the new
// value equals the old one.
void CADO::Write(const std::string& column, Value value, const std::string& source)
{
    const size_t index = ColumnIndex(column, source);
    Row& row = CurrentRow(source);
    row.values[index] = std::move(value);
    row.changed[index] = true;
}

void CADO::AddNew()
{
    StartOperation();
    try
    {
        RequireOpen("Recordset.AddNew");
        if (m_strTable.empty())
            throw Error(kErrorReadOnly, "Recordset.AddNew", "The recordset cannot be written to.");
        // Must come before the new row is appended: saving looks at the current row alone, and the
        // position is about to leave it. If the save throws, no row is added.
        SaveCurrent("Recordset.AddNew");
        Row row;
        row.values.assign(m_columns.size(), std::monostate{});
        row.changed.assign(m_columns.size(), false);
        row.bNew = true;
        m_rows.push_back(std::move(row));
        m_nPosition = static_cast<long>(m_rows.size()) - 1;
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

void CADO::Update()
{
    StartOperation();
    try
    {
        // Called for its checks alone, so that a closed recordset or a missing row is reported;
        // SaveCurrent would pass over both in silence.
        CurrentRow("Recordset.Update");
        if (m_strTable.empty())
            throw Error(kErrorReadOnly, "Recordset.Update", "The recordset cannot be written to.");
        SaveCurrent("Recordset.Update");
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

// Writes the current row if it has anything to write. It returns quietly for a read-only recordset
// or a position outside the rows, which lets the moves call it without checking first. A new row
// is inserted even when no field was set; an old one without flags costs no statement.
void CADO::SaveCurrent(const std::string& source)
{
    if (!m_bOpen || m_strTable.empty() || m_nPosition < 0 || m_nPosition >= static_cast<long>(m_rows.size()))
        return;
    Row& row = m_rows[static_cast<size_t>(m_nPosition)];
    if (row.bNew)
        InsertRow(row, source);
    else if (std::find(row.changed.begin(), row.changed.end(), true) != row.changed.end())
        UpdateRow(row, source);
}

// Inserts only the columns that were set and leaves the rest to the database. With columns id,
// name and city, and the last two set, the text ends in ("name", "city") VALUES (?, ?), and the
// parameters follow in the same column order.
void CADO::InsertRow(Row& row, const std::string& source)
{
    std::vector<Value> params;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (row.changed[i])
            params.push_back(row.values[i]);
    // The statement's text is made once for each set of columns written: a copy inserts thousands
    // of rows that write the same columns.
    if (m_strInsertSql.empty() || row.changed != m_insertColumns)
    {
        std::string names, marks;
        for (size_t i = 0; i < m_columns.size(); ++i)
        {
            if (!row.changed[i])
                continue;
            names += (names.empty() ? "" : ", ") + Quoted(m_columns[i]);
            marks += marks.empty() ? "?" : ", ?";
        }
        m_strInsertSql = names.empty()
                             ? "INSERT INTO " + Quoted(m_strTable) + " DEFAULT VALUES"
                             : "INSERT INTO " + Quoted(m_strTable) + " (" + names + ") VALUES (" + marks + ")";
        m_insertColumns = row.changed;
    }
    m_pConnection->Execute(m_strInsertSql, params, source);
    // Read right after the INSERT, since another insert on this connection would replace it.
    // Together with clearing bNew it makes the next save of this row an UPDATE instead of a second
    // INSERT.
    row.nRowid = sqlite3_last_insert_rowid(m_pConnection->Handle());
    row.bNew = false;
    row.changed.assign(m_columns.size(), false);
    // The values the database gave: the rowid of its key column, and the defaults of the rest.
    const TableInfo& info = m_pConnection->Table(m_strTable, source);
    // Defaults can fill any column left out, so the row is read again. Without defaults the key
    // column's value is just the rowid, and no further query is needed.
    if (info.bHasDefaults)
        ReloadRow(row, source);
    else if (info.nRowidColumn >= 0)
    {
        auto found = m_columnIndex.find(Lower(info.columns[static_cast<size_t>(info.nRowidColumn)]));
        if (found != m_columnIndex.end())
            row.values[found->second] = row.nRowid;
    }
}

// Expects at least one flagged column, as SaveCurrent ensures; without one the SET list would be
// empty and the SQL invalid.
void CADO::UpdateRow(Row& row, const std::string& source)
{
    std::string sets;
    std::vector<Value> params;
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        if (!row.changed[i])
            continue;
        sets += (sets.empty() ? "" : ", ") + Quoted(m_columns[i]) + " = ?";
        params.push_back(row.values[i]);
    }
    // The rowid goes last because its placeholder follows those of the SET list.
    params.emplace_back(row.nRowid);
    m_pConnection->Execute("UPDATE " + Quoted(m_strTable) + " SET " + sets + " WHERE rowid = ?", params, source);
    // SQLite counts a matched row even if its values stay the same, so 0 means that no row has
    // this rowid any more. The flags stay set in that case.
    if (sqlite3_changes(m_pConnection->Handle()) == 0)
        throw Error(kErrorNoCurrentRow, source, "The row was deleted by another user.");
    row.changed.assign(m_columns.size(), false);
}

void CADO::ReloadRow(Row& row, const std::string& source)
{
    std::string names;
    for (const std::string& column : m_columns)
        names += (names.empty() ? "" : ", ") + Quoted(column);
    sqlite3_stmt* statement =
        m_pConnection->Prepare("SELECT " + names + " FROM " + Quoted(m_strTable) + " WHERE rowid = ?", source);
    sqlite3_bind_int64(statement, 1, row.nRowid);
    // The SELECT lists the columns in recordset order without an extra rowid, so index i needs no
    // offset here. If the row is not found, its values in memory stay.
    if (sqlite3_step(statement) == SQLITE_ROW)
        for (size_t i = 0; i < m_columns.size(); ++i)
            row.values[i] = ColumnValue(statement, static_cast<int>(i));
    // Only one row was stepped to, so without the reset the statement would remain active and keep
    // its read open.
    sqlite3_reset(statement);
}

// Returns 0 when it stands on the first row and 1 when there is none or an error occurred. The
// error is not shown, unlike in MoveNext and MovePrevious.
int CADO::MoveFirst()
{
    StartOperation();
    try
    {
        RequireOpen("Recordset.MoveFirst");
        SaveCurrent("Recordset.MoveFirst");
        if (m_rows.empty())
            return 1;
        m_nPosition = 0;
        return 0;
    }
    catch (const ComError&)
    {
        return 1;
    }
}

int CADO::MoveLast()
{
    StartOperation();
    try
    {
        RequireOpen("Recordset.MoveLast");
        SaveCurrent("Recordset.MoveLast");
        if (m_rows.empty())
            return 1;
        m_nPosition = static_cast<long>(m_rows.size()) - 1;
        return 0;
    }
    catch (const ComError&)
    {
        return 1;
    }
}

int CADO::MoveNext()
{
    StartOperation();
    int result = 0;
    try
    {
        RequireOpen("Recordset.MoveNext");
        if (m_nPosition >= static_cast<long>(m_rows.size()))
            throw Error(kErrorNoCurrentRow, "Recordset.MoveNext", "Either BOF or EOF is true.");
        SaveCurrent("Recordset.MoveNext");
        ++m_nPosition;
        // Past the end the position returns to the last row and the result is 1. With 3 rows and
        // position 2 it goes to 3, then back to 2, so the last row stays readable.
        if (m_nPosition >= static_cast<long>(m_rows.size()))
        {
            result = 1;
            m_nPosition = static_cast<long>(m_rows.size()) - 1;
            if (m_nPosition < 0)
                m_nPosition = 0;
        }
    }
    catch (const ComError& error)
    {
        Report(error);
    }
    return result;
}

int CADO::MovePrevious()
{
    StartOperation();
    int result = 0;
    try
    {
        RequireOpen("Recordset.MovePrevious");
        if (m_nPosition < 0 || m_rows.empty())
            throw Error(kErrorNoCurrentRow, "Recordset.MovePrevious", "Either BOF or EOF is true.");
        SaveCurrent("Recordset.MovePrevious");
        // From row 0 this gives -1, which is set back to 0 with result 1. After a forward search
        // without a hit the position equals the row count, and this step lands on the last row.
        --m_nPosition;
        if (m_nPosition < 0)
        {
            result = 1;
            m_nPosition = 0;
        }
    }
    catch (const ComError& error)
    {
        Report(error);
    }
    return result;
}

// Takes one criterion of column, operator and value, such as "Name like 'Sm*'", and moves to the
// first row that meets it. A valid search returns 0 for a hit and 1 when the rows run out.
int CADO::Find(const std::string& criteria, int32_t skipRecords, int32_t searchDirection, int32_t start)
{
    StartOperation();
    try
    {
        RequireOpen("Recordset.Find");
        // The two-character operators must stand before the single ones. With "<" first, "Age<=5"
        // would be split into "<" and "=5".
        static const std::regex pattern(R"(^\s*([A-Za-z0-9_]+)\s*(<>|<=|>=|=|<|>|[Ll][Ii][Kk][Ee])\s*(.*?)\s*$)");
        std::smatch match;
        if (!std::regex_match(criteria, match, pattern))
            throw Error(kErrorConversion, "Recordset.Find", "The search text is not a criterion: " + criteria);
        const size_t column = ColumnIndex(match[1].str(), "Recordset.Find");
        const std::string op = Lower(match[2].str());
        std::string operand = match[3].str();
        Value wanted;
        // Text needs the same mark, ' or #, at both ends. A date between # marks is compared as
        // text too, so it has to be written in the stored form.
        if (operand.size() >= 2 && (operand.front() == '\'' || operand.front() == '#') &&
            operand.back() == operand.front())
            wanted = operand.substr(1, operand.size() - 2);
        else if (int64_t n = 0; ParseInteger(operand, n))
            wanted = n;
        else
            throw Error(kErrorConversion, "Recordset.Find", "The search value is not a number or a quoted text.");
        SaveCurrent("Recordset.Find");
        const long size = static_cast<long>(m_rows.size());
        const long step = searchDirection == -1 ? -1 : 1;
        // The skip counts in the direction of the search: from row 4, going backward with a skip
        // of 1, the first row tested is 3. With a skip of 0 the current row is tested as well and
        // may be found again.
        long position = start == kFindFromFirst ? 0 : start == kFindFromLast ? size - 1 : m_nPosition;
        position += step * skipRecords;
        for (; position >= 0 && position < size; position += step)
        {
            const Value& value = m_rows[static_cast<size_t>(position)].values[column];
            // A null never matches, not even with <>.
            if (IsNull(value))
                continue;
            const int c = CompareValues(value, wanted);
            const bool hit = op == "like" ? LikeMatches(ValueText(value), ValueText(wanted))
                             : op == "="  ? c == 0
                             : op == "<>" ? c != 0
                             : op == "<"  ? c < 0
                             : op == ">"  ? c > 0
                             : op == "<=" ? c <= 0
                                          : c >= 0;
            if (hit)
                break;
        }
        // A large skip can overshoot by more than one: with 5 rows, 7 becomes 5. A miss thus
        // leaves the position just outside the rows, where reading a field raises an error.
        m_nPosition = std::clamp(position, -1L, size);
        return (step < 0 ? m_nPosition < 0 : m_nPosition >= size) ? 1 : 0;
    }
    catch (const ComError& error)
    {
        Report(error);
        return 0;
    }
}

// Does not catch the error: on a closed recordset the ComError reaches the caller without being
// shown.
int32_t CADO::GetRecordCount() const
{
    RequireOpen("Recordset.RecordCount");
    return static_cast<int32_t>(m_rows.size());
}

// Always alters CustomerProfile, whichever table the recordset holds. A recordset already open
// does not gain the column until it is opened again. SQLite records the width in the type but does
// not enforce it.
void CADO::AddColumn(const std::string& columnName, int width)
{
    StartOperation();
    try
    {
        static const std::regex name("[A-Za-z0-9_]{1,64}");
        // The name goes into the SQL unquoted, so it is limited to letters, digits and
        // underscores.
        if (!std::regex_match(columnName, name))
            throw Error(kErrorNoColumn, "Connection.Execute", "Not a column name: " + columnName);
        if (!m_pConnection || !m_pConnection->IsOpen())
            throw Error(kErrorNoConnection, "Connection.Execute", "The recordset has no open connection.");
        m_pConnection->Execute(fmt::sprintf("ALTER TABLE CustomerProfile ADD COLUMN %s VARCHAR(%d)", columnName, width), {},
                               "Connection.Execute");
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

int CADO::GetBoolField(const std::string& column)
{
    return GetShortField(column);
}

int CADO::GetShortField(const std::string& column)
{
    StartOperation();
    try
    {
        int64_t n = 0;
        if (!ToInteger(Read(column, "Field.Value"), n))
            throw Error(kErrorConversion, "Field.Value", "The value of " + column + " is not a number.");
        // Keeps the low 16 bits: 70000 comes back as 4464.
        return static_cast<int16_t>(n);
    }
    catch (const ComError& error)
    {
        Report(error);
        return 0;
    }
}

int32_t CADO::GetLongField(const std::string& column)
{
    StartOperation();
    try
    {
        int64_t n = 0;
        if (!ToInteger(Read(column, "Field.Value"), n))
            throw Error(kErrorConversion, "Field.Value", "The value of " + column + " is not a number.");
        return static_cast<int32_t>(n);
    }
    catch (const ComError& error)
    {
        Report(error);
        return 0;
    }
}

// The target is left alone when the field is null or an error is reported, so the caller should
// give it a starting value.
void CADO::GetDateField(const std::string& column, COleDateTime& target)
{
    StartOperation();
    try
    {
        const Value& value = Read(column, "Field.Value");
        if (IsNull(value))
            return;
        COleDateTime date;
        if (!ParseStoredDate(value, date))
            throw Error(kErrorConversion, "Field.Value", "The value of " + column + " is not a date.");
        target = date;
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

void CADO::GetStringField(const std::string& column, std::string& target)
{
    StartOperation();
    try
    {
        target = ValueText(Read(column, "Field.Value"));
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

void CADO::SetBoolField(const std::string& column, int value)
{
    StartOperation();
    try
    {
        // True is stored as -1, the usual value in Access and COM, so GetBoolField returns -1 for
        // it. Test for nonzero rather than for 1.
        Write(column, int64_t{value != 0 ? -1 : 0}, "Field.Value");
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

void CADO::SetLongField(const std::string& column, int32_t value)
{
    StartOperation();
    try
    {
        Write(column, int64_t{value}, "Field.Value");
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

void CADO::SetDateField(const std::string& column, const COleDateTime& value)
{
    // An invalid date is ignored without a message, and the column keeps its value.
    if (!value.IsValid())
        return;
    StartOperation();
    try
    {
        Write(column, value.Format("%Y-%m-%d %H:%M:%S"), "Field.Value");
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

void CADO::SetStringField(const std::string& column, const std::string& value)
{
    StartOperation();
    try
    {
        // An empty text is stored as null; GetStringField turns it back into an empty text.
        Write(column, value.empty() ? Value{} : Value{value}, "Field.Value");
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

// Lenient about its input: "12abc" stores 12, and a text without a leading number stores 0.
void CADO::SetLongFieldFromText(const std::string& column, const std::string& text)
{
    SetLongField(column, LeadingNumber(text));
}

void CADO::SetDateFieldFromText(const std::string& column, const std::string& text)
{
    StartOperation();
    try
    {
        std::string rest = text;
        const int month = TakePart(rest, "\\/-");
        const int day = TakePart(rest, "\\/-");
        const int year = LeadingNumber(rest);
        // An empty text, or one without numbers, gives three zeros and clears the column to null.
        // "12/31/1999" gives 12, 31 and 1999 and is stored as "1999-12-31 00:00:00".
        if (month == 0 && day == 0 && year == 0)
        {
            Write(column, Value{}, "Field.Value");
            return;
        }
        const COleDateTime date(year, month, day, 0, 0, 0);
        // A text that names no day is refused; the column keeps its value.
        if (!date.IsValid())
            throw Error(kErrorConversion, "Field.Value", "Not a valid date: " + text);
        Write(column, date.Format("%Y-%m-%d %H:%M:%S"), "Field.Value");
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

void CADO::SetTimeFieldFromText(const std::string& column, const std::string& text)
{
    StartOperation();
    try
    {
        // The colon is taken as well: "10:30:00" is how times are written.
        std::string rest = text;
        const int hour = TakePart(rest, "\\/-.:");
        const int minute = TakePart(rest, "\\/-.:");
        const int second = LeadingNumber(rest);
        if (hour == 0 && minute == 0 && second == 0)
        {
            Write(column, Value{}, "Field.Value");
            return;
        }
        // 1899-12-30 is day zero of OLE dates, so the value is a time without a date. "10:30:00"
        // is stored as "1899-12-30 10:30:00", which ParseStoredDate can read back.
        const COleDateTime time(1899, 12, 30, hour, minute, second);
        if (!time.IsValid())
            throw Error(kErrorConversion, "Field.Value", "Not a valid time: " + text);
        Write(column, time.Format("%Y-%m-%d %H:%M:%S"), "Field.Value");
    }
    catch (const ComError& error)
    {
        Report(error);
    }
}

} // namespace QvADO
