/*
 * Drives the audio player through its window: the program's command opens the frame, and the tests
 * click buttons, press keys, trigger menu entries, drop rows and close the frame, then look at the
 * controls, the model or the store. The fixture class puts a main window around the player and
 * gives the view the services of the shared fixture. Frame, View and MenuEntry look the window up
 * afresh at each call and give null while no player is open. After changing the model directly, a
 * test calls OnTimer or Refresh where the form has to follow.
 */
#include "AudioPlayerFixture.h"
#include "OnAirWindowHost.h"

#include "shell/frame/CView.h"
#include "audio/CAudioObject.h"
#include "players/ui/CBroadcastView.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"
#include "ui/AppMessage.h"
#include "ui/controls/CWaveListCtrl.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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
        // The factory has to be set before the command creates a view, which then gets the
        // fixture's services. It captures this test object, so the destructor must clear it again.
        CQVCartView::ServicesFactory() = [this] { return Services(); };
        m_host.Show();
    }
    ~AudioPlayerWindowTest() override
    {
        // The frames go first, while the factory, the fixture's services and the host window still
        // exist; m_host is a member and is destroyed only after this body. The flag in theApp
        // outlives the test, so it is put back for the next one.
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
    // The entry of the window's menu bar under the popup, as an operator reaches it.
    QAction* MenuEntry(const QString& popup, const QString& text) const
    {
        auto* pMenuBar = Frame() ? Frame()->findChild<QMenuBar*>() : nullptr;
        // isVisibleTo asks whether the bar would show if the frame did, so a frame that is not on
        // screen does not matter, but a bar hidden on its own counts as missing.
        if (!pMenuBar || !pMenuBar->isVisibleTo(Frame()))
            return nullptr;
        for (QAction* pPopup : pMenuBar->actions())
            if (pPopup->menu() && pPopup->text() == popup)
                for (QAction* pEntry : pPopup->menu()->actions())
                    if (pEntry->text() == text)
                        return pEntry;
        return nullptr;
    }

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
    // The folder and name columns have to add up to the file that Cut writes, since loading the
    // row builds its path from them.
    row.columns = {"Song", "A song", "", audio, "Band", "00:00:01.00"};
    Cut("Song.wav");
    View()->Model().AppendRow(row);
    View()->Model().SelectFirstItem();
    // Called by hand instead of waiting 100 ms for the timer; it brings the new row and the button
    // states into the form.
    View()->OnTimer();
    EXPECT_EQ(View()->WaveList()->GetItemCount(), 1);
    EXPECT_TRUE(View()->findChild<QPushButton*>(QString::number(kLoad[1]))->isEnabled());
    QTest::mouseClick(View()->findChild<QPushButton*>(QString::number(kLoad[1])), Qt::LeftButton);
    const auto* pDisplay = View()->findChild<QPlainTextEdit*>(QString::number(kDisplay[1]));
    EXPECT_TRUE(pDisplay->toPlainText().startsWith("NAME:Song"));
    EXPECT_TRUE(View()->findChild<QPushButton*>(QString::number(kPlay[1]))->isEnabled());
    // Index 5 is the last of the six time digits. The cut lasts one second and the deck counts
    // down from its length, so that digit is 1.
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
    // The splitter may adjust the sizes asked for, so the test compares with what it reports and
    // not with 300.
    const int nHeight = Frame()->Splitter()->sizes()[0];
    View()->OnTimer();
    EXPECT_EQ(Get("AudioPlayer", "Splitter"), std::to_string(nHeight)) << "the first tick saves the height";
    Frame()->Splitter()->setSizes({360, 140});
    const int nClosingHeight = Frame()->Splitter()->sizes()[0];
    // If both heights were equal, the last check could not tell the save at the close from the one
    // at the first tick.
    ASSERT_NE(nClosingHeight, nHeight);
    // QPointer turns null when the frame is destroyed, so it can be tested after close, and the
    // delete further down does nothing if the frame is already gone.
    QPointer<CQVCartFrame> pFrame = Frame();
    theApp.m_bDualScreenMode = true;
    pFrame->close();
    QApplication::processEvents();
    EXPECT_TRUE(pFrame && pFrame->isVisible()) << "the Dual Screen layout keeps the player open";
    theApp.m_bDualScreenMode = false;
    pFrame->close();
    QApplication::processEvents();
    delete pFrame.data();
    EXPECT_TRUE(Get("AudioPlayer", "Wave List Columns").starts_with("100,140,"));
    EXPECT_EQ(Get("AudioPlayer", "Timer Orientation"), "Yes");
    EXPECT_EQ(Get("AudioPlayer", "Splitter"), std::to_string(nClosingHeight)) << "the height at the close";
}

