// Where and how the main window opens, from the placement the last session kept.
#include "ProgramFixture.h"

#include "shell/frame/CMainFrame.h"

#include <QCoreApplication>
#include <QScreen>

namespace
{

// The kept placement, as the main window's moves and sizes write it, and its state.
struct PLACEMENT_CASE
{
    const char* name;
    int nSizeType;
    int nLeft, nTop, nWidth, nHeight;
};

void PrintTo(const PLACEMENT_CASE& kept, std::ostream* pOut)
{
    *pOut << kept.name;
}

class MainWindowPlacementProgramTest : public ProgramFixture, public ::testing::WithParamInterface<PLACEMENT_CASE>
{
protected:
    static std::string Text(const QRect& rect)
    {
        return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" + std::to_string(rect.x()) +
               "+" + std::to_string(rect.y());
    }
};

} // namespace

TEST_P(MainWindowPlacementProgramTest, TheMainWindowOpensInItsKeptStateInsideTheScreen)
{
    const PLACEMENT_CASE& kept = GetParam();
    PutUserSetting("MainFrame", "Size Type", std::to_string(kept.nSizeType));
    PutUserSetting("MainFrame", "Left", std::to_string(kept.nLeft));
    PutUserSetting("MainFrame", "Top", std::to_string(kept.nTop));
    PutUserSetting("MainFrame", "Width", std::to_string(kept.nWidth));
    PutUserSetting("MainFrame", "Height", std::to_string(kept.nHeight));
    ASSERT_TRUE(Start());

    EXPECT_EQ(Frame().isMaximized(), kept.nSizeType == 2);
    // Restored from maximised, the window stands inside the screen as well: as much of it as the
    // screen has room for.
    Frame().showNormal();
    QCoreApplication::processEvents();
    const QRect screen = Frame().screen()->availableGeometry();
    const QRect window = Frame().frameGeometry();
    EXPECT_EQ(screen.intersected(window).size(), window.size().boundedTo(screen.size()))
        << Text(window) << " on the screen's " << Text(screen);
}

INSTANTIATE_TEST_SUITE_P(Kept, MainWindowPlacementProgramTest,
                         ::testing::Values(PLACEMENT_CASE{"MaximisedOffTheRight", 2, 3000, 40, 1024, 740},
                                           PLACEMENT_CASE{"NormalLargerThanTheScreen", 0, -600, -400, 5000, 4000},
                                           PLACEMENT_CASE{"NormalBelowTheScreen", 0, 100, 2500, 400, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

using MainWindowStateProgramTest = ProgramFixture;

// A station whose window never kept a state (the demo, a new station) opens it in its normal
// rectangle, although the size type's default is maximised.
TEST_F(MainWindowStateProgramTest, AWindowThatKeptNoStateOpensNormal)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame().isMaximized());
}
