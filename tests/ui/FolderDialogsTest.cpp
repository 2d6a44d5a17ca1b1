/*
 * Drives the folder choosing and folder creating dialogs over a small home folder and a custom
 * folder list on disk. Most tests set the dialog's public fields, call OnInitDialog, OnOK or the
 * navigation methods directly, and read widgets and results between the steps without a modal
 * loop. The choosers get their aliases from a context that reads the list file, while the creating
 * dialogs write to the list or the disk. Message hooks gather what the user would be told, so a
 * refusal is checked by its text as well as by its result.
 */
#include "ui/dialogs/CCreateCustomFolderDlg.h"
#include "ui/dialogs/CCreateSubFolderDlg.h"
#include "ui/controls/CFileTreeCtrl.h"
#include "ui/dialogs/CFolderSelectDlg.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/DialogResult.h"

#include "core/CFileString.h"
#include "core/FolderListFile.h"
#include "WidgetEvents.h"
#include "support/TestFolder.h"

#include <QCoreApplication>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// A home folder with "System/CusDir32.dat" naming two custom folders, Audio and News.
class FolderDialogsTest : public ::testing::Test
{
protected:
    FolderDialogsTest()
    {
        m_audio = m_folder.Path("audio/");
        // The two levels below audio give the choosers something to step through: Music has a
        // subfolder, while Rock and Spots have none.
        m_folder.Path("audio/Music/Rock/");
        m_folder.Path("audio/Spots/");
        m_news = m_folder.Path("news/");
        m_listFile = m_folder.Path("System/") + "CusDir32.dat";
        // One "alias;path" line per folder. Both paths end in a slash, which the tests have to
        // allow for when they compare.
        TestFolder::Write(m_listFile, "Audio;" + m_audio + "\nNews;" + m_news + "\n");
        m_hooks.MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        // Captioned messages go into the same list with their caption in front, so an exact
        // comparison also shows which hook was used.
        m_hooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            m_messages.push_back(caption + ": " + text);
        };
    }
    // Reads the list file as the application does.
    FOLDER_DIALOG_CONTEXT Context()
    {
        FOLDER_DIALOG_CONTEXT context;
        // The file is read again at each call, so a test that rewrites it changes what the dialog
        // sees. The callback captures the fixture, so the context must not outlive it.
        context.source = [this](bool) {
            std::vector<FOLDER_ALIAS> folders;
            CFileString file;
            // A file that can't be opened gives an empty list, just like an empty file, and lines
            // that don't parse are skipped.
            if (file.Open(m_listFile, CFile::modeRead))
                for (std::string line; file.ReadString(line);)
                    if (const auto parsed = ParseFolderListLine(line))
                        folders.push_back({parsed->strAlias, parsed->strPath});
            return folders;
        };
        context.strHomeFolder = m_folder.Dir().string() + "/";
        context.strCustomDirFile = m_listFile;
        context.strPersonalFolder = m_folder.Path("personal/");
        return context;
    }
    // The stored folder already ends in a slash, so the rest is appended without one, and an empty
    // rest gives the alias folder itself.
    std::string Audio(const std::string& rest) const { return m_audio + rest; }

    TestFolder m_folder;
    std::string m_audio;
    std::string m_news;
    std::string m_listFile;
    CUiHooks m_hooks;
    std::vector<std::string> m_messages;
};

// An empty string stands for no current row, so a failed selection shows up as a mismatch instead
// of a null access.
std::string Row(QListWidget* pList)
{
    return pList->currentItem() ? pList->currentItem()->text().toStdString() : std::string();
}
} // namespace

TEST_F(FolderDialogsTest, SelectFolderOpensAtAPathInsideACustomFolder)
{
    CFolderSelectDlg dlg(Context());
    dlg.SetUiHooks(m_hooks);
    // Given with an ending slash on purpose; the dialog shows and returns the path without it.
    dlg.m_strPath = Audio("Music/");
    dlg.OnInitDialog();

    ASSERT_TRUE(dlg.m_pTree->currentItem());
    EXPECT_EQ(dlg.m_pTree->GetSelectedPath(), Audio("Music"));
    EXPECT_TRUE(dlg.m_pTree->currentItem()->isExpanded());
    // Seeing Rock shows that the selected folder was really opened and its children loaded.
    EXPECT_EQ(dlg.m_pTree->currentItem()->child(0)->text(0), "Rock");
    EXPECT_EQ(dlg.m_pList->count(), 2);
    // Music itself is not in the list. Row 0 is Audio, the custom folder that contains it.
    EXPECT_EQ(dlg.m_pList->currentRow(), 0);
    EXPECT_EQ(dlg.m_pShownPath->text().toStdString(), Audio("Music"));

    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strPath, Audio("Music"));
}

