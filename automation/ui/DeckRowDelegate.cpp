/*
 * Paints deck table cells from a layout made for the whole row. For each cell, paint asks LayoutOf
 * for the row, which fetches style and texts from the deck, measures them and lets LayoutDeckRow
 * join and cut them into runs. The cell then draws its slice of the run that covers it. The last
 * row laid out is kept in m_row and shared by its cells, until another row is asked for or the
 * viewport gets a new paint event.
 */
#include "automation/ui/DeckRowDelegate.h"

#include "automation/deck/CMallowbyView.h"
#include "ui/ColorRef.h"

#include <QEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QAbstractItemView>
#include <QPainter>
#include <QPen>
#include <QTableView>

#include <algorithm>

namespace
{
bool IsEmptyCell(const QString& text)
{
    return text.isEmpty() || text == QStringLiteral(" ");
}

// The four system colour constants follow the widget's palette, so a changed theme shows up here;
// other values are converted as plain colours.
QColor ColorOf(COLORREF c, const QPalette& palette)
{
    switch (c)
    {
    case kColorWindow: return palette.color(QPalette::Base);
    case kColorWindowText: return palette.color(QPalette::Text);
    case kColorHighlight: return palette.color(QPalette::Highlight);
    case kColorHighlightText: return palette.color(QPalette::HighlightedText);
    default: return ToQColor(c);
    }
}
} // namespace

std::vector<DECK_TEXT_RUN> LayoutDeckRow(const QStringList& texts, const std::vector<int>& widths, bool bOverflow,
                                         const TextExtent& extent, const TextExtent& boldExtent,
                                         const std::vector<bool>& bold)
{
    std::vector<DECK_TEXT_RUN> runs;
    // Surplus texts or widths are ignored, so the shorter list sets the number of positions.
    const int nCount = static_cast<int>(std::min<size_t>(static_cast<size_t>(texts.size()), widths.size()));
    for (int p = 0; p < nCount; ++p)
    {
        const TextExtent& measure = p < static_cast<int>(bold.size()) && bold[static_cast<size_t>(p)] ? boldExtent : extent;
        const QString& text = texts[p];
        int nWidth = widths[static_cast<size_t>(p)];
        int nLast = p;
        // With widths 40, 60, 50, 30, 30 and a text 80 wide in position 0, 80 >= 36 lets it take
        // empty position 1. The width is now 100, and 80 >= 96 fails, so the run is 0 to 1. The 4
        // keeps some room free beside the text.
        if (bOverflow)
            while (measure(text) >= nWidth - 4 && nLast + 1 < nCount - 2 && IsEmptyCell(texts[nLast + 1]))
                nWidth += widths[static_cast<size_t>(++nLast)];
        runs.push_back({p, nLast, CutCellText(text, nWidth, measure)});
        // Skips the cells the run took over, so they get no run of their own; the loop's ++p moves
        // on to the next free one.
        p = nLast;
    }
    return runs;
}

DeckRowDelegate::DeckRowDelegate(CMallowbyView& deck, QTableView* pTable)
    : QStyledItemDelegate(pTable), m_deck(deck), m_pTable(pTable)
{
    // Paint events go to the viewport, not to the table itself, so the filter has to sit there.
    pTable->viewport()->installEventFilter(this);
}

// Texts and column widths are not part of the check in LayoutOf, so a layout kept from an earlier
// paint could show old contents. Line -1 matches no row and forces a new layout; the event itself
// is passed on.
bool DeckRowDelegate::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Paint)
        m_row.nLine = -1;
    return QStyledItemDelegate::eventFilter(pWatched, pEvent);
}

QFont DeckRowDelegate::WeightedFont(bool bBold) const
{
    QFont font = m_pTable->font();
    const int nWeight = bBold ? 600 : 400;
    // The table font's own weight is a lower limit: a 700 font stays 700 for both kinds, and a 300
    // font becomes 400 or 600.
    font.setWeight(static_cast<QFont::Weight>(std::max(static_cast<int>(font.weight()), nWeight)));
    return font;
}

