/*
 * Drives the file-select windows as a user would: boxes are clicked, dialogs are closed from
 * inside their own modal loop, and the results are read back from the caller's flags and from the
 * settings. Since DoModal blocks, the closing click is queued beforehand with a zero timer, which
 * fires once the loop runs. The notices and the list are checked by the text they show, and the
 * wait dialog by its two lines after a real folder scan.
 */
#include "library/ui/CCompressWavFileWarningDlg.h"
#include "library/ui/CFileSelectList.h"
#include "library/ui/CFileSelectNewIdxDlg.h"
#include "library/ui/CFileSelectSetupDlg.h"
#include "library/ui/CWaitDlgLines.h"

#include "LibraryTestFiles.h"
#include "audio/AudioDialogTestSupport.h"
#include "core/settings/CIniCache.h"
#include "library/CWaveLogIdxData.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// The member order matters: the dialog's initializer takes the settings and the flags, so both are
// declared before it and are destroyed after it.
class FileSelectSetupDlgTest : public ::testing::Test
{
protected:
    // This body runs after the member initializers, so the dialog already exists when the settings
    // are given their file.
    FileSelectSetupDlgTest() { m_settings.m_strDefaultFile = m_folder.Path("user.ini"); }

    QCheckBox& Box(int nId) const
    {
        QCheckBox* pBox = FindControl<QCheckBox>(*m_pDialog, nId);
        EXPECT_NE(pBox, nullptr) << nId;
        return *pBox;
    }
    // The default text tells a key that was never written from one stored as "No".
    std::string Stored(const char* key) { return m_settings.GetString("Automation", key, "<missing>", false); }

    TestFolder m_folder;
    CIniCache m_settings;
    // Only the first flag, showing the list every time, starts on; the first checks below depend
    // on that.
    FILE_SELECT_FLAGS m_flags{true, false, false, false};
    std::unique_ptr<CFileSelectSetupDlg> m_pDialog = std::make_unique<CFileSelectSetupDlg>(m_settings, m_flags);
};

