// The old-call search as the browse filter's last chance for an account, on real old-call files.
#include "sales/CSalesItem.h"
#include "sales/CSalesUtility.h"

#include "SalesTimeZone.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Sets up a store whose browse filter rejects the test accounts by itself, so an account that is
// shown owes it to its old-call file.
class SalesOldCallSearchTest : public ::testing::Test
{
protected:
    SalesOldCallSearchTest()
    {
        SalesSettings settings;
        settings.strSalesDataFolder = m_folder.Path("Sales/");
        m_store.SetSettings(settings);
        SalesConfig& config = m_store.GetConfig();
        // Old-call lines name an event by its id, while the event set is indexed by slot. Event 3
        // sits in slot 2, which is the bit set further down.
        config.m_events[2].nId = 3;
        config.m_events[2].strShortName = "Promo";
        config.m_events[3].nId = 4;
        config.m_events[3].strShortName = "Other";
        config.m_nHighestEventId = 4;
        config.m_reps = {SalesRep{"JS", {}, ""}};
        ShowSpec& spec = m_store.GetShowSpec();
        spec.nSearchOldCalls = 1;
        spec.nFromDateKey = LocalSeconds(2024, 3, 1);
        spec.nToDateKey = LocalSeconds(2024, 3, 31);
        // Only event 3 counts.
        spec.eventSet.fill(0);
        spec.EventSet().Set(2);
        // A call-back range that no account without a call-back passes: the filter's own tests fail.
        spec.strFromDate = "03-01-24";
        spec.strToDate = "03-31-24";
    }

    // An account with its old-call lines in the form the call-entry screen writes.
    SalesEntry Account(uint16_t number, const std::string& lines) const
    {
        SalesEntry record;
        SetSalesText(record.szAccountName, "Acme");
        record.wRecordNumber = number;
        // Without lines no file is written, which gives the tests an account that has no old calls
        // at all.
        if (!lines.empty())
        {
            std::filesystem::create_directories(m_folder.Path("Sales/old_call/"));
            TestFolder::Write(m_folder.Path("Sales/old_call/") + CSalesUtility::GetNotesFileName(record), lines);
        }
        return record;
    }

    // Declaration order matters: the zone is set before the constructor body computes its date
    // keys, and the store is destroyed before the folder it works in.
    ScopedEasternTime m_zone;
    TestFolder m_folder;
    CSalesItem m_store;
};

TEST_F(SalesOldCallSearchTest, ABoughtEntryStrictlyInsideTheRangeShowsTheAccount)
{
    m_store.GetShowSpec().wPitchResults = ShowSpec::kBought;
    // The range excludes its own start, so a sale at 00:00 on 1 March does not count. An amount
    // has to be a number above zero: 0.5 passes, so it is not cut to a whole number first, while 0
    // and "nan" fail.
    const struct
    {
        const char* name;
        const char* lines;
        int shown;
    } cases[] = {
        {"yes of 200 inside", "03/10/24 JS   10:00 1.0    3   Promo            Y 200    x\r\n", 1},
        {"yes at the from key", "03/01/24 JS   00:00 1.0    3   Promo            Y 200    x\r\n", 0},
        {"yes of no amount", "03/10/24 JS   10:00 1.0    3   Promo            Y 0      x\r\n", 0},
        {"lower-case yes", "03/10/24 JS   10:00 1.0    3   Promo            y 200    x\r\n", 1},
        {"yes of an event not chosen", "03/10/24 JS   10:00 1.0    4   Other            Y 200    x\r\n", 0},
        {"yes of half a unit", "03/10/24 JS   10:00 1.0    3   Promo            Y 0.5    x\r\n", 1},
        {"yes of no number", "03/10/24 JS   10:00 1.0    3   Promo            Y nan    x\r\n", 0},
        {"no file", "", 0},
    };
    // Every case gets its own record number, and the number is part of the old-call file's name,
    // so no case reads lines left by another.
    uint16_t number = 0;
    for (const auto& c : cases)
        EXPECT_EQ(m_store.IsRecordShown(Account(number++, c.lines)), c.shown) << c.name;

    // Record number 0 still has the file of the first case, with a sale that qualifies. Only the
    // switched-off search keeps the account hidden now.
    m_store.GetShowSpec().nSearchOldCalls = 0;
    EXPECT_EQ(m_store.IsRecordShown(Account(0, "")), 0);
}

