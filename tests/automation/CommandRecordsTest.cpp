/*
 * Round-trips playlist command lines through their two record formats: a tagged one with a type, a
 * body length and numbered items, and a fixed legacy block. The tests write a line, read the bytes
 * into a new line of the same type and compare what that line writes with the original, which
 * shows that unknown items survive. The last test feeds cut and garbled records to the reader and
 * checks that it stays inside them. Segue defaults are static, so the test that changes them puts
 * them back.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandSegue.h"

#include <random>

namespace
{

RecordBuffer WriteTagged(CPlaylistCommand& command)
{
    RecordBuffer buffer;
    int position = 0;
    // The position has to end exactly at the end of the buffer, because a caller would continue
    // writing from there. A line that writes nothing also passes, with both at 0.
    EXPECT_EQ(command.WriteTaggedRecord(buffer, position), 1);
    EXPECT_EQ(position, static_cast<int>(buffer.size()));
    return buffer;
}

// A new line of the record's type reads the record (the playlist has read type and length).
std::unique_ptr<CPlaylistCommand> ReadTagged(const RecordBuffer& record)
{
    // Type and length are stored low byte first, so 62, 0 reads as 62.
    const int nType = record[0] | (record[1] << 8);
    std::unique_ptr<CPlaylistCommand> pCommand = CreatePlaylistCommand(nType);
    // Reading starts behind the header and is told the end of the whole record, header included.
    int position = kTaggedFieldHeader;
    pCommand->ReadTaggedRecord(record, position, nType, static_cast<int>(record.size()));
    // The reader must use up the whole record, or the next one in a playlist would be read from
    // the wrong place.
    EXPECT_EQ(position, static_cast<int>(record.size()));
    return pCommand;
}

// The stored length leaves out the four header bytes: the 20-byte comment record below holds 16.
uint16_t BodyLength(const RecordBuffer& record)
{
    return static_cast<uint16_t>(record[2] | (record[3] << 8));
}

class CommandRecordsTest : public PlaylistFixture
{
};

TEST_F(CommandRecordsTest, CommentRecordKeepsItsTextAndEveryUnknownItemInOrder)
{
    CCommandComment comment;
    comment.m_strText = "Top of hour";
    const RecordBuffer record = WriteTagged(comment);
    // Type 62, body length 16, then item 0 of length 12: eleven characters and a closing zero. The
    // item's own four-byte header makes up the rest of the 16.
    const RecordBuffer expected = {62, 0, 16, 0, 0, 0, 12, 0, 'T', 'o', 'p', ' ', 'o', 'f', ' ', 'h', 'o', 'u', 'r', 0};
    EXPECT_EQ(record, expected);
    EXPECT_EQ(WriteTagged(*ReadTagged(record)), record) << "byte-identical after a read";

    RecordBuffer extended = record;
    // Item 99 with three bytes takes 7 bytes in all, and the item below, 7 + 256 = 263 with one
    // byte, takes 5. Together they add the 12 bytes checked further down.
    const RecordBuffer unknown = {99, 0, 3, 0, 'a', 'b', 'c'};
    extended.insert(extended.end(), unknown.begin(), unknown.end());
    const RecordBuffer second = {7, 1, 1, 0, 0xEE};
    extended.insert(extended.end(), second.begin(), second.end());
    // 16 + 7 + 5 = 28 fits in the low byte, so the high byte can stay 0.
    extended[2] = static_cast<uint8_t>(16 + unknown.size() + second.size());
    const std::unique_ptr<CPlaylistCommand> pRead = ReadTagged(extended);
    EXPECT_EQ(static_cast<CCommandComment&>(*pRead).m_strText, "Top of hour");
    const RecordBuffer written = WriteTagged(*pRead);
    EXPECT_EQ(written, extended);
    EXPECT_EQ(BodyLength(written), BodyLength(record) + 12);
    EXPECT_TRUE(std::equal(unknown.begin(), unknown.end(), written.begin() + static_cast<ptrdiff_t>(record.size())))
        << "the unknown item follows the text item";
}

TEST_F(CommandRecordsTest, CommentLegacyRecordHoldsFiftyOneCharacters)
{
    CCommandComment comment;
    // Longer than the field on purpose: of 60 characters 51 are kept, and the closing zero fills
    // byte 52.
    comment.m_strText = std::string(60, 'x');
    RecordBuffer legacy;
    int position = 0;
    ASSERT_EQ(comment.WriteOldRecord(legacy, position), 1);
    ASSERT_EQ(position, 52);
    ASSERT_EQ(legacy.size(), 52u);
    EXPECT_EQ(legacy[50], 'x');
    EXPECT_EQ(legacy[51], 0);

    legacy[51] = 'y'; // the reader forces the last byte to end the text
    CCommandComment read;
    position = 0;
    ASSERT_EQ(read.ReadOldRecord(legacy, position), 1);
    EXPECT_EQ(position, 52);
    EXPECT_EQ(read.m_strText, std::string(51, 'x'));
}

TEST_F(CommandRecordsTest, SegueRecordDefaultsComeFromTheRecordOrTheEditor)
{
    // These values are shared by every new segue line, so they are reset at the end for the tests
    // that follow.
    CCommandSegue::s_defaults = {true, 7, true, true};
    CCommandSegue segue;
    EXPECT_EQ(segue.m_settings.nLineCount, 7) << "a new line takes the last confirmed values";
    segue.m_settings = {true, 2, false, false};
    const RecordBuffer record = WriteTagged(segue);
    // Four header bytes, then a flag, the count and two more flags. Each item has a four-byte
    // header, followed by two bytes for a flag or four for the count.
    EXPECT_EQ(record.size(), 4u + 6 + 8 + 6 + 6);

    // A record with no items: count and until label take the record defaults, the other two
    // keep what the constructor gave.
    const RecordBuffer empty = {68, 0, 0, 0};
    const auto pEmpty = ReadTagged(empty);
    // The new line started as {true, 7, true, true}; the read turns 7 into 0 and the until label
    // into false.
    const CCommandSegue::SETTINGS settings = static_cast<CCommandSegue&>(*pEmpty).m_settings;
    EXPECT_TRUE(settings.bRunNext);
    EXPECT_EQ(settings.nLineCount, 0);
    EXPECT_FALSE(settings.bUntilLabel);
    EXPECT_TRUE(settings.bManualWhenDone);

    // The static defaults still differ from this record in three of its four values, so one of
    // those left unread would change the rewritten bytes.
    const auto pRead = ReadTagged(record);
    EXPECT_EQ(WriteTagged(*pRead), record);
    CCommandSegue::s_defaults = {};
}

TEST_F(CommandRecordsTest, PlaceholderKeepsBothRecordsWhole)
{
    // If type 36 had a class of its own, the placeholder would not be created and the rest would
    // prove nothing about it.
    ASSERT_FALSE(IsPlaylistCommandRegistered(36));
    RecordBuffer record = {36, 0, 0, 0};
    int position = 4;
    PutTaggedString(record, position, 0, "ID101");
    PutTaggedInt(record, position, 5, -3);
    PutTaggedBool(record, position, 9, true);
    // Filled in last, since the body length is known only once the items are in place.
    record[2] = static_cast<uint8_t>(record.size() - 4);
    const auto pLine = ReadTagged(record);
    EXPECT_EQ(pLine->GetType(), 36);
    EXPECT_EQ(WriteTagged(*pLine), record);

    // The bytes run 1, 6, 11 up to 251 and end with 256 cut to 0. All 52 differ, so a shifted or
    // altered byte shows.
    RecordBuffer legacy(52);
    for (size_t n = 0; n < legacy.size(); ++n)
        legacy[n] = static_cast<uint8_t>(n * 5 + 1);
    position = 0;
    ASSERT_EQ(pLine->ReadOldRecord(legacy, position), 1);
    EXPECT_EQ(position, 52);
    RecordBuffer written;
    position = 0;
    ASSERT_EQ(pLine->WriteOldRecord(written, position), 1);
    EXPECT_EQ(written, legacy);
}

TEST_F(CommandRecordsTest, DamagedRecordsNeverReadPastTheirEnd)
{
    // Good records of every type, then cut and garbled copies read through a buffer exactly as
    // long as the record, so that a read past it would show under the sanitizers.
    std::vector<RecordBuffer> good;
    for (int nType = -1; nType <= kPlaylistCommandTypeCount; ++nType)
    {
        std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(nType);
        RecordBuffer record = WriteTagged(*pLine);
        if (record.empty())
            continue;
        // Adds three items behind the type's own, so that even a type with few fields has a body
        // to cut and garble.
        int position = static_cast<int>(record.size());
        PutTaggedString(record, position, 0, "a text of some length");
        PutTaggedInt(record, position, 1, 1234);
        PutTaggedBool(record, position, 3, true);
        record[2] = static_cast<uint8_t>(record.size() - 4);
        good.push_back(record);
    }
    // The seed is fixed, so a run number printed by a failure leads to the same record again.
    std::mt19937 random(20250310);
    for (int run = 0; run < 20000; ++run)
    {
        RecordBuffer record = good[random() % good.size()];
        // The new size lies between 4 and the full size, so the header survives while its length
        // field may promise more than is there.
        record.resize(4 + random() % (record.size() - 3));
        for (int flips = static_cast<int>(random() % 4); flips > 0 && record.size() > 4; --flips)
            record[4 + random() % (record.size() - 4)] = static_cast<uint8_t>(random());
        const int nType = record[0] | (record[1] << 8);
        std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(nType);
        // A shrunk vector keeps its old capacity, so a read past the cut could go unnoticed inside
        // it. This array ends where the record ends.
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[record.size()]);
        std::copy(record.begin(), record.end(), exact.get());
        int position = kTaggedFieldHeader;
        pLine->ReadTaggedRecord({exact.get(), record.size()}, position, nType, static_cast<int>(record.size()));
        ASSERT_LE(position, static_cast<int>(record.size())) << "run " << run;
        RecordBuffer rewritten;
        int written = 0;
        pLine->WriteTaggedRecord(rewritten, written);
        // At most the kept items read plus the class's own fields.
        RecordBuffer fresh;
        int nFresh = 0;
        // A new line writes only its own fields, which sets how much the rewritten record may grow
        // beyond what was read.
        CreatePlaylistCommand(nType)->WriteTaggedRecord(fresh, nFresh);
        ASSERT_LE(rewritten.size(), record.size() + fresh.size()) << "run " << run;
    }
}

} // namespace
