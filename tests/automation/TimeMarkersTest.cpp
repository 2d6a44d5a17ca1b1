/*
 * Exercises the playlist lines that carry a time or a day: Be Here At, Set End Time and Day. The
 * tests set a fake clock, put lines into a playlist and step it, then check whether the deck
 * holds, what the time columns show and which rows are redrawn. Others send the fields through the
 * old and tagged record formats, or open the real Qt editor windows and click through them from a
 * lambda. The editors' remembered values are static, so the fixture resets them after each test.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandBeHereAt.h"
#include "automation/commands/CCommandBeHereAtDlg.h"
#include "automation/commands/CCommandDay.h"
#include "automation/commands/CCommandSetEndTime.h"
#include "automation/commands/CMarkerCommandDlgs.h"
#include "automation/commands/CommandTypes.h"
#include "automation/ui/CMarkerCommandDlgWindows.h"
#include "automation/ui/CommandEditorWindows.h"
#include "support/QApplicationEnvironment.h"
#include "ui/controls/CTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace
{

// Registered while globals are initialised, because GoogleTest needs its environments before the
// tests run. GoogleTest takes ownership of the object and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Starts from an empty buffer, so the command has to grow it to the size it needs.
RecordBuffer WriteTagged(CPlaylistCommand& command)
{
    RecordBuffer buffer;
    int position = 0;
    command.WriteTaggedRecord(buffer, position);
    return buffer;
}

// Builds the command from the record alone. The first two bytes hold the type, low byte first, so
// 0x22, 0 gives 34; reading then starts behind the header and is bounded by the buffer's size.
std::unique_ptr<CPlaylistCommand> ReadTagged(const RecordBuffer& record)
{
    const int nType = record[0] | (record[1] << 8);
    std::unique_ptr<CPlaylistCommand> pCommand = CreatePlaylistCommand(nType);
    int position = kTaggedFieldHeader;
    pCommand->ReadTaggedRecord(record, position, nType, static_cast<int>(record.size()));
    return pCommand;
}

RecordBuffer WriteOld(CPlaylistCommand& command)
{
    RecordBuffer buffer;
    int position = 0;
    command.WriteOldRecord(buffer, position);
    return buffer;
}

// An old record takes a fixed 52 bytes. The position must move over all of them even when a
// command uses fewer, such as the four words of Set End Time, or the next record would be read
// from the wrong place.
void ReadOld(CPlaylistCommand& command, const RecordBuffer& record)
{
    int position = 0;
    command.ReadOldRecord(record, position);
    EXPECT_EQ(position, 52);
}

// Compares the whole label, including the ampersand of a shortcut: "Help" doesn't find "&Help".
// Gives null when no button has the text, so the tests assert on a button whose presence is in
// question.
QPushButton* Button(QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

class TimeMarkersTest : public PlaylistFixture
{
protected:
    TimeMarkersTest()
    {
        hooks.ShowHelpTopic = [this](const std::string& topic) { topics.push_back(topic); };
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        // Replaces the modal run of an editor. The window is shown without an event loop of its
        // own, the test's user function clicks in it directly, and the result is read straight
        // afterwards. A window that is still open, or a test that set no user function, counts as
        // not accepted.
        services.RunEditor = [this](CCommandDlg& dialog) {
            std::unique_ptr<QDialog> pWindow = MakeCommandEditorWindow(dialog, hooks, nullptr);
            if (!pWindow)
            {
                ADD_FAILURE() << "no window for dialog " << dialog.m_nIDD;
                return false;
            }
            pWindow->show();
            if (user)
                user(*pWindow);
            return pWindow->result() == QDialog::Accepted;
        };
    }
    ~TimeMarkersTest() override
    {
        // The editors' remembered values belong to the run, not to one test.
        CCommandBeHereAt::s_defaults = {};
        CCommandSetEndTime::s_defaults = {};
        CCommandDay::s_nDefaultDay = 0;
    }

    // Writes the fields directly, without a range check, so that tests can also place times such
    // as 24:00:00 or 65535:00:00, which a file may hold.
    CCommandBeHereAt& PutBeHereAt(int nLine, int nHour, int nMinute, int nSecond, bool bAllowOverlapping = false)
    {
        auto& line = static_cast<CCommandBeHereAt&>(Put(nLine, kTypeBeHereAt));
        line.m_wHour = static_cast<uint16_t>(nHour);
        line.m_wMinute = static_cast<uint16_t>(nMinute);
        line.m_wSecond = static_cast<uint16_t>(nSecond);
        line.m_bAllowOverlapping = bAllowOverlapping ? 1 : 0;
        return line;
    }

    std::string Status(int nLine)
    {
        std::string text;
        Playlist().GetLine(nLine)->GetStatusText(nLine, text);
        return text;
    }

    std::string Parameters(int nLine)
    {
        std::string text;
        Playlist().GetLine(nLine)->GetParameters(text, nLine);
        return text;
    }

    // The window of the editor that the line's Edit opened.
    template <typename T>
    static T& As(QDialog& window)
    {
        // A reference can't report a failed cast, so a wrong window throws. The exception passes
        // through Edit to GoogleTest, which reports the test as failed.
        T* pWindow = dynamic_cast<T*>(&window);
        if (!pWindow)
            throw std::runtime_error("another window opened");
        return *pWindow;
    }

    CUiHooks hooks;
    // Plays the person at the dialog. Each test assigns it before calling Edit, and it must close
    // the window with OK for Edit to return 1.
    std::function<void(QDialog&)> user;
    std::vector<std::string> messages;
    std::vector<std::string> topics;
};

TEST_F(TimeMarkersTest, BeHereAtHoldsTheDeckUntilItsTimeAndShowsWhatIsLeft)
{
    clock.now = CTime(2025, 3, 10, 13, 59, 58);
    PutBeHereAt(0, 14, 0, 0);
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 0);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    EXPECT_EQ(Status(0), "Time Remaining: 00:00:02");
    clock.Advance(1000);
    EXPECT_EQ(Playlist().Step(), 0);
    EXPECT_EQ(Status(0), "Time Remaining: 00:00:01");
    clock.Advance(1000);
    EXPECT_EQ(Playlist().Step(), 1) << "14:00:00 has come";
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
    EXPECT_EQ(Status(0), "") << "nothing left to show once passed";
    EXPECT_EQ(Playlist().Step(), 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2) << "the next line ran";
}

// The clock at the first step decides whether the line holds. A target of 00:10 reached at 23:50
// counts as gone, since it is placed on the same date, not on the next. 23:59:59 is special: from
// midnight up to 01:59:59 the day is taken to have just ended, while from 02:00:00 the line waits
// for the coming end of day.
TEST_F(TimeMarkersTest, BeHereAtWaitsOrPassesByTheClockOfItsFirstEntry)
{
    struct CASE
    {
        const char* what;
        int nHour, nMinute, nSecond;
        bool bAllowOverlapping;
        CTime reached;
        bool bPasses;
    } cases[] = {
        {"overlapping only informs the play lines", 14, 0, 0, true, CTime(2025, 3, 10, 13, 0, 0), true},
        {"a time already gone on that date", 0, 10, 0, false, CTime(2025, 3, 10, 23, 50, 0), true},
        {"the end of the day, just after midnight", 23, 59, 59, false, CTime(2025, 3, 11, 0, 30, 0), true},
        {"the end of the day, reached at 01:59:59", 23, 59, 59, false, CTime(2025, 3, 11, 1, 59, 59), true},
        {"the end of the day, reached at 02:00", 23, 59, 59, false, CTime(2025, 3, 11, 2, 0, 0), false},
        {"a time still to come", 10, 0, 0, false, CTime(2025, 3, 10, 9, 0, 0), false},
    };
    for (const CASE& c : cases)
    {
        clock.now = c.reached;
        PutBeHereAt(0, c.nHour, c.nMinute, c.nSecond, c.bAllowOverlapping);
        Playlist().m_nCurrentCommand = 0;
        Playlist().Start();
        EXPECT_EQ(Playlist().Step(), c.bPasses ? 1 : 0) << c.what;
        EXPECT_EQ(Playlist().m_nCurrentCommand, c.bPasses ? 1 : 0) << c.what;
        // Stopping ends the wait, so the next round's Start makes its step a first entry again.
        Playlist().Stop();
    }
}

TEST_F(TimeMarkersTest, EndOfDayWaitEndsAtItsTimeOrInTheSmallHours)
{
    // 02:00:00 is the first second at which an end-of-day line waits instead of passing at once.
    clock.now = CTime(2025, 3, 10, 2, 0, 0);
    CCommandBeHereAt& line = PutBeHereAt(0, 23, 59, 59);
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 0);
    clock.now = CTime(2025, 3, 10, 23, 59, 58);
    EXPECT_EQ(Playlist().Step(), 0);
    EXPECT_EQ(Status(0), "Time Remaining: 00:00:01");
    clock.now = CTime(2025, 3, 10, 23, 59, 59);
    EXPECT_EQ(Playlist().Step(), 1);
    Playlist().Stop();

    // A wait begun in the day ends in the next day's first two hours even if 23:59:59 was missed.
    clock.now = CTime(2025, 3, 10, 2, 0, 0);
    Playlist().m_nCurrentCommand = 0;
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 0);
    // The line remembers that it is waiting for the end of the day.
    EXPECT_EQ(line.m_bEndOfDay, 1);
    clock.now = CTime(2025, 3, 11, 0, 0, 5);
    EXPECT_EQ(Playlist().Step(), 1);
}

TEST_F(TimeMarkersTest, EachStartTakesTheTargetOnThatDaysDate)
{
    clock.now = CTime(2025, 3, 10, 10, 0, 0);
    PutBeHereAt(0, 14, 0, 0);
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 0);
    Playlist().Stop();

    clock.now = CTime(2025, 3, 11, 15, 0, 0);
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 1) << "14:00:00 has passed on the second day";
    Playlist().Stop();

    clock.now = CTime(2025, 3, 12, 13, 59, 58);
    Playlist().m_nCurrentCommand = 0;
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 0);
    EXPECT_EQ(Status(0), "Time Remaining: 00:00:02");
}

// Guards against an end-of-day mark left over from an earlier run. The first start sets it; the
// shift then turns 23:59:59 into 06:59:59. With a stale mark the line would pass at 01:00 as if
// the day had just ended, but it has to wait 05:59:59.
TEST_F(TimeMarkersTest, AnEndOfDayLineMovedToAnotherTimeWaitsForItInTheSmallHours)
{
    clock.now = CTime(2025, 3, 10, 3, 0, 0);
    CCommandBeHereAt& line = PutBeHereAt(0, 23, 59, 59);
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 0);
    Playlist().Stop();

    line.ShiftHours(-17);
    ASSERT_EQ(line.m_wHour, 6);
    clock.now = CTime(2025, 3, 11, 1, 0, 0);
    Playlist().m_nCurrentCommand = 0;
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 0) << "06:59:59 has not come at 01:00";
    EXPECT_EQ(Status(0), "Time Remaining: 05:59:59");
}

TEST_F(TimeMarkersTest, APassingBeHereAtLogsItsStart)
{
    AttachView();
    PutBeHereAt(0, 14, 0, 0, true);
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 1);
    const std::vector<std::string> lines = view.LogLines();
    ASSERT_FALSE(lines.empty());
    // The search text begins at " ms", so whatever the log line holds before that is not compared.
    EXPECT_NE(lines.back().find(" ms *** BE HERE AT *** 14:00:00"), std::string::npos) << lines.back();
}

// The hour stops at 0 and 23 instead of wrapping into another day: 22 + 3 gives 23 and 5 - 30
// gives 0. The minutes stay as they were, so 22:30 becomes 23:30.
TEST_F(TimeMarkersTest, ShiftingHoursKeepsTheTimeWithinTheDay)
{
    struct CASE
    {
        int nType;
        int nHour, nMinute;
        int nShift;
        int nExpectedHour;
    } cases[] = {
        {kTypeBeHereAt, 22, 30, 3, 23},   {kTypeBeHereAt, 23, 30, 3, 23},   {kTypeBeHereAt, 5, 0, -30, 0},
        {kTypeSetEndTime, 21, 15, 5, 23}, {kTypeSetEndTime, 9, 15, -2, 7},
    };
    for (const CASE& c : cases)
    {
        auto& line = static_cast<CTimeMarkerCommand&>(Put(0, c.nType));
        line.m_wHour = static_cast<uint16_t>(c.nHour);
        line.m_wMinute = static_cast<uint16_t>(c.nMinute);
        line.ShiftHours(c.nShift);
        EXPECT_EQ(line.m_wHour, c.nExpectedHour) << c.nType << " " << c.nHour << "+" << c.nShift;
        EXPECT_EQ(line.m_wMinute, c.nMinute);
    }
}

TEST_F(TimeMarkersTest, MarkersFixTheTimeColumnsWhateverTheLinesAboveAddUpTo)
{
    AttachView();
    // The lines above end 90 seconds before the marker's 10:00:00 in one round and 3 minutes after
    // it in the other. Both must give the same times at the marker and below it.
    for (int nAboveEnds : {(9 * 3600 + 58 * 60 + 30), (10 * 3600 + 3 * 60)})
    {
        for (int nMarker : {kTypeSetEndTime, kTypeBeHereAt})
        {
            // A Be Here At anchors the lines above at the given end.
            PutBeHereAt(0, nAboveEnds / 3600, nAboveEnds / 60 % 60, nAboveEnds % 60);
            // A Skip line adds no time, so its end equals the end of the Be Here At above it, and
            // the line under the marker starts at the marker's own time.
            Put(1, kTypeSkip);
            auto& marker = static_cast<CTimeMarkerCommand&>(Put(2, nMarker));
            marker.m_wHour = 10;
            Put(3, kTypeSkip);
            EXPECT_EQ(Playlist().GetLine(1)->GetEndTime(1), nAboveEnds * 1000LL);
            EXPECT_EQ(marker.GetEndTime(2), 10 * 3600 * 1000LL) << nMarker;
            EXPECT_EQ(Playlist().GetLine(3)->GetStartTime(3), 10 * 3600 * 1000LL) << nMarker;
            std::string text;
            marker.FormatEndTime(text, 2, true);
            EXPECT_EQ(text, "10:00:00");
            marker.FormatEndTime(text, 2, false);
            EXPECT_EQ(text.empty(), nMarker == kTypeSetEndTime) << "only Be Here At shows its times unforced";
        }
    }

    // A reset from a line above redraws the rows down to the one above the marker, no further.
    view.redraws.clear();
    Playlist().ResetTimesFrom(0);
    EXPECT_EQ(view.redraws, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
    view.redraws.clear();
    Playlist().ResetTimesFrom(2);
    ASSERT_GE(view.redraws.size(), 2u) << "a reset from the marker itself runs on below it";
    EXPECT_EQ(view.redraws[1], std::make_pair(3, 3));
}

TEST_F(TimeMarkersTest, HiddenLogicParametersHideOnlyTheSetEndTimeTime)
{
    bool bHide = true;
    services.pHideLogicParameters = &bHide;
    PutBeHereAt(0, 7, 5, 9);
    auto& setEnd = static_cast<CCommandSetEndTime&>(Put(1, kTypeSetEndTime));
    setEnd.m_wHour = 21;
    auto& day = static_cast<CCommandDay&>(Put(2, kTypeDay));
    day.m_nDay = 4;
    EXPECT_EQ(Parameters(0), "07:05:09");
    EXPECT_EQ(Parameters(1), "");
    EXPECT_EQ(Parameters(2), "Thursday");
    // The setting is read through the pointer at each call, so changing the flag takes effect
    // without touching the services again.
    bHide = false;
    EXPECT_EQ(Parameters(1), "21:00:00");
    // The markers pass on their first step.
    Playlist().Start();
    Playlist().m_nCurrentCommand = 1;
    EXPECT_EQ(Playlist().Step(), 1);
    EXPECT_EQ(Playlist().Step(), 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 3);
}

TEST_F(TimeMarkersTest, ADayLineGivesItsDayToTheLinesBelowIt)
{
    // 10 March 2025 is a Monday.
    auto& day = static_cast<CCommandDay&>(Put(2, kTypeDay));
    EXPECT_EQ(Parameters(2), "Sunday") << "a new line in a run where none was edited";
    day.m_nDay = 2;
    PutBeHereAt(7, 18, 30, 0);
    auto dayAndHour = [this](int nLine) {
        // Values that no day or hour can have, so a result that wasn't filled in shows up in the
        // comparison.
        int nDay = -1, nHour = -1;
        Playlist().GetLine(nLine)->GetDayAndHour(&nDay, &nHour, nLine);
        return std::make_pair(nDay, nHour);
    };
    EXPECT_EQ(dayAndHour(1), std::make_pair(1, 9)) << "above the Day line: today and the clock's hour";
    EXPECT_EQ(dayAndHour(5), std::make_pair(2, 9)) << "three lines below: Tuesday";
    EXPECT_EQ(dayAndHour(7), std::make_pair(2, 18)) << "a Be Here At gives its own hour";
    EXPECT_EQ(dayAndHour(9), std::make_pair(2, 18));
    // Either result may be left out by passing null.
    day.GetDayAndHour(nullptr, nullptr, 2);
}

TEST_F(TimeMarkersTest, RecordsKeepEveryFieldAndTheUnknownItems)
{
    // Be Here At: any nonzero option byte reads as set; the reserved word is kept.
    RecordBuffer old(52, 0);
    // Four words, low byte first, hold hour 14, minute 30, second 5 and the reserved 0x1234. Three
    // option bytes follow: 7 for skip incomplete, 9 for complete started and 0 for allow
    // overlapping.
    const uint8_t head[] = {14, 0, 30, 0, 5, 0, 0x34, 0x12, 7, 9, 0};
    std::copy(std::begin(head), std::end(head), old.begin());
    auto& beHereAt = static_cast<CCommandBeHereAt&>(Put(0, kTypeBeHereAt));
    ReadOld(beHereAt, old);
    EXPECT_EQ(beHereAt.m_wHour, 14);
    EXPECT_EQ(beHereAt.m_wMinute, 30);
    EXPECT_EQ(beHereAt.m_wSecond, 5);
    EXPECT_EQ(beHereAt.m_wReserved, 0x1234);
    EXPECT_EQ(beHereAt.GetSkipIncomplete(), 1);
    EXPECT_EQ(beHereAt.GetCompleteStarted(), 1);
    EXPECT_EQ(beHereAt.GetAllowOverlapping(), 0);
    // Options are stored as 1 once read, so the 7 and the 9 come back as 1 while every other byte
    // is unchanged.
    old[8] = old[9] = 1;
    EXPECT_EQ(WriteOld(beHereAt), old);

    // Tagged: type, length, then tag, length and value for each field; options are words.
    beHereAt.m_bCompleteStarted = 0;
    beHereAt.m_bAllowOverlapping = 1;
    const RecordBuffer beHereAtTagged = {
        0x22, 0, 0x2A, 0, // type 34, 42 bytes follow
        0, 0, 2, 0, 14, 0, 1, 0, 2, 0, 30, 0, 2, 0, 2, 0, 5, 0, 3, 0, 2, 0, 0x34, 0x12,
        4, 0, 2, 0, 1, 0, 5, 0, 2, 0, 0, 0, 6, 0, 2, 0, 1, 0,
    };
    // Seven items of 6 bytes each, a tag word, a length word and a value word, make up the 42
    // bytes after the header.
    EXPECT_EQ(WriteTagged(beHereAt), beHereAtTagged);
    // An item the program does not know is kept after the known ones.
    RecordBuffer tagged = {
        0x22, 0, 0x30, 0, // type 34, 48 bytes follow
        9, 0, 2, 0, 1, 0, // unknown
        6, 0, 2, 0, 1, 0, 4, 0, 2, 0, 1, 0, 3, 0, 2, 0, 0x34, 0x12,
        2, 0, 2, 0, 5, 0, 1, 0, 2, 0, 30, 0, 0, 0, 2, 0, 14, 0,
    };
    const auto pBeHereAt = ReadTagged(tagged);
    const auto& readBack = static_cast<CCommandBeHereAt&>(*pBeHereAt);
    EXPECT_EQ(readBack.m_wHour, 14);
    EXPECT_EQ(readBack.m_wMinute, 30);
    EXPECT_EQ(readBack.m_wSecond, 5);
    EXPECT_EQ(readBack.m_wReserved, 0x1234);
    EXPECT_EQ(readBack.m_bSkipIncomplete, 1);
    EXPECT_EQ(readBack.m_bCompleteStarted, 0);
    EXPECT_EQ(readBack.m_bAllowOverlapping, 1);
    // On writing, the known items return to their usual order and the unknown one follows as it
    // was read. Its 6 bytes raise the length from 42 to 48.
    RecordBuffer expected = beHereAtTagged;
    expected[2] = 0x30;
    expected.insert(expected.end(), {9, 0, 2, 0, 1, 0});
    EXPECT_EQ(WriteTagged(*pBeHereAt), expected);

    // Set End Time: four words.
    RecordBuffer setEndOld(52, 0);
    const uint8_t setEndHead[] = {22, 0, 15, 0, 0, 0, 3, 0};
    std::copy(std::begin(setEndHead), std::end(setEndHead), setEndOld.begin());
    auto& setEnd = static_cast<CCommandSetEndTime&>(Put(1, kTypeSetEndTime));
    ReadOld(setEnd, setEndOld);
    EXPECT_EQ(setEnd.m_wHour, 22);
    EXPECT_EQ(setEnd.m_wReserved, 3);
    EXPECT_EQ(WriteOld(setEnd), setEndOld);
    const RecordBuffer setEndTagged = {
        0x2F, 0, 0x18, 0, // type 47, 24 bytes follow
        0, 0, 2, 0, 22, 0, 1, 0, 2, 0, 15, 0, 2, 0, 2, 0, 0, 0, 3, 0, 2, 0, 3, 0,
    };
    EXPECT_EQ(WriteTagged(setEnd), setEndTagged);
    // The remembered editor values are set to 9 to tell them apart from the record defaults. The
    // record below lacks hour and second, and both must load as 0; otherwise what a user last
    // confirmed would leak into lines loaded from a file.
    CCommandSetEndTime::s_defaults = {9, 9, 9, 9};
    const auto pSetEnd = ReadTagged({0x2F, 0, 0x0C, 0, 3, 0, 2, 0, 3, 0, 1, 0, 2, 0, 15, 0});
    const auto& setEndBack = static_cast<CCommandSetEndTime&>(*pSetEnd);
    const std::array<int, 4> words = {setEndBack.m_wHour, setEndBack.m_wMinute, setEndBack.m_wSecond,
                                      setEndBack.m_wReserved};
    EXPECT_EQ(words, (std::array<int, 4>{0, 15, 0, 3})) << "missing items take the record defaults";

    // Day: a day outside the week loads as it is, shows as Sunday and is written back.
    const RecordBuffer dayTagged = {53, 0, 5, 0, 0, 0, 1, 0, 9};
    const auto pDay = ReadTagged(dayTagged);
    EXPECT_EQ(static_cast<CCommandDay&>(*pDay).m_nDay, 9);
    std::string text;
    pDay->GetParameters(text, 0);
    EXPECT_EQ(text, "Sunday");
    // Only the display falls back to Sunday. Lines that ask for the day get the stored 9, so a
    // caller can't rely on a value from 0 to 6.
    int nDay = -1;
    pDay->GetDayAndHour(&nDay, nullptr, 0);
    EXPECT_EQ(nDay, 9);
    EXPECT_EQ(WriteTagged(*pDay), dayTagged);
    RecordBuffer dayOld(52, 0);
    dayOld[0] = 0xFF;
    ReadOld(*pDay, dayOld);
    EXPECT_EQ(static_cast<CCommandDay&>(*pDay).m_nDay, -1) << "the byte is signed";
    EXPECT_EQ(WriteOld(*pDay), dayOld);
}

TEST_F(TimeMarkersTest, PlayLinesFindTheBeHereAtThatGovernsThem)
{
    PutBeHereAt(6, 18, 45, 0).m_bCompleteStarted = 1;
    Playlist().m_nCurrentCommand = 2;
    BE_HERE_AT_DEADLINE deadline = FindBeHereAtDeadline(Playlist(), clock.now);
    EXPECT_TRUE(deadline.bGoverned);
    EXPECT_EQ(deadline.hardEnd, CTime(2025, 3, 10, 18, 45, 0));
    EXPECT_TRUE(deadline.bCompleteStarted);
    EXPECT_FALSE(deadline.bSkipIncomplete);

    // One that lies beyond the end of the subroutine governs nothing.
    Put(4, kTypeReturnSub);
    deadline = FindBeHereAtDeadline(Playlist(), clock.now);
    EXPECT_FALSE(deadline.bGoverned);
    EXPECT_EQ(deadline.hardEnd, CTime(2025, 3, 10, 23, 59, 59));
    EXPECT_FALSE(deadline.bCompleteStarted);
}

TEST_F(TimeMarkersTest, ATimeFromAFileThatIsNoTimeOfDayHoldsNothing)
{
    AttachView();
    // 24:00:00, 10:60:00 and 10:00:60 are the first values past each limit, and 65535 is the
    // largest hour the 16-bit field can hold. Such a line gives play lines no deadline, and when
    // the deck reaches it, it logs the time and passes at once.
    struct CASE
    {
        int nHour, nMinute, nSecond;
        const char* logged;
    } cases[] = {
        {24, 0, 0, "Invalid BE HERE AT time 24:00:00"},
        {30, 0, 0, "Invalid BE HERE AT time 30:00:00"},
        {65535, 0, 0, "Invalid BE HERE AT time 65535:00:00"},
        {10, 60, 0, "Invalid BE HERE AT time 10:60:00"},
        {10, 0, 60, "Invalid BE HERE AT time 10:00:60"},
    };
    for (const CASE& c : cases)
    {
        PutBeHereAt(4, c.nHour, c.nMinute, c.nSecond);
        Playlist().m_nCurrentCommand = 1;
        const BE_HERE_AT_DEADLINE deadline = FindBeHereAtDeadline(Playlist(), clock.now);
        EXPECT_FALSE(deadline.bGoverned) << c.logged;
        EXPECT_EQ(deadline.hardEnd, CTime(2025, 3, 10, 23, 59, 59)) << c.logged;

        Playlist().m_nCurrentCommand = 4;
        Playlist().Start();
        EXPECT_EQ(Playlist().Step(), 1) << c.logged;
        EXPECT_EQ(Playlist().m_nCurrentCommand, 5) << c.logged;
        const std::vector<std::string> lines = view.LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
        Playlist().Stop();
    }
}

TEST_F(TimeMarkersTest, BeHereAtEditorKeepsOneChoiceAndRemembersWhatWasConfirmed)
{
    AttachView();
    auto& line = PutBeHereAt(3, 0, 0, 0);
    // With neither option set the editor opens on Fade Down. Checking one of the three boxes
    // clears the others, but clicking a checked box clears it without choosing another, so they
    // don't behave like radio buttons. Allow Overlapping is independent of them.
    user = [](QDialog& window) {
        auto& editor = As<CCommandBeHereAtDlgWindow>(window);
        EXPECT_EQ(window.windowTitle(), "Be Here At");
        EXPECT_EQ(editor.m_pTime->GetText(), "00:00:00") << "midnight is no empty box";
        EXPECT_TRUE(editor.m_pFadeDown->isChecked());
        EXPECT_FALSE(editor.m_pAllowOverlapping->isChecked());
        editor.m_pSkipIncomplete->click();
        EXPECT_TRUE(editor.m_pSkipIncomplete->isChecked());
        EXPECT_FALSE(editor.m_pFadeDown->isChecked());
        editor.m_pCompleteStarted->click();
        EXPECT_FALSE(editor.m_pSkipIncomplete->isChecked());
        editor.m_pCompleteStarted->click();
        EXPECT_FALSE(editor.m_pCompleteStarted->isChecked()) << "all three may be cleared";
        EXPECT_FALSE(editor.m_pFadeDown->isChecked());
        editor.m_pSkipIncomplete->click();
        editor.m_pAllowOverlapping->click();
        editor.m_pTime->SetText("14:05:30");
        // A failed ASSERT leaves just this lambda. The window is then still open, RunEditor
        // reports false, and the check on Edit fails as well.
        ASSERT_TRUE(Button(window, "Help"));
        ASSERT_TRUE(Button(window, "Cancel"));
        // Help reports its topic and leaves the editor open, so OK can still be clicked
        // afterwards.
        Button(window, "Help")->click();
        Button(window, "OK")->click();
    };
    int nLine = 3;
    view.redraws.clear();
    ASSERT_EQ(line.Edit(&nLine), 1);
    EXPECT_EQ(topics, std::vector<std::string>{"BeHereAtDlg"});
    EXPECT_EQ(line.m_wHour, 14);
    EXPECT_EQ(line.m_wMinute, 5);
    EXPECT_EQ(line.m_wSecond, 30);
    EXPECT_EQ(line.m_bSkipIncomplete, 1);
    EXPECT_EQ(line.m_bCompleteStarted, 0);
    EXPECT_EQ(line.m_bAllowOverlapping, 1);
    // The cached end time is in milliseconds from midnight: 14:05:30 is 50730 seconds, hence
    // 50730000.
    EXPECT_EQ(line.m_n64CachedEndTime, (14 * 3600 + 5 * 60 + 30) * 1000LL);
    ASSERT_FALSE(view.redraws.empty());
    EXPECT_EQ(view.redraws.front(), std::make_pair(3, 3)) << "times are reset from the edited line";

    CCommandBeHereAt next;
    EXPECT_EQ(next.m_wHour, 14) << "a new line takes what was confirmed last";
    EXPECT_EQ(next.m_bSkipIncomplete, 1);
    EXPECT_EQ(next.m_bAllowOverlapping, 1);
    EXPECT_EQ(next.m_bHasTimes, 1);

    // A record with both options opens with only the skip box; OK keeps it alone.
    line.m_bSkipIncomplete = line.m_bCompleteStarted = 1;
    user = [](QDialog& window) {
        auto& editor = As<CCommandBeHereAtDlgWindow>(window);
        EXPECT_TRUE(editor.m_pSkipIncomplete->isChecked());
        EXPECT_FALSE(editor.m_pCompleteStarted->isChecked());
        EXPECT_FALSE(editor.m_pFadeDown->isChecked());
        Button(window, "OK")->click();
    };
    ASSERT_EQ(line.Edit(&nLine), 1);
    EXPECT_EQ(line.m_bCompleteStarted, 0);

    // A text that is no time of day keeps the editor open; Cancel then changes nothing.
    user = [](QDialog& window) {
        auto& editor = As<CCommandBeHereAtDlgWindow>(window);
        editor.m_pTime->SetText("25:61:00");
        Button(window, "OK")->click();
        EXPECT_TRUE(window.isVisible());
        Button(window, "Cancel")->click();
    };
    EXPECT_EQ(line.Edit(&nLine), 0);
    // Comparing the whole list also proves that the accepted edits above brought up no message.
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Please enter a time of day from 00:00:00 to 23:59:59."});
    EXPECT_EQ(line.m_wHour, 14);
}

TEST_F(TimeMarkersTest, SetEndTimeAndDayEditors)
{
    AttachView();
    auto& setEnd = static_cast<CCommandSetEndTime&>(Put(1, kTypeSetEndTime));
    // A nonzero value makes visible that confirming the editor clears the reserved word, although
    // loading and saving a record keeps it.
    setEnd.m_wReserved = 7;
    user = [](QDialog& window) {
        auto& editor = As<CCommandSetEndTimeDlgWindow>(window);
        EXPECT_EQ(window.windowTitle(), "Set EndTime");
        EXPECT_EQ(editor.m_pTime->GetText(), "00:00:00");
        editor.m_pTime->SetText("10:00:00");
        ASSERT_TRUE(Button(window, "Cancel"));
        // Labels differ between the editors: this window has "&Help" with a plain "OK", while the
        // Day window marks all its buttons with an ampersand.
        Button(window, "&Help")->click();
        Button(window, "OK")->click();
    };
    view.redraws.clear();
    ASSERT_EQ(setEnd.Edit(nullptr), 1) << "the line is found without its number";
    EXPECT_EQ(setEnd.m_wHour, 10);
    EXPECT_EQ(setEnd.m_wReserved, 0);
    EXPECT_EQ(setEnd.m_n64CachedEndTime, 10 * 3600 * 1000LL);
    ASSERT_FALSE(view.redraws.empty());
    EXPECT_EQ(view.redraws.front(), std::make_pair(1, 1));
    EXPECT_EQ(CCommandSetEndTime().m_wHour, 10);
    EXPECT_EQ(CCommandSetEndTime().m_bHasTimes, 0);

    // A text that is no time of day is refused and keeps the editor open.
    user = [](QDialog& window) {
        // 24:00:00 is the first time past the end of the day; the field doesn't fold it to
        // midnight.
        As<CCommandSetEndTimeDlgWindow>(window).m_pTime->SetText("24:00:00");
        Button(window, "OK")->click();
        EXPECT_TRUE(window.isVisible());
        Button(window, "Cancel")->click();
    };
    EXPECT_EQ(setEnd.Edit(nullptr), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Please enter a time of day from 00:00:00 to 23:59:59."});
    EXPECT_EQ(setEnd.m_wHour, 10);

    auto& day = static_cast<CCommandDay&>(Put(2, kTypeDay));
    user = [](QDialog& window) {
        auto& editor = As<CCommandDayDlgWindow>(window);
        EXPECT_EQ(window.windowTitle(), "Day");
        ASSERT_EQ(editor.m_pDay->count(), 7);
        EXPECT_EQ(editor.m_pDay->itemText(0), "Sunday");
        EXPECT_EQ(editor.m_pDay->itemText(6), "Saturday");
        EXPECT_EQ(editor.m_pDay->currentIndex(), 0);
        // The position in the list is the day number itself, counted from Sunday as 0, so 5 is
        // Friday and is stored as 5.
        editor.m_pDay->setCurrentIndex(5);
        ASSERT_TRUE(Button(window, "&Cancel"));
        ASSERT_TRUE(Button(window, "&Help"));
        ASSERT_TRUE(Button(window, "&OK"));
        Button(window, "&Help")->click();
        Button(window, "&OK")->click();
    };
    ASSERT_EQ(day.Edit(nullptr), 1);
    EXPECT_EQ(day.m_nDay, 5);
    EXPECT_EQ(CCommandDay().m_nDay, 5);
    // Each topic appears once, in the order in which the two Help buttons were clicked.
    EXPECT_EQ(topics, (std::vector<std::string>{"SetEndTimeDlg", "DayDlg"}));

    // A day from a file that the list lacks shows no selection and survives an OK.
    day.m_nDay = 9;
    user = [](QDialog& window) {
        EXPECT_EQ(As<CCommandDayDlgWindow>(window).m_pDay->currentIndex(), -1);
        Button(window, "&OK")->click();
    };
    ASSERT_EQ(day.Edit(nullptr), 1);
    EXPECT_EQ(day.m_nDay, 9);
    // An OK without a selection doesn't change the remembered day either, so new Day lines still
    // start with the 5 confirmed before and not with the 9.
    EXPECT_EQ(CCommandDay::s_nDefaultDay, 5);
}

} // namespace