TEST_F(FolderDialogsTest, SelectFolderFollowsTheCustomFolderListAndTheTree)
{
    CFolderSelectDlg dlg(Context());
    dlg.SetUiHooks(m_hooks);
    dlg.OnInitDialog();
    // Without a starting path nothing is preselected, in the tree or in the list.
    EXPECT_EQ(dlg.m_pTree->GetSelectedPath(), "");
    EXPECT_EQ(dlg.m_pList->currentRow(), -1);

    dlg.m_pList->setCurrentRow(1);
    // The tree reports the path without an ending slash, while the list file has one.
    EXPECT_EQ(dlg.m_pTree->GetSelectedPath() + "/", m_news);
    EXPECT_TRUE(dlg.m_pTree->currentItem()->isExpanded());

    // A tree selection elsewhere selects the list entry that holds it.
    dlg.m_pTree->SelectPath(Audio("Spots"), false);
    EXPECT_EQ(dlg.m_pList->currentRow(), 0);
    EXPECT_EQ(dlg.m_pShownPath->text().toStdString(), Audio("Spots"));
    // Emitting the signal stands in for the mouse. The entry is Audio, yet the result is the
    // folder chosen in the tree below it, so accepting must not reset the tree to the entry's own
    // folder.
    emit dlg.m_pList->itemDoubleClicked(dlg.m_pList->item(0));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strPath, Audio("Spots"));
}

TEST_F(FolderDialogsTest, RenamingTheSelectedFolderUpdatesThePathShownAndReturned)
{
    CFolderSelectDlg dlg(Context());
    dlg.SetUiHooks(m_hooks);
    dlg.m_strPath = Audio("Spots");
    dlg.OnInitDialog();
    dlg.show();
    PressKey(*dlg.m_pTree, Qt::Key_F2);
    auto* pEdit = dlg.m_pTree->viewport()->findChild<QLineEdit*>();
    // Stops the test here if no editor opened, since the next lines use the pointer.
    ASSERT_TRUE(pEdit);
    pEdit->setText("Jingles");
    PressKey(*pEdit, Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit ends through a queued call

    EXPECT_TRUE(std::filesystem::is_directory(Audio("Jingles")));
    EXPECT_EQ(dlg.m_pShownPath->text().toStdString(), Audio("Jingles"));
    EXPECT_NE(dlg.result(), QDialog::Accepted); // Enter ended the edit, not the dialog
    dlg.OnOK();
    // The path field was set to the old name before the dialog opened, so OK has to take the
    // renamed folder from the tree.
    EXPECT_EQ(dlg.m_strPath, Audio("Jingles"));
}

TEST_F(FolderDialogsTest, ChooserWithoutCustomFoldersTellsAndCancels)
{
    TestFolder::Write(m_listFile, "");
    CSelectFolderDlg dlg("", 0, false, nullptr, false, Context());
    dlg.SetUiHooks(m_hooks);
    // With no aliases DoModal returns by itself. If it opened the window, the test would wait for
    // a user who isn't there.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_messages,
              std::vector<std::string>{"You must set up Custom Folders.\nPlease contact your system administrator."});
}

