/*
 * Tests a folder picker that joins a directory tree, a path field and a list of custom folders.
 * Picking a custom folder must update both tree and field, and OnOK turns the field's text into
 * the result path. Message boxes go through a hook that records caption and text, so the tests can
 * tell a missing folder from a quiet success.
 */
#include "ui/dialogs/CShellBrowserDlg.h"

#include "support/TestFolder.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class ShellBrowserTest : public ::testing::Test
{
protected:
    ShellBrowserTest()
    {
        m_music = m_folder.Path("audio/Music/");
        m_spots = m_folder.Path("audio/Spots/Local/");
        m_hooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption)
        { m_boxes.push_back(caption + ": " + text); };
    }
    FolderListSource Source()
    {
        // Captures the fixture, so the dialog must not outlive it.
        return [this](bool) { return std::vector<FOLDER_ALIAS>{{"Music", m_music}, {"Local spots", m_spots}}; };
    }

    TestFolder m_folder;
    std::string m_music;
    std::string m_spots;
    CUiHooks m_hooks;
    std::vector<std::string> m_boxes;
};

std::string WithoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

TEST_F(ShellBrowserTest, OpensAtTheInitialFolderAndAtACustomFolderWhenPicked)
{
    CShellBrowserDlg dlg(m_spots, nullptr, Source());
    dlg.SetUiHooks(m_hooks);
    dlg.m_strPrompt = "Please select a folder to use as the root of your folders.";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Select Folder");
    // The tree reports paths without a trailing slash, whatever form the initial folder had.
    EXPECT_EQ(dlg.m_tree.GetSelectedPath(), WithoutSlash(m_spots));
    EXPECT_EQ(dlg.m_pPathEdit->text().toStdString(), WithoutSlash(m_spots));

    ASSERT_EQ(dlg.m_pCustomList->count(), 2);
    EXPECT_EQ(dlg.m_pCustomList->item(0)->text(), "Music");
    EXPECT_EQ(dlg.m_pCustomList->item(1)->text(), "Local spots");
    dlg.m_pCustomList->setCurrentRow(0);
    EXPECT_EQ(dlg.m_tree.GetSelectedPath(), WithoutSlash(m_music));
    // The field keeps the custom folder exactly as listed, with its slash, while the tree's path
    // has none. OnOK below therefore has no separator to add.
    EXPECT_EQ(dlg.m_pPathEdit->text().toStdString(), m_music);

    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strResultPath, m_music);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ShellBrowserTest, TypedPathsComeBackWithASeparatorAndMissingOnesAreNotFound)
{
    const std::string missing = m_folder.Path("audio/Nowhere");
    // A separator is added only where the text lacks one: "C:" becomes "C:/", but "C:\" already
    // ends in a backslash and stays. Empty text stays empty and brings no message.
    const struct
    {
        std::string typed;
        std::string result;
        bool bNotFound; // when the tree is opened to it with "->"
    } cases[] = {
        {m_folder.Path("audio/Music"), m_folder.Path("audio/Music") + "/", false},
        {m_music, m_music, false},
        {missing, missing + "/", true},
        {"C:", "C:/", false},
        {"C:\\", "C:\\", false},
        {"", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        m_boxes.clear();
        // A new dialog for each case keeps the selection of one from affecting the next.
        CShellBrowserDlg dlg("", nullptr, Source());
        dlg.SetUiHooks(m_hooks);
        dlg.show();
        dlg.m_pPathEdit->setText(QString::fromStdString(c.typed));
        dlg.OnGo();
        EXPECT_EQ(m_boxes, c.bNotFound ? std::vector<std::string>{"Folder not found: " + missing}
                                       : std::vector<std::string>{});
        // The text is set again so that OnOK starts from the typed form, whatever OnGo left in the
        // field. A missing folder is still accepted as a result.
        dlg.m_pPathEdit->setText(QString::fromStdString(c.typed));
        dlg.OnOK();
        EXPECT_EQ(dlg.m_strResultPath, c.result);
    }
}
