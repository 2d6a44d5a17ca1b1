/*
 * Checks how CSalesUtility copies an account held in memory, with its pitches, into the
 * ContactData and PitchData tables. The application object carries the database path, the amount
 * multiplier and the prompts, so the fixture fills it before a test makes a utility from it. Each
 * test then copies one or more accounts and reads the tables back through a separate connection.
 * Some copy the same account again, or make the database refuse pitches, to show that an account's
 * row and its pitches change together or not at all.
 */
#include "SalesDatabaseSupport.h"
#include "SalesTimeZone.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"

#include <algorithm>
#include <vector>

namespace
{

class SalesDatabaseCopyTest : public SalesDatabaseFixture
{
protected:
    void SetUp() override
    {
        // Has to run first, since it sets m_path and m_prompts, which are handed on below.
        SalesDatabaseFixture::SetUp();
        m_app.settings.strSalesDatabasePath = m_path;
        // Pitch amounts are multiplied by this on the way into the database: the text "25" is
        // stored as 2500.
        m_app.settings.nPitchAmountMultiplier = 100;
        m_app.prompts = m_prompts;
    }

    // Account #28 "Acme" with the given number of pitches, the newest numbered highest.
    static SalesEntry Account(int pitches)
    {
        SalesEntry e;
        e.wRecordNumber = 28;
        SetSalesText(e.szAccountName, "Acme");
        SetSalesText(e.szContactName, "John Smith");
        SetSalesText(e.szCategory, "Tarn");
        e.nTotalCalls = 2;
        e.nTotalBuys = 3;
        e.nTotalAmountBought = 4500;
        e.nCallBackTime = 0;
        for (int i = 1; i <= pitches; ++i)
        {
            SalesPitch p;
            // The pitches lie a minute apart from local midnight, so number 120 falls 7200 seconds
            // later, at 02:00:00.
            p.nTime = LocalSeconds(2026, 1, 1) + i * 60;
            p.nCallLength = static_cast<uint16_t>(i);
            p.nEventId = 1;
            p.chType = 'Y';
            SetSalesText(p.szCaller, "JB");
            SetSalesText(p.szAmount, "25");
            // The note carries the pitch's number, so a test can tell which pitches were copied
            // and in what order.
            SetSalesText(p.szNote, "n" + std::to_string(i));
            e.AddPitch(p);
        }
        return e;
    }

