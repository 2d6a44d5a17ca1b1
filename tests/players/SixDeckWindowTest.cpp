/*
 * Opens the six-deck player in an MDI area through the program's command and works it as an
 * operator would, with keys, mouse clicks and the close box, then reads back the buttons, texts,
 * colours and labels. The fixture puts its own services into the view's static factory before a
 * window is opened, so the window plays the test's cuts on the null device. Buttons, displays and
 * labels are found by object name, which is their control number in decimal. The application
 * object and the factory are shared between tests, so the destructor removes the windows first and
 * then resets what the constructor set.
 */
#include "OnAirWindowHost.h"
#include "SixDeckFixture.h"

#include "shell/frame/CView.h"
#include "shell/app/ProgramCommands.h"
#include "players/ui/CLiveAssistAudioBoardSelectDlg.h"
#include "players/ui/CLiveAssistFrame.h"
#include "players/ui/CLiveAssistView.h"
#include "ui/controls/CWaveDeck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace SixDeckIds;

namespace
{

// The six-deck player opened by the program's command in a main window's MDI area, over the
// fixture's settings, cuts and null device.
class SixDeckWindowTest : public SixDeckFixture
{
protected:
    SixDeckWindowTest()
    {
        theApp.m_bAllowLiveAssist = true;
        theApp.m_strSecondIni = folder.Path("window.ini");
        // Decks 1 to 5 on the null device's one card; deck 6 has no setting yet.
        for (int n = 1; n <= 5; ++n)
            store.PutInt(CLiveAssistDecks::kDeviceSection, "Deck" + std::to_string(n), 0);
        // The lambda holds a pointer to this fixture, so it must be in place before the window
        // opens and must be taken out again before the fixture is gone.
        CLiveAssistView::ServicesFactory() = [this] { return Services(); };
        m_host.Show();
    }
    ~SixDeckWindowTest() override
    {
        // The windows go first, because their decks use the fixture's store, engine and devices.
        // Those are members of the base class and so are still alive while this body runs.
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pSixDeckTemplate->GetFrames())
            delete pFrame;
        CLiveAssistView::ServicesFactory() = nullptr;
        theApp.m_strSecondIni.clear();
    }
    // Gives the first open window or null, and View hands the null on. The helpers for keys,
    // buttons and displays use the view without a check, so they need an open window.
    CLiveAssistFrame* Frame() const
    {
        const auto frames = theApp.m_pSixDeckTemplate->GetFrames();
        return frames.empty() ? nullptr : qobject_cast<CLiveAssistFrame*>(frames.front());
    }
    CLiveAssistView* View() const { return Frame() ? Frame()->View() : nullptr; }
    CLiveAssistView& OpenWindow()
    {
        theApp.OnCommand(ID_SIX_DECK);
        EXPECT_TRUE(View());
        return *View();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus may be on a button after a mouse click, so it is brought back to the view
        // before the key is sent.
        View()->setFocus();
        QTest::keyClick(View(), key, modifiers);
    }
    QPushButton* Button(int nId) const { return View()->findChild<QPushButton*>(QString::number(nId)); }
    // Display numbers come from a table by deck index, whereas the command buttons are found by
    // adding the index to a base number.
    CWaveDeck* Display(int nDeck) const { return View()->findChild<CWaveDeck*>(QString::number(kDisplay[nDeck])); }
    QColor Background(int nDeck) const { return Display(nDeck)->palette().color(QPalette::Base); }
    void LoadByButton(int nDeck, const std::string& name)
    {
        chosenFile = name;
        QTest::mouseClick(Button(kLoad + nDeck), Qt::LeftButton);
        chosenFile.clear();
    }
    // The device's clock moves on; the channels' messages reach the window through its own queue.
    void AdvanceWindow(int ms)
    {
        // The tick count and the device move together in steps of 10 ms, and the event queue runs
        // after each step, so an end message is handled close to the time it falls due. A length
        // that is not a multiple of 10 is rounded up: 1005 would move the clock by 1010.
        for (int done = 0; done < ms; done += 10)
        {
            rig.nTick += 10;
            rig.devices.AdvanceClock(10);
            QCoreApplication::processEvents();
        }
    }

    // As a member of the derived class the host is built after the store and its file name, which
    // it takes, and destroyed before them.
    OnAirWindowHost m_host{store, store.m_strDefaultFile};
};

} // namespace

