/*
 * Builds the Qt windows in which an operator edits the commands of a video line.
 * MakeVideoEditorWindow picks a window class by the dialog's resource number; the window then
 * shows the dialog object's values, passes changes to it and asks it which controls apply. The
 * rules and checks live in the dialog object, so the classes here mostly copy values in and out.
 * Each class keeps a plain reference to its dialog, which must outlive the window. OK copies the
 * controls into the dialog and calls the dialog's own OnOK, and the window closes as accepted only
 * when that returns true.
 */
#include "video/ui/VideoEditorWindows.h"

#include "ui/controls/CTimeEdit.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "video/CCommandPlayVideoFileDlg.h"
#include "video/CCommandRecordFormatDlg.h"
#include "video/CCommandRecordDlg.h"
#include "video/CCommandRecordVideoFileDlg.h"
#include "video/ui/CCommandRecordDlgWindow.h"
#include "video/ui/CCommandRecordVideoFileDlgWindow.h"
#include "video/ui/CSegmentDlg.h"
#include "audio/CAudioFileHeader.h"
#include "video/CVideoCommandDlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{

// The first addItem on an empty list makes entry 0 current, so the wanted entry is chosen after
// the filling. Callers connect currentIndexChanged later, which keeps these changes from reaching
// their handlers. With no entries the current index stays -1 whatever nSelected says.
QComboBox* MakeList(QWidget* pParent, int nId, std::initializer_list<const char*> entries, int nSelected)
{
    auto* pList = new QComboBox(pParent);
    SetControlId(pList, nId);
    for (const char* pszEntry : entries)
        pList->addItem(pszEntry);
    pList->setCurrentIndex(nSelected);
    return pList;
}

// A one-line edit for whole numbers. The validator lets through an optional minus and up to six
// digits, so typed values lie between -999999 and 999999. It also accepts an empty text or a lone
// minus, and the toInt() calls that read these edits turn both into 0.
QLineEdit* MakeNumber(QWidget* pParent, int nId, int nValue)
{
    auto* pEdit = new QLineEdit(QString::number(nValue), pParent);
    SetControlId(pEdit, nId);
    // setValidator does not take ownership, so the validator is made a child of the edit and goes
    // away with it.
    pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?\\d{0,6}"), pEdit));
    return pEdit;
}

// Appends the OK, Cancel and Help row. onOK must close the window itself when the values are good;
// the window classes do that by calling accept().
void AddButtons(QDialog* pDialog, QBoxLayout* pLayout, const CUiHooks& hooks, const char* pszTopic,
                std::function<void()> onOK)
{
    const std::string topic = pszTopic;
    // The help handler runs long after this function has returned, so it captures copies of the
    // hooks and of the topic text instead of the reference and the pointer passed in. With no
    // ShowHelpTopic hook set, Help does nothing.
    AddOkCancelHelpRow(pDialog, pLayout, 1522, std::move(onOK), [hooks, topic] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic(topic);
    });
}

// Edits an action with a line range and a number of breaks. The chosen action decides which number
// fields can be typed in: the combo's handler stores the new index in the dialog, and Enable then
// asks the dialog again.
class CCommandGetMediaDlgWindow : public QDialog
{
public:
    CCommandGetMediaDlgWindow(CCommandGetMediaDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        const auto& actions = CCommandGetMediaDlg::kActions;
        // The list position itself is the stored value: m_nAction is an index into kActions, so
        // the entries must be added in the order of that table.
        m_pCommand = MakeList(this, CCommandGetMediaDlg::IDC_COMMAND,
                              {actions[0], actions[1], actions[2], actions[3], actions[4], actions[5]},
                              dialog.m_nAction);
        m_pFrom = MakeNumber(this, CCommandGetMediaDlg::IDC_FROM_LINE, dialog.m_nFromLine);
        m_pTo = MakeNumber(this, CCommandGetMediaDlg::IDC_TO_LINE, dialog.m_nToLine);
        m_pBreaks = MakeNumber(this, CCommandGetMediaDlg::IDC_BREAKS, dialog.m_nBreaks);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("Co&mmand:", m_pCommand);
        pFields->addRow("Starting Line number:", m_pFrom);
        pFields->addRow("Ending Line number:", m_pTo);
        pFields->addRow("Number of breaks:", m_pBreaks);
        pLayout->addLayout(pFields);
        AddButtons(this, pLayout, hooks, CCommandGetMediaDlg::kHelpTopic, [this] { OnOK(); });
        // The index has to reach m_nAction before Enable runs, because Enable reads the dialog and
        // not the combo. The other way round, the fields would follow the previous action.
        connect(m_pCommand, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
            m_dialog.m_nAction = nIndex;
            Enable();
        });
        // The initial selection was made before the signal was connected, so the first enabling
        // has to be done by hand.
        Enable();
    }

