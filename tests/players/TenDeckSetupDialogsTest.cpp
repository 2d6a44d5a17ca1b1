/*
 * Runs the setup dialogs without showing them: each test fills a dialog's members or the store,
 * calls OnInitDialog to build the lists, changes a selection and calls OnOK or a button handler.
 * The gesture and audio card dialogs hand their choices back in members. The preset group dialog
 * works directly on the store, where groups are sections numbered from zero without gaps. Its
 * questions and error messages go through callbacks that the tests replace, so nothing waits for a
 * user.
 */
#include "TenDeckFixture.h"

#include "players/ui/C10DeckSetupDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace
{

class TenDeckSetupDialogsTest : public TenDeckFixture
{
protected:
    // Makes the fixture's settings file the store's default, because the dialogs and the helpers
    // below name only a section and a key.
    TenDeckSetupDialogsTest() { store.m_strDefaultFile = ini; }

    // Gives each group a name and a first button made from it, so a test can see that a moved
    // group took its buttons along.
    void Groups(const std::vector<std::string>& names)
    {
        for (size_t n = 0; n < names.size(); ++n)
        {
            const std::string section = "10Deck Preset" + std::to_string(n);
            store.PutString(section, "PresetName", names[n]);
            store.PutString(section, "Button0", names[n] + ".wav");
        }
    }
    std::string Value(const std::string& section, const std::string& key)
    {
        // The fallback text tells a key that is absent from one stored as an empty string.
        return store.GetString(section, key, "<missing>", false);
    }
};

TEST_F(TenDeckSetupDialogsTest, GestureListsShowTheStoredActionsAndOkStoresTheChoices)
{
    C10DeckSetupDeckKeysDlg deckKeys;
    EXPECT_EQ(deckKeys.windowTitle(), "OnAir Setup Deck Keys");
    // One action index for each of the 12 gestures. The list offers 11 actions, 0 to 10, so the
    // last value lies just outside it.
    deckKeys.m_anGestures = {2, 0, 1, 4, 2, 4, 1, 0, 4, 2, 1, 11};
    deckKeys.OnInitDialog();
    ASSERT_EQ(deckKeys.m_apLists[0]->count(), 11);
    EXPECT_EQ(deckKeys.m_apLists[0]->currentText(), "Instant Play Without Stacking");
    EXPECT_EQ(deckKeys.m_apLists[8]->currentText(), "Load");
    EXPECT_EQ(deckKeys.m_apLists[0]->objectName(), "1934");
    EXPECT_EQ(deckKeys.m_apLists[11]->currentIndex(), -1) << "a value edited by hand shows no selection";
    deckKeys.m_apLists[3]->setCurrentIndex(10);
    deckKeys.OnOK();
    EXPECT_EQ(deckKeys.m_anGestures[3], 10);
    // The stored 11 is lost on OK: the list had no selection, and its index of -1 is what gets
    // stored.
    EXPECT_EQ(deckKeys.m_anGestures[11], -1) << "an untouched list without a selection stores -1";
    EXPECT_EQ(deckKeys.m_anGestures[0], 2);

    C10DeckSetupPresetKeysDlg presetKeys;
    // 7 is the last of the 8 preset actions, so this covers the upper end of that shorter list.
    presetKeys.m_anGestures.fill(7);
    presetKeys.OnInitDialog();
    ASSERT_EQ(presetKeys.m_apLists[0]->count(), 8);
    EXPECT_EQ(presetKeys.m_apLists[0]->currentText(), "Eject");
    EXPECT_EQ(presetKeys.m_apLists[8]->objectName(), "1946");
}

TEST_F(TenDeckSetupDialogsTest, TheAudioCardListsNumberTheDevicesFromOneAndTheOverlapListIsFixed)
{
    C10DeckSetupAudioCardDlg dialog(nullptr, {"Speakers", "Line Out", "Headphones"});
    dialog.m_nDeckDevice = 1;
    dialog.m_nOverlapDevice = 1;
    // Beyond the three devices given, so the list must start without a selection instead of
    // showing another card.
    dialog.m_nPresetDevice = 5;
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.m_pDeckList->count(), 3);
    EXPECT_EQ(dialog.m_pDeckList->itemText(0), "[1] Speakers");
    // Index 1 is labelled [2]: only the label counts from one, and OK stores the index.
    EXPECT_EQ(dialog.m_pDeckList->currentText(), "[2] Line Out");
    EXPECT_FALSE(dialog.m_pOverlapList->isEnabled());
    EXPECT_EQ(dialog.m_pPresetList->currentIndex(), -1);
    dialog.m_pPresetList->setCurrentIndex(2);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nDeckDevice, 1);
    EXPECT_EQ(dialog.m_nPresetDevice, 2);
}

