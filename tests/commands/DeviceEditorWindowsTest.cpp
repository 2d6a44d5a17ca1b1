/*
 * Opens the Qt windows of the device command editors and works them through their controls,
 * without an event loop. Each window is built around a dialog object that holds the values and the
 * checks: the controls start from it, and a click on OK runs its checks and leaves the choices in
 * its fields. A refused OK leaves the window open and unaccepted. Controls are found by their
 * numeric IDs and the OK button by its text, so both are part of what these tests fix.
 */
#include "DeviceCommandTestSupport.h"

#include "audio/AudioDialogTestSupport.h"
#include "commands/CCommandComTalk.h"
#include "commands/CCommandIpTalk.h"
#include "commands/CCommandRouter.h"
#include "commands/ui/DeviceCommandEditorWindows.h"
#include "support/QApplicationEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

// Widgets need a QApplication, and this initializer registers it before the tests run. GoogleTest
// takes ownership of the environment, so it is not deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

QPushButton* Button(const QWidget& window, const QString& text)
{
    // The text must match exactly, including the mnemonic sign: the router window has "&OK", the
    // talk windows "OK".
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

using DeviceEditorWindowsTest = DeviceCommandFixture;

TEST_F(DeviceEditorWindowsTest, RouterWindowShowsTheNamesAndTakesTheChoice)
{
    // Output 7 lies beyond the two names given, which is the case checked with index -1 below. The
    // dialog is declared before the window, so it outlives the window that uses it.
    CCommandRouterDlg dialog(0, 1, 7, {"Mic", "CD", "Satellite"}, {"Air", "Prod"});
    std::string help;
    CUiHooks hooks;
    hooks.ShowHelpTopic = [&help](const std::string& topic) { help = topic; };
    const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, hooks, nullptr);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->windowTitle(), "Router Command Parameters");
    auto* pInput = FindControl<QComboBox>(*pWindow, CCommandRouterDlg::IDC_INPUT);
    auto* pOutput = FindControl<QComboBox>(*pWindow, CCommandRouterDlg::IDC_OUTPUT);
    ASSERT_TRUE(pInput && pOutput);
    EXPECT_EQ(pInput->itemText(2), "Satellite");
    EXPECT_EQ(pInput->currentIndex(), 1);
    EXPECT_EQ(pOutput->currentIndex(), -1) << "an output without a name opens without a selection";
    FindControl<QPushButton>(*pWindow, 1522)->click();
    EXPECT_EQ(help, "RouterDlg");
    pOutput->setCurrentIndex(1);
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nOutputSel, 1);
}

TEST_F(DeviceEditorWindowsTest, ComTalkWindowFillsAQuickCommand)
{
    ini.PutString("Automation", "QuickComTalk1", "Start,S1{0x0d},4,7,E,2,19200,20");
    CCommandComTalkDlg dialog("Old", 3, 2, 5, 9600);
    dialog.LoadQuickCommands(&ini);
    const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, {}, nullptr);
    ASSERT_NE(pWindow, nullptr);
    auto* pCommand = FindControl<QLineEdit>(*pWindow, CCommandComTalkDlg::IDC_COMMAND);
    auto* pPort = FindControl<QComboBox>(*pWindow, CCommandComTalkDlg::IDC_PORT);
    auto* pQuick = FindControl<QComboBox>(*pWindow, CCommandComTalkDlg::IDC_QUICK);
    ASSERT_TRUE(pCommand && pPort && pQuick);
    EXPECT_EQ(pCommand->text(), "Old");
    EXPECT_EQ(pPort->currentText(), "COM2:");
    EXPECT_EQ(pPort->count(), 99);
    pQuick->setCurrentIndex(0);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so the signal is sent
    // by hand to trigger the filling.
    emit pQuick->activated(0);
    EXPECT_EQ(pCommand->text(), "S1{0x0d}");
    EXPECT_EQ(pPort->currentText(), "COM4:");
    EXPECT_EQ(FindControl<QComboBox>(*pWindow, CCommandComTalkDlg::IDC_BAUD)->currentText(), "19200");
    EXPECT_EQ(FindControl<QComboBox>(*pWindow, CCommandComTalkDlg::IDC_PARITY)->currentText(), "EVEN");
    EXPECT_EQ(FindControl<QLineEdit>(*pWindow, CCommandComTalkDlg::IDC_DELAY)->text(), "20");
    Button(*pWindow, "OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    // The window shows COM4 by number, but the dialog gives back the port's base address, 0x2E8.
    EXPECT_EQ(dialog.m_nPort, 0x2E8);
    EXPECT_EQ(dialog.m_nDelay, 20);
}

