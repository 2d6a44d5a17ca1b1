// An automation deck with nothing playing in the running program: it leaves its list and its
// commands alone while nothing changes, and a start shows at once.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>

#include <vector>

namespace
{
class IdleDeckProgramTest : public ProgramFixture
{
};
} // namespace

TEST_F(IdleDeckProgramTest, AStoppedDeckDrawsAndAsksAtMostOnceASecondAndAStartShowsAtOnce)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/IDLE.wav", 2000, 100))});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyViewWindow& window = pView->Window();
    // The deck's first ticks draw the whole list.
    Advance(1000);

    std::vector<int> redrawnRows;
    QObject context;
    QObject::connect(window.Table()->model(), &QAbstractItemModel::dataChanged, &context,
                     [&redrawnRows](const QModelIndex& first, const QModelIndex& last) {
                         for (int nRow = first.row(); nRow <= last.row(); ++nRow)
                             redrawnRows.push_back(nRow);
                     });
    const int nControlUpdates = window.ControlUpdates();
    Advance(3000);
    // Sixty ticks: the current row again for each second of the clock, the keys and buttons
    // for the host's commands once a second, and nothing more.
    EXPECT_LE(redrawnRows.size(), 4u);
    EXPECT_LE(window.ControlUpdates() - nControlUpdates, 4);

    window.Action(CMallowbyViewWindow::ID_START_KEY)->trigger();
    ASSERT_TRUE(pView->Deck().IsRunning());
    EXPECT_TRUE(window.Action(CMallowbyViewWindow::ID_STOP_KEY)->isEnabled()) << "F4 works at once";
    EXPECT_FALSE(window.Action(CMallowbyViewWindow::ID_STEP)->isEnabled());
    redrawnRows.clear();
    Advance(500);
    EXPECT_FALSE(redrawnRows.empty()) << "a running deck draws its lines";
}