TEST_F(TenDeckSetupDialogsTest, DeletingAGroupMovesTheLaterOnesDownAndTheLastGroupStays)
{
    Groups({"News", "Sports", "Weather"});
    C10DeckPresetSetupDlg dialog(store);
    std::vector<std::string> errors;
    dialog.m_showError = [&errors](const std::string& text, const std::string& caption) {
        errors.push_back(caption + "|" + text);
    };
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.m_pList->count(), 3);
    // Deletes the middle group, so one group before it must stay and one after it must move down.
    dialog.m_pList->setCurrentRow(1);
    dialog.OnDelete();
    EXPECT_EQ(Value("10Deck Preset1", "PresetName"), "Weather");
    EXPECT_EQ(Value("10Deck Preset1", "Button0"), "Weather.wav");
    // The place left free at the end is blanked with empty values. An empty name is what marks the
    // end of the groups.
    EXPECT_EQ(Value("10Deck Preset2", "PresetName"), "");
    EXPECT_EQ(Value("10Deck Preset2", "Button0"), "");
    ASSERT_EQ(dialog.m_pList->count(), 2);
    EXPECT_EQ(dialog.m_pList->item(1)->text(), "Weather");

    // With nothing selected the first group goes.
    dialog.m_pList->clearSelection();
    dialog.OnDelete();
    EXPECT_EQ(Value("10Deck Preset0", "PresetName"), "Weather");
    // Only Weather is left now, so this deletion is refused with one message and the group is
    // kept.
    dialog.OnDelete();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Can not delete the last group|You can not delete the last Preset.\n"
                         "There must always be atleast one Preset.");
    EXPECT_EQ(Value("10Deck Preset0", "PresetName"), "Weather");
}

TEST_F(TenDeckSetupDialogsTest, AddedGroupsComeLastAndOkWritesTheSelectedGroupWithinTheList)
{
    Groups({"News", "Sports"});
    // The store has groups 0 and 1 only, so 7 matches no row.
    store.PutInt("10Deck Presets", "CurrentPreset", 7);
    C10DeckPresetSetupDlg dialog(store);
    std::string answer = "Jingles";
    // Answers the name question as if confirmed. The reply is captured by reference, so clearing
    // it further down makes the next answer empty.
    dialog.m_askName = [&answer](std::string& name) {
        name = answer;
        return true;
    };
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_pList->selectedItems().isEmpty()) << "the current group lies beyond the list";
    dialog.OnAdd();
    EXPECT_EQ(Value("10Deck Preset2", "PresetName"), "Jingles");
    // All 25 buttons of a new group start empty; 24 is the last one.
    EXPECT_EQ(Value("10Deck Preset2", "Button24"), "");
    ASSERT_EQ(dialog.m_pList->count(), 3);
    EXPECT_EQ(dialog.m_pList->item(2)->text(), "Jingles");
    answer.clear();
    dialog.OnAdd();
    EXPECT_EQ(dialog.m_pList->count(), 3) << "a group without a name does not count";
    dialog.OnOK();
    // No row was ever selected, so OK falls back to the first group and replaces the 7.
    EXPECT_EQ(Value("10Deck Presets", "CurrentPreset"), "0");

    // A second dialog on the same store finds the added group, so a real selection can be stored.
    C10DeckPresetSetupDlg again(store);
    again.OnInitDialog();
    again.m_pList->setCurrentRow(2);
    again.OnOK();
    EXPECT_EQ(Value("10Deck Presets", "CurrentPreset"), "2");
}

} // namespace
