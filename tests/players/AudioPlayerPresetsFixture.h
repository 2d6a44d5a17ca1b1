#pragma once

#include "AudioPlayerFixture.h"

#include "automation/playlist/CPlayRotationEngine.h"
#include "core/RotationList.h"

#include <fmt/printf.h>

#include <filesystem>
#include <functional>

// The audio player's preset buttons over a real settings file, real cuts and rotation lists,
// the program's rotation engine and the null audio device.
class AudioPlayerPresetsFixture : public AudioPlayerFixture
{
protected:
    AudioPlayerPresetsFixture() : engine(rig.cache, 30000)
    {
        engine.m_settings.strDefaultPlayPath = audio;
        engine.Now = [this] { return now; };
        engine.TickMs = [this] { return rig.nTick; };
        engine.m_nOpenRetryWaitMs = 1;
        std::filesystem::create_directories(audio);
    }
    ~AudioPlayerPresetsFixture() override { model.reset(); }

    // The player opened on the settings file as written.
    CQVCartModel& OpenPlayer(const std::string& settings)
    {
        model.reset();
        WriteSettings(settings);
        model = std::make_unique<CQVCartModel>(PresetServices());
        model->Create();
        model->OnInitialUpdate();
        return *model;
    }
    void WriteSettings(const std::string& settings)
    {
        TestFolder::Write(store.m_strDefaultFile, settings);
        store.RemoveAll();
    }
    // The player's services with the preset buttons' own.
    AUDIOPLAYER_SERVICES PresetServices()
    {
        AUDIOPLAYER_SERVICES services = Services();
        services.presets.pRotationEngine = &engine;
        services.presets.strDefaultPlayPath = audio;
        services.presets.RunChooser = [this](CUT_CHOICE_REQUEST& request) {
            requests.push_back(request);
            if (chosen.empty())
                return false;
            const size_t nSlash = chosen.find_last_of('/');
            request.strFolder = chosen.substr(0, nSlash + 1);
            request.strName = chosen.substr(nSlash + 1);
            return true;
        };
        services.nPresetNowPlayingDeck = nInstantReplayDeck;
        services.RunPresetGroupDialog = [this] {
            ++nGroupDialogs;
            if (groupDialog)
                groupDialog();
        };
        return services;
    }
    // One group "Spots" holding the buttons given.
    static std::string Group(const std::vector<std::string>& buttons)
    {
        std::string text = "[10Deck Preset0]\r\nPresetName=Spots\r\n";
        for (size_t i = 0; i < buttons.size(); ++i)
            text += fmt::sprintf("Button%d=%s\r\n", static_cast<int>(i), buttons[i]);
        return text;
    }
    // Cuts A, B and C and a list of them whose marker points at B.
    std::string HitsList()
    {
        for (const char* name : {"A.wav", "B.wav", "C.wav"})
            Cut(name);
        const std::string list = audio + "Hits.rpl";
        TestFolder::Write(list, "[A.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[B.wav]\r\n[C.wav]\r\n");
        return list;
    }
    const tagPresetEntry& Entry(int nIndex) const { return model->m_Presets.Entry(nIndex); }
    // Every button's caption, as drawn after the faces were forgotten.
    std::vector<std::string> Captions()
    {
        model->m_strPresetText = {};
        std::vector<std::string> captions;
        for (const auto& face : model->UpdatePresetButtons())
            captions.push_back(face.strCaption);
        return captions;
    }

    CPlayRotationEngine engine;
    std::string chosen;
    std::vector<CUT_CHOICE_REQUEST> requests;
    int nInstantReplayDeck = 0;
    int nGroupDialogs = 0;
    std::function<void()> groupDialog;
};
