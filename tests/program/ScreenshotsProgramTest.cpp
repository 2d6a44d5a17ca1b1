// Pictures of the main windows for the user guide: the program started on a fresh demo station,
// each window opened as a user opens it and saved as a PNG. Disabled in the test run; run by
// scripts/screenshots, which names the pictures' folder in STATION_SCREENSHOTS (docs/images/ when
// unset) and the station's in STATION_SCREENSHOTS_HOME.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/app/CQVAppUserSettings.h"
#include "shell/startup/DemoHome.h"
#include "shell/app/ProgramCommands.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/commands/CScheduledSlotCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "core/records/TaggedRecord.h"
#include "import/ui/ImportLogDialogs.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"
#include "library/ui/CWaveLogView.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "core/CTextFileHeader.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/CFileLogView.h"
#include "sales/browser/CSelectDlg.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

constexpr int kImportMusicCommand = 3089;

// The demo station in the folder STATION_SCREENSHOTS_HOME names (so that the paths the windows
// show are short), laid out here; the fixture's own temporary home when it is not set.
std::string PictureHome()
{
    const char* folder = std::getenv("STATION_SCREENSHOTS_HOME");
    if (!folder || !*folder)
        return {};
    const std::string home = (std::filesystem::path(folder) / "").string();
    EXPECT_TRUE(DemoHome::LayOut(home));
    return home;
}

class ScreenshotsProgramTest : public ProgramFixture
{
protected:
    ScreenshotsProgramTest() : ProgramFixture(PictureHome()) {}

    static std::filesystem::path Folder()
    {
        const char* folder = std::getenv("STATION_SCREENSHOTS");
        return folder && *folder ? std::filesystem::path(folder)
                                 : std::filesystem::path(STATION_SOURCE_DIR) / "docs" / "images";
    }

    // The window as it shows: an MDI window with its frame, a top-level window as it is.
    void Save(QWidget* pWindow, const std::string& name)
    {
        ASSERT_NE(pWindow, nullptr) << name;
        QWidget* pShown = pWindow;
        for (QWidget* pUp = pWindow; pUp; pUp = pUp->parentWidget())
            if (auto* pSub = qobject_cast<QMdiSubWindow*>(pUp))
            {
                pShown = pSub;
                break;
            }
        Advance(300);
        ListDisabledCommands(*pShown, name);
        const std::filesystem::path path = Folder() / (name + ".png");
        EXPECT_TRUE(pShown->grab().save(QString::fromStdString(path.string()), "PNG")) << path;
        saved.push_back(name);
    }

    // The commands the window's menus show disabled as it stands, each menu brought up to date as
    // it would be before it opens: the list the guide's "not available" statements are checked
    // against.
    static void ListDisabledCommands(QWidget& window, const std::string& name)
    {
        std::string disabled;
        for (QMenu* pMenu : window.findChildren<QMenu*>())
        {
            QMetaObject::invokeMethod(pMenu, "aboutToShow");
            for (QAction* pAction : pMenu->actions())
                if (!pAction->isSeparator() && !pAction->menu() && !pAction->isEnabled())
                    disabled += " [" + pMenu->title().toStdString() + "] " + pAction->text().toStdString() + ";";
        }
        if (!disabled.empty())
            std::printf("disabled in %s:%s\n", name.c_str(), disabled.c_str());
    }

    // The last window the template opened.
    static CPersisIniMDIChildWnd* NewestFrame(CMultiDocTemplate* pTemplate)
    {
        const auto frames = pTemplate ? pTemplate->GetFrames() : std::vector<CPersisIniMDIChildWnd*>{};
        return frames.empty() ? nullptr : frames.back();
    }

    // Opens a Programs command and saves the window its template opened.
    void OpenAndSave(int nCommand, CMultiDocTemplate* const& pTemplate, const std::string& name)
    {
        EXPECT_TRUE(RunMenuCommand(nCommand) || theApp.OnCommand(nCommand)) << name;
        Advance(500);
        Save(NewestFrame(pTemplate), name);
    }

