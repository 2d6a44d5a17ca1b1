/*
 * Runs the program's menu commands against an application with its document templates registered,
 * and judges them by the documents, slots and active frame they leave behind. A template can only
 * open windows once Register has given it its classes, so each test that opens windows starts by
 * registering the kinds it needs. User rights, limits, screen mode and hooks are set directly on
 * the application before a command is sent. Later tests cover the actions built for the menus, the
 * full-screen switch and the closing of a window.
 */
#include "ProgramTestSupport.h"

#include "shell/frame/DocumentTemplates.h"
#include "shell/app/IHeartbeatClients.h"
#include "shell/app/ProgramCommands.h"

namespace
{

using ProgramCommandsTest = RegisteredProgramTest;

TEST_F(ProgramCommandsTest, TemplatesAreRegisteredInOrderWithTheTvModesResources)
{
    const auto& templates = app().m_docManager.GetTemplates();
    ASSERT_EQ(templates.size(), 19u);
    // The position matters here: a file whose extension matches no template is opened by the first
    // one.
    EXPECT_EQ(templates[0].get(), app().m_pBrowserTemplate);
    EXPECT_EQ(templates[2]->GetDocumentClass(), "CQVNoteDoc");
    EXPECT_EQ(templates[4]->GetDocumentClass(), "CQVRundownNoteDoc");
    EXPECT_EQ(templates[4]->GetFrameClass(), "CQVNoteFrame");
    EXPECT_EQ(templates[15].get(), app().m_pAutomationTemplate);
    EXPECT_EQ(app().m_pMediaLogTemplate->GetResourceId(), IDR_MEDIALOG);
    EXPECT_EQ(app().m_pAutomationTemplate->GetResourceId(), IDR_AUTOMATION);
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocString(CMultiDocTemplate::filterExt), ".txt");
    EXPECT_EQ(app().m_pSalesTemplate->GetDocString(CMultiDocTemplate::windowTitle), "Trovella");
    EXPECT_EQ(MainMenuResource(false), IDR_MAINFRAME);

    app().m_bTVMode = true;
    app().RegisterDocumentTemplates();
    // Registering again replaces the list, so there are still 19 templates and not 38. The member
    // pointers are read afresh from here on because they now lead to the new templates.
    ASSERT_EQ(app().m_docManager.GetTemplates().size(), 19u);
    EXPECT_EQ(app().m_pMediaLogTemplate->GetResourceId(), IDR_MEDIALOG_TV);
    EXPECT_EQ(app().m_pAutomationTemplate->GetResourceId(), IDR_AUTOMATION_TV);
    // The browser has one resource for both modes.
    EXPECT_EQ(app().m_pBrowserTemplate->GetResourceId(), IDR_BROWSER);
    EXPECT_EQ(MainMenuResource(true), IDR_MAINFRAME_TV);
}

TEST_F(ProgramCommandsTest, AKindWithoutItsWindowClassesOpensNothingYet)
{
    EXPECT_FALSE(app().m_pPlannerTemplate->CanCreate());
    // The command counts as handled even though no window can be opened for it.
    EXPECT_TRUE(app().OnCommand(ID_PLANNER));
    EXPECT_EQ(main->area->subWindowList().size(), 0);
    Register({app().m_pPlannerTemplate});
    app().OnCommand(ID_PLANNER);
    EXPECT_EQ(app().m_pPlannerTemplate->GetDocumentCount(), 1);
}

TEST_F(ProgramCommandsTest, NotepadLimitActivatesTheLeastRecentlyUsedPlainNotepad)
{
    Register({app().m_pNotepadTemplate, app().m_pRundownNotepadTemplate});
    app().m_nAllowMultipleNotePads = 1;
    // With several notepads allowed, the third one reaches the limit, and a fourth command has to
    // activate instead of open.
    app().m_nMaxNotePadCount = 3;
    for (int i = 0; i < 3; ++i)
        app().OnNotepad();
    const std::vector<CPersisIniMDIChildWnd*> notepads = app().m_pNotepadTemplate->GetFrames();
    ASSERT_EQ(notepads.size(), 3u);
    // A rundown notepad used long ago is no plain notepad.
    app().m_pRundownNotepadTemplate->OpenDocumentFile("", true);
    // Activating 1, then 0, then 2 leaves notepads[1] as the one unused for longest. The rundown
    // notepad was active before all three, so it would be picked if it were counted.
    for (CPersisIniMDIChildWnd* pFrame : {notepads[1], notepads[0], notepads[2]})
        main->area->setActiveSubWindow(pFrame);
    // Opening the windows may already have sent rearrange messages, so only the increase is
    // checked.
    const size_t before = Rearranged();

    app().OnNotepad();
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 3);
    EXPECT_EQ(Active(), notepads[1]);
    EXPECT_EQ(Rearranged(), before + 1);
    EXPECT_EQ(main->messages.back(), WM_REARRANGE);

    app().m_nAllowMultipleNotePads = 0;
    app().OnNotepad();
    EXPECT_EQ(Active(), app().m_pNotepadTemplate->GetSlot(0)) << "one notepad allowed: the slot's is activated";
    // Without the right the command does nothing, so the frame activated by hand stays in front.
    app().m_bAllowNotePad = false;
    main->area->setActiveSubWindow(notepads[1]);
    app().OnNotepad();
    EXPECT_EQ(Active(), notepads[1]);
}

