/*
 * Tests the picker that assigns one entry of a rotation list and moves the list's play-next
 * marker. The fixture writes three cuts, points a rotation engine at their folder and collects
 * messages. Pick opens the dialog on the list, chooses a row and presses OK. The tests then
 * compare the list file byte for byte, since the engine takes its next cut from the marker in that
 * file.
 */
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/ui/CSelectFileInRotationDlg.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/settings/CIniCache.h"
#include "core/RotationList.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"
#include "RotationTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace
{

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);
// The marker as a whole line with its CRLF, so expected list texts can be put together from
// entries and markers.
const std::string kMarker = std::string(kPlayNextMarker) + "\r\n";

class SelectFileInRotationTest : public ::testing::Test
{
protected:
    // The engine is built on the cache, so the cache has to be declared before it among the
    // members.
    SelectFileInRotationTest() : engine(cache, 30000)
    {
        dir = folder.Path("audio/");
        std::filesystem::create_directories(dir);
        // The lists name cuts without a folder, and this path is where they are found.
        engine.m_settings.strDefaultPlayPath = dir;
        engine.m_nOpenRetryWaitMs = 1;
        const char* names[] = {"A.wav", "B.wav", "C.wav"};
        for (int n = 0; n < 3; ++n)
        {
            TEST_CUT cut;
            // The cuts last 1, 2 and 3 seconds, so each row shows a different length and a
            // mixed-up row is noticed.
            cut.nLengthMs = 1000 * (n + 1);
            WriteTestCut(dir + names[n], cut);
        }
        store.m_strDefaultFile = folder.Path("user.ini");
        services.pSettings = &store;
        services.pRotationEngine = &engine;
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        list = dir + "ROT.rpl";
    }

