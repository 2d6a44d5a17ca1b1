/*
 * Ties the three-deck player's form and engine to the running application and wraps them in a
 * document, a frame and a host view. Registration hands the window classes to the runtime class
 * tables. When the host view gets its initial update, it builds the form from three bundles of
 * callbacks: engine services, dialogs and newsroom link. Each step of the form then signals the
 * frame, which reads the engine again to refresh its status bar. The callbacks keep a reference to
 * the application, which therefore has to outlive the player.
 */
#include "video/ui/Video3DeckWindows.h"

#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/StationChannels.h"
#include "shell/services/StationFolderContext.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/files/CFTPFile.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "newsroomlink/ui/CSelectPlaceHolderDlg.h"
#include "newsroomlink/ui/CSelectRundownDlg.h"
#include "stationio/CChannel.h"
#include "stationio/CMyAsyncSocket.h"
#include "ui/dialogs/CDeckChoiceDlg.h"
#include "ui/dialogs/CPromptInputDlg.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/CStandardEditDlg.h"
#include "ui/dialogs/CWaitDlg.h"
#include "ui/dialogs/DialogResult.h"
#include "video/Video3DeckCommands.h"
#include "video/ui/CVideo3DeckSetupDlg.h"
#include "video/ui/CVideo3DeckView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{

constexpr const char* kFrameTitle = "Quindle";
// Keys the saved placement, so changing it would leave the stored one behind. It is kept apart
// from the title although both hold the same text.
constexpr const char* kFrameSection = "Quindle";
// The automation decks whose playout servers the deck setup compares with the player's: those
// the station runs ([Automation] "MaxAutomates").
int AutomationDecks(const CQVApp& app)
{
    // A negative setting gives 0 and one above the slot count gives the slot count, so the result
    // can be used as a number of deck slots.
    return std::clamp(app.m_nMaxAutomates, 0, CQVAppPrograms::kDeckSlots);
}

// Builds the engine's link to the application. The lambdas read the application at each call,
// while the plain values (folders, deck counts, age limit, provider flag) are taken once here, so
// a later change to those settings does not reach a player already built.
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
        // Logged before sending, so the trace shows the command even when the send fails.
        app.WriteTraceLog("CQVApp::SendTcpServerString strTcpString: \"" + text + "\"\n");
        return app.SendTcpStringWithReconnect(socket, text);
    };
    services.GetHeader = [&app](const std::string& path, int64_t maxAgeMs) {
        return app.AudioFileHeaderCache().GetHeader(path, maxAgeMs);
    };
    services.Tick = [&app] { return static_cast<int64_t>(app.m_clock.Tick()); };
    services.SecondsOfDay = [&app] {
        // One clock reading supplies all three parts, so they cannot straddle a minute or hour
        // change. For example 13:05:09 gives 46800 + 300 + 9 = 47109.
        const CTime now = app.m_clock.Now();
        return now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond();
    };
    services.PulseOutput = [&app](int nChannel, int nMs) {
        // The cast gives null when the main window is absent or of another class; the pulse is
        // then dropped without a report.
        if (auto* pFrame = qobject_cast<CMainFrame*>(app.m_pMainWnd))
            if (CStationChannels* pChannels = pFrame->GetStationChannels())
                pChannels->Channels().PulseOutput(nChannel, nMs, true);
    };
    services.CopyFile = [](const std::string& source, const std::string& destination) {
        CFTPFile file;
        CFTPFile other;
        return file.CopyFile(source, destination, other, true, true);
    };
    services.WriteNowPlaying = [&app](int nDeck, const std::string& path,
                                      const std::shared_ptr<CAudioFileHeader>& header) {
        // The raw pointer is borrowed for the length of the call; ownership stays with the
        // caller's shared pointer.
        app.WriteNowPlaying(nDeck, path, header.get(), "", "", "", "");
    };
    services.Message = [&app](const std::string& text, const std::string& caption) {
        // Without a message hook the text is dropped and the engine carries on.
        if (app.m_uiHooks.MessageBoxCaptioned)
            app.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    services.Report = [&app](const std::string& text) { app.WriteTraceLog(text); };
    services.PanButtonsEnabled = [&app] { return app.m_bEnablePanControls; };
    services.SetPanButtonsEnabled = [&app](bool bOn) { app.m_bEnablePanControls = bOn; };
    services.nAutomationDecks = AutomationDecks(app);
    services.bNotepadPlayer = app.m_bNotepadPlayer;
    services.nLivePlayDeck = app.m_livePlayConfirmDecks.nPlayer;
    // Zero or a negative setting falls back to 300000 ms, which is five minutes.
    services.nDisplayAgeLimitMs = app.m_nInfoCacheDisplayAgeMs > 0 ? app.m_nInfoCacheDisplayAgeMs : 300000;
    // An empty name and "None" both mean that there is no provider.
    services.bNewsroomProvider = !app.m_strMosProvider.empty() && app.m_strMosProvider != "None";
    return services;
}

