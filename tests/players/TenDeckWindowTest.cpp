#include "OnAirWindowHost.h"
#include "TenDeckFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include "ui/AppMessage.h"
#include <QToolBar>

#include <filesystem>

namespace
{

// The on-air screen opened through the program's template in a main window's MDI area.
class TenDeckWindowTest : public TenDeckFixture
{
protected:
    TenDeckWindowTest()
    {
        C10DeckView::ServicesFactory() = [this] { return Services(); };
        m_host.Show();
    }

    ~TenDeckWindowTest() override
    {
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pTenDeckTemplate->GetFrames())
            delete pFrame;
        theApp.m_bSplitScreenMode = false;
        theApp.m_bDualScreenMode = false;
        theApp.m_bAllowLiveAssist = true;
    }

    C10DeckFrame* OpenFrame()
    {
        theApp.OnCommand(3165);
        const auto frames = theApp.m_pTenDeckTemplate->GetFrames();
        return frames.empty() ? nullptr : qobject_cast<C10DeckFrame*>(frames.front());
    }

    OnAirWindowHost m_host{store, ini};
};

TEST_F(TenDeckWindowTest, TheProgramCommandOpensOneScreenThatTheDualScreenLayoutKeepsOpen)
{
    Put("10Deck AllDecks", "RefreshTimer", "10");
    store.RemoveAll();
    theApp.m_bDualScreenMode = true;
    QPointer<C10DeckFrame> pFrame = OpenFrame();
    ASSERT_TRUE(pFrame);
    EXPECT_EQ(pFrame->windowTitle(), "On Air");
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->Timer()->isActive());
    EXPECT_EQ(pView->Timer()->interval(), 50);

    // Ctrl+0 runs the Ctrl digit gesture (select, by default) on deck 10.
    EXPECT_TRUE(SendCommandToFrame(pFrame, C10DeckView::ID_CTRL_DIGIT_0));
    EXPECT_EQ(pView->Model().m_nSelectedDeck, 9);

    theApp.OnCommand(3165);
    EXPECT_EQ(theApp.m_pTenDeckTemplate->GetDocumentCount(), 1) << "a second press brings the open screen forward";

    pFrame->close();
    QApplication::processEvents();
    ASSERT_TRUE(pFrame) << "the Dual Screen layout keeps the on-air screen";

    const std::string copy = folder.Path("script-copy.txt");
    TestFolder::Write(copy, "[news01]\r\n");
    pView->Model().m_astrTempCopies.push_back(copy);
    theApp.m_bDualScreenMode = false;
    pFrame->close();
    for (int i = 0; i < 100 && pFrame; ++i)
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(pFrame);
    EXPECT_FALSE(std::filesystem::exists(copy));
    store.FlushFile(ini, true);
    EXPECT_NE(Get("10Deck", "WindowPos"), "<missing>");
}

TEST_F(TenDeckWindowTest, TheScreenOwnsItsPlayEnginesAndRunsItsCommands)
{
    Cut("A.wav");
    QPointer<C10DeckFrame> pFrame = OpenFrame();
    ASSERT_TRUE(pFrame);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->DeckEngine().GetDeviceCount(), 1);
    EXPECT_EQ(pView->PresetEngine().GetDeviceCount(), 1);

    // Every button of the toolbar works, the play buttons too.
    for (QAction* pAction : pFrame->GetToolBar()->actions())
        EXPECT_TRUE(pAction->isEnabled()) << pAction->text().toStdString();

    // The status bar's panes from left to right: 3542, 3543, the stretching one, 3544.
    std::vector<std::string> order;
    auto labels = pFrame->GetStatusBar()->findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    for (QLabel* pLabel : labels)
        order.push_back(pLabel->objectName().toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"pane3542", "pane3543", "pane0", "pane3544"}));

    // Ctrl+Shift+3 runs its gesture (Load, by default) on deck 3: the chooser comes up for it.
    C10DeckModel& model = pView->Model();
    EXPECT_TRUE(SendCommandToFrame(pFrame, C10DeckView::ID_CTRL_SHIFT_DIGIT_0 + 3));
    EXPECT_EQ(model.m_nSelectedDeck, 2);
    EXPECT_EQ(chooserRequests.size(), 1u);

    // Resetting a playing deck goes through the view's deck engine and leaves the deck loaded.
    model.LoadDeck(0, dir + "A.wav", "", 0, 0);
    model.m_aDecks[0].nState = DECK_PLAYING;
    model.m_nSelectedDeck = 0;
    EXPECT_TRUE(SendCommandToFrame(pFrame, C10DeckView::ID_RESET_LOADED_STATUS));
    EXPECT_EQ(model.m_aDecks[0].nState, DECK_LOADED);

    EXPECT_TRUE(SendCommandToFrame(pFrame, C10DeckView::ID_CHANGE));
    EXPECT_EQ(importChoices, 1) << "Change on the Playlist tab chooses an import list";
    model.m_abPresetColumns[2] = false;
    EXPECT_TRUE(SendCommandToFrame(pFrame, C10DeckView::ID_PRESET_SHOW_LENGTH));
    EXPECT_EQ(Get("10Deck Preset Display", "Length"), "No");
}

