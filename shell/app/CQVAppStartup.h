#pragma once

#include "stationio/AxiaChannels.h"
#include "stationio/CComPortPool.h"
#include "stationio/CSerialRouter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMyAsyncSocket;
class CQVApp;

// Start-up's own settings pass and the outside links it prepares: the newsroom (MOS)
// connections, the shared serial ports with the remote-control port, the audio-over-IP lists,
// the ingest engine's programs and the start-up e-mail. A base of CQVApp; the fields the pass
// fills are in CQVAppStartupSettings, beside the per-user loader's.
class CQVAppStartup
{
public:
    CQVAppStartup();
    ~CQVAppStartup();
    CQVAppStartup(const CQVAppStartup&) = delete;
    CQVAppStartup& operator=(const CQVAppStartup&) = delete;

    // [TraceLog]: read as soon as the user's settings file is known.
    void ReadTraceLogSwitches();
    // The automation-only and TV modes: the command line's value when it gave one, else
    // [Sorrendo] "AutomationOnlyMode" and "TVMode".
    void ReadModes(bool bModeGiven, bool bModeValue);
    // The first group, before the main frame exists: the preview device and the alternate
    // outputs, the video mode and ingest settings, the media log and the commands to skip.
    void ReadFirstStartupSettings();
    // Everything else, once the main frame and the custom commands exist, with the side effects
    // the settings name. bResetPlacement (the command line's R switch) resets the main
    // window's stored placement first.
    void ReadStartupSettings(bool bResetPlacement);

    // Opens the pool's port of that COM number (or legacy address) once and starts it; an open
    // port is shared as it is. False for a number above 90 or a port that does not open. Where
    // COM n leads comes from the system settings' [COM Port Map] "COMn" (a device path), else
    // "/dev/ttyS<n-1>".
    bool OpenSharedComPort(int port, int baud, int parity, int stopBits, int dataBits);

    // Sends one message through the mail server of [Velmarin], by the mail sender's own path;
    // a non-zero nShowErrors shows its error box. The two zeros of the callers (no attachments)
    // are kept for their sake. False when it did not go out.
    bool SendMail(const std::string& to, const std::string& subject, const std::string& text, int nShowErrors,
                  int nAttachments, int nReserved);

    // Finds each of the ingest engine's programs whose spawn string is set (only looks with
    // bCheckOnly, else ends it) and starts it again from its spawn string unless it was found
    // running. Nothing happens unless the engine is enabled and the recording mode is Marex.
    void RestartMarexApps(bool bCheckOnly);

    // The number of a metadata field by its name ("Description" 0 ... "Tag1" 7, letter case
    // ignored); any other name gives 0.
    static int InfoFieldFromName(const std::string& name);

    // The sound cards' output device names in device order; the audio engine's device lister
    // provides them. Without it there are none.
    std::function<std::vector<std::string>()> m_listOutputDevices;

    // Audio-over-IP: devices that discovery may poll, all channels, and the record channels of
    // this computer; each list is changed only under its own lock.
    CAxiaList<tagAXIA_IP_ADDRESS_STRUCT> m_axiaDevices;
    std::mutex m_axiaDevicesLock;
    CAxiaList<tagAXIA_CHANNEL_STRUCT> m_axiaChannels;
    std::mutex m_axiaChannelsLock;
    CAxiaList<tagAXIA_CHANNEL_STRUCT> m_axiaRecordChannels;
    std::mutex m_axiaRecordChannelsLock;
    // Set by a window that wants the record channels or all channels rebuilt; discovery clears
    // each when its job has ended.
    std::atomic<bool> m_bAxiaRecordChannelsRequest{false};
    std::atomic<bool> m_bAxiaChannelsRequest{false};

    // The four newsroom (MOS) connections, made when the provider is ROSS_MOS.
    std::unique_ptr<CMyAsyncSocket> m_pMosOutgoing;
    std::unique_ptr<CMyAsyncSocket> m_pMosIncoming;
    std::unique_ptr<CMyAsyncSocket> m_pNcsOutgoing;
    std::unique_ptr<CMyAsyncSocket> m_pNcsIncoming;

    // The shared serial ports, one per COM number 0 to 90.
    CComPortPool m_comPorts;
    // The audio router, loaded from m_strRouterIni by the start-up settings pass.
    std::unique_ptr<CSerialRouter> m_pSerialRouter;

private:
    CQVApp& App();
};