// Builds the callbacks through which the form asks the operator. The modal dialogs live on the
// stack for one call, and most take the window active at that moment as parent. Cancel is turned
// into the value the form expects: no value, 0 or false.
VIDEO3DECK_UI_HOOKS MakeUiHooks(CQVApp& app)
{
    VIDEO3DECK_UI_HOOKS hooks;
    hooks.ChooseVideoFile = [&app](const std::string& prompt, const std::string& helpTopic) -> std::optional<std::string> {
        // With no file chooser installed the form sees the same result as a Cancel.
        if (!app.m_programHooks.SelectFile)
            return std::nullopt;
        FILE_CHOICE_REQUEST request;
        request.strPrompt = prompt;
        request.strHelpTopic = helpTopic;
        request.strFileTypes = "avi|mpg|mov|mp4|mxf";
        request.bExcludeTextFiles = true;
        request.nMaxNameLength = 260;
        if (!app.m_programHooks.SelectFile(request))
            return std::nullopt;
        return request.strFolder + request.strFile;
    };
    hooks.ChooseDeck = [&app] {
        CDeckChoiceDlg dialog(QApplication::activeWindow());
        // A copy, so that the help handler set next applies to this dialog and leaves the
        // application's own hooks as they are.
        CUiHooks uiHooks = app.m_uiHooks;
        uiHooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
        dialog.SetUiHooks(uiHooks);
        return dialog.DoModal() == QDialog::Accepted ? dialog.m_nDeck : 0;
    };
    hooks.ReadHeaderCopy = [&app](const std::string& path) {
        auto pHeader = std::make_unique<CAudioFileHeader>();
        // A failed read returns a null pointer, which the caller must test. It is spelled as a
        // typed empty pointer because the lambda's return type is deduced and both returns have to
        // agree.
        if (!pHeader->Read(path, app.AudioFileHeaderCache().GetMetadataSettings()))
            return std::unique_ptr<CAudioFileHeader>();
        return pHeader;
    };
    hooks.WriteHeader = [&app](const std::string& path, CAudioFileHeader& header) {
        // Uses the same metadata settings as the read above, so a header is written back under the
        // settings it was read with.
        return header.Write(path, false, app.AudioFileHeaderCache().GetMetadataSettings());
    };
    hooks.DropFromCache = [&app](const std::string& path) { app.AudioFileHeaderCache().RemoveFile(path); };
    // A std::function must be copyable, so the lambda cannot hold a unique_ptr itself. The shared
    // outer pointer lets every copy of the hook reach the same box, so a hide through one copy
    // closes what another showed. Hiding with no box open does nothing.
    auto pWait = std::make_shared<std::unique_ptr<CWaitDlg>>();
    hooks.ShowWait = [pWait](bool bShow) {
        if (bShow)
        {
            *pWait = std::make_unique<CWaitDlg>("Please wait....", "Searching for files");
            (*pWait)->Create(nullptr);
        }
        else
            pWait->reset();
    };
    hooks.PromptText = [](const std::string& caption, const std::string& label) -> std::optional<std::string> {
        CPromptInputDlg dialog(caption, label, "", QApplication::activeWindow());
        if (dialog.DoModal() != IDOK)
            return std::nullopt;
        return dialog.m_strText;
    };
    hooks.ChooseCustomFolder = [&app](const std::string& initial, int nKind) -> std::optional<std::string> {
        CSelectFolderDlg dialog(initial, nKind, false, QApplication::activeWindow(), false, StationFolderContext());
        dialog.SetUiHooks(app.m_uiHooks);
        if (dialog.DoModal() != IDOK)
            return std::nullopt;
        return dialog.GetSelectedPath();
    };
    hooks.ShowText = [](const std::string& text, const std::string& caption) {
        CStandardEditDlg dialog(text, caption, "", true, nullptr);
        dialog.DoModal();
    };
    hooks.ChooseTextFile = [&app](const std::string& folder, const std::string& name) -> std::optional<std::string> {
        if (!app.m_programHooks.SelectFile)
            return std::nullopt;
        // The request works both ways: folder and name go in as proposals and are read back once
        // the chooser reports success.
        FILE_CHOICE_REQUEST request;
        request.strPrompt = "Please select the source text file:";
        request.strHelpTopic = "QuindleLoadPlaylistDlg";
        request.strFolder = folder;
        request.strFile = name;
        request.nMaxNameLength = 255;
        if (!app.m_programHooks.SelectFile(request))
            return std::nullopt;
        std::string chosenFolder = request.strFolder;
        // Adds the separator where it is lacking: "D:/lists" and "a.txt" give "D:/lists/a.txt". An
        // empty folder is left alone, since a leading slash would turn a bare name into a path
        // from the root.
        if (!chosenFolder.empty() && chosenFolder.back() != '/' && chosenFolder.back() != '\\')
            chosenFolder += '/';
        return chosenFolder + request.strFile;
    };
    hooks.CustomFolders = [&app] {
        // The load call fills both lists; the aliases are dropped and the paths alone go back.
        std::vector<std::string> aliases;
        std::vector<std::string> paths;
        app.LoadCustomDirectories(aliases, paths, false, false);
        return paths;
    };
    hooks.RunSetup = [&app](VIDEO3DECK_SETUP& setup) {
        // Collected anew each time the setup opens. Without a main frame or its channels the list
        // stays empty and the dialog still opens.
        std::vector<CVideo3DeckSetupDlg::CHANNEL_ENTRY> channels;
        auto* pFrame = qobject_cast<CMainFrame*>(app.m_pMainWnd);
        if (CStationChannels* pChannels = pFrame ? pFrame->GetStationChannels() : nullptr)
        {
            const CChannel& list = pChannels->Channels();
            // All three calls must pass the same flags, because n is a position in the list those
            // flags select. With different flags a name could be paired with another entry's
            // channel.
            for (int n = 0; n < list.GetListCount(true, false, false); ++n)
                channels.emplace_back(list.GetInputDisplayName(n, true, false, false),
                                      list.ListIndexToChannel(n, true, false, false));
        }
        CVideo3DeckSetupDlg dialog(setup, channels, app.m_iniCache, AutomationDecks(app), QApplication::activeWindow());
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        // Copied back after OK; a Cancel returns before this line.
        setup = dialog.Setup();
        return true;
    };
    hooks.EditMediaLog = [](const std::string& path) {
        CWavelogEditorDlg dialog(QApplication::activeWindow(), path);
        return dialog.DoModal() == IDOK;
    };
    hooks.Ingest = [&app] { app.OnCommand(ID_INGEST); };
    return hooks;
}