TEST_F(FolderDialogsTest, ChooserOpensInsideAnAliasAndStepsDownBeforeClosing)
{
    CSelectFolderDlg dlg(Audio("Music/"), 0, true, nullptr, false, Context());
    dlg.SetUiHooks(m_hooks);
    ASSERT_TRUE(dlg.OnInitDialog());
    // The starting folder is shown as the current row within its parent's listing, so the list is
    // Audio's, not Music's.
    EXPECT_EQ(Row(dlg.m_pList), "Music");
    EXPECT_EQ(dlg.m_pList->item(0)->text(), "CURRENT_FOLDER");
    // The text shown to the user starts with the alias in place of the folder's path on disk.
    EXPECT_EQ(dlg.m_pPathText->text(), "Audio/Music");

    dlg.OnOK(); // Music has a subfolder: step into it
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The listing is now Music's, and the CURRENT_FOLDER row stands for Music itself. The selected
    // path is therefore the same as before the step.
    EXPECT_EQ(Row(dlg.m_pList), "CURRENT_FOLDER");
    EXPECT_EQ(dlg.GetSelectedPath(), Audio("Music/"));

    // Row 0 is CURRENT_FOLDER, so the only subfolder, Rock, is at row 1.
    dlg.m_pList->setCurrentRow(1);
    EXPECT_EQ(dlg.GetSelectedPath(), Audio("Music/Rock/"));
    // The file name is cleaned when the dialog is accepted: the outer blanks go, and the colon and
    // slash each become a dash.
    dlg.m_pFileName->setText(" news:1/2 ");
    dlg.OnOK(); // Rock has none: take it
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetSelectedPath(), Audio("Music/Rock/"));
    EXPECT_EQ(dlg.m_strFileName, "news-1-2");
}

TEST_F(FolderDialogsTest, ChooserStepsUpToTheAliases)
{
    CSelectFolderDlg dlg(Audio("Music/Rock"), 0, false, nullptr, false, Context());
    ASSERT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(Row(dlg.m_pList), "Rock");
    // The listing is Music's; its parent is the alias folder itself.
    dlg.OnNavUp();
    EXPECT_EQ(Row(dlg.m_pList), "Audio");
    // The two rows are Audio and News. The alias just left is current, so the user keeps their
    // place.
    EXPECT_EQ(dlg.m_pList->count(), 2);
    EXPECT_EQ(dlg.GetSelectedPath(), Audio(""));
    dlg.OnNavUp(); // nothing above the aliases
    EXPECT_EQ(Row(dlg.m_pList), "Audio");

    // Going down from an alias lists its folder, and one step up from there leads straight back to
    // the aliases.
    ASSERT_TRUE(dlg.OnNavDown());
    EXPECT_EQ(Row(dlg.m_pList), "CURRENT_FOLDER");
    dlg.OnNavUp();
    EXPECT_EQ(Row(dlg.m_pList), "Audio");
}

TEST(SelectFolderFileNameTest, ForbiddenCharactersBecomeDashes)
{
    // In the second row the comma, backslash and quote each become one dash, after the blanks at
    // both ends are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"news:1/2", "news-1-2"}, {"  a,b\\c\"d  ", "a-b-c-d"}, {"", ""}, {"plain", "plain"}};
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(CSelectFolderDlg::CleanFileName(typed), expected) << typed;
}

TEST_F(FolderDialogsTest, CreatingACustomFolderAppendsItsLineAndMakesTheFolder)
{
    // Read beforehand so that the later comparison also proves the old lines are kept, in order,
    // in front of the new one.
    const std::string before = TestFolder::Read(m_listFile);
    const std::string spots = m_folder.Path("new/Spots");
    CCreateCustomFolderDlg dlg;
    dlg.SetUiHooks(m_hooks);
    dlg.m_strListFile = m_listFile;
    dlg.m_pAlias->setText("Spots");
    // The blanks around the path must reach neither the list line nor the folder name.
    dlg.m_pPath->setText(QString::fromStdString(" " + spots + " "));
    dlg.OnOK();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(TestFolder::Read(m_listFile), before + "Spots;" + spots + "\n");
    EXPECT_TRUE(std::filesystem::is_directory(spots));
    // The change goes through a .tmp file beside the list. It has to be gone afterwards, because
    // one left behind makes the next change fail.
    EXPECT_FALSE(std::filesystem::exists(m_listFile + ".tmp"));
}

