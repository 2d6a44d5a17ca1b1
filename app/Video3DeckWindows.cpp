/*
 * Gives the player's form its access to the application through two structures of callbacks, so
 * connections, headers, channels and dialogs are passed in as functions. Registration stores
 * factories under class names. A view made by its factory stays empty until OnInitialUpdate, which
 * builds both structures, creates the form and records it in the application, where
 * GetVideo3DeckView finds it. The callbacks and factories hold the application by reference, so it
 * must outlive them.
 */
#include "app/Video3DeckWindows.h"

#include "app/CMainFrame.h"
#include "app/CQVApp.h"
#include "app/CRuntimeClass.h"
#include "app/StationChannels.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/CFTPFile.h"
#include "stationio/CChannel.h"
#include "stationio/CMyAsyncSocket.h"
#include "ui/CDeckChoiceDlg.h"
#include "ui/CWaitDlg.h"
#include "video/ui/CVideo3DeckView.h"

#include <QApplication>
#include <QVBoxLayout>

#include <memory>

namespace
{

// The functions consult the application at each call, but the plain values set at the end are
// copied once: a later change to those settings reaches only forms made afterwards.
VIDEO3DECK_SERVICES MakeServices(CQVApp& app)
{
    VIDEO3DECK_SERVICES services;
    services.pSettings = &app.m_iniCache;
    services.strHomeFolder = app.m_stationConfig.szHomeFolder;
    services.strDataFolder = app.m_stationConfig.szUserFolder;
    services.GetConnection = [&app](const std::string& address, int nPort) {
        return app.GetTcpConnection(address, nPort, true, true);
    };
    // Each deck has one server and no stand-by, so a line that did not reach it is a failure:
    // the two-server sender would count the missing stand-by as reached.
    services.Send = [&app](CMyAsyncSocket& socket, const std::string& text) {
        app.WriteTraceLog("CQVApp::SendTcpServerString strTcpString: \"" + text + "\"\n");
        return app.SendTcpStringWithReconnect(socket, text);
    };
    services.GetHeader = [&app](const std::string& path, int64_t maxAgeMs) {
        return app.AudioFileHeaderCache().GetHeader(path, maxAgeMs);
    };
    services.Tick = [&app] { return static_cast<int64_t>(app.m_clock.Tick()); };
    // One reading of the clock supplies all three parts, so they cannot straddle a change of
    // minute or hour. 13:30:15 gives 46800 + 1800 + 15 = 48615.
    services.SecondsOfDay = [&app] {
        const CTime now = app.m_clock.Now();
        return now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond();
    };
    // The frame and its channels are looked up at each pulse because either may be absent; the
    // pulse is then dropped without a report.
    services.PulseOutput = [&app](int nChannel, int nMs) {
        if (auto* pFrame = qobject_cast<CMainFrame*>(app.m_pMainWnd))
            if (CStationChannels* pChannels = pFrame->GetStationChannels())
                pChannels->Channels().PulseOutput(nChannel, nMs, true);
    };
    services.CopyFile = [](const std::string& source, const std::string& destination) {
        CFTPFile file;
        CFTPFile other;
        return file.CopyFile(source, destination, other, true, true);
    };
    // The header is lent as a raw pointer; the caller's shared pointer keeps it alive until the
    // call returns.
    services.WriteNowPlaying = [&app](int nDeck, const std::string& path,
                                      const std::shared_ptr<CAudioFileHeader>& header) {
        app.WriteNowPlaying(nDeck, path, header.get(), "", "", "", "");
    };
    // The hook is tested first because calling an empty std::function throws.
    services.Message = [&app](const std::string& text, const std::string& caption) {
        if (app.m_uiHooks.MessageBoxCaptioned)
            app.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    services.Report = [&app](const std::string& text) { app.WriteTraceLog(text); };
    services.PanButtonsEnabled = [&app] { return app.m_bEnablePanControls; };
    services.bNotepadPlayer = app.m_bNotepadPlayer;
    services.nLivePlayDeck = app.m_livePlayConfirmDecks.nPlayer;
    // Zero or a negative setting selects 300000 ms, which is five minutes; a positive one is taken
    // as it stands.
    services.nDisplayAgeLimitMs = app.m_nInfoCacheDisplayAgeMs > 0 ? app.m_nInfoCacheDisplayAgeMs : 300000;
    services.bNewsroomProvider = !app.m_strMosProvider.empty() && app.m_strMosProvider != "None";
    return services;
}

VIDEO3DECK_UI_HOOKS MakeUiHooks(CQVApp& app)
{
    VIDEO3DECK_UI_HOOKS hooks;
    hooks.ChooseVideoFile = [&app](const std::string& prompt, const std::string& helpTopic) -> std::optional<std::string> {
        // A program without a file picker looks to the form like a user who cancelled.
        if (!app.m_programHooks.SelectFile)
            return std::nullopt;
        FILE_CHOICE_REQUEST request;
        request.strPrompt = prompt;
        request.strHelpTopic = helpTopic;
        request.strFileTypes = "avi|mpg|mov|mp4|mxf";
        request.bExcludeTextFiles = true;
        request.nMaxNameLength = 260;
        // The picker answers through the request itself, so the folder and file are read from it
        // only after it returns true.
        if (!app.m_programHooks.SelectFile(request))
            return std::nullopt;
        // Joined as they are: no separator is put between folder and file.
        return request.strFolder + request.strFile;
    };
    hooks.ChooseDeck = [&app] {
        CDeckChoiceDlg dialog(QApplication::activeWindow());
        // A copy of the hooks, so the help function set on it serves this dialog and leaves the
        // application's own hooks unchanged.
        CUiHooks uiHooks = app.m_uiHooks;
        uiHooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
        dialog.SetUiHooks(uiHooks);
        // 0 tells the caller that no deck was chosen.
        return dialog.DoModal() == QDialog::Accepted ? dialog.m_nDeck : 0;
    };
    // Fills a new header that the caller owns, so editing it does not alter one held by the cache.
    // A failed read gives null, not a half-filled header.
    hooks.ReadHeaderCopy = [&app](const std::string& path) {
        auto pHeader = std::make_unique<CAudioFileHeader>();
        if (!pHeader->Read(path, app.AudioFileHeaderCache().GetMetadataSettings()))
            return std::unique_ptr<CAudioFileHeader>();
        return pHeader;
    };
    hooks.WriteHeader = [&app](const std::string& path, CAudioFileHeader& header) {
        return header.Write(path, false, app.AudioFileHeaderCache().GetMetadataSettings());
    };
    hooks.DropFromCache = [&app](const std::string& path) { app.AudioFileHeaderCache().RemoveFile(path); };
    // std::function needs a callable that can be copied, which a captured unique_ptr would
    // prevent. The shared pointer holds one slot for the dialog, so every copy of the hook shows
    // and closes the same one.
    auto pWait = std::make_shared<std::unique_ptr<CWaitDlg>>();
    hooks.ShowWait = [pWait](bool bShow) {
        // A second show replaces the dialog already in the slot, and a hide with none open does
        // nothing.
        if (bShow)
        {
            *pWait = std::make_unique<CWaitDlg>("Please wait....", "Searching for files");
            (*pWait)->Create(nullptr);
        }
        else
            pWait->reset();
    };
    return hooks;
}

} // namespace

CVideo3DeckFrame::CVideo3DeckFrame(CQVApp& app) : m_app(app) {}

void CVideo3DeckFrame::PreCreateWindow()
{
    SetIniFileName(m_app.m_iniCache.m_strDefaultFile);
    SetIniSection("Quindle");
    setWindowTitle("Video 3Deck");
}

CVideo3DeckHostView::CVideo3DeckHostView(CQVApp& app) : m_app(app)
{
    // Constructing the layout on this widget installs it, which is how OnInitialUpdate can reach
    // it through layout(). Without margins the form fills the view.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
}

CVideo3DeckHostView::~CVideo3DeckHostView() = default;

// Null before OnInitialUpdate and again once the form is destroyed, since a QPointer clears
// itself.
CVideo3DeckView* CVideo3DeckHostView::Form() const
{
    return m_pForm.data();
}

void CVideo3DeckHostView::OnInitialUpdate()
{
    // A repeated call must not build a second form beside the first.
    if (m_pForm)
        return;
    // The view is the form's Qt parent and deletes it; m_pForm only watches.
    m_pForm = new CVideo3DeckView(MakeServices(m_app), MakeUiHooks(m_app), this);
    layout()->addWidget(m_pForm);
    // The application has one place for this form, so the view initialised last is the one found.
    m_app.m_pVideo3DeckView = m_pForm.data();
}

// The document needs no arguments and is registered by type alone. The frame and the view take the
// application in their constructors, so they are registered with factories that capture it.
void RegisterVideo3DeckWindows(CQVApp& app)
{
    CRuntimeClass<CDocument>::Register<CVideo3DeckDoc>("CVideo3DeckDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register(
        "CVideo3DeckFrame", [&app] { return std::unique_ptr<CPersisIniMDIChildWnd>(std::make_unique<CVideo3DeckFrame>(app)); });
    // The registered name is that of the form's class, but the object made is the host view around
    // it.
    CRuntimeClass<CView>::Register("CVideo3DeckView",
                                   [&app] { return std::unique_ptr<CView>(std::make_unique<CVideo3DeckHostView>(app)); });
}

// The cast gives null both when no form is recorded and when the recorded object is of another
// class.
CVideo3DeckView* GetVideo3DeckView(CQVApp& app)
{
    return qobject_cast<CVideo3DeckView*>(app.m_pVideo3DeckView.data());
}
