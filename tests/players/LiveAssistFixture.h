#pragma once

#include "audio/PlayTestRig.h"
#include "automation/DeckTestSupport.h"
#include "automation/RotationTestSupport.h"

#include "audio/CAudioFileHeader.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/deck/BulkEditLines.h"
#include "commands/CCommandPlayWave.h"
#include "commands/PlayCommandServices.h"
#include "core/settings/CIniCache.h"
#include "players/CMallowby2Model.h"

#include <fmt/printf.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

// A playlist line of any type that keeps a file: its stored name, the file it resolves to with
// its header, and its times. Play lines of the console's display without the play engine run.
class FakeConsoleLine : public CPlaylistCommand, public IFileNameLine
{
public:
    explicit FakeConsoleLine(int nType, std::string stored = "") : strStored(std::move(stored)), m_nType(nType) {}

    int Process(int) override { return 1; }
    int Edit(int*) override { return 0; }
    // The type is whatever the test passed in, so one class can pose as a play line, a Label or a
    // Stop.
    int GetType() const override { return m_nType; }
    void GetName(std::string& text) const override { text = strName; }
    void GetParameters(std::string& text, int) override { text = strParameters; }
    void GetDescription(std::string& text, int) override { text = strDescription; }
    void GetStatusText(int, std::string& text) override { text = strStatus; }
    std::string GetFileName() const override { return strStored; }
    int64_t GetLengthMs(int) override { return n64LengthMs; }
    int64_t GetEndTime(int) override { return n64EndMs; }
    int GetTimeRemainingMS() override { return nRemainingMs; }
    std::shared_ptr<CAudioFileHeader> GetAudioInfo(int) override { return pHeader; }
    // Both outputs are optional. The name is given even when there is no header and the result is
    // 0, so a line can resolve to a file and still be reported as missing.
    int LookForFileHeader(std::shared_ptr<CAudioFileHeader>* pOut, std::string* pName, int, bool, bool, bool) override
    {
        if (pOut)
            *pOut = pHeader;
        if (pName)
            *pName = strResolved;
        return pHeader ? 1 : 0;
    }

    std::string strStored;
    std::string strResolved;
    std::string strName = "Line";
    std::string strParameters;
    std::string strDescription;
    std::string strStatus;
    // Null means that the file has no header.
    std::shared_ptr<CAudioFileHeader> pHeader;
    int64_t n64LengthMs = 0;
    int64_t n64EndMs = 0;
    int nRemainingMs = 0;

private:
    int m_nType;
};

// A Play Wave line whose file gives a set header; what it plays is up to the test, on the deck's
// own play engine under the line's play id.
class FakePlayWaveLine : public CCommandPlayWave
{
public:
    // NoServices is static, so it can be called here before any part of the object exists.
    FakePlayWaveLine() : CCommandPlayWave(NoServices()) {}

    std::shared_ptr<CAudioFileHeader> GetAudioInfo(int) override { return pHeader; }
    // The name handed out is the line's own stored one, so for this line the stored and the
    // resolved file are the same.
    int LookForFileHeader(std::shared_ptr<CAudioFileHeader>* pOut, std::string* pName, int, bool, bool, bool) override
    {
        if (pOut)
            *pOut = pHeader;
        if (pName)
            *pName = m_strFileName;
        return pHeader ? 1 : 0;
    }
    void GetStatusText(int, std::string& text) override { text.clear(); }
    // Time left and length are fixed at 0, so a countdown shown for this line has to come from the
    // play engine.
    int GetTimeRemainingMS() override { return 0; }
    int64_t GetLengthMs(int) override { return 0; }

    std::shared_ptr<CAudioFileHeader> pHeader;

private:
    static const PLAY_COMMAND_SERVICES& NoServices()
    {
        // One shared default object that outlives the lines built on it.
        static const PLAY_COMMAND_SERVICES services;
        return services;
    }
};

