/*
 * Puts check boxes and a target line edit over the values of the three calendar condition dialogs.
 * The base window creates the target edit, and each derived constructor lays out its boxes first
 * and then has the base add the target row and the buttons. On OK the base collects the boxes
 * through the virtual ReadBoxes, copies the target text and lets the dialog object decide whether
 * the window may close. The week boxes are the exception: each click goes to the dialog at once,
 * and the boxes are redrawn from its answer.
 */
#include "automation/ui/CCalendarCommandDlgWindows.h"

#include "automation/commands/CCalendarCommandDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The order in these tables counts: entry n captions the box for element n of the dialog's array.
constexpr std::array<const char*, 7> kDayTexts = {"&Sunday",   "&Monday", "&Tuesday",  "&Wednesday",
                                                  "T&hursday", "&Friday", "S&aturday"};
constexpr std::array<const char*, 5> kWeekTexts = {"&1 First", "&2 Second", "&3 Third", "&4 Forth", "&5 Fifth"};
constexpr std::array<const char*, 12> kMonthTexts = {"&January", "&February", "&March",     "&April",
                                                     "&May",     "&June",     "&July",      "&August",
                                                     "&September", "&October", "&November", "&December"};
constexpr std::array<const char*, 4> kYearTexts = {"&0 This Year", "&1 Next Year", "&2 Years From Now",
                                                   "&3 Years From Now"};
// The If Month and If Year templates have no text of their own beside the target.
constexpr char kOtherwiseGoto[] = "Otherwise goto &line:";

} // namespace

// The dialog is held by reference and written to on OK, so it must outlive the window. The target
// edit is created here but gets its place only in AddTargetAndButtons, which a derived constructor
// has to call.
CTargetLineDlgWindow::CTargetLineDlgWindow(CTargetLineDlg& dialog, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pTarget = AddNumberEdit(this, dialog.m_strTarget, CTargetLineDlg::IDC_TARGET);
}

void CTargetLineDlgWindow::AddTargetAndButtons(QBoxLayout* pLayout, const QString& targetText, const CUiHooks& hooks,
                                               const char* helpTopic)
{
    auto* pRow = new QHBoxLayout;
    auto* pLabel = new QLabel(targetText, this);
    // The buddy makes the Alt key marked in the label text move the focus to the target edit.
    pLabel->setBuddy(m_pTarget);
    pRow->addWidget(pLabel);
    pRow->addWidget(m_pTarget);
    pLayout->addLayout(pRow);
    AddEditorButtons(this, pLayout, hooks, helpTopic, [this] { OnOK(); });
}

// The boxes and the target are copied before the dialog checks them. When the check fails the
// window stays open, and the dialog already holds the new values.
void CTargetLineDlgWindow::OnOK()
{
    ReadBoxes();
    m_dialog.m_strTarget = m_pTarget->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}

CCommandIfDayDlgWindow::CCommandIfDayDlgWindow(CCommandIfDayDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : CTargetLineDlgWindow(dialog, pParent), m_dialog(dialog)
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pDays = new QHBoxLayout;
    for (size_t n = 0; n < m_days.size(); ++n)
    {
        // The control ids are counted up from Sunday's, so the seven must stay consecutive:
        // Saturday, n = 6, gets IDC_SUNDAY + 6.
        m_days[n] = AddEditorCheckBox(this, kDayTexts[n], CCommandIfDayDlg::IDC_SUNDAY + static_cast<int>(n),
                                      dialog.m_days[n]);
        pDays->addWidget(m_days[n]);
    }
    pLayout->addLayout(pDays);
    auto* pWeekGroup = new QGroupBox(this);
    auto* pWeeks = new QHBoxLayout(pWeekGroup);
    // The week boxes start unticked; ShowWeeks below gives them their real state.
    m_pAnyWeek = AddEditorCheckBox(pWeekGroup, "&Any", CCommandIfDayDlg::IDC_ANY_WEEK, false);
    pWeeks->addWidget(m_pAnyWeek);
    // The clicked signal comes from the user and not from setChecked, so ShowWeeks can set the
    // boxes without calling this handler again.
    connect(m_pAnyWeek, &QCheckBox::clicked, this, [this](bool bChecked) {
        m_dialog.OnAnyWeek(bChecked);
        ShowWeeks();
    });
    for (size_t n = 0; n < m_weeks.size(); ++n)
    {
        m_weeks[n] = AddEditorCheckBox(pWeekGroup, kWeekTexts[n], CCommandIfDayDlg::IDC_WEEKS[n], false);
        pWeeks->addWidget(m_weeks[n]);
        connect(m_weeks[n], &QCheckBox::clicked, this, [this, n](bool bChecked) {
            m_dialog.OnWeek(static_cast<int>(n), bChecked);
            ShowWeeks();
        });
    }
    pLayout->addWidget(pWeekGroup);
    ShowWeeks();
    AddTargetAndButtons(pLayout, "If today is one of the selected days continue, otherwise goto &line", hooks,
                        CCommandIfDayDlg::kHelpTopic);
}

