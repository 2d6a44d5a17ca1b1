#pragma once

#include <QStyledItemDelegate>

#include <memory>

class CCellTextLines;

// Paints the cells of a list: a selected row in the highlight colours, every other row in window
// text on the base colour, and each cell's text 2 pixels in and 1 down, cut with "..." when it does
// not fit (at least one character stays); the current row of a focused list has a focus frame.
class CCutTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CCutTextDelegate(QObject* pParent = nullptr, int nMaxText = -1);
    ~CCutTextDelegate() override;

    // The text as a cell of that width shows it, at most nMaxText characters of it (-1: all).
    static QString CellText(const QString& strText, int nCellWidth, const QFontMetrics& metrics, int nMaxText = -1);

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_nMaxText;
    // The texts of the cells painted lately, laid out.
    std::unique_ptr<CCellTextLines> m_pLines;
};
