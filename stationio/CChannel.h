#pragma once

#include "platform/CTime.h"
#include "stationio/CComPort.h"
#include "stationio/CPulseTimer.h"
#include "stationio/CZir1616.h"
#include "stationio/PipDevice.h"
#include "stationio/SeaLevelLibrary.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CIniCache;
class IChannelOwner;

// One channel's input state and when it last went each way.
struct tagCHANNEL_RECORD
{
    uint8_t bState = 0; // 0 Lo, 1 Hi
    CTime timeWentHi;
    uint64_t n64TickWentHi = 0;
    CTime timeWentLo;
    uint64_t n64TickWentLo = 0;
};

// What the channel set takes from the application's start-up settings.
struct CHANNEL_SETTINGS
{
    std::string strUserIni;                 // the user's settings file, for the ZIR1616 keys
    int64_t nStretchChannelSensingMs = 2000;
    bool bUseAlternate1616Outputs = false;
    std::string strLogsPath;                // ends with a separator
    bool bChannelLogEnable = false;
    bool bChannelLogInTechLog = true;
    uint64_t nChannelLogMaxFileSize = 1000000;
    std::string strSeaLevelLibrary = CSeaLevelLibrary::kDefaultName;
    CComPort::DevicePathMap devicePath;     // where each COM number leads
};

// The station's general-purpose input and output channels under one numbering: channels 1-64
// on the ZIR1616 units, 65-160 on the two PIP units, and constant Lo (index 253), Hi (254) and
// none (255). Records every input change, logs it and reports it to its owner; latches and
// pulses outputs. One lock guards the records, the input map, the output states and the pulse
// tables; it is never held while posting, writing to a unit or asking the owner. Each PIP unit's
// send lock keeps an output's state and what is sent for it in the same order.
class CChannel
{
public:
    static constexpr int kChannels = 256;
    static constexpr int kPipCount = 2;
    static constexpr int kLoIndex = 253;
    static constexpr int kHiIndex = 254;
    static constexpr int kNoneIndex = 255;
    static constexpr const char* kNoAlias = "No Alias Configured";
    static constexpr const char* kUnavailableQuestion =
        "The channel that you have selected\nis not available on this system.\n\nAre you sure you want to select "
        "this channel anyway?";

    // Reads the settings and builds the tables and lists; every input Lo but index 254.
    CChannel(CIniCache& store, CHANNEL_SETTINGS settings, IChannelOwner& owner, PulseTimerFactory timers = {});
    ~CChannel();
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    // Opens the ZIR1616 units, then PIP 1 and PIP 2.
    void Start();

    // Inputs (CChannel.cpp). Indexes 0-255, numbers 1-256.
    void SetInputState(int nIndex, bool bState, bool bNotify);
    bool GetInputState(int nNumber) const;
    tagCHANNEL_RECORD GetChannelRecord(int nIndex) const;
    int GetMappedChannel(int nIndex) const;
    void ForceInputChannel(int nIndex, int nSourceIndex);
    bool DetectTransition(int nNumber, bool bWantHi, bool bUseStretch);

    // Outputs.
    void SetOutputState(int nNumber, bool bState);
    void PulseOutput(int nNumber, int nLengthMs, bool bState);
    bool GetOutputState(int nIndex) const;
    bool IsChannelAvailable(int nNumber) const;
    bool ConfirmChannelAvailable(int nNumber);

    // The channel log (CChannelLog.cpp).
    void WriteLog(const std::string& text);

    // Names and lists (CChannelNames.cpp).
    const std::string& GetRealName(int nIndex) const;
    const std::string& GetInputAlias(int nIndex) const;
    const std::string& GetOutputEntry(int nIndex) const;
    const std::string& GetOutputAlias(int nIndex) const;
    std::string FindInputByName(const std::string& name) const;
    int GetInputNumber(const std::string& name) const;
    int FindOutputByName(const std::string& name) const;
    int GetListCount(bool bIncludeNone, bool bIncludeLoHi, bool bAllInputs) const;
    int ListIndexToChannel(int nPosition, bool bIncludeNone, bool bIncludeLoHi, bool bAllInputs) const;
    int ChannelToListIndex(int nIndex, bool bIncludeNone, bool bIncludeLoHi, bool bAllInputs) const;
    std::string GetInputDisplayName(int nPosition, bool bIncludeNone, bool bIncludeLoHi, bool bAllInputs) const;
    std::string GetOutputDisplayName(int nPosition) const;
    int GetOutputListIndex(int nIndex) const;
    // The output index at a position of the output list; none (255) beyond it.
    int GetOutputListChannel(int nPosition) const;
    int GetOutputListCount() const { return static_cast<int>(m_outputs.entries.size()); }

