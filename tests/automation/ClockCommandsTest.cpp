/*
 * Checks the playlist lines that depend on the time of day: waiting until a time, delaying,
 * waiting for a hot key and setting the computer's clock. A test puts lines into the playlist,
 * sets the fake time with StartAt and calls Step itself, so time passes only where the test moves
 * it. The hot key counter, the early start and the clock setter are fixture members that the
 * services point to; changing a member is how a test presses the key or changes the setting.
 * Results are read from the current line number, the status text, the tech log and the recorded
 * setter calls. The last test compares the saved records of all four lines.
 */
#include "AutomationTestSupport.h"
#include "RecordFixtures.h"

#include "automation/commands/CCommandDelayFor.h"
#include "automation/commands/CCommandSetClock.h"
#include "automation/commands/CCommandWaitForHotKey.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "automation/commands/CommandTypes.h"
#include "platform/ClockSetter.h"
#include "support/ScopedTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace
{

// The clock setter as a test sees it: the times it was handed; it refuses when told to.
class RecordingClockSetter : public IClockSetter
{
public:
    // The time is recorded before the refusal, so a refused call still counts as an attempt. The
    // error text is written only on refusal.
    bool SetClock(const CTime& when, std::string& error) override
    {
        calls.push_back(when);
        if (bRefuse)
            error = "Interactive authentication required.";
        return !bRefuse;
    }

    std::vector<CTime> calls;
    bool bRefuse = false;
};

// The lines that hold a deck to the clock, stepped on the fixture's fake clock in 50 ms ticks
// as the deck's timer would.
class ClockCommandsTest : public PlaylistFixture
{
protected:
    // The services hold pointers, so a later change to one of these members is seen without
    // setting it again. The hot key is a running count of presses and not a flag: a press is an
    // increment, and nothing resets it.
    ClockCommandsTest()
    {
        services.pHotKeyPresses = &nHotKey;
        services.pWaitUntilEarlyStartMs = &nEarlyStartMs;
        services.pClockSetter = &setter;
    }
    // These defaults are static and would outlast the test that changed them.
    ~ClockCommandsTest() override
    {
        CCommandWaitUntil::s_nDefaultHour = 0;
        CCommandSetClock::s_nDefaultMaxChange = 0;
    }

    // The cast is unchecked, so the type id and T must name the same class. Each call puts in a
    // new line, which makes references to the earlier line at that position invalid.
    template <typename T>
    T& PutLine(int nLine, int nType)
    {
        return static_cast<T&>(Put(nLine, nType));
    }

    void StartAt(int nLine, const CTime& when)
    {
        clock.now = when;
        // Drops milliseconds left from an earlier run. With 900 ms carried over, the clock's
        // second would turn after 100 ms and every expected duration would be off.
        clock.nMsCarry = 0;
        Playlist().m_nCurrentCommand = nLine;
        Playlist().Start();
    }

    // Steps the deck every 50 ms until it leaves the line (at most the limit); returns the
    // milliseconds that passed.
    int StepUntilAdvanced(int nLine, int nLimitMs)
    {
        // The step comes before the advance, so 0 means that the very first step left the line,
        // and the limit itself is still tried. The result is a multiple of 50, or -1 if the line
        // was never left.
        for (int ms = 0; ms <= nLimitMs; ms += 50)
        {
            Playlist().Step();
            if (Playlist().m_nCurrentCommand != nLine)
                return ms;
            clock.Advance(50);
        }
        return -1;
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

    // The same day as the fake clock's starting date, so cases that cross midnight can name 9 or
    // 11 March 2025 outright.
    static CTime At(int nHour, int nMinute, int nSecond) { return CTime(2025, 3, 10, nHour, nMinute, nSecond); }

    unsigned nHotKey = 0;
    int32_t nEarlyStartMs = 0;
    RecordingClockSetter setter;
};

// Leaves the hundredths as they are and returns the same line, so that it can wrap PutLine.
CCommandWaitUntil& SetTime(CCommandWaitUntil& line, int nHour, int nMinute, int nSecond)
{
    line.m_nHour = nHour;
    line.m_nMinute = nMinute;
    line.m_nSecond = nSecond;
    return line;
}

// With an early start of 1500 ms the target falls on the whole second 09:59:58, so the status
// shows 8 seconds from 09:59:50. The line still leaves at 8500 ms and not at 8000: the remaining
// half second is waited out as well.
TEST_F(ClockCommandsTest, WaitUntilEndsAtItsTimeLessTheEarlyStart)
{
    struct CASE
    {
        int32_t nEarlyStartMs;
        const char* status;
        int nExpectedMs; // after 09:59:50.000
    };
    for (const CASE& c : {CASE{0, "Time Remaining: 00:00:10", 10000}, CASE{1500, "Time Remaining: 00:00:08", 8500},
                          CASE{1000, "Time Remaining: 00:00:09", 9000},
                          CASE{-500, "Time Remaining: 00:00:10", 10000}}) // a negative setting counts as 0
    {
        nEarlyStartMs = c.nEarlyStartMs;
        SetTime(PutLine<CCommandWaitUntil>(0, kTypeWaitUntil), 10, 0, 0);
        StartAt(0, At(9, 59, 50));
        // The clock doesn't move here, so StepUntilAdvanced still counts from the start time.
        Playlist().Step();
        EXPECT_EQ(Status(0), c.status);
        EXPECT_EQ(StepUntilAdvanced(0, 20000), c.nExpectedMs) << c.nEarlyStartMs;
        EXPECT_EQ(Status(0), "");
        Playlist().Stop();
    }
}

TEST_F(ClockCommandsTest, WaitUntilForAPastTimeEndsAtOnceAndTheEndOfDayCoversTheSmallHours)
{
    struct CASE
    {
        int nHour, nMinute, nSecond;
        CTime start;
        bool bWaits;
    };
    // A time already past isn't taken as tomorrow's: 09:00 started at 10:00 ends at once. 23:59:59
    // is special, since until 02:00 it means the night just gone. The pair 01:59:59 and 02:00:00
    // marks that border exactly.
    const std::vector<CASE> cases = {
        {9, 0, 0, At(10, 0, 0), false},   {23, 59, 59, At(0, 30, 0), false},
        {23, 59, 59, At(1, 59, 59), false}, {23, 59, 59, At(2, 0, 0), true},
        {23, 59, 59, At(22, 0, 0), true},
    };
    for (const CASE& c : cases)
    {
        SetTime(PutLine<CCommandWaitUntil>(0, kTypeWaitUntil), c.nHour, c.nMinute, c.nSecond);
        StartAt(0, c.start);
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand == 0, c.bWaits) << c.start.GetHour() << ":" << c.start.GetMinute();
        Playlist().Stop();
    }
    // 23:59:59 started at 22:00 ends at 23:59:59.
    StartAt(0, At(23, 59, 58));
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    // Only the wall clock is moved, not the ticks, so the line has to be ending on the time of
    // day.
    clock.now = At(23, 59, 59);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
}

TEST_F(ClockCommandsTest, WaitUntilDoesNotStartEarlyOnTheDayTheClocksChange)
{
    // CTime converts through the process's local zone, so the zone must be in place before the
    // dates below are made.
    ScopedTimeZone berlin("Europe/Berlin");
    nEarlyStartMs = 1500;
    auto& line = SetTime(PutLine<CCommandWaitUntil>(0, kTypeWaitUntil), 2, 0, 0);
    StartAt(0, CTime(2025, 10, 26, 0, 30, 0)); // last Sunday of October
    Playlist().Step();
    // 02:00 comes twice that night; either is the line's own time, not moved.
    EXPECT_EQ(std::make_tuple(line.m_Target.GetHour(), line.m_Target.GetMinute(), line.m_Target.GetSecond()),
              std::make_tuple(2, 0, 0));
    // Taking 1.5 seconds off a time that comes twice, or not at all, could land an hour away, so
    // the early start is left out for the whole day of a change.
    EXPECT_EQ(line.m_bEarlyStartApplied, 0);
    Playlist().Stop();

    StartAt(0, CTime(2025, 10, 19, 0, 30, 0)); // a week before
    Playlist().Step();
    // The control case: on an ordinary Sunday the same line does move, from 02:00:00 less 1.5
    // seconds to the whole second 01:59:58.
    EXPECT_EQ(line.m_Target, CTime(2025, 10, 19, 1, 59, 58));
    EXPECT_EQ(line.m_bEarlyStartApplied, 1);
    Playlist().Stop();

    StartAt(0, CTime(2025, 3, 30, 0, 30, 0)); // and the spring change
    Playlist().Step();
    // Only the flag is checked, because 02:00 doesn't exist that night: the clock goes from 02:00
    // to 03:00.
    EXPECT_EQ(line.m_bEarlyStartApplied, 0);
}

// Also where the clocks change at midnight, so that the day's midnight is missing or comes twice.
TEST_F(ClockCommandsTest, TheDaysTheClocksChangeAreFoundInEveryZone)
{
    struct CASE
    {
        const char* zone;
        int nYear, nMonth, nDay;
        bool bChangeDay;
    };
    // In Havana midnight is skipped in March and comes twice in November. Santiago's autumn change
    // goes from 24:00 back to 23:00, so it belongs to 5 April and not to the 6th. The neighbouring
    // days are listed to catch an answer that is one day off.
    const std::vector<CASE> cases = {
        {"Europe/Berlin", 2025, 10, 26, true},    {"Europe/Berlin", 2025, 10, 25, false},
        {"America/New_York", 2025, 3, 9, true},   {"America/Havana", 2025, 3, 9, true},
        {"America/Havana", 2025, 11, 2, true},    {"America/Havana", 2025, 3, 8, false},
        {"America/Havana", 2025, 11, 1, false},   {"America/Havana", 2025, 11, 3, false},
        {"America/Santiago", 2025, 9, 7, true},   {"America/Santiago", 2025, 9, 6, false},
        {"America/Santiago", 2025, 4, 5, true},   {"Asia/Beirut", 2025, 3, 30, true},
        {"Asia/Beirut", 2025, 3, 29, false},
    };
    for (const CASE& c : cases)
    {
        ScopedTimeZone zone(c.zone);
        // Hours before, during and after a change must give the same answer, since the question is
        // about the day and not the moment.
        for (int nHour : {2, 12, 23})
        {
            const CTime when(c.nYear, c.nMonth, c.nDay, nHour, 30, 0);
            // 02:30 doesn't exist on some of these days and is shifted when the time is made. This
            // makes sure that the shift stayed within the day.
            ASSERT_EQ(when.GetDay(), c.nDay);
            EXPECT_EQ(IsOffsetChangeDay(when), c.bChangeDay) << c.zone << " " << c.nMonth << "-" << c.nDay << " "
                                                             << nHour;
        }
    }

    ScopedTimeZone havana("America/Havana");
    nEarlyStartMs = 1500;
    auto& line = SetTime(PutLine<CCommandWaitUntil>(0, kTypeWaitUntil), 12, 0, 0);
    // Both the start and the noon target lie hours after the change at midnight, and the day still
    // counts.
    StartAt(0, CTime(2025, 3, 9, 10, 0, 0));
    Playlist().Step();
    EXPECT_EQ(line.m_bEarlyStartApplied, 0) << "the wait is not moved on the day the clocks change";
}

TEST_F(ClockCommandsTest, WaitUntilColumnsAndHourShift)
{
    auto& line = SetTime(PutLine<CCommandWaitUntil>(2, kTypeWaitUntil), 22, 15, 30);
    line.m_strDescription = "top of news";
    bool bHide = true;
    services.pHideLogicParameters = &bHide;
    EXPECT_EQ(Parameters(2), "22:15:30") << "shown even with logic parameters hidden";
    std::string text;
    line.GetDescription(text, 2);
    EXPECT_EQ(text, "top of news");
    // Milliseconds since midnight: 80130 seconds give 80130000.
    EXPECT_EQ(line.GetEndTime(2), (22 * 3600 + 15 * 60 + 30) * 1000LL);
    EXPECT_EQ(line.ResetTimes(), 0);
    // The hour is held at the ends of the day and doesn't wrap: 22 + 3 stops at 23, and 23 - 30
    // stops at 0. A Set Clock line wraps instead.
    line.ShiftHours(3);
    EXPECT_EQ(line.m_nHour, 23);
    line.ShiftHours(-30);
    EXPECT_EQ(line.m_nHour, 0);
}

TEST_F(ClockCommandsTest, DelayForWaitsItsLengthOnlyInsideItsWindow)
{
    struct CASE
    {
        CTime start;
        int nAfterHour, nBeforeHour;
        int nExpectedMs;
        // Last in the struct and with defaults, so that only the rows with an After time of
        // 23:59:59 have to give them.
        int nAfterMinute = 0, nAfterSecond = 0;
    };
    const std::vector<CASE> cases = {
        {At(10, 0, 0), 8, 9, 50},     // outside the window: on at the first step after the start
        {At(8, 30, 0), 8, 9, 10000},  // inside: ten seconds, on in the step that reaches them
        {At(10, 0, 0), 9, 9, 10000},  // After equal to Before: the window is ignored
        {At(10, 0, 0), 0, 0, 10000},  // no window
        // If After 23:59:59 takes the small hours as after it: done at once until 02:00.
        {At(0, 30, 0), 23, 0, 0, 59, 59},
        {At(2, 0, 0), 23, 0, 10000, 59, 59},
    };
    for (const CASE& c : cases)
    {
        // A new line for each case, so no window from the case before is left in it.
        auto& line = PutLine<CCommandDelayFor>(0, kTypeDelayFor);
        line.m_times.nSeconds = 10;
        line.m_times.nAfterHour = c.nAfterHour;
        line.m_times.nAfterMinute = c.nAfterMinute;
        line.m_times.nAfterSecond = c.nAfterSecond;
        line.m_times.nBeforeHour = c.nBeforeHour;
        StartAt(0, c.start);
        EXPECT_EQ(StepUntilAdvanced(0, 20000), c.nExpectedMs) << c.start.GetHour() << " " << c.nAfterHour;
        Playlist().Stop();
    }
}

TEST_F(ClockCommandsTest, DelayForShowsItsCountdownLengthAndWindow)
{
    // A delay has no time of its own: its end is the end of the line above plus its length, here
    // 60500 ms for one minute and 50 hundredths.
    Put(0, kTypeComment);
    auto& line = PutLine<CCommandDelayFor>(1, kTypeDelayFor);
    line.m_times.nMinutes = 1;
    line.m_times.nHundredths = 50;
    EXPECT_EQ(Parameters(1), "00:01:00.50");
    EXPECT_EQ(line.GetEndTime(1), Playlist().GetLine(0)->GetEndTime(0) + 60500);
    StartAt(1, At(12, 0, 0));
    Playlist().Step();
    // 60500 ms less 250 ms leaves 60250, shown as 00:01:00.25. The step after the advance lets the
    // line take in the new tick.
    clock.Advance(250);
    Playlist().Step();
    EXPECT_EQ(Status(1), "Time Remaining: 00:01:00.25");
    EXPECT_EQ(line.GetTimeRemainingMS(), 60250);

    line.m_times.nAfterHour = 8;
    line.m_times.nBeforeHour = 9;
    line.m_times.nBeforeMinute = 30;
    // The window appears in the column once After and Before differ; the check above, with both at
    // zero, shows the length alone.
    EXPECT_EQ(Parameters(1), "00:01:00.50 After 08:00:00 and Before 09:30:00");
    // Both hours stop at 0 (8 - 9 and 9 - 9), and the two ends are shifted separately.
    line.ShiftHours(-9);
    EXPECT_EQ(line.m_times.nAfterHour, 0);
    EXPECT_EQ(line.m_times.nBeforeHour, 0);
    bool bHide = true;
    services.pHideLogicParameters = &bHide;
    // Unlike Wait Until, this line does obey the setting that hides logic parameters.
    EXPECT_EQ(Parameters(1), "");
}

TEST_F(ClockCommandsTest, OneHotKeyPressReleasesEveryWaitingDeckAndAnOldPressIsForgotten)
{
    // Built on the same services, so both decks read the same press counter.
    CPlaylist other(services);
    Put(0, kTypeWaitForHotKey);
    other.ReplaceLine(0, CreatePlaylistCommand(kTypeWaitForHotKey));
    // The count is already 1 when the lines begin to wait, so only a later change of it may
    // release them.
    ++nHotKey; // pressed while nothing waited
    StartAt(0, At(12, 0, 0));
    other.Start();
    for (int n = 0; n < 3; ++n)
    {
        Playlist().Step();
        other.Step();
    }
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    EXPECT_EQ(other.m_nCurrentCommand, 0);
    EXPECT_EQ(Status(0), "Waiting for Alt-F3 to be pressed.");

    // One increment serves both decks: the first to step past its line must not use up the press
    // for the second.
    ++nHotKey; // Alt+F3
    Playlist().Step();
    other.Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
    EXPECT_EQ(other.m_nCurrentCommand, 1);
    EXPECT_EQ(Parameters(0), "") << "no window";
}

// A deck released by a press and reaching its next Wait For Hot Key at once does not hold back
// another deck that the same press released.
TEST_F(ClockCommandsTest, OneHotKeyPressReleasesADeckWhoseOtherDeckWaitsAgainAtOnce)
{
    CPlaylist other(services);
    Put(0, kTypeWaitForHotKey);
    Put(1, kTypeWaitForHotKey);
    other.ReplaceLine(0, CreatePlaylistCommand(kTypeWaitForHotKey));
    StartAt(0, At(12, 0, 0));
    other.Start();
    // One step for each deck, so that both are already waiting when the key is pressed.
    Playlist().Step();
    other.Step();

    ++nHotKey; // Alt+F3
    Playlist().Step();
    Playlist().Step();
    ASSERT_EQ(Playlist().m_nCurrentCommand, 1) << "the second line waits for a press of its own";
    other.Step();
    EXPECT_EQ(other.m_nCurrentCommand, 1) << "the press also released the other deck";
    // A further step shows that the old press doesn't reach the second line late either.
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
    ++nHotKey;
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2);
}

