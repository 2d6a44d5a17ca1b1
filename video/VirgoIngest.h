#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

// The blocking client of the outside video ingest engine ("vCardEngine"): length-framed UTF-8
// requests, a challenge answered with MD5 over the client key and the challenge, and the
// engine's channel, preset, source and status requests. Every call blocks its thread for at most
// the connection's time-out per send or receive, so callers run it off the user-interface thread.
namespace Virgo
{

// Longest text and largest list the client accepts from the engine: a larger length or count is
// a broken or hostile peer, so the request fails and the connection is closed.
constexpr int32_t kMaxTextBytes = 1024 * 1024;
constexpr int32_t kMaxListCount = 100000;

// One TCP stream socket.
class Socket
{
public:
    Socket();
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

protected:
    int m_fd = -1;
};

// A socket connected on construction; its operations throw the socket error code (an int).
class SocketClient : public Socket
{
public:
    // Connects within the time-out (ms, 0: the system's own); throws the error code on failure.
    SocketClient(const std::string& host, int32_t nPort, int32_t nTimeoutMs = 0);
    ~SocketClient() override = default;

    void SendBytes(const void* pData, size_t count);
    void ReceiveBytes(void* pBuffer, size_t count);
    void SendInt(int32_t nValue);
    int32_t ReceiveInt();
    void SendText(const std::string& text, bool bWithLength);
    std::string ReceiveText();
    bool ReceiveStatus();
    void SetSendTimeout(int32_t nMs);
    void SetReceiveTimeout(int32_t nMs);
    int GetLastSocketError() const { return m_nLastError; }

private:
    [[noreturn]] void Fail(int nErrno);
    int m_nLastError = 0;
};

// A list that hands out its items front first.
template <typename T>
class FifoList
{
public:
    void Push(std::unique_ptr<T> pItem) { m_items.push_back(std::move(pItem)); }
    // The front item (the caller owns it), or null when the list is empty.
    std::unique_ptr<T> Pop()
    {
        if (m_items.empty())
            return nullptr;
        std::unique_ptr<T> pItem = std::move(m_items.front());
        m_items.pop_front();
        return pItem;
    }
    size_t Size() const { return m_items.size(); }

private:
    std::deque<std::unique_ptr<T>> m_items;
};

struct PresetInfo
{
    std::string strProvider;
    std::string strPresetName;
    std::string strCommandLine;
};

// One source record as received: bytes 4.. the zero-ended name, 556 width, 560 height.
struct SourceInfo
{
    static constexpr size_t kSize = 632;
    std::array<uint8_t, kSize> bytes{};
    std::string Name() const;
    int32_t Width() const;
    int32_t Height() const;
};

struct EngineStatus
{
    static constexpr size_t kSize = 288;
    std::array<uint8_t, kSize> bytes{};
};

using TextList = FifoList<std::string>;
using PresetList = FifoList<PresetInfo>;
using SourceList = FifoList<SourceInfo>;

// The text of a socket error code; unknown codes give the generic text.
std::string SocketErrorText(int nCode);

class vBaseCtrl
{
public:
    vBaseCtrl() = default;
    virtual ~vBaseCtrl();
    vBaseCtrl(const vBaseCtrl&) = delete;
    vBaseCtrl& operator=(const vBaseCtrl&) = delete;

    virtual bool Connect(const std::string& host, int32_t nPort, int32_t nTimeoutMs) = 0;

    bool ConnectWithKey(const std::string& host, int32_t nPort, const std::string& key, int32_t nTimeoutMs);
    void Disconnect();
    bool IsConnected() const { return m_pClient != nullptr; }
    bool Ping();
    bool ExecuteCommand(const std::string& request);
    bool ExecuteCommandWithData(const std::string& request, void* pBuffer, size_t count);
    std::unique_ptr<TextList> GetTextList(const std::string& request);
    const std::string& GetLastError() const { return m_strLastError; }

protected:
    // Runs a request's exchange, turning a thrown error into the request's error text; false
    // then. An oversized reply also closes the connection.
    bool Run(const std::string& request, const std::function<void(SocketClient&)>& exchange);

    std::string m_strLastError;
    int32_t m_nTimeoutMs = 0;
    int32_t m_nPort = 0;
    std::string m_strHost;
    std::unique_ptr<SocketClient> m_pClient;
};

class vIngestCtrl : public vBaseCtrl
{
public:
    // The key that proves this client to the engine; it comes from a protected setting.
    explicit vIngestCtrl(std::string key = {}) : m_strKey(std::move(key)) {}
    void SetKey(const std::string& key) { m_strKey = key; }

    bool Connect(const std::string& host, int32_t nPort, int32_t nTimeoutMs) override;
    bool SelectChannel(const std::string& channel);
    std::unique_ptr<TextList> GetChannelList();
    std::unique_ptr<TextList> GetBurningPresetList();
    std::unique_ptr<PresetList> GetEncoderPresetList();
    std::unique_ptr<SourceList> GetSourceList();
    bool GetStatus(EngineStatus& status);

private:
    std::string m_strKey;
};

// The answer to a challenge: 32 lowercase hex digits of MD5(key followed by challenge).
std::string ChallengeAnswer(const std::string& key, const std::string& challenge);

// Reads the client key from its file, which must be a regular file of this user that nobody else
// can read or write; the key is its first line. False with the reason (never the key) otherwise.
bool ReadClientKeyFile(const std::string& path, std::string& key, std::string& error);

} // namespace Virgo

// The engine's programs and how they are started.
struct MAREX_APPS
{
    bool bEnabled = false;          // "Marex Enable" and the recording mode is the ingest engine
    bool bShowWindows = false;      // "Marex Show Windows": the share manager is managed too
    std::string strVCardSpawn;      // "Marex vCard Spawn String"
    std::string strVShareMgrSpawn;  // "Marex vShareMgr Spawn String"
    std::string strVIngestSpawn;    // "Marex vIngest Spawn String"
    int nSettleMs = 3000;           // the wait after a start, for the program to come up
};

// With bOnlyStartMissing, starts each configured engine program that is not running; otherwise
// ends and restarts each. A program is started only from an absolute path to an existing file,
// and only this user's processes of its name are ended; every start, end and refusal is logged.
void RestartMarexApps(const MAREX_APPS& apps, bool bOnlyStartMissing, const std::function<void(const std::string&)>& log);
