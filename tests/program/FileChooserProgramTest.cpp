// The common audio-file chooser and the metadata editor in the running program: what they resolve
// through the program's rotation engine, and a new station's first use of the chooser.
#include "OnAirChooserFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "shell/app/ProgramCommands.h"
#include "audio/CAudioFileHeader.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "library/CFileSelectIndex.h"
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CFileSelectNewIdxDlg.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "players/LiveAssistDecks.h"
#include "players/TenDeck.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <fmt/printf.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace
{

class FileChooserProgramTest : public OnAirChooserFixture
{
protected:
    static constexpr int kInsertPlayWaveCommand = 3108;

    // The deck's menu entry as the person picks it: false when it is not there or disabled.
    static bool PickDeckMenu(CMallowbyDeckView& view, int nId)
    {
        view.Window().UpdateMenuStates();
        QAction* pAction = view.Window().MenuAction(nId);
        if (!pAction || !pAction->isEnabled())
            return false;
        pAction->trigger();
        return true;
    }
    static void PressKey(QWidget& widget, int nKey)
    {
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier);
        QApplication::sendEvent(&widget, &release);
    }

    // Counts the new-index notices the program shows, and closes each.
    class NewIndexNotices : public QObject
    {
    public:
        bool eventFilter(QObject* pObject, QEvent* pEvent) override
        {
            if (auto* pNotice = qobject_cast<CFileSelectNewIdxDlg*>(pObject); pNotice && pEvent->type() == QEvent::Show)
            {
                ++nShown;
                QMetaObject::invokeMethod(pNotice, &QDialog::reject, Qt::QueuedConnection);
            }
            return false;
        }
        int nShown = 0;
    };
};

} // namespace

// On a new station the chooser's first look at a folder builds its index without the notice
// about an older index, and a folder typed into its Folder field is gone to with Enter.
TEST_F(FileChooserProgramTest, OnAirLoadsChooserGoesToATypedFolderAndIndexesANewStationSilently)
{
    MakeCut("Audio/LONG.wav", 2000, 1000);
    MakeCut("Jingles/JINGLE.wav", 1000, 300);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    NewIndexNotices notices;
    qApp->installEventFilter(&notices);
    C10DeckFrame* pFrame = OpenOnAirDeck1();
    ASSERT_NE(pFrame, nullptr);

    const std::string jingles = Home("Jingles/");
    bool bStayedOpen = false;
    std::string folderShown;
    std::vector<std::string> rows;
    const auto pChooserShown = WhenModal<CFileSelectDlg>([&, this](CFileSelectDlg& chooser) {
        Type(*chooser.FolderEdit(), jingles.substr(0, jingles.size() - 1));
        PressKey(*chooser.FolderEdit(), Qt::Key_Return);
        bStayedOpen = chooser.isVisible();
        folderShown = chooser.m_strFolder;
        AdvanceUntil([&chooser] { chooser.Worker().Wait(); return chooser.RowNames() == std::vector<std::string>{"JINGLE.wav"}; }, 5000);
        rows = chooser.RowNames();
        chooser.FileNameEdit()->setText("JINGLE.wav");
        chooser.RunCommand(CFileSelectDlg::kCmdOk);
    });
    ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::ALT | Qt::Key_F8)));
    qApp->removeEventFilter(&notices);
    ASSERT_TRUE(*pChooserShown);
    EXPECT_TRUE(bStayedOpen) << "Enter in the Folder field closed the chooser";
    EXPECT_EQ(folderShown, jingles);
    EXPECT_EQ(rows, std::vector<std::string>{"JINGLE.wav"});
    EXPECT_EQ(Model(*pFrame).m_aDecks[0].nState, DECK_LOADED);
    EXPECT_THAT(Model(*pFrame).m_aDecks[0].strFile, HasSubstr("JINGLE.wav"));
    EXPECT_EQ(notices.nShown, 0) << "a folder that never had an index got the notice about an older one";
    EXPECT_TRUE(std::filesystem::exists(jingles + CFileSelectIndex::kIndexFileName));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Without a folder of its own the on-air Load starts in the station's audio folder beside the
