/*
 * Exercises three small audio prompts: the retry choice for a file, the search text box, and the
 * notice about missing devices. Dialogs that need to be visible are shown with open(), which
 * returns at once, so the test can click, send keys or tick the timer and then read the result.
 * The search text outlives its dialog, and the notice reads time through a replaceable clock, so
 * no test has to wait.
 */
#include "audio/ui/CAudioRetryExternalDlg.h"
#include "audio/ui/CAudioSearchDlg.h"
#include "ui/dialogs/CMissingAudioDevicesSplashDlg.h"

#include "AudioDialogTestSupport.h"
#include "ui/dialogs/DialogResult.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

TEST(AudioRetryExternalDlgTest, EachButtonEndsWithItsCode)
{
    // Pairs each button with the result code its click must leave; callers tell the choices apart
    // by this number alone.
    const struct
    {
        int nButton;
        int nResult;
    } cases[] = {
        {CAudioRetryExternalDlg::IDC_TRY_AGAIN, 4},     {CAudioRetryExternalDlg::IDC_LOCAL_CACHE, 4119},
        {CAudioRetryExternalDlg::IDC_ORIGINAL_PATH, 4118}, {CAudioRetryExternalDlg::IDC_DEFAULT_PATH, 4117},
        {CAudioRetryExternalDlg::IDC_FORGET, IDCANCEL},
    };
    for (const auto& c : cases)
    {
        // A fresh dialog for each button, because a click closes it and sets its result.
        CAudioRetryExternalDlg dialog;
        dialog.m_strFileName = "W:/Tarn/Audio/00123.wav";
        dialog.open();
        EXPECT_EQ(FindControl<QLabel>(dialog, CAudioRetryExternalDlg::IDC_FILE_NAME)->text(),
                  "W:/Tarn/Audio/00123.wav");
        FindControl<QPushButton>(dialog, c.nButton)->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.nResult) << c.nButton;
    }
}

TEST(AudioSearchDlgTest, OkRemembersTheTextForTheNextSearchAndCancelDoesNot)
{
    std::string topic;
    {
        CAudioSearchDlg dialog;
        CUiHooks hooks;
        hooks.ShowHelpTopic = [&topic](const std::string& t) { topic = t; };
        dialog.SetUiHooks(hooks);
        dialog.m_pEdit->setText("jingle");
        FindControl<QPushButton>(dialog, CAudioSearchDlg::IDC_HELP)->click();
        dialog.OnOK();
        EXPECT_EQ(dialog.m_strSearchText, "jingle");
    }
    EXPECT_EQ(topic, "AudioFileFilterDlg");
    {
        CAudioSearchDlg dialog;
        EXPECT_EQ(dialog.m_pEdit->text(), "jingle");
        dialog.m_pEdit->setText("promo");
        // "promo" is typed but cancelled, so the dialog opened afterwards must still offer
        // "jingle".
        dialog.reject();
    }
    CAudioSearchDlg next;
    EXPECT_EQ(next.m_pEdit->text(), "jingle");
}

TEST(MissingAudioDevicesTest, TextListsTheFirstSixNames)
{
    // Eight names go in and six come out: G and H are dropped without any mark in the text.
    EXPECT_EQ(BuildMissingAudioDevicesText({"A", "B", "C", "D", "E", "F", "G", "H"}),
              "MISSING AUDIO DEVICES:\nA\nB\nC\nD\nE\nF\n");
    EXPECT_EQ(BuildMissingAudioDevicesText({"Speakers"}), "MISSING AUDIO DEVICES:\nSpeakers\n");
}

TEST(MissingAudioDevicesTest, ClosesByItselfAtTheDeadline)
{
    uint64_t now = 50000;
    CMissingAudioDevicesSplashDlg dialog;
    // The clock returns the local variable by reference, so advancing now moves the dialog's time
    // without sleeping.
    dialog.m_tick = [&now] { return now; };
    dialog.m_strDevices = BuildMissingAudioDevicesText({"USB Codec"});
    dialog.m_n64CloseAt = now + CMissingAudioDevicesSplashDlg::kShowMs;
    dialog.open();
    EXPECT_EQ(FindControl<QLabel>(dialog, CMissingAudioDevicesSplashDlg::IDC_DEVICE_LIST)->text(),
              "MISSING AUDIO DEVICES:\nUSB Codec\n");
    // The clock goes from 50000 to 59999, where the window must still be up, and then to 60000,
    // where it must close: reaching the deadline is enough, it need not be passed.
    now += 9999;
    dialog.OnTimer();
    EXPECT_TRUE(dialog.isVisible());
    now += 1;
    dialog.OnTimer();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDCANCEL);
}

TEST(MissingAudioDevicesTest, EnterClosesAtOnce)
{
    CMissingAudioDevicesSplashDlg dialog;
    // The clock stands still at 0, short of the deadline of 10000, so only the key press can close
    // the window.
    dialog.m_tick = [] { return uint64_t{0}; };
    dialog.m_n64CloseAt = 10000;
    dialog.open();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be checked straight away.
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_FALSE(dialog.isVisible());
}
