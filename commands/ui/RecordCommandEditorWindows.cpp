/*
 * Builds the Qt windows of the Record Name, Silence Sense, Record Wave and Run editors;
 * MakeRecordCommandEditorWindow picks one by dialog id. Each window fills its widgets from a
 * dialog object in its constructor and copies them back in OnOK, closing only if that object's own
 * OnOK agrees. Between the two, handlers for browsing, typing and switches pass single values to
 * the object and show what it returns. The helpers at the top create time edits, lists and help
 * actions, and RELATIVE_DATE ties a date edit to its list. Every window refers to its dialog
 * object, which must outlive it.
 */
#include "commands/ui/RecordCommandEditorWindows.h"

#include "commands/CCommandRecordName.h"
#include "commands/CCommandRecordWav.h"
#include "commands/CCommandRun.h"
#include "commands/CCommandSilenceSense.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kTimeFormat = 7; // "00:00:00"
// Control id of the Help button, shared by the four editor windows.
constexpr int kHelpButton = 1522;

using Time = CCommandRecordNameDlg::TIME;
using Date = CCommandRecordNameDlg::DATE;

// Returns an edit that already has its id, hooks and starting time. Later SetTime calls pass the
// same kTimeFormat so that the field keeps its layout.
CTimeEdit* AddTimeEdit(QWidget* pParent, const CUiHooks& hooks, const Time& time, int nId)
{
    auto* pEdit = new CTimeEdit(pParent);
    SetControlId(pEdit, nId);
    pEdit->SetUiHooks(hooks);
    pEdit->SetTime(time.nHour, time.nMinute, time.nSecond, 0, kTimeFormat);
    return pEdit;
}

Time TimeOf(const CTimeEdit& edit)
{
    return {edit.GetHours(), edit.GetMinutes(), edit.GetSeconds()};
}

// Fills the list and selects one position. Callers connect their handlers afterwards, so this
// first selection triggers none of them.
QComboBox* AddList(QWidget* pParent, const std::vector<std::string>& entries, int nSelected, int nId)
{
    auto* pList = new QComboBox(pParent);
    SetControlId(pList, nId);
    for (const std::string& entry : entries)
        pList->addItem(QString::fromStdString(entry));
    // Needed even for "nothing selected": the first item added to an empty combo box is selected
    // by itself, and -1 clears that again.
    pList->setCurrentIndex(nSelected);
    return pList;
}

// Copies the shared texts into the vector of strings that AddList expects.
std::vector<std::string> QualityTexts()
{
    return {kRecordQualityTexts.begin(), kRecordQualityTexts.end()};
}

// The returned action holds its own copy of the hooks, so it works after the constructor's
// reference is gone. The topic is kept as a bare pointer and must therefore be a string that
// lasts, such as a class constant.
std::function<void()> HelpOf(const CUiHooks& hooks, const char* pszTopic)
{
    return [hooks, pszTopic] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic(pszTopic);
    };
}

// A date edit with its relative-date list, as the Record Name editor pairs them.
struct RELATIVE_DATE
{
    // Both widgets belong to their Qt parent; the struct only points to them. Position 0 of the
    // list means the date in the edit counts, and higher positions stand for relative dates.
    CDateEdit* pEdit;
    QComboBox* pList;

    // A relative date travels as a special Date value, which RelativeEntryOf turns back into its
    // list position. The edit is open for typing only at position 0; for a relative entry it is
    // locked.
    void Show(const Date& date)
    {
        const int nEntry = CCommandRecordNameDlg::RelativeEntryOf(date);
        pList->setCurrentIndex(nEntry);
        pEdit->setEnabled(nEntry == 0);
        pEdit->SetDate(COleDateTime(date.nYear, date.nMonth, date.nDay, 0, 0, 0));
    }
    // A chosen relative entry wins over the text of the edit. Otherwise the edit counts, and if it
    // holds no valid date the result is 1 January 1980.
    Date Read() const
    {
        if (pList->currentIndex() > 0)
            return CCommandRecordNameDlg::DateOfRelativeEntry(pList->currentIndex());
        const COleDateTime value = pEdit->GetDate();
        return value.IsValid() ? Date{value.GetYear(), value.GetMonth(), value.GetDay()} : Date{1980, 1, 1};
    }
};

