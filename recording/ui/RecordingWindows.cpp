/*
 * Fills the program's hooks for the clip recorder window and for voice tracks in imported logs,
 * and calls the registration of new-cut recording and of voice tracking. The hooks read theApp
 * when they are called rather than keeping values from start-up, so later changes to settings are
 * seen. A clip recorder window is built on demand from two bundles, one of services and one of
 * window hooks, once an on-air window has been looked for and, if possible, opened.
 */
#include "recording/ui/RecordingWindows.h"

#include "shell/frame/CDocument.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramAudio.h"
#include "audio/CAudioObject.h"
#include "library/ui/CWaveLogView.h"
#include "players/ui/C10DeckView.h"
#include "recording/VoiceTrackLines.h"
#include "recording/ui/CSnipwellDlgWindow.h"
#include "recording/ui/RecordNewCartWindows.h"
#include "recording/ui/VoiceTrackWindows.h"

#include <QMetaObject>
#include <QPointer>

SNIPWELL_SERVICES ProgramSnipwellServices()
{
    CQVApp& app = theApp;
    SNIPWELL_SERVICES services;
    services.pStore = &app.m_iniCache;
    // The lister makes the program's devices when none were made yet.
    services.paths.inputDevices = app.DeviceLister().GetInputDevices();
    services.pDevices = &app.AudioDevices();
    services.recorderServices = ProgramRecorderServices(app);
    services.paths.strUserFolder = app.m_stationConfig.szUserFolder;
    services.paths.strArchiveFolder = app.GetArchiveFolder();
    // No separator is added after the home folder, so the stored folder has to end with one:
    // "D:/Home/" and "Base.wav" give "D:/Home/SYSTEM/Base.wav".
    services.strTemplatePath = std::string(app.m_stationConfig.szHomeFolder) + "SYSTEM/" + app.m_strRecordFormatBasedOn;
    services.TickMs = [] { return static_cast<int64_t>(theApp.m_clock.Tick()); };
    services.Trace = [](const std::string& line) { theApp.WriteTraceLog(line); };
    services.ShellOpen = [](const std::string& path) {
        // Without a hook the request to open the path is ignored.
        if (theApp.m_shellHooks.ShellOpen)
            theApp.m_shellHooks.ShellOpen(path, {});
    };
    return services;
}

SNIPWELL_WINDOW_HOOKS ProgramSnipwellWindowHooks()
{
    SNIPWELL_WINDOW_HOOKS hooks;
    // Looked up on every use: the on-air window may close while the clip recorder stays open.
    hooks.FindTenDeckView = [] { return FindOpenTenDeckView(); };
    hooks.RestorePlacement = [] {
        return QRect(theApp.m_nSnipwellLeft, theApp.m_nSnipwellTop, theApp.m_nSnipwellWidth, theApp.m_nSnipwellHeight);
    };
    hooks.OnClosed = [] {
        // Once this is null, the hook that restores the window's position finds no window and does
        // nothing.
        theApp.m_pSnipwellWnd = nullptr;
        // When the clip recorder is the only window on display, closing it closes the main window
        // too. The call is queued so that it runs from the event loop, after the clip recorder's
        // own closing has finished, and not nested inside it.
        if (theApp.m_bDisplayOnlySnipwellWindow && theApp.m_pMainWnd)
            QMetaObject::invokeMethod(theApp.m_pMainWnd, "close", Qt::QueuedConnection);
    };
    hooks.ShowHelp = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    return hooks;
}

namespace
{
// The clip recorder shows the presets of an on-air window, so one is opened when none is.
void EnsureTenDeckWindow()
{
    CMultiDocTemplate* pTemplate = theApp.m_pTenDeckTemplate;
    // Nothing is opened when there is no template, when a view is already open or when the
    // template refuses. The clip recorder must therefore cope with FindTenDeckView returning null
    // even after this call.
    if (pTemplate && !FindOpenTenDeckView() && pTemplate->CanCreate())
        pTemplate->OpenDocumentFile(std::string(), true);
}
} // namespace

C10DeckView* FindOpenTenDeckView()
{
    CMultiDocTemplate* pTemplate = theApp.m_pTenDeckTemplate;
    if (!pTemplate)
        return nullptr;
    // Documents are searched in the template's order and views in each document's order. The cast
    // passes over views of other kinds, so a document holding only those does not end the search.
    for (CDocument* pDocument : pTemplate->GetDocuments())
        for (CView* pView : pDocument->GetViews())
            if (auto* pTenDeck = dynamic_cast<C10DeckView*>(pView))
                return pTenDeck;
    return nullptr;
}

void RegisterRecordingWindows()
{
    RegisterRecordNewCart();
    theApp.m_programHooks.CreateSnipwellWindow = [](QWidget* pParent) -> QWidget* {
        // This comes before the window is made, so that the window can already find the on-air
        // view while it is being built.
        EnsureTenDeckWindow();
        auto* pWindow = new CSnipwellDlgWindow(ProgramSnipwellServices(), ProgramSnipwellWindowHooks(), pParent);
        // The flag makes it a window of its own although it has a parent, which still owns it. It
        // is set before the position is restored, because an embedded child's position would count
        // from its parent's corner.
        pWindow->setWindowFlag(Qt::Window);
        pWindow->OnRestoreWindowPosition();
        return pWindow;
    };
    // The log import's voice tracks follow the naming rule as it is stored when each is checked.
    theApp.m_programHooks.IsValidVoiceTrackName = [](const std::string& name) {
        return IsValidFileName(ReadVoiceTrackNaming(theApp.m_iniCache), name);
    };
    theApp.m_programHooks.SetImportedVoiceTrackLine = [](CPlaylist& playlist, int nLine, const std::string& name) {
        // Built again for each line, so a change to the naming rule or the default play path
        // counts from the next line set.
        CVoiceTrackLines lines(playlist, ReadVoiceTrackNaming(theApp.m_iniCache), theApp.m_strDefaultPlayPath);
        return SetImportedVoiceTrackLine(lines, nLine, name,
                                         [](const std::string& line) { theApp.WriteTraceLog(line); });
    };
    RegisterVoiceTracking();
    // The media log's Help menu puts the open clip recorder back where it opened.
    CWaveLogView::ProgramHooks().RestoreSnipwellWindow = [] {
        // The cast gives null both when no clip recorder is open and when the widget is of another
        // class, and the command then does nothing.
        if (auto* pWindow = qobject_cast<CSnipwellDlgWindow*>(theApp.m_pSnipwellWnd.data()))
            pWindow->OnRestoreWindowPosition();
    };
}
