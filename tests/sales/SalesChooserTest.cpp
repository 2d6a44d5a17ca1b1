/*
 * Drives the store's show-spec chooser and report dispatch with scripted dialog answers, and
 * checks quota and pitch statistics against figures worked by hand. A test loads answers into
 * m_ui, calls ChooseShowSpec or RunReport, then looks at the state kept in the store and at the
 * dialogs m_ui recorded. List answers are used up in the order the dialogs appear, so a script
 * must follow the chooser's path: show spec, then what that spec asks for, then the sort where
 * there is one. Tables of cases share one store, so each round first resets what the last one
 * left. The statistics tests work on SalesReportStats alone.
 */
#include "ScriptedChooserUi.h"
#include "SalesStoreSupport.h"
#include "SalesTimeZone.h"

#include "sales/ISalesReports.h"

#include <gtest/gtest.h>

namespace
{

// A store with the reps JD, AB and CK and events up to id 5; no file is needed to choose.
class SalesChooserTest : public ::testing::Test
{
protected:
    // The caller is given in lower case while the rep is "AB", so tests that flag the current
    // caller also prove that case is ignored. The clock stands at noon on 15 June 2020, which
    // makes "today" 06-15-20 on any day the tests run.
    SalesChooserTest()
    {
        SalesConfig& config = m_store.GetConfig();
        config.m_reps = {SalesRep{"JD", {}, ""}, SalesRep{"AB", {}, ""}, SalesRep{"CK", {}, ""}};
        config.m_nHighestEventId = 5;
        m_store.SetCurrentCaller("ab");
        m_store.SetNowSource([] { return static_cast<std::time_t>(LocalSeconds(2020, 6, 15, 12)); });
    }

    void Use(const SalesSettings& settings) { m_store.SetSettings(settings); }
    ShowSpec& Spec() { return m_store.GetShowSpec(); }
    // Takes the set by value, so counting works on a copy and the live spec is not touched.
    static int Count(CScorecard set) { return set.Count(); }

