/*
 * Checks three small dialogs by working their controls and reading the public members that carry
 * values in and out. The day-parts dialog keeps one flag per hour of the week and derives its day,
 * hour and All boxes from them. The date and trim dialogs run modally, so their steps are queued
 * beforehand and must close the dialog themselves.
 */
#include "library/ui/CDateSelectorDlg.h"
#include "library/ui/CDayPartsSelectionDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

namespace
{
TEST(DayPartsSelectionDlgTest, SummariesFollowTheHoursAndSetOrClearThem)
{
    CDayPartsSelectionDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.DayButton(1)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.AllButton()->checkState(), Qt::Checked);
    // The control id is 2300 plus the box's index.
    EXPECT_EQ(dialog.HourBox(30)->property("controlId").toInt(), 2330);

    // Monday 6 AM unticked: Monday and All become indeterminate.
    dialog.HourBox(30)->click();
    // A flag's index is the day times 24 plus the hour, so 30 is day 1, hour 6. That one flag
    // therefore affects one day box, one hour box and All, while day 0 stays checked.
    EXPECT_EQ(dialog.m_DayPartFlags[30], 0);
    EXPECT_EQ(dialog.DayButton(1)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.HourButton(6)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.AllButton()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.DayButton(0)->checkState(), Qt::Checked);

    // All from indeterminate clears every hour; again sets them all.
    dialog.AllButton()->click();
    for (int flag : dialog.m_DayPartFlags)
        ASSERT_EQ(flag, 0);
    EXPECT_EQ(dialog.AllButton()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(dialog.HourBox(100)->isChecked());
    dialog.AllButton()->click();
    for (int flag : dialog.m_DayPartFlags)
        ASSERT_EQ(flag, 1);
    EXPECT_EQ(dialog.DayButton(3)->checkState(), Qt::Checked);

    // A checked day clears in one click.
    dialog.DayButton(2)->click();
    // Day 2 covers indexes 48 to 71.
    for (int hour = 0; hour < 24; ++hour)
        ASSERT_EQ(dialog.m_DayPartFlags[static_cast<size_t>(48 + hour)], 0);
    EXPECT_EQ(dialog.DayButton(2)->checkState(), Qt::Unchecked);
}

TEST(DayPartsSelectionDlgTest, NoonSetsTheSameHourOnEveryDay)
{
    CDayPartsSelectionDlg dialog;
    // Cleared before show, because the boxes take their first state from the flags at that point.
    dialog.m_DayPartFlags.fill(0);
    dialog.show();
    EXPECT_EQ(dialog.HourButton(12)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.HourButton(12)->text(), "12PM");
    dialog.HourButton(12)->click();
    std::vector<int> set;
    for (int i = 0; i < CDayPartsSelectionDlg::kHours; ++i)
        if (dialog.m_DayPartFlags[static_cast<size_t>(i)] != 0)
            set.push_back(i);
    // Hour 12 of each day is 12 plus a multiple of 24, ending at 6 times 24 plus 12, which is 156.
    EXPECT_EQ(set, (std::vector<int>{12, 36, 60, 84, 108, 132, 156}));
    EXPECT_TRUE(dialog.HourBox(156)->isChecked());
    EXPECT_EQ(dialog.DayButton(0)->checkState(), Qt::PartiallyChecked);
}

TEST(DateSelectorDlgTest, OpensOnTheDateAndCancelKeepsIt)
{
    CDateSelectorDlg dialog;
    dialog.m_strPrompt = "Select the Start Date:";
    dialog.m_date = COleDateTime(2020, 2, 29, 0, 0, 0);
    // A zero timer fires once DoModal runs its event loop, so these steps work on the open dialog.
    // Without the reject at the end DoModal wouldn't return.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.m_pCalendar->selectedDate(), QDate(2020, 2, 29));
        dialog.m_pCalendar->setSelectedDate(QDate(2020, 3, 2));
        dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The calendar had moved to March 2 when the dialog was rejected, so the old date shows that
    // only OK writes m_date.
    EXPECT_EQ(dialog.m_date.GetMonth(), 2);
    EXPECT_EQ(dialog.m_date.GetDay(), 29);

    CDateSelectorDlg picked;
    picked.m_date = COleDateTime(2020, 2, 29, 0, 0, 0);
    QTimer::singleShot(0, &picked, [&] {
        picked.m_pCalendar->setSelectedDate(QDate(2021, 3, 5));
        for (QAbstractButton* pButton : picked.findChild<QDialogButtonBox*>()->buttons())
            if (pButton->text() == "&OK")
                pButton->click();
    });
    EXPECT_EQ(picked.DoModal(), IDOK);
    EXPECT_EQ(picked.m_date.GetYear(), 2021);
    EXPECT_EQ(picked.m_date.GetDay(), 5);
}
} // namespace

#include "library/ui/CTrimDlg.h"
#include "ui/controls/CTimeEdit.h"

#include <QLineEdit>
#include <QSlider>

namespace
{
TEST(TrimDlgTest, ShowsTheValuesAndReturnsOutputAndThrottle)
{
    CTrimDlg dialog;
    dialog.m_strInputFile = "/cuts/a.wav";
    dialog.m_strOutputFile = "/cuts/a.wav";
    dialog.m_strIntroTime = "00:00:01.50";
    dialog.m_strOutroTime = "";
    dialog.m_nThrottle = 120;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.m_pInputFile->isReadOnly());
        // The 120 passed in lies above the slider's range and is cut to its maximum.
        EXPECT_EQ(dialog.m_pThrottle->value(), CTrimDlg::kThrottleMax);
        EXPECT_EQ(dialog.m_pIntroTime->GetText(), "00:00:01.50");
        dialog.m_pOutputFile->setText("/cuts/b.wav");
        dialog.m_pThrottle->setValue(45);
        // OnOK copies the controls back into the members, so the edits have to be made before it.
        dialog.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strOutputFile, "/cuts/b.wav");
    EXPECT_EQ(dialog.m_nThrottle, 45);
}
} // namespace
