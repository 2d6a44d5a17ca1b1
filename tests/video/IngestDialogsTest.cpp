/*
 * Tests the ingest dialog and its progress window without a real ingest. The first takes its
 * visible buttons from a set of flags and keeps the prescan choice in the settings only when an
 * ingest is started. The second shows values from a shared progress object, through which its
 * Cancel button also signals back.
 */
#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"
#include "video/ui/CIngestDlg.h"
#include "video/ui/CIngestProgressDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

TEST(IngestDialogs, TheIngestDialogOffersItsButtonsAndStoresPrescanOnlyOnAnIngest)
{
    TestFolder folder;
    CIniCache ini;
    // Settings go to a temporary file, away from the user's own.
    ini.m_strDefaultFile = folder.Path("user.ini");

    CIngestDlg cancelled(ini, INGEST_BUTTONS{});
    cancelled.OnInitDialog();
    // isHidden works although the dialog is never shown; isVisible would be false for every
    // button.
    EXPECT_FALSE(cancelled.m_buttons[0]->isHidden());
    EXPECT_FALSE(cancelled.m_buttons[1]->isHidden());
    EXPECT_FALSE(cancelled.m_buttons[2]->isHidden());
    EXPECT_TRUE(cancelled.m_buttons[3]->isHidden());
    EXPECT_FALSE(cancelled.m_buttons[3]->isEnabled());
    EXPECT_EQ(cancelled.m_buttons[3]->text(), "Assign &Place Holder To Video");
    EXPECT_FALSE(cancelled.m_pPrescan->isChecked());
    cancelled.m_pPrescan->setChecked(true);
    cancelled.m_pCancel->click();
    // The fallback is true, so false cannot come from a missing key.
    EXPECT_FALSE(ini.GetBool("Ingest", "PrescanFile", true, false));

    CIngestDlg ingest(ini, INGEST_BUTTONS{false, true, false, true});
    ingest.m_strFrom = "src/clip.mpg";
    ingest.OnInitDialog();
    EXPECT_TRUE(ingest.m_buttons[0]->isHidden());
    EXPECT_FALSE(ingest.m_buttons[3]->isHidden());
    EXPECT_EQ(ingest.m_pFrom->text(), "src/clip.mpg");
    ingest.m_pPrescan->setChecked(true);
    ingest.m_buttons[1]->click();
    // The clicked button closes the dialog with its own code instead of Accepted.
    EXPECT_EQ(ingest.result(), 2687);
    EXPECT_TRUE(ini.GetBool("Ingest", "PrescanFile", false, false));
}

TEST(IngestDialogs, TheProgressWindowShowsTheSharedValuesAndCancelKeepsItOpen)
{
    CIngestProgress progress;
    progress.SetFiles(1, 1);
    CIngestProgressDlg dialog(progress);
    dialog.show();
    StradisIndexProgress(progress, 0.425, "Indexing");
    EXPECT_TRUE(dialog.Refresh());
    // 42.5 percent is displayed as 42.
    EXPECT_EQ(dialog.m_pProgress->text(), "42%");
    EXPECT_EQ(dialog.m_pStatus->text(), "Indexing");
    EXPECT_EQ(dialog.m_pFilesTotal->text(), "1");
    dialog.m_pCancel->click();
    EXPECT_TRUE(progress.IsCancelled());
    // Refresh returns false once cancellation is requested, but leaves closing the window to
    // others.
    EXPECT_FALSE(dialog.Refresh());
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
