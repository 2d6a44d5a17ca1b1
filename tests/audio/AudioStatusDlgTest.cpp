/*
 * Tests the window that watches one playback slot of one deck. A fake host supplies the slot, the
 * time and the first-window answer, and records what the window reports back; a real audio object
 * supplies the file name and levels. Each test picks an entry in the combo box and calls OnTimer
 * by hand, since that is what brings the labels up to date. Position saving also depends on the
 * timer having run.
 */
#include "PlayTestRig.h"

#include "audio/CAudioObject.h"
#include "audio/IAudioObjectOwner.h"
#include "audio/PlayEngineRecords.h"
#include "audio/ui/CAudioStatusDlg.h"
#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"

#include "AudioDialogTestSupport.h"

#include <QComboBox>
#include <QLabel>

#include "ui/controls/CVUCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
// Stands in for the program around the window. It owns neither the slots nor the windows it points
// to, so the tests must keep them alive while they are in use and delete the windows themselves.
class FakeStatusHost : public IAudioStatusHost
{
public:
    tagPLAY_DEVICE* FindDeckDevice(int nDeck, int nSlot) override
    {
        // The key is the deck number counted from 1 and the slot counted from 0. A deck that was
        // never registered gives null, which the window must show as zeros.
        const auto it = devices.find({nDeck, nSlot});
        return it == devices.end() ? nullptr : it->second;
    }
    uint64_t GetTickCount64Ms() override { return nTick; }
    bool IsFirstStatusWindow(const CAudioStatusDlg* pWindow) override { return pWindow == pFirst; }
    void SetStatusWindowPosition(int nLeft, int nTop) override { stored = {nLeft, nTop}; }
    void RemoveStatusWindow(CAudioStatusDlg* pWindow) override { removed.push_back(pWindow); }

    std::map<std::pair<int, int>, tagPLAY_DEVICE*> devices;
    uint64_t nTick = 100000;
    const CAudioStatusDlg* pFirst = nullptr;
    // -1 means that no position has been stored yet.
    std::pair<int, int> stored{-1, -1};
    std::vector<CAudioStatusDlg*> removed;
};

// The slot is declared after the rig and the folder, so its audio object is destroyed before the
// rig that gave it its services and owner window.
class AudioStatusDlgTest : public ::testing::Test
{
protected:
    AudioStatusDlgTest() { settings.m_strDefaultFile = folder.Path("user.ini"); }

    // Deck 5's second slot on output 3 with a file loaded whose first block peaks at the sample.
    void LoadDeck5Slot2(int16_t nPeak)
    {
        slot.pAudio = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, 11, rig.Services());
        slot.pAudio->SetOwnerWindow(&rig.owner);
        // Devices count from 0 here but from 1 on screen: device 2 is shown as "3".
        slot.pAudio->SetDevice(2);
        slot.nLastVolume = 85;
        slot.nBaseLeft = 65535;
        slot.nBaseRight = 32000;
        // One second of stereo at 8000 frames a second: 16000 samples, all of the same value, so
        // left and right have equal levels.
        const std::vector<int16_t> samples(8000 * 2, nPeak);
        WriteWave(folder.Path("cut.wav"), 2, 8000, samples);
        ASSERT_TRUE(slot.pAudio->Open(folder.Path("cut.wav")));
        // The levels are computed directly, without playing the file. The length is in bytes:
        // 16000 samples of two bytes make 32000.
        slot.pAudio->ComputeLevels(reinterpret_cast<const uint8_t*>(samples.data()),
                                   static_cast<uint32_t>(samples.size() * 2), 0);
        // Slot 1 is the deck's second, listed as "device #2".
        host.devices[{5, 1}] = &slot;
    }

    QString Text(CAudioStatusDlg& dialog, int nId) { return FindControl<QLabel>(dialog, nId)->text(); }

    TestFolder folder;
    PlayTestRig rig;
    CIniCache settings;
    FakeStatusHost host;
    tagPLAY_DEVICE slot;
};
} // namespace

TEST_F(AudioStatusDlgTest, ListsTheDeckSlotsAndShowsZerosForADeckNotOpen)
{
    auto* pDialog = new CAudioStatusDlg(host, settings);
    auto* pEntry = FindControl<QComboBox>(*pDialog, CAudioStatusDlg::IDC_ENTRY);
    // Eight decks with three devices each make 24 entries.
    ASSERT_EQ(pEntry->count(), 24);
    EXPECT_EQ(pEntry->itemText(0), "Automation Deck 1, device #1");
    EXPECT_EQ(pEntry->itemText(13), "Automation Deck 5, device #2");
    EXPECT_EQ(pEntry->itemText(23), "Automation Deck 8, device #3");
    // Entry 13 is deck 5, device #2: 13 / 3 = 4 counts the decks before it, and the remainder 1 is
    // the slot counted from 0. No slot is registered in this test, so the host returns null for
    // it.
    pEntry->setCurrentIndex(13);
    pDialog->OnTimer();
    for (int nId : {CAudioStatusDlg::IDC_DEVICE_NUMBER, CAudioStatusDlg::IDC_CURRENT_VOLUME,
                    CAudioStatusDlg::IDC_FULL_LEFT, CAudioStatusDlg::IDC_NUMERIC_LEFT})
        EXPECT_EQ(Text(*pDialog, nId), "0") << nId;
    EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_STATUS), "Read");
    EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_FILE), "");
    delete pDialog;
}

