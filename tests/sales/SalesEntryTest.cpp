/*
 * Checks the fixed-layout sales record: that bytes decode into an entry and encode back unchanged,
 * and that the in-place view agrees with the decoded entry. Random images feed the first checks,
 * so fields also hold values no program would write. The later tests cover the pitch ring, where
 * the count, the write position and the slots have to be changed together. Phone codes, amounts
 * and pitch type names are checked last.
 */
#include "sales/SalesEntry.h"
#include "sales/SalesRecordView.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

SalesRecordImage RandomImage(unsigned seed)
{
    // The seed fixes the sequence, so a failure comes back with the same bytes on the next run.
    std::mt19937 random(seed);
    SalesRecordImage image;
    for (unsigned char& byte : image)
        byte = static_cast<unsigned char>(random());
    return image;
}

uint32_t U32At(const SalesRecordImage& image, size_t offset)
{
    // The bytes are promoted to int before shifting. The top one is widened to uint32_t first,
    // because a byte of 0x80 or more shifted left by 24 does not fit in a signed int.
    return image[offset] | image[offset + 1] << 8 | image[offset + 2] << 16 | uint32_t{image[offset + 3]} << 24;
}

SalesPitch Pitch(int32_t time, char type = 'Y', const char* amount = "")
{
    SalesPitch pitch;
    pitch.nTime = time;
    pitch.chType = type;
    SetSalesText(pitch.szAmount, amount);
    return pitch;
}

// Gives the ring as pitch times in walking order, so a test can compare ages without knowing which
// slot each pitch landed in.
std::vector<int32_t> TimesNewestFirst(const SalesEntry& entry)
{
    std::vector<int32_t> times;
    for (int slot : entry.PitchSlotsNewestFirst())
        times.push_back(entry.pitches[static_cast<size_t>(slot)].nTime);
    return times;
}

TEST(SalesEntryTest, AnyImageRoundTripsByteForByteAndAnEditLeavesTheReservedBytes)
{
    // Random bytes include texts without a terminator and ring counters far out of range. The
    // image must still come back exactly, so decoding may not repair or cut anything.
    for (unsigned seed : {1u, 2u, 3u})
    {
        const SalesRecordImage image = RandomImage(seed);
        SalesEntry entry = SalesEntry::FromImage(image);
        EXPECT_EQ(entry.ToImage(), image);

        // The two edited fields border on reserved bytes: the account name starts at 16, right
        // after the range 14 to 15, and the call-back time ends at 1943, right before 1944. A
        // write that strays past either field shows up in the comparison below.
        SetSalesText(entry.szAccountName, "Changed");
        entry.nCallBackTime = 1234;
        const SalesRecordImage edited = entry.ToImage();
        for (auto [from, to] : {std::pair{14, 16}, std::pair{117, 135}, std::pair{1944, 1978}})
            for (int at = from; at < to; ++at)
                EXPECT_EQ(edited[static_cast<size_t>(at)], image[static_cast<size_t>(at)]) << at;
    }
}