// Editor window of the Record Name command. Name changes reach the dialog object at once, because
// it reacts to them; the other fields wait for OnOK. Dates and times are paired with lists, and
// the handlers keep both halves of a pair in step.
class CCommandRecordNameDlgWindow : public QDialog
{
public:
    CCommandRecordNameDlgWindow(CCommandRecordNameDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        auto* pGrid = new QGridLayout;
        m_pName = new QLineEdit(QString::fromStdString(dialog.m_strName), this);
        SetControlId(m_pName, CCommandRecordNameDlg::IDC_NAME);
        // Position 0 is the list's resting place; the handler below returns to it after each pick.
        m_pMacro = AddList(this, dialog.MacroEntries(), 0, CCommandRecordNameDlg::IDC_APPEND_MACRO);
        auto* pBrowse = new QPushButton("&Browse", this);
        SetControlId(pBrowse, CCommandRecordNameDlg::IDC_BROWSE);
        auto* pDefault = new QLabel(QString::fromStdString(dialog.m_strDefaultPlayPath), this);
        SetControlId(pDefault, CCommandRecordNameDlg::IDC_DEFAULT_PATH);
        m_pDescription = new QLineEdit(QString::fromStdString(dialog.m_strDescription), this);
        SetControlId(m_pDescription, CCommandRecordNameDlg::IDC_DESCRIPTION);
        m_pDescription->setMaxLength(CCommandRecordNameDlg::kMaxDescription);
        m_pMin = AddTimeEdit(this, hooks, dialog.m_minLength, CCommandRecordNameDlg::IDC_MIN_LENGTH);
        m_pMax = AddTimeEdit(this, hooks, dialog.m_maxLength, CCommandRecordNameDlg::IDC_MAX_LENGTH);
        // AddList gives the list its id, but the date edit is created bare and gets its id in the
        // next statement.
        m_start = {new CDateEdit(this), AddList(this, CCommandRecordNameDlg::RelativeDateEntries(), 0,
                                                CCommandRecordNameDlg::IDC_START_DATE_PRESET)};
        SetControlId(m_start.pEdit, CCommandRecordNameDlg::IDC_START_DATE);
        m_stop = {new CDateEdit(this), AddList(this, CCommandRecordNameDlg::RelativeDateEntries(), 0,
                                               CCommandRecordNameDlg::IDC_STOP_DATE_PRESET)};
        SetControlId(m_stop.pEdit, CCommandRecordNameDlg::IDC_STOP_DATE);
        m_pStartTime = AddTimeEdit(this, hooks, dialog.m_startTime, CCommandRecordNameDlg::IDC_START_TIME);
        m_pStopTime = AddTimeEdit(this, hooks, dialog.m_stopTime, CCommandRecordNameDlg::IDC_STOP_TIME);
        m_pStartPreset = AddList(this, CCommandRecordNameDlg::TimePresetEntries(),
                                 CCommandRecordNameDlg::PresetOf(dialog.m_startTime),
                                 CCommandRecordNameDlg::IDC_START_TIME_PRESET);
        m_pStopPreset = AddList(this, CCommandRecordNameDlg::TimePresetEntries(),
                                CCommandRecordNameDlg::PresetOf(dialog.m_stopTime),
                                CCommandRecordNameDlg::IDC_STOP_TIME_PRESET);
        m_pQuality = AddList(this, QualityTexts(), dialog.m_nQuality, CCommandRecordNameDlg::IDC_QUALITY);
        std::vector<std::string> channels;
        // A line without a stop channel shows none selected, and keeps none unless one is picked.
        int nChannel = -1;
        // Finds the list position of the stored channel, which need not equal its number: with
        // channels numbered 3 and 7 and 7 stored, position 1 is selected. If two entries carry the
        // same number, the later one is shown.
        for (size_t n = 0; n < dialog.m_channels.size(); ++n)
        {
            channels.push_back(dialog.m_channels[n].first);
            if (dialog.m_channels[n].second == dialog.m_nChannelIndex)
                nChannel = static_cast<int>(n);
        }
        m_pChannel = AddList(this, channels, nChannel, CCommandRecordNameDlg::IDC_STOP_CHANNEL);
        // With m_bPipelined set the list is locked, and OnOK leaves the stored channel alone as
        // well.
        m_pChannel->setEnabled(!dialog.m_bPipelined);
        m_pUseEnd = new QCheckBox("&Use End Of Recording Time instead of Length", this);
        SetControlId(m_pUseEnd, CCommandRecordNameDlg::IDC_USE_END_TIME);
        m_pUseEnd->setChecked(dialog.m_bUseEndTime);
        // The end time switch is usable only with the new format, but it still shows the stored
        // state otherwise.
        m_pUseEnd->setEnabled(dialog.m_bNewFormat);
        m_pEnd = AddTimeEdit(this, hooks, dialog.m_endTime, CCommandRecordNameDlg::IDC_END_TIME);
        // Sets list, edit text and lock together, so both halves of each pair must exist by now.
        m_start.Show(dialog.m_startDate);
        m_stop.Show(dialog.m_stopDate);

        int nRow = 0;
        // Adds one labelled row and moves on to the next. The buddy link sends the label's Alt
        // shortcut to the field. The lambda captures local variables by reference and is valid
        // only within the constructor.
        const auto AddRow = [&](const char* pszLabel, QWidget* pField, QWidget* pExtra = nullptr) {
            auto* pLabel = new QLabel(pszLabel, this);
            pLabel->setBuddy(pField);
            pGrid->addWidget(pLabel, nRow, 0);
            pGrid->addWidget(pField, nRow, 1);
            if (pExtra)
                pGrid->addWidget(pExtra, nRow, 2);
            ++nRow;
        };
        AddRow("Path and/or File&Name/Code:", m_pName, pBrowse);
        AddRow("&Append Macro:", m_pMacro, pDefault);
        AddRow("&Description:", m_pDescription);
        AddRow("&Min audio length:", m_pMin);
        AddRow("Ma&x audio length:", m_pMax);
        AddRow("&Start date (MM/DD/YYYY):", m_start.pEdit, m_start.pList);
        AddRow("Start &time (HH/MM/SS):", m_pStartTime, m_pStartPreset);
        AddRow("Sto&p date (MM/DD/YYYY):", m_stop.pEdit, m_stop.pList);
        AddRow("Stop t&ime (HH/MM/SS):", m_pStopTime, m_pStopPreset);
        AddRow("Audio &Quality:", m_pQuality);
        AddRow("Stop channe&l:", m_pChannel);
        auto* pGroup = new QGroupBox("Options that require the new playlist format", this);
        auto* pGroupLayout = new QGridLayout(pGroup);
        // Adding the check box and the end time edit to this layout makes the group box their Qt
        // parent in place of the window.
        pGroupLayout->addWidget(m_pUseEnd, 0, 0, 1, 2);
        auto* pEndLabel = new QLabel("&End Time Of Recording:", pGroup);
        pEndLabel->setBuddy(m_pEnd);
        pGroupLayout->addWidget(pEndLabel, 1, 0);
        pGroupLayout->addWidget(m_pEnd, 1, 1);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addLayout(pGrid);
        pLayout->addWidget(pGroup);
        AddOkCancelHelpRow(this, pLayout, kHelpButton, [this] { OnOK(); },
                           HelpOf(hooks, CCommandRecordNameDlg::kHelpTopic), {"&OK", "&Cancel", "&Help"});
        // The check box was set before its toggled signal was connected, so the first enabling has
        // to be done by hand.
        SwapLengthEdits();

        // The textEdited signal comes from typing and not from setText, so names written back by
        // the macro and browse handlers do not call OnNameChanged.
        connect(m_pName, &QLineEdit::textEdited, this, [this] {
            m_dialog.m_strName = m_pName->text().toStdString();
            m_dialog.OnNameChanged();
        });
        // The typed name goes in first so that the macro is appended to the current text. If
        // AppendMacro returns false the field stays as it is. Going back to position 0 readies the
        // list for the next pick, and focus returns to the name for further typing.
        connect(m_pMacro, &QComboBox::activated, this, [this](int nEntry) {
            m_dialog.m_strName = m_pName->text().toStdString();
            if (m_dialog.AppendMacro(nEntry))
                m_pName->setText(QString::fromStdString(m_dialog.m_strName));
            m_pMacro->setCurrentIndex(0);
            m_pName->setFocus();
        });
        // Hands over the name as typed, since the object may hold an older one, and then shows
        // whatever OnBrowse left there.
        connect(pBrowse, &QPushButton::clicked, this, [this] {
            m_dialog.m_strName = m_pName->text().toStdString();
            m_dialog.OnBrowse();
            m_pName->setText(QString::fromStdString(m_dialog.m_strName));
        });
        connect(m_pUseEnd, &QCheckBox::toggled, this, [this] { SwapLengthEdits(); });
        // The lambdas keep the address of m_start or m_stop, which are members and so live as long
        // as the window that receives the signals.
        for (RELATIVE_DATE* pDate : {&m_start, &m_stop})
        {
            // A relative entry is turned into its Date and shown, which locks the edit. Entry 0
            // merely unlocks the edit and leaves the date in it as the starting point.
            connect(pDate->pList, &QComboBox::activated, this, [pDate](int nEntry) {
                if (nEntry > 0)
                    pDate->Show(CCommandRecordNameDlg::DateOfRelativeEntry(nEntry));
                else
                    pDate->pEdit->setEnabled(true);
            });
            // Reading and showing again tidies the pair after typing: an invalid date becomes 1
            // January 1980, and a date that stands for a relative entry selects that entry.
            connect(pDate->pEdit, &QLineEdit::editingFinished, this, [pDate] { pDate->Show(pDate->Read()); });
        }
        // Links each time edit with its preset list in both directions. The pointers are captured
        // by value, because the pairs in this list are gone once the loop ends.
        for (auto [pEdit, pList] : {std::pair{m_pStartTime, m_pStartPreset}, std::pair{m_pStopTime, m_pStopPreset}})
        {
            connect(pList, &QComboBox::activated, this, [pEdit, pList](int nEntry) {
                // Picking entry 0 leaves the time untouched; a higher entry overwrites it.
                if (nEntry > 0)
                {
                    const Time time = CCommandRecordNameDlg::TimeOfPreset(nEntry);
                    pEdit->SetTime(time.nHour, time.nMinute, time.nSecond, 0, kTimeFormat);
                }
                pList->setCurrentIndex(nEntry);
            });
            // After typing, the list moves to whatever position PresetOf gives for the new time,
            // so it does not go on naming a preset that no longer applies.
            connect(pEdit, &QLineEdit::editingFinished, this,
                    [pEdit, pList] { pList->setCurrentIndex(CCommandRecordNameDlg::PresetOf(TimeOf(*pEdit))); });
        }
        m_pName->setFocus();
    }

private:
    // Either the end time or the two lengths can be edited, never both. The locked fields keep
    // their values, and OnOK stores them too.
    void SwapLengthEdits()
    {
        const bool bEnd = m_pUseEnd->isChecked();
        m_pEnd->setEnabled(bEnd);
        m_pMin->setEnabled(!bEnd);
        m_pMax->setEnabled(!bEnd);
    }