// home folder, with the letter case the home folder has.
TEST_F(FileChooserProgramTest, OnAirLoadsChooserStartsInTheStationsAudioFolderAsItIsWritten)
{
    RemoveUserSetting("Automation", "DefaultPlayPath");
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    C10DeckFrame* pFrame = OpenOnAirDeck1();
    ASSERT_NE(pFrame, nullptr);

    std::string folder;
    const auto pChooserShown = WhenModal<CFileSelectDlg>([&folder](CFileSelectDlg& chooser) {
        folder = chooser.m_strFolder;
        chooser.reject();
    });
    Press(pFrame, QKeySequence(Qt::ALT | Qt::Key_F8));
    ASSERT_TRUE(*pChooserShown);
    const std::filesystem::path home = std::filesystem::path(Home()).parent_path();
    EXPECT_EQ(folder, home.parent_path().string() + "/Audio/");
    EXPECT_EQ(std::string(theApp.m_stationConfig.szHomeFolder), Home());
}

// A chooser a command sets up with the resolving buttons gives the cut a rotation list or a bare
// cut name stands for, in the cut's own folder.
TEST_F(FileChooserProgramTest, TheChoosersResolveButtonGivesTheCutARotationOrBareNameStandsFor)
{
    const std::string spot = MakeCut("Spots/SPOT1.wav", 500, 100);
    std::ofstream(Home("Audio/PROMOS.rpl"), std::ios::binary) << "[" << spot << "]\r\n";
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();

    const struct
    {
        std::string folder;
        std::string name;
    } cases[] = {{Home("Audio/"), "PROMOS.rpl"}, {Home("Spots/"), "SPOT1"}};
    for (const auto& c : cases)
    {
        CFileSelectDlg chooser(theApp.m_pMainWnd);
        chooser.m_strFolder = c.folder;
        chooser.m_strFileName = c.name;
        chooser.SetButton(10, CFileSelectDlg::kCmdResolve, "&Resolve");
        std::string folder, name;
        const auto pShown = WhenModal<CFileSelectDlg>([&folder, &name](CFileSelectDlg& shown) {
            shown.ButtonOfEntry(10)->click();
            folder = shown.m_strFolder;
            name = shown.m_strFileName;
            shown.reject();
        });
        chooser.DoModal();
        ASSERT_TRUE(*pShown);
        EXPECT_EQ(folder, Home("Spots/")) << c.name;
        EXPECT_EQ(name, "SPOT1.wav") << c.name;
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A notepad's Log It logs the cut each cue line names; a bare cut name is the cut the program
// would play by that name.
TEST_F(FileChooserProgramTest, ANotepadsLogItOfABareCueNameLogsTheCutItStandsFor)
{
    const std::string cut = MakeCut("Audio/CUE.wav", 500, 100);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    ASSERT_TRUE(RunMenuCommand(ID_NOTEPAD));
    const auto frames = theApp.m_pNotepadTemplate->GetFrames();
    ASSERT_EQ(frames.size(), 1u);
    auto* pView = dynamic_cast<CQVNoteView*>(ViewOfFrame(frames.front()));
    ASSERT_NE(pView, nullptr);

    pView->SetText("Good evening.\n[CUE]\nGood night.");
    ASSERT_TRUE(Press(frames.front(), QKeySequence("Alt+L")));
    CAudioFileHeader header;
    header.Read(cut, AUDIO_METADATA_SETTINGS());
    EXPECT_EQ(header.TimesPlayed, "1");
    EXPECT_THAT(messages, Contains(HasSubstr("The audio files have been updated")));
}

// Folder settings a new station still holds from the platform they were written on (the deck's
// Play Wave chooser's "w:\text&Audio\") or as placeholders (the ingest folder "NONE" of Index
// File and Ingest) lead nowhere here: the chooser opens on the station's audio folder, and the
// trace log says so once per folder, however often the chooser opens.
TEST_F(FileChooserProgramTest, ChoosersOnFoldersThisSystemDoesNotHaveOpenTheStationsAudioFolder)
{
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);

    const struct
    {
        const char* pszChooser;
        std::function<bool()> open;
    } cases[] = {
        {"deck Play Wave", [pDeck] { return PickDeckMenu(*pDeck, kInsertPlayWaveCommand); }},
        {"deck Play Wave again", [pDeck] { return PickDeckMenu(*pDeck, kInsertPlayWaveCommand); }},
        {"Index File", [this] { return RunMenuCommand(ID_INDEX_FILE); }},
        {"Ingest", [this] { return RunMenuCommand(ID_INGEST); }},
    };
    for (const auto& c : cases)
    {
        std::string folder;
        const auto pShown = WhenModal<CFileSelectDlg>([&folder](CFileSelectDlg& chooser) {
            folder = chooser.m_strFolder;
            chooser.RunCommand(CFileSelectDlg::kCmdCancel);
        });
        ASSERT_TRUE(c.open()) << c.pszChooser;
        ASSERT_TRUE(*pShown) << c.pszChooser;
        EXPECT_EQ(folder, Home("Audio/")) << c.pszChooser;
    }
    const std::string trace =
        Read(theApp.m_strLogsPath + fmt::sprintf("App_%d_%d_%d.log", m_start.GetYear(), m_start.GetMonth(),
                                                 m_start.GetDay()));
    auto count = [&trace](const std::string& text) {
        size_t nCount = 0;
        for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1))
            ++nCount;
        return nCount;
    };
    EXPECT_EQ(count("w:\\text&Audio\\ does not exist on this system"), 1u) << trace;
    EXPECT_EQ(count("NONE/ does not exist on this system"), 1u) << trace;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A folder typed into the chooser's Folder field is where Refresh goes, whether the person
