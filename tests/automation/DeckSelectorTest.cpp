#include "automation/CAutomateSelector.h"
#include "automation/ui/CAutomateSelectorDlg.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>

#include <fstream>

namespace
{
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class DeckSelectorTest : public ::testing::Test
{
protected:
    DeckSelectorTest()
    {
        Write(0, "Morning Drive,12,1,1,0\r\nmore\r\n");
        Write(1, "");
        Write(3, std::string(70, 'x') + ",4,1,1,0\r\n");
        // Deck 2 has no play-state file; deck 4 is open and runs.
    }
    void Write(int nDeck, const std::string& text)
    {
        std::ofstream(folder.Path("WinPlayState" + std::to_string(nDeck) + ".DAT"), std::ios::binary) << text;
    }
    CAutomateSelector Selector(int nMaxAutomates = 8, int nRemembered = 0)
    {
        return CAutomateSelector(folder.Path(""), nMaxAutomates, nRemembered, [](int nDeck) {
            SELECTOR_DECK deck;
            if (nDeck == 4)
            {
                deck.bOpen = deck.bRunning = true;
                deck.strPlaylist = "Evening";
            }
            return deck;
        });
    }

    TestFolder folder;
};
} // namespace

TEST_F(DeckSelectorTest, RowsShowPlayStateNamesOfClosedDecksAndTheStateOfOpenOnes)
{
    const CAutomateSelector selector = Selector();
    ASSERT_EQ(selector.RowCount(), 8);
    using Row = std::array<std::string, 3>;
    EXPECT_EQ(selector.RowTexts(0, "1st Automation Deck"), (Row{"1st Automation Deck", "Morning Drive", "Idle"}));
    EXPECT_EQ(selector.RowTexts(1, "")[1], "New Playlist") << "an empty file";
    EXPECT_EQ(selector.RowTexts(2, "")[1], "New Playlist") << "no file";
    EXPECT_EQ(selector.RowTexts(3, "")[1], std::string(61, 'x'));
    EXPECT_EQ(selector.RowTexts(4, "5th Automation Deck"), (Row{"5th Automation Deck", "Evening", "Active"}));
    EXPECT_EQ(Selector(70).RowCount(), 50) << "never more rows than decks";
    EXPECT_EQ(CAutomateSelector::Caption(false), "Automate - Mallowby - Deck Selector");
    EXPECT_EQ(CAutomateSelector::Caption(true), "Sorrendo Master Control - Deck Selector");
}

TEST_F(DeckSelectorTest, EditTakesTheSelectedDeckAndRefusesNoSelection)
{
    CAutomateSelector selector = Selector(8, 3);
    std::vector<std::string> messages;
    CUiHooks hooks;
    hooks.MessageBoxCaptioned = [&](const std::string& text, const std::string& caption) {
        messages.push_back(caption + ": " + text);
    };
    CAutomateSelectorDlg dialog(selector, [](int nDeck) { return "Deck " + std::to_string(nDeck + 1); }, false, hooks);
    EXPECT_EQ(dialog.List()->currentRow(), 3) << "the deck chosen last is offered first";
    EXPECT_EQ(dialog.List()->item(4, 2)->text(), "Active");

    dialog.List()->clearSelection();
    dialog.EditButton()->click();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0], "Invalid Selection: The playlist that you have selected is not valid.\nPlease select a "
                           "different playlist.");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.List()->selectRow(6);
    dialog.EditButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selector.RememberedDeck(), 6);
}