// Redraws all six boxes after each click, because the dialog may change others than the one
// clicked. This also undoes Qt's own toggle if the dialog did not accept it.
void CCommandIfDayDlgWindow::ShowWeeks()
{
    m_pAnyWeek->setChecked(m_dialog.m_bAnyWeek);
    for (size_t n = 0; n < m_weeks.size(); ++n)
        m_weeks[n]->setChecked(m_dialog.m_weeks[n]);
}

// Only the days are read here; the weeks reached the dialog with each click.
void CCommandIfDayDlgWindow::ReadBoxes()
{
    for (size_t n = 0; n < m_days.size(); ++n)
        m_dialog.m_days[n] = m_days[n]->isChecked();
}

CCommandIfMonthDlgWindow::CCommandIfMonthDlgWindow(CCommandIfMonthDlg& dialog, const CUiHooks& hooks,
                                                   QWidget* pParent)
    : CTargetLineDlgWindow(dialog, pParent), m_dialog(dialog)
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pMonths = new QGridLayout;
    for (size_t n = 0; n < m_months.size(); ++n)
    {
        m_months[n] = AddEditorCheckBox(this, kMonthTexts[n], CCommandIfMonthDlg::IDC_JANUARY + static_cast<int>(n),
                                        dialog.m_months[n]);
        // Fills downwards, six to a column: June, n = 5, ends the left column and July, n = 6,
        // starts the right one at row 0.
        pMonths->addWidget(m_months[n], static_cast<int>(n % 6), static_cast<int>(n / 6));
    }
    pLayout->addLayout(pMonths);
    AddTargetAndButtons(pLayout, kOtherwiseGoto, hooks, CCommandIfMonthDlg::kHelpTopic);
}

void CCommandIfMonthDlgWindow::ReadBoxes()
{
    for (size_t n = 0; n < m_months.size(); ++n)
        m_dialog.m_months[n] = m_months[n]->isChecked();
}

CCommandIfYearDlgWindow::CCommandIfYearDlgWindow(CCommandIfYearDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : CTargetLineDlgWindow(dialog, pParent), m_dialog(dialog)
{
    auto* pLayout = new QVBoxLayout(this);
    for (size_t n = 0; n < m_years.size(); ++n)
    {
        // The ids follow on from IDC_THIS_YEAR, so the box for three years from now has that id
        // plus 3.
        m_years[n] = AddEditorCheckBox(this, kYearTexts[n], CCommandIfYearDlg::IDC_THIS_YEAR + static_cast<int>(n),
                                       dialog.m_years[n]);
        pLayout->addWidget(m_years[n]);
    }
    AddTargetAndButtons(pLayout, kOtherwiseGoto, hooks, CCommandIfYearDlg::kHelpTopic);
}

void CCommandIfYearDlgWindow::ReadBoxes()
{
    for (size_t n = 0; n < m_years.size(); ++n)
        m_dialog.m_years[n] = m_years[n]->isChecked();
}
