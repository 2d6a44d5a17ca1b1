/*
 * Drives four device choice dialogs without showing them: each test constructs one from fixed
 * device names, picks entries in its controls, clicks OK and reads the result from the dialog's
 * public members. Where a test presets a member, it does so before calling OnInitDialog, and then
 * checks what the controls show. The dialogs count differently, and the tests pin that down:
 * labels start at [1], while results are zero-based numbers, names or one-based numbers.
 */
#include "audio/ui/CAudioBoardSelectDlg.h"
#include "audio/ui/CAudioBoardSelectionDlg.h"
#include "audio/ui/CAudioBoardsDlg.h"
#include "audio/ui/CPreviewDeviceDlg.h"

#include "AudioDialogTestSupport.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
// The two lists differ in length, so an entry count tells which one a dialog has loaded.
const std::vector<std::string> kInputs = {"Line In", "Mic"};
const std::vector<std::string> kOutputs = {"Speakers", "Studio Out", "Null Audio Device"};

QPushButton* ButtonText(QWidget& dialog, const QString& text)
{
    for (auto* pButton : dialog.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}
} // namespace

TEST(DeviceChoiceDlgTest, AudioBoardsListsInputsAndReturnsTheSelectedNumber)
{
    CAudioBoardsDlg dialog(kInputs);
    auto* pList = FindControl<QListWidget>(dialog, CAudioBoardsDlg::IDC_LIST);
    ASSERT_EQ(pList->count(), 2);
    EXPECT_EQ(pList->item(1)->text(), "[2] Mic");
    pList->setCurrentRow(1);
    ButtonText(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), IDOK);
    // The row labelled [2] is returned as 1: the label is one-based, the result zero-based.
    EXPECT_EQ(dialog.m_nSelected, 1);
}

TEST(DeviceChoiceDlgTest, SelectPreselectsTheNamedDeviceOfTheChosenList)
{
    // The last case names a device that is not in the list, and the first entry is shown instead.
    const struct
    {
        bool bInput;
        std::string current;
        int nShown;
        int nPick;
        std::string result;
    } cases[] = {
        {false, "Studio Out", 1, 2, "Null Audio Device"},
        {true, "Mic", 1, 0, "Line In"},
        {true, "Gone", 0, 1, "Mic"},
    };
    for (const auto& c : cases)
    {
        CAudioBoardSelectDlg dialog(kInputs, kOutputs);
        dialog.m_bInput = c.bInput;
        dialog.m_strDeviceName = c.current;
        dialog.OnInitDialog();
        auto* pCombo = FindControl<QComboBox>(dialog, CAudioBoardSelectDlg::IDC_DEVICE);
        EXPECT_EQ(pCombo->count(), static_cast<int>(c.bInput ? kInputs.size() : kOutputs.size()));
        EXPECT_EQ(pCombo->currentIndex(), c.nShown) << c.current;
        pCombo->setCurrentIndex(c.nPick);
        ButtonText(dialog, "OK")->click();
        EXPECT_EQ(dialog.m_strDeviceName, c.result);
    }
}

// Entry 0 is "--" and entry n stands for device n - 1. A first box left at "--" gives device 0,
// and the others then take the first box's device: picks 2, 0, 0 give 1, 1, 1, while 0, 3, 1 give
// 0, 2, 0.
TEST(DeviceChoiceDlgTest, SelectionTakesTheFirstDeviceWhereNoneIsChosen)
{
    const struct
    {
        int nPicks[3];
        std::array<int, 3> result;
    } cases[] = {
        {{2, 0, 0}, {1, 1, 1}},
        {{0, 3, 1}, {0, 2, 0}},
        {{1, 2, 3}, {0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        CAudioBoardSelectionDlg dialog(kOutputs);
        // Device 1 must show as entry 2, and 99, which matches no device here, as "--".
        dialog.m_nDevices = {1, 99, -1};
        dialog.OnInitDialog();
        auto* pFirst = FindControl<QComboBox>(dialog, CAudioBoardSelectionDlg::IDC_DEVICE_1);
        EXPECT_EQ(pFirst->itemText(0), "--");
        EXPECT_EQ(pFirst->itemText(3), "[3] Null Audio Device");
        EXPECT_EQ(pFirst->currentIndex(), 2);
        EXPECT_EQ(FindControl<QComboBox>(dialog, CAudioBoardSelectionDlg::IDC_DEVICE_1 + 1)->currentIndex(), 0);
        // Every box is set in each case, so the result owes nothing to the preset numbers.
        for (int n = 0; n < 3; ++n)
            FindControl<QComboBox>(dialog, CAudioBoardSelectionDlg::IDC_DEVICE_1 + n)->setCurrentIndex(c.nPicks[n]);
        ButtonText(dialog, "OK")->click();
        EXPECT_EQ(dialog.m_nDevices, c.result);
    }
}

TEST(DeviceChoiceDlgTest, PreviewReturnsOneBasedNumberAndZeroWithoutChoice)
{
    CPreviewDeviceDlg dialog(kOutputs);
    dialog.m_nDevice = 2;
    dialog.OnInitDialog();
    auto* pCombo = FindControl<QComboBox>(dialog, CPreviewDeviceDlg::IDC_DEVICE);
    EXPECT_EQ(pCombo->currentText(), "[2] Studio Out");
    // Clears the preset choice, so that OK has to turn device 2 into 0, the value for no device.
    pCombo->setCurrentIndex(-1);
    std::string topic;
    CUiHooks hooks;
    // Records the topic instead of opening help; the hooks must be in place before the button is
    // clicked.
    hooks.ShowHelpTopic = [&](const std::string& t) { topic = t; };
    dialog.SetUiHooks(hooks);
    FindControl<QPushButton>(dialog, CPreviewDeviceDlg::IDC_HELP)->click();
    EXPECT_EQ(topic, "PreviewDeviceDlg");
    ButtonText(dialog, "OK")->click();
    EXPECT_EQ(dialog.m_nDevice, 0);
}
