/*
 * Checks the translation between raw bytes and {0xNN} escapes in both directions. Reading takes
 * hex digits in either case but insists on a small x and exactly two digits; writing escapes bytes
 * below 0x20 in lower case and leaves the rest alone.
 */
#include "core/CAscii2Brackets.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(CAscii2BracketsTest, BracketsToAscii)
{
    struct Case
    {
        std::string text;
        std::string bytes;
    };
    // In "{0x{0x0D}" the second brace stands where a digit is due, so the first three characters
    // stay as text and the scan picks up the good escape.
    const Case cases[] = {
        {"A{0x0D}{0x0a}B", "A\r\nB"},
        {"{0x00}", "\0"s},
        {"{0x41}{0xff}", "A\xFF"},
        // Malformed escapes stay as written.
        {"{0x4}", "{0x4}"},
        {"{0xZZ}", "{0xZZ}"},
        {"{0X0D}", "{0X0D}"},
        {"end{0x", "end{0x"},
        {"end{0x0", "end{0x0"},
        {"{0x0D", "{0x0D"},
        // A bad escape does not swallow a good one right after it.
        {"{0x{0x0D}", "{0x\r"},
        {"no escapes", "no escapes"},
    };
    CAscii2Brackets brackets;
    for (const Case& c : cases)
        EXPECT_EQ(brackets.BracketsToAscii(c.text), c.bytes) << c.text;
}

TEST(CAscii2BracketsTest, AsciiToBracketsEscapesControlBytesOnly)
{
    CAscii2Brackets brackets;
    EXPECT_EQ(brackets.AsciiToBrackets("A\r\n"), "A{0x0d}{0x0a}");
    // The s suffix keeps the leading null byte in the string. The space, 0x20, is the first value
    // left unescaped.
    EXPECT_EQ(brackets.AsciiToBrackets("\0\x1F "s), "{0x00}{0x1f} ");
    EXPECT_EQ(brackets.AsciiToBrackets("\x7F\xE9"), "\x7F\xE9");
}

TEST(CAscii2BracketsTest, RoundTripRestoresEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    CAscii2Brackets brackets;
    EXPECT_EQ(brackets.BracketsToAscii(brackets.AsciiToBrackets(all)), all);
}
