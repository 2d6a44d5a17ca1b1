/*
 * Builds the Qt windows for three marker commands: a time to be at, an end time and a day of the
 * week. Each window holds a reference to a dialog object, so that object must outlive it; the
 * constructor fills the controls from the object's fields. The two time windows hand the edited
 * time to the object's OnOK and close only when it returns true, while the day window stores its
 * index and closes at once. The three-way choice works differently: each click goes straight to
 * the dialog object, and the boxes are then set again from its flags.
 */
#include "automation/ui/CMarkerCommandDlgWindows.h"

#include "automation/commands/CCommandBeHereAtDlg.h"
#include "automation/commands/CMarkerCommandDlgs.h"
#include "automation/ui/EditorWindowParts.h"
#include "ui/controls/CTimeEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace
{

// The time edit's hh:mm:ss layout.
constexpr int kTimeFormat = 7;

// Shared by both time windows. The parent owns the new edit, and the caller still has to put it
// into a layout.
CTimeEdit* AddTimeOfDayEdit(QWidget* pParent, const CUiHooks& hooks, int nHour, int nMinute, int nSecond)
{
    auto* pEdit = new CTimeEdit(pParent);
    // Both time windows get their edit from here, so the same id turns up in each of them. It
    // identifies the edit only within one window.
    SetControlId(pEdit, CCommandBeHereAtDlg::IDC_TIME);
    pEdit->SetUiHooks(hooks);
    // Midnight shows as "00:00:00", not as an empty box.
    pEdit->SetTime(nHour, nMinute, nSecond, 0, kTimeFormat);
    return pEdit;
}

// Adds explanatory text at the end of the layout. QLabel detects the format by itself, so the "\n"
// breaks hold only while a note contains nothing that looks like a markup tag.
void AddNote(QWidget* pParent, QBoxLayout* pLayout, const char* text)
{
    auto* pLabel = new QLabel(text, pParent);
    // Without wrapping, the longest line of a note would dictate the minimum width of the window.
    pLabel->setWordWrap(true);
    pLayout->addWidget(pLabel);
}

} // namespace

// The order matters here: the boxes are created, then set by ShowChoice, then connected, then laid
// out. Tab order follows creation, so the time comes first and Allow Overlapping follows the three
// choices.
CCommandBeHereAtDlgWindow::CCommandBeHereAtDlgWindow(CCommandBeHereAtDlg& dialog, const CUiHooks& hooks,
                                                     QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    using DLG = CCommandBeHereAtDlg;
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pTime = AddTimeOfDayEdit(this, hooks, dialog.m_nHour, dialog.m_nMinute, dialog.m_nSecond);
    // The three choice boxes start unchecked whatever the dialog object says; ShowChoice sets
    // their real state.
    m_pFadeDown = AddEditorCheckBox(this, "Fade down 5 seconds before the specified time. (Default)",
                                    DLG::IDC_FADE_DOWN, false);
    m_pSkipIncomplete =
        AddEditorCheckBox(this, "Skip any cuts that can not complete before the specified BE HERE AT time.",
                          DLG::IDC_SKIP_INCOMPLETE, false);
    m_pCompleteStarted =
        AddEditorCheckBox(this, "Complete all cuts that are started before the specified time. (BeHereAt ASAP)",
                          DLG::IDC_COMPLETE_STARTED, false);
    // Not part of the three-way choice: it takes its state here, has no click handler, and is read
    // back in OnOK.
    m_pAllowOverlapping =
        AddEditorCheckBox(this, "Allow Overlapping.", DLG::IDC_ALLOW_OVERLAPPING, dialog.m_bAllowOverlapping);
    // Uses all three choice boxes, so it can't move above the creation of the last one.
    ShowChoice();
    const std::pair<QCheckBox*, int> choices[] = {{m_pFadeDown, DLG::IDC_FADE_DOWN},
                                                  {m_pSkipIncomplete, DLG::IDC_SKIP_INCOMPLETE},
                                                  {m_pCompleteStarted, DLG::IDC_COMPLETE_STARTED}};
    // The signal is clicked and not toggled because setChecked emits toggled too: ShowChoice would
    // then call back into OnChoiceClicked. The id is captured by value, as the loop variable is
    // gone when the click comes.
    for (auto [pBox, nId] : choices)
        connect(pBox, &QCheckBox::clicked, this, [this, nId](bool bChecked) { OnChoiceClicked(nId, bChecked); });

    auto* pLayout = new QVBoxLayout(this);
    auto* pTimeRow = new QFormLayout;
    pTimeRow->addRow("BE HERE AT (HH:MM:SS):", m_pTime);
    pLayout->addLayout(pTimeRow);
    pLayout->addWidget(m_pFadeDown);
    AddNote(this, pLayout,
            "For PLAY commands above this BE HERE AT command.\nPlay anything that can start prior to the BE HERE AT "
            "time.\nCuts starting within 5 seconds of BE HERE AT time play for alteast 5 seconds.\nSkip anything "
            "that tries to start after the BE HERE AT time.");
    AddNote(this, pLayout, "or");
    pLayout->addWidget(m_pSkipIncomplete);
    AddNote(this, pLayout,
            "For PLAY commands above this BE HERE AT command.\nDefault BeHereAtTolerance= is 5 seconds in INI.\nCuts "
            "that can finish within 5 seconds after BE HERE AT time will not be skipped.");
    AddNote(this, pLayout,
            "You can change BeHereAtTolerance setting to as little as 0 or any value larger than 5.");
    AddNote(this, pLayout, "or");
    pLayout->addWidget(m_pCompleteStarted);
    AddNote(this, pLayout,
            "For PLAY commands above this BE HERE AT command.\nAny cut that can start prior to BE HERE AT time will "
            "start and be allowed to finish.\nAnything that tries to start after the BE HERE AT time is skipped.");
    AddNote(this, pLayout, "AND");
    pLayout->addWidget(m_pAllowOverlapping);
    AddNote(this, pLayout,
            "With Option 1 - Run Cursor will move to the next event line when the 5 sec fade down starts.\nWith "
            "Option 2 and 3 - The last file played advances to the next line only if the last cut played as an "
            "outro.");
    AddNote(this, pLayout,
            "If Allow Overlapping is not checked, then the command also acts like a WAIT UNTIL.\nIf it is checked it "
            "only affects play commands above it.");
    AddNote(this, pLayout,
            "Using 23:59:59 for a time will be interpreted as any time from 00:00:00 through 01:59:00 being after "
            "23:59:59.");
    // The OK action runs this window's OnOK and not accept directly, so a time the dialog object
    // turns down leaves the window open.
    AddEditorButtons(this, pLayout, hooks, DLG::kHelpTopic, [this] { OnOK(); }, {.help = "Help"});
    m_pTime->setFocus();
}

