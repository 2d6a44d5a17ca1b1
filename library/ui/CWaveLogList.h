#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <array>
#include <string>
#include <vector>

class CWaveLogIdxData;

// The media log's rows: no texts of its own, each visible cell is asked of the index's view list.
class CWaveLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CWaveLogModel(QObject* pParent = nullptr);

    // The index shown (null: none) and the field of each display column.
    void SetIndex(const CWaveLogIdxData* pIndex);
    const CWaveLogIdxData* GetIndex() const { return m_pIndex; }
    void SetColumns(std::vector<int> fields, std::array<std::string, 24> headings, bool bHundredths);
    // The records' texts changed under the same index and order: every cell is drawn again,
    // the selection stays.
    void RedrawCells();
    // Takes a row out of the index and the list together.
    void RemoveIndexRow(CWaveLogIdxData& index, int nRow);
    int GetField(int nColumn) const;
    std::string CellText(int nRow, int nColumn) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CWaveLogIdxData* m_pIndex = nullptr;
    std::vector<int> m_fields;
    std::array<std::string, 24> m_headings;
    bool m_bHundredths = false;
};

// The list control: full-row selection, grid lines, rows 2 pixels higher than the font, cells
// drawn as every cut-text list draws them; it reports its key presses and left-button presses to
// the view first.
class CWaveLogList : public QTableView
{
    Q_OBJECT

public:
    // A cell shows at most this many characters of its text.
    static constexpr int kMaxCellText = 255;

    explicit CWaveLogList(QWidget* pParent = nullptr);

    // The selected rows, in list order.
    std::vector<int> SelectedRows() const;
    int FirstSelectedRow() const;
    void SelectRow(int nRow, bool bFocus);
    // The row becomes the current one and comes into view; the selection stays as it is.
    void MarkRow(int nRow);
    void DeselectAll();

signals:
    // Before the list's own handling; set handled to keep it from the list.
    void keyPressed(QKeyEvent* pEvent, bool& bHandled);
    // After the list's own handling.
    void leftPressed();
    void leftDoubleClicked();
    // Before the list's own handling: the mouse key flags (MK_*) still down and the screen point.
    void leftReleased(unsigned nFlags, const QPoint& screenPoint);
    // The context menu is asked for at that screen point.
    void contextMenuAt(const QPoint& screenPoint);

protected:
    void changeEvent(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    void FitRowsToFont();
};