private:
    void Enable()
    {
        m_pFrom->setEnabled(m_dialog.LinesEnabled());
        m_pTo->setEnabled(m_dialog.LinesEnabled());
        m_pBreaks->setEnabled(m_dialog.BreaksEnabled());
    }
    // Disabled fields are read too, so a number left from another action still reaches the dialog.
    // When the dialog's OnOK returns false the window stays open with the input as typed.
    void OnOK()
    {
        m_dialog.m_nAction = m_pCommand->currentIndex();
        m_dialog.m_nFromLine = m_pFrom->text().toInt();
        m_dialog.m_nToLine = m_pTo->text().toInt();
        m_dialog.m_nBreaks = m_pBreaks->text().toInt();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandGetMediaDlg& m_dialog;
    QComboBox* m_pCommand;
    QLineEdit* m_pFrom;
    QLineEdit* m_pTo;
    QLineEdit* m_pBreaks;
};

// Edits an action with a play count and a box number, both picked from fixed lists. As in the
// window above, a new action is stored in the dialog first and the two lists are then enabled by
// the dialog's answers.
class CCommandLoadTextDisplayDlgWindow : public QDialog
{
public:
    CCommandLoadTextDisplayDlgWindow(CCommandLoadTextDisplayDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        const auto& actions = CCommandLoadTextDisplayDlg::kActions;
        m_pCommand = MakeList(this, CCommandLoadTextDisplayDlg::IDC_COMMAND,
                              {actions[0], actions[1], actions[2], actions[3], actions[4]}, dialog.m_nAction);
        // The dialog keeps the list position, not the count shown: choosing "3" stores entry 2 in
        // m_nPlaysEntry.
        m_pPlays = MakeList(this, CCommandLoadTextDisplayDlg::IDC_PLAY_COUNT, {"1", "2", "3", "4", "5", "6"},
                            dialog.m_nPlaysEntry);
        // "All" takes position 0, so here position and box number agree: box 4 is entry 4.
        m_pBox = MakeList(this, CCommandLoadTextDisplayDlg::IDC_BOX_NUMBER, {"All", "1", "2", "3", "4", "5", "6"},
                          dialog.m_nBoxEntry);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("Co&mmand:", m_pCommand);
        pFields->addRow("Play Count:", m_pPlays);
        pFields->addRow("Box Number:", m_pBox);
        pLayout->addLayout(pFields);
        AddButtons(this, pLayout, hooks, CCommandLoadTextDisplayDlg::kHelpTopic, [this] { OnOK(); });
        connect(m_pCommand, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
            m_dialog.m_nAction = nIndex;
            Enable();
        });
        Enable();
    }

private:
    void Enable()
    {
        m_pPlays->setEnabled(m_dialog.PlayCountEnabled());
        m_pBox->setEnabled(m_dialog.BoxEnabled());
    }
    // Positions are stored, not texts. Reordering or extending the two fixed lists would change
    // the meaning of entries already kept in the dialog.
    void OnOK()
    {
        m_dialog.m_nAction = m_pCommand->currentIndex();
        m_dialog.m_nPlaysEntry = m_pPlays->currentIndex();
        m_dialog.m_nBoxEntry = m_pBox->currentIndex();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandLoadTextDisplayDlg& m_dialog;
    QComboBox* m_pCommand;
    QComboBox* m_pPlays;
    QComboBox* m_pBox;
};

