/*
 * Checks how a font is read from two settings, FontName and FontData, and how point sizes become
 * heights. A load takes the numbers only when the data is complete; otherwise it returns false and
 * sizes the font from the caller's points. Sizes are passed in tenths of a point, and heights
 * depend on a program-wide screen resolution.
 */
#include "core/settings/CIniCache.h"
#include "core/settings/IniFonts.h"
#include "core/PointFont.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
class IniFonts : public ::testing::Test
{
protected:
    void SetUp() override { ini.m_strDefaultFile = folder.Path("User.ini"); }

    TestFolder folder;
    CIniCache ini;
};
} // namespace

TEST_F(IniFonts, MissingKeysGiveCourierNewOfTheCallersSizeAndAreWritten)
{
    LOGFONT font;
    EXPECT_FALSE(LoadFontFromIni(ini, font, "Deck", "Arial", 120));
    // The caller's "Arial" is not used as the fallback face.
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(font.lfHeight, CreatePointLogFont("Arial", 120).lfHeight);
    EXPECT_EQ(ini.GetString("Deck", "FontName", "", false), "Courier New");
    // 120 tenths are 12 points, and 12 * 96 / 72 = 16, negative as a character height. The 1 in
    // ninth place is lfCharSet.
    EXPECT_EQ(ini.GetString("Deck", "FontData", "", false), "-16,0,0,0,0,0,0,0,1,0,0,0,0");
}

TEST_F(IniFonts, ThirteenNumbersAreTakenAsTheyStand)
{
    ini.PutString("Deck", "FontName", "Verdana");
    // The numbers follow the order of the LOGFONT fields, from lfHeight to lfPitchAndFamily.
    ini.PutString("Deck", "FontData", "-20,0,0,0,700,1,0,0,0,3,2,1,34");
    LOGFONT font;
    EXPECT_TRUE(LoadFontFromIni(ini, font, "Deck", "Arial", 120));
    EXPECT_STREQ(font.lfFaceName, "Verdana");
    EXPECT_EQ(font.lfHeight, -20);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfOutPrecision, 3);
    EXPECT_EQ(font.lfPitchAndFamily, 34);
}

TEST_F(IniFonts, TwelveNumbersCountAsNoData)
{
    ini.PutString("Deck", "FontName", "Verdana");
    ini.PutString("Deck", "FontData", "-20,0,0,0,700,1,0,0,0,3,2,1");
    LOGFONT font;
    EXPECT_FALSE(LoadFontFromIni(ini, font, "Deck", "Arial", 100));
    EXPECT_STREQ(font.lfFaceName, "Verdana"); // the face still comes from FontName
    EXPECT_EQ(font.lfHeight, CreatePointLogFont("Arial", 100).lfHeight);
    // The 700 in the short text is not taken either: incomplete data is dropped as a whole.
    EXPECT_EQ(font.lfWeight, 0);
}

TEST_F(IniFonts, LongFaceNamesAreCutTo31Characters)
{
    ini.PutString("Deck", "FontName", std::string(40, 'N'));
    LOGFONT font;
    LoadFontFromIni(ini, font, "Deck", "Arial", 100);
    // lfFaceName has room for 32 characters including the terminating zero.
    EXPECT_EQ(std::string(font.lfFaceName), std::string(31, 'N'));
    EXPECT_EQ(ini.GetString("Deck", "FontName", "", false), std::string(31, 'N'));
}

TEST(PointFont, HeightsFollowTheScreenResolution)
{
    EXPECT_EQ(PointSizeToHeight(12), -16);
    SetScreenPixelsPerInch(120);
    // 12 * 120 / 72 = 20, and 90 tenths give 9 * 120 / 72 = 15.
    EXPECT_EQ(PointSizeToHeight(12), -20);
    EXPECT_EQ(CreatePointLogFont("Arial", 90).lfHeight, -15);
    // The resolution outlives this test, and others in the program expect heights such as -16, so
    // it has to be put back.
    SetScreenPixelsPerInch(kDefaultScreenPixelsPerInch);
}
