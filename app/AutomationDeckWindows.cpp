// The automation deck's document, frame and view as the deck template creates them, and the
// application's side of a deck: its clocks, questions, dialogs and the other decks.
#include "app/AutomationDeckWindows.h"

#include "app/AutoFillDialogs.h"
#include "app/AutomationHooks.h"
#include "app/CPasswordDlg.h"
#include "app/CQVApp.h"
#include "app/CRuntimeClass.h"
#include "automation/CMallowbyView.h"
#include "automation/CStartBeforeEndDlg.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/CStartBeforeEndDlgWindow.h"
#include "stationio/CComPort.h"
#include "ui/DialogResult.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

namespace
{
constexpr const char* kFrameSection = "Mallowby";

// An empty configured password clears both password flags of the dialog. The result is true only
// when the dialog ends with OK.
bool AskDeckPassword(CQVApp& app, const std::string& heading, const std::string& text, const std::string& password)
{
    CPasswordDlg dialog(QApplication::activeWindow());
    dialog.m_hooks.MessageBox = app.m_uiHooks.MessageBox;
    dialog.m_strWarningLine = heading;
    dialog.m_strText1 = text;
    dialog.m_strText2 = "\n";
    dialog.m_strConfiguredPassword = password;
    dialog.m_bUsePassword = dialog.m_bCheckPassword = password.empty() ? 0 : 1;
    // Only the deck's own password opens a locked deck.
    dialog.m_bAcceptExitWord = false;
    return dialog.DoModal() == IDOK;
}

// Only a Yes gives true. Enter lands on No, so a stray key press does not confirm.
bool AskYesNoDefaultNo(const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Time of day in whole seconds, as milliseconds: 13:05:09 is 47109 seconds and gives 47109000.
int64_t NowMsOfDay(CQVApp& app)
{
    const CTime now = app.m_clock.Now();
    return ((now.GetHour() * 60 + now.GetMinute()) * 60 + now.GetSecond()) * 1000LL;
}

// Builds the functions through which a deck reaches the application. Those that need the
// application hold it by reference and read its state when called, so they see current values and
// must not outlive it.
DECK_HOOKS DeckHooks(CQVApp& app)
{
    DECK_HOOKS hooks;
    hooks.IsStartupDone = [&app] { return app.m_bStartupComplete; };
    hooks.IsAppClosing = [&app] { return app.m_bExitInProgress; };
    hooks.WriteTrace = [&app](const std::string& text) { app.WriteTraceLog(text + "\n"); };
    hooks.IsVideoMode = [&app] { return app.m_bTVMode != 0; };
    hooks.GetRunningPlaylistName = [&app](int nDeck, std::string& name) {
        CMallowbyDeckView* pView = GetDeckView(app, nDeck);
        // The name is left alone unless that slot holds a running deck.
        if (!pView || !pView->Deck().IsRunning())
            return false;
        name = pView->Deck().Playlist().m_strName;
        return true;
    };
    hooks.AskYesNo = AskYesNoDefaultNo;
    hooks.AskPassword = [&app](const std::string& heading, const std::string& text, const std::string& password) {
        return AskDeckPassword(app, heading, text, password);
    };
    hooks.SaveFileDialog = [](const std::string& title, const std::string& filter, std::string& path) {
        // "Name (*.ext)|*.ext|...||" as Qt writes it: "Name (*.ext);;...".
        QString qtFilter;
        // Even parts are the descriptions, odd ones the bare patterns: "Logs (*.log)|*.log|All
        // (*)|*||" keeps parts 0 and 2 and gives "Logs (*.log);;All (*)". Skipping empty parts
        // drops the closing bars.
        const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
        for (qsizetype n = 0; n < parts.size(); n += 2)
            qtFilter += (qtFilter.isEmpty() ? "" : ";;") + parts[n];
        const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                            QString::fromStdString(path), qtFilter);
        if (chosen.isEmpty())
            return false;
        path = chosen.toStdString();
        return true;
    };
    hooks.AskStartBeforeEnd = [&app](int nLengthSeconds, int64_t n64EndTimeMs, int& nSeconds) {
        CStartBeforeEndDlg dialog(&app.m_iniCache, nLengthSeconds, n64EndTimeMs, app.m_bTVMode != 0);
        CUiHooks uiHooks = app.m_uiHooks;
        uiHooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
        CStartBeforeEndDlgWindow window(dialog, uiHooks, NowMsOfDay(app), QApplication::activeWindow());
        if (window.exec() != QDialog::Accepted)
            return false;
        nSeconds = dialog.m_nResultSeconds;
        return true;
    };
    // The running order the newsroom link received last: its items' media paths.
    hooks.GetRundown = [&app](uint64_t& nReceivedTick, std::vector<std::string>& mediaPaths) {
        nReceivedTick = app.m_nPlaceHoldersTick;
        mediaPaths.clear();
        for (const auto& pItem : app.m_placeHolders)
            mediaPaths.push_back(pItem->Media);
        // A tick of 0 stands for no running order received yet.
        return nReceivedTick != 0;
    };
    hooks.OpenSerialPort = [&app](int nPort, int nBaud) {
        return app.m_comPorts.OpenShared(nPort, nBaud, kParityNone, kOneStopBit, 8);
    };
    hooks.PreConnect = [&app](const std::string& address, int nPort) { app.GetTcpConnection(address, nPort, true, true); };
    return hooks;
}
} // namespace

