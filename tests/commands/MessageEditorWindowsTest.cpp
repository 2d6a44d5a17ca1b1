// The windows of the Email, Packager and Web Publish editors, driven as a person would, and the
// common chooser with the editors' buttons.
#include "MessageCommandTestSupport.h"

#include "commands/CCommandEmailDlg.h"
#include "commands/CCommandPackager.h"
#include "commands/CCommandWeb.h"
#include "commands/ui/DeviceCommandEditorWindows.h"
#include "commands/ui/MessageCommandEditorWindows.h"
#include "library/ui/CFileSelectDlg.h"
#include "support/QApplicationEnvironment.h"
#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Works the editors' real Qt windows from code and checks what ends up in the dialog objects
// behind them. The window tests fill a dialog, make its window, find controls by caption or id,
// change them and press OK. The chooser tests put a lambda in the RunChooser hook, which gets the
// prepared chooser and answers 1 for accepted. Widgets need a QApplication, so the environment is
// registered here during static initialisation, ahead of the first test; GoogleTest owns and
// deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Matches the whole caption, mnemonic mark included: the Packager's button is "&OK", while the
// Email window's is "OK". The search goes down through nested widgets, and the first match wins.
QPushButton* Button(const QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

// Only children of the given class are looked at, so an id that belongs to another kind of control
// gives null just as an unknown id does.
template <typename Control>
Control* ById(const QWidget& window, int nId)
{
    for (Control* pControl : window.findChildren<Control*>())
        if (GetControlId(pControl) == nId)
            return pControl;
    return nullptr;
}

class MessageEditorWindowsTest : public MessageCommandFixture
{
protected:
    // The hook outlives each test, and the lambdas put in it capture the test's locals by
    // reference. Emptying it here keeps a later test from calling into a finished one.
    ~MessageEditorWindowsTest() override { MessageEditorHooks().RunChooser = {}; }
};

TEST_F(MessageEditorWindowsTest, TheChoosersButtonsActWhileItIsOpenAndOkGivesWhatItShows)
{
    COMMAND_FILE_CHOICE choice;
    choice.strSettingsName = "WebPublishDlg";
    choice.strPrompt = "Please select the file you wish to publish:";
    choice.strFolder = folder.Path("news/");
    choice.strName = "old.txt";
    choice.infoLines = {"Alias: A", "Command: Add", "Action: Publish"};
    // The first number of each entry is the button's slot in the chooser: the caption of the first
    // entry is read back below from m_Buttons[6]. The third button has an empty callback and is
    // never pressed here.
    choice.buttons = {{6, 18, "Select &Alias", [](COMMAND_FILE_CHOICE& c) { c.infoLines[0] = "Alias: B"; }},
                      {8, 20, "Select Ac&tion", [](COMMAND_FILE_CHOICE& c) { c.infoLines[2] = "Action: Update Name"; }},
                      {9, 16, "&Filter By...", {}}};
    std::vector<std::string> seen;
    MessageEditorHooks().RunChooser = [&seen](CFileSelectDlg& chooser) {
        seen = {chooser.m_strHelpTopic, chooser.m_strVar1, chooser.m_strFileName, chooser.m_Buttons[6].strCaption};
        // Callback commands count from slot 6, so +2 is slot 8, the action button, and not the
        // third entry of the list. Each callback changes the info lines while the chooser is still
        // open.
        chooser.RunCommand(CFileSelectDlg::kCmdCallback1 + 2);
        chooser.RunCommand(CFileSelectDlg::kCmdCallback1);
        chooser.m_strFileName = "new.txt";
        return 1;
    };
    ASSERT_TRUE(RunCommandFileChooser(choice, nullptr));
    EXPECT_EQ(seen, (std::vector<std::string>{"WebPublishDlg", "Alias: A", "old.txt", "Select &Alias"}));
    EXPECT_EQ(choice.strName, "new.txt");
    EXPECT_EQ(choice.infoLines[0], "Alias: B");
    EXPECT_EQ(choice.infoLines[1], "Command: Add");
    EXPECT_EQ(choice.infoLines[2], "Action: Update Name");

    // An answer other than 1, here 2, must be reported as not chosen.
    MessageEditorHooks().RunChooser = [](CFileSelectDlg&) { return 2; };
    EXPECT_FALSE(RunCommandFileChooser(choice, nullptr));
}

TEST_F(MessageEditorWindowsTest, PackagerBrowseStartsInTheSharedChooserFolderAndTakesTheChosenOne)
{
    // ProgramHooks() gives a reference to state shared by the whole process. It is pointed at this
    // fixture's settings, which die with the test, so the old hooks are put back before the
    // checks.
    const FILE_SELECT_DLG_HOOKS saved = CFileSelectDlg::ProgramHooks();
    CFileSelectDlg::ProgramHooks().pSettings = &ini;
    // Both sections hold a folder, so the result tells which one is read: the chooser must open in
    // "shared/", although its own help topic names the section with "own/".
    ini.PutString(CFileSelectDlg::kDefaultSection, "Directory", folder.Path("shared/"));
    ini.PutString("PackagePathBrowseDlg", "Directory", folder.Path("own/"));
    message.ChooseFile = [](COMMAND_FILE_CHOICE& choice) { return RunCommandFileChooser(choice, nullptr); };
    std::vector<std::string> seen;
    MessageEditorHooks().RunChooser = [&](CFileSelectDlg& chooser) {
        seen = {chooser.m_strFolder, chooser.m_strFileName, chooser.m_strHelpTopic};
        chooser.m_strFolder = folder.Path("picked/");
        return 1;
    };
    CCommandPackagerDlg dialog(&message);
    // The path already in the dialog reaches the chooser as its file name, not as its starting
    // folder. What comes back is the chooser's folder.
    dialog.m_strPath = "/audio/in/";
    dialog.OnBrowse();
    CFileSelectDlg::ProgramHooks() = saved;
    EXPECT_EQ(seen, (std::vector<std::string>{folder.Path("shared/"), "/audio/in/", "PackagePathBrowseDlg"}));
    EXPECT_EQ(dialog.m_strPath, folder.Path("picked/"));
}

TEST_F(MessageEditorWindowsTest, TheEmailWindowShowsTheLineTakesTypedAddressesAndSwitchesTheKind)
{
    CCommandEmailDlg dialog(message, &ini, home);
    // The address is stored before the dialog is initialised and the window made, and the To box
    // then offers exactly this one entry.
    ini.PutString("Email Addresses", "Comment 1", "set");
    ini.PutString("Email Addresses", "Address 1", "old@x");
    dialog.OnInitDialog();
    dialog.m_texts.strTo = "old@x";
    dialog.m_texts.strSubject = "Subject";
    dialog.m_texts.strAlias = "NEWS";
    dialog.m_bStorageBased = true;
    std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, {}, nullptr);
    ASSERT_TRUE(pWindow);
    EXPECT_EQ(pWindow->windowTitle(), "Email");
    auto* pTo = ById<QComboBox>(*pWindow, CCommandEmailDlg::IDC_TO);
    auto* pStorage = ById<QCheckBox>(*pWindow, CCommandEmailDlg::IDC_STORAGE_BASED);
    auto* pAliasBased = ById<QCheckBox>(*pWindow, CCommandEmailDlg::IDC_ALIAS_BASED);
    // The pointers are used unchecked from here on, so a missing control has to end the test at
    // this point.
    ASSERT_TRUE(pTo && pStorage && pAliasBased);
    EXPECT_EQ(pTo->count(), 1);
    EXPECT_EQ(pTo->currentText(), "old@x");
    EXPECT_EQ(ById<QLineEdit>(*pWindow, CCommandEmailDlg::IDC_ALIAS)->text(), "NEWS");
    EXPECT_TRUE(ById<QLineEdit>(*pWindow, CCommandEmailDlg::IDC_ALIAS)->isReadOnly());

    // click() sends the clicked signal as a press by hand does; setChecked() would send only
    // toggled.
    pAliasBased->click();
    EXPECT_FALSE(pStorage->isChecked()) << "the two kinds stay opposite";
    // Sets the box's text without adding an entry to its list, as typing does. The new address
    // reaches the stored list only through OK, where it goes ahead of the old one.
    pTo->setEditText("new@x");
    Button(*pWindow, "OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.m_bStorageBased);
    EXPECT_EQ(dialog.m_texts.strTo, "new@x");
    EXPECT_EQ(CEmailAddressList(&ini).Load(), (std::vector<std::string>{"new@x", "old@x"}));
}

TEST_F(MessageEditorWindowsTest, ThePackagerWindowStaysOpenOnARefusalAndReadsTheTime)
{
    CCommandPackagerDlg dialog(&message);
    std::vector<std::string> boxes;
    // Collects the refusal's text so the test can compare it.
    dialog.MessageBox = [&boxes](const std::string& text, const std::string&) { boxes.push_back(text); };
    dialog.m_nHours = 2;
    dialog.m_nMinutes = 5;
    std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, {}, nullptr);
    ASSERT_TRUE(pWindow);
    auto* pTime = ById<QLineEdit>(*pWindow, CCommandPackagerDlg::IDC_TIME);
    ASSERT_TRUE(pTime);
    EXPECT_EQ(pTime->text(), "02:05");
    // No path has been entered, so this OK is refused: one message, and the window's result is not
    // Accepted. The same window is then filled in and used again.
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(boxes, (std::vector<std::string>{"You must specify a path."}));
    EXPECT_NE(pWindow->result(), QDialog::Accepted);

    ById<QLineEdit>(*pWindow, CCommandPackagerDlg::IDC_PATH)->setText("/audio/in/");
    pTime->setText("01:30");
    ById<QCheckBox>(*pWindow, CCommandPackagerDlg::IDC_WRITABLE)->setChecked(true);
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strPath, "/audio/in/");
    // "01:30" is read back as 1 hour and 30 minutes: 1 * 60 + 30 = 90.
    EXPECT_EQ(dialog.m_nHours * 60 + dialog.m_nMinutes, 90);
    EXPECT_TRUE(dialog.m_bWritable);

    CCommandWebSelectActionDlg action;
    action.m_nAction = 2;
    std::unique_ptr<QDialog> pActionWindow = MakeDeviceCommandEditorWindow(action, {}, nullptr);
    ASSERT_TRUE(pActionWindow);
    auto* pCombo = ById<QComboBox>(*pActionWindow, CCommandWebSelectActionDlg::IDC_ACTION);
    EXPECT_EQ(pCombo->currentText(), "Update Name and Publish");
    // The action is the zero-based index in the box: 2 showed "Update Name and Publish" above, and
    // picking index 1 gives action 1.
    pCombo->setCurrentIndex(1);
    Button(*pActionWindow, "OK")->click();
    EXPECT_EQ(action.m_nAction, 1);
}

} // namespace