TEST_F(DeviceEditorWindowsTest, ComTalkWindowKeepsBytesThatAreNoText)
{
    services.RunEditor = [](CCommandDlg& shown) {
        const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(shown, {}, nullptr);
        // The byte 0xe9 is not followed by a continuation byte and 0xff is not valid in UTF-8, so
        // both appear as escapes. The pair 0xc3 0xa9 is a valid character and is shown as such;
        // the carriage return is a control character and is escaped too.
        EXPECT_EQ(FindControl<QLineEdit>(*pWindow, CCommandComTalkDlg::IDC_COMMAND)->text(),
                  QString::fromUtf8("A{0xe9}\u00e9{0xff}{0x0d}"));
        Button(*pWindow, "OK")->click();
        return pWindow->result() == QDialog::Accepted;
    };
    bool bNewFormat = true;
    services.pUseNewPlaylistFileFormat = &bNewFormat;
    CCommandComTalk line(device);
    line.SetServices(&services);
    const std::string bytes = "A\xe9\xc3\xa9\xff\r";
    line.m_strCommand = bytes;
    ASSERT_EQ(line.Edit(nullptr), 1);
    // OK must turn the escapes back into the same bytes, so opening and confirming the editor
    // without a change does not alter the command.
    EXPECT_EQ(line.m_strCommand, bytes);
}

TEST_F(DeviceEditorWindowsTest, IpTalkWindowTakesTheAxiaCommandAndRefusesABadAddress)
{
    // Plays the source picker. Its device number counts from 0, while the command built from it
    // says "DST 1".
    device.AssignAxiaSource = [](int& nDevice, std::string& stream) {
        nDevice = 0;
        stream = "239.192.16.1";
        return true;
    };
    CCommandIpTalkDlg dialog(device, "10.0.0", 80, true, "X");
    std::vector<std::string> boxes;
    dialog.MessageBox = [&boxes](const std::string& text, const std::string&) { boxes.push_back(text); };
    const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, {}, nullptr);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->windowTitle(), "IP Talk");
    EXPECT_TRUE(FindControl<QCheckBox>(*pWindow, CCommandIpTalkDlg::IDC_UDP)->isChecked());
    // The address has three parts, so OK shows the box and the same window can be used for the
    // rest of the test.
    Button(*pWindow, "OK")->click();
    EXPECT_EQ(boxes, std::vector<std::string>{"A TCPIP address has 4 parts, each separated by a period."});
    EXPECT_NE(pWindow->result(), QDialog::Accepted);
    // The button replaces address, port and command together, which also mends the refused
    // address. The (0x0a) stays as text in the field.
    FindControl<QPushButton>(*pWindow, CCommandIpTalkDlg::IDC_AXIA)->click();
    EXPECT_EQ(FindControl<QLineEdit>(*pWindow, CCommandIpTalkDlg::IDC_ADDRESS)->text(), "127.0.0.1");
    EXPECT_EQ(FindControl<QLineEdit>(*pWindow, CCommandIpTalkDlg::IDC_PORT)->text(), "93");
    EXPECT_EQ(FindControl<QPlainTextEdit>(*pWindow, CCommandIpTalkDlg::IDC_COMMAND)->toPlainText(),
              "DST 1 ADDR:\"239.192.16.1\" (0x0a)");
    Button(*pWindow, "OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nPort, 93);
}

TEST_F(DeviceEditorWindowsTest, OtherEditorsHaveNoWindowHere)
{
    CCommandDlg other(634, "Goto");
    // A null result tells the caller that the dialog is not one of the device editors, so it has
    // to be checked before use.
    EXPECT_EQ(MakeDeviceCommandEditorWindow(other, {}, nullptr), nullptr);
}

} // namespace
