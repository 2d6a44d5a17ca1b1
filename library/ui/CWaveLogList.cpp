/*
 * Shows the media log's index as a table: the model turns rows and columns into field texts when
 * the view asks, and the list adds selection helpers, row heights and signals. A display column
 * maps through m_fields to a field number counted from 1, which picks both the cell text and the
 * heading. The model keeps only a pointer to the index, so a change in the records must be
 * announced through it, by a reset, a row removal or a redraw.
 */
#include "library/ui/CWaveLogList.h"

#include "library/CWaveLogIdxData.h"
#include "library/WaveLogFields.h"
#include "ui/controls/CCutTextDelegate.h"
#include "ui/controls/MouseKeyFlags.h"

#include <QHeaderView>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include <algorithm>

CWaveLogModel::CWaveLogModel(QObject* pParent) : QAbstractTableModel(pParent)
{
}

void CWaveLogModel::SetIndex(const CWaveLogIdxData* pIndex)
{
    beginResetModel();
    // The model does not own the index, which must stay alive until another one, or null, is set.
    // The reset makes attached views drop their selection and read the rows afresh.
    m_pIndex = pIndex;
    endResetModel();
}

void CWaveLogModel::SetColumns(std::vector<int> fields, std::array<std::string, 24> headings, bool bHundredths)
{
    beginResetModel();
    m_fields = std::move(fields);
    m_headings = std::move(headings);
    m_bHundredths = bHundredths;
    endResetModel();
}

void CWaveLogModel::RedrawCells()
{
    // With no rows or no columns there is no last cell to name, so nothing is emitted.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void CWaveLogModel::RemoveIndexRow(CWaveLogIdxData& index, int nRow)
{
    if (nRow < 0 || nRow >= index.GetCount())
        return;
    // The view must hear of the removal before the index shrinks, so that the selection moves with
    // the remaining records. The index passed must be the one shown, as rowCount counts m_pIndex.
    beginRemoveRows(QModelIndex(), nRow, nRow);
    index.RemoveViewItem(nRow);
    endRemoveRows();
}

int CWaveLogModel::GetField(int nColumn) const
{
    // 0 stands for no field, which works because field numbers start at 1.
    return nColumn >= 0 && nColumn < static_cast<int>(m_fields.size()) ? m_fields[nColumn] : 0;
}

std::string CWaveLogModel::CellText(int nRow, int nColumn) const
{
    const tagIndexStruct* pRecord = m_pIndex ? m_pIndex->GetAt(nRow) : nullptr;
    return pRecord ? WaveLogFields::FieldText(*pRecord, GetField(nColumn), m_bHundredths) : std::string();
}

int CWaveLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_pIndex ? 0 : m_pIndex->GetCount();
}

int CWaveLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant CWaveLogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return QString::fromStdString(CellText(index.row(), index.column()));
}

QVariant CWaveLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int nField = GetField(section);
    // Field 3 takes its heading from m_headings[2]; a column without a field gets an empty
    // heading.
    return nField ? QString::fromStdString(m_headings[nField - 1]) : QVariant();
}

CWaveLogList::CWaveLogList(QWidget* pParent) : QTableView(pParent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // Each cell is drawn once, cut to its width, instead of being laid out and elided by the
    // style several times over: a refreshed folder paints without delay.
    setItemDelegate(new CCutTextDelegate(this, kMaxCellText));
    FitRowsToFont();
}

void CWaveLogList::FitRowsToFont()
{
    // The header's own minimum follows its font with the style's margins and would keep rows taller.
    const int nHeight = fontMetrics().height() + 2;
    // The vertical header sets the row heights even while hidden: a font 15 pixels high gives rows
    // of 17.
    verticalHeader()->setMinimumSectionSize(nHeight);
    verticalHeader()->setDefaultSectionSize(nHeight);
}

void CWaveLogList::changeEvent(QEvent* pEvent)
{
    QTableView::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange)
        FitRowsToFont();
}

std::vector<int> CWaveLogList::SelectedRows() const
{
    std::vector<int> rows;
    // A view has no selection model until a model is set.
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no row order, and FirstSelectedRow relies on the lowest row
    // being first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CWaveLogList::FirstSelectedRow() const
{
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CWaveLogList::SelectRow(int nRow, bool bFocus)
{
    if (!model() || nRow < 0 || nRow >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(nRow, 0);
    // Select adds the row to what is already selected; call DeselectAll first to have it alone.
    selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (bFocus)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

void CWaveLogList::MarkRow(int nRow)
{
    if (!model() || nRow < 0 || nRow >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(nRow, 0);
    // NoUpdate is what keeps the selection; the view's own setCurrentIndex would select the row as
    // well.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

void CWaveLogList::DeselectAll()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

void CWaveLogList::keyPressEvent(QKeyEvent* pEvent)
{
    bool bHandled = false;
    // The slot must be connected directly, since bHandled is read as soon as the signal returns.
    emit keyPressed(pEvent, bHandled);
    if (!bHandled)
        QTableView::keyPressEvent(pEvent);
}

void CWaveLogList::mousePressEvent(QMouseEvent* pEvent)
{
    // The list goes first, so the selection already reflects the click when leftPressed is sent.
    QTableView::mousePressEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton)
        emit leftPressed();
}

void CWaveLogList::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    QTableView::mouseDoubleClickEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton)
        emit leftDoubleClicked();
}

void CWaveLogList::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        emit leftReleased(MouseKeyFlagsOf(*pEvent), pEvent->globalPosition().toPoint());
    QTableView::mouseReleaseEvent(pEvent);
}

void CWaveLogList::contextMenuEvent(QContextMenuEvent* pEvent)
{
    emit contextMenuAt(pEvent->globalPos());
    // Accepting the event keeps it from going on to the parent widget.
    pEvent->accept();
}
