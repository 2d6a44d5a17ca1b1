// Start-up settings of the notepads and players, other windows' switches, the live-read and
// audio status windows, the main window's placement, the standard lengths of cuts, sending to the
// capture folder and the serial-talk macros.
#include "shell/app/CQVApp.h"

#include "shell/startup/StartupKeys.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "core/settings/IniFonts.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* kLiveRead = "Live-Read-Announcements";
constexpr const char* kLengths = "Standard Audio Lengths";
// Fallback text by which ReadComTalkMacros recognises a missing key. A macro stored with exactly
// this text ends the list too.
constexpr const char* kNoMacro = "QV_NOT_SPECIFIED";
// Upper bound of the numbered search, which normally ends much sooner, at the first missing key.
constexpr int kMaxComTalkMacros = 10000;

// What the channel numbers of the notepad and player sections mean; line n is "Comment-Channelsn".
const char* const kChannelComments[] = {
    "  1- 16 = ZIR1616 #1",           " 17- 32 = ZIR1616 #2", " 33- 48 = ZIR1616 #3",
    " 49- 64 = ZIR1616 #4",           " 65- 96 = PIP #1 Inputs", " 97-112 = PIP #1 Special Inputs",
    "113-144 = PIP #1 Inputs",        "145-160 = PIP #1 Special Inputs", "256     = NONE",
};

const STARTUP_KEY kWindowKeys[] = {
    {"ZIR", "NotepadPlayer", StartupFlag{&SS::m_bNotepadPlayer, true}},
    {"NotePad", "ResolveEmbeddedRotations", StartupFlag{&SS::m_bResolveEmbeddedRotations, true}},
    {"Notepad", "Include-filename-in-timers", StartupFlag{&SS::m_bIncludeFilenameInTimers, true}},
    {"Notepad", "Include-zero-hours-in-timers", StartupFlag{&SS::m_bIncludeZeroHoursInTimers, false}},
    {"Notepad", "Append Date To Web Publish Filenames", StartupFlag{&SS::m_bAppendDateToWebPublishFilenames, true}},
    {"Player", "Player Screen Opens On Right", StartupFlag{&SS::m_bPlayerScreenOpensOnRight, false}},
    {"10Deck AllDecks", "Onair Screen Opens On Right", StartupFlag{&SS::m_bOnairScreenOpensOnRight, false}},
    {"Record New Wave", "Category", StartupText{&SS::m_strRecordNewWaveCategory, "None"}},
    {"Record New Wave", "Status", StartupText{&SS::m_strRecordNewWaveStatus, "None"}},
    {"Record New Wave", "RadioButton", StartupInt{&SS::m_nRecordNewWaveRadioButton, 0}},
    {"Sales", "Show Only This Reps Records", StartupFlag{&SS::m_bShowOnlyThisRepsRecords, false}},
    {"Sales", "Show Unassigned Reps Records", StartupFlag{&SS::m_bShowUnassignedRepsRecords, false}},
    {"Web Publish", "User1 Edit Enable", StartupFlag{&SS::m_bWebPublishUser1EditEnable, false}},
    {"Import", "GoTo Line 0 After Importing", StartupFlag{&SS::m_bGoToLine0AfterImporting, false}},
    {"Fennimar32", "ObeyPageSettings", StartupFlag{&SS::m_bObeyPageSettings, false}},
    {"Fennimar32", "Look For Cart Chunk If Info Chunk Is Missing", StartupFlag{&SS::m_bLookForCartChunk, false}},
};

// Read as one table before ReadLiveRead calls the window hook, so the live-read position, size and
// enable flag are filled in by then.
const STARTUP_KEY kFloatingWindowKeys[] = {
    {"Snipwell", "DisplayOnlySnipwellWindow", StartupFlag{&SS::m_bDisplayOnlySnipwellWindow, false}},
    {"Macro Window", "Window Is Open", StartupFlag{&SS::m_bMacroWindowIsOpen, false}},
    {kLiveRead, "EnableTextDisplayDialog", StartupFlag{&SS::m_bEnableTextDisplayDialog, false}},
    {kLiveRead, "Left", StartupInt{&SS::m_nTextDisplayLeft, 100}},
    {kLiveRead, "Top", StartupInt{&SS::m_nTextDisplayTop, 100}},
    {kLiveRead, "Width", StartupInt{&SS::m_nTextDisplayWidth, 800}},
    {kLiveRead, "Height", StartupInt{&SS::m_nTextDisplayHeight, 400}},
    {kLiveRead, "CharactersPerLine", StartupInt{&SS::m_nTextDisplayCharactersPerLine, 24}},
};

