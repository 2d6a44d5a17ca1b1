/*
 * Builds the Qt windows of three command editors and runs the common file chooser for them.
 * MakeMessageCommandEditorWindow picks the window class by dialog id, and each window works on a
 * dialog object that holds the values and the logic. Values go from that object to the widgets
 * when the window is built, and back on OK or, in the Email and Packager windows, before a
 * button's action runs. RunCommandFileChooser loads a CFileSelectDlg from a COMMAND_FILE_CHOICE
 * and copies the result back on OK. MessageEditorHooks holds the replaceable run of that chooser,
 * one instance for the whole program.
 */
#include "commands/ui/MessageCommandEditorWindows.h"

#include "commands/CCommandEmailDlg.h"
#include "commands/CCommandPackager.h"
#include "commands/CCommandWeb.h"
#include "library/ui/CFileSelectDlg.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The result that counts as OK; RunCommandFileChooser treats every other value as a cancel.
constexpr int kIdOk = 1;

// Reads the string as UTF-8, as S writes it, so a text passes through a widget and back without a
// change of encoding.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

// The Qt parent owns the new control, so callers keep plain pointers and never delete them.
// Control needs a constructor that takes just the parent.
template <typename Control>
Control* Make(QWidget* pParent, int nId)
{
    auto* pControl = new Control(pParent);
    SetControlId(pControl, nId);
    return pControl;
}

// Qt makes push buttons of a dialog auto-default, so Enter in a text field could press one of
// them. Switching that off keeps Enter from starting a Load or a Browse.
QPushButton* MakeButton(QWidget* pParent, int nId, const char* pText)
{
    auto* pButton = new QPushButton(pText, pParent);
    SetControlId(pButton, nId);
    pButton->setAutoDefault(false);
    return pButton;
}

// A button of the chooser that runs an action of the caller while the chooser stays open.
struct CHOOSER_CALLBACK
{
    // Borrowed from the caller of RunCommandFileChooser; it has to stay alive until the chooser
    // has closed.
    COMMAND_FILE_CHOICE* pChoice = nullptr;
    // Index into pChoice->buttons, not the button's entry number or code in the chooser.
    size_t nButton = 0;
};

// Brings the choice up to date with the open chooser, runs the button's action on it, then shows
// the information lines the action may have changed. Folder and name travel one way only: a change
// the action makes to them does not reach the chooser.
void RunChooserCallback(CFileSelectDlg* pDialog, void* pContext)
{
    const auto& callback = *static_cast<CHOOSER_CALLBACK*>(pContext);
    COMMAND_FILE_CHOICE& choice = *callback.pChoice;
    choice.strFolder = pDialog->m_strFolder;
    choice.strName = pDialog->m_strFileName;
    choice.infoLines = {pDialog->m_strVar1, pDialog->m_strVar2, pDialog->m_strVar3};
    // Called without a test for an empty function, because RunCommandFileChooser registers this
    // callback just for buttons that have an OnPress.
    choice.buttons[callback.nButton].OnPress(choice);
    pDialog->m_strVar1 = choice.infoLines[0];
    pDialog->m_strVar2 = choice.infoLines[1];
    pDialog->m_strVar3 = choice.infoLines[2];
}

