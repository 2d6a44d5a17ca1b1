#include "AutomationTestSupport.h"

#include "automation/CCommandDelayFor.h"
#include "automation/CCommandSetClock.h"
#include "automation/CCommandWaitForHotKey.h"
#include "automation/CCommandWaitUntil.h"
#include "automation/CommandTypes.h"
#include "platform/ClockSetter.h"

#include <cstdlib>
#include <ctime>

namespace
{

// The clock setter as a test sees it: the times it was handed; it refuses when told to.
class RecordingClockSetter : public IClockSetter
{
public:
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

// Runs a test in a named zone of the zone database and puts the previous zone back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* tz = std::getenv("TZ"))
            m_previous = tz, m_bHadZone = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_bHadZone)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_previous;
    bool m_bHadZone = false;
};

// The lines that hold a deck to the clock, stepped on the fixture's fake clock in 50 ms ticks
// as the deck's timer would.
class ClockCommandsTest : public PlaylistFixture
{
protected:
    ClockCommandsTest()
    {
        services.pHotKeyFlag = &nHotKey;
        services.pWaitUntilEarlyStartMs = &nEarlyStartMs;
        services.pClockSetter = &setter;
    }
    ~ClockCommandsTest() override
    {
        CCommandWaitUntil::s_nDefaultHour = 0;
        CCommandSetClock::s_nDefaultMaxChange = 0;
    }

    template <typename T>
    T& PutLine(int nLine, int nType)
    {
        return static_cast<T&>(Put(nLine, nType));
    }

    void StartAt(int nLine, const CTime& when)
    {
        clock.now = when;
        clock.nMsCarry = 0;
        Playlist().m_nCurrentCommand = nLine;
        Playlist().Start();
    }

    // Steps the deck every 50 ms until it leaves the line (at most the limit); returns the
    // milliseconds that passed.
    int StepUntilAdvanced(int nLine, int nLimitMs)
    {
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

    static CTime At(int nHour, int nMinute, int nSecond) { return CTime(2025, 3, 10, nHour, nMinute, nSecond); }

    int nHotKey = 0;
    int32_t nEarlyStartMs = 0;
    RecordingClockSetter setter;
};

CCommandWaitUntil& SetTime(CCommandWaitUntil& line, int nHour, int nMinute, int nSecond)
{
    line.m_nHour = nHour;
    line.m_nMinute = nMinute;
    line.m_nSecond = nSecond;
    return line;
}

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
    clock.now = At(23, 59, 59);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
}

TEST_F(ClockCommandsTest, WaitUntilDoesNotStartEarlyOnTheDayTheClocksChange)
{
    ScopedTimeZone berlin("Europe/Berlin");
    nEarlyStartMs = 1500;
    auto& line = SetTime(PutLine<CCommandWaitUntil>(0, kTypeWaitUntil), 2, 0, 0);
    StartAt(0, CTime(2025, 10, 26, 0, 30, 0)); // last Sunday of October
    Playlist().Step();
    // 02:00 comes twice that night; either is the line's own time, not moved.
    EXPECT_EQ(std::make_tuple(line.m_Target.GetHour(), line.m_Target.GetMinute(), line.m_Target.GetSecond()),
              std::make_tuple(2, 0, 0));
    EXPECT_EQ(line.m_bEarlyStartApplied, 0);
    Playlist().Stop();

    StartAt(0, CTime(2025, 10, 19, 0, 30, 0)); // a week before
    Playlist().Step();
    EXPECT_EQ(line.m_Target, CTime(2025, 10, 19, 1, 59, 58));
    EXPECT_EQ(line.m_bEarlyStartApplied, 1);
    Playlist().Stop();

    StartAt(0, CTime(2025, 3, 30, 0, 30, 0)); // and the spring change
    Playlist().Step();
    EXPECT_EQ(line.m_bEarlyStartApplied, 0);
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
    EXPECT_EQ(line.GetEndTime(2), (22 * 3600 + 15 * 60 + 30) * 1000LL);
    EXPECT_EQ(line.ResetTimes(), 0);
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
    };
    const std::vector<CASE> cases = {
        {At(10, 0, 0), 8, 9, 50},     // outside the window: on at the first step after the start
        {At(8, 30, 0), 8, 9, 10050},  // inside: ten seconds
        {At(10, 0, 0), 9, 9, 10050},  // After equal to Before: the window is ignored
        {At(10, 0, 0), 0, 0, 10050},  // no window
    };
    for (const CASE& c : cases)
    {
        auto& line = PutLine<CCommandDelayFor>(0, kTypeDelayFor);
        line.m_times.nSeconds = 10;
        line.m_times.nAfterHour = c.nAfterHour;
        line.m_times.nBeforeHour = c.nBeforeHour;
        StartAt(0, c.start);
        EXPECT_EQ(StepUntilAdvanced(0, 20000), c.nExpectedMs) << c.start.GetHour() << " " << c.nAfterHour;
        Playlist().Stop();
    }
}

