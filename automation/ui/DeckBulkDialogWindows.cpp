/*
 * Builds the modal windows behind the deck's bulk operations and runs them. Each window is a thin
 * Qt view over a dialog object that the caller owns: nothing is written to that object until OK is
 * pressed, when the handler copies the controls into it and accepts. DeckBulkDialogWindows creates
 * the window on the stack, runs it through one common function and reports whether it was
 * accepted, so the caller reads the results from its own object. The handlers hold a reference to
 * that object, which must therefore outlive the window.
 */
#include "automation/ui/DeckBulkDialogWindows.h"

#include "ui/controls/BuddyLabel.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace
{
constexpr int kHelpButtonId = 9;
// Button texts with mnemonics, passed by the Find, Line Number and Refresh Range windows; the two
// Replace windows with a Help button leave the argument out and get the row's default texts.
constexpr DIALOG_BUTTON_TEXTS kAmpersandButtons{"&OK", "&Cancel", "&Help"};

// The hooks are copied into the returned function, so it does not depend on the caller's object
// staying alive. The topic is kept as a bare pointer, so it must be a string that lives at least
// as long, as the dialogs' kHelpTopic constants do. Without a help hook the button does nothing.
std::function<void()> HelpOf(const CUiHooks& hooks, const char* pszTopic)
{
    return [hooks, pszTopic] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic(pszTopic);
    };
}

// OK and Cancel only.
void AddOkCancelRow(QDialog* pDialog, QBoxLayout* pLayout, std::function<void()> onOK)
{
    auto* pButtons = new QHBoxLayout;
    auto* pOK = new QPushButton("OK", pDialog);
    // Enter presses this button from the other fields of the window.
    pOK->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", pDialog);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    // The dialog is the context object of both connections, so Qt drops them when it is destroyed
    // and the handler cannot run on a dead window. OK does not close the window by itself: the
    // handler has to call accept, which lets it refuse.
    QObject::connect(pOK, &QPushButton::clicked, pDialog, std::move(onOK));
    QObject::connect(pCancel, &QPushButton::clicked, pDialog, &QDialog::reject);
}

// Tags a new control with its id and hands back the same pointer with its own type, so creation,
// tagging and assignment to a member fit in one expression.
template <typename T>
T* Control(T* pControl, int nId)
{
    SetControlId(pControl, nId);
    return pControl;
}

// Entries keep the order of the texts, so the current index is also an index into the caller's
// list. Qt selects the first entry as it is added; with no texts at all the index stays -1.
QComboBox* DropDown(QWidget* pParent, int nId, const std::vector<std::string>& texts)
{
    auto* pList = Control(new QComboBox(pParent), nId);
    for (const std::string& text : texts)
        pList->addItem(QString::fromStdString(text));
    return pList;
}
} // namespace

CAutomationFindDlgWindow::CAutomationFindDlgWindow(CAutomationFindDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Find Text In Automation");
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel("Find Text:", this));
    m_pText = Control(new QLineEdit(QString::fromStdString(dialog.m_values.strText), this), 3977);
    pRow->addWidget(m_pText);
    pLayout->addLayout(pRow);
    m_pUpward = Control(new QCheckBox("Search &Upward", this), 1387);
    m_pUpward->setChecked(dialog.m_values.bSearchUpward);
    pLayout->addWidget(m_pUpward);
    // The capture of dialog refers to the caller's object, not to the constructor's parameter, so
    // it stays valid after the constructor returns.
    AddOkCancelHelpRow(this, pLayout, kHelpButtonId, [this, &dialog] {
        dialog.m_values.strText = m_pText->text().toStdString();
        dialog.m_values.bSearchUpward = m_pUpward->isChecked();
        // Called once both values are in place, since it works on the dialog's own fields. Unlike
        // in Replace Text, the window closes after it in any case.
        dialog.OnOk();
        accept();
    }, HelpOf(hooks, CAutomationFindDlg::kHelpTopic), kAmpersandButtons);
}

