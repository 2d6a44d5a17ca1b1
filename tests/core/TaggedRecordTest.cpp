/*
 * Pins the byte layout of tagged records: a 16-bit tag, a 16-bit length, both low byte first, then
 * the value. The first tests check writers and readers alone against literal bytes, and the later
 * ones put them together in SampleRecord, which saves, loads and carries unknown fields along.
 * Writers and readers share one convention: the caller passes a position by reference and the call
 * moves it, so the order of calls is the order of the bytes. The last test damages a valid record
 * at random and checks what must hold for whatever input results.
 */
#include "core/records/TaggedRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

// Takes ints so that characters and values such as 0xE3 can stand in one braced list without a
// narrowing error; each is cut to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// A record the way every record owner writes one: known fields in its own order, then the
// fields it kept from the last load.
struct SampleRecord
{
    // These defaults matter: Load resets to them, so a field missing from the data reads back as
    // its default.
    int32_t number = 0;
    std::string name;
    CTime when = CTime(1980, 1, 1, 0, 0, 0); // in range, so that it reads back as saved
    bool flag = false;
    // Fields whose tag Load does not know, each held whole with its four bytes of tag and length,
    // so that Save can write them back unchanged.
    CChunkList kept;

    // Writes from position on and leaves it just past the last byte. The tags 1 to 4 must match
    // the cases in Load; a tag changed on one side only would end up in kept instead of its
    // member.
    void Save(RecordBuffer& buffer, int& position) const
    {
        PutTaggedInt(buffer, position, 1, number);
        PutTaggedString(buffer, position, 2, name);
        PutTaggedTime(buffer, position, 3, when);
        PutTaggedBool(buffer, position, 4, flag);
        WriteBufferChunks(buffer, position, kept);
    }

    // Reads one record from position up to end. The reset comes first so that a second load into
    // the same object cannot mix old and new values. The result is false when a field is cut
    // short, though fields read before the cut stay loaded.
    bool Load(std::span<const uint8_t> data, int& position, int end)
    {
        *this = SampleRecord();
        // The callback returns true for a tag it has consumed; false sends the whole field to
        // kept. It must therefore not return true for a tag it ignores, or that field would be
        // lost on the next save.
        return ReadTaggedFields(data, position, end, kept,
                                [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
                                    switch (tag)
                                    {
                                    case 1: number = ReadBufferInt(field, at); return true;
                                    // The text reader needs a length, so it is given all that
                                    // remains of the span from the current offset, the closing NUL
                                    // included.
                                    case 2: name = ReadBufferString(field, at, static_cast<int>(field.size()) - at); return true;
                                    case 3: when = ReadBufferTime(field, at); return true;
                                    // The flag takes a 16-bit word and any non-zero value counts
                                    // as true, so a stored 2 loads as true and is saved again as
                                    // 1.
                                    case 4: flag = ReadBufferWord(field, at) != 0; return true;
                                    default: return false;
                                    }
                                });
    }
};

RecordBuffer Saved(const SampleRecord& record)
{
    RecordBuffer buffer;
    int position = 0;
    record.Save(buffer, position);
    // The writers must grow the buffer by just as much as they move the position; a difference
    // would mean stray or missing bytes at the end.
    EXPECT_EQ(position, static_cast<int>(buffer.size()));
    return buffer;
}

