/*
 * Drives the Qt editor windows of the synchronising and file transfer commands by clicking their
 * buttons, and checks both the boxes on screen and the dialog objects behind them. Nested dialogs
 * and the file chooser do not open: the hooks returned by TransferEditorHooks call lambdas that
 * note what was offered and give an answer. Those hooks are global, so a test sets them before the
 * click that needs them and the fixture clears them at the end. The alias table belongs to the
 * fixture, and a snapshot of it is taken at each save.
 */
#include "DeviceCommandTestSupport.h"

#include "audio/AudioDialogTestSupport.h"
#include "commands/CCommandFileTransfer.h"
#include "commands/SyncAliasDlgs.h"
#include "commands/SyncDirAlias.h"
#include "commands/ui/DeviceCommandEditorWindows.h"
#include "commands/ui/TransferCommandEditorWindows.h"
#include "library/ui/CFileSelectDlg.h"
#include "support/QApplicationEnvironment.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace
{

// The initialiser registers the environment before main runs, so that a QApplication exists when
// the first widget is built. The test framework takes ownership, and the pointer must not be
// deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Compares the full text, including the mark for the shortcut key, so "&OK" and "OK" are different
// buttons. Gives null when there is no match, and callers that click the result directly rely on
// the button being there.
QPushButton* Button(const QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

// Types the text key by key, as a person would: validators and edit signals see each key.
void TypeText(QWidget* pWidget, const QString& text)
{
    for (const QChar c : text)
    {
        // The key code is 0 because the line edit takes the character from the event's text.
        // setText would get round the validator and send no textEdited signal, which is why some
        // texts are typed in this way.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(pWidget, &press);
    }
}

std::vector<int> SelectedRows(const QTableView& table)
{
    std::vector<int> rows;
    for (const QModelIndex& index : table.selectionModel()->selectedRows())
        rows.push_back(index.row());
    return rows;
}

// What an editor showed in the common chooser, and the answer the test gives it: a name chooses
// folder + name with OK, an empty name cancels.
struct CHOOSER_SEEN
{
    std::string settingsName, helpTopic, prompt, folder, name;
    int nMaxNameLength = 0;
    std::vector<std::string> extensions;
    int nButton4Code = -1;
};

// The hook keeps a reference to seen, so the vector must live until the hook is replaced or the
// chooser is no longer run. The folder and name are copied.
void AnswerChooser(std::vector<CHOOSER_SEEN>& seen, const std::string& folder, const std::string& name)
{
    TransferEditorHooks().RunChooser = [&seen, folder, name](CFileSelectDlg& chooser) {
        // The values follow the member order of CHOOSER_SEEN; with several strings side by side, a
        // swap would still compile. They are noted before the answer below overwrites the
        // chooser's folder and name.
        seen.push_back({chooser.GetSettingsName(), chooser.m_strHelpTopic, chooser.m_strPrompt, chooser.m_strFolder,
                        chooser.m_strFileName, chooser.m_nMaxNameLength, chooser.m_extensionFilter,
                        chooser.m_Buttons[4].nCode});
        // Both have to be empty for a cancel, which is answered with 2; otherwise the choice is
        // written back and 1 stands for OK.
        if (name.empty() && folder.empty())
            return 2;
        chooser.m_strFolder = folder;
        chooser.m_strFileName = name;
        return 1;
    };
}

// The alias table of the application and the nested dialogs answered by the test.
class TransferEditorWindowsTest : public DeviceCommandFixture
{
protected:
    TransferEditorWindowsTest()
    {
        device.pSyncAliases = &aliases;
        device.LoadSyncAliases = [this] {
            SyncDirAlias alias;
            alias.strAlias = "DEFAULT";
            aliases.push_back(alias);
        };
        // Copies the whole table, so a test can tell how often it was saved and what it held at
        // that moment.
        device.SaveSyncAliases = [this] { saved.push_back(aliases); };
    }
    // The hooks outlive the fixture and may hold references to locals of the finished test, so
    // they are emptied here.
    ~TransferEditorWindowsTest() override { TransferEditorHooks() = {}; }
    void AddAlias(const std::string& name, const std::string& source)
    {
        SyncDirAlias alias;
        alias.strAlias = name;
        alias.strSource = source;
        aliases.push_back(alias);
    }

    std::vector<SyncDirAlias> aliases;
    std::vector<std::vector<SyncDirAlias>> saved;
};

TEST_F(TransferEditorWindowsTest, AliasListAddsEditsAndKeepsOneRow)
{
    AddAlias("News", "/a");
    AddAlias("Sport", "/b");
    AddAlias("Music", "/c");
    // Declared before the window, so that the window is destroyed first and does not outlast the
    // dialog object it works on.
    CSynchronizeDlg dialog(device, "weather");
    std::string help;
    CUiHooks hooks;
    hooks.ShowHelpTopic = [&help](const std::string& topic) { help = topic; };
    const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, hooks, nullptr);
    ASSERT_NE(pWindow, nullptr);
    auto* pTable = FindControl<QTableView>(*pWindow, CSynchronizeDlg::IDC_LIST);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(SelectedRows(*pTable), std::vector<int>{0}) << "an alias not in the table selects row 0";
    EXPECT_EQ(pTable->model()->headerData(4, Qt::Horizontal).toString(), "Speed (MB)");
    EXPECT_EQ(pTable->columnWidth(1), 200);
    FindControl<QPushButton>(*pWindow, CSynchronizeDlg::IDC_HELP)->click();
    EXPECT_EQ(help, "SynchronizeDlg");

    // Add with row 1 selected: the editor opens with the DEFAULT row's values.
    pTable->selectRow(1);
    std::vector<std::string> shown;
    // Takes the place of running the editor modally: it reads the boxes, clicks OK and returns the
    // result that the caller would have got. The hook stays in force until another one is set.
    TransferEditorHooks().RunDialog = [&shown](QDialog& editor) {
        for (int nId : {CSynchronizeEditDlg::IDC_ALIAS, CSynchronizeEditDlg::IDC_SOURCE,
                        CSynchronizeEditDlg::IDC_DESTINATION, CSynchronizeEditDlg::IDC_PATTERN,
                        CSynchronizeEditDlg::IDC_SPEED, CSynchronizeEditDlg::IDC_DESCRIPTION})
            shown.push_back(FindControl<QLineEdit>(editor, nId)->text().toStdString());
        Button(editor, "OK")->click();
        return editor.result();
    };
    FindControl<QPushButton>(*pWindow, CSynchronizeDlg::IDC_ADD)->click();
    // The table holds no DEFAULT row and row 1 is "Sport", so these proposed values come from
    // neither the selection nor the table.
    EXPECT_EQ(shown, (std::vector<std::string>{"DEFAULT", "W:\\Tarn\\Import", "W:\\Tarn\\Audio", "*.wav", "50", ""}));
    ASSERT_EQ(aliases.size(), 4u);
    EXPECT_EQ(aliases[3].strAlias, "DEFAULT");
    EXPECT_EQ(aliases[3].nSpeed, 50);
    EXPECT_EQ(SelectedRows(*pTable), std::vector<int>{3}) << "only the new last row is selected";
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].size(), 4u);

    // Edit of the selected row with a speed typed as letters: the validator keeps only digits.
    pTable->selectRow(2);
    TransferEditorHooks().RunDialog = [](QDialog& editor) {
        FindControl<QLineEdit>(editor, CSynchronizeEditDlg::IDC_ALIAS)->setText("Jazz");
        auto* pSpeed = FindControl<QLineEdit>(editor, CSynchronizeEditDlg::IDC_SPEED);
        // Typed keys add to the text that is there, so the old speed has to go first. Of "7x5" the
        // validator refuses the x, which leaves 75.
        pSpeed->clear();
        TypeText(pSpeed, "7x5");
        Button(editor, "OK")->click();
        return editor.result();
    };
    FindControl<QPushButton>(*pWindow, CSynchronizeDlg::IDC_EDIT)->click();
    EXPECT_EQ(aliases[2].strAlias, "Jazz");
    EXPECT_EQ(aliases[2].strSpeed, "75");
    EXPECT_EQ(aliases[2].strSource, "/c");
    EXPECT_EQ(saved.size(), 2u);

    // A Cancel changes nothing and writes nothing.
    TransferEditorHooks().RunDialog = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    FindControl<QPushButton>(*pWindow, CSynchronizeDlg::IDC_EDIT)->click();
    EXPECT_EQ(saved.size(), 2u);

    // Row 2 is still selected after the edit and the cancel, so "Jazz" is deleted. The DEFAULT row
    // moves up from 3 to 2, and the table is saved for the third time.
    FindControl<QPushButton>(*pWindow, CSynchronizeDlg::IDC_DELETE)->click();
    ASSERT_EQ(aliases.size(), 3u);
    EXPECT_EQ(aliases[2].strAlias, "DEFAULT");
    EXPECT_EQ(saved.size(), 3u);

    pTable->selectRow(1);
    Button(*pWindow, "OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strAliasToSelect, "Sport");
}

