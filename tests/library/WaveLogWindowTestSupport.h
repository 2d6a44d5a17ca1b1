/*
 * Gives media log window tests a small running program: the fixture writes a folder of cuts,
 * points the global application object at test settings, a null audio device and its own main
 * window, and replaces the view's program hooks with lambdas that record what they are asked. A
 * test calls Open, which goes through the program's command and pumps events until the refresh
 * ends, then drives the view by rows, keys and header clicks. Because the application object and
 * the hooks are process-wide, the destructor must reset them, and two of these fixtures cannot be
 * alive together.
 */
#pragma once

#include "LibraryTestFiles.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "audio/CAudioObject.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"
#include "library/ui/CWaveLogView.h"
#include "library/ui/LibraryWindows.h"
#include "platform/CNullAudioDevices.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPrinter>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

// Runs the event loop until the condition holds; false when it still does not after a generous
// bound, so that a fault fails the test instead of hanging it.
inline bool WaitUntil(const std::function<bool()>& done)
{
    // The steady clock keeps the 30-second bound fixed even if the system time is changed during a
    // run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        // processEvents returns as soon as nothing is pending, so the short sleep below keeps the
        // loop from spinning and leaves time to worker threads.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Returns true at once when no refresh is running, so call it after the refresh has been started.
inline bool WaitForRefresh(const CWaveLogView& view)
{
    return WaitUntil([&view] { return !view.IsRefreshing(); });
}

// The program with its templates and the media log's window classes, the main window's MDI area,
// the null audio device, and a folder of cuts the media log shows: eight one-second WAV cuts
// whose descriptions order them, a 30-hour one and a document.
class WaveLogWindowTest : public ::testing::Test
{
protected:
    // The answers the ChoosePrintOptions hook copies out; a test changes printOptions before it
    // prints.
    struct PRINT_CHOICE
    {
        bool bPrinter = true;
        int nMode = 2;
        bool bAllRecords = false;
    };

    WaveLogWindowTest()
    {
        // Names and descriptions run in different orders, so the two sorts can be told apart: by
        // description a1, c1, b1, by name a1, a2, a3.
        const char* const kCuts[][2] = {{"a1.wav", "01"}, {"c1.wav", "02"}, {"b1.wav", "03"}, {"a2.wav", "04"},
                                        {"c2.wav", "05"}, {"a3.wav", "06"}, {"b2.wav", "07"}};
        for (const auto& [name, description] : kCuts)
            folder.Wave("cuts/" + std::string(name), "Music", description, 8000, 8000);
        // 108,000 seconds at 8 samples a second.
        folder.Wave("cuts/long.wav", "Music", "99", 8, 864000);
        folder.File("cuts/notes.rtf", "notes");

        CIniCache& store = theApp.m_iniCache;
        // The ini cache outlives the fixture, so it is emptied before the new names and values go
        // in; otherwise settings from an earlier test would show through.
        store.RemoveAll();
        store.m_strDefaultFile = folder.Path("settings/") + "user.ini";
        store.m_strSecondFile = store.m_strDefaultFile;
        store.m_strSystemFile = folder.Path("settings/") + "System.ini";
        theApp.m_strSecondIni = store.m_strDefaultFile;
        store.PutString("CommonAudioLog", "CurrentDir", cuts);
        store.PutInt("CommonWaveLog", "SortColumn", CWaveLogIdxData::kSortDescription);
        store.PutBool("CommonWaveLog", "SortAscending", true);
        CPersisIniMDIChildWnd::SetIniCache(&store);

        // Made once and left in place by the destructor, so later fixtures find it already set.
        if (!theApp.m_pAudioDevices)
            theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
        theApp.m_nPreviewAudioDevice = 0;

        RegisterLibraryWindows();
        theApp.RegisterDocumentTemplates();
        main.setCentralWidget(area = new QMdiArea(&main));
        main.resize(1400, 800);
        theApp.m_docManager.SetMdiArea(area);
        theApp.m_pMainWnd = &main;
        main.show();

        // This has to be a copy taken before the assignments below, which write through a
        // reference into the same hooks.
        m_savedHooks = CWaveLogView::ProgramHooks();
        WAVE_LOG_VIEW_HOOKS& hooks = CWaveLogView::ProgramHooks();
        hooks.ui.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        hooks.ui.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            captioned.emplace_back(caption, text);
        };
        // Reports success without opening anything; the completion callback is dropped and never
        // called.
        hooks.ShellOpen = [this](const std::string& path, std::function<void()>) { shellOpened.push_back(path); return true; };
        hooks.QuickSearch = [this](const std::string& text) { quickSearches.push_back(text); };
        hooks.ChooseSaveFile = [this](const std::string&, const std::string&, const std::string&,
                                      const std::string& fileName) {
            offeredName = fileName;
            return saveAs;
        };
        hooks.ChoosePrintOptions = [this](bool& bPrinter, int& nMode, bool& bAllRecords) {
            bPrinter = printOptions.bPrinter;
            nMode = printOptions.nMode;
            bAllRecords = printOptions.bAllRecords;
            return true;
        };
        // Prints to the PDF file named by printPdf. While that name is empty the hook returns
        // false, as a cancelled dialog would, but the call is still counted.
        hooks.PrintDialog = [this](QPrinter& printer) {
            ++printDialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(printPdf));
            return !printPdf.empty();
        };
    }

    ~WaveLogWindowTest() override
    {
        // Frames go first, while the main window, the MDI area and the lists that the hooks write
        // to still exist; members are destroyed after this body.
        if (theApp.m_pMediaLogTemplate)
            for (CPersisIniMDIChildWnd* pFrame : theApp.m_pMediaLogTemplate->GetFrames())
                delete pFrame;
        CWaveLogView::ProgramHooks() = m_savedHooks;
        // These flags get fixed values, not saved ones, so a test may change them freely.
        theApp.m_bAllowMediaLogQuickSearch = false;
        theApp.m_bUseNewPlaylistFileFormat = false;
        theApp.m_bMediaLogRefreshAtInitialDisplay = true;
        theApp.m_bMediaLogRefreshAtSelectFolder = true;
        theApp.m_bShowHundredths = false;
        theApp.m_bAllowDragDropToAutomationDecks = false;
        theApp.m_bMediaLogDragInProgress = false;
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
    }

    // A media log opened by the program's command, once its first refresh is in.
    CWaveLogView& Open(const std::function<void(CWaveLogView&)>& beforeRefresh = {})
    {
        theApp.OnCommand(ID_MEDIA_LOG);
        const std::vector<CPersisIniMDIChildWnd*> frames = theApp.m_pMediaLogTemplate->GetFrames();
        // The checks are EXPECT because the ASSERT macros need a function returning void, and this
        // one returns a reference.
        EXPECT_FALSE(frames.empty());
        auto* pView = qobject_cast<CWaveLogView*>(frames.back()->widget());
        EXPECT_NE(pView, nullptr);
        frames.back()->resize(1200, 600);
        // Runs before this method processes any event, so a test can act on the view ahead of the
        // wait.
        if (beforeRefresh)
            beforeRefresh(*pView);
        EXPECT_TRUE(WaitForRefresh(*pView));
        return *pView;
    }

    static std::vector<std::string> Names(const CWaveLogView& view)
    {
        std::vector<std::string> names;
        for (int nRow = 0; nRow < view.GetIndex()->GetCount(); ++nRow)
            names.push_back(view.GetIndex()->GetAt(nRow)->strFileName);
        return names;
    }
    static std::string Pane(const CWaveLogView& view, int nPane)
    {
        view.GetFrame()->UpdatePanes();
        return view.GetFrame()->GetPaneText(nPane);
    }
    // Passes true with the first row and false with the others: {3, 1, 5} gives true for 3. An
    // empty list just clears the selection.
    static void Select(CWaveLogView& view, const std::vector<int>& rows)
    {
        view.GetList()->DeselectAll();
        for (int nRow : rows)
            view.GetList()->SelectRow(nRow, nRow == rows.front());
    }
    // A key pressed in the list, then the window's next timer step.
    static void PressKey(CWaveLogView& view, int nKey, const char* text,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent delivers directly, so both key events are handled before OnTimer is called by
        // hand; no real timer has to elapse.
        QKeyEvent press(QEvent::KeyPress, nKey, modifiers, QString::fromUtf8(text));
        QApplication::sendEvent(view.GetList(), &press);
        QKeyEvent release(QEvent::KeyRelease, nKey, modifiers, QString::fromUtf8(text));
        QApplication::sendEvent(view.GetList(), &release);
        view.OnTimer();
    }
    static void ClickHeader(CWaveLogView& view, int nColumn)
    {
        QHeaderView* pHeader = view.GetList()->horizontalHeader();
        // Ten pixels in from the section's left edge, clear of the border where a press would
        // start a resize. The events go to the viewport because that is where an item view
        // receives its mouse input.
        const QPoint at(pHeader->sectionViewportPosition(nColumn) + 10, pHeader->height() / 2);
        const QPoint global = pHeader->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pHeader->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pHeader->viewport(), &release);
    }
    // The cast is unchecked: it relies on the device object being the null kind that the
    // constructor makes.
    static CNullAudioDevices& NullDevices() { return static_cast<CNullAudioDevices&>(*theApp.m_pAudioDevices); }

    LibraryFolder folder;
    // Must stay below folder, since members are initialised in declaration order and this one
    // calls it.
    const std::string cuts = folder.Path("cuts/");
    QMainWindow main;
    QMdiArea* area = nullptr;

    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::string>> captioned;
    std::vector<std::string> shellOpened;
    std::vector<std::string> quickSearches;
    std::string saveAs;
    std::string offeredName;
    PRINT_CHOICE printOptions;
    std::string printPdf;
    int printDialogs = 0;

private:
    WAVE_LOG_VIEW_HOOKS m_savedHooks;
};
