#pragma once

#include "shell/frame/CDocManager.h"
#include "shell/app/CProgramHooks.h"
#include "shell/frame/WindowPlacement.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CAboutDlg;
class CMultiDocTemplate;
class CPersisIniMDIChildWnd;
class CQVApp;
class QWidget;

// The application kinds and the commands that open them: the document templates registered at
// start-up, and the Programs, User and Setup menu commands that open a program's window or bring
// the open one to the front, within the user's rights and the window limits. A base of CQVApp.
class CQVAppPrograms
{
public:
    static constexpr int kDeckSlots = 50;

    CQVAppPrograms();
    CQVAppPrograms(const CQVAppPrograms&) = delete;
    CQVAppPrograms& operator=(const CQVAppPrograms&) = delete;
    ~CQVAppPrograms();

    // The nineteen templates, in their fixed order; the TV mode changes the resources of the
    // media log and the automation decks.
    void RegisterDocumentTemplates();

    // Runs a menu, toolbar or accelerator command; false for an id without a handler here.
    bool OnCommand(int nId);

    void OnAppAbout();
    void OnNotepad();
    void OnFileLog();
    void OnStoryBrowser();
    void OnAudioPlayer();
    void OnMediaLog();
    void OnMediaLogShortcut() { OnMediaLog(); }
    void OnUtilities();
    void OnPlanner();
    void OnRecord();
    void OnSales();
    void OnAutomate();
    void OnOnAir();
    void OnSixDeck();
    void OnSnipwell();
    void OnImports();
    void OnAutoRecord();
    void OnVideo3Deck();
    void OnProgramShortcut(int nId);
    void OnOpenDeck(int nId);
    void OnNewRundown();
    void OnToggleFullScreen();
    void OnIgnoreCtrlZ() {}
    void OnClearMessage();
    void OnMessageHistory();
    void OnDisplayAudioStatus();
    void OnResetProfiler();
    void OnProfilerReport();
    void OnCountFileHandles();
    void OnFileOpen();
    void OnIndexFile();
    void OnIngest();

    // In the dual-screen layout the active frame's screen becomes the screen of new frames.
    int TakeActiveScreen();
    // Opens automation deck n (from 0), or brings its window to the front.
    void OpenAutomationDeck(int nDeck);
    // Among the plain notepads, the one activated longest ago; null without an active frame.
    CPersisIniMDIChildWnd* FindLeastRecentNotepad();
    // A closing audio status window leaves the list.
    void RemoveAudioStatusDlg(QWidget* pDialog);

    CDocManager m_docManager;
    CMultiDocTemplate* m_pBrowserTemplate = nullptr;
    CMultiDocTemplate* m_pCaptureTemplate = nullptr;
    CMultiDocTemplate* m_pNotepadTemplate = nullptr;
    CMultiDocTemplate* m_pFileLogNotepadTemplate = nullptr;
    CMultiDocTemplate* m_pRundownNotepadTemplate = nullptr;
    CMultiDocTemplate* m_pAudioPlayerTemplate = nullptr;
    CMultiDocTemplate* m_pVideo3DeckTemplate = nullptr;
    // The three-deck video player's form while its window is open; its decks take the playout
    // servers' replies for 1001 to 1003 and the station's remote inputs.
    QPointer<QWidget> m_pVideo3DeckView;
    // The newest player frame and the one value all of them share in place of a value of their
    // own. The frames count themselves in the user setting "Video3DeckPlayers".
    QPointer<QWidget> m_pVideo3DeckFrame;
    int32_t m_nVideo3DeckFrameInt = 1;
    CMultiDocTemplate* m_pAudioPlayerScriptTemplate = nullptr;
    CMultiDocTemplate* m_pMediaLogTemplate = nullptr;
    CMultiDocTemplate* m_pAutoRecordTemplate = nullptr;
    CMultiDocTemplate* m_pFileLogTemplate = nullptr;
    CMultiDocTemplate* m_pStoryViewerTemplate = nullptr;
    CMultiDocTemplate* m_pRundownTemplate = nullptr;
    CMultiDocTemplate* m_pPlannerTemplate = nullptr;
    CMultiDocTemplate* m_pSalesTemplate = nullptr;
    CMultiDocTemplate* m_pAutomationTemplate = nullptr;
    CMultiDocTemplate* m_pLiveAssistTemplate = nullptr;
    // The live-assist console's frame while one is open, and the count of open ones; the frame
    // keeps both.
    CPersisIniMDIChildWnd* m_pLiveAssistFrame = nullptr;
    int32_t m_nLiveAssistFrames = 0;
    CMultiDocTemplate* m_pSixDeckTemplate = nullptr;
    CMultiDocTemplate* m_pTenDeckTemplate = nullptr;

