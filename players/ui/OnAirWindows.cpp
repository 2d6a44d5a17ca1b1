/*
 * Makes the on-air players known to the program: it registers classes under their names, calls the
 * registration functions of the other players and installs two callbacks. No window is opened
 * here. The callbacks run later, so the services for C10DeckView are built from the settings as
 * they stand at that time, with copied values, pointers to shared objects and lambdas that ask
 * theApp on each call.
 */
#include "players/ui/C10DeckView.h"

#include "automation/AutomationServices.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "audio/CAudioObject.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "players/ui/C10DeckDoc.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"
#include "players/ui/CLiveAssistView.h"
#include "players/ui/CQVCartView.h"
#include "players/ui/CutChooser.h"
#include "ui/dialogs/CopyFileOnThread.h"

void RegisterOnAirWindows()
{
    CRuntimeClass<CDocument>::Register<C10DeckDoc>("C10DeckDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<C10DeckFrame>("C10DeckFrame");
    CRuntimeClass<CView>::Register<C10DeckView>("C10DeckView");
    // The live-assist console's document and frame; Ctrl+A in an automation deck opens it.
    CRuntimeClass<CDocument>::Register<CMallowby2Doc>("CMallowby2Doc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CMallowby2Frame>("CMallowby2Frame");
    // Registers the console's view class, which completes the document and frame registered above.
    RegisterLiveAssistConsole();
    RegisterAudioPlayer();
    RegisterSixDeck();
    theApp.m_programHooks.ShowLiveAssistConsole = [](int nDeckIndex) {
        // The deck is stored first because OnZureZizero takes no argument that could carry it.
        theApp.m_nLiveAssistDeck = nDeckIndex;
        theApp.OnZureZizero();
    };
    C10DeckView::ServicesFactory() = [] {
        CQVApp& app = theApp;
        TENDECK_SERVICES services;
        services.pStore = &app.m_iniCache;
        // Without a user settings file, the settings path falls back to the default file of the
        // shared store.
        services.strUserSettingsPath = app.m_strUserIni.empty() ? app.m_iniCache.m_strDefaultFile : app.m_strUserIni;
        services.strDefaultPlayPath = app.m_strDefaultPlayPath;
        services.bPlayFromTempPathOnAir = app.m_bPlayFromTempPathOnAir;
        services.strAudioTempPathOnAir = app.m_strAudioTempPathOnAir;
        services.bObeyStartAndStopDates = app.m_b10DeckObeyStartAndStopDates;
        services.pRotationEngine = &app.PlayRotationEngine();
        services.pHeaderCache = &app.AudioFileHeaderCache();
        services.playEngine = app.PlayEngineServices();
        services.OutputDeviceName = [](int n) { return theApp.DeviceLister().GetOutputDeviceName(n); };
        services.FindOutputDevice = [](const std::string& name) { return theApp.DeviceLister().FindOutputDevice(name); };
        // ProgramCopySettings is called for each copy, so a change in those settings applies from
        // the next copy on.
        services.CopyFileOnThread = [](const std::string& source, const std::string& destination) {
            ::CopyFileOnThread(source, destination, true, ProgramCopySettings());
        };
        // The function's own true or false is the answer, and the choice comes back in the
        // request.
        services.RunChooser = RunCutChooser;
        services.nFadeToStopMs = app.m_nFadeToStopMaxTimeMs;
        services.nOnAirNowPlayingDeck = app.m_livePlayConfirmDecks.nOnAir;
        services.nInstantReplayNowPlayingDeck = app.m_livePlayConfirmDecks.nOnAirInstantReplay;
        services.WriteNowPlaying = [](int nDeck, const std::string& path, const CAudioFileHeader* pHeader) {
            theApp.WriteNowPlaying(nDeck, path, pHeader, "", "", "", "");
        };
        services.Tick = [] { return theApp.GetTickCount64(); };
        services.Now = [] { return theApp.m_clock.Now(); };
        services.Log = [](const std::string& line) { theApp.WriteTraceLog(line); };
        // The program's message boxes, under the screen's captions.
        services.ShowMessage = [](const std::string& text, const std::string& caption, MessageIcon) {
            // The icon is not passed on, and nothing is shown while the hook is unset.
            if (theApp.m_uiHooks.MessageBoxCaptioned)
                theApp.m_uiHooks.MessageBoxCaptioned(text, caption);
        };
        return services;
    };
}