// Replaces a list's entries and selects one without telling the connected handlers. An nSelected
// outside the new entries leaves the list blank: with four entries, 3 selects the last one, while
// 4 or -1 gives -1.
void FillList(QComboBox* pList, const std::vector<std::string>& entries, int nSelected)
{
    // clear() and the first addItem both change the current index. Unblocked, each would emit
    // currentIndexChanged while the list is only half filled.
    const QSignalBlocker quiet(pList);
    pList->clear();
    for (const std::string& entry : entries)
        pList->addItem(QString::fromStdString(entry));
    pList->setCurrentIndex(nSelected >= 0 && nSelected < pList->count() ? nSelected : -1);
}

// Edits the dialog's working record m_edit. Inputs, codecs and formats depend on the record type,
// so a new type goes through ReadControls, the dialog's ChangeType and FillTypeLists in that
// order; the other lists are filled once.
class CCommandRecordFormatDlgWindow : public QDialog
{
public:
    using D = CCommandRecordFormatDlg;

    CCommandRecordFormatDlgWindow(D& dialog, const CUiHooks& hooks, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        // A handler already set on the dialog is kept; the message box is only the default.
        // Anything but Yes, closing the box included, counts as no.
        if (!m_dialog.AskYesNo)
            m_dialog.AskYesNo = [this](const std::string& text, const std::string& caption) {
                return QMessageBox::question(this, QString::fromStdString(caption), QString::fromStdString(text),
                                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
            };
        // Open runs before anything is taken from m_edit, since the lists and the bit rate below
        // show that record's values. The reference on the next line stays bound to the dialog's
        // record, so it also sees later changes.
        m_dialog.Open();
        const RECORD_FORMAT& edit = m_dialog.m_edit;
        // The lists start empty, and the index 0 passed here has no effect. FillList adds the
        // entries afterwards and makes the real selection.
        m_pType = MakeList(this, D::IDC_TYPE, {}, 0);
        m_pInput = MakeList(this, D::IDC_INPUT, {}, 0);
        m_pGop = MakeList(this, D::IDC_GOP, {}, 0);
        m_pFormat = MakeList(this, D::IDC_FORMAT, {}, 0);
        m_pCodec = MakeList(this, D::IDC_CODEC, {}, 0);
        m_pIToI = MakeList(this, D::IDC_I_TO_I, {}, 0);
        m_pIToP = MakeList(this, D::IDC_I_TO_P, {}, 0);
        m_pChannels = MakeList(this, D::IDC_AUDIO_CHANNELS, {}, 0);
        m_pAudioRate = MakeList(this, D::IDC_AUDIO_BIT_RATE, {}, 0);
        FillList(m_pType, D::Types(), edit.nType);
        FillList(m_pGop, D::Gops(), edit.nGop);
        FillList(m_pIToI, D::IToISpacings(), edit.nIToISpacing);
        FillList(m_pIToP, D::IToPSpacings(), edit.nIToPSpacing);
        FillList(m_pChannels, D::AudioChannels(), edit.nAudioChannels);
        FillList(m_pAudioRate, D::AudioBitRates(), edit.nAudioBitRate);
        FillTypeLists();
        m_pBitRate = MakeNumber(this, D::IDC_BIT_RATE, edit.nVbrRate);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("Type:", m_pType);
        pFields->addRow("Input Number:", m_pInput);
        pFields->addRow("Open/Close GOP:", m_pGop);
        pFields->addRow("Format Number:", m_pFormat);
        pFields->addRow("Codec Number:", m_pCodec);
        pFields->addRow("I To I Spacing:", m_pIToI);
        pFields->addRow("I To P Spacing:", m_pIToP);
        pFields->addRow("BitRate Mbits (1-50):", m_pBitRate);
        pFields->addRow("Audio Channels:", m_pChannels);
        pFields->addRow("Audio Bitrate:", m_pAudioRate);
        pLayout->addLayout(pFields);
        AddButtons(this, pLayout, hooks, D::kHelpTopic, [this] { OnOK(); });
        // ReadControls comes first so that choices and the bit rate typed so far are in m_edit
        // before ChangeType works on it; by then m_edit.nType already holds the new index. The
        // refill comes last because it shows what ChangeType left. It does not touch the type
        // list, so this handler is not entered again.
        connect(m_pType, &QComboBox::currentIndexChanged, this, [this](int nType) {
            ReadControls();
            m_dialog.ChangeType(nType);
            FillTypeLists();
        });
    }

private:
    // Refills the three lists whose entries depend on the type, each from the index in m_edit. An
    // index beyond the new type's entries shows as blank, and the next ReadControls then stores -1
    // for it.
    void FillTypeLists()
    {
        const RECORD_FORMAT& edit = m_dialog.m_edit;
        FillList(m_pInput, D::Inputs(edit.nType), edit.nInput);
        FillList(m_pCodec, D::Codecs(edit.nType), edit.nCodec);
        FillList(m_pFormat, D::Formats(edit.nType), edit.nFormat);
    }
    // Copies the whole window into m_edit. List fields are positions, with -1 for a blank list,
    // while the bit rate is the typed number itself. The 1-50 of its label is not enforced here:
    // the edit accepts up to six digits, so the check is left to the dialog.
    void ReadControls()
    {
        RECORD_FORMAT& edit = m_dialog.m_edit;
        edit.nType = m_pType->currentIndex();
        edit.nInput = m_pInput->currentIndex();
        edit.nGop = m_pGop->currentIndex();
        edit.nFormat = m_pFormat->currentIndex();
        edit.nCodec = m_pCodec->currentIndex();
        edit.nIToISpacing = m_pIToI->currentIndex();
        edit.nIToPSpacing = m_pIToP->currentIndex();
        edit.nVbrRate = m_pBitRate->text().toInt();
        edit.nAudioChannels = m_pChannels->currentIndex();
        edit.nAudioBitRate = m_pAudioRate->currentIndex();
    }
    void OnOK()
    {
        ReadControls();
        if (m_dialog.OnOK())
            accept();
    }

    D& m_dialog;
    QComboBox* m_pType;
    QComboBox* m_pInput;
    QComboBox* m_pGop;
    QComboBox* m_pFormat;
    QComboBox* m_pCodec;
    QComboBox* m_pIToI;
    QComboBox* m_pIToP;
    QComboBox* m_pChannels;
    QComboBox* m_pAudioRate;
    QLineEdit* m_pBitRate;
};


// "Play Video File": the controls follow the dialog's rules; every change of a range box and
// every edit of an offset recomputes the part of the file to play.
class CCommandPlayVideoFileDlgWindow : public QDialog
{
public:
    using D = CCommandPlayVideoFileDlg;
    static constexpr int kMsFormat = 12;