    // Copies every field before asking the dialog object to accept. If it returns false the window
    // stays open, with the object already holding the new values.
    void OnOK()
    {
        CCommandRecordNameDlg& d = m_dialog;
        d.m_strName = m_pName->text().toStdString();
        d.m_strDescription = m_pDescription->text().toStdString();
        d.m_minLength = TimeOf(*m_pMin);
        d.m_maxLength = TimeOf(*m_pMax);
        d.m_startDate = m_start.Read();
        d.m_startTime = TimeOf(*m_pStartTime);
        d.m_stopDate = m_stop.Read();
        d.m_stopTime = TimeOf(*m_pStopTime);
        // An empty selection has index -1 and is stored as 0.
        d.m_nQuality = std::max(m_pQuality->currentIndex(), 0);
        const int nPosition = m_pChannel->currentIndex();
        // Translates the list position back into the channel's own number. With nothing selected,
        // the stored number is kept instead of being replaced by a default.
        if (!d.m_bPipelined && nPosition >= 0 && nPosition < static_cast<int>(d.m_channels.size()))
            d.m_nChannelIndex = d.m_channels[static_cast<size_t>(nPosition)].second;
        d.m_bUseEndTime = m_pUseEnd->isChecked();
        d.m_endTime = TimeOf(*m_pEnd);
        if (d.OnOK())
            accept();
    }

