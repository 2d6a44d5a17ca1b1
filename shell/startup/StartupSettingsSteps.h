#pragma once

#include <string>
#include <vector>

class CQVApp;

// The groups of start-up's own settings pass, each reading its sections in the order the pass
// reads them; CQVAppStartup calls them. Each fills fields of CQVAppStartupSettings.

// StartupAudioSettings.cpp: the audio devices and buffers, the preview device, the playlist
// commands to skip, talk-over and channel switching.
void ReadAudioCheckFlag(CQVApp& app);
void ReadPreviewDevice(CQVApp& app);
void ReadAudioSettings(CQVApp& app);
void ReadSkipCommands(CQVApp& app);
void ReadTalkOverAndChannels(CQVApp& app);

// StartupAutomationSettings.cpp: [Automation], the deck names, the chooser rule and the log
// folders.
void ReadAutomationSettings(CQVApp& app);
void ReadLogFolders(CQVApp& app);

// StartupLogSettings.cpp: the record macros, confirmation, channel, timing and heartbeat logs.
void ReadOperatorSettings(CQVApp& app);
void ReadLogSettings(CQVApp& app);

// StartupLibrarySettings.cpp: the media log, its editor, the chooser, the file log and the
// navigation paths.
void ReadMediaLogSettings(CQVApp& app);
void ReadLibrarySettings(CQVApp& app);

// StartupWindowSettings.cpp: notepads, players, the live-read and audio status windows, the
// main window's placement, standard lengths, capture sending and the serial-talk macros.
void ReadWindowSettings(CQVApp& app, bool bResetPlacement);

// StartupVideoSettings.cpp: video playout, ingest and the ingest engine.
void ReadVideoModeAndIngest(CQVApp& app);
void ReadVideoSettings(CQVApp& app);

// StartupNewsroomSettings.cpp: the program-associated data sender, MOS, the MOS connections and
// the TCP command relay.
void ReadNewsroomSettings(CQVApp& app);
// Makes the four MOS connections when the provider is ROSS_MOS, the link's settings have been
// read and the connections are not there yet; so a provider that a reload of the user's settings
// turns to ROSS_MOS gets its connections as one read at start-up does.
void OpenMosConnectionsWhenNeeded(CQVApp& app);

// StartupDeviceSettings.cpp: audio-over-IP, the remote-control port, the router and mail.
void ReadDeviceSettings(CQVApp& app);

// Shared by the groups.

// The output device of a number from 0, "None" when there is no such device.
std::string GetOutputDeviceName(const std::vector<std::string>& devices, int index);
// The index of the device whose name (both trimmed) is the one given; -1 for "None" or a name
// that is not there.
int FindOutputDevice(const std::vector<std::string>& devices, const std::string& name);

// The remote-control port text "port,baud,parity,bits,stop" cut into its fields; false on a
// port error, after which the later fields are still taken from the text as it stands.
struct REMOTE_CONTROL_PORT
{
    int nPort = 0;
    int nBaud = 0;
    int nParity = 0;
    int nDataBits = 8;
    int nStopBits = 0;
};
bool ParseRemoteControlPort(const std::string& text, REMOTE_CONTROL_PORT& port);

// The navigation-path judgement: the path as it enters the list (a drive letter made a root, a
// separator appended), or empty for a badly formatted network path.
std::string JudgeNavigationPath(const std::string& value);
