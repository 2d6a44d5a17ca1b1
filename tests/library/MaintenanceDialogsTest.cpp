/*
 * Exercises the maintenance dialogs through their controls and checks what the caller gets back:
 * the modal result, the public members and, for moving rotations, the files on disk. Where a test
 * needs the modal loop, the click or close is queued first and runs inside it; elsewhere OnOK is
 * called directly. Hooks for the clock, message boxes, help and the preview channel are replaced,
 * so no test waits for a user or depends on the time.
 */
#include "LibraryTestFiles.h"

#include "core/settings/CIniCache.h"
#include "library/ui/CCheckRotationsDlg.h"
#include "library/ui/CDeleteDlg.h"
#include "library/ui/CMoveRotationsDlg.h"
#include "library/ui/CPathIntoInfoDlg.h"
#include "library/ui/CWaveLogPurgeOptionDlg.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "platform/CNullAudioDevices.h"
#include "ui/dialogs/DialogResult.h"
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Searches nested widgets too, and gives null when no button carries the id, so callers can assert
// on it.
QPushButton* ButtonWithId(QWidget& dialog, int nId)
{
    for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
        if (GetControlId(pButton) == nId)
            return pButton;
    return nullptr;
}
} // namespace

TEST(MaintenanceDialogs, DeleteDialogClosesWithTheNumberOfEachButton)
{
    ROTATION_CHECK_ENTRY entry;
    entry.strEntry = "gone.wav";
    for (int nId : {CRotationCheck::kDeleteRef, CRotationCheck::kDeleteFile, CRotationCheck::kIgnore,
                    CRotationCheck::kIgnoreRest, CRotationCheck::kCancel})
    {
        // Each button ends the modal run, so every number gets a dialog of its own.
        CDeleteDlg dialog(entry);
        QPushButton* pButton = ButtonWithId(dialog, nId);
        ASSERT_NE(pButton, nullptr) << nId;
        QTimer::singleShot(0, pButton, &QPushButton::click);
        EXPECT_EQ(dialog.DoModal(), nId);
    }
    // Escape and the close box are Cancel too, not a silent Ignore.
    CDeleteDlg closed(entry);
    QTimer::singleShot(0, &closed, &QDialog::close);
    EXPECT_EQ(closed.DoModal(), CRotationCheck::kCancel);
}

TEST(MaintenanceDialogs, CheckRotationsHelpOpensItsTopic)
{
    CCheckRotationsDlg dialog(CTime(2030, 6, 13, 10, 30, 0));
    std::vector<std::string> topics;
    // The hook records the topic instead of opening help, which also shows that one click asks for
    // it exactly once.
    dialog.ShowHelpTopic = [&topics](const std::string& topic) { topics.push_back(topic); };
    QPushButton* pHelp = ButtonWithId(dialog, CCheckRotationsDlg::IDC_HELP);
    ASSERT_NE(pHelp, nullptr);
    pHelp->click();
    EXPECT_THAT(topics, ::testing::ElementsAre("CheckRotationsDlg"));
}

TEST(MaintenanceDialogs, CheckRotationsScopeButtonsCloseWithTheDayAndItsWarningDays)
{
    CCheckRotationsDlg dialog(CTime(2030, 6, 13, 10, 30, 0));
    dialog.m_pDays->setValue(3);
    QTimer::singleShot(0, ButtonWithId(dialog, CCheckRotationsDlg::IDC_SELECTED_FILES), &QPushButton::click);
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nScope, CCheckRotationsDlg::kScopeSelected);
    EXPECT_EQ(dialog.m_nDays, 3);
    // The end date reaches the last second of its day, so the whole day falls inside the range.
    EXPECT_EQ(dialog.GetEndDate(), CTime(2030, 6, 20, 23, 59, 59));
}

TEST(MaintenanceDialogs, PathIntoInfoListsTheEightFieldsAndTakesTheChoices)
{
    // 42 is no valid field code, so the third list opens on its first entry; the other two codes
    // are list positions, 1 being "OutCue".
    CPathIntoInfoDlg dialog({1, 2, 42});
    EXPECT_EQ(dialog.m_lists[0]->count(), 8);
    EXPECT_EQ(dialog.m_lists[0]->currentText().toStdString(), "OutCue");
    EXPECT_EQ(dialog.m_lists[2]->currentIndex(), 0);
    dialog.m_lists[2]->setCurrentIndex(6);
    // The codes are taken from the lists only here, so the changed third list shows up as 6.
    dialog.OnOK();
    EXPECT_EQ(dialog.m_codes, (std::array<int, 3>{1, 2, 6}));
}

