/*
 * Prints one text over as many pages as it needs, breaking it by measured height. For each page
 * PrintText asks FitCharactersOnPage how many of the remaining characters fit, draws those and
 * moves on by that count. ShowPrintDialog sets up the same printer object that PrintText later
 * draws on.
 */
#include "ui/CGenericPrint.h"

#include "ui/CReportLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace
{
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

bool RunPrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

int FitCharactersOnPage(int nLeft, int nPageHeight, const std::function<int(int nCount)>& heightOf)
{
    if (nLeft <= 1)
        return 1;
    // Gallop up to the first run that no longer fits, then bisect between the last two runs.
    int fits = 1;
    // With 100 characters left and room for 37, the gallop accepts 2, 4, 8, 16 and 32 and fails at
    // 64. The bisection then tries 48, 40, 36, 38 and 37, and 37 is returned.
    int step = 1;
    // One past the end counts as too long, so when the whole rest fits the bounds are adjacent and
    // the bisection does not run.
    int tooLong = nLeft + 1;
    while (fits < nLeft)
    {
        const int next = std::min(fits + step, nLeft);
        if (heightOf(next) >= nPageHeight)
        {
            tooLong = next;
            break;
        }
        fits = next;
        step *= 2;
    }
    while (tooLong - fits > 1)
    {
        const int mid = fits + (tooLong - fits) / 2;
        if (heightOf(mid) < nPageHeight)
            fits = mid;
        else
            tooLong = mid;
    }
    return fits;
}

CGenericPrint::CGenericPrint() : m_pPrinter(std::make_unique<QPrinter>()), m_printDialog(&RunPrintDialog) {}

CGenericPrint::~CGenericPrint() = default;

bool CGenericPrint::ShowPrintDialog()
{
    return m_printDialog && m_printDialog(*m_pPrinter);
}

void CGenericPrint::PrintText(const std::string& text, int nLength)
{
    m_nPagesPrinted = 0;
    // The length counts bytes before the conversion, while the positions below count characters of
    // the QString. A negative length is taken as 0.
    const QString all = QString::fromStdString(text.substr(0, static_cast<size_t>(std::max(nLength, 0))));
    // A document always has a page here, so a text without characters starts none.
    if (all.isEmpty())
        return;

    QPrinter& printer = *m_pPrinter;
    printer.setDocName(QApplication::applicationDisplayName());
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QFont font("Courier New");
    // At 600 dots per inch 10 × 600 / 72 is 83.3, so the font is 83 pixels high.
    font.setPixelSize(std::max(MulDiv(10, printer.logicalDpiY(), 72), 1));
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::OpaqueMode);
    const QFontMetrics metrics(font, &printer);
    const QRect page(0, 0, printer.width(), printer.height());

    int position = 0;
    while (position < all.size())
    {
        if (m_nPagesPrinted > 0 && !printer.newPage())
        {
            // The rest of the text is dropped with the document.
            printer.abort();
            painter.end();
            return;
        }
        const int left = static_cast<int>(all.size()) - position;
        // Measured with the same rectangle and flags as the drawing below, or the page breaks
        // would not match what is drawn.
        const int count = FitCharactersOnPage(left, page.height(), [&](int n)
                                              { return metrics.boundingRect(page, kTextFlags, all.mid(position, n)).height(); });
        painter.drawText(page, kTextFlags | Qt::TextDontClip, all.mid(position, count));
        position += count;
        ++m_nPagesPrinted;
    }
    painter.end();
}
