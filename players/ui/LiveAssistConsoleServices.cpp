// The live-assist console's link to the application: its view class, what its model takes from
// the application object, and the seam through which the program's commands move it to a deck.
#include "players/ui/CMallowby2View.h"

#include "app/AutomationDeckWindows.h"
#include "app/AutomationHooks.h"
#include "app/CQVApp.h"
#include "app/CRuntimeClass.h"
#include "audio/CAudioObject.h"
#include "automation/CMallowbyView.h"
#include "core/IniFonts.h"

namespace
{

LIVEASSIST_PRESET_BUTTON PresetButtonOf(int nGroup, int nButton)
{
    const auto& presets = theApp.m_tenDeckPresets;
    if (nGroup < 0 || nGroup >= static_cast<int>(presets.size()) || nButton < 0 || nButton >= kTenDeckPresetButtons)
        return {};
    const TenDeckPreset& preset = presets[static_cast<size_t>(nGroup)];
    return {preset.buttons[static_cast<size_t>(nButton)], preset.rotationNames[static_cast<size_t>(nButton)]};
}

std::string PresetGroupNameOf(int nGroup)
{
    const auto& presets = theApp.m_tenDeckPresets;
    return nGroup >= 0 && nGroup < static_cast<int>(presets.size()) ? presets[static_cast<size_t>(nGroup)].strName
                                                                      : std::string();
}

std::string DeckNameOf(int nDeck)
{
    const auto& names = theApp.m_deckNames;
    const bool bNamed =
        nDeck >= 0 && nDeck < static_cast<int>(names.size()) && !names[static_cast<size_t>(nDeck)].empty();
    return bNamed ? names[static_cast<size_t>(nDeck)] : DefaultDeckName(nDeck);
}

LIVEASSIST_SERVICES ApplicationServices()
{
    CQVApp& app = theApp;
    LIVEASSIST_SERVICES services;
    services.pStore = &app.m_iniCache;
    services.strHomeFolder = app.m_stationConfig.szHomeFolder;
    services.strUserName = app.m_strLoggedInPerson;
    services.strDefaultPlayPath = app.m_strDefaultPlayPath;
    services.SetPresetFile = [](const std::string& user, const std::string& path) {
        theApp.m_strLiveAssistUser = user;
        theApp.m_strLiveAssistIni = path;
    };
    services.PresetFile = [] { return theApp.m_strLiveAssistIni; };
    if (app.m_pAutomationHooks)
        services.playEngine = app.m_pAutomationHooks->m_services.playEngine;
    services.pHeaderCache = &app.AudioFileHeaderCache();
    services.OutputDeviceName = [](int n) { return theApp.DeviceLister().GetOutputDeviceName(n); };
    services.FindOutputDevice = [](const std::string& name) { return theApp.DeviceLister().FindOutputDevice(name); };
    services.DeckView = [](int nDeck) -> CMallowbyView* {
        CMallowbyDeckView* pView = GetDeckView(theApp, nDeck);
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
    return services;
}

} // namespace

void RegisterLiveAssistConsole()
{
    CRuntimeClass<CView>::Register<CMallowby2View>("CMallowby2View");
    CMallowby2View::ServicesFactory() = ApplicationServices;
    theApp.m_attachLiveAssist = [](CPersisIniMDIChildWnd* pConsole, int nDeck) {
        if (auto* pView = dynamic_cast<CMallowby2View*>(ViewOfFrame(pConsole)))
            pView->AttachToDeck(nDeck);
    };
}