TEST_F(SalesOldCallSearchTest, AnAccountHiddenByThePhoneRightsStaysHiddenWhateverItsOldCalls)
{
    m_store.GetShowSpec().wPitchResults = ShowSpec::kBought;
    const std::string sale = "03/10/24 JS   10:00 1.0    3   Promo            Y 200    x\r\n";
    const struct
    {
        const char* phone;
        void (*hide)(SalesSettings&);
    } cases[] = {
        {"000-000-0000", [](SalesSettings& s) { s.bViewDNCAccounts = false; }},
        {"111-111-1111", [](SalesSettings& s) { s.bViewBadTelephoneNumbers = false; }},
        {"222-222-2222", [](SalesSettings& s) { s.bViewProtectedAccounts = false; }},
    };
    for (const auto& c : cases)
    {
        SalesEntry record = Account(1, sale);
        SetSalesText(record.szPhone, c.phone);
        // The control step: with the right in place the same account is shown for its old sale, so
        // the 0 below can only come from the withdrawn right.
        EXPECT_EQ(m_store.IsRecordShown(record), 1) << c.phone << " with the right to see it";
        const SalesSettings allowed = m_store.GetSettings();
        SalesSettings hidden = allowed;
        c.hide(hidden);
        m_store.SetSettings(hidden);
        EXPECT_EQ(m_store.IsRecordShown(record), 0) << c.phone << " without the right";
        // Restored so that the next phone number is tested with just its own right missing.
        m_store.SetSettings(allowed);
    }
}

TEST_F(SalesOldCallSearchTest, ForNotPitchedTheLastEntryInTheRangeDecides)
{
    m_store.GetShowSpec().wPitchResults = ShowSpec::kNotPitched;
    const std::string promo = "03/10/24 JS   10:00 1.0    3   Promo            N 0      x\r\n";
    const std::string other = "03/11/24 JS   10:00 1.0    4   Other            N 0      x\r\n";
    const std::string outside = "04/11/24 JS   10:00 1.0    3   Promo            N 0      x\r\n";
    // The last line is for event 4, which is not chosen, so the account counts as not pitched. In
    // the second account the April line is out of range and ignored, which leaves the promo line
    // as the last and hides the account.
    EXPECT_EQ(m_store.IsRecordShown(Account(1, promo + other)), 1);
    EXPECT_EQ(m_store.IsRecordShown(Account(2, other + promo + outside)), 0);
}

TEST_F(SalesOldCallSearchTest, PersonAndHotLeadTests)
{
    ShowSpec& spec = m_store.GetShowSpec();
    const std::string sure = "03/10/24 KT   10:00 1.0    3   Promo            1 200    x\r\n";
    // A hot lead has to belong to the specified caller: the lead by KT is refused for JS, while
    // one by JS of type 2 is accepted.
    spec.nHotLeads = 1;
    spec.strCaller = "JS";
    EXPECT_EQ(m_store.IsRecordShown(Account(1, sure)), 0); // another caller's hot lead
    EXPECT_EQ(m_store.IsRecordShown(Account(2, "03/10/24 JS   10:00 1.0    3   Promo            2 200    x\r\n")), 1);

    spec.nHotLeads = 0;
    spec.chPitchType = '1';
    // Only the caller test narrowed; a full person set would match any entry.
    spec.callerSet.fill(0);
    // Caller slot 0 is JS, so the set no longer covers everyone. The typed initials must then
    // match the entry, in either case: "kt" finds the line by KT and "JS" does not.
    spec.CallerSet().Set(0);
    spec.repSet.fill(0);
    spec.undecidedLastCallerSet.fill(0);
    spec.strCaller = "kt";
    EXPECT_EQ(m_store.IsRecordShown(Account(3, sure)), 1);
    spec.strCaller = "JS";
    EXPECT_EQ(m_store.IsRecordShown(Account(3, sure)), 0);
    // The caller still does not match, but a full set of reps admits the entry on its own.
    spec.RepSet().SetAll();
    EXPECT_EQ(m_store.IsRecordShown(Account(3, sure)), 1);
}

} // namespace
