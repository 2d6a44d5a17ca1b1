// The media log of the running program, opened from its Programs menu: its commands reach the
// dialogs and windows of the rest of the program.
#include "ProgramFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/frame/CDocument.h"
#include "shell/frame/CView.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "audio/CAudioFileHeader.h"
#include "core/FileAttributes.h"
#include "library/RotationMaintenance.h"
#include "library/ui/CCheckRotationsDlg.h"
#include "library/ui/CDBCaptureAliasSelectDlg.h"
#include "library/ui/CDeleteDlg.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"
#include "library/ui/CWaveLogView.h"
#include "library/WaveLogClipboard.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "news/filelog/ui/FileLogDialogs.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "peers/NewsServicePeer.h"
#include "ui/dialogs/CCreateCustomFolderDlg.h"
#include "ui/controls/CDateEdit.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/dialogs/CSelectFolderDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::HasSubstr;

namespace
{

class MediaLogProgramTest : public ProgramFixture
{
protected:
    MediaLogProgramTest() { PutUserSetting("CommonAudioLog", "CurrentDir", Home("Audio/")); }

    // The media log from the Programs menu, once it shows its folder.
    CWaveLogView* OpenMediaLog()
    {
        if (!RunMenuCommand(ID_MEDIA_LOG) || !theApp.m_pMediaLogTemplate)
            return nullptr;
        const auto frames = theApp.m_pMediaLogTemplate->GetFrames();
        auto* pView = frames.size() == 1 ? qobject_cast<CWaveLogView*>(frames.front()->widget()) : nullptr;
        if (pView)
        {
            EXPECT_TRUE(WaitForFolder(*pView));
        }
        return pView;
    }
    bool WaitForFolder(const CWaveLogView& view)
    {
        // The window's timer starts the refresh; its worker thread ends it, on the machine's time:
        // on a busy machine the program's ten seconds can pass before the worker is done, so it is
        // then given up to a minute of the machine's time, the program's clock standing still.
        const auto listed = [&view] { return !view.IsRefreshing(); };
        if (AdvanceUntil(listed, 10000))
            return true;
        QDeadlineTimer limit(60000);
        while (!listed() && !limit.hasExpired())
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return listed();
    }
    // Select (Ctrl+L): the custom folder of that name chosen, once the new folder is listed.
    bool SelectCustomFolder(CWaveLogView& view, const std::string& alias)
    {
        return ChooseCustomFolder(view, alias) && WaitForFolder(view);
    }
    // Select (Ctrl+L): the custom folder of that name chosen, its listing not yet in.
    bool ChooseCustomFolder(CWaveLogView& view, const std::string& alias)
    {
        const auto pSelectShown = WhenModal<CSelectFolderDlg>([alias](CSelectFolderDlg& select) {
            const auto items = select.m_pList->findItems(QString::fromStdString(alias), Qt::MatchExactly);
            if (items.isEmpty())
                return select.reject();
            select.m_pList->setCurrentItem(items.front());
            select.OnOK();
        });
        return Press(view.GetFrame(), QKeySequence("Ctrl+L")) && *pSelectShown;
    }
    static std::vector<std::string> Names(const CWaveLogView& view)
    {
        std::vector<std::string> names;
        for (int nRow = 0; nRow < view.GetIndex()->GetCount(); ++nRow)
            names.push_back(view.GetIndex()->GetAt(nRow)->strFileName);
        return names;
    }
    // The row of the file, selected as a click selects it; -1 when the list does not show it.
    static int SelectFile(CWaveLogView& view, const std::string& name)
    {
        const std::vector<std::string> names = Names(view);
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end())
            return -1;
        const int nRow = static_cast<int>(it - names.begin());
        view.GetList()->DeselectAll();
        view.GetList()->SelectRow(nRow, true);
        return nRow;
    }
    static void DoubleClickRow(CWaveLogView& view, int nRow)
    {
        CWaveLogList* pList = view.GetList();
        const QPoint at = pList->visualRect(pList->model()->index(nRow, 0)).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, pList->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pList->viewport(), &click);
        QCoreApplication::processEvents();
    }
    // The window's menu or toolbar item of the command.
    static QAction* Command(const CWaveLogView& view, int nId)
    {
        for (QAction* pAction : view.findChildren<QAction*>())
            if (pAction->data().toInt() == nId)
                return pAction;
        return nullptr;
    }
    template <class Widget>
    static Widget* ChildWithText(const QWidget& parent, const QString& text)
    {
        for (Widget* pChild : parent.findChildren<Widget*>())
            if (pChild->text() == text)
                return pChild;
        return nullptr;
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.find('\r')));
        return lines;
    }
    // Sets metadata fields of a cut as its file carries them.
    static void WriteCutInfo(const std::string& path, const std::function<void(CAudioFileHeader&)>& change)
    {
        const AUDIO_METADATA_SETTINGS settings;
        CAudioFileHeader header;
        header.Read(path, settings);
        change(header);
        ASSERT_TRUE(header.Write(path, false, settings));
    }
    // The template's windows whose captions name the file.
    static std::vector<CPersisIniMDIChildWnd*> FramesShowing(CMultiDocTemplate* pTemplate, const std::string& name)
    {
        std::vector<CPersisIniMDIChildWnd*> showing;
        for (CPersisIniMDIChildWnd* pFrame : pTemplate ? pTemplate->GetFrames() : std::vector<CPersisIniMDIChildWnd*>{})
            if (pFrame->windowTitle().toStdString().find(name) != std::string::npos)
                showing.push_back(pFrame);
        return showing;
    }
};

} // namespace

