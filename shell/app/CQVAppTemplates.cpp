/*
 * Fills the table of window kinds into the document manager and routes menu commands to their
 * handlers. RegisterDocumentTemplates turns one table row at a time into a template, hands it to
 * m_docManager and keeps a plain pointer to it in the CQVAppPrograms member that the row names.
 * OnCommand takes a command ID, sends it to a handler and reports whether it knew the ID. Both
 * reach the state and handlers of the full application through App(), so the object has to be the
 * base part of a CQVApp.
 */
#include "shell/app/CQVApp.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/DocumentTemplates.h"
#include "shell/app/ProgramCommands.h"

namespace
{

// Shared by the three notepad rows, which also have the same resource, frame and view and differ
// only in their document class. The fields are split by newlines and known by position: the
// leading newline leaves the first one empty, so a field may be blank but not dropped.
constexpr const char* kTextDocString = "\nNotepad\nNotepad\nText Files (*.txt)\n.txt\nText.Document\nText Document";

// Which window slot a new frame of the kind takes.
enum class SlotRule
{
    // Rows with this rule get no slot chooser in RegisterDocumentTemplates, so the template's own
    // choice stands.
    ByScreen, // the screen it opens on
    First,    // the kind keeps one window
    OnairSide,
};

// One window kind. The class names are plain text, so the compiler does not notice a misspelt one;
// they have to match the names the classes are known by at run time.
struct TEMPLATE_ROW
{
    // A pointer to member, which lets the loop store each new template in its own named field
    // without a switch.
    CMultiDocTemplate* CQVAppPrograms::*pRole;
    int nResource;
    // Taken in place of nResource while m_bTVMode is set. Only the media log and automation rows
    // have a different value here; the others repeat the first one.
    int nResourceTV;
    const char* documentClass;
    const char* frameClass;
    const char* viewClass;
    const char* docString;
    SlotRule slot;
};

using P = CQVAppPrograms;
// In the order of registration.
const TEMPLATE_ROW kTemplates[] = {
    {&P::m_pBrowserTemplate, IDR_BROWSER, IDR_BROWSER, "CQVDoc", "CChildFrame", "CQVBrowserView",
     "\nQV\nQV\nIndex Files (*.idx)\n.idx\nQV.Document\nQV Document", SlotRule::ByScreen},
    {&P::m_pCaptureTemplate, IDR_CAPTURE, IDR_CAPTURE, "CQVDoc", "CChildFrame", "ScriptView",
     "\nCapture\nCapture\nCapture Files (*.cap)\n.cap\nCapture.Document\nCapture Document", SlotRule::ByScreen},
    {&P::m_pNotepadTemplate, IDR_NOTEPAD, IDR_NOTEPAD, "CQVNoteDoc", "CQVNoteFrame", "CQVNoteView", kTextDocString,
     SlotRule::ByScreen},
    {&P::m_pFileLogNotepadTemplate, IDR_NOTEPAD, IDR_NOTEPAD, "CQVFileLogNoteDoc", "CQVNoteFrame", "CQVNoteView",
     kTextDocString, SlotRule::ByScreen},
    {&P::m_pRundownNotepadTemplate, IDR_NOTEPAD, IDR_NOTEPAD, "CQVRundownNoteDoc", "CQVNoteFrame", "CQVNoteView",
     kTextDocString, SlotRule::ByScreen},
    {&P::m_pAudioPlayerTemplate, IDR_AUDIOPLAYER, IDR_AUDIOPLAYER, "CQVCartDoc", "CQVCartFrame", "CQVCartView",
     "Plimsett32", SlotRule::First},
    {&P::m_pVideo3DeckTemplate, IDR_VIDEO3DECK, IDR_VIDEO3DECK, "CVideo3DeckDoc", "CVideo3DeckFrame",
     "CVideo3DeckView", "", SlotRule::First},
    {&P::m_pAudioPlayerScriptTemplate, IDR_AUDIOPLAYER_SCRIPT, IDR_AUDIOPLAYER_SCRIPT, "CQVCartDoc", "CQVCartFrame",
     "CBroadcastView", "Plimsett32", SlotRule::ByScreen},
    {&P::m_pMediaLogTemplate, IDR_MEDIALOG, IDR_MEDIALOG_TV, "CWaveLogDoc", "CWaveLogFrame", "CWaveLogView",
     "WaveLog", SlotRule::ByScreen},
    {&P::m_pAutoRecordTemplate, IDR_AUTORECORD, IDR_AUTORECORD, "CAutoRecordDoc", "CAutoRecordFrame",
     "CAutoRecordView", "AutoRecorder", SlotRule::First},
    {&P::m_pFileLogTemplate, IDR_FILELOG, IDR_FILELOG, "CFileLogDoc", "CFileLogFrame", "CFileLogView", "Filelog",
     SlotRule::ByScreen},
    {&P::m_pStoryViewerTemplate, IDR_STORYVIEWER, IDR_STORYVIEWER, "CPopViewerDoc", "CPopViewerFrame",
     "CPopViewerView", "Story Headline", SlotRule::ByScreen},
    {&P::m_pRundownTemplate, IDR_RUNDOWN, IDR_RUNDOWN, "CRundownDoc", "CRundownFrame", "CRundownView", "Rundown",
     SlotRule::ByScreen},
    {&P::m_pPlannerTemplate, IDR_PLANNER, IDR_PLANNER, "CQVPlannerDoc", "CQVPlannerFrame", "CQVPlannerView",
     "Planner", SlotRule::First},
    {&P::m_pSalesTemplate, IDR_SALES, IDR_SALES, "CSalesDoc", "CSalesFrame", "CSalesView", "Trovella",
     SlotRule::First},
    {&P::m_pAutomationTemplate, IDR_AUTOMATION, IDR_AUTOMATION_TV, "CMallowbyDoc", "CMallowbyFrame", "CMallowbyView",
     "Mallowby", SlotRule::ByScreen},
    {&P::m_pLiveAssistTemplate, IDR_LIVEASSIST, IDR_LIVEASSIST, "CMallowby2Doc", "CMallowby2Frame",
     "CMallowby2View", "DuroVevoda2", SlotRule::ByScreen},
    {&P::m_pSixDeckTemplate, IDR_SIXDECK, IDR_SIXDECK, "CLiveAssistDoc", "CLiveAssistFrame", "CLiveAssistView",
     "Zure Zizero", SlotRule::First},
    {&P::m_pTenDeckTemplate, IDR_TENDECK, IDR_TENDECK, "C10DeckDoc", "C10DeckFrame", "C10DeckView", "",
     SlotRule::OnairSide},
};

} // namespace

