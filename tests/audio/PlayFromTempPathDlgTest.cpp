/*
 * Drives the temp folder dialog without a user: the folder chooser, the custom folder check and
 * the message box are replaced by lambdas, and the tests act on its controls. Prepare comes first
 * in each test, because the paths and hooks set on the dialog have to be there when OnInitDialog
 * runs. Results are read from the dialog's members and from a settings store that writes to a file
 * in a test folder.
 */
#include "audio/ui/CPlayFromTempPathDlg.h"

#include "AudioDialogTestSupport.h"
#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
constexpr const char* kSection = "Fennimar32 - Vorlund32";

class PlayFromTempPathDlgTest : public ::testing::Test
{
protected:
    PlayFromTempPathDlgTest() { m_settings.m_strDefaultFile = m_folder.Path("user.ini"); }

    // A dialog whose custom folder is D:/Audio/, with the message box captured.
    void Prepare(CPlayFromTempPathDlg& dialog)
    {
        // Compares prefixes both ways, so a folder under D:/Audio/ counts as shared, and so does
        // one above it such as D:/. An empty folder is a prefix of every string and counts too.
        dialog.m_isSharedWithCustomFolder = [](const std::string& folder) {
            return folder.rfind("D:/Audio/", 0) == 0 || std::string("D:/Audio/").rfind(folder, 0) == 0;
        };
        CUiHooks hooks;
        // Holds just the last message; an empty m_message means that no box was shown.
        hooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            m_message = caption + ": " + text;
        };
        dialog.SetUiHooks(hooks);
        dialog.m_bPlayFromTempPath = 1;
        dialog.m_strAudioTempPath = "C:/Tarn/Temp/";
        dialog.OnInitDialog();
    }

    TestFolder m_folder;
    CIniCache m_settings;
    std::string m_message;
};
} // namespace

TEST_F(PlayFromTempPathDlgTest, OkWritesTheFourValues)
{
    CPlayFromTempPathDlg dialog(m_settings);
    Prepare(dialog);
    EXPECT_TRUE(dialog.m_pNotepadEnabled->isChecked());
    EXPECT_EQ(dialog.m_pNotepadPath->text(), "C:/Tarn/Temp/");
    dialog.m_chooseFolder = [](std::string& folder) {
        folder = "E:/Local/OnAir/";
        return true;
    };
    FindControl<QPushButton>(dialog, CPlayFromTempPathDlg::IDC_ONAIR_BROWSE)->click();
    dialog.m_pOnAirEnabled->setChecked(true);
    dialog.OnOK();

    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(m_message, "");
    EXPECT_EQ(dialog.m_strAudioTempPathOnAir, "E:/Local/OnAir/");
    // The defaults given here differ from the values expected, so a key that was not written fails
    // the check.
    EXPECT_TRUE(m_settings.GetBool(kSection, "PlayFromTempPath", false, false));
    EXPECT_EQ(m_settings.GetString(kSection, "AudioTempPath", "", false), "C:/Tarn/Temp/");
    EXPECT_TRUE(m_settings.GetBool(kSection, "PlayFromTempPathOnAir", false, false));
    EXPECT_EQ(m_settings.GetString(kSection, "AudioTempPathOnAir", "", false), "E:/Local/OnAir/");
}

TEST_F(PlayFromTempPathDlgTest, AFolderUnderACustomFolderIsRefusedAndNothingSaved)
{
    CPlayFromTempPathDlg dialog(m_settings);
    Prepare(dialog);
    dialog.m_pNotepadPath->setText("D:/Audio/Temp/");
    dialog.m_pOnAirPath->setText("E:/Local/");
    // The dialog has to be shown first: a dialog that was never open is not visible either, and
    // the check after OnOK would say nothing about the refusal.
    dialog.open();
    dialog.OnOK();

    EXPECT_EQ(m_message, "error: The Temp paths can't be set to the same path as a custom folder.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_strAudioTempPath, "C:/Tarn/Temp/");
    // "unset" comes back only when the key is absent. The On Air path is acceptable by itself, yet
    // it is not written either: one refused path stops the whole save.
    EXPECT_EQ(m_settings.GetString(kSection, "AudioTempPath", "unset", false), "unset");
    EXPECT_EQ(m_settings.GetString(kSection, "AudioTempPathOnAir", "unset", false), "unset");
}

TEST_F(PlayFromTempPathDlgTest, CancelInTheChooserKeepsThePathAndCancelSavesNothing)
{
    CPlayFromTempPathDlg dialog(m_settings);
    Prepare(dialog);
    // False stands for a chooser that was cancelled, and the click must then leave the edit as it
    // was.
    dialog.m_chooseFolder = [](std::string&) { return false; };
    FindControl<QPushButton>(dialog, CPlayFromTempPathDlg::IDC_NOTEPAD_BROWSE)->click();
    EXPECT_EQ(dialog.m_pNotepadPath->text(), "C:/Tarn/Temp/");
    dialog.m_pNotepadPath->setText("F:/Other/");
    dialog.reject();
    EXPECT_EQ(m_settings.GetString(kSection, "AudioTempPath", "unset", false), "unset");
    EXPECT_EQ(dialog.m_strAudioTempPath, "C:/Tarn/Temp/");
}