// The MainFrame defaults (2, 0, 0, 1024, 740) are repeated in ReadPlacements, which writes them on
// a reset. Change both places together, or a reset and a fresh installation will give different
// windows.
const STARTUP_KEY kPlacementKeys[] = {
    {"Audio Status Dialog", "EnableAudioStatusDialog", StartupFlag{&SS::m_bEnableAudioStatusDialog, false}},
    {"Audio Status Dialog", "Left", StartupInt{&SS::m_nAudioStatusLeft, 100}},
    {"Audio Status Dialog", "Top", StartupInt{&SS::m_nAudioStatusTop, 100}},
    // Written by the main window when it is sized, so that a stored value is a state it was in.
    {"MainFrame", "Size Type", StartupInt{&SS::m_nMainFrameSizeType, 2}, SettingsFile::User, false},
    {"MainFrame", "Left", StartupInt{&SS::m_nMainFrameLeft, 0}},
    {"MainFrame", "Top", StartupInt{&SS::m_nMainFrameTop, 0}},
    {"MainFrame", "Width", StartupInt{&SS::m_nMainFrameWidth, 1024}},
    {"MainFrame", "Height", StartupInt{&SS::m_nMainFrameHeight, 740}},
};

const STARTUP_KEY kStretchKeys[] = {
    {kLengths, "Stretch Shrink Comment1",
     StartupComment{"Most of the ini keys are in the system ini, and are not written by default."}},
    {kLengths, "Allow Stretch Shrink", StartupFlag{&SS::m_bAllowStretchShrink, true}},
    {kLengths, "Allow Quick Stretch Shrink", StartupFlag{&SS::m_bAllowQuickStretchShrink, false}},
};

const STARTUP_KEY kCaptureKeys[] = {
    {"DBCapture", "Medialog Send Button Links Original Path Comment",
     StartupComment{"False=Copy audio file to input path, TRUE=Don't copy audio file to input path."}},
    {"DBCapture", "Medialog Send Button Links Original Path", StartupFlag{&SS::m_bMedialogSendLinksOriginalPath, false}},
};

// Fills the four card arrays of one section, three cards each. The section name is repeated at the
// front of the key: "NotePad", "InputChannelPlayCard" and card 1 make
// "NotePadInputChannelPlayCard1" in section "NotePad". Stored numbers are taken as they are,
// without a range check.
void ReadChannels(CIniCache& store, const char* section, PLAYER_CHANNELS& channels)
{
    struct GROUP
    {
        const char* pszName;
        // Pointer to member, so one loop can fill whichever array of the given PLAYER_CHANNELS the
        // row names.
        std::array<int32_t, 3> PLAYER_CHANNELS::*pCards;
        int32_t nFirstDefault;
    };
    // Play and stop share the inputs, latch and pulse the outputs. Starting at 1 and 2 and moving
    // on by 2 per card keeps the default pairs apart: play gets 1, 3, 5 and stop gets 2, 4, 6.
    const GROUP kGroups[] = {
        {"InputChannelPlayCard", &PLAYER_CHANNELS::nInputPlay, 1},
        {"InputChannelStopCard", &PLAYER_CHANNELS::nInputStop, 2},
        {"OutputChannelLatchCard", &PLAYER_CHANNELS::nOutputLatch, 1},
        {"OutputChannelPulseCard", &PLAYER_CHANNELS::nOutputPulse, 2},
    };
    for (const GROUP& group : kGroups)
        for (int card = 1; card <= 3; ++card)
            (channels.*group.pCards)[static_cast<size_t>(card - 1)] = store.GetInt(
                section, fmt::sprintf("%s%s%d", section, group.pszName, card), group.nFirstDefault + 2 * (card - 1), true);
}

void ReadPlayerChannels(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // Line n takes entry n - 1 of kChannelComments, so the bound 9 must stay in step with the nine
    // entries there. PutString writes the text on each run, which also refreshes lines edited by
    // hand.
    for (int line = 1; line <= 9; ++line)
        store.PutString("NotePad", fmt::sprintf("Comment-Channels%d", line), kChannelComments[line - 1]);
    for (int line = 2; line <= 9; ++line)
        store.PutString("Player", fmt::sprintf("Comment-Channels%d", line), kChannelComments[line - 1]);
    ReadChannels(store, "NotePad", app.m_notePadChannels);
    ReadChannels(store, "Player", app.m_playerChannels);
}

