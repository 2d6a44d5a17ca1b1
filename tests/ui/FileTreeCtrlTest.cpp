/*
 * Checks the file tree widget against a real folder on disk, together with the free functions for
 * filter masks and new folder names. A test first creates its entries, then sets the tree's modes,
 * calls ShowFolder and compares labels, paths and expand marks with the disk. Renames and outside
 * changes reach the tree through events, so those tests let the event loop run before they look.
 * Where a refresh or mode change may rebuild the tree, items are looked up again by label or path
 * instead of keeping old pointers.
 */
#include "ui/controls/CFileTreeCtrl.h"
#include "ui/controls/FileTreeRules.h"

#include "WidgetEvents.h"
#include "support/TestFolder.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// A tree over one test folder, the way a host sets it up.
class FileTreeCtrlTest : public ::testing::Test
{
protected:
    FileTreeCtrlTest()
    {
        m_hooks.MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        // A question asked through this hook gets a yes at once, so no test waits for a person.
        m_hooks.AskYesNo = [](const std::string&) { return true; };
        m_tree.SetUiHooks(m_hooks);
    }
    // Called once a test has made the entries the tree should find when it first reads the folder.
    void ShowFolder() { m_tree.SetRootFolder(m_folder.Dir().string()); }
    // Searches the top level only and returns the first match. When two rows share a label, as
    // with a file listed twice, that is the upper one; no match gives null.
    QTreeWidgetItem* Top(const std::string& label)
    {
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i)
            if (m_tree.topLevelItem(i)->text(0).toStdString() == label)
                return m_tree.topLevelItem(i);
        return nullptr;
    }
    // Lists direct children in display order, without going deeper. Passing invisibleRootItem()
    // gives the top level.
    std::vector<std::string> Labels(QTreeWidgetItem* pParent)
    {
        std::vector<std::string> labels;
        for (int i = 0; i < pParent->childCount(); ++i)
            labels.push_back(pParent->child(i)->text(0).toStdString());
        return labels;
    }

    // Members are destroyed in reverse order, so the tree goes first, while the message list its
    // hook writes to and the folder it shows still exist.
    TestFolder m_folder;
    CUiHooks m_hooks;
    std::vector<std::string> m_messages;
    CFileTreeCtrl m_tree;
};
} // namespace

TEST(FileTreeRulesTest, FilterTextKeepsTheTrimmedMasks)
{
    // Commas and semicolons both separate masks, blanks around a mask are dropped and empty pieces
    // vanish. The first row therefore leaves two masks out of five pieces, and joining uses commas
    // whatever was typed.
    const struct
    {
        const char* text;
        std::vector<std::string> masks;
        const char* joined;
    } cases[] = {
        {" *.wav ; *.mp3 ,, ", {"*.wav", "*.mp3"}, "*.wav,*.mp3"},
        {"", {}, ""},
        {"*.*", {"*.*"}, "*.*"},
        {";,;", {}, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SplitFilterText(c.text), c.masks) << c.text;
        EXPECT_EQ(JoinFilterText(c.masks), c.joined) << c.text;
    }
    CFileTreeCtrl tree;
    // The return value is the number of masks kept, and the text read back is the cleaned form,
    // not the typed one.
    EXPECT_EQ(tree.SetFilterText(" *.wav ; *.mp3 ,, "), 2);
    EXPECT_EQ(tree.GetFilterText(), "*.wav,*.mp3");
}

TEST(FileTreeRulesTest, NewFoldersAreNumberedFromTwo)
{
    TestFolder folder;
    const std::string base = folder.Dir().string();
    // The ending slash must not be doubled in the result. Nothing is there yet, so the plain name
    // is free.
    EXPECT_EQ(UniqueNewFolderPath(base + "/"), base + "/New Folder");
    // Path is called for its effect here: a name ending in a slash is a folder that has to exist
    // afterwards.
    folder.Path("New Folder/");
    folder.Path("New Folder (2)/");
    // With the plain name and number 2 taken, the search moves on to 3; there is no number 1.
    EXPECT_EQ(UniqueNewFolderPath(base), base + "/New Folder (3)");
}