// What the console wrote to its form, as the form keeps it.
class RecordingForm : public IMallowby2Form
{
public:
    void SetText(int nId, const std::string& text) override
    {
        // The value is stored before Wrote runs, so an onWrite callback already finds it on the
        // form.
        texts[nId] = text;
        Wrote(nId);
    }
    void SetBkColor(int nId, COLORREF cr) override
    {
        colors[nId] = cr;
        Wrote(nId);
    }
    // Recorded but not counted, like the enabled, checked, level, scroll and title setters. A test
    // that looks at writes sees texts, background colours and tints only.
    void SetTextColor(int nId, COLORREF cr) override { textColors[nId] = cr; }
    void SetTint(int nId, COLORREF cr, int) override
    {
        tints[nId] = cr;
        Wrote(nId);
    }
    void SetEnabled(int nId, bool bEnabled) override { enabled[nId] = bEnabled; }
    void SetChecked(int nId, bool bChecked) override { checked[nId] = bChecked; }
    void SetLevel(int nId, int nLevel) override { levels[nId] = nLevel; }
    void SetScrollPos(int nPos) override { nScrollPos = nPos; }
    void SetTitle(const std::string& text) override { title = text; }

    void Wrote(int nId)
    {
        // The count goes up before the callback, which may step the console again from inside this
        // call.
        ++writes[nId];
        if (onWrite)
            onWrite();
    }

    std::map<int, std::string> texts;
    std::map<int, COLORREF> colors;
    std::map<int, COLORREF> textColors;
    std::map<int, COLORREF> tints;
    std::map<int, bool> enabled;
    std::map<int, bool> checked;
    std::map<int, int> levels;
    std::map<int, int> writes;
    // Still -1 as long as no position was set, since 0 is a real position.
    int nScrollPos = -1;
    std::string title;
    std::function<void()> onWrite;
};

// The console over real automation decks (deck 0 of the deck fixture, more on request) with a
// user's settings file, a presets table, real cuts and the null audio device.
class LiveAssistFixture : public DeckFixture
{
protected:
    struct PRESET_GROUP
    {
        std::string strName;
        std::array<LIVEASSIST_PRESET_BUTTON, 25> buttons;
    };