// A notepad document that notes the loads of its backup copy.
class BackupLoadingNote : public CDocument, public IBackupDocument
{
public:
    void SaveBackup(bool) override {}
    void LoadBackup() override { loads.push_back(this); }
    // Static because the template creates the documents itself and the test never holds one
    // beforehand. The list outlives a test, so it has to be cleared before use.
    static inline std::vector<CDocument*> loads;
};

TEST_F(ProgramCommandsTest, ANotepadTheCommandOpensGetsItsBackupBack)
{
    Register({app().m_pNotepadTemplate});
    // The template finds its document class by name; registering under that name makes the
    // notepads opened below BackupLoadingNote objects.
    CRuntimeClass<CDocument>::Register<BackupLoadingNote>(app().m_pNotepadTemplate->GetDocumentClass());
    BackupLoadingNote::loads.clear();
    app().m_nAllowMultipleNotePads = 1;
    app().m_nMaxNotePadCount = 2;
    app().OnNotepad();
    app().OnNotepad();
    // Comparing the pointers shows that each document loaded its own backup, in the order of
    // opening.
    EXPECT_EQ(BackupLoadingNote::loads, app().m_pNotepadTemplate->GetDocuments()) << "each new notepad, once";
    app().OnNotepad();
    EXPECT_EQ(BackupLoadingNote::loads.size(), 2u) << "an activated notepad keeps its text";

    app().m_bDualScreenMode = true;
    Active()->SetScreen(1); // the active frame's screen has no notepad of its own
    app().OnNotepad();
    // A third document opens although the limit is 2: a screen without a notepad gets one first.
    ASSERT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 3);
    EXPECT_EQ(BackupLoadingNote::loads.size(), 3u) << "the first notepad of the other screen";
}

TEST_F(ProgramCommandsTest, AutomateRespectsTheRightAndOpensOrActivatesTheChosenDeck)
{
    Register({app().m_pAutomationTemplate});
    int nChooserRuns = 0;
    // Stands in for the deck chooser and picks deck 2 each time; the counter shows whether it was
    // asked at all.
    app().m_programHooks.ChooseDeck = [&] {
        ++nChooserRuns;
        return 2;
    };
    app().m_bAllowAutomate = false;
    app().OnCommand(ID_AUTOMATE);
    // The right is checked before the chooser runs, so a user without it is not even asked.
    EXPECT_EQ(nChooserRuns, 0);
    EXPECT_EQ(app().m_pAutomationTemplate->GetDocumentCount(), 0);

    app().m_bAllowAutomate = true;
    app().OnCommand(ID_AUTOMATE);
    EXPECT_EQ(app().m_nDeckToOpen, 2);
    ASSERT_TRUE(app().m_deckFrames[2]);
    CPersisIniMDIChildWnd* pDeck = app().m_deckFrames[2];
    // The chooser answers 2 again, and since that deck has a frame, it is activated and the
    // document count stays at 1.
    app().OnCommand(ID_AUTOMATE);
    EXPECT_EQ(app().m_pAutomationTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(Active(), pDeck);
    delete pDeck;
    // The entry must turn empty when the frame dies, or the next command for this deck would reach
    // a deleted window.
    EXPECT_FALSE(app().m_deckFrames[2]);
}

TEST_F(ProgramCommandsTest, DeckShortcutsStopAfterTheLastDeck)
{
    Register({app().m_pAutomationTemplate, app().m_pMediaLogTemplate, app().m_pVideo3DeckTemplate,
              app().m_pNotepadTemplate});
    app().m_nMaxAutomates = 3;
    // The offset from ID_OPEN_DECK_1 is the index into m_deckFrames. With a maximum of 3, offset 3
    // opens and offset 4 is refused.
    app().OnCommand(ID_OPEN_DECK_1 + 3);
    EXPECT_TRUE(app().m_deckFrames[3]) << "a deck number equal to MaxAutomates still opens";
    app().OnCommand(ID_OPEN_DECK_1 + 4);
    EXPECT_FALSE(app().m_deckFrames[4]);

    // The same shortcut has two meanings: a notepad normally, the deck at index 0 in
    // automation-only mode.
    app().OnCommand(ID_PROGRAM_SHORTCUT_1);
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 1);
    EXPECT_FALSE(app().m_deckFrames[0]);

    app().m_bAutomationOnlyMode = true;
    app().OnCommand(ID_PROGRAM_SHORTCUT_1);
    EXPECT_TRUE(app().m_deckFrames[0]);
    app().OnCommand(ID_PROGRAM_SHORTCUT_9);
    EXPECT_EQ(app().m_pMediaLogTemplate->GetDocumentCount(), 1);
    app().OnCommand(ID_PROGRAM_SHORTCUT_0);
    EXPECT_EQ(app().m_pVideo3DeckTemplate->GetDocumentCount(), 1);
    // Still the one notepad from before the mode changed.
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 1);
}

