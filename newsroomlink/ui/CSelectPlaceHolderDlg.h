#pragma once

#include "newsroomlink/ui/CNewsroomPickerDlg.h"

// "Select Place Holder": one media item of the newsroom's placeholder list, refilled whenever
// the list's received tick grows (checked every 50 ms).
class CSelectPlaceHolderDlg : public CNewsroomPickerDlg
{
    Q_OBJECT

public:
    static constexpr int IDD = 653;

    CSelectPlaceHolderDlg(CNewsroomLists& lists, CIniCache& store, CUiHooks hooks, QWidget* pParent = nullptr);

    std::string m_strHelpTopic = "SelectStringDlg";

protected:
    uint64_t ListTick() const override;
    bool IsNewTick(uint64_t tick) const override { return tick > m_nLastSeenTick; }
    bool IsUnanswered() const override;
    int RecordCount() const override;
    std::array<std::string, 3> RowTexts(int nIndex) const override;
    void MarkSelection(int nIndex) override;
    std::string HelpTopic() const override { return m_strHelpTopic; }
};