TEST_F(FileSelectSetupDlgTest, TheChoicesFollowEachOtherAndOKStoresThem)
{
    EXPECT_EQ(m_pDialog->windowTitle(), "FileSelect Setup");
    EXPECT_TRUE(Box(CFileSelectSetupDlg::IDC_DISPLAY_EVERY_TIME).isChecked());
    EXPECT_FALSE(Box(CFileSelectSetupDlg::IDC_PICKUP_ALWAYS).isChecked());

    // Checking "always" checks the two pickups it implies.
    Box(CFileSelectSetupDlg::IDC_PICKUP_ALWAYS).click();
    EXPECT_TRUE(Box(CFileSelectSetupDlg::IDC_PICKUP_ON_SELECT).isChecked());
    EXPECT_TRUE(Box(CFileSelectSetupDlg::IDC_PICKUP_ON_FILTER).isChecked());

    // No list on opening: "always" goes off and cannot be chosen.
    Box(CFileSelectSetupDlg::IDC_DISPLAY_EVERY_TIME).click();
    EXPECT_FALSE(Box(CFileSelectSetupDlg::IDC_PICKUP_ALWAYS).isChecked());
    EXPECT_FALSE(Box(CFileSelectSetupDlg::IDC_PICKUP_ALWAYS).isEnabled());
    Box(CFileSelectSetupDlg::IDC_DISPLAY_EVERY_TIME).click();
    EXPECT_TRUE(Box(CFileSelectSetupDlg::IDC_PICKUP_ALWAYS).isEnabled());
    // Enabling the box again does not bring back its earlier tick.
    EXPECT_FALSE(Box(CFileSelectSetupDlg::IDC_PICKUP_ALWAYS).isChecked());

    // The font box changes no setting.
    Box(CFileSelectSetupDlg::IDC_USER_FONT).click();
    // One click ends with this choice off, so it was still checked: switching "always" off leaves
    // the pickups it had implied as they were.
    Box(CFileSelectSetupDlg::IDC_PICKUP_ON_SELECT).click();

    QTimer::singleShot(0, m_pDialog.get(),
                       [&] { m_pDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
    EXPECT_EQ(m_pDialog->DoModal(), IDOK);
    EXPECT_TRUE(m_flags.bDisplayListEveryTime);
    EXPECT_FALSE(m_flags.bAlways);
    EXPECT_FALSE(m_flags.bOnSelect);
    EXPECT_TRUE(m_flags.bOnFilter);
    EXPECT_EQ(Stored("FileSelect Display List Every Time"), "Yes");
    EXPECT_EQ(Stored("AutoLoadFileSelectListAlways"), "No");
    EXPECT_EQ(Stored("AutoLoadFileSelectListOnSelect"), "No");
    EXPECT_EQ(Stored("AutoLoadFileSelectListOnFilter"), "Yes");
    EXPECT_EQ(Stored("UserSelectableFonts"), "<missing>");
}

// The box is unchecked before the dialog is rejected, yet the flag stays true and no key appears,
// so a click alone reaches neither the caller nor the settings.
TEST_F(FileSelectSetupDlgTest, CancelChangesNothing)
{
    Box(CFileSelectSetupDlg::IDC_DISPLAY_EVERY_TIME).click();
    QTimer::singleShot(0, m_pDialog.get(), [&] { m_pDialog->reject(); });
    EXPECT_EQ(m_pDialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(m_flags.bDisplayListEveryTime);
    EXPECT_EQ(Stored("FileSelect Display List Every Time"), "<missing>");
}

TEST(FileSelectNoticesTest, TheNoticesCarryTheirCaptionsAndTexts)
{
    // Joins the text of all labels, so a check does not depend on which label carries the
    // sentence.
    const auto texts = [](const QDialog& dialog) {
        QString all;
        for (const QLabel* pLabel : dialog.findChildren<QLabel*>())
            all += pLabel->text() + "\n";
        return all;
    };
    CFileSelectNewIdxDlg newIndex;
    EXPECT_EQ(newIndex.windowTitle(), "File Select New IDX File");
    EXPECT_TRUE(texts(newIndex).contains("You should only experience this delay once for each folder you look up."));
    CCompressWavFileWarningDlg compressed;
    EXPECT_EQ(compressed.windowTitle(), "Compressed Wave File Warning");
    EXPECT_TRUE(texts(compressed).contains("If you find this mesasge annoying you can disable this warning under the "
                                           "VIEW pull down in the medialog."));
    QTimer::singleShot(0, &compressed, [&] { compressed.accept(); });
    EXPECT_EQ(compressed.DoModal(), IDOK);
}

TEST(FileSelectListTest, ACellTooNarrowForTheEllipsisShowsOneCharacterAndIt)
{
    const QFontMetrics metrics(QApplication::font());
    const QString text = "Morning show";
    EXPECT_EQ(CFileSelectListDelegate::CellText(text, 1000, metrics), text);
    // One pixel less than "M..." needs. The shortest form is one character with the ellipsis, and
    // it is given even for width 0.
    const int nNarrow = metrics.horizontalAdvance("M...") - 1;
    EXPECT_EQ(CFileSelectListDelegate::CellText(text, nNarrow, metrics), "M...");
    EXPECT_EQ(CFileSelectListDelegate::CellText(text, 0, metrics), "M...");
    // Four spare pixels do not buy a fifth letter.
    const QString cut = CFileSelectListDelegate::CellText(text, metrics.horizontalAdvance("Morn...") + 4, metrics);
    EXPECT_EQ(cut, "Morn...");
    // At 100000 pixels for 400 letters the width is no limit; the text is capped at 300 characters
    // anyway.
    EXPECT_EQ(CFileSelectListDelegate::CellText(QString(400, 'w'), 100000, metrics).size(), 300);

    // The list paints its rows through it.
    CFileSelectList list;
    list.setColumnCount(2);
    auto* pItem = new QTreeWidgetItem(&list, QStringList{text, "x"});
    list.setCurrentItem(pItem);
    list.resize(300, 100);
    list.show();
    // The list installs the delegate itself, and the grab renders the widget, so the row really
    // goes through it.
    EXPECT_NE(qobject_cast<CFileSelectListDelegate*>(list.itemDelegate()), nullptr);
    EXPECT_FALSE(list.grab().isNull());
}

TEST(WaitDlgLinesTest, AScanShowsItsProgressInTheWaitDialog)
{
    LibraryFolder folder;
    folder.Wave("song.wav");
    CWaitDlg dialog("", "");
    // Create returns at once, unlike DoModal, so the scan can run on this thread while the dialog
    // is open.
    dialog.Create(nullptr);
    CWaitDlgLines lines(dialog);
    std::atomic<int32_t> stop{0};
    CAudioFileHeaderCache cache;
    CWaveLogIdxData index(folder.Folder(), stop, cache);
    ASSERT_TRUE(index.ScanFolder(folder.Folder(), &lines));
    // Pending events are handled before the labels are read, so the check holds whether their text
    // is set directly or through the event queue.
    QApplication::processEvents();
    EXPECT_EQ(dialog.m_pFirst->text(), "Scanning Directory. Picking up latest.");
    // With a single file the count still reads 0 when the scan is over; nothing raises it to the
    // total at the end.
    EXPECT_EQ(dialog.m_pSecond->text(), "Files processed so far: 0 out of 1");
}

} // namespace
