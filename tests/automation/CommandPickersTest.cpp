/*
 * Tests the command catalogue and the two pickers that choose a playlist command type, first as
 * plain lists and dialog logic, then through Qt windows driven by key events. The Select functions
 * choose an entry list and a picker from video mode, the old-dialog setting and the file format
 * flag, and hand the chosen type back only when the picker confirms it. The five-list picker keeps
 * its rows beyond the life of one dialog object, so tests that open it call ResetRemembered before
 * and after. Settings live in an ini file inside a folder made per test, so no test reads
 * another's choices.
 */
#include "automation/AutomationServices.h"
#include "automation/commands/CSelectCommand6Dlg.h"
#include "automation/commands/CSelectCommandDlg.h"
#include "automation/commands/CommandCatalogue.h"
#include "automation/ui/CSelectCommand6DlgWindow.h"
#include "automation/ui/CSelectCommandDlgWindow.h"
#include "automation/ui/CommandPickerWindows.h"
#include "core/settings/CIniCache.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"
#include "ui/controls/ControlId.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A key pressed on the widget as the keyboard would send it.
void KeyClick(QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // sendEvent delivers at once, so the widget has handled the press before the next statement
    // and a caller can check the outcome without running an event loop. The widget must survive
    // the press, because the release goes to the same pointer even if the press closed its dialog.
    QKeyEvent press(QEvent::KeyPress, nKey, modifiers);
    QApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, modifiers);
    QApplication::sendEvent(pWidget, &release);
}

// GoogleTest takes ownership of the environment, so nothing here may delete it. The variable
// exists only so that the registration runs during static initialisation, before the tests start.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// The names are copied into strings, so the result stays usable when the argument was a temporary
// list. Order and duplicates are kept.
std::vector<std::string> Names(const std::vector<tagSELECT_COMMAND_ENTRY>& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.emplace_back(entry.szName);
    return names;
}

// Gives the first position if a name occurs more than once, and -1 if it is absent, so absence can
// be asserted directly.
int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

TEST(CommandCatalogueTest, TheEntryListsHaveTheirFixedLengthsAndOrder)
{
    // These lengths also identify the lists in the next test, where the picker stub reports
    // nothing but the size. 44, 57, 48, 23, 4 and 6 must therefore stay different from one
    // another.
    EXPECT_EQ(VideoCommandEntries().size(), 44u);
    EXPECT_EQ(PlaylistCommandEntries(true).size(), 57u);
    const std::vector<std::string> old = Names(PlaylistCommandEntries(false));
    EXPECT_EQ(old.size(), 48u);
    EXPECT_EQ(IndexOf(old, "Schedule Rotation"), IndexOf(old, "Force Input Channel") + 1);
    EXPECT_EQ(IndexOf(old, "Pause"), -1);
    EXPECT_EQ(ActionCommandEntries().size(), 23u);
    // Comparing whole vectors checks the order as well as the content.
    EXPECT_EQ(Names(PlayCommandEntries(false)),
              (std::vector<std::string>{"Play Wave", "Play by Name/Code", "Play Rotation", "Play Wave Rotation", "Skip",
                                        "Schedule Rotation"}));
    const auto videoPlay = PlayCommandEntries(true);
    // ASSERT rather than EXPECT, because the lines below index element 2 and must not run on a
    // shorter list.
    ASSERT_EQ(videoPlay.size(), 4u);
    EXPECT_EQ(videoPlay[2].nType, kSeparatorType);
    EXPECT_EQ(videoPlay[2].wKey, '~');
    // Every row of the five lists that is not empty names a command of a known type.
    for (const auto& list : CommandLists())
        for (const auto& row : list)
            EXPECT_TRUE(row.nType == -1 ? row.szName[0] == 0 : row.nType >= 0 && row.nType < 74) << row.szName;
}

