// Windows of the running program opened from its menus show all they hold: the sizes they open
// at are measured against what their contents ask for in the font they use, never against
// pixel figures of one machine's fonts.
#include "ProgramFixture.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/CQVAppUserSettings.h"
#include "shell/app/ProgramCommands.h"
#include "library/ui/CWaveLogList.h"
#include "library/ui/CWaveLogView.h"
#include "players/C10DeckModel.h"
#include "players/LiveAssistDecks.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"
#include "players/ui/CLiveAssistFrame.h"
#include "players/ui/CLiveAssistView.h"
#include "recording/ui/CSnipwellDlgWindow.h"
#include "ui/controls/CXShadeButton2.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

namespace
{

class WindowFitProgramTest : public ProgramFixture
{
protected:
    // Started with a main window larger than any of the windows, so that the room the main window
    // leaves never decides a window's size.
    bool StartRoomy()
    {
        // Windows placed where the person puts them, not into the screen's halves.
        PutUserSetting(kUserSettingsSection, "Mode", "Standard");
        if (!Start())
            return false;
        Frame().showNormal();
        Frame().resize(Frame().screen()->size() * 3);
        // A window opened beside a maximized one opens maximized too; these open at their own size.
        for (QMdiSubWindow* pWindow : Frame().findChildren<QMdiSubWindow*>())
            pWindow->showNormal();
        QCoreApplication::processEvents();
        return true;
    }

    template <class Window>
    static Window* OnlyFrame(CMultiDocTemplate* pTemplate)
    {
        const auto frames = pTemplate ? pTemplate->GetFrames() : std::vector<CPersisIniMDIChildWnd*>{};
        return frames.size() == 1 ? qobject_cast<Window*>(frames.front()) : nullptr;
    }