    // The order matters: controls are created, then laid out, then connected, and only at the end
    // do ShowFileControls and ShowRanges bring them in line with the dialog. Those two touch
    // nearly all the controls, so the controls must exist by then.
    CCommandPlayVideoFileDlgWindow(D& dialog, const CUiHooks& hooks, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        // Used only when no handler is set yet. Cancel and closing the box both return false.
        if (!m_dialog.AskOkCancel)
            m_dialog.AskOkCancel = [this](const std::string& text, const std::string& caption) {
                return QMessageBox::warning(this, QString::fromStdString(caption), QString::fromStdString(text),
                                            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
            };
        const auto& a = D::kActions;
        m_pCommand = MakeList(this, 1929, {a[0], a[1], a[2], a[3], a[4], a[5]}, dialog.m_nComboIndex);
        m_pFileName = new QLineEdit(QString::fromStdString(dialog.m_strFileName), this);
        SetControlId(m_pFileName, 4290);
        m_pBrowse = new QPushButton("&Browse", this);
        SetControlId(m_pBrowse, 1665);
        m_pSegmentPicker = new QPushButton("&Segment", this);
        SetControlId(m_pSegmentPicker, 3957);
        auto* pEvents = new QPushButton("&Events", this);
        SetControlId(pEvents, 4022);
        m_pNotBefore = new CTimeEdit(this);
        SetControlId(m_pNotBefore, 1388);
        m_pNotBefore->SetTime(dialog.m_NotBefore, 7, true);
        const auto& e = D::kExpiries;
        m_pExpires = MakeList(this, 2567, {e[0], e[1], e[2], e[3]}, dialog.m_nExpiryIndex);
        m_pSegmentBox = MakeBox("Segment N&umber:", 1392);
        // A negative segment number is shown as 0, as ShowRanges also does.
        m_pSegment = MakeNumber(this, 3958, dialog.m_nSegment < 0 ? 0 : dialog.m_nSegment);
        m_pCustomBox = MakeBox("Cus&tom Segment:", 1393);
        m_pFromBeginning = MakeBox("St&arting time offset from the beginning:", 1389);
        m_pFromEnd = MakeBox("Starting time offset from the en&d:", 1390);
        m_pEndAt = MakeBox("End at f&ixed offset from the beginning:", 1391);
        m_pFixed = MakeBox("Play this fixed &length segment from beginning offset:", 3805);
        // The four offset edits get no value here; the ShowRanges call at the end of the
        // constructor fills them from the dialog.
        m_pStart = MakeTime(2671);
        m_pFromEndTime = MakeTime(1317);
        m_pEnd = MakeTime(1318);
        m_pLength = MakeTime(3806);
        m_pCurrentLength = new QLabel(this);
        SetControlId(m_pCurrentLength, 2672);
        m_pKeepLastFrame = MakeBox("&Keep Last Frame After Play Completes", 1387);

        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        // The label is kept in a member because hiding a field does not hide its label; both have
        // to be switched together. The same holds for the file name, Not Before and Expires
        // labels.
        m_pCommandLabel = BuddyLabel("Co&mmand:", m_pCommand);
        pFields->addRow(m_pCommandLabel, m_pCommand);
        // The name and its browse button share the row; the key goes to the name.
        m_pFileLabel = BuddyLabel("&Filename:", m_pFileName);
        auto* pFileRow = new QHBoxLayout;
        pFileRow->addWidget(m_pFileName);
        pFileRow->addWidget(m_pBrowse);
        pFields->addRow(m_pFileLabel, pFileRow);
        m_pNotBeforeLabel = BuddyLabel("&Not Before:", m_pNotBefore);
        pFields->addRow(m_pNotBeforeLabel, m_pNotBefore);
        m_pExpiresLabel = BuddyLabel("&Expires:", m_pExpires);
        pFields->addRow(m_pExpiresLabel, m_pExpires);
        auto* pSegmentRow = new QHBoxLayout;
        pSegmentRow->addWidget(m_pSegment);
        pSegmentRow->addWidget(m_pSegmentPicker);
        pFields->addRow(m_pSegmentBox, pSegmentRow);
        pFields->addRow(m_pCustomBox);
        pFields->addRow(m_pFromBeginning, m_pStart);
        pFields->addRow(m_pFromEnd, m_pFromEndTime);
        pFields->addRow(m_pEndAt, m_pEnd);
        pFields->addRow(m_pFixed, m_pLength);
        pFields->addRow("Current Segment Length:", m_pCurrentLength);
        pFields->addRow(m_pKeepLastFrame);
        pFields->addRow(pEvents);
        pLayout->addLayout(pFields);
        AddButtons(this, pLayout, hooks, D::kHelpTopic, [this] { OnOK(); });

        // The typed name goes to the dialog before OnBrowse, so browsing starts from what the user
        // sees. The edit is rewritten only when OnBrowse returns true. Running inside Change also
        // shows any ranges that OnBrowse altered.
        connect(m_pBrowse, &QPushButton::clicked, this, [this] {
            m_dialog.m_strFileName = m_pFileName->text().toStdString();
            Change([this] {
                if (m_dialog.OnBrowse())
                    m_pFileName->setText(QString::fromStdString(m_dialog.m_strFileName));
            });
        });
        connect(m_pSegmentPicker, &QPushButton::clicked, this, [this] { OnSegment(); });
        connect(pEvents, &QPushButton::clicked, this, [this] {
            if (m_dialog.EditEvents)
                m_dialog.EditEvents();
        });

        connect(m_pCommand, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
            m_dialog.m_nComboIndex = nIndex;
            ShowFileControls();
        });
        // These boxes listen to clicked, not toggled. ShowRanges calls setChecked, which emits
        // toggled but never clicked, so showing the results cannot start another Change. The two
        // segment boxes act as a pair: clicking one passes a fixed true or false whatever its new
        // tick, and ShowRanges then sets both ticks from the dialog.
        connect(m_pSegmentBox, &QCheckBox::clicked, this, [this] { Change([this] { m_dialog.ChooseSegmentNumber(true); }); });
        connect(m_pCustomBox, &QCheckBox::clicked, this, [this] { Change([this] { m_dialog.ChooseSegmentNumber(false); }); });
        connect(m_pFromBeginning, &QCheckBox::clicked, this,
                [this](bool bOn) { Change([this, bOn] { m_dialog.SetStartFromBeginning(bOn); }); });
        connect(m_pFromEnd, &QCheckBox::clicked, this,
                [this](bool bOn) { Change([this, bOn] { m_dialog.SetStartFromEnd(bOn); }); });
        connect(m_pEndAt, &QCheckBox::clicked, this,
                [this](bool bOn) { Change([this, bOn] { m_dialog.SetEndAtOffset(bOn); }); });
        connect(m_pFixed, &QCheckBox::clicked, this,
                [this](bool bOn) { Change([this, bOn] { m_dialog.SetFixedLength(bOn); }); });
        // editingFinished comes when the user presses Enter or leaves the edit, not at each key,
        // so the segment length is recomputed once for a complete time.
        for (CTimeEdit* pEdit : {m_pStart, m_pFromEndTime, m_pEnd, m_pLength})
            connect(pEdit, &QLineEdit::editingFinished, this, [this] { Change([this] { m_dialog.UpdateSegmentControls(); }); });
        // A hidden command list still holds its index, and OnOK stores it like a visible one.
        m_pCommand->setVisible(!dialog.m_bHideCommand);
        m_pCommandLabel->setVisible(!dialog.m_bHideCommand);
        ShowFileControls();
        ShowRanges();
    }