TEST_F(AudioPlayerWindowTest, TheMenuBarCarriesThePlayerAndSetupCommands)
{
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(View());
    QAction* pOnAir = MenuEntry("Se&tup", "&On Air Mode");
    ASSERT_TRUE(pOnAir);
    EXPECT_TRUE(pOnAir->isCheckable());
    // Each trigger reverses the mode, and the pane and the check mark have to agree in both
    // directions.
    pOnAir->trigger();
    EXPECT_EQ(Frame()->PaneText(kModePane), "Mode: On Air - Logging Enabled");
    EXPECT_TRUE(pOnAir->isChecked());
    pOnAir->trigger();
    EXPECT_EQ(Frame()->PaneText(kModePane), "Mode: Audition - Logging Disabled");
    EXPECT_FALSE(pOnAir->isChecked());

    // Configurations runs the device sheet; a cancelled sheet changes nothing.
    QAction* pConfigurations = MenuEntry("Se&tup", "&Configurations");
    ASSERT_TRUE(pConfigurations);
    pConfigurations->trigger();
    EXPECT_EQ(nDeviceSheets, 1);

    const char* playerEntries[] = {"Play Deck 1 (F1)",      "Play Deck 2 (F2)",      "Play Deck 3 (F3)",
                                   "Stop Deck 1 (SHFT-F1)", "Stop Deck 2 (SHFT-F2)", "Stop Deck 3 (SHFT-F3)",
                                   "&Reset Broadcast to Top...\t Alt+R", "Load from &Directory.. \t Alt+D"};
    for (const char* text : playerEntries)
        EXPECT_TRUE(MenuEntry("&AudioPlayer", text)) << text;
    // LoadDeck is called on the model and bypasses the form, so a tick follows before the menu is
    // used.
    ASSERT_TRUE(View()->Model().LoadDeck(1, Cut("Song.wav", 5000), ""));
    View()->OnTimer();
    MenuEntry("&AudioPlayer", "Play Deck 1 (F1)")->trigger();
    EXPECT_TRUE(View()->Model().DeckPlayer(1).IsPlaying());
    MenuEntry("&AudioPlayer", "Stop Deck 1 (SHFT-F1)")->trigger();
    EXPECT_FALSE(View()->Model().DeckPlayer(1).IsPlaying());
}