TEST_F(ProgramCommandsTest, SingleWindowProgramsOpenOnceThenComeToTheFront)
{
    const struct
    {
        int nCommand;
        // Pointers to members let one loop read the template and switch the right for every
        // program in the table.
        CMultiDocTemplate* CQVAppPrograms::*pTemplate;
        // Null where the table has no right to test, in which case the refusal step is skipped.
        bool CQVAppUserSettings::*pRight;
    } programs[] = {
        {ID_AUDIO_PLAYER, &CQVAppPrograms::m_pAudioPlayerTemplate, &CQVAppUserSettings::m_bAllowPlayer},
        {ID_PLANNER, &CQVAppPrograms::m_pPlannerTemplate, &CQVAppUserSettings::m_bAllowPlanner},
        {ID_SIX_DECK, &CQVAppPrograms::m_pSixDeckTemplate, &CQVAppUserSettings::m_bAllowLiveAssist},
        {ID_ONAIR, &CQVAppPrograms::m_pTenDeckTemplate, &CQVAppUserSettings::m_bAllow10Deck},
        {ID_AUTO_RECORD, &CQVAppPrograms::m_pAutoRecordTemplate, nullptr},
    };
    // Sends the on-air window to slot 1, checked after the loop.
    app().m_bOnairScreenOpensOnRight = true;
    for (const auto& program : programs)
    {
        CMultiDocTemplate* pTemplate = app().*program.pTemplate;
        Register({pTemplate, app().m_pNotepadTemplate});
        if (program.pRight)
        {
            app().*program.pRight = false;
            app().OnCommand(program.nCommand);
            EXPECT_EQ(pTemplate->GetDocumentCount(), 0) << program.nCommand;
            app().*program.pRight = true;
        }
        app().OnCommand(program.nCommand);
        // Puts a notepad in front, so the second command has to bring the program's window back
        // rather than find it already active.
        app().OnNotepad();
        app().OnCommand(program.nCommand);
        EXPECT_EQ(pTemplate->GetDocumentCount(), 1) << program.nCommand;
        EXPECT_EQ(Active(), pTemplate->GetFrames().front()) << program.nCommand;
    }
    EXPECT_EQ(app().m_pTenDeckTemplate->GetSlot(1), app().m_pTenDeckTemplate->GetFrames().front())
        << "the on-air window takes the slot of its side";
}

TEST_F(ProgramCommandsTest, FileLogAlreadyInFrontChoosesItsFolderFirst)
{
    Register({app().m_pFileLogTemplate, app().m_pNotepadTemplate});
    int nImports = 0;
    // The imports command works on the file log's own frame, so the hook checks which frame it is
    // handed.
    app().m_programHooks.ShowImportsFolder = [&](CPersisIniMDIChildWnd* pFrame) {
        EXPECT_EQ(pFrame, app().m_pFileLogTemplate->GetSlot(0));
        ++nImports;
    };
    app().OnFileLog();
    CPersisIniMDIChildWnd* pFileLog = Active();
    // The cast relies on Register having given the file log a TestView, which records the commands
    // it receives.
    auto* pView = static_cast<TestView*>(pFileLog->widget());
    EXPECT_TRUE(pView->commands.empty());
    // The file log is active now, so the repeated command becomes ID_FILELOG_SELECT for its view.
    app().OnFileLog();
    EXPECT_EQ(pView->commands, std::vector<int>{ID_FILELOG_SELECT});
    EXPECT_EQ(app().m_pFileLogTemplate->GetDocumentCount(), 1);

    app().OnNotepad();
    app().OnFileLog();
    EXPECT_EQ(pView->commands.size(), 1u) << "not in front: only brought there";
    EXPECT_EQ(Active(), pFileLog);

    app().OnImports();
    EXPECT_EQ(nImports, 1);
    // Imports goes through the hook only; the view gets no further command.
    EXPECT_EQ(pView->commands.size(), 1u);
    app().m_nAllowMultipleFileLogs = 1;
    // With several file logs allowed, the same command opens another one instead of returning to
    // the first.
    app().OnFileLog();
    EXPECT_EQ(app().m_pFileLogTemplate->GetDocumentCount(), 2);
}

