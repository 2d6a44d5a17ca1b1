/*
 * Drives the Text To Wave and Splice editors as real Qt windows, without showing them or running
 * an event loop. Each test fills a dialog object, puts its own callbacks in place of the message
 * box and browser, and has MakeAudioCommandEditorWindow build a window over it. It then finds
 * controls by id, changes them and clicks OK. An accepted OK leaves the values in the dialog
 * object, where the test reads them. The window works on that object, so the dialog is declared
 * first and outlives it.
 */
#include "audio/AudioDialogTestSupport.h"
#include "commands/CCommandSplice.h"
#include "commands/CCommandTextToWave.h"
#include "commands/ui/AudioCommandEditorWindows.h"
#include "support/QApplicationEnvironment.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Google Test takes ownership of the environment, so nothing here deletes it. Registering it in a
// namespace-scope initialiser puts it in place before the tests run, and Qt widgets need an
// application object first.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// The caption must match exactly, mnemonic ampersand included: "&OK" finds the button, "OK" does
// not. Without a match the result is null, which the callers here use unchecked.
QPushButton* Button(const QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

TEST(AudioEditorWindowsTest, TextToWaveFollowsTheSourceAndChecksOnOK)
{
    CCommandTextToWaveDlg dialog;
    dialog.m_nSpeaker = -2; // no speaker chosen
    std::vector<std::string> messages;
    dialog.MessageBox = [&](const std::string& text, const std::string& caption) { messages.push_back(caption + ": " + text); };
    std::string browsed;
    // Records the path it is handed before replacing it, so the test can check both what the
    // window passed in and what it took back.
    dialog.Browse = [&](const std::string& prompt, const std::string& extension, std::string& path) {
        browsed = prompt + " " + extension + " " + path;
        path = "W:\\News\\top.txt";
        return true;
    };
    const std::unique_ptr<QDialog> pWindow = MakeAudioCommandEditorWindow(dialog, CUiHooks::Default(), nullptr);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->windowTitle(), "Text To Wave");
    auto* pSource = FindControl<QComboBox>(*pWindow, CCommandTextToWaveDlg::IDC_SOURCE);
    auto* pLabel = FindControl<QLabel>(*pWindow, CCommandTextToWaveDlg::IDC_TEXT_LABEL);
    auto* pText = FindControl<QLineEdit>(*pWindow, CCommandTextToWaveDlg::IDC_TEXT);
    auto* pBrowse = FindControl<QPushButton>(*pWindow, CCommandTextToWaveDlg::IDC_SOURCE_BROWSE);
    auto* pSpeaker = FindControl<QComboBox>(*pWindow, CCommandTextToWaveDlg::IDC_SPEAKER);
    ASSERT_TRUE(pSource && pLabel && pText && pBrowse && pSpeaker);
    EXPECT_EQ(pLabel->text(), "&Text:");
    EXPECT_TRUE(pText->isEnabled());
    EXPECT_FALSE(pBrowse->isEnabled());
    EXPECT_EQ(pSpeaker->currentIndex(), -1);

    pSource->setCurrentIndex(CCommandTextToWave::kSourceFile);
    EXPECT_EQ(pLabel->text(), "&Filename:");
    EXPECT_TRUE(pBrowse->isEnabled());
    pText->setText("notes.txt");
    Button(*pWindow, "&OK")->click();
    // Rejected is also a QDialog's initial result, so this shows that OK did not accept.
    EXPECT_EQ(pWindow->result(), QDialog::Rejected) << "the dialog stays open";
    EXPECT_EQ(messages, std::vector<std::string>{"Bad Parameter: You must specify the filename that you wish to have read spoken."});
    pBrowse->click();
    EXPECT_EQ(browsed, "Please select the source text file: txt notes.txt");
    EXPECT_EQ(pText->text(), "W:\\News\\top.txt");

    pSource->setCurrentIndex(CCommandTextToWave::kSourceTimeMinutes);
    EXPECT_FALSE(pText->isEnabled());
    EXPECT_FALSE(pBrowse->isEnabled());
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nSource, CCommandTextToWave::kSourceTimeMinutes);
    // The path browsed a moment ago must not leak into a source that takes no text.
    EXPECT_EQ(dialog.m_strText, "");
    EXPECT_EQ(dialog.m_nSpeaker, -2) << "no speaker chosen stays out of range: the default voice";
}

TEST(AudioEditorWindowsTest, SpliceRefusesSilenceAboveTheLimit)
{
    CCommandSpliceDlg dialog;
    dialog.m_strName1 = "CART1";
    dialog.m_strName2 = "ROT";
    int nMessages = 0;
    dialog.MessageBox = [&](const std::string& text, const std::string&) {
        EXPECT_EQ(text, "Please enter an integer between 0 and 250.");
        ++nMessages;
    };
    const std::unique_ptr<QDialog> pWindow = MakeAudioCommandEditorWindow(dialog, CUiHooks::Default(), nullptr);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->windowTitle(), "Splice");
    auto* pSilence = FindControl<QLineEdit>(*pWindow, CCommandSpliceDlg::IDC_SILENCE);
    ASSERT_NE(pSilence, nullptr);
    EXPECT_EQ(pSilence->text(), "100");
    // 251 is the first value above the limit and 250, tried next, the last one allowed, so the
    // pair pins the bound as inclusive.
    pSilence->setText("251");
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(nMessages, 1);
    EXPECT_EQ(pWindow->result(), QDialog::Rejected);
    pSilence->setText("250");
    FindControl<QLineEdit>(*pWindow, CCommandSpliceDlg::IDC_NAME1)->setText("CART9");
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nSilenceMs, 250);
    EXPECT_EQ(dialog.m_strName1, "CART9");
}

} // namespace