// Ctrl+S: the capture destination, then the story header, whose answers go with the cut into the
// capture system's in-path.
TEST_F(MediaLogProgramTest, SendOpensTheStoryHeaderAndDropsTheCutWithItsWorkFiles)
{
    MakeCut("Audio/NEWS1.wav", 500, 100);
    std::filesystem::create_directories(Home("dbcapture"));
    std::ofstream(Home("dbcapture/DBFolder.dat"), std::ios::binary) << "Site A;News;X\r\n";
    std::ofstream(Home("System/System.ini"), std::ios::binary | std::ios::app)
        << "[Station]\r\nSite Name=KXYZ Newsroom\r\nSite Number=12\r\n";
    // The media log's own setting leaves the archive copy out; the header dialog starts with it.
    PutUserSetting("Web", "Archive To Filelog", "No");
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_GE(SelectFile(*pView, "NEWS1.wav"), 0);

    const auto pAliasChosen =
        WhenModal<CDBCaptureAliasSelectDlg>([](CDBCaptureAliasSelectDlg& alias) { alias.OnOK(); });
    bool bArchiveOffered = true;
    const auto pHeaderShown = WhenModal<CTextFileHeaderDlg>([&bArchiveOffered](CTextFileHeaderDlg& header) {
        bArchiveOffered = header.ArchiveBox()->isChecked();
        header.SlugEdit()->setText("Fire on Main");
        if (header.OnOK())
            header.accept();
        else
            header.reject();
    });
    ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence("Ctrl+S")));
    EXPECT_TRUE(*pAliasChosen);
    ASSERT_TRUE(*pHeaderShown) << "Send opened no story header";
    EXPECT_FALSE(bArchiveOffered);

    const std::string base = Home("dbcapture/In/Fire_on_Main");
    EXPECT_EQ(Read(base + ".wav"), Read(Home("Audio/NEWS1.wav")));
    const std::vector<std::string> record = Lines(Read(base + ".dat"));
    ASSERT_GE(record.size(), 14u);
    EXPECT_EQ(record[0], "KXYZ Newsroom");
    EXPECT_EQ(record[2], "Fire on Main");
    EXPECT_EQ(record[4], "News");
    EXPECT_EQ(record[5], "Site A");
    EXPECT_EQ(record[10], "12");
    EXPECT_EQ(record[13], "Add");
    // The story names its audio by the path as the station's folders are written.
    const std::vector<std::string> story = Lines(Read(base + ".txt"));
    ASSERT_FALSE(story.empty());
    EXPECT_EQ(story.back(), "[" + base + ".wav]");
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Ctrl+D: "Choose method", then the file to write.
TEST_F(MediaLogProgramTest, DupOffersItsChoiceOfMethodAndCopiesTheCut)
{
    MakeCut("Audio/NEWS1.wav", 500, 100);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_GE(SelectFile(*pView, "NEWS1.wav"), 0);

    const auto pMethodChosen = WhenModal<CDupChoiceDlg>([](CDupChoiceDlg& choice) { choice.m_pCopy->click(); });
    const std::string copy = Home("Audio/COPY.wav");
    const auto pFileChosen = WhenModal<CQVFileDialog>([copy](CQVFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(copy));
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence("Ctrl+D")));
    ASSERT_TRUE(*pMethodChosen) << "Dup offered no choice of method";
    EXPECT_TRUE(*pFileChosen);
    EXPECT_EQ(Read(copy), Read(Home("Audio/NEWS1.wav")));
    EXPECT_TRUE(std::filesystem::exists(Home("Audio/NEWS1.wav"))) << "a copy keeps its source";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A rotation list opens as text: a double click in a notepad (the one that already shows it comes
// forward), Edit Sound (F6) through the file log.
TEST_F(MediaLogProgramTest, ARotationListOpensInANotepadFromADoubleClickAndInTheFileLogFromEditSound)
{
    const std::string cut = MakeCut("Audio/SPOT1.wav", 500, 100);
    std::ofstream(Home("Audio/PROMOS.rpl"), std::ios::binary) << "[" << cut << "]\r\n";
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    const int nRow = SelectFile(*pView, "PROMOS.rpl");
    ASSERT_GE(nRow, 0);

    DoubleClickRow(*pView, nRow);
    const auto notepads = FramesShowing(theApp.m_pNotepadTemplate, "PROMOS.rpl");
    ASSERT_EQ(notepads.size(), 1u) << "no notepad for the rotation list";
    notepads.front()->showMinimized();
    DoubleClickRow(*pView, nRow);
    EXPECT_EQ(FramesShowing(theApp.m_pNotepadTemplate, "PROMOS.rpl"), notepads) << "the list opened twice";
    EXPECT_FALSE(notepads.front()->isMinimized());

    ASSERT_EQ(theApp.m_pFileLogTemplate->GetFrames().size(), 0u);
    ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence(Qt::Key_F6)));
    EXPECT_EQ(theApp.m_pFileLogTemplate->GetFrames().size(), 1u) << "no file log window opened";
    EXPECT_EQ(FramesShowing(theApp.m_pFileLogNotepadTemplate, "PROMOS.rpl").size(), 1u)
        << "the file log did not open the list";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A rotation list of the same name in another folder is another list: it opens a notepad of its
