/*
 * Prints a report line by line and breaks pages as it goes. OpenPrinter comes first, then
 * StartDoc, the font sets and margins, StartPage, the lines, and EndDoc or Abort. StartDoc gives
 * the layout the printer's size and resolution, with which fonts and margins are converted from
 * points, so these are set after it. An active painter marks an open document, and the calls that
 * draw or change pages test for it.
 */
#include "ui/CTextReportPrinter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
constexpr int kMaxFaceLength = 31;

bool ShowPrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

QFont MakeFont(const std::string& faceName, int nPixels, bool bBold)
{
    QFont font(QString::fromStdString(faceName.substr(0, kMaxFaceLength)));
    // Qt wants a pixel size above zero, so a size that rounds to 0 becomes 1.
    font.setPixelSize(std::max(nPixels, 1));
    font.setWeight(bBold ? QFont::Bold : QFont::Normal);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}
} // namespace

CTextReportPrinter::CTextReportPrinter() : m_printDialog(&ShowPrintDialog) {}

CTextReportPrinter::~CTextReportPrinter()
{
    // A painter has to end while the printer it draws on still exists; doing it here makes that
    // independent of the order of the members.
    if (m_pPainter && m_pPainter->isActive())
        m_pPainter->end();
}

int CTextReportPrinter::OpenPrinter(const char* printerName)
{
    if (!printerName)
    {
        // Kept in a local until the dialog is accepted, so a cancel leaves an earlier printer in
        // place.
        auto pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!m_printDialog || !m_printDialog(*pPrinter))
            return -1;
        m_pPrinter = std::move(pPrinter);
        return 0;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromUtf8(printerName));
    if (info.isNull())
        return -1;
    m_pPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    return m_pPrinter->isValid() ? 0 : -1;
}

int CTextReportPrinter::StartDoc()
{
    if (!m_pPrinter)
        return -1;
    m_pPrinter->setDocName(QApplication::applicationDisplayName());
    m_pPainter = std::make_unique<QPainter>();
    // After a failed begin() the painter object remains but is inactive, which is why the other
    // methods test isActive() as well as the pointer.
    if (!m_pPainter->begin(m_pPrinter.get()))
        return -1;
    m_layout.SetDevice(m_pPrinter->width(), m_pPrinter->height(), m_pPrinter->logicalDpiX(),
                       m_pPrinter->logicalDpiY());
    m_nPagesStarted = 0;
    return 0;
}

int CTextReportPrinter::AddFontSet(const std::string& faceName, int nBodyPoints, int nHeadingPoints)
{
    if (m_nFontSets >= kMaxFontSets)
        return -1;
    // At 600 dots per inch 10 points become 83 pixels.
    const int body = m_layout.PointsToY(nBodyPoints);
    const int heading = m_layout.PointsToY(nHeadingPoints);
    auto& set = m_fonts[static_cast<size_t>(m_nFontSets)];
    set[kBodyNormal] = MakeFont(faceName, body, false);
    set[kBodyBold] = MakeFont(faceName, body, true);
    set[kHeadingNormal] = MakeFont(faceName, heading, false);
    set[kHeadingBold] = MakeFont(faceName, heading, true);
    // The newest set's normal body font becomes the one PrintLine measures and draws with.
    m_selectedFont = set[kBodyNormal];
    return m_nFontSets++;
}

void CTextReportPrinter::SetMargins(int nTop, int nBottom, int nLeft, int nRight)
{
    m_layout.SetMargins(nTop, nBottom, nLeft, nRight);
}

int CTextReportPrinter::StartPage()
{
    // The layout goes back to the top only once the page has started; on failure its height stays
    // as it was.
    if (!BeginPage())
        return -1;
    m_layout.StartPage();
    return 0;
}

bool CTextReportPrinter::BeginPage()
{
    if (!m_pPainter || !m_pPainter->isActive())
        return false;
    // The document's first page is open from StartDoc on; every later one is asked for.
    if (m_nPagesStarted > 0 && !m_pPrinter->newPage())
        return false;
    ++m_nPagesStarted;
    return true;
}

void CTextReportPrinter::PrintLine(int /*nFontSet*/, const std::string& text, unsigned nFlags, int nIndentPoints)
{
    if (!m_pPainter || !m_pPainter->isActive())
        return;
    const QString line = QString::fromStdString(text);
    const QFontMetrics metrics(m_selectedFont, m_pPrinter.get());
    // The width matters only for the horizontal place. The height comes from the font, so an empty
    // line still moves the report down by a full line.
    const int width = metrics.horizontalAdvance(line.isEmpty() ? QStringLiteral("A") : line);
    const CReportLayout::LINE_PLACE place = m_layout.PlaceLine(width, metrics.height(), nFlags, nIndentPoints);
    if (place.bNewPage)
    {
        // The layout has moved to the top margin already.
        EndPage();
        // BeginPage and not StartPage: PlaceLine has already moved the height past this line, and
        // resetting it would put the next line on top of this one.
        BeginPage();
    }
    m_pPainter->setFont(m_selectedFont);
    // drawText takes the baseline at a point, while the layout gives the top of the line, so the
    // ascent is added.
    m_pPainter->drawText(QPoint(place.x, place.y + metrics.ascent()), line);
}

int CTextReportPrinter::EndPage()
{
    // The page ends when the next one is started or the document ends.
    return m_pPainter && m_pPainter->isActive() ? 0 : -1;
}

void CTextReportPrinter::Abort()
{
    // The printer is aborted before the painter ends, because ending the painter first would
    // complete the document.
    if (m_pPrinter)
        m_pPrinter->abort();
    if (m_pPainter && m_pPainter->isActive())
        m_pPainter->end();
    m_pPainter.reset();
}

int CTextReportPrinter::EndDoc()
{
    if (!m_pPainter || !m_pPainter->isActive())
        return -1;
    const bool bEnded = m_pPainter->end();
    // With the painter gone, a second EndDoc returns -1 and a new document needs StartDoc again.
    m_pPainter.reset();
    return bEnded ? 0 : -1;
}
