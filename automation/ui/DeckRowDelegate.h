#pragma once

#include "automation/deck/DeckRowStyle.h"
#include "ui/controls/CutCellText.h"

#include <QStyledItemDelegate>

#include <vector>

class CMallowbyView;
class QTableView;

// One run of text in a deck row: drawn from the left edge of position nFirst across the cells
// up to nLast, already cut to fit with "...".
struct DECK_TEXT_RUN
{
    int nFirst = 0;
    int nLast = 0;
    QString text;
};

// Lays out a row's cell texts over the columns' widths: a text too wide for its cell runs on
// into the empty cells after it when bOverflow is set (never into the last two positions), and
// is cut with "..." where it still does not fit. An empty cell holds nothing or a blank.
std::vector<DECK_TEXT_RUN> LayoutDeckRow(const QStringList& texts, const std::vector<int>& widths, bool bOverflow,
                                         const TextExtent& extent, const TextExtent& boldExtent,
                                         const std::vector<bool>& bold);

// Draws the deck's rows as the deck says: every cell in its line's colour and weight, the
// current, next and selected lines on their own backgrounds, long texts over empty cells.
class DeckRowDelegate : public QStyledItemDelegate
{
public:
    DeckRowDelegate(CMallowbyView& deck, QTableView* pTable);

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // A new paint of the list starts with no row laid out.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // One row as laid out for its cells within one paint of the list.
    struct ROW_LAYOUT
    {
        int nLine = -1;
        bool bSelected = false;
        DECK_ROW_STYLE style;
        std::vector<int> widths;
        std::vector<bool> bold;
        std::vector<DECK_TEXT_RUN> runs;
    };
    const ROW_LAYOUT& LayoutOf(int nLine, bool bSelected, int nColumns) const;
    static bool IsFocusedRow(const QStyleOptionViewItem& option, int nLine);
    static void DrawFocusFramePart(QPainter* pPainter, const QStyleOptionViewItem& option, bool bFirstColumn,
                                   bool bLastColumn);
    QFont WeightedFont(bool bBold) const;

    CMallowbyView& m_deck;
    QTableView* m_pTable;
    mutable ROW_LAYOUT m_row;
};