// The application's newsroom lists and link as the player uses them.
VIDEO3DECK_NEWSROOM MakeNewsroom(CQVApp& app)
{
    // The engine reads the rundown data through pLists, which points at the application itself and
    // is not a copy. The pick callbacks return -1 on Cancel. SetTitle is not filled in here,
    // because it needs the host view, which adds it in OnInitialUpdate.
    VIDEO3DECK_NEWSROOM newsroom;
    newsroom.pLists = &app;
    newsroom.bNewsMaker = app.m_nMosProvider == kMosProviderNewsMaker;
    newsroom.Login = [&app] { app.NewsMakerLogin(); };
    newsroom.FetchRundowns = [&app] { app.GetRundownList(); };
    newsroom.FetchStories = [&app](const std::string& id) { app.GetStoryList(id); };
    newsroom.FetchPlaceHolders = [&app](const std::string& storyId, int nKind) { app.GetPlaceHolderList(storyId, nKind); };
    newsroom.PickRundown = [&app] {
        CSelectRundownDlg dialog(app, app.m_iniCache, app.m_uiHooks, QApplication::activeWindow());
        return dialog.DoModal() == IDOK ? dialog.m_nSelected : -1;
    };
    newsroom.PickPlaceHolder = [&app](const std::string& title) {
        CSelectPlaceHolderDlg dialog(app, app.m_iniCache, app.m_uiHooks, QApplication::activeWindow());
        dialog.m_strCaption = title;
        dialog.m_strPrompt = title;
        dialog.m_nSelected = 0;
        dialog.m_strHelpTopic = "SelectPlaceHolderFilenameDlg";
        return dialog.DoModal() == IDOK ? dialog.m_nSelected : -1;
    };
    newsroom.SendObjectStatus = [&app](const NM_PLACE_HOLDER& placeHolder, const std::string& status) {
        // Only the NewsMaker link takes object states; the trace log tells why nothing changed.
        if (!app.SendNewsMakerObjectStatus("", status, &placeHolder))
            app.WriteTraceLog("Video3Deck: the newsroom link did not take the status " + status + " of object " +
                              placeHolder.Id + " (provider \"" + app.m_strMosProvider + "\")\n");
    };
    return newsroom;
}

} // namespace