    // Opens the picker on the list with the current assignment, picks the row and presses OK.
    std::unique_ptr<CSelectFileInRotationDlg> Pick(const std::string& current, int nRow)
    {
        auto pDialog = std::make_unique<CSelectFileInRotationDlg>(services);
        pDialog->m_strRotationPath = list;
        pDialog->m_strSelectedName = current;
        // With no wait between attempts, a list that cannot be opened fails at once instead of
        // slowing the test.
        pDialog->m_nRetryWaitMs = 0;
        // Reads the list and selects the current assignment, so the path and name have to be set
        // before it and the wanted row after it.
        pDialog->OnInitDialog();
        // Row 0 is UNASSIGNED, so row n stands for the nth entry of the list.
        pDialog->m_pList->setCurrentCell(nRow, 0);
        for (QPushButton* pButton : pDialog->findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        return pDialog;
    }

    std::string Cell(CSelectFileInRotationDlg& dialog, int row, int column)
    {
        return dialog.m_pList->item(row, column)->text().toStdString();
    }

    TestFolder folder;
    std::string dir;
    std::string list;
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine;
    CIniCache store;
    AUTOMATION_SERVICES services;
    std::vector<std::string> messages;
};

TEST_F(SelectFileInRotationTest, PickingAnEntryMovesTheOneMarkerPastIt)
{
    // One marker stands after A.wav and another at the end. Markers get no row of their own, so
    // the table has 4 rows: UNASSIGNED and three entries.
    TestFolder::Write(list, "[A.wav]\r\n" + kMarker + "[B.wav]\r\n[C.wav]\r\n" + kMarker);
    auto pDialog = Pick("B.wav", 2);
    ASSERT_EQ(pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(pDialog->m_strSelectedName, "B.wav");
    ASSERT_EQ(pDialog->m_pList->rowCount(), 4);
    const std::vector<std::vector<std::string>> rows = {
        {"UNASSIGNED", "00:00:00"}, {"A.wav", "1"}, {"B.wav", "2"}, {"C.wav", "3"}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(Cell(*pDialog, row, column), rows[row][column]) << row << "," << column;
    EXPECT_EQ(TestFolder::Read(list), "[A.wav]\r\n[B.wav]\r\n" + kMarker + "[C.wav]\r\n")
        << "two markers become one";
    // No temporary file may be left beside the list after the rewrite.
    EXPECT_FALSE(std::filesystem::exists(list + ".tmp"));
    // The fallback passed here is 0, so 250 can only come from a stored value.
    EXPECT_EQ(store.GetInt("Files In Rotations", "Width_1", 0, false), 250) << "written when missing";
    EXPECT_EQ(store.GetInt("Files In Rotations", "Width_2", 0, false), 80);

    std::string path;
    CPlayRotationEngine::HeaderPtr header;
    ASSERT_TRUE(engine.GetNextFile(list, 0, path, header));
    EXPECT_EQ(std::filesystem::path(path).filename(), "C.wav") << "the rotation goes on after the pick";
    EXPECT_TRUE(messages.empty());
}

TEST_F(SelectFileInRotationTest, PickingTheLastEntryPutsTheMarkerFirstAndKeepsOtherLines)
{
    // Nothing follows the last entry, so the marker wraps round to stand before the first entry,
    // behind the comment line. The last line has no line break here and gains one in the rewrite.
    TestFolder::Write(list, "; morning\r\n[A.wav]\r\n\r\n[MISSING.wav]\r\n[B.wav]\r\n[C.wav]");
    auto pDialog = Pick("nothing here", 4);
    EXPECT_EQ(pDialog->m_nSelectedRow, 4);
    EXPECT_EQ(pDialog->m_strSelectedName, "C.wav");
    EXPECT_EQ(Cell(*pDialog, 2, 1), "00:00:00") << "an entry without its cut";
    EXPECT_EQ(TestFolder::Read(list), "; morning\r\n" + kMarker + "[A.wav]\r\n\r\n[MISSING.wav]\r\n[B.wav]\r\n[C.wav]\r\n");

    // Row 2 is MISSING.wav, so the marker goes behind it and in front of B.wav.
    TestFolder::Write(list, "; morning\r\n[A.wav]\r\n\r\n[MISSING.wav]\r\n[B.wav]\r\n[C.wav]\r\n");
    pDialog = Pick("", 2);
    EXPECT_EQ(TestFolder::Read(list), "; morning\r\n[A.wav]\r\n\r\n[MISSING.wav]\r\n" + kMarker + "[B.wav]\r\n[C.wav]\r\n")
        << "an entry counts toward the target even without its file";
}

TEST_F(SelectFileInRotationTest, UnassignedAndFailuresLeaveTheListByteForByte)
{
    // The mixed line endings and the unfinished last line would not survive a rewrite, so equal
    // bytes prove that the file was left alone.
    const std::string original = "[A.wav]\n[B.wav]\r\n" + kMarker + "[C.wav]";
    TestFolder::Write(list, original);
    auto pDialog = Pick("Z.wav", 0);
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(pDialog->m_strSelectedName, "UNASSIGNED");
    EXPECT_EQ(TestFolder::Read(list), original);

    // A deck advancing the rotation holds it with no sharing: OK reports and stays open.
    auto pHeld = std::make_unique<CSelectFileInRotationDlg>(services);
    pHeld->m_strRotationPath = list;
    pHeld->m_strSelectedName = "A.wav";
    pHeld->m_nRetryWaitMs = 0;
    pHeld->OnInitDialog();
    EXPECT_EQ(pHeld->m_nSelectedRow, 1);
    // Locked only after OnInitDialog has read the list, so it is the rewrite that fails and not
    // the reading. Row 2 is chosen so that a wrongly stored pick would show as B.wav.
    const int fd = OpenShared(list, O_RDWR, FileShare::Exclusive);
    ASSERT_GE(fd, 0);
    pHeld->m_pList->setCurrentCell(2, 0);
    pHeld->OnOK();
    ::close(fd);
    EXPECT_EQ(pHeld->result(), QDialog::Rejected);
    EXPECT_EQ(pHeld->m_strSelectedName, "A.wav") << "the assignment stays";
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Error. Can't open rotation file."});
    EXPECT_EQ(TestFolder::Read(list), original);

    // A list that cannot be read at all shows an empty list; OK changes nothing.
    messages.clear();
    // Pick works on this member. The single message expected below comes from opening the dialog,
    // and pressing OK on the empty table adds no second one.
    list = dir + "NONE.rpl";
    pDialog = Pick("A.wav", 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Error. Can't open rotation file."});
    EXPECT_EQ(pDialog->m_strSelectedName, "A.wav");
    EXPECT_FALSE(std::filesystem::exists(list));
}

// A list named as a station playlist carries it (drive letter, '\', other letter case) is read
// and rewritten where the file really is, leaving no copy and no second list beside it. A writer
// that shares the list does not keep the picker from reading it.
TEST_F(SelectFileInRotationTest, StationPathIsRewrittenInPlaceOfTheRealList)
{
    SetDriveMap({{"W", folder.Path("")}});
    // The drive map is global, so a destructor clears it even when an assertion leaves the test
    // early.
    const struct DriveMapReset
    {
        ~DriveMapReset() { SetDriveMap({}); }
    } driveMapReset;
    const std::string real = list;
    TestFolder::Write(real, "[A.wav]\r\n[B.wav]\r\n" + kMarker + "[C.wav]\r\n");
    // W: stands for the test folder, so this names the same file as audio/ROT.rpl in it once
    // letter case is ignored.
    list = "W:\\AUDIO\\rot.RPL";

    const int writer = OpenShared(real, O_RDWR, FileShare::DenyNone);
    ASSERT_GE(writer, 0);
    auto pDialog = std::make_unique<CSelectFileInRotationDlg>(services);
    pDialog->m_strRotationPath = list;
    pDialog->m_strSelectedName = "B.wav";
    pDialog->m_nRetryWaitMs = 0;
    pDialog->OnInitDialog();
    ::close(writer);
    // The streamed text is evaluated only on failure, so front() is not called on an empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(pDialog->m_pList->rowCount(), 4);
    EXPECT_EQ(pDialog->m_nSelectedRow, 2);

    pDialog = Pick("B.wav", 1);
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(pDialog->m_strSelectedName, "A.wav");
    EXPECT_TRUE(messages.empty()) << messages.front();
    // Picking A.wav moves the marker from behind B.wav to behind A.wav, in the real file.
    EXPECT_EQ(TestFolder::Read(real), "[A.wav]\r\n" + kMarker + "[B.wav]\r\n[C.wav]\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before comparing. A list written
    // under the station's spelling or a leftover temporary file would show as a fifth name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.wav", "B.wav", "C.wav", "ROT.rpl"}));
}

} // namespace
