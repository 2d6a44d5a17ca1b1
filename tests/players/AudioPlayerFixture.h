#pragma once

#include "audio/PlayTestRig.h"

#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "players/CQVCartModel.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The audio player over a real settings file, a home folder with real WAV cuts and the null
// audio device: one clock moves the device and the player's tick, the channels' messages reach
// the player as its window hands them over, and the station outputs it drives are recorded
// with the tick they came at.
class AudioPlayerFixture : public ::testing::Test
{
protected:
    static constexpr int kRate = 8000;

    struct OUTPUT
    {
        uint64_t nTick = 0;
        int nChannel = 0;
        bool bState = false;
        int nPulseMs = 0; // 0 for a level, else the pulse's length
        bool operator==(const OUTPUT&) const = default;
    };
    struct MESSAGE
    {
        std::string text;
        std::string caption;
    };
    struct CUT
    {
        int nLengthMs = 1000;
        std::string description;
        std::string artist;
        std::string outCue;
        std::string outro; // seconds, as the metadata keeps them
        bool bMetadata = true;
    };

    AudioPlayerFixture()
    {
        home = folder.Path("home/");
        audio = folder.Path("home/audio/");
        store.m_strDefaultFile = folder.Path("user.ini");
    }
    ~AudioPlayerFixture() override { model.reset(); }

    AUDIOPLAYER_SERVICES Services()
    {
        AUDIOPLAYER_SERVICES services;
        services.pStore = &store;
        services.strHomeFolder = home;
        services.channel = rig.Services();
        services.pAudioOwner = &rig.owner;
        services.OutputDeviceCount = [this] { return nDevices; };
        services.OutputDeviceName = [this](int n) {
            return n >= 0 && n < nDevices ? "Card " + std::to_string(n) : std::string("None");
        };
        services.FindOutputDevice = [this](const std::string& name) {
            for (int n = 0; n < nDevices; ++n)
                if (name == "Card " + std::to_string(n))
                    return n;
            return 99;
        };
        services.bNotepadPlayer = bNotepadPlayer;
        services.bAllowSameAudioDevice = bAllowSameAudioDevice;
        services.nNowPlayingDeck = nNowPlayingDeck;
        services.SetOutputState = [this](int nChannel, bool bState) {
            outputs.push_back({rig.nTick, nChannel, bState, 0});
        };
        services.PulseOutput = [this](int nChannel, int nMs, bool bState) {
            outputs.push_back({rig.nTick, nChannel, bState, nMs});
        };
        services.WriteNowPlaying = [this](int nDeck, const std::string& path, const CAudioFileHeader* pHeader) {
            nowPlaying.push_back({std::to_string(nDeck) + " " + path, pHeader ? pHeader->Description : "<none>"});
        };
        services.GetClipboardBlock = [this](std::vector<uint8_t>& block) {
            block = clipboard;
            return !clipboard.empty();
        };
        services.pAutomation = pAutomation;
        services.ChooseFolder = [this](std::string& chosen) {
            chooserStarts.push_back(chosen);
            if (chosenFolder.empty())
                return false;
            chosen = chosenFolder;
            return true;
        };
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back({text, caption});
        };
        services.RunDeviceSheet = [this](bool& bCountDown) {
            ++nDeviceSheets;
            if (!sheetCountDown)
                return false;
            bCountDown = *sheetCountDown;
            return true;
        };
        services.SetupDeckAudioBoards = [this] { ++nDeckBoardSetups; };
        services.Tick = [this] { return rig.nTick; };
        services.Now = [this] { return now; };
        return services;
    }

    // The player built, created and set up, as its window does.
    CQVCartModel& Open()
    {
        model = std::make_unique<CQVCartModel>(Services());
        model->Create();
        model->OnInitialUpdate();
        return *model;
    }

    // A cut of the length, 16-bit mono, with a metadata block unless told otherwise.
    std::string WriteCut(const std::string& path, const CUT& cut)
    {
        std::string metadata;
        if (cut.bMetadata)
        {
            CAudioFileHeader header;
            header.Description = cut.description;
            header.Artist = cut.artist;
            header.OutCue = cut.outCue;
            header.OutroTime = cut.outro;
            metadata = header.GetTaggedText();
        }
        WriteWave(path, 1, kRate, PatternSamples(static_cast<size_t>(cut.nLengthMs) * kRate / 1000), metadata);
        return path;
    }
    std::string Cut(const std::string& name, int nLengthMs = 1000, const std::string& outro = "")
    {
        CUT cut;
        cut.nLengthMs = nLengthMs;
        cut.description = name + " desc";
        cut.outro = outro;
        return WriteCut(audio + name, cut);
    }
    // Rows for the cuts, in order, with the first one selected.
    void ListCuts(const std::vector<std::string>& names, int nLengthMs = 1000)
    {
        for (const std::string& name : names)
        {
            Cut(name + ".wav", nLengthMs);
            WAVE_LIST_ROW row;
            row.columns = {name, name + " desc", "", audio, "", ""};
            model->AppendRow(row);
        }
        model->SelectFirstItem();
    }
    void LoadFromList(int nDeck, const std::string& name)
    {
        for (size_t n = 0; n < model->m_rows.size(); ++n)
            if (model->m_rows[n].columns[0] == name)
                model->SelectItem(static_cast<int>(n));
        model->OnLoadDeck(nDeck);
    }

    // 100 ms of play: the device and the messages in 10 ms steps, then the player's timer.
    void Step()
    {
        rig.Advance(100, [this](unsigned nMessage, int nIdentifier) { model->OnAudioMessage(nMessage, nIdentifier); });
        model->Step(rig.nTick);
    }
    void Steps(int nCount)
    {
        for (int n = 0; n < nCount; ++n)
            Step();
    }
    // Steps until the condition holds; false when it did not within nMaxSteps.
    template <typename Condition>
    bool StepUntil(Condition condition, int nMaxSteps = 200)
    {
        for (int n = 0; n < nMaxSteps; ++n)
        {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }

    std::string Get(const std::string& section, const std::string& key)
    {
        store.FlushFile(store.m_strDefaultFile, true);
        CIniCache fresh;
        return fresh.GetStringFromFile(section, key, "<missing>", store.m_strDefaultFile, false);
    }

    TestFolder folder;
    std::string home;
    std::string audio;
    CIniCache store;
    PlayTestRig rig;
    CTime now = CTime(2026, 3, 4, 14, 5, 6);
    int nDevices = 2;
    bool bNotepadPlayer = true;
    bool bAllowSameAudioDevice = false;
    int nNowPlayingDeck = 0;
    std::vector<OUTPUT> outputs;
    std::vector<MESSAGE> messages;
    std::vector<MESSAGE> nowPlaying;
    std::vector<uint8_t> clipboard;
    std::string chosenFolder;
    std::vector<std::string> chooserStarts;
    // The device sheet's answer: its timer direction on OK, nothing on Cancel.
    std::optional<bool> sheetCountDown;
    int nDeviceSheets = 0;
    int nDeckBoardSetups = 0;
    const AUTOMATION_SERVICES* pAutomation = nullptr;
    std::unique_ptr<CQVCartModel> model;
};