    // Whether each line of the button's caption fits where the button draws it: a shaded button
    // inside its focus margin in its own font, another between the room its style keeps.
    static ::testing::AssertionResult CaptionFits(const QPushButton& button)
    {
        int nPlace = button.width();
        QFont font = button.font();
        if (const auto* pShaded = qobject_cast<const CXShadeButton2*>(&button))
        {
            nPlace = pShaded->GetCaptionRect().width();
            font = pShaded->GetCaptionFont();
        }
        else
        {
            QStyleOptionButton option;
            option.initFrom(&button);
            nPlace -= button.style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), &button).width();
        }
        const QFontMetrics metrics(font);
        for (const QString& line : QString(button.text()).remove('&').split('\n'))
            if (metrics.horizontalAdvance(line) > nPlace)
                return ::testing::AssertionFailure() << "\"" << line.toStdString() << "\" needs "
                                                     << metrics.horizontalAdvance(line) << " of " << nPlace;
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(WindowFitProgramTest, TheSixDeckPlayerOpensShowingAllSixDecksAndWholeCaptions)
{
    ASSERT_TRUE(StartRoomy());
    ASSERT_TRUE(RunMenuCommand(ID_SIX_DECK));
    auto* pFrame = OnlyFrame<CLiveAssistFrame>(theApp.m_pSixDeckTemplate);
    ASSERT_NE(pFrame, nullptr);
    CLiveAssistView* pView = pFrame->View();
    ASSERT_NE(pView, nullptr);
    QCoreApplication::processEvents();

    auto* pScroll = pView->findChild<QScrollArea*>();
    ASSERT_NE(pScroll, nullptr);
    const QSize form = pScroll->widget()->size();
    EXPECT_GE(pScroll->viewport()->width(), form.width());
    EXPECT_GE(pScroll->viewport()->height(), form.height());
    EXPECT_FALSE(pScroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(pScroll->verticalScrollBar()->isVisible());
    // Every deck's buttons and time, in the font the player shows them in.
    const QList<QPushButton*> buttons = pScroll->widget()->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 36);
    for (const QPushButton* pButton : buttons)
        EXPECT_TRUE(CaptionFits(*pButton));
    for (int nDeck = 0; nDeck < 6; ++nDeck)
    {
        const QWidget* pTime = pView->Control(SixDeckIds::kTimeLabel[nDeck]);
        ASSERT_NE(pTime, nullptr);
        EXPECT_GE(pTime->width(), pTime->sizeHint().width()) << "deck " << nDeck + 1;
        EXPECT_TRUE(pScroll->widget()->rect().contains(pTime->geometry())) << "deck " << nDeck + 1;
    }
}

TEST_F(WindowFitProgramTest, TheOnAirClockShowsItsLastDigitWhole)
{
    ASSERT_TRUE(StartRoomy());
    ASSERT_TRUE(RunMenuCommand(ID_ONAIR));
    auto* pFrame = OnlyFrame<C10DeckFrame>(theApp.m_pTenDeckTemplate);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    Advance(500);

    // The clock is drawn in black and clipped to its rectangle: a digit that does not fit
    // reaches the rectangle's last column.
    const QImage screen = pView->grab(pView->DrawingArea()).toImage();
    const RECT& clock = pView->Model().m_layout.rcStackTime;
    const auto isInk = [&screen](int x, int y) { return qGray(screen.pixel(x, y)) < 64; };
    int nInk = 0;
    int nInkInLastColumn = 0;
    for (int y = clock.top; y < clock.bottom; ++y)
    {
        for (int x = clock.left; x < clock.right; ++x)
            nInk += isInk(x, y) ? 1 : 0;
        nInkInLastColumn += isInk(clock.right - 1, y) ? 1 : 0;
    }
    EXPECT_GT(nInk, 0) << "the clock is drawn";
    EXPECT_EQ(nInkInLastColumn, 0) << "the clock's text runs past its place";
}

TEST_F(WindowFitProgramTest, TheClipRecordersButtonsShowTheirWholeCaptions)
{
    PutUserSetting(kUserSettingsSection, "AllowSnipwellBtn", "Yes");
    ASSERT_TRUE(StartRoomy());
    ASSERT_TRUE(RunMenuCommand(ID_SNIPWELL));
    auto* pWindow = qobject_cast<CSnipwellDlgWindow*>(theApp.m_pSnipwellWnd.data());
    ASSERT_NE(pWindow, nullptr);
    QCoreApplication::processEvents();

    int nCaptions = 0;
    for (const QPushButton* pButton : pWindow->findChildren<QPushButton*>())
        if (pButton->isVisible() && !pButton->text().isEmpty())
        {
            ++nCaptions;
            EXPECT_TRUE(CaptionFits(*pButton));
        }
    EXPECT_GE(nCaptions, 8) << "the record row's buttons";
    pWindow->close();
}

TEST_F(WindowFitProgramTest, TheMediaLogsColumnsShowTheirWholeHeadings)
{
    PutUserSetting("CommonAudioLog", "CurrentDir", Home("Audio/"));
    ASSERT_TRUE(StartRoomy());
    ASSERT_TRUE(RunMenuCommand(ID_MEDIA_LOG));
    auto* pFrame = OnlyFrame<CPersisIniMDIChildWnd>(theApp.m_pMediaLogTemplate);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = qobject_cast<CWaveLogView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(AdvanceUntil([pView] { return !pView->IsRefreshing(); }, 10000));

    const QHeaderView* pHeader = pView->GetList()->horizontalHeader();
    ASSERT_GT(pHeader->count(), 1);
    for (int nColumn = 0; nColumn < pHeader->count(); ++nColumn)
        if (!pHeader->isSectionHidden(nColumn) && pHeader->sectionSize(nColumn) > 0)
            EXPECT_GE(pHeader->sectionSize(nColumn), pHeader->sectionSizeHint(nColumn))
                << pView->GetList()->model()->headerData(nColumn, Qt::Horizontal).toString().toStdString();
}
