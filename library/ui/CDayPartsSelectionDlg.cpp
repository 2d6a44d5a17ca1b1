/*
 * Edits 168 hour flags through a grid of seven day columns and 24 hour rows, with three-state
 * summaries over each run. A click on an hour box runs Refresh, which reads the boxes into the
 * flags and recomputes the summaries. A click on a summary runs ApplySummary, which goes the other
 * way, from flags to boxes, and then refreshes. Clicks change m_DayPartFlags at once, so the
 * caller should use it only after IDOK.
 */
#include "library/ui/CDayPartsSelectionDlg.h"

#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

QString HourName(int nHour)
{
    // Only midnight and noon carry a suffix; 1 to 11 and 13 to 23 appear as plain numbers, so 15
    // is "15".
    if (nHour == 0)
        return "12AM";
    if (nHour == 12)
        return "12PM";
    return QString::number(nHour);
}

// None set: unchecked; all set: checked; some set (or none at all to look at): indeterminate.
Qt::CheckState SummaryState(const std::array<int, CDayPartsSelectionDlg::kHours>& flags, int nFirst, int nCount,
                            int nStep)
{
    // The run is nFirst, nFirst + nStep and so on. Monday is 24, 24, 1 and covers flags 24 to 47;
    // the 5 o'clock row is 5, 7, 24 and covers 5, 29, 53 up to 149. The last index must stay below
    // 168: hour 23 ends at 23 + 6 x 24 = 167.
    int nSet = 0;
    for (int i = 0; i < nCount; ++i)
        nSet += flags[static_cast<size_t>(nFirst + i * nStep)] != 0 ? 1 : 0;
    if (nCount > 0 && nSet == 0)
        return Qt::Unchecked;
    if (nCount > 0 && nSet == nCount)
        return Qt::Checked;
    return Qt::PartiallyChecked;
}
} // namespace

void CDayPartsSummaryBox::nextCheckState()
{
    // The click moves the state before ApplySummary reads it. From checked or indeterminate the
    // new state is not checked, so the run is cleared; from unchecked it becomes checked and the
    // run is set.
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                  : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
}

CDayPartsSelectionDlg::CDayPartsSelectionDlg(QWidget* pParent) : QDialog(pParent)
{
    // The flags start at 1 while the boxes start unchecked. The two agree only once showEvent has
    // run ShowFlags.
    m_DayPartFlags.fill(1);
    setWindowTitle("Day Parts Selection");
    auto* pGrid = new QGridLayout;
    auto makeSummary = [this](const QString& text, int nId) {
        auto* pBox = new CDayPartsSummaryBox(text, this);
        pBox->setTristate(true);
        pBox->setProperty("controlId", nId);
        return pBox;
    };
    m_pAll = makeSummary("All", IDC_ALL);
    pGrid->addWidget(m_pAll, 0, 0);
    // The handlers listen to clicked, which a state set by code does not emit, so ShowFlags and
    // Refresh can set boxes without starting these handlers again.
    connect(m_pAll, &QCheckBox::clicked, this, [this] { ApplySummary(m_pAll, 0, kHours, 1); });
    for (int day = 0; day < 7; ++day)
    {
        CDayPartsSummaryBox* pDay = makeSummary(kDayNames[day], IDC_FIRST_DAY + day);
        m_dayButtons[static_cast<size_t>(day)] = pDay;
        pGrid->addWidget(pDay, 0, day + 1);
        connect(pDay, &QCheckBox::clicked, this, [this, pDay, day] { ApplySummary(pDay, day * 24, 24, 1); });
    }
    for (int hour = 0; hour < 24; ++hour)
    {
        CDayPartsSummaryBox* pHour = makeSummary(HourName(hour), IDC_FIRST_HOUR_SUMMARY + hour);
        m_hourButtons[static_cast<size_t>(hour)] = pHour;
        pGrid->addWidget(pHour, hour + 1, 0);
        connect(pHour, &QCheckBox::clicked, this, [this, pHour, hour] { ApplySummary(pHour, hour, 7, 24); });
        for (int day = 0; day < 7; ++day)
        {
            // Tuesday at 14 is 2 x 24 + 14 = 62, with control id 2362, at grid row 15 and column
            // 3. Row 0 and column 0 belong to the summaries.
            const int flag = day * 24 + hour;
            auto* pBox = new QCheckBox(this);
            pBox->setProperty("controlId", IDC_FIRST_HOUR + flag);
            m_hourBoxes[static_cast<size_t>(flag)] = pBox;
            pGrid->addWidget(pBox, hour + 1, day + 1);
            connect(pBox, &QCheckBox::clicked, this, &CDayPartsSelectionDlg::Refresh);
        }
    }

    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton("OK", QDialogButtonBox::AcceptRole);
    pButtons->addButton("Cancel", QDialogButtonBox::RejectRole);
    QPushButton* pHelp = pButtons->addButton("Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        // Reads the boxes once more, since a box changed by code emits no click and would
        // otherwise be missing from the flags.
        Refresh();
        accept();
    });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("DayPartsSelectionDlg");
    });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(pButtons);
}

int CDayPartsSelectionDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDayPartsSelectionDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        // ShowFlags has to come first: Refresh reads the boxes back, and with them still unchecked
        // it would set every flag the caller gave to 0.
        ShowFlags();
        Refresh();
    }
    QDialog::showEvent(pEvent);
}

void CDayPartsSelectionDlg::ShowFlags()
{
    for (int i = 0; i < kHours; ++i)
        m_hourBoxes[static_cast<size_t>(i)]->setChecked(m_DayPartFlags[static_cast<size_t>(i)] != 0);
}

void CDayPartsSelectionDlg::Refresh()
{
    for (int i = 0; i < kHours; ++i)
        m_DayPartFlags[static_cast<size_t>(i)] = m_hourBoxes[static_cast<size_t>(i)]->isChecked() ? 1 : 0;
    for (int day = 0; day < 7; ++day)
        m_dayButtons[static_cast<size_t>(day)]->setCheckState(SummaryState(m_DayPartFlags, day * 24, 24, 1));
    for (int hour = 0; hour < 24; ++hour)
        m_hourButtons[static_cast<size_t>(hour)]->setCheckState(SummaryState(m_DayPartFlags, hour, 7, 24));
    m_pAll->setCheckState(SummaryState(m_DayPartFlags, 0, kHours, 1));
}

void CDayPartsSelectionDlg::ApplySummary(CDayPartsSummaryBox* pButton, int nFirst, int nCount, int nStep)
{
    // Indeterminate counts as 0. The Refresh at the end then shows the cleared run as unchecked
    // and brings the crossing summaries into line.
    const int value = pButton->checkState() == Qt::Checked ? 1 : 0;
    for (int i = 0; i < nCount; ++i)
        m_DayPartFlags[static_cast<size_t>(nFirst + i * nStep)] = value;
    ShowFlags();
    Refresh();
}