// clicks the button (leaving the field for it) or presses its key.
TEST_F(FileChooserProgramTest, RefreshGoesToTheFolderTypedIntoTheChooser)
{
    MakeCut("Jingles/JINGLE.wav", 1000, 300);
    MakeCut("Promos/PROMO.wav", 1000, 400);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);

    const struct
    {
        const char* pszFolder;
        const char* pszCut;
        bool bClick;
    } cases[] = {{"Jingles", "JINGLE.wav", true}, {"Promos", "PROMO.wav", false}};
    for (const auto& c : cases)
    {
        std::string folder;
        std::vector<std::string> rows;
        const auto pShown = WhenModal<CFileSelectDlg>([&, this](CFileSelectDlg& chooser) {
            Type(*chooser.FolderEdit(), Home(c.pszFolder));
            QPushButton* pRefresh = chooser.ButtonOfEntry(5);
            if (c.bClick)
            {
                // A click takes the focus before the button acts.
                pRefresh->setFocus(Qt::MouseFocusReason);
                pRefresh->click();
            }
            else
                chooser.RunCommand(CFileSelectDlg::kCmdRefresh); // Ctrl+R, the focus staying in the field
            AdvanceUntil([&chooser, &c] { chooser.Worker().Wait(); return chooser.RowNames() == std::vector<std::string>{c.pszCut}; }, 3000);
            folder = chooser.m_strFolder;
            rows = chooser.RowNames();
            chooser.RunCommand(CFileSelectDlg::kCmdCancel);
        });
        ASSERT_TRUE(PickDeckMenu(*pDeck, kInsertPlayWaveCommand));
        ASSERT_TRUE(*pShown) << c.pszFolder;
        EXPECT_EQ(folder, Home(std::string(c.pszFolder) + "/")) << c.pszFolder;
        EXPECT_EQ(rows, std::vector<std::string>{c.pszCut}) << c.pszFolder;
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}