    CTimeEdit* m_pStart;
    CTimeEdit* m_pFromEndTime;
    CTimeEdit* m_pEnd;
    CTimeEdit* m_pLength;
    QCheckBox* m_pCustomBox;
    QCheckBox* m_pFromEnd;
    QCheckBox* m_pFixed;

private:
    QCheckBox* MakeBox(const char* pszText, int nId)
    {
        auto* pBox = new QCheckBox(pszText, this);
        SetControlId(pBox, nId);
        return pBox;
    }
    CTimeEdit* MakeTime(int nId)
    {
        auto* pEdit = new CTimeEdit(this);
        SetControlId(pEdit, nId);
        return pEdit;
    }
    // The controls' values into the dialog, the change, and the results back.
    void Change(const std::function<void()>& change)
    {
        // All the values that ShowRanges writes back are read first; one left out would lose the
        // user's typing. If 7 is typed as the segment and a range box is then clicked, 7 is stored
        // here, survives the change and is shown again. A negative number shown as 0 comes back as
        // 0.
        m_dialog.m_nSegment = m_pSegment->text().toInt();
        m_dialog.m_n64StartEdit = m_pStart->GetTimeMs();
        m_dialog.m_n64FromEndEdit = m_pFromEndTime->GetTimeMs();
        m_dialog.m_n64EndEdit = m_pEnd->GetTimeMs();
        m_dialog.m_n64LengthEdit = m_pLength->GetTimeMs();
        change();
        ShowRanges();
    }
    // Shows or hides three groups, file name, Not Before and Expires, by the dialog's answers.
    // Visibility and enabling are switched together, so a hidden control is also disabled. The
    // command handler stores the new index before calling this.
    void ShowFileControls()
    {
        const bool bFile = m_dialog.FileControlsShown();
        for (QWidget* pControl : std::initializer_list<QWidget*>{m_pFileLabel, m_pFileName, m_pBrowse})
        {
            pControl->setVisible(bFile);
            pControl->setEnabled(bFile);
        }
        for (QWidget* pControl : std::initializer_list<QWidget*>{m_pNotBeforeLabel, m_pNotBefore})
        {
            pControl->setVisible(m_dialog.NotBeforeShown());
            pControl->setEnabled(m_dialog.NotBeforeShown());
        }
        for (QWidget* pControl : std::initializer_list<QWidget*>{m_pExpiresLabel, m_pExpires})
        {
            pControl->setVisible(m_dialog.ExpiryShown());
            pControl->setEnabled(m_dialog.ExpiryShown());
        }
    }
    // Writes the dialog's range state to the controls, overwriting what they hold. After the
    // constructor it should be reached through Change, which saves the typed values first.
    void ShowRanges()
    {
        const QSignalBlocker quiet(this);
        m_pSegmentBox->setChecked(m_dialog.m_bSegmentChosen);
        m_pCustomBox->setChecked(m_dialog.m_bCustomChosen);
        m_pFromBeginning->setChecked(m_dialog.m_bStartFromBeginning);
        m_pFromEnd->setChecked(m_dialog.m_bStartFromEnd);
        m_pEndAt->setChecked(m_dialog.m_bEndAtOffset);
        m_pFixed->setChecked(m_dialog.m_bFixedLength);
        m_pSegment->setText(QString::number(std::max(m_dialog.m_nSegment, 0)));
        m_pSegment->setEnabled(m_dialog.m_bSegmentChosen);
        m_pSegmentPicker->setEnabled(m_dialog.m_bSegmentChosen);
        const bool bCustom = m_dialog.m_bCustomChosen;
        for (QCheckBox* pBox : {m_pFromBeginning, m_pFromEnd, m_pEndAt, m_pFixed})
            pBox->setEnabled(bCustom);
        // An offset can be edited only when the custom segment is chosen and its own box is
        // ticked. With the custom segment chosen and "from the end" unticked, that box can be
        // clicked but its time stays disabled.
        m_pStart->setEnabled(bCustom && m_dialog.m_bStartFromBeginning);
        m_pFromEndTime->setEnabled(bCustom && m_dialog.m_bStartFromEnd);
        m_pEnd->setEnabled(bCustom && m_dialog.m_bEndAtOffset);
        m_pLength->setEnabled(bCustom && m_dialog.m_bFixedLength);
        // The dialog keeps offsets as 64-bit milliseconds while the edit takes an int, which
        // covers a little under 25 days.
        m_pStart->SetTimeMs(static_cast<int>(m_dialog.m_n64StartEdit), kMsFormat);
        m_pFromEndTime->SetTimeMs(static_cast<int>(m_dialog.m_n64FromEndEdit), kMsFormat);
        m_pEnd->SetTimeMs(static_cast<int>(m_dialog.m_n64EndEdit), kMsFormat);
        m_pLength->SetTimeMs(static_cast<int>(m_dialog.m_n64LengthEdit), kMsFormat);
        m_pCurrentLength->setText(QString::fromStdString(m_dialog.m_strSegmentLength));
    }
    // The picker on a copy of the file's header; nothing opens when the file has none.
    void OnSegment()
    {
        // The name and number are stored first so that the header is requested with what the
        // window now shows, even if the name was just typed.
        m_dialog.m_strFileName = m_pFileName->text().toStdString();
        m_dialog.m_nSegment = m_pSegment->text().toInt();
        const std::shared_ptr<CAudioFileHeader> pHeader = m_dialog.SegmentPickerHeader();
        if (!pHeader)
            return;
        CSegmentDlg picker(this, m_dialog.m_pSettings);
        picker.m_strHeading = "Please select the segment of this video.";
        picker.m_bEditable = false;
        picker.m_nSelected = std::max(m_dialog.m_nSegment, 0);
        // The picker gets a bare pointer, so pHeader must live as long as the picker. Being
        // declared before it, the shared pointer is released after the picker is destroyed.
        picker.m_pHeader = pHeader.get();
        if (picker.DoModal() != QDialog::Accepted)
            return;
        // OnSegmentPicked has to run inside Change. Change first reloads m_nSegment from the edit,
        // which still shows the old number, so a pick stored beforehand would be overwritten.
        Change([this, &picker] { m_dialog.OnSegmentPicked(picker.m_nSelected); });
    }
    // The four offsets and the range boxes are not read here, because Change stored them when they
    // were edited or clicked. The segment number is read again since its edit has no handler of
    // its own: a number typed just before OK would otherwise be missed.
    void OnOK()
    {
        m_dialog.m_strFileName = m_pFileName->text().toStdString();
        m_dialog.m_NotBefore = m_pNotBefore->GetTimeOfDay();
        m_dialog.m_nComboIndex = m_pCommand->currentIndex();
        m_dialog.m_nExpiryIndex = m_pExpires->currentIndex();
        m_dialog.m_bKeepLastFrame = m_pKeepLastFrame->isChecked();
        m_dialog.m_nSegment = m_pSegment->text().toInt();
        if (m_dialog.OnOK())
            accept();
    }