// Which picker and list each entry point opens, and that only OK changes the type.
TEST(CommandCatalogueTest, TheEntryPointsChooseThePickerBySettingsAndMode)
{
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    // The services read both flags through a reference or a pointer, so the loop below can change
    // them for each case without building the services again.
    bool bVideo = false;
    bool bNewFormat = false;
    AUTOMATION_SERVICES services;
    services.pSettings = &ini;
    services.pUseNewPlaylistFileFormat = &bNewFormat;
    services.IsVideoMode = [&] { return bVideo; };
    std::string opened;
    int nAnswer = 1;
    // The stub writes 20 whatever it answers. That lets the cancel case show that the caller's
    // type survives a picker that has already changed its argument.
    services.commandPickers.RunFiveList = [&](int nMode, int& nType) {
        opened = "five " + std::to_string(nMode);
        nType = 20;
        return nAnswer;
    };
    services.commandPickers.RunSingleList = [&](const std::vector<tagSELECT_COMMAND_ENTRY>& entries, int& nType) {
        opened = "single " + std::to_string(entries.size());
        nType = 20;
        return nAnswer;
    };
    // bOld is the value written to the old-dialog setting, select is the entry point under test,
    // and pszOpened is the text the stub must leave in opened.
    struct CASE
    {
        bool bVideo;
        bool bOld;
        bool bNewFormat;
        int (*select)(const AUTOMATION_SERVICES&, int&);
        const char* pszOpened;
    };
    // Video mode gives a single list even when bOld is false, as the first row shows with its 44
    // entries. Outside video mode bOld decides between the five lists and one list. For the old
    // playlist picker the file format then selects 57 or 48 entries. The five-list modes are 0 for
    // playlist, 1 for action and 2 for play.
    const CASE cases[] = {
        {true, false, false, SelectPlaylistCommand, "single 44"},
        {false, false, false, SelectPlaylistCommand, "five 0"},
        {false, true, true, SelectPlaylistCommand, "single 57"},
        {false, true, false, SelectPlaylistCommand, "single 48"},
        {false, false, false, SelectActionCommand, "five 1"},
        {false, true, false, SelectActionCommand, "single 23"},
        {true, true, false, SelectPlayCommand, "single 4"},
        {false, false, false, SelectPlayCommand, "five 2"},
        {false, true, false, SelectPlayCommand, "single 6"},
    };
    for (const CASE& c : cases)
    {
        bVideo = c.bVideo;
        bNewFormat = c.bNewFormat;
        ini.PutBool("Automation", "Use Old Command Selection Dialog", c.bOld);
        // Starts away from 20, so a 20 afterwards can only have come from the picker.
        int nType = 36;
        EXPECT_EQ(c.select(services, nType), 1);
        EXPECT_EQ(opened, c.pszOpened);
        EXPECT_EQ(nType, 20);
    }
    // The last case's settings still hold, so the single-list stub answers: it sets its own
    // argument to 20 and returns 2, and the entry point must leave 36 in place.
    nAnswer = 2;
    int nType = 36;
    EXPECT_EQ(SelectPlayCommand(services, nType), 2);
    EXPECT_EQ(nType, 36) << "Cancel leaves the type";
    // With both callbacks emptied the entry point has to report a cancel instead of calling one of
    // them.
    services.commandPickers = {};
    EXPECT_EQ(SelectPlaylistCommand(services, nType), 2) << "no picker counts as cancelled";
}

// Clears the picker's remembered rows on both sides of each test: before, so that it starts from
// row 0 in the lists, and after, so that nothing reaches a later test.
class FiveListPickerTest : public ::testing::Test
{
protected:
    FiveListPickerTest()
    {
        ini.m_strDefaultFile = folder.Path("user.ini");
        CSelectCommand6Dlg::ResetRemembered();
    }
    ~FiveListPickerTest() override { CSelectCommand6Dlg::ResetRemembered(); }

    // Declared before ini and so destroyed after it, which keeps the folder in place for as long
    // as the settings object exists.
    TestFolder folder;
    CIniCache ini;
};

