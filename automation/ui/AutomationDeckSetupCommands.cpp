// The application's side of the deck's device, display and setup commands.
#include "automation/ui/AutomationDeckSetupCommands.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "video/ui/CStradisVideoStandardDlg.h"
#include "shell/startup/CSystemSettings.h"
#include "shell/frame/CView.h"
#include "video/CSorrendoSetupDlg.h"
#include "video/StradisStandards.h"
#include "video/ui/CSorrendoSetupDlgWindow.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "audio/ui/CAudioBoardSelectionDlg.h"
#include "audio/ui/CWavePropSheets.h"
#include "automation/AutomationServices.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/IVoiceTrackSession.h"
#include "automation/ui/CAutomationCommandColorSelectionDlg.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "core/settings/CIniCache.h"
#include "core/settings/IniFonts.h"
#include "ui/dialogs/CRtfFileViewerSetupDlg.h"
#include "ui/dialogs/DialogResult.h"
#include "ui/FaceNameFont.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>

#include <array>
#include <cstring>

#include <fmt/printf.h>

namespace
{
constexpr int ID_AUDIO_BOARDS = 3505;
constexpr int ID_ENABLE_TEXT_DISPLAY = 3903;
constexpr int ID_TEXT_DISPLAY_FONT = 3905;
constexpr int ID_MOVE_TEXT_DISPLAY = 3918;
constexpr int ID_VOICE_TRACK = 3498;
constexpr int ID_VOICE_TRACK_SETUP = 3506;
constexpr int ID_TEXT_TO_DISPLAY = 4288;
constexpr int ID_STRADIS_VIDEO_STANDARD = 4065;
constexpr int ID_RTF_VIEWER_SETUP = 3929;
constexpr int ID_COMMAND_COLORS = 4333;
constexpr int ID_VIEW_DECK_USAGE_LOGS = 4314;
constexpr int ID_SYSTEM_STATUS = 4337;
constexpr int ID_PRESET_AUDIO_BOARDS = 3686;
// The live-assist console's own "&Preset Audio Boards".
constexpr int ID_CONSOLE_PRESET_AUDIO_BOARDS = 3595;
// The number of preset channels. The labels given to the selection dialog are written out one by
// one and have to match it.
constexpr int kPresetDevices = 3;
constexpr const char* kLiveRead = "Live-Read-Announcements";
constexpr const char* kConsoleSection = "Duro Vevoda2";

// Slots without an open deck window are skipped, so the visitor always gets a real view.
void ForEachDeckView(CQVApp& app, const std::function<void(CMallowbyDeckView&)>& visit)
{
    for (int nDeck = 0; nDeck < CQVApp::kDeckSlots; ++nDeck)
        if (CMallowbyDeckView* pView = GetDeckView(app, nDeck))
            visit(*pView);
}

void ConfigureCommandColors(CQVApp& app)
{
    // The result of the dialog is not looked at, because the colors are taken over by the
    // callback, which the dialog is given to call.
    CAutomationCommandColorSelectionDlg dialog(
        &app.m_iniCache,
        [&app] {
            // The setup is shared by the decks, so every open one loads its colors again, and is
            // redrawn only after both sets are in place.
            ForEachDeckView(app, [](CMallowbyDeckView& view) {
                view.Deck().LoadCommandColors();
                view.Deck().LoadCategoryColors();
                view.Window().RedrawAll();
            });
        },
        QApplication::activeWindow());
    dialog.exec();
}

void ConfigureAudioDevices(CQVApp& app)
{
    IAudioDevices* pDevices = app.m_pAutomationServices->playEngine.channel.pDevices;
    // Without an audio device service there is nothing to list, and the command does nothing.
    if (!pDevices)
        return;
    CWavePropSheets sheet(app.m_iniCache, *pDevices, app.m_uiHooks, QApplication::activeWindow(), LastOpenDeck(app));
    if (sheet.DoModal() != IDOK)
        return;
    // Reached on OK only. The audio player takes the new devices first, if the program has one to
    // tell; then each open deck sets up its boards again and renews its title.
    if (app.m_programHooks.ReapplyAudioPlayerDevices)
        app.m_programHooks.ReapplyAudioPlayerDevices();
    ForEachDeckView(app, [](CMallowbyDeckView& view) {
        view.Deck().SetupAudioBoards();
        view.Deck().UpdateTitle();
    });
}

void ChooseTextDisplayFont(CQVApp& app)
{
    QFontDialog dialog(FontOfLogFont(app.m_textDisplayFont), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The program's font is the one a display opened later takes.
    StoreQFont(dialog.selectedFont(), app.m_textDisplayFont);
    // Saved from the converted font the program now holds, so that the settings and the running
    // program agree. The hook after it brings the font to a display that is already open.
    SaveFontToIni(app.m_iniCache, app.m_textDisplayFont, kLiveRead);
    if (app.m_programHooks.ApplyTextDisplayFont)
        app.m_programHooks.ApplyTextDisplayFont();
}

void ChooseTextToDisplay(CQVApp& app)
{
    int nChoice = app.m_nTextToDisplay;
    // Called without a test for the hook: OnDeckSetupCommand has already refused the command when
    // it is missing. The choice goes in as the current one and comes back changed.
    if (!app.m_programHooks.ChooseTextToDisplay(nChoice))
        return;
    // Any answer but 1 counts as 0, so the member holds only these two values: 1 is stored as
    // "Description" and 0 as "Tag1".
    app.m_nTextToDisplay = nChoice == 1 ? 1 : 0;
    app.m_iniCache.PutString(kLiveRead, "Text To Display", app.m_nTextToDisplay == 1 ? "Description" : "Tag1");
    // The video lines keep their own copy of the choice.
    if (app.m_programHooks.ReadVideoSettings)
        app.m_programHooks.ReadVideoSettings();
}

void ChooseVideoStandard(CQVApp& app)
{
    CStradisVideoStandardDlg dialog(QApplication::activeWindow());
    // The dialog opens on the standard in use, and a cancel leaves both the member and the
    // settings alone.
    dialog.m_nCode = app.m_nVideoStandard;
    if (dialog.DoModal() != IDOK)
        return;
    app.m_nVideoStandard = dialog.m_nCode;
    // The settings hold the standard by name, not by its code.
    app.m_iniCache.PutString("Stradis", "Video Standard", StradisStandardToName(app.m_nVideoStandard));
}

void ToggleTextDisplay(CQVApp& app)
{
    // The flag is flipped first, since the window hook and the settings both take the new value.
    // It is also what DeckSetupCheck reports for the menu's check mark.
    app.m_bEnableTextDisplayDialog = !app.m_bEnableTextDisplayDialog;
    if (app.m_programHooks.ShowTextDisplayWindow)
        app.m_programHooks.ShowTextDisplayWindow(app.m_bEnableTextDisplayDialog);
    app.m_iniCache.PutBool(kLiveRead, "EnableTextDisplayDialog", app.m_bEnableTextDisplayDialog);
}

void MoveTextDisplay(CQVApp& app)
{
    // Written when the display next saves its own place.
    app.m_nTextDisplayLeft = 0;
    // Only the place goes back to the top left corner; the width and height passed on below are
    // the ones the display already had.
    app.m_nTextDisplayTop = 0;
    if (app.m_programHooks.MoveTextDisplayWindow)
        app.m_programHooks.MoveTextDisplayWindow(0, 0, app.m_nTextDisplayWidth, app.m_nTextDisplayHeight);
}

void SetupRtfViewer(CQVApp& app, CMallowbyView& deck)
{
    CRtfFileViewerSetupDlg dialog(QApplication::activeWindow());
    dialog.SetUiHooks(app.m_uiHooks);
    dialog.m_strAddress = deck.m_strRtfAddress;
    dialog.m_nPort = deck.m_nRtfPort;
    if (dialog.DoModal() != IDOK)
        return;
    // The deck gets the new address at once, and the settings keep it for later. On a cancel
    // neither is touched.
    deck.m_strRtfAddress = dialog.m_strAddress;
    deck.m_nRtfPort = dialog.m_nPort;
    // Sections count decks from 1, so deck index 0 is stored under "Automation Deck 1".
    const std::string section = "Automation Deck " + std::to_string(deck.GetDeckIndex() + 1);
    app.m_iniCache.PutString(section, "RTF IP", deck.m_strRtfAddress);
    app.m_iniCache.PutInt(section, "RTF Port", deck.m_nRtfPort);
}

void ViewDeckUsageLogs(CQVApp& app)
{
    // The decks write their activity logs into the logs folder itself; an "Activity" folder
    // there is offered first when a station keeps them apart.
    QString folder = QString::fromStdString(app.m_strLogsPath);
    // The name is joined on directly, so this relies on m_strLogsPath ending with a separator.
    if (QDir(folder + "Activity").exists())
        folder += "Activity";
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), "Deck Log Filename", folder,
                                                        "Log Files (*.log *.txt);;All Files (*)");
    // A cancelled file dialog gives an empty name, and then nothing is opened.
    if (!chosen.isEmpty() && app.m_shellHooks.ShellOpen)
        app.m_shellHooks.ShellOpen(chosen.toStdString(), {});
}

