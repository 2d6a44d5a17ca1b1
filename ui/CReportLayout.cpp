/*
 * Works out where the lines of a report go, by arithmetic alone and without a printer. SetDevice
 * comes before the margins and lines, because points are converted with its resolution. PlaceLine
 * then moves a running height down the page and reports when a new page is due.
 */
#include "ui/CReportLayout.h"

#include <cstdint>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    // The rounding works on magnitudes and the sign is put back last: for -5 × 1 / 2, (5 + 1) / 2
    // is 3, so the result is -3.
    const bool bNegative = (product < 0) != (c < 0);
    const int64_t magnitude = product < 0 ? -product : product;
    const int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
    const int64_t rounded = (magnitude + divisor / 2) / divisor;
    return static_cast<int>(bNegative ? -rounded : rounded);
}

void CReportLayout::SetDevice(int nPageWidth, int nPageHeight, int nDpiX, int nDpiY)
{
    m_nPageWidth = nPageWidth;
    m_nPageHeight = nPageHeight;
    m_nDpiX = nDpiX;
    m_nDpiY = nDpiY;
}

void CReportLayout::SetMargins(int nTop, int nBottom, int nLeft, int nRight)
{
    if (nTop != -1)
        m_nTop = nTop;
    if (nBottom != -1)
        m_nBottom = nBottom;
    if (nLeft != -1)
        m_nLeft = nLeft;
    if (nRight != -1)
        m_nRight = nRight;
    StartPage();
}

CReportLayout::LINE_PLACE CReportLayout::PlaceLine(int nTextWidth, int nTextHeight, unsigned nFlags,
                                                   int nIndentPoints)
{
    const int left = PointsToX(m_nLeft);
    const int usableWidth = m_nPageWidth - left - PointsToX(m_nRight);
    const int spacing = PointsToY(m_nLineSpacing);

    LINE_PLACE place;
    place.x = left;
    if (nFlags & kCentre)
        place.x += m_nPageWidth / 2 - nTextWidth / 2;
    if (nFlags & kRight)
        place.x += usableWidth - nTextWidth;
    place.x += PointsToX(nIndentPoints);

    // A line ending exactly at the margin still fits. After the move to the top there is no second
    // test, so a line taller than the page is placed all the same.
    if (m_y + nTextHeight + spacing > m_nPageHeight - PointsToY(m_nBottom))
    {
        place.bNewPage = true;
        StartPage();
    }
    place.y = m_y;
    if (!(nFlags & kSameLine))
        m_y += spacing + nTextHeight;
    return place;
}
