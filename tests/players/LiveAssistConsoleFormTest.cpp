/*
 * Opens the real console form through the program's command hook and checks what its controls
 * show, paint and allow. The fixture wires the settings file, the view class and the services
 * factory before any console exists, and its destructor unwinds them in the reverse spirit, frames
 * first. Tests put state into the fixture's decks, groups and playlist, call OnTimer by hand to
 * carry it into the controls, and read these back by numeric id. Where paints are counted or
 * pixels read, OpenSettled first stops the view's own timer, so that a tick happens only where the
 * test makes one.
 */
#include "LiveAssistFixture.h"
#include "OnAirWindowHost.h"

#include "shell/frame/CRuntimeClass.h"
#include "shell/frame/CView.h"
#include "automation/playlist/CPlaylist.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"

#include "ui/controls/CVUCtrl.h"
#include "ui/controls/CXColorStatic.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace LiveAssistIds;

namespace
{

// The console opened by the program's command in a main window, over the fixture's decks.
class LiveAssistConsoleFormTest : public LiveAssistFixture
{
protected:
    LiveAssistConsoleFormTest()
    {
        theApp.m_strSecondIni = folder.Path("window.ini");
        CRuntimeClass<CView>::Register<CMallowby2View>("CMallowby2View");
        // The factory is static and outlives the test, while the lambda holds this fixture's
        // pointer; the destructor therefore has to reset it.
        CMallowby2View::ServicesFactory() = [this] { return ConsoleServices(); };
        m_host.Show();
    }
    ~LiveAssistConsoleFormTest() override
    {
        // The frames go while the factory, the settings path and m_host are still in place. As a
        // member, m_host is destroyed only after this body has ended.
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pLiveAssistTemplate->GetFrames())
            delete pFrame;
        CMallowby2View::ServicesFactory() = nullptr;
        theApp.m_strSecondIni.clear();
        // Decks count from 0, so -1 matches none of them and the next test starts without a
        // console deck.
        theApp.m_nLiveAssistDeck = -1;
    }
    // The cast gives null when no console is open, which is what the tests' ASSERT_TRUE checks
    // rely on.
    CMallowby2Frame* Frame() const { return dynamic_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame); }
    CMallowby2View* View() const { return dynamic_cast<CMallowby2View*>(ViewOfFrame(Frame())); }
    // Controls carry their id in decimal as object name. A missing control, or one that is neither
    // label nor button, falls through both casts to the marker text, so a comparison fails with a
    // readable message instead of a crash.
    QString Text(int nId) const
    {
        QWidget* pControl = View()->findChild<QWidget*>(QString::number(nId));
        if (auto* pLabel = qobject_cast<QLabel*>(pControl))
            return pLabel->text();
        if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
            return pButton->text();
        return "<no control>";
    }

    // The console opened on deck 1, its first paint done and two ticks run.
    void OpenSettled()
    {
        theApp.m_programHooks.ShowLiveAssistConsole(0);
        ASSERT_TRUE(View());
        // The test's own calls are the console's ticks: its timer must not tick in between, as it
        // would on a busy machine while events are let through.
        for (QTimer* pTimer : View()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            pTimer->stop();
        // The first paint has to come before the ticks. Painting a newly uncovered form raises
        // m_bRepaintAll, and a paint arriving after the ticks would leave the flag set for the
        // test that follows.
        QApplication::processEvents();
        View()->OnTimer();
        View()->OnTimer();
        ASSERT_FALSE(View()->Model().m_bRepaintAll);
    }
    // The colour a control shows at a point of its own, as it paints itself.
    QColor PixelOf(int nId, QPoint at = {4, 4}) const { return View()->Control(nId)->grab().toImage().pixelColor(at); }

    OnAirWindowHost m_host{ini, ini.m_strDefaultFile};
};

// Counts the paints of one widget.
class PaintCounter : public QObject
{
public:
    // Qt drops the filter when the counter is destroyed, so a counter may live shorter than the
    // widget it watches.
    explicit PaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        nPaints += pEvent->type() == QEvent::Paint;
        // False passes the event on: the widget still paints, and counting changes nothing in what
        // is tested.
        return false;
    }
    int nPaints = 0;
};

} // namespace