TEST_F(FileTreeCtrlTest, ExpandMarksFollowWhatTheTreeWouldShow)
{
    // This folder holds a subfolder and a file, but both names start with a dot. The tree would
    // show neither, so the folder must not offer to expand.
    m_folder.Path("hiddenOnly/.secret/");
    TestFolder::Write(m_folder.Path("hiddenOnly/.profile"), "x");
    m_folder.Path("filesOnly/");
    TestFolder::Write(m_folder.Path("filesOnly/a.wav"), "x");
    m_folder.Path("withSub/inner/");
    ShowFolder();

    EXPECT_FALSE(CFileTreeCtrl::ItemHasChildrenFlag(Top("hiddenOnly")));
    EXPECT_TRUE(CFileTreeCtrl::ItemHasChildrenFlag(Top("filesOnly")));
    EXPECT_TRUE(CFileTreeCtrl::ItemHasChildrenFlag(Top("withSub")));

    // Switching files off has to recompute marks that are already set: filesOnly loses its mark,
    // while withSub keeps its own because of the folder inside.
    m_tree.SetShowFiles(false);
    EXPECT_FALSE(CFileTreeCtrl::ItemHasChildrenFlag(Top("filesOnly")));
    EXPECT_TRUE(CFileTreeCtrl::ItemHasChildrenFlag(Top("withSub")));
}

TEST_F(FileTreeCtrlTest, FilesFollowTheMasksAndTheExtensionMode)
{
    TestFolder::Write(m_folder.Path("News.wav"), "x");
    TestFolder::Write(m_folder.Path("notes.txt"), "x");
    // The dot in this folder name checks that only files lose an extension; the label must stay
    // "Old.Files".
    m_folder.Path("Old.Files/");
    m_tree.SetExtensionMode(0);
    // News.wav matches both masks and notes.txt only the second, which makes three file rows after
    // the one folder.
    m_tree.SetFilterText("*.wav;*.*");
    ShowFolder();

    // Folders first, then files by name; a file matching two masks is listed twice.
    const std::vector<std::string> expected{"Old.Files", "News", "News", "notes"};
    EXPECT_EQ(Labels(m_tree.invisibleRootItem()), expected);
    EXPECT_TRUE(CFileTreeCtrl::Info(Top("News"))->m_bExtensionHidden);
    // The label is shortened for display only. The item keeps the full name, from which the path
    // on disk can still be built.
    EXPECT_EQ(CFileTreeCtrl::Info(Top("News"))->m_strName, "News.wav");
}

TEST_F(FileTreeCtrlTest, F2RenamesAFileAndKeepsItsHiddenExtension)
{
    TestFolder::Write(m_folder.Path("Old.txt"), "text");
    // With the extension hidden the user types only the stem, so "New" has to become New.txt on
    // disk.
    m_tree.SetExtensionMode(0);
    m_tree.SetAllowRename(true);
    ShowFolder();
    m_tree.show();
    ASSERT_TRUE(m_tree.SelectPath(m_folder.Path("Old.txt"), false));

    PressKey(m_tree, Qt::Key_F2);
    // Qt's item views create the editor as a child of the viewport, so it is found there rather
    // than among the items.
    auto* pEdit = m_tree.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(pEdit);
    pEdit->setText("New");
    PressKey(*pEdit, Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit ends through a queued call

    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("Old.txt")));
    EXPECT_EQ(TestFolder::Read(m_folder.Path("New.txt")), "text");
    QTreeWidgetItem* pItem = m_tree.currentItem();
    // Label, stored name and selected path are separate pieces of state, and all three must follow
    // the rename.
    EXPECT_EQ(pItem->text(0), "New");
    EXPECT_EQ(CFileTreeCtrl::Info(pItem)->m_strName, "New.txt");
    EXPECT_EQ(m_tree.GetSelectedPath(), m_folder.Path("New.txt"));
}