    static void WriteStory(const std::string& path, const std::string& slug, const std::string& time,
                           const std::string& body)
    {
        CTextFileHeader header;
        header.Clear();
        header.Slug = slug;
        header.Time = time;
        std::string text;
        header.GetHeaderText(text, false);
        // Lines end as the notepad writes them to disk.
        std::string lines;
        for (const char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << lines << body;
    }

    // A Scheduled Music Sweep line: the slot a music import fills.
    static RecordBuffer MusicSlotLine(int nHour, int nMinute, int nLengthSeconds, const std::string& description)
    {
        return TaggedLine(kTypeScheduledMusic, [&](RecordBuffer& body, int& position) {
            PutTaggedString(body, position, CScheduledSlotCommand::kTagDescription, description);
            PutTaggedWord(body, position, CScheduledSlotCommand::kTagHour, static_cast<unsigned>(nHour));
            PutTaggedWord(body, position, CScheduledSlotCommand::kTagMinute, static_cast<unsigned>(nMinute));
            PutTaggedWord(body, position, CScheduledSlotCommand::kTagSecond, 0);
            PutTaggedInt(body, position, CScheduledSlotCommand::kTagLength, nLengthSeconds);
            PutTaggedBool(body, position, CScheduledSlotCommand::kTagAutoFill, false);
        });
    }

    std::vector<std::string> saved;
};

} // namespace