TEST(SalesEntryTest, FieldsLieAtTheirOffsetsLittleEndian)
{
    SalesEntry entry;
    entry.wRecordNumber = 0x0102;
    SetSalesText(entry.szAccountName, "Acme Radio Sales Company Limited");
    SetSalesText(entry.szAccountId, "A12345");
    SetSalesText(entry.szCategory, "Diner");
    SetSalesText(entry.szPhone, "555-123-4567");
    SetSalesText(entry.szEmail, "sales@example.org");
    entry.nTotalCalls = 0x0A0B0C0D;
    entry.nCloseRatio = 77;
    entry.nPitchCount = 120;
    entry.nPitchWritePosition = 3;
    // Set directly instead of through AddPitch, so that the count of 120 and the write position of
    // 3 reach the image as given. Slot 49 is the last of the ring and shows that the slot stride
    // is right all the way.
    entry.pitches[49] = Pitch(0x11223344, 'N', "25");
    entry.nCallBackTime = -5;
    const SalesRecordImage image = entry.ToImage();

    EXPECT_EQ(image[10], 0x02);
    EXPECT_EQ(image[11], 0x01);
    // The longest text is the area less one: 25 characters and the terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[16])), "Acme Radio Sales Company ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[42])), "A12345");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[60])), "Diner");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[81])), "555-123-4567");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[343])), "sales@example.org");
    EXPECT_EQ(U32At(image, 394), 0x0A0B0C0Du);
    EXPECT_EQ(image[406], 77);
    EXPECT_EQ(image[424], 120);
    EXPECT_EQ(image[426], 3);
    // Slots are 30 bytes apart from offset 428, so slot 49 starts at 1898. Its type is then at
    // 1906 and its amount text at 1912.
    const size_t pitch = 428 + 30 * 49;
    EXPECT_EQ(U32At(image, pitch), 0x11223344u);
    EXPECT_EQ(image[pitch + 8], 'N');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[pitch + 14])), "25");
    // The call-back time is signed: -5 is stored in two's complement as 0xFFFFFFFB.
    EXPECT_EQ(U32At(image, 1940), 0xFFFFFFFBu);
}

// The browse reads records in place; any image must read there as the decoded entry holds it.
TEST(SalesEntryTest, TheRecordViewReadsEveryFieldAsTheEntryDoes)
{
    for (unsigned seed : {4u, 5u, 6u})
    {
        SalesRecordImage image = RandomImage(seed);
        image[50] = 0; // one text ends early, the others fill their areas
        const SalesEntry e = SalesEntry::FromImage(image);
        // The view is built on a pointer to the image's bytes, so the image has to stay alive and
        // unchanged while the view is in use.
        const SalesRecordView view(image.data());
        const std::pair<std::string_view, std::string> texts[] = {
            {view.AccountName(), GetSalesText(e.szAccountName)},
            {view.AccountId(), GetSalesText(e.szAccountId)},
            {view.BusinessCode(), GetSalesText(e.szBusinessCode)},
            {view.Category(), GetSalesText(e.szCategory)},
            {view.LastCaller(), GetSalesText(e.szLastCaller)},
            {view.SalesRep(), GetSalesText(e.szSalesRep)},
            {view.Phone(), GetSalesText(e.szPhone)},
            {view.Fax(), GetSalesText(e.szFax)},
            {view.ContactName(), GetSalesText(e.szContactName)},
            {view.ContactTitle(), GetSalesText(e.szContactTitle)},
            {view.SummaryNotes(), GetSalesText(e.szSummaryNotes)},
            {view.Address1(), GetSalesText(e.szAddress1)},
            {view.Address2(), GetSalesText(e.szAddress2)},
            {view.City(), GetSalesText(e.szCity)},
            {view.State(), GetSalesText(e.szState)},
            {view.Zip(), GetSalesText(e.szZip)},
            {view.Email(), GetSalesText(e.szEmail)},
        };
        for (size_t n = 0; n < std::size(texts); ++n)
            EXPECT_EQ(texts[n].first, texts[n].second) << "text " << n << ", seed " << seed;
        // Both sides are widened to int64_t, so signed and unsigned fields of different widths
        // compare by value, without a sign conversion.
        const std::pair<int64_t, int64_t> numbers[] = {
            {view.TotalCalls(), e.nTotalCalls},
            {view.TotalPitches(), e.nTotalPitches},
            {view.TotalBuys(), e.nTotalBuys},
            {view.CloseRatio(), e.nCloseRatio},
            {view.LargestYesAmount(), e.nLargestYesAmount},
            {view.SmallestYesAmount(), e.nSmallestYesAmount},
            {view.TotalAmountBought(), e.nTotalAmountBought},
            {view.AmountPerCall(), e.nAmountPerCall},
            {view.CallBackTime(), e.nCallBackTime},
            {view.RecordNumber(), e.wRecordNumber},
        };
        for (size_t n = 0; n < std::size(numbers); ++n)
            EXPECT_EQ(numbers[n].first, numbers[n].second) << "number " << n << ", seed " << seed;

        for (int slot = 0; slot < kPitchRingSize; ++slot)
        {
            const SalesPitch read = view.Pitch(slot);
            const SalesPitch& held = e.pitches[static_cast<size_t>(slot)];
            // Compared member by member, because padding inside the struct need not match. memcmp
            // covers the whole text areas, including bytes after a terminator.
            const bool bSame = read.nTime == held.nTime && read.nCallLength == held.nCallLength &&
                               read.nEventId == held.nEventId && read.chType == held.chType &&
                               std::memcmp(read.szCaller, held.szCaller, sizeof read.szCaller) == 0 &&
                               std::memcmp(read.szAmount, held.szAmount, sizeof read.szAmount) == 0 &&
                               std::memcmp(read.szNote, held.szNote, sizeof read.szNote) == 0;
            EXPECT_TRUE(bSame) << "pitch slot " << slot << ", seed " << seed;
        }
        const std::vector<int> slots = e.PitchSlotsNewestFirst();
        // Fatal, because the loop below takes its length from the entry's slots. With random
        // counters this also shows that the view and the entry limit an oversized count in the
        // same way.
        ASSERT_EQ(view.ValidPitchCount(), static_cast<int>(slots.size()));
        for (size_t n = 0; n < slots.size(); ++n)
            EXPECT_EQ(view.NewestPitchSlot(static_cast<int>(n)), slots[n]);
    }
}

