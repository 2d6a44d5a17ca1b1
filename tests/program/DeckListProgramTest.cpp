// A stopped automation deck's list in the running program: the keys, the wheel and the scroll bar
// put the view and the selection where the user wants them, and the deck's ticks leave them there.
#include "ProgramFixture.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/DeckBulkDialogWindows.h"
#include "players/LiveAssist.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

namespace
{
class DeckListProgramTest : public ProgramFixture
{
protected:
    static constexpr int kLines = 2400;

    // The deck with a whole playlist of cuts, stopped.
    CMallowbyDeckView* StartWithFullDeck()
    {
        const std::string cut = MakeCut("Audio/T01_ID_JINGLE.wav", 1000, 100);
        WriteDeckPlaylist(0, std::vector<RecordBuffer>(kLines, PlayWaveLine(cut)));
        if (!Start())
            return nullptr;
        CMallowbyDeckView* pView = OpenedDeck();
        if (pView)
            FocusList(*pView);
        return pView;
    }

    // The deck's window brought to the front and its list clicked into, as the user does.
    void FocusList(CMallowbyDeckView& view)
    {
        Frame().activateWindow();
        QTableView* pTable = view.Window().Table();
        for (QWidget* pParent = pTable; pParent; pParent = pParent->parentWidget())
            if (auto* pWindow = qobject_cast<QMdiSubWindow*>(pParent); pWindow && pWindow->mdiArea())
                pWindow->mdiArea()->setActiveSubWindow(pWindow);
        pTable->setFocus();
        QCoreApplication::processEvents();
    }

    // The key as the keyboard gives it to the window that has the focus.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClick(pFocus, key, modifiers);
        QCoreApplication::processEvents();
    }

    // Ctrl+S, the line typed into "Line Number" and Enter.
    void GoToLine(int nLine)
    {
        auto pAnswered = WhenModal<CScrollDlgWindow>([nLine](CScrollDlgWindow& dialog) {
            dialog.m_pLine->selectAll();
            QTest::keyClicks(dialog.m_pLine, QString::number(nLine));
            for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
                if (pButton->text().remove('&') == "OK")
                    QTest::mouseClick(pButton, Qt::LeftButton);
        });
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(*pAnswered);
    }

    // Three notches of the wheel down, over the list.
    static void WheelDown(QTableView& table)
    {
        QWidget* pViewport = table.viewport();
        const QPointF at(pViewport->width() / 2.0, pViewport->height() / 2.0);
        QWheelEvent wheel(at, pViewport->mapToGlobal(at), QPoint(), QPoint(0, -3 * 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pViewport, &wheel);
        QCoreApplication::processEvents();
    }

    // A deck of that many cuts, stopped, with the console that Ctrl+A opens on it; the list has
    // the focus again.
    CMallowbyDeckView* StartWithConsole(int nCuts)
    {
        std::vector<RecordBuffer> lines;
        for (int n = 0; n < nCuts; ++n)
            lines.push_back(PlayWaveLine(MakeCut("Audio/T" + std::to_string(10 + n) + "_CUT.wav", 500, int16_t(100 + n))));
        WriteDeckPlaylist(0, lines);
        if (!Start())
            return nullptr;
        CMallowbyDeckView* pView = OpenedDeck();
        if (!pView)
            return nullptr;
        FocusList(*pView);
        Key(Qt::Key_A, Qt::ControlModifier);
        FocusList(*pView);
        return pView;
    }

    // The live-assist console, once Ctrl+A opened it.
    static CMallowby2View* Console()
    {
        auto* pFrame = qobject_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame);
        return pFrame ? qobject_cast<CMallowby2View*>(pFrame->widget()) : nullptr;
    }

    static int SelectedRow(const QTableView& table)
    {
        const QModelIndexList rows = table.selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    }
};
} // namespace

