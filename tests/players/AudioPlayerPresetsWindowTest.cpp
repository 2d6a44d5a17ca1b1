/*
 * Presses the preset buttons through the real window, to show that clicks, Ctrl+clicks, letter
 * keys and window activation reach the model. The window is opened by the program's command and
 * gets its services from a factory set beforehand. Tests then act on the controls and read the
 * model behind the view, calling OnTimer by hand where a button's text or colour must catch up
 * with the model.
 */
#include "AudioPlayerPresetsFixture.h"
#include "OnAirWindowHost.h"

#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"
#include "ui/controls/CXShadeButton2.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace AudioPlayerIds;

namespace
{

// Open sends this command to the program, so the window comes up by the same route as from the
// menu.
constexpr int ID_AUDIO_PLAYER = 2785;

// The audio player opened by the program's command, its preset buttons pressed as an operator
// does: clicks, Ctrl+clicks and the keys A to E.
class AudioPlayerPresetsWindowTest : public AudioPlayerPresetsFixture
{
protected:
    // The factory is set before any window exists, because the view takes its services from it.
    // The host window must be shown before the command can open a child in it.
    AudioPlayerPresetsWindowTest()
    {
        CQVCartView::ServicesFactory() = [this] { return PresetServices(); };
        m_host.Show();
    }
    // The frames are deleted first, while the fixture's members still live, since the services
    // inside them call back into this object. Clearing the factory keeps a later test from calling
    // into a destroyed fixture.
    ~AudioPlayerPresetsWindowTest() override
    {
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pAudioPlayerTemplate->GetFrames())
            delete pFrame;
        CQVCartView::ServicesFactory() = nullptr;
    }
    // The settings must be in the store before the command, as the view reads its presets while it
    // is being set up. The result is null when no frame was opened, so callers assert on it.
    CQVCartView* Open(const std::string& settings)
    {
        WriteSettings(settings);
        theApp.OnCommand(ID_AUDIO_PLAYER);
        const auto frames = theApp.m_pAudioPlayerTemplate->GetFrames();
        auto* pFrame = frames.empty() ? nullptr : qobject_cast<CQVCartFrame*>(frames.front());
        return pFrame ? pFrame->CartView() : nullptr;
    }
    // The five buttons have consecutive control numbers, so index 4 is button E. A missing control
    // or one of another class gives null.
    static CXShadeButton2* PresetButton(CQVCartView* pView, int nIndex)
    {
        return qobject_cast<CXShadeButton2*>(pView->Control(kPresetButton + nIndex));
    }

    OnAirWindowHost m_host{store, store.m_strDefaultFile};
};

} // namespace

// The steps build on each other: the messages are not cleared in between, so their count grows
// from one at the refused set-up to two at the refused change of presets.
TEST_F(AudioPlayerPresetsWindowTest, ButtonsShowTheGroupAndPlayStopAndSetUpByClickAndKey)
{
    Cut("One.wav", 3000);
    Cut("Two.wav", 3000);
    Cut("Three.wav");
    CQVCartView* pView = Open(Group({audio + "One.wav", audio + "Two.wav"}));
    ASSERT_TRUE(pView);
    CQVCartModel& model = pView->Model();
    ASSERT_TRUE(PresetButton(pView, 4));
    EXPECT_EQ(PresetButton(pView, 0)->text(), "A:  00:03  One") << "drawn by the first set-up";
    EXPECT_EQ(PresetButton(pView, 4)->text(), "E:  00:00  ");

    QTest::mouseClick(PresetButton(pView, 0), Qt::LeftButton);
    EXPECT_TRUE(model.m_bPresetPlaying);
    EXPECT_EQ(model.m_nPlayingPreset, 0);
    // The colour is brought up to date by the timer and not by the click itself.
    pView->OnTimer();
    EXPECT_EQ(model.m_PresetColor[0], CQVCartModel::kGreen);
    QTest::mouseClick(PresetButton(pView, 0), Qt::LeftButton);
    EXPECT_FALSE(model.m_bPresetPlaying) << "the playing preset's button stops it";

    // With the list focused, key A plays and Ctrl+A on the playing preset is refused (the list
    // must not take it as "select all"); key B moves on to B; Ctrl+click on another sets it up.
    QApplication::setActiveWindow(&m_host.m_main);
    // The focus is put on the list on purpose, because a list has its own use for letters and
    // Ctrl+A and could swallow them before the presets see them.
    pView->Control(kWaveList)->setFocus();
    QTest::keyClick(pView->Control(kWaveList), Qt::Key_A);
    EXPECT_EQ(model.m_nPlayingPreset, 0);
    EXPECT_TRUE(model.m_bPresetPlaying);
    QTest::keyClick(pView->Control(kWaveList), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't setup a Preset that is active.");
    EXPECT_TRUE(model.m_bPresetPlaying) << "a refused set-up leaves it playing";
    QTest::keyClick(pView->Control(kWaveList), Qt::Key_B);
    EXPECT_EQ(model.m_nPlayingPreset, 1);
    EXPECT_FALSE(model.m_Presets.Entry(0).bPlaying);
    chosen = audio + "Three.wav";
    // Set-up is refused for the playing button only, so button C can be given a cut while B goes
    // on.
    QTest::mouseClick(PresetButton(pView, 2), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Get("10Deck Preset0", "Button2"), audio + "Three.wav");
    EXPECT_EQ(model.m_nPlayingPreset, 1) << "setting up plays nothing";
    pView->OnTimer();
    EXPECT_EQ(PresetButton(pView, 2)->text(), "C:  00:01  Three");

    // Change Presets: refused while B plays, else the dialog and a reload.
    QTest::mouseClick(qobject_cast<QPushButton*>(pView->Control(kChangePresets)), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].caption, "Can't Change Presets");
    EXPECT_EQ(nGroupDialogs, 0);
    // B is the playing preset, so its key stops it and clears the way for the dialog.
    QTest::keyClick(pView->Control(kWaveList), Qt::Key_B);
    groupDialog = [this] { WriteSettings(Group({audio + "Two.wav"})); };
    QTest::mouseClick(qobject_cast<QPushButton*>(pView->Control(kChangePresets)), Qt::LeftButton);
    EXPECT_EQ(nGroupDialogs, 1);
    EXPECT_EQ(model.m_Presets.Entry(0).strTitle, "Two");
}

// The other window can change the presets while this one is in the background, so each activation
// reads them again. The store is changed between losing and regaining activation, to tell the two
// events apart.
TEST_F(AudioPlayerPresetsWindowTest, ActivatingTheWindowReadsTheStoreAgain)
{
    Cut("One.wav");
    Cut("Two.wav");
    CQVCartView* pView = Open(Group({audio + "One.wav"}));
    ASSERT_TRUE(pView);
    auto* pArea = qobject_cast<QMdiArea*>(m_host.m_main.centralWidget());
    QMdiSubWindow* pOther = pArea->addSubWindow(new QWidget);
    pOther->show();
    // The player must really lose activation first, otherwise activating it again would be no
    // change and would send no event.
    pArea->setActiveSubWindow(pOther);
    WriteSettings(Group({audio + "Two.wav"}));
    EXPECT_EQ(pView->Model().m_Presets.Entry(0).strTitle, "One") << "not on deactivation";
    pArea->setActiveSubWindow(pView->GetCartFrame());
    EXPECT_EQ(pView->Model().m_Presets.Entry(0).strTitle, "Two");
    // The extra window goes while the area that holds it still exists.
    delete pOther;
}
