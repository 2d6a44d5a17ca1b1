/*
 * Runs the recordset and the database connection against a real SQLite file. Before each test the
 * fixture builds a small PitchData table with a plain sqlite3 handle, closes that, and opens the
 * file again through the connection, which the recordset then works on. The tests move, read and
 * write through the recordset, but check stored values through a separate connection, which sees
 * only what has reached the file. Message boxes are collected in a vector, so a test can tell
 * whether a step stayed silent or which boxes came up in which order.
 */
#include "sales/db/CSalesDatabaseConnectUtility.h"
#include "sales/db/QvADO.h"

#include "SalesDatabaseSupport.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct Box
{
    std::string caption;
    std::string text;
};

// A database file of its own with a small table, a connection to it and the boxes it showed.
class SalesDatabaseBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ASSERT macros below return from SetUp when they fail, and the test body is then
        // skipped.
        m_path = m_folder.Path("SalesData.sqlite");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
        // The database numbers the rows, so PitchID is 1 to 3 in this order. The rows give a set
        // flag as -1, a cleared flag as 0, and a row of nulls; PitchDate is left out and so is
        // null in all three.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE PitchData (PitchID INTEGER PRIMARY KEY AUTOINCREMENT, UniqueID INTEGER,"
                               " SalesPerson TEXT, Flag INTEGER, PitchDate DATETIME);"
                               "INSERT INTO PitchData (UniqueID, SalesPerson, Flag) VALUES (1, 'AB', -1), (2, 'CD', 0),"
                               " (3, NULL, NULL);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // The prompt passes the text first, while Box holds the caption first.
        m_prompts.messageBox = [this](const std::string& text, const std::string& caption) {
            boxes.push_back({caption, text});
        };
        m_connect.SetDatabasePath(m_path);
        m_connect.SetPrompts(m_prompts);
        ASSERT_EQ(m_connect.Connect(), 1);
        // The recordset takes its connection from m_connect, so this has to follow Connect. It
        // gets the same prompts, so its boxes land in the same vector.
        rs.m_pConnection = m_connect.m_pConnection;
        rs.m_prompts = m_prompts;
    }

    // The rows as the sqlite3 program shows them, for failure messages.
    std::string Dump(const std::string& sql) const { return SqliteDump(m_path, sql); }

    // Reads with a connection of its own, so a value still waiting for Update in the recordset
    // does not show.
    std::string Scalar(const std::string& sql) const { return SqliteScalar(m_path, sql); }

    // Declared first and so destroyed last, after the connection and the recordset that use a file
    // in it.
    TestFolder m_folder;
    std::string m_path;
    SalesDbPrompts m_prompts;
    CSalesDatabaseConnectUtility m_connect;
    QvADO::CADO rs;
    std::vector<Box> boxes;
};

