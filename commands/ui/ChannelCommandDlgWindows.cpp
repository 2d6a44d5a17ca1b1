/*
 * Builds the windows that edit command lines working on channels: switching or pulsing an output,
 * waiting for an input, forcing an input. Constructors fill pick lists from the dialog object's
 * channel and preselect the stored positions; OnOK writes positions and texts back, then closes
 * the window only if the dialog object's own OnOK returns true. Positions are plain list indexes,
 * so the lists must keep the order in which the pick-list functions deliver their texts.
 * MakeChannelCommandEditorWindow selects the window by dialog id, and the dialog object must
 * outlive its window.
 */
#include "commands/ui/ChannelCommandDlgWindows.h"

#include "automation/commands/CWaitCommandDlg.h"
#include "automation/ui/EditorWindowParts.h"
#include "commands/ChannelCommandDlgs.h"
#include "ui/controls/CTimeEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The time edit's hh:mm:ss layout.
constexpr int kTimeFormat = 7;

// Makes a combo box whose row numbers match the indexes of texts. The parent owns the box, so
// callers keep a plain pointer.
QComboBox* AddList(QWidget* pParent, const std::vector<std::string>& texts, int nSelected, int nId)
{
    auto* pList = new QComboBox(pParent);
    SetControlId(pList, nId);
    for (const std::string& text : texts)
        pList->addItem(QString::fromStdString(text));
    // An index outside the list falls back to the first row, and an empty list gets -1. With three
    // texts, 2 stays 2, while 5 and -1 both become 0.
    pList->setCurrentIndex(nSelected >= 0 && nSelected < pList->count() ? nSelected : (pList->count() ? 0 : -1));
    return pList;
}

// Row and state number are the same, 0 for Lo and 1 for Hi, so OnOK can store the row directly.
// Any state other than 1 shows as Lo.
QComboBox* AddStateList(QWidget* pParent, int nState, int nId)
{
    return AddList(pParent, {"Lo", "Hi"}, nState == 1 ? 1 : 0, nId);
}

CTimeEdit* AddTimeEdit(QWidget* pParent, const CUiHooks& hooks, const std::string& text, int nId)
{
    // Starting from zero gives the edit defined values even for parts the parser does not fill in.
    int nHours = 0, nMinutes = 0, nSeconds = 0;
    ParseTimeField(text, nHours, nMinutes, nSeconds);
    auto* pEdit = new CTimeEdit(pParent);
    SetControlId(pEdit, nId);
    pEdit->SetUiHooks(hooks);
    pEdit->SetTime(nHours, nMinutes, nSeconds, 0, kTimeFormat);
    return pEdit;
}

// Counterpart of AddTimeEdit: rebuilds the text from the edit's three parts, so what OK stores has
// the formatter's layout, whatever the loaded text looked like.
std::string TimeText(const CTimeEdit& edit)
{
    return FormatTimeField(edit.GetHours(), edit.GetMinutes(), edit.GetSeconds());
}

// Turns "nothing selected" (-1, as with an empty list) into 0, so the dialog objects never receive
// a negative position from these windows.
int Position(const QComboBox* pList)
{
    return pList->currentIndex() < 0 ? 0 : pList->currentIndex();
}

} // namespace

std::unique_ptr<QDialog> MakeChannelCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    // The casts below rely on the id alone and are not checked at run time, so each dialog object
    // must carry the id of its real class.
    switch (dialog.m_nIDD)
    {
    case CCommandLatchChannelDlg::IDD:
        // The cast also chooses the constructor: the three output editors share one window class
        // that is overloaded on the dialog type.
        return std::make_unique<CCommandOutputChannelDlgWindow>(static_cast<CCommandLatchChannelDlg&>(dialog), hooks,
                                                                pParent);
    case CCommandPulseChannelDlg::IDD:
        return std::make_unique<CCommandOutputChannelDlgWindow>(static_cast<CCommandPulseChannelDlg&>(dialog), hooks,
                                                                pParent);
    case CCommandNetworkChannelDlg::IDD:
        return std::make_unique<CCommandOutputChannelDlgWindow>(static_cast<CCommandNetworkChannelDlg&>(dialog), hooks,
                                                                pParent);
    case CCommandPulseAndWaitDlg::IDD:
        return std::make_unique<CCommandPulseAndWaitDlgWindow>(static_cast<CCommandPulseAndWaitDlg&>(dialog), hooks,
                                                               pParent);
    // Both ids belong to the same dialog class; the window looks at the id again to decide its
    // layout.
    case CInputWaitDlg::IDD_CHANNEL:
    case CInputWaitDlg::IDD_CLOSURE:
        return std::make_unique<CInputWaitDlgWindow>(static_cast<CInputWaitDlg&>(dialog), hooks, pParent);
    case CCommandForceInputChannelDlg::IDD:
        return std::make_unique<CCommandForceInputChannelDlgWindow>(static_cast<CCommandForceInputChannelDlg&>(dialog),
                                                                    hooks, pParent);
    default:
        return nullptr;
    }
}

