/*
 * Edits the fields of a check command, and in a second window the inputs of a file length
 * calculation. The dialog object holds the state and the rules; the window only moves values
 * between it and the controls. TakeFields copies the controls into the dialog and ShowDialogState
 * copies the dialog back. A handler calls the first, then the dialog's own method, then the
 * second, so that typed text survives and follow-up changes appear. The m_bShowing flag keeps the
 * second copy from setting off the handlers again.
 */
#include "automation/ui/CCommandCheckDlgWindow.h"

#include "automation/commands/CCommandCheckCalcLengthDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace
{


QLineEdit* AddEdit(QWidget* pParent, int nId, const std::string& text)
{
    auto* pEdit = new QLineEdit(QString::fromStdString(text), pParent);
    SetControlId(pEdit, nId);
    return pEdit;
}

QPushButton* AddButton(QWidget* pParent, int nId, const char* text)
{
    auto* pButton = new QPushButton(text, pParent);
    SetControlId(pButton, nId);
    return pButton;
}

} // namespace

// Creates the controls first, then the layout, then the first display and the remaining
// connections. The dialog is kept by reference and the handlers write to it, so it must outlive
// the window.
CCommandCheckDlgWindow::CCommandCheckDlgWindow(CCommandCheckDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    using Dlg = CCommandCheckDlg;
    m_pNameMode = NewListControl(this, Dlg::IDC_NAME_MODE, Dlg::NameModeTexts());
    m_pName = AddEdit(this, Dlg::IDC_NAME, dialog.m_f.strFileName);
    m_pBrowse = AddButton(this, Dlg::IDC_BROWSE, "&Browse");
    m_pDay = NewListControl(this, Dlg::IDC_DAY, Dlg::DayTexts());
    // The check boxes get their state here and nowhere else, since ShowDialogState does not set
    // them.
    m_pMustExist = AddEditorCheckBox(this, "File must exist.", Dlg::IDC_MUST_EXIST, dialog.m_f.bMustExist != 0);
    m_pCheckStartStop = AddEditorCheckBox(this, "Check Start and Stop Dates (MM:DD:YYYY):", Dlg::IDC_CHECK_START_STOP,
                                          dialog.m_f.bCheckStartStop != 0);
    // The false and true passed here select which date list texts each of the two references
    // offers.
    m_startStop = AddReference(dialog.m_startStop, false, Dlg::IDC_START_STOP_DATE, Dlg::IDC_START_STOP_DATE_LIST,
                               Dlg::IDC_START_STOP_TIME, Dlg::IDC_START_STOP_TIME_LIST);
    m_pCheckFileDate = AddEditorCheckBox(this, "Check File Dates Are After (MM:DD:YYYY):", Dlg::IDC_CHECK_FILE_DATE,
                                         dialog.m_f.bCheckFileDate != 0);
    m_fileDate = AddReference(dialog.m_fileDate, true, Dlg::IDC_FILE_DATE, Dlg::IDC_FILE_DATE_LIST, Dlg::IDC_FILE_TIME,
                              Dlg::IDC_FILE_TIME_LIST);
    m_pCheckLength = AddEditorCheckBox(this, "File length must be between:", Dlg::IDC_CHECK_LENGTH,
                                       dialog.m_f.bCheckLength != 0);
    m_pMinLength = AddEdit(this, Dlg::IDC_MIN_LENGTH, dialog.m_strMinLength);
    m_pCalcMin = AddButton(this, Dlg::IDC_CALC_MIN, "Calculate");
    m_pMaxLength = AddEdit(this, Dlg::IDC_MAX_LENGTH, dialog.m_strMaxLength);
    m_pCalcMax = AddButton(this, Dlg::IDC_CALC_MAX, "Calculate");
    m_pCheckPlaylist = AddEditorCheckBox(this, "Check PlayList Play files", Dlg::IDC_CHECK_PLAYLIST,
                                         dialog.m_f.bCheckPlaylistFiles != 0);
    m_pIfFails = NewListControl(this, Dlg::IDC_IF_FAILS, Dlg::IfTexts());
    m_pGoto = AddEditorCheckBox(this, "Goto", Dlg::IDC_GOTO, dialog.m_f.bGoto != 0);
    m_pGotoLine = AddNumberEdit(this, dialog.m_strGotoLine, Dlg::IDC_GOTO_LINE);
    m_pExecute = AddEditorCheckBox(this, "Execute Command", Dlg::IDC_EXECUTE, dialog.m_f.bExecute != 0);
    m_pCustomCommand = NewListControl(this, Dlg::IDC_CUSTOM_COMMAND, dialog.CustomCommandTexts());

    auto* pLayout = new QVBoxLayout(this);
    auto* pFile = new QFormLayout;
    pFile->addRow("File Format:", m_pNameMode);
    auto* pNameRow = new QHBoxLayout;
    pNameRow->addWidget(m_pName, 1);
    pNameRow->addWidget(m_pBrowse);
    pFile->addRow("Filename:", pNameRow);
    pFile->addRow("Day Of Week:", m_pDay);
    pLayout->addLayout(pFile);
    pLayout->addWidget(m_pMustExist);

    // Both references share this arrangement: the check box stands above the grid and serves as
    // caption for the date row, so only the time row needs a label.
    auto addReferenceRows = [this, pLayout](QCheckBox* pCheck, const REFERENCE_CONTROLS& controls) {
        pLayout->addWidget(pCheck);
        auto* pGrid = new QGridLayout;
        pGrid->addWidget(controls.pDate, 0, 1);
        pGrid->addWidget(controls.pDateList, 0, 2);
        pGrid->addWidget(new QLabel("and Times (HH:MM:SS):", this), 1, 0);
        pGrid->addWidget(controls.pTime, 1, 1);
        pGrid->addWidget(controls.pTimeList, 1, 2);
        pLayout->addLayout(pGrid);
    };
    addReferenceRows(m_pCheckStartStop, m_startStop);
    addReferenceRows(m_pCheckFileDate, m_fileDate);

    pLayout->addWidget(m_pCheckLength);
    auto* pLengths = new QGridLayout;
    pLengths->addWidget(m_pMinLength, 0, 1);
    pLengths->addWidget(m_pCalcMin, 0, 2);
    pLengths->addWidget(new QLabel("and:", this), 1, 0);
    pLengths->addWidget(m_pMaxLength, 1, 1);
    pLengths->addWidget(m_pCalcMax, 1, 2);
    pLayout->addLayout(pLengths);

    pLayout->addWidget(m_pCheckPlaylist);
    auto* pNote = new QLabel("With this ticked the filename names a playlist: the exist, start, stop and length "
                             "tests apply to the audio files of its play commands.",
                             this);
    pNote->setWordWrap(true);
    pLayout->addWidget(pNote);

    auto* pAction = new QHBoxLayout;
    pAction->addWidget(new QLabel("If tests", this));
    pAction->addWidget(m_pIfFails);
    pAction->addWidget(new QLabel("then:", this));
    pAction->addStretch(1);
    pLayout->addLayout(pAction);
    auto* pGotoRow = new QHBoxLayout;
    pGotoRow->addWidget(m_pGoto);
    pGotoRow->addWidget(m_pGotoLine);
    pLayout->addLayout(pGotoRow);
    auto* pExecuteRow = new QHBoxLayout;
    pExecuteRow->addWidget(m_pExecute);
    pExecuteRow->addWidget(m_pCustomCommand, 1);
    pLayout->addLayout(pExecuteRow);
    AddEditorButtons(this, pLayout, hooks, Dlg::kHelpTopic, [this] { OnOK(); }, {"&OK", "&Cancel", "&Help"});

    // Runs before the name mode list is connected, so the first display cannot count as a change
    // of mode. The reference controls are connected already and rely on m_bShowing.
    ShowDialogState();

    connect(m_pNameMode, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
        if (m_bShowing)
            return;
        // The order matters in all these handlers. Without TakeFields first, ShowDialogState would
        // replace what was just typed with the dialog's older values.
        TakeFields();
        m_dialog.OnNameMode(nIndex);
        ShowDialogState();
    });
    // Needs no m_bShowing test, because showing the state does not click a button. When OnBrowse
    // returns false the controls stay as they are, though the dialog has already taken their
    // values.
    connect(m_pBrowse, &QPushButton::clicked, this, [this] {
        TakeFields();
        if (m_dialog.OnBrowse())
            ShowDialogState();
    });
    // One handler serves both buttons. Each connection captures its own copy of bMaximum: false
    // for the minimum length, true for the maximum.
    for (auto [pButton, bMaximum] : {std::pair{m_pCalcMin, false}, std::pair{m_pCalcMax, true}})
        connect(pButton, &QPushButton::clicked, this, [this, bMaximum] {
            TakeFields();
            if (m_dialog.OnCalculate(bMaximum))
                ShowDialogState();
        });
}