TEST_F(TransferEditorWindowsTest, TheLastAliasCannotBeDeleted)
{
    CSynchronizeDlg dialog(device, "default");
    // The table starts empty here, so creating the dialog calls LoadSyncAliases, which adds the
    // one DEFAULT row. Loading does not count as a save, as the empty list of snapshots shows
    // below.
    ASSERT_EQ(aliases.size(), 1u) << "an empty table is loaded first";
    EXPECT_EQ(dialog.m_nSelected, 0);
    const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, {}, nullptr);
    FindControl<QPushButton>(*pWindow, CSynchronizeDlg::IDC_DELETE)->click();
    EXPECT_EQ(aliases.size(), 1u);
    EXPECT_TRUE(saved.empty());

    // Add accepted as proposed keeps the loaded DEFAULT row and adds a second one.
    TransferEditorHooks().RunDialog = [](QDialog& editor) {
        Button(editor, "OK")->click();
        return editor.result();
    };
    FindControl<QPushButton>(*pWindow, CSynchronizeDlg::IDC_ADD)->click();
    ASSERT_EQ(aliases.size(), 2u);
    EXPECT_EQ(aliases[0].strAlias, "DEFAULT");
    // Two rows may have the same alias name: Add appends and does not replace a row that matches.
    EXPECT_EQ(aliases[1].strAlias, "DEFAULT");
    EXPECT_EQ(aliases[1].strSource, "W:\\Tarn\\Import");
    EXPECT_EQ(saved.size(), 1u);

    // The alias editor counts characters, not bytes: 19 accented letters pass, 20 do not.
    std::string accented19;
    // In UTF-8 this letter takes 2 bytes, so 19 of them are 38 bytes but still 19 characters. A
    // byte count would refuse this text, while one more character of either kind must be refused.
    for (int n = 0; n < 19; ++n)
        accented19 += "\u00e9";
    const struct
    {
        std::string alias;
        std::string description;
        bool bAccepted;
    } cases[] = {
        {accented19, "", true},
        {accented19 + "e", "", false},
        {std::string(20, 'a'), "", false},
        {"News", accented19 + "\u00e9", false},
        {"News", std::string(19, 'd'), true},
    };
    for (const auto& c : cases)
    {
        CSynchronizeEditDlg editor = CSynchronizeDlg::MakeAddDialog();
        std::string message;
        editor.MessageBox = [&message](const std::string& text, const std::string&) { message = text; };
        editor.m_strAlias = c.alias;
        editor.m_strDescription = c.description;
        EXPECT_EQ(editor.OnOK(), c.bAccepted) << c.alias << "|" << c.description;
        // An accepted dialog shows no message, so the text must still be empty then. The same
        // limit and the same message hold for the alias and the description.
        EXPECT_EQ(message, c.bAccepted ? "" : "Please enter no more than 19 characters.");
    }
}

