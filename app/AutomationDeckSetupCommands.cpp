// The application's side of the deck's device, display and setup commands.
#include "app/AutomationDeckSetupCommands.h"

#include "app/AutomationDeckWindows.h"
#include "app/AutomationHooks.h"
#include "app/CQVApp.h"
#include "audio/ui/CWavePropSheets.h"
#include "automation/CMallowbyView.h"
#include "automation/IVoiceTrackSession.h"
#include "automation/ServerReplies.h"
#include "automation/ui/CAutomationCommandColorSelectionDlg.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "core/CIniCache.h"
#include "core/IniFonts.h"
#include "ui/CRtfFileViewerSetupDlg.h"
#include "ui/CSorrendoSetupDlg.h"
#include "ui/DialogResult.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>

#include <cstring>

namespace
{
constexpr int ID_AUDIO_BOARDS = 3505;
constexpr int ID_ENABLE_TEXT_DISPLAY = 3903;
constexpr int ID_TEXT_DISPLAY_FONT = 3905;
constexpr int ID_MOVE_TEXT_DISPLAY = 3918;
constexpr int ID_VOICE_TRACK = 3498;
constexpr int ID_RTF_VIEWER_SETUP = 3929;
constexpr int ID_COMMAND_COLORS = 4333;
constexpr int ID_SORRENDO_SETUP = 3756;
constexpr int ID_VIEW_DECK_USAGE_LOGS = 4314;
constexpr const char* kLiveRead = "Live-Read-Announcements";

// Walks the deck slots in order and skips those without an open deck view, so the visitor needs no
// null test.
void ForEachDeckView(CQVApp& app, const std::function<void(CMallowbyDeckView&)>& visit)
{
    for (int nDeck = 0; nDeck < CQVApp::kDeckSlots; ++nDeck)
        if (CMallowbyDeckView* pView = GetDeckView(app, nDeck))
            visit(*pView);
}

void ConfigureCommandColors(CQVApp& app)
{
    CAutomationCommandColorSelectionDlg dialog(
        &app.m_iniCache,
        [&app] {
            // Both colour sets are reloaded before the redraw, otherwise the window would paint
            // once more with the old ones.
            ForEachDeckView(app, [](CMallowbyDeckView& view) {
                view.Deck().LoadCommandColors();
                view.Deck().LoadCategoryColors();
                view.Window().RedrawAll();
            });
        },
        QApplication::activeWindow());
    dialog.exec();
}

// Needs the automation hooks to exist; the constructor of a deck view connects them. Without a
// device list no sheet appears.
void ConfigureAudioDevices(CQVApp& app)
{
    IAudioDevices* pDevices = app.m_pAutomationHooks->m_services.playEngine.channel.pDevices;
    if (!pDevices)
        return;
    CWavePropSheets sheet(app.m_iniCache, *pDevices, app.m_uiHooks, QApplication::activeWindow());
    if (sheet.DoModal() != IDOK)
        return;
    // The choice is not tied to one deck, so after OK all open decks set up their boards again and
    // then refresh their titles.
    ForEachDeckView(app, [](CMallowbyDeckView& view) {
        view.Deck().SetupAudioBoards();
        view.Deck().UpdateTitle();
    });
}

// Turns a stored Windows font record into a Qt font. A height or weight of 0 means no preference
// there, so Qt's default stays in place.
QFont QFontOf(const LOGFONT& stored)
{
    // The name may fill its field to the last byte without a terminator, so the length is bounded
    // by the field size.
    QFont font(QString::fromUtf8(stored.lfFaceName, static_cast<int>(strnlen(stored.lfFaceName, LF_FACESIZE))));
    // The sign only tells character height from cell height; both -16 and 16 become 16 pixels
    // here.
    if (stored.lfHeight != 0)
        font.setPixelSize(std::abs(stored.lfHeight));
    if (stored.lfWeight != 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(stored.lfWeight), 1, 1000)));
    font.setItalic(stored.lfItalic != 0);
    font.setUnderline(stored.lfUnderline != 0);
    font.setStrikeOut(stored.lfStrikeOut != 0);
    return font;
}