TEST_F(ClockCommandsTest, HotKeyWindowOverMidnightHoldsPressesThenJumps)
{
    AttachView();
    auto& line = PutLine<CCommandWaitForHotKey>(10, kTypeWaitForHotKey);
    line.m_settings.bObeyWindow = 1;
    line.m_settings.nNotBeforeHour = 23;
    line.m_settings.nIfAfterMinute = 30;
    line.m_settings.nGotoLine = 4;
    EXPECT_EQ(Parameters(10), "Not before 23:00:00. If after 00:30:00 then goto 5.");

    StartAt(10, At(22, 0, 0));
    Playlist().Step();
    // Pressed at 22:00, ahead of the window. The line keeps waiting but doesn't lose the press,
    // and leaves without another one at 23:00:01.
    ++nHotKey;
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 10) << "no press is taken before 23:00";
    EXPECT_EQ(Status(10), "Waiting for BEFORE time to expire.");
    clock.now = At(23, 0, 1);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 11) << "the press made early counts once the window opens";
    Playlist().Stop();

    // One start on each side of midnight. Both lie inside 23:00 to 00:30, although 00:15 is the
    // smaller number, so the window can't be tested as a plain range.
    for (const CTime& start : {At(23, 30, 0), At(0, 15, 0)})
    {
        StartAt(10, start);
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand, 10) << start.GetHour();
        EXPECT_EQ(Status(10), "Waiting for Alt-F3 to be pressed.");
        ++nHotKey;
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand, 11) << start.GetHour();
        Playlist().Stop();
    }

    StartAt(10, At(0, 45, 0));
    // Past the window the jump comes in the first step, without a key press.
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 4) << "after the window: the fifth line";
    const std::vector<std::string> log = view.LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Time is after 00:30:00 time. Going to line 4"), std::string::npos) << log.back();
}

