/*
 * Drives the Segue editor's real window and checks what reaches the settings in its
 * CCommandSegueDlg logic. The fixture opens the window on known settings, the tests change
 * controls and press buttons by caption, and then compare dialog.m_settings. Edits stay in the
 * controls until OK accepts them. Messages and help topics go into vectors, so nothing blocks the
 * run.
 */
#include "automation/commands/CCommandSegueDlg.h"
#include "support/QApplicationEnvironment.h"
#include "automation/ui/CCommandSegueDlgWindow.h"
#include "automation/ui/CommandEditorWindows.h"
#include "ui/controls/ControlId.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// The caption must match exactly, with any '&' mnemonic included, so the help button is found as
// "&Help" and not as "Help". Without a match the result is null.
QPushButton* Button(QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

bool SameSettings(const CCommandSegue::SETTINGS& a, const CCommandSegue::SETTINGS& b)
{
    return a.bRunNext == b.bRunNext && a.nLineCount == b.nLineCount && a.bUntilLabel == b.bUntilLabel &&
           a.bManualWhenDone == b.bManualWhenDone;
}

// The Segue editor's window over its logic, with every message and help topic caught.
class SegueEditorWindowTest : public ::testing::Test
{
protected:
    // The test framework builds the fixture without arguments, so the default settings are what
    // each test here starts from: run next on, 7 lines, until label on, manual when done off.
    explicit SegueEditorWindowTest(CCommandSegue::SETTINGS settings = {true, 7, true, false}) : dialog(settings)
    {
        dialog.MessageBox = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        hooks.ShowHelpTopic = [this](const std::string& topic) { topics.push_back(topic); };
        pWindow = MakeCommandEditorWindow(dialog, hooks, nullptr);
        // A second, non-owning view of the window that pWindow owns. It is null if the factory
        // made another kind of window.
        window = dynamic_cast<CCommandSegueDlgWindow*>(pWindow.get());
        if (window)
            window->show();
    }

    void Click(const QString& text)
    {
        QPushButton* pButton = Button(*window, text);
        // A failed assertion leaves only Click, and the calling test runs on.
        ASSERT_NE(pButton, nullptr) << text.toStdString();
        pButton->click();
    }

    // The dialog and the hooks are declared before pWindow, so the window that works on them is
    // destroyed first.
    CCommandSegueDlg dialog;
    CUiHooks hooks;
    std::vector<std::string> messages;
    std::vector<std::string> topics;
    std::unique_ptr<QDialog> pWindow;
    CCommandSegueDlgWindow* window = nullptr;
};

TEST_F(SegueEditorWindowTest, ShowsTheLineValuesAndEnablesTheCountWithRunNext)
{
    ASSERT_NE(window, nullptr) << "dialog 616 opens the Segue window";
    EXPECT_EQ(window->windowTitle(), "Seque / Continue For");
    EXPECT_EQ(GetControlId(window->m_pRunNext), 1388);
    EXPECT_EQ(GetControlId(window->m_pLineCount), 2697);
    EXPECT_EQ(GetControlId(window->m_pUntilLabel), 1387);
    EXPECT_EQ(GetControlId(window->m_pManualWhenDone), 1389);
    EXPECT_EQ(window->m_pRunNext->text(), "Run Next X Lines (0 = Run Indefinitely):");
    EXPECT_TRUE(window->m_pRunNext->isChecked());
    EXPECT_EQ(window->m_pLineCount->text(), "7");
    EXPECT_TRUE(window->m_pLineCount->isEnabled());
    EXPECT_TRUE(window->m_pUntilLabel->isChecked());
    EXPECT_FALSE(window->m_pManualWhenDone->isChecked());

    window->m_pRunNext->click();
    EXPECT_FALSE(window->m_pLineCount->isEnabled());
    window->m_pRunNext->click();
    EXPECT_TRUE(window->m_pLineCount->isEnabled());

    // A second window opened on other settings shows that the count's state is set from the values
    // on opening, not just by a click.
    CCommandSegueDlg off({false, 3, false, true});
    CCommandSegueDlgWindow offWindow(off, hooks);
    EXPECT_FALSE(offWindow.m_pLineCount->isEnabled()) << "disabled on opening without run next";
    EXPECT_TRUE(offWindow.m_pManualWhenDone->isChecked());

    Click("&Help");
    EXPECT_EQ(topics, (std::vector<std::string>{"RunDlg"}));
}

TEST_F(SegueEditorWindowTest, OkWritesTheFieldsBackAndACountOutOfRangeIsRefused)
{
    // 2400 is the first value above the range, and 2399 further down is the last one inside it.
    window->m_pLineCount->setText("2400");
    window->m_pUntilLabel->setChecked(false);
    window->m_pManualWhenDone->setChecked(true);
    Click("OK");
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: The number of lines must be between 1 and 2399."}));
    EXPECT_TRUE(window->isVisible()) << "a refused count keeps the editor open";
    EXPECT_NE(window->result(), QDialog::Accepted);

    window->m_pLineCount->setText("2399");
    Click("OK");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(SameSettings(dialog.m_settings, {true, 2399, false, true}));
    // Still the one message from the refused count, so the second OK reported nothing.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SegueEditorWindowTest, TheCountTakesDigitsOnlyAndAnEmptyCountRunsWithoutLimit)
{
    window->m_pLineCount->clear();
    window->m_pLineCount->setFocus();
    // Text put in with insert() is validated like typing, while setText() is not. The "-" and the
    // "x" are dropped, and "1" and "2" add up to "12".
    for (const char* typed : {"-", "x", "1", "2"})
        window->m_pLineCount->insert(typed);
    EXPECT_EQ(window->m_pLineCount->text(), "12");

    window->m_pLineCount->clear();
    Click("OK");
    EXPECT_TRUE(messages.empty());
    // An empty count is stored as 0, the value for running indefinitely, although the error text
    // names 1 as the lowest number.
    EXPECT_TRUE(SameSettings(dialog.m_settings, {true, 0, true, false}));
}

TEST_F(SegueEditorWindowTest, WithoutRunNextOkStoresNoCount)
{
    window->m_pRunNext->setChecked(false);
    window->m_pLineCount->setText("99999");
    Click("OK");
    EXPECT_TRUE(messages.empty()) << "the count is not checked while run next is clear";
    // The 99999 left in the field is dropped and 0 is stored in its place, as is the 7 from
    // before.
    EXPECT_TRUE(SameSettings(dialog.m_settings, {false, 0, true, false}));
}

TEST_F(SegueEditorWindowTest, CancelChangesNothing)
{
    window->m_pRunNext->setChecked(false);
    window->m_pLineCount->setText("12");
    window->m_pManualWhenDone->setChecked(true);
    Click("Cancel");
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(SameSettings(dialog.m_settings, {true, 7, true, false}));
}

TEST(CommandEditorWindows, AnEditorWithoutAWindowGetsNone)
{
    // No editor window belongs to this dialog number, and the factory answers with null instead of
    // a general window.
    CCommandDlg other(9999, "Other");
    EXPECT_EQ(MakeCommandEditorWindow(other, CUiHooks{}, nullptr), nullptr);
}

} // namespace
