/*
 * Pins the conversions between settings text and values: flags, numbers, colours, rectangles and
 * fonts. Reading does not report errors: what cannot be read becomes false or zero, and text is
 * used as far as it makes sense. Empty fields keep their place in colours and rectangles but not
 * in fonts.
 */
#include "core/settings/IniValueText.h"

#include <gtest/gtest.h>

TEST(IniValueText, FlagsReadTrueOnlyForTheFourWords)
{
    const struct
    {
        const char* text;
        bool value;
    } cases[] = {
        {"Yes", true}, {"TRUE", true}, {"on", true}, {"1", true},
        {"No", false}, {"Y", false},   {"2", false}, {" Yes", false}, {"", false}, {"Yes ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniTextToBool(c.text), c.value) << '"' << c.text << '"';
    EXPECT_STREQ(IniBoolToText(true), "Yes");
    EXPECT_STREQ(IniBoolToText(false), "No");
}

TEST(IniValueText, FlagOrNumberReadsBothForms)
{
    const struct
    {
        const char* text;
        // Here a number keeps its value, unlike in the plain flag, where "2" is false; unknown
        // words give 0.
        int32_t value;
    } cases[] = {
        {"Yes", 1}, {"true", 1}, {"ON", 1}, {"1", 1}, {"No", 0}, {"FALSE", 0}, {"off", 0},
        {"0", 0},   {"3", 3},    {"-2", -2}, {"", 0}, {"Maybe", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFlagOrNumberToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(IniValueText, NumbersReadAsFarAsTheyGo)
{
    const struct
    {
        const char* text;
        // Reading stops at the first character that does not fit, and values out of range are
        // clamped to the limits of int32_t.
        int32_t value;
    } ints[] = {
        {"12abc", 12}, {"", 0}, {"abc", 0}, {"  -7", -7}, {"+5", 5}, {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : ints)
        EXPECT_EQ(IniTextToInt(c.text), c.value) << '"' << c.text << '"';

    const struct
    {
        const char* text;
        // The decimal sign is a point: "1,5" stops at the comma and gives 1.0.
        double value;
    } doubles[] = {{"1,5", 1.0}, {" 2.25x", 2.25}, {"-0.5", -0.5}, {"+3", 3.0}, {"abc", 0.0}, {"", 0.0}};
    for (const auto& c : doubles)
        EXPECT_DOUBLE_EQ(IniTextToDouble(c.text), c.value) << '"' << c.text << '"';
    // Written with six decimals in every case, so smaller fractions are lost.
    EXPECT_EQ(IniDoubleToText(0.1), "0.100000");
    EXPECT_EQ(IniDoubleToText(-1234.5), "-1234.500000");
    EXPECT_EQ(IniIntToText(-42), "-42");
}

TEST(IniValueText, Colors)
{
    // COLORREF holds red in the lowest byte, so 0x030201 is red 1, green 2, blue 3, written in
    // that order.
    EXPECT_EQ(IniColorToText(0x030201), "001,002,003");
    const struct
    {
        const char* text;
        // Parts out of range become 255, negative ones included, and missing parts are 0. "1,,999"
        // is red 1, green 0 and blue 255, hence 0xFF0001.
        COLORREF value;
    } cases[] = {
        {"001,002,003", 0x030201}, {"300,0,0", 0x0000FF}, {"12", 0x00000C}, {"", 0},
        {"10,20", 0x00140A},       {"-1,0,0", 0x0000FF},  {",5,6", 0x060500}, {"1,,999", 0xFF0001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniTextToColor(c.text), c.value) << '"' << c.text << '"';
}

TEST(IniValueText, Rectangles)
{
    EXPECT_EQ(IniRectToText(RECT{-1, 2, 300, 4}), "-1,2,300,4");
    const struct
    {
        const char* text;
        RECT value;
    } cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}}, {"1,2", {1, 2, 0, 0}}, {"", {0, 0, 0, 0}}, {",5,,7", {0, 5, 0, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniTextToRect(c.text), c.value) << '"' << c.text << '"';
}

TEST(IniValueText, FontsRoundTripAndShortTextsReadAsZero)
{
    LOGFONT font;
    SetLogFontFaceName(font, "Arial");
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfCharSet = 238;
    font.lfPitchAndFamily = 34;
    const std::string text = IniFontToText(font);
    // The face comes first, then the thirteen numbers in the order of the LOGFONT fields; fields
    // not set above appear as 0.
    EXPECT_EQ(text, "Arial,-16,0,0,0,700,1,0,0,238,0,0,0,34");
    EXPECT_EQ(IniTextToFont(text), font);

    // The 5 would stand for lfOrientation if empty fields kept their place.
    const LOGFONT shortText = IniTextToFont("Tahoma,-12,,,5");
    EXPECT_STREQ(shortText.lfFaceName, "Tahoma");
    EXPECT_EQ(shortText.lfHeight, -12);
    EXPECT_EQ(shortText.lfWidth, 5); // runs of commas count as one
    EXPECT_EQ(shortText.lfWeight, 0);
    EXPECT_EQ(shortText.lfPitchAndFamily, 0);

    const LOGFONT longFace = IniTextToFont(std::string(40, 'F') + ",1");
    EXPECT_EQ(std::string(longFace.lfFaceName), std::string(31, 'F'));
}
