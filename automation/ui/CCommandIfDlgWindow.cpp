/*
 * Edits a condition on time, channel or date, with one group of controls for each and a radio
 * button to choose between them. FillFields copies the settings to the controls once, before the
 * signals are connected. The mode is written to the settings as soon as it changes, because the
 * dialog object decides from there which groups are enabled. The other values are collected by
 * ReadFields on OK, and the window closes only if both that and the dialog object's own check
 * succeed.
 */
#include "automation/ui/CCommandIfDlgWindow.h"

#include "automation/commands/CCommandIfDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The time edit's hh:mm:ss layout.
constexpr int kTimeFormat = 7;

// The selection is set after the items because filling an empty combo box selects its first entry;
// passing -1 then clears that choice.
QComboBox* AddComboBox(QWidget* pParent, int nId, const QStringList& texts, int nSelected)
{
    auto* pCombo = new QComboBox(pParent);
    SetControlId(pCombo, nId);
    pCombo->addItems(texts);
    pCombo->setCurrentIndex(nSelected);
    return pCombo;
}

QRadioButton* AddRadioButton(QWidget* pParent, const char* text, int nId)
{
    auto* pRadio = new QRadioButton(text, pParent);
    SetControlId(pRadio, nId);
    return pRadio;
}

// The order is kept, so a position in the combo box is also the position in the source vector.
QStringList ToStringList(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

} // namespace

CCommandIfDlgWindow::CCommandIfDlgWindow(CCommandIfDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pModeTime = AddRadioButton(this, "If the &Time is", CCommandIfDlg::IDC_MODE_TIME);
    // The order of the texts matters: index 0 is stored as bAfter 0 and index 1 as bAfter 1.
    m_pAfter = AddComboBox(this, CCommandIfDlg::IDC_AFTER, {"Before", "After"}, 0);
    m_pTime = new CTimeEdit(this);
    SetControlId(m_pTime, CCommandIfDlg::IDC_TIME);
    m_pTime->SetUiHooks(hooks);
    m_pHourIndependent = AddEditorCheckBox(this, "Hour &Independant", CCommandIfDlg::IDC_HOUR_INDEPENDENT, false);
    m_pModeChannel = AddRadioButton(this, "If Cha&nnel", CCommandIfDlg::IDC_MODE_CHANNEL);
    m_pChannel = AddComboBox(this, CCommandIfDlg::IDC_CHANNEL, ToStringList(dialog.ChannelTexts()), -1);
    m_pState = AddComboBox(this, CCommandIfDlg::IDC_STATE, {"Lo", "Hi"}, 0);
    m_pModeDate = AddRadioButton(this, "If the &Date is", CCommandIfDlg::IDC_MODE_DATE);
    // The index is stored directly as nDateComparison, so these texts must stay in the order of
    // the kDateBefore, kDateOn and kDateAfter values.
    m_pDateComparison = AddComboBox(this, CCommandIfDlg::IDC_DATE_COMPARISON, {"Before", "On", "After"}, 0);
    m_pDate = new CDateEdit(this);
    SetControlId(m_pDate, CCommandIfDlg::IDC_DATE);
    m_pDate->SetUiHooks(hooks);
    m_pTarget = AddNumberEdit(this, dialog.m_strTarget, CCommandIfDlg::IDC_TARGET);
    auto* pModes = new QButtonGroup(this);
    for (QRadioButton* pRadio : {m_pModeTime, m_pModeChannel, m_pModeDate})
        pModes->addButton(pRadio);
    FillFields();
    // The group gives one signal for all three buttons. It comes from clicks and not from
    // setChecked, which is why FillFields calls OnMode itself.
    connect(pModes, &QButtonGroup::buttonClicked, this, [this] { OnMode(); });
    connect(m_pHourIndependent, &QCheckBox::clicked, this, &CCommandIfDlgWindow::OnHourIndependent);

    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    pGrid->addWidget(m_pModeTime, 0, 0);
    pGrid->addWidget(m_pAfter, 0, 1);
    pGrid->addWidget(m_pTime, 0, 2);
    pGrid->addWidget(m_pHourIndependent, 0, 3);
    pGrid->addWidget(m_pModeChannel, 1, 0);
    pGrid->addWidget(m_pChannel, 1, 1, 1, 2);
    pGrid->addWidget(m_pState, 1, 3);
    pGrid->addWidget(m_pModeDate, 2, 0);
    pGrid->addWidget(m_pDateComparison, 2, 1);
    pGrid->addWidget(m_pDate, 2, 2);
    pLayout->addLayout(pGrid);
    auto* pTargetRow = new QHBoxLayout;
    auto* pTargetLabel = new QLabel("Then continue with next line, else goto &line:", this);
    pTargetLabel->setBuddy(m_pTarget);
    pTargetRow->addWidget(pTargetLabel);
    pTargetRow->addWidget(m_pTarget);
    pLayout->addLayout(pTargetRow);
    auto* pNote = new QLabel(CCommandIfDlg::kMidnightNote, this);
    pNote->setWordWrap(true);
    pLayout->addWidget(pNote);
    AddEditorButtons(this, pLayout, hooks, CCommandIfDlg::kHelpTopic, [this] { OnOK(); });
}

