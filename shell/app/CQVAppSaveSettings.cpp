// The per-user settings writer. In the secure mode the user's file has just been replaced by the
// login's own copy; the settings bound to this workstation are written back into it.
#include "shell/app/CQVApp.h"

#include "shell/startup/UserSettingsKeys.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

using S = CQVAppUserSettings;
constexpr SettingsFile kUser = SettingsFile::User;

// Sales permissions, number lockouts and dialer texts, written as a group of their own between two
// flushes of the second file. The rows hold member pointers, not values, so the application passed
// along with the table supplies what is written.
const SETTINGS_KEY kSalesRightsToSave[] = {
    {kUser, "Sales", "Allow-Mass-Update-Area-Code", false, FlagKey{&S::m_bAllowMassUpdateAreaCode, true}},
    {kUser, "Sales", "Allow-Mass-Update-Call-Back", false, FlagKey{&S::m_bAllowMassUpdateCallBack, true}},
    {kUser, "Sales", "Allow-Mass-Update-Sales-Rep", false, FlagKey{&S::m_bAllowMassUpdateSalesRep, true}},
    {kUser, "Sales", "Allow-Mass-Update-Last-Caller", false, FlagKey{&S::m_bAllowMassUpdateLastCaller, true}},
    {kUser, "Sales", "Allow-Mass-Update-Mass-Pitch", false, FlagKey{&S::m_bAllowMassUpdateMassPitch, true}},
    {kUser, "Sales", "AllowOnlyCurrentRepSel", false, FlagKey{&S::m_bAllowOnlyCurrentRepSel, false}},
    {kUser, "Sales", "SalesAllowSuperPrintButton", false, FlagKey{&S::m_bSalesAllowSuperPrintButton, false}},
    {kUser, "Sales", "SalesViewBlockedNumbers", false, FlagKey{&S::m_bSalesViewBlockedNumbers, true}},
    {kUser, "Sales", "ViewDNCAccounts", false, FlagKey{&S::m_bViewDNCAccounts, true}},
    {kUser, "Sales", "ViewBadTelephoneNumbers", false, FlagKey{&S::m_bViewBadTelephoneNumbers, true}},
    {kUser, "Sales", "ViewProtectedAccounts", false, FlagKey{&S::m_bViewProtectedAccounts, true}},
    {kUser, "Sales", "LockoutBadNumber", false, FlagKey{&S::m_bLockoutBadNumber, false}},
    {kUser, "Sales", "LockoutProtectedNumber", false, FlagKey{&S::m_bLockoutProtectedNumber, false}},
    {kUser, "Sales", "LockoutDNCNumber", false, FlagKey{&S::m_bLockoutDNCNumber, false}},
    {kUser, "Sales", "AutoDialerSuffix", false, TextKey{&S::m_strAutoDialerSuffix, "NONE"}},
    {kUser, "Sales", "AEMode", false, FlagKey{&S::m_bAEMode, false}},
    {kUser, "Sales", "AllowSalesEditEvents", false, FlagKey{&S::m_bAllowSalesEditEvents, false}},
    {kUser, "SALES", "AUTODIALER", false, TextKey{&S::m_strAutoDialer, "NO"}},
    {kUser, "Sales", "AutoDialerPrefix", false, TextKey{&S::m_strAutoDialerPrefix, "NONE"}},
};