TEST_F(SixDeckWindowTest, TheProgramsCommandOpensOneWindowWithItsToolbarAndTips)
{
    CLiveAssistView& view = OpenWindow();
    theApp.OnCommand(ID_SIX_DECK);
    EXPECT_EQ(theApp.m_pSixDeckTemplate->GetFrames().size(), 1u) << "a second command raises the first window";
    EXPECT_EQ(Frame()->windowTitle(), "Zure Zizero");
    EXPECT_EQ(ViewOfFrame(Frame()), &view) << "commands reach the view";
    EXPECT_TRUE(view.Timer()->isActive());
    EXPECT_EQ(view.Timer()->interval(), 50);

    std::vector<int> toolbar;
    for (QAction* pAction : Frame()->ToolBar()->actions())
    {
        // The action's object name has seven characters before its number; cutting them off leaves
        // the command to compare with kToolBar.
        toolbar.push_back(pAction->objectName().mid(7).toInt());
        EXPECT_FALSE(pAction->toolTip().isEmpty());
    }
    EXPECT_EQ(toolbar, std::vector<int>(std::begin(kToolBar), std::end(kToolBar)));
    EXPECT_EQ(Button(kPlay + 2)->toolTip(), "Hit F3 To Play");
    EXPECT_EQ(Button(kPause + 2)->toolTip(), "Hit F2 To Pause");
    EXPECT_EQ(Button(kLoad + 2)->toolTip(), "Hit F8 To Load");
    EXPECT_EQ(Button(kEject + 2)->toolTip(), "Hit F7 To Eject");
    EXPECT_EQ(Button(kSelect + 4)->toolTip(), "Hit 5 To Select Deck 5");
    // The constructor stored devices for decks 1 to 5 only, so the 1 found for deck 6 was written
    // when the window opened.
    EXPECT_EQ(store.GetInt("Zure Zizero Audio Devices", "Deck6", 99, false), 1) << "a missing device is written";
    EXPECT_EQ(view.Decks().Device(3), 0);

    // The Six Deck menu, as an operator reaches Stop Deck 6.
    auto* pMenuBar = View()->findChild<QMenuBar*>();
    ASSERT_TRUE(pMenuBar);
    QStringList popups;
    for (QAction* pPopup : pMenuBar->actions())
        popups << pPopup->text();
    EXPECT_EQ(popups, (QStringList{"&Six Deck", "&Setup", "&Help"}));
    // In a Qt menu text the part after the tab is shown as the shortcut, and the ampersand marks
    // the access key.
    EXPECT_EQ(View()->Action(kStop + 5)->text(), "Stop Deck &6\tShift-F6");
}

TEST_F(SixDeckWindowTest, KeysMoveTheSelectionAndDriveTheSelectedDeck)
{
    OpenWindow();
    Cut("One.wav");
    Cut("Two.wav");
    Key(Qt::Key_6);
    EXPECT_EQ(View()->Decks().Selected(), 5);
    Key(Qt::Key_Tab);
    EXPECT_EQ(View()->Decks().Selected(), 0) << "Tab from deck 6 goes round to deck 1";
    // At index 0 Left and Up have nowhere to go. Down then leads to 3 and Right to 4, the deck
    // used for the rest of the test.
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    EXPECT_EQ(View()->Decks().Selected(), 0);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    EXPECT_EQ(View()->Decks().Selected(), 4);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(Button(kSelect + n)->isEnabled(), n != 4) << "deck " << n + 1;

    Key(Qt::Key_F3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "We can't play because the\ncurrently selected deck isn't loaded.");

    // Enter loads the selected deck, F3 plays it, Alt+F1 plays deck 1, F4 stops both.
    chosenFile = "One.wav";
    Key(Qt::Key_Return);
    // The display gives back plain line feeds where the deck's own text has carriage return and
    // line feed.
    EXPECT_EQ(Display(4)->toPlainText(), "One.wav\n00:00:03\n");
    EXPECT_EQ(Background(4), QColor(255, 255, 255));
    LoadByButton(0, "Two.wav");
    Key(Qt::Key_F3);
    Key(Qt::Key_F1, Qt::AltModifier);
    // The backgrounds tell the states apart: white for ready, green for playing, cyan for paused,
    // red for played and grey for empty.
    EXPECT_EQ(Background(4), QColor(0, 255, 0));
    EXPECT_EQ(Background(0), QColor(0, 255, 0));
    EXPECT_FALSE(Button(kPlay + 4)->isEnabled());
    EXPECT_TRUE(Button(kStop + 4)->isEnabled());
    EXPECT_FALSE(View()->Action(kPlay)->isEnabled()) << "Alt+F1 is off while deck 1 plays";
    Key(Qt::Key_F2);
    EXPECT_EQ(Background(4), QColor(0, 255, 255));
    // Index 4 is paused and selected while index 0 plays, and the one key ends both.
    Key(Qt::Key_F4);
    EXPECT_EQ(Background(4), QColor(255, 0, 0));
    EXPECT_EQ(Background(0), QColor(255, 0, 0));
    // This is still the message from the F3 on the empty deck, so none of the keys since then was
    // refused.
    EXPECT_EQ(messages.size(), 1u);
    Key(Qt::Key_F7);
    EXPECT_EQ(Background(4), QColor(192, 192, 192));
    EXPECT_EQ(Display(4)->toPlainText(), "");
    EXPECT_FALSE(Button(kEject + 4)->isEnabled());
}

