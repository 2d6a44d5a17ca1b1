/*
 * Checks which accounts the store shows, in what order, and how single records are found,
 * described and deleted. A test adds accounts, sets the show spec, the settings or the config, and
 * then calls Shown, which rebuilds the selection and returns the account names in browse order;
 * changes to the spec count only from that rebuild on. The filter and sort tests are tables whose
 * cases run one after the other on the same store object, so the loop has to replace the file and
 * reset the state that a case may have changed. Clock and time zone are fixed, which keeps the
 * date cases independent of the day and place of the run.
 */
#include "SalesStoreSupport.h"
#include "SalesTimeZone.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A store on a fresh $SALES.DAT with two reps and three events, its clock at noon of 15 June
// 2020 US Eastern time.
class SalesBrowseTest : public SalesStoreFixture
{
public:
    // The base set-up runs first because the open below already needs the data folder.
    void SetUp() override
    {
        SalesStoreFixture::SetUp();
        ASSERT_EQ(m_store.OpenSalesFile(m_dataFolder, 3), 0);
        SalesConfig& config = m_store.GetConfig();
        // The position in this list is the index used in the spec's rep sets: JD is flag 0 and AB
        // is flag 1.
        config.m_reps = {SalesRep{"JD", {}, ""}, SalesRep{"AB", {}, ""}};
        config.m_nHighestEventId = 3;
        // The call-back cases depend on what "today" is, so they need this fixed clock.
        m_store.SetNowSource([] { return static_cast<std::time_t>(LocalSeconds(2020, 6, 15, 12)); });
    }

    // The fill function edits the entry before it is stored, so no lock and save are needed. A
    // failed ASSERT leaves only this helper, not the calling test, which then goes on without the
    // account.
    void Add(const std::string& name, const std::function<void(SalesEntry&)>& fill = {})
    {
        SalesEntry entry = MakeAccount(name);
        if (fill)
            fill(entry);
        ASSERT_EQ(m_store.AddEntry(entry), 0) << name;
    }

    // EXPECT is used because an ASSERT needs a function that returns void. The names are read by
    // sorted position, so the result checks the filter and the order together.
    std::vector<std::string> Shown()
    {
        EXPECT_EQ(m_store.RefreshSelection(), 0);
        std::vector<std::string> names;
        for (int n = 0; n < m_store.GetChosenCount(); ++n)
            names.push_back(Name(m_store, n));
        return names;
    }

    // The defaults make a pitch that passes the caller, amount and event conditions, so a case
    // names only the values it is about.
    static SalesPitch Pitch(int32_t time, char type, const char* caller = "JD", const char* amount = "5",
                            uint16_t event = 1)
    {
        SalesPitch pitch;
        pitch.nTime = time;
        pitch.chType = type;
        pitch.nEventId = event;
        SetSalesText(pitch.szCaller, caller);
        SetSalesText(pitch.szAmount, amount);
        return pitch;
    }

    // Declared before m_store, so the zone is set before the store is built and put back only
    // after the store is gone.
    ScopedEasternTime m_zone;
    RecordingSalesItem m_store;
};

using Names = std::vector<std::string>;

// Upper and lower case sort alike: compared by character code, "alpha Diner" would come last,
// since 'a' (97) lies above 'Z' (90).
TEST_F(SalesBrowseTest, AfterAResetEveryAccountShowsByName)
{
    for (const char* name : {"Zeta Motors", "alpha Diner", "Main St Bakery", "Beta Books"})
        Add(name);
    m_store.ResetShowSpec();
    EXPECT_EQ(Shown(), (Names{"alpha Diner", "Beta Books", "Main St Bakery", "Zeta Motors"}));
}