TEST_F(FiveListPickerTest, OpensOnTheListOfThePreselectedTypeElseOnTheFirst)
{
    CSelectCommand6Dlg first(&ini, kPickAll, 0, false, false);
    first.OnInitDialog();
    EXPECT_EQ(first.GetCurrentList(), 0) << "type 0 is in no list";
    for (int nList = 0; nList < kCommandLists; ++nList)
        EXPECT_EQ(first.GetRememberedRow(nList), 0);

    // Type 10 sits in list 4, row 1, both counted from zero. OnOK answers with an empty string
    // when it accepts and with the refusal text otherwise.
    CSelectCommand6Dlg skip(&ini, kPickAll, 10, false, false);
    skip.OnInitDialog();
    EXPECT_EQ(skip.GetCurrentList(), 4);
    EXPECT_EQ(skip.GetRememberedRow(4), 1);
    EXPECT_EQ(skip.OnOK(), "");
    EXPECT_EQ(skip.m_nSelectedType, 10);

    // The rows are kept for the next opening; the preselected list becomes current.
    CSelectCommand6Dlg again(&ini, kPickAll, 20, false, false);
    // Row 1 of list 4 was left by the dialog before this one, while row 3 of list 3 comes from the
    // preselected type 20. The rows are thus shared between dialog objects, not held in one.
    again.OnInitDialog();
    EXPECT_EQ(again.GetCurrentList(), 3);
    EXPECT_EQ(again.GetRememberedRow(3), 3);
    EXPECT_EQ(again.GetRememberedRow(4), 1);
}

TEST_F(FiveListPickerTest, AltKeysSearchEveryListAndCloseWithAutoClose)
{
    CSelectCommand6Dlg dialog(&ini, kPickAll, 36, true, false);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_bAutoClose);
    // Close is only an answer to the caller. The dialog object goes on working, so the test can
    // confirm with OnOK and then send another key. The two flags after the key are Alt and Shift.
    EXPECT_EQ(dialog.OnKey('1', true, true), CSelectCommand6Dlg::KEY_RESULT::Close);
    EXPECT_EQ(dialog.OnOK(), "");
    EXPECT_EQ(dialog.m_nSelectedType, 7) << "Alt+Shift+1 is Pulse Channel";
    // The current choice came from Alt+Shift+1, yet Alt+4 finds Skip in list 4, so the search is
    // not limited to the list on show.
    EXPECT_EQ(dialog.OnKey('4', true, false), CSelectCommand6Dlg::KEY_RESULT::Close);
    EXPECT_EQ(dialog.GetCurrentList(), 4);
    EXPECT_EQ(dialog.OnOK(), "");
    EXPECT_EQ(dialog.m_nSelectedType, 10) << "Alt+4 is Skip";
    EXPECT_EQ(dialog.OnKey('Z', true, false), CSelectCommand6Dlg::KEY_RESULT::None);
    // The default passed is empty, so a setting that had never been written would fail the
    // comparison.
    EXPECT_EQ(ini.GetString("Select Command", "AutoClose", "", false), "Yes");
}