// The chooser returns a folder and a name each time, but a button uses just its own part: the two
// folder buttons take "/chosen/" and drop "pick.wav", and the pattern button takes the name and
// leaves the folders alone.
TEST_F(TransferEditorWindowsTest, BrowseButtonsFillTheirOwnBoxes)
{
    CSynchronizeEditDlg editor = CSynchronizeDlg::MakeAddDialog();
    const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(editor, {}, nullptr);
    ASSERT_NE(pWindow, nullptr);
    auto* pSource = FindControl<QLineEdit>(*pWindow, CSynchronizeEditDlg::IDC_SOURCE);
    auto* pDestination = FindControl<QLineEdit>(*pWindow, CSynchronizeEditDlg::IDC_DESTINATION);
    auto* pPattern = FindControl<QLineEdit>(*pWindow, CSynchronizeEditDlg::IDC_PATTERN);
    // Texts typed before a Browse are what it starts from, and are kept.
    FindControl<QLineEdit>(*pWindow, CSynchronizeEditDlg::IDC_ALIAS)->setText("Typed");
    pSource->setText("/typed/source/");
    pDestination->setText("/typed/destination/");
    pPattern->setText("*.mp3");
    const std::vector<std::string> audioTypes = {"wav", "mp2", "mp3", "rpl", "rot", "txt", "3gp", "AIF", "OGG", "mp1"};

    // The rows run in order on one window, and a row starts from what the row before left. The
    // pattern button therefore opens in "/chosen/", which the first row put into the source box.
    // An empty prompt or start name means that it is not checked.
    const struct
    {
        int nButton;
        std::string prompt;
        std::string startFolder;
        std::string startName;
        bool bButton4Hidden;
        std::string source, destination, pattern;
    } cases[] = {
        {CSynchronizeEditDlg::IDC_BROWSE_SOURCE, "", "/typed/source/", "", false, "/chosen/", "/typed/destination/",
         "*.mp3"},
        {CSynchronizeEditDlg::IDC_BROWSE_DESTINATION, "Please select the destination folder:", "/typed/destination/",
         "", false, "/chosen/", "/chosen/", "*.mp3"},
        {CSynchronizeEditDlg::IDC_BROWSE_PATTERN, "", "/chosen/", "*.mp3", true, "/chosen/", "/chosen/",
         "pick.wav"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nButton);
        std::vector<CHOOSER_SEEN> seen;
        // The hook is set anew in each round because the one before refers to a vector that no
        // longer exists.
        AnswerChooser(seen, "/chosen/", "pick.wav");
        FindControl<QPushButton>(*pWindow, c.nButton)->click();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].settingsName, "SynchronizeEditDestDlg");
        EXPECT_EQ(seen[0].helpTopic, "SynchronizeEditDestDlg");
        EXPECT_EQ(seen[0].nMaxNameLength, 50);
        EXPECT_EQ(seen[0].extensions, audioTypes);
        if (!c.prompt.empty())
        {
            EXPECT_EQ(seen[0].prompt, c.prompt);
        }
        EXPECT_EQ(seen[0].folder, c.startFolder);
        if (!c.startName.empty())
        {
            EXPECT_EQ(seen[0].name, c.startName);
        }
        // Comparing two truth values checks both directions: button 4 has to be hidden for the
        // pattern and has to be there for the folders.
        EXPECT_EQ(seen[0].nButton4Code == CFileSelectDlg::kCmdNone, c.bButton4Hidden);
        EXPECT_EQ(pSource->text().toStdString(), c.source);
        EXPECT_EQ(pDestination->text().toStdString(), c.destination);
        EXPECT_EQ(pPattern->text().toStdString(), c.pattern);
    }

    // A cancelled Browse changes nothing; OK keeps every box.
    std::vector<CHOOSER_SEEN> seen;
    AnswerChooser(seen, "", "");
    FindControl<QPushButton>(*pWindow, CSynchronizeEditDlg::IDC_BROWSE_SOURCE)->click();
    EXPECT_EQ(pSource->text(), "/chosen/");
    // OK moves the boxes into the dialog object. The checks below read that object and not the
    // window, so they cover this step too.
    Button(*pWindow, "OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(editor.m_strAlias, "Typed");
    EXPECT_EQ(editor.m_strSource, "/chosen/");
    EXPECT_EQ(editor.m_strPattern, "pick.wav");
}

