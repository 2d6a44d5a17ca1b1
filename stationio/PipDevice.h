#pragma once

#include "stationio/CComPort.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CIniCache;
class CMyAsyncSocket;

// One PIP slot of the channel set: a 48-channel input/output unit, its kind, its connection and
// the strings of a Custom unit.
struct tagPIP_DEVICE
{
    static constexpr int kChannels = 48;
    static constexpr int kMaxStrings = 32;
    static constexpr size_t kBufferSize = 1000;
    static constexpr size_t kMaxMarker = 80;
    static constexpr size_t kMaxInitString = 160;

    enum Connection
    {
        kNone = 0,
        kSerial = 1,
        kTcp = 2,      // the heartbeat's kPipTcp
        kInternal = 3, // the heartbeat's kPipInternal
        kTestFile = 4,
    };
    enum Kind
    {
        kBroadcastTools,
        kSas,
        kSrc2,
        kCustom,
        kSeaLevel,
    };

    int nFirst = 0; // first channel index: 64 or 112
    std::string strPortValue;
    int nPort = 0;
    int nConnection = kNone;
    std::string strAddress;
    int nTcpPort = 0;
    bool bClient = false;
    std::string strTestFile;
    int nKind = kBroadcastTools;
    std::string strStartMarker;
    std::string strEndMarker;
    std::array<int, kChannels> sasMap{};
    // Custom units.
    std::string strInitString;
    std::string strPingString;
    uint64_t nPingIntervalMs = 10000;
    int nInputs = 0;
    int nOutputs = 0;
    std::array<std::string, kMaxStrings> inputLo, inputHi, outputLo, outputHi;

    // Run-time state.
    std::unique_ptr<CComPort> pPort = std::make_unique<CComPort>();
    CMyAsyncSocket* pSocket = nullptr;
    std::string buffer; // bytes waiting for their end marker; at most kBufferSize
    uint64_t nLastPingTick = 0;
    int nSeaLevelDevice = -1;
    void* hSeaLevel = nullptr;
    int nPeersSeen = 0; // the listener's accepted peers already traced
};

// The names of the kinds as the "Manufacturer" key holds them.
const char* PipKindName(int nKind);
// Any name but the four others is a BroadcastTools unit.
int PipKindFromName(const std::string& name);

// "|[" is a carriage return, "|]" a line feed, "|@" an escape, "|x##" the byte of that value.
std::string TranslatePipString(const std::string& value);

// Reads "PIP%d" (and a Custom unit's "Custom PIP" section, a SAS unit's channel map) of the
// user's settings for PIP n (1 or 2), writing back the normalised kind and every missing key.
void ReadPipSettings(CIniCache& store, int nPip, tagPIP_DEVICE& pip);
void ReadSasChannelMap(CIniCache& store, int nPip, tagPIP_DEVICE& pip);

// Takes the next framed message from the buffer: the bytes from the start marker up to the end
// marker. False when no whole message waits.
bool TakePipMessage(std::string& buffer, const std::string& start, const std::string& end, std::string& message);

// What to do with one decoded input: PIP channel k (0-47), state.
using PipInputSink = std::function<void(int k, bool bState)>;
// Decoders of the byte-stream kinds. The SRC2 decoder is false for a message too short, which
// ends the poll.
void DecodeBroadcastTools(const std::string& message, const PipInputSink& apply);
void DecodeSas(const std::string& message, const std::array<int, tagPIP_DEVICE::kChannels>& map,
               const PipInputSink& apply);
bool DecodeSrc2(const std::string& message, const PipInputSink& apply);
void DecodeCustom(const std::string& message, const tagPIP_DEVICE& pip, const PipInputSink& apply);

// The bytes that set PIP channel k of a byte-stream unit; empty when there are none.
std::string PipOutputCommand(const tagPIP_DEVICE& pip, int k, bool bState);