TEST_F(FiveListPickerTest, ASubsetModeOffersOnlyItsRows)
{
    CSelectCommand6Dlg dialog(&ini, kPickPlay, 36, false, false);
    // With AutoClose off, a key that selects answers Changed instead of Close, which keeps the
    // results below about the selection.
    dialog.m_bAutoClose = false;
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.GetCurrentList(), 0);
    EXPECT_FALSE(dialog.IsListAvailable(1)) << "no logic command plays";
    // Changed comes back although the row stays 0, so this result alone does not show that the
    // selection moved.
    EXPECT_EQ(dialog.OnKey('R', false, false), CSelectCommand6Dlg::KEY_RESULT::Changed);
    EXPECT_EQ(dialog.GetRememberedRow(0), 0) << "Record by Name/Code is not a play command";
    EXPECT_EQ(dialog.OnKey('R', true, false), CSelectCommand6Dlg::KEY_RESULT::None);
    // Two steps go from row 0 to row 2. The third passes over rows 3 to 11, which this mode does
    // not offer, and lands on 12.
    dialog.OnKey(CSelectCommand6Dlg::kKeyDown, false, false);
    dialog.OnKey(CSelectCommand6Dlg::kKeyDown, false, false);
    EXPECT_EQ(dialog.GetRememberedRow(0), 2);
    dialog.OnKey(CSelectCommand6Dlg::kKeyDown, false, false);
    EXPECT_EQ(dialog.GetRememberedRow(0), 12) << "down skips to Play Video File";
    // List 2 began at remembered row 0, so finding it on row 11 shows that a row outside the mode
    // is replaced by one the mode offers.
    dialog.OnKey(CSelectCommand6Dlg::kKeyRight, false, false);
    EXPECT_EQ(dialog.GetCurrentList(), 2) << "right passes the list with nothing to offer";
    EXPECT_EQ(dialog.GetRememberedRow(2), 11) << "Get Media";
}

TEST_F(FiveListPickerTest, ArrowsStopAtTheEndsAndNeverReachEmptyRows)
{
    CSelectCommand6Dlg dialog(&ini, kPickAll, 62, true, false); // Comment, list 4 row 7
    dialog.OnInitDialog();
    // The comments and messages here count lists from 1 and the calls count from 0, so list 4 is
    // index 3. One step goes from row 7 to row 8; the other two must change nothing.
    dialog.OnKey(CSelectCommand6Dlg::kKeyDown, false, false);
    dialog.OnKey(CSelectCommand6Dlg::kKeyDown, false, false);
    dialog.OnKey(CSelectCommand6Dlg::kKeyDown, false, false);
    EXPECT_EQ(dialog.GetRememberedRow(3), 8) << "Schedule Rotation is the last row of list 4";
    // Twelve steps are more than the eight needed to get from row 8 to row 0, so the surplus
    // proves that the movement stops at the top instead of wrapping.
    for (int n = 0; n < 12; ++n)
        dialog.OnKey(CSelectCommand6Dlg::kKeyUp, false, false);
    EXPECT_EQ(dialog.GetRememberedRow(3), 0);
    EXPECT_EQ(dialog.OnKey(CSelectCommand6Dlg::kKeyLeft, false, false), CSelectCommand6Dlg::KEY_RESULT::Changed);
    EXPECT_EQ(dialog.GetCurrentList(), 2);
    // The plain digit 1 goes to the first list, where Left has nowhere to go and answers None.
    dialog.OnKey('1', false, false);
    EXPECT_EQ(dialog.OnKey(CSelectCommand6Dlg::kKeyLeft, false, false), CSelectCommand6Dlg::KEY_RESULT::None);
}

TEST_F(FiveListPickerTest, TheOldFileFormatGreysNewCommandsAndOkRefusesThem)
{
    // The fourth argument is false here, and with it rows 10 and 11 of list 0 are disabled.
    CSelectCommand6Dlg dialog(&ini, kPickAll, 36, false, false);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.IsRowEnabled(0, 11)); // Text To Wave
    EXPECT_TRUE(dialog.IsRowEnabled(0, 0));
    EXPECT_FALSE(dialog.OnClick(0, 10)) << "a click on File Transfer does not stay";
    EXPECT_EQ(dialog.GetRememberedRow(0), 0);
    // Unlike a click, a key can land on a disabled row and still answer Close. OnOK makes the
    // final check, so a caller may treat the dialog as finished only when OnOK returns an empty
    // string.
    EXPECT_EQ(dialog.OnKey('X', false, false), CSelectCommand6Dlg::KEY_RESULT::Close);
    EXPECT_EQ(dialog.OnOK(), "You must select an enabled command before you can exit the dialog box.");
    EXPECT_EQ(dialog.OnKey('F', false, false), CSelectCommand6Dlg::KEY_RESULT::Close);
    EXPECT_EQ(dialog.OnOK(), "You must make a selection before you can exit the dialog box.");
}