TEST_F(ProgramCommandsTest, DualScreenCommandsStayOnTheActiveFramesScreen)
{
    Register({app().m_pFileLogTemplate, app().m_pNotepadTemplate, app().m_pBrowserTemplate});
    app().m_bDualScreenMode = true;
    app().OnStoryBrowser();
    EXPECT_EQ(app().m_pBrowserTemplate->GetDocumentCount(), 1)
        << "no browser on this screen (none yet, or closed from its menu): a new one takes its place";
    ASSERT_TRUE(Active());
    EXPECT_EQ(Active()->GetScreen(), 0);
    EXPECT_EQ(app().m_pBrowserTemplate->GetSlot(0), Active());

    app().OnNotepad();
    CPersisIniMDIChildWnd* pLeft = Active();
    ASSERT_TRUE(pLeft);
    EXPECT_EQ(pLeft->GetScreen(), 0);
    // Moving the frame changes which screen counts as active, without a command having run.
    pLeft->SetScreen(1);
    app().OnNotepad(); // the active frame is on screen 1 now, which has no notepad of its own
    EXPECT_EQ(app().m_nCurrentScreen, 1);
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 2);
    EXPECT_EQ(Active()->GetScreen(), 1);
    EXPECT_EQ(app().m_pNotepadTemplate->GetSlot(1), Active());
    // Screen 1 has its notepad now, so it is reused and the count stays at 2.
    app().OnNotepad();
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 2);
    EXPECT_EQ(app().TakeActiveScreen(), 1);

    app().m_bDualScreenMode = false;
    EXPECT_EQ(app().TakeActiveScreen(), 0);
    EXPECT_EQ(app().m_nCurrentScreen, 1) << "outside the layout nothing changes";
}

TEST_F(ProgramCommandsTest, OpenFileGoesToTheTemplateOfItsExtension)
{
    Register({app().m_pNotepadTemplate, app().m_pBrowserTemplate});
    // The upper-case extension must still find the template registered for ".txt".
    TestHome::Write(home.Path("story.TXT"), "text");
    std::string filter;
    // Takes the place of the file dialog: it keeps the filter it was offered and always returns
    // the same path.
    app().m_shellHooks.ChooseFileToOpen = [&](const std::string& f) {
        filter = f;
        return home.Path("story.TXT");
    };
    app().OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    ASSERT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocuments()[0]->GetPathName(), home.Path("story.TXT"));
    app().OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 1) << "an open file is only activated";

    // No template claims ".dat", so the file falls to the browser, the first in the list.
    app().m_shellHooks.ChooseFileToOpen = [&](const std::string&) { return home.Path("other.dat"); };
    app().OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(app().m_pBrowserTemplate->GetDocumentCount(), 1) << "no match: the first template";
}

} // namespace

#include "shell/app/ProgramActions.h"

#include <QAction>

