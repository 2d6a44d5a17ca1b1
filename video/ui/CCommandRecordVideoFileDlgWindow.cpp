/*
 * Builds the editor window for a record-to-file command and moves its values between Qt controls
 * and a CCommandRecordVideoFileDlg. The constructor calls the dialog's Open, fills the controls
 * from its fields and then connects them; OnOK copies the controls back and lets the dialog's own
 * OnOK decide whether the window may close. Start and stop dates and times are each paired with a
 * list of ready choices that is kept in step with the edit. Channel and preset lists arrive later
 * through the FetchFromEngine callback, so they are filled around whatever text is shown by then.
 */
#include "video/ui/CCommandRecordVideoFileDlgWindow.h"

#include "ui/controls/BuddyLabel.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "video/CCommandRecordVideoFileDlg.h"
#include "video/ui/VideoEditorWindows.h"

#include <QApplication>
#include <QPointer>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace
{

QTime TimeOf(const CTime& time)
{
    // A zero CTime is shown as 00:00:00 and is not broken down into hours and minutes.
    return time.GetTime() == 0 ? QTime(0, 0, 0) : QTime(time.GetHour(), time.GetMinute(), time.GetSecond());
}

CTime TimeFrom(const QTime& time)
{
    // The date is a fixed filler, as callers need only the time of day: 08:30:00 becomes 1 January
    // 2000, 08:30:00. Two results can therefore be compared by their time alone.
    return CTime(2000, 1, 1, time.hour(), time.minute(), time.second());
}

QTime SecondsAsTime(int32_t nSeconds)
{
    // QTime wraps at midnight, so 86400 seconds would show as 00:00:00. The clamp keeps the value
    // within one day: 5400 gives 01:30:00, -5 gives 00:00:00 and 90000 gives 23:59:59.
    return QTime(0, 0, 0).addSecs(std::clamp(nSeconds, 0, 24 * 3600 - 1));
}

// Holds a reference to the dialog's data and does not own it, so the dialog must outlive the
// window. Controls are children of the window and are freed with it.
class CCommandRecordVideoFileDlgWindow : public QDialog
{
public:
    CCommandRecordVideoFileDlgWindow(CCommandRecordVideoFileDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        using Dlg = CCommandRecordVideoFileDlg;
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        // Open comes before any control is created, because the controls below read the dialog's
        // fields as Open leaves them. When it returns false the operator gets a message, if a
        // MessageBox hook is set, and the window is still built.
        if (!dialog.Open(CTime::GetCurrentTime()) && dialog.MessageBox)
            dialog.MessageBox(Dlg::kNoFoldersMessage, dialog.m_strCaption);

        m_pFileName = Edit(4290, dialog.m_strFileName);
        m_pFolder = new QComboBox(this);
        SetControlId(m_pFolder, 2475);
        m_pFolder->setEditable(true);
        for (const std::string& alias : dialog.m_aliases)
            m_pFolder->addItem(QString::fromStdString(alias));
        // Set after the aliases are added, since the first item added to an empty combo box
        // becomes its current text. The list is editable, so a folder that is not among the
        // aliases is still shown.
        m_pFolder->setEditText(QString::fromStdString(dialog.m_strFolder));
        m_pDescription = Edit(1318, dialog.m_strDescription);
        m_pMinLength = Time(1578, SecondsAsTime(dialog.m_nMinLengthSec));
        m_pMaxLength = Time(1577, SecondsAsTime(dialog.m_nMaxLengthSec));
        m_pStartDate = Date(1041, dialog.m_tStartDate);
        m_pStartDateChoice = Choice(1613, Dlg::DateChoices(), Dlg::DateChoiceOf(dialog.m_tStartDate));
        m_pStartTime = Time(1043, TimeOf(dialog.m_tStartTime));
        m_pStartTimeChoice = Choice(1615, Dlg::TimeChoices(), Dlg::TimeChoiceOf(dialog.m_tStartTime));
        m_pStopDate = Date(1042, dialog.m_tStopDate);
        m_pStopDateChoice = Choice(1614, Dlg::DateChoices(), Dlg::DateChoiceOf(dialog.m_tStopDate));
        m_pStopTime = Time(1044, TimeOf(dialog.m_tStopTime));
        m_pStopTimeChoice = Choice(1616, Dlg::TimeChoices(), Dlg::TimeChoiceOf(dialog.m_tStopTime));
        m_pStopChannel = new QComboBox(this);
        SetControlId(m_pStopChannel, 2692);
        // "None" takes position 0, which shifts the channels by one: list position n stands for
        // m_stopChannels[n - 1]. The names and m_stopChannels must have the same order and length,
        // because OnOK turns the position back into a channel.
        m_pStopChannel->addItem("None");
        for (const std::string& name : dialog.m_stopChannelNames)
            m_pStopChannel->addItem(QString::fromStdString(name));
        // With stop channels 3, 7 and 9 and a stored 7, the offset is 1 and position 2 is
        // selected. A stored channel that is not in the list selects "None".
        const auto found = std::find(dialog.m_stopChannels.begin(), dialog.m_stopChannels.end(), dialog.m_nStopChannel);
        m_pStopChannel->setCurrentIndex(
            found == dialog.m_stopChannels.end() ? 0 : 1 + static_cast<int>(found - dialog.m_stopChannels.begin()));
        m_pUseEndTime = Check(1387, "&Use End Of Recording Time instead of Length", dialog.m_bUseEndTime);
        m_pEndTime = Time(2566, TimeOf(dialog.m_tEndTime));
        m_pUseMarex = Check(4069, "Use Ma&rex", dialog.m_bUseMarex);
        m_pChannel = EditableList(4073, dialog.m_strMarexChannel);
        m_pPreset = EditableList(4070, dialog.m_strMarexPreset);
        m_pSplit = Edit(4072, std::to_string(dialog.m_nSplitLengthSec));
        // Limits typing to whole seconds from 0 to 86400, one day.
        m_pSplit->setValidator(new QIntValidator(0, 86400, m_pSplit));

        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("&Filename:", m_pFileName);
        pFields->addRow("&Ingest Folder:", m_pFolder);
        pFields->addRow("&Description:", m_pDescription);
        pFields->addRow("&Min length:", m_pMinLength);
        pFields->addRow("Ma&x length:", m_pMaxLength);
        // The field of this row is the container made by Pair, and the form would tie the label's
        // shortcut to that container. BuddyLabel is given the edit itself instead.
        pFields->addRow(BuddyLabel("&Start date (MM/DD/YYYY):", m_pStartDate), Pair(m_pStartDate, m_pStartDateChoice));
        pFields->addRow(BuddyLabel("Start &time (HH/MM/SS):", m_pStartTime), Pair(m_pStartTime, m_pStartTimeChoice));
        pFields->addRow(BuddyLabel("Sto&p date (MM/DD/YYYY):", m_pStopDate), Pair(m_pStopDate, m_pStopDateChoice));
        pFields->addRow(BuddyLabel("St&op time (HH/MM/SS):", m_pStopTime), Pair(m_pStopTime, m_pStopTimeChoice));
        pFields->addRow("Stop cha&nnel:", m_pStopChannel);
        pLayout->addLayout(pFields);
        auto* pGroup = new QGroupBox("Options that require the new playlist format", this);
        auto* pOptions = new QFormLayout(pGroup);
        pOptions->addRow(m_pUseEndTime);
        pOptions->addRow("&End Time Of Recording:", m_pEndTime);
        pOptions->addRow(m_pUseMarex);
        pOptions->addRow("Channe&l:", m_pChannel);
        pOptions->addRow("&Preset:", m_pPreset);
        pOptions->addRow("Split Len&gth In Seconds:", m_pSplit);
        pLayout->addWidget(pGroup);
        // Copied by value, since the Help handler runs long after the constructor's hooks argument
        // may have gone.
        const CUiHooks helpHooks = hooks;
        AddOkCancelHelpRow(this, pLayout, 1522, [this] { OnOK(); }, [helpHooks] {
            if (helpHooks.ShowHelpTopic)
                helpHooks.ShowHelpTopic(CCommandRecordVideoFileDlg::kHelpTopic);
        });

        ConnectDate(m_pStartDate, m_pStartDateChoice);
        ConnectDate(m_pStopDate, m_pStopDateChoice);
        ConnectTime(m_pStartTime, m_pStartTimeChoice);
        ConnectTime(m_pStopTime, m_pStopTimeChoice);
        // toggled is sent only when the box changes, so the call below sets the state for the
        // value loaded from the dialog.
        connect(m_pUseEndTime, &QCheckBox::toggled, this, [this] { EnableLengths(); });
        EnableLengths();
        // The engine's lists are asked for when the engine is to be used and again for another
        // channel; nothing is kept between openings.
        connect(m_pUseMarex, &QCheckBox::clicked, this, [this](bool bChecked) {
            // clicked comes from the operator and not from setChecked, so loading the box does not
            // ask the engine. Clearing the box asks for nothing and leaves the lists as they are.
            if (bChecked)
                AskEngine();
        });
        connect(m_pChannel, &QComboBox::activated, this, [this] { AskEngine(); });
        // A command that already uses the engine gets its lists at opening, without a click.
        if (dialog.m_bUseMarex)
            AskEngine();
        // ConnectDate's handler runs only when the operator picks an entry, so the first state is
        // set here. Entry 0 leaves the date open to editing, and another entry locks it.
        m_pStartDate->setEnabled(m_pStartDateChoice->currentIndex() == 0);
        m_pStopDate->setEnabled(m_pStopDateChoice->currentIndex() == 0);
        m_pFileName->setFocus();
    }

private:
    // Off this thread: the answer refills both lists and puts the shown texts back.
    void AskEngine()
    {
        // The hook is optional; without it both lists stay empty and the operator can still type
        // the names.
        if (!m_dialog.FetchFromEngine)
            return;
        // The answer may come after the window has been destroyed. The guard then reads as null,
        // where a captured this would dangle.
        const QPointer<CCommandRecordVideoFileDlgWindow> guard(this);
        m_dialog.FetchFromEngine(m_pChannel->currentText().toStdString(),
                                 [guard](std::vector<std::string> channels, std::string used,
                                         std::vector<std::string> presets) {
                                     // Passes the answer to the application's thread, because
                                     // widgets may be touched only there. The guard is tested
                                     // inside the passed call, on the thread where the window
                                     // lives. The strings are captured by copy, as the callback's
                                     // arguments are gone by then.
                                     QMetaObject::invokeMethod(qApp, [=] {
                                         if (guard)
                                             guard->ShowEngineLists(channels, used, presets);
                                     });
                                 });
    }
    void ShowEngineLists(const std::vector<std::string>& channels, const std::string& used,
                         const std::vector<std::string>& presets)
    {
        // Both texts are read when the answer arrives, not when it was asked for, so typing done
        // in the meantime is kept. They must be read before the lists are refilled.
        std::string channel = m_pChannel->currentText().toStdString();
        std::string preset = m_pPreset->currentText().toStdString();
        // An empty answer leaves the existing list alone.
        if (!channels.empty())
            FillIngestList(m_pChannel, channels, channel, false);
        // Presets belong to the channel they were asked for.
        if (!presets.empty() && used == channel)
            FillIngestList(m_pPreset, presets, preset, false);
    }
    QLineEdit* Edit(int nId, const std::string& text)
    {
        auto* pEdit = new QLineEdit(QString::fromStdString(text), this);
        SetControlId(pEdit, nId);
        return pEdit;
    }
    QTimeEdit* Time(int nId, const QTime& time)
    {
        auto* pEdit = new QTimeEdit(time, this);
        SetControlId(pEdit, nId);
        pEdit->setDisplayFormat("HH:mm:ss");
        return pEdit;
    }
    QDateEdit* Date(int nId, const CTime& date)
    {
        auto* pEdit = new QDateEdit(QDate(date.GetYear(), date.GetMonth(), date.GetDay()), this);
        SetControlId(pEdit, nId);
        pEdit->setDisplayFormat("MM/dd/yyyy");
        pEdit->setMinimumDate(QDate(1970, 1, 1));
        return pEdit;
    }
    // nSelected is a position in entries, so it is applied after the list has been filled.
    QComboBox* Choice(int nId, const std::vector<std::string>& entries, int nSelected)
    {
        auto* pList = new QComboBox(this);
        SetControlId(pList, nId);
        for (const std::string& entry : entries)
            pList->addItem(QString::fromStdString(entry));
        pList->setCurrentIndex(nSelected);
        return pList;
    }
    // Starts with text and no items; ShowEngineLists adds the items later.
    QComboBox* EditableList(int nId, const std::string& text)
    {
        auto* pList = new QComboBox(this);
        SetControlId(pList, nId);
        pList->setEditable(true);
        pList->setEditText(QString::fromStdString(text));
        return pList;
    }
    QCheckBox* Check(int nId, const char* pszText, bool bChecked)
    {
        auto* pBox = new QCheckBox(pszText, this);
        SetControlId(pBox, nId);
        pBox->setChecked(bChecked);
        return pBox;
    }
    // Adding the two widgets to the row's layout makes the row their parent. Zero margins keep the
    // pair level with the form's single fields.
    QWidget* Pair(QWidget* pLeft, QWidget* pRight)
    {
        auto* pRow = new QWidget(this);
        auto* pLayout = new QHBoxLayout(pRow);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->addWidget(pLeft);
        pLayout->addWidget(pRight);
        return pRow;
    }
    // Keeps a date edit and its list in step both ways. The list listens for activated, which
    // setCurrentIndex does not send, and the edit for editingFinished, which setDate does not
    // send, so neither handler sets off the other.
    void ConnectDate(QDateEdit* pDate, QComboBox* pChoice)
    {
        connect(pChoice, &QComboBox::activated, this, [pDate, pChoice](int nChoice) {
            pDate->setEnabled(nChoice == 0);
            // Entry 0 keeps the date already shown; a later entry replaces it with the one worked
            // out by DateOfChoice.
            if (nChoice > 0)
            {
                const CTime date = CCommandRecordVideoFileDlg::DateOfChoice(nChoice);
                pDate->setDate(QDate(date.GetYear(), date.GetMonth(), date.GetDay()));
            }
        });
        // Waits for Enter or loss of focus, so a half-typed date does not move the list.
        connect(pDate, &QDateEdit::editingFinished, this, [pDate, pChoice] {
            const QDate date = pDate->date();
            pChoice->setCurrentIndex(
                CCommandRecordVideoFileDlg::DateChoiceOf(CTime(date.year(), date.month(), date.day(), 0, 0, 0)));
        });
    }
    // Same two-way link as ConnectDate, but the edit stays enabled whatever is picked. Entry 1
    // sets the first second of the day, entry 2 the last, and entry 0 changes nothing.
    void ConnectTime(QTimeEdit* pTime, QComboBox* pChoice)
    {
        connect(pChoice, &QComboBox::activated, this, [pTime](int nChoice) {
            if (nChoice == 1)
                pTime->setTime(QTime(0, 0, 0));
            else if (nChoice == 2)
                pTime->setTime(QTime(23, 59, 59));
        });
        connect(pTime, &QTimeEdit::editingFinished, this, [pTime, pChoice] {
            pChoice->setCurrentIndex(CCommandRecordVideoFileDlg::TimeChoiceOf(TimeFrom(pTime->time())));
        });
    }
    // The end time and the two lengths exclude each other. A disabled edit keeps its value, and
    // OnOK stores it all the same.
    void EnableLengths()
    {
        const bool bEndTime = m_pUseEndTime->isChecked();
        m_pEndTime->setEnabled(bEndTime);
        m_pMinLength->setEnabled(!bEndTime);
        m_pMaxLength->setEnabled(!bEndTime);
    }
    // The one place where edits reach the dialog. The fields are written before the dialog's OnOK
    // is asked, so they hold the new values even when it refuses.
    void OnOK()
    {
        CCommandRecordVideoFileDlg& d = m_dialog;
        d.m_strFileName = m_pFileName->text().toStdString();
        d.m_strFolder = m_pFolder->currentText().toStdString();
        d.m_strDescription = m_pDescription->text().toStdString();
        // Reverses SecondsAsTime by counting from midnight: 00:01:30 gives 90.
        d.m_nMinLengthSec = QTime(0, 0, 0).secsTo(m_pMinLength->time());
        d.m_nMaxLengthSec = QTime(0, 0, 0).secsTo(m_pMaxLength->time());
        const auto date = [](QDateEdit* pEdit) {
            const QDate value = pEdit->date();
            return CTime(value.year(), value.month(), value.day(), 0, 0, 0);
        };
        d.m_tStartDate = date(m_pStartDate);
        d.m_tStopDate = date(m_pStopDate);
        d.m_tStartTime = TimeFrom(m_pStartTime->time());
        d.m_tStopTime = TimeFrom(m_pStopTime->time());
        const int nStop = m_pStopChannel->currentIndex();
        // Position 0 is "None" and -1 means no selection; both store kNoStopChannel. Position 2
        // stores m_stopChannels[1].
        d.m_nStopChannel = nStop <= 0 ? CCommandRecordVideoFileDlg::kNoStopChannel
                                      : d.m_stopChannels[static_cast<size_t>(nStop - 1)];
        d.m_bUseEndTime = m_pUseEndTime->isChecked();
        d.m_tEndTime = TimeFrom(m_pEndTime->time());
        d.m_bUseMarex = m_pUseMarex->isChecked();
        d.m_strMarexChannel = m_pChannel->currentText().toStdString();
        d.m_strMarexPreset = m_pPreset->currentText().toStdString();
        // Empty text converts to 0.
        d.m_nSplitLengthSec = m_pSplit->text().toInt();
        // On false the window stays open with the operator's input untouched.
        if (d.OnOK())
            accept();
    }

    CCommandRecordVideoFileDlg& m_dialog;
    QLineEdit* m_pFileName;
    QComboBox* m_pFolder;
    QLineEdit* m_pDescription;
    QTimeEdit* m_pMinLength;
    QTimeEdit* m_pMaxLength;
    QDateEdit* m_pStartDate;
    QComboBox* m_pStartDateChoice;
    QTimeEdit* m_pStartTime;
    QComboBox* m_pStartTimeChoice;
    QDateEdit* m_pStopDate;
    QComboBox* m_pStopDateChoice;
    QTimeEdit* m_pStopTime;
    QComboBox* m_pStopTimeChoice;
    QComboBox* m_pStopChannel;
    QCheckBox* m_pUseEndTime;
    QTimeEdit* m_pEndTime;
    QCheckBox* m_pUseMarex;
    QComboBox* m_pChannel;
    QComboBox* m_pPreset;
    QLineEdit* m_pSplit;
};

} // namespace

std::unique_ptr<QDialog> MakeRecordVideoFileDlgWindow(CCommandRecordVideoFileDlg& dialog, const CUiHooks& hooks,
                                                      QWidget* pParent)
{
    // The caller owns the window, and the dialog passed in must live at least as long.
    return std::make_unique<CCommandRecordVideoFileDlgWindow>(dialog, hooks, pParent);
}