TEST(SalesEntryTest, TheRingIsWalkedNewestFirst)
{
    SalesEntry entry;
    EXPECT_TRUE(entry.PitchSlotsNewestFirst().empty());

    for (int slot = 0; slot < kPitchRingSize; ++slot)
        entry.pitches[static_cast<size_t>(slot)].nTime = slot;
    // The write position is the slot after the newest pitch, so the walk starts one below it and
    // goes from 0 on to 49. The count may exceed the ring: 120 still yields 50 slots. Positions 0
    // and 50 both make slot 49 the newest, and a count of 3 at position 1 gives 0, 49, 48.
    entry.nPitchCount = 120;
    entry.nPitchWritePosition = 0;
    const std::vector<int> slots = entry.PitchSlotsNewestFirst();
    ASSERT_EQ(slots.size(), 50u);
    EXPECT_EQ(slots.front(), 49);
    EXPECT_EQ(slots.back(), 0);

    entry.nPitchWritePosition = 50;
    EXPECT_EQ(entry.PitchSlotsNewestFirst().front(), 49);
    entry.nPitchCount = 3;
    entry.nPitchWritePosition = 1;
    EXPECT_EQ(entry.PitchSlotsNewestFirst(), (std::vector<int>{0, 49, 48}));
}

TEST(SalesEntryTest, AddingAPitchWrapsTheWritePositionFirst)
{
    SalesEntry entry;
    // Position 50 is one past the last slot. It must wrap to 0 before the pitch is stored, and
    // then move on to 1. The count keeps growing past the ring size, here to 51.
    entry.nPitchCount = 50;
    entry.nPitchWritePosition = 50;
    EXPECT_EQ(entry.AddPitch(Pitch(100)), 0);
    EXPECT_EQ(entry.nPitchCount, 51);
    EXPECT_EQ(entry.nPitchWritePosition, 1);
    EXPECT_EQ(entry.pitches[0].nTime, 100);
    EXPECT_EQ(TimesNewestFirst(entry).front(), 100);
}

