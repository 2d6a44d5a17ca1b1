/*
 * Checks how the dialog encodes relative dates and times as fixed values near 1 January 1980, and
 * how it corrects its fields. The first test calls static functions only. The second takes one
 * dialog object through Open and then OnOK, both of which rewrite the public fields that the test
 * sets and reads.
 */
#include "video/CCommandRecordVideoFileDlg.h"

#include <gtest/gtest.h>

using Dlg = CCommandRecordVideoFileDlg;

TEST(RecordVideoFileDlg, DateAndTimeChoicesFollowTheirEncoding)
{
    // Entry 0 is Custom and entry n means n - 1 days after 1 January 1980, so 31 days is entry 32
    // of 33.
    ASSERT_EQ(Dlg::DateChoices().size(), 33u);
    struct Case
    {
        CTime date;
        const char* choice;
    };
    const Case cases[] = {
        {CTime(1980, 1, 8, 0, 0, 0), "7 days after recorded"},
        {CTime(1980, 1, 1, 12, 0, 0), "Same day as recorded"},
        {CTime(1980, 2, 1, 0, 0, 0), "31 days after recorded"},
        {CTime(1980, 2, 2, 0, 0, 0), "Custom"},
        {CTime(2019, 1, 8, 0, 0, 0), "Custom"},
    };
    for (const Case& c : cases)
    {
        const int nChoice = Dlg::DateChoiceOf(c.date);
        EXPECT_EQ(Dlg::DateChoices()[static_cast<size_t>(nChoice)], c.choice) << c.date.GetDay();
        if (nChoice > 0)
        {
            // Choices are compared, not dates, because the time of day, such as the noon above,
            // need not survive the round trip.
            EXPECT_EQ(Dlg::DateChoiceOf(Dlg::DateOfChoice(nChoice)), nChoice);
        }
    }
    EXPECT_EQ(Dlg::DateOfChoice(32), CTime(1980, 2, 1, 0, 0, 0));
    EXPECT_EQ(Dlg::TimeChoices()[static_cast<size_t>(Dlg::TimeChoiceOf(CTime(2000, 1, 1, 23, 59, 59)))],
              "End of the day");
    EXPECT_EQ(Dlg::TimeChoiceOf(CTime(2000, 1, 1, 0, 0, 0)), 1);
    EXPECT_EQ(Dlg::TimeChoiceOf(CTime(2000, 1, 1, 0, 0, 1)), 0);
}

TEST(RecordVideoFileDlg, OpeningAndOkPutTheValuesRight)
{
    Dlg dialog;
    dialog.m_bUseEndTime = true;
    dialog.m_nMinLengthSec = 10;
    dialog.m_nMaxLengthSec = 20;
    dialog.m_strFolder = "/elsewhere/";
    // Open returns false here but still puts the lengths and dates right.
    EXPECT_FALSE(dialog.Open(CTime(2026, 12, 15, 9, 0, 0))) << "no ingest folders";
    EXPECT_EQ(dialog.m_nMinLengthSec, 0);
    EXPECT_EQ(dialog.m_nMaxLengthSec, 0);
    EXPECT_EQ(dialog.m_tStartDate, CTime(1980, 1, 1, 12, 0, 0));
    EXPECT_EQ(dialog.m_tStopDate, CTime(2036, 12, 15, 0, 0, 0));

    dialog.m_aliases = {"News", "Sport"};
    dialog.m_paths = {"/video/news/", "/video/sport/"};
    EXPECT_TRUE(dialog.Open(CTime(2026, 12, 15, 9, 0, 0)));
    EXPECT_EQ(dialog.m_strFolder, "/video/news/") << "a folder not among them shows the first";

    struct Case
    {
        std::string file, folder, expectedFile, expectedFolder;
    };
    const Case cases[] = {
        {"show", "Sport", "show.mpg", "/video/sport/"},
        {"show.avi", "/typed/", "show.avi", "/typed/"},
        {"", "News", "", "/video/news/"},
    };
    // An alias becomes its path and other typed text stays; .mpg is added only to a non-empty name
    // without an extension.
    for (const Case& c : cases)
    {
        dialog.m_strFileName = c.file;
        dialog.m_strFolder = c.folder;
        EXPECT_TRUE(dialog.OnOK());
        EXPECT_EQ(dialog.m_strFileName, c.expectedFile);
        EXPECT_EQ(dialog.m_strFolder, c.expectedFolder);
    }
}
