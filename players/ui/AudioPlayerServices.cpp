// The audio player's link to the application: its document, frame and views by name, and what
// its model takes from the application object.
#include "players/ui/CQVCartView.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "automation/AutomationServices.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/frame/StationChannels.h"
#include "shell/services/StationFolderContext.h"
#include "audio/CAudioObject.h"
#include "audio/ui/CWavePropSheet3.h"
#include "audio/ui/CWavePropSheets.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/DeckClipboardAccess.h"
#include "players/ui/CBroadcastView.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CutChooser.h"
#include "stationio/CChannel.h"
#include "audio/ui/CDisplayAcmDriversDlg.h"
#include "core/CFolderAliasList.h"
#include "players/ui/CQVCartDoc.h"
#include "ui/dialogs/CDeckChoiceDlg.h"
#include "ui/dialogs/CPromptInputDlg.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/CWaitDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

namespace
{

// Null while the main window is not a CMainFrame or has no station channels. The services look the
// channels up on every call instead of keeping the pointer, so they follow the main window as it
// comes and goes.
CChannel* StationChannels()
{
    const auto* pFrame = qobject_cast<const CMainFrame*>(theApp.m_pMainWnd);
    CStationChannels* pChannels = pFrame ? pFrame->GetStationChannels() : nullptr;
    return pChannels ? &pChannels->Channels() : nullptr;
}

// The folder passed in is where the dialog starts, and it is replaced only on OK.
bool ChooseAudioFolder(std::string& folder)
{
    CSelectFolderDlg dialog(folder, 1, false, QApplication::activeWindow(), false, StationFolderContext());
    if (dialog.DoModal() != IDOK)
        return false;
    folder = dialog.GetSelectedPath();
    return true;
}

// bCountDown is written only on OK, from the third page, which has to be read while the sheet
// still exists.
bool RunDeviceSheet(bool& bCountDown)
{
    CWavePropSheets sheet(theApp.m_iniCache, theApp.AudioDevices(), theApp.m_uiHooks, QApplication::activeWindow(),
                          LastOpenDeck(theApp));
    if (sheet.DoModal() != IDOK)
        return false;
    bCountDown = sheet.m_pPage3->m_bTimerOrientation;
    return true;
}

void SetupDeckAudioBoards()
{
    // Slots without a deck view give null and are passed over.
    for (int nDeck = 0; nDeck < CQVApp::kDeckSlots; ++nDeck)
        if (CMallowbyDeckView* pView = GetDeckView(theApp, nDeck))
            pView->Deck().SetupAudioBoards();
}

// The functions set here ask the application each time they are called, but the plain values are
// copies. A change to the buffer count or the sample rate settings reaches the player only through
// a newly built set of services.
void AddDeviceServices(AUDIOPLAYER_SERVICES& services, CQVApp& app)
{
    // Count, names and look-ups all come from the program's one device list.
    services.OutputDeviceCount = [] {
        // The count and the name look-up both ask for a refresh first, so a caller going through
        // the numbers works on the current list.
        theApp.DeviceLister().RefreshOutputDevices(false);
        return static_cast<int>(theApp.DeviceLister().GetOutputDevices().size());
    };
    services.OutputDeviceName = [](int n) {
        theApp.DeviceLister().RefreshOutputDevices(false);
        return theApp.DeviceLister().GetOutputDeviceName(n);
    };
    services.FindOutputDevice = [](const std::string& name) { return theApp.DeviceLister().FindOutputDevice(name); };
    services.bCheckDeviceDescriptions = app.m_bCheckAudioDeviceDescriptions;
    services.bAllowSameAudioDevice = app.m_bAllowSameAudioDevice;
    services.nBufferCount = app.m_nAudioBuffers;
    services.bCheckSampleRate = app.m_bCheckSampleRate;
    services.nSampleRateAllowed = app.m_nSampleRateAllowed;
    services.RunDeviceSheet = RunDeviceSheet;
    services.SetupDeckAudioBoards = SetupDeckAudioBoards;
}

// The notepad flag and the now-playing deck are copied when the services are built, while the
// output functions find the channels when they are called.
void AddStationServices(AUDIOPLAYER_SERVICES& services, CQVApp& app)
{
    services.bNotepadPlayer = app.m_bNotepadPlayer;
    services.nNowPlayingDeck = app.m_livePlayConfirmDecks.nPlayer;
    services.SetOutputState = [](int nChannel, bool bState) {
        // Without channels the request is dropped silently, and the caller gets no sign of it.
        if (CChannel* pChannels = StationChannels())
            pChannels->SetOutputState(nChannel, bState);
    };
    services.PulseOutput = [](int nChannel, int nLengthMs, bool bState) {
        if (CChannel* pChannels = StationChannels())
            pChannels->PulseOutput(nChannel, nLengthMs, bState);
    };
    services.WriteNowPlaying = [](int nDeck, const std::string& path, const CAudioFileHeader* pHeader) {
        theApp.WriteNowPlaying(nDeck, path, pHeader, "", "", "", "");
    };
}

// "Searching for wave files" with the wait cursor while a folder is searched; the box is painted
// at once, since the search holds the user-interface thread.
std::function<void(bool bShow)> WaitBox()
{
    // A std::function must be copyable and a unique_ptr is not, so the box sits behind a shared
    // pointer. Copies of the returned function then share one box: it can be shown through one
    // copy and hidden through another.
    auto pBox = std::make_shared<std::unique_ptr<CWaitDlg>>();
    return [pBox](bool bShow) {
        // A second show or a hide without a box does nothing. That keeps the override cursor
        // balanced, since Qt stacks these cursors and each one set needs its own restore.
        if (bShow && !*pBox)
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            *pBox = std::make_unique<CWaitDlg>("Searching for wave files", "Please wait....",
                                               QApplication::activeWindow());
            (*pBox)->Create(QApplication::activeWindow());
            (*pBox)->repaint();
        }
        else if (!bShow && *pBox)
        {
            pBox->reset();
            QApplication::restoreOverrideCursor();
        }
    };
}