void ShowSystemStatus(CQVApp& app)
{
    CAudioFileHeaderCache& cache = app.AudioFileHeaderCache();
    // The figures are taken once, before the dialog opens; the entry count in them does not follow
    // the cache while it is shown.
    const METADATA_CACHE_FIGURES figures{app.m_nInfoCacheDisplayAgeMs, app.m_nInfoCachePlayAgeMs,
                                         static_cast<int32_t>(cache.GetEntryCount())};
    CSystemSettings dialog(app, figures, QApplication::activeWindow());
    dialog.exec();
}

// The preset channels are the live-assist console's, which works on the decks' playlists. An
// open console takes the choice through its own command, so that its channels change at once;
// otherwise the choice is written where the console reads it when it opens.
void ChoosePresetAudioBoards(CQVApp& app)
{
    // Returns only when the console exists and also took the command. A console that did not take
    // it falls through to the dialog below.
    if (app.m_pLiveAssistFrame && SendCommandToFrame(app.m_pLiveAssistFrame, ID_CONSOLE_PRESET_AUDIO_BOARDS))
        return;
    CAudioObject& lister = app.DeviceLister();
    CIniCache& store = app.m_iniCache;
    std::array<int, kPresetDevices> chosen{};
    // The stored choice is looked up by device name, so a device is found again even if its place
    // in the list has changed.
    for (int k = 0; k < kPresetDevices; ++k)
        chosen[static_cast<size_t>(k)] = lister.FindOutputDevice(
            store.GetString(kConsoleSection, fmt::sprintf("Presets Audio Device Name %d", k + 1), "", false));
    std::vector<std::string> devices;
    // The number of names gathered so far is also the next index to ask for. With two devices the
    // calls ask for 0, 1 and 2, and the "None" given for 2 ends the loop.
    for (std::string name = lister.GetOutputDeviceName(0); name != "None";
         name = lister.GetOutputDeviceName(static_cast<int>(devices.size())))
        devices.push_back(name);
    CAudioBoardSelectionDlg dialog(devices, QApplication::activeWindow());
    dialog.m_strLabels = {"Audio Device 1:", "Audio Device 2:", "Audio Device 3:"};
    // A device the list no longer has is shown as the first.
    for (size_t k = 0; k < chosen.size(); ++k)
        dialog.m_nDevices[k] = chosen[k] >= 0 && chosen[k] < static_cast<int>(devices.size()) ? chosen[k] : 0;
    if (dialog.DoModal() != IDOK)
        return;
    for (int k = 0; k < kPresetDevices; ++k)
    {
        const int nDevice = dialog.m_nDevices[static_cast<size_t>(k)];
        // The name keys count from 1 but the card keys from 0, and the card value is the device
        // index plus 1. Choosing device 2 in the first box writes its name under "Presets Audio
        // Device Name 1" and 3 under "PresetsAudioCard0". The name is what this dialog reads back.
        store.PutString(kConsoleSection, fmt::sprintf("Presets Audio Device Name %d", k + 1),
                        lister.GetOutputDeviceName(nDevice));
        store.PutInt(kConsoleSection, fmt::sprintf("PresetsAudioCard%d", k), nDevice + 1);
    }
}
} // namespace