// own, never bringing forward the one of the first folder.
TEST_F(MediaLogProgramTest, ARotationListOfTheSameNameInAnotherFolderOpensItsOwnNotepad)
{
    const std::string cut = MakeCut("Audio/SPOT1.wav", 500, 100);
    std::ofstream(Home("Audio/PROMOS.rpl"), std::ios::binary) << "[" << cut << "]\r\n";
    std::filesystem::create_directories(Home("Other"));
    const std::string other = Home("Other/PROMOS.rpl");
    std::ofstream(other, std::ios::binary) << "[" << cut << "]\r\n[" << cut << "]\r\n";
    std::ofstream(Home("System/CusDir32.dat"), std::ios::binary) << "Other;" << Home("Other/") << "\n";
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    int nRow = SelectFile(*pView, "PROMOS.rpl");
    ASSERT_GE(nRow, 0);
    DoubleClickRow(*pView, nRow);
    ASSERT_EQ(FramesShowing(theApp.m_pNotepadTemplate, "PROMOS.rpl").size(), 1u);

    ASSERT_TRUE(SelectCustomFolder(*pView, "Other"));
    nRow = SelectFile(*pView, "PROMOS.rpl");
    ASSERT_GE(nRow, 0);
    DoubleClickRow(*pView, nRow);
    const auto notepads = FramesShowing(theApp.m_pNotepadTemplate, "PROMOS.rpl");
    ASSERT_EQ(notepads.size(), 2u) << "the list of the first folder came forward in place of this one";
    std::vector<std::string> paths;
    for (CPersisIniMDIChildWnd* pFrame : notepads)
        paths.push_back(ViewOfFrame(pFrame)->GetDocument()->GetPathName());
    EXPECT_THAT(paths, ::testing::UnorderedElementsAre(Home("Audio/PROMOS.rpl"), other));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The file commands wait for a selected file, and a user whose settings lock deleting out cannot
// delete, by menu or key.
TEST_F(MediaLogProgramTest, TheFileCommandsWaitForASelectionAndDeleteObeysTheUsersLockDown)
{
    std::filesystem::create_directories(Home("Empty"));
    PutUserSetting("CommonAudioLog", "CurrentDir", Home("Empty/"));
    PutUserSetting("Fennimar32 - Vorlund32", "Allow Audiolog Delete", "0");
    // A folder of its own: the demo's cuts are in Audio.
    MakeCut("News/NEWS1.wav", 500, 100);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(Names(*pView).empty());

    const struct
    {
        int nId;
        const char* name;
        bool bWithSelection;
    } commands[] = {
        {CWaveLogView::ID_DELETE, "Delete", false},
        {CWaveLogView::ID_EDIT_INFORMATION, "Edit Information", true},
        {CWaveLogView::ID_DUP, "Dup", true},
        {CWaveLogView::ID_LOCK, "Lock", true},
        {CWaveLogView::ID_EDIT_SOUND, "Edit Sound", true},
    };
    Advance(100);
    for (const auto& command : commands)
    {
        QAction* pAction = Command(*pView, command.nId);
        ASSERT_NE(pAction, nullptr) << command.name;
        EXPECT_FALSE(pAction->isEnabled()) << command.name << " without a selection";
    }

    pView->SelectFolder(Home("News/"));
    ASSERT_TRUE(WaitForFolder(*pView));
    ASSERT_EQ(Names(*pView), std::vector<std::string>{"NEWS1.wav"});
    Advance(100);
    for (const auto& command : commands)
        EXPECT_EQ(Command(*pView, command.nId)->isEnabled(), command.bWithSelection) << command.name;
    EXPECT_FALSE(Press(pView->GetFrame(), QKeySequence(Qt::Key_Delete)));
    pView->OnCommand(CWaveLogView::ID_DELETE);
    EXPECT_TRUE(std::filesystem::exists(Home("News/NEWS1.wav")));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Select (Ctrl+L) a folder that lists nothing: the cut selected in the folder before is no longer
// shown, so no command acts on it, by key or menu.
TEST_F(MediaLogProgramTest, AFolderThatListsNothingLeavesNoCutOfTheFolderBeforeToActOn)
{
    const std::string cut = MakeCut("Audio/NEWS1.wav", 500, 100);
    const std::string empty = Home("Empty/");
    std::filesystem::create_directories(empty);
    std::ofstream(Home("System/CusDir32.dat"), std::ios::binary) << "Empty;" << empty << "\n";
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_GE(SelectFile(*pView, "NEWS1.wav"), 0);
    Advance(100);
    ASSERT_TRUE(Command(*pView, CWaveLogView::ID_LOCK)->isEnabled());
    ASSERT_TRUE(Command(*pView, CWaveLogView::ID_INDEX_FILE)->isEnabled());

    ASSERT_TRUE(SelectCustomFolder(*pView, "Empty"));
    ASSERT_EQ(pView->m_strCurrentFolder, empty);
    ASSERT_TRUE(Names(*pView).empty());
    Advance(100);

    for (const int nId : {CWaveLogView::ID_DUP, CWaveLogView::ID_LOCK, CWaveLogView::ID_EDIT_INFORMATION,
                          CWaveLogView::ID_LOG_IT, CWaveLogView::ID_STRETCH_SQUEEZE, CWaveLogView::ID_EDIT_SOUND,
                          CWaveLogView::ID_PREVIEW, CWaveLogView::ID_INDEX_FILE})
        EXPECT_FALSE(Command(*pView, nId)->isEnabled()) << "command " << nId << " with nothing shown";
    EXPECT_FALSE(Press(pView->GetFrame(), QKeySequence("Ctrl+O")));
    EXPECT_FALSE(Press(pView->GetFrame(), QKeySequence("Ctrl+D")));
    // Reached by another way than its disabled item, a command still finds nothing to act on.
    pView->OnCommand(CWaveLogView::ID_LOCK);
    EXPECT_FALSE(IsReadOnlyFile(cut)) << "Lock acted on the cut of the folder before";
    pView->OnCommand(CWaveLogView::ID_INDEX_FILE);
    EXPECT_EQ(theApp.m_pIngestProgressDlg, nullptr) << "Index File started a job on the cut of the folder before";
    EXPECT_TRUE(std::filesystem::exists(cut));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Between the choice of a folder and its listing the rows are still the old folder's: a command
// in that time acts on neither the old cut nor a cut of the same name in the new folder.
TEST_F(MediaLogProgramTest, ACommandBeforeTheNewFoldersListingActsOnNoCut)
{
    const std::string cut = MakeCut("Audio/NEWS1.wav", 500, 100);
    const std::string twin = MakeCut("Other/NEWS1.wav", 500, 100);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_GE(SelectFile(*pView, "NEWS1.wav"), 0);
    Advance(100);
    ASSERT_TRUE(Command(*pView, CWaveLogView::ID_LOCK)->isEnabled());

    pView->SelectFolder(Home("Other/"));
    pView->UpdateCommands(); // the window's next update, before the listing is in
    for (const int nId : {CWaveLogView::ID_DUP, CWaveLogView::ID_LOCK, CWaveLogView::ID_EDIT_INFORMATION,
                          CWaveLogView::ID_LOG_IT, CWaveLogView::ID_INDEX_FILE})
        EXPECT_FALSE(Command(*pView, nId)->isEnabled()) << "command " << nId << " before the listing";
    pView->OnCommand(CWaveLogView::ID_LOCK);
    EXPECT_FALSE(IsReadOnlyFile(twin)) << "Lock acted on a cut the list does not show";
    EXPECT_FALSE(IsReadOnlyFile(cut));

    // Once listed, the new folder's cut is the one acted on.
    ASSERT_TRUE(WaitForFolder(*pView));
    ASSERT_EQ(pView->m_strCurrentFolder, Home("Other/"));
    ASSERT_GE(SelectFile(*pView, "NEWS1.wav"), 0);
    Advance(100);
    EXPECT_TRUE(Command(*pView, CWaveLogView::ID_LOCK)->isEnabled());
}

// The same as a user meets it: Select (Ctrl+L) chooses the other folder, and the keys of Lock (Ctrl+O)
// and Delete come before the folder's listing is in. Neither locks nor deletes the cut selected in the
// folder before nor the cut of the same name in the new one.
TEST_F(MediaLogProgramTest, TheKeyOfACommandBeforeTheNewFoldersListingActsOnNoCut)
{
    const std::string cut = MakeCut("Audio/NEWS1.wav", 500, 100);
    const std::string twin = MakeCut("Other/NEWS1.wav", 500, 100);
    std::ofstream(Home("System/CusDir32.dat"), std::ios::binary) << "Other;" << Home("Other/") << "\n";
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes(true);
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_GE(SelectFile(*pView, "NEWS1.wav"), 0);
    Advance(100);
    ASSERT_TRUE(Command(*pView, CWaveLogView::ID_LOCK)->isEnabled());

    ASSERT_TRUE(ChooseCustomFolder(*pView, "Other"));
    ASSERT_TRUE(pView->IsRefreshing()) << "the listing was in before the key";
    Press(pView->GetFrame(), QKeySequence("Ctrl+O"));
    EXPECT_FALSE(IsReadOnlyFile(twin)) << "Lock acted on a cut the list does not show";
    EXPECT_FALSE(IsReadOnlyFile(cut)) << "Lock acted on the cut of the folder before";
    // Del acts on the selected rows: they still name the old folder's cut, in the new folder.
    Press(pView->GetFrame(), QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(std::filesystem::exists(twin)) << "Delete took a cut the list does not show";
    EXPECT_TRUE(std::filesystem::exists(cut)) << "Delete took the cut of the folder before";
    EXPECT_TRUE(messages.empty()) << messages.front();

    ASSERT_TRUE(WaitForFolder(*pView));
    ASSERT_GE(SelectFile(*pView, "NEWS1.wav"), 0);
    Advance(100);
    ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence("Ctrl+O")));
    EXPECT_TRUE(IsReadOnlyFile(twin)) << "once listed, the new folder's cut is the one locked";
    EXPECT_FALSE(IsReadOnlyFile(cut));
    EXPECT_EQ(messages.size(), 1u);
}

// A press on the list between the choice of a folder and its listing starts no drag onto a deck
// and leaves no cut the list copied before on the clipboard for a deck to load; what another
// program copied stays.
TEST_F(MediaLogProgramTest, APressBeforeTheNewFoldersListingDragsNoCut)
{
    MakeCut("Audio/NEWS1.wav", 500, 100);
    MakeCut("Other/NEWS1.wav", 500, 100);
    std::ofstream(Home("System/CusDir32.dat"), std::ios::binary) << "Other;" << Home("Other/") << "\n";
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    theApp.m_bAllowDragDropToAutomationDecks = true;
    theApp.m_bUseNewPlaylistFileFormat = true; // the fixture home's paths are longer than the old format holds
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    const int nRow = SelectFile(*pView, "NEWS1.wav");
    ASSERT_GE(nRow, 0);
    CWaveLogList* pList = pView->GetList();
    QClipboard* pClipboard = QGuiApplication::clipboard();
    auto mediaLogBlock = [pClipboard] {
        const QMimeData* pData = pClipboard->mimeData();
        return pData ? pData->data(WaveLogClipboard::kMimeType) : QByteArray();
    };
    // Presses on the list's row while the new folder is not yet listed, and lets go away from
    // every window; false when the listing was in before the press.
    auto pressBeforeTheListing = [&](const char* pszFolder) {
        if (!ChooseCustomFolder(*pView, pszFolder) || !pView->IsRefreshing())
            return false;
        const QPoint at = pList->visualRect(pList->model()->index(nRow, 0)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, pList->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pList->viewport(), &press);
        EXPECT_FALSE(theApp.m_bMediaLogDragInProgress) << "a drag began with no listed cut";
        const QPoint away(-5000, -5000);
        QMouseEvent release(QEvent::MouseButtonRelease, pList->viewport()->mapFromGlobal(away), away, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pList->viewport(), &release);
        return WaitForFolder(*pView);
    };

    // Copy (Ctrl+C) leaves the cut's block on the clipboard.
    Advance(100);
    ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence("Ctrl+C")));
    ASSERT_FALSE(mediaLogBlock().isEmpty());
    ASSERT_TRUE(pressBeforeTheListing("Other"));
    EXPECT_TRUE(mediaLogBlock().isEmpty()) << "the cut copied before stayed for a deck to load";

    pClipboard->setText("Traffic: call the Acme rep");
    ASSERT_TRUE(pressBeforeTheListing("Other"));
    EXPECT_EQ(pClipboard->text().toStdString(), "Traffic: call the Acme rep") << "another program's copy was taken";
}

