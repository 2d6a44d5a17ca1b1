#pragma once

#include "stationio/CComPort.h"
#include "stationio/CPulseTimer.h"

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CIniCache;
class IChannelOwner;

// Up to four ZIR1616 units of 16 inputs and 16 outputs on serial ports: channels 1 to 64 of the
// channel set. Input reports arrive on each unit's port worker and are posted to the owner;
// outputs go to a unit as one 16-bit word; pulses end on the driver's own 25 ms timer. One lock
// guards the state tables; it is never held while posting or writing to a port. Each unit's
// send lock keeps its output words in the order of the states they were built from.
class CZir1616
{
public:
    static constexpr int kUnits = 4;
    static constexpr int kPoints = 16;
    static constexpr int kChannels = kUnits * kPoints;
    static constexpr size_t kFrameLength = 9;

    CZir1616(bool bUseAlternateOutputs, PulseTimerFactory timers = {});
    ~CZir1616();
    CZir1616(const CZir1616&) = delete;
    CZir1616& operator=(const CZir1616&) = delete;

    void SetDevicePathMap(const CComPort::DevicePathMap& map);
    // Where input changes go instead of being posted: the channel set records each change and
    // posts it itself, so that every report names a change already recorded.
    void SetInputHandler(std::function<void(int nIndex, bool bState)> handler) { m_inputHandler = std::move(handler); }

    // Reads [ZIR] of the settings file, opens and starts the units' ports, and reads their input
    // reports from then on. A unit that does not open leaves the others to open.
    void Open(IChannelOwner* pOwner, uint32_t nInputMessage, uint32_t nOutputMessage, CIniCache& store,
              const std::string& settingsFile);
    // Channel numbers 1 to 64.
    bool IsUnitOpen(int nChannel) const;
    // Whether an open unit holds COM nComNumber.
    bool UsesComPort(int nComNumber) const;
    void SetOutput(int nChannel, bool bState, bool bSendNow);
    void SetOutputWord(int nUnit);
    void PulseOutput(int nChannel, int nLengthMs, bool bState, bool bSendNow);
    // Channel index 0-63; sets the driver's own copy without any message.
    void UpdateInputState(int nIndex, bool bState);
    // The unit's port callback: decodes its input reports.
    void ReadInputs(int nUnit);

    bool GetInputState(int nIndex) const;
    bool GetOutputState(int nIndex) const;
    bool GetAppendCr() const { return m_bAppendCr; }
    CComPort& GetPort(int nUnit) { return *m_ports.at(static_cast<size_t>(nUnit)); }

private:
    struct CHANNEL_STATE
    {
        bool bInput = false;
        bool bOutput = false;
        bool bPulseReturn = false;
        uint64_t nPulseDue = 0;
    };
    bool OnPulseTimer();
    void Post(uint32_t nMessage, int nChannel, bool bState);
    void ReportInput(int nIndex, bool bState);
    // Decodes whole frames of the unit's accumulator into input states, one set per frame.
    std::vector<std::array<bool, kPoints>> DecodeFrames(int nUnit);
    // Records one frame's states and reports each change from the states before it.
    void ApplyFrame(int nUnit, const std::array<bool, kPoints>& states);

    std::array<uint16_t, kPoints> m_inputMasks{};
    std::array<uint16_t, kPoints> m_outputMasks{};
    std::array<std::unique_ptr<CComPort>, kUnits> m_ports;
    std::array<std::string, kUnits> m_accumulators; // each used by its port's worker only
    IChannelOwner* m_pOwner = nullptr;
    uint32_t m_nInputMessage = 0;
    uint32_t m_nOutputMessage = 0;
    bool m_bAppendCr = false;
    std::function<void(int nIndex, bool bState)> m_inputHandler;

    std::array<std::mutex, kUnits> m_sendLocks; // taken before m_lock, never after it
    mutable std::mutex m_lock;
    std::array<CHANNEL_STATE, kChannels> m_channels{};
    uint64_t m_nPulseCounter = 0;
    bool m_bPulseTimerRunning = false;
    std::unique_ptr<IPulseTimer> m_pPulseTimer;
};
