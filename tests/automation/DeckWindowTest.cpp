#include "DeckTestSupport.h"

#include "automation/CStartBeforeEndDlg.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/CStartBeforeEndDlgWindow.h"
#include "support/QApplicationEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QKeyEvent>
#include <QTimer>

namespace
{
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class DeckWindowTest : public DeckFixture
{
protected:
    CMallowbyViewWindow& Window()
    {
        if (!pWindow)
        {
            pWindow = std::make_unique<CMallowbyViewWindow>(Deck(), [this] { return clock.tick; });
            pWindow->resize(800, 400);
            pWindow->show();
        }
        return *pWindow;
    }
    ~DeckWindowTest() override { pWindow.reset(); }

    std::unique_ptr<CMallowbyViewWindow> pWindow;
};
} // namespace

TEST_F(DeckWindowTest, EmptySettingsShowEveryColumnAndTheStatusPanes)
{
    QTableView* pTable = Window().Table();
    QStringList headings;
    for (int n = 0; n < pTable->model()->columnCount(); ++n)
        headings << pTable->model()->headerData(n, Qt::Horizontal).toString();
    EXPECT_EQ(headings.join(","), "SEQ#,Start Time,End Time,Command,Description,Parameters,Outcue,Artist,Start "
                                  "Date/Time,Stop Date/Time,Intro,Intro Type,Outro,Outro Type,Length,Status");
    EXPECT_EQ(pTable->model()->rowCount(), 2400);
    EXPECT_EQ(pTable->columnWidth(1), 1);
    EXPECT_EQ(pTable->model()->index(41, 0).data().toString(), "42");
    EXPECT_EQ(Window().Pane(3539)->text(), "Break Away");
    EXPECT_EQ(Window().Pane(3538)->text(), "00:00:00");
    EXPECT_EQ(Window().StatusBar()->findChildren<QLabel*>().size(), 9);
}

TEST_F(DeckWindowTest, RunKeysStartStepAndStopTheDeck)
{
    struct Key
    {
        int nId;
        QKeySequence key;
    };
    for (const Key& k : {Key{CMallowbyViewWindow::ID_START_KEY, QKeySequence(Qt::Key_F3)},
                         Key{CMallowbyViewWindow::ID_START_BEFORE_END, QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                         Key{CMallowbyViewWindow::ID_STOP_KEY, QKeySequence(Qt::Key_F4)},
                         Key{CMallowbyViewWindow::ID_FADE_TO_STOP, QKeySequence(Qt::SHIFT | Qt::Key_F4)},
                         Key{CMallowbyViewWindow::ID_STEP, QKeySequence(Qt::CTRL | Qt::Key_P)}})
        EXPECT_EQ(Window().Action(k.nId)->shortcut(), k.key) << k.nId;

    Window().Action(CMallowbyViewWindow::ID_START_KEY)->trigger();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_TRUE(Window().OnCommand(CMallowbyViewWindow::ID_STOP));
    EXPECT_FALSE(Deck().IsRunning());
    Window().Table()->selectRow(5);
    Window().Action(CMallowbyViewWindow::ID_STEP)->trigger();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 5);
    // A key waiting for the window puts the next tick off.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(Window().Table(), &key);
    Tick();
    EXPECT_TRUE(Deck().IsRunning());
    Tick();
    EXPECT_FALSE(Deck().IsRunning());
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 6);
    EXPECT_EQ(Window().GetFirstSelectedRow(), 6);
}

TEST_F(DeckWindowTest, TheTimerStartsOnceAndTicksTheDeck)
{
    bool bStarted = false;
    hooks.IsStartupDone = [&bStarted] { return bStarted; };
    Window().StartTimer();
    EXPECT_FALSE(Window().Timer()->isActive()) << "not before start-up has finished";
    bStarted = true;
    Window().StartTimer();
    EXPECT_TRUE(Window().Timer()->isActive());
    EXPECT_EQ(Window().Timer()->interval(), 50);
    Deck().OnStart();
    clock.tick += 50;
    emit Window().Timer()->timeout({});
    EXPECT_GT(Deck().Playlist().m_nCurrentCommand, 0);
}

TEST_F(DeckWindowTest, HeldKeysDoNotHoldTheDeck)
{
    ini.PutInt("Automation Throttling DO NOT MODIFY", "MaxBurstLines", 10);
    ini.PutInt("Automation Throttling DO NOT MODIFY", "MaxContLines", 10);
    Window();
    Deck().OnStart();
    auto pressDown = [this] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Window().Table(), &key);
    };
    // A held key: the event loop runs out of events between its repeats, so no tick waits.
    QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(pDispatcher, nullptr);
    for (int n = 0; n < 4; ++n)
    {
        pressDown();
        emit pDispatcher->aboutToBlock();
        const int nBefore = Deck().Playlist().m_nCurrentCommand;
        Tick();
        EXPECT_GT(Deck().Playlist().m_nCurrentCommand, nBefore) << "tick " << n;
    }
    // Keys with no pause at all between the ticks still let every other tick run.
    int nTicksThatRan = 0;
    for (int n = 0; n < 6; ++n)
    {
        pressDown();
        pressDown();
        const int nBefore = Deck().Playlist().m_nCurrentCommand;
        Tick();
        if (Deck().Playlist().m_nCurrentCommand > nBefore)
            ++nTicksThatRan;
    }
    EXPECT_EQ(nTicksThatRan, 3);
    EXPECT_TRUE(Deck().IsRunning());
}

TEST(StartBeforeEndDlgWindowTest, PlayFromStartOnAThreeMinuteItem)
{
    CStartBeforeEndDlg dialog(nullptr, 180, 0, false);
    CStartBeforeEndDlgWindow window(dialog, CUiHooks{}, 0);
    EXPECT_TRUE(window.m_choices[CStartBeforeEndDlg::kPlayLast5]->isChecked());
    window.m_choices[CStartBeforeEndDlg::kPlayFromStart]->click();
    EXPECT_FALSE(window.m_choices[CStartBeforeEndDlg::kPlayLast5]->isChecked()) << "the choices exclude each other";
    window.m_pFromStart->setText("00:00:30");
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == "OK")
            pButton->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nResultSeconds, 150);
}
