// The Sales window opened from the Programs menu on the demo station shows what it holds: it
// opens at the size its bars and browser ask for, inside the main window's work area, and never
// smaller than that while the work area has the room.
#include "WorkAreaFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/window/CSalesFrame.h"

#include <QListWidget>

namespace
{

class SalesWindowOpening : public WorkAreaFixture
{
protected:
    // Sales as the Programs menu opens it, the first caller taken, in a main window of that size
    // against the screen's; null when no window opened.
    CSalesFrame* OpenSales(const char* mode, int nMainPercent)
    {
        if (!StartSized(mode, nMainPercent))
            return nullptr;
        const auto pCallerChosen = WhenModal<CSelectDlg>([](CSelectDlg& choice) {
            choice.GetSingleList()->setCurrentRow(0);
            choice.OnOK();
        });
        if (!RunMenuCommand(ID_SALES) || !*pCallerChosen)
            return nullptr;
        QCoreApplication::processEvents();
        return qobject_cast<CSalesFrame*>(OnlyFrame(theApp.m_pSalesTemplate));
    }
};

class SalesWindowFitProgramTest : public SalesWindowOpening,
                                  public ::testing::WithParamInterface<WorkAreaFixture::LAYOUT_CASE>
{
};

class SalesWindowPlacementProgramTest : public SalesWindowOpening, public ::testing::WithParamInterface<QRect>
{
};

} // namespace

TEST_P(SalesWindowFitProgramTest, TheSalesWindowOpensAtItsContentsSizeInsideTheWorkArea)
{
    CSalesFrame* pFrame = OpenSales(GetParam().mode, GetParam().nMainPercent);
    ASSERT_NE(pFrame, nullptr) << (messages.empty() ? std::string() : messages.front());
    const QRect area = WorkArea();
    const QSize hint = pFrame->sizeHint();
    const QSize fitting = hint.boundedTo(area.size());
    const std::string sizes =
        "sales " + Text(pFrame->geometry()) + ", its hint " + Text(hint) + ", work area " + Text(area);

    const bool bRoomy = area.width() >= hint.width() && area.height() >= hint.height();
    ASSERT_EQ(bRoomy, GetParam().nMainPercent > 100) << "the case's work area: " << sizes;
    EXPECT_TRUE(area.contains(pFrame->geometry())) << "runs past the work area: " << sizes;
    EXPECT_GE(pFrame->width(), fitting.width()) << sizes;
    EXPECT_GE(pFrame->height(), fitting.height()) << sizes;
    // Where the layout leaves the window at its own size, that size is what its contents ask for.
    if (std::string(GetParam().mode) == "Standard")
    {
        EXPECT_EQ(pFrame->size(), fitting) << sizes;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SalesWindowFitProgramTest, ::testing::ValuesIn(WorkAreaFixture::LayoutCases()),
                         WorkAreaFixture::LayoutCaseName);

// Where the window was left last time is kept; a size kept from last time that is smaller than its
// contents (as the window used to open) grows to them.
TEST_P(SalesWindowPlacementProgramTest, AKeptPlacementStaysUnlessItIsSmallerThanTheContents)
{
    const QRect kept = GetParam();
    PutUserSetting("Sales", "WindowPos",
                   "0,1,-1,-1,-1,-1," + std::to_string(kept.left()) + "," + std::to_string(kept.top()) + "," +
                       std::to_string(kept.right() + 1) + "," + std::to_string(kept.bottom() + 1));
    CSalesFrame* pFrame = OpenSales("Standard", 300);
    ASSERT_NE(pFrame, nullptr) << (messages.empty() ? std::string() : messages.front());
    const QSize hint = pFrame->sizeHint();
    const std::string sizes = "sales " + Text(pFrame->geometry()) + ", its hint " + Text(hint) + ", kept " +
                              Text(kept) + ", work area " + Text(WorkArea());
    ASSERT_TRUE(WorkArea().contains(kept)) << sizes;

    EXPECT_EQ(pFrame->pos(), kept.topLeft()) << sizes;
    EXPECT_EQ(pFrame->size(), kept.size().expandedTo(hint)) << sizes;
}

INSTANTIATE_TEST_SUITE_P(Kept, SalesWindowPlacementProgramTest,
                         ::testing::Values(QRect(40, 30, 264, 205), QRect(40, 30, 1500, 900)),
                         [](const ::testing::TestParamInfo<QRect>& info) {
                             return info.param.width() < 500 ? std::string("SmallerThanItsContents")
                                                             : std::string("LargerThanItsContents");
                         });
