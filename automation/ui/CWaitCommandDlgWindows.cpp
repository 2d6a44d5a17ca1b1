/*
 * Builds the windows for four command editors: wait until, delay for, wait for hot key and set
 * clock. Each constructor fills its fields from the logic object's strings, and each OnOK copies
 * all of them back before calling the logic's own OnOK. Only a true answer closes the window;
 * otherwise it stays open with what was typed. The small helpers at the top create the edits with
 * their control ids, and the constructors place them in layouts.
 */
#include "automation/ui/CWaitCommandDlgWindows.h"

#include "automation/commands/CCommandDelayFor.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "automation/commands/CWaitCommandDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The mask goes in before the text, so the text is fitted to it. A 9 in the mask allows a digit
// without requiring one, and text() leaves blanks out but keeps the separators, so an empty time
// field reads back as "::". The mask checks no ranges either: "99:99:99" can be typed, so judging
// the value is left to the logic.
QLineEdit* AddMaskedEdit(QWidget* pParent, const std::string& text, int nId, const char* mask)
{
    auto* pEdit = new QLineEdit(pParent);
    SetControlId(pEdit, nId);
    pEdit->setInputMask(mask);
    pEdit->setText(QString::fromStdString(text));
    return pEdit;
}

QLineEdit* AddTimeEdit(QWidget* pParent, const std::string& text, int nId)
{
    return AddMaskedEdit(pParent, text, nId, "99:99:99");
}

// setMaxLength also cuts text that is already in the field, so a stored description longer than
// nLength is shown, and later copied back, shortened.
QLineEdit* AddDescriptionEdit(QWidget* pParent, const std::string& text, int nId, size_t nLength)
{
    auto* pEdit = new QLineEdit(QString::fromStdString(text), pParent);
    SetControlId(pEdit, nId);
    pEdit->setMaxLength(static_cast<int>(nLength));
    return pEdit;
}

QLabel* AddNote(QWidget* pParent, const char* text)
{
    auto* pNote = new QLabel(text, pParent);
    pNote->setWordWrap(true);
    return pNote;
}

} // namespace

// Keeps a reference to the logic but no copy of the hooks, which are only passed on to the button
// row.
CCommandWaitUntilDlgWindow::CCommandWaitUntilDlgWindow(CCommandWaitUntilDlg& dialog, const CUiHooks& hooks,
                                                       QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pTime = AddTimeEdit(this, dialog.m_strTime, CCommandWaitUntilDlg::IDC_TIME);
    // The limit comes from the command's own constant, while the "19 chars" in the label below is
    // fixed text; a change to one needs the other changed too.
    m_pDescription = AddDescriptionEdit(this, dialog.m_strDescription, CCommandWaitUntilDlg::IDC_DESCRIPTION,
                                        CCommandWaitUntil::kDescriptionLength);
    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QFormLayout;
    pFields->addRow("Wait Until:", m_pTime);
    pFields->addRow("Description (19 chars):", m_pDescription);
    pLayout->addLayout(pFields);
    pLayout->addWidget(AddNote(this, "Using 23:59:59 for a time will be interpreted as any time from 00:00:00 through "
                                     "01:59:00 being after 23:59:59."));
    AddEditorButtons(this, pLayout, hooks, "WaitUntilDlg", [this] { OnOK(); }, {}, CCommandWaitUntilDlg::IDC_HELP);
    m_pTime->setFocus();
}

// The texts must be copied first, since the logic's OnOK takes no arguments and can only see its
// own members.
void CCommandWaitUntilDlgWindow::OnOK()
{
    m_dialog.m_strTime = m_pTime->text().toStdString();
    m_dialog.m_strDescription = m_pDescription->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}

