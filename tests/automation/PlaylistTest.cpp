/*
 * Tests the 2400-line automation playlist: edits must keep its length fixed and carry along
 * whatever refers to lines by number, namely the running deck, the GoSub return stack and jump
 * targets. A test takes its playlist and helpers from PlaylistFixture, arranges lines with Put or
 * ReplaceLine, makes an edit or a Step, then reads the playlist's fields. The fixture holds the
 * operator's answer in nAnswer and records what was asked and sent. Deck tests set the current
 * command before calling Start. The two longest tests compare with a second route to the same
 * result, a twin playlist or a plain walk up the lines.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandBeHereAt.h"
#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandDay.h"
#include "automation/commands/CCommandSkip.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"

#include <functional>
#include <utility>

namespace
{

// The question counts lines from 1, so sequence 2400 is the line at index 2399.
constexpr char kInsertWarning[] = "! Warning !\nSequence # 2400 must be deleted to make room for\n"
                                  "your new entry.  Do you want to delete sequence 2400?\n";

// A Label line as the flow commands will have it: its name is its label text.
class TestLabel : public CCommandComment
{
public:
    int GetType() const override { return 20; }
    // The label text is the comment's own text field, which lets SetText name a label through the
    // same cast it uses for comment lines.
    bool GetLabelText(std::string& text) const override
    {
        text = m_strText;
        return true;
    }
};

// A Skip line that counts the times it ran.
class CountingSkip : public CCommandSkip
{
public:
    // The counter is the caller's, held by reference, so the lines made by one factory add to a
    // single total that the test can read.
    explicit CountingSkip(int& nRuns) : m_nRuns(nRuns) {}
    int Process(int nLine) override
    {
        ++m_nRuns;
        return CCommandSkip::Process(nLine);
    }

private:
    int& m_nRuns;
};

class PlaylistTest : public PlaylistFixture
{
protected:
    // The cast is unchecked: the line must already be a CCommandComment or derive from it, as type
    // 62 does, and type 20 once TestLabel is registered. Put such a line first; a fresh Skip line
    // would make this undefined behaviour.
    void SetText(int nLine, const std::string& text)
    {
        static_cast<CCommandComment&>(*Playlist().GetLine(nLine)).m_strText = text;
    }
};

TEST_F(PlaylistTest, ANewPlaylistIsTwentyFourHundredSkipLines)
{
    CPlaylist& playlist = Playlist();
    ASSERT_EQ(playlist.GetLineCount(), 2400);
    for (int n = 0; n < playlist.GetLineCount(); ++n)
    {
        ASSERT_EQ(playlist.GetLine(n)->GetType(), 10) << n;
        // Lines reach their owner through this pointer, so it is checked on the whole list and
        // again after edits that bring in new lines.
        ASSERT_EQ(playlist.GetLine(n)->m_pPlaylist, &playlist) << n;
    }
    EXPECT_EQ(Name(0), "Skip");
    EXPECT_EQ(playlist.m_strName, "New Playlist");
    EXPECT_EQ(playlist.m_nCurrentCommand, 0);
    EXPECT_EQ(playlist.m_bRunning, 0);
    EXPECT_EQ(playlist.m_bLocked, 1);
}

TEST_F(PlaylistTest, InsertingAsksOnlyWhenTheLastLineIsNotASkip)
{
    CPlaylist& playlist = Playlist();
    playlist.InsertLine(2399, 62, true, true);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(playlist.GetLineCount(), 2400);
    EXPECT_EQ(playlist.GetLine(2399)->GetType(), 62);

    // The last line is now type 62, so an insert anywhere has to ask. No and Cancel must both
    // leave the list as it was.
    for (int nAnswerGiven : {kAnswerNo, kAnswerCancel})
    {
        nAnswer = nAnswerGiven;
        playlist.InsertLine(5, 68, true, true);
        EXPECT_EQ(playlist.GetLine(5)->GetType(), 10);
        EXPECT_EQ(playlist.GetLine(2399)->GetType(), 62);
        EXPECT_EQ(playlist.GetLineCount(), 2400);
    }
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], kInsertWarning);

    nAnswer = kAnswerYes;
    // With Yes the type 62 line drops off the end, and the Skip from 2398 slides into 2399.
    playlist.InsertLine(5, 68, true, true);
    EXPECT_EQ(playlist.GetLine(5)->GetType(), 68);
    EXPECT_EQ(playlist.GetLine(2399)->GetType(), 10) << "the old last line made room";
    EXPECT_EQ(playlist.GetLineCount(), 2400);
    playlist.InsertLine(2400, 62, true, true);
    // Two refused inserts and one accepted account for the three questions, so the call at 2400
    // added none.
    EXPECT_EQ(questions.size(), 3u) << "past the end nothing is asked";
}

TEST_F(PlaylistTest, InsertingMovesTheRunningDeckAndTheStack)
{
    CPlaylist& playlist = Playlist();
    // The insert lands on the deck's own line. That line is pushed from 8 to 9 and the deck goes
    // with it, the next line becoming 10. On the stack, 9 moves to 10 while 3, above the insert,
    // stays.
    playlist.m_nCurrentCommand = 8;
    playlist.Start();
    playlist.m_GoSubStack = {3, 9};
    playlist.InsertLine(8, 62, true, true);
    EXPECT_EQ(playlist.m_nCurrentCommand, 9);
    EXPECT_EQ(playlist.m_nNextCommand, 10);
    EXPECT_EQ(playlist.m_GoSubStack, (std::vector<int>{3, 10}));
}

TEST_F(PlaylistTest, ARunOfLinesGoesInAsTheSameLinesInsertedOneAtATime)
{
    // Each case: a playlist with jumps, a Day line and a running deck; a run of three lines (a
    // Goto among them) at line 4 goes in by InsertLines on one playlist and by InsertLine one
    // after another on a twin; the twins must end the same, questions included.
    struct CASE
    {
        const char* name;
        // Filling the end with type 62 decides how many lines that are not Skips the run would
        // push out. From 2398, three inserts answered Yes take out 2399 and 2398, which are
        // filled, and then 2397, a Skip.
        int nLastFilled; // lines from here to the end are not Skips (-1: none)
        std::vector<int> goSubStack;
        int nAnswerGiven;
    };
    const std::vector<CASE> cases = {
        {"room for the run", -1, {}, kAnswerNo},
        {"room for the run, a GoSub pending", -1, {2, 2399}, kAnswerNo},
        {"the last line is not a Skip, the operator says No", 2399, {}, kAnswerNo},
        {"the last two lines are not Skips, the operator says Yes", 2398, {}, kAnswerYes},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> shapes[2];
        std::vector<std::string> asked[2];
        // Twin 0 takes the run through InsertLines and twin 1 takes it line by line; the index
        // also picks the slot in shapes and asked.
        for (int nTwin = 0; nTwin < 2; ++nTwin)
        {
            // Both twins record into the fixture's one list, so it is emptied here and copied to
            // asked before the next twin starts.
            questions.clear();
            nAnswer = c.nAnswerGiven;
            CPlaylist playlist(services);
            // ReplaceLine takes over the new command, so the reference returned is looked up again
            // from the playlist.
            const auto put = [&](int nLine, int nType) -> CPlaylistCommand& {
                playlist.ReplaceLine(nLine, CreatePlaylistCommand(nType));
                return *playlist.GetLine(nLine);
            };
            static_cast<CJumpCommand&>(put(1, kTypeGoto)).m_nTarget = 6;
            static_cast<CCommandDay&>(put(2, kTypeDay)).m_nDay = 3;
            static_cast<CJumpCommand&>(put(8, kTypeGoto)).m_nTarget = 2398;
            if (c.nLastFilled >= 0)
                for (int n = c.nLastFilled; n < 2400; ++n)
                    put(n, 62);
            playlist.m_nCurrentCommand = 5;
            playlist.Start();
            playlist.m_GoSubStack = c.goSubStack;
            // Lines 0..9 have their end times worked out before the insert.
            for (int n = 0; n < 10; ++n)
                playlist.GetLine(n)->GetEndTime(n);
            const std::vector<int> runTypes = {68, kTypeGoto, 62};
            if (nTwin == 0)
            {
                std::vector<std::unique_ptr<CPlaylistCommand>> run;
                for (int nType : runTypes)
                {
                    run.push_back(playlist.MakeLine(nType));
                    // Target 7 lies past the three insert positions. On the other twin the Goto's
                    // own insert at 5 makes it 8 and the next line's insert at 6 makes it 9;
                    // InsertLines must arrive at the same number.
                    if (nType == kTypeGoto)
                        static_cast<CJumpCommand&>(*run.back()).m_nTarget = 7;
                }
                playlist.InsertLines(4, run);
                // The caller's vector must come back empty in the case answered No as well.
                EXPECT_TRUE(run.empty()) << c.name;
            }
            else
                for (size_t i = 0; i < runTypes.size(); ++i)
                {
                    // Going in at 4, 5 and 6 keeps the run in its order.
                    const int nLine = 4 + static_cast<int>(i);
                    // A refused line ends the run, so a No on the first one leaves this twin as it
                    // was.
                    if (!playlist.InsertLine(nLine, runTypes[i], false, true))
                        break;
                    // The run's Goto held 7 before it went in, and its own insert moved that on.
                    if (runTypes[i] == kTypeGoto)
                        static_cast<CJumpCommand&>(*playlist.GetLine(nLine)).m_nTarget = 8;
                }
            std::vector<std::string>& shape = shapes[nTwin];
            for (int n = 0; n < playlist.GetLineCount(); ++n)
            {
                CPlaylistCommand& line = *playlist.GetLine(n);
                ASSERT_EQ(line.m_pPlaylist, &playlist) << c.name << ", line " << n;
                std::string text = std::to_string(n) + ":" + std::to_string(line.GetType());
                if (auto* pJump = dynamic_cast<CJumpCommand*>(&line))
                    text += "->" + std::to_string(pJump->m_nTarget);
                // Zero stands for an end time that is not cached, so this shows which of the times
                // worked out earlier were dropped by the insert.
                text += line.m_n64CachedEndTime == 0 ? " cleared" : " timed";
                // Starting from -1 makes a day that was not filled in show up in the text.
                int nDay = -1;
                line.GetDayAndHour(&nDay, nullptr, n);
                text += " day " + std::to_string(nDay);
                shape.push_back(text);
            }
            shape.push_back("current " + std::to_string(playlist.m_nCurrentCommand) + " next " +
                            std::to_string(playlist.m_nNextCommand));
            for (int nReturn : playlist.m_GoSubStack)
                shape.push_back("return " + std::to_string(nReturn));
            asked[nTwin] = questions;
        }
        EXPECT_EQ(shapes[0], shapes[1]) << c.name;
        EXPECT_EQ(asked[0], asked[1]) << c.name;
    }
}

TEST_F(PlaylistTest, DeletingKeepsTwentyFourHundredLinesAndTheDeckInPlace)
{
    CPlaylist& playlist = Playlist();
    Put(2395, 62);
    // 2390 plus 20 runs to 2410, and the call is refused whole instead of being cut short at the
    // end.
    playlist.DeleteLines(2390, 20);
    EXPECT_EQ(playlist.GetLine(2395)->GetType(), 62) << "a range past the end deletes nothing";

    Put(10, 62);
    SetText(10, "was ten");
    playlist.m_GoSubStack = {5};
    playlist.DeleteLines(0, 10);
    ASSERT_EQ(playlist.GetLineCount(), 2400);
    EXPECT_EQ(playlist.GetLine(0)->GetType(), 62);
    // Ten lines went from above it, so 2395 became 2385.
    EXPECT_EQ(playlist.GetLine(2385)->GetType(), 62);
    EXPECT_EQ(playlist.m_GoSubStack, (std::vector<int>{0}));
    // These are the ten lines that refilled the end; they must belong to the playlist like the old
    // ones.
    for (int n = 2390; n < 2400; ++n)
        EXPECT_EQ(playlist.GetLine(n)->m_pPlaylist, &playlist);

    // A deck at 4 whose next line 5 is deleted keeps going from where the range was.
    playlist.m_nCurrentCommand = 4;
    playlist.Start();
    playlist.DeleteLines(5, 3);
    EXPECT_EQ(playlist.m_nCurrentCommand, 4);
    EXPECT_EQ(playlist.m_nNextCommand, 5);
    // A next line past the range moves up by the number deleted: 20 less 3 is 17.
    playlist.m_nNextCommand = 20;
    playlist.DeleteLines(5, 3);
    EXPECT_EQ(playlist.m_nNextCommand, 17);

    // A GoSub at 4 returning to 5: with 5..7 deleted it returns to 5, not to 2 before itself.
    playlist.m_GoSubStack = {5, 30};
    playlist.DeleteLines(5, 3);
    EXPECT_EQ(playlist.m_GoSubStack, (std::vector<int>{5, 27}));
}

TEST_F(PlaylistTest, MovingALineMovesTheLinesBetween)
{
    CPlaylist& playlist = Playlist();
    Put(2, 62);
    playlist.m_nCurrentCommand = 4;
    playlist.Start();
    // The destination is counted before the line is taken out, so moving down from 2 to 8 lands on
    // 7. The deck at 4 was passed over and moves up to 3; the move back to 0 pushes it down to 4
    // again.
    playlist.MoveLine(2, 8);
    EXPECT_EQ(playlist.GetLine(7)->GetType(), 62);
    EXPECT_EQ(playlist.m_nCurrentCommand, 3);
    playlist.MoveLine(7, 0);
    EXPECT_EQ(playlist.GetLine(0)->GetType(), 62);
    EXPECT_EQ(playlist.m_nCurrentCommand, 4);
}

// The deck's current line names the same line after a move, at either end of the lines passed
// over and when it is the line moved.
TEST_F(PlaylistTest, TheDeckFollowsItsLineThroughAMove)
{
    struct MOVE_CASE
    {
        int nFrom, nTo, nCurrent, nExpected;
    };
    // The first two cases put the deck at the edge of the lines passed over, so it shifts by one.
    // The next two put it just outside, at 8, where it must stay. In the last two the deck's own
    // line moves: 3 to 9 lands on 8, and 9 to 3 lands on 3.
    for (const MOVE_CASE& move : {MOVE_CASE{2, 8, 7, 6}, MOVE_CASE{7, 0, 0, 1}, MOVE_CASE{2, 8, 8, 8},
                                  MOVE_CASE{7, 0, 8, 8}, MOVE_CASE{3, 9, 3, 8}, MOVE_CASE{9, 3, 9, 3}})
    {
        CPlaylist& playlist = Playlist();
        // The cases share one playlist, and the case before left its deck started.
        playlist.Stop();
        // The lines are written afresh for each case because the last move left them out of order;
        // twelve cover the indexes used.
        for (int n = 0; n < 12; ++n)
        {
            Put(n, 62);
            SetText(n, "line " + std::to_string(n));
        }
        playlist.m_nCurrentCommand = move.nCurrent;
        playlist.Start();
        const auto text = [&playlist](int nLine) {
            return static_cast<CCommandComment&>(*playlist.GetLine(nLine)).m_strText;
        };
        // The text is copied before the move, so it identifies the line wherever it ends up.
        const std::string named = text(move.nCurrent);
        playlist.MoveLine(move.nFrom, move.nTo);
        EXPECT_EQ(playlist.m_nCurrentCommand, move.nExpected) << move.nFrom << " to " << move.nTo;
        EXPECT_EQ(text(playlist.m_nCurrentCommand), named);
    }
}

TEST_F(PlaylistTest, LookUpsOfLabelsAndBeHereAtLines)
{
    // The class must be registered before Put makes type 20 lines, or SetText and FindLabel would
    // not be dealing with TestLabel.
    ScopedCommandClass label(20, [](int) { return std::make_unique<TestLabel>(); });
    CPlaylist& playlist = Playlist();
    Put(30, 20);
    SetText(30, "News");
    Put(40, 20);
    SetText(40, "news");
    // Both labels match when case is ignored, and the upper one wins.
    EXPECT_EQ(playlist.FindLabel("NEWS"), 30);
    EXPECT_EQ(playlist.FindLabel("Sport"), -1);

    Put(10, 22);
    Put(20, 34);
    EXPECT_EQ(playlist.FindNextBeHereAt(0), nullptr) << "a ReturnSub ends the search";
    EXPECT_EQ(playlist.FindNextBeHereAt(11), playlist.GetLine(20));
}

TEST_F(PlaylistTest, AnActAsSkipLineIsPassedOverAndTheLastOneStopsTheDeck)
{
    int nRuns = 0;
    ScopedCommandClass counting(10, [&nRuns](int) { return std::make_unique<CountingSkip>(nRuns); });
    skip[10] = true;
    CPlaylist& playlist = Playlist();
    AttachView();
    playlist.m_nCurrentCommand = 2399;
    playlist.Start();
    // The flagged line is the last, so there is nothing to pass on to: Step returns 0, the deck
    // stops and Process is not called.
    EXPECT_EQ(playlist.Step(), 0);
    EXPECT_EQ(nRuns, 0);
    EXPECT_EQ(playlist.m_bRunning, 0);
    EXPECT_FALSE(view.bInsideStep);
    ASSERT_FALSE(view.redraws.empty());
    EXPECT_EQ(view.redraws.back(), std::make_pair(0, 2399));

    // The same lines are used again, so the flag has to be looked up at Step time and not kept
    // from when a line was made.
    skip[10] = false;
    playlist.m_nCurrentCommand = 0;
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1) << "an unflagged Skip runs and moves on in the same tick";
    EXPECT_EQ(nRuns, 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
}

TEST_F(PlaylistTest, AnEditOfAVideoDeckClearsTheServerQueue)
{
    CPlaylist& playlist = Playlist();
    AttachView();
    view.bVideoMode = true;
    playlist.OnEdited(0);
    EXPECT_TRUE(sent.empty()) << "no server configured: nothing is sent";
    EXPECT_EQ(view.nQueueMarksCleared, 1);
    EXPECT_EQ(playlist.m_bModified, 1);

    view.servers.strPrimaryAddress = "0.0.0.0";
    playlist.OnEdited(0);
    EXPECT_TRUE(sent.empty());
    view.servers.strSecondaryAddress = "127.0.0.1";
    playlist.OnEdited(0);
    EXPECT_EQ(sent, (std::vector<std::string>{"C 00 0000 0000 ClearQueue\n"}));
}

TEST_F(PlaylistTest, GoSubCallsAreBounded)
{
    CPlaylist& playlist = Playlist();
    // The same return line is pushed again and again, so repeats count towards the depth. The
    // refused push must leave the stack at its limit.
    for (size_t n = 0; n < CPlaylist::kMaxGoSubDepth; ++n)
        ASSERT_TRUE(playlist.PushGoSub(7));
    EXPECT_FALSE(playlist.PushGoSub(7));
    EXPECT_EQ(playlist.m_GoSubStack.size(), CPlaylist::kMaxGoSubDepth);
}

TEST_F(PlaylistTest, ALineThatReplacesItselfIsDeletedAfterTheStep)
{
    // A line that loads a new playlist over its own clears the playlist while it runs.
    class SelfReplacing : public CCommandSkip
    {
    public:
        int Process(int) override
        {
            // Clear takes this very line out of the playlist while its Process is still running.
            // The writes and the Advance call below are valid only if the playlist keeps the
            // removed line alive until the step is over.
            m_pPlaylist->Clear();
            m_strAfter = "still alive";
            m_bDone = 1;
            Advance();
            return 1;
        }
        std::string m_strAfter;
    };
    CPlaylist& playlist = Playlist();
    playlist.ReplaceLine(3, std::make_unique<SelfReplacing>());
    playlist.m_nCurrentCommand = 3;
    playlist.Start();
    playlist.Step();
    // Clear leaves a full list of Skips, not an empty one.
    EXPECT_EQ(playlist.GetLineCount(), 2400);
    EXPECT_EQ(playlist.GetLine(3)->GetType(), 10);
}

} // namespace

// The day and hour a line finds above it, and the line numbers that jumps hold, stay right through
// every kind of edit, looked up after each one (so anything kept from an earlier look-up is put to
// the test). The expected values come from a plain walk up the lines.
TEST_F(PlaylistTest, LinesKeepTheirDayHourAndJumpTargetsThroughEdits)
{
    CPlaylist& playlist = Playlist();
    constexpr int kClockDay = 1; // 10 March 2025, a Monday
    constexpr int kClockHour = 9;
    const auto putDay = [&](int nLine, int nDay) { static_cast<CCommandDay&>(Put(nLine, kTypeDay)).m_nDay = nDay; };
    const auto putBeHereAt = [&](int nLine, int nHour) {
        static_cast<CCommandBeHereAt&>(Put(nLine, kTypeBeHereAt)).m_wHour = static_cast<uint16_t>(nHour);
    };
    // Lines are remembered by address because their numbers change with the edits. The target is
    // whatever line stands at nTarget when the jump is put in.
    std::vector<std::pair<const CPlaylistCommand*, const CPlaylistCommand*>> jumps; // jump line, its target
    const auto putJump = [&](int nLine, int nTarget) {
        auto& jump = static_cast<CJumpCommand&>(Put(nLine, kTypeGoto));
        jump.m_nTarget = nTarget;
        jumps.emplace_back(&jump, playlist.GetLine(nTarget));
    };
    // Compares addresses without reading through pLine, so a line that has been deleted can still
    // be looked up; -1 means it is gone.
    const auto indexOf = [&](const CPlaylistCommand* pLine) {
        for (int n = 0; n < playlist.GetLineCount(); ++n)
            if (playlist.GetLine(n) == pLine)
                return n;
        return -1;
    };
    const auto firstOfType = [&](int nType) {
        for (int n = 0; n < playlist.GetLineCount(); ++n)
            if (playlist.GetLine(n)->GetType() == nType)
                return n;
        return -1;
    };
    const auto expected = [&](int nLine) {
        std::pair<int, int> dayAndHour{kClockDay, kClockHour};
        const CPlaylistCommand* pOwn = playlist.GetLine(nLine);
        bool bHourFound = false;
        // A Day line answers with its own day and the clock's hour, whatever hour stands above it.
        if (pOwn && pOwn->GetType() == kTypeDay)
            return std::make_pair(static_cast<const CCommandDay*>(pOwn)->m_nDay, kClockHour);
        if (pOwn && pOwn->GetType() == kTypeBeHereAt)
        {
            dayAndHour.second = static_cast<const CCommandBeHereAt*>(pOwn)->m_wHour;
            bHourFound = true;
        }
        for (int n = std::min(nLine, playlist.GetLineCount()) - 1; n >= 0; --n)
        {
            const CPlaylistCommand* pLine = playlist.GetLine(n);
            // The nearest hour above wins, so later finds are ignored.
            if (pLine->GetType() == kTypeBeHereAt && !bHourFound)
            {
                dayAndHour.second = static_cast<const CCommandBeHereAt*>(pLine)->m_wHour;
                bHourFound = true;
            }
            // The walk ends at the nearest Day line, so an hour set above that line does not carry
            // past it.
            if (pLine->GetType() == kTypeDay)
            {
                dayAndHour.first = static_cast<const CCommandDay*>(pLine)->m_nDay;
                return dayAndHour;
            }
        }
        return dayAndHour;
    };
    const auto check = [&](const std::string& step) {
        std::vector<int> lines;
        for (int n = 0; n < 40; ++n)
            lines.push_back(n);
        // Out of order, and past the end (2400 still has a line above it, 2401 has none).
        for (int n : {2399, 25, 2, 30, 2400, 2401})
            lines.push_back(n);
        for (int nLine : lines)
        {
            std::pair<int, int> got{-1, -1};
            // Numbers past the end have no line to ask, so the last line is asked with the larger
            // number passed in.
            if (CPlaylistCommand* pLine = playlist.GetLine(std::min(nLine, 2399)))
                pLine->GetDayAndHour(&got.first, &got.second, nLine);
            const std::pair<int, int> want = nLine <= 2400 ? expected(nLine) : std::make_pair(kClockDay, kClockHour);
            EXPECT_EQ(got, want) << step << ", line " << nLine;
        }
        for (const auto& [pJump, pTarget] : jumps)
        {
            // A jump whose own line or target has been removed has no number to compare.
            if (indexOf(pJump) < 0 || indexOf(pTarget) < 0)
                continue;
            EXPECT_EQ(static_cast<const CJumpCommand*>(pJump)->m_nTarget, indexOf(pTarget))
                << step << ", jump on line " << indexOf(pJump);
        }
    };

    putDay(3, 2);
    putDay(12, 5);
    putBeHereAt(8, 18);
    putJump(6, 15);
    putJump(20, 4);
    // The steps build on one another, so changing one shifts the numbers in those after it. The
    // Day line moved from 11 to 30 lands on 29, which is where the next step picks it up. The Day
    // line first put on 12 has by then reached 14, the last line of the range 12 to 14 that is
    // deleted.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"as put", [] {}},
        {"a line inserted above both Day lines", [&] { playlist.InsertLine(1, kTypeSkip, false, true); }},
        {"a line inserted between them", [&] { playlist.InsertLine(9, kTypeSkip, false, true); }},
        {"a Day line put in between", [&] { putDay(11, 6); }},
        {"the first Day line replaced by a Skip", [&] { Put(firstOfType(kTypeDay), kTypeSkip); }},
        {"a Day line moved down past the others", [&] { playlist.MoveLine(11, 30); }},
        {"a Day line moved up to the top", [&] { playlist.MoveLine(29, 0); }},
        {"lines deleted across a Day line", [&] { playlist.DeleteLines(12, 3); }},
        {"a jump put in after the jumps were moved", [&] { putJump(33, 2); }},
        {"a line inserted above it", [&] { playlist.InsertLine(0, kTypeSkip, false, true); }},
        {"a jump moved", [&] { playlist.MoveLine(indexOf(jumps.back().first), 1); }},
        {"a jump replaced, then a line inserted",
         [&] {
             jumps.pop_back(); // the line goes, and its memory may come back as another line
             Put(1, kTypeSkip);
             playlist.InsertLine(0, kTypeSkip, false, true);
         }},
        {"the Be Here At line deleted", [&] { playlist.DeleteLines(firstOfType(kTypeBeHereAt), 1); }},
        {"every Day line gone", [&] {
             // The Be Here At line is already gone, so after this the look-ups must fall back to
             // the clock's day and hour.
             for (int n = 0; n < 40; ++n)
                 if (playlist.GetLine(n)->GetType() == kTypeDay)
                     Put(n, kTypeSkip);
         }},
    };
    for (const auto& [name, step] : steps)
    {
        step();
        check(name);
    }
}