// The same rules for a window that doesn't cross midnight, 10:00 to 11:00, with one start before
// it, one inside and one after.
TEST_F(ClockCommandsTest, HotKeyDaytimeWindowHoldsPressesThenJumps)
{
    AttachView();
    auto& line = PutLine<CCommandWaitForHotKey>(10, kTypeWaitForHotKey);
    line.m_settings.bObeyWindow = 1;
    line.m_settings.nNotBeforeHour = 10;
    line.m_settings.nIfAfterHour = 11;
    line.m_settings.nGotoLine = 6; // "Goto Line" 7 in the editor

    StartAt(10, At(9, 0, 0));
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 10);
    EXPECT_EQ(Status(10), "Waiting for BEFORE time to expire.");
    Playlist().Stop();

    StartAt(10, At(10, 30, 0));
    Playlist().Step();
    EXPECT_EQ(Status(10), "Waiting for Alt-F3 to be pressed.");
    ++nHotKey;
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 11) << "a press inside the window releases the line";
    Playlist().Stop();

    // After the end of the window the line jumps to its stored target 6 without waiting for a key.
    StartAt(10, At(11, 30, 0));
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 6) << "after the window: the seventh line";
    const std::vector<std::string> log = view.LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Time is after 11:00:00 time. Going to line 6"), std::string::npos) << log.back();
}