// Which programs the user may open, and how many notepads. The MaxNotePadCount row has to stay in
// this table: SaveUserSettings writes the table before it limits the member to 1 to 10, and in a
// later table the limited number would reach the file instead.
const SETTINGS_KEY kButtonsToSave[] = {
    {kUser, "Sales", "SalesUseAlternatePath", false, FlagKey{&S::m_bSalesUseAlternatePath, false}},
    {kUser, kUserSettingsSection, "AllowSalesBtn", false, FlagKey{&S::m_bAllowSales, true}},
    {kUser, kUserSettingsSection, "AllowTarnBrowserBtn", false, FlagKey{&S::m_bAllowTarnBrowser, true}},
    {kUser, kUserSettingsSection, "AllowPlayerBtn", false, FlagKey{&S::m_bAllowPlayer, true}},
    {kUser, kUserSettingsSection, "AllowUtilitiesBtn", false, FlagKey{&S::m_bAllowUtilities, true}},
    {kUser, kUserSettingsSection, "AllowNotePadBtn", false, FlagKey{&S::m_bAllowNotePad, true}},
    {kUser, kUserSettingsSection, "AllowAudioLogBtn", false, FlagKey{&S::m_bAllowAudioLog, true}},
    {kUser, kUserSettingsSection, "AllowLiveAssistBtn", false, FlagKey{&S::m_bAllowLiveAssist, true}},
    {kUser, kUserSettingsSection, "Allow10DeckBtn", false, FlagKey{&S::m_bAllow10Deck, true}},
    {kUser, kUserSettingsSection, "AllowRecordBtn", false, FlagKey{&S::m_bAllowRecord, true}},
    {kUser, kUserSettingsSection, "AllowPlannerBtn", false, FlagKey{&S::m_bAllowPlanner, true}},
    {kUser, kUserSettingsSection, "AllowAutomateBtn", false, FlagKey{&S::m_bAllowAutomate, true}},
    {kUser, kUserSettingsSection, "AllowSnipwellBtn", false, FlagKey{&S::m_bAllowSnipwell, true}},
    {kUser, kUserSettingsSection, "AllowFileLogBtn", false, FlagKey{&S::m_bAllowFileLog, true}},
    {kUser, kUserSettingsSection, "AllowMacroBtn", false, FlagKey{&S::m_bAllowMacro, true}},
    {kUser, kUserSettingsSection, "MaxNotePadCount", false, IntKey{&S::m_nMaxNotePadCount, 6}},
};

// Numbers of browsers, notepads, players and audio logs. The FileLogs entry that follows them in
// the writing order is missing from this table because its member is a flag, which
// SaveUserSettings turns into a number itself.
const SETTINGS_KEY kCountsToSave[] = {
    {kUser, kUserSettingsSection, "Browsers", false, IntKey{&S::m_nBrowsers, 0}},
    {kUser, kUserSettingsSection, "Notepads", false, IntKey{&S::m_nNotepads, 0}},
    {kUser, kUserSettingsSection, "AudioPlayers", false, IntKey{&S::m_nAudioPlayers, 0}},
    {kUser, kUserSettingsSection, "Video3DeckPlayers", false, IntKey{&S::m_nVideo3DeckPlayers, 0}},
    {kUser, kUserSettingsSection, "AudioLogs", false, IntKey{&S::m_nAudioLogs, 0}},
};

// Written after the FileLogs number, which is why these rows form a table apart from the counts
// above.
const SETTINGS_KEY kLastToSave[] = {
    {kUser, kUserSettingsSection, "Rundowns", false, IntKey{&S::m_nRundowns, 0}},
    {kUser, kUserSettingsSection, "Planners", false, IntKey{&S::m_nPlanners, 0}},
    {kUser, "Recording", "FormatBasedOn", false, TextKey{&S::m_strRecordFormatBasedOn, "new.wav"}},
    {kUser, "Recording", "CheckOverwriteBox", false, FlagKey{&S::m_bCheckOverwriteBox, false}},
    {kUser, "CommonNotepad", "Use-Large-Caret", false, FlagKey{&S::m_bUseLargeCaret, false}},
};

// Gives the 32 bits of the value as an unsigned decimal: 5 becomes "5" and -1 becomes
// "4294967295". A reader has to accept numbers above the signed range to get a negative value
// back.
std::string Unsigned(int32_t value)
{
    return fmt::sprintf("%u", static_cast<uint32_t>(value));
}