CScrollDlgWindow::CScrollDlgWindow(CScrollDlg& dialog, const CUiHooks& hooks, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Line Number");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Enter the line number that you wish to scroll to.", this));
    auto* pRow = new QHBoxLayout;
    m_pLine = Control(new QLineEdit(QString::number(dialog.m_nLine), this), 1388);
    pRow->addWidget(BuddyLabel("&Line Number:", m_pLine));
    // Nine digits at most keep the number within an int: the largest, 999999999, is below
    // 2147483647, so toInt cannot overflow. The pattern also accepts an empty edit, which is read
    // as 0.
    m_pLine->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), m_pLine));
    pRow->addWidget(m_pLine);
    pLayout->addLayout(pRow);
    AddOkCancelHelpRow(this, pLayout, kHelpButtonId, [this, &dialog] {
        dialog.m_nLine = m_pLine->text().toInt();
        accept();
    }, HelpOf(hooks, CScrollDlg::kHelpTopic), kAmpersandButtons);
}

// Both edits start empty, whatever the dialog object holds, and the paths are taken exactly as
// typed, without trimming or a check that they exist. There is no Help button, hence no hooks
// parameter.
CChangeCommandPathsDlgWindow::CChangeCommandPathsDlgWindow(CChangeCommandPathsDlg& dialog, QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Change Command Paths");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    pGrid->addWidget(new QLabel("Old Path:", this), 0, 0);
    m_pOldPath = Control(new QLineEdit(this), 2590);
    pGrid->addWidget(m_pOldPath, 0, 1);
    pGrid->addWidget(new QLabel("New Path:", this), 1, 0);
    m_pNewPath = Control(new QLineEdit(this), 2591);
    pGrid->addWidget(m_pNewPath, 1, 1);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(new QLabel("This will change the paths for all commands that contain filenames or paths.", this));
    AddOkCancelRow(this, pLayout, [this, &dialog] {
        dialog.m_strOldPath = m_pOldPath->text().toStdString();
        dialog.m_strNewPath = m_pNewPath->text().toStdString();
        accept();
    });
}

CRefreshRangeDlgWindow::CRefreshRangeDlgWindow(CRefreshRangeDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Refresh Range");
    auto* pLayout = new QVBoxLayout(this);
    m_pAll = Control(new QRadioButton("&All", this), 1394);
    m_pVisible = Control(new QRadioButton("&Visible", this), 2542);
    // The window opens on All each time; the previous m_bAll is not read. Radio buttons with the
    // same parent exclude each other, so one of the two stays checked and the handler needs to ask
    // only the first.
    m_pAll->setChecked(true);
    pLayout->addWidget(m_pAll);
    pLayout->addWidget(m_pVisible);
    AddOkCancelHelpRow(this, pLayout, kHelpButtonId, [this, &dialog] {
        dialog.m_bAll = m_pAll->isChecked();
        accept();
    }, HelpOf(hooks, CRefreshRangeDlg::kHelpTopic), kAmpersandButtons);
}

CSelectCommandToActAsSkipsDlgWindow::CSelectCommandToActAsSkipsDlgWindow(CSelectCommandToActAsSkipsDlg& dialog,
                                                                         QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Select Commands To Act As Skips");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    // The grid fills downwards, then to the right: index 15 ends the first column, index 16 is row
    // 0 of column 1 and index 20 is row 4 of column 1.
    constexpr int kRows = 16;
    int nIndex = 0;
    for (const auto& box : CSelectCommandToActAsSkipsDlg::Boxes())
    {
        auto* pBox = Control(new QCheckBox(box.pszCaption, this), box.nControlId);
        // The type serves as the index into m_bSkip, so each type listed by Boxes() has to lie
        // within that array.
        pBox->setChecked(dialog.m_bSkip[static_cast<size_t>(box.nType)]);
        pGrid->addWidget(pBox, nIndex % kRows, nIndex / kRows);
        // The OK handler finds the box again by this id, so ids must be unique in Boxes(): a
        // second box with the same id would replace the first here.
        m_boxes[box.nControlId] = pBox;
        ++nIndex;
    }
    pLayout->addLayout(pGrid);
    AddOkCancelRow(this, pLayout, [this, &dialog] {
        // Walks the same list as the constructor, so each lookup meets a box made there. Types
        // without a box are not touched and keep the flag they had.
        for (const auto& box : CSelectCommandToActAsSkipsDlg::Boxes())
            dialog.m_bSkip[static_cast<size_t>(box.nType)] = m_boxes[box.nControlId]->isChecked();
        accept();
    });
}