// The reverse of QFontOf. Only the fields written below change; the others keep what the record
// held, so callers pass the record they loaded.
void StoreQFont(const QFont& font, LOGFONT& stored)
{
    const std::string face = font.family().toStdString();
    // Clearing the field first and copying at most one byte less than its size keeps the name
    // terminated; a longer name is cut.
    std::memset(stored.lfFaceName, 0, sizeof stored.lfFaceName);
    std::memcpy(stored.lfFaceName, face.data(), std::min(face.size(), sizeof stored.lfFaceName - 1));
    // A font sized in points reports a pixel size of -1, so its points are converted at 96 dots
    // per inch: 12 points give 16 pixels, 10 points give 13.33 and round to 13.
    const int nPixels = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
    stored.lfHeight = -nPixels;
    stored.lfWeight = font.weight();
    stored.lfItalic = font.italic() ? 1 : 0;
    stored.lfUnderline = font.underline() ? 1 : 0;
    stored.lfStrikeOut = font.strikeOut() ? 1 : 0;
}

void ChooseTextDisplayFont(CQVApp& app)
{
    LOGFONT font{};
    LoadFontFromIni(app.m_iniCache, font, kLiveRead, "Courier New", 160);
    bool bOk = false;
    const QFont chosen = QFontDialog::getFont(&bOk, QFontOf(font), QApplication::activeWindow());
    if (!bOk)
        return;
    StoreQFont(chosen, font);
    SaveFontToIni(app.m_iniCache, font, kLiveRead);
    // The hook is passed no font, so the choice is already in the settings by the time it runs.
    if (app.m_programHooks.ApplyTextDisplayFont)
        app.m_programHooks.ApplyTextDisplayFont();
}

// Flips the flag first, so the window and the stored setting both get the new state. The setting
// is stored even when no display hook is set.
void ToggleTextDisplay(CQVApp& app)
{
    app.m_bEnableTextDisplayDialog = !app.m_bEnableTextDisplayDialog;
    if (app.m_programHooks.ShowTextDisplayWindow)
        app.m_programHooks.ShowTextDisplayWindow(app.m_bEnableTextDisplayDialog);
    app.m_iniCache.PutBool(kLiveRead, "EnableTextDisplayDialog", app.m_bEnableTextDisplayDialog);
}

void MoveTextDisplay(CQVApp& app)
{
    // Written when the display next saves its own place.
    app.m_nTextDisplayLeft = 0;
    app.m_nTextDisplayTop = 0;
    if (app.m_programHooks.MoveTextDisplayWindow)
        app.m_programHooks.MoveTextDisplayWindow(0, 0, app.m_nTextDisplayWidth, app.m_nTextDisplayHeight);
}

// The dialog works on copies of the deck's values; only OK writes them back to the deck and to its
// settings section.
void SetupRtfViewer(CQVApp& app, CMallowbyView& deck)
{
    CRtfFileViewerSetupDlg dialog(QApplication::activeWindow());
    dialog.SetUiHooks(app.m_uiHooks);
    dialog.m_strAddress = deck.m_strRtfAddress;
    dialog.m_nPort = deck.m_nRtfPort;
    if (dialog.DoModal() != IDOK)
        return;
    deck.m_strRtfAddress = dialog.m_strAddress;
    deck.m_nRtfPort = dialog.m_nPort;
    // Sections count decks from 1, so deck index 0 uses "Automation Deck 1".
    const std::string section = "Automation Deck " + std::to_string(deck.GetDeckIndex() + 1);
    app.m_iniCache.PutString(section, "RTF IP", deck.m_strRtfAddress);
    app.m_iniCache.PutInt(section, "RTF Port", deck.m_nRtfPort);
}
void SetupPlayoutServers(CQVApp& app, CMallowbyView& deck)
{
    CSorrendoSetupDlg dialog(QApplication::activeWindow());
    dialog.SetUiHooks(app.m_uiHooks);
    // A reference, so the assignments after OK change the deck's own servers.
    PLAYOUT_SERVERS& servers = deck.m_servers;
    dialog.m_strPrimaryAddress = servers.strPrimaryAddress;
    dialog.m_nPrimaryPort = servers.nPrimaryPort;
    dialog.m_strSecondaryAddress = servers.strSecondaryAddress;
    dialog.m_nSecondaryPort = servers.nSecondaryPort;
    if (dialog.DoModal() != IDOK)
        return;
    servers.strPrimaryAddress = dialog.m_strPrimaryAddress;
    servers.nPrimaryPort = dialog.m_nPrimaryPort;
    servers.strSecondaryAddress = dialog.m_strSecondaryAddress;
    servers.nSecondaryPort = dialog.m_nSecondaryPort;
    const std::string section = "Automation Deck " + std::to_string(deck.GetDeckIndex() + 1);
    app.m_iniCache.PutString(section, "Sorrendo IP", servers.strPrimaryAddress);
    app.m_iniCache.PutInt(section, "Sorrendo Port", servers.nPrimaryPort);
    app.m_iniCache.PutString(section, "Sorrendo SecondaryIP", servers.strSecondaryAddress);
    app.m_iniCache.PutInt(section, "Sorrendo SecondaryPort", servers.nSecondaryPort);
}