    LiveAssistFixture()
    {
        audio = folder.Path("audio/");
        std::filesystem::create_directories(audio);
        // Far above the 2000 ms overrun that the preset test measures on the console.
        engineSettings.nMaxAudioNegativeTimerMS = 60000;
        services.playEngine.channel = rig.Services();
        services.playEngine.pSettings = &engineSettings;
        // The index in this list is the device number, so "Card 2" is device 2.
        for (int i = 0; i < 6; ++i)
            deviceNames.push_back("Card " + std::to_string(i));
        // One clipboard for the deck and the console, under the playlist-line format.
        hooks.SetClipboardBlock = [this](const std::vector<uint8_t>& block) { clipboard = block; };
        hooks.GetClipboardBlock = [this](std::vector<uint8_t>& block) {
            block = clipboard;
            return !clipboard.empty();
        };
        services.AskYesNoCancel = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return nInsertAnswer;
        };
        playServices.pSettings = &playSettings;
        // Hands out a pointer to a member of this fixture; the destructor takes it back.
        RegisterPlayCommands(&playServices);
    }
    ~LiveAssistFixture() override
    {
        // The console goes first, as it works on the decks and calls back into the fixture. Left
        // to the compiler, members declared after it, such as playServices and the clipboard,
        // would already be gone when it is destroyed.
        console.reset();
        otherDecks.clear();
        // Withdraws the pointer to playServices before that member is destroyed.
        RegisterPlayCommands(nullptr);
    }

    LIVEASSIST_SERVICES ConsoleServices()
    {
        LIVEASSIST_SERVICES s;
        s.pStore = &ini;
        s.strHomeFolder = folder.Path("home/");
        s.strUserName = "ALICE";
        // Plain values such as this path, the shot clock settings, the rotation engine and the
        // replay deck are fixed once the model is built. The lambdas read the fixture at each
        // call, so what they return can still change during a test.
        s.strDefaultPlayPath = defaultPlayPath;
        s.SetPresetFile = [this](const std::string&, const std::string& path) { presetFile = path; };
        s.PresetFile = [this] { return presetFile; };
        s.playEngine.channel = rig.Services();
        s.playEngine.pSettings = &engineSettings;
        s.pAudioOwner = &rig.owner;
        s.pHeaderCache = &rig.cache;
        s.OutputDeviceName = [this](int n) {
            // A number outside the list, 99 included, gives "None".
            return n >= 0 && n < static_cast<int>(deviceNames.size()) ? deviceNames[static_cast<size_t>(n)] : "None";
        };
        s.FindOutputDevice = [this](const std::string& name) {
            for (size_t i = 0; i < deviceNames.size(); ++i)
                if (deviceNames[i] == name)
                    return static_cast<int>(i);
            // The number for no device, returned for an unknown name.
            return 99;
        };
        s.DeckView = [this](int nDeck) -> CMallowbyView* {
            const auto found = openDecks.find(nDeck);
            // Null means that the deck's window is not open, even if the deck object exists.
            return found == openDecks.end() ? nullptr : found->second;
        };
        s.OpenDeck = [this](int nDeck) {
            openedDecks.push_back(nDeck);
            // Deck 0 belongs to the base fixture, the others are created on first use. Registering
            // the deck makes the next DeckView call find it.
            openDecks[nDeck] = nDeck == 0 ? &Deck() : &OtherDeck(nDeck);
        };
        s.SetConsoleDeck = [this](int nDeck) { nConsoleDeck = nDeck; };
        s.DeckName = [](int nDeck) { return "Deck " + std::to_string(nDeck + 1); };
        s.CategoryNames = [this] { return categories; };
        s.LoadPresetGroup = [this](int nGroup) { reloadedGroups.push_back(nGroup); };
        // Asking for an unknown group adds an empty one to the map, which is why SavePresetTable
        // passes over groups without a name.
        s.PresetGroupName = [this](int nGroup) { return groups[nGroup].strName; };
        s.PresetButton = [this](int nGroup, int nButton) {
            return groups[nGroup].buttons[static_cast<size_t>(nButton)];
        };
        s.LoadLiveReadFont = [this] { ++fontLoads; };
        s.bShotClock = bShotClock;
        s.strShotClockCategory = shotClockCategory;
        s.Tick = [this] { return rig.nTick; };
        s.Now = [this] { return now; };
        s.ShowMessage = [this](const std::string& text, const std::string& caption, LiveAssistIcon icon) {
            boxes.push_back(caption + ": " + text);
            icons.push_back(icon);
        };
        s.pRotationEngine = pRotationEngine;
        s.nInstantReplayDeck = nInstantReplayDeck;
        s.WriteNowPlaying = [this](int nDeck, const std::string& path, const CAudioFileHeader* pHeader) {
            // A null header is logged as a text of its own, so it can be told apart from a header
            // with an empty description.
            nowPlaying.push_back({nDeck, path, pHeader ? pHeader->Description : "<no header>"});
        };
        s.bObeyStartAndStopDates = bObeyDates;
        s.IsCtrlDown = [this] { return bCtrlDown; };
        s.SetClipboardBlock = [this](const std::vector<uint8_t>& block) {
            // Lets a test refuse the copy; the earlier block then stays in place.
            if (!bClipboardTakes)
                return false;
            clipboard = block;
            return true;
        };
        s.GetClipboardBlock = [this](std::vector<uint8_t>& block) {
            block = clipboard;
            return !clipboard.empty();
        };
        s.ChooseSoundFile = [this](LIVEASSIST_FILE_CHOICE& choice) {
            // The folder offered is logged before the answer, so a cancelled choice leaves a trace
            // as well. An empty chosenName is the cancel.
            chooserFolders.push_back(choice.strFolder);
            if (chosenName.empty())
                return false;
            choice.strFolder = chosenFolder;
            choice.strName = chosenName;
            return true;
        };
        s.ChooseMacro = [this](int& nMacro) {
            offeredMacros.push_back(nMacro);
            // A negative number cancels and leaves the caller's macro unchanged.
            if (nChosenMacro < 0)
                return false;
            nMacro = nChosenMacro;
            return true;
        };
        s.EditFileMetadata = [this](const std::string& path) { editedFiles.push_back(path); };
        s.AskGroupName = [this](std::string& name) {
            askedNames.push_back(name);
            // No value means cancelled. An empty string is a proper answer, which is why the
            // member is optional.
            if (!answerName)
                return false;
            name = *answerName;
            return true;
        };
        s.ChooseGroup = [this](int& nGroup) {
            if (nChosenGroup < 0)
                return false;
            nGroup = nChosenGroup;
            return true;
        };
        s.ChooseAudioBoards = [this](std::array<int, 3>& devices) {
            devices = chosenBoards;
            return true;
        };
        s.SetPresetGroupName = [this](int nGroup, const std::string& name) { groups[nGroup].strName = name; };
        s.SetPresetButton = [this](int nGroup, int nButton, const LIVEASSIST_PRESET_BUTTON& button) {
            groups[nGroup].buttons[static_cast<size_t>(nButton)] = button;
        };
        s.SavePresets = [this] {
            // Each save is counted, but the file is written only for tests that ask for it.
            ++presetSaves;
            if (bPresetsOnFile)
                SavePresetTable();
        };
        s.LoadAllPresets = [this] { LoadPresetTable(); };
        return s;
    }

    // The program's preset table on its presets file, as the application keeps it.
    void SavePresetTable()
    {
        for (const auto& [nGroup, group] : groups)
        {
            if (group.strName.empty())
                continue;
            const std::string section = fmt::sprintf("10Deck Preset%d", nGroup);
            ini.PutStringFromFile(section, "PresetName", group.strName, presetFile);
            for (size_t i = 0; i < group.buttons.size(); ++i)
            {
                // This sprintf goes by the type of the argument, so a size_t is fine with %d.
                ini.PutStringFromFile(section, fmt::sprintf("Button%d", i), group.buttons[i].strFile, presetFile);
                ini.PutStringFromFile(section, fmt::sprintf("ButtonRotationName%d", i), group.buttons[i].strRotation,
                                      presetFile);
            }
        }
        // Puts the table on disk, where a separate reader such as FileSetting can see it.
        ini.FlushFile(presetFile, true);
    }
    void LoadPresetTable()
    {
        // Groups that the file does not name disappear from memory.
        groups.clear();
        for (int nGroup = 0; nGroup < 1000; ++nGroup)
        {
            const std::string name =
                ini.GetStringFromFile(fmt::sprintf("10Deck Preset%d", nGroup), "PresetName", "", presetFile, false);
            // Going through the map adds an entry, so it is done only for groups that have a name
            // on file.
            if (!name.empty())
                groups[nGroup].strName = name;
        }
    }
    // A key of a file as it stands on disk.
    static std::string FileSetting(const std::string& path, const std::string& section, const std::string& key)
    {
        // A new cache holds nothing yet, so the value comes from the file and not from what ini
        // has in memory.
        CIniCache reader;
        return reader.GetStringFromFile(section, key, "<missing>", path, false);
    }

    // The console made on the settings as they stand, its form attached.
    CMallowby2Model& Console()
    {
        // Built on the first call and kept until a test resets it. Settings stored after that do
        // not reach the model's constructor.
        if (!console)
        {
            console = std::make_unique<CMallowby2Model>(ConsoleServices());
            console->SetForm(&form);
        }
        return *console;
    }
    // Deck index 0 opened, the console attached to it and first updated.
    CMallowby2Model& AttachedConsole()
    {
        // Registered first, so that attaching does not count as opening a deck in openedDecks.
        openDecks[0] = &Deck();
        Console().AttachToDeck(0);
        Console().OnInitialUpdate();
        return *console;
    }
    CMallowbyView& OtherDeck(int nDeck)
    {
        // A reference into the map, so the deck created below is stored there and found again on
        // the next call.
        auto& pDeck = otherDecks[nDeck];
        if (!pDeck)
        {
            pDeck = std::make_unique<CMallowbyView>(services, hooks, nDeck);
            pDeck->SetDisplay(&otherDisplay);
            pDeck->Create();
        }
        return *pDeck;
    }
    void StepConsole()
    {
        // The time moves before the step, so a test that wants the model to see an exact tick sets
        // nTick one period short of it.
        rig.nTick += CMallowby2Model::kTimerPeriodMs;
        Console().Step(rig.nTick);
    }
    FakeConsoleLine& PutLine(int nLine, int nType, const std::string& stored = "")
    {
        return PutLineOn(Deck(), nLine, nType, stored);
    }
    static FakeConsoleLine& PutLineOn(CMallowbyView& deck, int nLine, int nType, const std::string& stored = "")
    {
        auto pLine = std::make_unique<FakeConsoleLine>(nType, stored);
        // Taken before the move, because pLine is empty afterwards. The reference is good until
        // the line is replaced again.
        FakeConsoleLine& line = *pLine;
        deck.Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }
    // A cut in the audio folder with its metadata.
    std::string WriteCut(const std::string& name, int nLengthMs, const std::string& description = "",
                         const std::string& artist = "")
    {
        const std::string path = audio + name;
        TEST_CUT cut;
        cut.nLengthMs = nLengthMs;
        WriteTestCut(path, cut);
        // Without a description or artist the cut stays as WriteTestCut made it. Otherwise its
        // header is read back first, so that only these two fields change.
        if (!description.empty() || !artist.empty())
        {
            CAudioFileHeader header;
            AUDIO_METADATA_SETTINGS settings;
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that returns a string.
            EXPECT_TRUE(header.Read(path, settings));
            header.Description = description;
            header.Artist = artist;
            EXPECT_TRUE(header.Write(path, false, settings));
        }
        return path;
    }
    std::string Setting(const std::string& section, const std::string& key)
    {
        // Pending changes must be on disk before a new reader opens the file. The "<missing>"
        // default sets an absent key apart from an empty one.
        ini.FlushFile(ini.m_strDefaultFile, true);
        CIniCache reader;
        return reader.GetStringFromFile(section, key, "<missing>", ini.m_strDefaultFile, false);
    }

    PlayTestRig rig;
    PLAY_ENGINE_SETTINGS engineSettings;
    std::string audio;
    std::string defaultPlayPath = "D:\\Station\\Audio\\";
    std::string presetFile;
    std::vector<std::string> deviceNames;
    // Does not own its decks: they belong to the base fixture or to otherDecks. Erasing an entry
    // closes the window as far as the console can tell.
    std::map<int, CMallowbyView*> openDecks;
    std::map<int, std::unique_ptr<CMallowbyView>> otherDecks;
    FakeDeckDisplay otherDisplay;
    std::vector<int> openedDecks;
    std::vector<int> reloadedGroups;
    std::map<int, PRESET_GROUP> groups;
    std::vector<std::string> categories;
    int nConsoleDeck = -1;
    int fontLoads = 0;
    bool bShotClock = false;
    std::string shotClockCategory;
    // The wall clock for dates, log stamps and the preset interval. It stands still unless a test
    // changes it, and StepConsole leaves it alone.
    CTime now{CTime(2025, 3, 10, 9, 0, 0)};
    RecordingForm form;
    std::unique_ptr<CMallowby2Model> console;

    PLAY_COMMAND_SETTINGS playSettings;
    PLAY_COMMAND_SERVICES playServices;
    std::vector<uint8_t> clipboard;
    bool bClipboardTakes = true;
    int nInsertAnswer = 7; // No
    std::vector<std::string> boxes;
    std::vector<LiveAssistIcon> icons;
    CPlayRotationEngine* pRotationEngine = nullptr;
    bool bObeyDates = false;
    struct NOW_PLAYING
    {
        int nDeck;
        std::string path;
        std::string description;
        // Lets a test compare a whole entry, or the complete log, at once.
        bool operator==(const NOW_PLAYING&) const = default;
    };
    int nInstantReplayDeck = 0;
    std::vector<NOW_PLAYING> nowPlaying;
    bool bCtrlDown = false;
    std::string chosenFolder;
    std::string chosenName;
    std::vector<std::string> chooserFolders;
    std::vector<std::string> editedFiles;
    std::vector<std::string> askedNames;
    std::optional<std::string> answerName;
    // Negative means that the choice is cancelled, here and for the macro below.
    int nChosenGroup = -1;
    int nChosenMacro = -1;
    std::vector<int> offeredMacros;
    std::array<int, 3> chosenBoards{};
    int presetSaves = 0;
    bool bPresetsOnFile = false;
};
