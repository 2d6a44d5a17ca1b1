#pragma once

#include "sales/db/QvADOConnection.h"
#include "sales/db/SalesDbPrompts.h"

#include <cstdint>
#include <string>

// The connection to the sales database of one owner (the sales utility object, the customer
// profile sheet), which copies it into its table objects. The file is opened by its path,
// read-write and never created: a station makes it from the schema file. It uses a rollback
// journal, because the file lies on a shared folder where a write-ahead log cannot work, and
// waits up to the busy time-out for another workstation's write.
class CSalesDatabaseConnectUtility
{
public:
    static constexpr int kBusyTimeoutMs = 5000;

    explicit CSalesDatabaseConnectUtility(std::string databasePath = {}, SalesDbPrompts prompts = {});
    virtual ~CSalesDatabaseConnectUtility() = default;
    CSalesDatabaseConnectUtility(const CSalesDatabaseConnectUtility&) = delete;
    CSalesDatabaseConnectUtility& operator=(const CSalesDatabaseConnectUtility&) = delete;

    // 1 connected, 0 failed (the error boxes shown). A connection held before is released first.
    int Connect();
    // 1 closed, 0 failed; the flag keeps its value on failure.
    int Disconnect();

    void SetDatabasePath(const std::string& path) { m_strDatabasePath = path; }
    const std::string& GetDatabasePath() const { return m_strDatabasePath; }
    void SetPrompts(const SalesDbPrompts& prompts) { m_prompts = prompts; }

    int32_t m_bConnected = 0;
    QvADO::ConnectionPtr m_pConnection;

private:
    std::string m_strDatabasePath;
    SalesDbPrompts m_prompts;
};
