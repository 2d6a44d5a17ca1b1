/*
 * Pins the text that the two padding helpers append for numbers, against literals that follow
 * printf's rules for a minimum width. Both helpers add to a string the caller owns, and a number
 * wider than the width is written in full.
 */
#include "core/DecimalText.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

TEST(DecimalTextTest, NumbersArePaddedAsPrintfPadsThem)
{
    const struct
    {
        // The width counts the minus sign: -5 in 4 gives "-005", while in 2 it has no room for a
        // zero. INT64_MIN is listed because its magnitude does not fit in int64_t.
        int64_t value;
        int width;
        const char* text;
    } zeroPadded[] = {
        {0, 2, "00"},       {7, 2, "07"},      {2024, 4, "2024"}, {123, 4, "0123"},
        {12345, 2, "12345"}, {-5, 4, "-005"}, {-5, 2, "-5"},     {-12345, 2, "-12345"},
        {INT64_MIN, 2, "-9223372036854775808"},
    };
    for (const auto& c : zeroPadded)
    {
        // The leading "x" shows that the text is added behind what the string already holds.
        std::string text = "x";
        AppendZeroPadded(text, c.value, c.width);
        EXPECT_EQ(text, std::string("x") + c.text) << c.value << " in " << c.width;
    }

    const struct
    {
        uint64_t value;
        int width;
        const char* text;
    } spacePadded[] = {{0, 3, "  0"}, {7, 3, "  7"}, {999, 3, "999"}, {12346, 3, "12346"}, {UINT64_MAX, 3, "18446744073709551615"}};
    for (const auto& c : spacePadded)
    {
        std::string text;
        AppendSpacePadded(text, c.value, c.width);
        EXPECT_EQ(text, c.text) << c.value << " in " << c.width;
    }
}

} // namespace