CQVAppPrograms::CQVAppPrograms() = default;

CQVAppPrograms::~CQVAppPrograms() = default;

// The cast is unchecked. It holds only because the object is a CQVApp; on a CQVAppPrograms that
// stood alone, or before the CQVApp part is constructed, using the result would be undefined.
CQVApp& CQVAppPrograms::App()
{
    return static_cast<CQVApp&>(*this);
}

// The TV-mode flag is read while the templates are built, so a later change of it reaches the
// resource IDs only when this runs again.
void CQVAppPrograms::RegisterDocumentTemplates()
{
    CQVApp& app = App();
    // Makes a repeated call replace the set instead of adding each kind twice. The role pointers
    // still hold their former values at this point, and the loop below overwrites every one that
    // has a row.
    m_docManager.RemoveAllTemplates();
    for (const TEMPLATE_ROW& row : kTemplates)
    {
        auto pTemplate = std::make_unique<CMultiDocTemplate>(app.m_bTVMode ? row.nResourceTV : row.nResource,
                                                             row.docString, row.documentClass, row.frameClass,
                                                             row.viewClass);
        // A chooser returns the slot number and ignores the frame it is given: 0 for the kinds
        // with one window, and 0 or 1 for the on-air side. The latter captures the application by
        // reference, so it sees the setting as it is when a frame asks, not as it was at
        // registration; the application must outlive the template.
        if (row.slot == SlotRule::First)
            pTemplate->SetSlotChooser([](const CPersisIniMDIChildWnd&) { return 0; });
        else if (row.slot == SlotRule::OnairSide)
            pTemplate->SetSlotChooser(
                [&app](const CPersisIniMDIChildWnd&) { return app.m_bOnairScreenOpensOnRight ? 1 : 0; });
        // Ownership moves to m_docManager, and the member keeps only the pointer that comes back.
        // It must not be deleted through the member.
        this->*row.pRole = m_docManager.AddDocTemplate(std::move(pTemplate));
    }
}