// All deck frames use this one section of the second settings file, since its name holds no deck
// number.
void CMallowbyFrame::PreCreateWindow()
{
    SetIniFileName(m_app.m_strSecondIni);
    SetIniSection(kFrameSection);
    SetKind(false);
}

// The close path that closeEvent lets through. The placement is saved first, while the window
// still exists, and the flag is set before the close is requested, because a close event that
// comes earlier is ignored.
void CMallowbyFrame::CloseDeck()
{
    if (IsCreated())
        SaveWindowPlacement(TakeWindowPlacement());
    m_bCloseAllowed = true;
    OnFileClose();
}

// Refuses a close that did not come through CloseDeck, such as one from the frame's own close
// button.
void CMallowbyFrame::closeEvent(QCloseEvent* pEvent)
{
    if (!m_bCloseAllowed)
    {
        pEvent->ignore();
        return;
    }
    CPersisIniMDIChildWnd::closeEvent(pEvent);
}

// Builds the deck, then its window, then the menu. The order matters: the automation services must
// be connected before the deck is given them, and the window and the menu commands need a finished
// deck to refer to.
CMallowbyDeckView::CMallowbyDeckView(CQVApp& app)
{
    ConnectAutomation(app);
    // A requested index outside the slots is moved to the nearest one, so -1 opens slot 0.
    const int nDeck = std::clamp<int>(app.m_nDeckToOpen, 0, CQVApp::kDeckSlots - 1);
    m_pDeck = std::make_unique<CMallowbyView>(app.m_pAutomationHooks->m_services, DeckHooks(app), nDeck);
    // The settings first: the window applies the stored column widths and grid lines.
    m_pDeck->Create();
    m_pWindow = new CMallowbyViewWindow(*m_pDeck, [&app] { return app.GetTickCount64(); }, this);
    ++app.m_nAutomates; // start-up counts the decks that opened
    BuildMenu();
    AddAutoFillCommands(*m_pMenuBar, app, *m_pDeck, this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setMenuBar(m_pMenuBar);
    pLayout->addWidget(m_pWindow);
    // The main frame starts the timers of the deck windows on its next tick.
    app.m_bDeckTimerRequest = 1;
}

// Left to Qt, the child window would be deleted by the base class, when the deck member it refers
// to is already gone.
CMallowbyDeckView::~CMallowbyDeckView()
{
    // The window goes before the deck it shows.
    delete m_pWindow;
    m_pWindow = nullptr;
}

void CMallowbyDeckView::BuildMenu()
{
    m_pMenuBar = new QMenuBar(this);
    QMenu* pFile = m_pMenuBar->addMenu("&File");
    pFile->addAction("&Close", this, [this] { OnCommand(ID_FILE_CLOSE); });
    QMenu* pRun = m_pMenuBar->addMenu("&Automation");
    // The text after the tab is only shown beside the entry; it binds no shortcut.
    pRun->addAction("&Start\tF3", this, [this] { OnCommand(CMallowbyViewWindow::ID_START); });
    pRun->addAction("Start From &End...\tShift+F3", this,
                    [this] { OnCommand(CMallowbyViewWindow::ID_START_BEFORE_END); });
    pRun->addAction("S&top\tF4", this, [this] { OnCommand(CMallowbyViewWindow::ID_STOP); });
    pRun->addAction("&Fade To Stop\tShift+F4", this, [this] { OnCommand(CMallowbyViewWindow::ID_FADE_TO_STOP); });
}

void CMallowbyDeckView::OnInitialUpdate()
{
    m_pDeck->ShowInitialState();
}

// Close is handled here, the rest goes to the deck window. The frame is sought as the direct
// parent, then as the top-level window; with neither found, the command still counts as handled.
bool CMallowbyDeckView::OnCommand(int nId)
{
    if (nId == ID_FILE_CLOSE)
    {
        if (auto* pFrame = qobject_cast<CMallowbyFrame*>(parentWidget() ? parentWidget() : nullptr))
            pFrame->CloseDeck();
        else if (auto* pOwner = qobject_cast<CMallowbyFrame*>(window()))
            pOwner->CloseDeck();
        return true;
    }
    return m_pWindow->OnCommand(nId);
}

void CMallowbyDeckView::StartTimer()
{
    m_pWindow->StartTimer();
}

// Null for an index outside the slots, an empty slot or a frame whose widget is no deck view, so
// callers must test the result.
CMallowbyDeckView* GetDeckView(CQVApp& app, int nDeckIndex)
{
    if (nDeckIndex < 0 || nDeckIndex >= CQVApp::kDeckSlots)
        return nullptr;
    CPersisIniMDIChildWnd* pFrame = app.m_deckFrames[static_cast<size_t>(nDeckIndex)];
    return pFrame ? qobject_cast<CMallowbyDeckView*>(pFrame->widget()) : nullptr;
}

// Ties class names to what gets created. The name "CMallowbyView" yields the widget
// CMallowbyDeckView, which in turn owns the CMallowbyView deck object. Frame and view need
// factories because their constructors take the application.
void RegisterAutomationDeckWindows(CQVApp& app)
{
    CRuntimeClass<CDocument>::Register<CMallowbyDoc>("CMallowbyDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register(
        "CMallowbyFrame", [&app] { return std::unique_ptr<CPersisIniMDIChildWnd>(std::make_unique<CMallowbyFrame>(app)); });
    CRuntimeClass<CView>::Register("CMallowbyView",
                                   [&app] { return std::unique_ptr<CView>(std::make_unique<CMallowbyDeckView>(app)); });
}
