// A newcomer's first steps on the demo station, through the program's own registration: the
// Record button, a deck's music import, About, the macro buttons, the audio status window and
// the utility launcher; and a whole first run that opens every window once, records, saves and
// reopens, and finds nothing cut, mislabelled or fatal on the way.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/dialogs/CAboutDlg.h"
#include "shell/dialogs/CHelpChoiceDlg.h"
#include "shell/dialogs/CMacroWindowDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "shell/app/ProgramCommands.h"
#include "audio/ui/CAudioStatusDlg.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/commands/CPlaylistCommand.h"
#include "import/ui/ImportLogDialogs.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "recording/ui/CRecordNewWavDlg.h"
#include "sales/browser/CSelectDlg.h"
#include "recording/ui/CSnipwellDlgWindow.h"
#include "ui/dialogs/CMaskedDateDlg.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/controls/CXShadeButton2.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <fmt/printf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace
{

constexpr int kImportMusicCommand = 3089;

// The labels of the window that show a '&' as it stands: plain text with a lone '&' before a
// character (a key's mark) and no buddy to take the key, so the '&' is drawn instead of an
// underlined letter.
std::vector<std::string> LabelsShowingAmpersand(const QWidget& window)
{
    std::vector<std::string> shown;
    for (const QLabel* pLabel : window.findChildren<QLabel*>())
    {
        const QString text = pLabel->text();
        if (pLabel->buddy() || !pLabel->isVisibleTo(&window) || pLabel->textFormat() == Qt::RichText ||
            (pLabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            continue;
        for (qsizetype n = 0; n + 1 < text.size(); ++n)
        {
            if (text[n] != '&')
                continue;
            if (text[n + 1] == '&')
            {
                ++n; // "&&" is an '&' meant to be seen
                continue;
            }
            if (!text[n + 1].isSpace())
            {
                shown.push_back(window.windowTitle().toStdString() + " (" + window.metaObject()->className() +
                                "): " + text.toStdString());
                break;
            }
        }
    }
    return shown;
}

std::string WindowName(const QWidget& window)
{
    return window.windowTitle().toStdString() + " (" + window.metaObject()->className() + ")";
}

std::string SizeText(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// A window smaller than the least its contents need, so that some of them are cut: the minimum
// of its layout, or, for a window that places its children itself, the rectangle they cover.
std::optional<std::string> CutWindow(const QWidget& window)
{
    QSize need;
    if (const QLayout* pLayout = window.layout())
        need = pLayout->totalMinimumSize();
    else
        for (const QWidget* pChild : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!pChild->isWindow() && pChild->isVisibleTo(&window))
                need = need.expandedTo(QSize(pChild->geometry().right() + 1, pChild->geometry().bottom() + 1));
    if (window.width() >= need.width() && window.height() >= need.height())
        return std::nullopt;
    return WindowName(window) + " is " + SizeText(window.size()) + " for contents of " + SizeText(need);
}

// What looking at the program's windows found wrong, each fault once.
struct WINDOW_FAULTS
{
    std::set<std::string> ampersands;
    std::set<std::string> cut;
    std::set<std::string> titles;

    void Look(const QWidget& window)
    {
        for (const std::string& label : LabelsShowingAmpersand(window))
            ampersands.insert(label);
        const auto* pFrame = qobject_cast<const QMdiSubWindow*>(&window);
        const QWidget& contents = pFrame && pFrame->widget() ? *pFrame->widget() : window;
        if (const std::optional<std::string> fault = CutWindow(contents))
            cut.insert(*fault);
        Title(window.windowTitle().toStdString(), WindowName(window));
    }
    // A box's caption that says nothing ("Dialog") or claims an end that did not come.
    void Title(const std::string& title, const std::string& what)
    {
        if (title == "Dialog" || title == "Fatal Error")
            titles.insert(what);
    }

    static std::string List(const std::set<std::string>& found)
    {
        std::string list;
        for (const std::string& fault : found)
            list += "\n  " + fault;
        return list;
    }
};

// The entries of a window's own menus that open a dialog ("...").
std::vector<QAction*> DialogEntries(const QWidget& window)
{
    std::vector<QAction*> entries;
    for (const QMenu* pMenu : window.findChildren<QMenu*>())
        for (QAction* pAction : pMenu->actions())
            if (!pAction->menu() && pAction->text().trimmed().endsWith("...") &&
                std::find(entries.begin(), entries.end(), pAction) == entries.end())
                entries.push_back(pAction);
    return entries;
}

// A file dialog answered as the user would: the file typed in, then OK; false for another dialog.
bool ChooseFile(QDialog& dialog, const std::string& path)
{
    auto* pFiles = qobject_cast<QFileDialog*>(&dialog);
    if (!pFiles)
        return false;
    pFiles->selectFile(QString::fromStdString(path));
    // Queued: the dialog's own question (replace a file?) then comes up where it can be answered.
    QMetaObject::invokeMethod(pFiles, "accept", Qt::QueuedConnection);
    return true;
}

// The deck's File menu.
constexpr int kLoadPlaylist = 3105;
constexpr int kSavePlaylist = 3102;
constexpr int kClearPlaylist = 3103;

// The deck's line as its list shows it: the command and its parameters.
std::string LineText(CMallowbyView& deck, int nLine)
{
    std::string name;
    std::string parameters;
    if (CPlaylistCommand* pLine = deck.Playlist().GetLine(nLine))
    {
        pLine->GetName(name);
        pLine->GetParameters(parameters, nLine);
    }
    return name + " " + parameters;
}

class FirstUseProgramTest : public ProgramFixture
{
protected:
    // The entry of the main window's Programs menu with that text, as the user finds it there.
    QAction* ProgramsMenuEntry(const QString& text)
    {
        for (QAction* pMenu : Frame().menuBar()->actions())
            if (pMenu->text() == "&Programs" && pMenu->menu())
                for (QAction* pEntry : pMenu->menu()->actions())
                    if (pEntry->text() == text)
                        return pEntry;
        return nullptr;
    }

    // The main toolbar's button of that command.
    QAction* ToolbarButton(int nId)
    {
        auto* pToolbar = Frame().findChild<QToolBar*>("Toolbar");
        QAction* pAction = Frame().GetAction(nId);
        return pToolbar && pToolbar->actions().contains(pAction) ? pAction : nullptr;
    }

    static bool Pick(QAction* pAction)
    {
        if (!pAction || !pAction->isEnabled())
            return false;
        pAction->trigger();
        QCoreApplication::processEvents();
        return true;
    }

    // From now on each modal dialog that comes up is offered once to the answer, which returns
    // false for one it leaves to another handler.
    void AnswerModals(std::function<bool(QDialog&)> answer)
    {
        m_pAnswers = std::make_unique<QTimer>();
        QObject::connect(m_pAnswers.get(), &QTimer::timeout, [this, answer] {
            auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A dialog gone leaves no mark, so that a new one at its address is answered too.
            if (!pDialog || std::find(m_answered.begin(), m_answered.end(), pDialog) != m_answered.end())
                return;
            if (answer(*pDialog))
                m_answered.emplace_back(pDialog);
        });
        m_pAnswers->start(1);
    }

    template <class T>
    static T* ControlOf(QWidget& dialog, int nId)
    {
        for (T* pControl : dialog.findChildren<T*>())
            if (GetControlId(pControl) == nId)
                return pControl;
        return nullptr;
    }

    CMallowbyDeckView* DeckOne()
    {
        CMallowbyDeckView* pView = GetDeckView(theApp, 0);
        if (pView)
            Advance(1000);
        return pView;
    }

    // Import Music Schedule on the deck with that log: the log chosen in the file dialog, the
    // proposed date taken, the report (when there is one) read and closed.
    bool ImportMusic(CMallowbyDeckView& deck, const std::string& log)
    {
        AnswerModals([log](QDialog& dialog) {
            if (ChooseFile(dialog, log))
                return true;
            if (auto* pDate = qobject_cast<CMaskedDateDlg*>(&dialog))
            {
                pDate->OnOK();
                return true;
            }
            if (!qobject_cast<CFileDisplayDlg*>(&dialog))
                return false;
            dialog.reject();
            return true;
        });
        const auto pImported = WhenModal<CImportLogStatusWindow>(
            [this](CImportLogStatusWindow& status) { AdvanceUntil([&status] { return !status.isVisible(); }, 60000); });
        deck.Window().UpdateMenuStates();
        if (!Pick(deck.Window().MenuAction(kImportMusicCommand)))
            return false;
        m_pAnswers.reset();
        return *pImported;
    }

    // The entries of the Programs menu, then the main toolbar's buttons that are not among them.
    std::vector<QAction*> ProgramsAndToolbarCommands()
    {
        std::vector<QAction*> commands;
        for (QAction* pMenu : Frame().menuBar()->actions())
            if (pMenu->text() == "&Programs" && pMenu->menu())
                for (QAction* pEntry : pMenu->menu()->actions())
                    commands.push_back(pEntry);
        for (QAction* pButton : Frame().findChild<QToolBar*>("Toolbar")->actions())
            if (std::find(commands.begin(), commands.end(), pButton) == commands.end())
                commands.push_back(pButton);
        return commands;
    }

    // Each command picked once, as the user would, and the windows then open looked at.
    void OpenEachOnce(const std::vector<QAction*>& commands, WINDOW_FAULTS& faults)
    {
        for (QAction* pCommand : commands)
        {
            if (pCommand->isSeparator() || !pCommand->isEnabled())
                continue;
            Pick(pCommand);
            Advance(100);
            LookAtOpenWindows(faults);
        }
    }

    // The windows on the screen and those inside the main window.
    void LookAtOpenWindows(WINDOW_FAULTS& faults)
    {
        for (const QPointer<QWidget>& pWindow : OpenWindows())
            if (pWindow && pWindow->isVisible())
                faults.Look(*pWindow);
        faults.Look(Frame());
    }

    // The open windows, those inside the main window among them.
    std::vector<QPointer<QWidget>> OpenWindows()
    {
        std::vector<QPointer<QWidget>> windows;
        for (QMdiSubWindow* pFrame : Frame().GetMdiArea()->subWindowList())
            windows.emplace_back(pFrame);
        for (QWidget* pWindow : QApplication::topLevelWidgets())
            if (pWindow != &Frame() && pWindow->isVisible())
                windows.emplace_back(pWindow);
        return windows;
    }

    // Every dialog the open windows' own "..." entries open, each entry picked once.
    void OpenTheWindowsDialogs(WINDOW_FAULTS& faults)
    {
        for (const QPointer<QWidget>& pWindow : OpenWindows())
        {
            if (!pWindow)
                continue;
            for (QAction* pEntry : DialogEntries(*pWindow))
            {
                if (!pWindow)
                    break;
                if (!pEntry->isEnabled())
                    continue;
                pEntry->trigger();
                QCoreApplication::processEvents();
                LookAtOpenWindows(faults);
            }
        }
    }

    // The open window of that class.
    template <class Window>
    static Window* OpenWindow()
    {
        for (QWidget* pWindow : QApplication::topLevelWidgets())
            if (auto* pFound = qobject_cast<Window*>(pWindow); pFound && pFound->isVisible())
                return pFound;
        return nullptr;
    }

    static bool PickDeckCommand(CMallowbyDeckView& deck, int nId)
    {
        deck.Window().UpdateMenuStates();
        return Pick(deck.Window().MenuAction(nId));
    }

    // The notepad window the Programs menu's Notepad brings up.
    QWidget* OpenNotepad()
    {
        const auto before = theApp.m_pNotepadTemplate->GetFrames();
        if (!RunMenuCommand(ID_NOTEPAD))
            return nullptr;
        for (auto* pFrame : theApp.m_pNotepadTemplate->GetFrames())
            if (std::find(before.begin(), before.end(), pFrame) == before.end())
                return pFrame;
        return before.size() == 1 ? before.front() : nullptr;
    }

    std::string ActivityLog() const
    {
        return Read(theApp.m_strLogsPath + fmt::sprintf("Activity-%04d-Log-1.Log", m_start.GetYear()));
    }

private:
    std::unique_ptr<QTimer> m_pAnswers;
    std::vector<QPointer<QDialog>> m_answered;
};

} // namespace

// Record on the demo station makes each kind of new file in the station's audio folder, from the
// templates its System folder holds, and hands it to the shell.
TEST_F(FirstUseProgramTest, TheRecordButtonMakesEachKindOfNewFileInTheDemoStationsAudioFolder)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> opened;
    theApp.m_shellHooks.ShellOpen = [&opened](const std::string& path, CShellHooks::REFUSED) { opened.push_back(path); return true; };
    struct KIND
    {
        int nRadio;
        const char* name;
        const char* file;
    } const kinds[] = {
        {CRecordNewWavDlg::IDC_AUDIO, "First", "First.wav"},
        {CRecordNewWavDlg::IDC_PICTURE, "Still", "Still.jpg"},
        {CRecordNewWavDlg::IDC_VIDEO, "Clip", "Clip.stu"},
    };
    for (const KIND& kind : kinds)
    {
        std::string folderShown;
        bool bStayedOpen = false;
        const auto pShown = WhenModal<CRecordNewWavDlg>([&](CRecordNewWavDlg& dialog) {
            folderShown = ControlOf<QLabel>(dialog, CRecordNewWavDlg::IDC_FOLDER_DISPLAY)->text().toStdString();
            // A long folder is shown by its end.
            if (folderShown.rfind("...", 0) == 0 && Home("Audio/").ends_with(folderShown.substr(3)))
                folderShown = Home("Audio/");
            ControlOf<QRadioButton>(dialog, kind.nRadio)->click();
            ControlOf<QLineEdit>(dialog, CRecordNewWavDlg::IDC_FILENAME)->setText(kind.name);
            ControlOf<QPushButton>(dialog, IDOK)->click();
            bStayedOpen = dialog.isVisible();
            if (bStayedOpen)
                dialog.reject();
        });
        ASSERT_TRUE(Pick(ToolbarButton(ID_RECORD))) << "the toolbar's Record";
        ASSERT_TRUE(*pShown);
        EXPECT_EQ(folderShown, Home("Audio/")) << kind.file;
        EXPECT_FALSE(bStayedOpen) << kind.file;
        EXPECT_TRUE(std::filesystem::exists(Home("Audio/") + kind.file)) << kind.file;
        ASSERT_FALSE(opened.empty()) << kind.file;
        EXPECT_EQ(opened.back(), Home("Audio/") + kind.file);
    }
    EXPECT_EQ(ReadWave(Home("Audio/First.wav")).nRate, 44100) << "the template's format";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// On a station without the template of new recordings, Record says which file is missing and what
// to put there; the dialog stays open and nothing ends.
TEST_F(FirstUseProgramTest, RecordOnAStationWithoutItsTemplateNamesTheFileAndWhatToDo)
{
    std::filesystem::remove(Home("System/new.wav"));
    ASSERT_TRUE(Start());
    theApp.m_shellHooks.ShellOpen = [](const std::string&, CShellHooks::REFUSED) {
        ADD_FAILURE() << "nothing was made to open";
        return true;
    };
    bool bStayedOpen = false;
    const auto pShown = WhenModal<CRecordNewWavDlg>([&bStayedOpen](CRecordNewWavDlg& dialog) {
        ControlOf<QLineEdit>(dialog, CRecordNewWavDlg::IDC_FILENAME)->setText("first");
        ControlOf<QPushButton>(dialog, IDOK)->click();
        bStayedOpen = dialog.isVisible();
        dialog.reject();
    });
    ASSERT_TRUE(Pick(ToolbarButton(ID_RECORD)));
    ASSERT_TRUE(*pShown);
    EXPECT_TRUE(bStayedOpen);
    ASSERT_EQ(messages.size(), 1u);
    const std::string start = "Error: The template of new recordings is missing:\n" + Home("System/new.wav") + "\n";
    EXPECT_EQ(messages[0].rfind(start, 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("Copy a PCM WAV file"), std::string::npos) << messages[0];
    EXPECT_FALSE(std::filesystem::exists(Home("Audio/first.wav")));
}

// A music log with nothing the deck can place leaves the deck as it was (no "Unsaved", the same
// line), its activity log says the import failed, and a report that cannot be written is named.
TEST_F(FirstUseProgramTest, AMusicImportThatPlacesNothingChangesNothingAndIsLoggedAsFailed)
{
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pDeck = DeckOne();
    ASSERT_NE(pDeck, nullptr);
    const std::string log = Home("Audio/any.log");
    std::ofstream(log) << "Monday's music\r\nno cart on this line\r\n";
    const std::string titleBefore = pDeck->Deck().BuildTitle();
    ASSERT_NE(titleBefore.find("Seq: 1 "), std::string::npos) << titleBefore;
    ASSERT_NE(titleBefore.find(" Saved "), std::string::npos) << titleBefore;

    ASSERT_TRUE(ImportMusic(*pDeck, log));
    Advance(2000);
    EXPECT_EQ(pDeck->Deck().BuildTitle(), titleBefore);
    EXPECT_EQ(pDeck->Deck().Playlist().m_bModified, 0);
    EXPECT_EQ(ActivityLog().find("Music Imported"), std::string::npos) << ActivityLog();
    EXPECT_NE(ActivityLog().find("Music Import Failed: " + log), std::string::npos) << ActivityLog();
    EXPECT_TRUE(messages.empty()) << messages.front();

    // A report folder that is not there: the message names the file it could not make.
    const std::string reports = Home("Reports/");
    theApp.m_iniCache.PutString("Automation", "ImportMusicReportFilename", reports + "Music.txt");
    ASSERT_TRUE(ImportMusic(*pDeck, log));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("File Open Error: Can't open the selected Report file \n" + reports, 0), 0u)
        << messages[0];
    EXPECT_NE(messages[0].find("The folder " + reports + " does not exist."), std::string::npos) << messages[0];
    EXPECT_EQ(pDeck->Deck().Playlist().m_bModified, 0);
}

// Programs > About is as wide as its lines, each shown whole beside the others.
TEST_F(FirstUseProgramTest, AboutIsSizedFromItsLines)
{
    ASSERT_TRUE(Start());
    const auto pShown = WhenModal<CAboutDlg>([](CAboutDlg& about) {
        QCoreApplication::processEvents();
        EXPECT_GE(about.width(), about.sizeHint().width());
        EXPECT_GE(about.height(), about.sizeHint().height());
        const QList<QLabel*> labels = about.findChildren<QLabel*>();
        for (QLabel* pLabel : labels)
        {
            if (pLabel->text().isEmpty())
                continue;
            EXPECT_GE(pLabel->width(), pLabel->fontMetrics().horizontalAdvance(pLabel->text()))
                << pLabel->text().toStdString();
            EXPECT_GE(pLabel->height(), pLabel->sizeHint().height()) << pLabel->text().toStdString();
            for (QLabel* pOther : labels)
            {
                if (pOther != pLabel && !pOther->text().isEmpty())
                {
                    EXPECT_FALSE(pLabel->geometry().intersects(pOther->geometry()))
                        << pLabel->text().toStdString() << " over " << pOther->text().toStdString();
                }
            }
        }
        about.accept();
    });
    ASSERT_TRUE(Pick(ProgramsMenuEntry("&About Quillaton 32")));
    ASSERT_TRUE(*pShown);
}

// Macro opens the macro buttons in a window of their own, with a title and a close box, clear
// of the main window's menu and toolbar; Macro again or Escape closes it. Only a use of a button
// stamps it with the time: a cancelled choice of its command does not.
TEST_F(FirstUseProgramTest, TheMacroWindowIsAFramedWindowThatMacroAndEscapeClose)
{
    ASSERT_TRUE(Start());
    QAction* pMacro = ProgramsMenuEntry("&Macro");
    ASSERT_TRUE(Pick(pMacro));
    QPointer<CMacroWindowDlg> pWindow = theApp.m_pMacroWindow.data();
    ASSERT_TRUE(pWindow);
    ASSERT_TRUE(pWindow->isVisible());
    const Qt::WindowFlags flags = pWindow->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::FramelessWindowHint));
    for (QWidget* pBar : {static_cast<QWidget*>(Frame().menuBar()), Frame().findChild<QWidget*>("Toolbar")})
    {
        ASSERT_NE(pBar, nullptr);
        const QRect bar(pBar->mapToGlobal(QPoint(0, 0)), pBar->size());
        EXPECT_FALSE(pWindow->frameGeometry().intersects(bar))
            << "over the main window's " << pBar->metaObject()->className();
    }

    // Ctrl+3 chooses the command of button 3; cancelling keeps the button as it was.
    const QString before = pWindow->GetButton(2)->text();
    const auto pChooser = WhenModal<QInputDialog>([](QInputDialog& chooser) { chooser.reject(); });
    ASSERT_TRUE(Press(pWindow, QKeySequence("Ctrl+3")));
    ASSERT_TRUE(*pChooser);
    EXPECT_EQ(pWindow->GetButton(2)->text(), before);
    // Alt+3 uses it.
    Advance(5000);
    const CTime used = Now();
    ASSERT_TRUE(Press(pWindow, QKeySequence("Alt+3")));
    EXPECT_EQ(pWindow->GetButton(2)->text(),
              before + QString::fromStdString(fmt::sprintf(" - %02d:%02d:%02d", used.GetHour(), used.GetMinute(),
                                                           used.GetSecond())));

    ASSERT_TRUE(Pick(pMacro));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pWindow) << "Macro again closes it";
    EXPECT_FALSE(theApp.m_pMacroWindow);
    EXPECT_FALSE(theApp.m_iniCache.GetBool("Macro Window", "Window Is Open", true, false));

    ASSERT_TRUE(Pick(pMacro));
    pWindow = theApp.m_pMacroWindow.data();
    ASSERT_TRUE(pWindow && pWindow->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(pWindow, &escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pWindow) << "Escape closes it";
    EXPECT_FALSE(theApp.m_pMacroWindow);
    EXPECT_FALSE(theApp.m_iniCache.GetBool("Macro Window", "Window Is Open", true, false));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Programs > Display Audio Status... opens an audio status window each time, the next one offset
// from the last.
TEST_F(FirstUseProgramTest, DisplayAudioStatusOpensAnAudioStatusWindowEachTime)
{
    ASSERT_TRUE(Start());
    QAction* pEntry = ProgramsMenuEntry("Display Audio Status...");
    std::vector<QPointer<CAudioStatusDlg>> windows;
    for (int n = 0; n < 2; ++n)
    {
        ASSERT_TRUE(Pick(pEntry));
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* pStatus = qobject_cast<CAudioStatusDlg*>(pWidget);
                pStatus && pStatus->isVisible() && std::find(windows.begin(), windows.end(), pStatus) == windows.end())
                windows.emplace_back(pStatus);
        ASSERT_EQ(windows.size(), static_cast<size_t>(n + 1)) << "no new audio status window";
    }
    EXPECT_EQ(windows[1]->pos(), windows[0]->pos() + QPoint(10, 10));
    for (const QPointer<CAudioStatusDlg>& pStatus : windows)
        pStatus->close();
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Utilities > Quick Recorder on a station without it names the program, where it is looked for
// and where that is set, the same at every try.
TEST_F(FirstUseProgramTest, QuickRecorderWithoutItsProgramSaysWhatIsMissingAtEveryTry)
{
    ASSERT_TRUE(Start());
    for (int n = 0; n < 2; ++n)
    {
        const auto pChosen = WhenModal<QInputDialog>([](QInputDialog& choice) {
            choice.setTextValue("Quick Recorder");
            choice.accept();
        });
        ASSERT_TRUE(Pick(ProgramsMenuEntry("&Utilities... ")));
        ASSERT_TRUE(*pChosen);
        ASSERT_EQ(messages.size(), static_cast<size_t>(n + 1)) << "try " << n + 1;
    }
    EXPECT_EQ(messages[1], messages[0]);
    EXPECT_EQ(messages[0].rfind("Quick Recorder: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("Tovrane.exe"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(Home("TOVRANE.EXE")), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("/s="), std::string::npos) << messages[0];
}

// Every window and dialog the Programs menu and the toolbar open, and every dialog those windows'
// own "..." entries open, shows its labels' keys underlined: no label shows a '&' as it stands.
TEST_F(FirstUseProgramTest, NoWindowOrDialogOfTheProgramShowsAnAmpersandInALabel)
{
    ASSERT_TRUE(Start());
    theApp.m_shellHooks.ShellOpen = [](const std::string&, CShellHooks::REFUSED) { return true; };
    theApp.m_shellHooks.StartProgram = [](const std::string&) { return false; };
    bAnswerYes = false;
    WINDOW_FAULTS faults;
    // Each dialog is looked at once it is up, then cancelled.
    AnswerModals([&faults](QDialog& dialog) {
        faults.Look(dialog);
        dialog.reject();
        return true;
    });
    const std::vector<QAction*> commands = ProgramsAndToolbarCommands();
    ASSERT_FALSE(commands.empty());
    OpenEachOnce(commands, faults);
    OpenTheWindowsDialogs(faults);
    EXPECT_TRUE(faults.ampersands.empty()) << "labels showing '&':" << WINDOW_FAULTS::List(faults.ampersands);
}

// A newcomer's first run on a fresh demo station: every entry of the Programs menu and of the
// main toolbar opened once, a new cut made through Record and 3 s recorded into it, the deck's
// playlist and a story saved and opened again, then the dialogs of the open windows' "..." entries
// opened. No box is captioned "Fatal Error" or "Dialog", no label shows a '&' and no window is
// smaller than what it holds.
TEST_F(FirstUseProgramTest, AFirstRunOpensEveryWindowRecordsSavesAndReopensWithoutAFault)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/OPENER.wav", 1000, 100))});
    // The clip recorder on the null input, as on a machine without a sound card.
    PutUserSetting("Snipwell", "Audio Device Name", kNullDevice);
    ASSERT_TRUE(Start());
    std::vector<std::string> opened;
    theApp.m_shellHooks.ShellOpen = [&opened](const std::string& path, CShellHooks::REFUSED) { opened.push_back(path); return true; };
    theApp.m_shellHooks.StartProgram = [](const std::string&) { return false; };
    bAnswerYes = false;
    WINDOW_FAULTS faults;
    // The step under way answers the dialogs it expects (true when it did); any other is
    // cancelled. Each is looked at first, and a box's caption and text kept.
    std::function<bool(QDialog&)> step;
    AnswerModals([this, &faults, &step](QDialog& dialog) {
        faults.Look(dialog);
        if (auto* pBox = qobject_cast<QMessageBox*>(&dialog))
            messages.push_back(pBox->windowTitle().toStdString() + ": " + pBox->text().toStdString());
        if (step && step(dialog))
            return true;
        dialog.reject();
        return true;
    });

    OpenEachOnce(ProgramsAndToolbarCommands(), faults);

    // Record: a name, then OK/Launch; the new cut goes to the desktop's program for it.
    step = [](QDialog& dialog) {
        if (!qobject_cast<CRecordNewWavDlg*>(&dialog))
            return false;
        ControlOf<QLineEdit>(dialog, CRecordNewWavDlg::IDC_FILENAME)->setText("firsttake");
        ControlOf<QPushButton>(dialog, IDOK)->click();
        if (dialog.isVisible())
            dialog.reject();
        return true;
    };
    opened.clear();
    ASSERT_TRUE(Pick(ToolbarButton(ID_RECORD)));
    const std::string take = Home("Audio/firsttake.wav");
    EXPECT_EQ(opened, std::vector<std::string>{take});
    EXPECT_EQ(ReadWave(take).nRate, 44100);

    // The clip recorder records 3 s of the null input into the new cut, in the cut's format.
    auto* pRecorder = OpenWindow<CSnipwellDlgWindow>();
    ASSERT_NE(pRecorder, nullptr) << "the clip recorder is not open";
    step = [&take](QDialog& dialog) {
        if (ChooseFile(dialog, take))
            return true;
        auto* pBox = qobject_cast<QMessageBox*>(&dialog);
        if (!pBox)
            return false;
        // Yes to record over the new cut; OK to stop.
        for (const QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::Ok})
            if (QAbstractButton* pButton = pBox->button(button))
            {
                pButton->click();
                return true;
            }
        return false;
    };
    // What the input captured is the sound card's time from the recording's start to Stop; it
    // starts somewhere inside Record's click, whose questions a busy machine may let take time.
    const int64_t nBeforeRecord = NullDevice().GetClockMs();
    pRecorder->Button(CSnipwellDlgWindow::ID_RECORD)->click();
    ASSERT_TRUE(pRecorder->Engine().HasRecorder()) << "the recording did not start";
    const int64_t nAfterRecord = NullDevice().GetClockMs();
    Advance(3000);
    pRecorder->Button(CSnipwellDlgWindow::ID_STOP)->click();
    const int64_t nStopped = NullDevice().GetClockMs();
    ASSERT_TRUE(AdvanceUntil([pRecorder] { return !pRecorder->Engine().HasRecorder(); }, 10000));
    const WAVE_FILE recorded = ReadWave(take);
    EXPECT_EQ(recorded.nRate, 44100);
    ASSERT_GT(recorded.nChannels, 0);
    const double dSeconds = static_cast<double>(recorded.samples.size()) / recorded.nChannels / recorded.nRate;
    EXPECT_GE(dSeconds, (nStopped - nAfterRecord) / 1000.0 - 0.25) << take;
    EXPECT_LE(dSeconds, (nStopped - nBeforeRecord) / 1000.0 + 0.25) << take;

    // The deck's playlist saved, cleared and loaded again.
    bAnswerYes = true;
    CMallowbyDeckView* pDeck = GetDeckView(theApp, 0);
    ASSERT_NE(pDeck, nullptr);
    CMallowbyView& deck = pDeck->Deck();
    const std::string firstLine = LineText(deck, 0);
    ASSERT_NE(firstLine.find("OPENER"), std::string::npos) << firstLine;
    const std::string playlist = UserFolder("FILES/Morning.ply");
    step = [&playlist](QDialog& dialog) { return ChooseFile(dialog, playlist); };
    ASSERT_TRUE(PickDeckCommand(*pDeck, kSavePlaylist));
    ASSERT_TRUE(std::filesystem::exists(playlist));
    ASSERT_TRUE(PickDeckCommand(*pDeck, kClearPlaylist));
    EXPECT_EQ(LineText(deck, 0).find("OPENER"), std::string::npos) << "the deck was not cleared";
    ASSERT_TRUE(PickDeckCommand(*pDeck, kLoadPlaylist));
    EXPECT_EQ(LineText(deck, 0), firstLine);
    EXPECT_EQ(deck.Playlist().m_bModified, 0);

    // A story written in a notepad, saved in the audio folder under its slug and opened again in
    // a cleared notepad.
    QWidget* pNotepad = OpenNotepad();
    ASSERT_NE(pNotepad, nullptr);
    auto* pNote = dynamic_cast<CQVNoteView*>(ViewOfFrame(pNotepad));
    ASSERT_NE(pNote, nullptr);
    const std::string body = "The river bridge stays closed until noon.";
    pNote->SetText("Bridge closed\n" + body + "\n");
    step = [](QDialog& dialog) {
        if (auto* pHeader = qobject_cast<CTextFileHeaderDlg*>(&dialog))
        {
            pHeader->SlugEdit()->setText("Bridge");
            if (pHeader->OnOK())
                pHeader->accept();
            else
                pHeader->reject();
            return true;
        }
        if (auto* pFolders = qobject_cast<CSelectFolderDlg*>(&dialog))
        {
            const auto items = pFolders->m_pList->findItems("Audio", Qt::MatchExactly);
            if (items.isEmpty())
                return false;
            pFolders->m_pList->setCurrentItem(items.front());
            pFolders->OnOK();
            if (pFolders->isVisible())
                pFolders->reject();
            return true;
        }
        return false;
    };
    ASSERT_TRUE(Press(pNotepad, QKeySequence(Qt::Key_F4)));
    const std::string story = Home("Audio/Bridge.txt");
    ASSERT_TRUE(std::filesystem::exists(story));
    EXPECT_NE(Read(story).find(body), std::string::npos) << Read(story);
    ASSERT_TRUE(Press(pNotepad, QKeySequence("Ctrl+N")));
    EXPECT_EQ(pNote->GetText().find(body), std::string::npos) << "the notepad was not cleared";
    step = [&story](QDialog& dialog) { return ChooseFile(dialog, story); };
    ASSERT_TRUE(Press(pNotepad, QKeySequence("Ctrl+O")));
    EXPECT_NE(pNote->GetText().find(body), std::string::npos) << pNote->GetText();
    EXPECT_EQ(pNote->GetNoteDocument()->GetFileName(), "Bridge.txt");
    // A change, then New: the notepad asks whether to save it, and No leaves the story as saved.
    pNote->GetEdit()->textCursor().insertText("Update: ");
    bool bAsked = false;
    step = [&bAsked](QDialog& dialog) {
        auto* pQuestion = qobject_cast<CNotePadSaveDlg*>(&dialog);
        if (!pQuestion)
            return false;
        bAsked = true;
        pQuestion->Answer(7);
        return true;
    };
    ASSERT_TRUE(Press(pNotepad, QKeySequence("Ctrl+N")));
    EXPECT_TRUE(bAsked);
    EXPECT_EQ(pNote->GetText().find(body), std::string::npos) << "the notepad was not cleared";
    EXPECT_EQ(Read(story).find("Update"), std::string::npos) << Read(story);
    EXPECT_NE(Read(story).find(body), std::string::npos) << Read(story);

    // The dialogs behind the open windows' own "..." entries, each opened once and cancelled.
    step = nullptr;
    bAnswerYes = false;
    OpenTheWindowsDialogs(faults);
    LookAtOpenWindows(faults);
    for (const std::string& message : messages)
        for (const char* title : {"Fatal Error", "Dialog"})
            if (message.rfind(std::string(title) + ": ", 0) == 0)
                faults.Title(title, message);
    EXPECT_TRUE(faults.titles.empty()) << "boxes titled \"Fatal Error\" or \"Dialog\":"
                                       << WINDOW_FAULTS::List(faults.titles);
    EXPECT_TRUE(faults.ampersands.empty()) << "labels showing '&':" << WINDOW_FAULTS::List(faults.ampersands);
    EXPECT_TRUE(faults.cut.empty()) << "windows smaller than what they hold:" << WINDOW_FAULTS::List(faults.cut);
}

// Help on a station without help pages: the choice box shows the whole missing page's path, offers
// no online page until the station names its site, and the main window's Help Topics says that the
// manual is missing.
TEST_F(FirstUseProgramTest, HelpSaysWhichPageIsMissingAndOffersNoSiteThatCannotAnswer)
{
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pDeck = DeckOne();
    ASSERT_NE(pDeck, nullptr);

    std::string text;
    int nTextWidth = 0;
    int nLabelWidth = 0;
    bool bOnlineOffered = true;
    const auto pShown = WhenModal<CHelpChoiceDlg>([&](CHelpChoiceDlg& dialog) {
        QLabel* pText = dialog.GetLocalHelpLabel();
        text = pText->text().toStdString();
        nTextWidth = pText->fontMetrics().horizontalAdvance(pText->text());
        nLabelWidth = pText->width();
        bOnlineOffered = dialog.GetOnlineButton()->isVisible();
        QTest::mouseClick(dialog.GetExitButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(PickDeckCommand(*pDeck, CMallowbyDeckView::ID_HELP_TOPICS));
    ASSERT_TRUE(*pShown);
    EXPECT_EQ(text, Home("system/help/qv32/Version_13/Mallowby.htm IS MISSING"));
    EXPECT_GE(nLabelWidth, nTextWidth) << "the box cuts its text";
    EXPECT_FALSE(bOnlineOffered);

    std::vector<std::string> opened;
    theApp.m_shellHooks.ShellOpen = [&opened](const std::string& path, CShellHooks::REFUSED) { opened.push_back(path); return true; };
    ASSERT_TRUE(RunMenuCommand(CMainFrame::ID_HELP_TOPICS));
    EXPECT_EQ(messages, std::vector<std::string>{"Help Topics: " + Home("SYSTEM/MANUAL.HTM IS MISSING")});
    EXPECT_TRUE(opened.empty());
}

// Sales is in the main window's Programs menu once, and a deck's Programs menu opens it as the
// main window's does.
TEST_F(FirstUseProgramTest, SalesIsOnceInTheProgramsMenuAndOpensFromADeck)
{
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pDeck = DeckOne();
    ASSERT_NE(pDeck, nullptr);
    std::vector<QAction*> sales;
    for (QAction* pMenu : Frame().menuBar()->actions())
        if (pMenu->text() == "&Programs" && pMenu->menu())
            for (QAction* pEntry : pMenu->menu()->actions())
                if (pEntry->text() == "&Sales - Trovella... ")
                    sales.push_back(pEntry);
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_TRUE(sales[0]->isEnabled());

    pDeck->Window().UpdateMenuStates();
    QAction* pDeckSales = pDeck->Window().MenuAction(ID_SALES);
    ASSERT_NE(pDeckSales, nullptr) << "the deck's Programs menu has no Sales";
    EXPECT_EQ(pDeckSales->text(), "&Sales - Trovella... ");
    // The sales window asks who calls first.
    const auto pCallerChosen = WhenModal<CSelectDlg>([](CSelectDlg& choice) {
        choice.GetSingleList()->setCurrentRow(0);
        choice.OnOK();
    });
    ASSERT_TRUE(Pick(pDeckSales)) << "the deck's Sales is greyed";
    EXPECT_TRUE(*pCallerChosen);
    EXPECT_EQ(theApp.m_pSalesTemplate->GetFrames().size(), 1u);
}

// The instant-message commands of the main window's menu are greyed without a secure login, and
// their status tip says why.
TEST_F(FirstUseProgramTest, AGreyedInstantMessageCommandSaysWhyInItsStatusTip)
{
    ASSERT_TRUE(Start());
    Advance(1000);
    for (const int nId : {ID_SEND_MESSAGE, ID_MESSAGE_HISTORY, ID_CLEAR_MESSAGE})
    {
        QAction* pCommand = Frame().GetAction(nId);
        ASSERT_NE(pCommand, nullptr);
        EXPECT_FALSE(pCommand->isEnabled()) << nId;
        EXPECT_EQ(pCommand->statusTip().toStdString(), CQVApp::kNoInstantMessagesTip) << nId;
    }
}

// A deck's notes on a system without the desktop's opener: a box says what to install.
TEST_F(FirstUseProgramTest, DeckNotesWithoutADesktopOpenerSayWhatToInstall)
{
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pDeck = DeckOne();
    ASSERT_NE(pDeck, nullptr);
    // No "xdg-open" on the path.
    const std::string empty = Home("no-programs");
    std::filesystem::create_directories(empty);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.c_str(), 1);

    Frame().activateWindow();
    pDeck->Window().setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Cannot Open: Nothing on this system opens\n", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("Deck1Notes.rtf"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("\"xdg-open\" (the package xdg-utils)"), std::string::npos) << messages[0];
}
