/*
 * Drives the rundown and placeholder pickers by calling their timer, OK and help handlers
 * directly, with no event loop running. Both dialogs show rows from a shared CNewsroomLists and
 * decide by its tick, not by its content, whether to refill. A test therefore changes list and
 * tick separately and looks at the rows after OnTimer(). Message boxes and help requests go
 * through hooks that record them in the fixture.
 */
#include "newsroomlink/NewsroomLists.h"
#include "newsroomlink/ui/CSelectPlaceHolderDlg.h"
#include "newsroomlink/ui/CSelectRundownDlg.h"

#include "core/settings/CIniCache.h"
#include "library/ui/CFileSelectList.h"
#include "support/QApplicationEnvironment.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>
#include <utility>
#include <vector>

namespace
{

// Initialising this constant registers the environment before the tests run, as widgets need a
// QApplication. GoogleTest takes ownership of the object, so it is not deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class NewsroomPickersTest : public ::testing::Test
{
protected:
    // The hooks capture this fixture, so a dialog that holds them must not outlive it. Recording
    // the text also keeps a test from stopping at a real message box.
    CUiHooks Hooks()
    {
        CUiHooks hooks;
        hooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            messages.emplace_back(text, caption);
        };
        hooks.ShowHelpTopic = [this](const std::string& topic) { topics.push_back(topic); };
        return hooks;
    }
    // Replaces the rows but leaves the tick alone, so the caller decides whether a dialog gets to
    // notice the change.
    void AddRundowns(int count)
    {
        lists.ClearRunDowns();
        for (int n = 1; n <= count; ++n)
            lists.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(
                NM_RUN_DOWN{"Rundown " + std::to_string(n), "RO" + std::to_string(n), "rundown"}));
    }
    static void Save(QWidget& window, const char* name)
    {
        // Writes a picture of the window to the current folder; the test fails if it cannot be
        // saved.
        EXPECT_TRUE(window.grab().save(QString::fromStdString((std::filesystem::current_path() / name).string())));
    }

    CNewsroomLists lists;
    CIniCache settings;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<std::string> topics;
};

TEST_F(NewsroomPickersTest, TheRundownPickerFillsWhenTheAnswerArrivesAndKeepsItsSelectionInRange)
{
    CSelectRundownDlg dialog(lists, settings, Hooks());
    dialog.m_strCaption = "All MOS Rundowns";
    dialog.m_strPrompt = "Pick one";
    // Chosen before there are any rows. The dialog has to remember it until the first fill, where
    // row 2 becomes current.
    dialog.m_nSelected = 2;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "All MOS Rundowns");
    // Nothing was stored beforehand, so the dialog itself must have written this default. The
    // setting names count from 1: ColumnWidth3 belongs to column 2.
    EXPECT_EQ(settings.GetString("Select Rundown", "ColumnWidth3", "", false), "100");
    EXPECT_EQ(dialog.m_pList->columnWidth(2), 100);
    EXPECT_EQ(dialog.m_pList->headerItem()->text(0), "Title");

    // The request emptied the list and the answer has not come.
    dialog.OnTimer();
    EXPECT_EQ(dialog.m_pList->topLevelItemCount(), 0);

    // The answer arrives.
    AddRundowns(4);
    lists.m_nRunDownsTick = 1000;
    dialog.OnTimer();
    ASSERT_EQ(dialog.m_pList->topLevelItemCount(), 4);
    EXPECT_EQ(dialog.m_pList->topLevelItem(1)->text(1), "RO2");
    EXPECT_EQ(dialog.m_pList->currentIndex().row(), 2);
    Save(dialog, "SelectRundownDlg.png");

    // An unchanged tick does not refill, even though the list changed underneath.
    AddRundowns(2);
    dialog.OnTimer();
    EXPECT_EQ(dialog.m_pList->topLevelItemCount(), 4);
    // A new tick refills; the selection falls back to the last row.
    lists.m_nRunDownsTick = 2000;
    // Row 2 was current, but two rows are left, so the selection moves to row 1, the last.
    dialog.OnTimer();
    ASSERT_EQ(dialog.m_pList->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.m_pList->currentIndex().row(), 1);

    dialog.OnHelp();
    EXPECT_EQ(topics, std::vector<std::string>{"SelectNewsMakerRundownDlg"});
    // OK stores the current row in m_nSelected, accepts the dialog and stops the timer.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nSelected, 1);
    EXPECT_FALSE(dialog.m_pTimer->isActive());
    EXPECT_TRUE(messages.empty());
}

TEST_F(NewsroomPickersTest, OkOnAnEmptyRundownListIsRefused)
{
    CSelectRundownDlg dialog(lists, settings, Hooks());
    dialog.show();
    dialog.OnTimer();
    // With no row to choose, OK reports the error once and the dialog stays open.
    dialog.OnOK();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::make_pair(std::string("You must select an entry."), std::string("Error")));
}

TEST_F(NewsroomPickersTest, ThePlaceholderPickerRefillsOnANewerTickWithItsColumnsFromTheSettings)
{
    // Stored before the dialog is built. Column 0 takes the 150, while column 1 has no setting and
    // gets its default of 200.
    settings.PutString("Select Place Holder", "ColumnWidth1", "150");
    for (int n = 1; n <= 3; ++n)
    {
        auto item = std::make_unique<NM_PLACE_HOLDER>();
        item->MosAbstract = "Fire at noon, take " + std::to_string(n);
        item->Slug = "Fire " + std::to_string(n);
        item->Id = "I" + std::to_string(n);
        lists.m_placeHolders.push_back(std::move(item));
    }
    // Any tick other than 0 would do: it has to differ from what the dialog last saw for the first
    // OnTimer() to fill the rows.
    lists.m_nPlaceHoldersTick = 50;
    CSelectPlaceHolderDlg dialog(lists, settings, Hooks());
    dialog.m_strHelpTopic = "SelectPlaceHolderFilenameDlg";
    dialog.m_nSelected = 1;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Select");
    EXPECT_EQ(dialog.m_pList->columnWidth(0), 150);
    EXPECT_EQ(dialog.m_pList->columnWidth(1), 200);
    dialog.OnTimer();
    ASSERT_EQ(dialog.m_pList->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.m_pList->topLevelItem(2)->text(0), "Fire at noon, take 3");
    EXPECT_TRUE(dialog.m_pList->topLevelItem(1)->isSelected());
    Save(dialog, "SelectPlaceHolderDlg.png");

    // A tick set back to 0 by a deck's request is no news.
    lists.ClearRundownItems();
    lists.m_nPlaceHoldersTick = 0;
    // The dialog keeps showing three rows while the list behind it is empty, which is the state
    // the refused OK below depends on.
    dialog.OnTimer();
    EXPECT_EQ(dialog.m_pList->topLevelItemCount(), 3);

    dialog.OnHelp();
    EXPECT_EQ(topics, std::vector<std::string>{"SelectPlaceHolderFilenameDlg"});
    // The list shrank under the selection: OK is refused.
    dialog.OnOK();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
