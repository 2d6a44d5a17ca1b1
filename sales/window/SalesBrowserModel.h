#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <string>

// The browser's rows without texts of their own: every cell is made on request from the account
// in memory by the view's cell formatter.
class SalesBrowserModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // True for a row whose account is locked out (drawn red and bold).
    static constexpr int LockedOutRole = Qt::UserRole + 1;

    using CellSource = std::function<std::string(int row, int column)>;
    using RowTest = std::function<bool(int row)>;
    using HeaderSource = std::function<std::string(int column)>;

    SalesBrowserModel(CellSource cells, RowTest lockedOut, HeaderSource headers, QObject* pParent = nullptr);

    // A new row and column count: the view's rows are made again.
    void Reset(int nRows, int nColumns);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    CellSource m_cells;
    RowTest m_lockedOut;
    HeaderSource m_headers;
    int m_nRows = 0;
    int m_nColumns = 0;
};