TEST_F(ClockCommandsTest, DelayForShowsItsCountdownLengthAndWindow)
{
    Put(0, kTypeComment);
    auto& line = PutLine<CCommandDelayFor>(1, kTypeDelayFor);
    line.m_times.nMinutes = 1;
    line.m_times.nHundredths = 50;
    EXPECT_EQ(Parameters(1), "00:01:00.50");
    EXPECT_EQ(line.GetEndTime(1), Playlist().GetLine(0)->GetEndTime(0) + 60500);
    StartAt(1, At(12, 0, 0));
    Playlist().Step();
    clock.Advance(250);
    Playlist().Step();
    EXPECT_EQ(Status(1), "Time Remaining: 00:01:00.25");
    EXPECT_EQ(line.GetTimeRemainingMS(), 60250);

    line.m_times.nAfterHour = 8;
    line.m_times.nBeforeHour = 9;
    line.m_times.nBeforeMinute = 30;
    EXPECT_EQ(Parameters(1), "00:01:00.50 After 08:00:00 and Before 09:30:00");
    line.ShiftHours(-9);
    EXPECT_EQ(line.m_times.nAfterHour, 0);
    EXPECT_EQ(line.m_times.nBeforeHour, 0);
    bool bHide = true;
    services.pHideLogicParameters = &bHide;
    EXPECT_EQ(Parameters(1), "");
}

TEST_F(ClockCommandsTest, OneHotKeyPressReleasesEveryWaitingDeckAndAnOldPressIsForgotten)
{
    CPlaylist other(services);
    Put(0, kTypeWaitForHotKey);
    other.ReplaceLine(0, CreatePlaylistCommand(kTypeWaitForHotKey));
    nHotKey = 1; // pressed while nothing waited
    StartAt(0, At(12, 0, 0));
    other.Start();
    for (int n = 0; n < 3; ++n)
    {
        Playlist().Step();
        other.Step();
    }
    EXPECT_EQ(nHotKey, 0) << "cleared by the lines' start";
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    EXPECT_EQ(other.m_nCurrentCommand, 0);
    EXPECT_EQ(Status(0), "Waiting for Alt-F3 to be pressed.");

    nHotKey = 1; // Alt+F3
    Playlist().Step();
    other.Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
    EXPECT_EQ(other.m_nCurrentCommand, 1);
    EXPECT_EQ(Parameters(0), "") << "no window";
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
    nHotKey = 1;
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 10) << "no press is taken before 23:00";
    EXPECT_EQ(Status(10), "Waiting for BEFORE time to expire.");
    clock.now = At(23, 0, 1);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 11) << "the press made early counts once the window opens";
    Playlist().Stop();

    for (const CTime& start : {At(23, 30, 0), At(0, 15, 0)})
    {
        StartAt(10, start);
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand, 10) << start.GetHour();
        EXPECT_EQ(Status(10), "Waiting for Alt-F3 to be pressed.");
        nHotKey = 1;
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand, 11) << start.GetHour();
        Playlist().Stop();
    }

    StartAt(10, At(0, 45, 0));
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 4) << "after the window: the fifth line";
    const std::vector<std::string> log = view.LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Time is after 00:30:00 time. Going to line 4"), std::string::npos) << log.back();
}