// Creates the four controls of one reference and connects them so that a list choice sets the
// reference and an edited date or time is reported back to it. The values themselves are filled in
// later by ShowReference.
CCommandCheckDlgWindow::REFERENCE_CONTROLS CCommandCheckDlgWindow::AddReference(CCommandCheckDlg::REFERENCE& reference,
                                                                               bool bBefore, int nDateId,
                                                                               int nDateListId, int nTimeId,
                                                                               int nTimeListId)
{
    REFERENCE_CONTROLS controls;
    controls.pDate = new QDateEdit(this);
    controls.pDate->setDisplayFormat("MM/dd/yyyy");
    // Qt raises an earlier date to this minimum, so a reference in 1969 would show as January 1,
    // 1970 and be read back as that.
    controls.pDate->setMinimumDate(QDate(1970, 1, 1));
    SetControlId(controls.pDate, nDateId);
    controls.pDateList = NewListControl(this, nDateListId, CCommandCheckDlg::DateListTexts(bBefore));
    controls.pTime = new QTimeEdit(this);
    controls.pTime->setDisplayFormat("HH:mm:ss");
    SetControlId(controls.pTime, nTimeId);
    controls.pTimeList = NewListControl(this, nTimeListId, CCommandCheckDlg::TimeListTexts());

    // The handlers run long after this call, so they keep a pointer to the reference, which is a
    // member of the dialog.
    CCommandCheckDlg::REFERENCE* pReference = &reference;
    // Connected only after the list has been built. A signal during building would run TakeFields
    // while controls created later in the constructor do not exist yet.
    connect(controls.pDateList, &QComboBox::currentIndexChanged, this, [this, pReference](int nIndex) {
        if (m_bShowing)
            return;
        TakeFields();
        m_dialog.OnDateList(*pReference, nIndex);
        ShowDialogState();
    });
    connect(controls.pTimeList, &QComboBox::currentIndexChanged, this, [this, pReference](int nIndex) {
        if (m_bShowing)
            return;
        TakeFields();
        m_dialog.OnTimeList(*pReference, nIndex);
        ShowDialogState();
    });
    // Leaving a date or time edit lets its list follow what was typed.
    connect(controls.pDate, &QDateEdit::editingFinished, this, [this, pReference] {
        // Disabling an edit that has the focus can finish its editing in the middle of
        // ShowDialogState; the flag stops that call from reading half-updated controls.
        if (m_bShowing)
            return;
        TakeFields();
        CCommandCheckDlg::OnDateEdited(*pReference);
        ShowDialogState();
    });
    connect(controls.pTime, &QTimeEdit::editingFinished, this, [this, pReference] {
        if (m_bShowing)
            return;
        TakeFields();
        CCommandCheckDlg::OnTimeEdited(*pReference);
        ShowDialogState();
    });
    return controls;
}