CCommandOutputChannelDlgWindow::CCommandOutputChannelDlgWindow(CCommandLatchChannelDlg& dialog, const CUiHooks& hooks,
                                                               QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    // Build sees the dialog only as a CCommandDlg, so the values that belong to the concrete class
    // are passed as separate arguments.
    Build(dialog, dialog.m_channel, hooks, "Latch channel:", dialog.m_nOutputPosition, dialog.m_nState,
          CCommandLatchChannelDlg::kHelpTopic);
}

CCommandOutputChannelDlgWindow::CCommandOutputChannelDlgWindow(CCommandPulseChannelDlg& dialog, const CUiHooks& hooks,
                                                               QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    // The length edit has to exist before Build runs, because Build adds the "for ...
    // milliseconds" part only when m_pLength is set. The other two constructors leave it null.
    m_pLength = AddNumberEdit(this, dialog.m_strLength, CCommandPulseChannelDlg::IDC_LENGTH);
    // Removes any validator from the edit, so it accepts whatever is typed and OnOK hands the text
    // on as it stands.
    m_pLength->setValidator(nullptr);
    Build(dialog, dialog.m_channel, hooks, "Pulse channel:", dialog.m_nOutputPosition, dialog.m_nState,
          CCommandPulseChannelDlg::kHelpTopic);
}

CCommandOutputChannelDlgWindow::CCommandOutputChannelDlgWindow(CCommandNetworkChannelDlg& dialog,
                                                               const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    // State -1 tells Build to leave out the Lo/Hi list.
    Build(dialog, dialog.m_channel, hooks, "Network Channel:", dialog.m_nOutputPosition, -1, CCommandNetworkChannelDlg::kHelpTopic);
}

// Lays out the single row shared by the three editors, label and output first, followed by the
// optional parts. Those depend on nState and m_pLength, not on the dialog id.
void CCommandOutputChannelDlgWindow::Build(CCommandDlg& dialog, CChannel& channel, const CUiHooks& hooks, const char* label,
                                           int nPosition, int nState, const char* topic)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    // The control ids of the latch dialog serve all three editors, for the output here and for the
    // state below.
    m_pOutput = AddList(this, OutputPickList(channel), nPosition, CCommandLatchChannelDlg::IDC_OUTPUT);
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(label, this));
    pRow->addWidget(m_pOutput, 1);
    // A negative nState leaves m_pState null, which OnOK has to allow for.
    if (nState >= 0)
    {
        m_pState = AddStateList(this, nState, CCommandLatchChannelDlg::IDC_STATE);
        pRow->addWidget(m_pState);
    }
    if (m_pLength)
    {
        pRow->addWidget(new QLabel("for", this));
        pRow->addWidget(m_pLength);
        pRow->addWidget(new QLabel("milliseconds", this));
    }
    pLayout->addLayout(pRow);
    AddEditorButtons(this, pLayout, hooks, topic, [this] { OnOK(); });
    m_pOutput->setFocus();
}

