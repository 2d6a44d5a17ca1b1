#pragma once

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandDlg.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/MessageCommandServices.h"
#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A message line whose deck log the test reads.
template <typename Line>
class LoggedMessageLine : public Line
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

// The Email, Packager and Web Publish lines on a deck of their own, with a home folder, the
// user's settings, a clock the test sets and editors the test answers.
class MessageCommandFixture : public ::testing::Test
{
protected:
    MessageCommandFixture()
    {
        home = folder.Path("home/");
        ini.m_strDefaultFile = folder.Path("user.ini");
        services.pSettings = &ini;
        services.HomeFolder = [this] { return home; };
        services.Now = [this] { return now; };
        services.RunEditor = [this](CCommandDlg& dialog) { return editor && editor(dialog); };
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        message.pMailRoute = &route;
        SetPlaylistCommandServices(&services);
        RegisterMessageCommands(&message);
        playlist = std::make_unique<CPlaylist>(services);
    }
    ~MessageCommandFixture() override
    {
        playlist.reset();
        RegisterMessageCommands(nullptr);
        SetPlaylistCommandServices(nullptr);
    }

    // A line of the class at line n of the deck, made with the test's services.
    template <typename Line>
    LoggedMessageLine<Line>& PutLine(int nLine)
    {
        auto pLine = std::make_unique<LoggedMessageLine<Line>>(&message);
        LoggedMessageLine<Line>& line = *pLine;
        pLine->SetServices(&services);
        playlist->ReplaceLine(nLine, std::move(pLine));
        return line;
    }

    TestFolder folder;
    std::string home;
    CIniCache ini;
    CTime now{2024, 3, 5, 14, 7, 9};
    int32_t route = kMailRouteEngine;
    AUTOMATION_SERVICES services;
    MESSAGE_COMMAND_SERVICES message;
    std::function<bool(CCommandDlg& dialog)> editor;
    std::vector<std::string> messages;
    std::unique_ptr<CPlaylist> playlist;
};
