#pragma once

#include <QStyledItemDelegate>
#include <QTreeWidget>

// Paints the cells of a file list: a selected row in the highlight colours, every other row in
// window text on the window colour, and each cell's text (at most 300 characters) 2 pixels in and
// 1 down, cut with "..." when it does not fit. Other pickers put it on their own lists.
class CFileSelectListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kMaxCellText = 300;

    explicit CFileSelectListDelegate(QObject* pParent = nullptr);

    // The text as a cell of that width shows it: unchanged while it fits in the width less 4,
    // otherwise cut from its end until it and "..." fit (at least one character stays).
    static QString CellText(const QString& strText, int nCellWidth, const QFontMetrics& metrics);

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The chooser's list of files: a report list whose rows are painted by the delegate above, with
// a focus rectangle over the whole focused row.
class CFileSelectList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CFileSelectList(QWidget* pParent = nullptr);

protected:
    void drawRow(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
