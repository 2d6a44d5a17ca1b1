#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CComTalkPort;
class CMyAsyncSocket;
class CSerialRouter;
struct SyncDirAlias;

// What the lines that talk to devices (Router, ComTalk, IpTalk) use of the program around them.
// The application fills one; tests fill their own. An empty function or a null pointer does
// nothing (or answers no / none), as each says.
struct DEVICE_COMMAND_SERVICES
{
    // The audio router driver; none: Router lines send nothing and show inputs and outputs by
    // number.
    CSerialRouter* pRouter = nullptr;
    // The station's ComTalk macro table, names lower-cased; none: no table.
    const std::map<std::string, std::string>* pComTalkMacros = nullptr;
    // The gate and port slot that the ComTalk lines of every deck share; none: ComTalk lines
    // send nothing.
    CComTalkPort* pComTalkPort = nullptr;
    // The device a COM number leads to (the station's COM map); none: "/dev/ttyS<n-1>".
    std::function<std::string(int nComNumber)> ComDevicePath;
    // The application's 64-bit millisecond tick; none: the core's tick.
    std::function<uint64_t()> AppTick;
    // The wait after a character of a ComTalk text; it runs on the port's writer thread. None:
    // the writer sleeps (ended early when the program closes).
    std::function<void(int nMs)> WaitMs;

    // The application's socket pool: the client of that address and port, made (and its
    // connection started) when asked; null for none. Drop closes and forgets one.
    std::function<CMyAsyncSocket*(const std::string& address, int nPort, bool bCreate, bool bConnect)>
        GetTcpConnection;
    std::function<void(CMyAsyncSocket*& pSocket)> DropTcpConnection;
    // Sends one text on the socket, waiting at most the pool's bound; empty: the socket's
    // SendString.
    std::function<bool(CMyAsyncSocket& socket, const std::string& text)> SendString;
    // One UDP datagram; empty: the socket class's own.
    std::function<void(const std::string& address, int nPort, const std::string& text)> SendUdpDatagram;

    // "Assign Axia Source to Recording Device": true on OK with the chosen recording device's
    // list position (from 0) and the chosen channel's stream address.
    std::function<bool(int& nDevice, std::string& streamAddress)> AssignAxiaSource;

    // The application's synchronise alias table, read from and rewritten to "syncdir32.dat" by
    // the two functions; none: Sync lines find no alias.
    std::vector<SyncDirAlias>* pSyncAliases = nullptr;
    std::function<void()> LoadSyncAliases;
    std::function<void()> SaveSyncAliases;
    // The user's folder, ending with '/'; the daily Sync logs go into its "temp" folder. None:
    // no Sync log.
    std::function<std::string()> UserFolder;
    // The application's trace log; none: nothing traced.
    std::function<void(const std::string& text)> TraceLog;
};

// Registers the Router (70), ComTalk (25), IpTalk (66), File Transfer (57) and Sync (35, 40)
// lines with the automation command factory; their lines use the services, which must outlive
// them. Null puts the placeholders back.
void RegisterDeviceCommands(const DEVICE_COMMAND_SERVICES* pServices);