TEST_F(FolderDialogsTest, ACustomFolderIsRefusedWithItsReason)
{
    const std::string badPath =
        "Error: The Path can not have any of the following characters in it \":,/\\'\"*?|;\".";
    const std::string base = m_folder.Path("x");
    // Each row breaks one field only, so the message can be tied to its cause. A semicolon in the
    // alias would clash with the separator of the list line, and a line break would split the
    // entry in two; a path of blanks counts as missing.
    const struct
    {
        std::string alias;
        std::string path;
        std::string message;
    } cases[] = {
        {"", base, "Error: The Path's Name (Alias) must be specified."},
        {"Spots", "  ", "Error: The Path's Path must be specified."},
        {"Sp;ots", base, "Error: The Path's Name (Alias) can not have a \";\" or a control character in it."},
        {"Sp\nots", base, "Error: The Path's Name (Alias) can not have a \";\" or a control character in it."},
        {"Spots", base + ",a", badPath},
        {"Spots", base + "'a", badPath},
        {"Spots", base + "\"a", badPath},
        {"Spots", base + "*a", badPath},
        {"Spots", base + "?a", badPath},
        {"Spots", base + "|a", badPath},
        {"Spots", base + ";a", badPath},
    };
    const std::string before = TestFolder::Read(m_listFile);
    for (const auto& c : cases)
    {
        // Cleared for each row, because the whole message list is compared and must hold just this
        // row's reason.
        m_messages.clear();
        CCreateCustomFolderDlg dlg;
        dlg.SetUiHooks(m_hooks);
        dlg.m_strListFile = m_listFile;
        dlg.m_pAlias->setText(QString::fromStdString(c.alias));
        dlg.m_pPath->setText(QString::fromStdString(c.path));
        dlg.OnOK();
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message}) << c.alias << " " << c.path;
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    // After all the refusals the list is unchanged and no folder was made, so the checks must come
    // before anything is written.
    EXPECT_EQ(TestFolder::Read(m_listFile), before);
    EXPECT_FALSE(std::filesystem::exists(base));
}

// A new station has no list yet: its first custom folder starts it.
TEST_F(FolderDialogsTest, AMissingListFileIsStartedWithTheNewFolder)
{
    // The fixture's constructor has written a list, so it is removed to get the starting state.
    std::filesystem::remove(m_listFile);
    CCreateCustomFolderDlg dlg;
    dlg.SetUiHooks(m_hooks);
    dlg.m_strListFile = m_listFile;
    dlg.m_pAlias->setText("Spots");
    dlg.m_pPath->setText(QString::fromStdString(m_folder.Path("spots")));
    dlg.OnOK();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TestFolder::Read(m_listFile), "Spots;" + m_folder.Path("spots") + "\n");
    EXPECT_FALSE(std::filesystem::exists(m_listFile + ".tmp"));
}

TEST_F(FolderDialogsTest, AListWhoseTemporaryFileCannotBeMadeIsLeftAsItWas)
{
    const std::string before = TestFolder::Read(m_listFile);
    // A copy left behind by another workstation's unfinished change.
    TestFolder::Write(m_listFile + ".tmp", "busy");
    CCreateCustomFolderDlg dlg;
    dlg.SetUiHooks(m_hooks);
    dlg.m_strListFile = m_listFile;
    dlg.m_pAlias->setText("Spots");
    dlg.m_pPath->setText(QString::fromStdString(m_folder.Path("spots")));
    dlg.OnOK();
    // An existing .tmp file is a reason to stop, not something to overwrite. Its text is checked
    // below to show that it was not emptied either.
    EXPECT_EQ(m_messages, std::vector<std::string>{"Error: Can't open custom folder tmp file: " + m_listFile + ".tmp"});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TestFolder::Read(m_listFile), before);
    EXPECT_EQ(TestFolder::Read(m_listFile + ".tmp"), "busy");
}

TEST_F(FolderDialogsTest, SubfolderNamesAreCheckedThenCreated)
{
    CCreateSubFolderDlg dlg;
    dlg.SetUiHooks(m_hooks);
    dlg.m_strParentFolder = m_audio;
    dlg.m_pName->setText("a:b");
    dlg.OnOK();
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // The same dialog is used again: a refused name must leave it ready for another try. The
    // blanks are dropped, so the folder is named Promos.
    dlg.m_pName->setText(" Promos ");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::is_directory(Audio("Promos")));
}
