#pragma once

#include "newsroomlink/ui/CNewsroomPickerDlg.h"

// "Select Rundown": one rundown of the newsroom's rundown list, refilled whenever the list's
// received tick changes (checked every 51 ms).
class CSelectRundownDlg : public CNewsroomPickerDlg
{
    Q_OBJECT

public:
    static constexpr int IDD = 654;
    static constexpr int kTimerId = 951;

    CSelectRundownDlg(CNewsroomLists& lists, CIniCache& store, CUiHooks hooks, QWidget* pParent = nullptr);

protected:
    uint64_t ListTick() const override;
    bool IsNewTick(uint64_t tick) const override { return tick != m_nLastSeenTick; }
    bool IsUnanswered() const override;
    int RecordCount() const override;
    std::array<std::string, 3> RowTexts(int nIndex) const override;
    void MarkSelection(int nIndex) override;
    std::string HelpTopic() const override { return "SelectNewsMakerRundownDlg"; }
};
