/*
 * Runs the clip recorder's window beside an on-air screen model and checks what passes between
 * them. Saved clips travel from a clip button to the preset of the same number, the preset states
 * travel back as colours and captions on each step, and clicks on the window's preset buttons run
 * the model's gestures. The window finds the model through m_pTenDeckModel, so setting that
 * pointer to null stands for closing the screen.
 */
#include "SnipwellFixture.h"
#include "players/TenDeckFixture.h"

#include "players/C10DeckModel.h"

#include <fmt/format.h>

namespace
{
// The clip recorder beside a real on-air screen model, on its own settings file.
class SnipwellPresets : public TenDeckFixture, public SnipwellRig
{
protected:
    SnipwellPresets()
    {
        folder.Path("audio/"); // both rigs share the test's folder; the later one emptied it
        m_pModel = TenDeckFixture::Open();
        m_pTenDeckModel = m_pModel.get();
    }
    // The window has to go first. m_pModel is destroyed before the SnipwellRig destructor runs, so
    // leaving the reset to that destructor would keep a window alive with m_pTenDeckModel pointing
    // at a deleted model.
    ~SnipwellPresets() override { m_pDlg.reset(); }

    std::unique_ptr<C10DeckModel> m_pModel;
};
} // namespace

TEST_F(SnipwellPresets, AutoLoadPutsEachClipOnThePresetOfItsButton)
{
    CSnipwellDlg& dlg = SnipwellRig::Open();
    // The last flag turns on loading clips onto presets; the two before it, for remembering the
    // master's and the clips' paths, stay off.
    dlg.ApplyMasterConfig(m_folder.Path("master.wav"), 600000, false, false, true);
    StartRecording();
    Advance(3000);
    const std::string all = m_folder.Path("All.wav");
    const std::string third = m_folder.Path("Third.wav");
    m_chosen = {all};
    dlg.SaveClip(0);
    Advance(1000);
    m_chosen = {third};
    // The first clip is still waiting for the master to settle when this one is asked for, so each
    // writer has to keep its own button number until its result is shown.
    dlg.SaveClip(3);
    FinishClips();

    const std::pair<int, std::string> landed[] = {{0, all}, {3, third}};
    for (const auto& [nButton, path] : landed)
    {
        SCOPED_TRACE(path);
        const tagPRESET_BUTTON& preset = m_pModel->m_aPresets[static_cast<size_t>(nButton)];
        EXPECT_EQ(preset.strFile, path);
        EXPECT_EQ(dlg.Display().presets[static_cast<size_t>(nButton)].strCaption, preset.strName);
        EXPECT_FALSE(preset.strName.empty());
        EXPECT_EQ(Get(fmt::format("10Deck Preset{}", m_pModel->m_nCurrentPresetGroup), fmt::format("Button{}", nButton)),
                  path);
    }
    EXPECT_TRUE(m_pModel->m_aPresets[1].strFile.empty());
}

TEST_F(SnipwellPresets, PresetFacesFollowTheScreenAndAClosedScreenTurnsThemOff)
{
    CSnipwellDlg& dlg = SnipwellRig::Open();
    m_pModel->m_aPresets[1].strFile = "/a.wav";
    m_pModel->m_aPresets[1].strName = "a";
    m_pModel->m_aPresets[2].strFile = "/b.wav";
    m_pModel->m_aPresets[2].bPlaying = 1;
    m_pModel->m_aPresets[3].strFile = "/c.wav";
    m_pModel->m_aPresets[3].bPlayed = 1;
    dlg.OnPresetButton(4, false, false);
    dlg.Step(m_nTick);
    // In order: an empty preset, a loaded one, one that is playing, one that has played, and the
    // selected one. Preset 4 has no file, so selection alone is enough to change its colour.
    const uint32_t expected[] = {SNIPWELL_DISPLAY::kMenuColour, 0x000064C8, 0x0000FF00, 0x000000FF, 0x00C0C000};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(dlg.Display().presets[i].nColour, expected[i]) << i;
    EXPECT_EQ(dlg.Display().presets[1].strCaption, "a");
    EXPECT_EQ(dlg.SelectedPreset(), 4);
    EXPECT_TRUE(dlg.Display().bTenDeckOpen);

    m_pTenDeckModel = nullptr;
    dlg.Step(m_nTick);
    EXPECT_FALSE(dlg.Display().bTenDeckOpen);
    dlg.OnPresetButton(2, false, false);
    EXPECT_EQ(dlg.SelectedPreset(), 2) << "remembered; nothing to play it on";
}

TEST_F(SnipwellPresets, EachClickRunsTheScreensGestureForItsButtonAndModifiers)
{
    struct Case
    {
        bool bRight;
        bool bCtrl;
        bool bShift;
        size_t nGesture; // the on-air screen's gesture that this click runs
    };
    // The index is 8 for a right click, plus 1 for Ctrl, plus 2 for Shift: a right click with
    // Shift gives 8 + 2 = 10.
    const Case cases[] = {
        {false, false, false, 0}, {false, true, false, 1}, {false, false, true, 2}, {false, true, true, 3},
        {true, false, false, 8},  {true, true, false, 9},  {true, false, true, 10}, {true, true, true, 11},
    };
    CSnipwellDlg& dlg = SnipwellRig::Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nGesture);
        // Only the expected gesture does anything: select; a click mapped to any other does nothing.
        m_pModel->m_anPresetGestures.fill(-1);
        m_pModel->m_anPresetGestures[c.nGesture] = PRESET_ACTION_SELECT;
        // Back to 0 each time, or the 6 left by the previous case would let a click that does
        // nothing pass.
        m_pModel->m_nSelectedPreset = 0;
        if (c.bRight)
            dlg.OnPresetRightButton(6, c.bCtrl, c.bShift);
        else
            dlg.OnPresetButton(6, c.bCtrl, c.bShift);
        EXPECT_EQ(m_pModel->m_nSelectedPreset, 6);
    }

    // Eject on a right click takes the file off the button the click was on.
    m_pModel->m_aPresets[2].strFile = "/a.wav";
    // The loop left preset 6 selected, so ejecting from preset 2 shows that the gesture acts on
    // the clicked button and not on the selection.
    m_pModel->m_anPresetGestures[8] = PRESET_ACTION_EJECT;
    dlg.OnPresetRightButton(2, false, false);
    EXPECT_TRUE(m_pModel->m_aPresets[2].strFile.empty());
}
