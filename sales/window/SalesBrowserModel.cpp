/*
 * Serves a flat table to Qt views through three functions given at construction, keeping only the
 * row and column counts itself. Reset must be called when the counts change, since the bounds
 * checks rely on them.
 */
#include "sales/window/SalesBrowserModel.h"

SalesBrowserModel::SalesBrowserModel(CellSource cells, RowTest lockedOut, HeaderSource headers, QObject* pParent)
    : QAbstractTableModel(pParent), m_cells(std::move(cells)), m_lockedOut(std::move(lockedOut)),
      m_headers(std::move(headers))
{
}

void SalesBrowserModel::Reset(int nRows, int nColumns)
{
    // The counts change only between these two calls, which tell attached views to drop their old
    // indexes.
    beginResetModel();
    m_nRows = nRows;
    m_nColumns = nColumns;
    endResetModel();
}

int SalesBrowserModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_nRows;
}

int SalesBrowserModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nColumns;
}

QVariant SalesBrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_nRows || index.column() >= m_nColumns)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(m_cells(index.row(), index.column()));
    if (role == LockedOutRole)
        return m_lockedOut(index.row());
    return {};
}

QVariant SalesBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_nColumns)
        return {};
    return QString::fromStdString(m_headers(section));
}