// Must run with m_bShowing set, because changing a list index here emits the same signal as a
// choice by the user.
void CCommandCheckDlgWindow::ShowReference(const REFERENCE_CONTROLS& controls,
                                           const CCommandCheckDlg::REFERENCE& reference)
{
    controls.pDate->setDate(QDate(reference.nYear, reference.nMonth, reference.nDay));
    // The reference itself decides whether its date and time may be typed; a disabled edit still
    // shows the value in use.
    controls.pDate->setEnabled(reference.DateOpen());
    controls.pDateList->setCurrentIndex(reference.nDateList);
    controls.pTime->setTime(QTime(reference.nHour, reference.nMinute, reference.nSecond));
    controls.pTime->setEnabled(reference.TimeOpen());
    controls.pTimeList->setCurrentIndex(reference.nTimeList);
}

// Copies the dialog's values to the controls, apart from the check boxes. A dialog method that
// changed one of those flags would need an extra line here to make it visible.
void CCommandCheckDlgWindow::ShowDialogState()
{
    // Without the flag, the first list index that changes would start a handler, and its
    // TakeFields would overwrite dialog values not yet shown with the old contents of the
    // controls.
    m_bShowing = true;
    const CCommandCheck::FIELDS& f = m_dialog.m_f;
    m_pNameMode->setCurrentIndex(f.nNameMode);
    m_pName->setText(QString::fromStdString(f.strFileName));
    m_pName->setEnabled(m_dialog.NameOpen());
    m_pDay->setCurrentIndex(f.nDayOfWeek);
    ShowReference(m_startStop, m_dialog.m_startStop);
    ShowReference(m_fileDate, m_dialog.m_fileDate);
    m_pMinLength->setText(QString::fromStdString(m_dialog.m_strMinLength));
    m_pMaxLength->setText(QString::fromStdString(m_dialog.m_strMaxLength));
    m_pIfFails->setCurrentIndex(f.bIfFails ? 1 : 0);
    m_pGotoLine->setText(QString::fromStdString(m_dialog.m_strGotoLine));
    m_pCustomCommand->setCurrentIndex(f.nCustomCommand);
    m_bShowing = false;
}