TEST_F(DeckListProgramTest, AStoppedDeckKeepsTheViewAndSelectionTheUserGaveIt)
{
    CMallowbyDeckView* pView = StartWithFullDeck();
    ASSERT_NE(pView, nullptr);
    QTableView& table = *pView->Window().Table();
    CMallowbyView& deck = pView->Deck();
    ASSERT_FALSE(deck.IsRunning());

    struct MOVE
    {
        const char* what;
        std::function<void()> run;
        int nSelected; // -1: the selection the move left
        bool bScrolls = true;
    };
    const std::vector<MOVE> moves = {
        {"Ctrl+S to line 2400", [&] { GoToLine(2400); }, kLines - 1},
        {"PgUp", [&] { Key(Qt::Key_PageUp); }, -1, false},
        {"PgUp again", [&] { Key(Qt::Key_PageUp); }, -1},
        {"Ctrl+S to line 1", [&] { GoToLine(1); }, 0},
        {"Alt+End", [&] { Key(Qt::Key_End, Qt::AltModifier); }, kLines - 1},
        {"Alt+Home", [&] { Key(Qt::Key_Home, Qt::AltModifier); }, 0},
        {"the wheel", [&] { WheelDown(table); }, 0},
        {"the scroll bar", [&] { table.verticalScrollBar()->setValue(1200); }, 0},
    };
    for (const MOVE& move : moves)
    {
        SCOPED_TRACE(move.what);
        const int nTopBefore = table.rowAt(0);
        move.run();
        const int nSelected = SelectedRow(table);
        const int nTop = table.rowAt(0);
        if (move.nSelected >= 0)
        {
            EXPECT_EQ(nSelected, move.nSelected);
        }
        if (move.bScrolls)
        {
            EXPECT_NE(nTop, nTopBefore) << "the move scrolls the list";
        }
        // Ten ticks of the deck.
        Advance(10 * CMallowbyView::kTimerIntervalMs);
        EXPECT_EQ(SelectedRow(table), nSelected);
        EXPECT_EQ(table.rowAt(0), nTop);
        // F3 starts where the user points.
        EXPECT_EQ(deck.Playlist().m_nCurrentCommand, nSelected);
        FocusList(*pView);
    }
}

TEST_F(DeckListProgramTest, AMissingCutsLineShowsItsFailureInTheFailureColour)
{
    const std::string before = MakeCut("Audio/T01_BEFORE.wav", 500, 100);
    const std::string after = MakeCut("Audio/T03_AFTER.wav", 500, 300);
    WriteDeckPlaylist(0, {PlayWaveLine(before), PlayWaveLine(Home("Audio/T02_GONE.wav")), PlayWaveLine(after)});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    FocusList(*pView);
    CMallowbyView& deck = pView->Deck();
    Key(Qt::Key_F3);
    ASSERT_TRUE(AdvanceUntil([&deck] { return deck.Playlist().m_nCurrentCommand >= 2; }, 5000));

    const int nStatus = deck.PositionOfColumn(15);
    const int nParameters = deck.PositionOfColumn(4);
    ASSERT_LT(nStatus, 16);
    ASSERT_LT(nParameters, 16);
    EXPECT_EQ(deck.GetCellText(0, nStatus).rfind("Played ", 0), 0u) << deck.GetCellText(0, nStatus);
    const std::string failed = deck.GetCellText(1, nStatus);
    EXPECT_NE(failed.find("MISSING !!!"), std::string::npos) << failed;
    EXPECT_EQ(deck.GetRowStyle(1, false).crText[static_cast<size_t>(nParameters)], RGB(255, 0, 0));
    EXPECT_NE(deck.GetRowStyle(0, false).crText[static_cast<size_t>(nParameters)], RGB(255, 0, 0));
}