// The text is both the starting value and the result; on cancel it keeps what the caller passed
// in.
bool PromptInput(const std::string& caption, const std::string& label, std::string& text)
{
    CPromptInputDlg dialog(caption, label, text, QApplication::activeWindow());
    if (dialog.DoModal() != IDOK)
        return false;
    text = dialog.m_strText;
    return true;
}

// The program's message box under the player's caption.
void Message(const std::string& text, const std::string& caption)
{
    // The hook may be unset, and then the message is not shown at all.
    if (theApp.m_uiHooks.MessageBoxCaptioned)
        theApp.m_uiHooks.MessageBoxCaptioned(text, caption);
}

// These functions capture nothing and reach the application through theApp or the active window,
// so the document may keep them for as long as it likes.
QVCART_DOC_SERVICES DocumentServices()
{
    QVCART_DOC_SERVICES services;
    services.PromptInput = PromptInput;
    services.ChooseScriptFolder = [](std::string& folder) {
        // Unlike ChooseAudioFolder this starts without a folder; the argument only receives the
        // choice.
        CSelectFolderDlg dialog("", CFolderAliasList::kIgnoreText, false, QApplication::activeWindow(), false,
                                StationFolderContext());
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.GetSelectedPath();
        return true;
    };
    services.ChooseScriptFile = [](std::string& path) {
        CQVFileDialog dialog(true, "", "", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                             QApplication::activeWindow(), StationFolderContext().source);
        if (dialog.DoModal() != IDOK)
            return false;
        path = dialog.GetPathName();
        return true;
    };
    services.ShowMessage = Message;
    services.AskYesNo = [](const std::string& text, const std::string& caption) {
        // Anything but Yes counts as no, including closing the box.
        return QMessageBox::question(QApplication::activeWindow(), QString::fromStdString(caption),
                                     QString::fromStdString(text)) == QMessageBox::Yes;
    };
    services.AskYesNoCancel = [](const std::string& text, const std::string& caption) {
        const auto answer = QMessageBox::question(QApplication::activeWindow(), QString::fromStdString(caption),
                                                  QString::fromStdString(text),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // 1 is yes, 0 is no and -1 is cancel, which is also the answer when the box is closed.
        // Callers must not test the result as a plain truth value, as -1 would pass for yes.
        return answer == QMessageBox::Yes ? 1 : answer == QMessageBox::No ? 0 : -1;
    };
    services.IsInStoryTextFolder = [](const std::string& path) {
        // The context and the folder list are built afresh for each question, so the answer
        // follows the station's present folders.
        const FOLDER_DIALOG_CONTEXT context = StationFolderContext();
        CFolderAliasList folders(CFolderAliasList::kIgnoreText, false, context.source, context.strHomeFolder);
        return folders.FindFolderIndex(path) >= 0;
    };
    services.RunAcmDriversDialog = [](CDisplayAcmDriversDlg& dialog) {
        // The dialog is made by the caller and gets its hooks here, before it runs.
        dialog.SetUiHooks(theApp.m_uiHooks);
        dialog.DoModal();
    };
    return services;
}

// Collects everything the player's model needs from the application. The store and the
// opens-on-right flag are passed as pointers into the application object, so it must outlive the
// model and changes are seen on both sides; the home folder is a copy.
AUDIOPLAYER_SERVICES ApplicationServices()
{
    CQVApp& app = theApp;
    AUDIOPLAYER_SERVICES services;
    services.pStore = &app.m_iniCache;
    services.strHomeFolder = app.m_stationConfig.szHomeFolder;
    services.channel = app.ChannelServices();
    services.pAutomation = app.m_pAutomationServices;
    AddDeviceServices(services, app);
    AddStationServices(services, app);
    services.GetClipboardBlock = GetDeckBlockFromClipboard;
    services.ChooseFolder = ChooseAudioFolder;
    services.ShowMessage = Message;
    // Each set of services gets a wait box of its own.
    services.ShowWaitBox = WaitBox();
    services.ChooseAudioFile = RunCutChooser;
    services.ChooseDeck = [] {
        CDeckChoiceDlg dialog(QApplication::activeWindow());
        dialog.DoModal();
        return dialog.m_nDeck;
    };
    services.PromptInput = PromptInput;
    services.pPlayerOpensOnRight = &app.m_bPlayerScreenOpensOnRight;
    // Worked out at each call, so switching the screen mode takes effect without new services.
    services.PlayerOnRightApplies = [] { return theApp.m_bDualScreenMode && theApp.m_bVerticalSplit; };
    services.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    services.Tick = [] { return theApp.GetTickCount64(); };
    services.Now = [] { return theApp.m_clock.Now(); };
    // Runs last, on a structure that already has the general services filled in.
    AddAudioPlayerPresetServices(services);
    return services;
}

} // namespace