// A station without a custom folder list yet: Select's "Create Custom Folder" starts it, and the
// new folder can be chosen at once.
TEST_F(MediaLogProgramTest, AStationsFirstCustomFolderIsMadeFromTheMediaLogsSelect)
{
    const std::string list = Home("System/CusDir32.dat");
    std::filesystem::remove(list);
    MakeCut("Promos/SPOT1.wav", 500, 100);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);

    const std::string folder = Home("Promos/");
    bool bListed = false;
    const auto pSelectShown = WhenModal<CSelectFolderDlg>([this, folder, &bListed](CSelectFolderDlg& select) {
        WhenModal<CCreateCustomFolderDlg>([folder](CCreateCustomFolderDlg& create) {
            create.m_pAlias->setText("Promos");
            create.m_pPath->setText(QString::fromStdString(folder));
            create.OnOK();
            if (create.isVisible())
                create.reject();
        });
        ChildWithText<QPushButton>(select, "Create Custom &Folder")->click();
        const auto items = select.m_pList->findItems("Promos", Qt::MatchExactly);
        bListed = !items.isEmpty();
        if (!bListed)
            return select.reject();
        select.m_pList->setCurrentItem(items.front());
        select.OnOK();
    });
    ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence("Ctrl+L")));
    ASSERT_TRUE(*pSelectShown);
    EXPECT_TRUE(bListed) << "the new custom folder is not offered";
    EXPECT_EQ(Read(list), "Promos;" + folder + "\n");
    EXPECT_EQ(pView->m_strCurrentFolder, folder);
    ASSERT_TRUE(WaitForFolder(*pView));
    EXPECT_EQ(Names(*pView), std::vector<std::string>{"SPOT1.wav"});
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Edit Information (F4) opens the metadata editor, whose URL button asks for a link and puts it
// into Tag 1.
TEST_F(MediaLogProgramTest, TheMetadataEditorsUrlButtonPutsALinkIntoTag1)
{
    const std::string cut = MakeCut("Audio/NEWS1.wav", 500, 100);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_GE(SelectFile(*pView, "NEWS1.wav"), 0);

    std::string tag;
    const auto pEditorShown = WhenModal<CWavelogEditorDlg>([this, &tag](CWavelogEditorDlg& editor) {
        WhenModal<CNotePadHyperLinkInfoDlg>([](CNotePadHyperLinkInfoDlg& link) {
            link.m_pLinkText->setText("Fire");
            link.m_pUrl->setText("http:\\\\news\\fire.htm");
            if (link.OnOK())
                link.accept();
            else
                link.reject();
        });
        ChildWithText<QPushButton>(editor, "URL")->click();
        tag = editor.Tag1Edit()->toPlainText().toStdString();
        editor.OnSave();
    });
    ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence(Qt::Key_F4)));
    ASSERT_TRUE(*pEditorShown);
    const std::string link = "<a href=\"http://news/fire.htm\">Fire</a>";
    EXPECT_EQ(tag, link);
    CAudioFileHeader header;
    header.Read(cut, AUDIO_METADATA_SETTINGS());
    EXPECT_EQ(header.Tag1, link);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The ingest keeps a placeholder's Id and Abstract in the file's header as the newsroom wrote them