TEST_F(DeckListProgramTest, ANewStartClearsTheStatusesOfTheLinesItHasNotReached)
{
    CMallowbyDeckView* pView = StartWithConsole(3);
    ASSERT_NE(pView, nullptr);
    CMallowby2View* pConsole = Console();
    ASSERT_NE(pConsole, nullptr);
    CMallowbyView& deck = pView->Deck();
    Key(Qt::Key_F3);
    ASSERT_TRUE(AdvanceUntil([&deck] { return !deck.IsRunning(); }, 10000));
    const int nStatus = deck.PositionOfColumn(15);
    ASSERT_EQ(deck.GetCellText(2, nStatus).rfind("Played ", 0), 0u) << "the first run played line 3";

    FocusList(*pView);
    GoToLine(1);
    FocusList(*pView);
    Key(Qt::Key_F3);
    Advance(500);
    ASSERT_TRUE(deck.IsRunning());
    ASSERT_EQ(deck.Playlist().m_nCurrentCommand, 0);
    for (int nLine : {1, 2})
        EXPECT_EQ(deck.GetCellText(nLine, nStatus), " ") << "line " << nLine + 1;
    // The console's rows of lines 2 and 3.
    for (int nRow : {1, 2})
    {
        const auto* pFourth = qobject_cast<const QLabel*>(pConsole->Control(LiveAssistIds::kRowFourthLine + nRow));
        ASSERT_NE(pFourth, nullptr);
        EXPECT_EQ(pFourth->text().trimmed(), "") << "row " << nRow;
    }
}

// The console's rows show the line on air, then each line after it once with its own number and
// how far it lies after the line on air; rows past the last line are blank; a row's menu acts on
// the line the row shows.
TEST_F(DeckListProgramTest, TheConsoleShowsEachLineOnceWithItsOwnNumber)
{
    CMallowbyDeckView* pView = StartWithConsole(12);
    ASSERT_NE(pView, nullptr);
    CMallowby2View* pConsole = Console();
    ASSERT_NE(pConsole, nullptr);
    CMallowbyView& deck = pView->Deck();
    const auto expectRows = [pConsole, &deck] {
        const int nCurrent = deck.Playlist().m_nCurrentCommand;
        for (int nRow = 0; nRow < 8; ++nRow)
        {
            const auto* pNumbers = qobject_cast<const QLabel*>(pConsole->Control(LiveAssistIds::kRowColumn3 + 3 * nRow));
            ASSERT_NE(pNumbers, nullptr);
            const QStringList numbers = pNumbers->text().split('\n');
            ASSERT_GE(numbers.size(), 2);
            if (nCurrent + nRow >= kLines)
            {
                EXPECT_EQ(pNumbers->text().trimmed().toStdString(), "") << "row " << nRow << " lies past the last line";
                continue;
            }
            EXPECT_EQ(numbers[0].toInt(), nCurrent + 1 + nRow) << "row " << nRow;
            EXPECT_EQ(numbers[1].toInt(), nRow) << "row " << nRow;
        }
    };

    Key(Qt::Key_F3);
    // The selection stays on line 1 while the deck plays on.
    ASSERT_TRUE(AdvanceUntil([&deck] { return deck.Playlist().m_nCurrentCommand == 3; }, 5000));
    Advance(300);
    {
        SCOPED_TRACE("on air on line 4, the selection on line 1");
        expectRows();
    }
    // Ctrl+4 opens row 3's menu, J jumps to its line.
    ASSERT_TRUE(Press(theApp.m_pLiveAssistFrame, QKeySequence(Qt::CTRL | Qt::Key_4)));
    QMenu* pMenu = pConsole->ItemMenu();
    ASSERT_NE(pMenu, nullptr);
    QTest::keyClick(pMenu, Qt::Key_J);
    QCoreApplication::processEvents();
    EXPECT_EQ(deck.Playlist().m_nNextCommand, 6) << "the line row 3 shows";

    // The run out, the deck is parked on its last line.
    ASSERT_TRUE(AdvanceUntil([&deck] { return !deck.IsRunning(); }, 20000));
    Advance(300);
    ASSERT_EQ(deck.Playlist().m_nCurrentCommand, kLines - 1);
    {
        SCOPED_TRACE("parked on line 2400");
        expectRows();
    }
    FocusList(*pView);
    GoToLine(kLines - 4);
    Advance(300);
    ASSERT_EQ(deck.Playlist().m_nCurrentCommand, kLines - 5);
    {
        SCOPED_TRACE("stopped on line 2396");
        expectRows();
    }
}
