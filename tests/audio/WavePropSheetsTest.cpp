/*
 * Checks the three-page audio device sheet against a made-up device list and a settings store in a
 * test folder. Building the sheet already turns the stored names or old card numbers into combo
 * choices and writes device names back; the other values wait for OK. Two numberings meet here: a
 * combo's index 0 is "--" and its devices start at 1, while the stored card numbers start at 0.
 * The tests therefore set keys before they build the sheet, then act on its controls and read the
 * keys again.
 */
#include "audio/ui/CWavePropSheet1.h"
#include "audio/ui/CWavePropSheet2.h"
#include "audio/ui/CWavePropSheet3.h"
#include "audio/ui/CWavePropSheets.h"
#include "core/settings/CIniCache.h"
#include "platform/AudioDevices.h"
#include "support/TestFolder.h"

#include "AudioDialogTestSupport.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace
{
// Device names only: the sheet never opens a device.
class NamedDevices : public IAudioDevices
{
public:
    // A device's place in its list is its number, so "Studio B" is card 2 and shows as "[3] Studio
    // B". Inputs and outputs share no name, so that a mix-up of the two lists shows.
    std::vector<std::string> GetInputDeviceNames() override { return {"Line In", "Mic In"}; }
    std::unique_ptr<IAudioStream> OpenInput(int, const AUDIO_FORMAT&, AudioBufferDone, int*) override { return nullptr; }
    std::vector<std::string> GetOutputDeviceNames() override { return {"Speakers", "Studio A", "Studio B"}; }
    std::unique_ptr<IAudioOutputStream> OpenOutput(int, const AUDIO_FORMAT&, AudioBufferDone, int*) override
    {
        return nullptr;
    }
    bool GetOutputVolume(int, uint32_t*) override { return false; }
};

class WavePropSheetsTest : public ::testing::Test
{
protected:
    WavePropSheetsTest() { settings.m_strDefaultFile = folder.Path("user.ini"); }

    // The default tells a key that was never written from one that holds an empty text.
    std::string Get(const std::string& section, const std::string& key)
    {
        return settings.GetString(section, key, "<missing>", false);
    }
    QComboBox* Combo(QWidget& sheet, int nId) { return FindControl<QComboBox>(sheet, nId); }
    // Decks count from 1 here and in the section names, while the arrays of control ids count from
    // 0.
    QString Status(QWidget& sheet, int nDeck)
    {
        return FindControl<QLabel>(sheet, CWavePropSheet1::IDC_STATUS[nDeck - 1])->text();
    }
    // Returns right after the first button whose whole text is "OK", so the save runs once and the
    // list is not walked on after the sheet has closed. Without such a button nothing happens, and
    // the checks that follow fail.
    void ClickOK(QWidget& sheet)
    {
        for (auto* pButton : sheet.findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                return pButton->click();
    }

    TestFolder folder;
    CIniCache settings;
    NamedDevices devices;
};
} // namespace

TEST_F(WavePropSheetsTest, ThreePagesUnderTheirCaption)
{
    CWavePropSheets sheet(settings, devices);
    EXPECT_EQ(sheet.windowTitle(), "Configure Audio Devices");
    ASSERT_EQ(sheet.m_pTabs->count(), 3);
    EXPECT_EQ(sheet.m_pTabs->tabText(0), "Automation Wave Decks");
    EXPECT_EQ(sheet.m_pTabs->tabText(1), "Player Audio Boards");
    EXPECT_EQ(sheet.m_pTabs->tabText(2), "Options");
}

TEST_F(WavePropSheetsTest, OldCardNumberBecomesTheDevicesNameAtOnce)
{
    // Only the old number is stored, no name. Number 2 is the third output, and its name is in the
    // store as soon as the sheet is built, with no click on OK.
    settings.PutInt("Automation Deck 1", "Audio Card 1", 2);
    CWavePropSheets sheet(settings, devices);
    EXPECT_EQ(Combo(sheet, CWavePropSheet1::IDC_PLAY1[0])->currentText(), "[3] Studio B");
    EXPECT_EQ(Get("Automation Deck 1", "Audio Device Name 1"), "Studio B");
}

TEST_F(WavePropSheetsTest, WithNoKeysEveryDeckTakesTheFirstDevicesAndWritesThem)
{
    CWavePropSheets sheet(settings, devices);
    // Only the first two play devices fall back to the first output; the third stays at "--". Both
    // being the same device, overlap is disabled on each deck.
    for (int d = 1; d <= 8; ++d)
    {
        EXPECT_EQ(Combo(sheet, CWavePropSheet1::IDC_PLAY1[d - 1])->currentText(), "[1] Speakers") << d;
        EXPECT_EQ(Combo(sheet, CWavePropSheet1::IDC_PLAY2[d - 1])->currentText(), "[1] Speakers") << d;
        EXPECT_EQ(Combo(sheet, CWavePropSheet1::IDC_PLAY3[d - 1])->currentText(), "--") << d;
        EXPECT_EQ(Combo(sheet, CWavePropSheet1::IDC_RECORD[d - 1])->currentText(), "[1] Line In") << d;
        EXPECT_EQ(Status(sheet, d), "Overlap Is Disabled");
    }
    // These keys are there without OK: the constructor wrote them. "None" is the stored form of
    // the "--" entry.
    EXPECT_EQ(Get("Automation Deck 8", "Audio Device Name 2"), "Speakers");
    EXPECT_EQ(Get("Automation Deck 8", "Audio Device Name 3"), "None");
    EXPECT_EQ(Get("Automation Deck 8", "Recording Audio Device Name"), "Line In");
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Get("AudioPlayer", "Notepad Audio Device Name " + std::to_string(k)), "Speakers");
    EXPECT_EQ(Combo(sheet, CWavePropSheet2::IDC_DEVICE[3])->currentText(), "[1] Speakers");
}