    // Declared before the store, so the zone is set up before the store is built and is put back
    // only after the store is gone.
    ScopedEasternTime m_zone;
    RecordingSalesItem m_store;
    ScriptedChooserUi m_ui;
};

TEST_F(SalesChooserTest, ShowAllSortedByCityKeepsEverySetFull)
{
    // Answer 0 picks the first show spec and answer 2 the third sort choice.
    m_ui.listAnswers = {0, 2};
    m_ui.bSearchOldCalls = true;
    ASSERT_EQ(m_store.ChooseShowSpec(m_ui), 1);
    // The sort list has entries 0 to 20, so 21 lies one past its end and cannot be mistaken for a
    // choice. The chosen 2 comes first, with 0 as the second key.
    EXPECT_EQ(Spec().sortKeys, (std::array<uint16_t, 3>{2, 0, 21}));
    // Showing all narrows nothing, so each set still has its full size: 100 flags for reps, 101 in
    // each caller set and 1000 for events.
    EXPECT_EQ(Count(Spec().RepSet()), 100);
    EXPECT_EQ(Count(Spec().LastCallerSet()), 101);
    EXPECT_EQ(Count(Spec().CallerSet()), 101);
    EXPECT_EQ(Count(Spec().UndecidedLastCallerSet()), 101);
    EXPECT_EQ(Count(Spec().EventSet()), 1000);
    EXPECT_EQ(Spec().nSearchOldCalls, 1) << "the tick survives the reset";
    ASSERT_EQ(m_ui.listCalls.size(), 2u);
    const auto& show = m_ui.listCalls[0];
    EXPECT_EQ(show.caption, "Show Spec");
    EXPECT_EQ(show.prompt, "Select Show Spec");
    EXPECT_TRUE(show.bCheckBox);
    ASSERT_EQ(show.texts.size(), 14u);
    // The text is compared exactly, double space included.
    EXPECT_EQ(show.texts[2], "Show call backs to be  made from ... to ... for last caller...");
    const auto& sort = m_ui.listCalls[1];
    EXPECT_EQ(sort.caption, "Sort");
    EXPECT_EQ(sort.prompt, "Select Sort Choice");
    ASSERT_EQ(sort.texts.size(), 21u);
    EXPECT_EQ(sort.texts[1], "Sort by Town");
    EXPECT_EQ(sort.texts[20], "Sort by Email Address");
    EXPECT_FALSE(sort.bCheckBox);
}

TEST_F(SalesChooserTest, CallBacksOfALastCallerNeedNoSortStep)
{
    // The first 2 is the show spec and the second is the person, CK. There is no third answer
    // because this spec sets its own sort key.
    m_ui.listAnswers = {2, 2};
    ASSERT_EQ(m_store.ChooseShowSpec(m_ui), 1);
    EXPECT_EQ(Spec().sortKeys, (std::array<uint16_t, 3>{3, 21, 21}));
    EXPECT_EQ(Spec().strFromDate, "01-01-20");
    EXPECT_EQ(Spec().strToDate, "01-31-20");
    // The range is held as text only here; the purchase specs below fill the date keys as well.
    EXPECT_EQ(Spec().nFromDateKey, 0) << "no keys for the call-back range";
    ASSERT_EQ(m_ui.listCalls.size(), 2u);
    EXPECT_EQ(m_ui.listCalls[1].caption, "Caller");
    EXPECT_EQ(m_ui.listCalls[1].prompt, "Select Last Caller");
    // The list is in the order of the configured reps, so a position in it is also the number of
    // the rep's flag.
    EXPECT_EQ(m_ui.listCalls[1].texts, (std::vector<std::string>{"JD", "AB", "CK"}));
    // Flags 0 to the rep count are cleared, then the chosen rep's is set.
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(Spec().LastCallerSet().Test(k), k == 2 ? 1 : 0) << k;
}

TEST_F(SalesChooserTest, EachSpecFillsItsPartOfTheShowSpec)
{
    // One walk through the chooser: the list answers in dialog order, what to prepare beforehand,
    // and what the spec and the recorded dialogs must hold afterwards.
    struct Case
    {
        const char* title;
        std::deque<int> answers;
        // Left empty when the default settings and dialog answers will do; the loop tests for
        // that, since calling an empty std::function throws.
        std::function<void(SalesSettings&, ScriptedChooserUi&)> setUp;
        std::function<void(ShowSpec&, ScriptedChooserUi&)> check;
    };
    const Case cases[] = {
        {"matching text", {1, 5}, [](SalesSettings&, ScriptedChooserUi& ui) { ui.searchText = "acme"; },
         [](ShowSpec& s, ScriptedChooserUi& ui) {
             EXPECT_EQ(ui.searchCalls, 1);
             EXPECT_EQ(s.strSearchText, "acme");
             // With sort choice 5 the second key is 21, whereas choices 2 and 4 are followed by 0:
             // the second key depends on the first.
             EXPECT_EQ(s.sortKeys, (std::array<uint16_t, 3>{5, 21, 21}));
         }},
        {"advanced search texts cut to their areas", {1, 0},
         [](SalesSettings&, ScriptedChooserUi& ui) {
             // Stands in for the user filling the advanced form: it writes straight into the spec
             // the chooser hands over.
             ui.advanced = [](ShowSpec& s) {
                 s.nAdvancedSearch = 1;
                 s.fieldSearch.strAccountName = "Northern Lights Broadcasting Group";
                 s.fieldSearch.strState = "MA";
             };
         },
         [](ShowSpec& s, ScriptedChooserUi&) {
             EXPECT_EQ(s.nAdvancedSearch, 1);
             // The name typed has 34 characters and 25 are kept, which ends it in the middle of
             // "Broadcasting".
             EXPECT_EQ(s.fieldSearch.strAccountName, "Northern Lights Broadcast");
             EXPECT_EQ(s.fieldSearch.strState, "MA");
         }},
        {"today's call backs", {3, 0, 4}, {},
         [](ShowSpec& s, ScriptedChooserUi&) {
             // Both ends of the range are the day of the fixed clock, and no range has to be
             // entered.
             EXPECT_EQ(s.strFromDate, "06-15-20");
             EXPECT_EQ(s.strToDate, "06-15-20");
             EXPECT_TRUE(s.LastCallerSet().Test(0));
             EXPECT_EQ(s.sortKeys, (std::array<uint16_t, 3>{4, 0, 21}));
         }},
        {"bought in a range of events", {4, 0}, [](SalesSettings&, ScriptedChooserUi& ui) { ui.events = {2, 5}; },
         [](ShowSpec& s, ScriptedChooserUi&) {
             EXPECT_EQ(s.wPitchResults, ShowSpec::kBought);
             // This spec needs the range as numbers too. The upper key is 86400 seconds, one day,
             // past that of 31 January, so the last day of the range is included.
             EXPECT_EQ(s.nFromDateKey, LocalSeconds(2020, 1, 1));
             EXPECT_EQ(s.nToDateKey, LocalSeconds(2020, 1, 31) + 86400);
             // Event n has flag n - 1, so the chosen events 2 and 5 are flags 1 and 4. Flags 0 up
             // to and including the highest id, 5, are cleared before those two are set; that is
             // why flag 5 is off and flag 6 still on.
             EXPECT_FALSE(s.EventSet().Test(0));
             EXPECT_TRUE(s.EventSet().Test(1));
             EXPECT_TRUE(s.EventSet().Test(4));
             EXPECT_FALSE(s.EventSet().Test(5));
             EXPECT_TRUE(s.EventSet().Test(6)) << "slots above the highest event stay set";
         }},
        {"not pitched", {6, 0}, {},
         [](ShowSpec& s, ScriptedChooserUi&) { EXPECT_EQ(s.wPitchResults, ShowSpec::kNotPitched); }},
        {"not called since", {7, 0}, {},
         [](ShowSpec& s, ScriptedChooserUi& ui) {
             // Exactly one date dialog is shown, since this spec needs a start but no end.
             EXPECT_EQ(ui.dateCaptions, std::vector<std::string>{"Enter Starting Date Range"});
             EXPECT_EQ(s.strNotCalledSince, "03-04-21");
         }},
        {"called less than", {8, 0}, [](SalesSettings&, ScriptedChooserUi& ui) { ui.promptAnswer = " 12 calls"; },
         [](ShowSpec& s, ScriptedChooserUi& ui) {
             // The recorder joins the parts of a prompt with bars; nothing follows the last one,
             // so the prompt opens with an empty answer.
             EXPECT_EQ(ui.prompts, std::vector<std::string>{"Amount Called|Enter amount called less than: |"});
             // Leading blanks are skipped and reading stops at the first character that is no
             // digit, so " 12 calls" gives 12. A number too large is held at 32767, the most a
             // signed 16-bit value can take, as the next case shows with 99999999.
             EXPECT_EQ(s.nCalledLessThan, 12);
         }},
        {"called less than a number too large", {8, 0},
         [](SalesSettings&, ScriptedChooserUi& ui) { ui.promptAnswer = "99999999"; },
         [](ShowSpec& s, ScriptedChooserUi&) { EXPECT_EQ(s.nCalledLessThan, 32767); }},
        {"undecided of a sales rep", {9, 1, 0}, {},
         [](ShowSpec& s, ScriptedChooserUi& ui) {
             EXPECT_EQ(ui.listCalls[1].prompt, "Select Sales Rep");
             EXPECT_EQ(s.chPitchType, '?');
             EXPECT_EQ(s.strSalesRep, "AB");
             // All 100 rep flags are cleared before one is set, unlike the last-caller sets, where
             // flags above the rep count stay on. The caller set is not part of this choice and
             // remains full.
             EXPECT_EQ(s.RepSet().Count(), 1);
             EXPECT_TRUE(s.RepSet().Test(1));
             EXPECT_EQ(s.CallerSet().Count(), 101);
         }},
        {"undecided of a last caller", {10, 0, 0}, {},
         [](ShowSpec& s, ScriptedChooserUi&) {
             // This spec has a last-caller set of its own, apart from the one the call-back specs
             // use. Flag 3 is checked as well because clearing runs up to the rep count itself,
             // one past the last rep.
             EXPECT_EQ(s.strLastCaller, "JD");
             for (int k = 0; k <= 3; ++k)
                 EXPECT_EQ(s.UndecidedLastCallerSet().Test(k), k == 0 ? 1 : 0) << k;
         }},
        {"pitch type of a caller, blank custom types not listed", {12, 7, 2, 0},
         [](SalesSettings& settings, ScriptedChooserUi&) {
             // Slots 0 and 3 are filled with a blank one between them, so a position in the pitch
             // list is not the slot number.
             settings.strCustomPitches[0] = "Callback later";
             settings.strCustomPitches[1] = "";
             settings.strCustomPitches[3] = "Gift certificate";
         },
         [](ShowSpec& s, ScriptedChooserUi& ui) {
             const auto& pitch = ui.listCalls[1];
             EXPECT_EQ(pitch.caption, "Pitch");
             EXPECT_EQ(pitch.prompt, "Select Pitch");
             EXPECT_EQ(pitch.texts, (std::vector<std::string>{"Y - Yes/Bought", "N - No/Declined", "? - Undecided",
                                                               "1 - Sure", "2 - Expected", "3 - Hoped",
                                                               "Callback later", "Gift certificate"}));
             // Answer 7 is the second custom entry: six built-in types take positions 0 to 5,
             // "Callback later" is 6 and "Gift certificate" is 7. A custom type is known by the
             // first letter of its text, here G.
             EXPECT_EQ(s.chPitchType, 'G');
             EXPECT_EQ(s.strCaller, "CK");
             EXPECT_TRUE(s.CallerSet().Test(2));
         }},
        {"only the current caller may be chosen", {11, 0},
         [](SalesSettings& settings, ScriptedChooserUi&) { settings.bAllowOnlyCurrentRepSel = true; },
         [](ShowSpec& s, ScriptedChooserUi& ui) {
             // The answers are only the spec and the sort. Had a person list come up, it would
             // have taken the 0 and the sort would have had no answer.
             ASSERT_EQ(ui.listCalls.size(), 2u);
             EXPECT_EQ(ui.listCalls[1].caption, "Sort") << "no person list";
             // The initials are kept as the caller gave them, in lower case, while the flag found
             // is that of "AB".
             EXPECT_EQ(s.strCaller, "ab");
             EXPECT_TRUE(s.CallerSet().Test(1));
             EXPECT_EQ(s.chPitchType, '?');
         }},
        {"hot leads in AE mode", {13, 1, 0}, [](SalesSettings& settings, ScriptedChooserUi&) { settings.bAEMode = true; },
         [](ShowSpec& s, ScriptedChooserUi& ui) {
             EXPECT_TRUE(ui.messages.empty());
             EXPECT_EQ(s.nHotLeads, 1);
             EXPECT_EQ(s.strCaller, "AB");
             // Hot leads are picked by their own switch, so no pitch type is set, unlike the
             // undecided specs, which set '?'.
             EXPECT_EQ(s.chPitchType, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The spec, the dialogs and the settings are all made new for each case; otherwise AE
        // mode, the limit to the current rep or a flag from an earlier case could let a later one
        // pass wrongly.
        m_store.GetShowSpec() = ShowSpec();
        m_ui = ScriptedChooserUi();
        m_ui.listAnswers = c.answers;
        SalesSettings settings;
        if (c.setUp)
            c.setUp(settings, m_ui);
        // Must come after setUp and before the choice, as setUp changes this local copy and the
        // store only gets it here.
        Use(settings);
        ASSERT_EQ(m_store.ChooseShowSpec(m_ui), 1);
        EXPECT_TRUE(m_ui.listAnswers.empty()) << "every scripted dialog was shown";
        c.check(Spec(), m_ui);
    }
}

TEST_F(SalesChooserTest, InitialsOfNoRepFlagNobody)
{
    SalesSettings settings;
    settings.bAllowOnlyCurrentRepSel = true;
    Use(settings);
    // These initials match no rep, and the setting above keeps the chooser from offering a list to
    // pick another.
    m_store.SetCurrentCaller("ZZ");
    m_ui.listAnswers = {11, 0};
    ASSERT_EQ(m_store.ChooseShowSpec(m_ui), 1);
    EXPECT_EQ(Spec().strCaller, "ZZ");
    // The caller set is cleared as a whole, so with no rep to flag nothing remains.
    EXPECT_EQ(Count(Spec().CallerSet()), 0);

    m_ui = ScriptedChooserUi();
    // The limit to the current rep is still in force, so the 0 answers the sort list and not a
    // person list.
    m_ui.listAnswers = {3, 0};
    ASSERT_EQ(m_store.ChooseShowSpec(m_ui), 1);
    // Three reps mean flags 0 to 3, four in all, are cleared, which leaves 97 of the 101.
    EXPECT_EQ(Count(Spec().LastCallerSet()), 101 - 4) << "flags 0 to the rep count cleared, none set";
}

TEST_F(SalesChooserTest, HotLeadsOutsideAeModeAreRefused)
{
    // The two spare answers would let a chooser that failed to stop run on through a person and a
    // sort; the single recorded list below shows that it did stop.
    m_ui.listAnswers = {13, 0, 0};
    EXPECT_EQ(m_store.ChooseShowSpec(m_ui), 0);
    EXPECT_EQ(m_ui.messages, std::vector<std::string>{"You need to be in Account Executive (AE) mode to use this "
                                                      "feature.\rClick Okay to continue."});
    EXPECT_EQ(m_ui.listCalls.size(), 1u);
    EXPECT_EQ(Spec().nHotLeads, 0);
    EXPECT_EQ(Spec().sortKeys, (std::array<uint16_t, 3>{0, 0, 21}));
}

// The store refilters on every save and take-over, so a cancelled choice must leave the show spec the
// browser shows by untouched.
TEST_F(SalesChooserTest, CancelAnywhereEndsWithZeroAndKeepsTheLiveSpec)
{
    // Each value set here differs from that of a new spec, so a chooser that resets or half fills
    // the live spec before the user is done fails the comparison.
    ShowSpec live;
    live.strSearchText = "acme";
    live.sortKeys = {2, 0, 21};
    live.nSearchOldCalls = 1;
    live.strCaller = "CK";
    live.LastCallerSet().Clear(4);
    live.fieldSearch.strCity = "Springfield";
    live.nAdvancedSearch = 1;

    // Each case walks to a different dialog and cancels there. Some have earlier choices already
    // made, such as pitch and caller before the range, and some leave text or events in the
    // cancelled dialog; none of it may reach the spec.
    const struct
    {
        const char* title;
        // An answer of -1 cancels the list it is given to. Cases without one cancel in another
        // kind of dialog, through the flag that setUp turns off.
        std::deque<int> answers;
        std::function<void(ScriptedChooserUi&)> setUp;
    } cases[] = {
        {"show spec list", {-1}, {}},
        {"sort list", {0, -1}, {}},
        {"text search", {1}, [](ScriptedChooserUi& ui) { ui.bSearchOk = false; ui.searchText = "zzz"; }},
        {"call-back range", {2}, [](ScriptedChooserUi& ui) { ui.bRangeOk = false; }},
        {"last-caller list", {2, -1}, {}},
        {"sort after today's call backs", {3, 1, -1}, {}},
        {"keyed range", {5}, [](ScriptedChooserUi& ui) { ui.bRangeOk = false; }},
        {"event selector", {4}, [](ScriptedChooserUi& ui) { ui.bEventsOk = false; ui.events = {2}; }},
        {"date dialog", {7}, [](ScriptedChooserUi& ui) { ui.bDateOk = false; }},
        {"prompt", {8}, [](ScriptedChooserUi& ui) { ui.bPromptOk = false; }},
        {"sales-rep list", {9, -1}, {}},
        {"pitch list", {12, -1}, {}},
        {"range after the pitch and caller", {12, 0, 2}, [](ScriptedChooserUi& ui) { ui.bRangeOk = false; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Set again for every case, so a spec damaged by one case is not blamed on the next.
        m_store.GetShowSpec() = live;
        m_ui = ScriptedChooserUi();
        m_ui.listAnswers = c.answers;
        if (c.setUp)
            c.setUp(m_ui);
        EXPECT_EQ(m_store.ChooseShowSpec(m_ui), 0);
        // Cancelling is the user's own act and gives no message, unlike the refusal tested below.
        EXPECT_TRUE(m_ui.messages.empty());
        EXPECT_TRUE(m_ui.listAnswers.empty()) << "every scripted dialog was shown";
        EXPECT_TRUE(Spec() == live) << "the live spec is unchanged";
    }

    // The AE-mode refusal keeps it too.
    m_store.GetShowSpec() = live;
    m_ui = ScriptedChooserUi();
    m_ui.listAnswers = {13};
    EXPECT_EQ(m_store.ChooseShowSpec(m_ui), 0);
    EXPECT_EQ(m_ui.messages.size(), 1u);
    EXPECT_TRUE(Spec() == live);
}

// Notes the name of each report asked for and produces none, so a test can see which one was
// dispatched and that no second one followed.
class FakeReports : public ISalesReports
{
public:
    void RunDetailReport(CSalesItem&) override { ran.push_back("detail"); }
    void RunPerformanceReport(CSalesItem&) override { ran.push_back("performance"); }
    void RunHotLeadReport(CSalesItem&) override { ran.push_back("hot lead"); }
    void RunSalesReport(CSalesItem&) override { ran.push_back("sales"); }
    void RunEventRepsReport(CSalesItem&) override { ran.push_back("event reps"); }
    std::vector<std::string> ran;
};

TEST_F(SalesChooserTest, TheReportDispatchAsksForNotesWhereTheReportListsCalls)
{
    // One report id with the user's answer to the notes question, the expected return value, the
    // report that must run, or nullptr for none, and whether the question is put at all. Several
    // ids share a report: 1, 3 and 4 all run the performance report.
    const struct
    {
        int id;
        bool bNotesOk;
        int result;
        const char* report;
        bool bAsked;
    } cases[] = {
        {0, true, 1, "detail", true},       {1, true, 1, "performance", false}, {2, true, 1, "detail", true},
        {3, true, 1, "performance", false}, {4, true, 1, "performance", false}, {5, true, 1, "hot lead", false},
        {6, true, 1, "sales", false},       {7, true, 1, "event reps", true},   {0, false, 0, nullptr, true},
        {2, false, 0, nullptr, true},       {7, false, 0, nullptr, true},       {8, true, 0, nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        m_ui = ScriptedChooserUi();
        // False means the notes question is cancelled; the report is then dropped and the result
        // is 0.
        m_ui.bNotesOk = c.bNotesOk;
        m_ui.notesLines = 4;
        m_ui.bNotesFromTop = c.id == 2; // both answers reach the report state
        FakeReports reports;
        // A new state keeps the notes answers of the round before from passing for this one's.
        m_store.GetReportState() = SalesReportState();
        m_store.GetReportState().nReportId = c.id;
        EXPECT_EQ(m_store.RunReport(reports, m_ui), c.result);
        EXPECT_EQ(reports.ran, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
        // Ids 0 to 7 are reports, so 8 is the first that is not: no question, no report, only the
        // error.
        if (c.id == 8)
        {
            EXPECT_EQ(m_ui.messages, std::vector<std::string>{"Error Generating Report - Bad report ID"});
        }
        else
        {
            EXPECT_EQ(m_ui.messages, c.bAsked ? std::vector<std::string>{"Do you wish to have Notes data in the report?"}
                                              : std::vector<std::string>{});
        }
        // The notes values are checked only where they were asked for and given.
        if (c.bAsked && c.bNotesOk)
        {
            EXPECT_EQ(m_store.GetReportState().nNotesLines, 4);
            EXPECT_EQ(m_store.GetReportState().nNotesFromTop, c.id == 2 ? 1 : 0);
        }
    }
}

TEST(SalesReportStatsTest, QuotaRowsShareTheirProjectedAmounts)
{
    SalesSettings settings;
    SalesReportStats stats;
    // Builds a pitch with only its type and amount; the amount is text in a fixed character array,
    // hence SetSalesText.
    auto pitch = [](char type, const char* amount) {
        SalesPitch p;
        p.chType = type;
        SetSalesText(p.szAmount, amount);
        return p;
    };
    stats.AddToQuotaRow(0, pitch('Y', "50"), settings);
    stats.AddToQuotaRow(1, pitch('1', "30"), settings); // 30 x 70% = 21
    // Row 1 now stands at 21 + 9 = 30.
    stats.AddToQuotaRow(1, pitch('Y', "9"), settings);
    stats.AddToQuotaRow(2, pitch('y', "20"), settings);
    // A declined pitch adds nothing to the projection, but its row is still made and the pitch
    // still counted.
    stats.AddToQuotaRow(3, pitch('N', "40"), settings);
    stats.WeightQuotaRows(settings);
    ASSERT_EQ(stats.quotaRows.size(), 4u);
    EXPECT_EQ(stats.quotaRows[0].nProjected, 50);
    EXPECT_EQ(stats.quotaRows[1].nProjected, 30);
    EXPECT_EQ(stats.quotaRows[2].nProjected, 20);
    // The projections come to 50 + 30 + 20 = 100, so each share in percent equals the row's own
    // amount.
    EXPECT_EQ(stats.quotaRows[0].nShare, 50);
    EXPECT_EQ(stats.quotaRows[1].nShare, 30);
    EXPECT_EQ(stats.quotaRows[2].nShare, 20);
    EXPECT_EQ(stats.quotaRows[3].nShare, 0);
    // The yes total is 50 + 9 + 20 = 79, with the lower-case 'y' counted. The sure total keeps the
    // full 30, and only the weighted one takes 70% of it: 79 + 21 = 100.
    EXPECT_EQ(stats.quotaTotals.nYes, 79);
    EXPECT_EQ(stats.quotaTotals.nSure, 30);
    EXPECT_EQ(stats.quotaTotals.nWeighted, 100);
    // Counts the pitches added, not the rows: five calls filled four rows.
    EXPECT_EQ(stats.nRowsWorked, 5);

    SalesReportStats none;
    // Two rows with nothing projected make the total 0, which must give shares of 0 and not a
    // division by zero.
    none.quotaRows.resize(2);
    none.WeightQuotaRows(settings);
    EXPECT_EQ(none.quotaRows[0].nShare, 0);
}

TEST(SalesReportStatsTest, CountingSortsPitchesByResult)
{
    SalesSettings settings;
    // Every amount below counts tenfold, so "5" becomes 50.
    settings.nPitchAmountMultiplier = 10;
    settings.strCustomPitches[4] = "Gift";
    settings.strCustomPitches[6] = "Golf"; // shares the key: the pitch counts with both
    SalesReportStats stats;
    auto pitch = [](char type, const char* amount, uint16_t seconds, int32_t time = 0) {
        SalesPitch p;
        p.chType = type;
        p.nCallLength = seconds;
        p.nTime = time;
        SetSalesText(p.szAmount, amount);
        return p;
    };
    stats.CountPitch(pitch('Y', "5", 120), settings);
    stats.CountPitch(pitch('2', "1", 60), settings);
    stats.CountPitch(pitch('n', "3", 60), settings);
    stats.CountPitch(pitch('?', "2", 0), settings);
    stats.CountPitch(pitch('G', "7", 120), settings);
    stats.CountPitch(pitch('Q', "9", 600), settings); // no such type: counted as a pitch only
    // Has to follow the last CountPitch, because the averages and percentages are worked out from
    // the finished sums.
    stats.FinishAverages();
    EXPECT_EQ(stats.nPitches, 6);
    // Type '2' counts as a yes beside 'Y': 50 + 10 = 60, with 10 the smallest and 50 the largest.
    EXPECT_EQ(stats.yes.nCount, 2);
    EXPECT_EQ(stats.yes.nAmount, 60);
    EXPECT_EQ(stats.yes.nSmallest, 10);
    EXPECT_EQ(stats.yes.nLargest, 50);
    EXPECT_EQ(stats.no.nAmount, 30);
    EXPECT_EQ(stats.undecided.nCount, 1);
    EXPECT_EQ(stats.custom[4].nAmount, 70);
    EXPECT_EQ(stats.custom[6].nAmount, 70);
    EXPECT_EQ(stats.custom[6].nCount, 1);
    // The total is 60 yes + 30 no + 20 undecided = 110.
    EXPECT_EQ(stats.nTotalAmount, 110) << "custom amounts stay out of the total";
    // The yes, no and undecided pitches are the qualified ones: four calls of 120 + 60 + 60 + 0 =
    // 240 seconds.
    EXPECT_EQ(stats.nQualifiedCalls, 4);
    EXPECT_EQ(stats.nQualifiedSeconds, 240);
    // Both are the one G pitch, counted once for each custom type sharing the letter, so its 120
    // seconds also count twice. The 600 seconds of Q appear in no sum.
    EXPECT_EQ(stats.nNonQualifiedCount, 2);
    EXPECT_EQ(stats.nNonQualifiedSeconds, 240);
    EXPECT_EQ(stats.nTotalSeconds, 480);
    EXPECT_DOUBLE_EQ(stats.dAverageMinutesNonQualified, 2.0);
    // Two yes out of four qualified calls is 50%, and the yes amount of 60 over those four calls
    // is 15.
    EXPECT_EQ(stats.nClosePercent, 50);
    EXPECT_EQ(stats.nAverageYesPerQualifiedCall, 15);
    // Worked out over all 480 seconds, qualified or not: 60 x 3600 / 480 = 450.
    EXPECT_EQ(stats.nYesPerHour, 450); // 60 per 480 seconds
    EXPECT_DOUBLE_EQ(stats.dAverageMinutesPerQualifiedCall, 1.0);

    stats.callEntries = {pitch('Y', "1", 0, 30), pitch('Y', "1", 0, 10), pitch('Y', "1", 0, 20)};
    stats.entryNumbers = {0, 1, 2};
    stats.SortCallEntries();
    // Entries are ordered by time and their numbers move with them: the times 30, 10, 20 become
    // 10, 20, 30, so the numbers 0, 1, 2 become 1, 2, 0.
    EXPECT_EQ(stats.entryNumbers, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(stats.callEntries[0].nTime, 10);
}

} // namespace