    SalesApplication m_app;
    // Times are built from local clock values and read back as local text, so the zone must stay
    // the same throughout a test.
    ScopedEasternTime m_zone;
};

TEST_F(SalesDatabaseCopyTest, AnAccountWithManyPitchesGetsItsRowAndTheNewestFiftyPitches)
{
    SalesEntry account = Account(120);
    // The count is kept by AddPitch; Account does not set it.
    ASSERT_EQ(account.nPitchCount, 120);
    {
        // The inner block destroys the utility before the file is read.
        CSalesUtility utility(nullptr, m_app);
        utility.CopyRecordToDatabase(account);
    }
    const std::string rows = Dump("SELECT * FROM ContactData");
    EXPECT_EQ(Scalar("SELECT count(*) FROM ContactData"), "1") << rows;
    EXPECT_EQ(Scalar("SELECT UniqueID FROM ContactData"), "28");
    // This is the account's full count, not the number of pitch rows copied.
    EXPECT_EQ(Scalar("SELECT NumActivePitches FROM ContactData"), "120");
    EXPECT_EQ(Scalar("SELECT TotalCalls FROM ContactData"), "2");
    EXPECT_EQ(Scalar("SELECT TotalBuys FROM ContactData"), "3") << "total buys come from the record";
    EXPECT_EQ(Scalar("SELECT TotalBought FROM ContactData"), "4500");
    // A call back time of 0 stands for none and is stored as NULL.
    EXPECT_EQ(Scalar("SELECT CallBackDate FROM ContactData"), "NULL");
    EXPECT_EQ(Scalar("SELECT BusCodeNum FROM ContactData"), "Tarn");
    // Of 120 pitches the newest 50 are copied, numbers 120 down to 71.
    EXPECT_EQ(Scalar("SELECT count(*) FROM PitchData WHERE UniqueID = 28"), "50");
    // The newest pitch gets the lowest number.
    EXPECT_EQ(Scalar("SELECT PitchNotes FROM PitchData ORDER BY PitchID LIMIT 1"), "n120");
    EXPECT_EQ(Scalar("SELECT PitchNotes FROM PitchData ORDER BY PitchID DESC LIMIT 1"), "n71");
    EXPECT_EQ(Scalar("SELECT AmountPitched FROM PitchData ORDER BY PitchID LIMIT 1"), "2500");
    EXPECT_EQ(Scalar("SELECT PitchDate FROM PitchData ORDER BY PitchID LIMIT 1"), "2026-01-01 02:00:00");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseCopyTest, ASecondCopyUpdatesTheRowAndKeepsWhatTheSheetTyped)
{
    SalesEntry account = Account(3);
    // A pitch without a caller is not copied.
    SetSalesText(account.pitches[static_cast<size_t>(account.PitchSlotsNewestFirst()[0])].szCaller, "");
    CSalesUtility utility(nullptr, m_app);
    utility.CopyRecordToDatabase(account);
    // Three pitches, less the newest one, whose caller was emptied.
    EXPECT_EQ(Scalar("SELECT count(*) FROM PitchData"), "2");
    // The copy does not write County, so a value typed there has to survive; replacing the whole
    // row would lose it.
    Exec("UPDATE ContactData SET County = 'Tarn County' WHERE UniqueID = 28");

    struct Case
    {
        uint32_t calls;
        const char* stored;
    };
    // 499 is still stored as it is, but 500 becomes 0. As 500 comes right after 499, that 0 must
    // have been written by its own copy and cannot be left over.
    for (const Case& c : {Case{1, "1"}, Case{499, "499"}, Case{500, "0"}, Case{0, "0"}})
    {
        account.nTotalCalls = c.calls;
        account.nCallBackTime = LocalSeconds(2026, 12, 20, 9, 30);
        utility.CopyRecordToDatabase(account);
        EXPECT_EQ(Scalar("SELECT TotalCalls FROM ContactData"), c.stored) << c.calls;
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM ContactData"), "1");
    EXPECT_EQ(Scalar("SELECT County FROM ContactData"), "Tarn County");
    EXPECT_EQ(Scalar("SELECT CallBackDate FROM ContactData"), "2026-12-20 09:30:00");
    // After five copies there are still two rows, so a copy replaces the account's pitches instead
    // of adding to them.
    EXPECT_EQ(Scalar("SELECT count(*) FROM PitchData"), "2") << Dump("SELECT * FROM PitchData");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDatabaseCopyTest, AFailureInTheCopyLeavesTheDatabaseAsItWas)
{
    CSalesUtility utility(nullptr, m_app);
    utility.CopyRecordToDatabase(Account(2));
    ASSERT_EQ(Scalar("SELECT count(*) FROM PitchData"), "2");
    // A station's table that lacks a column: the insert of each pitch fails.
    Exec("ALTER TABLE PitchData DROP COLUMN PitchNotes");
    SalesEntry account = Account(4);
    // The new name would show if the account's row were kept while its pitches failed.
    SetSalesText(account.szAccountName, "Renamed");
    utility.CopyRecordToDatabase(account);
    // The failed insert shows boxes of its own first, so only the last box is compared.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes.back().text,
              "The account \"Renamed\" was not copied into the sales database; it stays there as it was.");
    EXPECT_EQ(Scalar("SELECT AccountName FROM ContactData"), "Acme");
    EXPECT_EQ(Scalar("SELECT count(*) FROM PitchData"), "2") << "the old pitches stay";
}

TEST_F(SalesDatabaseCopyTest, AccountsCopiedTogetherAreEachCopiedWholeOrLeftAsTheyWere)
{
    CSalesUtility utility(nullptr, m_app);
    // Account gives each entry the number 28; the next lines change two of them so that they get
    // separate rows.
    std::vector<SalesEntry> accounts{Account(2), Account(3), Account(4)};
    accounts[1].wRecordNumber = 29;
    accounts[2].wRecordNumber = 30;
    // Gives account 29 a row and three old pitches, so that there is something to keep when its
    // next copy is refused.
    utility.CopyRecordToDatabase(accounts[1]);
    ASSERT_EQ(Scalar("SELECT count(*) FROM PitchData WHERE UniqueID = 29"), "3");
    // The database refuses the pitches of the middle account only, after its row was written.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON PitchData WHEN NEW.UniqueID = 29 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    SetSalesText(accounts[1].szAccountName, "Renamed");
    // The refused account stands in the middle: 28 shows that an earlier copy is not undone, and
    // 30 that the work goes on after a failure.
    utility.CopyRecordsToDatabase(accounts);

    EXPECT_EQ(Scalar("SELECT group_concat(UniqueID || ':' || AccountName, ' ') FROM "
                     "(SELECT * FROM ContactData ORDER BY UniqueID)"),
              "28:Acme 29:Acme 30:Acme");
    EXPECT_EQ(Scalar("SELECT group_concat(UniqueID || ':' || n, ' ') FROM "
                     "(SELECT UniqueID, count(*) AS n FROM PitchData GROUP BY UniqueID ORDER BY UniqueID)"),
              "28:2 29:3 30:4")
        << "the refused account keeps its old pitches";
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text,
              "The account \"Renamed\" was not copied into the sales database; it stays there as it was.");
    // One closing message for the refused account and none for the other two.
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const auto& box) { return box.text.find("was not copied") != std::string::npos; }),
              1);
}

TEST_F(SalesDatabaseCopyTest, WithoutADatabaseNothingIsCopiedAndTheBoxesShow)
{
    // The folder is missing as well, so the open fails and shows its usual pair of boxes.
    m_app.settings.strSalesDatabasePath = m_folder.Path("missing/SalesData.sqlite");
    CSalesUtility utility(nullptr, m_app);
    utility.CopyRecordToDatabase(Account(1));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "COM Error");
    boxes.clear();
    m_app.settings.strSalesDatabasePath.clear();
    CSalesUtility unconfigured(nullptr, m_app);
    unconfigured.CopyRecordToDatabase(Account(1));
    // An empty path gives a single box with its own text, not the pair of a failed open.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("No sales database is configured."), std::string::npos);
}

} // namespace