TEST_F(SixDeckWindowTest, TheLabelsCountDownAndTheSixDecksShowTheirFiveStates)
{
    OpenWindow();
    Cut("Long.wav", 6000, "Morning show opener");
    Cut("Short.wav", 500);
    // Index 5 is left out so that one deck stays empty for the colour check, and index 2 gets the
    // cut short enough to end by itself.
    for (int n = 0; n < 6; ++n)
        if (n != 5)
            LoadByButton(n, n == 2 ? "Short.wav" : "Long.wav");
    QTest::mouseClick(Button(kPlay + 1), Qt::LeftButton);
    QTest::mouseClick(Button(kPlay + 2), Qt::LeftButton);
    QTest::mouseClick(Button(kPlay + 3), Qt::LeftButton);
    QTest::mouseClick(Button(kPause + 3), Qt::LeftButton);
    AdvanceWindow(1000);
    // The view's timer runs on real time, which the test's clock does not follow, so a tick is
    // made by hand after the clock has moved.
    View()->OnTimer();
    const auto label = [this](int nDeck) {
        return View()->findChild<QLabel*>(QString::number(kTimeLabel[nDeck]))->text();
    };
    // The cut of 6000 ms has played for 1000 ms, which leaves 5 seconds. Index 3 was paused before
    // the clock moved and keeps its full 6.
    EXPECT_EQ(label(1), "Time Left: 00:00:05");
    EXPECT_EQ(label(2), "") << "the short cut ended";
    EXPECT_EQ(label(0), "");
    EXPECT_EQ(label(3), "Time Left: 00:00:06") << "paused as it started";
    const QColor expected[6] = {QColor(255, 255, 255), QColor(0, 255, 0),   QColor(255, 0, 0),
                                QColor(0, 255, 255),   QColor(255, 255, 255), QColor(192, 192, 192)};
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(Background(n), expected[n]) << "deck " << n + 1;
    EXPECT_EQ(Display(1)->toPlainText(), "Long.wav\n00:00:06\nMorning show opener");

    // Ready, playing, played, paused, ready and empty, for people to look at.
    Frame()->resize(820, 560);
    // The picture is written beside the test program, and a new run replaces it.
    const QString shot = QCoreApplication::applicationDirPath() + "/six_deck_player.png";
    EXPECT_TRUE(Frame()->grab().save(shot));
}

TEST_F(SixDeckWindowTest, TheDeviceDialogListsTheDevicesAndKeepsAnUnchosenNumber)
{
    CLiveAssistAudioBoardSelectDlg dialog({"Speakers", "Line Out"});
    // The lists start with "--", so device d stands at position d + 1: -1 is at 0, 0 at 1 and 1 at
    // 2. Device 7 is not in the list of two, so that list has nothing selected, which Qt gives as
    // -1.
    dialog.m_nDevice = {-1, 0, 1, 7, 1, 1};
    dialog.OnInitDialog();
    QStringList entries;
    for (int i = 0; i < dialog.List(0)->count(); ++i)
        entries << dialog.List(0)->itemText(i);
    EXPECT_EQ(entries, (QStringList{"--", "[1] Speakers", "[2] Line Out"}));
    EXPECT_EQ(dialog.windowTitle(), "Select Audio Devices");
    const int selected[6] = {0, 1, 2, -1, 2, 2};
    for (int n = 0; n < 6; ++n)
    {
        EXPECT_EQ(dialog.List(n)->currentIndex(), selected[n]) << "deck " << n + 1;
        EXPECT_EQ(dialog.List(n)->objectName().toInt(), CLiveAssistAudioBoardSelectDlg::kListIds[n]);
    }
    // Position 0 turns the second deck's device into -1, and position 1 turns the third deck's
    // into 0. The fourth list is still without a selection, so OnOK leaves its 7 alone.
    dialog.List(1)->setCurrentIndex(0);
    dialog.List(2)->setCurrentIndex(1);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nDevice, (std::array{-1, -1, 0, 7, 1, 1})) << "\"--\" is -1; an unlisted number stays";
}