// Puts the local audio cache settings into the ini cache without flushing; SaveUserSettings does
// that once the other workstation groups are in as well. The threshold and the file limit go
// through Unsigned, so they are stored as text without a sign.
void SaveTempAudioKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    store.PutBool(kUserSettingsSection, "PlayFromTempPath", app.m_bPlayFromTempPath);
    store.PutBool(kUserSettingsSection, "PlayFromTempPathOnAir", app.m_bPlayFromTempPathOnAir);
    store.PutString(kUserSettingsSection, "AudioTempPath", app.m_strAudioTempPath);
    store.PutBool(kUserSettingsSection, "Auto Purge Local Audio Cache", app.m_bAutoPurgeLocalAudioCache);
    store.PutString(kUserSettingsSection, "AudioTempPathOnAir", app.m_strAudioTempPathOnAir);
    store.PutString(kUserSettingsSection, "TempAudioThreshold", Unsigned(app.m_nTempAudioThreshold));
    store.PutString(kUserSettingsSection, "MaxTempAudioFiles", Unsigned(app.m_nMaxTempAudioFiles));
}

// Writes the settings that belong to the machine rather than the login: ports, automation and
// device names. Like its neighbours it only fills the cache and leaves the flush to
// SaveUserSettings.
void SaveStationKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // The first port's key carries no digit. The loop below runs over the application's ports, so
    // this list needs a name for each of them; a larger port array needs more names here.
    const char* const kPortKeys[] = {"Port", "Port2", "Port3", "Port4"};
    for (size_t i = 0; i < app.m_strZirPorts.size(); ++i)
        store.PutString("ZIR", kPortKeys[i], app.m_strZirPorts[i]);

    store.PutString("Automation", "DefaultPlayPath", app.m_strDefaultPlayPath);
    store.PutBool("Automation", "Autostart", app.m_bAutostart);
    // The key for a slot comes from AutomationAliasKey, and the slot is also the index into the
    // alias array, so the two must keep the same order.
    for (int slot = 0; slot < kAutomationAliases; ++slot)
        store.PutString("Automation", AutomationAliasKey(slot), app.m_strAutomationAliases[slot]);
    store.PutInt("Automation", "Automates", app.m_nAutomates);

    // A row points either to a flag or to a name. A null pFlag selects the name, which is then
    // dereferenced, so a row without a flag must have pName set.
    for (const DEVICE_NAME_KEY& key : DeviceNameKeys(app))
    {
        if (key.pFlag)
            store.PutBool(key.strSection, key.strKey, *key.pFlag);
        else
            store.PutString(key.strSection, key.strKey, *key.pName);
    }
}

// Writes a Low and a Hi text for each of the first count lines. Keys count from 1 and the arrays
// from 0: index 0 with "Input%d%sString" gives "Input1LowString" and "Input1HiString". The format
// must take the number first and the word second. A count of 0 writes nothing, and count may not
// exceed kMaxPanelLines, the size of both arrays.
void WritePanelLines(CIniCache& store, const char* format, int32_t count,
                     const std::array<std::string, kMaxPanelLines>& low,
                     const std::array<std::string, kMaxPanelLines>& high)
{
    for (int i = 0; i < count; ++i)
    {
        store.PutString("Custom PIP", fmt::sprintf(format, i + 1, "Low"), low[i]);
        store.PutString("Custom PIP", fmt::sprintf(format, i + 1, "Hi"), high[i]);
    }
}

void SaveInputPanels(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    for (int panel = 0; panel < kInputPanels; ++panel)
    {
        const PIP_SETTINGS& pip = app.m_inputPanels[panel];
        // Sections count from 1, so panel 0 keeps its port and manufacturer in "PIP1".
        const std::string section = fmt::sprintf("PIP%d", panel + 1);
        store.PutString(section, "Port", pip.strPort);
        store.PutString(section, "Manufacturer", pip.strManufacturer);
        store.PutString("Custom PIP", "Initializtion String", pip.strInitString);
        store.PutString("Custom PIP", "Start Of Input String", pip.strStartOfInput);
        store.PutString("Custom PIP", "End Of Input String", pip.strEndOfInput);
        store.PutString("Custom PIP", "Ping String", pip.strPing);
        store.PutString("Custom PIP", "Ping Interval In Seconds", pip.strPingInterval);
        store.PutInt("Custom PIP", "NumberOfInputs", pip.nInputs);
        WritePanelLines(store, "Input%d%sString", pip.nInputs, pip.inputLow, pip.inputHigh);
        WritePanelLines(store, "Output%d%sString", pip.nOutputs, pip.outputLow, pip.outputHigh);
    }
}