// Has to run before a player window is created by name, because the classes are found by the
// strings given here. Only the factories are stored, not their results: the services are built
// when a factory is called, from the application's state at that moment.
void RegisterAudioPlayer()
{
    CRuntimeClass<CDocument>::Register<CQVCartDoc>("CQVCartDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CQVCartFrame>("CQVCartFrame");
    CRuntimeClass<CView>::Register<CQVCartView>("CQVCartView");
    CRuntimeClass<CView>::Register<CBroadcastView>("CBroadcastView");
    CQVCartView::ServicesFactory() = ApplicationServices;
    CQVCartDoc::ServicesFactory() = DocumentServices;
    // The device sheet opened from elsewhere changes the player's devices too.
    theApp.m_programHooks.ReapplyAudioPlayerDevices = [] {
        // The template is looked up when the hook runs, so it may be created after the
        // registration; until then there is nothing to do. Frames whose view is not a CQVCartView
        // are skipped by the cast.
        if (theApp.m_pAudioPlayerTemplate)
            for (CPersisIniMDIChildWnd* pFrame : theApp.m_pAudioPlayerTemplate->GetFrames())
                if (auto* pView = dynamic_cast<CQVCartView*>(ViewOfFrame(pFrame)))
                    pView->Model().ApplyDevices();
    };
}
