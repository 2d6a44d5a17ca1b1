#pragma once

#include "audio/CAudioFileHeaderCache.h"
#include "audio/FillWorkers.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlayStateWriter.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/PlayCommandServices.h"
#include "platform/CNullAudioDevices.h"

#include <array>
#include <cstdint>
#include <string>
#include <thread>

// The program around the benches' decks: a tick clock and the time it gives, the null device,
// the one header cache, the one play-state writer, the one record of memory handed back and the
// fill workers that the decks share (as the program's do), the rotation engine and the play
// lines' services, registered for the playlist lines while it lives.
// Decks made on it must go before it does.
class CBenchDeckServices
{
public:
    // The folders end in a slash.
    CBenchDeckServices(const std::string& sysdat, const std::string& home, const std::string& audio)
        : m_strSysdat(sysdat), m_strHome(home)
    {
        m_services.pCommandsToSkip = &m_skip;
        m_services.pStateWriter = &m_stateWriter;
        m_services.Now = [this] { return m_start + static_cast<int64_t>((m_nTick - kFirstTick) / 1000); };
        m_services.TickMs = [this] { return m_nTick; };
        m_services.AppTickMs = [this] { return m_nTick; };
        m_services.SysdatFolder = [this] { return m_strSysdat; };
        m_services.HomeFolder = [this] { return m_strHome; };
        m_rotation.m_settings.strDefaultPlayPath = audio;
        m_rotation.Now = m_services.Now;
        m_rotation.TickMs = m_services.TickMs;
        m_services.pRotationEngine = &m_rotation;
        m_services.playEngine.channel.pDevices = &m_devices;
        m_services.playEngine.channel.pHeaderCache = &m_cache;
        m_services.playEngine.channel.pFreedMemory = &m_freedMemory;
        m_services.playEngine.channel.pHeldOutputs = &m_heldOutputs;
        m_services.playEngine.channel.pFillWorkers = &m_fillWorkers;
        m_services.playEngine.channel.TickMs = m_services.TickMs;
        m_services.playEngine.channel.ReadCounter = [this] { return static_cast<int64_t>(m_nTick); };
        m_services.playEngine.channel.nCounterFrequency = 1000;
        m_services.playEngine.pSettings = &m_engineSettings;
        m_services.playEngine.pRotations = &m_rotation;
        m_services.playEngine.pReadyAhead = &m_readyAhead;
        m_engineSettings.bAllowSameAudioDevice = true;
        m_play.pSettings = &m_playSettings;
        m_play.pHeaderCache = &m_cache;
        SetPlaylistCommandServices(&m_services);
        RegisterPlayCommands(&m_play);
    }
    ~CBenchDeckServices()
    {
        RegisterPlayCommands(nullptr);
        SetPlaylistCommandServices(nullptr);
    }
    CBenchDeckServices(const CBenchDeckServices&) = delete;
    CBenchDeckServices& operator=(const CBenchDeckServices&) = delete;

    // Moves the clocks and plays that much on the device.
    void Step(int ms)
    {
        m_nTick += static_cast<uint64_t>(ms);
        m_devices.AdvanceClock(ms);
    }

    static constexpr uint64_t kFirstTick = 1000000;
    uint64_t m_nTick = kFirstTick;
    // As many as the program makes on this machine.
    FILL_WORKERS m_fillWorkers{FILL_WORKERS::ThreadsFor(std::thread::hardware_concurrency())};
    CNullAudioDevices m_devices;
    CAudioFileHeaderCache m_cache;
    FREED_MEMORY_HAND_BACK m_freedMemory;
    HELD_OUTPUTS m_heldOutputs;
    READY_AHEAD_SHARE m_readyAhead;
    CPlayStateWriter m_stateWriter;
    AUTOMATION_SERVICES m_services;

private:
    const std::string m_strSysdat;
    const std::string m_strHome;
    const CTime m_start{2025, 3, 10, 9, 0, 0};
    std::array<bool, kPlaylistCommandTypeCount> m_skip{};
    CPlayRotationEngine m_rotation{m_cache, 0};
    PLAY_ENGINE_SETTINGS m_engineSettings;
    PLAY_COMMAND_SETTINGS m_playSettings;
    PLAY_COMMAND_SERVICES m_play;
};