    // PIP units (CChannelPip.cpp).
    void OpenPip(int nPip);
    void Poll(int nPip);
    void CheckPipSockets();
    bool WriteToPipPort(int nPort, const std::string& text);
    // Whether an open ZIR unit or serial PIP holds the port (COM number or legacy address).
    bool UsesComPort(int nPort) const;
    const tagPIP_DEVICE& GetPip(int nPip) const { return m_pips.at(static_cast<size_t>(nPip)); }
    // The main frame's share of a TCP unit: whether its socket holds a received block, and
    // taking in what its connection has.
    bool PipSocketHasData(int nPip) const;
    bool ReadPipSocket(int nPip);

    CZir1616& GetZir() { return m_zir; }

private:
    struct LIST_ENTRY
    {
        std::string strName;
        std::string strAlias;
        int nChannel = kNoneIndex;
    };
    struct CHANNEL_LIST
    {
        std::vector<LIST_ENTRY> entries;
        std::array<int, kChannels> reverse{}; // 0 for a channel not in the list
        void Add(const std::string& name, const std::string& alias, int nChannel);
    };

    void BuildNames(int nIndex);
    void BuildLists();
    bool IsZirUnitConfigured(int nUnit) const;
    const CHANNEL_LIST& InputList(bool bAllInputs) const { return bAllInputs ? m_allInputs : m_configuredInputs; }
    // A list position as shown (without none and/or Lo/Hi) as the position in the list.
    static int ListPosition(int nPosition, bool bIncludeNone, bool bIncludeLoHi);
    bool OnPulseTimer();
    uint64_t Tick() const;
    void Trace(const std::string& line) const;

    // PIP helpers (CChannelPip.cpp).
    void ConnectPipSocket(int nPip);
    void SendPipOutput(int nPip, int k, bool bState);
    void ApplyPipInput(int nPip, int k, bool bState);
    bool TakeSerialMessage(tagPIP_DEVICE& pip, std::string& message);
    bool TakeSocketMessage(tagPIP_DEVICE& pip, std::string& message);
    void PollSeaLevel(int nPip);
    void OpenSeaLevel(tagPIP_DEVICE& pip);
    void TracePeer(int nPip);

    CIniCache& m_store;
    CHANNEL_SETTINGS m_settings;
    IChannelOwner& m_owner;
    CZir1616 m_zir;
    std::array<tagPIP_DEVICE, kPipCount> m_pips;
    CSeaLevelLibrary m_seaLevel;
    std::array<uint8_t, 8> m_lastSeaLevelReading{};
    bool m_bSeaLevelRead = false;

    // Built at construction, read-only afterwards.
    std::array<std::string, kChannels> m_names;
    std::array<std::string, kChannels> m_inputAliases;
    std::array<std::string, kChannels> m_outputNames;
    std::array<std::string, kChannels> m_outputAliases;
    CHANNEL_LIST m_allInputs;
    CHANNEL_LIST m_configuredInputs;
    CHANNEL_LIST m_outputs;

    std::array<std::mutex, kPipCount> m_pipSendLocks; // taken before m_lock, never after it
    mutable std::mutex m_lock;
    std::array<tagCHANNEL_RECORD, kChannels> m_records{};
    std::array<int, kChannels> m_inputMap{};
    std::array<uint8_t, kChannels> m_outputStates{};
    std::array<uint8_t, kChannels> m_pulseReturnStates{};
    std::array<uint64_t, kChannels> m_pulseDue{};
    uint64_t m_nPulseCounter = 0;
    bool m_bPulseTimerRunning = false;
    std::unique_ptr<IPulseTimer> m_pPulseTimer;
};