TEST_F(FileTreeCtrlTest, RenameNeverReplacesAnExistingEntryNorRunsWhenNotAllowed)
{
    TestFolder::Write(m_folder.Path("Old.txt"), "old");
    TestFolder::Write(m_folder.Path("Keep.txt"), "keep");
    ShowFolder();
    QTreeWidgetItem* pItem = m_tree.SelectPath(m_folder.Path("Old.txt"), false);
    ASSERT_TRUE(pItem);
    EXPECT_FALSE(m_tree.RenameItem(pItem)); // rename is off by default

    // Calling this directly skips the permission check above and reaches the name clash. A plain
    // filesystem rename would replace Keep.txt without a word, so both contents are checked; the
    // label must also return to the old name, with one message shown.
    m_tree.EndLabelEdit(pItem, "Keep.txt");
    EXPECT_EQ(TestFolder::Read(m_folder.Path("Keep.txt")), "keep");
    EXPECT_EQ(TestFolder::Read(m_folder.Path("Old.txt")), "old");
    EXPECT_EQ(pItem->text(0), "Old.txt");
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(FileTreeCtrlTest, AFolderDeletedOutsideDisappearsWhenSelected)
{
    m_folder.Path("parent/a/");
    m_folder.Path("parent/b/");
    ShowFolder();
    ASSERT_TRUE(m_tree.SelectPath(m_folder.Path("parent"), true));
    QTreeWidgetItem* pParent = m_tree.currentItem();
    ASSERT_EQ(pParent->childCount(), 2);

    std::filesystem::remove_all(m_folder.Path("parent/a"));
    // Selecting the item is what makes the tree notice that its folder is gone. The item is
    // removed, and the parent keeps its mark because b is still there.
    m_tree.setCurrentItem(pParent->child(0));
    EXPECT_EQ(Labels(pParent), std::vector<std::string>{"b"});
    EXPECT_TRUE(CFileTreeCtrl::ItemHasChildrenFlag(pParent));

    std::filesystem::remove_all(m_folder.Path("parent/b"));
    // Qt reports no change when the current item is set again, and b may have become current when
    // a was removed. Going to the parent first makes the selection of b a real change.
    m_tree.setCurrentItem(pParent);
    m_tree.setCurrentItem(pParent->child(0));
    EXPECT_EQ(pParent->childCount(), 0);
    EXPECT_FALSE(CFileTreeCtrl::ItemHasChildrenFlag(pParent));
}

TEST_F(FileTreeCtrlTest, HistoryKeepsTwentyOneAndStepsBackAndForth)
{
    for (int i = 0; i < 26; ++i)
        m_folder.Path("f" + std::to_string(i) + "/");
    ShowFolder();
    // Rows are taken by position, so it does not matter whether f10 sorts before f2.
    for (int i = 0; i < 26; ++i)
        m_tree.setCurrentItem(m_tree.topLevelItem(i));
    // The first selection had nothing before it: 25 changes.
    EXPECT_EQ(m_tree.GetBackCount(), 21);
    // Rows 0 to 24 were left behind, and the limit of 21 keeps rows 4 to 24. New selections leave
    // nothing to go forward to.
    EXPECT_EQ(m_tree.GetForwardCount(), 0);

    QTreeWidgetItem* pStart = m_tree.currentItem();
    // Each step moves one entry between the two lists: back drops from 21 to 20 while forward
    // rises from 0 to 1, and GoForward reverses it.
    ASSERT_TRUE(m_tree.GoBack());
    EXPECT_EQ(m_tree.currentItem(), m_tree.topLevelItem(24));
    EXPECT_EQ(m_tree.GetBackCount(), 20);
    EXPECT_EQ(m_tree.GetForwardCount(), 1);
    ASSERT_TRUE(m_tree.GoForward());
    EXPECT_EQ(m_tree.currentItem(), pStart);
    EXPECT_EQ(m_tree.GetBackCount(), 21);
    EXPECT_EQ(m_tree.GetForwardCount(), 0);

    m_tree.SetMaxHistory(5);
    EXPECT_EQ(m_tree.GetBackCount(), 5);
    // Row 4 was the oldest of the 21 entries and is still at index 0, so shortening the history
    // drops the newer entries.
    EXPECT_EQ(m_tree.GetBackPath(0), m_tree.ItemPath(m_tree.topLevelItem(4)));
}

TEST_F(FileTreeCtrlTest, AltLeftGoesBackAcrossARebuild)
{
    m_folder.Path("one/");
    m_folder.Path("two/");
    ShowFolder();
    m_tree.SelectPath(m_folder.Path("one"), false);
    m_tree.SelectPath(m_folder.Path("two"), false);
    // F5 rebuilds the items, so the history can't rely on item pointers from before it.
    PressKey(m_tree, Qt::Key_F5);
    ASSERT_EQ(m_tree.GetSelectedPath(), m_folder.Path("two"));

    // Built by hand because the key has to arrive with Alt held down.
    QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    QApplication::sendEvent(&m_tree, &altLeft);
    EXPECT_EQ(m_tree.GetSelectedPath(), m_folder.Path("one"));
}

TEST_F(FileTreeCtrlTest, AutoRefreshShowsAFolderCreatedOutside)
{
    m_folder.Path("watched/first/");
    m_tree.SetShowFiles(false);
    m_tree.SetAutoRefresh(true);
    ShowFolder();
    ASSERT_TRUE(m_tree.SelectPath(m_folder.Path("watched"), true));
    // The watch follows the selected folder, and its path carries an ending slash that the
    // selected path lacks.
    ASSERT_EQ(m_tree.GetWatchedPath(), m_folder.Path("watched") + "/");

    m_folder.Path("watched/second/");
    QTreeWidgetItem* pWatched = nullptr;
    // The notification arrives through the event loop at no fixed time. The loop polls for up to
    // 300 rounds of 10 ms, about three seconds, and stops as soon as both folders show.
    for (int round = 0; round < 300; ++round)
    {
        QCoreApplication::processEvents();
        // Looked up afresh in each round, since a refresh may have replaced the item.
        pWatched = m_tree.FindItemByPath(m_folder.Path("watched"));
        if (pWatched && pWatched->childCount() == 2)
            break;
        QThread::msleep(10);
    }
    ASSERT_TRUE(pWatched);
    EXPECT_EQ(Labels(pWatched), (std::vector<std::string>{"first", "second"}));
}

TEST_F(FileTreeCtrlTest, DeletingTheLastChildSelectsItsFolderWithoutAnExpandMark)
{
    // The trash of this test's own data folder takes what is deleted.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_folder.Path("data/")));
    TestFolder::Write(m_folder.Path("box/") + "only.txt", "x");
    ShowFolder();
    QTreeWidgetItem* pFile = m_tree.SelectPath(m_folder.Path("box/only.txt"), false);
    ASSERT_TRUE(pFile);
    PressKey(m_tree, Qt::Key_Delete); // not allowed: consumed, nothing happens
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("box/only.txt")));

    m_tree.SetAllowDelete(true);
    EXPECT_TRUE(m_tree.DeleteItemFromDisk(m_tree.currentItem()));
    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed instead of being written back.
    if (oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("box/only.txt")));
    // The file was the only child, so the selection falls back to box, which now has nothing to
    // expand.
    EXPECT_EQ(m_tree.GetSelectedPath(), m_folder.Path("box"));
    EXPECT_FALSE(CFileTreeCtrl::ItemHasChildrenFlag(m_tree.currentItem()));
}