// Answers two questions with one id: whether the command is available here, and, with bRun set, it
// also carries it out. False means that the id is not handled or that the program lacks what it
// needs; the caller may then look elsewhere.
bool OnDeckSetupCommand(CQVApp& app, CMallowbyDeckView& view, int nId, bool bRun)
{
    // This first switch only decides on availability and must have no side effects, as it also
    // runs when bRun is false. A new command needs a case both here and in the second switch:
    // without this one it is refused, and without the other it reports success but does nothing.
    switch (nId)
    {
    case ID_COMMAND_COLORS:
    case ID_AUDIO_BOARDS:
    case ID_ENABLE_TEXT_DISPLAY:
    case ID_TEXT_DISPLAY_FONT:
    case ID_MOVE_TEXT_DISPLAY:
    case ID_RTF_VIEWER_SETUP:
    case ID_VIEW_DECK_USAGE_LOGS:
    case ID_SYSTEM_STATUS:
    case ID_PRESET_AUDIO_BOARDS:
    case ID_STRADIS_VIDEO_STANDARD: break;
    // Voice tracking comes with the recording tools.
    case ID_VOICE_TRACK_SETUP:
        if (!app.m_programHooks.SetupVoiceTracking)
            return false;
        break;
    case ID_TEXT_TO_DISPLAY:
        // This test is what lets ChooseTextToDisplay call the hook directly.
        if (!app.m_programHooks.ChooseTextToDisplay)
            return false;
        break;
    case ID_VOICE_TRACK:
        // Voice tracking also needs the program not to be in TV mode, even when the hook is there.
        if (!app.m_programHooks.NewVoiceTrackSession || app.m_bTVMode)
            return false;
        break;
    default: return false;
    }
    // A query stops here, before any dialog can open.
    if (!bRun)
        return true;
    switch (nId)
    {
    case ID_COMMAND_COLORS: ConfigureCommandColors(app); break;
    case ID_AUDIO_BOARDS: ConfigureAudioDevices(app); break;
    case ID_ENABLE_TEXT_DISPLAY: ToggleTextDisplay(app); break;
    case ID_TEXT_DISPLAY_FONT: ChooseTextDisplayFont(app); break;
    case ID_MOVE_TEXT_DISPLAY: MoveTextDisplay(app); break;
    case ID_RTF_VIEWER_SETUP: SetupRtfViewer(app, view.Deck()); break;
    case ID_VIEW_DECK_USAGE_LOGS: ViewDeckUsageLogs(app); break;
    case ID_SYSTEM_STATUS: ShowSystemStatus(app); break;
    case ID_PRESET_AUDIO_BOARDS: ChoosePresetAudioBoards(app); break;
    case ID_VOICE_TRACK_SETUP: app.m_programHooks.SetupVoiceTracking(); break;
    case ID_TEXT_TO_DISPLAY: ChooseTextToDisplay(app); break;
    case ID_STRADIS_VIDEO_STANDARD: ChooseVideoStandard(app); break;
    case ID_VOICE_TRACK:
        // The hook may give no session, and then nothing happens. Otherwise the session is owned
        // here and ends once OnVoiceTrack returns, so the deck must not keep a reference to it.
        if (std::unique_ptr<IVoiceTrackSession> pSession = app.m_programHooks.NewVoiceTrackSession(view.Deck()))
            view.Deck().OnVoiceTrack(*pSession);
        break;
    default: break;
    }
    // True says that the command was handled, not that the user confirmed it: a cancelled dialog
    // ends here too.
    return true;
}

