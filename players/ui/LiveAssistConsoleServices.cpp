// The live-assist console's link to the application: its view class, what its model takes from
// the application object, and the seam through which the program's commands move it to a deck.
#include "players/ui/CMallowby2View.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/AutomationDeckSetupCommands.h"
#include "automation/AutomationServices.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/dialogs/CLoginDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/services/StationFolderContext.h"
#include "shell/app/CProgramHooks.h"
#include "audio/CAudioObject.h"
#include "audio/ui/CAudioBoardSelectionDlg.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/IVoiceTrackSession.h"
#include "automation/ui/DeckClipboardAccess.h"
#include "core/settings/IniFonts.h"
#include "ui/dialogs/CFolderSelectDlg.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/DialogResult.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "players/CMallowby2UserSetup.h"
#include "players/ui/C10DeckSetupDialogs.h"
#include "players/ui/CMallowby2Dialogs.h"

#include <QApplication>
#include <QGuiApplication>

namespace
{

// A group or button outside the table gives an empty button. The file and the rotation name lie in
// two parallel arrays, so both are read with the same button index.
LIVEASSIST_PRESET_BUTTON PresetButtonOf(int nGroup, int nButton)
{
    const auto& presets = theApp.m_tenDeckPresets;
    if (nGroup < 0 || nGroup >= static_cast<int>(presets.size()) || nButton < 0 || nButton >= kTenDeckPresetButtons)
        return {};
    const TenDeckPreset& preset = presets[static_cast<size_t>(nGroup)];
    return {preset.buttons[static_cast<size_t>(nButton)], preset.rotationNames[static_cast<size_t>(nButton)]};
}

// Serves both the console and the group selection dialog; a group outside the table has an empty
// name.
std::string PresetGroupNameOf(int nGroup)
{
    const auto& presets = theApp.m_tenDeckPresets;
    return nGroup >= 0 && nGroup < static_cast<int>(presets.size()) ? presets[static_cast<size_t>(nGroup)].strName
                                                                      : std::string();
}

std::string DeckNameOf(int nDeck)
{
    const auto& names = theApp.m_deckNames;
    // An index outside the table and an empty entry both fall back to the default name. With names
    // {"", "B"}, deck 1 is "B", while decks 0 and 2 get their defaults.
    const bool bNamed =
        nDeck >= 0 && nDeck < static_cast<int>(names.size()) && !names[static_cast<size_t>(nDeck)].empty();
    return bNamed ? names[static_cast<size_t>(nDeck)] : DefaultDeckName(nDeck);
}

// The console's boxes, keys, clipboard and dialogs.
void AddDialogServices(LIVEASSIST_SERVICES& services)
{
    // The lambdas below capture nothing and name theApp, so they see its state at the time of each
    // call; app serves the values copied once at the end.
    CQVApp& app = theApp;
    // The program's message boxes, under the console's captions.
    services.ShowMessage = [](const std::string& text, const std::string& caption, LiveAssistIcon) {
        // The icon is not passed on, and while the hook is unset the message is dropped.
        if (theApp.m_uiHooks.MessageBoxCaptioned)
            theApp.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    // queryKeyboardModifiers asks the window system for the keys held right now, while
    // keyboardModifiers would give the state as of the last event received.
    services.IsCtrlDown = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; };
    // The clipboard holds the block only when it reads back the same.
    services.SetClipboardBlock = [](const std::vector<uint8_t>& block) {
        PutDeckBlockOnClipboard(block);
        std::vector<uint8_t> back;
        // A failed read and a differing block both give false, for example when another program
        // takes the clipboard between the write and the read.
        return GetDeckBlockFromClipboard(back) && back == block;
    };
    services.GetClipboardBlock = [](std::vector<uint8_t>& block) { return GetDeckBlockFromClipboard(block); };
    services.ChooseSoundFile = [](LIVEASSIST_FILE_CHOICE& choice) {
        // The hook is tested on each call, so a console made before it was set can use it later.
        // While it is unset the answer is the same as for a cancelled choice.
        if (!theApp.m_programHooks.SelectFile)
            return false;
        FILE_CHOICE_REQUEST request;
        request.strPrompt = choice.strTitle;
        request.strSettingsName = choice.strDialogName;
        // The dialog's name serves as both settings name and help topic.
        request.strHelpTopic = choice.strDialogName;
        request.strFileTypes = choice.strExtensions;
        request.nMaxNameLength = choice.nMaxNameLength;
        // The two flags have opposite senses: listing text files means not excluding them.
        request.bExcludeTextFiles = !choice.bListTextFiles;
        request.strFolder = choice.strFolder;
        if (!theApp.m_programHooks.SelectFile(request))
            return false;
        // Written only after a successful choice, so cancelling keeps the caller's folder and
        // name.
        choice.strFolder = request.strFolder;
        choice.strName = request.strFile;
        return true;
    };
    services.ChooseMacro = [](int& nMacro) {
        const AUTOMATION_SERVICES* pServices = theApp.m_pAutomationServices;
        // The chain stops at the first missing piece and returns false, so the console works
        // without automation services and then simply gets no macro.
        return pServices && pServices->ChooseCustomCommand &&
               pServices->ChooseCustomCommand("Select a Macro Custom Command", "", nullptr, nMacro);
    };
    services.EditFileMetadata = [](const std::string& path) {
        CWavelogEditorDlg editor(QApplication::activeWindow(), path);
        // The mode has to be set before DoModal, which returns only when the editor has closed.
        editor.m_nMode = CWavelogEditor::kModeEdit;
        editor.DoModal();
    };
    services.AskGroupName = [](std::string& name) {
        C10DeckPresetNameDlg dialog(QApplication::activeWindow());
        // The dialog opens with the current name, and the caller's string changes only when it is
        // accepted.
        dialog.m_strName = name;
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        name = dialog.m_strName;
        return true;
    };
    services.ChooseGroup = [](int& nGroup) {
        // The dialog gets the lookup function rather than a list of names, so it reads the names
        // from the application's table.
        CPresetGroupSelectionDlg dialog(PresetGroupNameOf, QApplication::activeWindow());
        dialog.m_nGroup = nGroup;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        nGroup = dialog.m_nGroup;
        return true;
    };
    services.Login = [](LIVEASSIST_LOGIN& login) {
        // The active window is looked up at the time of the call, so the dialog belongs to
        // whichever window is in use then.
        CLoginDlg dialog(login.strFolder, QApplication::activeWindow());
        dialog.m_strCancelText = login.strCancelCaption;
        dialog.m_bSetupCheckEnabled = 1;
        // Cancelling returns before anything is copied, so login keeps the values it came with.
        if (dialog.DoModal() != IDOK)
            return false;
        login.strUser = dialog.m_strUserName;
        login.bShowSetup = dialog.m_bDisplaySetupDialog != 0;
        return true;
    };
    services.RunUserSetup = [](CMallowby2UserSetup& setup) {
        CMallowby2UserSetupDlg dialog(setup, QApplication::activeWindow());
        dialog.ShowHelp = [] { theApp.ShowHelpTopic("DuroVevoda2UserSetup"); };
        // Both callbacks are set before exec, which blocks until the setup dialog closes.
        dialog.BrowseFolder = [](std::string& folder) {
            // The setting is read at each browse and picks the folder tree or the plain folder
            // dialog. Either one changes folder only on IDOK.
            if (theApp.m_bAdvancedNavigation)
            {
                CFolderSelectDlg tree(StationFolderContext(), QApplication::activeWindow());
                tree.m_strPath = folder;
                if (tree.DoModal() != IDOK)
                    return false;
                folder = tree.m_strPath;
                return true;
            }
            CSelectFolderDlg custom(folder, 1, false, QApplication::activeWindow(), false, StationFolderContext());
            if (custom.DoModal() != IDOK)
                return false;
            folder = custom.GetSelectedPath();
            return true;
        };
        return dialog.exec() == QDialog::Accepted;
    };
    services.ChooseAudioBoards = [](std::array<int, 3>& devices) {
        std::vector<std::string> names;
        // Devices are asked for by number until one is called "None", up to number 98. Stopping at
        // the first "None" keeps each position in names equal to its device number: with two
        // devices, names holds numbers 0 and 1.
        for (int n = 0; n < 99; ++n)
        {
            std::string name = theApp.DeviceLister().GetOutputDeviceName(n);
            if (name == "None")
                break;
            names.push_back(std::move(name));
        }
        CAudioBoardSelectionDlg dialog(std::move(names), QApplication::activeWindow());
        dialog.m_strLabels = {"Audio Device 1:", "Audio Device 2:", "Audio Device 3:"};
        // The present devices go in as the starting choice and are replaced only after IDOK.
        dialog.m_nDevices = devices;
        if (dialog.DoModal() != IDOK)
            return false;
        devices = dialog.m_nDevices;
        return true;
    };
    services.NewVoiceTrackSession = [](CMallowbyView& deck) -> std::unique_ptr<IVoiceTrackSession> {
        // Without the hook the result is an empty pointer, so the caller has to test it.
        return theApp.m_programHooks.NewVoiceTrackSession ? theApp.m_programHooks.NewVoiceTrackSession(deck) : nullptr;
    };
    services.ShowDeckWindow = [](int nDeck) {
        CMallowbyDeckView* pView = GetDeckView(theApp, nDeck);
        // The top-level window is the fallback. The loop replaces it with a CMallowbyFrame found
        // among the parents and does not stop at the first, so the outermost one wins.
        QWidget* pFrame = pView ? pView->window() : nullptr;
        for (QWidget* pParent = pView ? pView->parentWidget() : nullptr; pParent; pParent = pParent->parentWidget())
            if (qobject_cast<CMallowbyFrame*>(pParent))
                pFrame = pParent;
        if (!pFrame)
            return;
        // A minimized frame is only restored; raising, activating and arranging apply to one that
        // is already open.
        if (pFrame->isMinimized())
            pFrame->showNormal();
        else
        {
            pFrame->raise();
            // raise only changes the stacking order, so activateWindow is needed to ask for
            // keyboard input as well.
            pFrame->activateWindow();
            // A split or dual-screen layout is put back around the deck now on top.
            auto* pMain = qobject_cast<CMainFrame*>(theApp.m_pMainWnd);
            if (pMain && (theApp.m_bSplitScreenMode || theApp.m_bDualScreenMode))
                pMain->ArrangeSplit();
        }
    };
    services.ShowHelp = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    services.ShowAbout = [] { theApp.OnAppAbout(); };
    services.RunDeckSetupCommand = [](int nDeck, int nId) {
        CMallowbyDeckView* pView = GetDeckView(theApp, nDeck);
        // A deck without a view gives false and the command is not run.
        return pView && OnDeckSetupCommand(theApp, *pView, nId, true);
    };
    services.DeckSetupCheck = [](int nId) { return DeckSetupCheck(theApp, nId); };
    // The engine belongs to the application and is shared, so the console must not delete it.
    services.pRotationEngine = &app.PlayRotationEngine();
    // These settings are copied when the services are built; a later change in the application
    // does not reach a console that already holds them.
    services.bObeyStartAndStopDates = app.m_bObeyStartAndStopDates;
    services.bUseNewPlaylistFileFormat = app.m_bUseNewPlaylistFileFormat;
    services.nFadeToStopMs = app.m_nFadeToStopMaxTimeMs;
    services.nInstantReplayDeck = app.m_livePlayConfirmDecks.nLiveAssistInstantReplay;
    services.WriteNowPlaying = [](int nDeck, const std::string& path, const CAudioFileHeader* pHeader) {
        theApp.WriteNowPlaying(nDeck, path, pHeader, "", "", "", "");
    };
}

// The program's preset table, shared with the on-air screen.
void AddPresetTableServices(LIVEASSIST_SERVICES& services)
{
    services.SetPresetGroupName = [](int nGroup, const std::string& name) {
        auto& presets = theApp.m_tenDeckPresets;
        // A group outside the table is ignored without notice. The change is made in memory;
        // SavePresets is a separate call.
        if (nGroup >= 0 && nGroup < static_cast<int>(presets.size()))
            presets[static_cast<size_t>(nGroup)].strName = name;
    };
    services.SetPresetButton = [](int nGroup, int nButton, const LIVEASSIST_PRESET_BUTTON& button) {
        auto& presets = theApp.m_tenDeckPresets;
        // These are the bounds PresetButtonOf checks, so a button that can be written can also be
        // read back.
        if (nGroup < 0 || nGroup >= static_cast<int>(presets.size()) || nButton < 0 || nButton >= kTenDeckPresetButtons)
            return;
        // File and rotation name are written together, so a button never keeps the rotation of its
        // former contents.
        presets[static_cast<size_t>(nGroup)].buttons[static_cast<size_t>(nButton)] = button.strFile;
        presets[static_cast<size_t>(nGroup)].rotationNames[static_cast<size_t>(nButton)] = button.strRotation;
    };
    services.SavePresets = [] { theApp.SaveTenDeckPresets(); };
    services.LoadAllPresets = [] { theApp.LoadTenDeckPresets(); };
}

// Each call builds a new set. Plain fields are copies fixed at that moment, pointers lead to
// objects the application keeps, and the lambdas ask theApp whenever they are called.
LIVEASSIST_SERVICES ApplicationServices()
{
    CQVApp& app = theApp;
    LIVEASSIST_SERVICES services;
    services.pStore = &app.m_iniCache;
    services.strHomeFolder = app.m_stationConfig.szHomeFolder;
    services.strUserName = app.m_strLoggedInPerson;
    services.strDefaultPlayPath = app.m_strDefaultPlayPath;
    // The user and path are kept in the application rather than in the services, so PresetFile
    // returns whatever was set last, even by another console.
    services.SetPresetFile = [](const std::string& user, const std::string& path) {
        theApp.m_strLiveAssistUser = user;
        theApp.m_strLiveAssistIni = path;
    };
    services.PresetFile = [] { return theApp.m_strLiveAssistIni; };
    services.playEngine = app.PlayEngineServices();
    services.pHeaderCache = &app.AudioFileHeaderCache();
    services.OutputDeviceName = [](int n) { return theApp.DeviceLister().GetOutputDeviceName(n); };
    services.FindOutputDevice = [](const std::string& name) { return theApp.DeviceLister().FindOutputDevice(name); };
    services.DeckView = [](int nDeck) -> CMallowbyView* {
        CMallowbyDeckView* pView = GetDeckView(theApp, nDeck);
        // Hands out the deck inside the window, not the window itself; null tells the console that
        // the deck has no view.
        return pView ? &pView->Deck() : nullptr;
    };
    services.OpenDeck = [](int nDeck) { OpenDeckView(theApp, nDeck); };
    services.SetConsoleDeck = [](int nDeck) { theApp.m_nLiveAssistDeck = nDeck; };
    services.DeckName = DeckNameOf;
    services.CategoryNames = [] { return theApp.LoadCategoryNames(); };
    services.LoadPresetGroup = [](int nGroup) { theApp.LoadTenDeckPreset(nGroup); };
    services.PresetGroupName = PresetGroupNameOf;
    services.PresetButton = PresetButtonOf;
    // An open live-read display takes the font at once; one opened later takes it as it opens.
    services.LoadLiveReadFont = [] {
        // The font is loaded before the hook runs, so a display that is already open is given the
        // new one.
        LoadFontFromIni(theApp.m_iniCache, theApp.m_textDisplayFont, "Live-Read-Announcements", "Courier New", 160);
        if (theApp.m_programHooks.ApplyTextDisplayFont)
            theApp.m_programHooks.ApplyTextDisplayFont();
    };
    services.nMaxAudioNegativeTimerMS = app.m_nMaxAudioNegativeTimerMS;
    services.nInfoCacheDisplayAgeMs = app.m_nInfoCacheDisplayAgeMs;
    services.bShotClock = app.m_bShotClockDisplay;
    services.strShotClockCategory = app.m_strShotClockCategory;
    services.Tick = [] { return theApp.GetTickCount64(); };
    services.Now = [] { return theApp.m_clock.Now(); };
    services.Trace = [](const std::string& line) { theApp.WriteTraceLog(line); };
    // The two helpers fill fields that nothing above sets and that do not overlap, so their order
    // does not matter.
    AddDialogServices(services);
    AddPresetTableServices(services);
    return services;
}

} // namespace

void RegisterLiveAssistConsole()
{
    CRuntimeClass<CView>::Register<CMallowby2View>("CMallowby2View");
    // The function itself is stored, not its result, so the settings are read when a console asks
    // for its services and not at registration.
    CMallowby2View::ServicesFactory() = ApplicationServices;
    theApp.m_attachLiveAssist = [](CPersisIniMDIChildWnd* pConsole, int nDeck) {
        // A frame whose view is missing or of another class gives a null pointer, and the request
        // is then ignored.
        if (auto* pView = dynamic_cast<CMallowby2View*>(ViewOfFrame(pConsole)))
            pView->AttachToDeck(nDeck);
    };
}