TEST_F(TransferEditorWindowsTest, LocalFileButtonsChooseAFileAndDropTheLogon)
{
    CCommandFileTransferDlg dialog(&ini, {"/local/in/a.wav", "su", "sp"}, {"ftp://h/out/b.wav", "du", "dp"},
                                   CCommandFileTransfer::kCopy);
    const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, {}, nullptr);
    ASSERT_NE(pWindow, nullptr);

    // The source starts at its own folder and name; OK takes folder + name and clears the logon.
    std::vector<CHOOSER_SEEN> seen;
    AnswerChooser(seen, "/picked/", "c.wav");
    FindControl<QPushButton>(*pWindow, CCommandFileTransferDlg::IDC_SOURCE_LOCAL)->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].settingsName, "CommandFileTransferDlg");
    EXPECT_EQ(seen[0].helpTopic, "CommandFileTransferDlg");
    EXPECT_EQ(seen[0].prompt, "Please select the file you wish to transfer:");
    EXPECT_EQ(seen[0].nMaxNameLength, 256);
    EXPECT_TRUE(seen[0].extensions.empty()) << "every file is listed";
    EXPECT_EQ(seen[0].folder, "/local/in/");
    EXPECT_EQ(seen[0].name, "a.wav");
    EXPECT_EQ(FindControl<QLineEdit>(*pWindow, CCommandFileTransferDlg::IDC_SOURCE)->text(), "/picked/c.wav");
    // The logon is dropped as soon as a local file is chosen, before OK on the editor: the user
    // and password belonged to the path that was replaced.
    EXPECT_EQ(dialog.m_source.strUser, "");
    EXPECT_EQ(dialog.m_source.strPassword, "");

    // An FTP destination gives the chooser no start; a Cancel keeps the FTP path and its logon.
    seen.clear();
    // seen was cleared first, so the size of 1 below proves that the chooser was opened for the
    // FTP path as well.
    AnswerChooser(seen, "", "");
    FindControl<QPushButton>(*pWindow, CCommandFileTransferDlg::IDC_DESTINATION_LOCAL)->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "");
    EXPECT_EQ(seen[0].folder.find("ftp"), std::string::npos);
    EXPECT_EQ(dialog.m_destination.strPath, "ftp://h/out/b.wav");
    EXPECT_EQ(dialog.m_destination.strUser, "du");

    // A folder without a final separator still gets one before the name.
    AnswerChooser(seen, "/store", "d.wav");
    FindControl<QPushButton>(*pWindow, CCommandFileTransferDlg::IDC_DESTINATION_LOCAL)->click();
    EXPECT_EQ(FindControl<QLineEdit>(*pWindow, CCommandFileTransferDlg::IDC_DESTINATION)->text(), "/store/d.wav");
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_destination.strPath, "/store/d.wav");
    EXPECT_EQ(dialog.m_destination.strUser, "");
    EXPECT_EQ(dialog.m_destination.strPassword, "");
    EXPECT_EQ(dialog.m_source.strPath, "/picked/c.wav");
}