TEST_F(ClockCommandsTest, HotKeyGotoLineMovesWithTheLines)
{
    auto& line = PutLine<CCommandWaitForHotKey>(0, kTypeWaitForHotKey);
    line.m_settings.nGotoLine = 5;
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
        setter.calls.clear();
        StartAt(0, c.now);
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand, 1) << "the line finishes in one step";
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
    EXPECT_NE(log.back().find("Set Clock could not set the clock: Interactive authentication required."),
              std::string::npos)
        << log.back();
}

TEST_F(ClockCommandsTest, SetClockColumnsAndHourShiftWrapAroundMidnight)
{
    auto& line = PutLine<CCommandSetClock>(0, kTypeSetClock);
    line.m_nMinute = 30;
    bool bHide = true;
    services.pHideLogicParameters = &bHide;
    EXPECT_EQ(Parameters(0), "00:30:00");
    line.ShiftHours(-1);
    EXPECT_EQ(Parameters(0), "23:30:00");
    line.ShiftHours(2);
    EXPECT_EQ(Parameters(0), "01:30:00");
    EXPECT_EQ(line.GetEndTime(0), 5400000);
}

// Every field of each class survives the legacy record and the tagged one.
TEST_F(ClockCommandsTest, RecordsReadBackInBothLayouts)
{
    auto roundTrip = [](CPlaylistCommand& writer, int nType, bool bLegacy) {
        RecordBuffer record;
        int position = 0;
        if (bLegacy)
        {
            writer.WriteOldRecord(record, position);
            EXPECT_EQ(record.size(), 52u);
            RecordBuffer tagged;
            EXPECT_EQ(ConvertOldCommandRecord(nType, record, tagged), nType);
            record = tagged;
        }
        else
            writer.WriteTaggedRecord(record, position);
        auto copy = CreatePlaylistCommand(nType);
        position = kTaggedFieldHeader;
        copy->ReadTaggedRecord(record, position, nType, static_cast<int>(record.size()));
        return copy;
    };
    for (bool bLegacy : {true, false})
    {
        CCommandWaitUntil waitUntil;
        SetTime(waitUntil, 13, 14, 15).m_nHundredths = 16;
        waitUntil.m_strDescription = "nineteen characters";
        auto waitCopy = roundTrip(waitUntil, kTypeWaitUntil, bLegacy);
        auto& w = static_cast<CCommandWaitUntil&>(*waitCopy);
        EXPECT_EQ(std::tie(w.m_nHour, w.m_nMinute, w.m_nSecond, w.m_nHundredths, w.m_strDescription),
                  std::tie(waitUntil.m_nHour, waitUntil.m_nMinute, waitUntil.m_nSecond, waitUntil.m_nHundredths,
                           waitUntil.m_strDescription));

        CCommandDelayFor delay;
        delay.m_times = {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 0};
        delay.m_strDescription = "a delay";
        auto delayCopy = roundTrip(delay, kTypeDelayFor, bLegacy);
        EXPECT_EQ(static_cast<CCommandDelayFor&>(*delayCopy).m_times, delay.m_times);
        EXPECT_EQ(static_cast<CCommandDelayFor&>(*delayCopy).m_strDescription, "a delay");

        CCommandWaitForHotKey hotKey;
        hotKey.m_settings = {1, 23, 1, 2, 0, 0, 30, 3, 0, 2399};
        auto hotKeyCopy = roundTrip(hotKey, kTypeWaitForHotKey, bLegacy);
        EXPECT_EQ(static_cast<CCommandWaitForHotKey&>(*hotKeyCopy).m_settings, hotKey.m_settings);

        CCommandSetClock setClock;
        setClock.m_nHour = 4;
        setClock.m_nMinute = 5;
        setClock.m_nSecond = 6;
        setClock.m_nMaxChange = 9999;
        auto clockCopy = roundTrip(setClock, kTypeSetClock, bLegacy);
        auto& s = static_cast<CCommandSetClock&>(*clockCopy);
        EXPECT_EQ(std::tie(s.m_nHour, s.m_nMinute, s.m_nSecond, s.m_nMaxChange), std::tie(setClock.m_nHour,
                  setClock.m_nMinute, setClock.m_nSecond, setClock.m_nMaxChange));
    }
    CCommandWaitUntil longDescription;
    longDescription.m_strDescription = std::string(20, 'x');
    EXPECT_FALSE(longDescription.FitsOldRecord()) << "a legacy reader would cut it";
}

} // namespace
