/*
 * Checks how a type id becomes a playlist line, how new lines are numbered, and how stored and old
 * records turn into lines. Ids without a class fall back to type 10, the Skip. A command id is
 * built from the clocks as seconds since 1 August 2006 times 10000, plus the last four digits of
 * the tick count, and is pushed past the last id given when the clocks would not rise. That last
 * id outlives a single test, so the clock tests first make a line and then set the clock beyond
 * it.
 */
#include "AutomationTestSupport.h"

namespace
{

class CreatePlaylistCommandTest : public PlaylistFixture
{
};

TEST_F(CreatePlaylistCommandTest, RetiredAndUnknownIdsGiveSkipLines)
{
    for (int nType : {2, 3, 12, 13, 24, 26, 31, 33, 74, -1, 1000})
    {
        const std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(nType);
        std::string name;
        pLine->GetName(name);
        EXPECT_EQ(pLine->GetType(), 10) << nType;
        EXPECT_EQ(name, "Skip") << nType;
        // The creator offered here would hand back a null line. The check after it shows that the
        // id still gives a Skip, so the attempt changed nothing.
        EXPECT_EQ(RegisterPlaylistCommand(nType, [](int) { return nullptr; }), nullptr) << "never registered";
        EXPECT_EQ(CreatePlaylistCommand(nType)->GetType(), 10) << nType;
    }
}

TEST_F(CreatePlaylistCommandTest, LinesReportTheirIdsAndNamesAsTheirClassesWill)
{
    // In each row the id asked for comes first and the id reported second. They differ for 35
    // alone, an alias that a fresh line reports as 40.
    const struct
    {
        int nType;
        int nReported;
        const char* name;
    } cases[] = {
        {0, 0, "Play By Name/Code"},      {10, 10, "Skip"},           {11, 11, "Stop / Shut down"},
        {35, 40, "Sync"},                 {40, 40, "Sync"},           {41, 41, "Play Wave Rotation"},
        {71, 71, "Schedule Rotation"},    {59, 59, "Play Video"},     {63, 63, "Play Video Low Level"},
        {65, 65, "Play Video Segment"},   {62, 62, "Comment"},        {68, 68, "Segue"},
        {73, 73, "Silence Sense"},        {34, 34, "*** BE HERE AT ***"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(c.nType);
        std::string name;
        pLine->GetName(name);
        EXPECT_EQ(pLine->GetType(), c.nReported) << c.nType;
        EXPECT_EQ(name, c.name) << c.nType;
        EXPECT_EQ(pLine->m_pPlaylist, nullptr);
        EXPECT_EQ(pLine->m_bDone, 1);
    }
}

TEST_F(CreatePlaylistCommandTest, ASyncLineKeepsTheIdOfItsRecord)
{
    // Until the Sync class registers, the record's own id tells its alias.
    const RecordBuffer defaultSync = {35, 0, 0, 0};
    std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(35);
    // Reading starts at byte 4, just past the header, and 4 is also the end passed in. The body is
    // therefore empty and the alias can come only from the id, not from stored data.
    int position = 4;
    pLine->ReadTaggedRecord(defaultSync, position, 35, 4);
    EXPECT_EQ(pLine->GetType(), 35);

    std::unique_ptr<CPlaylistCommand> pLegacy = CreatePlaylistCommand(35);
    // The old record is all zeros and ReadOldRecord is not told the id, so the 35 has to come from
    // the id the line was created with.
    const RecordBuffer legacy(52);
    position = 0;
    pLegacy->ReadOldRecord(legacy, position);
    EXPECT_EQ(pLegacy->GetType(), 35);
}

TEST_F(CreatePlaylistCommandTest, CommandIdsRiseWithinAMillisecondAndWhenTheClockGoesBack)
{
    // Later than any id made before (in this run or an earlier repeat), so the id is the clock's own.
    const int64_t before = CreatePlaylistCommand(10)->m_n64CommandId;
    // Dividing by 10000 turns the earlier id back into seconds. Ten seconds more puts the clock
    // clearly past it, so the next id is not just the last one plus one.
    clock.now = CTime(2006, 8, 1, 0, 0, 0) + static_cast<time_t>(before / 10000 + 10);
    clock.appTick = 1234567;
    const int64_t first = CreatePlaylistCommand(10)->m_n64CommandId;
    const int64_t second = CreatePlaylistCommand(62)->m_n64CommandId;
    // Tick 1234567 adds 4567, its remainder after division by 10000.
    EXPECT_EQ(first, (clock.now - CTime(2006, 8, 1, 0, 0, 0)) * 10000 + 4567);
    EXPECT_EQ(second, first + 1) << "same second, same millisecond";

    // An hour back, the clocks alone would give a smaller id. The counter goes on from the last id
    // instead, which keeps ids unique and rising.
    clock.now = clock.now - 3600;
    EXPECT_EQ(CreatePlaylistCommand(10)->m_n64CommandId, second + 1);
}

// The lines made while a moment lives take the clocks it read (once for all of them), each past
// the last id; a moment made inside it leaves it be, and a line made after it reads the clocks.
TEST_F(CreatePlaylistCommandTest, LinesMadeInAMomentTakeItsClocksEachPastTheLast)
{
    const CTime epoch(2006, 8, 1, 0, 0, 0);
    const int64_t before = CreatePlaylistCommand(10)->m_n64CommandId;
    clock.now = epoch + static_cast<time_t>(before / 10000 + 10);
    clock.appTick = 1234567;
    int nTickReads = 0;
    // Counts the reads, so that the test can tell one shared reading from a reading per line.
    services.AppTickMs = [this, &nTickReads] {
        ++nTickReads;
        return clock.appTick;
    };
    const int64_t first = (clock.now - epoch) * 10000 + 4567;
    std::vector<int64_t> ids;
    {
        const CCommandIdMoment moment;
        // The clocks move after the moment is made. Ids that still start at the old time prove
        // that the reading was taken when it was constructed.
        clock.now = clock.now + 1;
        clock.appTick += 5;
        {
            // The inner moment ends before the next three lines are made. Their ids must still
            // follow on from the outer reading, so its end must not close the outer one.
            const CCommandIdMoment inner;
            for (int n = 0; n < 2; ++n)
                ids.push_back(CreatePlaylistCommand(62)->m_n64CommandId);
        }
        for (int n = 0; n < 3; ++n)
            ids.push_back(CreatePlaylistCommand(10)->m_n64CommandId);
    }
    EXPECT_EQ(nTickReads, 1);
    EXPECT_EQ(ids, (std::vector<int64_t>{first, first + 1, first + 2, first + 3, first + 4}));
    // With both moments gone the moved clocks count again: one second later, and 4567 + 5 = 4572.
    EXPECT_EQ(CreatePlaylistCommand(10)->m_n64CommandId, (clock.now - epoch) * 10000 + 4572);
    EXPECT_EQ(nTickReads, 2);
}

TEST_F(CreatePlaylistCommandTest, StoredCommandsConvertAndReadBack)
{
    EXPECT_EQ(NewSkipCommandRecord(), (RecordBuffer{10, 0, 0, 0}));
    // An empty body of type 10, as written while the program had no engine, is a new Skip.
    const auto pSkip = CreateStoredCommand(10, {}, nullptr);
    EXPECT_EQ(pSkip->GetType(), 10);
    EXPECT_EQ(pSkip->m_bDone, 1);

    // An old record has a fixed 52 bytes; here the text stands at its start and zeros fill the
    // rest.
    RecordBuffer legacy(52, 0);
    const std::string text = "Legal ID";
    std::copy(text.begin(), text.end(), legacy.begin());
    RecordBuffer record;
    ASSERT_EQ(ConvertOldCommandRecord(62, legacy, record), 62);
    // The converted record begins with a four-byte header. CreateStoredCommand gets the type as
    // its own argument and wants the body alone, so the header is cut off.
    const RecordBuffer body(record.begin() + 4, record.end());
    std::string parameters;
    CreateStoredCommand(62, body, nullptr)->GetParameters(parameters, 0);
    EXPECT_EQ(parameters, "Legal ID");

    // The buffer still holds the Comment from above, so the comparison that follows also shows
    // that a conversion replaces what was there.
    EXPECT_EQ(ConvertOldCommandRecord(24, legacy, record), 10) << "a retired id converts as a Skip";
    EXPECT_EQ(record, NewSkipCommandRecord());
    EXPECT_EQ(ConvertOldCommandRecord(36, legacy, record), -1) << "no class yet to read a Play Wave record";
}

} // namespace
