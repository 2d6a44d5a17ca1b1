// Start-up settings of video playout and ingest: the video mode, the Stradis board, the ingest
// buttons and frame shots, and the outside ingest engine whose programs start-up may restart.
#include "shell/app/CQVApp.h"

#include "shell/startup/StartupKeys.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "core/PathText.h"
#include "video/StradisStandards.h"
#include "platform/Processes.h"
#include "video/VirgoIngest.h"

#include <fmt/printf.h>

namespace
{

// Shared by the two timeout comments in kSdnKeys, so both keys carry the same advice.
constexpr const char* kSdnTimeoutComment = "To prevent this timeout, simply set it to something really big.";

// The table stops at the provider's comment because ReadIngest handles grab-frame-shot-provider
// itself: its text is turned into a number and written back. kFrameShotKeys then carries on with
// the rows that follow it.
const STARTUP_KEY kIngestKeys[] = {
    {"Ingest", "batch-ingest-requires-new-metadata", StartupFlag{&SS::m_bBatchIngestRequiresNewMetadata, false}},
    {"Ingest", "single-ingest-requires-new-metadata", StartupFlag{&SS::m_bSingleIngestRequiresNewMetadata, false}},
    {"Ingest", "Button Enable Ingest And Update", StartupFlag{&SS::m_bIngestAndUpdateButton, true}},
    {"Ingest", "Button Enable Ingest And Dont Update", StartupFlag{&SS::m_bIngestAndDontUpdateButton, true}},
    {"Ingest", "Button Enable Ingest All Files", StartupFlag{&SS::m_bIngestAllFilesButton, true}},
    {"Ingest", "Button Enable Ingest To Place Holder", StartupFlag{&SS::m_bIngestToPlaceHolderButton, false}},
    {"Ingest", "grab-frame-shot-Comment1", StartupComment{"Range of Values: 0-300, First Frame: 1"}},
    {"Ingest", "grab-frame-shot", StartupInt{&SS::m_nGrabFrameShot, 0}},
    {"Ingest", "grab-frame-shot-provider-Comment1", StartupComment{"Possible values: None, Frame Shots"}},
};

const STARTUP_KEY kFrameShotKeys[] = {
    {"Ingest", "grab-frame-shot-exe-Comment1", StartupComment{"Include the path along with the exe name"}},
    {"Ingest", "grab-frame-shot-exe", StartupText{&SS::m_strGrabFrameShotExe, "C:/Program Files/FrameShots3/FrameShots.exe"}},
    {"Ingest", "grab-frame-shot-height", StartupInt{&SS::m_nGrabFrameShotHeight, 60}},
    {"Ingest", "grab-frame-shot-width", StartupInt{&SS::m_nGrabFrameShotWidth, 107}},
};

// The last row is the comment of the recording delay, whose value ReadMarex reads straight after
// the table. A row added at the end would come between that comment and its key.
const STARTUP_KEY kMarexKeys[] = {
    {"Marex", "Marex Enable", StartupFlag{&SS::m_bMarexEnable, false}},
    {"Marex", "Marex Ingest Host", StartupText{&SS::m_strMarexIngestHost, "localhost"}},
    {"Marex", "Marex Ingest Port", StartupInt{&SS::m_nMarexIngestPort, 3210}},
    {"Marex", "Marex Show Windows", StartupFlag{&SS::m_bMarexShowWindows, false}},
    {"Marex", "Marex Spawn Marex Apps", StartupFlag{&SS::m_bMarexSpawnApps, false}},
    {"Marex", "Marex vCard Spawn String Comment",
     StartupComment{"A fully qualified filename, such as: C:\\Program Files\\Marex vCard\\vCard.exe"}},
    {"Marex", "Marex vCard Spawn String", StartupText{&SS::m_strMarexVCardSpawn, ""}},
    {"Marex", "Marex vShareMgr Spawn String Comment",
     StartupComment{"A fully qualified filename, such as: C:\\Program Files\\Marex vShare\\vShareMgr.exe"}},
    {"Marex", "Marex vShareMgr Spawn String", StartupText{&SS::m_strMarexVShareMgrSpawn, ""}},
    {"Marex", "Marex vIngest Spawn String Comment",
     StartupComment{"A fully qualified filename, such as: C:\\Program Files\\Marex vIngest\\vTallwick.exe"}},
    {"Marex", "Marex vIngest Spawn String", StartupText{&SS::m_strMarexVIngestSpawn, ""}},
    {"Marex", "Record Startup Delay In MS Comment",
     StartupComment{"This should be 1 second or more longer than the total delays set for SDN."}},
};

// Also holds m_bMarexResetApps, so ReadMarex has to read this table before it decides how to call
// RestartMarexApps.
const STARTUP_KEY kSdnKeys[] = {
    {"Marex", "Play Video SDN Communication Timeout In Seconds Comment", StartupComment{kSdnTimeoutComment}},
    {"Marex", "Play Video SDN Communication Timeout In Seconds", StartupInt{&SS::m_nPlayVideoSdnTimeoutSeconds, 20}},
    {"Marex", "Record Video SDN Communication Timeout In Seconds Comment", StartupComment{kSdnTimeoutComment}},
    {"Marex", "Record Video SDN Communication Timeout In Seconds", StartupInt{&SS::m_nRecordVideoSdnTimeoutSeconds, 90}},
    {"Marex", "Marex Reset Marex Apps", StartupFlag{&SS::m_bMarexResetApps, false}},
};

struct VIDEO_MODE
{
    const char* pszName;
    int32_t nMode;
};

// "None" has no row, being what ReadVideoMode falls back on when no name matches. A new mode needs
// a row here, otherwise its name is replaced by "None" in the settings at the next read.
const VIDEO_MODE kVideoModes[] = {
    {"DirectX", kVideoModeDirectX},
    {"Stradis", kVideoModeStradis},
    {"VelaCineView2", kVideoModeVelaCineView2},
    {"Marex", kVideoModeMarex},
};

// The mode is rewritten in its canonical spelling; a missing key is only added that way.
void ReadVideoMode(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    const std::string text = store.GetString("Sorrendo", "VideoMode", "NONE", false);
    std::string canonical = "None";
    app.m_nVideoMode = kVideoModeNone;
    // Names match whole and without regard to case: "stradis" gives kVideoModeStradis and is
    // stored again as "Stradis", while an unknown "Foo" leaves kVideoModeNone and is overwritten
    // with "None".
    for (const VIDEO_MODE& mode : kVideoModes)
        if (CompareNoCase(text, mode.pszName) == 0)
        {
            canonical = mode.pszName;
            app.m_nVideoMode = mode.nMode;
        }
    store.PutString("Sorrendo", "VideoMode", canonical);
}

void ReadIngest(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_strIngestFromPath = store.GetString("Ingest", "IngestFromPath", "NONE", false);
    // Only an empty result is replaced by this folder. The fallback text "NONE" is not empty and
    // stays in the field as it is.
    if (app.m_strIngestFromPath.empty())
        app.m_strIngestFromPath = "W:/IngestFrom/";
    ReadStartupKeys(store, app, kIngestKeys);
    // Two outcomes only: "frame shots" in whatever case gives 1 and is stored as "Frame Shots";
    // other text, or a missing key, gives 0 and is stored as "None". The keys in kFrameShotKeys
    // are read in both cases.
    const bool bFrameShots = CompareNoCase(store.GetString("Ingest", "grab-frame-shot-provider", "None", false), "Frame Shots") == 0;
    app.m_nGrabFrameShotProvider = bFrameShots ? 1 : 0;
    store.PutString("Ingest", "grab-frame-shot-provider", bFrameShots ? "Frame Shots" : "None");
    ReadStartupKeys(store, app, kFrameShotKeys);
}

// Merlin recording needs nothing more; Marex recording needs the engine enabled.
int32_t VideoRecordingMode(const std::string& text, bool bMarexEnable)
{
    if (CompareNoCase(text, "Merlin") == 0)
        return kVideoRecordingMerlin;
    // The name alone is not enough: "Marex" with the engine disabled falls through to
    // kVideoRecordingNone, the same result as an unknown name.
    if (CompareNoCase(text, "Marex") == 0 && bMarexEnable)
        return kVideoRecordingMarex;
    return kVideoRecordingNone;
}

// Reads the engine's settings, reconciles the enable flag with the recording mode, and only then
// may act on the engine's programs. The order counts: the mode is worked out from the flag as it
// was read, and the flag is then corrected from the mode.
void ReadMarex(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kMarexKeys);
    // The spawn strings are trimmed in place, before RestartMarexApps copies them into its
    // request.
    for (std::string* spawn : {&app.m_strMarexVCardSpawn, &app.m_strMarexVShareMgrSpawn, &app.m_strMarexVIngestSpawn})
        *spawn = TrimText(*spawn);
    app.m_nRecordStartupDelayMs = store.GetInt("Marex", "Record Startup Delay In MS", 20000, true);
    ReadStartupKeys(store, app, kSdnKeys);