TEST_F(WavePropSheetsTest, OverlapFollowsDistinctPlayDevices)
{
    // The three numbers are combo indexes, 0 being "--". Overlap needs two different devices among
    // those chosen, in whichever places: 0, 2, 3 enables it, while 1, 0, 1 names one device twice
    // and does not.
    const struct
    {
        int a, b, c;
        const char* status;
    } cases[] = {
        {1, 1, 0, "Overlap Is Disabled"}, {1, 2, 0, "Overlap Is Enabled"}, {0, 2, 2, "Overlap Is Disabled"},
        {0, 2, 3, "Overlap Is Enabled"},  {1, 0, 1, "Overlap Is Disabled"},
    };
    CWavePropSheets sheet(settings, devices);
    for (const auto& c : cases)
    {
        Combo(sheet, CWavePropSheet1::IDC_PLAY1[3])->setCurrentIndex(c.a);
        Combo(sheet, CWavePropSheet1::IDC_PLAY2[3])->setCurrentIndex(c.b);
        Combo(sheet, CWavePropSheet1::IDC_PLAY3[3])->setCurrentIndex(c.c);
        // A setCurrentIndex call does not send activated, which Qt keeps for a user's choice, so
        // it is sent by hand once all three combos are set.
        emit Combo(sheet, CWavePropSheet1::IDC_PLAY3[3])->activated(c.c);
        EXPECT_EQ(Status(sheet, 4), c.status) << c.a << c.b << c.c;
    }
}