// The moves return 0 when they reach a row and 1 when there is none. A step past either end leaves
// the recordset on the end row, so a getter can still read afterwards.
TEST_F(SalesDatabaseBaseTest, MovesNeverRestOnEitherEnd)
{
    // No UniqueID is above 100: the query opens with 1 but holds no rows.
    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM PitchData WHERE UniqueID > ?", {int64_t{100}}), 1);
    EXPECT_EQ(rs.MoveFirst(), 1);
    EXPECT_EQ(rs.MoveLast(), 1);
    rs.Close();

    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM PitchData ORDER BY UniqueID"), 1);
    EXPECT_EQ(rs.GetRecordCount(), 3);
    EXPECT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(rs.MoveNext(), 1);
    EXPECT_EQ(rs.GetLongField("UniqueID"), 3);
    EXPECT_EQ(rs.MoveNext(), 1);
    EXPECT_EQ(rs.GetLongField("UniqueID"), 3);
    EXPECT_EQ(rs.MoveFirst(), 0);
    EXPECT_EQ(rs.MovePrevious(), 1);
    EXPECT_EQ(rs.GetLongField("UniqueID"), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseBaseTest, NullRulesOfTheGetters)
{
    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM PitchData ORDER BY UniqueID"), 1);
    // Opening already rests on the first row, UniqueID 1, without a MoveFirst.
    EXPECT_EQ(rs.GetBoolField("Flag"), -1);
    rs.MoveLast();
    EXPECT_EQ(rs.GetBoolField("Flag"), 0);
    EXPECT_EQ(rs.GetLongField("Flag"), 0);
    // A null text empties the variable, while a null date further down leaves the variable as it
    // was; both start with a value so that the difference shows.
    std::string text = "kept";
    rs.GetStringField("SalesPerson", text);
    EXPECT_EQ(text, "");
    COleDateTime date(2020, 1, 2, 3, 4, 5);
    rs.GetDateField("PitchDate", date);
    EXPECT_EQ(date.Format("%Y-%m-%d %H:%M:%S"), "2020-01-02 03:04:05");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseBaseTest, SettersStoreTheNullRulesAndWriteBackByRowid)
{
    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM PitchData WHERE UniqueID = ?", {int64_t{2}}), 1);
    // A flag of 2 is stored as -1, and an empty text as NULL.
    rs.SetBoolField("Flag", 2);
    rs.SetStringField("SalesPerson", "");
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // The text is month/day/year, and the missing time becomes midnight.
    rs.SetDateFieldFromText("PitchDate", "12/25/2026");
    rs.Update();
    rs.SetDateField("PitchDate", invalid); // not valid: the stored date stays
    rs.Update();
    EXPECT_EQ(Scalar("SELECT Flag FROM PitchData WHERE UniqueID = 2"), "-1");
    EXPECT_EQ(Scalar("SELECT SalesPerson FROM PitchData WHERE UniqueID = 2"), "NULL");
    EXPECT_EQ(Scalar("SELECT PitchDate FROM PitchData WHERE UniqueID = 2"), "2026-12-25 00:00:00")
        << Dump("SELECT * FROM PitchData");

    rs.SetDateFieldFromText("PitchDate", "0/0/0");
    // Flag held -1 from the first Update, so the NULL read below can only come from this text of
    // zeros.
    rs.SetTimeFieldFromText("Flag", "0.0.0");
    rs.Update();
    EXPECT_EQ(Scalar("SELECT PitchDate FROM PitchData WHERE UniqueID = 2"), "NULL");
    EXPECT_EQ(Scalar("SELECT Flag FROM PitchData WHERE UniqueID = 2"), "NULL");
    // A time without a date is stored on 1899-12-30, the day COleDateTime counts from.
    rs.SetTimeFieldFromText("PitchDate", "10:30:15");
    // The number ends at the first character that is not a digit, so 42 is stored. The row's
    // UniqueID thereby changes from 2 to 42, and the check has to look it up under 42.
    rs.SetLongFieldFromText("UniqueID", "42abc");
    rs.Update();
    EXPECT_EQ(Scalar("SELECT PitchDate FROM PitchData WHERE UniqueID = 42"), "1899-12-30 10:30:15");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseBaseTest, AddNewInsertsAndReadsBackTheNumberTheDatabaseGave)
{
    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM PitchData ORDER BY PitchID"), 1);
    rs.AddNew();
    rs.SetLongField("UniqueID", 9);
    rs.SetStringField("SalesPerson", "EF");
    rs.Update();
    // PitchID was never set here. Rows 1 to 3 exist, so AUTOINCREMENT gives 4, and the recordset
    // reads that from the new row without being opened again.
    EXPECT_EQ(rs.GetLongField("PitchID"), 4);
    EXPECT_EQ(rs.GetRecordCount(), 4);
    EXPECT_EQ(Scalar("SELECT SalesPerson FROM PitchData WHERE PitchID = 4"), "EF");
    EXPECT_TRUE(boxes.empty());
}

// Rows inserted one after another that write different columns each put their values into their own
// columns, and a recordset opened again on another table inserts into that table.
TEST_F(SalesDatabaseBaseTest, EachInsertWritesItsOwnColumnsOfItsOwnTable)
{
    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM PitchData ORDER BY PitchID"), 1);
    // Leaves SalesPerson out for a null person and Flag out for 0, so the five calls write person,
    // flag, person, both and flag in turn. An insert that kept the columns of the one before would
    // show in the dump.
    const auto insert = [this](int64_t nUnique, const char* person, int64_t nFlag) {
        rs.AddNew();
        rs.SetLongField("UniqueID", nUnique);
        if (person)
            rs.SetStringField("SalesPerson", person);
        if (nFlag)
            rs.SetLongField("Flag", nFlag);
        rs.Update();
    };
    insert(10, "EF", 0);
    insert(11, nullptr, 5);
    insert(12, "GH", 0);
    insert(13, "IJ", 7);
    insert(14, nullptr, 9);
    rs.Close();
    // The sqlite3 program prints a null as nothing: 11||5 is a row without a person and with flag
    // 5.
    EXPECT_EQ(Dump("SELECT UniqueID, SalesPerson, Flag FROM PitchData WHERE UniqueID >= 10 ORDER BY UniqueID"),
              "UniqueID|SalesPerson|Flag\n10|EF|\n11||5\n12|GH|\n13|IJ|7\n14||9\n");

    // UniqueID and Flag stand second and fourth here as in PitchData. A statement without rows
    // leaves the recordset closed, so the next open needs no Close.
    ASSERT_EQ(rs.OpenStaticQuery("CREATE TABLE Other (OtherID INTEGER PRIMARY KEY, UniqueID INTEGER, Name TEXT,"
                                 " Flag INTEGER, Seen DATETIME)"),
              1);
    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM Other"), 1);
    // The same columns by position as the last insert into PitchData.
    rs.AddNew();
    rs.SetLongField("UniqueID", 20);
    rs.SetLongField("Flag", 3);
    rs.Update();
    rs.Close();
    EXPECT_EQ(Dump("SELECT UniqueID, Flag FROM Other"), "UniqueID|Flag\n20|3\n");
    // Three rows from SetUp and five inserted above; a ninth would be the row meant for Other.
    EXPECT_EQ(Scalar("SELECT count(*) FROM PitchData"), "8");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseBaseTest, FindRunsOffTheRowsInEitherDirection)
{
    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM PitchData ORDER BY UniqueID"), 1);
    // Find returns 0 on a match and 1 when it runs off the rows. The comparison ignores case, so
    // 'cd' finds 'CD'.
    EXPECT_EQ(rs.Find("SalesPerson = 'cd'", 0, 1, QvADO::kFindFromFirst), 0);
    EXPECT_EQ(rs.GetLongField("UniqueID"), 2);
    EXPECT_EQ(rs.Find("UniqueID > 5", 0, 1, QvADO::kFindFromFirst), 1);
    EXPECT_EQ(rs.Find("SalesPerson LIKE 'Z*'", 0, -1, QvADO::kFindFromLast), 1);
    // Searching backwards from the last row, 3 and 2 fail and 1 matches.
    EXPECT_EQ(rs.Find("UniqueID <= 1", 0, -1, QvADO::kFindFromLast), 0);
    EXPECT_EQ(rs.GetLongField("UniqueID"), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseBaseTest, AMissingColumnShowsOneBoxAndTheNextAccessorRuns)
{
    ASSERT_EQ(rs.OpenStaticQuery("SELECT * FROM PitchData ORDER BY UniqueID"), 1);
    std::string text = "kept";
    // The getter handles the error itself: it shows one box, leaves the variable alone and keeps
    // the recordset usable.
    rs.GetStringField("NoSuchColumn", text);
    EXPECT_EQ(text, "kept");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "COM Error");
    EXPECT_NE(boxes[0].text.find("NoSuchColumn"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(rs.GetLongField("UniqueID"), 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SalesDatabaseBaseTest, ASqlFailureShowsTheProviderBoxThenTheComErrorBox)
{
    EXPECT_EQ(rs.OpenStaticQuery("SELECT * FROM NoSuchTable"), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Provider Error");
    EXPECT_NE(boxes[0].text.find("no such table: NoSuchTable"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[1].caption, "COM Error");
    // rfind from position 0 can match only at the very start, so this checks a prefix and leaves
    // the rest of the text open.
    EXPECT_EQ(boxes[1].text.rfind("Error\n\tCode = 00000001\n\tCode meaning = SQL logic error\n", 0), 0u)
        << boxes[1].text;
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(SalesDatabaseBaseTest, AStatementWithoutRowsRunsAndLeavesTheRecordsetClosed)
{
    EXPECT_EQ(rs.OpenStaticQuery("DELETE FROM PitchData WHERE UniqueID = ?", {int64_t{1}}), 1);
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(Scalar("SELECT count(*) FROM PitchData"), "2");
    // On a closed recordset the count throws to the caller instead of showing a box.
    EXPECT_THROW(rs.GetRecordCount(), QvADO::ComError);
}

TEST_F(SalesDatabaseBaseTest, AddColumnTakesOnlyPlainNames)
{
    // AddColumn is given no table name; it extends CustomerProfile, which the fixture's database
    // does not have yet.
    ASSERT_EQ(sqlite3_exec(m_connect.m_pConnection->Handle(), "CREATE TABLE CustomerProfile (UniqueID INTEGER)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    rs.AddColumn("Notes_2", 50);
    EXPECT_TRUE(boxes.empty());
    rs.AddColumn("x TEXT); DROP TABLE PitchData; --", 10);
    EXPECT_EQ(boxes.size(), 1u);
    // The two columns are UniqueID and Notes_2; the refused name added none.
    EXPECT_EQ(Scalar("SELECT count(*) FROM pragma_table_info('CustomerProfile')"), "2");
    EXPECT_EQ(Scalar("SELECT count(*) FROM PitchData"), "3");
}

TEST_F(SalesDatabaseBaseTest, ConnectionOpensOnlyAnExistingDatabase)
{
    // The folder exists, so only the missing file can make the open fail.
    CSalesDatabaseConnectUtility missing(m_folder.Path("Missing.sqlite"), m_prompts);
    EXPECT_EQ(missing.Connect(), 0);
    EXPECT_EQ(missing.m_bConnected, 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Provider Error");
    EXPECT_EQ(boxes[1].caption, "COM Error");
    // sqlite3_open creates a missing file, so a connection opened that way would leave an empty
    // database here.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("Missing.sqlite")));

    // A station's file left in write-ahead mode goes back to a rollback journal.
    ASSERT_EQ(m_connect.Disconnect(), 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(Scalar("PRAGMA journal_mode"), "wal");

    boxes.clear();
    CSalesDatabaseConnectUtility never(m_path, m_prompts);
    // Constructing with a path does not connect, so there is nothing to disconnect: 0 and one box.
    EXPECT_EQ(never.Disconnect(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "COM Error");

    boxes.clear();
    EXPECT_EQ(never.Connect(), 1);
    // A second Connect while connected succeeds silently, and a single Disconnect still ends it.
    EXPECT_EQ(never.Connect(), 1);
    EXPECT_EQ(never.m_bConnected, 1);
    EXPECT_EQ(Scalar("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(never.Disconnect(), 1);
    EXPECT_EQ(never.m_bConnected, 0);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