bool CVideo3DeckDoc::OnNewDocument()
{
    SetTitle(kFrameTitle);
    return true;
}

CVideo3DeckFrame::CVideo3DeckFrame(CQVApp& app) : m_app(app) {}

CVideo3DeckFrame::~CVideo3DeckFrame()
{
    // Decrements the player count only if OnCreate raised it, so a frame whose base creation
    // failed leaves the count right.
    if (m_bCounted)
        --m_app.m_nVideo3DeckPlayers;
    // The base saves the placement as it goes; it must find the player's file and section.
    SetIniFileName(m_app.m_iniCache.m_strDefaultFile);
    SetIniSection(kFrameSection);
}

// Names the same settings file and section as the destructor. The two places must stay in step, or
// the placement would be kept under two different keys.
void CVideo3DeckFrame::PreCreateWindow()
{
    SetIniFileName(m_app.m_iniCache.m_strDefaultFile);
    SetIniSection(kFrameSection);
    SetKind(false);
    setWindowTitle(kFrameTitle);
}

// Needs the view to be in the frame already, with a layout, because the status bar becomes a child
// of that view. The host view's constructor provides the layout. A missing view or layout makes
// creation fail after the frame was counted, which the destructor then undoes.
bool CVideo3DeckFrame::OnCreate()
{
    if (!CPersisIniMDIChildWnd::OnCreate())
        return false;
    setWindowTitle(kFrameTitle);
    ++m_app.m_nVideo3DeckPlayers;
    // Set together with the increment, as the destructor's only sign that there is something to
    // take back.
    m_bCounted = true;
    m_app.m_pVideo3DeckFrame = this;
    showMaximized();
    QWidget* pView = widget();
    if (!pView || !pView->layout())
        return false;
    m_pStatusBar = new QStatusBar(pView);
    m_pStatusBar->setObjectName("Video3DeckStatusBar");
    m_pStatusBar->setSizeGripEnabled(false);
    // The message pane stretches; three blank panes; the time left; the mode.
    const auto addPane = [this](int nPane, const char* text, int nWidth) {
        auto* pLabel = new QLabel(text, m_pStatusBar);
        pLabel->setObjectName(QString("pane%1").arg(nPane));
        if (nWidth > 0)
            pLabel->setFixedWidth(nWidth);
        m_pStatusBar->addWidget(pLabel, nWidth > 0 ? 0 : 1);
        m_panes[nPane] = pLabel;
    };
    addPane(0, "", 0);
    addPane(ID_INDICATOR_1, " ", 120);
    addPane(ID_INDICATOR_2, " ", 120);
    addPane(ID_INDICATOR_3, " ", 120);
    addPane(video3deck::ID_INDICATOR_ESTIMATED_TIME, "Estimated Time: 00:00:00", -1);
    addPane(video3deck::ID_INDICATOR_MODE, kModeText, -1);
    // Goes last in the layout. The form is later inserted at index 0, so the bar stays at the
    // bottom whichever of the two is added first.
    pView->layout()->addWidget(m_pStatusBar);
    return true;
}

// Returns null for an id that has no pane, including every id before OnCreate has built the bar,
// so callers must test the result.
QLabel* CVideo3DeckFrame::Pane(int nPane) const
{
    const auto found = m_panes.find(nPane);
    return found == m_panes.end() ? nullptr : found->second;
}

// Runs after each step of the form and once when the form is attached. It tolerates a missing form
// or missing panes, so it may be called at any stage of setting up the window.
void CVideo3DeckFrame::UpdateStatusBar()
{
    auto* pHost = qobject_cast<CVideo3DeckHostView*>(widget());
    CVideo3DeckView* pForm = pHost ? pHost->Form() : nullptr;
    if (QLabel* pPane = Pane(video3deck::ID_INDICATOR_ESTIMATED_TIME); pPane && pForm)
    {
        const QString text = QString::fromStdString(pForm->Engine().EstimatedTimeText());
        // Written only on a change, because this runs about ten times a second with the form's 100
        // ms timer.
        if (pPane->text() != text)
            pPane->setText(text);
    }
    if (QLabel* pPane = Pane(video3deck::ID_INDICATOR_MODE))
    {
        pPane->setEnabled(true);
        pPane->setText(kModeText);
    }
}