TEST_F(WavePropSheetsTest, OkWritesNamesNumbersAndRecordingIndexes)
{
    // No device in the list has this name, so the combo shows "--", and OK then replaces the name
    // by "None" and the card number by 99.
    settings.PutString("Automation Deck 2", "Audio Device Name 1", "Gone Card");
    settings.PutString("Automation Deck 3", "Recording Audio Device Name", "Mic In");
    CWavePropSheets sheet(settings, devices);
    EXPECT_EQ(Combo(sheet, CWavePropSheet1::IDC_PLAY1[1])->currentText(), "--");
    // Index 3 is "Studio B", which OK stores as card 2, one less than the index.
    Combo(sheet, CWavePropSheet1::IDC_PLAY2[0])->setCurrentIndex(3);
    Combo(sheet, CWavePropSheet1::IDC_RECORD[0])->setCurrentIndex(0);
    Combo(sheet, CWavePropSheet2::IDC_DEVICE[2])->setCurrentIndex(2);
    ClickOK(sheet);
    EXPECT_EQ(sheet.result(), IDOK);
    EXPECT_EQ(Get("Automation Deck 2", "Audio Device Name 1"), "None");
    EXPECT_EQ(Get("Automation Deck 2", "Audio Card 1"), "99");
    EXPECT_EQ(Get("Automation Deck 1", "Audio Device Name 2"), "Studio B");
    EXPECT_EQ(Get("Automation Deck 1", "Audio Card 2"), "2");
    EXPECT_EQ(Get("Automation Deck 1", "Recording Audio Device Name"), "None");
    // One entry for each of the eight decks, a comma after each. Unlike the card numbers these are
    // the combo's own indexes: deck 1 was set to "--" and gives 0, deck 3 has "Mic In" and gives
    // 2, the others have "Line In" and give 1.
    EXPECT_EQ(Get("AudioPlayer", "Recording Audio Boards"), "0,1,2,1,1,1,1,1,");
    EXPECT_EQ(Get("AudioPlayer", "Notepad Audio Device Name 3"), "Studio A");
}

TEST_F(WavePropSheetsTest, CancelWritesNothingOfThePages)
{
    CWavePropSheets sheet(settings, devices);
    Combo(sheet, CWavePropSheet1::IDC_PLAY1[0])->setCurrentIndex(2);
    sheet.reject();
    // "Speakers" comes from the building of the sheet, not from the choice of index 2, which would
    // have given "Studio A". The boards list is written by OK alone and so stays missing.
    EXPECT_EQ(Get("Automation Deck 1", "Audio Device Name 1"), "Speakers");
    EXPECT_EQ(Get("AudioPlayer", "Recording Audio Boards"), "<missing>");
}

TEST_F(WavePropSheetsTest, TimersCountUpUnlessOrientationIsYes)
{
    {
        // The first sheet lives in a block of its own, so the second one can know the choice only
        // from the settings.
        CWavePropSheets sheet(settings, devices);
        EXPECT_TRUE(FindControl<QRadioButton>(sheet, CWavePropSheet3::IDC_COUNT_UP)->isChecked());
        FindControl<QRadioButton>(sheet, CWavePropSheet3::IDC_COUNT_DOWN)->setChecked(true);
        ClickOK(sheet);
    }
    // True stands for counting down; with no key the sheet starts at counting up.
    EXPECT_TRUE(settings.GetBool("AudioPlayer", "Timer Orientation", false, false));
    CWavePropSheets sheet(settings, devices);
    EXPECT_TRUE(FindControl<QRadioButton>(sheet, CWavePropSheet3::IDC_COUNT_DOWN)->isChecked());
}

TEST_F(WavePropSheetsTest, EveryHelpShowsPlayerConfig)
{
    std::vector<std::string> topics;
    CUiHooks hooks;
    hooks.ShowHelpTopic = [&](const std::string& t) { topics.push_back(t); };
    CWavePropSheets sheet(settings, devices, hooks);
    // Looks for "Help" inside the text, so that a button with a mnemonic such as "&Help" is found
    // too. Four buttons have to match, each giving the same topic.
    for (auto* pButton : sheet.findChildren<QPushButton*>())
        if (pButton->text().contains("Help"))
            pButton->click();
    EXPECT_EQ(topics, std::vector<std::string>(4, "PlayerConfig"));
}
