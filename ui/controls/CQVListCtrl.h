#pragma once

#include "ui/controls/ListItem.h"

#include <QPixmap>
#include <QTreeWidget>

#include <vector>

// A report list that paints its own rows: every cell text is cut with "..." instead of being
// wrapped or clipped mid-letter, with an optional small image and a focus rectangle, in one look
// for all lists of the program.
class CQVListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CQVListCtrl(QWidget* pParent = nullptr);

    // The first selected row; without one and with bOrFocused, the focused row; -1 when none.
    int GetSelectedItem(bool bOrFocused) const;
    // Selects and focuses a row without touching the others or scrolling.
    void SelectItem(int nItem);

    // The list-control operations the owners use.
    int InsertColumn(int nCol, const QString& strHeading, int nWidth);
    int InsertItem(const LVITEM& item);
    bool GetItem(LVITEM& item) const;
    QString GetItemText(int nItem, int nSubItem) const;
    bool SetItemText(int nItem, int nSubItem, const QString& strText);
    int GetItemCount() const { return topLevelItemCount(); }
    // Small images of 16 pixels shown before the first column; an empty list shows none.
    void SetImageList(const std::vector<QPixmap>& images);

    // Paints one row.
    virtual void DrawItem(const DRAWITEMSTRUCT& drawItem) const;

protected:
    // The background of a row that is not selected.
    virtual QColor RowBackground(int nItem) const;
    void drawRow(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool HasImageList() const { return !m_images.empty(); }
    void DrawRowImage(QPainter& painter, const QRect& rcItem, int nItem, bool bSelected) const;
    void DrawCells(QPainter& painter, const QRect& rcItem, int nItem, const QColor& crBack, const QColor& crText) const;

    std::vector<QPixmap> m_images;
};
