#include "ui/controls/CCutTextDelegate.h"
#include "ui/controls/CutCellText.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include <malloc.h>

namespace
{
// Paints one cell at (3, 2) of a larger image whose ground shows anything drawn outside the cell;
// the image has the screen's resolution unless one is given.
QImage PaintedCell(const QSize& cell, int nDpi, const std::function<void(QPainter&, const QRect&)>& paint)
{
    QImage image(cell + QSize(8, 6), QImage::Format_RGB32);
    if (nDpi)
    {
        image.setDotsPerMeterX(qRound(nDpi / 0.0254));
        image.setDotsPerMeterY(qRound(nDpi / 0.0254));
    }
    image.fill(Qt::magenta);
    QPainter painter(&image);
    paint(painter, QRect(QPoint(3, 2), cell));
    return image;
}
} // namespace

// Every text looks exactly as the painter's own single-line drawing of its cut shows it: texts
// that fit and texts cut with "...", right-to-left and combined characters, leading and trailing
// spaces, tabs and line breaks, a text of two lengths, soft hyphens (the metrics leave out the one
// a line ends with), an empty text in a cell too narrow even for it, a letter reaching
// left of its place in a cell too narrow for it; in the cells' font and after another one, and
// on a painter that lays out right to left.
TEST(CutTextDelegateTest, DrawsEachCellAsThePaintersOwnTextDrawingOfItsCut)
{
    const QString texts[] = {
        "cut0.wav",
        "Morning drive jingle with the long station name",
        "  leading and trailing  ",
        "AVAVAV To Wax fi ffl",
        "Rock & Roll",
        QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD and more words after it"),
        QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
        QString::fromUtf8("Cafe\u0301 Ae\u0301ro\u0300 na\u00EFve"),
        QString::fromUcs4(U"\U0001F3B5\U0001F3B5 notes \U0001F3B5"),
        "tab\there and\tthere",
        "one\ntwo\rthree",
        QString::fromUtf8("line\u2028separated"),
        QString("first length") + QChar(0x9c) + "second",
        QString::fromUtf8("Inter\u00ADnational\u00AD"),
        QString::fromUtf8("a\u00AD"),
        "",
        "W",
        "jjj",
    };
    QStandardItemModel model(1, 1);
    CCutTextDelegate delegate(nullptr, 40);
    QFont bold;
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(250, 250, 250));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 160));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // The cells' font on a painter that takes each text's direction from the text, as a view's
    // does; then, one thing changed at a time on the same delegate, another font, a device of twice
    // the resolution, a painter that lays out left to right, and one that lays out right to left.
    const int nDoubleDpi = 2 * QImage(1, 1, QImage::Format_RGB32).logicalDpiY();
    const struct
    {
        QFont font;
        Qt::LayoutDirection direction;
        int nDpi;
    } looks[] = {{QFont(), Qt::LayoutDirectionAuto, 0},
                 {bold, Qt::LayoutDirectionAuto, 0},
                 {bold, Qt::LayoutDirectionAuto, nDoubleDpi},
                 {bold, Qt::LeftToRight, nDoubleDpi},
                 {QFont(), Qt::RightToLeft, 0}};
    for (const auto& look : looks)
    {
        const QFont& font = look.font;
        const QFontMetrics metrics(font);
        for (const QString& text : texts)
        {
            model.setData(model.index(0, 0), text);
            // Also the widths at which the whole text just does not fit and just fits.
            const int nExtent = metrics.horizontalAdvance(text);
            for (const int nWidth : {3, 12, 60, 140, 600, nExtent + 4, nExtent + 5})
            {
                for (const bool bSelected : {false, true})
                {
                    SCOPED_TRACE(text.toStdString() + " in " + std::to_string(nWidth) + (bSelected ? " selected" : "") +
                                 (font.bold() ? " bold" : "") +
                                 (look.direction == Qt::RightToLeft  ? " right to left"
                                  : look.direction == Qt::LeftToRight ? " left to right"
                                                                      : "") +
                                 (look.nDpi ? " at " + std::to_string(look.nDpi) + " dpi" : ""));
                    const QSize cell(nWidth, metrics.height() + 2);
                    const QImage drawn = PaintedCell(cell, look.nDpi, [&](QPainter& painter, const QRect& rcCell) {
                        painter.setLayoutDirection(look.direction);
                        QStyleOptionViewItem option;
                        option.rect = rcCell;
                        option.font = font;
                        option.fontMetrics = metrics;
                        option.palette = palette;
                        option.state =
                            QStyle::State_Enabled | (bSelected ? QStyle::State_Selected : QStyle::State_None);
                        delegate.paint(&painter, option, model.index(0, 0));
                    });
                    const QImage expected = PaintedCell(cell, look.nDpi, [&](QPainter& painter, const QRect& rcCell) {
                        painter.setLayoutDirection(look.direction);
                        painter.fillRect(rcCell, bSelected ? palette.highlight() : palette.base());
                        painter.setPen(bSelected ? palette.highlightedText().color() : palette.text().color());
                        painter.setFont(font);
                        painter.setClipRect(rcCell);
                        // Measured in the font as it is drawn on the painter's device.
                        const QFontMetrics drawnMetrics(font, painter.device());
                        const QString shown = CutCellText(LeftCharacters(text, 40), nWidth, [&](const QString& s) {
                            return drawnMetrics.horizontalAdvance(s);
                        });
                        painter.drawText(rcCell.adjusted(2, 0, 0, 0),
                                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
                    });
                    EXPECT_EQ(drawn, expected);
                }
            }
        }
    }
}

// The lines a list keeps laid out for its next paint take a bounded share of memory however long
// its texts, and none once the list is gone.
TEST(CutTextDelegateTest, KeepsItsTextsLaidOutInBoundedMemory)
{
    QStandardItemModel model(1, 1);
    QImage image(4000, 30, QImage::Format_RGB32);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled;
    const QString words = "Morning drive jingle with the long station name, read over the bed of the top of the hour ";
    auto heap = [] { return static_cast<double>(mallinfo2().uordblks); };
    const double before = heap();
    auto* pDelegate = new CCutTextDelegate(nullptr, 255);
    QPainter painter(&image);
    for (int nCell = 0; nCell < 4096; ++nCell)
    {
        model.setData(model.index(0, 0), (QString::number(nCell) + " " + words.repeated(3)).left(255));
        pDelegate->paint(&painter, option, model.index(0, 0));
    }
    EXPECT_LT(heap() - before, 16e6);
    delete pDelegate;
    EXPECT_LT(heap() - before, 1e6);
}