// Copies the controls into the dialog without checking them. The name mode and the date and time
// lists are left out, as their handlers pass each new index to the dialog directly.
void CCommandCheckDlgWindow::TakeFields()
{
    CCommandCheck::FIELDS& f = m_dialog.m_f;
    f.strFileName = m_pName->text().toStdString();
    // Qt reports -1 for a list without a selection; the first entry is stored then.
    f.nDayOfWeek = std::max(m_pDay->currentIndex(), 0);
    f.bMustExist = m_pMustExist->isChecked() ? 1 : 0;
    f.bCheckStartStop = m_pCheckStartStop->isChecked() ? 1 : 0;
    f.bCheckFileDate = m_pCheckFileDate->isChecked() ? 1 : 0;
    f.bCheckLength = m_pCheckLength->isChecked() ? 1 : 0;
    f.bCheckPlaylistFiles = m_pCheckPlaylist->isChecked() ? 1 : 0;
    // Entry 1 of the list stands for failing tests; entry 0, or no selection, gives 0.
    f.bIfFails = m_pIfFails->currentIndex() == 1 ? 1 : 0;
    f.bGoto = m_pGoto->isChecked() ? 1 : 0;
    f.bExecute = m_pExecute->isChecked() ? 1 : 0;
    f.nCustomCommand = std::max(m_pCustomCommand->currentIndex(), 0);
    // The pairs hold pointers, so the loop writes to the dialog's own two references and not to
    // copies.
    for (auto [pControls, pReference] : {std::pair{&m_startStop, &m_dialog.m_startStop},
                                         std::pair{&m_fileDate, &m_dialog.m_fileDate}})
    {
        const QDate date = pControls->pDate->date();
        const QTime time = pControls->pTime->time();
        pReference->nYear = date.year();
        pReference->nMonth = date.month();
        pReference->nDay = date.day();
        pReference->nHour = time.hour();
        pReference->nMinute = time.minute();
        pReference->nSecond = time.second();
    }
    m_dialog.m_strMinLength = m_pMinLength->text().toStdString();
    m_dialog.m_strMaxLength = m_pMaxLength->text().toStdString();
    m_dialog.m_strGotoLine = m_pGotoLine->text().toStdString();
}