CReplaceChannelCommandDlgWindow::CReplaceChannelCommandDlgWindow(CReplaceChannelCommandDlg& dialog,
                                                                 const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Replace Channel");
    // Both channel lists are filled from m_channels in its order, so the indexes stored on OK are
    // positions in m_channels, not channel numbers.
    std::vector<std::string> channels;
    for (const CHANNEL_CHOICE& choice : dialog.m_channels)
        channels.push_back(choice.strText);
    // The position is the stored state: Lo gives 0 and Hi gives 1. Both state lists open on Lo,
    // the first entry.
    const std::vector<std::string> states{"Lo", "Hi"};
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    m_pOriginal = DropDown(this, 2475, channels);
    pGrid->addWidget(BuddyLabel("Ori&ginal Channel:", m_pOriginal), 0, 0);
    pGrid->addWidget(m_pOriginal, 0, 1);
    pGrid->addWidget(new QLabel("State:", this), 0, 2);
    m_pOriginalState = DropDown(this, 4113, states);
    pGrid->addWidget(m_pOriginalState, 0, 3);
    m_pReplacement = DropDown(this, 2476, channels);
    pGrid->addWidget(BuddyLabel("&Replacement Channel:", m_pReplacement), 1, 0);
    pGrid->addWidget(m_pReplacement, 1, 1);
    pGrid->addWidget(new QLabel("State:", this), 1, 2);
    m_pReplacementState = DropDown(this, 4114, states);
    pGrid->addWidget(m_pReplacementState, 1, 3);
    pLayout->addLayout(pGrid);
    AddOkCancelHelpRow(this, pLayout, kHelpButtonId, [this, &dialog] {
        // These are list positions; when m_channels is empty, both channel indexes come back as -1
        // although the window was accepted.
        dialog.m_nOriginal = m_pOriginal->currentIndex();
        dialog.m_nOriginalState = m_pOriginalState->currentIndex();
        dialog.m_nReplacement = m_pReplacement->currentIndex();
        dialog.m_nReplacementState = m_pReplacementState->currentIndex();
        accept();
    }, HelpOf(hooks, CReplaceChannelCommandDlg::kHelpTopic));
}

CReplaceCustomCommandDlgWindow::CReplaceCustomCommandDlgWindow(CReplaceCustomCommandDlg& dialog, const CUiHooks& hooks,
                                                               QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Replace Custom Command");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    // Both lists show m_entries in full, so the two results are positions in it, may be equal, and
    // are -1 when it is empty.
    m_pOriginal = DropDown(this, 2475, dialog.m_entries);
    pGrid->addWidget(BuddyLabel("&Replace This:", m_pOriginal), 0, 0);
    pGrid->addWidget(m_pOriginal, 0, 1);
    m_pReplacement = DropDown(this, 2476, dialog.m_entries);
    pGrid->addWidget(BuddyLabel("&With This:", m_pReplacement), 1, 0);
    pGrid->addWidget(m_pReplacement, 1, 1);
    pLayout->addLayout(pGrid);
    AddOkCancelHelpRow(this, pLayout, kHelpButtonId, [this, &dialog] {
        dialog.m_nOriginal = m_pOriginal->currentIndex();
        dialog.m_nReplacement = m_pReplacement->currentIndex();
        accept();
    }, HelpOf(hooks, CReplaceCustomCommandDlg::kHelpTopic));
}