namespace
{

TEST_F(ProgramCommandsTest, ActionsCarryTheMenuTextsAndKeysAndRunTheirCommands)
{
    Register({app().m_pNotepadTemplate, app().m_pAutomationTemplate});
    const std::map<int, QAction*> actions = CreateProgramActions(main.get(), app(), false);
    EXPECT_EQ(actions.at(ID_NOTEPAD)->text(), "Note&pad - Fennimar...");
    EXPECT_EQ(actions.at(ID_NOTEPAD)->shortcut(), QKeySequence("Ctrl+Alt+Shift+1"));
    EXPECT_EQ(actions.at(ID_ONAIR)->shortcuts(), (QList<QKeySequence>{QKeySequence("Alt+Shift+1"), QKeySequence("Alt+]")}));
    EXPECT_EQ(actions.at(ID_AUTOMATE)->text(), "Auto&mate - Mallowby... ");
    // Sales has one entry, the sales command itself.
    EXPECT_TRUE(actions.at(ID_SALES)->isEnabled());
    // The map is keyed by command, so two commands could carry the same text; counting over all
    // entries rules out a second Sales action.
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(),
                            [](const auto& action) { return action.second->text() == "&Sales - Trovella... "; }),
              1);

    actions.at(ID_PROGRAM_SHORTCUT_1)->trigger();
    EXPECT_EQ(app().m_pNotepadTemplate->GetDocumentCount(), 1);
    actions.at(ID_PROGRAM_SHORTCUT_0)->trigger(); // Alt+0: the deck chooser, which is not there yet
    EXPECT_EQ(app().m_pAutomationTemplate->GetDocumentCount(), 0);

    // The TV set is built next to the normal one for the same window; the flag changes the texts
    // while the command numbers stay the same.
    const std::map<int, QAction*> tv = CreateProgramActions(main.get(), app(), true);
    EXPECT_EQ(tv.at(ID_AUTOMATE)->text(), "Sorrendo &Master Control... ");
    EXPECT_EQ(tv.at(ID_MEDIA_LOG)->text(), "Media&Log... ");
    EXPECT_EQ(tv.at(ID_INDEX_FILE)->shortcut(), QKeySequence("Ctrl+N"));
}

} // namespace

#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace
{

// A window inside the main window that notes the messages sent to it.
class MessageRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    // Takes only the program's own messages and leaves the rest to QWidget, which needs them for
    // showing and painting. The type test is also what makes the cast below valid.
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() != CAppMessageEvent::EventType())
            return QWidget::event(pEvent);
        messages.push_back(static_cast<CAppMessageEvent*>(pEvent)->m_message);
        return true;
    }
    std::vector<uint32_t> messages;
};

TEST_F(ProgramCommandsTest, FullScreenHidesTheFrameworkAndTellsEveryWindow)
{
    // Menu, toolbar and status bar are created here so that there is something to hide and bring
    // back.
    main->menuBar()->addMenu("&File");
    QToolBar* pToolBar = main->addToolBar("Programs");
    main->statusBar()->showMessage("Ready");
    // A child of the window area, so the message has to be passed down to nested windows to reach
    // it. Its parent deletes it.
    auto* pRecorder = new MessageRecorder(main->area);
    // Visibility is only reported for parts of a shown window, and starting unmaximized makes the
    // maximizing below a real change.
    main->showNormal();

    app().OnCommand(ID_TOGGLE_FULL_SCREEN);
    EXPECT_TRUE(app().m_bFullScreen);
    EXPECT_TRUE(main->isMaximized());
    EXPECT_FALSE(main->menuBar()->isVisible());
    EXPECT_FALSE(main->statusBar()->isVisible());
    EXPECT_TRUE(main->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(pToolBar->isWindow()) << "the toolbar floats";
    // The whole list is compared, so a message sent twice would fail as well.
    EXPECT_EQ(pRecorder->messages, std::vector<uint32_t>{WM_FULLSCREEN_ON});

    app().OnCommand(ID_TOGGLE_FULL_SCREEN);
    EXPECT_FALSE(app().m_bFullScreen);
    // Leaving full screen returns the window to the unmaximized state it had before.
    EXPECT_FALSE(main->isMaximized());
    EXPECT_TRUE(main->menuBar()->isVisible());
    EXPECT_TRUE(main->statusBar()->isVisible());
    EXPECT_FALSE(pToolBar->isWindow());
    EXPECT_FALSE(main->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(pRecorder->messages, (std::vector<uint32_t>{WM_FULLSCREEN_ON, WM_FULLSCREEN_OFF}));
}

} // namespace

#include <QEventLoop>
#include <QTimer>

namespace
{

TEST_F(ProgramCommandsTest, ClosingAWindowEndsItsDocumentAndEmptiesItsSlot)
{
    Register({app().m_pPlannerTemplate});
    app().OnPlanner();
    CPersisIniMDIChildWnd* pPlanner = app().m_pPlannerTemplate->GetSlot(0);
    ASSERT_TRUE(pPlanner);
    pPlanner->close();
    // Closing may leave work for the event loop. One turn of it lets that work run before the
    // checks, and the zero timer quits the loop so the test does not hang.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(app().m_pPlannerTemplate->GetDocumentCount(), 0);
    // An emptied slot is what lets the next command open a new planner instead of activating the
    // closed one.
    EXPECT_EQ(app().m_pPlannerTemplate->GetSlot(0), nullptr);
    app().OnPlanner();
    EXPECT_EQ(app().m_pPlannerTemplate->GetDocumentCount(), 1) << "opens anew";
}

} // namespace
