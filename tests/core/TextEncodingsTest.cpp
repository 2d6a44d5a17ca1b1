/*
 * Checks free functions that convert or pick apart short texts, mostly through tables of input and
 * expected output. The tests share no state and can run in any order. Many rows hold malformed or
 * oversized input, and these settle whether a function gives zero, clamps, keeps the text as it is
 * or stops early. Where a text holds NUL bytes its literal has the s suffix, because a plain
 * literal would end at the first NUL when it becomes a string.
 */
#include "core/TextEncodings.h"

#include <gtest/gtest.h>

#include <array>

using namespace std::string_literals;

TEST(TextEncodingsTest, SanitizeFileNameReplacesForbiddenCharactersAndTrims)
{
    // Each forbidden character becomes one underscore, so nothing shifts; blanks, tabs and line
    // ends are dropped only at the two ends.
    EXPECT_EQ(SanitizeFileName("a;b*c?.wav"), "a_b_c_.wav");
    EXPECT_EQ(SanitizeFileName(" \tx,y'z\"w|v \r\n"), "x_y_z_w_v");
    EXPECT_EQ(SanitizeFileName("  "), "");
}

TEST(TextEncodingsTest, HexDigitsToBytes)
{
    struct Case
    {
        const char* text;
        // Takes either case and looks at the first two characters only, so "FF0" gives 255.
        uint8_t pair;
        // A character that is no accepted digit counts as zero: "1f" gives 1 * 16 + 0 = 16. A text
        // of the wrong length gives 0.
        uint8_t strict;
    };
    // HexTextToByte takes only upper-case digits and exactly two characters.
    const Case cases[] = {
        {"1F", 31, 31}, {"1f", 31, 16}, {"0A", 10, 10}, {"1G", 16, 16},
        {"7", 0, 0},    {"FF0", 255, 0}, {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HexPairToByte(c.text), c.pair) << c.text;
        EXPECT_EQ(HexTextToByte(c.text), c.strict) << c.text;
    }
}

