/*
 * Turns a position and a maximum into painted progress, either as a filled and a remaining
 * rectangle or as a count of blocks. Create must succeed first, because stepping, resetting and
 * painting the bar do nothing until both brushes and the window are marked as created. SetProgress
 * and StepBlocks store the new state and the mode, then call repaint, and paintEvent picks the
 * painter for that mode. Both run forward only and stop when full, so Reset has to come before a
 * second run.
 */
#include "ui/controls/CProgress.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace
{
constexpr int kContinuous = 1;
constexpr int kBlocks = 0;
} // namespace

CProgress::CProgress() : QFrame(nullptr) {}

bool CProgress::Create(QWidget* pParent, int x, int y, int nWidth, int nHeight, bool bBorder, bool bPercentage,
                       COLORREF crBar, COLORREF crBack)
{
    if (m_bWindowCreated)
        return false;
    // These values stand in until the frame is set; the client rectangle is read again after show,
    // when the border has taken its share.
    m_rcClient = m_rcRest = QRect(0, 0, nWidth, nHeight);
    m_rcFilled = QRect();
    m_bPercentWanted = m_bPercentShown = bPercentage;
    if (!SetBarColor(crBar) || !SetBackColor(crBack))
        return false;

    setParent(pParent);
    if (bBorder)
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setGeometry(x, y, nWidth, nHeight);
    m_nTextHeight = QFontMetrics(font()).height();
    show();
    m_rcClient = ClientRect();
    if (m_bPercentShown)
    {
        m_nTextX = m_rcClient.width() / 2;
        m_nTextY = (m_rcClient.height() - m_nTextHeight) / 2;
    }
    m_bWindowCreated = true;
    return true;
}

bool CProgress::SetBarColor(COLORREF crBar)
{
    m_crBar = crBar;
    // The fill colour is fixed by the first call. A later call changes only m_crBar, which colours
    // the percentage text over the unfilled part.
    if (!m_bBarBrushCreated)
    {
        m_crBarBrush = crBar;
        m_bBarBrushCreated = true;
    }
    return true;
}

bool CProgress::SetBackColor(COLORREF crBack)
{
    m_crBack = crBack;
    if (!m_bBackBrushCreated)
    {
        m_crBackBrush = crBack;
        m_bBackBrushCreated = true;
    }
    return true;
}

void CProgress::SetProgress(std::int64_t nPos, std::int64_t nMax)
{
    // Once 100 percent has been reached, further calls are ignored until Reset.
    if (!IsReady() || nPos > nMax || nMax == 0 || m_nLastPercent >= 100)
        return;
    m_nMode = kContinuous;
    m_rcClient = ClientRect();
    m_rcFilled = m_rcClient;
    // At a width of 200, position 30 of 120 fills 50 pixels and gives 25 percent.
    m_rcFilled.setWidth(static_cast<int>(m_rcClient.width() * nPos / nMax));
    m_rcRest = m_rcClient;
    m_rcRest.setLeft(m_rcFilled.left() + m_rcFilled.width());
    m_nPercent = static_cast<int>(nPos * 100 / nMax);
    // Only a rise by a whole percent repaints, so many small steps cost no extra painting.
    if (m_nPercent > m_nLastPercent)
    {
        m_nLastPercent = m_nPercent;
        repaint();
    }
}

void CProgress::ComputeBlockGeometry()
{
    const int nWidth = m_rcClient.width();
    // A width of 204 with 10 blocks gives a pitch of 20, a gap of 4, blocks of 16 and a margin of
    // 2, which shares out the rounding remainder.
    m_nBlockPitch = nWidth / m_nBlocks;
    m_nGap = std::max(1, m_nBlockPitch / 5);
    m_nBlockWidth = m_nBlockPitch - m_nGap;
    m_nMargin = (nWidth - (m_nGap + m_nBlockWidth) * m_nBlocks) / 2;
}

QRect CProgress::BlockRect(int nBlock) const
{
    // The gap comes before its block: with the numbers above, block 0 covers pixels 6 to 21.
    // QRect's corner points are inclusive, hence the -1.
    const int left = nBlock * m_nBlockPitch + m_nGap + m_nMargin;
    return QRect(QPoint(left, 2), QPoint(left + m_nBlockWidth - 1, m_rcClient.height() - 2 - 1));
}