CCommandDelayForDlgWindow::CCommandDelayForDlgWindow(CCommandDelayForDlg& dialog, const CUiHooks& hooks,
                                                     QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    // This field alone has a mask with two digits after a decimal point, so it cannot use
    // AddTimeEdit.
    m_pLength = AddMaskedEdit(this, dialog.m_strLength, CCommandDelayForDlg::IDC_LENGTH, "99:99:99.99");
    m_pDescription = AddDescriptionEdit(this, dialog.m_strDescription, CCommandDelayForDlg::IDC_DESCRIPTION,
                                        CCommandDelayFor::kDescriptionLength);
    // Created in the order of the form, because Qt's default Tab order follows the creation of the
    // widgets.
    m_pAfter = AddTimeEdit(this, dialog.m_strAfter, CCommandDelayForDlg::IDC_AFTER);
    m_pBefore = AddTimeEdit(this, dialog.m_strBefore, CCommandDelayForDlg::IDC_BEFORE);
    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QFormLayout;
    pFields->addRow("Delay For (HH:MM:SS):", m_pLength);
    pFields->addRow("Description (19 chars):", m_pDescription);
    pFields->addRow("If After (HH:MM:SS):", m_pAfter);
    pFields->addRow("And Before (HH:MM:SS):", m_pBefore);
    pLayout->addLayout(pFields);
    pLayout->addWidget(
        AddNote(this, "Note: If After is greater than or equal to Before, then both After and Before will be ignored."));
    AddEditorButtons(this, pLayout, hooks, "DelayForDlg", [this] { OnOK(); });
    m_pLength->setFocus();
}

// All four texts are handed over as typed; the window does not compare After with Before.
void CCommandDelayForDlgWindow::OnOK()
{
    m_dialog.m_strLength = m_pLength->text().toStdString();
    m_dialog.m_strDescription = m_pDescription->text().toStdString();
    m_dialog.m_strAfter = m_pAfter->text().toStdString();
    m_dialog.m_strBefore = m_pBefore->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}

CCommandWaitForHotKeyDlgWindow::CCommandWaitForHotKeyDlgWindow(CCommandWaitForHotKeyDlg& dialog,
                                                               const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    // The tick is not connected to the other fields here: their values are shown and copied back
    // whether it is set or not.
    m_pObey = AddEditorCheckBox(this, "Obey Time Window", CCommandWaitForHotKeyDlg::IDC_OBEY, dialog.m_bObey);
    m_pNotBefore = AddTimeEdit(this, dialog.m_strNotBefore, CCommandWaitForHotKeyDlg::IDC_NOT_BEFORE);
    m_pContinueAfter = AddTimeEdit(this, dialog.m_strContinueAfter, CCommandWaitForHotKeyDlg::IDC_CONTINUE_AFTER);
    m_pGotoLine = AddNumberEdit(this, dialog.m_strGotoLine, CCommandWaitForHotKeyDlg::IDC_GOTO_LINE);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Wait for Hot Key (Alt-F3) to be pressed.", this));
    auto* pGroup = new QGroupBox("Time Window", this);
    // Giving the group box to the layout's constructor installs the layout on it, so the rows
    // belong to the group and not to the window.
    auto* pFields = new QFormLayout(pGroup);
    pFields->addRow(m_pObey);
    pFields->addRow("Not Active Before", m_pNotBefore);
    pFields->addRow("Continue After", m_pContinueAfter);
    pFields->addRow("Goto Line", m_pGotoLine);
    pLayout->addWidget(pGroup);
    AddEditorButtons(this, pLayout, hooks, "WaitForHotkeyDlg", [this] { OnOK(); });
}

// The tick goes over as a bool and the line number as text, so turning it into a number is left to
// the logic.
void CCommandWaitForHotKeyDlgWindow::OnOK()
{
    m_dialog.m_bObey = m_pObey->isChecked();
    m_dialog.m_strNotBefore = m_pNotBefore->text().toStdString();
    m_dialog.m_strContinueAfter = m_pContinueAfter->text().toStdString();
    m_dialog.m_strGotoLine = m_pGotoLine->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}

// Follows the pattern of the other editors, with one masked time and one number field whose text
// is passed on unconverted.
CCommandSetClockDlgWindow::CCommandSetClockDlgWindow(CCommandSetClockDlg& dialog, const CUiHooks& hooks,
                                                     QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pTime = AddTimeEdit(this, dialog.m_strTime, CCommandSetClockDlg::IDC_TIME);
    m_pMaxChange = AddNumberEdit(this, dialog.m_strMaxChange, CCommandSetClockDlg::IDC_MAX_CHANGE);
    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QFormLayout;
    pFields->addRow("Set Clock to:", m_pTime);
    pFields->addRow("Max change allowed (in minutes):", m_pMaxChange);
    pLayout->addLayout(pFields);
    AddEditorButtons(this, pLayout, hooks, "SetClockDlg", [this] { OnOK(); });
    m_pTime->setFocus();
}

// A refusal by the logic leaves the window open, and nothing is shown from here.
void CCommandSetClockDlgWindow::OnOK()
{
    m_dialog.m_strTime = m_pTime->text().toStdString();
    m_dialog.m_strMaxChange = m_pMaxChange->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}
