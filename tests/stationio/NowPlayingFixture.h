/*
 * Gives now-playing tests a temporary folder, a settings store over it and a CNowPlayingWriter
 * whose outward calls land in members. A test puts its settings into the store, calls MakeWriter()
 * and then looks at encoderLines, urls or the files under Path(). The fixture is itself the source
 * of the confirmation log settings, read from the same store. The writer's callbacks refer to the
 * fixture, so the writer must not outlive it.
 */
#pragma once

#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "stationio/CNowPlayingWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A temporary folder with a user settings file, a deck's settings read from it and a writer
// whose encoder sends and web requests are recorded.
class NowPlayingFixture : public ::testing::Test, public IConfirmationLogSettings
{
protected:
    void SetUp() override
    {
        // Process id and test name keep tests in parallel processes apart; the removal below
        // clears what a run with the same id may have left behind.
        folder = std::filesystem::temp_directory_path() /
                 ("nowplaying-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        store.RemoveAll();
        encoderLines.clear();
        urls.clear();
        bNonAutomation = false;
        // PutString names no file, so the default has to be set before the first value is written.
        store.m_strDefaultFile = Path("user.ini");
        store.PutString("RDS", "Master Enable", "Yes");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // An empty name yields the folder with a closing separator, which can serve as a prefix for
    // file names.
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // Binary, so that CR and LF are seen as stored; a missing file reads as empty text.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool GetConfirmationLogSettings(int32_t nDeck, CONFIRMATION_LOG_SETTINGS& settings) override
    {
        // The settings are filled in whatever the deck number; the result tells whether it lies in
        // 1 to 50.
        settings = ReadConfirmationLogSettings(store, nDeck);
        return nDeck >= 1 && nDeck <= 50;
    }

    CNowPlayingWriter MakeWriter()
    {
        NOW_PLAYING_SERVICES services;
        services.GetDeckSettings = [this](int32_t nDeck, NOW_PLAYING_DECK_SETTINGS& deck) {
            deck = ReadNowPlayingDeckSettings(store, nDeck, Path(""), "tester");
            return true;
        };
        services.pConfirmSettings = this;
        services.ConfirmationLogPath = [this](int32_t nDeck, const CONFIRMATION_LOG_SETTINGS&, const std::string&, const CTime&) {
            return Path("confirm" + std::to_string(nDeck) + ".log");
        };
        services.pConfirmLock = &confirmLock;
        // Copied at this point, so a test has to set bNonAutomation before it calls MakeWriter().
        services.bNonAutomationConfirmLog = bNonAutomation;
        services.SendEncoderLines = [this](const NOW_PLAYING_DECK_SETTINGS&, const std::vector<std::string>& lines) {
            for (const std::string& line : lines)
                encoderLines.push_back(line);
        };
        services.StartUrlRequest = [this](const std::string& url) { urls.push_back(url); };
        services.identity = {"KTST", "tester", 7, 3};
        return CNowPlayingWriter(std::move(services));
    }

    static std::unique_ptr<CAudioFileHeader> MakeHeader(const std::string& title, const std::string& artist,
                                                        const std::string& category, int seconds)
    {
        auto header = std::make_unique<CAudioFileHeader>();
        header->Description = title;
        header->Artist = artist;
        header->Category = category;
        header->LengthSeconds = seconds;
        header->LengthInMS = seconds * 1000LL;
        return header;
    }

public:
    std::filesystem::path folder;
    CIniCache store;
    std::mutex confirmLock;
    bool bNonAutomation = false;
    std::vector<std::string> encoderLines;
    std::vector<std::string> urls;
};