TEST(TextEncodingsTest, DecodePipeHexEscapes)
{
    struct Case
    {
        std::string text;
        std::string bytes;
    };
    // The x of an escape must be lower case, while its two digits may be either. A pipe that
    // starts no full escape stays in the text.
    const Case cases[] = {
        {"AB|x0d|x0A", "AB\r\n"},
        {"X|x00Y", "X\0Y"s},
        {"end|x0", "end|x0"},     // too close to the end: kept
        {"a|y0Db|X0D", "a|y0Db|X0D"},
        {"|x41|", "A|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePipeHexEscapes(c.text), c.bytes) << c.text;
}

TEST(TextEncodingsTest, BytesToHexTextStopsAtItsLimit)
{
    // Every byte gives three characters, two digits and a blank, and the last blank stays.
    EXPECT_EQ(BytesToHexText("\x01\xAB"), "01 AB ");
    EXPECT_EQ(BytesToHexText(""), "");
    // Zero bytes are converted like others, so the output ends at the limit and not at the first
    // NUL.
    const std::string text = BytesToHexText(std::string(60, '\0'));
    EXPECT_EQ(text.size(), kMaxHexTextBytes * 3);
}

TEST(TextEncodingsTest, ParseIpAddress)
{
    struct Case
    {
        const char* text;
        uint32_t value;
    };
    // The first part goes into the highest byte. Parts are clamped to 0 to 255, so 300 becomes 255
    // and -3 becomes 0, and digits beyond 32 bits still give 255. Text after the fourth number is
    // ignored, but too few or too many parts give 0.
    const Case cases[] = {
        {"192.168.1.20", 3232235796u},
        {"10.0.0.300", 167772415u},
        {"10.0.0", 0},
        {"1.2.3.4.5", 0},
        {".1.2.3.4", 0},
        {"1.2.3-4", 0},
        {"1.2.-3.4", 0x01020004u},
        {"1.2.3.4x", 0x01020304u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"99999999999.0.0.1", 0xFF000001u},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIpAddress(c.text), c.value) << c.text;
}

TEST(TextEncodingsTest, FindBracketedText)
{
    struct Case
    {
        const char* text;
        bool result;
        const char* found;
        int opening;
        int closing;
    };
    // The offsets point at the brackets themselves while the text between them is trimmed. An
    // empty pair gives false but still reports where it was, and -1 means that no pair was found.
    const Case cases[] = {
        {"Promo [ Spring ]", true, "Spring", 6, 15},
        {"Promo {}", false, "", 6, 7},
        {"a]b[c", false, "", -1, -1},
        {"x[ab{cd}", true, "cd", 4, 7},  // "[" without a "]" after it: braces are used
        {"[a]{b}", true, "a", 0, 2},
    };
    for (const Case& c : cases)
    {
        // The stale values show that all three outputs are overwritten, even when the result is
        // false.
        std::string found = "stale";
        int opening = 99;
        int closing = 99;
        EXPECT_EQ(FindBracketedText(c.text, found, &opening, &closing), c.result) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(opening, c.opening) << c.text;
        EXPECT_EQ(closing, c.closing) << c.text;
    }
    std::string found;
    // The two offsets may be left out.
    EXPECT_TRUE(FindBracketedText("[x]", found));
}

TEST(TextEncodingsTest, GetCommaField)
{
    // Fields 4 and 5 lie past the end and give the same empty text as the empty field 2, so a
    // caller cannot tell the two apart.
    const std::array<const char*, 6> expected = {"a", "b", "", "d", "", ""};
    for (int n = 0; n < static_cast<int>(expected.size()); ++n)
        EXPECT_EQ(GetCommaField("a,b,,d", n), expected[n]) << n;
    EXPECT_EQ(GetCommaField("a,b", -1), "");
    EXPECT_EQ(GetCommaField(" x , y", 1), " y");
}

TEST(TextEncodingsTest, DecodeSyncsafeInt)
{
    // Each byte counts 128 times the one after it: 2 * 128 + 1 = 257.
    EXPECT_EQ(DecodeSyncsafeInt(std::array<uint8_t, 4>{0, 0, 2, 1}), 257u);
    EXPECT_EQ(DecodeSyncsafeInt(std::array<uint8_t, 4>{0x7F, 0x7F, 0x7F, 0x7F}), 0x0FFFFFFFu);
    // The top bit of a byte is not masked off, so 0x80 adds 128.
    EXPECT_EQ(DecodeSyncsafeInt(std::array<uint8_t, 4>{0, 0, 0, 0x80}), 128u);
}

TEST(TextEncodingsTest, Utf16BigEndianRoundTrip)
{
    struct Case
    {
        std::string text;
        std::string utf16;
    };
    // The UTF-16 form ends in a zero unit of two bytes. For the last row, U+1F3B5 less 0x10000 is
    // 0xF3B5; its upper ten bits give D83C and its lower ten DFB5.
    const Case cases[] = {
        {"", "\0\0"s},
        {"Hi", "\0H\0i\0\0"s},
        {"\xC3\xA9", "\x00\xE9\0\0"s},                     // é
        {"\xE2\x82\xAC", "\x20\xAC\0\0"s},                 // €
        {"\xF0\x9F\x8E\xB5", "\xD8\x3C\xDF\xB5\0\0"s},     // a character beyond 16 bits: a pair
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TextToUtf16BE(c.text), c.utf16) << c.text;
        // The count is in 16-bit units without the closing one: the pair takes 6 bytes, so (6 - 2)
        // / 2 = 2.
        EXPECT_EQ(Utf16BEToText(c.utf16, (c.utf16.size() - 2) / 2), c.text) << c.text;
    }
}

TEST(TextEncodingsTest, Utf16BigEndianBadInputStaysBounded)
{
    // This is U+FFFD in UTF-8, which stands in for whatever cannot be decoded.
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(TextToUtf16BE("a\xFF"), "\0a\xFF\xFD\0\0"s);
    EXPECT_EQ(TextToUtf16BE("\xC3"), "\xFF\xFD\0\0"s) << "a cut sequence";
    EXPECT_EQ(TextToUtf16BE("\xC0\xAF"), "\xFF\xFD\xFF\xFD\0\0"s) << "an overlong form";
    EXPECT_EQ(Utf16BEToText("\0A\0B\0C"s, 2), "AB");
    EXPECT_EQ(Utf16BEToText("\0A\0\0\0C"s, 3), "A") << "the text ends at a zero unit";
    EXPECT_EQ(Utf16BEToText("\0A\0"s, 10), "A") << "never reads past the bytes given";
    // A first half without its second is replaced alone, and the A behind it survives.
    EXPECT_EQ(Utf16BEToText("\xD8\x3C\0A"s, 2), replacement + "A");
    EXPECT_EQ(Utf16BEToText("\xDF\xB5"s, 1), replacement);
}

TEST(TextEncodingsTest, UrlEncode)
{
    struct Case
    {
        std::string text;
        std::size_t maximum;
        std::string encoded;
    };
    // The maximum counts encoded characters: "ab" plus "%20" needs 5, so with 4 the escape is left
    // out whole, never split.
    const Case cases[] = {
        {"a b&c", kMaxUrlEncodedLength, "a%20b%26c"},
        {"Az09-_.~", kMaxUrlEncodedLength, "Az09-_.~"},
        {"\xE9/\0"s, kMaxUrlEncodedLength, "%E9%2F%00"},
        {"ab cd", 4, "ab"},   // the escape would not fit: encoding stops
        {"ab cd", 5, "ab%20"},
        {"abcdef", 3, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlEncode(c.text, c.maximum), c.encoded) << c.text;
    EXPECT_EQ(UrlEncode(std::string(40000, 'a')).size(), kMaxUrlEncodedLength);
    EXPECT_EQ(UrlEncode("a b&c"), "a%20b%26c");
}

TEST(TextEncodingsTest, AudioExtensions)
{
    struct Case
    {
        const char* extension;
        bool audio;
        bool media;
    };
    // Case and one leading dot are ignored, but a second dot is not. Neither set contains the
    // other: wav is only audio here, mov only media.
    const Case cases[] = {
        {".WAV", true, false}, {"wav", true, false}, {"Mp3", true, true},   {".rpl", true, false},
        {"aiff", true, true},  {"mov", false, true}, {"..mp3", false, false}, {"", false, false},
        {"mp", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsAudioExtension(c.extension), c.audio) << c.extension;
        EXPECT_EQ(IsAudioExtensionEx(c.extension), c.media) << c.extension;
    }
}

TEST(TextEncodingsTest, StringArrayContainsNoCase)
{
    const std::vector<std::string> array = {"Alpha", "BETA", "\xC3\xA9t\xC3\xA9"};
    EXPECT_TRUE(StringArrayContainsNoCase("alpha", array));
    EXPECT_TRUE(StringArrayContainsNoCase("Beta", array));
    // Only the T is folded; the bytes of the accented letters must match exactly.
    EXPECT_TRUE(StringArrayContainsNoCase("\xC3\xA9T\xC3\xA9", array));
    EXPECT_FALSE(StringArrayContainsNoCase("alph", array));
    EXPECT_FALSE(StringArrayContainsNoCase("\xC3\x89t\xC3\xA9", array)) << "only ASCII letters fold";
    EXPECT_FALSE(StringArrayContainsNoCase("", {}));
}