// (XML text), and its Tag1; saving the file's metadata publishes them to the news service unchanged.
TEST_F(MediaLogProgramTest, SavingInTheMetadataEditorPublishesTheNewsroomsOwnTextsToTheNewsServiceUnchanged)
{
    std::filesystem::create_directories(Home("peer"));
    NewsServicePeer peer(Home("peer"), R"({"Login": {"result": "h"}, "putObject": {"result": 0}})");
    ASSERT_TRUE(peer.IsRunning());
    PutUserSetting("MOS", "Provider", "NewsMaker");
    PutUserSetting("NewsMaker", "Server", peer.Endpoint());
    // An ingested video, whose metadata lives in its sidecar.
    const std::string cut = Home("Audio/FIRE7.mpg");
    std::ofstream(cut, std::ios::binary) << std::string(4096, 'v');
    WriteCutInfo(cut, [](CAudioFileHeader& header) {
        header.NewsMakerFileID = "fire&amp;7";
        header.Description = "Fire &amp; Ice";
        header.Tag1 = "see ]]> here";
        header.NewsMakerStatus = "READY";
    });
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_GE(SelectFile(*pView, "FIRE7.mpg"), 0) << ::testing::PrintToString(Names(*pView));

    const auto pEditorShown = WhenModal<CWavelogEditorDlg>([](CWavelogEditorDlg& editor) { editor.OnSave(); });
    ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence(Qt::Key_F4)));
    ASSERT_TRUE(*pEditorShown);
    std::string object;
    for (int n = 1; n <= peer.RequestCount(); ++n)
        if (peer.Request(n).action.find("#putObject") != std::string::npos)
            object = peer.Request(n).args;
    ASSERT_FALSE(object.empty()) << "the save publishes the file's status";
    EXPECT_THAT(object, HasSubstr("<id>fire&amp;7</id>"));
    EXPECT_THAT(object, HasSubstr(R"("ObjectID":"fire&7")")) << "the SOAP layer escapes the ID itself, once";
    EXPECT_THAT(object, HasSubstr("<slug>Fire &amp; Ice</slug>"));
    EXPECT_THAT(object, HasSubstr("<description><![CDATA[see ]]]]><![CDATA[> here]]></description>"))
        << "a \"]]>\" in Tag1 does not end the section";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Check Rotations looks each entry up as the automation plays it: an entry that is itself a
