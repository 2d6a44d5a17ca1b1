/*
 * Tests a file dialog that has a side list of custom folders. The fixture lists one real folder
 * and one that was never created, and a hook collects message texts so that no box opens.
 * Selecting a row either moves the dialog or reports the missing folder, and the proposed file
 * name has to survive both.
 */
#include "ui/dialogs/CQVFileDialog.h"

#include "support/TestFolder.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace
{
class QVFileDialogTest : public ::testing::Test
{
protected:
    QVFileDialogTest()
    {
        m_music = m_folder.Path("audio/Music/");
        m_start = m_folder.Path("audio/Start/");
        m_gone = m_folder.Path("audio") + "/Gone/"; // listed but never made
        m_hooks.MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
    }
    FolderListSource Source()
    {
        // The lambda reads the fixture's paths when it is called, so the fixture must outlive the
        // dialog. The flag makes no difference here.
        return [this](bool) {
            return std::vector<FOLDER_ALIAS>{{"Music", m_music}, {"Gone", m_gone}};
        };
    }
    static std::string FileNameText(CQVFileDialog& dlg)
    {
        return dlg.findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
    }

    TestFolder m_folder;
    std::string m_music;
    std::string m_start;
    std::string m_gone;
    CUiHooks m_hooks;
    std::vector<std::string> m_messages;
};

// Qt's absolutePath has no trailing slash, so expected paths drop theirs; a lone "/" is kept.
std::string WithoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

TEST_F(QVFileDialogTest, PickingACustomFolderMovesThereAndKeepsTheFileName)
{
    // The filter string alternates labels and patterns, with semicolons between patterns;
    // nameFilters must give Qt's form with brackets and spaces.
    CQVFileDialog dlg(true, "wav", "promo.wav", "Audio files|*.wav;*.mp3|All files|*.*||", nullptr, Source());
    dlg.SetUiHooks(m_hooks);
    dlg.setDirectory(QString::fromStdString(m_start));
    dlg.show();
    ASSERT_EQ(dlg.m_pCustomList->count(), 2);
    EXPECT_EQ(dlg.m_pCustomList->item(0)->text(), "Music");
    EXPECT_EQ(dlg.nameFilters(), (QStringList{"Audio files (*.wav *.mp3)", "All files (*.*)"}));

    dlg.m_pCustomList->setCurrentRow(0);
    EXPECT_EQ(dlg.directory().absolutePath().toStdString(), WithoutSlash(m_music));
    EXPECT_EQ(FileNameText(dlg), "promo.wav");
    EXPECT_TRUE(m_messages.empty());

    // A listed folder that does not exist leaves the dialog where it is.
    dlg.m_pCustomList->setCurrentRow(1);
    EXPECT_EQ(dlg.directory().absolutePath().toStdString(), WithoutSlash(m_music));
    EXPECT_EQ(FileNameText(dlg), "promo.wav");
    ASSERT_EQ(m_messages.size(), 1u);
    // rfind limited to position 0 is a prefix test, so the message may go on after this text.
    EXPECT_EQ(m_messages[0].rfind(m_gone + "\nDirectory not found.", 0), 0u);
}

TEST_F(QVFileDialogTest, WithoutCustomFoldersTheListIsEmpty)
{
    CQVFileDialog dlg(false, "txt", "", "", nullptr, [](bool) { return std::vector<FOLDER_ALIAS>{}; });
    dlg.show();
    EXPECT_EQ(dlg.m_pCustomList->count(), 0);
    EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dlg.defaultSuffix(), "txt");
}
