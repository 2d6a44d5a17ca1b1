/*
 * Tests the table classes for contacts, pitches, agencies and customer profiles on a database made
 * from the shipped schema. A test attaches a table object to the fixture's open connection, opens
 * a query with bound values, and passes records through Read, ReadNext, Insert and Update. Stored
 * values are checked through a separate connection, or by closing the query and opening it again.
 * The profile tests build their fill and compare code from the SALES_PROFILE column lists, so a
 * column added to a list is tested too.
 */
#include "SalesDatabaseSupport.h"

#include "sales/db/CSalesADOAgency.h"
#include "sales/db/CSalesContactADO.h"
#include "sales/db/CSalesPitchADO.h"
#include "sales/db/CSalesProfileADO.h"

namespace
{

class SalesDatabaseTablesTest : public SalesDatabaseFixture
{
protected:
    void SetUp() override
    {
        SalesDatabaseFixture::SetUp();
        m_connect.SetDatabasePath(m_path);
        m_connect.SetPrompts(m_prompts);
        ASSERT_EQ(m_connect.Connect(), 1);
    }

    // Works for any class with these two members. It has to be called before Open, which needs the
    // connection.
    template <typename Table>
    void Attach(Table& table)
    {
        table.m_pConnection = m_connect.m_pConnection;
        table.m_prompts = m_prompts;
    }

