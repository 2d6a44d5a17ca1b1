#include "LiveAssistFixture.h"
#include "OnAirWindowHost.h"

#include "app/CRuntimeClass.h"
#include "app/CView.h"
#include "automation/CPlaylist.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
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
        CMallowby2View::ServicesFactory() = [this] { return ConsoleServices(); };
        m_host.Show();
    }
    ~LiveAssistConsoleFormTest() override
    {
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pLiveAssistTemplate->GetFrames())
            delete pFrame;
        CMallowby2View::ServicesFactory() = nullptr;
        theApp.m_strSecondIni.clear();
        theApp.m_nLiveAssistDeck = -1;
    }
    CMallowby2Frame* Frame() const { return dynamic_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame); }
    CMallowby2View* View() const { return dynamic_cast<CMallowby2View*>(ViewOfFrame(Frame())); }
    QString Text(int nId) const
    {
        QWidget* pControl = View()->findChild<QWidget*>(QString::number(nId));
        if (auto* pLabel = qobject_cast<QLabel*>(pControl))
            return pLabel->text();
        if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
            return pButton->text();
        return "<no control>";
    }

    OnAirWindowHost m_host{ini, ini.m_strDefaultFile};
};

} // namespace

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
    EXPECT_EQ(Frame()->windowTitle(), "Duro Vevoda2: Drive; Deck 1; 0001");
    EXPECT_TRUE(Text(kRowColumn1).startsWith("Top of the hour"));
    EXPECT_TRUE(Text(kPresetText).startsWith("JINGLE"));
    EXPECT_EQ(Text(kPresetLetter + 14), "O");
    EXPECT_EQ(Text(kGroupCaption), "000: Morning Show");
    EXPECT_EQ(Text(kUserName), "ALICE");
    EXPECT_EQ(Text(kTakeLabel[2]), "Take 3");
    EXPECT_EQ(Text(kBreakTimerCaption), "Break Timer");
    auto* pScroll = View()->findChild<QScrollBar*>(QString::number(kScrollBar));
    ASSERT_TRUE(pScroll);
    EXPECT_EQ(pScroll->maximum(), 2399);
    EXPECT_EQ(pScroll->pageStep(), 9);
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
    openDecks[1] = &OtherDeck(1);
    PutLineOn(OtherDeck(1), 0, 20).strName = "Second deck";
    theApp.m_programHooks.ShowLiveAssistConsole(1);
    EXPECT_EQ(nConsoleDeck, 1);
    View()->OnTimer();
    EXPECT_TRUE(Text(kRowColumn1).startsWith("Second deck"));
    EXPECT_TRUE(Frame()->windowTitle().endsWith("; Deck 2; 0001")) << Frame()->windowTitle().toStdString();
}

TEST_F(LiveAssistConsoleFormTest, FileCloseFromTheConsoleClosesItTheFramesWay)
{
    theApp.m_programHooks.ShowLiveAssistConsole(0);
    QPointer<CMallowby2Frame> pFrame = Frame();
    ASSERT_TRUE(pFrame);
    EXPECT_FALSE(pFrame->close()) << "the close box leaves the console open";
    EXPECT_TRUE(SendCommandToFrame(pFrame, CMallowby2View::ID_FILE_CLOSE));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pFrame);
    EXPECT_EQ(theApp.m_pLiveAssistFrame, nullptr);
    EXPECT_EQ(theApp.m_nLiveAssistFrames, 0);
}