TEST(TaggedRecordTest, TaggedWritersLayOutTheirBytesExactly)
{
    // Text counts its NUL, so "abc" has length 4. A time takes seven bytes: 2019 is 0x07E3, stored
    // as E3 07, then one byte each for month, day, hour, minute and second. A word keeps its low
    // 16 bits, so 0x12345 is stored as 45 23. With zero size or a null pointer nothing is written,
    // not even an empty field.
    const struct
    {
        const char* what;
        std::function<void(RecordBuffer&, int&)> write;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"bool", [](RecordBuffer& b, int& p) { PutTaggedBool(b, p, 5, true); }, Bytes({5, 0, 2, 0, 1, 0})},
        {"string", [](RecordBuffer& b, int& p) { PutTaggedString(b, p, 9, "abc"); },
         Bytes({9, 0, 4, 0, 'a', 'b', 'c', 0})},
        {"time", [](RecordBuffer& b, int& p) { PutTaggedTime(b, p, 3, CTime(2019, 3, 5, 14, 7, 9)); },
         Bytes({3, 0, 7, 0, 0xE3, 0x07, 3, 5, 0x0E, 7, 9})},
        {"ole date", [](RecordBuffer& b, int& p) { PutTaggedOleDate(b, p, 3, COleDateTime(2019, 3, 5, 14, 7, 9)); },
         Bytes({3, 0, 7, 0, 0xE3, 0x07, 3, 5, 0x0E, 7, 9})},
        {"byte", [](RecordBuffer& b, int& p) { PutTaggedByte(b, p, 0x102, -2); }, Bytes({2, 1, 1, 0, 0xFE})},
        {"word", [](RecordBuffer& b, int& p) { PutTaggedWord(b, p, 7, 0x12345); }, Bytes({7, 0, 2, 0, 0x45, 0x23})},
        {"int", [](RecordBuffer& b, int& p) { PutTaggedInt(b, p, 8, -2); }, Bytes({8, 0, 4, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
        {"int64 low half first", [](RecordBuffer& b, int& p) { PutTaggedInt64(b, p, 8, 0x0102030405060708LL); },
         Bytes({8, 0, 8, 0, 8, 7, 6, 5, 4, 3, 2, 1})},
        {"double", [](RecordBuffer& b, int& p) { PutTaggedDouble(b, p, 6, 1.0); },
         Bytes({6, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"bytes", [](RecordBuffer& b, int& p) { PutTaggedBytes(b, p, 4, "\x01\x00\x02", 3); },
         Bytes({4, 0, 3, 0, 1, 0, 2})},
        {"no bytes", [](RecordBuffer& b, int& p) { PutTaggedBytes(b, p, 4, "x", 0); }, {}},
        {"null bytes", [](RecordBuffer& b, int& p) { PutTaggedBytes(b, p, 4, nullptr, 5); }, {}},
    };
    for (const auto& c : cases)
    {
        RecordBuffer buffer;
        int position = 0;
        c.write(buffer, position);
        EXPECT_EQ(buffer, c.expected) << c.what;
        // For the two rows that write nothing, the position must stay at 0 as well.
        EXPECT_EQ(position, static_cast<int>(c.expected.size())) << c.what;
    }
}

TEST(TaggedRecordTest, WritersOverwriteAtThePositionSoALengthCanBePatched)
{
    RecordBuffer buffer;
    int position = 0;
    // An outer field is opened with tag 42 and a length of 0 as a placeholder, because its real
    // length is known only after the inner field is written.
    WriteBufferWord(buffer, position, 42);
    WriteBufferWord(buffer, position, 0);
    PutTaggedInt(buffer, position, 1, 7);
    // A second cursor points at the length word in bytes 2 and 3, so position stays at the end.
    // The inner int field takes 8 bytes, position is 12, and 12 - 4 gives the length 8. The write
    // replaces the placeholder and inserts nothing.
    int patch = 2;
    WriteBufferWord(buffer, patch, static_cast<unsigned>(position - 4));
    EXPECT_EQ(buffer, Bytes({42, 0, 8, 0, 1, 0, 4, 0, 7, 0, 0, 0}));
}

TEST(TaggedRecordTest, DatesAreHeldToTheirRangesOnReading)
{
    // Each part is clamped on its own: month 13 becomes 12 and hour 25 becomes 23. Bytes of 0xFF
    // go to the lower limit, not the upper one, since they count as -1; day 0 becomes 1, and 60
    // and 99 both become 59.
    const struct
    {
        std::vector<uint8_t> stored;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {Bytes({0xE3, 0x07, 13, 5, 25, 7, 9}), 2019, 12, 5, 23, 7, 9},
        {Bytes({0xB2, 0x07, 1, 1, 0, 0, 0}), 1980, 1, 1, 0, 0, 0},   // 1970
        {Bytes({0xFF, 0xFF, 0xFF, 0, 0xFF, 60, 99}), 1980, 1, 1, 0, 59, 59}, // negatives and overflow
    };
    for (const auto& c : cases)
    {
        int position = 0;
        const CTime time = ReadBufferTime(c.stored, position);
        // All seven bytes are consumed even when values were clamped, so the next read starts in
        // the right place.
        EXPECT_EQ(position, 7);
        EXPECT_EQ(time.GetYear(), c.year);
        EXPECT_EQ(time.GetMonth(), c.month);
        EXPECT_EQ(time.GetHour(), c.hour);
        EXPECT_EQ(time.GetMinute(), c.minute);
        EXPECT_EQ(time.GetSecond(), c.second);
        position = 0;
        const COleDateTime date = ReadBufferOleDate(c.stored, position);
        EXPECT_EQ(date.GetYear(), c.year);
        EXPECT_EQ(date.GetMonth(), c.month);
        EXPECT_EQ(date.GetDay(), c.day);
        EXPECT_EQ(date.GetHour(), c.hour);
    }

    // 31 February: the seconds date-time carries over into March, the calendar date is invalid.
    const auto february31 = Bytes({0xE3, 0x07, 2, 31, 12, 0, 0});
    int position = 0;
    const CTime carried = ReadBufferTime(february31, position);
    // February 2019 has 28 days, so day 31 lies three days past its end and becomes 3 March.
    EXPECT_EQ(carried.GetMonth(), 3);
    EXPECT_EQ(carried.GetDay(), 3);
    position = 0;
    EXPECT_EQ(ReadBufferOleDate(february31, position).GetStatus(), COleDateTime::invalid);
}

TEST(TaggedRecordTest, TextAndFixedFieldsStayInsideTheirField)
{
    // The last byte of a text field ends the text even when it is not NUL.
    const auto field = Bytes({'a', 'b', 'c', 'd', 'X', 'n'});
    int position = 0;
    // The length 5 covers a, b, c, d and X. X sits where the NUL belongs and is dropped, while n
    // lies outside the field and is not touched.
    EXPECT_EQ(ReadBufferString(field, position, 5), "abcd");
    EXPECT_EQ(position, 5);
    position = 0;
    EXPECT_EQ(ReadBufferString(Bytes({'h', 'i', 0, 'z', 0}), position, 5), "hi");
    // The text stops at the first NUL, but the position still moves by the full length, past z.
    EXPECT_EQ(position, 5);
    position = 0;
    EXPECT_EQ(ReadBufferString(field, position, 0), "");
    // A field of length zero has no last byte to drop, so nothing is read and the position stays.
    EXPECT_EQ(position, 0);

    const auto ten = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const struct
    {
        int size;
        int copied;
    } cases[] = {{4, 4}, {16, 10}};
    for (const auto& c : cases)
    {
        // The 0xEE fill shows that the unused tail is really cleared: a destination of 16 gets ten
        // bytes and then six zeros.
        std::vector<uint8_t> destination(static_cast<size_t>(c.size), 0xEE);
        position = 0;
        ReadBufferFixed(ten, position, 10, destination.data(), c.size);
        // The position moves by the stored size of 10 even when the destination takes only 4
        // bytes.
        EXPECT_EQ(position, 10);
        for (int i = 0; i < c.size; ++i)
            EXPECT_EQ(destination[static_cast<size_t>(i)], i < c.copied ? i + 1 : 0) << c.size << " at " << i;
    }

    position = 0;
    EXPECT_EQ(ReadBufferCString(Bytes({'o', 'k', 0, 'x'}), position), "ok");
    // Without a length the text runs to its NUL, and the position ends one past it, leaving x for
    // the next read.
    EXPECT_EQ(position, 3);
}

TEST(TaggedRecordTest, TooLongTextIsCutSoTheFieldStillReadsBack)
{
    SampleRecord record;
    // A length word holds at most 65535, and one byte of that goes to the NUL, which leaves 65534
    // characters. Uncut, the length 70001 would wrap to 4465 and the rest of the text would be
    // parsed as further fields.
    record.name = std::string(70000, 'n');
    record.number = 99;
    const RecordBuffer buffer = Saved(record);
    SampleRecord loaded;
    int position = 0;
    EXPECT_TRUE(loaded.Load(buffer, position, static_cast<int>(buffer.size())));
    EXPECT_EQ(loaded.name.size(), 65534u);
    EXPECT_EQ(loaded.number, 99);
    EXPECT_TRUE(loaded.kept.empty());
}

TEST(TaggedRecordTest, UnknownFieldsSurviveALoadAndASaveInReverseOrder)
{
    SampleRecord original;
    original.number = -5;
    original.name = "Morning";
    original.when = CTime(2019, 3, 5, 14, 7, 9);
    original.flag = true;

    // The record is built by hand with unknown tags 200 and 201 between the known ones, an order
    // that Save itself does not produce.
    RecordBuffer buffer;
    int position = 0;
    PutTaggedInt(buffer, position, 1, original.number);
    PutTaggedString(buffer, position, 200, "A-field");
    PutTaggedString(buffer, position, 2, original.name);
    PutTaggedBytes(buffer, position, 201, "\x00\x01\x02", 3);
    PutTaggedTime(buffer, position, 3, original.when);
    PutTaggedBool(buffer, position, 4, original.flag);

    SampleRecord loaded;
    int at = 0;
    ASSERT_TRUE(loaded.Load(buffer, at, position));
    EXPECT_EQ(at, position);
    EXPECT_EQ(loaded.number, original.number);
    EXPECT_EQ(loaded.name, original.name);
    EXPECT_EQ(loaded.when, original.when);
    EXPECT_TRUE(loaded.flag);
    ASSERT_EQ(loaded.kept.size(), 2u);

    // Saved: the known fields, then B, then A, each byte for byte.
    original.kept.clear();
    RecordBuffer expected = Saved(original);
    // Appending starts at the end of the known fields, and 201 goes before 200 because saving
    // reverses the order in which the fields were met.
    int tail = static_cast<int>(expected.size());
    PutTaggedBytes(expected, tail, 201, "\x00\x01\x02", 3);
    PutTaggedString(expected, tail, 200, "A-field");
    EXPECT_EQ(Saved(loaded), expected);
}

TEST(TaggedRecordTest, AFieldCutShortEndsTheLoadWithoutReadingPastTheEnd)
{
    SampleRecord original;
    original.number = 7;
    original.name = "cut here";
    original.flag = true;
    const RecordBuffer whole = Saved(original);

    // Cut inside the text field's value: the number is read, the text is neither read nor kept.
    const int cut = 8 + 4 + 3;
    // The cut at 15 is the int field of 8 bytes, the text field's tag and length of 4, and 3 of
    // its 9 value bytes.
    const std::vector<uint8_t> truncated(whole.begin(), whole.begin() + cut);
    SampleRecord loaded;
    int position = 0;
    // The end passed here lies beyond the 15 bytes of data, so the load has to stop at the size of
    // the span, not at the end it was told.
    EXPECT_FALSE(loaded.Load(truncated, position, static_cast<int>(whole.size())));
    EXPECT_EQ(position, cut);
    EXPECT_EQ(loaded.number, 7);
    EXPECT_EQ(loaded.name, "");
    EXPECT_TRUE(loaded.kept.empty());

    // A record end inside a field stops there even when the buffer holds more.
    position = 0;
    EXPECT_FALSE(loaded.Load(whole, position, cut));
    EXPECT_EQ(position, cut);

    // Each reader alone: a value cut by the end of the data reads as zero and jumps to the end.
    const auto three = Bytes({1, 2, 3});
    // From offset 1 only two bytes are left of the four an int needs.
    position = 1;
    EXPECT_EQ(ReadBufferInt(three, position), 0);
    EXPECT_EQ(position, 3);
    position = 0;
    // A length of 9 against three bytes gives no partial text, only an empty one.
    EXPECT_EQ(ReadBufferString(three, position, 9), "");
    EXPECT_EQ(position, 3);
    position = 0;
    // No NUL comes before the end of the data, so the result is empty as well.
    EXPECT_EQ(ReadBufferCString(three, position), "");
    EXPECT_EQ(position, 3);
}

// Mutated copies of a valid record: whatever the damage, the load stays inside its bounds,
// ends at the record end, keeps only whole fields that lie inside the input, and what it loaded
// saves into a record that loads back the same.
TEST(TaggedRecordTest, DamagedRecordsLoadCleanly)
{
    SampleRecord original;
    original.number = 123456;
    original.name = "Station identification";
    original.when = CTime(2021, 6, 7, 8, 9, 10);
    original.flag = true;
    RecordBuffer valid = Saved(original);
    int position = static_cast<int>(valid.size());
    // Two unknown fields are added so that damage can also hit kept fields and not just known
    // ones.
    PutTaggedBytes(valid, position, 77, "unknown!", 8);
    PutTaggedDouble(valid, position, 78, 2.5);

    // The fixed seed makes every run use the same inputs, so the round number in a failure message
    // is enough to reproduce it.
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round)
    {
        std::vector<uint8_t> input = valid;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = random() % input.size();
            switch (random() % 4)
            {
            case 0: input[at] = static_cast<uint8_t>(random()); break;
            case 1: input[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
            // At least one byte is left, since the next edit takes a remainder by input.size(),
            // which must not be zero.
            case 2: input.resize(std::max<size_t>(1, at)); break;
            // An inserted byte shifts all that follows, so later tags and lengths are read from
            // the wrong places.
            default: input.insert(input.begin() + static_cast<long>(at), static_cast<uint8_t>(random())); break;
            }
        }
        const int end = static_cast<int>(input.size());

        SampleRecord loaded;
        int at = 0;
        // The result is not checked because an edit may or may not cut a field; only the final
        // position is certain.
        loaded.Load(input, at, end);
        ASSERT_EQ(at, end) << "round " << round;
        for (const auto& chunk : loaded.kept)
        {
            // A kept chunk has at least its tag and length, and the length in bytes 2 and 3 must
            // equal the size of the value behind them.
            ASSERT_GE(chunk.size(), 4u);
            ASSERT_EQ(chunk[2] | (chunk[3] << 8), static_cast<int>(chunk.size()) - 4);
            // Finding the chunk as one unbroken run in the input shows that it was copied as it
            // stood and not from outside the data.
            ASSERT_NE(std::search(input.begin(), input.end(), chunk.begin(), chunk.end()), input.end());
        }

        const RecordBuffer resaved = Saved(loaded);
        SampleRecord again;
        int back = 0;
        // However damaged the input was, the saved form must be a whole record, so this load has
        // to succeed. Dates pass because they were already clamped in the first load.
        ASSERT_TRUE(again.Load(resaved, back, static_cast<int>(resaved.size()))) << "round " << round;
        EXPECT_EQ(again.number, loaded.number);
        EXPECT_EQ(again.name, loaded.name);
        EXPECT_EQ(again.when, loaded.when);
        EXPECT_EQ(again.flag, loaded.flag);
        // Every save reverses the kept fields, so compare them as a set.
        std::sort(again.kept.begin(), again.kept.end());
        std::sort(loaded.kept.begin(), loaded.kept.end());
        // Sorting keeps duplicates, so a field that was kept twice must also come back twice.
        ASSERT_EQ(again.kept, loaded.kept) << "round " << round;
    }
}

} // namespace
