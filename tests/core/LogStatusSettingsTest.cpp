/*
 * Checks ReadLogStatusSettings and WriteLogStatusSettings against a User.ini in a fresh test
 * folder. Each test writes the file as text, points the cache at it through m_strDefaultFile and
 * reads the settings. FlushAll has to come before the file is read back, because the assertions
 * look at the text on disk and not at the cache.
 */
#include "core/settings/LogStatusSettings.h"

#include "core/settings/CIniCache.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{

TEST(LogStatusSettingsTest, ShowsStoredValuesAndFillsInMissingKeys)
{
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("User.ini");
    TestFolder::Write(ini.m_strDefaultFile, "[Confirmation Log]\r\nFilenameWidth=12\r\n3=VT\r\n"
                                                      "[Log]\r\n2=Yes\r\n");

    const LOG_STATUS_SETTINGS s = ReadLogStatusSettings(ini);
    EXPECT_EQ(s.nFilenameWidth, 12);
    // Keys count from 1 and the arrays from 0: key 3 lands in strDeckFormat[2], and key 2 of [Log]
    // in bDeckLog[1].
    EXPECT_EQ(s.strDeckFormat[2], "VT");
    EXPECT_EQ(s.strDeckFormat[0], "None");
    EXPECT_TRUE(s.bDeckLog[1]);
    EXPECT_FALSE(s.bDeckLog[0]);
    EXPECT_FALSE(s.bAppTraceLog);
    EXPECT_EQ(s.nNonAutomationConfirm, 0);

    // An unset [Confirm] key is on, as the decks read it.
    ini.FlushAll();
    const std::string text = TestFolder::Read(ini.m_strDefaultFile);
    // Nothing was written through WriteLogStatusSettings, so the read itself must have added the
    // missing keys. A line is looked for anywhere in the text; its section is checked only where
    // the header is part of the string.
    for (const char* line : {"FilenameWidth=12\r\n", "3=VT\r\n", "8=None\r\n", "AllDecks=\r\n", "[TraceLog]\r\n",
                             "AppTraceLogEnabled=No\r\n", "App Trace Log MOS Enabled=No\r\n",
                             "Enable Extra Record Name Logging=No\r\n", "[Automation Commands To Skip]\r\nLog=No\r\n",
                             "ConfirmationLogEnable=0\r\n", "[Confirm]\r\n1=Yes\r\n", "2=Yes\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

} // namespace

namespace
{

// The decks read any text in "AllDecks" as the format of every deck's log: the screen's tick must
// keep that text, and clearing the tick must leave the decks their own formats.
TEST(LogStatusSettingsAllDecks, TheTickKeepsTheFormatTheDecksRead)
{
    struct Case
    {
        const char* stored;
        bool bTick;
        const char* written;
    };
    for (const Case& c : {Case{"VT", true, "AllDecks=VT\r\n"}, Case{"VT", false, "AllDecks=\r\n"},
                          Case{"", true, "AllDecks=New\r\n"}, Case{"", false, "AllDecks=\r\n"}})
    {
        SCOPED_TRACE(std::string(c.stored) + (c.bTick ? " ticked" : " cleared"));
        TestFolder folder;
        CIniCache ini;
        ini.m_strDefaultFile = folder.Path("User.ini");
        TestFolder::Write(ini.m_strDefaultFile, std::string("[Confirmation Log]\r\nAllDecks=") + c.stored + "\r\n");
        LOG_STATUS_SETTINGS s = ReadLogStatusSettings(ini);
        // Any stored text shows as a tick, and only an empty value shows as none.
        EXPECT_EQ(s.bConfirmAllDecks, *c.stored != '\0');
        s.bConfirmAllDecks = c.bTick;
        WriteLogStatusSettings(ini, s);
        ini.FlushAll();
        EXPECT_NE(TestFolder::Read(ini.m_strDefaultFile).find(c.written), std::string::npos);
    }
}

} // namespace