// The only window here that can refuse OK, so it keeps the dialog and a copy of the hooks as
// members for OnOK to use after the constructor has returned.
CAutomationReplaceTextDlgWindow::CAutomationReplaceTextDlgWindow(CAutomationReplaceTextDlg& dialog,
                                                                 const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
{
    setWindowTitle("Replace Text");
    const auto& values = dialog.m_values;
    auto* pLayout = new QVBoxLayout(this);
    auto* pTexts = new QGridLayout;
    m_pFind = Control(new QLineEdit(QString::fromStdString(values.strFind), this), 1958);
    pTexts->addWidget(BuddyLabel("&Find Text:", m_pFind), 0, 0);
    pTexts->addWidget(m_pFind, 0, 1);
    m_pReplace = Control(new QLineEdit(QString::fromStdString(values.strReplace), this), 1317);
    pTexts->addWidget(BuddyLabel("&Replace With:", m_pReplace), 1, 0);
    pTexts->addWidget(m_pReplace, 1, 1);
    pLayout->addLayout(pTexts);
    pLayout->addWidget(new QLabel("Willd cards such as '*' and '?' are not allowed.", this));

    auto* pCommands = new QGroupBox("In Commands", this);
    auto* pCommandsLayout = new QVBoxLayout(pCommands);
    // The order has to match bTypes, because captions, boxes and flags are paired by position
    // alone. The ids follow on as well: 1387 for the first box up to 1391 for the fifth.
    const char* typeCaptions[] = {"PlayByName", "PlayWave", "PlayRotationByName", "PlayWaveRotation",
                                  "Schedule Rotation"};
    for (size_t n = 0; n < m_pTypes.size(); ++n)
    {
        m_pTypes[n] = Control(new QCheckBox(typeCaptions[n], pCommands), 1387 + static_cast<int>(n));
        m_pTypes[n]->setChecked(values.bTypes[n]);
        pCommandsLayout->addWidget(m_pTypes[n]);
    }
    pLayout->addWidget(pCommands);

    auto* pWhere = new QGroupBox("Where", this);
    auto* pWhereLayout = new QVBoxLayout(pWhere);
    const char* whereCaptions[] = {"&Beginning of the path/name", "&Anywhere in the path or name",
                                   "Anywhere in the &path", "Anywhere in the &name"};
    // These ids are not consecutive, so they are listed beside the captions; both arrays must keep
    // the order of bWhere.
    const int whereIds[] = {1959, 1960, 1964, 1962};
    for (size_t n = 0; n < m_pWhere.size(); ++n)
    {
        m_pWhere[n] = Control(new QCheckBox(whereCaptions[n], pWhere), whereIds[n]);
        m_pWhere[n]->setChecked(values.bWhere[n]);
        pWhereLayout->addWidget(m_pWhere[n]);
        // Checking one clears the other three.
        connect(m_pWhere[n], &QCheckBox::clicked, this, [this, n](bool bChecked) {
            // Unchecking a box leaves the others alone, so all four can be off at once.
            if (!bChecked)
                return;
            // The handler listens to clicked, which setChecked does not emit, so clearing the
            // others does not call it again.
            for (size_t other = 0; other < m_pWhere.size(); ++other)
                if (other != n)
                    m_pWhere[other]->setChecked(false);
        });
    }
    pLayout->addWidget(pWhere);

    auto* pLines = new QGroupBox("Lines", this);
    auto* pLinesLayout = new QHBoxLayout(pLines);
    pLinesLayout->addWidget(new QLabel("First:", pLines));
    // A stored 0 means no line yet and is shown as an empty edit.
    m_pFirst = Control(new QLineEdit(values.nFirst ? QString::number(values.nFirst) : QString(), pLines), 3946);
    // The validator limits what can be typed, but an empty edit or a lone 0 still counts as
    // unfinished input and can be there when OK is pressed. OnOK deals with that.
    m_pFirst->setValidator(new QIntValidator(1, kPlaylistLines, m_pFirst));
    pLinesLayout->addWidget(m_pFirst);
    pLinesLayout->addWidget(new QLabel("Last", pLines));
    m_pLast = Control(new QLineEdit(values.nLast ? QString::number(values.nLast) : QString(), pLines), 1318);
    m_pLast->setValidator(new QIntValidator(1, kPlaylistLines, m_pLast));
    pLinesLayout->addWidget(m_pLast);
    pLayout->addWidget(pLines);
    AddOkCancelRow(this, pLayout, [this] { OnOK(); });
}

// Copies the controls into the dialog's values first, then lets the dialog check them. After a
// refusal the values already hold the refused input, and a Cancel that follows does not restore
// the earlier ones.
void CAutomationReplaceTextDlgWindow::OnOK()
{
    auto& values = m_dialog.m_values;
    values.strFind = m_pFind->text().toStdString();
    values.strReplace = m_pReplace->text().toStdString();
    for (size_t n = 0; n < m_pTypes.size(); ++n)
        values.bTypes[n] = m_pTypes[n]->isChecked();
    for (size_t n = 0; n < m_pWhere.size(); ++n)
        values.bWhere[n] = m_pWhere[n]->isChecked();
    // The edits take line numbers 1 to 2400 only.
    values.nFirst = std::clamp(m_pFirst->text().toInt(), 1, kPlaylistLines);
    values.nLast = std::clamp(m_pLast->text().toInt(), 1, kPlaylistLines);
    if (m_dialog.OnOk())
    {
        accept();
        return;
    }
    // The window stays open for a correction. With no message hook it does so without a word.
    if (m_hooks.MessageBoxCaptioned)
        m_hooks.MessageBoxCaptioned(m_dialog.m_strError, CAutomationReplaceTextDlg::kErrorCaption);
}

CCharsPerLineDlgWindow::CCharsPerLineDlgWindow(CCharsPerLineDlg& dialog, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Characters Per Line");
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel("Characters per line:", this));
    // Any number is taken: the display treats a value below 1 as no wrapping.
    m_pChars = Control(new QSpinBox(this), 2676);
    // The range must be set before the value: a new spin box covers 0 to 99 and setValue clamps to
    // the range, so a stored 120 would be shown as 99.
    m_pChars->setRange(INT_MIN, INT_MAX);
    m_pChars->setValue(dialog.m_nCharsPerLine);
    pRow->addWidget(m_pChars);
    pLayout->addLayout(pRow);
    AddOkCancelRow(this, pLayout, [this, &dialog] {
        dialog.m_nCharsPerLine = m_pChars->value();
        accept();
    });
}