TEST_F(ClockCommandsTest, HotKeyGotoLineMovesWithTheLines)
{
    auto& line = PutLine<CCommandWaitForHotKey>(0, kTypeWaitForHotKey);
    line.m_settings.nGotoLine = 5;
    // The first argument is where the move begins and the second is by how much. A target at or
    // behind that point moves along, so 5 becomes 6; with the move beginning at 7, the target 6
    // stays. Large moves are held to the first and last line of the playlist.
    line.OnLinesMoved(5, 1);
    EXPECT_EQ(line.m_settings.nGotoLine, 6);
    line.OnLinesMoved(7, 1);
    EXPECT_EQ(line.m_settings.nGotoLine, 6);
    line.OnLinesMoved(0, 5000);
    EXPECT_EQ(line.m_settings.nGotoLine, kPlaylistLines - 1);
    line.OnLinesMoved(0, -5000);
    EXPECT_EQ(line.m_settings.nGotoLine, 0);
}

TEST_F(ClockCommandsTest, SetClockReplacesTheTimeOfDayWithinItsLimit)
{
    AttachView();
    struct CASE
    {
        int nHour, nMinute, nSecond;
        int32_t nMaxChange;
        CTime now;
        bool bSets;
        CTime expected;
    };
    // The limit is in minutes: 3:20 off passes a limit of 5, 6:00 off doesn't, and 0 means no
    // limit, so over four hours is accepted. In the last row midnight lies 20 seconds ahead of the
    // target's day change, and the new time falls on 11 March.
    const std::vector<CASE> cases = {
        {10, 0, 0, 5, At(10, 3, 20), true, At(10, 0, 0)},
        {10, 0, 0, 5, At(10, 6, 0), false, {}},
        {10, 0, 0, 0, At(14, 6, 0), true, At(10, 0, 0)},
        // Across midnight the nearer day is meant: 31 seconds back, not a day forward.
        {23, 59, 59, 5, At(0, 0, 30), true, CTime(2025, 3, 9, 23, 59, 59)},
        {23, 59, 59, 0, At(0, 0, 30), true, CTime(2025, 3, 9, 23, 59, 59)},
        {0, 0, 10, 1, At(23, 59, 50), true, CTime(2025, 3, 11, 0, 0, 10)},
    };
    for (const CASE& c : cases)
    {
        auto& line = PutLine<CCommandSetClock>(0, kTypeSetClock);
        line.m_nHour = c.nHour;
        line.m_nMinute = c.nMinute;
        line.m_nSecond = c.nSecond;
        line.m_nMaxChange = c.nMaxChange;
        // The setter collects calls over the whole test, so the list is emptied before each case.
        setter.calls.clear();
        StartAt(0, c.now);
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand, 1) << "the line finishes in one step";
        // An assertion and not an expectation, because the next check reads the first entry.
        ASSERT_EQ(setter.calls.size(), c.bSets ? 1u : 0u) << c.now.GetHour() << ":" << c.now.GetMinute();
        if (c.bSets)
        {
            EXPECT_EQ(setter.calls[0], c.expected) << c.now.GetHour() << ":" << c.now.GetMinute();
        }
        Playlist().Stop();
    }

    setter.bRefuse = true;
    PutLine<CCommandSetClock>(0, kTypeSetClock).m_nHour = 10;
    StartAt(0, At(10, 1, 0));
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1) << "a refused change still moves on";
    const std::vector<std::string> log = view.LogLines();
    ASSERT_FALSE(log.empty());
    // The setter's own error text has to reach the log, since the playlist goes on to the next
    // line as if the change had worked.
    EXPECT_NE(log.back().find("Set Clock could not set the clock: Interactive authentication required."),
              std::string::npos)
        << log.back();
}

