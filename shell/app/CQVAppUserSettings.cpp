// The per-user settings loader: its order of steps, the files in effect, the shell keys and the
// window buttons. The other groups are in CQVAppStationKeys.cpp, CQVAppLockDown.cpp and
// CQVAppSalesSettings.cpp.
#include "shell/app/CQVApp.h"

#include "shell/startup/UserSettingsKeys.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "shell/startup/UserSettingsSteps.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace
{

using S = CQVAppUserSettings;
constexpr SettingsFile kSys = SettingsFile::System;
constexpr SettingsFile kUser = SettingsFile::User;

// The user's settings file may hold service credentials: only its owner may read it.
void CreatePrivateFile(const std::string& path)
{
    // Remote paths are left alone, and an existing file keeps its contents and its mode.
    if (path.empty() || CFTPFile::IsRemotePath(CFTPFile::NormalizeSlashes(path)) || CFTPFile().FileExists(path))
        return;
    // The mode is set in the call that creates the file, so it is never open to others for a
    // moment. O_EXCL makes the call fail if another process has created the file since the check,
    // and that file is then left as it is.
    const int fd = ::open(ResolvePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// Table A up to the notepad's open mode.
const SETTINGS_KEY kMessageKeys[] = {
    {kSys, "Record", "UsePopupUtility", false, FlagKey{&S::m_bUsePopupUtility, true}},
    {kSys, "InstantMessage", "InstantMessage", false, FlagKey{&S::m_bInstantMessage, true}},
    {kSys, "InstantMessage", "InstantMessageDelay", false, IntKey{&S::m_nInstantMessageDelay, 5}},
    {kUser, "InstantMessage", "LastMessageID", false, IntKey{&S::m_nLastMessageID, 0}},
    {kSys, "Alerts", "Alerts", false, FlagKey{&S::m_bAlerts, true}},
    {kSys, "Alerts", "Duration", false, IntKey{&S::m_nAlertDuration, 30}},
    {kSys, "Alerts", "Repeat", false, FlagKey{&S::m_bAlertRepeat, true}},
    {kSys, "Alerts", "Sound", false, FlagKey{&S::m_bAlertSound, true}},
    {kUser, kUserSettingsSection, "Vorlund32", false, FlagKey{&S::m_bVorlund32, false}},
};

// Table A from the notepad's key conversions to the story header's labels.
const SETTINGS_KEY kNotePadKeys[] = {
    {kSys, "NotePad", "DoubleEnter", false, FlagKey{&S::m_bNotePadDoubleEnter, true}},
    {kSys, "NotePad", "TabSpace", false, FlagKey{&S::m_bNotePadTabSpace, true}},
    {kSys, "NotePad", "ConvertOpenAngleBracketTo", false, TextKey{&S::m_strConvertOpenAngleBracketTo, "["}},
    {kSys, "NotePad", "ConvertDoubleOpenAngleBracketTo", false,
     TextKey{&S::m_strConvertDoubleOpenAngleBracketTo, "["}},
    {kSys, "NotePad", "ConvertOpenSquiggleBracketTo", false, TextKey{&S::m_strConvertOpenSquiggleBracketTo, "["}},
    {kSys, "NotePad", "ConvertCloseAngleBracketTo", false, TextKey{&S::m_strConvertCloseAngleBracketTo, "]"}},
    {kSys, "NotePad", "ConvertDoubleCloseAngleBracketTo", false,
     TextKey{&S::m_strConvertDoubleCloseAngleBracketTo, "]"}},
    {kSys, "NotePad", "ConvertCloseSquiggleBracketTo", false, TextKey{&S::m_strConvertCloseSquiggleBracketTo, "]"}},
    {kSys, "NotePad", "UseVIrorezi", false, FlagKey{&S::m_bUseVIrorezi, true}},
    {kSys, "NotePad", "ManualEmailAddress", false, FlagKey{&S::m_bManualEmailAddress, true}},
    {kSys, "CustomLabels", "NotePadSlug", true, TextKey{&S::m_strNotePadSlugLabel, "S&lug:"}},
    {kSys, "CustomLabels", "NotePadWho", true, TextKey{&S::m_strNotePadWhoLabel, "&Who:"}},
    {kSys, "CustomLabels", "NotePadDate", true, TextKey{&S::m_strNotePadDateLabel, "&Date:"}},
    {kSys, "CustomLabels", "NotePadTime", true, TextKey{&S::m_strNotePadTimeLabel, "Time:"}},
    {kSys, "CustomLabels", "NotePadCategory", true, TextKey{&S::m_strNotePadCategoryLabel, "Categor&y:"}},
    {kSys, "CustomLabels", "NotePadWriter", true, TextKey{&S::m_strNotePadWriterLabel, "Wri&ter:"}},
    {kSys, "CustomLabels", "NotePadShow", true, TextKey{&S::m_strNotePadShowLabel, "&Show:"}},
    {kSys, "CustomLabels", "NotePadNextBroadcast", true,
     TextKey{&S::m_strNotePadNextBroadcastLabel, "&Next Broadcast File:"}},
    {kSys, "CustomLabels", "NotePadCommand", true, TextKey{&S::m_strNotePadCommandLabel, "Co&mmand:"}},
    {kSys, "CustomLabels", "NotePadLastUsed", true, TextKey{&S::m_strNotePadLastUsedLabel, "Last &Used:"}},
    {kSys, "CustomLabels", "NotePadTimesUsed", true, TextKey{&S::m_strNotePadTimesUsedLabel, "T&imes Used:"}},
    {kSys, "CustomLabels", "NotePadPublishDate", true, TextKey{&S::m_strNotePadPublishDateLabel, "&Publish Date:"}},
    {kSys, "CustomLabels", "NotePadPublishTime", true, TextKey{&S::m_strNotePadPublishTimeLabel, "P&ublish Time:"}},
};

// With the defaults the three link texts form an HTML link: the address goes between the first and
// the second, the visible text between the second and the third.
const SETTINGS_KEY kWebKeys[] = {
    {kSys, "WEB", "HyperLinkOpen", false, TextKey{&S::m_strHyperLinkOpen, "<a href=\""}},
    {kSys, "WEB", "HyperLinkMiddle", false, TextKey{&S::m_strHyperLinkMiddle, "\">"}},
    {kSys, "WEB", "HyperLinkEnd", false, TextKey{&S::m_strHyperLinkEnd, "</a>"}},
    {kUser, "CommonNotePad", "Use-Large-Caret", true, FlagKey{&S::m_bUseLargeCaret, false}},
};

// Table B: one Programs-menu command each.
const SETTINGS_KEY kWindowButtonKeys[] = {
    {kUser, kUserSettingsSection, "AllowNotePadBtn", false, FlagKey{&S::m_bAllowNotePad, true}},
    {kUser, kUserSettingsSection, "AllowAutomateBtn", false, FlagKey{&S::m_bAllowAutomate, true}},
    {kUser, kUserSettingsSection, "AllowDuroVevoda2Btn", false, FlagKey{&S::m_bAllowDuroVevoda2, false}},
    {kUser, kUserSettingsSection, "AllowSalesBtn", false, FlagKey{&S::m_bAllowSales, true}},
    {kUser, kUserSettingsSection, "AllowAudioLogBtn", false, FlagKey{&S::m_bAllowAudioLog, true}},
    {kUser, kUserSettingsSection, "AllowTarnBrowserBtn", false, FlagKey{&S::m_bAllowTarnBrowser, true}},
    {kUser, kUserSettingsSection, "AllowLiveAssistBtn", false, FlagKey{&S::m_bAllowLiveAssist, true}},
    {kUser, kUserSettingsSection, "Allow10DeckBtn", false, FlagKey{&S::m_bAllow10Deck, true}},
    {kUser, kUserSettingsSection, "AllowPlayerBtn", false, FlagKey{&S::m_bAllowPlayer, true}},
    {kUser, kUserSettingsSection, "AllowRecordBtn", false, FlagKey{&S::m_bAllowRecord, true}},
    {kUser, kUserSettingsSection, "AllowUtilitiesBtn", false, FlagKey{&S::m_bAllowUtilities, true}},
    {kUser, kUserSettingsSection, "AllowPlannerBtn", false, FlagKey{&S::m_bAllowPlanner, true}},
    {kUser, kUserSettingsSection, "AllowVideo3DeckBtn", true, FlagKey{&S::m_bAllowVideo3Deck, false}},
    {kUser, kUserSettingsSection, "AllowSnipwellBtn", false, FlagKey{&S::m_bAllowSnipwell, true}},
    {kUser, kUserSettingsSection, "AllowFileLogBtn", false, FlagKey{&S::m_bAllowFileLog, true}},
    {kUser, kUserSettingsSection, "AllowMacroBtn", false, FlagKey{&S::m_bAllowMacro, true}},
};

// Each list ends at the first value that is one space; a missing value is created as one.
std::vector<std::string> ReadWebList(CIniCache& store, int nList)
{
    const std::string section = fmt::sprintf("WebUserDefinedListData%d", nList);
    std::vector<std::string> values;
    // Numbering starts at 1 and has no upper limit; the default of one space is what ends the loop
    // at a missing key. With "A", "B" and " " as the first three values the list is "A" and "B",
    // and later values are not reached.
    for (int i = 1;; ++i)
    {
        std::string value = store.GetSystemString(section, fmt::sprintf("Value%d", i), " ", true);
        if (value == " ")
            return values;
        values.push_back(std::move(value));
    }
}

} // namespace

// Chooses the user's settings file, the search file and the standard folder by the station's
// security mode. It has to run before any user key is read, since it sets m_strSecondIni, the file
// in effect.
void SelectSettingsFiles(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    const std::string home = app.m_stationConfig.szHomeFolder;
    // Only "SECURE", in any mixture of case, turns the mode on; a missing key or another text
    // leaves it off.
    app.m_bSecureMode = EqualsNoCase(store.GetSystemString("SECURITY", "STARTUP", "OPEN", false), "SECURE");
    if (app.m_bSecureMode)
    {
        const std::string login = app.m_instantMessage.GetUserName();
        // A login of "desk1" gives the folder "LOGIN/desk1/" under the home folder and the
        // settings file "desk1.ini" in it.
        const std::string loginFolder = home + "LOGIN/" + login + "/";
        app.m_strSecondIni = loginFolder + login + ".ini";
        app.m_strSearchFile = loginFolder + "$search2.dat";
        app.m_strStandardFolder = home + "LOGIN/standard/";
        // Only the settings file falls back to the normal one. The search file and the standard
        // folder stay under "LOGIN/" even then.
        if (!app.m_fileAccess.FileExists(app.m_strSecondIni))
            app.m_strSecondIni = app.m_strUserIni;
        return;
    }
    app.m_strSecondIni = app.m_strUserIni;
    app.m_strStandardFolder = home + "USERS/standard/";
    app.m_strSearchFile = std::string(app.m_stationConfig.szUserFolder) + "$search2.dat";
}

// Reads the tables in turn and, between them, the keys that a table row does not cover: numbered
// series and values that need correcting. Each field is assigned anew, so the method can run again
// to take up changed settings.
void ReadShellKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadSettingsKeys(store, app, kMessageKeys);
    // Zero and negative delays become 1, while an alert duration of zero or less goes back to its
    // default of 30.
    app.m_nInstantMessageDelay = std::max(app.m_nInstantMessageDelay, 1);
    if (app.m_nAlertDuration <= 0)
        app.m_nAlertDuration = 30;

    // Any text but "Simple", whatever its case, means the normal open mode.
    app.m_bNotePadSimpleOpen = EqualsNoCase(store.GetSystemString("NotePad", "Open Mode", "", true), "Simple");
    ReadSettingsKeys(store, app, kNotePadKeys);
    // Keys are numbered from 1 and the array from 0, so "UserDefinedLabel1" lands at index 0. An
    // empty label is turned into one space, so readers of the array never meet an empty one after
    // this loop.
    for (int i = 0; i < kUserDefinedLabels; ++i)
    {
        std::string& label = app.m_strUserDefinedLabels[i];
        label = store.GetSystemString("CustomLabels", fmt::sprintf("UserDefinedLabel%d", i + 1), " ", true);
        if (label.empty())
            label = " ";
    }
    for (int i = 0; i < kWebUserDefinedLists; ++i)
        app.m_webUserDefinedLists[i] = ReadWebList(store, i + 1);
    // The index equals the number in the key here, unlike the labels above, so slot 0 is skipped
    // and keeps what it had.
    for (int slot = 1; slot < kCustomUtilitySlots; ++slot)
        app.m_strCustomUtilities[slot] =
            store.GetSystemString("Utilities", fmt::sprintf("CustomUtility%d", slot), "XBLANKX,BLANK", false);

    app.m_bDoneBtnTxt2Brw = store.GetSystemBool("FileLog", "DoneBtnTxt2Brw", true, false);
    const std::string txt2Brw = store.GetSystemString("FileLog", "Txt2BrwDir", "NONE", false);
    // "NONE", in capitals exactly, stands for the folder under the home folder; any other text is
    // taken as a path. Both branches leave a separator at the end, which code that adds a file
    // name to it can rely on.
    app.m_strTxt2BrwDir = txt2Brw == "NONE" ? fmt::sprintf("%s/txt2brw/", app.m_stationConfig.szHomeFolder)
                                            : AppendBackslash(txt2Brw);
    ReadSettingsKeys(store, app, kWebKeys);
}

// Every row is a user key, so the settings file must have been selected first. With no keys
// present all commands are allowed except DuroVevoda2 and Video3Deck, whose defaults are off.
void ReadWindowButtons(CQVApp& app)
{
    ReadSettingsKeys(app.m_iniCache, app, kWindowButtonKeys);
}

// Runs the groups in a fixed order because later steps build on earlier ones: the file is created,
// then selected, then read, and the lock-down comes between the keys that must be the user's own
// and those that may be replaced.
void CQVApp::LoadUserSettings()
{
    // Goes first so that the file already exists with its owner-only mode if a later step writes
    // to it.
    CreatePrivateFile(m_strUserIni);
    SelectSettingsFiles(*this);
    // Must precede the second read of UsePopupUtility below, which takes the station's value found
    // here as its default.
    ReadShellKeys(*this);
    ReadWindowButtons(*this);
    // The user's own choice, with the station's as its default.
    m_bUsePopupUtility = m_iniCache.GetBool("Record", "UsePopupUtility", m_bUsePopupUtility, false);
    ReadSalesPermissions(*this);
    ReadTempAudioKeys(*this);
    ReadSerialUnitKeys(*this);
    ReadRecordingKeys(*this);
    ReadAutomationKeys(*this);
    // From here on the user's keys may come from the standard copy.
    LockDownUserSettings(*this);
    // This and the reads after it have to stay below the lock-down; moved above it, they would
    // miss the standard copy.
    ReadWindowLayout(*this);
    m_nDefaultStopDateIncrement = m_iniCache.GetInt("CommonAudioLog", "DefaultStopDateIncrement", 7, false);
    LoadDefaultDirectories();
    LoadSalesSettings();
    ReadAudioDeviceNames(*this);
    ReadInputPanels(*this);
    // Fills the provider fields before the connection step that follows, so that step finds the
    // new values and not those of the previous load.
    ReadNewsroomProvider(*this);
    // Before start-up's own pass this does nothing; that pass makes them.
    OpenMosConnectionsWhenNeeded(*this);
}

// LoadUserSettings calls this after the lock-down, so both folders may come from the standard
// copy. A missing key gives "C:/", the same value the fields hold before the first load.
void CQVApp::LoadDefaultDirectories()
{
    m_strDefaultNotepadDirectory = m_iniCache.GetAltString("Fennimar32", "Default Notepad Directory", "C:/", false);
    m_strDefaultRecordDirectory = m_iniCache.GetAltString("Fennimar32", "Default Record Directory", "C:/", false);
}