    D& m_dialog;
    QComboBox* m_pCommand;
    QLabel* m_pCommandLabel;
    QLineEdit* m_pFileName;
    QPushButton* m_pBrowse;
    QPushButton* m_pSegmentPicker;
    QLabel* m_pFileLabel;
    CTimeEdit* m_pNotBefore;
    QLabel* m_pNotBeforeLabel;
    QComboBox* m_pExpires;
    QLabel* m_pExpiresLabel;
    QCheckBox* m_pSegmentBox;
    QLineEdit* m_pSegment;
    QCheckBox* m_pFromBeginning;
    QCheckBox* m_pEndAt;
    QLabel* m_pCurrentLength;
    QCheckBox* m_pKeepLastFrame;
};

// "Play Video File Data": the display text of a Play Video line.
class CCommandPlayVideoFileDataDlgWindow : public QDialog
{
public:
    using D = CCommandPlayVideoFileDataDlg;

    // Edits a single text. The dialog gets a warning box as its MessageBox unless one is already
    // set, so its OnOK can tell the user why the text was refused.
    CCommandPlayVideoFileDataDlgWindow(D& dialog, const CUiHooks& hooks, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        if (!m_dialog.MessageBox)
            m_dialog.MessageBox = [this](const std::string& text, const std::string& caption) {
                QMessageBox::warning(this, QString::fromStdString(caption), QString::fromStdString(text));
            };
        m_pDisplay = new QLineEdit(QString::fromStdString(dialog.m_strDisplay), this);
        SetControlId(m_pDisplay, 1326);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("&SKU:", m_pDisplay);
        pLayout->addLayout(pFields);
        // The text is copied before OnOK so the dialog checks what is in the edit now. On false
        // the window stays open with the text unchanged.
        AddButtons(this, pLayout, hooks, D::kHelpTopic, [this] {
            m_dialog.m_strDisplay = m_pDisplay->text().toStdString();
            if (m_dialog.OnOK())
                accept();
        });
    }

private:
    D& m_dialog;
    QLineEdit* m_pDisplay;
};
} // namespace