// Widths depend on the fonts of the machine, so the long path is checked by its beginning, its
// ending and its width, and not by its exact text.
TEST_F(TransferEditorWindowsTest, LongCellTextsEndInDots)
{
    const QFontMetrics metrics(QFont("Sans", 9));
    const QString path = "W:\\Tarn\\A very long folder name\\that goes on\\and on\\past the column's edge\\Import";
    const QString shown = ElideSyncCellText(path, metrics, 200);
    EXPECT_TRUE(shown.endsWith("..."));
    EXPECT_TRUE(shown.startsWith("W:\\Tarn"));
    // The text has to leave 4 pixels of the column free, so it must stay below 196 in a column of
    // 200.
    EXPECT_LT(metrics.horizontalAdvance(shown), 200 - 4);
    EXPECT_EQ(ElideSyncCellText("*.wav", metrics, 80), "*.wav");
    // Not even one W with its dots fits into 6 pixels. The first character is kept all the same,
    // so a cell that has text does not shrink to bare dots.
    EXPECT_EQ(ElideSyncCellText("WWWWWWWW", metrics, 6), "W...") << "at least the first character stays";
}

TEST_F(TransferEditorWindowsTest, FileTransferEditorTakesAnFtpPathWithItsLogon)
{
    // One stored entry is made of three keys with the same number: path, user and password. The
    // next free number is 2, where the path typed below is stored.
    ini.PutString("FTP Path List", "Path1", "ftp://one/in");
    ini.PutString("FTP Path List", "Un1", "u1");
    ini.PutString("FTP Path List", "Pw1", "p1");
    CCommandFileTransferDlg dialog(&ini, {"/local/a.wav", "", ""}, {"/x", "", ""}, CCommandFileTransfer::kMove);
    const std::unique_ptr<QDialog> pWindow = MakeDeviceCommandEditorWindow(dialog, {}, nullptr);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->windowTitle(), "File Transfer");
    EXPECT_TRUE(FindControl<QLineEdit>(*pWindow, CCommandFileTransferDlg::IDC_SOURCE)->isReadOnly());

    // The FTP dialog: the first path is highlighted, the password hidden; a path typed by hand
    // leaves the list and is stored as a URL.
    TransferEditorHooks().RunDialog = [](QDialog& ftp) {
        auto* pList = FindControl<QListWidget>(ftp, CCommandFileTransferFTPPathDlg::IDC_LIST);
        EXPECT_EQ(pList->currentRow(), 0);
        auto* pPassword = FindControl<QLineEdit>(ftp, CCommandFileTransferFTPPathDlg::IDC_PASSWORD);
        EXPECT_EQ(pPassword->echoMode(), QLineEdit::Password);
        auto* pPath = FindControl<QLineEdit>(ftp, CCommandFileTransferFTPPathDlg::IDC_PATH);
        TypeText(pPath, "/two/out");
        // Typing changes the path itself, so it no longer stands for the highlighted entry and the
        // list gives up its selection. setText would not show this if the list listens for edits
        // by the user.
        EXPECT_EQ(pList->currentRow(), -1);
        FindControl<QLineEdit>(ftp, CCommandFileTransferFTPPathDlg::IDC_USER)->setText("u2");
        pPassword->setText("p2");
        Button(ftp, "&OK")->click();
        return ftp.result();
    };
    FindControl<QPushButton>(*pWindow, CCommandFileTransferDlg::IDC_SOURCE_FTP)->click();
    EXPECT_EQ(FindControl<QLineEdit>(*pWindow, CCommandFileTransferDlg::IDC_SOURCE)->text(), "ftp://two/out");
    EXPECT_EQ(ini.GetString("FTP Path List", "Path2", "", false), "ftp://two/out");
    EXPECT_EQ(ini.GetString("FTP Path List", "Pw2", "", false), "p2");

    // The destination takes a predefined path with its logon.
    TransferEditorHooks().RunDialog = [](QDialog& ftp) {
        auto* pList = FindControl<QListWidget>(ftp, CCommandFileTransferFTPPathDlg::IDC_LIST);
        // Sent by hand in place of a mouse click on the first entry. Its handling has to bring in
        // the stored user and password along with the path, as the destination checks at the end
        // show.
        emit pList->itemClicked(pList->item(0));
        Button(ftp, "&OK")->click();
        return ftp.result();
    };
    FindControl<QPushButton>(*pWindow, CCommandFileTransferDlg::IDC_DESTINATION_FTP)->click();
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_source.strPath, "ftp://two/out");
    EXPECT_EQ(dialog.m_source.strUser, "u2");
    EXPECT_EQ(dialog.m_source.strPassword, "p2");
    EXPECT_EQ(dialog.m_destination.strPath, "ftp://one/in");
    EXPECT_EQ(dialog.m_destination.strUser, "u1");
    // The operation given to the dialog comes back unchanged, as nothing in this test touches it.
    EXPECT_EQ(dialog.m_nOperation, CCommandFileTransfer::kMove);
}

} // namespace
