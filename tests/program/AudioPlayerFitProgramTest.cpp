// The audio player opened from the Programs menu takes the room its form needs inside the main
// window's work area: no empty area around the form, and scroll bars only when the work area is
// smaller than the form.
#include "WorkAreaFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"

#include <QScrollArea>
#include <QScrollBar>

namespace
{

class AudioPlayerFitProgramTest : public WorkAreaFixture,
                                   public ::testing::WithParamInterface<WorkAreaFixture::LAYOUT_CASE>
{
protected:
    // The player as the Programs menu opens it, in a main window of the case's size.
    CQVCartFrame* OpenPlayer()
    {
        if (!StartSized(GetParam().mode, GetParam().nMainPercent) || !RunMenuCommand(ID_AUDIO_PLAYER))
            return nullptr;
        QCoreApplication::processEvents();
        return qobject_cast<CQVCartFrame*>(OnlyFrame(theApp.m_pAudioPlayerTemplate));
    }
};

} // namespace

TEST_P(AudioPlayerFitProgramTest, ThePlayerShowsItsWholeFormWithoutEmptyAreaInsideTheWorkArea)
{
    CQVCartFrame* pFrame = OpenPlayer();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_NE(pFrame->CartView(), nullptr);
    auto* pScroll = pFrame->CartView()->findChild<QScrollArea*>();
    ASSERT_NE(pScroll, nullptr);
    const QSize form = pScroll->widget()->size();
    const QSize shown = pScroll->viewport()->size();
    const QRect area = WorkArea();

    const std::string sizes = "player " + Text(pFrame->geometry()) + ", its hint " + Text(pFrame->sizeHint()) +
                              ", work area " + Text(area) + ", form " + Text(form) + " shown in " + Text(shown);
    EXPECT_TRUE(area.contains(pFrame->geometry())) << "runs past the work area: " << sizes;
    EXPECT_LE(pFrame->width(), pFrame->sizeHint().width()) << sizes;
    EXPECT_LE(pFrame->height(), pFrame->sizeHint().height()) << sizes;
    const bool bRoomy = area.width() >= pFrame->sizeHint().width() && area.height() >= pFrame->sizeHint().height();
    ASSERT_EQ(bRoomy, GetParam().nMainPercent > 100) << "the case's work area: " << sizes;
    if (bRoomy)
    {
        // Room enough: the form whole, nothing around it.
        EXPECT_EQ(shown, form) << sizes;
        EXPECT_FALSE(pScroll->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(pScroll->verticalScrollBar()->isVisible());
    }
    else
    {
        // A smaller work area: the player fills what there is and scrolls its form.
        EXPECT_TRUE(shown.width() < form.width() || shown.height() < form.height()) << sizes;
        EXPECT_TRUE(pFrame->width() == area.width() || pFrame->height() == area.height()) << sizes;
        EXPECT_TRUE(pScroll->horizontalScrollBar()->isVisible() || pScroll->verticalScrollBar()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, AudioPlayerFitProgramTest, ::testing::ValuesIn(WorkAreaFixture::LayoutCases()),
                         WorkAreaFixture::LayoutCaseName);