// Blocks until the window is closed. A RunModal function replaces exec altogether and must return
// a dialog result code; any value but Accepted counts as cancelled.
bool DeckBulkDialogWindows::Run(QDialog& window)
{
    return (RunModal ? RunModal(window) : window.exec()) == QDialog::Accepted;
}

// The window lives only for this call, which is enough because its OK handler has already written
// to dialog by the time Run returns. The other Run functions follow the same pattern.
bool DeckBulkDialogWindows::RunFind(CAutomationFindDlg& dialog)
{
    CAutomationFindDlgWindow window(dialog, m_hooks, m_pParent);
    return Run(window);
}

bool DeckBulkDialogWindows::RunScroll(CScrollDlg& dialog)
{
    CScrollDlgWindow window(dialog, m_hooks, m_pParent);
    return Run(window);
}

bool DeckBulkDialogWindows::RunChangeCommandPaths(CChangeCommandPathsDlg& dialog)
{
    CChangeCommandPathsDlgWindow window(dialog, m_pParent);
    return Run(window);
}

bool DeckBulkDialogWindows::RunRefreshRange(CRefreshRangeDlg& dialog)
{
    CRefreshRangeDlgWindow window(dialog, m_hooks, m_pParent);
    return Run(window);
}

bool DeckBulkDialogWindows::RunSelectCommandsToSkip(CSelectCommandToActAsSkipsDlg& dialog)
{
    CSelectCommandToActAsSkipsDlgWindow window(dialog, m_pParent);
    return Run(window);
}

bool DeckBulkDialogWindows::RunReplaceChannel(CReplaceChannelCommandDlg& dialog)
{
    CReplaceChannelCommandDlgWindow window(dialog, m_hooks, m_pParent);
    return Run(window);
}

bool DeckBulkDialogWindows::RunReplaceCustom(CReplaceCustomCommandDlg& dialog)
{
    CReplaceCustomCommandDlgWindow window(dialog, m_hooks, m_pParent);
    return Run(window);
}

// A refused OK is settled inside the window, so Run returns only after accepted values or a
// cancel.
bool DeckBulkDialogWindows::RunReplaceText(CAutomationReplaceTextDlg& dialog)
{
    CAutomationReplaceTextDlgWindow window(dialog, m_hooks, m_pParent);
    return Run(window);
}

bool DeckBulkDialogWindows::RunCharsPerLine(CCharsPerLineDlg& dialog)
{
    CCharsPerLineDlgWindow window(dialog, m_pParent);
    return Run(window);
}
