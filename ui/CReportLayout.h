#pragma once

// a × b / c rounded to the nearest integer, halves away from zero, without overflow in between;
// the conversion the printers use for points to device units.
int MulDiv(int a, int b, int c);

// Where the lines of a report go on the page: margins in points, positions in device units.
// A line that would reach below the bottom margin starts a new page at the top margin.
class CReportLayout
{
public:
    enum LineFlags : unsigned
    {
        kCentre = 1,   // centred on the page width, measured from the left margin
        kBlank = 2,    // passed for blank lines; changes nothing
        kRight = 4,    // ends at the right margin
        kSameLine = 8, // the next line is drawn at the same height
    };

    struct LINE_PLACE
    {
        int x = 0;
        int y = 0;
        bool bNewPage = false; // the page must be ended and a new one started first
    };

    // The printable area in device units and the device's pixels per inch.
    void SetDevice(int nPageWidth, int nPageHeight, int nDpiX, int nDpiY);
    // Points; -1 keeps a margin. Moves to the top margin.
    void SetMargins(int nTop, int nBottom, int nLeft, int nRight);
    void SetLineSpacing(int nPoints) { m_nLineSpacing = nPoints; }
    // A new page starts at the top margin.
    void StartPage() { m_y = PointsToY(m_nTop); }
    // Places a line of the measured size and moves down past it unless kSameLine is set.
    LINE_PLACE PlaceLine(int nTextWidth, int nTextHeight, unsigned nFlags, int nIndentPoints);

    int GetY() const { return m_y; }
    int GetPageWidth() const { return m_nPageWidth; }
    int GetPageHeight() const { return m_nPageHeight; }
    int PointsToX(int nPoints) const { return MulDiv(nPoints, m_nDpiX, 72); }
    int PointsToY(int nPoints) const { return MulDiv(nPoints, m_nDpiY, 72); }

private:
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nDpiX = 72;
    int m_nDpiY = 72;
    int m_nTop = 0;
    int m_nBottom = 0;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nLineSpacing = 0;
    int m_y = 0;
};
