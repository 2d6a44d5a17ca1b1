#pragma once

#include "ui/controls/CCutTextDelegate.h"

#include <QTreeWidget>

// Paints the cells of a file list as every cut-text list does, with at most 300 characters of each
// cell's text. Other pickers put it on their own lists.
class CFileSelectListDelegate : public CCutTextDelegate
{
    Q_OBJECT

public:
    static constexpr int kMaxCellText = 300;

    explicit CFileSelectListDelegate(QObject* pParent = nullptr);

    // The text as a cell of that width shows it: unchanged while it fits in the width less 4,
    // otherwise cut from its end until it and "..." fit (at least one character stays).
    static QString CellText(const QString& strText, int nCellWidth, const QFontMetrics& metrics);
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