// On the nights the clocks change, the clock moves by the difference that was checked against
// the limit, never by the hour that comes twice or is skipped.
TEST_F(ClockCommandsTest, SetClockMovesByTheCheckedDifferenceOnTheNightsTheClocksChange)
{
    ScopedTimeZone berlin("Europe/Berlin");
    struct CASE
    {
        const char* name;
        CTime now;
        int nHour, nMinute, nSecond;
        int64_t nExpectedShift;
    };
    // The cases add elapsed seconds to a time that is unique that night. 02:00:20 given directly
    // would be ambiguous in autumn, whereas two hours after 00:00:20 is the first one and three
    // hours after is the second.
    const CTime autumnMidnight(2025, 10, 26, 0, 0, 20);   // 00:00:20 CEST; 03:00 CEST is 02:00 CET
    const CTime springMidnight(2025, 3, 30, 1, 0, 10);    // 01:00:10 CET; 02:00 CET is 03:00 CEST
    const std::vector<CASE> cases = {
        {"first 02:00:20 (CEST)", autumnMidnight + 2 * 3600, 2, 0, 0, -20},
        {"second 02:00:20 (CET)", autumnMidnight + 3 * 3600, 2, 0, 0, -20},
        {"03:00:10 CEST, line in the skipped hour", springMidnight + 3600, 2, 59, 59, -11},
    };
    for (const CASE& c : cases)
    {
        auto& line = PutLine<CCommandSetClock>(0, kTypeSetClock);
        line.m_nHour = c.nHour;
        line.m_nMinute = c.nMinute;
        line.m_nSecond = c.nSecond;
        line.m_nMaxChange = 5;
        setter.calls.clear();
        StartAt(0, c.now);
        Playlist().Step();
        ASSERT_EQ(setter.calls.size(), 1u) << c.name;
        // Compares the distance moved and not the clock reading, which would look the same in
        // either of the two hours. In the spring case 03:00:10 to 02:59:59 is 11 seconds back on
        // the clock face, although 02:59:59 doesn't exist that night.
        EXPECT_EQ(setter.calls[0] - c.now, c.nExpectedShift) << c.name;
        Playlist().Stop();
    }
}

