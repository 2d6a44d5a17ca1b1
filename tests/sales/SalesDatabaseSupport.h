#pragma once

#include "sales/db/CSalesDatabaseConnectUtility.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The rows of a query as the sqlite3 program shows them, for failure messages.
inline std::string SqliteDump(const std::string& path, const std::string& sql)
{
    const std::string command = "sqlite3 -header '" + path + "' '" + sql + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// The first column of a query's first row as text ("NULL", "<none>" without a row), read with a
// connection of its own.
inline std::string SqliteScalar(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    std::string value = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_type(s, 0) == SQLITE_NULL ? "NULL"
                                                          : reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

struct SalesDbBox
{
    std::string caption;
    std::string text;
};

// A new station's sales database made from the shipped schema, the prompts that record every box
// and answer questions from a list, and helpers that read the file with a connection of their own.
class SalesDatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_folder.Path("SalesData.sqlite");
        std::ifstream schema(std::string(STATION_SOURCE_DIR) + "/sales/db/SalesDatabase.sql");
        std::stringstream text;
        text << schema.rdbuf();
        ASSERT_FALSE(text.str().empty());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_close(db);
        m_prompts.messageBox = [this](const std::string& t, const std::string& caption) {
            boxes.push_back({caption, t});
        };
        m_prompts.askYesNo = [this](const std::string& t) {
            questions.push_back(t);
            const bool answer = answers.empty() ? false : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
    }

    // The rows as the sqlite3 program shows them, for failure messages.
    std::string Dump(const std::string& sql) const { return SqliteDump(m_path, sql); }

    // The first column of the first row as text ("NULL", "<none>" without a row).
    std::string Scalar(const std::string& sql) const { return SqliteScalar(m_path, sql); }

    void Exec(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        sqlite3_open(m_path.c_str(), &db);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    TestFolder m_folder;
    std::string m_path;
    SalesDbPrompts m_prompts;
    std::vector<SalesDbBox> boxes;
    std::vector<std::string> questions;
    std::vector<bool> answers;
};