// The group and its cut are set up before the console opens, the playlist's name and line after
// it, so the latter can reach the form only through a tick.
TEST_F(LiveAssistConsoleFormTest, OpeningTheConsoleOpensDeckOneAndTheFormShowsItsLines)
{
    groups[0].strName = "Morning Show";
    groups[0].buttons[0].strFile = WriteCut("JINGLE.wav", 3000, "Station jingle", "Voice");
    theApp.m_programHooks.ShowLiveAssistConsole(0);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(View());
    EXPECT_EQ(openedDecks, std::vector<int>{0}) << "deck 1's window was closed";
    EXPECT_EQ(nConsoleDeck, 0);
    EXPECT_TRUE(View()->Timer()->isActive());
    EXPECT_EQ(View()->Timer()->interval(), 250);

    Deck().Playlist().m_strName = "Drive";
    PutLine(0, 20).strName = "Top of the hour";
    View()->OnTimer();
    // Deck numbers count from 0 in the code and from 1 on screen: the command's 0 appears here as
    // "Deck 1".
    EXPECT_EQ(Frame()->windowTitle(), "Duro Vevoda2: Drive; Deck 1; 0001");
    EXPECT_TRUE(Text(kRowColumn1).startsWith("Top of the hour"));
    EXPECT_TRUE(Text(kPresetText).startsWith("JINGLE"));
    // Preset letters run from A at offset 0, so offset 14 is O.
    EXPECT_EQ(Text(kPresetLetter + 14), "O");
    EXPECT_EQ(Text(kGroupCaption), "000: Morning Show");
    EXPECT_EQ(Text(kUserName), "ALICE");
    EXPECT_EQ(Text(kTakeLabel[2]), "Take 3");
    EXPECT_EQ(Text(kBreakTimerCaption), "Break Timer");
    auto* pScroll = View()->findChild<QScrollBar*>(QString::number(kScrollBar));
    ASSERT_TRUE(pScroll);
    // The scroll bar's values are line indexes: 2399 is the last line of the playlist, not the
    // number of lines.
    EXPECT_EQ(pScroll->maximum(), 2399);
    EXPECT_EQ(pScroll->pageStep(), 9);
    // Visibility and enabled state are checked apart, because the hidden button still follows the
    // deck's state.
    EXPECT_FALSE(View()->findChild<QPushButton*>(QString::number(kDeckStart))->isVisible()) << "the hidden start";
    EXPECT_TRUE(View()->findChild<QPushButton*>(QString::number(kDeckStart))->isEnabled()) << "the deck is stopped";
    EXPECT_FALSE(View()->findChild<QPushButton*>(QString::number(kDeckStop))->isEnabled());

    // A full console, for people to look at: the test program's own folder, in the build.
    Frame()->resize(1200, 740);
    const QString shot = QCoreApplication::applicationDirPath() + "/live_assist_console.png";
    EXPECT_TRUE(Frame()->grab().save(shot));
}

TEST_F(LiveAssistConsoleFormTest, TheProgramsCommandMovesTheOpenConsoleToAnotherDeck)
{
    theApp.m_programHooks.ShowLiveAssistConsole(0);
    ASSERT_TRUE(View());
    // The second deck is placed among the open ones before the command asks for it.
    openDecks[1] = &OtherDeck(1);
    PutLineOn(OtherDeck(1), 0, 20).strName = "Second deck";
    // The same command on an open console changes its deck. The texts are read only after the next
    // tick.
    theApp.m_programHooks.ShowLiveAssistConsole(1);
    EXPECT_EQ(nConsoleDeck, 1);
    View()->OnTimer();
    EXPECT_TRUE(Text(kRowColumn1).startsWith("Second deck"));
    EXPECT_TRUE(Frame()->windowTitle().endsWith("; Deck 2; 0001")) << Frame()->windowTitle().toStdString();
}

TEST_F(LiveAssistConsoleFormTest, FileCloseFromTheConsoleClosesItTheFramesWay)
{
    theApp.m_programHooks.ShowLiveAssistConsole(0);
    // The QPointer turns null when the frame is destroyed, so the test can ask about the frame
    // afterwards without touching freed memory.
    QPointer<CMallowby2Frame> pFrame = Frame();
    ASSERT_TRUE(pFrame);
    // QWidget::close returns false when the close event is ignored.
    EXPECT_FALSE(pFrame->close()) << "the close box leaves the console open";
    EXPECT_TRUE(SendCommandToFrame(pFrame, CMallowby2View::ID_FILE_CLOSE));
    // A deletion put off with deleteLater is not carried out by a plain processEvents call made
    // from the test, so the deferred deletes are sent explicitly before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pFrame);
    EXPECT_EQ(theApp.m_pLiveAssistFrame, nullptr);
    EXPECT_EQ(theApp.m_nLiveAssistFrames, 0);
}