int CVideo3DeckFrame::GetZoomMode()
{
    // Kept in the application and not in the frame, so the value survives the frame.
    return m_app.m_nVideo3DeckFrameInt;
}

void CVideo3DeckFrame::SetZoomMode(int nZoomMode)
{
    m_app.m_nVideo3DeckFrameInt = nZoomMode;
}

void CVideo3DeckFrame::closeEvent(QCloseEvent* pEvent)
{
    RefuseClose(pEvent, "The three-deck video player stays open until the program ends.");
}

CVideo3DeckHostView::CVideo3DeckHostView(CQVApp& app) : m_app(app)
{
    // Created here because the frame's OnCreate refuses a view without a layout. It must remain a
    // QVBoxLayout, since OnInitialUpdate casts it to that type without a check.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
}

CVideo3DeckHostView::~CVideo3DeckHostView() = default;

// Null until OnInitialUpdate has run, and null again once the form is destroyed, since the
// QPointer clears itself.
CVideo3DeckView* CVideo3DeckHostView::Form() const
{
    return m_pForm.data();
}

void CVideo3DeckHostView::OnInitialUpdate()
{
    // A repeated initial update keeps the existing form, so its rundown list is not lost and the
    // signals are not connected twice.
    if (m_pForm)
        return;
    // The host view is the Qt parent and so owns the form; the QPointer member only observes it.
    m_pForm = new CVideo3DeckView(MakeServices(m_app), MakeUiHooks(m_app), this);
    VIDEO3DECK_NEWSROOM newsroom = MakeNewsroom(m_app);
    newsroom.SetTitle = [this](const std::string& title) {
        // The parent is looked up at each call, so the title goes to whatever window holds the
        // view at that time.
        if (QWidget* pFrame = parentWidget())
            pFrame->setWindowTitle(QString::fromStdString(title));
    };
    m_pForm->Engine().SetNewsroom(std::move(newsroom));
    // Above the frame's status bar.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_pForm, 1);
    // GetVideo3DeckView reads this pointer, so the rest of the program finds the player only from
    // here on.
    m_app.m_pVideo3DeckView = m_pForm.data();
    if (auto* pFrame = qobject_cast<CVideo3DeckFrame*>(parentWidget()))
    {
        // The frame is the receiver here and the form is the context of the next connection, so Qt
        // drops each link when either end is destroyed. In another kind of parent the player runs
        // without status updates.
        connect(m_pForm, &CVideo3DeckView::Stepped, pFrame, &CVideo3DeckFrame::UpdateStatusBar);
        // An activated player is redrawn whole two ticks later.
        connect(pFrame, &QMdiSubWindow::aboutToActivate, m_pForm,
                [pForm = m_pForm] { pForm->Engine().m_nRepaintCountdown = 2; });
        // Fills the time pane now instead of leaving its initial text until the first step.
        pFrame->UpdateStatusBar();
    }
}

// The document needs no arguments and is registered by type. The frame and the view need the
// application, so they get factories that capture it by reference. The names are lookup keys and
// must match those used by the window template.
void RegisterVideo3DeckWindows(CQVApp& app)
{
    CRuntimeClass<CDocument>::Register<CVideo3DeckDoc>("CVideo3DeckDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register(
        "CVideo3DeckFrame", [&app] { return std::unique_ptr<CPersisIniMDIChildWnd>(std::make_unique<CVideo3DeckFrame>(app)); });
    // The key "CVideo3DeckView" yields the host view, not the form class of that name, which the
    // host creates later.
    CRuntimeClass<CView>::Register("CVideo3DeckView",
                                   [&app] { return std::unique_ptr<CView>(std::make_unique<CVideo3DeckHostView>(app)); });
}

// Gives null before the form exists, after it is gone, or if the stored object is of another
// class.
CVideo3DeckView* GetVideo3DeckView(CQVApp& app)
{
    return qobject_cast<CVideo3DeckView*>(app.m_pVideo3DeckView.data());
}
