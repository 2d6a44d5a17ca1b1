// The audio player opened from the Programs menu takes the room its form needs inside the main
// window's work area: no empty area around the form, and scroll bars only when the work area is
// smaller than the form.
#include "ProgramFixture.h"

#include "app/CMainFrame.h"
#include "app/CMultiDocTemplate.h"
#include "app/CQVApp.h"
#include "app/CQVAppUserSettings.h"
#include "app/ProgramCommands.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"

#include <QMdiArea>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace
{

std::string Text(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string Text(const QRect& rect)
{
    return Text(rect.size()) + "+" + std::to_string(rect.x()) + "+" + std::to_string(rect.y());
}

struct FIT_CASE
{
    const char* mode;
    // The main window's size against the screen's, in percent.
    int nMainPercent;
};

class AudioPlayerFitProgramTest : public ProgramFixture, public ::testing::WithParamInterface<FIT_CASE>
{
protected:
    // The player as the Programs menu opens it, in a main window of the case's size.
    CQVCartFrame* OpenPlayer()
    {
        PutUserSetting(kUserSettingsSection, "Mode", GetParam().mode);
        if (!Start())
            return nullptr;
        Frame().showNormal();
        Frame().resize(Frame().screen()->size() * GetParam().nMainPercent / 100);
        QCoreApplication::processEvents();
        if (!RunMenuCommand(ID_AUDIO_PLAYER))
            return nullptr;
        QCoreApplication::processEvents();
        const auto frames = theApp.m_pAudioPlayerTemplate ? theApp.m_pAudioPlayerTemplate->GetFrames()
                                                          : std::vector<CPersisIniMDIChildWnd*>{};
        return frames.size() == 1 ? qobject_cast<CQVCartFrame*>(frames.front()) : nullptr;
    }

    QRect WorkArea() const { return Frame().GetMdiArea()->viewport()->rect(); }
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

INSTANTIATE_TEST_SUITE_P(Layouts, AudioPlayerFitProgramTest,
                         ::testing::Values(FIT_CASE{"Classic", 300}, FIT_CASE{"Standard", 300},
                                           FIT_CASE{"Classic", 60}, FIT_CASE{"Standard", 60}),
                         [](const ::testing::TestParamInfo<FIT_CASE>& info) {
                             return std::string(info.param.mode) +
                                    (info.param.nMainPercent > 100 ? "RoomyWorkArea" : "SmallWorkArea");
                         });