TEST_F(TenDeckWindowTest, InputChangesAndPlayKeysReachTheScreen)
{
    Cut("A.wav");
    Put("10Deck Channels", "Comment1", "set");
    Put("10Deck Channels", "Play PresetA", "7");
    Put("10Deck Preset0", "PresetName", "Spots");
    Put("10Deck Preset0", "Button0", dir + "A.wav");
    store.RemoveAll();
    QPointer<C10DeckFrame> pFrame = OpenFrame();
    ASSERT_TRUE(pFrame);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    C10DeckModel& model = pView->Model();

    // The main frame's input message numbers inputs from one, the settings from zero: the 8th input
    // plays the preset set on 7, going high only; the 7th does nothing.
    SendAppMessage(pView, WM_CHANNEL_INPUT, 7, 1);
    EXPECT_FALSE(model.m_bPresetPlaying);
    SendAppMessage(pView, WM_CHANNEL_INPUT, 8, 0);
    EXPECT_FALSE(model.m_bPresetPlaying);
    SendAppMessage(pView, WM_CHANNEL_INPUT, 8, 1);
    EXPECT_TRUE(model.m_bPresetPlaying);
    EXPECT_EQ(model.m_nPlayingPreset, 0);

    // The view's keys: F3 runs Play, the loaded deck is stacked and the sequence runs.
    const auto press = [pView](const QKeySequence& keys) {
        for (QAction* pAction : pView->actions())
            if (pAction->shortcut() == keys)
            {
                pAction->trigger();
                return true;
            }
        return false;
    };
    model.LoadDeck(0, dir + "A.wav", "", 0, 0);
    ASSERT_TRUE(press(QKeySequence(Qt::Key_F3)));
    EXPECT_TRUE(model.m_bDecksRunning);
    // Backspace stops the decks only; the preset goes on.
    ASSERT_TRUE(press(QKeySequence(Qt::Key_Backspace)));
    EXPECT_FALSE(model.m_bDecksRunning);
    EXPECT_TRUE(model.m_bPresetPlaying);
    // Shift+A selects preset A, A again stops it.
    ASSERT_TRUE(press(QKeySequence(Qt::SHIFT | Qt::Key_A)));
    EXPECT_EQ(model.m_nInfoMode, 1);
    ASSERT_TRUE(press(QKeySequence(Qt::Key_A)));
    EXPECT_FALSE(model.m_bPresetPlaying);
}

} // namespace