TEST(MaintenanceDialogs, MoveRotationsRunsAndKeepsTheBackupFolder)
{
    LibraryFolder folder;
    folder.Path("logs/");
    folder.Path("lists/");
    folder.Path("old/");
    const std::string cut = folder.File("old/a.wav", "audio");
    const std::string list = folder.File("lists/show.rpl", "[" + cut + "]\r\n");
    CIniCache settings;
    settings.m_strDefaultFile = folder.Path("user.ini");
    CMoveRotationsDlg dialog(settings, folder.Path("lists/"), folder.Path("user/"), folder.Path("logs/"));
    // A fixed clock makes the report and backup names predictable, as both contain the time.
    dialog.Now = [] { return CTime(2030, 1, 2, 3, 4, 5); };
    // With no backup path stored yet, the dialog proposes a folder below the user's.
    EXPECT_EQ(dialog.m_pBackupFolder->text().toStdString(), folder.Path("user/") + "RPL_Backups");
    dialog.m_pOldFolder->setText(QString::fromStdString(folder.Path("old/")));
    dialog.m_pNewFolder->setText(QString::fromStdString(folder.Path("new/")));
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strReportPath, folder.Path("logs/") + "2030_01_02 03_04_05 Move_Rotations_Report.txt");
    EXPECT_TRUE(std::filesystem::exists(dialog.m_strReportPath));
    // Only the folder part of the entry changes; the brackets, file name and line ending stay. The
    // list as it was goes to the backup folder, with the time in front of its name.
    EXPECT_EQ(TestFolder::Read(list), "[" + folder.Path("new/") + "a.wav]\r\n");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("user/RPL_Backups/2030_01_02-03_04_05_show.rpl")));
    // The backup folder is remembered in the settings by the run, not when the dialog opens.
    EXPECT_EQ(settings.GetString("MediaLog", "Rpl Backup Path", "", false), folder.Path("user/") + "RPL_Backups");
}

// The dialog opens with the user's folder on both sides; running it as it stands is refused.
TEST(MaintenanceDialogs, MoveRotationsRefusesTheSameFolderOnBothSides)
{
    LibraryFolder folder;
    folder.Path("logs/");
    folder.Path("lists/");
    folder.Path("user/");
    const std::string cut = folder.File("user/a.wav", "audio");
    const std::string list = folder.File("lists/show.rpl", "[" + cut + "]\r\n");
    CIniCache settings;
    settings.m_strDefaultFile = folder.Path("user.ini");
    // The second form differs in letter case and lacks the final separator, yet it is the same
    // folder and must be refused as well.
    for (const std::string& newFolder : {folder.Path("user/"), folder.Path("") + "USER"})
    {
        CMoveRotationsDlg dialog(settings, folder.Path("lists/"), folder.Path("user/"), folder.Path("logs/"));
        std::string message;
        // Catches the refusal's text, so no message box waits for an answer.
        dialog.m_ui.MessageBoxCaptioned = [&message](const std::string& text, const std::string&) { message = text; };
        dialog.m_pNewFolder->setText(QString::fromStdString(newFolder));
        dialog.OnOK();
        EXPECT_THAT(message, ::testing::HasSubstr("already in that folder")) << newFolder;
        // An empty report path, the untouched cut and the unchanged list show that the refusal
        // comes before any work.
        EXPECT_TRUE(dialog.m_strReportPath.empty());
        EXPECT_EQ(TestFolder::Read(cut), "audio");
        EXPECT_EQ(TestFolder::Read(list), "[" + cut + "]\r\n");
    }
}

// Closing the purge's dialog (Escape or its close box) is "Cancel Purge": the preview stops.
TEST(MaintenanceDialogs, ClosingThePurgeDialogStopsThePreviewAndCancels)
{
    LibraryFolder folder;
    const std::string cut = folder.Wave("old.wav");
    // The preview channel keeps pointers to the devices and the cache, so both are declared before
    // the dialog that owns the channel and outlive it.
    CNullAudioDevices devices;
    CAudioFileHeaderCache cache;
    CWaveLogPurgeOptionDlg dialog;
    dialog.MakePreviewChannel = [&] {
        AUDIO_CHANNEL_SERVICES services;
        services.pDevices = &devices;
        services.pHeaderCache = &cache;
        return std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF,
                                              CWaveLogPurgeOptionDlg::kPreviewId, services);
    };
    dialog.SetFile(folder.Folder(), "old.wav", "01/01/2020 00:00:00");
    bool bPlayed = false;
    // The preview is started inside the modal loop and its state noted before closing; otherwise a
    // preview that never played would pass the check for having stopped.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.m_pPreviewButton->click();
        bPlayed = dialog.GetPreviewChannel()->IsPlaying();
        dialog.close();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(bPlayed);
    // The channel still exists after closing, stopped rather than destroyed, so it can be asked.
    EXPECT_FALSE(dialog.GetPreviewChannel()->IsPlaying());
    // Closing leaves the action at ignore, so the caller is not told to touch the file.
    EXPECT_EQ(dialog.m_nAction, CWaveLogPurgeOptionDlg::kIgnore);
}