    CCommandRecordNameDlg& m_dialog;
    QLineEdit* m_pName;
    QComboBox* m_pMacro;
    QLineEdit* m_pDescription;
    CTimeEdit* m_pMin;
    CTimeEdit* m_pMax;
    // The braces start both pointers at null until the constructor assigns the pair.
    RELATIVE_DATE m_start{};
    RELATIVE_DATE m_stop{};
    CTimeEdit* m_pStartTime;
    CTimeEdit* m_pStopTime;
    QComboBox* m_pStartPreset;
    QComboBox* m_pStopPreset;
    QComboBox* m_pQuality;
    QComboBox* m_pChannel;
    QCheckBox* m_pUseEnd;
    CTimeEdit* m_pEnd;
};

// Editor window of the Silence Sense command. Two switches govern it: one trades the maximum
// length for an end time, the other trades the custom command and stop options for a line to go
// to.
class CCommandSilenceSenseDlgWindow : public QDialog
{
public:
    CCommandSilenceSenseDlgWindow(CCommandSilenceSenseDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        m_pName = new QLineEdit(QString::fromStdString(dialog.m_strName), this);
        SetControlId(m_pName, CCommandSilenceSenseDlg::IDC_NAME);
        auto* pBrowse = new QPushButton("&Browse", this);
        SetControlId(pBrowse, CCommandSilenceSenseDlg::IDC_BROWSE);
        m_pDescription = new QLineEdit(QString::fromStdString(dialog.m_strDescription), this);
        SetControlId(m_pDescription, CCommandSilenceSenseDlg::IDC_DESCRIPTION);
        m_pDescription->setMaxLength(CCommandSilenceSenseDlg::kMaxDescription);
        // The object keeps the length in seconds and the edit wants three parts: 3725 becomes 1
        // hour, 2 minutes and 5 seconds. OnOK reverses this.
        const int nLength = dialog.m_nMaxLengthSeconds;
        m_pLength = AddTimeEdit(this, hooks, CCommandRecordNameDlg::Shown({nLength / 3600, nLength / 60 % 60, nLength % 60}),
                                CCommandSilenceSenseDlg::IDC_MAX_LENGTH);
        m_pUseEnd = new QCheckBox("&Use End Of Recording Time instead of Length", this);
        SetControlId(m_pUseEnd, CCommandSilenceSenseDlg::IDC_USE_END_TIME);
        m_pUseEnd->setChecked(dialog.m_bUseEndTime);
        m_pEnd = AddTimeEdit(this, hooks, {dialog.m_nEndHour, dialog.m_nEndMinute, dialog.m_nEndSecond},
                             CCommandSilenceSenseDlg::IDC_END_TIME);
        m_pQuality = AddList(this, QualityTexts(), dialog.m_nQuality, CCommandSilenceSenseDlg::IDC_QUALITY);
        m_pLevel = new QLineEdit(QString::number(dialog.m_nLevelPercent), this);
        SetControlId(m_pLevel, CCommandSilenceSenseDlg::IDC_LEVEL);
        // The validator keeps out letters and numbers above 100. It belongs to the edit, which
        // deletes it.
        m_pLevel->setValidator(new QIntValidator(0, 100, m_pLevel));
        m_pSilence = new QLineEdit(QString::number(dialog.m_nMaxSilenceMs), this);
        SetControlId(m_pSilence, CCommandSilenceSenseDlg::IDC_MAX_SILENCE);
        m_pSilence->setValidator(new QIntValidator(CCommandSilenceSenseDlg::kMinSilenceMs,
                                                   CCommandSilenceSenseDlg::kMaxSilenceMs, m_pSilence));
        auto* pMinTimes = new QPushButton("Min Times", this);
        SetControlId(pMinTimes, CCommandSilenceSenseDlg::IDC_MIN_TIMES);
        m_pGoto = new QCheckBox("Go to a different line when there is silence.", this);
        SetControlId(m_pGoto, CCommandSilenceSenseDlg::IDC_GOTO_ON_SILENCE);
        m_pGoto->setChecked(dialog.m_bGotoOnSilence);
        m_pGotoLine = new QLineEdit(QString::number(dialog.m_nGotoLine), this);
        SetControlId(m_pGotoLine, CCommandSilenceSenseDlg::IDC_GOTO_LINE);
        m_pGotoLine->setValidator(new QIntValidator(0, 99999, m_pGotoLine));
        // Limits the stored number to 0 through 100 before it is used as a list position, so -1
        // selects the first entry.
        m_pCustom = AddList(this, dialog.CustomCommandEntries(), std::clamp(dialog.m_nCustomCommand, 0, 100),
                            CCommandSilenceSenseDlg::IDC_CUSTOM_COMMAND);
        m_pStop = new QCheckBox("Stop Recording When Silence Is Detected", this);
        SetControlId(m_pStop, CCommandSilenceSenseDlg::IDC_STOP_ON_SILENCE);
        m_pStop->setChecked(dialog.m_bStopOnSilence);

        auto* pGrid = new QGridLayout;
        int nRow = 0;
        // Takes the target grid as a parameter because two grids are filled with it. They share
        // nRow, which is why it is reset before the second one.
        const auto AddRow = [&](QGridLayout* pTo, const char* pszLabel, QWidget* pField, QWidget* pExtra = nullptr) {
            auto* pLabel = new QLabel(pszLabel, this);
            pLabel->setBuddy(pField);
            pTo->addWidget(pLabel, nRow, 0);
            pTo->addWidget(pField, nRow, 1);
            if (pExtra)
                pTo->addWidget(pExtra, nRow, 2);
            ++nRow;
        };
        AddRow(pGrid, "Filename and path:", m_pName, pBrowse);
        AddRow(pGrid, "&Description:", m_pDescription);
        AddRow(pGrid, "Ma&x audio length:", m_pLength);
        // Placed directly because it spans the row and needs no label; nRow must still advance, or
        // the next row would land on top of it.
        pGrid->addWidget(m_pUseEnd, nRow++, 0, 1, 3);
        AddRow(pGrid, "&End Time Of Recording:", m_pEnd);
        AddRow(pGrid, "Audio &Quality:", m_pQuality);
        AddRow(pGrid, "Min Acceptable Volume %:", m_pLevel);
        AddRow(pGrid, "Max Allowable Silence Time MS:", m_pSilence, pMinTimes);
        auto* pGroup = new QGroupBox("What to do if silence is detected", this);
        auto* pGroupGrid = new QGridLayout(pGroup);
        // The rows of the group's own grid start again at the top.
        nRow = 0;
        pGroupGrid->addWidget(m_pGoto, nRow++, 0, 1, 2);
        AddRow(pGroupGrid, "&Line To Goto If Silence Is Sensed:", m_pGotoLine);
        AddRow(pGroupGrid, "&Custom Command:", m_pCustom);
        pGroupGrid->addWidget(m_pStop, nRow++, 0, 1, 2);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addLayout(pGrid);
        pLayout->addWidget(pGroup);
        AddOkCancelHelpRow(this, pLayout, kHelpButton, [this] { OnOK(); },
                           HelpOf(hooks, CCommandSilenceSenseDlg::kHelpTopic), {"OK", "Cancel", "&Help"});
        // Neither switch was connected when it was set, so both states are applied here once. With
        // the end time in use, this also shows the length as zero.
        SwapLengthEdits();
        ShowGotoSwitch();

        connect(m_pUseEnd, &QCheckBox::toggled, this, [this] { SwapLengthEdits(); });
        // The dialog object settles how the two options affect each other. It gets the current
        // stop box first, SetGotoOnSilence may change that flag, and the box then shows the
        // outcome. Leaving out the first step would bring back an older stop setting.
        connect(m_pGoto, &QCheckBox::toggled, this, [this](bool bOn) {
            m_dialog.m_bStopOnSilence = m_pStop->isChecked();
            m_dialog.SetGotoOnSilence(bOn);
            m_pStop->setChecked(m_dialog.m_bStopOnSilence);
            ShowGotoSwitch();
        });
        connect(m_pName, &QLineEdit::textEdited, this, [this] {
            m_dialog.m_strName = m_pName->text().toStdString();
            m_dialog.OnNameChanged();
        });
        connect(pBrowse, &QPushButton::clicked, this, [this] {
            m_dialog.m_strName = m_pName->text().toStdString();
            m_dialog.OnBrowse();
            m_pName->setText(QString::fromStdString(m_dialog.m_strName));
        });
        connect(pMinTimes, &QPushButton::clicked, this, [this] { ShowMinTimes(); });
        m_pName->setFocus();
    }

private:
    // Unlike in the Record Name window, switching to the end time also sets the length to zero.
    // Switching back unlocks the field but does not restore the earlier length.
    void SwapLengthEdits()
    {
        const bool bEnd = m_pUseEnd->isChecked();
        m_pEnd->setEnabled(bEnd);
        m_pLength->setEnabled(!bEnd);
        if (bEnd)
            m_pLength->SetTime(0, 0, 0, 0, kTimeFormat);
    }

