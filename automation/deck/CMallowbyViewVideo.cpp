// The deck's side of the video playout link: the servers it sends to and the settings its video
// lines read.
#include "automation/deck/CMallowbyView.h"

#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/deck/IDeckDisplay.h"
#include "core/settings/CIniCache.h"

// Returned by value, so a caller that holds on to the settings has to call again to see a later
// change in the view.
DECK_VIDEO_SETTINGS CMallowbyView::GetVideoSettings() const
{
    DECK_VIDEO_SETTINGS settings;
    settings.bPauseSendsStopAllOperations = m_bPauseCommandSendsStopAllOperations;
    settings.nPauseDelayBeforeStopMs = m_nPauseCommandDelayBeforeStopMs;
    settings.strRtfAddress = m_strRtfAddress;
    settings.nRtfPort = m_nRtfPort;
    return settings;
}

void CMallowbyView::StorePlayoutServers(const PLAYOUT_SERVERS& servers)
{
    // The member is set before the store is looked at, so the view has the new servers even when
    // there are no settings to write them to.
    m_servers = servers;
    if (CIniCache* pStore = m_services.pSettings)
    {
        const std::string section = DeckSection();
        // These key names are the stored format: renaming one would leave the values already saved
        // under it unread.
        pStore->PutString(section, "Sorrendo IP", servers.strPrimaryAddress);
        pStore->PutInt(section, "Sorrendo Port", servers.nPrimaryPort);
        pStore->PutString(section, "Sorrendo SecondaryIP", servers.strSecondaryAddress);
        pStore->PutInt(section, "Sorrendo SecondaryPort", servers.nSecondaryPort);
    }
}


// Nothing here can fail, so the result is true on every call. Note that nEncoder carries what the
// view calls the record command board.
bool CMallowbyView::GetRecordDefaults(DECK_RECORD_DEFAULTS& defaults) const
{
    defaults.strPath = m_strRecordCommandPath;
    defaults.nStartCommand = m_nRecordCommandStartingCustomCommand;
    defaults.nEncoder = m_nRecordCommandBoard;
    defaults.bDays = m_bRecordCommandDays;
    defaults.nType = m_nRecordCommandType;
    defaults.nInput = m_nRecordCommandInput;
    defaults.nCodec = m_nRecordCommandCodec;
    defaults.nGop = m_nRecordCommandGop;
    defaults.nFormat = m_nRecordCommandFormat;
    defaults.nIToISpacing = m_nRecordCommandIToISpacing;
    defaults.nIToPSpacing = m_nRecordCommandIToPSpacing;
    defaults.nVbrRate = m_nRecordCommandVbrRate;
    defaults.nAudioChannels = m_nRecordCommandAudioChannels;
    defaults.nAudioBitRate = m_nRecordCommandAudioBitRate;
    return true;
}

// Takes over the path, starting command, encoder and days only. The type, input, codec and other
// fields that GetRecordDefaults fills are neither kept nor written here.
void CMallowbyView::SetRecordDefaults(const DECK_RECORD_DEFAULTS& defaults)
{
    m_strRecordCommandPath = defaults.strPath;
    m_nRecordCommandStartingCustomCommand = defaults.nStartCommand;
    m_nRecordCommandBoard = defaults.nEncoder;
    m_bRecordCommandDays = defaults.bDays;
    CIniCache* pStore = m_services.pSettings;
    // Without a store the members set above still hold the new defaults.
    if (!pStore)
        return;
    const std::string section = DeckSection();
    pStore->PutString(section, "Record Command Path", defaults.strPath);
    pStore->PutInt(section, "Record Command Starting Custom Command Number", defaults.nStartCommand);
    pStore->PutInt(section, "Record Command Board Number", defaults.nEncoder);
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // The index picks the day's key, 0 being Sunday, so bDays[1] goes to "Record Command Day
    // Monday". bDays must not hold more entries than the seven names in kDays.
    for (size_t n = 0; n < defaults.bDays.size(); ++n)
        pStore->PutBool(section, std::string("Record Command Day ") + kDays[n], defaults.bDays[n]);
}
