#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/entry/SalesCallSession.h"

#include "support/LocalTimes.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

namespace
{

// The operator of a call, answering from a script and noting what was asked.
struct ScriptedCallAnswers : ISalesCallAnswers
{
    bool Dial() override { return true; }
    void CallStarted() override { steps.push_back("call"); }
    bool AskPitch(const PitchDialogRequest& request, PitchDialogAnswer& answer) override
    {
        steps.push_back("pitch");
        pitchRequests.push_back(request);
        if (!pitch)
            return false;
        answer = *pitch;
        return true;
    }
    bool AskDateTime(const std::string& text, std::time_t start, int32_t& picked) override
    {
        steps.push_back("date");
        dateQuestions.emplace_back(text, start);
        if (!date)
            return false;
        picked = *date;
        return true;
    }
    bool AskCaller(const std::vector<std::string>&, int&) override { return false; }
    bool AskYesNo(const std::string&) override { return true; }
    void Show(const std::string& message) override { messages.push_back(message); }
    void ShowCallback(const std::string&, const std::string&) override {}
    bool AskCallbackTime(std::time_t, COleDateTime&) override { return false; }
    void ShowCallbackTime(const COleDateTime&) override {}

    std::optional<PitchDialogAnswer> pitch;
    std::optional<int32_t> date;
    std::vector<PitchDialogRequest> pitchRequests;
    std::vector<std::pair<std::string, std::time_t>> dateQuestions;
    std::vector<std::string> messages;
    std::vector<std::string> steps;
};

} // namespace

// A sales data folder with one rep and one event, and an account with a "hope" pitch of the rep
// scheduled for later.
class SalesCallSessionTest : public ::testing::Test
{
protected:
    SalesCallSessionTest()
    {
        m_app.settings.strSalesDataFolder = m_data;
        m_app.settings.strStatsFolder = m_data + "stats/";
        m_app.settings.strEventStatsFolder = m_data + "EventStats/";
        m_app.now = [this] { return m_now; };
        SalesRep john;
        john.strInitials = "JD";
        m_config.m_reps = {john};
        m_config.m_events[4].strShortName = "Spring Fair";
        m_config.m_events[4].nId = 5;
        m_config.m_nHighestEventId = 5;
        m_pUtility = std::make_unique<CSalesUtility>(&m_config, m_app);
        MakeRecord();
    }

    void MakeRecord()
    {
        m_record = SalesEntry{};
        SetSalesText(m_record.szAccountName, "Acme");
        m_record.wRecordNumber = 27;
        SalesPitch pitch;
        pitch.nTime = static_cast<int32_t>(m_scheduled);
        pitch.nEventId = 5;
        pitch.chType = '3';
        SetSalesText(pitch.szCaller, "JD");
        SetSalesText(pitch.szAmount, "300");
        SetSalesText(pitch.szNote, "ask again");
        m_record.AddPitch(pitch);
    }

    SalesCallSession Session()
    {
        return SalesCallSession(*m_pUtility, m_record, m_config, "JD", false, m_answers, [this] { return m_now; });
    }

    static PitchDialogAnswer Answer(char type, const char* amount, std::optional<std::time_t> newDate = {})
    {
        PitchDialogAnswer answer;
        answer.values.chType = type;
        answer.values.strAmount = amount;
        answer.values.strEvent = "5 Spring Fair";
        answer.bPitchDateChanged = newDate.has_value();
        answer.nNewPitchDate = newDate ? static_cast<int32_t>(*newDate) : 0;
        return answer;
    }

    std::string OldCalls()
    {
        return ReadText(SalesAccountFiles(m_data, nullptr).PathOf(SalesAccountFiles::Kind::oldCalls, m_record));
    }

