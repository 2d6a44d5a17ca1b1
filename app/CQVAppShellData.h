#pragma once

#include "app/CRemoteControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CMyAsyncSocket;
class CQVApp;
class IAutomationEngine;

constexpr int kTenDeckPresets = 1000;
constexpr int kTenDeckPresetButtons = 25;
constexpr int kCustomCommands = 100;
constexpr int kPlaylistSkipType = 10;

// One preset of the ten-deck screen and the live-assist consoles: an empty name means none.
struct TenDeckPreset
{
    std::string strName;
    std::array<std::string, kTenDeckPresetButtons> buttons;
    std::array<std::string, kTenDeckPresetButtons> rotationNames;
};

// One job of the folder-synchronisation command, a line of "syncdir32.dat".
struct SyncDirAlias
{
    std::string strAlias;
    std::string strDestination;
    std::string strDescription;
    std::string strSource;
    std::string strMask = "*.wav";
    std::string strSpeed = "50";
    int32_t nSpeed = 50; // megabytes, 1 to 1000
};

// A stored playlist command: its tagged record without the type and length words.
struct CustomCommandEntry
{
    std::string strName;
    int32_t nType = 0;
    std::vector<uint8_t> data;
};
using CustomCommandTable = std::array<CustomCommandEntry, kCustomCommands>;

// The shell's data files and outside peers: presets, synchronisation aliases, custom commands,
// cart aliases and cart files, the serial text sender, the playout-server sender, mail and the
// remote-control port. A base of CQVApp.
class CQVAppShellData
{
public:
    CQVAppShellData();
    ~CQVAppShellData();
    CQVAppShellData(const CQVAppShellData&) = delete;
    CQVAppShellData& operator=(const CQVAppShellData&) = delete;

    // Ten-deck presets (TenDeckPresets.cpp).
    void LoadTenDeckPreset(int n);
    void LoadTenDeckPresets();
    void SaveTenDeckPresets();

    // Folder-synchronisation aliases (SyncDirAliases.cpp).
    void LoadSyncDirAliases();
    void SaveSyncDirAliases();
    std::string GetSyncDirFile();

    // Custom commands (CustomCommands.cpp).
    void ResetCustomCommands();
    void SaveCustomCommands();
    void LoadCustomCommands();
    std::string GetCustomCommandFolder();

    // Serial text sender, shared port reads and the in-use log (SerialTextSender.cpp).
    bool SendComPortString(const std::string& text, int port, int baud, uint8_t parity, uint8_t stopBits,
                           uint8_t dataBits);
    bool ReadSharedComPort(int port, uint8_t* buffer, size_t capacity, size_t* pCount);
    void LogInUseBypass();

    // Cart aliases and cart-file services (CartAliases.cpp).
    void LoadCartAliases(bool bForce);
    bool SetCartOwner(const std::string& path, const std::string& owner);
    void SetFileModifiedTime(const std::string& path, int64_t time);
    void RefreshFileLogEntry(const std::string& path);
    bool ListFolderFiles(const std::string& folder, std::map<std::string, void*>& files);

    // Playout-server sender (PlayoutServerSender.cpp).
    bool SendTcpServerString(CMyAsyncSocket* pPrimary, CMyAsyncSocket* pSecondary, const std::string& text,
                             std::string* pError);
    bool SendTcpStringWithReconnect(CMyAsyncSocket& socket, const std::string& text);

    // Mail (MailSender.cpp).
    bool SendMailMessage(const std::string& to, const std::string& second, const std::string& third,
                         const std::string& subject, const std::string& body, bool bShowErrors,
                         const std::vector<std::string>* pAttachments);
    bool SendMail(const std::string& to, const std::string& subject, const std::string& body,
                  bool bShowErrors, const std::vector<std::string>* pAttachments);

    // Remote control (RemoteControlPoll.cpp): the main frame's timer calls it.
    void RemoteControlPoll();

    // The presets file: "LiveAssist/<user>/<user>.ini" in the home folder, set by start-up.
    std::string m_strTenDeckPresetsFile;
    std::vector<TenDeckPreset> m_tenDeckPresets;

    std::vector<SyncDirAlias> m_syncDirAliases;

    // Empty: "USERS/PUBLIC/FILES/" in the home folder.
    std::string m_strCustomCommandFolder;
    CustomCommandTable m_customCommands;

    // The automation engine, once it exists.
    IAutomationEngine* m_pAutomation = nullptr;

    // How long a reconnect to a playout server may hold the user-interface thread.
    int64_t m_nTcpReconnectWaitMs = 2000;
    // Mail: a login normally needs TLS; a station may allow plain text for a relay it trusts.
    bool m_bSmtpAllowPlainLogin = false;

    // The file-log windows, one per screen: their folders and a refresh of one file's row.
    std::array<std::string, 2> m_fileLogFolders;
    std::function<void(int nSlot, const std::string& path)> m_refreshFileLogRow;

    CRemoteControl m_remoteControl;

private:
    // True once Custom2.dat was written from it.
    bool ConvertLegacyCustomCommands(const std::string& path);
    CQVApp& App();
};
