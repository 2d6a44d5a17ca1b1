/*
 * Checks how the cache turns typed values into INI text and back, and which file and section each
 * way of addressing a value reaches. The fixture gives the cache three file paths in a test
 * folder. A test either puts values and compares the flushed file byte for byte, or writes a file
 * first and reads it through the typed getters. The last argument of a getter decides whether an
 * absent key is stored with its default, which then leaves the file dirty.
 */
#include "core/settings/CIniCache.h"
#include "core/settings/IniValueText.h"
#include "core/PointFont.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
class IniValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ini.m_strDefaultFile = folder.Path("User.ini");
        ini.m_strSecondFile = folder.Path("Second.ini");
        ini.m_strSystemFile = folder.Path("System.ini");
    }
    // Flushes first, because a put changes only the cache until a write-back; the result is the
    // text on disk.
    std::string DefaultFileText()
    {
        ini.FlushAll();
        return TestFolder::Read(ini.m_strDefaultFile);
    }
    bool DefaultDirty() { return ini.IsFileDirty(ini.GetFileIndex(ini.m_strDefaultFile)); }

    // Declared before the cache, so the folder is destroyed after it.
    TestFolder folder;
    CIniCache ini;
};
} // namespace

TEST_F(IniValues, EachKindIsWrittenInItsTextForm)
{
    // The lowest byte of a colour is written first, each byte as three digits: 0x030201 has 1, 2
    // and 3 from the low end up.
    ini.PutColor("V", "Colour", 0x030201);
    ini.PutDouble("V", "Double", 0.1);
    ini.PutBool("V", "Flag", true);
    ini.PutInt("V", "Int", -5);
    ini.PutRect("V", "Rect", 1, 2, 3, 4);
    EXPECT_EQ(DefaultFileText(),
              "\r\n[V]\r\nColour=001,002,003\r\nDouble=0.100000\r\nFlag=Yes\r\nInt=-5\r\nRect=1,2,3,4\r\n");
    EXPECT_EQ(ini.GetColor("V", "Colour", 0, false), 0x030201u);
    EXPECT_TRUE(ini.GetBool("v", "flag", false, false));
}

TEST_F(IniValues, ReadsWithCreateStoreTheDefaultsText)
{
    EXPECT_FALSE(ini.GetBool("D", "Flag", false, true));
    EXPECT_EQ(ini.GetInt("D", "Int", 42, true), 42);
    EXPECT_EQ(ini.GetColor("D", "Colour", 0x0A0B0C, true), 0x0A0B0Cu);
    EXPECT_EQ(ini.GetRect("D", "Rect", 5, 6, 7, 8, true), (RECT{5, 6, 7, 8}));
    EXPECT_EQ(DefaultFileText(), "\r\n[D]\r\nFlag=No\r\nInt=42\r\nColour=012,011,010\r\nRect=5,6,7,8\r\n");
}

TEST_F(IniValues, StoredTextsAreReadByTheKindsRules)
{
    TestFolder::Write(ini.m_strDefaultFile, "[S]\r\n"
                                               "Empty=\r\n"
                                               "Placeholder=RRR,GGG,BBB\r\n"
                                               "Key = Yes\r\n");
    EXPECT_EQ(ini.GetInt("S", "Empty", 9, false), 0); // the key exists, so no default
    EXPECT_EQ(ini.GetColor("S", "Empty", 0x123456, false), 0u);
    // The placeholder text counts as no colour, so the default comes back. Even with create on,
    // the stored text is left alone, which the dirty check at the end confirms.
    EXPECT_EQ(ini.GetColor("S", "Placeholder", 0x123456, true), 0x123456u);
    EXPECT_FALSE(ini.GetBool("S", "Key", true, false)); // " Yes" with its space
    EXPECT_FALSE(DefaultDirty());
}

TEST_F(IniValues, FontReadWithCreateWritesTheWholeFont)
{
    LOGFONT font;
    ini.GetFont("F", "Missing", font, "Arial", 120, false);
    EXPECT_EQ(font, CreatePointLogFont("Arial", 120));
    EXPECT_FALSE(DefaultDirty());

    ini.GetFont("F", "Created", font, "Arial", 120, true);
    EXPECT_TRUE(DefaultDirty());
    EXPECT_EQ(ini.GetString("F", "Created", "", false), IniFontToText(CreatePointLogFont("Arial", 120)));
    // The size is in tenths of a point: 120 is 12 points, and at 96 dots per inch 12 * 96 / 72 =
    // 16, stored as a negative height.
    EXPECT_EQ(ini.GetString("F", "Created", "", false), "Arial,-16,0,0,0,0,0,0,0,1,0,0,0,0");
}

TEST_F(IniValues, FontStoredAsNoneOrPartlyReadsWithoutFailing)
{
    TestFolder::Write(ini.m_strDefaultFile, "[F]\r\nNone=None\r\nShort=Verdana,-20,0\r\n");
    LOGFONT font;
    ini.GetFont("F", "None", font, "Tahoma", 100, false);
    EXPECT_EQ(font, CreatePointLogFont("Tahoma", 100));

    // Fields the text lacks become 0 and are not taken from the default font: the ninth number
    // ends as 0, where a font from CreatePointLogFont has 1. With create on, the completed text
    // replaces the short one.
    ini.GetFont("F", "Short", font, "Tahoma", 100, true);
    EXPECT_STREQ(font.lfFaceName, "Verdana");
    EXPECT_EQ(font.lfHeight, -20);
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_EQ(ini.GetString("F", "Short", "", false), "Verdana,-20,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST_F(IniValues, AddressFormsReachTheirFilesAndSections)
{
    const std::string other = folder.Path("Other.ini");
    ini.m_strCurrentSection = "Quindle 2";
    ini.PutString("Plain", "k", "default file");
    ini.PutCurrentString("k", "current section");
    ini.PutAltString("Alt", "k", "second file");
    ini.PutSystemString("Sys", "k", "system file");
    ini.PutStringFromFile("Named", "k", "named file", other);
    const int file = ini.GetFileIndex(other);
    ini.PutIntByFileIndex(file, "ByIndex", "n", 3);
    // The section index exists only because the put before this one created the section.
    ini.PutIntByIndex(file, ini.GetSectionIndex(file, "ByIndex"), "m", 4);

    // The empty default without create makes a value that landed elsewhere show up as an empty
    // string.
    EXPECT_EQ(ini.GetStringFromFile("plain", "K", "", ini.m_strDefaultFile, false), "default file");
    EXPECT_EQ(ini.GetStringFromFile("quindle 2", "k", "", ini.m_strDefaultFile, false), "current section");
    EXPECT_EQ(ini.GetStringFromFile("Alt", "k", "", ini.m_strSecondFile, false), "second file");
    EXPECT_EQ(ini.GetStringFromFile("Sys", "k", "", ini.m_strSystemFile, false), "system file");
    EXPECT_EQ(ini.GetStringByFileIndex(file, "Named", "k", "", false), "named file");
    EXPECT_EQ(ini.GetIntFromFile("ByIndex", "m", 0, other, false), 4);
    EXPECT_EQ(ini.GetCurrentString("k", "", false), "current section");
    EXPECT_EQ(ini.GetAltString("Alt", "k", "", false), "second file");
    EXPECT_EQ(ini.GetSystemString("Sys", "k", "", false), "system file");
    EXPECT_EQ(ini.GetIntByFileIndex(file, "ByIndex", "n", 0, false), 3);
}