// m_dialog is held as the base class, so the id is needed once more to reach the fields of the
// concrete dialog. A further editor type needs its own case here as well as a constructor.
void CCommandOutputChannelDlgWindow::OnOK()
{
    const int nPosition = Position(m_pOutput);
    // Without a state list the value is 0; the network branch below does not use it.
    const int nState = m_pState ? Position(m_pState) : 0;
    switch (m_dialog.m_nIDD)
    {
    case CCommandLatchChannelDlg::IDD:
    {
        auto& dialog = static_cast<CCommandLatchChannelDlg&>(m_dialog);
        dialog.m_nOutputPosition = nPosition;
        dialog.m_nState = nState;
        break;
    }
    case CCommandPulseChannelDlg::IDD:
    {
        auto& dialog = static_cast<CCommandPulseChannelDlg&>(m_dialog);
        dialog.m_nOutputPosition = nPosition;
        dialog.m_nState = nState;
        // m_pLength is set whenever this id is handled, because the pulse constructor creates it.
        dialog.m_strLength = m_pLength->text().toStdString();
        break;
    }
    // Only the network dialog can arrive here, as the constructors accept just the three types. A
    // fourth type without its own case would be cast wrongly.
    default:
        static_cast<CCommandNetworkChannelDlg&>(m_dialog).m_nOutputPosition = nPosition;
        break;
    }
    if (m_dialog.OnOK())
        accept();
}

// Puts both halves of the command in one window: the upper row describes the pulse on an output,
// the lower row the input state to wait for.
CCommandPulseAndWaitDlgWindow::CCommandPulseAndWaitDlgWindow(CCommandPulseAndWaitDlg& dialog, const CUiHooks& hooks,
                                                             QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    using DLG = CCommandPulseAndWaitDlg;
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pOutput = AddList(this, OutputPickList(dialog.m_channel), dialog.m_nOutputPosition, DLG::IDC_OUTPUT);
    m_pPulseState = AddStateList(this, dialog.m_nPulseState, DLG::IDC_PULSE_STATE);
    m_pLength = AddNumberEdit(this, dialog.m_strLength, DLG::IDC_LENGTH);
    m_pInput = AddList(this, InputPickList(dialog.m_channel, false), dialog.m_nInputPosition, DLG::IDC_INPUT);
    m_pWaitState = AddStateList(this, dialog.m_nWaitState, DLG::IDC_WAIT_STATE);

    auto* pLayout = new QVBoxLayout(this);
    auto* pPulse = new QHBoxLayout;
    pPulse->addWidget(new QLabel("Pulse channel", this));
    pPulse->addWidget(m_pOutput, 1);
    pPulse->addWidget(m_pPulseState);
    pPulse->addWidget(new QLabel("for", this));
    pPulse->addWidget(m_pLength);
    pPulse->addWidget(new QLabel("milliseconds", this));
    pLayout->addLayout(pPulse);
    auto* pWait = new QHBoxLayout;
    pWait->addWidget(new QLabel("and wait for channel", this));
    pWait->addWidget(m_pInput, 1);
    pWait->addWidget(new QLabel("to be", this));
    pWait->addWidget(m_pWaitState);
    pLayout->addLayout(pWait);
    AddEditorButtons(this, pLayout, hooks, DLG::kHelpTopic, [this] { OnOK(); });
    m_pOutput->setFocus();
}

// Each half has its own position and state, and they go to separate fields. The length is passed
// as text; a refusal by m_dialog.OnOK keeps the window open.
void CCommandPulseAndWaitDlgWindow::OnOK()
{
    m_dialog.m_nOutputPosition = Position(m_pOutput);
    m_dialog.m_nPulseState = Position(m_pPulseState);
    m_dialog.m_strLength = m_pLength->text().toStdString();
    m_dialog.m_nInputPosition = Position(m_pInput);
    m_dialog.m_nWaitState = Position(m_pWaitState);
    if (m_dialog.OnOK())
        accept();
}

