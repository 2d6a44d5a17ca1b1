/*
 * Opens and closes the sales database connection that an owner shares with its table objects.
 * Connect opens the file, sets the busy time-out, tests the file by running statements and stores
 * the connection in m_pConnection once they succeed; Disconnect closes that same object. A failure
 * of either is shown in boxes and returned as 0.
 */
#include "sales/db/CSalesDatabaseConnectUtility.h"

#include "platform/PathMap.h"
#include "sales/db/QvADO.h"

#include <sqlite3.h>

CSalesDatabaseConnectUtility::CSalesDatabaseConnectUtility(std::string databasePath, SalesDbPrompts prompts)
    : m_strDatabasePath(std::move(databasePath)), m_prompts(std::move(prompts))
{
}

int CSalesDatabaseConnectUtility::Connect()
{
    // Drops this owner's reference; a table object that copied the pointer still holds the old
    // connection.
    m_pConnection.reset();
    // SQLite would open a private temporary database for an empty name.
    if (m_strDatabasePath.empty())
    {
        QvADO::ShowComError(m_prompts, {QvADO::kErrorNoConnection, "Connection.Open", "No sales database is configured."});
        m_bConnected = 0;
        return 0;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(ResolvePath(m_strDatabasePath).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Wrapped before rc is tested, because SQLite usually returns a handle for a failed open too,
    // and Fail is called on the wrapper.
    auto connection = std::make_shared<QvADO::Connection>(db);
    try
    {
        if (rc != SQLITE_OK)
            throw connection->Fail("Connection.Open");
        // Set before the first statement, so that the statements below wait for a lock as well.
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Reading the schema proves the file is a database; the journal stays a rollback one.
        connection->Execute("SELECT count(*) FROM sqlite_master", {}, "Connection.Open");
        connection->Execute("PRAGMA journal_mode = DELETE", {}, "Connection.Open");
    }
    catch (const QvADO::ComError& error)
    {
        QvADO::ShowProviderErrors(m_prompts, connection);
        QvADO::ShowComError(m_prompts, error);
        m_bConnected = 0;
        return 0;
    }
    m_pConnection = std::move(connection);
    m_bConnected = 1;
    return 1;
}

int CSalesDatabaseConnectUtility::Disconnect()
{
    if (!m_pConnection || !m_pConnection->IsOpen())
    {
        QvADO::ShowComError(m_prompts, {QvADO::kErrorNoConnection, "Connection.Close",
                                        "The operation is not allowed when the connection is closed."});
        return 0;
    }
    // Leaves just this close's errors to be shown.
    m_pConnection->ClearErrors();
    if (!m_pConnection->Close())
    {
        QvADO::ShowProviderErrors(m_prompts, m_pConnection);
        QvADO::ShowComError(m_prompts, {m_pConnection->Errors().empty() ? 5 : m_pConnection->Errors().back().number,
                                        "Connection.Close", "The database could not be closed."});
        return 0;
    }
    // The pointer is kept, hence the IsOpen test above as well as the null test.
    m_bConnected = 0;
    return 1;
}
