/*
 * Checks the text that the sales entry code produces: dollar amounts, close percentages, old call
 * lines, number block lines and notes file names. The expected strings are exact, padding and line
 * ends included, so a change of column width or wording shows up here. Only the notes name needs a
 * dialog object; the other tests call free functions with plain values.
 */
#include "sales/SalesConfig.h"
#include "sales/SalesEntryText.h"
#include "sales/entry/CSalesEntryDlg.h"

#include "support/LocalTimes.h"

#include <gtest/gtest.h>

TEST(SalesEntryText, FormatDollarsGroupsThousands)
{
    // The last amount is above 2,147,483,647, so it fails if the value passes through a signed
    // 32-bit integer.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "$0"}, {999, "$999"}, {1234, "$1,234"}, {1000000, "$1,000,000"}, {12345678, "$12,345,678"},
        {4000000001u, "$4,000,000,001"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(FormatDollars(amount), text) << amount;
}

TEST(SalesEntryText, ClosePercentage)
{
    EXPECT_EQ(ClosePercentage(0, 5), 0);
    // The share is taken of both counts together and rounded to nearest: 1 of 1 + 2 is 33.3,
    // giving 33, while 2 of 3 is 66.7, giving 67.
    EXPECT_EQ(ClosePercentage(1, 2), 33);
    EXPECT_EQ(ClosePercentage(1, 1), 50);
    EXPECT_EQ(ClosePercentage(2, 1), 67);
}

TEST(SalesEntryText, OldCallLineOfADeletedPitch)
{
    SalesConfig config;
    config.m_events[4].strShortName = "Spring Fair";
    config.m_events[4].nId = 5;
    config.m_nHighestEventId = 5;
    SalesPitch pitch;
    pitch.nTime = static_cast<int32_t>(LocalTime(2019, 3, 7, 14, 7, 0));
    pitch.nCallLength = 90;
    pitch.nEventId = 5;
    pitch.chType = 'Y';
    SetSalesText(pitch.szCaller, "JD");
    SetSalesText(pitch.szAmount, "2.5");
    SetSalesText(pitch.szNote, "note");
    // The 90 becomes 1.5, and the amount "2.5" times the 100 passed in becomes 250.
    EXPECT_EQ(OldCallPitchLine(pitch, &config, 100, OldCallEnding::deleted, "JD"),
              "03/07/19 JD   14:07 1.5    5   Spring Fair      Y 250    note       *DEL JD\r\n");
    const std::string changed = OldCallPitchLine(pitch, &config, 100, OldCallEnding::changedBy, "AB");
    EXPECT_EQ(changed.substr(changed.size() - 15), " *CHNG BY: AB\r\n");
    const std::string to = OldCallPitchLine(pitch, &config, 100, OldCallEnding::changedTo, "AB");
    EXPECT_EQ(to.substr(to.size() - 6), " *TO\r\n");
    // An event outside the table has no name.
    pitch.nEventId = 700;
    // The 18 spaces are one separator and an empty 17-character name column.
    EXPECT_NE(OldCallPitchLine(pitch, &config, 1, OldCallEnding::added, "JD").find("700" + std::string(18, ' ') + "Y"),
              std::string::npos);
}

TEST(SalesEntryText, BlockLines)
{
    const std::time_t day = LocalTime(2019, 3, 7, 10, 0, 0);
    EXPECT_EQ(BlockLine(false, BlockChoice::protectedNumber, "303-555-0147", "JD", day),
              "Phone Number: 303-555-0147 Made \"Protected\" By Caller JD On - 03/07/19\r\n");
    EXPECT_EQ(BlockLine(true, BlockChoice::badNumber, "000-000-0000", "AB", day),
              "Fax Number: 000-000-0000 Made \"Bad Number\" By Caller AB On - 03/07/19\r\n");
    EXPECT_EQ(BlockLine(false, BlockChoice::doNotCall, "", "AB", day).substr(0, 35),
              "Phone Number:  Made \"Do Not Call\" B");
}

// The name needs only the record: the reports ask a screen that is never shown, without utility.
TEST(SalesEntryText, NotesFileNames)
{
    // The extension is the slot in base 26 with A as zero: 27 is 0, 1, 1, so ABB. After 17575
    // (ZZZ) it wraps to AAA. Names are cut to eight characters.
    const struct
    {
        const char* name;
        uint16_t slot;
        const char* file;
    } cases[] = {
        {"Joe's Diner", 27, "Joe's_Di.ABB"}, {"", 0, "_NOTES.AAA"},     {"A", 17576, "A.AAA"},
        {"a*b?c<d>", 17575, "a_b_c_d_.ZZZ"}, {"x:y,z/w\\", 1, "x_y_z_w_.AAB"}, {"\"Q\" R", 26, "_Q__R.ABA"},
    };
    SalesConfig config;
    for (const auto& item : cases)
    {
        SalesEntry record;
        SetSalesText(record.szAccountName, item.name);
        record.wRecordNumber = item.slot;
        CSalesEntryDlg screen(nullptr, record, config, -1, CSalesEntryDlg::modeViewOnly);
        EXPECT_EQ(screen.GetNotesFileName(), item.file) << item.name;
    }
}