// Gathers the live-read settings and font first and opens the window last, so that it is not shown
// with fields still unread.
void ReadLiveRead(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kFloatingWindowKeys);
    // Held to 1 through 6 and written back on the next line, so the settings show the number in
    // use: a stored 0 becomes 1 and a stored 9 becomes 6.
    app.m_nMaxTextBoxes = std::clamp(store.GetInt(kLiveRead, "Max Text Boxes", 6, true), 1, 6);
    store.PutInt(kLiveRead, "Max Text Boxes", app.m_nMaxTextBoxes);
    // The result is dropped on purpose: the call is made for its create flag, which adds the
    // explanation when the key is missing.
    store.GetString(kLiveRead, "Text To Display Comment", "Options = Tag1, Description.", true);
    const std::string text = store.GetString(kLiveRead, "Text To Display", "Tag1", true);
    // Only "Description" selects 1. "Tag1" and unknown text both give 0, and unknown text is left
    // in the settings unchanged.
    app.m_nTextToDisplay = CompareNoCase(text, "Description") == 0 ? 1 : 0;
    LoadFontFromIni(store, app.m_textDisplayFont, kLiveRead, "Courier New", 160);
    // The hook may be unset, so it is tested before the call.
    if (app.m_bEnableTextDisplayDialog && app.m_programHooks.ShowTextDisplayWindow)
        app.m_programHooks.ShowTextDisplayWindow(true);
}

void ReadPlacements(CQVApp& app, bool bResetPlacement)
{
    CIniCache& store = app.m_iniCache;
    // The reset goes through the settings: the defaults are stored first and the table read below
    // picks them up, so fields and settings agree. It covers the main window only; the audio
    // status window keeps its stored position.
    if (bResetPlacement)
    {
        store.PutInt("MainFrame", "Size Type", 2);
        store.PutInt("MainFrame", "Left", 0);
        store.PutInt("MainFrame", "Top", 0);
        store.PutInt("MainFrame", "Width", 1024);
        store.PutInt("MainFrame", "Height", 740);
    }
    ReadStartupKeys(store, app, kPlacementKeys);
    // Comes after the table, because the flag and the window's position are read there.
    if (app.m_bEnableAudioStatusDialog)
        app.OnDisplayAudioStatus();
}

// Reads the stretch settings and builds the list of standard lengths in milliseconds. Apart from
// the kStretchKeys rows, values come from the system settings with the create flag off, so a
// missing key gets its default without being added.
void ReadStandardLengths(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kStretchKeys);
    const std::string format = store.GetSystemString(kLengths, "Stretch Format", "Sox", false);
    // 1 stands for Sox, which is also the result for a missing key; other text gives 0.
    app.m_nStretchFormat = CompareNoCase(format, "Sox") == 0 ? 1 : 0;
    app.m_dStretchMinPercentShrink = store.GetSystemDouble(kLengths, "Stretch Min Percent Shrink Allowed", 1.0, false);
    app.m_dStretchMaxPercentShrink = store.GetSystemDouble(kLengths, "Stretch Max Percent Shrink Allowed", 10.0, false);

    const double kDefaultSeconds[] = {29.5, 59.5, 120, 300, 600, 1200, 3600};
    // Emptied first, since the loop only appends and a second read would otherwise double the
    // list.
    app.m_standardLengthsMs.clear();
    // Has no upper bound; it ends at the first length of 0. Length1 to Length7 fall back on the
    // table and later ones on 0, so with no keys stored the list has seven entries. A stored
    // Length3 of 0 ends it after two, even if Length4 is set.
    for (int n = 1;; ++n)
    {
        const double fallback = n <= 7 ? kDefaultSeconds[n - 1] : 0.0;
        const double seconds = store.GetSystemDouble(kLengths, fmt::sprintf("Length%d", n), fallback, false);
        if (seconds == 0.0)
            break;
        // Seconds may have fractions: 29.5 is stored as 29500. Rounding keeps a product that lands
        // just under a whole millisecond from losing one.
        app.m_standardLengthsMs.push_back(std::llround(seconds * 1000));
    }
    // An empty folder stays empty: a lone separator would name the root.
    const std::string backup = store.GetSystemString(kLengths, "Backup Path", "", false);
    app.m_strStretchBackupPath = backup.empty() ? backup : AppendBackslash(backup);
    app.m_strStretchExePath = store.GetSystemString(kLengths, "Exe Path", "", false);
}

