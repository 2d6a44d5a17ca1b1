#include "AudioPlayerFixture.h"
#include "OnAirWindowHost.h"

#include "app/CView.h"
#include "audio/CAudioObject.h"
#include "players/ui/CBroadcastView.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"
#include "ui/AppMessage.h"
#include "ui/CWaveListCtrl.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>

using namespace AudioPlayerIds;

namespace
{

constexpr int ID_AUDIO_PLAYER = 2785;

// The audio player opened by the program's command in a main window's MDI area.
class AudioPlayerWindowTest : public AudioPlayerFixture
{
protected:
    AudioPlayerWindowTest()
    {
        CQVCartView::ServicesFactory() = [this] { return Services(); };
        m_host.Show();
    }
    ~AudioPlayerWindowTest() override
    {
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pAudioPlayerTemplate->GetFrames())
            delete pFrame;
        CQVCartView::ServicesFactory() = nullptr;
        theApp.m_bSplitScreenMode = false;
    }
    CQVCartFrame* Frame() const
    {
        const auto frames = theApp.m_pAudioPlayerTemplate->GetFrames();
        return frames.empty() ? nullptr : qobject_cast<CQVCartFrame*>(frames.front());
    }
    CQVCartView* View() const { return Frame() ? Frame()->CartView() : nullptr; }

    OnAirWindowHost m_host{store, store.m_strDefaultFile};
};

} // namespace

TEST_F(AudioPlayerWindowTest, TheProgramsCommandOpensOnePlayerAndTheModePaneFollowsOnAir)
{
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(View());
    EXPECT_EQ(Frame()->windowTitle(), "AudioPlayer");
    EXPECT_EQ(ViewOfFrame(Frame()), View()) << "commands reach the form";
    EXPECT_TRUE(Frame()->findChild<CBroadcastView*>()) << "the script pane below the form";
    EXPECT_TRUE(View()->Timer()->isActive());
    EXPECT_EQ(View()->Timer()->interval(), 100);
    EXPECT_EQ(Frame()->PaneText(kModePane), "Mode: Audition - Logging Disabled");

    theApp.OnCommand(ID_AUDIO_PLAYER);
    EXPECT_EQ(theApp.m_pAudioPlayerTemplate->GetDocumentCount(), 1) << "a second call raises the open one";

    EXPECT_TRUE(SendCommandToFrame(Frame(), kOnAirMode));
    EXPECT_EQ(Frame()->PaneText(kModePane), "Mode: On Air - Logging Enabled");
    EXPECT_TRUE(View()->findChild<QAction*>(QString("command%1").arg(kOnAirMode))->isChecked());

    // The form shows the model: a loaded deck, the list with its row selected.
    WAVE_LIST_ROW row;
    row.columns = {"Song", "A song", "", audio, "Band", "00:00:01.00"};
    Cut("Song.wav");
    View()->Model().AppendRow(row);
    View()->Model().SelectFirstItem();
    View()->OnTimer();
    EXPECT_EQ(View()->WaveList()->GetItemCount(), 1);
    EXPECT_TRUE(View()->findChild<QPushButton*>(QString::number(kLoad[1]))->isEnabled());
    QTest::mouseClick(View()->findChild<QPushButton*>(QString::number(kLoad[1])), Qt::LeftButton);
    const auto* pDisplay = View()->findChild<QPlainTextEdit*>(QString::number(kDisplay[1]));
    EXPECT_TRUE(pDisplay->toPlainText().startsWith("NAME:Song"));
    EXPECT_TRUE(View()->findChild<QPushButton*>(QString::number(kPlay[1]))->isEnabled());
    EXPECT_EQ(View()->findChild<QLabel*>(QString::number(kTimeDigit[1][5]))->text(), "1");

    // A full player, for people to look at: the test program's own folder, in the build.
    Frame()->resize(900, 800);
    Frame()->Splitter()->setSizes({640, 120});
    const QString shot = QCoreApplication::applicationDirPath() + "/audio_player.png";
    EXPECT_TRUE(Frame()->grab().save(shot));
}

TEST_F(AudioPlayerWindowTest, ClosingSavesTheSplitterAndTheColumnsOfTheWindow)
{
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(View());
    Frame()->resize(900, 700);
    Frame()->Splitter()->setSizes({300, 200});
    View()->WaveList()->setColumnWidth(1, 140);
    const int nHeight = Frame()->Splitter()->sizes()[0];
    View()->OnTimer();
    EXPECT_EQ(Get("AudioPlayer", "Splitter"), std::to_string(nHeight)) << "the first tick saves the height";
    QPointer<CQVCartFrame> pFrame = Frame();
    theApp.m_bSplitScreenMode = true;
    pFrame->close();
    QApplication::processEvents();
    EXPECT_TRUE(pFrame && pFrame->isVisible()) << "the Classic layout keeps the player open";
    theApp.m_bSplitScreenMode = false;
    pFrame->close();
    QApplication::processEvents();
    delete pFrame.data();
    EXPECT_TRUE(Get("AudioPlayer", "Wave List Columns").starts_with("100,140,"));
    EXPECT_EQ(Get("AudioPlayer", "Timer Orientation"), "Yes");
}

TEST_F(AudioPlayerWindowTest, InputChangesHandedToTheActiveFrameReachTheDecks)
{
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(View());
    ASSERT_TRUE(View()->Model().LoadDeck(1, Cut("Song.wav", 5000), ""));
    // The main frame sends each change to the active frame's widget.
    SendAppMessage(Frame()->widget(), WM_CHANNEL_INPUT, 1, 1);
    EXPECT_TRUE(View()->Model().DeckPlayer(1).IsPlaying());
    SendAppMessage(Frame()->widget(), WM_CHANNEL_INPUT, 2, 1);
    EXPECT_FALSE(View()->Model().DeckPlayer(1).IsPlaying());
    EXPECT_EQ(outputs.size(), 4u) << "latch Hi, pulse line Lo, latch Lo, stop pulse";
}

TEST_F(AudioPlayerWindowTest, TheDeckKeysPlayAndStop)
{
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(View());
    ASSERT_TRUE(View()->Model().LoadDeck(2, Cut("Song.wav", 5000), ""));
    View()->OnTimer();
    ASSERT_EQ(View()->Model().m_nNextDeck, 2);
    QApplication::setActiveWindow(&m_host.m_main);
    View()->Control(kWaveList)->setFocus();
    QTest::keyClick(View()->Control(kWaveList), Qt::Key_F11);
    EXPECT_TRUE(View()->Model().DeckPlayer(2).IsPlaying()) << "F11 plays the next deck";
    QTest::keyClick(View()->Control(kWaveList), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(View()->Model().DeckPlayer(2).IsPlaying()) << "Shift+F2 stops deck 2";
    QTest::keyClick(View()->Control(kWaveList), Qt::Key_2);
    EXPECT_TRUE(View()->Model().DeckPlayer(2).IsPlaying()) << "2 plays deck 2";
}

TEST_F(AudioPlayerWindowTest, WithoutAnOutputDeviceTheDeckControlsAreHidden)
{
    nDevices = 0;
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(View());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "No audio devices available");
    for (int nId : {kPlay[0], kStop[1], kDisplay[2], kProgress[0], kTimeDigit[1][0], kNextMark[2], kNumberImage[0]})
        EXPECT_TRUE(View()->Control(nId)->isHidden()) << nId;
    EXPECT_FALSE(View()->Control(kHotLoad[0])->isHidden()) << "the Hot Load buttons stay";
}