void ViewDeckUsageLogs(CQVApp& app)
{
    // The decks write their activity logs into the logs folder itself; an "Activity" folder
    // there is offered first when a station keeps them apart.
    QString folder = QString::fromStdString(app.m_strLogsPath);
    // The names are joined without a separator, so the logs path has to end with one.
    if (QDir(folder + "Activity").exists())
        folder += "Activity";
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), "Deck Log Filename", folder,
                                                        "Log Files (*.log *.txt);;All Files (*)");
    if (!chosen.isEmpty() && app.m_shellHooks.ShellOpen)
        app.m_shellHooks.ShellOpen(chosen.toStdString());
}
} // namespace

// The first switch decides whether the command is offered, the second runs it. A new command has
// to be added to both: missing from the first it is refused, missing from the second it is offered
// but does nothing.
bool OnDeckSetupCommand(CQVApp& app, CMallowbyDeckView& view, int nId, bool bRun)
{
    switch (nId)
    {
    case ID_COMMAND_COLORS:
    case ID_AUDIO_BOARDS:
    case ID_ENABLE_TEXT_DISPLAY:
    case ID_TEXT_DISPLAY_FONT:
    case ID_MOVE_TEXT_DISPLAY:
    case ID_RTF_VIEWER_SETUP:
    case ID_SORRENDO_SETUP:
    case ID_VIEW_DECK_USAGE_LOGS: break;
    // Voice tracking comes with the recording tools.
    case ID_VOICE_TRACK:
        // Refusing here also guards the run below, which calls the session factory without testing
        // it.
        if (!app.m_programHooks.NewVoiceTrackSession || app.m_bTVMode)
            return false;
        break;
    default: return false;
    }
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
    case ID_SORRENDO_SETUP: SetupPlayoutServers(app, view.Deck()); break;
    case ID_VIEW_DECK_USAGE_LOGS: ViewDeckUsageLogs(app); break;
    case ID_VOICE_TRACK:
        // The session lives for this call only, so the deck must not keep the reference. When the
        // factory gives none, nothing happens.
        if (std::unique_ptr<IVoiceTrackSession> pSession = app.m_programHooks.NewVoiceTrackSession(view.Deck()))
            view.Deck().OnVoiceTrack(*pSession);
        break;
    default: break;
    }
    return true;
}

void ConnectDeckServerReplies(CQVApp& app)
{
    if (app.m_heartbeatHooks.ReadTcpStatus)
        return;
    app.m_heartbeatHooks.ReadTcpStatus = [&app](CMyAsyncSocket& socket) {
        ReadServerReplies(socket, [&app](int nDeckIndex) {
            // The deck is looked up again for each request, so a slot that has become empty gives
            // null instead of a stale pointer.
            CMallowbyDeckView* pView = GetDeckView(app, nDeckIndex);
            return pView ? &pView->Deck() : nullptr;
        });
    };
}
