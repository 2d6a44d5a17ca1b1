/*
 * Supplies CNewsroomPickerDlg with the rundown list: window title, columns, list state and row
 * texts are read from m_lists at the call, and no copy is kept here. The tick and the unanswered
 * flag describe the same list that RecordCount and RowTexts read.
 */
#include "newsroomlink/ui/CSelectRundownDlg.h"

#include "library/ui/CFileSelectList.h"
#include "newsroomlink/NewsroomLists.h"

#include <QItemSelectionModel>

CSelectRundownDlg::CSelectRundownDlg(CNewsroomLists& lists, CIniCache& store, CUiHooks hooks, QWidget* pParent)
    : CNewsroomPickerDlg(lists, store, std::move(hooks), "Select Rundown",
                         {{{"Title", "ColumnWidth1", 200}, {"ID", "ColumnWidth2", 100}, {"Type", "ColumnWidth3", 100}}},
                         51, pParent)
{
    resize(500, 560);
}

uint64_t CSelectRundownDlg::ListTick() const
{
    return m_lists.m_nRunDownsTick;
}

bool CSelectRundownDlg::IsUnanswered() const
{
    return m_lists.m_bRunDownsUnanswered;
}

int CSelectRundownDlg::RecordCount() const
{
    return static_cast<int>(m_lists.m_runDowns.size());
}

std::array<std::string, 3> CSelectRundownDlg::RowTexts(int nIndex) const
{
    // nIndex must lie from 0 to RecordCount() - 1, as nothing checks it here.
    const NM_RUN_DOWN& rundown = *m_lists.m_runDowns[static_cast<size_t>(nIndex)];
    // The order follows the columns named in the constructor: Title, ID, Type.
    return {rundown.Title, rundown.Id, rundown.ObjectType};
}

// Only the selection mark: the row is not shown selected.
void CSelectRundownDlg::MarkSelection(int nIndex)
{
    m_pList->selectionModel()->setCurrentIndex(m_pList->model()->index(nIndex, 0), QItemSelectionModel::NoUpdate);
}