    static std::string ReadText(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    const SalesPitch& Pitch() const { return m_record.pitches[static_cast<size_t>(PitchSlotOfRow(m_record, 0))]; }

    TestFolder m_folder;
    std::string m_data = m_folder.Path("Sales/");
    std::time_t m_now = LocalTime(2019, 3, 7, 12, 0, 0);
    std::time_t m_scheduled = LocalTime(2019, 3, 12, 9, 0, 0);
    SalesApplication m_app;
    SalesConfig m_config;
    std::unique_ptr<CSalesUtility> m_pUtility;
    SalesEntry m_record;
    ScriptedCallAnswers m_answers;
};

// Change Scheduled Pitch moves the pitch to the date picked first, starting from its own date; a
// date the pitch dialog's "change date" gives does not override it, and Change Pitch without a
// new date puts the pitch at now.
TEST_F(SalesCallSessionTest, ChangingAPitchDatesItByThePickThenTheDialogThenNow)
{
    const std::time_t picked = LocalTime(2019, 3, 14, 16, 30, 0);
    const std::time_t dialogDate = LocalTime(2019, 3, 20, 8, 15, 0);
    struct Case
    {
        bool bScheduled;
        std::optional<std::time_t> dialogDate;
        std::time_t expected;
    };
    for (const Case& c : {Case{true, dialogDate, picked}, Case{false, dialogDate, dialogDate},
                          Case{false, std::nullopt, m_now}})
    {
        MakeRecord();
        m_answers = ScriptedCallAnswers{};
        m_answers.date = static_cast<int32_t>(picked);
        m_answers.pitch = Answer('2', "400", c.dialogDate);
        SalesCallSession session = Session();
        ASSERT_TRUE(session.ChangePitch(0, c.bScheduled));
        EXPECT_EQ(Pitch().nTime, c.expected) << c.bScheduled;
        EXPECT_EQ(Pitch().chType, '2');
        EXPECT_EQ(GetSalesText(Pitch().szAmount), "400");
        if (c.bScheduled)
        {
            ASSERT_EQ(m_answers.dateQuestions.size(), 1u);
            EXPECT_EQ(m_answers.dateQuestions[0].first, "");
            EXPECT_EQ(m_answers.dateQuestions[0].second, m_scheduled);
        }
        else
            EXPECT_TRUE(m_answers.dateQuestions.empty());
        ASSERT_EQ(m_answers.pitchRequests.size(), 1u);
        EXPECT_TRUE(m_answers.pitchRequests[0].bChangeMode);
        EXPECT_EQ(m_answers.pitchRequests[0].strStoredAmount, "300");
        EXPECT_EQ(m_answers.pitchRequests[0].strNote, "ask again");
    }
}

// Cancelling the date pick ends Change Scheduled Pitch: the pitch is as it was, the call it started
// goes on, and the old-call file holds the "changed by" line without a "to".
TEST_F(SalesCallSessionTest, CancellingTheScheduledDateLeavesThePitch)
{
    m_answers.pitch = Answer('Y', "900");
    SalesCallSession session = Session();
    EXPECT_FALSE(session.ChangePitch(0, true));
    EXPECT_TRUE(m_answers.pitchRequests.empty());
    EXPECT_EQ(Pitch().nTime, m_scheduled);
    EXPECT_EQ(Pitch().chType, '3');
    EXPECT_EQ(GetSalesText(Pitch().szAmount), "300");
    EXPECT_TRUE(session.IsCallInProgress());
    EXPECT_EQ(m_record.nTotalCalls, 1u);
    EXPECT_EQ(m_record.nTotalBuys, 0u);
    const std::string log = OldCalls();
    EXPECT_NE(log.find(" *CHNG BY: JD\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(" *TO\r\n"), std::string::npos) << log;
    EXPECT_EQ(m_pUtility->ReadEventStat(5), 0);
}

// A pitch command on an idle account says the call began before it asks anything, so the
// screen's clock counts the time spent in the dialogs; a call already begun is not announced again,
// and scheduling a pitch is no call.
TEST_F(SalesCallSessionTest, APitchCommandAnnouncesTheCallBeforeItsDialogs)
{
    struct Case
    {
        const char* name;
        std::function<void(SalesCallSession&)> command;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases{
        {"new", [](SalesCallSession& s) { s.NewPitch(); }, {"call", "pitch"}},
        {"change", [](SalesCallSession& s) { s.ChangePitch(0, false); }, {"call", "pitch"}},
        {"scheduled", [](SalesCallSession& s) { s.ChangePitch(0, true); }, {"call", "date", "pitch"}},
        {"started", [](SalesCallSession& s) { s.StartCall(); s.NewPitch(); }, {"call", "pitch"}},
        {"schedule", [](SalesCallSession& s) { s.SchedulePitch(); }, {"date", "pitch"}},
    };
    for (const Case& c : cases)
    {
        MakeRecord();
        m_answers = ScriptedCallAnswers{};
        m_answers.date = static_cast<int32_t>(m_scheduled);
        m_answers.pitch = Answer('2', "400");
        SalesCallSession session = Session();
        c.command(session);
        EXPECT_EQ(m_answers.steps, c.steps) << c.name;
    }
}

// Each pitch command writes beside the record at once: old-call lines, the callers' figures (the
// current caller's and, for a deleted pitch of another rep, that rep's files) and the event's
// total. Taken back, every file is as it was, except that a line another workstation added to the
// old-call file meanwhile stays. An event total below the deleted pitch's 200 is kept at zero, and
// only what it lost is given back.
TEST_F(SalesCallSessionTest, WhatEachCommandWroteBesideTheRecordIsTakenBack)
{
    struct Case
    {
        const char* name;
        std::function<bool(SalesCallSession&)> command;
        int32_t nEventTotal;
    };
    const std::vector<Case> cases{
        {"new", [](SalesCallSession& s) { return s.NewPitch(); }, 1000},
        {"change", [](SalesCallSession& s) { return s.ChangePitch(1, false); }, 1000},
        {"delete another rep's", [](SalesCallSession& s) { return s.DeletePitch(0); }, 1000},
        {"delete beyond the event's total", [](SalesCallSession& s) { return s.DeletePitch(0); }, 150},
    };
    const auto files = [this] {
        std::map<std::string, std::string> texts;
        for (const auto& item : std::filesystem::recursive_directory_iterator(m_data))
            if (item.is_regular_file())
                texts[item.path().string()] = ReadText(item.path().string());
        return texts;
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove_all(m_data);
        MakeRecord();
        SalesPitch theirs;
        theirs.nTime = static_cast<int32_t>(LocalTime(2019, 3, 5, 10, 0, 0));
        theirs.nEventId = 5;
        theirs.chType = 'Y';
        SetSalesText(theirs.szCaller, "KT");
        SetSalesText(theirs.szAmount, "200");
        m_record.AddPitch(theirs);
        // Both callers' figures, the event's total and the account's calls so far.
        AddToCallerStats(*m_pUtility, "JD", "JD", {});
        ASSERT_TRUE(m_pUtility->AddCallerStats("KT", {200, 200, 200, 200, 1, 1, 0, 0}));
        m_pUtility->AddToEventStat(5, c.nEventTotal);
        ASSERT_TRUE(m_pUtility->AppendToOldCalls(m_record, "an earlier call\r\n"));
        const auto before = files();
        const CallerStats statsBefore = m_pUtility->GetCurrentCallerStats();

        m_answers = ScriptedCallAnswers{};
        m_answers.pitch = Answer('Y', "400");
        SalesCallWrites writes;
        SalesCallSession session(*m_pUtility, m_record, m_config, "JD", true, m_answers, [this] { return m_now; },
                                 &writes);
        ASSERT_TRUE(c.command(session)) << c.name;
        EXPECT_NE(files(), before) << c.name << ": nothing was written";
        EXPECT_NE(m_pUtility->ReadEventStat(5), c.nEventTotal) << c.name;
        ASSERT_TRUE(m_pUtility->AppendToOldCalls(m_record, "another workstation's call\r\n"));
        writes.TakeBack();

        auto expected = before;
        expected[SalesAccountFiles(m_data, nullptr).PathOf(SalesAccountFiles::Kind::oldCalls, m_record)] =
            "an earlier call\r\nanother workstation's call\r\n";
        EXPECT_EQ(files(), expected) << c.name;
        const CallerStats& stats = m_pUtility->GetCurrentCallerStats();
        EXPECT_EQ(std::vector<int32_t>({stats.DTS, stats.WTS, stats.MTS, stats.YTS, stats.TD, stats.WTD, stats.MTD}),
                  std::vector<int32_t>({statsBefore.DTS, statsBefore.WTS, statsBefore.MTS, statsBefore.YTS,
                                        statsBefore.TD, statsBefore.WTD, statsBefore.MTD}))
            << c.name;
        EXPECT_TRUE(m_answers.messages.empty()) << c.name;
    }
}

// The old-call file a call began goes when its lines are taken back; so does the file it moved to
// when the account was renamed between two pitches of the call, its next line written under the new
// name.
TEST_F(SalesCallSessionTest, AnOldCallFileTheCallBeganGoesWithItsLines)
{
    for (const bool bRenamed : {false, true})
    {
        std::filesystem::remove_all(m_data);
        MakeRecord();
        m_answers = ScriptedCallAnswers{};
        m_answers.pitch = Answer('N', "0");
        SalesCallWrites writes;
        SalesCallSession session(*m_pUtility, m_record, m_config, "JD", false, m_answers, [this] { return m_now; },
                                 &writes);
        ASSERT_TRUE(session.NewPitch());
        if (bRenamed)
        {
            SetSalesText(m_record.szAccountName, "Renamed");
            ASSERT_TRUE(session.NewPitch());
        }
        const std::string folder = SalesAccountFiles(m_data, nullptr).FolderOf(SalesAccountFiles::Kind::oldCalls);
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << bRenamed;
        writes.TakeBack();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0) << bRenamed;
        EXPECT_TRUE(m_answers.messages.empty()) << bRenamed;
    }
}