namespace
{

TEST_F(TenDeckWindowTest, TheScreenIsLaidOutAndDrawnBetweenTheToolbarAndTheStatusBar)
{
    C10DeckFrame* pFrame = OpenFrame();
    ASSERT_TRUE(pFrame);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    // The bars added to the open window show once the queued events have run.
    QApplication::processEvents();
    pView->grab();
    const QRect area = pView->DrawingArea();
    ASSERT_TRUE(pFrame->GetStatusBar()->isVisible());
    EXPECT_GE(area.top(), pFrame->GetToolBar()->geometry().bottom() + 1);
    EXPECT_LE(area.bottom(), pFrame->GetStatusBar()->geometry().top() - 1);
    EXPECT_GT(area.height(), 100);
    EXPECT_EQ(pView->Model().m_layout.rcClient, (RECT{0, 0, area.width(), area.height()}));
    // A click on deck 3's number box, in the view's own coordinates, reaches that deck.
    const RECT& number = pView->Model().m_aDecks[2].rcNumber;
    pView->Model().m_anDeckGestures[4] = DECK_ACTION_SELECT;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(number.left + 5, area.top() + number.top + 5),
                      QPointF(number.left + 5, area.top() + number.top + 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pView, &press);
    EXPECT_EQ(pView->Model().m_nSelectedDeck, 2);

    // The second click of a double click runs only the double-click action, not the click again.
    pView->Model().m_nSelectedDeck = 0;
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, press.position(), press.globalPosition(), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView, &doubleClick);
    EXPECT_EQ(pView->Model().m_nSelectedDeck, 0);
}

TEST_F(TenDeckWindowTest, TheToolbarFollowsTheCommandRulesAsTheScreensTimerRuns)
{
    theApp.m_bAllowLiveAssist = false;
    QPointer<C10DeckFrame> pFrame = OpenFrame();
    ASSERT_TRUE(pFrame);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    const auto button = [&pFrame](int nId) -> QAction* {
        for (QAction* pAction : pFrame->GetToolBar()->actions())
            if (pAction->data().toInt() == nId)
                return pAction;
        return nullptr;
    };
    ASSERT_NE(button(C10DeckView::ID_ACTIVATE_6_DECK), nullptr);
    EXPECT_FALSE(button(C10DeckView::ID_ACTIVATE_6_DECK)->isEnabled()) << "greyed from the start";
    EXPECT_TRUE(button(C10DeckView::ID_PLAY)->isEnabled());

    // Each step of the screen's timer brings the buttons up to date.
    auto* pTimer = const_cast<QTimer*>(pView->Timer());
    theApp.m_bAllowLiveAssist = true;
    ASSERT_TRUE(QMetaObject::invokeMethod(pTimer, "timeout"));
    EXPECT_TRUE(button(C10DeckView::ID_ACTIVATE_6_DECK)->isEnabled());
    theApp.m_bAllowLiveAssist = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(pTimer, "timeout"));
    EXPECT_FALSE(button(C10DeckView::ID_ACTIVATE_6_DECK)->isEnabled());
    EXPECT_TRUE(button(C10DeckView::ID_RESET_ALL_TO_LOADED)->isEnabled());
}

TEST_F(TenDeckWindowTest, InTheDualScreenLayoutTheMainFontFollowsTheOnAirWindowsOwnSize)
{
    m_host.m_main.showMaximized();
    C10DeckFrame* pFrame = OpenFrame();
    ASSERT_TRUE(pFrame);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    C10DeckModel& model = pView->Model();
    model.m_nFontPercentageFull = 90;
    model.m_nFontPercentageSplit = 40;
    const QRect whole = pFrame->mdiArea()->viewport()->rect();

    enum Placement
    {
        HALF,
        WHOLE_AREA,
        MAXIMISED,
    };
    const struct
    {
        bool bDualScreen;
        Placement placement;
        int nHeight;
    } kCases[] = {
        {false, HALF, 27},     {false, MAXIMISED, 27}, // the layout's own height outside the layout
        {true, HALF, 10},                              // split: 27 * 40 / 100, the main window maximised or not
        {true, WHOLE_AREA, 24},                        // the layout's zoom: 27 * 90 / 100
        {true, MAXIMISED, 24},
    };
    for (const auto& c : kCases)
    {
        theApp.m_bDualScreenMode = c.bDualScreen;
        if (c.placement == MAXIMISED)
            pFrame->showMaximized();
        else
        {
            pFrame->showNormal();
            pFrame->setGeometry(c.placement == HALF ? QRect(0, 0, whole.width() / 2, whole.height()) : whole);
        }
        model.LayoutScreen(1000, 800);
        ASSERT_EQ(model.m_layout.nFontHeight, 27);
        EXPECT_EQ(pView->MainFontHeight(), c.nHeight) << c.bDualScreen << " " << c.placement;
    }
    EXPECT_FALSE(pFrame->close()) << "the Dual Screen layout keeps the on-air screen open";
}

} // namespace