CInputWaitDlgWindow::CInputWaitDlgWindow(CInputWaitDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    using DLG = CInputWaitDlg;
    // One window serves two commands. The closure form has no state list, uses other labels and
    // shows notes beside the time window.
    const bool bClosure = dialog.m_nIDD == DLG::IDD_CLOSURE;
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pInput = AddList(this, InputPickList(dialog.m_channel, false), dialog.m_nInputPosition, DLG::IDC_INPUT);
    m_pObey = AddEditorCheckBox(this, "Obey Time Window", DLG::IDC_OBEY, dialog.m_bWindowOn);
    m_pNotBefore = AddTimeEdit(this, hooks, dialog.m_strNotBefore, DLG::IDC_NOT_BEFORE);
    m_pIfAfter = AddTimeEdit(this, hooks, dialog.m_strIfAfter, DLG::IDC_IF_AFTER);
    m_pGotoLine = AddNumberEdit(this, dialog.m_strGotoLine, DLG::IDC_GOTO_LINE);

    auto* pLayout = new QVBoxLayout(this);
    auto* pInputRow = new QHBoxLayout;
    pInputRow->addWidget(new QLabel(bClosure ? "Wait for closure on channel" : "Wait for channel", this));
    pInputRow->addWidget(m_pInput, 1);
    // Only the channel form creates the state list; in the closure form m_pState keeps the null
    // from its declaration.
    if (!bClosure)
    {
        m_pState = AddStateList(this, dialog.m_nState, DLG::IDC_STATE);
        pInputRow->addWidget(new QLabel("to go", this));
        pInputRow->addWidget(m_pState);
    }
    pLayout->addLayout(pInputRow);
    auto* pGroup = new QGroupBox("Time Window", this);
    auto* pForm = new QFormLayout(pGroup);
    // The edits were created as children of the dialog; adding them to this form makes the group
    // box their parent.
    pForm->addRow(m_pObey);
    pForm->addRow("Not Active Before", m_pNotBefore);
    pForm->addRow(bClosure ? "Continue After" : "If after", m_pIfAfter);
    pForm->addRow(bClosure ? "Goto Line" : "then goto", m_pGotoLine);
    // The closure form needs an extra horizontal row to place the notes to the right of the group;
    // otherwise the group goes straight into the main layout.
    if (bClosure)
    {
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(pGroup);
        auto* pNotes = new QVBoxLayout;
        for (const char* note :
             {"Warning: Legacy command.  99% of customers should use WAIT FOR CHANNEL command instead of this command.",
              "This WAIT FOR CLOSURE command will also energize a corresponding relay output (if equipped) on your "
              "AT/SRC or switcher.",
              "The Wait for Channel command doesn't mess with any output relays on your switcher or gpio device."})
        {
            auto* pNote = new QLabel(note, this);
            // Without word wrap each note would stay on one line and force the window to that
            // width.
            pNote->setWordWrap(true);
            pNotes->addWidget(pNote);
        }
        pRow->addLayout(pNotes);
        pLayout->addLayout(pRow);
    }
    else
        pLayout->addWidget(pGroup);
    // The topic is asked of the dialog object because this window stands for two commands.
    AddEditorButtons(this, pLayout, hooks, dialog.HelpTopic(), [this] { OnOK(); });
    m_pInput->setFocus();
}

void CInputWaitDlgWindow::OnOK()
{
    m_dialog.m_nInputPosition = Position(m_pInput);
    // In the closure form there is no list to read, so the dialog object's m_nState stays
    // untouched.
    if (m_pState)
        m_dialog.m_nState = Position(m_pState);
    m_dialog.m_bWindowOn = m_pObey->isChecked();
    // Times and line number are stored even when the time window is unticked, so switching it off
    // does not discard them.
    m_dialog.m_strNotBefore = TimeText(*m_pNotBefore);
    m_dialog.m_strIfAfter = TimeText(*m_pIfAfter);
    m_dialog.m_strGotoLine = m_pGotoLine->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}

// The hooks parameter is unnamed because nothing in this window uses it: there are no time edits
// and Help does nothing.
CCommandForceInputChannelDlgWindow::CCommandForceInputChannelDlgWindow(CCommandForceInputChannelDlg& dialog,
                                                                       const CUiHooks&, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    using DLG = CCommandForceInputChannelDlg;
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    // Target and source come from different pick lists, so the same position in the two need not
    // mean the same channel.
    m_pTarget = AddList(this, InputPickList(dialog.m_channel, true), dialog.m_nTargetPosition, DLG::IDC_TARGET);
    m_pSource = AddList(this, SourcePickList(dialog.m_channel), dialog.m_nSourcePosition, DLG::IDC_SOURCE);
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    pForm->addRow("Force channel", m_pTarget);
    pForm->addRow("To have the value of", m_pSource);
    pLayout->addLayout(pForm);
    // The Help button of this editor has no page.
    AddOkCancelHelpRow(this, pLayout, IDC_EDITOR_HELP, [this] { OnOK(); }, [] {});
    m_pTarget->setFocus();
}

// Stores both positions before m_dialog.OnOK judges them; an empty list is stored as 0.
void CCommandForceInputChannelDlgWindow::OnOK()
{
    m_dialog.m_nTargetPosition = Position(m_pTarget);
    m_dialog.m_nSourcePosition = Position(m_pSource);
    if (m_dialog.OnOK())
        accept();
}