// Each case has one function that adds accounts and one that sets the spec, settings and config,
// followed by the names expected. The accounts that must stay hidden mostly miss a single
// condition, so a wrong name in the result points to the rule that broke. Shown returns the
// matches by name here, hence the leading letters.
TEST_F(SalesBrowseTest, TheFilterSelectsWhatTheShowSpecAsks)
{
    const int32_t from = LocalSeconds(2020, 1, 1);
    const int32_t to = LocalSeconds(2020, 2, 1);
    struct Case
    {
        const char* title;
        // The fixture is passed in as a SalesBrowseTest reference, which works only because its
        // helpers are public: a test body, being a derived class, could not reach protected
        // members through it.
        std::function<void(SalesBrowseTest&)> accounts;
        std::function<void(ShowSpec&, SalesSettings&, SalesConfig&)> spec;
        Names shown;
    };
    const Case cases[] = {
        {"call backs of today only",
         [](SalesBrowseTest& t) {
             // "Today" is a calendar day and not a span of hours: with the clock at noon on 15
             // June, 23:59 still counts, while 00:01 on the 16th, only two minutes later, does
             // not.
             t.Add("A late today", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 6, 15, 23, 59); });
             t.Add("B early tomorrow", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 6, 16, 0, 1); });
             t.Add("C yesterday", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 6, 14, 10); });
             t.Add("D no call back");
         },
         [](ShowSpec& s, SalesSettings&, SalesConfig&) { s.callBackTiming = ShowSpec::kCallBackToday; },
         {"A late today"}},
        {"earlier and later call backs",
         [](SalesBrowseTest& t) {
             // 8:00 lies before the noon clock but on the same day, so it is neither earlier nor
             // later.
             t.Add("A today", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 6, 15, 8); });
             t.Add("B later", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 7, 1); });
             t.Add("C earlier", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 6, 1); });
         },
         [](ShowSpec& s, SalesSettings&, SalesConfig&) {
             // The timing values are bits, and an account shows if it meets either one.
             s.callBackTiming = ShowSpec::kCallBackEarlier | ShowSpec::kCallBackLater;
         },
         {"B later", "C earlier"}},
        {"call-back range of January, both ends included",
         [](SalesBrowseTest& t) {
             t.Add("A first", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 1, 1); });
             // The end date covers its whole day: 23:59 on 31 January is in, midnight of 1
             // February is out.
             t.Add("B last", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 1, 31, 23, 59); });
             t.Add("C after", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 2, 1); });
             t.Add("D before", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2019, 12, 31, 23, 59); });
             t.Add("E none");
         },
         [](ShowSpec& s, SalesSettings&, SalesConfig&) {
             s.strFromDate = "01-01-20";
             s.strToDate = "01-31-20";
         },
         {"A first", "B last"}},
        {"do-not-call hidden without the right",
         [](SalesBrowseTest& t) {
             t.Add("A do not call", [](SalesEntry& e) { SetSalesText(e.szPhone, "000-000-0000"); });
             // The digits count, written with or without hyphens. This account stays visible
             // because the right to see bad numbers is a separate one, left at its default here.
             t.Add("B bad", [](SalesEntry& e) { SetSalesText(e.szPhone, "1111111111"); });
             t.Add("C plain", [](SalesEntry& e) { SetSalesText(e.szPhone, "555-123-4567"); });
         },
         [](ShowSpec&, SalesSettings& settings, SalesConfig&) { settings.bViewDNCAccounts = false; },
         {"B bad", "C plain"}},
        {"do-not-call shown with the right, bad numbers hidden without theirs",
         [](SalesBrowseTest& t) {
             t.Add("A do not call", [](SalesEntry& e) { SetSalesText(e.szPhone, "000-000-0000"); });
             t.Add("B bad", [](SalesEntry& e) { SetSalesText(e.szPhone, "1111111111"); });
             t.Add("C protected", [](SalesEntry& e) { SetSalesText(e.szPhone, "222-222-2222"); });
         },
         [](ShowSpec&, SalesSettings& settings, SalesConfig&) {
             // Each right hides only its own kind of number: with these two off, the do-not-call
             // account still shows.
             settings.bViewBadTelephoneNumbers = false;
             settings.bViewProtectedAccounts = false;
         },
         {"A do not call"}},
        {"bought excludes a pitch at the from time",
         [from](SalesBrowseTest& t) {
             // For bought accounts the from time itself is outside the range, so the first second
             // that counts is from + 1. The type may be 'Y' or 'y', but an amount of "0" is no
             // purchase.
             t.Add("A at from", [&](SalesEntry& e) { e.AddPitch(Pitch(from, 'Y')); });
             t.Add("B after from", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 1, 'y')); });
             t.Add("C no amount", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 1, 'Y', "JD", "0")); });
             t.Add("D other event", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 1, 'Y', "JD", "5", 2)); });
             t.Add("E declined", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 1, 'N')); });
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             s.nFromDateKey = from;
             s.nToDateKey = to;
             s.wPitchResults = ShowSpec::kBought;
             // Flag n stands for event n + 1. Clearing flag 1 therefore drops event 2 and hides D,
             // while the pitches for event 1, at flag 0, still count.
             s.EventSet().Clear(1);
         },
         {"B after from"}},
        {"pitched includes a pitch at the from time",
         [from, to](SalesBrowseTest& t) {
             // Here both ends belong to the range, unlike the bought case, and the result of the
             // pitch does not matter: 'N' and '?' count as well. Event 4 is above the highest
             // event id of 3, so D is left out although its time fits.
             t.Add("A at from", [&](SalesEntry& e) { e.AddPitch(Pitch(from, 'N')); });
             t.Add("B at to", [&](SalesEntry& e) { e.AddPitch(Pitch(to, '?')); });
             t.Add("C after", [&](SalesEntry& e) { e.AddPitch(Pitch(to + 1, 'Y')); });
             t.Add("D unknown event", [&](SalesEntry& e) { e.AddPitch(Pitch(from, 'Y', "JD", "5", 4)); });
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             s.nFromDateKey = from;
             s.nToDateKey = to;
             s.wPitchResults = ShowSpec::kPitched;
         },
         {"A at from", "B at to"}},
        {"not pitched decides over pitched",
         [from](SalesBrowseTest& t) {
             t.Add("A pitched", [&](SalesEntry& e) { e.AddPitch(Pitch(from, 'N')); });
             t.Add("B never");
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             s.nFromDateKey = from;
             s.nToDateKey = to;
             // The two bits do not add up to "everything": with both set, the pitched account is
             // hidden and only the one without a pitch remains.
             s.wPitchResults = ShowSpec::kPitched | ShowSpec::kNotPitched;
         },
         {"B never"}},
        {"a category name finds its code's accounts",
         [](SalesBrowseTest& t) {
             t.Add("A diner", [](SalesEntry& e) { SetSalesText(e.szCategory, "RES"); });
             t.Add("B garage", [](SalesEntry& e) { SetSalesText(e.szCategory, "AUT"); });
             // XYZ is not in the code list, so this account can match only through its own name.
             // The diner matches through the list: RES is at index 1, whose name is "Restaurants",
             // and that contains the search text.
             t.Add("C restaurant row", [](SalesEntry& e) { SetSalesText(e.szCategory, "XYZ"); });
         },
         [](ShowSpec& s, SalesSettings& settings, SalesConfig& config) {
             settings.bCategoryMode = true;
             // Codes and names are parallel lists: the same index must hold a code and its name.
             config.m_categoryCodes = {"AUT", "RES"};
             config.m_categoryNames = {"Automotive", "Restaurants"};
             s.strSearchText = "restaurant";
         },
         {"A diner", "C restaurant row"}},
        {"matching text looks into every field",
         [](SalesBrowseTest& t) {
             // The text is found inside a longer field and whatever its case, here in the e-mail
             // address and in the business code.
             t.Add("A", [](SalesEntry& e) { SetSalesText(e.szEmail, "info@Kettle.example"); });
             t.Add("B", [](SalesEntry& e) { SetSalesText(e.szBusinessCode, "kettle"); });
             t.Add("C");
         },
         [](ShowSpec& s, SalesSettings&, SalesConfig&) { s.strSearchText = "KETTLE"; },
         {"A", "B"}},
        {"advanced search on the second address line only",
         [](SalesBrowseTest& t) {
             t.Add("A second line", [](SalesEntry& e) { SetSalesText(e.szAddress2, "Suite 9, OAK Plaza"); });
             t.Add("B first line", [](SalesEntry& e) { SetSalesText(e.szAddress1, "Oak Plaza"); });
         },
         [](ShowSpec& s, SalesSettings&, SalesConfig&) {
             // This flag switches on the search by single fields, where the text must be in the
             // field it was given for: the same words in the first address line do not count.
             s.nAdvancedSearch = 1;
             s.fieldSearch.strAddress2 = "oak plaza";
         },
         {"A second line"}},
        {"last caller among the flagged reps",
         [](SalesBrowseTest& t) {
             // Case does not matter in this comparison: "ab" is found by the flag of AB. The
             // undecided cases further down treat the last caller differently.
             t.Add("A by ab", [](SalesEntry& e) { SetSalesText(e.szLastCaller, "ab"); });
             t.Add("B by jd", [](SalesEntry& e) { SetSalesText(e.szLastCaller, "JD"); });
         },
         [](ShowSpec& s, SalesSettings&, SalesConfig&) {
             // The set starts out with flags on, so they are cleared before one is set. With two
             // reps, 0 to 2 takes in the position just past the last rep too.
             for (int k = 0; k <= 2; ++k)
                 s.LastCallerSet().Clear(k);
             s.LastCallerSet().Set(1);
         },
         {"A by ab"}},
        {"undecided pitches of a caller in the range",
         [from](SalesBrowseTest& t) {
             // The caller inside a pitch is compared without regard to case, so "jd" counts as JD.
             t.Add("A undecided by jd", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 60, '?', "jd")); });
             t.Add("B undecided by ab", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 60, '?', "AB")); });
             t.Add("C yes by jd", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 60, 'Y', "JD")); });
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             for (int k = 0; k <= 100; ++k)
                 s.CallerSet().Clear(k);
             // The flag and the name must speak of the same rep: flag 0 is JD, and strCaller below
             // says JD too.
             s.CallerSet().Set(0);
             s.strCaller = "JD";
             s.chPitchType = '?';
             s.nFromDateKey = from;
             s.nToDateKey = to;
         },
         {"A undecided by jd"}},
        {"undecided pitches of a sales rep's accounts",
         [from](SalesBrowseTest& t) {
             t.Add("A rep jd", [&](SalesEntry& e) {
                 SetSalesText(e.szSalesRep, "JD");
                 e.AddPitch(Pitch(from + 60, '?', "AB"));
             });
             // Unlike the caller of a pitch, the account's sales rep is compared exactly, so "jd"
             // is not JD. The pitches were made by AB in both accounts, which shows that the
             // caller plays no part here.
             t.Add("B rep jd lower case", [&](SalesEntry& e) {
                 SetSalesText(e.szSalesRep, "jd");
                 e.AddPitch(Pitch(from + 60, '?', "AB"));
             });
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             for (int k = 0; k <= 100; ++k)
                 s.RepSet().Clear(k);
             s.RepSet().Set(0);
             s.strSalesRep = "JD";
             s.chPitchType = '?';
             s.nFromDateKey = from;
             s.nToDateKey = to;
         },
         {"A rep jd"}},
        {"undecided pitches of a last caller's accounts",
         [from, to](SalesBrowseTest& t) {
             // Only A meets everything. B fails on the case of the last caller, C on the pitch
             // type, D on a time one second past the range, and E on the last caller, even though
             // its pitch fits.
             t.Add("A last ab", [&](SalesEntry& e) {
                 SetSalesText(e.szLastCaller, "AB");
                 e.AddPitch(Pitch(from + 60, '?', "JD"));
             });
             t.Add("B last ab lower case", [&](SalesEntry& e) {
                 SetSalesText(e.szLastCaller, "ab");
                 e.AddPitch(Pitch(from + 60, '?', "JD"));
             });
             t.Add("C last ab, declined", [&](SalesEntry& e) {
                 SetSalesText(e.szLastCaller, "AB");
                 e.AddPitch(Pitch(from + 60, 'N', "JD"));
             });
             t.Add("D last ab, too late", [&](SalesEntry& e) {
                 SetSalesText(e.szLastCaller, "AB");
                 e.AddPitch(Pitch(to + 1, '?', "JD"));
             });
             t.Add("E last jd", [&](SalesEntry& e) {
                 SetSalesText(e.szLastCaller, "JD");
                 e.AddPitch(Pitch(from + 60, '?', "JD"));
             });
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             for (int k = 0; k <= 2; ++k)
                 s.UndecidedLastCallerSet().Clear(k);
             s.UndecidedLastCallerSet().Set(1);
             s.strLastCaller = "AB";
             s.chPitchType = '?';
             s.nFromDateKey = from;
             s.nToDateKey = to;
         },
         {"A last ab"}},
        // A narrowed set whose flags lie only at or above the rep count flags no rep: nothing
        // shows, whatever the pitches.
        {"caller set narrowed to no rep",
         [from](SalesBrowseTest& t) {
             // This pitch fits the caller, the type and the range, so only the empty set can hide
             // it.
             t.Add("A undecided by jd", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 60, '?', "JD")); });
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             for (int k = 0; k <= 100; ++k)
                 s.CallerSet().Clear(k);
             s.CallerSet().Set(2); // the rep count is 2
             s.strCaller = "JD";
             s.chPitchType = '?';
             s.nFromDateKey = from;
             s.nToDateKey = to;
         },
         {}},
        {"sales-rep set narrowed to no rep",
         [from](SalesBrowseTest& t) {
             t.Add("A rep jd", [&](SalesEntry& e) {
                 SetSalesText(e.szSalesRep, "JD");
                 e.AddPitch(Pitch(from + 60, '?', "AB"));
             });
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             for (int k = 0; k <= 100; ++k)
                 s.RepSet().Clear(k);
             // The case above tests the first index past the reps; this one tests an index far
             // beyond them, with the same outcome.
             s.RepSet().Set(50);
             s.strSalesRep = "JD";
             s.chPitchType = '?';
             s.nFromDateKey = from;
             s.nToDateKey = to;
         },
         {}},
        {"hot leads of the caller",
         [from](SalesBrowseTest& t) {
             t.Add("A sure", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 5, '1', "JD")); });
             t.Add("B hoped by ab", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 5, '3', "AB")); });
             // Caller and time are the same as in A, so it is the type alone that keeps this one
             // out: a sale already made is no lead.
             t.Add("C yes", [&](SalesEntry& e) { e.AddPitch(Pitch(from + 5, 'Y', "JD")); });
         },
         [from, to](ShowSpec& s, SalesSettings&, SalesConfig&) {
             s.nHotLeads = 1;
             s.strCaller = "JD";
             s.nFromDateKey = from;
             s.nToDateKey = to;
         },
         {"A sure"}},
        {"called less than and not called since",
         [](SalesBrowseTest& t) {
             // Both conditions must hold. B has no pitch and so passes the date test, but its 5
             // calls are not below 3. C fails on the date: 9:00 on 1 March is already "since"
             // 03-01-20, while A's pitch on the evening of 28 February is not.
             t.Add("A two calls, old pitch", [](SalesEntry& e) {
                 e.nTotalCalls = 2;
                 e.AddPitch(Pitch(LocalSeconds(2020, 2, 28, 18), 'N'));
             });
             t.Add("B five calls", [](SalesEntry& e) { e.nTotalCalls = 5; });
             t.Add("C recent pitch", [](SalesEntry& e) { e.AddPitch(Pitch(LocalSeconds(2020, 3, 1, 9), 'N')); });
             t.Add("D never pitched");
             // A time of 0 or below is no time: the test passes.
             t.Add("E pitch of time 0", [](SalesEntry& e) { e.AddPitch(Pitch(0, 'N')); });
             t.Add("F negative pitch time", [](SalesEntry& e) { e.AddPitch(Pitch(-5, 'N')); });
         },
         [](ShowSpec& s, SalesSettings&, SalesConfig&) {
             s.nCalledLessThan = 3;
             s.strNotCalledSince = "03-01-20";
         },
         {"A two calls, old pitch", "D never pitched", "E pitch of time 0", "F negative pitch time"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Each case on an empty file of its own.
        m_store.Close();
        // The store was closed first because opening an already open store returns
        // itemAlreadyOpen, and the new file would then not be read.
        ASSERT_EQ(CSalesItem::CreateSalesFile(m_path, 64), 0);
        ASSERT_EQ(m_store.OpenSalesFile(m_dataFolder, 3), 0);
        SalesSettings settings;
        SalesConfig& config = m_store.GetConfig();
        // The config outlives closing and reopening, and the cases rely on that for the reps and
        // the highest event id from SetUp. The category lists must not carry over, or one case's
        // names would take part in the next one's search.
        config.m_categoryCodes.clear();
        config.m_categoryNames.clear();
        // A fresh spec: the reset keeps the search flags and the person strings.
        m_store.GetShowSpec() = ShowSpec();
        c.accounts(*this);
        c.spec(m_store.GetShowSpec(), settings, config);
        // The spec function changed only the local settings; they take effect in the store here,
        // before Shown rebuilds the selection. Passing a new object in every round also undoes the
        // rights taken away by the case before.
        m_store.SetSettings(settings);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// Bound to the application's settings, the filter reads the current user's rights on every call.
TEST_F(SalesBrowseTest, TheFilterReadsTheApplicationsCurrentSettings)
{
    SalesSettings live;
    // The store is tied to the object itself and not given its values once, so the later changes
    // to live need no further call.
    m_store.UseSettingsOf(live);
    Add("A do not call", [](SalesEntry& e) { SetSalesText(e.szPhone, "000-000-0000"); });
    Add("B plain", [](SalesEntry& e) { SetSalesText(e.szPhone, "555-123-4567"); });
    EXPECT_EQ(Shown(), (Names{"A do not call", "B plain"}));
    live.bViewDNCAccounts = false; // another user logs in
    EXPECT_EQ(Shown(), (Names{"B plain"}));
    live.strCustomPitches[0] = "Raffle";
    // The pitch descriptions follow the live settings as well; 'R' finds "Raffle" by its first
    // letter.
    EXPECT_EQ(m_store.GetPitchDescription('R'), "Raffle");
}

TEST_F(SalesBrowseTest, TheThreeSortKeysOrderTheBrowse)
{
    struct Case
    {
        const char* title;
        // Keys are applied from left to right, the next one deciding only where the one before
        // finds two accounts equal. 21 means no particular order and fills the unused places.
        std::array<uint16_t, 3> keys;
        std::function<void(SalesBrowseTest&)> accounts;
        Names order;
    };
    const Case cases[] = {
        {"call-back date, undated last",
         {3, 21, 21},
         [](SalesBrowseTest& t) {
             // Added first and first by name, yet last in the result: an account without a
             // call-back date sorts behind the dated ones.
             t.Add("A none");
             t.Add("B late", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 3, 2); });
             t.Add("C early", [](SalesEntry& e) { e.nCallBackTime = LocalSeconds(2020, 3, 1); });
         },
         {"C early", "B late", "A none"}},
        {"total buys, most first",
         {15, 21, 21},
         [](SalesBrowseTest& t) {
             t.Add("A five", [](SalesEntry& e) { e.nTotalBuys = 5; });
             // The totals compare as numbers. As text, "10" would fall between "1" and "5", and
             // both this case and the next would come out differently.
             t.Add("B ten", [](SalesEntry& e) { e.nTotalBuys = 10; });
             t.Add("C one", [](SalesEntry& e) { e.nTotalBuys = 1; });
         },
         {"B ten", "A five", "C one"}},
        {"total calls, fewest first",
         {13, 21, 21},
         [](SalesBrowseTest& t) {
             t.Add("A five", [](SalesEntry& e) { e.nTotalCalls = 5; });
             t.Add("B ten", [](SalesEntry& e) { e.nTotalCalls = 10; });
             t.Add("C one", [](SalesEntry& e) { e.nTotalCalls = 1; });
         },
         {"C one", "A five", "B ten"}},
        {"phone numbers written three ways are equal, then by record number",
         {10, 21, 21},
         [](SalesBrowseTest& t) {
             // Hyphens, brackets and a leading 1 are ignored, so the first three all compare as
             // 5551234. They are added as C, B, A so that the tie visibly falls to the record
             // number and not to the name. E has the lowest number, 5550001, and comes first
             // though it was added last.
             t.Add("C hyphen", [](SalesEntry& e) { SetSalesText(e.szPhone, "555-1234"); });
             t.Add("B country digit", [](SalesEntry& e) { SetSalesText(e.szPhone, "1-555-1234"); });
             t.Add("A brackets", [](SalesEntry& e) { SetSalesText(e.szPhone, "(555)1234"); });
             t.Add("D area code", [](SalesEntry& e) { SetSalesText(e.szPhone, "212-555-1234"); });
             t.Add("E lower line", [](SalesEntry& e) { SetSalesText(e.szPhone, "555-0001"); });
         },
         {"E lower line", "C hyphen", "B country digit", "A brackets", "D area code"}},
        {"city, then account name",
         {2, 0, 21},
         [](SalesBrowseTest& t) {
             // "oslo" and "Oslo" are equal as cities, so the second key, the account name, puts A
             // before B; the record order would have left B in front.
             t.Add("B", [](SalesEntry& e) { SetSalesText(e.szCity, "oslo"); });
             t.Add("A", [](SalesEntry& e) { SetSalesText(e.szCity, "Oslo"); });
             t.Add("C", [](SalesEntry& e) { SetSalesText(e.szCity, "Bergen"); });
         },
         {"C", "A", "B"}},
        {"no particular order keeps the record order",
         {21, 21, 21},
         [](SalesBrowseTest& t) {
             t.Add("Z");
             t.Add("A");
         },
         {"Z", "A"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        m_store.Close();
        ASSERT_EQ(CSalesItem::CreateSalesFile(m_path, 64), 0);
        ASSERT_EQ(m_store.OpenSalesFile(m_dataFolder, 3), 0);
        m_store.ResetShowSpec();
        c.accounts(*this);
        // Set after the reset, which would otherwise put the order by name back.
        m_store.GetShowSpec().sortKeys = c.keys;
        EXPECT_EQ(Shown(), c.order);
    }
}

TEST_F(SalesBrowseTest, TheCategoryKeySortsByCategoryName)
{
    SalesSettings settings;
    settings.bCategoryMode = true;
    m_store.SetSettings(settings);
    SalesConfig& config = m_store.GetConfig();
    config.m_categoryCodes = {"AAA", "ZZZ"};
    config.m_categoryNames = {"Zoos", "Antiques"};
    Add("A zoo", [](SalesEntry& e) { SetSalesText(e.szCategory, "AAA"); });
    Add("B antiques", [](SalesEntry& e) { SetSalesText(e.szCategory, "ZZZ"); });
    Add("C unknown code", [](SalesEntry& e) { SetSalesText(e.szCategory, "MMM"); });
    // Key 1 sorts by the name behind the code: ZZZ is "Antiques" and AAA is "Zoos", so the order
    // is the reverse of the codes. A code without a name sorts by its own text, which puts MMM
    // between the two.
    m_store.GetShowSpec().sortKeys = {1, 21, 21};
    EXPECT_EQ(Shown(), (Names{"B antiques", "C unknown code", "A zoo"}));
}

TEST_F(SalesBrowseTest, RecordOperations)
{
    SalesSettings settings;
    // "Gift card" and "Golf day" begin with the same letter, and 'G' is expected to give "Golf
    // day": the entry at the higher index wins. Case counts for these custom types, so 'g' finds
    // "gala" and 'r' finds nothing, whereas the built-in 'y' and 'Y' mean the same.
    settings.strCustomPitches[2] = "Gift card";
    settings.strCustomPitches[6] = "Golf day";
    settings.strCustomPitches[8] = "gala";
    settings.strCustomPitches[9] = "Raffle";
    m_store.SetSettings(settings);
    const struct
    {
        char type;
        const char* description;
    } pitches[] = {{'y', "Y Yes"}, {'Y', "Y Yes"}, {'n', "N No"}, {'?', "? Undecided"}, {'1', "1 Sure"},
                   {'2', "2 Expected"}, {'3', "3 Hoped"}, {'G', "Golf day"}, {'g', "gala"},
                   {'R', "Raffle"}, {'r', ""}, {'Z', ""}, {' ', ""}};
    for (const auto& p : pitches)
        EXPECT_EQ(m_store.GetPitchDescription(p.type), p.description) << p.type;

    Add("Shown", [](SalesEntry& e) { SetSalesText(e.szAccountId, "ab12"); });
    Add("Hidden", [](SalesEntry& e) {
        SetSalesText(e.szAccountId, "ZZ9");
        SetSalesText(e.szPhone, "000-000-0000");
    });
    settings.bViewDNCAccounts = false;
    m_store.SetSettings(settings);
    ASSERT_EQ(Shown(), Names{"Shown"});
    // The id is matched whatever its case, but only among the accounts shown; an empty id finds
    // nothing.
    EXPECT_EQ(m_store.FindByAccountId("AB12"), 0);
    EXPECT_EQ(m_store.FindByAccountId("zz9"), -1) << "the show spec hides it";
    EXPECT_EQ(m_store.FindByAccountId(""), -1);

    // Another user holds the record: it stays, and the user is told.
    SalesEntry entry;
    ASSERT_TRUE(m_store.GetSortedEntry(0, entry));
    RecordingSalesItem other;
    ASSERT_EQ(other.OpenSalesFile(m_dataFolder, 9), 0);
    // User 9 works on a copy of its own, which it needs again below, when SaveEntry releases the
    // lock.
    SalesEntry held = entry;
    uint16_t owner = 0;
    ASSERT_EQ(other.LockEntry(held, owner), 0);
    m_store.messages.clear();
    // Refreshing and reading the record again gives the delete a current copy, so that the refusal
    // comes from the other user's lock.
    ASSERT_EQ(m_store.Refresh(), 0);
    ASSERT_TRUE(m_store.GetEntry(entry.wRecordNumber, entry));
    EXPECT_NE(m_store.DeleteRecord(entry), 0);
    EXPECT_EQ(m_store.messages, std::vector<std::string>{"Error: Could not delete record"});
    // The count covers hidden accounts too, so it is 2 although the browse shows one.
    EXPECT_EQ(m_store.GetInUseCount(), 2);

    // Its own lock lets it go.
    ASSERT_EQ(other.SaveEntry(held), 0);
    ASSERT_EQ(m_store.Refresh(), 0);
    ASSERT_TRUE(m_store.GetEntry(entry.wRecordNumber, entry));
    // The delete goes through with the store holding the lock itself, and this time no message may
    // appear.
    ASSERT_EQ(m_store.LockEntry(entry, owner), 0);
    m_store.messages.clear();
    EXPECT_EQ(m_store.DeleteRecord(entry), 0);
    EXPECT_TRUE(m_store.messages.empty());
    EXPECT_EQ(m_store.GetInUseCount(), 1);
}

} // namespace