// The flag m_bRepaintAll must tell two kinds of paint apart: those caused by the console's own
// controls changing, which must leave it alone, and those caused by another window uncovering the
// form, which must raise it.
TEST_F(LiveAssistConsoleFormTest, ControlsChangingBetweenTicksAreNoUncoveringButAWindowGoingAwayIs)
{
    OpenSettled();
    CMallowby2View& view = *View();
    // What the ticks write while a slot plays: the form is painted under each control again.
    view.SetLevel(kTakeVuLeft[0], 20000);
    view.SetLevel(kTakeVuRight[0], 12000);
    view.SetEnabled(kTakeButton[1], true);
    // Inverting the present state guarantees a real change, and with it a repaint, whatever the
    // radio button showed before.
    view.SetChecked(kEditRadio, !qobject_cast<QAbstractButton*>(view.Control(kEditRadio))->isChecked());
    QApplication::processEvents();
    EXPECT_FALSE(view.Model().m_bRepaintAll);
    // The counters start after the pending events have run, so earlier paints are not counted.
    PaintCounter rowPaints(view.Control(kRowColumn1));
    PaintCounter presetPaints(view.Control(kPresetText));
    // A level other than the 20000 set before makes the meter change during this pass while the
    // rows stay as they are.
    view.SetLevel(kTakeVuLeft[0], 30000);
    view.OnTimer();
    QApplication::processEvents();
    EXPECT_EQ(rowPaints.nPaints, 0) << "an unchanged row is not written again";
    EXPECT_EQ(presetPaints.nPaints, 0);

    // A window over the console goes away: the tick after it writes everything again.
    QWidget cover(&m_host.m_main);
    cover.setAutoFillBackground(true);
    // The cover is a child of the main window, so the view's corner is first mapped into that
    // window's coordinates; the next line clips the area to what the window really shows.
    const QRect area(view.mapTo(&m_host.m_main, QPoint(0, 0)), QSize(400, 300));
    cover.setGeometry(area & m_host.m_main.rect());
    ASSERT_FALSE(cover.geometry().isEmpty());
    cover.show();
    cover.raise();
    QApplication::processEvents();
    // This tick runs with the cover still up, so the flag seen after hiding it can only come from
    // the uncovering.
    view.OnTimer();
    EXPECT_FALSE(view.Model().m_bRepaintAll);
    cover.hide();
    // The uncovered part is painted on the window's next update request, which the platform may
    // hold back a little: events run until it has come.
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.Model().m_bRepaintAll; }));
    // The uncovering has itself painted parts of the form. Counting restarts here so that only the
    // tick's own writes are measured.
    rowPaints.nPaints = 0;
    presetPaints.nPaints = 0;
    view.OnTimer();
    // No events are run between the tick and this check, so the paints counted took place inside
    // OnTimer itself.
    EXPECT_GE(rowPaints.nPaints, 1) << "every control is written once after the uncovering";
    EXPECT_GE(presetPaints.nPaints, 1);
    EXPECT_FALSE(view.Model().m_bRepaintAll);
}

TEST_F(LiveAssistConsoleFormTest, RowTextIsFittedInTheFontItIsDrawnIn)
{
    OpenSettled();
    auto* pColumn = qobject_cast<CXColorStatic*>(View()->Control(kRowColumn1));
    ASSERT_TRUE(pColumn);
    // Bold letters have other widths than plain ones, so measuring with a font other than the
    // control's own would cut at the wrong place.
    ASSERT_TRUE(pColumn->GetOwnFont().bold());
    const QString fitted =
        QString::fromStdString(View()->FitText(kRowColumn1, std::string(200, 'W') + "\nsecond line"));
    const QStringList lines = fitted.split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QFontMetrics own(pColumn->GetOwnFont());
    // Whole letters inside the control, none cut at its edge.
    const int nLimit = pColumn->width();
    EXPECT_LE(own.horizontalAdvance(lines[0]), nLimit);
    // One more letter must overflow. Were a W 12 pixels wide and the control 100, eight letters
    // (96) would pass and seven would fail this check, as eight still fit.
    EXPECT_GT(own.horizontalAdvance(lines[0] + "W"), nLimit) << "cut no shorter than needed";
    EXPECT_EQ(lines[1], "second line");
}