void CCommandIfDlgWindow::FillFields()
{
    const CCommandIf::SETTINGS& settings = m_dialog.m_settings;
    // A mode that is neither channel nor date, unknown values included, selects the time test.
    QRadioButton* pMode = settings.nMode == CCommandIf::kModeChannel ? m_pModeChannel
                          : settings.nMode == CCommandIf::kModeDate  ? m_pModeDate
                                                                     : m_pModeTime;
    pMode->setChecked(true);
    m_pAfter->setCurrentIndex(settings.bAfter ? 1 : 0);
    m_pTime->SetTime(settings.nHour, settings.nMinute, settings.nSecond, 0, kTimeFormat);
    m_pHourIndependent->setChecked(settings.bHourIndependent != 0);
    m_pChannel->setCurrentIndex(m_dialog.m_nChannelPosition);
    m_pState->setCurrentIndex(settings.bWantHi ? 1 : 0);
    const int nComparison = settings.nDateComparison;
    // A stored comparison that is neither On nor After falls back to Before, so the list never
    // ends up without a selection.
    m_pDateComparison->setCurrentIndex(nComparison == CCommandIf::kDateOn || nComparison == CCommandIf::kDateAfter
                                           ? nComparison
                                           : CCommandIf::kDateBefore);
    // A date that is no date (the zero date of a new line among them) shows 1 January 1980.
    const COleDateTime date(settings.nYear, settings.nMonth, settings.nDay, 0, 0, 0);
    // The value 0.0 needs its own test because it stands for 30 December 1899, which counts as a
    // valid date.
    m_pDate->SetDate(date.IsValid() && date.GetValue() != 0.0 ? date : COleDateTime(1980, 1, 1, 0, 0, 0));
    // This enables the matching group and also writes the mode back, so an unknown mode becomes
    // the time mode as soon as the window opens.
    OnMode();
    pMode->setFocus();
}

void CCommandIfDlgWindow::OnMode()
{
    // The mode is stored first because the calls below ask the dialog object, not the radio
    // buttons, which groups are open.
    m_dialog.m_settings.nMode = m_pModeChannel->isChecked() ? CCommandIf::kModeChannel
                                : m_pModeDate->isChecked()  ? CCommandIf::kModeDate
                                                            : CCommandIf::kModeTime;
    m_pAfter->setEnabled(m_dialog.IsTimeGroupEnabled());
    m_pTime->setEnabled(m_dialog.IsTimeGroupEnabled());
    m_pChannel->setEnabled(m_dialog.IsChannelGroupEnabled());
    m_pState->setEnabled(m_dialog.IsChannelGroupEnabled());
    m_pDateComparison->setEnabled(m_dialog.IsDateGroupEnabled());
    m_pDate->setEnabled(m_dialog.IsDateGroupEnabled());
}

void CCommandIfDlgWindow::OnHourIndependent(bool bChecked)
{
    m_dialog.OnHourIndependent(bChecked);
    // Only the hour is cleared: 14:35:20 becomes 00:35:20. Clearing the check box does not bring
    // the old hour back into the control.
    if (bChecked)
        m_pTime->SetTime(0, m_pTime->GetMinutes(), m_pTime->GetSeconds(), 0, kTimeFormat);
}

// Values are stored one by one as they are read, so a failure at the date leaves the earlier ones
// already in the settings and the target line untouched. That does no harm to a retry, since the
// next OK reads all the controls again.
bool CCommandIfDlgWindow::ReadFields()
{
    CCommandIf::SETTINGS& settings = m_dialog.m_settings;
    settings.bAfter = m_pAfter->currentIndex() == 1 ? 1 : 0;
    // The mask keeps typed times in range; a pasted one is held to the clock's.
    settings.nHour = std::clamp(m_pTime->GetHours(), 0, 23);
    // A minute of 75, for example, is stored as 59.
    settings.nMinute = std::clamp(m_pTime->GetMinutes(), 0, 59);
    settings.nSecond = std::clamp(m_pTime->GetSeconds(), 0, 59);
    settings.bHourIndependent = m_pHourIndependent->isChecked() ? 1 : 0;
    // With no channel chosen this is -1, and it is passed on as it is for the dialog object to
    // judge.
    m_dialog.m_nChannelPosition = m_pChannel->currentIndex();
    settings.bWantHi = m_pState->currentIndex() == 1 ? 1 : 0;
    settings.nDateComparison = m_pDateComparison->currentIndex();
    const COleDateTime date = m_pDate->GetDate();
    // A valid date is stored in every mode, so the 1980 date shown for a missing one replaces it
    // on OK even for a time or channel test.
    if (date.IsValid())
    {
        settings.nYear = date.GetYear();
        settings.nMonth = date.GetMonth();
        settings.nDay = date.GetDay();
    }
    else if (settings.nMode == CCommandIf::kModeDate)
    {
        // A date test needs a date; the other tests keep the one the line has.
        if (m_dialog.MessageBox)
            m_dialog.MessageBox("Invalid Date", "Error");
        return false;
    }
    m_dialog.m_strTarget = m_pTarget->text().toStdString();
    return true;
}

void CCommandIfDlgWindow::OnOK()
{
    // The order matters: the dialog object's check runs only after the fields were read
    // successfully, so it does not judge old values.
    if (ReadFields() && m_dialog.OnOK())
        accept();
}