TEST_F(AudioStatusDlgTest, ShowsTheWatchedSlotAndItsLevelsOnTheMetersScale)
{
    // The two ends of the scale: full-scale samples read 60 and silence reads 0. -32768 is the
    // edge case, as its magnitude does not fit in an int16_t.
    const struct
    {
        int16_t nPeak;
        const char* numeric;
    } cases[] = {{-32768, "60"}, {0, "0"}};
    for (const auto& c : cases)
    {
        LoadDeck5Slot2(c.nPeak);
        auto* pDialog = new CAudioStatusDlg(host, settings);
        FindControl<QComboBox>(*pDialog, CAudioStatusDlg::IDC_ENTRY)->setCurrentIndex(13);
        pDialog->OnTimer();
        EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_DEVICE_NUMBER), "3");
        EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_CURRENT_VOLUME), "85");
        EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_FULL_LEFT), "65535");
        EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_FULL_RIGHT), "32000");
        EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_FILE), QString::fromStdString(folder.Path("cut.wav")));
        EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_NUMERIC_LEFT), c.numeric) << c.nPeak;
        EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_NUMERIC_RIGHT), c.numeric) << c.nPeak;
        // The window goes first, then the host's pointer, then the audio object, so nothing still
        // refers to the slot's audio when it is freed. The next round loads the slot anew.
        delete pDialog;
        host.devices.clear();
        slot.pAudio.reset();
    }
}

TEST_F(AudioStatusDlgTest, NumericLevelsRefreshOnlyAfterThreeSeconds)
{
    LoadDeck5Slot2(-32768);
    auto* pDialog = new CAudioStatusDlg(host, settings);
    FindControl<QComboBox>(*pDialog, CAudioStatusDlg::IDC_ENTRY)->setCurrentIndex(13);
    pDialog->OnTimer();
    ASSERT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_NUMERIC_LEFT), "60");
    // The level drops to silence: the meter follows at once, the number waits.
    const std::vector<int16_t> silence(8000 * 2, 0);
    slot.pAudio->ComputeLevels(reinterpret_cast<const uint8_t*>(silence.data()),
                               static_cast<uint32_t>(silence.size() * 2), 0);
    // The first tick showed the number at time 100000. At 103000 exactly 3000 ms have passed and
    // the old number stays; one millisecond later, at 103001, it is replaced.
    host.nTick += 3000;
    pDialog->OnTimer();
    EXPECT_EQ(FindControl<CVUCtrl>(*pDialog, CAudioStatusDlg::IDC_VU_LEFT)->value(), 0);
    EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_NUMERIC_LEFT), "60");
    host.nTick += 1;
    pDialog->OnTimer();
    EXPECT_EQ(Text(*pDialog, CAudioStatusDlg::IDC_NUMERIC_LEFT), "0");
    delete pDialog;
}

TEST_F(AudioStatusDlgTest, MovingTheFirstWindowSavesItsPositionOnceRunning)
{
    auto* pDialog = new CAudioStatusDlg(host, settings);
    // The host now answers that this is the first window, so the missing store after the next move
    // can only come from the timer not having run.
    host.pFirst = pDialog;
    pDialog->OnMove(300, 200);
    EXPECT_EQ(host.stored.first, -1) << "moves while the window is built are not stored";
    pDialog->OnTimer();
    pDialog->OnTimer();
    pDialog->OnMove(300, 200);
    EXPECT_EQ(host.stored, std::make_pair(300, 200));
    // The default of 100 differs from both coordinates, so 300 and 200 can only come from saved
    // settings.
    EXPECT_EQ(settings.GetInt("Audio Status Dialog", "Left", 100, false), 300);
    EXPECT_EQ(settings.GetInt("Audio Status Dialog", "Top", 100, false), 200);

    // From here the host denies that this is the first window, so the move to 10, 20 must leave
    // the saved 300 alone.
    host.pFirst = nullptr;
    pDialog->OnMove(10, 20);
    EXPECT_EQ(settings.GetInt("Audio Status Dialog", "Left", 100, false), 300) << "only the first window saves";

    // Closing makes the window sign off from the host exactly once; it does not delete itself, so
    // the test still does.
    pDialog->reject();
    EXPECT_EQ(host.removed, std::vector<CAudioStatusDlg*>{pDialog});
    delete pDialog;
}