TEST_F(LiveAssistConsoleFormTest, TheFormShowsTheDeckSlotsColoursEnabledStatesAndItsFirstStyling)
{
    CPlayEngine& engine = Deck().Playlist().m_PlayEngine;
    // The devices are arranged before the console opens, so its first ticks already find them.
    engine.DropDevicesFrom(0);
    engine.SetDevice(0, 0, &Deck().AudioOwner());
    engine.SetDevice(1, 1, &Deck().AudioOwner());
    // Slots 0 and 1 match the devices just set; slot 2 gets 99, for which no device was set, and
    // is the one expected grey and disabled below.
    Deck().m_nAudioDevices = {0, 1, 99};
    OpenSettled();
    const QColor expected[3] = {QColor(255, 255, 128), QColor(255, 128, 128), QColor(192, 192, 192)};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(PixelOf(kTakeItemText[k]), expected[k]) << k;
        EXPECT_EQ(PixelOf(kTakeFourthLine[k]), expected[k]) << k;
        EXPECT_EQ(View()->Control(kTakeButton[k])->isEnabled(), k < 2) << k;
        EXPECT_EQ(View()->Control(kTakeItemText[k])->isEnabled(), k < 2) << k;
        for (int nId : {kTakeVuLeft[k], kTakeVuRight[k]})
            EXPECT_EQ(View()->Control(nId)->palette().color(QPalette::Highlight), QColor(0, 224, 0)) << nId;
    }
    EXPECT_EQ(PixelOf(kPresetText), QColor(224, 224, 224));
    EXPECT_EQ(PixelOf(kRowFrame + 2), QColor(224, 224, 224)) << "a Skip line";
    for (int nId : {kLiveReadLog, kTakeChannelLabel[0], kRowColumn3})
        EXPECT_TRUE(qobject_cast<CXColorStatic*>(View()->Control(nId))->GetOwnFont().bold()) << nId;
    EXPECT_TRUE(View()->Control(kDeckStart)->isEnabled()) << "the deck is stopped";
    EXPECT_FALSE(View()->Control(kStopButton)->isEnabled());
}

TEST_F(LiveAssistConsoleFormTest, TheProgramsServicesKeepTheConsoleUserAndHandTheFontToAnOpenDisplay)
{
    // This puts the program's own services factory in place of the fixture's, so the next line
    // tests the real services.
    RegisterLiveAssistConsole();
    const LIVEASSIST_SERVICES services = CMallowby2View::ServicesFactory()();
    // The hook and the font belong to the shared application object. The hook is put back right
    // after the one call, since the counting lambda refers to a local variable.
    const auto savedHook = theApp.m_programHooks.ApplyTextDisplayFont;
    const LOGFONT savedFont = theApp.m_textDisplayFont;
    int nApplied = 0;
    theApp.m_programHooks.ApplyTextDisplayFont = [&] { ++nApplied; };
    // The font name must be in the settings cache before LoadLiveReadFont reads it.
    theApp.m_iniCache.PutString("Live-Read-Announcements", "FontName", "Reader Face");
    services.LoadLiveReadFont();
    theApp.m_programHooks.ApplyTextDisplayFont = savedHook;
    EXPECT_EQ(nApplied, 1);
    EXPECT_STREQ(theApp.m_textDisplayFont.lfFaceName, "Reader Face");
    theApp.m_textDisplayFont = savedFont;

    services.SetPresetFile("BOB", folder.Path("home/LiveAssist/BOB/BOB.ini"));
    EXPECT_EQ(theApp.m_strLiveAssistUser, "BOB");
    EXPECT_EQ(theApp.m_strLiveAssistIni, folder.Path("home/LiveAssist/BOB/BOB.ini"));
    // Both values live in the application object and would otherwise carry BOB into later tests.
    theApp.m_strLiveAssistUser.clear();
    theApp.m_strLiveAssistIni.clear();
}