// rotation stands for the cut it would play, whose stop date is reported.
TEST_F(MediaLogProgramTest, CheckRotationsFollowsANestedRotationToTheCutItWouldPlay)
{
    const std::string cut = MakeCut("Audio/OLD.wav", 500, 100);
    WriteCutInfo(cut, [](CAudioFileHeader& header) {
        header.Description = "Old promo";
        header.StartDate = "01/01/2026 00:00:00";
        header.StopDate = "03/12/2026 23:59:59";
    });
    const std::string inner = Home("Audio/INNER.rpl");
    std::ofstream(inner, std::ios::binary) << "[" << cut << "]\r\n";
    std::ofstream(Home("Audio/OUTER.rpl"), std::ios::binary) << "[" << inner << "]\r\n";
    std::filesystem::create_directories(Home("Logs"));
    PutUserSetting("Automation", "Logs Path", Home("Logs/"));
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    ASSERT_GE(SelectFile(*pView, "OUTER.rpl"), 0);

    // Cuts that stop within the week before 16 March; only the selected list.
    const auto pCheckChosen = WhenModal<CCheckRotationsDlg>([](CCheckRotationsDlg& check) {
        check.m_pDateEdit->SetDate(COleDateTime(2026, 3, 16, 0, 0, 0));
        check.m_pDays->setValue(7);
        ChildWithText<QPushButton>(check, "&Selected Files")->click();
    });
    const auto pDeleteAsked =
        WhenModal<CDeleteDlg>([](CDeleteDlg& remove) { remove.done(CRotationCheck::kIgnore); });
    QAction* pCheck = Command(*pView, CWaveLogView::ID_CHECK_ROTATIONS);
    ASSERT_NE(pCheck, nullptr);
    pCheck->trigger();
    ASSERT_TRUE(*pCheckChosen);
    EXPECT_TRUE(*pDeleteAsked) << "the stopping cut was not offered for removal";

    const std::vector<std::string> reports = FilesIn(Home("Logs/"), ".txt");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(Read(reports[0]), HasSubstr("OUTER.rpl, " + inner +
                                            ", Old promo, 0.500, , 03/12/2026 23:59:59, WITHIN 4 DAYS OF EXPIRATION."));
    EXPECT_EQ(Read(Home("Audio/OUTER.rpl")), "[" + inner + "]\r\n") << "an ignored entry stays";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// On the demo station the media log opens on the demo's Audio folder and lists its cuts.
TEST_F(MediaLogProgramTest, OnTheDemoStationItOpensOnTheDemosCuts)
{
    KeepDemoUserSetting("CommonAudioLog", "CurrentDir");
    ASSERT_TRUE(Start());
    CWaveLogView* pView = OpenMediaLog();
    ASSERT_NE(pView, nullptr);
    std::vector<std::string> names = Names(*pView);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BED1.wav", "DEMOID.wav", "JINGLE1.wav"}));
    EXPECT_TRUE(messages.empty()) << messages.front();
}
