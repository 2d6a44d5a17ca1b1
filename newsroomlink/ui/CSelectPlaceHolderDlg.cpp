/*
 * Feeds the shared newsroom picker from the placeholder list: its tick, unanswered flag, record
 * count and row texts are read straight from the shared lists on each call. The list is polled
 * every 50 ms.
 */
#include "newsroomlink/ui/CSelectPlaceHolderDlg.h"

#include "library/ui/CFileSelectList.h"
#include "newsroomlink/NewsroomLists.h"

CSelectPlaceHolderDlg::CSelectPlaceHolderDlg(CNewsroomLists& lists, CIniCache& store, CUiHooks hooks,
                                             QWidget* pParent)
    : CNewsroomPickerDlg(lists, store, std::move(hooks), "Select Place Holder",
                         {{{"Description", "ColumnWidth1", 200}, {"Slug", "ColumnWidth2", 200},
                           {"ID", "ColumnWidth3", 100}}},
                         50, pParent)
{
    resize(640, 370);
}

uint64_t CSelectPlaceHolderDlg::ListTick() const
{
    return m_lists.m_nPlaceHoldersTick;
}

bool CSelectPlaceHolderDlg::IsUnanswered() const
{
    return m_lists.m_bPlaceHoldersUnanswered;
}

int CSelectPlaceHolderDlg::RecordCount() const
{
    return static_cast<int>(m_lists.m_placeHolders.size());
}

std::array<std::string, 3> CSelectPlaceHolderDlg::RowTexts(int nIndex) const
{
    const NM_PLACE_HOLDER& item = *m_lists.m_placeHolders[static_cast<size_t>(nIndex)];
    // The order must match the headers given to the constructor; the Description column shows
    // MosAbstract, not the record's Description field. nIndex is not checked and must be below
    // RecordCount().
    return {item.MosAbstract, item.Slug, item.Id};
}

// The row is selected and has the focus.
void CSelectPlaceHolderDlg::MarkSelection(int nIndex)
{
    // OnOK reads the current item, so the marked row can be accepted without a click.
    m_pList->setCurrentItem(m_pList->topLevelItem(nIndex));
}
