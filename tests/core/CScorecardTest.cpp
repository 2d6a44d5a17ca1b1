/*
 * Checks a bit set laid over a caller's byte array, where bit 0 is the top bit of byte 0 and the
 * bit count need not fill the last byte. The tests build sets on local arrays, change them through
 * the set and read the raw bytes back, which pins both the bit order and the bits that must stay
 * untouched.
 */
#include "core/CScorecard.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST(CScorecardTest, SetAllCountAndFindFirstClearRespectTheBitCount)
{
    unsigned char bytes[2] = {0, 0};
    CScorecard set(bytes, 12);
    set.SetAll();
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xF0);
    EXPECT_EQ(set.Count(), 12);
    EXPECT_EQ(set.FindFirstClear(), 12);

    // Bits beyond the count keep what they held and are never counted or found.
    bytes[0] = 0x00;
    bytes[1] = 0x05;
    set.SetAll();
    // The count of 12 ends in the middle of byte 1: SetAll adds 0xF0 and leaves the low four bits,
    // so 0x05 becomes 0xF5.
    EXPECT_EQ(bytes[1], 0xF5);
    EXPECT_EQ(set.Count(), 12);

    set.Clear(0);
    EXPECT_EQ(set.FindFirstClear(), 0);
    EXPECT_EQ(set.Test(0), 0);
    EXPECT_EQ(set.Test(11), 1);

    std::memset(bytes, 0, sizeof bytes);
    for (int bit = 0; bit <= 8; ++bit)
        set.Set(bit);
    EXPECT_EQ(set.FindFirstClear(), 9);
    EXPECT_EQ(set.Count(), 9);
    EXPECT_EQ(bytes[1], 0x80);
}

TEST(CScorecardTest, HexTextRoundTripsAndMergesIntoTheArray)
{
    unsigned char bytes[2] = {0x0A, 0xF0};
    char text[8];
    // The filler proves that ToHex writes four digits for 16 bits and no terminating null: the
    // fifth character must still be '#'.
    std::memset(text, '#', sizeof text);
    CScorecard::ToHex(bytes, 16, text);
    EXPECT_EQ(std::string(text, 5), "0AF0#");

    // Digits are merged with OR, so 0x30 with "0F" gives 0x3F; text without hex digits leaves the
    // byte alone.
    const struct
    {
        const char* text;
        unsigned char before;
        unsigned char after;
    } cases[] = {
        {"0g", 0x00, 0x00}, {"a5", 0x00, 0xA5}, {"0F", 0x30, 0x3F}, {"zz", 0x12, 0x12},
    };
    for (const auto& c : cases)
    {
        unsigned char byte = c.before;
        CScorecard one(&byte, 8);
        one.FromHex(c.text);
        EXPECT_EQ(byte, c.after) << c.text;
    }
}

TEST(CScorecardTest, ZeroBitsDoNothing)
{
    unsigned char byte = 0x5A;
    char text[2] = {'#', '#'};
    CScorecard none(&byte, 0);
    none.SetAll();
    none.ToHex(text);
    none.FromHex("FF");
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.FindFirstClear(), 0);
}

TEST(CScorecardTest, CopyToMatchesOnlyTheSourcesBits)
{
    unsigned char source[2] = {0xA0, 0x00};
    unsigned char target[2] = {0x5F, 0xFF};
    CScorecard from(source, 4);
    CScorecard to(target, 16);
    from.CopyTo(to);
    EXPECT_EQ(target[0], 0xAF);
    EXPECT_EQ(target[1], 0xFF);

    unsigned char copy[2] = {0, 0};
    // Nine bits take two whole bytes here: copy[1] becomes 0xFF, not 0x80, whereas CopyTo above
    // changed only four bits.
    CScorecard::Copy(copy, target, 9);
    EXPECT_EQ(copy[0], 0xAF);
    EXPECT_EQ(copy[1], 0xFF);
}

} // namespace
