/*
 * Checks the scheduled break, music sweep and web break commands from creation to editing.
 * Commands come from the type factory or are put into the fixture's playlist, go through the
 * tagged and the old record formats and back, and are asked for their end times. The editor test
 * replaces the dialog run with a callback that drives the real window. The classes hold static
 * defaults that an edit changes, so the fixture clears them after each test.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandScheduledBreak.h"
#include "automation/commands/CCommandScheduledBreakDlg.h"
#include "automation/commands/CommandTypes.h"
#include "automation/ui/CCommandScheduledBreakDlgWindow.h"
#include "automation/ui/CommandEditorWindows.h"
#include "support/QApplicationEnvironment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace
{

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Starts from an empty buffer at position 0, so the result is one whole record, header included,
// that ReadTagged can take back.
RecordBuffer WriteTagged(CPlaylistCommand& command)
{
    RecordBuffer buffer;
    int position = 0;
    command.WriteTaggedRecord(buffer, position);
    return buffer;
}

// The first two bytes hold the type, low byte first, so 30, 0 makes a type 30 command. The factory
// needs that type before there is an object to read into, and reading then starts behind the
// header.
std::unique_ptr<CPlaylistCommand> ReadTagged(const RecordBuffer& record)
{
    const int nType = record[0] | (record[1] << 8);
    std::unique_ptr<CPlaylistCommand> pCommand = CreatePlaylistCommand(nType);
    int position = kTaggedFieldHeader;
    pCommand->ReadTaggedRecord(record, position, nType, static_cast<int>(record.size()));
    return pCommand;
}

class ScheduledBreakTest : public PlaylistFixture
{
protected:
    // The defaults outlive the commands. Without this reset, a slot edited in one test would
    // supply the starting values of commands made in the next.
    ~ScheduledBreakTest() override
    {
        CCommandScheduledBreak::s_defaults = {};
        CCommandScheduledMusic::s_defaults = {};
        CCommandScheduledWebBreak::s_defaults = {};
    }
};

TEST_F(ScheduledBreakTest, TheThreeCommandsNameThemselves)
{
    struct CASE
    {
        int nType;
        const char* name;
    } cases[] = {{30, "Scheduled Break"}, {32, "Scheduled Music Sweep"}, {46, "Scheduled Web Break"}};
    for (const CASE& c : cases)
    {
        std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(c.nType);
        std::string name;
        pLine->GetName(name);
        EXPECT_EQ(pLine->GetType(), c.nType);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(pLine->m_bHasTimes, 1);
        auto& slot = static_cast<CScheduledSlotCommand&>(*pLine);
        EXPECT_EQ(slot.m_slot.nLength, 0);
        EXPECT_EQ(slot.m_nSpare1, 30);
        EXPECT_TRUE(slot.m_slot.bResetEndTime);
        EXPECT_FALSE(slot.m_slot.bAutoFill);
        // The values run description, length in seconds, hour, minute, second, then AutoFill,
        // reset end time and don't AutoFill when empty. The 125 seconds show as 00:02:05.
        slot.m_slot = {"Spots", 125, 22, 30, 5, false, true, false};
        std::string parameters;
        slot.GetParameters(parameters, 0);
        EXPECT_EQ(parameters, "22:30:05 Length: 00:02:05 Description: Spots");
        // Shifted hours stop at the ends of the day instead of wrapping: 22 + 3 gives 23, and 23 -
        // 30 gives 0. The minutes stay as they are.
        slot.ShiftHours(3);
        EXPECT_EQ(slot.m_slot.nHour, 23);
        slot.ShiftHours(-30);
        EXPECT_EQ(slot.m_slot.nHour, 0);
        EXPECT_EQ(slot.m_slot.nMinute, 30);
    }
}

TEST_F(ScheduledBreakTest, RecordsKeepEveryField)
{
    CCommandScheduledBreak slot;
    slot.m_slot = {"Top of the hour spots", 3725, 10, 15, 30, true, false, true};
    slot.m_nSpare2 = 7;
    const RecordBuffer record = WriteTagged(slot);
    const std::unique_ptr<CPlaylistCommand> pRead = ReadTagged(record);
    const auto& read = static_cast<CCommandScheduledBreak&>(*pRead);
    EXPECT_EQ(read.m_slot.strDescription, "Top of the hour spots");
    EXPECT_EQ(read.m_slot.nLength, 3725);
    EXPECT_EQ(read.m_slot.nMinute, 15);
    EXPECT_TRUE(read.m_slot.bAutoFill);
    EXPECT_FALSE(read.m_slot.bResetEndTime);
    EXPECT_TRUE(read.m_slot.bDontAutoFillWhenEmpty);
    EXPECT_EQ(read.m_nSpare2, 7);
    // Writing the command that was read must give the same bytes, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(WriteTagged(*pRead), record);

    RecordBuffer old;
    int position = 0;
    slot.WriteOldRecord(old, position);
    ASSERT_EQ(old.size(), 52u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(old.data())), "Top of the hour spo") << "19 characters";
    // The 3725 seconds are split into 1 hour, 2 minutes and 5 seconds at offsets 28, 30 and 32.
    EXPECT_EQ(old[28], 1) << "the length as hours";
    EXPECT_EQ(old[30], 2);
    EXPECT_EQ(old[32], 5);
    EXPECT_EQ(old[48], 1);
    EXPECT_EQ(old[49], 1) << "reset end time is stored inverted";

    old[49] = 0;
    // The copy leaves out the terminating zero and runs past the twentieth byte, so the reader
    // itself has to stop after 19 characters. It ends before offset 28, so the length survives.
    std::memcpy(old.data(), "A description of 25 chars", 25);
    CCommandScheduledBreak fromOld;
    // Set before reading, so the check below can tell a flag left alone from one cleared by the
    // read.
    fromOld.m_slot.bDontAutoFillWhenEmpty = true;
    position = 0;
    fromOld.ReadOldRecord(old, position);
    EXPECT_EQ(position, 52);
    EXPECT_TRUE(fromOld.m_slot.bResetEndTime);
    EXPECT_EQ(fromOld.m_slot.strDescription, "A description of 25");
    EXPECT_EQ(fromOld.m_slot.nLength, 3725);
    EXPECT_EQ(fromOld.m_nSpare2, 7);
    EXPECT_TRUE(fromOld.m_slot.bDontAutoFillWhenEmpty) << "the old record has no place for it";

    // A web break writes tags 0 to 6 and keeps the flags' tags it does not know.
    CCommandScheduledWebBreak web;
    web.m_slot.nHour = 9;
    const RecordBuffer webRecord = WriteTagged(web);
    RecordBuffer withFlag = webRecord;
    // One more field as it stands in a record: tag 7, a size of 2 bytes and the value 1, each as
    // two bytes with the low one first.
    const RecordBuffer flag = {7, 0, 2, 0, 1, 0};
    withFlag.insert(withFlag.end(), flag.begin(), flag.end());
    // The size in the record header has to grow by the 6 added bytes to cover the new field. Only
    // its low byte is changed, so the sum must stay below 256.
    withFlag[2] = static_cast<uint8_t>(withFlag[2] + flag.size());
    EXPECT_EQ(WriteTagged(*ReadTagged(withFlag)), withFlag);
}

TEST_F(ScheduledBreakTest, EndTimesAndResets)
{
    auto& slot = static_cast<CCommandScheduledBreak&>(Put(1, kTypeScheduledBreak));
    slot.m_slot.nHour = 10;
    slot.m_slot.nMinute = 30;
    // The end is given in milliseconds from midnight: 10:30:00 is 37,800,000.
    EXPECT_EQ(slot.GetEndTime(1), (10 * 3600 + 30 * 60) * 1000LL);
    EXPECT_EQ(slot.ResetTimes(), 0) << "a reset running down stops at a break that fixes its end";
    slot.m_slot.bResetEndTime = false;
    // A result of 1 lets the reset run on to later lines, where 0 stops it. With no fixed end of
    // its own, the break then ends when the line before it ends.
    EXPECT_EQ(slot.ResetTimes(), 1);
    EXPECT_EQ(slot.GetEndTime(1), Playlist().GetLine(0)->GetEndTime(0));

    auto& web = static_cast<CCommandScheduledWebBreak&>(Put(2, kTypeScheduledWebBreak));
    web.m_slot.nHour = 11;
    EXPECT_EQ(web.GetEndTime(2), 11 * 3600 * 1000LL);
    EXPECT_EQ(web.ResetTimes(), 0);
    Playlist().m_nCurrentCommand = 2;
    web.Process(2);
    EXPECT_EQ(web.m_bDone, 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 3);

    // Neither start value is a possible day or hour, so an output left unset fails the checks.
    int nDay = -1, nHour = -1;
    slot.GetDayAndHour(&nDay, &nHour, 1);
    EXPECT_EQ(nHour, 10);
    EXPECT_EQ(nDay, clock.now.GetDayOfWeek() - 1);
}

TEST_F(ScheduledBreakTest, TheEditorShowsAndKeepsTheSlot)
{
    bool bRan = false;
    // Stands in for running the dialog: it builds the window for the logic object it is handed,
    // works its controls and returns whether OK accepted them. Edit stores the values only through
    // this path, and bRan proves that it was taken.
    services.RunEditor = [&](CCommandDlg& dialog) {
        bRan = true;
        const std::unique_ptr<QDialog> pWindow = MakeCommandEditorWindow(dialog, CUiHooks::Default(), nullptr);
        auto* pWindow2 = dynamic_cast<CCommandScheduledBreakDlgWindow*>(pWindow.get());
        EXPECT_NE(pWindow2, nullptr);
        // A fatal assertion cannot be used in a lambda that returns a value, so a missing window
        // is left by hand.
        if (!pWindow2)
            return false;
        EXPECT_EQ(dialog.m_nIDD, 379);
        EXPECT_EQ(pWindow2->m_pTime->text(), "00:00:01") << "a time of 00:00:00 shows as 00:00:01";
        EXPECT_EQ(pWindow2->m_pLength->text(), "00:00:01");
        EXPECT_FALSE(pWindow2->m_pDontAutoFillWhenEmpty->isEnabled());
        pWindow2->m_pAutoFill->click();
        EXPECT_TRUE(pWindow2->m_pDontAutoFillWhenEmpty->isEnabled());
        pWindow2->m_pDontAutoFillWhenEmpty->click();
        // This second click turns AutoFill off, and the click after the check turns it on again.
        // The dependent box stays clear, which is why the stored flag is false at the end.
        pWindow2->m_pAutoFill->click();
        EXPECT_FALSE(pWindow2->m_pDontAutoFillWhenEmpty->isChecked()) << "unchecking AutoFill clears it";
        pWindow2->m_pAutoFill->click();
        pWindow2->m_pTime->setText("14:05:00");
        pWindow2->m_pLength->setText("01:02:03");
        pWindow2->m_pDescription->setText("A description of 25 chars");
        for (QPushButton* pButton : pWindow2->findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        return pWindow2->result() == QDialog::Accepted;
    };
    const std::unique_ptr<CPlaylistCommand> pMusic = CreatePlaylistCommand(kTypeScheduledMusic);
    auto& music = static_cast<CCommandScheduledMusic&>(*pMusic);
    ASSERT_EQ(music.Edit(nullptr), 1);
    EXPECT_TRUE(bRan);
    EXPECT_EQ(music.m_slot.nHour, 14);
    EXPECT_EQ(music.m_slot.nMinute, 5);
    // 01:02:03 is 3600 + 120 + 3 seconds.
    EXPECT_EQ(music.m_slot.nLength, 3723);
    EXPECT_EQ(music.m_slot.strDescription, "A description of 25");
    EXPECT_TRUE(music.m_slot.bAutoFill);
    EXPECT_FALSE(music.m_slot.bDontAutoFillWhenEmpty);

    CCommandScheduledMusic next;
    EXPECT_EQ(next.m_slot.nHour, 14) << "the next new line takes the values edited last";
    CCommandScheduledBreak other;
    EXPECT_EQ(other.m_slot.nHour, 0) << "each class keeps its own";
    EXPECT_TRUE(other.m_slot.bResetEndTime);

    CCommandScheduledBreakDlg webDialog(CCommandScheduledBreakDlg::IDD_WEB_BREAK, "Scheduled Break", "ScheduledBreakDlg", {});
    CCommandScheduledBreakDlgWindow webWindow(webDialog, CUiHooks::Default());
    // The pointers to the flag boxes can be null in this window, so code shared by the editors has
    // to test them before use.
    EXPECT_EQ(webWindow.m_pAutoFill, nullptr) << "the web break's editor has no flags";
}

} // namespace