    CSalesDatabaseConnectUtility m_connect;
};

TEST_F(SalesDatabaseTablesTest, ContactInsertKeepsTotalBoughtAndANullCallBackDate)
{
    CSalesContactADO contact;
    Attach(contact);
    ASSERT_EQ(contact.Open("SELECT * FROM ContactData WHERE UniqueID = ? ORDER BY AccountName", {int64_t{28}}), 1);
    ContactDataRecord record;
    record.AccountName = "Old";
    // There is no row for 28 yet: Open succeeds, but Read returns 0 and leaves the record alone.
    EXPECT_EQ(contact.Read(&record), 0);
    EXPECT_EQ(record.AccountName, "Old");
    record.UniqueID = 28;
    record.AccountName = "Acme";
    record.TotalBought = 500;
    record.TotalCalls = 7;
    // A date with null status is stored as NULL by Insert.
    record.CallBackDate.SetStatus(COleDateTime::null);
    EXPECT_EQ(contact.Insert(&record), 1);
    EXPECT_EQ(Scalar("SELECT TotalBought FROM ContactData WHERE UniqueID = 28"), "500");
    EXPECT_EQ(Scalar("SELECT CallBackDate FROM ContactData WHERE UniqueID = 28"), "NULL");
    // QuickNote was never filled in, and an empty text is stored as NULL.
    EXPECT_EQ(Scalar("SELECT QuickNote FROM ContactData WHERE UniqueID = 28"), "NULL");

    // Written behind the table object's back, so the query is closed and opened again to pick it
    // up.
    Exec("UPDATE ContactData SET CallBackDate = '2026-12-20 09:30:00' WHERE UniqueID = 28");
    contact.Close();
    ASSERT_EQ(contact.Open("SELECT * FROM ContactData WHERE UniqueID = ? ORDER BY AccountName", {int64_t{28}}), 1);
    ContactDataRecord read;
    // A marker that differs from the stored 500, so that a read of the column would show.
    read.TotalBought = 123;
    ASSERT_EQ(contact.Read(&read), 1);
    EXPECT_EQ(read.TotalBought, 123) << "TotalBought is never read";
    EXPECT_EQ(read.TotalCalls, 7);
    EXPECT_EQ(read.CallBackDate.Format("%Y-%m-%d %H:%M"), "2026-12-20 09:30");
    // The record now holds 0 here and still the null call back date. Update leaves both stored
    // values as they are, and only TotalCalls goes from 7 to 9.
    record.TotalBought = 0;
    record.TotalCalls = 9;
    EXPECT_EQ(contact.Update(&record), 1);
    EXPECT_EQ(Scalar("SELECT TotalBought FROM ContactData WHERE UniqueID = 28"), "500");
    EXPECT_EQ(Scalar("SELECT TotalCalls FROM ContactData WHERE UniqueID = 28"), "9");
    EXPECT_EQ(Scalar("SELECT CallBackDate FROM ContactData WHERE UniqueID = 28"), "2026-12-20 09:30:00")
        << Dump("SELECT * FROM ContactData");
    // 0 means the number is taken, 1 that it is free.
    EXPECT_EQ(contact.IsUniqueIDFree("ContactData", 28), 0);
    EXPECT_EQ(contact.IsUniqueIDFree("ContactData", 29), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseTablesTest, ContactUpdateWithoutARowCreatesNothing)
{
    CSalesContactADO contact;
    Attach(contact);
    ASSERT_EQ(contact.Open("SELECT * FROM ContactData WHERE UniqueID = ?", {int64_t{5}}), 1);
    ContactDataRecord record;
    record.UniqueID = 5;
    // Update needs a row in the open query. Without one it returns 0 and does not insert instead.
    EXPECT_EQ(contact.Update(&record), 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM ContactData"), "0");
}

TEST_F(SalesDatabaseTablesTest, PitchNumbersComeFromTheDatabase)
{
    CSalesPitchADO pitch;
    Attach(pitch);
    ASSERT_EQ(pitch.Open("SELECT * FROM PitchData WHERE UniqueID = ? ORDER BY PitchID", {int64_t{28}}), 1);
    PitchDataRecord record;
    record.UniqueID = 28;
    // This number is ignored: the two inserted rows get 1 and 2 from the database.
    record.PitchID = "7";
    record.SalesPerson = "JB";
    record.PitchResult = 'Y';
    record.PitchLength = 95;
    record.EventPitched = 3;
    record.AmountPitched = 2500;
    pitch.Insert(&record);
    // The second row has no result, for the blank that ReadNext gives below.
    record.PitchResult = '\0';
    pitch.Insert(&record);
    pitch.Close();

    ASSERT_EQ(pitch.Open("SELECT * FROM PitchData WHERE UniqueID = ? ORDER BY PitchID", {int64_t{28}}), 1);
    PitchDataRecord read;
    ASSERT_EQ(pitch.Read(&read), 1);
    EXPECT_EQ(read.PitchID, "1");
    EXPECT_EQ(read.PitchResult, 'Y');
    EXPECT_EQ(read.PitchLength, 95);
    EXPECT_EQ(read.EventPitched, 3);
    EXPECT_EQ(read.AmountPitched, 2500);
    // ReadNext steps forward before it reads, so after Read on row 1 it gives row 2.
    EXPECT_EQ(pitch.ReadNext(&read), 1);
    EXPECT_EQ(read.PitchID, "2");
    EXPECT_EQ(read.PitchResult, ' ') << "ReadNext gives a blank for an empty result";
    EXPECT_EQ(pitch.ReadNext(&read), 0);
    // The failed step leaves the record with the values of the last row.
    EXPECT_EQ(read.PitchID, "2");
    pitch.MoveLast();
    // Read goes back to the first row wherever the recordset stands: after MoveLast it still gives
    // the 'Y' of pitch 1, not the empty result of pitch 2.
    EXPECT_EQ(pitch.Read(&read), 1);
    EXPECT_EQ(read.PitchResult, 'Y');

    EXPECT_EQ(pitch.IsPitchIDFree("PitchData", "2"), 0);
    // The text is compared as one value, which no pitch has, so it counts as free. If it became
    // part of the statement, its OR would match the existing rows and the answer would be 0.
    EXPECT_EQ(pitch.IsPitchIDFree("PitchData", "7\" OR \"1\"=\"1"), 1);
    EXPECT_EQ(pitch.IsPitchIDFree("PitchData", "1 OR 1=1"), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseTablesTest, AgencyReadNextAtTheEndLeavesTheRecord)
{
    CSalesADOAgency agency;
    Attach(agency);
    ASSERT_EQ(agency.Open("SELECT * FROM " + agency.m_strTableName + " WHERE UniqueID = ?", {int64_t{3}}), 1);
    EXPECT_EQ(agency.Read(&agency.m_record), 0);
    agency.m_record.UniqueID = 3;
    agency.m_record.AgencyName = "Ad Folk";
    agency.m_record.WebSite = "example.org";
    EXPECT_EQ(agency.Insert(&agency.m_record), 1);
    agency.Close();
    ASSERT_EQ(agency.Open("SELECT * FROM AdAgencyInfo WHERE UniqueID = ?", {int64_t{3}}), 1);
    AdAgencyInfoRecord read;
    ASSERT_EQ(agency.Read(&read), 1);
    EXPECT_EQ(read.AgencyName, "Ad Folk");
    EXPECT_EQ(read.WebSite, "example.org");
    // Only one row has UniqueID 3, so ReadNext runs off the end; this marker shows that the record
    // is not cleared.
    read.AgencyName = "kept";
    EXPECT_EQ(agency.ReadNext(&read), 0);
    EXPECT_EQ(read.AgencyName, "kept");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseTablesTest, OpenFailuresShowTheTablesMessages)
{
    struct Case
    {
        // Wraps Open, so that one loop can run the four unrelated classes.
        std::function<int()> open;
        std::string message;
    };
    CSalesContactADO contact;
    CSalesPitchADO pitch;
    CSalesADOAgency agency;
    CSalesProfileADO profile;
    Attach(contact);
    Attach(pitch);
    Attach(agency);
    Attach(profile);
    const Case cases[] = {
        {[&] { return contact.Open("SELECT * FROM Missing"); },
         "Could not open the contact table\nPlease Contact Quillaton tech support for help"},
        {[&] { return pitch.Open("SELECT * FROM Missing"); },
         "Could not open the Pitch table\nPlease Contact Quillaton tech support for help"},
        {[&] { return agency.Open("SELECT * FROM Missing"); },
         "Could not open the agency table.\nPlease Contact Quillaton tech support for help."},
        {[&] { return profile.Open("SELECT * FROM Missing"); },
         "Could not open the CustomerProfile table.\nPlease Contact Quillaton tech support for help."},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so that the count below belongs to one Open alone.
        boxes.clear();
        EXPECT_EQ(c.open(), 0);
        // The recordset shows its two boxes first, then the table class adds its own message. The
        // texts are compared whole, and only the last two end with a full stop.
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].caption, "Provider Error");
        EXPECT_EQ(boxes[1].caption, "COM Error");
        EXPECT_EQ(boxes[2].text, c.message);
    }
}

// Fills every field with a value of its own so that a swapped or missing column shows.
CustomerProfileRecord FullProfile(int32_t uniqueId)
{
    CustomerProfileRecord r;
    r.UniqueID = uniqueId;
    // Runs on through all the lists, so numbers, texts and dates each get a value of their own;
    // flags can only alternate between 1 and 0.
    int n = 1;
#define FILL_FLAG(name) r.name = (n++ % 2) ? 1 : 0;
#define FILL_NUMBER(name) r.name = 1000 + n++;
// The value starts with the column's own name, so a swapped text tells where it came from.
#define FILL_TEXT(name) r.name = std::string(#name) + "=" + std::to_string(n++);
// The day stays within 1 to 28, so the date exists in any month: n = 28 gives 1988-05-01. The
// counter is raised after the comma, because the order in which arguments are evaluated is not
// fixed.
#define FILL_DATE(name) r.name = COleDateTime(1960 + n % 40, 1 + n % 12, 1 + n % 28, 0, 0, 0), ++n;
    SALES_PROFILE_FLAGS(FILL_FLAG)
    SALES_PROFILE_NUMBERS(FILL_NUMBER)
    SALES_PROFILE_TEXTS(FILL_TEXT)
    SALES_PROFILE_DATES(FILL_DATE)
    SALES_PROFILE_LATE_TEXTS(FILL_TEXT)
    return r;
}

int CountProfileDifferences(const CustomerProfileRecord& a, const CustomerProfileRecord& b, std::string& first)
{
    int differences = 0;
    // Counts each difference but keeps only the name of the first; without any, first stays as it
    // was.
    auto note = [&](bool same, const char* name) {
        if (!same && differences++ == 0)
            first = name;
    };
    note(a.UniqueID == b.UniqueID, "UniqueID");
// A flag written as 1 reads back as -1, so only zero or not zero is compared.
#define CMP_FLAG(name) note((a.name != 0) == (b.name != 0), #name);
#define CMP_VALUE(name) note(a.name == b.name, #name);
#define CMP_DATE(name) note(a.name.Format("%Y-%m-%d") == b.name.Format("%Y-%m-%d"), #name);
    SALES_PROFILE_FLAGS(CMP_FLAG)
    SALES_PROFILE_NUMBERS(CMP_VALUE)
    SALES_PROFILE_TEXTS(CMP_VALUE)
    SALES_PROFILE_DATES(CMP_DATE)
    SALES_PROFILE_LATE_TEXTS(CMP_VALUE)
    return differences;
}

TEST_F(SalesDatabaseTablesTest, AProfileInsertedThenReadReturnsAll220Columns)
{
    // Counted in the database itself, so a change to the schema shows here even when the column
    // lists stay the same.
    EXPECT_EQ(Scalar("SELECT count(*) FROM pragma_table_info('CustomerProfile')"), "220");
    CSalesProfileADO profile;
    Attach(profile);
    ASSERT_EQ(profile.Open("SELECT * FROM " + profile.m_strTableName + " WHERE UniqueID = ?", {int64_t{28}}), 1);
    // Marks the record, to show that Read without a row changes nothing.
    profile.m_record.SICCode = "untouched";
    EXPECT_EQ(profile.Read(&profile.m_record), 0);
    EXPECT_EQ(profile.m_record.SICCode, "untouched");
    const CustomerProfileRecord written = FullProfile(28);
    EXPECT_EQ(profile.Insert(&written), 1);
    profile.Close();

    ASSERT_EQ(profile.Open("SELECT * FROM CustomerProfile WHERE UniqueID = ?", {int64_t{28}}), 1);
    CustomerProfileRecord read;
    ASSERT_EQ(profile.Read(&read), 1);
    std::string first;
    EXPECT_EQ(CountProfileDifferences(written, read, first), 0) << "first: " << first;
    EXPECT_EQ(read.SICCode, written.SICCode);
    EXPECT_EQ(read.NeedsWebSite, -1) << "a set flag reads as -1";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseTablesTest, ProfileReadAndUpdateWorkOnTheFirstRowOfTheQuery)
{
    // The table is empty before this, so the rows get rowid 1 and 2, which the check at the end
    // relies on.
    Exec("INSERT INTO CustomerProfile (UniqueID, SICCode) VALUES (11, 'first'), (12, 'second')");
    CSalesProfileADO profile;
    Attach(profile);
    ASSERT_EQ(profile.Open("SELECT * FROM CustomerProfile WHERE UniqueID IN (?, ?) ORDER BY UniqueID",
                           {int64_t{11}, int64_t{12}}),
              1);
    CustomerProfileRecord record;
    ASSERT_EQ(profile.Read(&record), 1);
    EXPECT_EQ(record.SICCode, "first");
    EXPECT_EQ(profile.ReadNext(&record), 1);
    EXPECT_EQ(record.SICCode, "second");
    EXPECT_EQ(profile.ReadNext(&record), 0);
    EXPECT_EQ(record.SICCode, "second");
    // The record still holds the second row's values and the recordset has moved past the first
    // row. Update nevertheless writes to the first row of the query, so the record takes that
    // row's number, 11.
    record.UniqueID = 11;
    record.SICCode = "changed";
    EXPECT_EQ(profile.Update(&record), 1);
    // Looked up by rowid, to show that the first row itself was changed.
    EXPECT_EQ(Scalar("SELECT SICCode FROM CustomerProfile WHERE rowid = 1"), "changed")
        << Dump("SELECT UniqueID, SICCode FROM CustomerProfile");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