namespace
{

// A chooser as it opened: its folder and, once listed, its rows in name order.
struct CHOOSER_SHOWN
{
    std::string folder;
    std::vector<std::string> rows;
};

class DemoChoosersProgramTest : public FileChooserProgramTest
{
protected:
    // The demo user's own audio folder, not the fixture's.
    DemoChoosersProgramTest() { KeepDemoUserSetting("Automation", "DefaultPlayPath"); }

    // Looks at the next chooser the program opens, then cancels it.
    std::shared_ptr<bool> LookAtChooser(CHOOSER_SHOWN& shown)
    {
        return WhenModal<CFileSelectDlg>([this, &shown](CFileSelectDlg& chooser) {
            shown.folder = chooser.m_strFolder;
            AdvanceUntil([&chooser] { chooser.Worker().Wait(); return chooser.RowNames().size() >= 3; }, 5000);
            shown.rows = chooser.RowNames();
            std::sort(shown.rows.begin(), shown.rows.end());
            chooser.RunCommand(CFileSelectDlg::kCmdCancel);
        });
    }

    std::string TraceLog() const
    {
        return Read(theApp.m_strLogsPath +
                    fmt::sprintf("App_%d_%d_%d.log", m_start.GetYear(), m_start.GetMonth(), m_start.GetDay()));
    }

    const std::vector<std::string> m_demoCuts = {"BED1.wav", "DEMOID.wav", "JINGLE1.wav"};
};

} // namespace

