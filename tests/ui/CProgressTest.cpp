/*
 * Checks a progress window by counting its paint events and by reading the pixels it leaves. The
 * fixture's Create shows the window and lets the first paints pass before the counter is attached,
 * so a test counts just what its own calls cause. Tests that look for text set m_nFilledTo to the
 * bar's expected right edge before calling TextPixels.
 */
#include "ui/controls/CProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

namespace
{
constexpr COLORREF kBar = RGB(0, 0, 200);
constexpr COLORREF kBack = RGB(255, 255, 255);

class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        // Counts paint events, not calls to the window. Returning false below passes the event on,
        // so the window still draws itself.
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
    int m_nPaints = 0;
};

class CProgressTest : public ::testing::Test
{
protected:
    void Create(int nWidth, int nHeight, bool bPercentage)
    {
        m_parent.resize(400, 100);
        m_parent.show();
        ASSERT_TRUE(m_progress.Create(&m_parent, 10, 10, nWidth, nHeight, false, bPercentage, kBar, kBack));
        // The paints from showing the window are handled here, before the filter goes on;
        // otherwise the counts would not start from 0.
        QApplication::processEvents();
        m_progress.installEventFilter(&m_counter);
    }

    // Pixels of the row through the middle of the window that are neither bar nor background:
    // the percentage's letters and their edges.
    int TextPixels(int nFrom, int nTo)
    {
        const QImage image = m_progress.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = nFrom; x < nTo; ++x)
            {
                const COLORREF c = FromQColor(image.pixelColor(x, y));
                // The expected colour changes at the bar's edge, so letters in the background
                // colour count as text over the bar. With m_nFilledTo at 120, a white pixel counts
                // at x 100 but not at x 130.
                const COLORREF expected = x < m_nFilledTo ? kBar : kBack;
                n += c != expected;
            }
        return n;
    }

    // Declared before m_progress and so destroyed after it. The other way round, the parent would
    // try to delete a child that is a member and not on the heap.
    QWidget m_parent;
    CProgress m_progress;
    PaintCounter m_counter;
    int m_nFilledTo = 0;
};
} // namespace

TEST_F(CProgressTest, PaintsOncePerNewPercentAndNothingAfterTheEndUntilReset)
{
    // The counts are read without running the event loop, so a new percentage has to be painted
    // within the call itself. 109 of 1000 is 10.9 % and is cut to 10; a maximum of 0 is ignored.
    // Once 100 % is reached, lower values do nothing until Reset, which paints once itself.
    Create(200, 30, true);
    m_progress.SetProgress(10, 100);
    EXPECT_EQ(m_counter.m_nPaints, 1);
    m_progress.SetProgress(10, 100);
    m_progress.SetProgress(109, 1000); // still 10 %
    m_progress.SetProgress(101, 100);  // beyond the maximum
    m_progress.SetProgress(5, 0);
    EXPECT_EQ(m_counter.m_nPaints, 1);
    m_progress.SetProgress(60, 100);
    EXPECT_EQ(m_counter.m_nPaints, 2);
    m_progress.SetProgress(100, 100);
    EXPECT_EQ(m_counter.m_nPaints, 3);
    m_progress.SetProgress(20, 100);
    EXPECT_EQ(m_counter.m_nPaints, 3);

    m_progress.Reset();
    EXPECT_EQ(m_counter.m_nPaints, 4);
    m_progress.SetProgress(20, 100);
    EXPECT_EQ(m_counter.m_nPaints, 5);
}

TEST_F(CProgressTest, PercentageReadsInInverseColoursOverTheBar)
{
    Create(200, 30, true);
    m_progress.SetProgress(60, 100);
    // 60 % of the 200 pixel width.
    m_nFilledTo = 120;
    EXPECT_GT(TextPixels(80, 120), 0); // "60%" is centred at x 100, over the bar
    EXPECT_EQ(TextPixels(0, 60), 0);
    EXPECT_EQ(TextPixels(140, 200), 0);

    m_progress.Reset();
    m_nFilledTo = 0;
    EXPECT_EQ(TextPixels(0, 200), 0);
}

TEST_F(CProgressTest, WindowTooLowForItsFontHidesThePercentage)
{
    Create(200, 30, true);
    // Four pixels are too low for the text, but the bar is still drawn. Growing back to 30 brings
    // the percentage back without another SetProgress.
    m_progress.resize(200, 4);
    QApplication::processEvents();
    m_progress.SetProgress(50, 100);
    m_nFilledTo = 100;
    EXPECT_EQ(TextPixels(0, 200), 0);

    m_progress.resize(200, 30);
    QApplication::processEvents();
    EXPECT_GT(TextPixels(0, 200), 0);
}

TEST_F(CProgressTest, BlocksStepOneAtATimeOnceTheirShareIsReached)
{
    Create(100, 20, false);
    const QColor bar = ToQColor(kBar);
    // Five blocks over 100 pixels give a pitch of 20, so block 1 is sampled at x 30, its centre.
    // Grabbing renders through a paint event too, which is why the paint count is read before the
    // first grab.
    auto blockShown = [&](int nBlock) { return m_progress.grab().toImage().pixelColor(nBlock * 20 + 10, 10) == bar; };

    m_progress.StepBlocks(0, 100, 5);
    // One block of five stands for 20 %, so 19 of 100 draws nothing and 20 draws the first.
    m_progress.StepBlocks(19, 100, 5);
    EXPECT_EQ(m_counter.m_nPaints, 0);
    EXPECT_FALSE(blockShown(0));

    m_progress.StepBlocks(20, 100, 5);
    EXPECT_TRUE(blockShown(0));
    EXPECT_FALSE(blockShown(1));
    // Far ahead still draws one block per call.
    m_progress.StepBlocks(100, 100, 5);
    EXPECT_TRUE(blockShown(1));
    EXPECT_FALSE(blockShown(2));
    // Gaps of a fifth of the pitch stay background.
    EXPECT_EQ(m_progress.grab().toImage().pixelColor(21, 10), ToQColor(kBack));
}

TEST(CProgressCreateTest, CreatesOnce)
{
    QWidget parent;
    CProgress progress;
    EXPECT_TRUE(progress.Create(&parent, 0, 0, 50, 10, true, false, kBar, kBack));
    // The second call must report failure and leave the existing window in place.
    EXPECT_FALSE(progress.Create(&parent, 0, 0, 50, 10, true, false, kBar, kBack));
    EXPECT_EQ(progress.geometry(), QRect(0, 0, 50, 10));
}
