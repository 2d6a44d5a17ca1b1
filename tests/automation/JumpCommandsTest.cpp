/*
 * Drives the playlist commands that change which line runs next, on a deck with a fake clock and
 * fake input channels. Tests place a command on a line, step the deck and compare the resulting
 * current line with the expected one; others feed the command's editor dialog or its stored record
 * directly. Lines are numbered from 0 in the code and from 1 in texts and editors, so a target of
 * 30 reads as 31. The If commands share one rule: a condition that holds continues on the next
 * line, and one that fails jumps to the target.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCalendarCommandDlg.h"
#include "automation/commands/CCommandGoSub.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandGotoDlg.h"
#include "automation/commands/CCommandIf.h"
#include "automation/commands/CCommandIfDay.h"
#include "automation/commands/CCommandIfDlg.h"
#include "automation/commands/CCommandIfMonth.h"
#include "automation/commands/CCommandIfYear.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandLabelDlg.h"
#include "automation/commands/CCommandSegue.h"
#include "automation/commands/CommandTypes.h"

namespace
{

class JumpCommandsTest : public PlaylistFixture
{
protected:
    // Stands in for the modal editor: a command's Edit lands in this hook, which records message
    // box texts, lets fillEditor alter the dialog as a user would, and answers with OnOK. Without
    // a fillEditor the dialog is confirmed as it opened. The message hook is set first so that
    // refusals raised by OnOK are caught.
    JumpCommandsTest()
    {
        services.pInputChannels = &channels;
        services.RunEditor = [this](CCommandDlg& dialog) {
            dialog.MessageBox = [this](const std::string& text, const std::string&) { messages.push_back(text); };
            if (fillEditor)
                fillEditor(dialog);
            return dialog.OnOK();
        };
    }

    // The cast is unchecked, so nType has to be the type constant that belongs to T; a mismatched
    // pair compiles and then reads the wrong object.
    template <typename T>
    T& PutLine(int nLine, int nType)
    {
        return static_cast<T&>(Put(nLine, nType));
    }

    // Runs the line at nLine once as the current line of a running deck; returns the line after.
    int RunLineAt(int nLine)
    {
        Playlist().m_nCurrentCommand = nLine;
        Playlist().Start();
        Playlist().Step();
        return Playlist().m_nCurrentCommand;
    }

    CCommandIf& PutIf(int nLine, CCommandIf::SETTINGS settings)
    {
        auto& line = PutLine<CCommandIf>(nLine, kTypeIf);
        line.m_settings = settings;
        return line;
    }

    // Leaves nMode at its default, so these tests rely on a default SETTINGS being a time-of-day
    // test.
    static CCommandIf::SETTINGS TimeTest(bool bAfter, int h, int m, int s, int nTarget, bool bHourIndependent = false)
    {
        CCommandIf::SETTINGS settings;
        settings.bAfter = bAfter;
        settings.nHour = h;
        settings.nMinute = m;
        settings.nSecond = s;
        settings.nTarget = nTarget;
        settings.bHourIndependent = bHourIndependent;
        return settings;
    }

    FakeInputChannels channels;
    // Set by a test before it calls Edit; it must cast the dialog to the class that the edited
    // command really opens.
    std::function<void(CCommandDlg&)> fillEditor;
    std::vector<std::string> messages;
};

// Nested calls unwind last in, first out: 9 jumps to 100 and stacks 10, 100 jumps to 200 and
// stacks 101, then the two ReturnSubs pop 101 and 10. What is stacked is the line after the GoSub,
// so a return does not run the GoSub again.
TEST_F(JumpCommandsTest, GoSubAndReturnSubComeBackInReverseOrder)
{
    PutLine<CCommandGoSub>(9, kTypeGoSub).m_nTarget = 100;
    PutLine<CCommandGoSub>(100, kTypeGoSub).m_nTarget = 200;
    Put(101, kTypeReturnSub);
    Put(200, kTypeReturnSub);
    Playlist().m_nCurrentCommand = 9;
    Playlist().Start();
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 100);
    EXPECT_EQ(Playlist().m_GoSubStack, std::vector<int>{10});
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 200);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 101);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 10);
    EXPECT_TRUE(Playlist().m_GoSubStack.empty());

    Put(10, kTypeReturnSub);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 11) << "a ReturnSub without a GoSub is a plain line";
}

TEST_F(JumpCommandsTest, AGotoJumpsAndItsTargetMovesWithTheLines)
{
    auto& line = PutLine<CCommandGoto>(3, kTypeGoto);
    line.m_nTarget = 40;
    EXPECT_EQ(RunLineAt(3), 40);
    std::string text;
    line.GetParameters(text, 3);
    EXPECT_EQ(text, "41");

    // A target at or after nFrom shifts by nDelta, while one before it stays: 40 with nFrom 41 is
    // unchanged, 40 with nFrom 40 becomes 41. The result is held within 0 to 2399, so 5 - 10 gives
    // 0 and 2390 + 20 gives 2399.
    const struct
    {
        int nTarget, nFrom, nDelta, nExpected;
    } moves[] = {{40, 10, 1, 41}, {40, 41, 1, 40}, {40, 40, 1, 41}, {5, 0, -10, 0}, {2390, 0, 20, 2399}};
    for (const auto& m : moves)
    {
        line.m_nTarget = m.nTarget;
        line.OnLinesMoved(m.nFrom, m.nDelta);
        EXPECT_EQ(line.m_nTarget, m.nExpected) << m.nTarget << " " << m.nFrom << " " << m.nDelta;
    }
}

TEST_F(JumpCommandsTest, TheGotoEditorRefusesLineZeroAndHoldsTheLastLine)
{
    auto& line = PutLine<CCommandGoto>(0, kTypeGoto);
    line.m_nTarget = 7;
    // Editor numbers start at 1, so "0" names no line. The refusal makes Edit return 0 and must
    // leave the stored target of 7 alone.
    fillEditor = [](CCommandDlg& dialog) { static_cast<CCommandGotoDlg&>(dialog).m_strLine = "0"; };
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"The line number must be equal to or greater than 1."});
    EXPECT_EQ(line.m_nTarget, 7);

    // The stored 7 is shown as "8". A number past the end is not refused like zero but held at the
    // last line, so "5000" is stored as 2399.
    fillEditor = [](CCommandDlg& dialog) {
        auto& goTo = static_cast<CCommandGotoDlg&>(dialog);
        EXPECT_EQ(goTo.m_strLine, "8");
        goTo.m_strLine = "5000";
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_nTarget, 2399);
    EXPECT_EQ(CCommandGoto().m_nTarget, 2399) << "the remembered target";
    EXPECT_EQ(CCommandGoSub().m_nTarget, 0) << "GoSub remembers its own";
    // The remembered target is static and outlives the test, so it is put back to 0 to keep later
    // Goto commands from starting at 2399.
    CCommandGoto::s_nDefaultTarget = 0;
}

TEST_F(JumpCommandsTest, LabelsAndTheirEditor)
{
    // A new label carries the bare prefix "Label: " as its name, which the editor shows as an
    // empty field.
    auto& label = PutLine<CCommandLabel>(4, kTypeLabel);
    EXPECT_EQ(label.m_strName, "Label: ");
    EXPECT_EQ(CCommandLabelDlg(label.m_strName).m_strName, "");

    // The dialog recognises a secondary event by the label's text alone and takes the seconds from
    // its end. The name is then built from the settings and read-only; zero seconds drops the
    // number from it.
    CCommandLabelDlg event("Secondary Event 30");
    EXPECT_TRUE(event.m_bSecondaryEvent);
    EXPECT_EQ(event.m_nSeconds, 30);
    EXPECT_TRUE(event.IsNameReadOnly());
    EXPECT_EQ(event.m_strName, "Secondary Event 30");
    event.OnSecondsChanged(0);
    EXPECT_EQ(event.m_strName, "Secondary Event");

    CCommandLabelDlg plain("News");
    EXPECT_FALSE(plain.m_bSecondaryEvent);
    // Turning the option on replaces the typed name "News" with the generated one.
    plain.OnSecondaryEvent(true);
    EXPECT_EQ(plain.m_strName, "Secondary Event");

    label.m_strName = "Top Of Hour";
    // The search ignores letter case and returns the line index.
    EXPECT_EQ(Playlist().FindLabel("top of hour"), 4);
}

TEST_F(JumpCommandsTest, ALabelEndsARunUntilLabel)
{
    auto& segue = PutLine<CCommandSegue>(0, kTypeSegue);
    segue.m_settings = {false, 0, true, false};
    Put(5, kTypeLabel);
    Playlist().m_bStopAfterLine = 1;
    Playlist().Start();
    // The step limit keeps the test from hanging if the label fails to stop the deck. The expected
    // line is 6, not 5, because the deck moves past the label before it stands still.
    for (int n = 0; n < 20 && Playlist().m_bRunning; ++n)
        Playlist().Step();
    EXPECT_EQ(Playlist().m_bRunning, 0);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 6);
}

TEST_F(JumpCommandsTest, IfByTimeOfDay)
{
    // bJumps is true where the time test fails. Both comparisons are strict, so at exactly
    // 10:00:00 neither "before" nor "after" holds and both jump. For 23:59:59 the first two hours
    // of the next day still count as after it: 0:30:00 and 1:59:59 continue, 2:00:00 jumps. An
    // hour-independent test compares only minutes and seconds, so 14:45:10 is after 30:00 and
    // 14:10:00 is not.
    const struct
    {
        bool bAfter;
        int h, m, s;
        bool bHourIndependent;
        CTime now;
        bool bJumps;
    } cases[] = {
        {false, 10, 0, 0, false, CTime(2025, 3, 10, 9, 59, 59), false},
        {false, 10, 0, 0, false, CTime(2025, 3, 10, 10, 0, 0), true},
        {false, 10, 0, 0, false, CTime(2025, 3, 10, 10, 0, 1), true},
        {true, 10, 0, 0, false, CTime(2025, 3, 10, 10, 0, 0), true},
        {true, 10, 0, 0, false, CTime(2025, 3, 10, 10, 0, 1), false},
        {true, 23, 59, 59, false, CTime(2025, 3, 10, 0, 30, 0), false},
        {true, 23, 59, 59, false, CTime(2025, 3, 10, 1, 59, 59), false},
        {true, 23, 59, 59, false, CTime(2025, 3, 10, 2, 0, 0), true},
        {true, 23, 59, 59, false, CTime(2025, 3, 10, 23, 59, 59), true},
        {false, 23, 59, 59, false, CTime(2025, 3, 10, 0, 30, 0), true},
        {false, 23, 59, 59, false, CTime(2025, 3, 10, 2, 0, 0), false},
        {true, 0, 30, 0, true, CTime(2025, 3, 10, 14, 45, 10), false},
        {true, 0, 30, 0, true, CTime(2025, 3, 10, 14, 10, 0), true},
    };
    for (const auto& c : cases)
    {
        clock.now = c.now;
        PutIf(5, TimeTest(c.bAfter, c.h, c.m, c.s, 20, c.bHourIndependent));
        EXPECT_EQ(RunLineAt(5), c.bJumps ? 20 : 6)
            << (c.bAfter ? "after " : "before ") << c.h << ":" << c.m << ":" << c.s << " at " << c.now.GetHour()
            << ":" << c.now.GetMinute() << ":" << c.now.GetSecond();
        // Each case begins from a stopped deck, since RunLineAt starts it anew.
        Playlist().Stop();
    }
}

// An If whose target is its own line becomes a wait: while the test fails it jumps to itself, and
// once the test holds the deck goes on.
TEST_F(JumpCommandsTest, AnIfOnItsOwnLineHoldsTheDeckUntilItsTimeHasPassed)
{
    AttachView();
    clock.now = CTime(2025, 3, 10, 9, 59, 0);
    auto& line = PutIf(5, TimeTest(true, 10, 0, 0, 5));
    EXPECT_EQ(RunLineAt(5), 5);
    EXPECT_EQ(line.m_bDone, 0);
    // From 9:59:00 to 10:00:00 is 60 seconds, or 60000 ms. The line is still held when that
    // reaches zero, because "after" is strict; it lets go at 10:00:01.
    EXPECT_EQ(line.GetTimeRemainingMS(), 60000);
    clock.now = CTime(2025, 3, 10, 10, 0, 0);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 5);
    clock.now = CTime(2025, 3, 10, 10, 0, 1);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 6);
    // Each Step runs the line again, so counting the entries shows that repeated passes do not log
    // a new start.
    int nStarts = 0;
    for (const std::string& logLine : view.LogLines())
        nStarts += logLine.find("If Time is after 10:00:00") != std::string::npos;
    EXPECT_EQ(nStarts, 1) << "one start entry for the whole wait";
}

TEST_F(JumpCommandsTest, IfByDateAndByChannel)
{
    CCommandIf::SETTINGS onDate;
    onDate.nMode = CCommandIf::kModeDate;
    onDate.nDateComparison = CCommandIf::kDateOn;
    onDate.nYear = 2025;
    onDate.nMonth = 12;
    onDate.nDay = 25;
    onDate.nTarget = 30;
    // The date test covers the whole day: 0:00:01 and 23:59:00 on the 25th both continue, while
    // noon on the day before or after jumps to 30.
    for (const auto& [now, nExpected] : {std::pair{CTime(2025, 12, 25, 0, 0, 1), 6},
                                         std::pair{CTime(2025, 12, 25, 23, 59, 0), 6},
                                         std::pair{CTime(2025, 12, 24, 12, 0, 0), 30},
                                         std::pair{CTime(2025, 12, 26, 12, 0, 0), 30}})
    {
        clock.now = now;
        PutIf(5, onDate);
        EXPECT_EQ(RunLineAt(5), nExpected) << now.GetDay();
        Playlist().Stop();
    }

    CCommandIf::SETTINGS channel;
    channel.nMode = CCommandIf::kModeChannel;
    // Stored channel numbers for inputs begin at 36, so 36 + 2 is the third input, which the
    // channel interface and the parameter text call 3.
    channel.nChannel = 36 + 2;
    channel.bWantHi = 1;
    channel.nTarget = 30;
    auto& line = PutIf(5, channel);
    EXPECT_EQ(RunLineAt(5), 6);
    Playlist().Stop();
    // The line wants Hi and asks whether the input is in the opposite state. With lo[3] false the
    // answer is no and it continued to 6; now the answer is yes and it jumps.
    channels.lo[3] = true;
    EXPECT_EQ(RunLineAt(5), 30);
    EXPECT_EQ(channels.asked.back(), std::make_pair(3, false)) << "input 3 tested for the opposite state";
    std::string text;
    line.GetParameters(text, 5);
    EXPECT_EQ(text, "Channel In3:Alias3 is Hi continue, else goto 31");
}

TEST_F(JumpCommandsTest, IfDayMonthAndYear)
{
    auto& day = PutLine<CCommandIfDay>(5, kTypeIfDay);
    // Day and week must both match. March 3, 2025 is the first Monday and continues; March 10 is a
    // Monday but the second, and September 2 is in the first week but a Tuesday, so both jump.
    day.m_nDayMask = 1 << 1; // Monday
    day.m_weeks = {true, false, false, false, false};
    day.m_bAnyWeek = false;
    day.m_nTarget = 30;
    const struct
    {
        CTime now;
        int nExpected;
    } days[] = {{CTime(2025, 3, 3, 9, 0, 0), 6}, {CTime(2025, 3, 10, 9, 0, 0), 30}, {CTime(2025, 9, 2, 9, 0, 0), 30}};
    for (const auto& c : days)
    {
        clock.now = c.now;
        EXPECT_EQ(RunLineAt(5), c.nExpected) << c.now.GetDay();
        Playlist().Stop();
    }
    std::string text;
    day.GetParameters(text, 5);
    EXPECT_EQ(text, "If today is the first Monday  then continue, else goto 31");

    auto& month = PutLine<CCommandIfMonth>(5, kTypeIfMonth);
    // Bit 0 is January and bit 11 December, so the month number less one gives the bit; June, bit
    // 5, is not set and jumps.
    month.m_nMonthMask = 1 | 1 << 11;
    month.m_nTarget = 30;
    for (const auto& [nMonth, nExpected] : {std::pair{1, 6}, std::pair{12, 6}, std::pair{6, 30}})
    {
        clock.now = CTime(2025, nMonth, 15, 9, 0, 0);
        EXPECT_EQ(RunLineAt(5), nExpected) << nMonth;
        Playlist().Stop();
    }
    month.GetParameters(text, 5);
    EXPECT_EQ(text, "If this month is Jan or Dec  then continue, else goto 31");

    auto& year = PutLine<CCommandIfYear>(5, kTypeIfYear);
    clock.now = CTime(2025, 6, 1, 9, 0, 0);
    // The dialog's four boxes stand for 2025 and the three years after it. GetYears turns the
    // ticked ones into two-digit years, filled from the front with 0 for an unused slot: the first
    // two boxes give 25, 26, 0, 0.
    CCommandIfYearDlg dialog(year.m_years, 2025, 0);
    dialog.m_years = {true, true, false, false};
    year.m_years = dialog.GetYears();
    year.m_nTarget = 30;
    EXPECT_EQ(year.m_years, (std::array<int, 4>{25, 26, 0, 0}));
    year.GetParameters(text, 5);
    EXPECT_EQ(text, "If this year is 2025 or 2026  then continue, else goto 31");
    EXPECT_EQ(RunLineAt(5), 6);
    Playlist().Stop();
    clock.now = CTime(2027, 6, 1, 9, 0, 0);
    EXPECT_EQ(RunLineAt(5), 30);
    // Clearing 2025 moves 26 into the first slot instead of leaving a gap.
    CCommandIfYearDlg later(year.m_years, 2025, 30);
    later.m_years[0] = false;
    EXPECT_EQ(later.GetYears(), (std::array<int, 4>{26, 0, 0, 0}));
}

TEST_F(JumpCommandsTest, IfDayWeeksInTheEditorAndInOldRecords)
{
    // The "any week" box and the five week boxes are kept in step: all five ticked sets it,
    // clearing one unsets it, and ticking it sets all five again.
    CCommandIfDayDlg dialog(0, {true, true, true, true, true}, 0);
    EXPECT_TRUE(dialog.m_bAnyWeek);
    dialog.OnWeek(2, false);
    EXPECT_FALSE(dialog.m_bAnyWeek);
    dialog.OnAnyWeek(true);
    EXPECT_EQ(dialog.m_weeks, (std::array<bool, 5>{true, true, true, true, true}));
    dialog.m_weeks.fill(false);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_TRUE(dialog.m_bAnyWeek) << "no week means every week";

    // Old records keep the week flags inverted; a record setting none means every week.
    RecordBuffer old(52, 0);
    old[0] = 0x02;
    old[4] = 7;
    old[6] = 1;
    old[7] = 0;
    // Bytes 7 to 11 hold the five weeks, so a 0 in byte 7 alone selects just the first week.
    // Reading consumes the whole 52-byte record and moves position past it.
    for (int n = 8; n <= 11; ++n)
        old[static_cast<size_t>(n)] = 1;
    CCommandIfDay line;
    int position = 0;
    line.ReadOldRecord(old, position);
    EXPECT_EQ(position, 52);
    EXPECT_EQ(line.m_weeks, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_FALSE(line.m_bAnyWeek);
    EXPECT_EQ(line.m_nTarget, 7);
    // With every week byte at 1 no week is selected, which is read as any week with all five flags
    // set.
    std::fill(old.begin() + 6, old.begin() + 12, 1);
    position = 0;
    line.ReadOldRecord(old, position);
    EXPECT_TRUE(line.m_bAnyWeek);
    EXPECT_EQ(line.m_weeks, (std::array<bool, 5>{true, true, true, true, true}));
}

TEST_F(JumpCommandsTest, IfRecordsAndHours)
{
    CCommandIf line;
    // Hour 22 is given on purpose: the special hour value in the record takes its place, so it
    // comes back as 0 with the flag set.
    line.m_settings = TimeTest(true, 22, 15, 0, 12, true);
    RecordBuffer old;
    int position = 0;
    line.WriteOldRecord(old, position);
    EXPECT_EQ(old[4], 144) << "an hour-independent time is stored as hour 144";
    CCommandIf read;
    position = 0;
    read.ReadOldRecord(old, position);
    EXPECT_EQ(read.m_settings.bHourIndependent, 1);
    EXPECT_EQ(read.m_settings.nHour, 0);
    EXPECT_EQ(read.m_settings.nTarget, 12);

    // Shifted hours are clamped, not wrapped around midnight: 22 + 3 stops at 23 and 2 - 5 stops
    // at 0.
    for (const auto& [nHour, nShift, nExpected] : {std::tuple{22, 3, 23}, std::tuple{2, -5, 0}})
    {
        line.m_settings.nHour = nHour;
        line.ShiftHours(nShift);
        EXPECT_EQ(line.m_settings.nHour, nExpected);
    }
}

TEST_F(JumpCommandsTest, TheIfEditorChecksTheTargetAndTheChannel)
{
    CCommandIf::SETTINGS settings;
    settings.nMode = CCommandIf::kModeChannel;
    CCommandIfDlg dialog(settings, &channels);
    EXPECT_EQ(dialog.ChannelTexts().size(), 4u);
    EXPECT_TRUE(dialog.IsChannelGroupEnabled());
    EXPECT_FALSE(dialog.IsTimeGroupEnabled());
    // One more than the highest accepted number, 2400, which is index 2399.
    dialog.m_strTarget = "2401";
    EXPECT_FALSE(dialog.OnOK());
    dialog.m_strTarget = "12";
    std::vector<std::string> refusals;
    dialog.MessageBox = [&refusals](const std::string& text, const std::string&) { refusals.push_back(text); };
    // A position of -1 means nothing is selected. It is refused before the channel interface is
    // asked, so confirmed stays empty.
    dialog.m_nChannelPosition = -1;
    EXPECT_FALSE(dialog.OnOK()) << "no input chosen";
    EXPECT_EQ(refusals, std::vector<std::string>{"Please choose an input channel."});
    EXPECT_TRUE(channels.confirmed.empty());
    // Position 2 is confirmed as input 3 and, once available, stored as 36 + 2 = 38. An
    // unavailable input keeps the dialog from closing.
    dialog.m_nChannelPosition = 2;
    channels.bAvailable = false;
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(channels.confirmed, std::vector<int>{3});
    channels.bAvailable = true;
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_settings.nChannel, 38);
    EXPECT_EQ(dialog.m_settings.nTarget, 11);

    dialog.m_settings.nHour = 14;
    // The hour has no meaning in an hour-independent test, so ticking the box resets 14 to 0.
    dialog.OnHourIndependent(true);
    EXPECT_EQ(dialog.m_settings.nHour, 0);
}

} // namespace