// Qt has already flipped the clicked box when this runs. The dialog object gets the box's id and
// new state and settles the three flags; ShowChoice then overwrites all three boxes, including the
// clicked one if the object decided otherwise.
void CCommandBeHereAtDlgWindow::OnChoiceClicked(int nId, bool bChecked)
{
    m_dialog.OnChoiceClicked(nId, bChecked);
    ShowChoice();
}

// Copies the flags as they stand and doesn't check how many are set. Which combinations can occur
// is up to the dialog object.
void CCommandBeHereAtDlgWindow::ShowChoice()
{
    m_pFadeDown->setChecked(m_dialog.m_bFadeDown);
    m_pSkipIncomplete->setChecked(m_dialog.m_bSkipIncomplete);
    m_pCompleteStarted->setChecked(m_dialog.m_bCompleteStarted);
}

// The overlap flag is stored first, so it is current when the dialog object's OnOK runs. That call
// receives the time and decides: on false the window stays open with the time still in the edit.
void CCommandBeHereAtDlgWindow::OnOK()
{
    m_dialog.m_bAllowOverlapping = m_pAllowOverlapping->isChecked();
    if (m_dialog.OnOK(m_pTime->GetTime()))
        accept();
}

CCommandSetEndTimeDlgWindow::CCommandSetEndTimeDlgWindow(CCommandSetEndTimeDlg& dialog, const CUiHooks& hooks,
                                                         QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pTime = AddTimeOfDayEdit(this, hooks, dialog.m_nHour, dialog.m_nMinute, dialog.m_nSecond);
    auto* pLayout = new QVBoxLayout(this);
    auto* pTimeRow = new QFormLayout;
    pTimeRow->addRow("EndTime:", m_pTime);
    pLayout->addLayout(pTimeRow);
    // The hooks are captured by value because the parameter is a reference that may be gone by the
    // time Help is pressed. ShowHelpTopic can be unset, hence the test before the call.
    AddOkCancelHelpRow(this, pLayout, CCommandSetEndTimeDlg::IDC_HELP, [this] { OnOK(); }, [hooks] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic(CCommandSetEndTimeDlg::kHelpTopic);
    });
    m_pTime->setFocus();
}

// Stores nothing itself; the time travels as an argument and the dialog object's answer decides
// whether the window closes.
void CCommandSetEndTimeDlgWindow::OnOK()
{
    if (m_dialog.OnOK(m_pTime->GetTime()))
        accept();
}

CCommandDayDlgWindow::CCommandDayDlgWindow(CCommandDayDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pDay = new QComboBox(this);
    SetControlId(m_pDay, CCommandDayDlg::IDC_DAY);
    // The items are added in the order of kDays, so a list index is also an index into that array.
    // Sorting the list would change the meaning of m_nDay.
    for (const char* day : CCommandDayDlg::kDays)
        m_pDay->addItem(day);
    // Only 0 to count - 1 selects an entry. A stored -1, or a value equal to count, gives -1,
    // which a combo box shows as no selection.
    m_pDay->setCurrentIndex(dialog.m_nDay >= 0 && dialog.m_nDay < m_pDay->count() ? dialog.m_nDay : -1);
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QFormLayout;
    auto* pLabel = new QLabel("&Day of the week:", this);
    // The buddy makes the "&D" in the label work: Alt+D moves the focus to the list.
    pLabel->setBuddy(m_pDay);
    pRow->addRow(pLabel, m_pDay);
    pLayout->addLayout(pRow);
    AddEditorButtons(
        this, pLayout, hooks, CCommandDayDlg::kHelpTopic,
        [this] {
            // With nothing selected this stores -1, the same value the constructor shows as an
            // empty choice.
            m_dialog.m_nDay = m_pDay->currentIndex();
            accept();
        },
        {.ok = "&OK", .cancel = "&Cancel"});
}