// On the demo station the deck's F1 and the six-deck player's Load open on the demo's Audio
// folder with its cuts listed, and no chooser reports a missing folder.
TEST_F(DemoChoosersProgramTest, TheDeckAndSixDeckChoosersOpenOnTheDemosCuts)
{
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);

    CHOOSER_SHOWN deck;
    const auto pDeckChooser = LookAtChooser(deck);
    Frame().activateWindow();
    pDeck->Window().setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_TRUE(*pDeckChooser) << "F1 in the deck opened no chooser";
    EXPECT_EQ(deck.folder, Home("Audio/"));
    EXPECT_EQ(deck.rows, m_demoCuts);

    ASSERT_TRUE(RunMenuCommand(ID_SIX_DECK));
    const auto frames = theApp.m_pSixDeckTemplate->GetFrames();
    ASSERT_EQ(frames.size(), 1u);
    auto* pLoad = frames.front()->findChild<QPushButton*>(QString::number(SixDeckIds::kLoad));
    ASSERT_NE(pLoad, nullptr);
    CHOOSER_SHOWN sixDeck;
    const auto pSixDeckChooser = LookAtChooser(sixDeck);
    QTest::mouseClick(pLoad, Qt::LeftButton);
    ASSERT_TRUE(*pSixDeckChooser) << "the six-deck player's Load opened no chooser";
    EXPECT_EQ(sixDeck.folder, Home("Audio/"));
    EXPECT_EQ(sixDeck.rows, m_demoCuts);

    // The deck's own folder setting may name what this system lacks; the audio folder is there.
    for (const std::string& missing : {"the folder " + Home("Audio/"), "the audio folder " + Home("Audio/")})
        EXPECT_EQ(TraceLog().find(missing + " does not exist"), std::string::npos) << TraceLog();
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The README's quick start on the demo station with the demo's eight decks, as its lines say:
// Ctrl+1 brings deck 1 forward from the last deck opened, a click on its first line, F1, BED1.wav
// picked in the chooser, F3; the deck runs, the line's Status column counts down the time left and
// the whole cut plays on the deck's output.
TEST_F(DemoChoosersProgramTest, TheQuickStartPlaysADemoCutOnDeckOne)
{
    RemoveUserSetting("Automation", "MaxAutomates");
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);
    ASSERT_NE(GetDeckView(theApp, 7), nullptr) << "the demo opens eight decks";
    QApplication::setActiveWindow(&Frame());
    QCoreApplication::processEvents();
    QMdiSubWindow* pFront = Frame().GetMdiArea()->activeSubWindow();
    ASSERT_NE(pFront, nullptr);
    EXPECT_TRUE(pFront->windowTitle().startsWith("8: ")) << pFront->windowTitle().toStdString();
    QWidget* pFocus = QApplication::focusWidget();
    ASSERT_TRUE(pFocus && pFront->isAncestorOf(pFocus));
    QTest::keyClick(pFocus, Qt::Key_1, Qt::ControlModifier);
    Advance(100);
    pFront = Frame().GetMdiArea()->activeSubWindow();
    ASSERT_NE(pFront, nullptr);
    EXPECT_TRUE(pFront->windowTitle().startsWith("1: Automate - Mallowby")) << pFront->windowTitle().toStdString();
    QTableView* pList = pDeck->Window().Table();
    ASSERT_TRUE(pFront->isAncestorOf(pList)) << "Ctrl+1 did not bring deck 1 forward";
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualRect(pList->model()->index(0, 0)).center());
    ASSERT_TRUE(pList->hasFocus());

    const auto pPicked = WhenModal<CFileSelectDlg>([this](CFileSelectDlg& chooser) {
        AdvanceUntil([&chooser] { chooser.Worker().Wait(); return chooser.RowNames().size() >= 3; }, 5000);
        chooser.FileNameEdit()->setText("BED1.wav");
        chooser.RunCommand(CFileSelectDlg::kCmdOk);
    });
    QTest::keyClick(pList, Qt::Key_F1);
    ASSERT_TRUE(*pPicked) << "F1 opened no chooser";
    EXPECT_THAT(pDeck->Window().windowTitle().toStdString(), HasSubstr("Stopped"));

    QTest::keyClick(pList, Qt::Key_F3);
    Advance(1000);
    EXPECT_THAT(pDeck->Window().windowTitle().toStdString(), HasSubstr("Running 0:00:00:0"));
    const QAbstractItemModel& lines = *pList->model();
    std::string status;
    for (int nColumn = 0; nColumn < lines.columnCount(); ++nColumn)
        if (lines.headerData(nColumn, Qt::Horizontal).toString() == "Status")
            status = lines.index(0, nColumn).data().toString().toStdString();
    EXPECT_EQ(status, "00:02 Playing Time remaining.");

    // BED1.wav is three seconds of 16-bit mono.
    Advance(3000);
    std::vector<NULL_OUTPUT_RECORD> played;
    for (const NULL_OUTPUT_RECORD& output : PlayedOutputs())
        if (!output.played.empty())
            played.push_back(output);
    ASSERT_EQ(played.size(), 1u);
    const AUDIO_FORMAT& format = played[0].format;
    EXPECT_EQ(played[0].played.size(), static_cast<size_t>(3 * format.nSamplesPerSec * format.BlockAlign()));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A station whose audio folder is missing: the trace line names that folder once and says that
// nothing is shown, rather than naming it twice as the folder shown instead.
TEST_F(DemoChoosersProgramTest, AMissingAudioFolderIsNamedOnceInTheTraceLog)
{
    PutUserSetting("Automation", "DefaultPlayPath", Home("Gone/"));
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);

    CHOOSER_SHOWN deck;
    const auto pShown = LookAtChooser(deck);
    ASSERT_TRUE(PickDeckMenu(*pDeck, kInsertPlayWaveCommand));
    ASSERT_TRUE(*pShown);
    EXPECT_EQ(deck.folder, Home("Gone/"));
    EXPECT_EQ(deck.rows, std::vector<std::string>{});
    const std::string trace = TraceLog();
    // The Play Wave chooser's own folder is a placeholder this system lacks too.
    EXPECT_NE(trace.find("File Select: the audio folder " + Home("Gone/") +
                         " does not exist on this system, nor does the folder w:\\text&Audio\\; no files are shown."),
              std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("shown instead"), std::string::npos) << trace;
}