// Gives a check state for the text display command only. No value means that the command has no
// check mark, which differs from false, an unchecked one.
std::optional<bool> DeckSetupCheck(const CQVApp& app, int nId)
{
    if (nId == ID_ENABLE_TEXT_DISPLAY)
        return app.m_bEnableTextDisplayDialog != 0;
    return std::nullopt;
}

void RunSorrendoSetup(CQVApp& app, CMallowbyView& deck, QWidget* pParent)
{
    // The dialog is filled from the deck's present servers, so accepting it without an edit stores
    // the same values again.
    const PLAYOUT_SERVERS servers = deck.GetPlayoutServers();
    CSorrendoSetupDlg dialog;
    dialog.m_strPrimaryIp = servers.strPrimaryAddress;
    dialog.m_nPrimaryPort = servers.nPrimaryPort;
    dialog.m_strSecondaryIp = servers.strSecondaryAddress;
    dialog.m_nSecondaryPort = servers.nSecondaryPort;
    // A copy of the hooks, so that the help hook set for this window stays out of the
    // application's own.
    CUiHooks uiHooks = app.m_uiHooks;
    uiHooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    CSorrendoSetupDlgWindow window(dialog, uiHooks, pParent);
    if (window.exec() != QDialog::Accepted)
        return;
    // Both servers are stored in one call, primary first. The values are placed by position, so
    // their order has to follow the fields of the type the deck expects.
    deck.StorePlayoutServers(
        {dialog.m_strPrimaryIp, dialog.m_nPrimaryPort, dialog.m_strSecondaryIp, dialog.m_nSecondaryPort});
}
