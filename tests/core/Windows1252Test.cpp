/*
 * Checks the mapping between Windows-1252 bytes and Unicode in both directions, and upper-casing
 * within that code page.
 */
#include "core/Windows1252.h"

#include <gtest/gtest.h>

namespace
{

TEST(Windows1252Test, BytesShowAsTheirCharactersAndComeBackUnchanged)
{
    EXPECT_EQ(Windows1252ToUtf8("A\xB7"), "A\u00B7");
    EXPECT_EQ(Windows1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(Windows1252ToUnicode(0x9F), u'\u0178');
    // The code page leaves 0x81 unassigned; mapping it to the control character of the same number
    // lets all 256 bytes survive the round trip below.
    EXPECT_EQ(Windows1252ToUnicode(0x81), u'\u0081');

    std::string every;
    for (int i = 0; i < 256; ++i)
        every += static_cast<char>(i);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(every)), every);
    // One question mark stands for the character outside the code page, the other for the stray
    // byte that is not valid UTF-8.
    EXPECT_EQ(Utf8ToWindows1252("\u4E2D\xFF"), "??");
}

TEST(Windows1252Test, UpperCasingCoversTheCodePagesSmallLetters)
{
    const struct
    {
        unsigned char in;
        unsigned char out;
    } cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'{', '{'}, {0xE1, 0xC1}, {0xF1, 0xD1}, {0xFE, 0xDE},
        {0xF7, 0xF7}, {0xDF, 0xDF}, {0xB5, 0xB5}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpperCase1252(c.in), c.out) << int(c.in);
    EXPECT_EQ(UpperCase1252(std::string_view("ma\xF1" "ana")), "MA\xD1" "ANA");
}

} // namespace