void CProgress::StepBlocks(std::int64_t nPos, std::int64_t nMax, int nBlocks)
{
    if (!IsReady() || nPos > nMax || nMax == 0 || nBlocks <= 0 || m_nBlocksDrawn >= nBlocks)
        return;
    m_nMode = kBlocks;
    m_nBlocks = nBlocks;
    if (m_nBlocksDrawn == 0)
    {
        m_rcClient = m_rcRest = ClientRect();
        ComputeBlockGeometry();
    }
    // The threshold counts from the last accepted position. With a maximum of 100 and 10 blocks, a
    // jump from 0 to 35 adds one block, and the next needs 45.
    if (nPos < m_nLastPos + nMax / nBlocks)
        return;
    m_nLastPos = nPos;
    ++m_nBlocksDrawn; // one block per call
    repaint();
}

void CProgress::Reset()
{
    if (!IsReady())
        return;
    m_nBlocksDrawn = 0;
    m_nLastPos = 0;
    m_nLastPercent = 0;
    m_nPercent = 0;
    // The window shows the background alone until the next step, also when it is repainted.
    m_rcFilled = QRect();
    m_rcRest = ClientRect();
    repaint();
}

void CProgress::paintEvent(QPaintEvent* pEvent)
{
    QFrame::paintEvent(pEvent); // the border
    if (!IsReady())
        return;
    QPainter painter(this);
    // The stored rectangles start at 0,0 inside the border, so the painter's origin is moved
    // there.
    painter.translate(contentsRect().topLeft());
    painter.setClipRect(ClientRect());
    if (m_nMode == kContinuous)
        PaintContinuous(painter);
    else
        PaintBlocks(painter);
}

void CProgress::PaintContinuous(QPainter& painter)
{
    painter.fillRect(m_rcFilled, ToQColor(m_crBarBrush));
    painter.fillRect(m_rcRest, ToQColor(m_crBackBrush));
    if (!m_bPercentShown || m_nPercent == 0)
        return;
    // The percentage reads in inverse colours over the bar.
    DrawPercentText(painter, m_rcFilled, m_crBack);
    DrawPercentText(painter, m_rcRest, m_crBar);
}

void CProgress::DrawPercentText(QPainter& painter, const QRect& rcClip, COLORREF crText)
{
    if (rcClip.isEmpty())
        return;
    const QString strText = QString::asprintf("%d%%", m_nPercent);
    painter.save();
    painter.setClipRect(rcClip, Qt::IntersectClip);
    painter.setPen(ToQColor(crText));
    // The text rectangle is twice the client width and centred on m_nTextX, so both clipped passes
    // place the glyphs identically and meet at the bar's edge.
    const int nHalf = m_rcClient.width();
    painter.drawText(QRect(m_nTextX - nHalf, m_nTextY, 2 * nHalf, m_nTextHeight), Qt::AlignHCenter | Qt::AlignTop,
                     strText);
    painter.restore();
}

void CProgress::PaintBlocks(QPainter& painter)
{
    painter.fillRect(ClientRect(), ToQColor(m_crBackBrush));
    if (m_nBlocks <= 0)
        return;
    ComputeBlockGeometry();
    for (int i = 0; i < m_nBlocksDrawn; ++i)
        painter.fillRect(BlockRect(i), ToQColor(m_crBarBrush));
}

void CProgress::resizeEvent(QResizeEvent* pEvent)
{
    QFrame::resizeEvent(pEvent);
    if (m_nMode != kContinuous)
        return;
    m_nTextHeight = QFontMetrics(font()).height();
    m_rcClient = ClientRect();
    m_rcFilled = m_rcClient;
    // Position and maximum are not kept, so the bar is rebuilt from the whole percent.
    m_rcFilled.setWidth(m_rcClient.width() * m_nPercent / 100);
    m_rcRest = m_rcClient;
    m_rcRest.setLeft(m_rcFilled.width());
    // A window too low for the font hides the text; m_bPercentWanted remembers the request, so it
    // returns when the height does.
    m_bPercentShown = m_bPercentWanted && m_rcClient.height() >= m_nTextHeight;
    if (m_bPercentShown)
    {
        m_nTextX = m_rcClient.width() / 2;
        m_nTextY = (m_rcClient.height() - m_nTextHeight) / 2;
    }
}