TEST_F(SixDeckWindowTest, AFixedLayoutKeepsTheWindowOpenAndClosingStopsEveryDeck)
{
    OpenWindow();
    Cut("One.wav");
    LoadByButton(1, "One.wav");
    QTest::mouseClick(Button(kPlay + 1), Qt::LeftButton);
    ASSERT_EQ(rig.devices.GetOpenOutputCount(), 1);
    theApp.m_bDualScreenMode = true;
    Frame()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(View()) << "the close box does not close it in the Dual Screen layout";
    EXPECT_EQ(View()->Decks().State(1), LiveAssistDeckState::Playing);
    // The flag belongs to the shared application object and is turned off again, which also lets
    // the next close go through.
    theApp.m_bDualScreenMode = false;
    Frame()->close();
    // The closed frame is deleted through Qt's deferred delete, which is carried out here by hand
    // so that the window and its decks are gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(theApp.m_pSixDeckTemplate->GetFrames().empty());
    EXPECT_EQ(rig.devices.GetOpenOutputCount(), 0) << "the playing deck's output is closed with the window";
}

TEST_F(SixDeckWindowTest, TheProgramsChooserAndDeviceDialogServeTheDecks)
{
    // Replaces the fixture's factory with the program's own, so the chooser and dialog called
    // below are the ones the program supplies.
    RegisterSixDeck();
    const LIVEASSIST_DECK_SERVICES app = CLiveAssistView::ServicesFactory()();
    const auto savedSelectFile = theApp.m_programHooks.SelectFile;
    FILE_CHOICE_REQUEST seen;
    theApp.m_programHooks.SelectFile = [&seen](FILE_CHOICE_REQUEST& request) {
        // The request is copied before the answer is filled in, so it shows what the program
        // passed on from the deck's choice.
        seen = request;
        request.strFolder = "/cuts/";
        request.strFile = "Song.mp3";
        return true;
    };
    LIVEASSIST_DECK_FILE_CHOICE choice;
    choice.strPrompt = "Please select/enter the sound file to load:";
    choice.strHelpTopic = "6DeckAddWaveDlg";
    choice.strFileTypes = CLiveAssistDecks::kFileTypes;
    choice.nMaxNameLength = 260;
    const bool bChosen = app.ChooseFile(choice);
    // The hook is put back before the first ASSERT, since a failed ASSERT leaves the test at once
    // and the lambda refers to a local variable.
    theApp.m_programHooks.SelectFile = savedSelectFile;
    ASSERT_TRUE(bChosen);
    EXPECT_EQ(choice.strFolder + choice.strFile, "/cuts/Song.mp3");
    EXPECT_EQ(seen.strPrompt, choice.strPrompt);
    EXPECT_EQ(seen.strHelpTopic, "6DeckAddWaveDlg");
    EXPECT_EQ(seen.strFileTypes, "wav|mp2|mp3|rpl|rot|txt|3gp|AIFF|OGG|mp1");
    EXPECT_EQ(seen.nMaxNameLength, 260);
    EXPECT_FALSE(seen.bExcludeTextFiles);

    // The device dialog as the program runs it: deck 1 set to "--", OK.
    QTimer::singleShot(0, [] {
        // The dialog call further down does not return until the dialog closes, so this is queued
        // beforehand and runs from the dialog's own event loop, when it is the active modal
        // widget.
        auto* pDialog = qobject_cast<CLiveAssistAudioBoardSelectDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(pDialog);
        pDialog->List(0)->setCurrentIndex(0);
        for (auto* pButton : pDialog->findChildren<QPushButton*>())
            if (pButton->text() == "&OK")
                pButton->click();
    });
    // Deck 1 goes from device 0 to -1 through the "--" entry, and the five lists nobody touched
    // must hand back their 0.
    std::array<int, 6> devices{0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(app.RunDeviceDialog(devices));
    EXPECT_EQ(devices, (std::array{-1, 0, 0, 0, 0, 0}));
}