// Both provider names are written in every case, but connection details only for the provider in
// use. The keys of the other one are not touched, and a provider number that matches neither
// branch adds nothing to the two names.
void SaveNewsroomKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    store.PutString("MOS", "Provider", app.m_strMosProvider);
    store.PutString("MOS", "Ingest MOS Provider", app.m_strIngestMosProvider);
    // The branch follows the provider number, not the name text written above, so the two members
    // have to agree for the right section to be saved.
    if (app.m_nMosProvider == kMosProviderNewsMaker)
    {
        store.PutString("NewsMaker", "Server", app.m_strNewsMakerServer);
        store.PutString("NewsMaker", "User", app.m_strNewsMakerUser);
        store.PutString("NewsMaker", "Password", app.m_strNewsMakerPassword);
        store.PutString("NewsMaker", "Description", app.m_strNewsMakerDescription);
        store.PutString("NewsMaker", "Domain", app.m_strNewsMakerDomain);
        store.PutString("NewsMaker", "Place Holder Filename", app.m_strNewsMakerPlaceHolderFile);
        store.PutBool("NewsMaker", "Ingest To Place Holder", app.m_bNewsMakerIngestToPlaceHolder);
        store.PutString("NewsMaker", "Place Holder Prefix To Delete", app.m_strNewsMakerPlaceHolderPrefix);
    }
    else if (app.m_nMosProvider == kMosProviderRundownCreator)
    {
        store.PutString("RundownCreator", "Server", app.m_strRundownCreatorServer);
        store.PutInt("RundownCreator", "Port", app.m_nRundownCreatorPort);
        store.PutString("RundownCreator", "API Key", app.m_strRundownCreatorApiKey);
        store.PutString("RundownCreator", "API Token", app.m_strRundownCreatorApiToken);
    }
}

} // namespace

// Works in stages whose order matters. The workstation's own settings go in first and both files
// are flushed; then come the sales rights with a flush of the second file, and last the buttons,
// counts and directories, after which this method does no further flush.
void CQVApp::SaveUserSettings()
{
    m_iniCache.PutString("InstantMessage", "LastMessageID", Unsigned(m_nLastMessageID));
    SaveTempAudioKeys(*this);
    SaveStationKeys(*this);
    SaveInputPanels(*this);
    SaveNewsroomKeys(*this);
    // The Put calls so far pass a section and key but no file name, so both files are flushed here
    // before the tables, whose rows name the user's file, are written.
    m_iniCache.FlushAndUnload(m_strUserIni, true);
    m_iniCache.FlushAndUnload(m_strSecondIni, true);

    WriteSettingsKeys(m_iniCache, *this, kSalesRightsToSave);
    m_iniCache.FlushAndUnload(m_strSecondIni, true);

    // The file keeps the count written; the program opens between 1 and 10 notepads.
    WriteSettingsKeys(m_iniCache, *this, kButtonsToSave);
    // Must come after the write above. A count of 25 stays 25 in the file while the running
    // program uses 10; a count of 0 stays 0 and is used as 1.
    m_nMaxNotePadCount = std::clamp(m_nMaxNotePadCount, 1, 10);
    WriteSettingsKeys(m_iniCache, *this, kCountsToSave);
    // Stored as the number 1 or 0, in line with the counts around it, although the member is a
    // flag.
    m_iniCache.PutInt(kUserSettingsSection, "FileLogs", m_bFileLogs ? 1 : 0);
    WriteSettingsKeys(m_iniCache, *this, kLastToSave);
    SaveDefaultDirectories();
}

// Adds the two default folders to the cache and does not flush, so a caller that needs them on
// disk at once has to flush afterwards.
void CQVApp::SaveDefaultDirectories()
{
    m_iniCache.PutString("Fennimar32", "Default Notepad Directory", m_strDefaultNotepadDirectory);
    m_iniCache.PutString("Fennimar32", "Default Record Directory", m_strDefaultRecordDirectory);
}