TEST_F(ClockCommandsTest, SetClockColumnsAndHourShiftWrapAroundMidnight)
{
    auto& line = PutLine<CCommandSetClock>(0, kTypeSetClock);
    line.m_nMinute = 30;
    bool bHide = true;
    services.pHideLogicParameters = &bHide;
    EXPECT_EQ(Parameters(0), "00:30:00");
    // Here the hour wraps: 0 - 1 gives 23, and 23 + 2 gives 1. The end time is then 90 minutes
    // after midnight, 5400000 ms.
    line.ShiftHours(-1);
    EXPECT_EQ(Parameters(0), "23:30:00");
    line.ShiftHours(2);
    EXPECT_EQ(Parameters(0), "01:30:00");
    EXPECT_EQ(line.GetEndTime(0), 5400000);
}

// Each class reads and writes its records at the offsets and tags of the file layouts.
TEST_F(ClockCommandsTest, RecordsHoldEachFieldAtItsOffsetAndTag)
{
    // Nineteen characters is the longest description that fits the old record; the check at the
    // end shows that twenty don't.
    const std::string description = "nineteen characters";
    // The values differ from field to field, so two swapped fields would show up. The two zeros
    // are fields of the struct that have no place in either record and must come back as 0.
    const CCommandDelayFor::TIMES delayTimes = {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 0};
    // The zeros at the fifth and ninth place are left out of the old record's list, at offsets 12
    // and 20, but have tags 4 and 8 of their own in the tagged one.
    const CCommandWaitForHotKey::SETTINGS hotKeySettings = {1, 10, 11, 12, 0, 13, 14, 15, 0, 2345};
    // Each entry gives the same line in both layouts. Old records place 16-bit values by byte
    // offset, with the description behind them: four words end at 8, and the fourteen of Delay For
    // end at 28. Tagged records number the fields, so the repeated length isn't needed there.
    const std::vector<RECORD_FIXTURE> fixtures = {
        {"Wait Until", kTypeWaitUntil,
         OldRecord({{0, 13}, {2, 14}, {4, 15}, {6, 16}}, 8, description),
         TaggedRecord(kTypeWaitUntil,
                      {WordItem(0, 13), WordItem(1, 14), WordItem(2, 15), WordItem(3, 16), TextItem(4, description)}),
         [&](CPlaylistCommand& command) {
             auto& line = static_cast<CCommandWaitUntil&>(command);
             EXPECT_EQ(std::tie(line.m_nHour, line.m_nMinute, line.m_nSecond, line.m_nHundredths),
                       std::make_tuple(13, 14, 15, 16));
             EXPECT_EQ(line.m_strDescription, description);
         }},
        {"Delay For", kTypeDelayFor,
         // The length is written twice, at 0 and again at 8.
         OldRecord({{0, 1}, {2, 2}, {4, 3}, {6, 4}, {8, 1}, {10, 2}, {12, 3}, {14, 4},
                    {16, 5}, {18, 6}, {20, 7}, {22, 8}, {24, 9}, {26, 10}},
                   28, description),
         TaggedRecord(kTypeDelayFor, {WordItem(0, 1), WordItem(1, 2), WordItem(2, 3), WordItem(3, 4), WordItem(4, 5),
                                      WordItem(5, 6), WordItem(6, 7), WordItem(7, 8), WordItem(8, 9), WordItem(9, 10),
                                      TextItem(10, description)}),
         [&](CPlaylistCommand& command) {
             auto& line = static_cast<CCommandDelayFor&>(command);
             EXPECT_EQ(line.m_times, delayTimes);
             EXPECT_EQ(line.m_strDescription, description);
         }},
        {"Wait For Hot Key", kTypeWaitForHotKey,
         OldRecord({{4, 1}, {6, 10}, {8, 11}, {10, 12}, {14, 13}, {16, 14}, {18, 15}, {22, 2345}}),
         TaggedRecord(kTypeWaitForHotKey, {WordItem(0, 1), WordItem(1, 10), WordItem(2, 11), WordItem(3, 12),
                                           WordItem(4, 0), WordItem(5, 13), WordItem(6, 14), WordItem(7, 15),
                                           WordItem(8, 0), WordItem(9, 2345)}),
         [&](CPlaylistCommand& command) {
             EXPECT_EQ(static_cast<CCommandWaitForHotKey&>(command).m_settings, hotKeySettings);
         }},
        {"Set Clock", kTypeSetClock,
         OldRecord({{0, 4}, {2, 5}, {4, 6}, {6, 9999}}),
         TaggedRecord(kTypeSetClock, {WordItem(0, 4), WordItem(1, 5), WordItem(2, 6), IntItem(3, 9999)}),
         [](CPlaylistCommand& command) {
             // The largest change is the one number here stored as an int item in the tagged
             // record; the old record gives it offset 6, next to the time.
             auto& line = static_cast<CCommandSetClock&>(command);
             EXPECT_EQ(std::tie(line.m_nHour, line.m_nMinute, line.m_nSecond, line.m_nMaxChange),
                       std::make_tuple(4, 5, 6, 9999));
         }},
    };
    for (const RECORD_FIXTURE& fixture : fixtures)
        CheckRecordFixture(fixture);

    CCommandWaitUntil longDescription;
    longDescription.m_strDescription = std::string(20, 'x');
    EXPECT_FALSE(longDescription.FitsOldRecord()) << "a legacy reader would cut it";
}

} // namespace