// The casts are not checked at run time: m_nIDD must belong to the dialog's real class, or the
// window would work on the wrong type. A new editor needs its own case here. The caller owns the
// result, yet the windows built here are also Qt children of pParent, so the result must be
// destroyed before that parent, which would otherwise delete it as well.
std::unique_ptr<QDialog> MakeVideoEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    switch (dialog.m_nIDD)
    {
    case CCommandPlayVideoFileDlg::IDD:
        return std::make_unique<CCommandPlayVideoFileDlgWindow>(static_cast<CCommandPlayVideoFileDlg&>(dialog), hooks,
                                                                pParent);
    case CCommandPlayVideoFileDataDlg::IDD:
        return std::make_unique<CCommandPlayVideoFileDataDlgWindow>(static_cast<CCommandPlayVideoFileDataDlg&>(dialog),
                                                                    hooks, pParent);
    case CCommandGetMediaDlg::IDD:
        return std::make_unique<CCommandGetMediaDlgWindow>(static_cast<CCommandGetMediaDlg&>(dialog), hooks, pParent);
    case CCommandLoadTextDisplayDlg::IDD:
        return std::make_unique<CCommandLoadTextDisplayDlgWindow>(static_cast<CCommandLoadTextDisplayDlg&>(dialog),
                                                                  hooks, pParent);
    case CCommandRecordFormatDlg::IDD:
        return std::make_unique<CCommandRecordFormatDlgWindow>(static_cast<CCommandRecordFormatDlg&>(dialog), hooks,
                                                               pParent);
    // The two recording editors have windows of their own elsewhere; only the choice and the cast
    // happen here.
    case CCommandRecordDlg::IDD:
        return MakeRecordDlgWindow(static_cast<CCommandRecordDlg&>(dialog), hooks, pParent);
    case CCommandRecordVideoFileDlg::IDD:
        return MakeRecordVideoFileDlgWindow(static_cast<CCommandRecordVideoFileDlg&>(dialog), hooks, pParent);
    // Null tells the caller that the dialog is not one of these, so the result must be tested
    // before use.
    default: return nullptr;
    }
}