// The returned reference points at m_row, so it holds only until the next call for another row or
// selection state.
const DeckRowDelegate::ROW_LAYOUT& DeckRowDelegate::LayoutOf(int nLine, bool bSelected, int nColumns) const
{
    if (m_row.nLine == nLine && m_row.bSelected == bSelected && static_cast<int>(m_row.widths.size()) == nColumns)
        return m_row;
    // The whole row is laid out for every cell, so a text running over its neighbours is drawn
    // the same whichever cell is painted first.
    m_row = ROW_LAYOUT{};
    m_row.nLine = nLine;
    m_row.bSelected = bSelected;
    m_row.style = m_deck.GetRowStyle(nLine, bSelected);
    QStringList texts;
    for (int p = 0; p < nColumns; ++p)
    {
        texts << QString::fromStdString(m_deck.GetCellText(nLine, p));
        m_row.widths.push_back(m_pTable->columnWidth(p));
        m_row.bold.push_back(p < DECK_ROW_STYLE::kPositions && m_row.style.bBold[static_cast<size_t>(p)]);
    }
    // Measured with the same two fonts that paint draws with; otherwise the cuts would not match
    // the drawn text.
    const QFontMetrics normalMetrics(WeightedFont(false));
    const QFontMetrics heavyMetrics(WeightedFont(true));
    m_row.runs = LayoutDeckRow(
        texts, m_row.widths, m_deck.m_bColumnOverflow, [&](const QString& s) { return normalMetrics.horizontalAdvance(s); },
        [&](const QString& s) { return heavyMetrics.horizontalAdvance(s); }, m_row.bold);
    return m_row;
}

void DeckRowDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int nLine = index.row();
    // A model row beyond the deck's last line has nothing to draw, and the deck is not asked about
    // it.
    if (nLine >= m_deck.Playlist().GetLineCount())
        return;
    const bool bSelected = (option.state & QStyle::State_Selected) != 0;
    const ROW_LAYOUT& row = LayoutOf(nLine, bSelected, index.model()->columnCount());
    const QPalette& palette = option.palette;
    pPainter->save();
    pPainter->fillRect(option.rect, ColorOf(row.style.crBack, palette));
    const QFont normal = WeightedFont(false);
    const QFont heavy = WeightedFont(true);
    const int nColumn = index.column();
    for (const DECK_TEXT_RUN& run : row.runs)
    {
        if (nColumn < run.nFirst || nColumn > run.nLast)
            continue;
        // Finds where the run starts, which may be left of this cell. For column 2 at x 100 in a
        // run from 1 to 2 with widths 60 and 50, nLeft is 40 and nRight 150.
        int nLeft = option.rect.left();
        for (int p = nColumn; p > run.nFirst; --p)
            nLeft -= row.widths[static_cast<size_t>(p - 1)];
        int nRight = nLeft;
        for (int p = run.nFirst; p <= run.nLast; ++p)
            nRight += row.widths[static_cast<size_t>(p)];
        const auto nFirst = static_cast<size_t>(run.nFirst);
        // Weight and colour come from the run's first position, also where the text crosses its
        // neighbours.
        pPainter->setFont(row.bold[nFirst] ? heavy : normal);
        pPainter->setPen(ColorOf(nFirst < row.style.crText.size() ? row.style.crText[nFirst] : kColorWindowText, palette));
        // Each cell of a run draws the whole text at the same place; the clip leaves just its own
        // slice, so the slices join up.
        pPainter->setClipRect(option.rect);
        const QRect textRect(nLeft + 2, option.rect.top() + 1, std::max(0, nRight - 4 - nLeft - 2),
                             option.rect.height() - 1);
        pPainter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, run.text);
    }
    if (IsFocusedRow(option, nLine))
        DrawFocusFramePart(pPainter, option, nColumn == 0, nColumn == index.model()->columnCount() - 1);
    pPainter->restore();
}

bool DeckRowDelegate::IsFocusedRow(const QStyleOptionViewItem& option, int nLine)
{
    // The keyboard's row: the view's current row while the view has the focus.
    const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget);
    return pView && pView->hasFocus() && pView->currentIndex().isValid() && pView->currentIndex().row() == nLine;
}

void DeckRowDelegate::DrawFocusFramePart(QPainter* pPainter, const QStyleOptionViewItem& option, bool bFirstColumn,
                                         bool bLastColumn)
{
    // Each cell draws its share of one dotted frame around the whole row.
    const QRect cell = option.rect.adjusted(0, 0, -1, -1);
    pPainter->setClipRect(option.rect);
    pPainter->setPen(QPen(option.palette.color(QPalette::WindowText), 1, Qt::DotLine));
    pPainter->drawLine(cell.topLeft(), cell.topRight());
    pPainter->drawLine(cell.bottomLeft(), cell.bottomRight());
    // Inner cells draw only the top and bottom lines; the sides belong to the row's two ends.
    if (bFirstColumn)
        pPainter->drawLine(cell.topLeft(), cell.bottomLeft());
    if (bLastColumn)
        pPainter->drawLine(cell.topRight(), cell.bottomRight());
}
