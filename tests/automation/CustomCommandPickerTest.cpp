/*
 * Drives the custom command picker, first as a dialog object without a window and then through its
 * Qt window. The dialog reads and changes entries through a set of access functions that lead to a
 * table in the fixture, so each test can look at the stored result directly. Type pickers, editors
 * and message boxes are replaced by scripted answers, and nothing waits for a user. Counters
 * record how many commands were built and how often the table was saved.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandCustomDlg.h"
#include "automation/commands/CCommandDelayFor.h"
#include "automation/commands/CCommandDlg.h"
#include "automation/ui/CCommandCustomDlgWindow.h"
#include "core/settings/CIniCache.h"
#include "support/QApplicationEnvironment.h"

#include <QHeaderView>
#include <QTableWidget>

namespace
{

// Registered during static initialization, before the tests run, because Qt widgets need an
// application object. GoogleTest takes ownership of the environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

struct ENTRY
{
    // An empty name marks the entry as unused, whatever its type.
    std::string name;
    int nType = kTypeSkip;
    std::vector<uint8_t> body;
};

// A picker over a table held by the test; the picks and editors answer as scripted.
class CustomCommandPickerTest : public PlaylistFixture
{
protected:
    CustomCommandPickerTest()
    {
        services.NewCustomCommand = [this](int nEntry, CPlaylist* pPlaylist) -> std::unique_ptr<CPlaylistCommand> {
            if (nEntry < 0 || nEntry >= 100)
                return nullptr;
            // Counting here lets a test show that a refused Execute never got as far as building a
            // command.
            ++nBuilt;
            const ENTRY& entry = table[static_cast<size_t>(nEntry)];
            return CreateStoredCommand(entry.nType, entry.body, pPlaylist);
        };
        // Both pickers answer 1, as if the user had confirmed, with the type set in nPickedType.
        services.commandPickers.RunFiveList = [this](int, int& nType) {
            nType = nPickedType;
            return 1;
        };
        services.commandPickers.RunSingleList = [this](const std::vector<tagSELECT_COMMAND_ENTRY>&, int& nType) {
            nType = nPickedType;
            return 1;
        };
        // Acts as a user who fills in the editor and presses OK. Without a fillEditor the dialog
        // is confirmed with the values it opened with.
        services.RunEditor = [this](CCommandDlg& dialog) {
            if (fillEditor)
                fillEditor(dialog);
            return dialog.OnOK();
        };
        // The functions refer to the fixture's own table, so a change made by the dialog shows
        // there at once and the other way round.
        access.GetName = [this](int n) { return table[static_cast<size_t>(n)].name; };
        access.SetName = [this](int n, const std::string& name) { table[static_cast<size_t>(n)].name = name; };
        access.GetType = [this](int n) { return table[static_cast<size_t>(n)].nType; };
        access.SetCommand = [this](int n, int nType, std::vector<uint8_t> body) {
            table[static_cast<size_t>(n)].nType = nType;
            table[static_cast<size_t>(n)].body = std::move(body);
        };
        access.Save = [this] { ++nSaves; };
    }

    std::unique_ptr<CCommandCustomDlg> NewDialog()
    {
        auto pDialog = std::make_unique<CCommandCustomDlg>(services, access);
        // Messages are kept as caption and text in one string, in the order they were shown.
        pDialog->MessageBox = [this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        };
        return pDialog;
    }

    std::array<ENTRY, 100> table;
    CUSTOM_COMMAND_TABLE_ACCESS access;
    int nPickedType = kTypeDelayFor;
    int nBuilt = 0;
    int nSaves = 0;
    std::vector<std::string> boxes;
    std::function<void(CCommandDlg&)> fillEditor;
};

TEST_F(CustomCommandPickerTest, UnusedEntriesCannotBeChosenOrRun)
{
    auto pDialog = NewDialog();
    pDialog->m_nSelected = 4;
    EXPECT_FALSE(pDialog->OnOK());
    // Earlier calls may have built commands already, so the count is compared with its value just
    // before Execute.
    const int nBefore = nBuilt;
    EXPECT_FALSE(pDialog->ExecuteSelected());
    EXPECT_EQ(nBuilt, nBefore);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Error: You must select a valid Custom command before pressing OK.");
    EXPECT_EQ(boxes[1], "Error: You must select a valid Custom command before pressing Execute.");

    // A name is enough to make the entry valid: its type is still the Skip it started with.
    table[4].name = "Legal ID";
    EXPECT_TRUE(pDialog->OnOK());
    EXPECT_EQ(pDialog->m_nSelected, 4);
}

TEST_F(CustomCommandPickerTest, EditRenamesStoresTheEditedCommandAndSaves)
{
    auto pDialog = NewDialog();
    pDialog->m_nSelected = 7;
    pDialog->AskName = [](std::string& name) {
        name = "A name much longer than twenty-four characters";
        return true;
    };
    ASSERT_TRUE(pDialog->EditSelected());
    // The name is cut to 24 characters before it is stored.
    EXPECT_EQ(table[7].name, std::string("A name much longer than twenty-four characters").substr(0, 24));
    EXPECT_EQ(table[7].nType, kTypeDelayFor);
    EXPECT_EQ(nSaves, 1);
    // Entry 7 is shown as number 8, since the table counts from 0 and the list from 1.
    EXPECT_EQ(pDialog->CellText(7, CCommandCustomDlg::kColumnNumber), "8");
    EXPECT_EQ(pDialog->CellText(7, CCommandCustomDlg::kColumnCommand), "Delay for");

    // A cancelled name leaves the entry as it was.
    pDialog->AskName = [](std::string&) { return false; };
    EXPECT_FALSE(pDialog->EditSelected());
    // The count is still 1, so a cancelled edit does not save the table again.
    EXPECT_EQ(nSaves, 1);
}

TEST_F(CustomCommandPickerTest, WindowWritesAWidenedColumnAndPicksByDoubleClick)
{
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    // The entry needs a name, since the picker does not accept an unused one.
    table[2].name = "Top of hour";
    auto pDialog = NewDialog();
    pDialog->m_nSelected = 2;
    CCommandCustomDlgWindow window(*pDialog, CUiHooks{}, &ini);
    // With no width stored in the settings, the name column opens at 200.
    EXPECT_EQ(window.m_pList->columnWidth(1), 200);
    window.m_pList->horizontalHeader()->resizeSection(1, 260);
    // Column 1 is stored under Width_2, as the keys count from 1. The value is there as soon as
    // the section is resized, without closing the window.
    EXPECT_EQ(ini.GetInt("Custom Command Columns", "Width_2", 0, false), 260);
    EXPECT_EQ(window.m_pList->item(2, 1)->text(), "Top of hour");
    // Emitting the signal runs the connected slots at once, so the result can be checked on the
    // next line without an event loop.
    emit window.m_pList->cellDoubleClicked(2, 0);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(pDialog->m_nSelected, 2);
}

} // namespace
