/*
 * Connects the voice-tracking dialogs to the running program. RegisterVoiceTracking puts two
 * functions into theApp's hooks: one makes a session for a deck, the other runs the set-up dialog.
 * A session gets callbacks that ask for a file name and open the tracking screen, and that screen
 * is given its services, devices and deck hooks just before it runs. Much of this is read from
 * theApp at the time of the call, so it reflects the program's state at that moment.
 */
#include "recording/ui/VoiceTrackWindows.h"

#include "shell/app/CQVApp.h"
#include "shell/app/ProgramAudio.h"
#include "audio/CAudioObject.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "recording/VoiceTrackSession.h"
#include "recording/ui/CVoiceTrackDlg.h"
#include "recording/ui/VoiceTrackDialogs.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>

#include <memory>

namespace
{
void ShowHelp(const std::string& topic)
{
    theApp.ShowHelpTopic(topic);
}

bool AskVoiceTrackFileName(const VOICE_TRACK_NAMING& naming, std::string& name)
{
    CVoiceTrackFilenameDlg dialog(QApplication::activeWindow());
    dialog.m_bUsePrefix = naming.bUsePrefix;
    dialog.m_strPrefix = naming.strPrefix;
    dialog.m_bUseNumericRange = naming.bUseNumericRange;
    dialog.m_nVTMax = naming.nVTMax;
    dialog.m_nVTMin = naming.nVTMin;
    dialog.m_strDefaultPlayPath = theApp.m_strDefaultPlayPath;
    dialog.m_showHelp = ShowHelp;
    if (dialog.DoModal() != IDOK)
        return false;
    // The caller's name is written after IDOK, so a cancel leaves it untouched.
    name = dialog.m_strFileName;
    return true;
}
} // namespace

VOICE_TRACK_PASS_SERVICES VoiceTrackPassServices(CMallowbyView& deck)
{
    const PLAY_ENGINE_SERVICES& engine = deck.Playlist().Services().playEngine;
    VOICE_TRACK_PASS_SERVICES services;
    // The program's channel services, as the deck's engine has them once start-up has read the
    // audio settings.
    services.channel = theApp.ChannelServices();
    services.pEngineSettings = engine.pSettings;
    // The recorder and the dates written into the voice track keep the program's clocks too.
    services.recorder = ProgramRecorderServices(theApp);
    // The clock is asked at each call, so later times are not frozen at the moment the services
    // were built.
    services.Now = [] { return theApp.m_clock.Now(); };
    // Without a header cache, the metadata settings keep their default state.
    if (services.channel.pHeaderCache)
        services.metadata = services.channel.pHeaderCache->GetMetadataSettings();
    services.strDefaultPlayPath = theApp.m_strDefaultPlayPath;
    // The folder is joined without a separator, so szHomeFolder must end with one.
    services.strTemplatePath = std::string(theApp.m_stationConfig.szHomeFolder) + "SYSTEM/new.wav";
    return services;
}

VOICE_TRACK_DLG_HOOKS VoiceTrackDlgHooks(CMallowbyView& deck)
{
    VOICE_TRACK_DLG_HOOKS hooks;
    // The deck is captured by reference, so these hooks must not be used after it is destroyed.
    hooks.SelectLine = [&deck](int nIndex) {
        deck.SelectLine(nIndex);
        deck.EnsureLineVisible(nIndex);
    };
    hooks.EditInfo = [](const std::string& path) {
        CWavelogEditorDlg editor(QApplication::activeWindow(), path);
        return editor.DoModal() == IDOK;
    };
    hooks.ShowHelp = ShowHelp;
    return hooks;
}

namespace
{
// The screen plays on the deck's devices and metadata cache, with slots of its own.
void RunVoiceTracking(CMallowbyView& deck, CVoiceTrackLines& lines, int nItemBefore, int nVoiceTrack, int nItemAfter)
{
    CQVApp& app = theApp;
    const PLAY_ENGINE_SERVICES& engine = deck.Playlist().Services().playEngine;
    CAudioObject& lister = app.DeviceLister();
    // Both lists are refreshed before they are read below, so the device choice is matched against
    // current hardware.
    lister.RefreshOutputDevices(false);
    lister.RefreshInputDevices(false);
    // Either setting is enough to allow the same device twice. Missing engine settings count as
    // not allowing it.
    const bool bProgramAllowsSame = engine.pSettings && engine.pSettings->bAllowSameAudioDevice;
    const bool bAllowSame =
        bProgramAllowsSame || app.m_iniCache.GetBool(kVoiceTrackSection, "Allow Same Audio Device", false, true);
    const VOICE_TRACK_DEVICES devices =
        ReadVoiceTrackDevices(app.m_iniCache, lister.GetOutputDevices(), lister.GetInputDevices(), bAllowSame);

    CVoiceTrackDlg dialog(lines, app.m_iniCache, VoiceTrackPassServices(deck), devices, VoiceTrackDlgHooks(deck),
                          QApplication::activeWindow());
    // The three playlist lines are set after construction and must be in place before DoModal.
    dialog.m_nFirstLine = nItemBefore;
    dialog.m_nVoiceTrackLine = nVoiceTrack;
    dialog.m_nSecondLine = nItemAfter;
    dialog.DoModal();
}
} // namespace

void RegisterVoiceTracking()
{
    theApp.m_programHooks.NewVoiceTrackSession = [](CMallowbyView& deck) -> std::unique_ptr<IVoiceTrackSession> {
        VOICE_TRACK_SESSION_WINDOWS windows;
        windows.AskFileName = AskVoiceTrackFileName;
        // The session carries this reference to the deck, so the deck must outlive the session.
        windows.Run = [&deck](CVoiceTrackLines& lines, int nItemBefore, int nVoiceTrack, int nItemAfter) {
            RunVoiceTracking(deck, lines, nItemBefore, nVoiceTrack, nItemAfter);
        };
        // The naming rule is read again for every new session, not once at registration.
        return std::make_unique<CVoiceTrackSession>(deck.Playlist(), ReadVoiceTrackNaming(theApp.m_iniCache),
                                                    theApp.m_strDefaultPlayPath, windows);
    };
    theApp.m_programHooks.SetupVoiceTracking = [] {
        CAudioObject& lister = theApp.DeviceLister();
        lister.RefreshOutputDevices(false);
        lister.RefreshInputDevices(false);
        CVoictTrackSetupDlg dialog(theApp.m_iniCache, lister.GetOutputDevices(), lister.GetInputDevices(),
                                   QApplication::activeWindow());
        dialog.m_showHelp = ShowHelp;
        // The result is not needed, because the dialog saves the set-up itself on OK.
        dialog.DoModal();
    };
}
