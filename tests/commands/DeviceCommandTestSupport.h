#pragma once

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CComTalkPort.h"
#include "commands/DeviceCommandServices.h"
#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A device line whose deck log the test reads.
template <typename Line>
class Logged : public Line
{
public:
    using Line::Line;
    void LogEvent(int, const std::string& text, int) override { log.push_back(text); }
    bool LogHas(const std::string& part) const
    {
        for (const std::string& text : log)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> log;
};

// The device lines' services with a clock the test moves (the ComTalk writer's waits move it
// too), registered with the command factory for the test's run; playlists of their own.
class DeviceCommandFixture : public ::testing::Test
{
protected:
    DeviceCommandFixture()
    {
        ini.m_strDefaultFile = folder.Path("user.ini");
        services.pSettings = &ini;
        services.Now = [] { return CTime(2024, 3, 5, 10, 0, 0); };
        services.AppTickMs = [this] { return tick.load(); };
        services.TickMs = [this] { return tick.load(); };
        device.pComTalkPort = &comTalkPort;
        device.AppTick = [this] { return tick.load(); };
        device.WaitMs = [this](int nMs) { tick += static_cast<uint64_t>(nMs); };
        SetPlaylistCommandServices(&services);
        RegisterDeviceCommands(&device);
    }
    ~DeviceCommandFixture() override
    {
        RegisterDeviceCommands(nullptr);
        SetPlaylistCommandServices(nullptr);
    }
    std::unique_ptr<CPlaylist> MakePlaylist() { return std::make_unique<CPlaylist>(services); }

    TestFolder folder;
    CIniCache ini;
    AUTOMATION_SERVICES services;
    DEVICE_COMMAND_SERVICES device;
    CComTalkPort comTalkPort;
    std::atomic<uint64_t> tick{5000000};
};