TEST_F(AudioPlayerWindowTest, ARowDroppedInTheListLandsAboveTheRowTenPixelsBelow)
{
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(View());
    Frame()->resize(900, 800);
    struct DROP
    {
        const char* name;
        int nDrag;
        int nTargetRow; // -1: well below the last row
        std::vector<std::string> expected;
    };
    const DROP drops[] = {
        {"5 px above row 2's top", 0, 2, {"B", "A", "C"}},
        {"below the last row", 0, -1, {"B", "C", "A"}},
        {"5 px above row 0's top, from the end", 2, 0, {"C", "A", "B"}},
    };
    for (const DROP& drop : drops)
    {
        View()->Model().m_rows.clear();
        for (const char* name : {"A", "B", "C"})
        {
            WAVE_LIST_ROW row;
            row.columns = {name, "", "", audio, "", ""};
            View()->Model().AppendRow(row);
        }
        View()->Refresh();
        CWaveListCtrl* pList = View()->WaveList();
        const int nRowHeight = pList->visualItemRect(pList->topLevelItem(0)).height();
        ASSERT_GT(nRowHeight, 10) << "the drop point is moved 10 px down";
        QPoint ptDrop(20, pList->visualItemRect(pList->topLevelItem(2)).bottom() + 2 * nRowHeight);
        // The view looks 10 px below the drop point, so 5 px above a row's top becomes 5 px inside
        // that row. Rows higher than 10 px keep the point from reaching the next one.
        if (drop.nTargetRow >= 0)
            ptDrop.setY(pList->visualItemRect(pList->topLevelItem(drop.nTargetRow)).top() - 5);
        View()->MoveDraggedItem(drop.nDrag, ptDrop);
        std::vector<std::string> names;
        // Read from the list control, not from the model, so the check covers the refresh after
        // the move as well.
        for (int i = 0; i < pList->GetItemCount(); ++i)
            names.push_back(pList->GetItemText(i, 0).toStdString());
        EXPECT_EQ(names, drop.expected) << drop.name;
    }
}

TEST_F(AudioPlayerWindowTest, InputChangesHandedToTheActiveFrameReachTheDecks)
{
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(View());
    ASSERT_TRUE(View()->Model().LoadDeck(1, Cut("Song.wav", 5000), ""));
    // The main frame sends each change to the active frame's widget.
    SendAppMessage(Frame()->widget(), WM_CHANNEL_INPUT, 1, 1);
    EXPECT_TRUE(View()->Model().DeckPlayer(1).IsPlaying());
    // Input 1 started deck 1 and input 2 stops it, so the two messages differ only in the input
    // number.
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
    // Qt matches window shortcuts only in the active window, and the focus goes to the list
    // because the keys have to work from there too.
    QApplication::setActiveWindow(&m_host.m_main);
    View()->Control(kWaveList)->setFocus();
    QTest::keyClick(View()->Control(kWaveList), Qt::Key_F11);
    EXPECT_TRUE(View()->Model().DeckPlayer(2).IsPlaying()) << "F11 plays the next deck";
    // From here each key undoes what the one before did, so none of the checks can pass on a state
    // left over from an earlier key.
    QTest::keyClick(View()->Control(kWaveList), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(View()->Model().DeckPlayer(2).IsPlaying()) << "Shift+F2 stops deck 2";
    QTest::keyClick(View()->Control(kWaveList), Qt::Key_2);
    EXPECT_TRUE(View()->Model().DeckPlayer(2).IsPlaying()) << "2 plays deck 2";
    QTest::keyClick(View()->Control(kWaveList), Qt::Key_2, Qt::ShiftModifier);
    EXPECT_FALSE(View()->Model().DeckPlayer(2).IsPlaying()) << "Shift+2 stops deck 2";
}

TEST_F(AudioPlayerWindowTest, WithoutAnOutputDeviceTheDeckControlsAreHidden)
{
    // Set before the command, because the view reports missing devices as it opens.
    nDevices = 0;
    theApp.OnCommand(ID_AUDIO_PLAYER);
    ASSERT_TRUE(View());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "No audio devices available");
    // A sample of the deck controls, spread over the three decks. isHidden looks at the control's
    // own flag, so a parent that is not shown cannot make the check pass.
    for (int nId : {kPlay[0], kStop[1], kDisplay[2], kProgress[0], kTimeDigit[1][0], kNextMark[2], kNumberImage[0]})
        EXPECT_TRUE(View()->Control(nId)->isHidden()) << nId;
    EXPECT_FALSE(View()->Control(kHotLoad[0])->isHidden()) << "the Hot Load buttons stay";
}
