#pragma once

#include "ui/CUiHooks.h"

#include <QCheckBox>
#include <QDialog>

#include <array>

// A three-state box that steps unchecked, checked, indeterminate, as the day-part summaries do,
// so that one click sets a run with no hour set and clears a run with any hour set.
class CDayPartsSummaryBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
};

// "Day Parts Selection": the hours of the week in which a cut may play, as 168 boxes (one per
// hour, Sunday first) with three-state summaries per day, per hour and for the whole week.
class CDayPartsSelectionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 519;
    static constexpr int kHours = 168;
    static constexpr int IDC_FIRST_HOUR = 2300;
    static constexpr int IDC_FIRST_DAY = 1387;
    static constexpr int IDC_ALL = 1394;
    static constexpr int IDC_FIRST_HOUR_SUMMARY = 2468;

    explicit CDayPartsSelectionDlg(QWidget* pParent = nullptr);

    int DoModal();

    // 0 or 1 per hour, day x 24 + hour with day 0 Sunday; all 1 at construction.
    std::array<int, kHours> m_DayPartFlags;

    // The controls, by their ids, for the caller's tests and the layout.
    QCheckBox* HourBox(int nFlag) const { return m_hourBoxes[static_cast<size_t>(nFlag)]; }
    CDayPartsSummaryBox* DayButton(int nDay) const { return m_dayButtons[static_cast<size_t>(nDay)]; }
    CDayPartsSummaryBox* HourButton(int nHour) const { return m_hourButtons[static_cast<size_t>(nHour)]; }
    CDayPartsSummaryBox* AllButton() const { return m_pAll; }

    CUiHooks m_hooks = CUiHooks::Default();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void ShowFlags();
    // Reads the boxes into the flags and sets every summary from them.
    void Refresh();
    // A summary click: the flags it covers follow its new state.
    void ApplySummary(CDayPartsSummaryBox* pButton, int nFirst, int nCount, int nStep);

    std::array<QCheckBox*, kHours> m_hourBoxes{};
    std::array<CDayPartsSummaryBox*, 7> m_dayButtons{};
    std::array<CDayPartsSummaryBox*, 24> m_hourButtons{};
    CDayPartsSummaryBox* m_pAll = nullptr;
    bool m_bInitialised = false;
};