TEST_F(FiveListPickerTest, TheWindowTakesAltKeysAndShowsGreyRows)
{
    CSelectCommand6Dlg dialog(&ini, kPickAll, 36, false, false);
    CUiHooks hooks;
    std::vector<std::string> refusals;
    // Collects the refusals in place of a message box, which would otherwise wait for someone to
    // close it.
    hooks.MessageBoxCaptioned = [&](const std::string& text, const std::string& caption) {
        refusals.push_back(caption + ": " + text);
    };
    CSelectCommand6DlgWindow window(dialog, hooks);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Select Playlist Command");
    EXPECT_EQ(GetControlId(window.List(4)), CSelectCommand6Dlg::IDC_LIST5);
    // The grey is taken from the window's own palette rather than a fixed colour, so the checks
    // hold under any style.
    const QColor face = window.palette().color(QPalette::Button);
    EXPECT_EQ(window.List(0)->item(11, 1)->background().color(), face) << "Text To Wave is grey";
    EXPECT_NE(window.List(0)->item(1, 1)->background().color(), face);
    EXPECT_EQ(window.List(0)->item(0, 1)->background().color(), window.palette().color(QPalette::Highlight));

    // AutoClose is still on, so the key leads straight to the OK check. That refuses the disabled
    // row, and the window has to stay open.
    KeyClick(window.List(0), Qt::Key_X);
    EXPECT_EQ(refusals, std::vector<std::string>{
                            "Error: You must select an enabled command before you can exit the dialog box."});
    EXPECT_TRUE(window.isVisible());
    window.AutoCloseBox()->click();
    EXPECT_FALSE(dialog.m_bAutoClose);
    KeyClick(window.List(0), Qt::Key_4, Qt::AltModifier);
    EXPECT_TRUE(window.isVisible()) << "without AutoClose the key only selects";
    EXPECT_EQ(dialog.GetCurrentList(), 4);
    // Alt+4 made list 4 current, so Return is sent there, and it confirms type 10.
    KeyClick(window.List(4), Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nSelectedType, 10);
    EXPECT_EQ(ini.GetString("Select Command", "AutoClose", "", false), "No");
}

TEST(SingleListPickerTest, KeysSelectTheLastRowOfTheirHotKeyAndOkGivesItsType)
{
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    // Opens on type 27, the If row, so the 36 at the end can only come from the keys pressed.
    CSelectCommandDlg dialog(&ini, PlaylistCommandEntries(false), 27);
    CSelectCommandDlgWindow window(dialog, {});
    window.show();
    QTableWidget* pList = window.List();
    ASSERT_EQ(pList->rowCount(), 48);
    EXPECT_EQ(pList->horizontalHeaderItem(0)->text(), "Hot Key");
    EXPECT_EQ(pList->columnWidth(2), 195);
    // Rows in order of their hot key; the preselected If row is selected.
    EXPECT_EQ(pList->item(0, 0)->text(), " ");
    EXPECT_EQ(pList->item(pList->currentRow(), 2)->text(), "If");

    KeyClick(pList, Qt::Key_1, Qt::ShiftModifier);
    EXPECT_EQ(pList->item(pList->currentRow(), 2)->text(), "Pulse Channel");
    KeyClick(pList, Qt::Key_Space);
    // Sorting by hot key puts equal keys next to each other, so looking at the one row below is
    // enough to prove that the selection is the last of its group.
    const int nBlank = pList->currentRow();
    EXPECT_EQ(pList->item(nBlank, 0)->text(), " ");
    EXPECT_TRUE(nBlank + 1 == pList->rowCount() || pList->item(nBlank + 1, 0)->text() != " ")
        << "the last row with a blank key";
    KeyClick(pList, Qt::Key_W);
    EXPECT_EQ(pList->item(pList->currentRow(), 2)->text(), "Play Wave");
    EXPECT_TRUE(window.isVisible()) << "a key does not close";
    KeyClick(pList, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nSelectedType, 36);
}