    // The line number is open only when going to a line is chosen; the custom command and the stop
    // box are open only when it is not. Locked fields keep their contents, and OnOK reads them all
    // the same.
    void ShowGotoSwitch()
    {
        const bool bGoto = m_pGoto->isChecked();
        m_pGotoLine->setEnabled(bGoto);
        m_pCustom->setEnabled(!bGoto);
        m_pStop->setEnabled(!bGoto);
    }

    // Shows the list of minimum times in a small modal box. The box is a local variable and exec
    // returns only after it closes, so the lambda's reference to it stays valid. How it was closed
    // makes no difference.
    void ShowMinTimes()
    {
        QDialog box(this);
        box.setWindowTitle("Silence Sense Minimum Times");
        SetControlId(&box, CCommandSilenceSenseMinTimesDlg::IDD);
        auto* pLayout = new QVBoxLayout(&box);
        for (const std::string& text : CCommandSilenceSenseMinTimesDlg::Texts())
            pLayout->addWidget(new QLabel(QString::fromStdString(text), &box));
        AddOkCancelHelpRow(&box, pLayout, 0, [&box] { box.accept(); }, {}, {"OK", "Cancel", ""});
        box.exec();
    }

    // Gathers all fields, locked ones included, and closes the window only if the dialog object
    // accepts them.
    void OnOK()
    {
        CCommandSilenceSenseDlg& d = m_dialog;
        d.m_strName = m_pName->text().toStdString();
        d.m_strDescription = m_pDescription->text().toStdString();
        const Time length = TimeOf(*m_pLength);
        // Back to seconds: 1 hour, 2 minutes and 5 seconds give 3600 + 120 + 5 = 3725.
        d.m_nMaxLengthSeconds = length.nHour * 3600 + length.nMinute * 60 + length.nSecond;
        d.m_bUseEndTime = m_pUseEnd->isChecked();
        const Time end = TimeOf(*m_pEnd);
        d.m_nEndHour = end.nHour;
        d.m_nEndMinute = end.nMinute;
        d.m_nEndSecond = end.nSecond;
        d.m_nQuality = std::max(m_pQuality->currentIndex(), 0);
        // An empty field reads as 0, here and in the two other number fields.
        d.m_nLevelPercent = m_pLevel->text().toInt();
        // A validator lets unfinished input stand while the user types, so the number passed on
        // may be below kMinSilenceMs.
        d.m_nMaxSilenceMs = m_pSilence->text().toInt();
        d.m_bGotoOnSilence = m_pGoto->isChecked();
        d.m_nGotoLine = m_pGotoLine->text().toInt();
        // Turns the -1 of an empty selection into 0, the first entry.
        d.m_nCustomCommand = std::max(m_pCustom->currentIndex(), 0);
        d.m_bStopOnSilence = m_pStop->isChecked();
        if (d.OnOK())
            accept();
    }