// "None" and unknown names alike give 0.
int32_t PrependedCutIdFormat(const std::string& format)
{
    if (CompareNoCase(format, "CutID") == 0)
        return 1;
    if (CompareNoCase(format, "WW1") == 0)
        return 2;
    return 0;
}

// Settles the format key before reading it. With the format missing and the old switch on, "CutID"
// is written, then read back below and turned into 1; with the switch off, "None" is written and
// gives 0. Once a format is stored, the old switch is no longer consulted.
void ReadCaptureSending(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    store.GetString("DBCapture", "Prepended Cut Id Comment",
                    "This controls whether MediaLog Sending prepends a daily cutid to the file.", true);
    store.GetString("DBCapture", "Prepended Cut Id Format Comment", "Replace Enable. Values = None, CutID, WW1.", true);
    // The format replaced an older on/off switch, which decides while the format is missing.
    if (CompareNoCase(store.GetString("DBCapture", "Prepended Cut Id Format", "Undefined", false), "Undefined") == 0)
        store.PutString("DBCapture", "Prepended Cut Id Format",
                        store.GetBool("DBCapture", "Prepended Cut Id Enable", false, true) ? "CutID" : "None");
    app.m_nPrependedCutIdFormat = PrependedCutIdFormat(store.GetString("DBCapture", "Prepended Cut Id Format", "None", true));
    app.m_strPrependedCutIdFile =
        store.GetString("DBCapture", "Prepended Cut Id Filename Path",
                        fmt::sprintf("%sDBCapture/PrependedCutID.dat", app.m_stationConfig.szHomeFolder), true);
    ReadStartupKeys(store, app, kCaptureKeys);
}

// "Macro1", "Macro2", ...: "name,text" each, up to the first one missing or without a name.
void ReadComTalkMacros(CQVApp& app)
{
    // Cleared first, so macros removed from the settings do not survive a reload.
    app.m_comTalkMacros.clear();
    // The numbers must run without a gap: with Macro1 and Macro3 stored, the search returns at the
    // missing Macro2 and Macro3 is not read. An entry lacking a comma, or starting with one, ends
    // it as well.
    for (int n = 1; n <= kMaxComTalkMacros; ++n)
    {
        const std::string value = app.m_iniCache.GetString("ComTalk Macros", fmt::sprintf("Macro%d", n), kNoMacro, false);
        const size_t comma = value.find(',');
        if (value == kNoMacro || comma == std::string::npos || comma == 0)
            return;
        // Only the first comma divides: "Open,a,b" is stored under "open" with the text "a,b".
        // Lookups have to use the lower-case name, and of two names differing only in ASCII case
        // the later one wins.
        app.m_comTalkMacros[LowerCase(value.substr(0, comma))] = value.substr(comma + 1);
    }
}

} // namespace

// Runs the groups in a fixed order and is more than a read: ReadLiveRead and ReadPlacements can
// each bring up a window. bResetPlacement matters to ReadPlacements alone.
void ReadWindowSettings(CQVApp& app, bool bResetPlacement)
{
    CIniCache& store = app.m_iniCache;
    ReadPlayerChannels(app);
    ReadStartupKeys(store, app, kWindowKeys);
    app.m_strCustomDirFile =
        store.GetString(kUserSettingsSection, "CUSDIR32-custom-directory-path",
                        fmt::sprintf("%sSystem/CusDir32.dat", app.m_stationConfig.szHomeFolder), true);
    // The person must be logged in by now, because the name serves as both folder and file name:
    // "Ann" gives "LiveAssist/Ann/Ann.ini" under the home folder.
    const std::string person = app.m_strLoggedInPerson;
    app.m_strLiveAssistUser = person;
    app.m_strLiveAssistIni = fmt::sprintf("%sLiveAssist/%s/%s.ini", app.m_stationConfig.szHomeFolder, person, person);
    app.LoadTenDeckPresets();
    ReadLiveRead(app);
    ReadPlacements(app, bResetPlacement);
    ReadStandardLengths(app);
    ReadCaptureSending(app);
    ReadComTalkMacros(app);
}