    // What the media log publishes for the other windows: whether lengths show hundredths (the
    // audio chooser follows it), and its drag to the automation decks: raised by a left-button
    // press in its list, cleared by the release, whose mouse key flags (MK_*) and screen point
    // are kept for the deck window under that point.
    bool m_bShowHundredths = false;
    bool m_bMediaLogDragInProgress = false;
    uint32_t m_nMediaLogDropFlags = 0;
    int32_t m_nMediaLogDropX = 0;
    int32_t m_nMediaLogDropY = 0;

    // The automation deck windows by deck number; the deck to open next.
    std::array<QPointer<CPersisIniMDIChildWnd>, kDeckSlots> m_deckFrames;
    int32_t m_nDeckToOpen = 0;
    // The hot key of the Wait For Hot Key lines: the count of Alt+F3 presses (command 3055) in
    // any deck window or the live-assist console, shared by all decks for the run of the program.
    unsigned m_nHotKeyPresses = 0;
    // The deck picked last in the deck selector, offered first next time for the run of the
    // program.
    int32_t m_nLastSelectedDeck = 0;
    // The screen of the dual-screen layout new windows open on.
    int32_t m_nCurrentScreen = 0;
    // The notepads: the count of open plain notepads, which their frames keep (the template's
    // slots are the plain notepad frames by screen); and where the next file-log or rundown
    // notepad opens, stored by the window that opens it (none until one does).
    int32_t m_nOpenPlainNotepads = 0;
    std::optional<WINDOWPLACEMENT> m_fileLogNotepadPlacement;
    std::optional<WINDOWPLACEMENT> m_rundownNotepadPlacement;
    std::string m_strLastRecordFolder;
    // The clip recorder window and where it opens.
    QPointer<QWidget> m_pSnipwellWnd;
    int32_t m_nSnipwellLeft = 0;
    int32_t m_nSnipwellTop = 0;
    int32_t m_nSnipwellWidth = 0;
    int32_t m_nSnipwellHeight = 0;
    std::vector<QPointer<QWidget>> m_audioStatusDlgs;
    bool m_bFullScreen = false;
    int32_t m_nSavedWindowState = 0; // the main window's state before full screen
    // The video playout server's versions, and the About box while it is open.
    std::string m_strServerProgramVersion;
    std::string m_strServerCommVersion;
    CAboutDlg* m_pAboutDlg = nullptr;

    CProgramHooks m_programHooks;

private:
    enum class ProgramScreen
    {
        Active,   // the screen of the active frame
        Zero,     // screen 0
        Onair,    // the on-air screen's side
        Player,   // the audio player's side
    };

    CQVApp& App();
    // The common first steps; false when the user may not open the program.
    bool BeginProgramCommand(bool bAllowed, ProgramScreen screen);
    void SetCurrentScreen(int nScreen);
    // Restores a minimized window, or brings it to the top and has the main frame arrange.
    void ActivateFrame(CPersisIniMDIChildWnd* pFrame);
    CPersisIniMDIChildWnd* OpenNewWindow(CMultiDocTemplate* pTemplate);
    // A new plain notepad, with its backup copy loaded when there is one.
    void OpenNewNotepad();
    // Opens the one window of the program, or activates it.
    void OpenOrActivateSingle(CMultiDocTemplate* pTemplate, int nSlot);
    // Opens one more window of the program when allowed, or activates the one of its slot;
    // in the dual-screen layout only activates the window of the current screen. Returns the
    // window of the slot used.
    CPersisIniMDIChildWnd* OpenOrActivateMultiple(CMultiDocTemplate* pTemplate, bool bAllowMultiple,
                                                  bool bSelectActiveFileLog);
    bool ChooseSalesPath();
    void StartUtility(size_t nIndex);
    bool StartAndReport(const std::string& commandLine, const std::string& failureText);
    void SendToAllWindows(uint32_t message);
};