    CCommandSilenceSenseDlg& m_dialog;
    QLineEdit* m_pName;
    QLineEdit* m_pDescription;
    CTimeEdit* m_pLength;
    QCheckBox* m_pUseEnd;
    CTimeEdit* m_pEnd;
    QComboBox* m_pQuality;
    QLineEdit* m_pLevel;
    QLineEdit* m_pSilence;
    QCheckBox* m_pGoto;
    QLineEdit* m_pGotoLine;
    QComboBox* m_pCustom;
    QCheckBox* m_pStop;
};

// Editor window of the Record Wave command. All four values are plain texts, so they go in and out
// without conversion; length and card number are passed on as typed.
class CCommandRecordWaveDlgWindow : public QDialog
{
public:
    CCommandRecordWaveDlgWindow(CCommandRecordWaveDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        m_pFolder = new QLineEdit(QString::fromStdString(dialog.m_strFolder), this);
        SetControlId(m_pFolder, CCommandRecordWaveDlg::IDC_FOLDER);
        m_pName = new QLineEdit(QString::fromStdString(dialog.m_strName), this);
        SetControlId(m_pName, CCommandRecordWaveDlg::IDC_NAME);
        m_pName->setMaxLength(CCommandRecordWaveDlg::kMaxName);
        m_pLength = new QLineEdit(QString::fromStdString(dialog.m_strLength), this);
        SetControlId(m_pLength, CCommandRecordWaveDlg::IDC_LENGTH);
        m_pCard = new QLineEdit(QString::fromStdString(dialog.m_strCard), this);
        SetControlId(m_pCard, CCommandRecordWaveDlg::IDC_CARD);
        m_pCard->setMaxLength(CCommandRecordWaveDlg::kMaxCardDigits);
        // Allows numbers from 0 to 99. The text itself is stored and not a number, so an empty
        // field stays empty and "05" keeps its zero.
        m_pCard->setValidator(new QIntValidator(0, 99, m_pCard));
        auto* pFolderButton = new QPushButton("&Folder", this);
        SetControlId(pFolderButton, CCommandRecordWaveDlg::IDC_FOLDER_BUTTON);
        auto* pGrid = new QGridLayout;
        int nRow = 0;
        // Builds the four labelled rows from one list. The pair holds each label as a const char*,
        // which lets texts of different lengths share the list.
        for (auto [pszLabel, pEdit] : {std::pair{"Fold&er", m_pFolder}, std::pair{"File &Name (file extension optional)", m_pName},
                                       std::pair{"Record &Lengh (HHMMSS)", m_pLength},
                                       std::pair{"&Record on Audio Card", m_pCard}})
        {
            auto* pLabel = new QLabel(pszLabel, this);
            pLabel->setBuddy(pEdit);
            pGrid->addWidget(pLabel, nRow, 0);
            pGrid->addWidget(pEdit, nRow++, 1);
        }
        // Row 0 is the folder's row, so the button stands beside the field it fills.
        pGrid->addWidget(pFolderButton, 0, 2);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addLayout(pGrid);
        AddOkCancelHelpRow(this, pLayout, kHelpButton, [this] { OnOK(); },
                           HelpOf(hooks, CCommandRecordWaveDlg::kHelpTopic), {"&OK", "&Cancel", "&Help"});
        // Gives the object the folder as typed, lets OnFolder work on it and shows the result; the
        // other fields are not touched.
        connect(pFolderButton, &QPushButton::clicked, this, [this] {
            m_dialog.m_strFolder = m_pFolder->text().toStdString();
            m_dialog.OnFolder();
            m_pFolder->setText(QString::fromStdString(m_dialog.m_strFolder));
        });
        m_pFolder->setFocus();
    }

private:
    // The texts are passed on unchecked by the window; the dialog object's OnOK decides whether it
    // may close.
    void OnOK()
    {
        m_dialog.m_strFolder = m_pFolder->text().toStdString();
        m_dialog.m_strName = m_pName->text().toStdString();
        m_dialog.m_strLength = m_pLength->text().toStdString();
        m_dialog.m_strCard = m_pCard->text().toStdString();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandRecordWaveDlg& m_dialog;
    QLineEdit* m_pFolder;
    QLineEdit* m_pName;
    QLineEdit* m_pLength;
    QLineEdit* m_pCard;
};

// Editor window of the Run command: one command line with a browse button, exchanged with the
// dialog object's m_strCommand.
class CCommandRunDlgWindow : public QDialog
{
public:
    CCommandRunDlgWindow(CCommandRunDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        m_pCommand = new QLineEdit(QString::fromStdString(dialog.m_strCommand), this);
        SetControlId(m_pCommand, CCommandRunDlg::IDC_COMMAND);
        auto* pBrowse = new QPushButton("&Browse", this);
        SetControlId(pBrowse, CCommandRunDlg::IDC_BROWSE);
        auto* pRow = new QHBoxLayout;
        auto* pLabel = new QLabel("Command:", this);
        pLabel->setBuddy(m_pCommand);
        pRow->addWidget(pLabel);
        // The stretch of 1 gives the field all the spare width, while label and button keep their
        // natural size.
        pRow->addWidget(m_pCommand, 1);
        pRow->addWidget(pBrowse);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addLayout(pRow);
        AddOkCancelHelpRow(this, pLayout, kHelpButton, [this] { OnOK(); }, HelpOf(hooks, CCommandRunDlg::kHelpTopic),
                           {"OK", "Cancel", "&Help"});
        // The typed command goes in first, so that OnBrowse works from the current text and not
        // from the one the window opened with.
        connect(pBrowse, &QPushButton::clicked, this, [this] {
            m_dialog.m_strCommand = m_pCommand->text().toStdString();
            m_dialog.OnBrowse();
            m_pCommand->setText(QString::fromStdString(m_dialog.m_strCommand));
        });
    }

private:
    // A refused command leaves the window open for correction.
    void OnOK()
    {
        m_dialog.m_strCommand = m_pCommand->text().toStdString();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandRunDlg& m_dialog;
    QLineEdit* m_pCommand;
};

} // namespace

// The cast relies on m_nIDD alone, so the id must belong to the dialog's real class. A new editor
// needs its own case here, or the caller gets null. The caller owns the window and should release
// it before pParent goes, because a Qt parent deletes its children.
std::unique_ptr<QDialog> MakeRecordCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    switch (dialog.m_nIDD)
    {
    case CCommandRecordNameDlg::IDD:
        return std::make_unique<CCommandRecordNameDlgWindow>(static_cast<CCommandRecordNameDlg&>(dialog), hooks, pParent);
    case CCommandSilenceSenseDlg::IDD:
        return std::make_unique<CCommandSilenceSenseDlgWindow>(static_cast<CCommandSilenceSenseDlg&>(dialog), hooks,
                                                               pParent);
    case CCommandRecordWaveDlg::IDD:
        return std::make_unique<CCommandRecordWaveDlgWindow>(static_cast<CCommandRecordWaveDlg&>(dialog), hooks,
                                                             pParent);
    case CCommandRunDlg::IDD:
        return std::make_unique<CCommandRunDlgWindow>(static_cast<CCommandRunDlg&>(dialog), hooks, pParent);
    default:
        return nullptr;
    }
}