TEST_F(ScreenshotsProgramTest, DISABLED_EachMainWindow)
{
    std::filesystem::create_directories(Folder());
    // A playlist of a few cuts for deck 1 ending in a music slot for the import to fill, the cuts
    // the media log lists, stories for the file log.
    std::vector<RecordBuffer> lines;
    const char* cuts[] = {"MORNING SHOW OPEN", "WEATHER", "NEWS HEADLINES", "TRAFFIC", "SONG ONE", "SONG TWO"};
    int16_t nMarker = 100;
    for (const char* cut : cuts)
    {
        std::string name = cut;
        std::replace(name.begin(), name.end(), ' ', '_');
        lines.push_back(PlayWaveLine(MakeCut("Audio/" + name + ".wav", 3000 + 700 * nMarker / 100, nMarker)));
        nMarker = static_cast<int16_t>(nMarker + 100);
    }
    lines.push_back(MusicSlotLine(6, 0, 600, "Morning Music"));
    WriteDeckPlaylist(0, lines);
    WriteStory(Home("News/fire.txt"), "FIRE ON MAIN", "00:00:35", "Fire crews were called to Main Street.\r\n");
    WriteStory(Home("News/council.txt"), "COUNCIL BUDGET", "00:00:40", "The council approved the budget.\r\n");
    WriteStory(Home("News/weather.txt"), "WEATHER", "00:00:20", "Sunny, highs in the low 70s.\r\n");
    PutUserSetting("CommonFileLog", "CurrentDir", Home("News/"));
    PutUserSetting("CommonRundown", "CurrentDir", Home("News/"));
    PutUserSetting("CommonAudioLog", "CurrentDir", Home("Audio/"));
    PutUserSetting(kUserSettingsSection, "AllowSnipwellBtn", "Yes");
    PutUserSetting(kUserSettingsSection, "AllowVideo3DeckBtn", "Yes");
    // The music scheduler's log layout: the air time in the first columns, the cart from column 12.
    PutUserSetting("Automation", "ImportMusicCartOffset", "12");
    PutUserSetting("Automation", "ImportMusicCartLength", "20");
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    Frame().showNormal();
    Frame().resize(1280, 860);
    Advance(1000);

    // The automation deck that start-up opened, on its playlist.
    CMallowbyDeckView* pDeck = GetDeckView(theApp, 0);
    ASSERT_NE(pDeck, nullptr);
    Save(&pDeck->Window(), "automation-deck");
    Save(&Frame(), "main-window");

    // The live-assist console on that deck (Ctrl+A).
    ASSERT_TRUE(Press(&pDeck->Window(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    Save(theApp.m_pLiveAssistFrame, "live-assist-console");

    OpenAndSave(ID_ONAIR, theApp.m_pTenDeckTemplate, "on-air-screen");
    OpenAndSave(ID_SIX_DECK, theApp.m_pSixDeckTemplate, "six-deck-player");
    OpenAndSave(ID_AUDIO_PLAYER, theApp.m_pAudioPlayerTemplate, "audio-player");
    EXPECT_TRUE(RunMenuCommand(ID_SNIPWELL));
    Save(theApp.m_pSnipwellWnd.data(), "clip-recorder");

    // The media log, then its metadata editor on the first cut (Edit Information, F4).
    EXPECT_TRUE(RunMenuCommand(ID_MEDIA_LOG));
    CPersisIniMDIChildWnd* pLogFrame = NewestFrame(theApp.m_pMediaLogTemplate);
    if (auto* pLog = pLogFrame ? qobject_cast<CWaveLogView*>(pLogFrame->widget()) : nullptr)
    {
        AdvanceUntil([pLog] { return !pLog->IsRefreshing(); }, 10000);
        pLog->GetList()->SelectRow(0, true);
        Save(NewestFrame(theApp.m_pMediaLogTemplate), "media-log");
        const auto pEdited = WhenModal<CWavelogEditorDlg>([this](CWavelogEditorDlg& editor) {
            Save(&editor, "metadata-editor");
            editor.reject();
        });
        EXPECT_TRUE(Press(pLog->GetFrame(), QKeySequence(Qt::Key_F4)));
        EXPECT_TRUE(*pEdited) << "metadata editor";
    }

    OpenAndSave(ID_NOTEPAD, theApp.m_pNotepadTemplate, "notepad");
    OpenAndSave(ID_STORY_BROWSER, theApp.m_pBrowserTemplate, "wire-browser");
    // The file log, once its folder scan has found the stories and the list shows them.
    EXPECT_TRUE(RunMenuCommand(ID_FILELOG));
    if (auto* pFileLog = dynamic_cast<CFileLogFrame*>(NewestFrame(theApp.m_pFileLogTemplate)))
    {
        CFileLogView* pView = pFileLog->GetView();
        EXPECT_TRUE(AdvanceUntil(
            [pView] {
                return !pView->IsSearchRunning() && !pView->m_bRefreshPending && pView->GetModel()->rowCount() > 0;
            },
            30000))
            << "file log scan";
        pView->SyncRows();
        EXPECT_EQ(pFileLog->GetPaneText(CFileLogFrame::ID_PANE_FOUND), "3 Files Found");
        Save(pFileLog, "file-log");
    }
    else
        ADD_FAILURE() << "no file log window";
    OpenAndSave(ID_NEW_RUNDOWN, theApp.m_pRundownTemplate, "rundown");
    OpenAndSave(ID_VIDEO3DECK, theApp.m_pVideo3DeckTemplate, "video-three-deck-player");

    // Sales, the first caller offered taken.
    const auto pCaller = WhenModal<CSelectDlg>([](CSelectDlg& choice) {
        choice.GetSingleList()->setCurrentRow(0);
        choice.OnOK();
    });
    EXPECT_TRUE(RunMenuCommand(ID_SALES));
    EXPECT_TRUE(*pCaller) << "sales caller";
    // It opens at its smallest; shown as a user works in it, maximised.
    if (QWidget* pSales = NewestFrame(theApp.m_pSalesTemplate))
        pSales->showMaximized();
    Save(NewestFrame(theApp.m_pSalesTemplate), "sales");

    // Import Music Schedule on deck 1 with a small scheduler log in the layout set above; one cart
    // is not on disk. The report it shows.
    const std::string log = Home("Audio/monday.log");
    std::ofstream(log) << "06:00:00   SONG_ONE\r\n06:03:30   NEW_RELEASE\r\n06:07:00   SONG_TWO\r\n";
    bool bReport = false;
    auto pAnswers = std::make_unique<QTimer>();
    QObject::connect(pAnswers.get(), &QTimer::timeout, [this, log, &bReport] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDialog || pDialog->property("answered").toBool())
            return;
        pDialog->setProperty("answered", true);
        if (auto* pFiles = qobject_cast<QFileDialog*>(pDialog))
        {
            pFiles->selectFile(QString::fromStdString(log));
            QMetaObject::invokeMethod(pFiles, "accept", Qt::QueuedConnection);
        }
        else if (auto* pReport = qobject_cast<CFileDisplayDlg*>(pDialog))
        {
            bReport = true;
            Save(pReport, "log-import-report");
            pReport->reject();
        }
        else if (qobject_cast<CImportLogStatusWindow*>(pDialog))
            pDialog->setProperty("answered", false);
        else
            QMetaObject::invokeMethod(pDialog, "accept", Qt::QueuedConnection);
    });
    pAnswers->start(1);
    const auto pImported = WhenModal<CImportLogStatusWindow>(
        [this](CImportLogStatusWindow& status) { AdvanceUntil([&status] { return !status.isVisible(); }, 60000); });
    pDeck->Window().UpdateMenuStates();
    if (QAction* pImport = pDeck->Window().MenuAction(kImportMusicCommand))
        pImport->trigger();
    QCoreApplication::processEvents();
    AdvanceUntil([&bReport] { return bReport; }, 5000);
    pAnswers.reset();
    EXPECT_TRUE(bReport) << "no import report";

    for (const std::string& name : saved)
        std::printf("saved %s\n", (Folder() / (name + ".png")).c_str());
}