    app.m_nVideoRecordingMode =
        VideoRecordingMode(TrimText(store.GetString("Automation", "Video Recording Mode", "None", true)), app.m_bMarexEnable);
    // From here on a set flag implies kVideoRecordingMarex. For example, an enabled engine with
    // the mode "Merlin" keeps Merlin recording and has its flag cleared; this changes the field,
    // not the stored key.
    if (app.m_bMarexEnable && app.m_nVideoRecordingMode != kVideoRecordingMarex)
        app.m_bMarexEnable = false;
    // The argument is the reverse of the setting: with "Marex Reset Marex Apps" on, bCheckOnly is
    // false; with it off, it is true.
    if (app.m_bMarexEnable && app.m_bMarexSpawnApps)
        app.RestartMarexApps(!app.m_bMarexResetApps);
}

} // namespace

void ReadVideoModeAndIngest(CQVApp& app)
{
    ReadVideoMode(app);
    // The setting counts boards from 1 and the field from 0, so the default 1 becomes index 0 and
    // a stored 2 becomes index 1.
    app.m_nStradisBoardIndex = app.m_iniCache.GetInt("Sorrendo", "StradisBoardNumber", 1, true) - 1;
    ReadIngest(app);
}

void ReadVideoSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // The default path is joined without a separator, so szHomeFolder has to end in one already.
    app.m_strIngestDirFile =
        store.GetString("Sorrendo", "IngestDir32-Ingest-Directory-Path",
                        fmt::sprintf("%sSystem/Ingest32.dat", app.m_stationConfig.szHomeFolder), true);
    app.m_bOpenTripleDeck = store.GetBool("Sorrendo", "OpenTripleDeck", false, true);
    store.PutString("Stradis", "Video Standard Comment1",
                    "Video Standard should default to \"NTSC\" for SD, and to \"1080I_29_97_RGBHV\" for HD.");
    app.m_nVideoStandard = StradisStandardFromName(store.GetString("Stradis", "Video Standard", "Auto", true));
    // A name that yields -1 is replaced by "Auto" in the settings, while the field keeps -1 for
    // this run.
    if (app.m_nVideoStandard == -1)
        store.PutString("Stradis", "Video Standard", "Auto");
    app.m_bEnablePanControls = store.GetBool("Sorrendo", "EnablePanControls", false, true);
    ReadMarex(app);
}

// Copies the current fields into a MAREX_APPS request and hands it to the free function of the
// same name; the leading :: is needed, since the plain name would find this member first. Messages
// go to the trace log through the callback.
void CQVAppStartup::RestartMarexApps(bool bCheckOnly)
{
    CQVApp& app = App();
    MAREX_APPS apps;
    // Tests flag and mode together, so the request is right even when the fields have changed
    // since ReadMarex made them agree.
    apps.bEnabled = app.m_bMarexEnable && app.m_nVideoRecordingMode == kVideoRecordingMarex;
    apps.bShowWindows = app.m_bMarexShowWindows;
    apps.strVCardSpawn = app.m_strMarexVCardSpawn;
    apps.strVShareMgrSpawn = app.m_strMarexVShareMgrSpawn;
    apps.strVIngestSpawn = app.m_strMarexVIngestSpawn;
    // Nothing talks to the engine during start-up, so its programs need not be waited for.
    apps.nSettleMs = 0;
    ::RestartMarexApps(apps, bCheckOnly, [&app](const std::string& text) { app.WriteTraceLog(text, 0, nullptr); });
}
