#pragma once

#include "audio/CAudioFileHeaderCache.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/RotationTestSupport.h"
#include "core/settings/CIniCache.h"
#include "core/RotationList.h"
#include "players/C10DeckModel.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A user's settings file, an audio folder with real cuts and rotation lists, the program's
// rotation engine and metadata cache, and a list of output devices; messages are recorded.
class TenDeckFixture : public ::testing::Test
{
protected:
    struct MESSAGE
    {
        std::string text;
        std::string caption;
        MessageIcon icon;
    };

    TenDeckFixture() : engine(cache, 30000)
    {
        dir = folder.Path("audio/");
        ini = folder.Path("user.ini");
        engine.m_settings.strDefaultPlayPath = dir;
        engine.Now = [this] { return now; };
        engine.TickMs = [this] { return tick; };
        engine.m_nOpenRetryWaitMs = 1;
        for (int i = 0; i < 100; ++i)
            devices.push_back("Card " + std::to_string(i));
    }

    TENDECK_SERVICES Services()
    {
        TENDECK_SERVICES services;
        services.pStore = &store;
        services.strUserSettingsPath = ini;
        services.strDefaultPlayPath = dir;
        services.bObeyStartAndStopDates = bObeyDates;
        services.pRotationEngine = &engine;
        services.pHeaderCache = &cache;
        services.OutputDeviceName = [this](int n) {
            return n >= 0 && n < static_cast<int>(devices.size()) ? devices[static_cast<size_t>(n)] : "None";
        };
        // As the program's look-up: 99 (no device) for a name no card has.
        services.FindOutputDevice = [this](const std::string& name) {
            for (size_t i = 0; i < devices.size(); ++i)
                if (devices[i] == name)
                    return static_cast<int>(i);
            return 99;
        };
        services.RunChooser = [this](CUT_CHOICE_REQUEST& request) {
            chooserRequests.push_back(request);
            if (chosen.empty())
                return false;
            const size_t nSlash = chosen.find_last_of('/');
            request.strFolder = chosen.substr(0, nSlash + 1);
            request.strName = chosen.substr(nSlash + 1);
            return true;
        };
        services.ShowMessage = [this](const std::string& text, const std::string& caption, MessageIcon icon) {
            messages.push_back({text, caption, icon});
        };
        services.Tick = [this] { return tick; };
        services.Now = [this] { return now; };
        services.Log = [this](const std::string& line) { logLines.push_back(line); };
        services.StopDeckEngine = [this] { ++engineStops; };
        services.LoadPresets = [this] { ++presetLoads; };
        services.ChooseImportList = [this] { ++importChoices; };
        services.RunPresetGroupDialog = [this] { ++groupDialogs; };
        services.CaptureMouse = [this](bool bCapture) { mouseCaptures.push_back(bCapture); };
        return services;
    }

    // A screen opened on the settings file as it stands, as the window's construction and creation do.
    std::unique_ptr<C10DeckModel> Open()
    {
        store.RemoveAll();
        auto model = std::make_unique<C10DeckModel>(Services());
        model->Construct();
        model->Create();
        return model;
    }
    void Flush() { store.FlushFile(ini, true); }

    // The decks' boxes as the screen lays them out: a deck box and, right of it, a number box,
    // 40 pixels a row.
    static void LayOut(C10DeckModel& model)
    {
        for (int i = 0; i < kTenDeckCount; ++i)
        {
            model.m_aDecks[static_cast<size_t>(i)].rcDeck = RECT{0, i * 40, 300, i * 40 + 38};
            model.m_aDecks[static_cast<size_t>(i)].rcNumber = RECT{300, i * 40, 340, i * 40 + 38};
        }
    }
    // Drops the dragged deck onto the middle of deck nDeck's box.
    static void DropOn(C10DeckModel& model, int nDeck)
    {
        LayOut(model);
        model.DropDeck(150, nDeck * 40 + 19);
    }

    void Put(const std::string& section, const std::string& key, const std::string& value)
    {
        store.RemoveAll();
        store.PutStringFromFile(section, key, value, ini);
        store.FlushFile(ini, true);
        store.RemoveAll();
    }
    std::string Get(const std::string& section, const std::string& key)
    {
        store.FlushFile(ini, true);
        return store.GetStringFromFile(section, key, "<missing>", ini, false);
    }

    void Cut(const std::string& name, const TEST_CUT& cut = {}) { WriteTestCut(dir + name, cut); }
    void List(const std::string& name, const std::string& text) { TestFolder::Write(dir + name, text); }
    // A list of cuts A, B, C whose marker points at B.
    std::string HitsList()
    {
        for (const char* name : {"A.wav", "B.wav", "C.wav"})
            Cut(name);
        List("Hits.rpl", "[A.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[B.wav]\r\n[C.wav]\r\n");
        return dir + "Hits.rpl";
    }

    TestFolder folder;
    std::string dir;
    std::string ini;
    CIniCache store;
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine;
    CTime now{CTime(2025, 3, 10, 9, 0, 0)};
    uint64_t tick = 1000000;
    bool bObeyDates = false;
    std::vector<std::string> devices;
    std::string chosen; // the chooser's answer; empty cancels
    std::vector<CUT_CHOICE_REQUEST> chooserRequests;
    std::vector<MESSAGE> messages;
    std::vector<std::string> logLines;
    int engineStops = 0;
    int presetLoads = 0;
    int importChoices = 0;
    int groupDialogs = 0;
    std::vector<bool> mouseCaptures;
};
