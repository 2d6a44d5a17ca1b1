// The remote-control port: the heartbeat's poll reads the pooled serial port that start-up
// opened and hands the bytes to the command engine.
#include "shell/app/CQVApp.h"

namespace
{

// Copies the application's current values into a fresh struct for every poll, so a changed setting
// takes effect at the next poll without a restart of the engine.
REMOTE_CONTROL_SETTINGS RemoteControlSettings(const CQVApp& app)
{
    REMOTE_CONTROL_SETTINGS settings;
    settings.bEnable = app.m_bRemoteControlEnable;
    settings.chDeckTerminator = app.m_chDeckNumberTerminator;
    settings.chLabelTerminator = app.m_chLabelTerminator;
    settings.strNoMatchLabel = app.m_strNoMatchLabel;
    settings.nClearBufferTimeoutMs = app.m_nClearBufferTimeoutMs;
    settings.nMaxBufferSize = app.m_nRemoteControlMaxBufferSize;
    settings.nDefaultDeck = app.m_nRemoteControlDefaultDeck;
    settings.bTimeOutEqualsCommandTerminator = app.m_bTimeOutEqualsCommandTerminator;
    settings.bAllowSingleCharacterCommands = app.m_bAllowSingleCharacterCommands;
    settings.chMultiCharCommandStart = app.m_chMultiCharCommandStart;
    settings.nMaxCharactersInCommand = app.m_nMaxCharactersInCommand;
    return settings;
}

} // namespace

// When remote control is switched off, this returns before the port is read, so waiting bytes are
// left alone.
void CQVAppShellData::RemoteControlPoll()
{
    CQVApp& app = App();
    if (!app.m_bRemoteControlEnable)
        return;
    const int port = app.m_nRemoteControlComPort;
    m_remoteControl.Poll(
        RemoteControlSettings(app), app.m_clock.Tick(),
        [this, port](uint8_t* buffer, size_t capacity) {
            // The result of ReadSharedComPort can be ignored here: it zeroes the count before its
            // checks, so a closed port or a number out of range reads as 0 bytes.
            size_t count = 0;
            ReadSharedComPort(port, buffer, capacity, &count);
            return count;
        },
        m_pAutomation);
}