// True means that the ID has a handler here, not that the handler succeeded. False leaves the
// caller free to offer the command elsewhere.
bool CQVAppPrograms::OnCommand(int nId)
{
    // Shortcuts 1 to 9 need consecutive IDs. Shortcut 0 is tested by itself, so it may lie beyond
    // 9 with a gap, but its ID must not be below that of shortcut 1.
    if (nId >= ID_PROGRAM_SHORTCUT_1 && (nId <= ID_PROGRAM_SHORTCUT_9 || nId == ID_PROGRAM_SHORTCUT_0))
    {
        OnProgramShortcut(nId);
        return true;
    }
    // The eight deck commands share a handler, which gets the ID to tell them apart; their IDs
    // have to be consecutive too.
    if (nId >= ID_OPEN_DECK_1 && nId <= ID_OPEN_DECK_8)
    {
        OnOpenDeck(nId);
        return true;
    }
    switch (nId)
    {
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_NOTEPAD: OnNotepad(); return true;
    case ID_FILELOG: OnFileLog(); return true;
    case ID_STORY_BROWSER: OnStoryBrowser(); return true;
    case ID_AUDIO_PLAYER: OnAudioPlayer(); return true;
    case ID_MEDIA_LOG: OnMediaLog(); return true;
    case ID_MEDIA_LOG_SHORTCUT: OnMediaLogShortcut(); return true;
    case ID_UTILITIES: OnUtilities(); return true;
    case ID_PLANNER: OnPlanner(); return true;
    case ID_RECORD: OnRecord(); return true;
    case ID_SALES: OnSales(); return true;
    case ID_AUTOMATE: OnAutomate(); return true;
    case ID_ONAIR: OnOnAir(); return true;
    case ID_SIX_DECK: OnSixDeck(); return true;
    case ID_SNIPWELL: OnSnipwell(); return true;
    case ID_IMPORTS: OnImports(); return true;
    case ID_AUTO_RECORD: OnAutoRecord(); return true;
    case ID_VIDEO3DECK: OnVideo3Deck(); return true;
    case ID_NEW_RUNDOWN: OnNewRundown(); return true;
    case ID_TOGGLE_FULL_SCREEN: OnToggleFullScreen(); return true;
    case ID_IGNORE_CTRL_Z: OnIgnoreCtrlZ(); return true;
    case ID_CLEAR_MESSAGE: OnClearMessage(); return true;
    case ID_MESSAGE_HISTORY: OnMessageHistory(); return true;
    case ID_DISPLAY_AUDIO_STATUS: OnDisplayAudioStatus(); return true;
    case ID_RESET_PROFILER: OnResetProfiler(); return true;
    case ID_PROFILER_REPORT: OnProfilerReport(); return true;
    case ID_COUNT_FILE_HANDLES: OnCountFileHandles(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_INDEX_FILE: OnIndexFile(); return true;
    case ID_INGEST: OnIngest(); return true;
    // From here to the default the handlers are called on CQVApp itself, hence the way through
    // App().
    case ID_ZURE_ZIZERO: App().OnZureZizero(); return true;
    case ID_SEND_MESSAGE: App().OnSendMessage(); return true;
    case ID_DISPLAY_AUDIO_CACHE_INFO: App().OnDisplayAudioCacheInfo(); return true;
    case ID_RDS_STATUS: App().OnRdsStatus(); return true;
    case ID_MACRO: App().OnMacro(); return true;
    default: return false;
    }
}