// Editor window of the Email command. Show copies the dialog object into the widgets and Take
// copies the widgets into the object; every button action runs between the two. The dialog is held
// by reference and must outlive the window.
class CEmailDlgWindow : public QDialog
{
public:
    CEmailDlgWindow(CCommandEmailDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
    {
        setWindowTitle(Q(m_dialog.m_strCaption));
        auto* pLayout = new QVBoxLayout(this);
        m_pStorage = Make<QCheckBox>(this, CCommandEmailDlg::IDC_STORAGE_BASED);
        m_pStorage->setText("Use Storage Based Command");
        pLayout->addWidget(m_pStorage);
        auto* pForm = new QFormLayout;
        m_pTo = AddCombo(pForm, "To:", CCommandEmailDlg::IDC_TO);
        m_pFrom = AddCombo(pForm, "From:", CCommandEmailDlg::IDC_FROM);
        // The From box is disabled and hidden, but Show still fills it and Take still reads it, so
        // the stored sender comes back as it was.
        m_pFrom->setEnabled(false);
        m_pFrom->setVisible(false);
        m_pCc = AddCombo(pForm, "CC:", CCommandEmailDlg::IDC_CC);
        m_pBcc = AddCombo(pForm, "BCC:", CCommandEmailDlg::IDC_BCC);
        m_pSubject = Make<QLineEdit>(this, CCommandEmailDlg::IDC_SUBJECT);
        pForm->addRow("Subject:", m_pSubject);
        m_pText = Make<QPlainTextEdit>(this, CCommandEmailDlg::IDC_TEXT);
        pForm->addRow("Text:", m_pText);
        pLayout->addLayout(pForm);
        auto* pRow = new QHBoxLayout;
        AddButton(pRow, CCommandEmailDlg::IDC_LOAD, "Load", [this] { m_dialog.OnLoad(); });
        AddButton(pRow, CCommandEmailDlg::IDC_SAVE, "Save", [this] { m_dialog.OnSave(); });
        AddButton(pRow, CCommandEmailDlg::IDC_COPY_FROM_ALIAS, "Copy From Alias Based",
                  [this] { m_dialog.OnCopyFromAliasBased(); });
        pLayout->addLayout(pRow);
        pLayout->addWidget(MakeAliasGroup());
        // The help lambda uses m_hooks, the window's own copy, because the constructor's reference
        // may be gone by the time Help is pressed.
        AddOkCancelHelpRow(this, pLayout, CCommandEmailDlg::IDC_HELP, [this] { OnOK(); }, [this] {
            if (m_hooks.ShowHelpTopic)
                m_hooks.ShowHelpTopic(CCommandEmailDlg::kHelpTopic);
        });
        // Has to run before Show: adding the first item to an empty combo box selects it and puts
        // it in the edit line, which Show then replaces with the stored text.
        for (QComboBox* pCombo : {m_pTo, m_pFrom, m_pCc, m_pBcc})
            for (const std::string& address : m_dialog.m_addresses)
                pCombo->addItem(Q(address));
        // Keeps the two check boxes opposite: ticking one clears the other, and clearing one ticks
        // the other. The clicked signal comes from the user and not from setChecked, so the two
        // handlers do not set each other off. MakeAliasGroup must have created m_pAliasBased
        // before this point.
        connect(m_pStorage, &QCheckBox::clicked, this, [this](bool bOn) { m_pAliasBased->setChecked(!bOn); });
        connect(m_pAliasBased, &QCheckBox::clicked, this, [this](bool bOn) { m_pStorage->setChecked(!bOn); });
        Show();
    }

private:
    // NoInsert keeps typed text out of the list, so the list holds just the known addresses and
    // Take can tell a picked address from a typed one.
    QComboBox* AddCombo(QFormLayout* pForm, const char* pLabel, int nId)
    {
        auto* pCombo = Make<QComboBox>(this, nId);
        pCombo->setEditable(true);
        pCombo->setInsertPolicy(QComboBox::NoInsert);
        pForm->addRow(pLabel, pCombo);
        return pCombo;
    }

    // Take comes first so that the action sees what the user has typed; Show comes last to display
    // what the action changed. Without Take, Show would overwrite unsaved typing with the older
    // values of the dialog object.
    void AddButton(QBoxLayout* pRow, int nId, const char* pText, std::function<void()> action)
    {
        QPushButton* pButton = MakeButton(this, nId, pText);
        pRow->addWidget(pButton);
        connect(pButton, &QPushButton::clicked, this, [this, action = std::move(action)] {
            Take();
            action();
            Show();
        });
    }

    QGroupBox* MakeAliasGroup()
    {
        auto* pGroup = new QGroupBox(this);
        auto* pGrid = new QGridLayout(pGroup);
        m_pAliasBased = Make<QCheckBox>(pGroup, CCommandEmailDlg::IDC_ALIAS_BASED);
        m_pAliasBased->setText("Use Alias Based Command");
        pGrid->addWidget(m_pAliasBased, 0, 0, 1, 3);
        m_pAlias = Make<QLineEdit>(pGroup, CCommandEmailDlg::IDC_ALIAS);
        m_pAlias->setReadOnly(true);
        m_pFolder = Make<QLineEdit>(pGroup, CCommandEmailDlg::IDC_FOLDER);
        m_pFolder->setReadOnly(true);
        m_pFile = Make<QLineEdit>(pGroup, CCommandEmailDlg::IDC_FILE);
        pGrid->addWidget(new QLabel("Alias:", pGroup), 1, 0);
        pGrid->addWidget(m_pAlias, 1, 1);
        pGrid->addWidget(new QLabel("Folder:", pGroup), 2, 0);
        pGrid->addWidget(m_pFolder, 2, 1);
        pGrid->addWidget(new QLabel("Filename:", pGroup), 3, 0);
        pGrid->addWidget(m_pFile, 3, 1);
        auto* pSelect = new QHBoxLayout;
        AddButton(pSelect, CCommandEmailDlg::IDC_SELECT_ALIAS, "Select Alias And Folder",
                  [this] { m_dialog.OnSelectAliasAndFolder(); });
        // Spans rows 1 and 2, so the one button stands beside both the Alias and the Folder field
        // that it serves.
        pGrid->addLayout(pSelect, 1, 2, 2, 1);
        auto* pBrowse = new QHBoxLayout;
        AddButton(pBrowse, CCommandEmailDlg::IDC_BROWSE, "Browse", [this] { m_dialog.OnBrowse(); });
        pGrid->addLayout(pBrowse, 3, 2);
        return pGroup;
    }

    // Needs every widget to exist, so the constructor calls it last. Both check boxes are set from
    // the single flag m_bStorageBased.
    void Show()
    {
        CCommandEmail::TEXTS& texts = m_dialog.m_texts;
        m_pStorage->setChecked(m_dialog.m_bStorageBased);
        m_pAliasBased->setChecked(!m_dialog.m_bStorageBased);
        m_pTo->setEditText(Q(texts.strTo));
        m_pFrom->setEditText(Q(texts.strFrom));
        m_pCc->setEditText(Q(texts.strCc));
        m_pBcc->setEditText(Q(texts.strBcc));
        m_pSubject->setText(Q(texts.strSubject));
        m_pText->setPlainText(Q(texts.strText));
        m_pAlias->setText(Q(texts.strAlias));
        m_pFolder->setText(Q(texts.strFolder));
        m_pFile->setText(Q(texts.strFile));
    }

    // Alias and folder are left out because their fields are read-only; the dialog object already
    // holds their values. The storage box alone decides m_bStorageBased, the alias box being its
    // opposite.
    void Take()
    {
        CCommandEmail::TEXTS& texts = m_dialog.m_texts;
        m_dialog.m_bStorageBased = m_pStorage->isChecked();
        texts.strTo = S(m_pTo->currentText());
        texts.strFrom = S(m_pFrom->currentText());
        texts.strCc = S(m_pCc->currentText());
        texts.strBcc = S(m_pBcc->currentText());
        texts.strSubject = S(m_pSubject->text());
        texts.strText = S(m_pText->toPlainText());
        texts.strFile = S(m_pFile->text());
        // A text that is an entry of the list counts as chosen from it.
        m_dialog.m_nToIndex = m_pTo->findText(m_pTo->currentText(), Qt::MatchExactly);
    }

    // The dialog object decides whether the values will do; when its OnOK returns false the window
    // stays open with the input in place.
    void OnOK()
    {
        Take();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandEmailDlg& m_dialog;
    CUiHooks m_hooks;
    QCheckBox* m_pStorage;
    QComboBox* m_pTo;
    QComboBox* m_pFrom;
    QComboBox* m_pCc;
    QComboBox* m_pBcc;
    QLineEdit* m_pSubject;
    QPlainTextEdit* m_pText;
    // The alias widgets start as null because MakeAliasGroup creates them, partway through the
    // constructor.
    QCheckBox* m_pAliasBased = nullptr;
    QLineEdit* m_pAlias = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QLineEdit* m_pFile = nullptr;
};

// Editor window of the Packager command, with the same Show and Take exchange as the Email window.
// The dialog object must outlive it.
class CPackagerDlgWindow : public QDialog
{
public:
    CPackagerDlgWindow(CCommandPackagerDlg& dialog, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(Q(m_dialog.m_strCaption));
        auto* pLayout = new QVBoxLayout(this);
        auto* pGrid = new QGridLayout;
        m_pPath = Make<QLineEdit>(this, CCommandPackagerDlg::IDC_PATH);
        // The limit also cuts text set by code, so a longer stored path is shortened as soon as
        // Show loads it. The output name and file spec limits work the same way.
        m_pPath->setMaxLength(CCommandPackagerDlg::kMaxPath);
        auto* pBrowse = MakeButton(this, CCommandPackagerDlg::IDC_BROWSE, "&Browse");
        m_pOutput = Make<QLineEdit>(this, CCommandPackagerDlg::IDC_OUTPUT_NAME);
        m_pOutput->setMaxLength(static_cast<int>(CCommandPackager::kOldOutputNameLength));
        m_pBrackets = Make<QCheckBox>(this, CCommandPackagerDlg::IDC_ADD_BRACKETS);
        m_pBrackets->setText("Add &Brackets");
        pGrid->addWidget(BuddyLabel("&Path:", m_pPath), 0, 0);
        pGrid->addWidget(m_pPath, 0, 1);
        pGrid->addWidget(pBrowse, 0, 2);
        pGrid->addWidget(BuddyLabel("O&utput filename:", m_pOutput), 1, 0);
        pGrid->addWidget(m_pOutput, 1, 1);
        pGrid->addWidget(m_pBrackets, 1, 2);
        pLayout->addLayout(pGrid);
        pLayout->addWidget(MakeScanGroup());
        AddOkCancelHelpRow(this, pLayout, CCommandPackagerDlg::IDC_HELP, [this] { OnOK(); }, [] {},
                           {"&OK", "&Cancel", "&Help"});
        // The typed values go in before the browse and the whole window is refreshed after it, so
        // edits in other fields survive.
        connect(pBrowse, &QPushButton::clicked, this, [this] {
            Take();
            m_dialog.OnBrowse();
            Show();
        });
        Show();
    }

private:
    QGroupBox* MakeScanGroup()
    {
        auto* pGroup = new QGroupBox("File Scan", this);
        auto* pGrid = new QGridLayout(pGroup);
        m_pSpec = Make<QLineEdit>(pGroup, CCommandPackagerDlg::IDC_FILE_SPEC);
        m_pSpec->setMaxLength(static_cast<int>(CCommandPackager::kOldFileSpecLength));
        m_pNewer = Make<QCheckBox>(pGroup, CCommandPackagerDlg::IDC_NEWER_THAN);
        m_pNewer->setText("&Newer than:");
        m_pTime = Make<QLineEdit>(pGroup, CCommandPackagerDlg::IDC_TIME);
        // Admits digits around a fixed colon, but each digit may be left blank, which is why Take
        // has to cope with empty parts.
        m_pTime->setInputMask("00:00");
        m_pOlder = Make<QCheckBox>(pGroup, CCommandPackagerDlg::IDC_OLDER_THAN);
        m_pOlder->setText("Ol&der than:");
        m_pArchive = Make<QCheckBox>(pGroup, CCommandPackagerDlg::IDC_USE_ARCHIVE_BIT);
        m_pArchive->setText("Use &Archive Bit:");
        m_pWritable = Make<QCheckBox>(pGroup, CCommandPackagerDlg::IDC_WRITABLE);
        m_pWritable->setText("&Writable");
        pGrid->addWidget(BuddyLabel("File &spec:", m_pSpec), 0, 0);
        pGrid->addWidget(m_pSpec, 0, 1);
        pGrid->addWidget(m_pNewer, 1, 0);
        pGrid->addWidget(m_pTime, 1, 1);
        pGrid->addWidget(m_pOlder, 2, 0);
        pGrid->addWidget(m_pArchive, 3, 0);
        pGrid->addWidget(
            new QLabel("Include files that have their archive bit set true and can be cleared.", pGroup), 3, 1);
        pGrid->addWidget(m_pWritable, 4, 0);
        return pGroup;
    }

    void Show()
    {
        m_pPath->setText(Q(m_dialog.m_strPath));
        m_pOutput->setText(Q(m_dialog.m_strOutputName));
        m_pBrackets->setChecked(m_dialog.m_bAddBrackets);
        m_pSpec->setText(Q(m_dialog.m_strFileSpec));
        m_pNewer->setChecked(m_dialog.m_bNewerThan);
        m_pOlder->setChecked(m_dialog.m_bOlderThan);
        m_pArchive->setChecked(m_dialog.m_bUseArchiveBit);
        m_pWritable->setChecked(m_dialog.m_bWritable);
        // Two-digit padding fills every place of the input mask: 7 hours and 5 minutes appear as
        // 07:05.
        m_pTime->setText(QString::asprintf("%02d:%02d", m_dialog.m_nHours, m_dialog.m_nMinutes));
    }

    void Take()
    {
        m_dialog.m_strPath = S(m_pPath->text());
        m_dialog.m_strOutputName = S(m_pOutput->text());
        m_dialog.m_bAddBrackets = m_pBrackets->isChecked();
        m_dialog.m_strFileSpec = S(m_pSpec->text());
        m_dialog.m_bNewerThan = m_pNewer->isChecked();
        m_dialog.m_bOlderThan = m_pOlder->isChecked();
        m_dialog.m_bUseArchiveBit = m_pArchive->isChecked();
        m_dialog.m_bWritable = m_pWritable->isChecked();
        // Splits at the mask's colon: "07:05" gives 7 and 5. A blank field leaves two empty parts,
        // which toInt turns into 0, and value() returns an empty string if a part is absent. No
        // range check happens here, so 99 is passed on as 99.
        const QStringList parts = m_pTime->text().split(':');
        m_dialog.m_nHours = parts.value(0).trimmed().toInt();
        m_dialog.m_nMinutes = parts.value(1).trimmed().toInt();
    }

    void OnOK()
    {
        Take();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandPackagerDlg& m_dialog;
    QLineEdit* m_pPath;
    QLineEdit* m_pOutput;
    QCheckBox* m_pBrackets;
    QLineEdit* m_pSpec = nullptr;
    QCheckBox* m_pNewer = nullptr;
    QLineEdit* m_pTime = nullptr;
    QCheckBox* m_pOlder = nullptr;
    QCheckBox* m_pArchive = nullptr;
    QCheckBox* m_pWritable = nullptr;
};

// Asks which web action to run. It writes to the dialog object on OK alone, so a cancel leaves
// m_nAction alone.
class CWebSelectActionDlgWindow : public QDialog
{
public:
    CWebSelectActionDlgWindow(CCommandWebSelectActionDlg& dialog, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        // A caption that names nothing gives way to the program's title.
        setWindowTitle(m_dialog.m_strCaption == "Dialog" ? QApplication::applicationDisplayName()
                                                           : Q(m_dialog.m_strCaption));
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addWidget(new QLabel("Select the web command:", this));
        m_pAction = Make<QComboBox>(this, CCommandWebSelectActionDlg::IDC_ACTION);
        // The order matters: the position in this list is the number stored in m_nAction, so
        // "Update Name" is 1.
        m_pAction->addItems({"Publish", "Update Name", "Update Name and Publish"});
        // Brings a stored number outside the list to its nearest end: -1 selects "Publish" and 5
        // selects "Update Name and Publish".
        m_pAction->setCurrentIndex(std::clamp(m_dialog.m_nAction, 0, 2));
        pLayout->addWidget(m_pAction);
        // Its Help button has no action.
        AddOkCancelHelpRow(this, pLayout, CCommandWebSelectActionDlg::IDC_HELP, [this] {
            m_dialog.m_nAction = m_pAction->currentIndex();
            if (m_dialog.OnOK())
                accept();
        }, [] {});
    }

private:
    CCommandWebSelectActionDlg& m_dialog;
    QComboBox* m_pAction;
};

} // namespace

// The static is created on the first call and returned by reference, so a RunChooser set here
// stays in force for later choosers until it is cleared.
MESSAGE_EDITOR_HOOKS& MessageEditorHooks()
{
    static MESSAGE_EDITOR_HOOKS hooks;
    return hooks;
}

// Loads the chooser, runs it modally and copies its state back on OK. After a cancel nothing more
// is copied, but what button callbacks wrote into the choice during the run remains.
bool RunCommandFileChooser(COMMAND_FILE_CHOICE& choice, QWidget* pParent)
{
    CFileSelectDlg chooser(pParent, choice.bSharedFolder ? CFileSelectDlg::kDefaultSection : choice.strSettingsName);
    chooser.m_strPrompt = choice.strPrompt;
    // The help topic stays the editor's own name even when the chooser uses the shared default
    // section.
    chooser.SetHelpTopic(choice.strSettingsName);
    chooser.SetExtensionFilter(choice.strExtensions);
    if (choice.nMaxNameLength > 0)
        chooser.SetMaxNameLength(choice.nMaxNameLength);
    // Sized once, before any address is taken: the chooser keeps pointers to the elements, and a
    // growing vector would move them. It also has to live until the chooser has returned.
    std::vector<CHOOSER_CALLBACK> callbacks(choice.buttons.size());
    for (size_t n = 0; n < choice.buttons.size(); ++n)
    {
        const COMMAND_FILE_CHOICE::BUTTON& button = choice.buttons[n];
        chooser.SetButton(button.nEntry, button.nCode, button.strCaption);
        // A button whose code lies outside the callback range, or that has no OnPress, still gets
        // its caption and code but no callback.
        if (button.OnPress && button.nCode >= CFileSelectDlg::kCmdCallback1 &&
            button.nCode <= CFileSelectDlg::kCmdCallback4)
        {
            callbacks[n] = {&choice, n};
            // Callback slots count from 1, so kCmdCallback1 goes to slot 1 and the next code to
            // slot 2.
            chooser.SetCallback(button.nCode - CFileSelectDlg::kCmdCallback1 + 1, RunChooserCallback, &callbacks[n]);
        }
    }
    chooser.m_strVar1 = choice.infoLines[0];
    chooser.m_strVar2 = choice.infoLines[1];
    chooser.m_strVar3 = choice.infoLines[2];
    // An empty folder or name does not overwrite what the chooser set up for itself.
    if (!choice.strFolder.empty())
        chooser.m_strFolder = choice.strFolder;
    if (!choice.strName.empty())
        chooser.m_strFileName = choice.strName;
    const MESSAGE_EDITOR_HOOKS& hooks = MessageEditorHooks();
    if ((hooks.RunChooser ? hooks.RunChooser(chooser) : chooser.DoModal()) != kIdOk)
        return false;
    choice.strFolder = chooser.m_strFolder;
    choice.strName = chooser.m_strFileName;
    choice.infoLines = {chooser.m_strVar1, chooser.m_strVar2, chooser.m_strVar3};
    return true;
}

// The id alone selects the static_cast, with no runtime check, so m_nIDD must match the real class
// of the dialog. The caller owns the window and should release it before pParent is destroyed,
// since a Qt parent deletes its children.
std::unique_ptr<QDialog> MakeMessageCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    switch (dialog.m_nIDD)
    {
    case CCommandEmailDlg::IDD:
        return std::make_unique<CEmailDlgWindow>(static_cast<CCommandEmailDlg&>(dialog), hooks, pParent);
    case CCommandPackagerDlg::IDD:
        return std::make_unique<CPackagerDlgWindow>(static_cast<CCommandPackagerDlg&>(dialog), pParent);
    case CCommandWebSelectActionDlg::IDD:
        return std::make_unique<CWebSelectActionDlgWindow>(static_cast<CCommandWebSelectActionDlg&>(dialog), pParent);
    default:
        return nullptr;
    }
}