TEST(SalesEntryTest, DeletingAPitchMovesTheOlderOnesTowardsTheNewest)
{
    SalesEntry entry;
    for (int32_t time = 1; time <= 4; ++time)
        entry.AddPitch(Pitch(time));
    // Pitches are numbered by age from 0, the newest. Times 1 to 4 lie in slots 0 to 3, so number
    // 1 is time 3 in slot 2; times 2 and 1 each move up a slot and slot 0 is cleared. The newest
    // stays where it was, so the write position remains 4.
    ASSERT_TRUE(entry.DeletePitch(1));
    EXPECT_EQ(TimesNewestFirst(entry), (std::vector<int32_t>{4, 2, 1}));
    EXPECT_EQ(entry.nPitchWritePosition, 4);
    EXPECT_EQ(entry.pitches[0].nTime, 0) << "the vacated oldest slot is emptied";
    EXPECT_FALSE(entry.DeletePitch(3));

    // A count past the ring is cut to the ring first.
    SalesEntry full;
    // After 70 pitches the ring holds times 21 to 70. Deleting the newest leaves 49, from 69 down
    // to 21.
    for (int32_t time = 1; time <= 70; ++time)
        full.AddPitch(Pitch(time));
    ASSERT_TRUE(full.DeletePitch(0));
    EXPECT_EQ(full.nPitchCount, 49);
    EXPECT_EQ(TimesNewestFirst(full).front(), 69);
    EXPECT_EQ(TimesNewestFirst(full).back(), 21);

    SalesEntry single;
    single.AddPitch(Pitch(7));
    // Position 30 makes the empty slot 29 the newest, although the pitch lies in slot 0. Deleting
    // the only pitch must still empty slot 0 and set both counters to zero.
    single.nPitchWritePosition = 30;
    ASSERT_TRUE(single.DeletePitch(0));
    EXPECT_EQ(single.nPitchCount, 0);
    EXPECT_EQ(single.nPitchWritePosition, 0);
    EXPECT_EQ(single.pitches[0].nTime, 0);
}

TEST(SalesEntryTest, SpecialPhoneValuesWithOrWithoutHyphens)
{
    // The special numbers count only as ten digits, bare or hyphenated in the usual places.
    // Parentheses or a missing digit make the number an ordinary one.
    const struct
    {
        const char* number;
        SpecialPhone expected;
    } cases[] = {
        {"000-000-0000", SpecialPhone::doNotCall}, {"0000000000", SpecialPhone::doNotCall},
        {"111-111-1111", SpecialPhone::badNumber}, {"222-222-2222", SpecialPhone::protectedAccount},
        {"(000) 000-0000", SpecialPhone::none},    {"000-000-000", SpecialPhone::none},
        {"555-000-0000", SpecialPhone::none},      {"", SpecialPhone::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyPhone(c.number), c.expected) << c.number;
}

TEST(SalesEntryTest, AmountsAreTheTextTimesTheMultiplier)
{
    // The multiplier is applied before the fraction is dropped: "2.5" times 100 is 250, not 200,
    // while "12.5" times 1 becomes 12. Reading stops at the first character that is no part of the
    // number, so "15x" counts as 15.
    EXPECT_EQ(PitchAmount(Pitch(1, 'Y', "25"), 100), 2500);
    EXPECT_EQ(PitchAmount(Pitch(1, 'Y', "2.5"), 100), 250);
    EXPECT_EQ(PitchAmount(Pitch(1, 'Y', "12.5"), 1), 12);
    EXPECT_EQ(PitchAmount(Pitch(1, 'Y', "15x"), 10), 150);
    EXPECT_EQ(PitchAmount(Pitch(1, 'Y', ""), 100), 0);
    EXPECT_EQ(PitchAmount(Pitch(1, 'Y', "abc"), 100), 0);
}

TEST(SalesEntryTest, PitchTypeNamesInEitherCaseAndCustomTypes)
{
    SalesSettings settings;
    // A custom type is found by the first letter of its name, so these two share the key C and the
    // later one replaces the earlier.
    settings.strCustomPitches[0] = "Callback later";
    settings.strCustomPitches[4] = "Cold lead";
    EXPECT_EQ(PitchTypeName('y', settings), "Y Yes");
    EXPECT_EQ(PitchTypeName('n', settings), "N No");
    EXPECT_EQ(PitchTypeName('?', settings), "? Undecided");
    EXPECT_EQ(PitchTypeName('2', settings), "2 Expected");
    EXPECT_EQ(PitchTypeName('C', settings), "Cold lead") << "the last type with the key wins";
    EXPECT_EQ(PitchTypeName('Z', settings), "");
    EXPECT_EQ(PitchTypeName(' ', settings), "") << "unused types name nothing";
}

} // namespace