// The dialog checks what TakeFields has just stored. If it refuses, the window stays open with the
// entries unchanged, ready to be corrected.
void CCommandCheckDlgWindow::OnOK()
{
    TakeFields();
    if (m_dialog.OnOK())
        accept();
}

// --- File Length Calculator ----------------------------------------------------------------------

CCommandCheckCalcLengthDlgWindow::CCommandCheckCalcLengthDlgWindow(CCommandCheckCalcLengthDlg& dialog,
                                                                   const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pChannels = NewListControl(this, IDC_CHANNELS, {"Mono", "Stereo"});
    // The dialog stores positions in these lists, not channel counts or rates: m_nChannels 1 means
    // Stereo, and m_nRate 4 means 44k. Reordering the texts would change the meaning of the stored
    // numbers.
    m_pChannels->setCurrentIndex(dialog.m_nChannels);
    m_pRate = NewListControl(this, IDC_RATE, {"8k", "16k", "22k", "32k", "44k", "48k"});
    m_pRate->setCurrentIndex(dialog.m_nRate);
    m_pDuration = new QTimeEdit(this);
    m_pDuration->setDisplayFormat("HH:mm:ss");
    SetControlId(m_pDuration, IDC_DURATION);
    // A length beyond what the edit holds shows as its longest.
    m_pDuration->setTime(dialog.m_nHours > 23 ? QTime(23, 59, 59)
                                              : QTime(dialog.m_nHours, dialog.m_nMinutes, dialog.m_nSeconds));
    m_pFactor = AddNumberEdit(this, std::to_string(dialog.m_nFactor), IDC_FACTOR);

    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QFormLayout;
    pFields->addRow("C&hannels:", m_pChannels);
    pFields->addRow("&Sample Rate:", m_pRate);
    pFields->addRow("&Duration (HH:MM:SS):", m_pDuration);
    pFields->addRow("Compression &Factor:", m_pFactor);
    pLayout->addLayout(pFields);
    AddEditorButtons(this, pLayout, hooks, "CheckCalcLengthDlg", [this] { OnOK(); }, {}, IDC_HELP);
}

// Writes the controls back before the dialog checks them, so the dialog keeps the new values even
// when it refuses and the window stays open.
void CCommandCheckCalcLengthDlgWindow::OnOK()
{
    m_dialog.m_nChannels = std::max(m_pChannels->currentIndex(), 0);
    m_dialog.m_nRate = std::max(m_pRate->currentIndex(), 0);
    const QTime duration = m_pDuration->time();
    // A length of 30 hours, shown as 23:59:59, is written back as 23, 59 and 59 when the user
    // leaves it alone.
    m_dialog.m_nHours = duration.hour();
    m_dialog.m_nMinutes = duration.minute();
    m_dialog.m_nSeconds = duration.second();
    bool bNumber = false;
    const int nFactor = m_pFactor->text().toInt(&bNumber);
    // Text that is empty, not a whole number or too large for an int becomes 0, and the dialog's
    // OnOK decides what to do with it: "12" gives 12, "12a" gives 0.
    m_dialog.m_nFactor = bNumber ? nFactor : 0;
    if (m_dialog.OnOK())
        accept();
}