TEST(SingleListPickerTest, HeadingsSortAsTextAndTheSortIsKept)
{
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    CSelectCommandDlg dialog(&ini, VideoCommandEntries(), 0);
    CSelectCommandDlgWindow window(dialog, {});
    QTableWidget* pList = window.List();
    // Calling the signal stands for a click on the heading, so the window need not be shown.
    pList->horizontalHeader()->sectionClicked(1);
    // Single-digit numbers carry a leading space. A space sorts before any digit, so as text " 9"
    // comes before "10" and the order matches the numeric one.
    for (int nRow = 0; nRow < 9; ++nRow)
        EXPECT_EQ(pList->item(nRow, 1)->text().toStdString(), " " + std::to_string(nRow + 1));
    EXPECT_EQ(ini.GetString("Select Command", "SortColumn", "", false), "1");
    // A second click on the same heading reverses the order, which brings 44 to the top.
    pList->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(pList->item(0, 1)->text(), "44");
    EXPECT_EQ(ini.GetString("Select Command", "SortAscending", "", false), "No");

    // A separator row is chosen as it is: the factory makes a Skip line of it.
    pList->horizontalHeader()->sectionClicked(1);
    // The numbers are ascending again, so position 5 counted from zero holds number 6 whether it
    // is read as a row or as an entry.
    dialog.m_nSelection = 5; // entry 6, the first separator
    window.OnOK();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nSelectedType, kSeparatorType);

    // The new width reaches the settings through the resize itself; nothing is closed or confirmed
    // before it is read back.
    pList->setColumnWidth(2, 250);
    EXPECT_EQ(ini.GetString("Select Command", "Column_Width_Command", "", false), "250");
    CSelectCommandDlg reopened(&ini, VideoCommandEntries(), 0);
    reopened.OnInitDialog();
    EXPECT_EQ(reopened.m_nSortColumn, 1);
    EXPECT_EQ(reopened.m_nColumnWidths[2], 250);
}

TEST(CommandPickerWindowsTest, ThePickersRunAsTheProgramsModalDialogs)
{
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    CSelectCommand6Dlg::ResetRemembered();
    COMMAND_PICKER_CONTEXT context;
    context.pSettings = &ini;
    std::string shown;
    // Takes the place of a blocking modal loop: it plays the user's keys and returns the dialog's
    // result. The single list needs Return after the key, while Alt+4 alone closes the five-list
    // window.
    context.RunModal = [&](QDialog& dialog) {
        shown = dialog.windowTitle().toStdString();
        if (auto* pSingle = qobject_cast<CSelectCommandDlgWindow*>(&dialog))
        {
            KeyClick(pSingle->List(), Qt::Key_4);
            KeyClick(pSingle->List(), Qt::Key_Return);
        }
        if (auto* pFive = qobject_cast<CSelectCommand6DlgWindow*>(&dialog))
            KeyClick(pFive->List(0), Qt::Key_4, Qt::AltModifier); // AutoClose is on
        return dialog.result();
    };
    AUTOMATION_SERVICES services;
    services.pSettings = &ini;
    services.commandPickers = MakeCommandPickers(context);
    int nType = 36;
    // Nothing has written the old-dialog setting yet and the single list opens, so that is the
    // default.
    EXPECT_EQ(SelectPlayCommand(services, nType), 1);
    EXPECT_EQ(shown, "Select Command");
    EXPECT_EQ(nType, 10);
    ini.PutBool("Automation", "Use Old Command Selection Dialog", false);
    nType = 36;
    EXPECT_EQ(SelectPlaylistCommand(services, nType), 1);
    EXPECT_EQ(shown, "Select Playlist Command");
    EXPECT_EQ(nType, 10);
    CSelectCommand6Dlg::ResetRemembered();
}

} // namespace
