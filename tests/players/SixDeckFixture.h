#pragma once

#include "audio/PlayTestRig.h"

#include "audio/CAudioFileHeader.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/settings/CIniCache.h"
#include "players/LiveAssistDecks.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The six-deck player over a real settings file, real WAV cuts and rotation lists in an audio
// folder, a real rotation engine and the null audio device. The rig's one clock moves the
// device; the channels' messages reach the player as its window hands them over. The file
// chooser answers with the folder and file set, and the messages shown are kept.
class SixDeckFixture : public ::testing::Test
{
protected:
    static constexpr int kRate = 8000;

    struct MESSAGE
    {
        std::string text;
        std::string caption;
        bool bErrorIcon = false;
    };

    SixDeckFixture() : engine(rig.cache, 30000)
    {
        audio = folder.Path("audio/");
        store.m_strDefaultFile = folder.Path("user.ini");
        engine.m_settings.strDefaultPlayPath = audio;
        engine.Now = [this] { return now; };
        engine.TickMs = [this] { return rig.nTick; };
        engine.m_nOpenRetryWaitMs = 1;
    }
    ~SixDeckFixture() override { decks.reset(); }

    LIVEASSIST_DECK_SERVICES Services()
    {
        LIVEASSIST_DECK_SERVICES services;
        services.pStore = &store;
        services.channel = rig.Services();
        services.pAudioOwner = &rig.owner;
        services.strDefaultPlayPath = audio;
        services.pRotationEngine = &engine;
        services.ChooseFile = [this](LIVEASSIST_DECK_FILE_CHOICE& choice) {
            choices.push_back(choice);
            if (chosenFile.empty())
                return false;
            choice.strFolder = audio;
            choice.strFile = chosenFile;
            return true;
        };
        services.ShowMessage = [this](const std::string& text, const std::string& caption, bool bErrorIcon) {
            messages.push_back({text, caption, bErrorIcon});
        };
        services.ShowHelpTopic = [this](const std::string& topic) { helpTopics.push_back(topic); };
        services.RunDeviceDialog = [this](std::array<int, 6>& devices) {
            dialogDevices.push_back(devices);
            if (!dialogAnswer)
                return false;
            devices = *dialogAnswer;
            return true;
        };
        services.Now = [this] { return now; };
        return services;
    }

    // The null device has one card, number 0: unless told otherwise every deck plays on it.
    CLiveAssistDecks& Open(bool bOnNullCard = true)
    {
        for (int n = 1; n <= 6 && bOnNullCard; ++n)
            store.PutInt(CLiveAssistDecks::kDeviceSection, "Deck" + std::to_string(n), 0);
        decks = std::make_unique<CLiveAssistDecks>(Services());
        decks->OnInitialUpdate();
        return *decks;
    }

    // A 16-bit mono cut of the length; with a description, a tagged metadata block holds it.
    std::string Cut(const std::string& name, int nLengthMs = 3000, const std::string& description = "")
    {
        std::string metadata;
        if (!description.empty())
        {
            CAudioFileHeader header;
            header.Description = description;
            metadata = header.GetTaggedText();
        }
        WriteWave(audio + name, 1, kRate, PatternSamples(static_cast<size_t>(nLengthMs) * kRate / 1000), metadata);
        return audio + name;
    }

    // Loads the file into the deck through the chooser, as Load Deck n does.
    void Load(int nDeck, const std::string& name)
    {
        chosenFile = name;
        decks->OnCommand(SixDeckIds::kLoad + nDeck);
        chosenFile.clear();
    }

    void Advance(int ms)
    {
        rig.Advance(ms, [this](unsigned nMessage, int nIdentifier) { decks->OnAudioMessage(nMessage, nIdentifier); });
    }

    TestFolder folder;
    std::string audio;
    CIniCache store;
    PlayTestRig rig;
    CPlayRotationEngine engine;
    CTime now{2024, 6, 3, 12, 0, 0};
    std::string chosenFile; // empty: the chooser is cancelled
    std::vector<LIVEASSIST_DECK_FILE_CHOICE> choices;
    std::vector<MESSAGE> messages;
    std::vector<std::string> helpTopics;
    std::optional<std::array<int, 6>> dialogAnswer; // none: the dialog is cancelled
    std::vector<std::array<int, 6>> dialogDevices;
    std::unique_ptr<CLiveAssistDecks> decks;
};
