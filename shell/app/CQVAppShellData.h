#pragma once

#include "shell/services/CRemoteControl.h"
#include "commands/SyncDirAlias.h"
#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CMyAsyncSocket;
class CQVApp;
class IAutomationEngine;
class IFileLogView;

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

    // Serial text sender and shared port reads (SerialTextSender.cpp).
    // Writes through the channel set's input panel when one holds the port, else through the pool.
    bool SendComPortString(const std::string& text, int port, int baud, uint8_t parity, uint8_t stopBits,
                           uint8_t dataBits);
    // The now-playing encoders' send: a port the channel set uses is not written (true all the
    // same); any other goes through the pool, opened and started on first use.
    bool SendToSharedComPort(const std::string& text, int port, int baud, uint8_t parity, uint8_t stopBits,
                             uint8_t dataBits);
    bool ReadSharedComPort(int port, uint8_t* buffer, size_t capacity, size_t* pCount);

    // Notes in "$inuse.<user>.log" of the home folder that the user went on past the warning
    // that the same user is logged in elsewhere (InUseLog.cpp).
    void LogInUseBypass();

    // Cart aliases and cart-file services (CartAliases.cpp).
    // Reads the ranges of [Assign Cart Aliases] of the system file into m_cartAliases when
    // bForce is set or the list is empty.
    void LoadCartAliases(bool bForce);
    // Writes the owner into the header of a cart text file (".txt", ".rpl"); its modification
    // time ends 10 seconds after what it was.
    bool SetCartOwner(const std::string& path, const std::string& owner);
    // Sets the modification time to time + 10 seconds (nothing for an empty path or time 0),
    // then refreshes the file's row in the open file-log windows.
    void SetFileModifiedTime(const std::string& path, const CTime& time);
    void RefreshFileLogEntry(const std::string& path);
    // The names of the files (not folders) in the folder; false when it cannot be searched.
    bool ListFolderFiles(const std::string& folder, std::set<std::string>& files);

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

    // Read from and written to m_strLiveAssistIni, the presets file that start-up names.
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

    // The open file-log windows, one slot per screen; empty slots are null.
    std::array<IFileLogView*, 2> m_fileLogViews{};

    CRemoteControl m_remoteControl;

private:
    // True once Custom2.dat was written from it.
    bool ConvertLegacyCustomCommands(const std::string& path);
    CQVApp& App();
};
