/*
 * Checks the smart dialer's clock by handing timer ticks to the Sales frame and reading the effect
 * from the title, the messages and the caller's statistics file. The fixture switches the dialer
 * on before a window opens, and its callback notes the text of each countdown box and closes it at
 * once, so no test waits for real time. Breaks and lunch go through the view's commands, and their
 * limits are also tried in a second window.
 */
#include "SalesWindowTestSupport.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesShotClock.h"
#include "sales/entry/CSalesExEventDialog.h"
#include "sales/window/CSalesSDTimerDlg.h"
#include "ui/controls/CListCtrlStyled.h"

#include "support/LocalTimes.h"

#include <QLineEdit>

#include <filesystem>
#include <fstream>

namespace
{

// The Sales window with the smart dialer in use; the countdown box is closed with "End Break".
class SalesSmartDialTest : public SalesWindowFixture
{
protected:
    SalesSmartDialTest()
    {
        // Both the window's settings and the application's smart dial settings carry the switch.
        // They are set before Open() is called.
        m_values.bUseSmartDial = true;
        m_salesApp.smartDial.bUseSmartDial = true;
        m_answer = [this](QDialog& dialog) {
            if (auto* pBox = dynamic_cast<CSalesSDTimerDlg*>(&dialog))
            {
                // Label and remaining time are joined with a space, as in "Break Active 00:10:00".
                m_boxTexts.push_back(pBox->GetTextEdit()->text().toStdString() + " " +
                                     pBox->GetRemainingEdit()->text().toStdString());
                return int(QDialog::Accepted);
            }
            // Other dialogs are cancelled, so commands that ask something first stop there.
            return int(QDialog::Rejected);
        };
    }

    std::string Title(CSalesView* pView) { return FrameOf(pView)->windowTitle().toStdString(); }

    std::vector<std::string> m_boxTexts;
};

} // namespace

TEST_F(SalesSmartDialTest, TheFramesClockCountsPenaltiesIntoTheTitleAndTheCallersFiles)
{
    // August: the month picks the rep's quota.
    m_salesApp.now = [] { return static_cast<std::time_t>(LocalTime(2024, 8, 14, 12, 0, 0)); };
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    CSalesFrame* pFrame = FrameOf(pView);
    EXPECT_TRUE(pFrame->IsSmartDialRunning());
    // After 300 ticks the clock stands at 00:00 with no penalty yet. Tick 301 adds the penalty,
    // P:1, and puts the clock at 01:00.
    for (int tick = 0; tick < 300; ++tick)
        pFrame->OnTimer(CSalesFrame::kSmartDialTimer);
    EXPECT_TRUE(Title(pView).ends_with(" P:0 B:0 L:N SC: 00:00  Shot Clock Active")) << Title(pView);
    pFrame->OnTimer(CSalesFrame::kSmartDialTimer);
    // The fixture's rep has a quota of 100 times the month.
    EXPECT_EQ(Title(pView), "DTS$ 0       WTS$ 0       MTS$ 0      MOQ$: 800     YTS$ 0      TD#:0      P:1 B:0 L:N SC: "
                            "01:00  Shot Clock Active");
    std::ifstream daily(m_values.strStatsPath + "JOHN/daily.dat", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(daily), {}};
    EXPECT_NE(text.find("PNLTY:1"), std::string::npos) << text;
}

TEST_F(SalesSmartDialTest, BreaksRunTheCountdownAndTheFourthIsRefusedAlsoInANewWindow)
{
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    for (int n = 0; n < 3; ++n)
        pView->OnCommand(CSalesView::ID_START_BREAK);
    EXPECT_EQ(m_boxTexts, std::vector<std::string>(3, "Break Active 00:10:00"));
    // Closing the box must hand control back to the shot clock, or the next break would start from
    // the wrong mode.
    EXPECT_EQ(pView->GetUtility().GetSmartDialState().nMode, SalesSmartDialState::modeShotClock);
    pView->OnCommand(CSalesView::ID_START_BREAK);
    EXPECT_EQ(m_messages, std::vector<std::string>{SalesShotClock::kBreaksUsed});

    // A new frame and view must not bring new breaks: the next request gives a second refusal, and
    // the box count stays at 3.
    delete FrameOf(pView);
    pView = Open();
    ASSERT_NE(pView, nullptr);
    pView->OnCommand(CSalesView::ID_START_BREAK);
    EXPECT_EQ(m_messages, std::vector<std::string>(2, SalesShotClock::kBreaksUsed));
    EXPECT_EQ(m_boxTexts.size(), 3u);

    // The first call shows the lunch box and the second is refused, so one box and one more
    // message come from this pair.
    pView->OnCommand(CSalesView::ID_START_LUNCH);
    pView->OnCommand(CSalesView::ID_START_LUNCH);
    EXPECT_EQ(m_boxTexts.back(), "Lunch Active 00:30:00");
    EXPECT_EQ(m_messages.back(), SalesShotClock::kLunchTaken);
}

TEST_F(SalesSmartDialTest, WithoutTheSmartDialerNoClockRunsAndTheEventDetailOpensFromTheToolbar)
{
    m_values.bUseSmartDial = false;
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    EXPECT_FALSE(FrameOf(pView)->IsSmartDialRunning());
    EXPECT_FALSE(pView->IsCommandEnabled(CSalesView::ID_START_BREAK));
    // A tick that arrives anyway must not put the dialer's counters into the title.
    FrameOf(pView)->OnTimer(CSalesFrame::kSmartDialTimer);
    EXPECT_EQ(Title(pView).find("P:"), std::string::npos);

    // The event is written after the window has opened, so one row in the grid proves that the
    // command reads the file afresh.
    WriteConfig("r JOHN 0,0,0,0,0,0,0,0,0,0,0,0,John Smith\r\ne 4 Fair,0,,,,,,,,0,0,0,0,0,0,0,,,,,,,0\r\n");
    std::vector<int> rows;
    m_answer = [&rows](QDialog& dialog) {
        if (auto* pGrid = dynamic_cast<CSalesExEventDialog*>(&dialog))
            rows.push_back(pGrid->GetList()->GetItemCount());
        return int(QDialog::Accepted);
    };
    pView->OnCommand(CSalesView::ID_EVENT_DETAIL);
    EXPECT_EQ(rows, std::vector<int>{1}) << "the grid reads the events the file has now";
}

TEST_F(SalesSmartDialTest, TheWindowsOtherCommandsLeaveTheClockAndTheBreaksAlone)
{
    m_values.bAllowSalesMassUpdate = true;
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    // A reference follows the live state, while nMode below is a copy from before the commands.
    const SalesSmartDialState& state = pView->GetUtility().GetSmartDialState();
    const int32_t nMode = state.nMode;
    for (int nId : {CSalesView::ID_FAX_SELECTED, CSalesView::ID_MASS_UPDATE, CSalesView::ID_PRINT_EVENT_DOC,
                    CSalesView::ID_SAVE_AS, CSalesView::ID_PRINT_SELECTED, CSalesView::ID_PRINT_BROWSER,
                    CSalesView::ID_EXPORT_CSV})
    {
        EXPECT_TRUE(pView->OnCommand(nId)) << nId;
        EXPECT_EQ(state.nBreaksToday, 0) << nId;
        EXPECT_EQ(state.nMode, nMode) << nId;
    }
    EXPECT_TRUE(m_boxTexts.empty());
    EXPECT_TRUE(m_messages.empty());
}
