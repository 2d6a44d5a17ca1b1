/*
 * Runs the services that the program itself gives the console against its preset table, a presets
 * file in the test folder, the system clipboard and the voice-track hook. The fixture takes the
 * services from the registered factory and swaps out the program's global preset state, which the
 * destructor puts back, so the old values have to be saved before anything is replaced. The preset
 * test calls the services directly, while the other two place chosen services in a rebuilt console
 * and drive it through menu and mouse calls.
 */
#include "LiveAssistFixture.h"

#include "shell/app/CQVApp.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/IVoiceTrackSession.h"
#include "players/ui/CMallowby2View.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <tuple>

namespace
{

// The console over the program's own services: the real clipboard, the program's preset table and
// its presets file, and the recording tools' voice-track sessions.
class LiveAssistAppServicesTest : public LiveAssistFixture
{
protected:
    LiveAssistAppServicesTest()
    {
        RegisterLiveAssistConsole();
        // The first call gives the factory slot and the second runs what registration put there,
        // so RegisterLiveAssistConsole has to come first. The destructor empties the slot again.
        app = CMallowby2View::ServicesFactory()();
        m_savedPresets = theApp.m_tenDeckPresets;
        m_savedPresetFile = theApp.m_strLiveAssistIni;
        theApp.m_strLiveAssistIni = folder.Path("ann.ini");
        theApp.m_tenDeckPresets.assign(kTenDeckPresets, TenDeckPreset());
    }
    ~LiveAssistAppServicesTest() override
    {
        CMallowby2View::ServicesFactory() = nullptr;
        theApp.m_programHooks.NewVoiceTrackSession = nullptr;
        theApp.m_tenDeckPresets = m_savedPresets;
        theApp.m_strLiveAssistIni = m_savedPresetFile;
        QGuiApplication::clipboard()->clear();
    }
    // The fixture's console, with the program's services where a test names them.
    CMallowby2Model& ConsoleWith(const std::function<void(LIVEASSIST_SERVICES&)>& take)
    {
        // Starts from the fixture's services and lets the callback replace single members. The
        // model takes its services when it is built, so a new one is made, and it gets its form
        // before it is attached.
        LIVEASSIST_SERVICES s = ConsoleServices();
        take(s);
        console = std::make_unique<CMallowby2Model>(s);
        console->SetForm(&form);
        return AttachedConsole();
    }

    LIVEASSIST_SERVICES app;

private:
    decltype(theApp.m_tenDeckPresets) m_savedPresets;
    std::string m_savedPresetFile;
};

TEST_F(LiveAssistAppServicesTest, ThePresetTableGoesToThePresetsFileAndComesBack)
{
    app.SetPresetGroupName(3, "Drive");
    app.SetPresetButton(3, 2, {"/cuts/a.wav", "MORNING"});
    // Outside the table nothing is written anywhere.
    app.SetPresetGroupName(-1, "Bad");
    // The table was sized to kTenDeckPresets entries, so this index is the first one past its end.
    app.SetPresetGroupName(kTenDeckPresets, "Bad");
    app.SetPresetButton(3, kTenDeckPresetButtons, {"/cuts/bad.wav", ""});
    app.SetPresetButton(3, -1, {"/cuts/bad.wav", ""});
    app.SavePresets();

    // As the program's write-back puts it on disk.
    const std::string file = theApp.m_strLiveAssistIni;
    theApp.m_iniCache.FlushFile(file, false);
    EXPECT_EQ(FileSetting(file, "10Deck Preset3", "PresetName"), "Drive");
    EXPECT_EQ(FileSetting(file, "10Deck Preset3", "Button2"), "/cuts/a.wav");
    EXPECT_EQ(FileSetting(file, "10Deck Preset3", "ButtonRotationName2"), "MORNING");
    EXPECT_EQ(FileSetting(file, "10Deck Preset3", "Button14"), "");

    // Blanks the entry in memory, so that the values checked below can only have come from the
    // file.
    theApp.m_tenDeckPresets[3] = TenDeckPreset();
    app.LoadAllPresets();
    EXPECT_EQ(app.PresetGroupName(3), "Drive");
    const LIVEASSIST_PRESET_BUTTON button = app.PresetButton(3, 2);
    EXPECT_EQ(button.strFile, "/cuts/a.wav");
    EXPECT_EQ(button.strRotation, "MORNING");
    // Reading one past the last button gives an empty entry, matching the writes above that were
    // ignored.
    EXPECT_EQ(app.PresetButton(3, kTenDeckPresetButtons).strFile, "");
}

TEST_F(LiveAssistAppServicesTest, APresetTravelsThroughTheRealClipboardAndOtherDataIsRefused)
{
    CMallowby2Model& model = ConsoleWith([this](LIVEASSIST_SERVICES& s) {
        s.SetClipboardBlock = app.SetClipboardBlock;
        s.GetClipboardBlock = app.GetClipboardBlock;
    });
    groups[0].strName = "Show";
    groups[0].buttons[1] = {std::string("/cuts/travels.wav"), ""};
    // Copies button 1, then pastes through the menu opened on button 6, so the file name has to
    // survive the trip out to the clipboard and back.
    ASSERT_TRUE(model.CopyPresetToClipboard(1));
    EXPECT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    model.OnContextMenu(CMallowby2Model::kAreaPreset, 6);
    model.OnPasteItem();
    EXPECT_EQ(groups[0].buttons[6].strFile, std::string("/cuts/travels.wav"));
    EXPECT_TRUE(boxes.empty());

    // Plain text replaces the copied preset. The service then returns false, and the paste shows a
    // box and leaves button 7 empty.
    QGuiApplication::clipboard()->setText("not a playlist line");
    std::vector<uint8_t> block;
    EXPECT_FALSE(app.GetClipboardBlock(block));
    model.OnContextMenu(CMallowby2Model::kAreaPreset, 7);
    model.OnPasteItem();
    EXPECT_EQ(boxes, std::vector<std::string>{"Clipboard Failure: Clipboard not available."});
    EXPECT_EQ(groups[0].buttons[7].strFile, "");
}

// A voice-track session as the recording tools would give it, keeping what the deck asked.
class RecordingSession : public IVoiceTrackSession
{
public:
    explicit RecordingSession(std::vector<std::tuple<int, int, int>>& runs) : m_runs(runs) {}
    // Gives a fixed answer without looking at a playlist.
    int FindNextVoiceTrackLine(int nFromLine) override { return nFromLine + 1; }
    bool AskFileName(std::string&) override { return false; }
    void SetLineFile(int, const std::string&) override {}
    void Run(int nItemBefore, int nVoiceTrack, int nItemAfter) override
    {
        m_runs.emplace_back(nItemBefore, nVoiceTrack, nItemAfter);
    }

private:
    // Held by reference so that the test can read the runs after the session is gone; the vector
    // has to outlive the session.
    std::vector<std::tuple<int, int, int>>& m_runs;
};

TEST_F(LiveAssistAppServicesTest, AnArmedVoiceTrackRunsTheRecordingToolsSessionOnTheClickedLine)
{
    std::vector<std::tuple<int, int, int>> runs;
    CMallowbyView* pAskedFor = nullptr;
    // The lambda refers to locals of this test, so the hook must be emptied before they go out of
    // scope, which happens at the end of the body.
    theApp.m_programHooks.NewVoiceTrackSession = [&](CMallowbyView& deck) -> std::unique_ptr<IVoiceTrackSession> {
        pAskedFor = &deck;
        return std::make_unique<RecordingSession>(runs);
    };
    CMallowby2Model& model =
        ConsoleWith([this](LIVEASSIST_SERVICES& s) { s.NewVoiceTrackSession = app.NewVoiceTrackSession; });
    PutLine(12, kTypePlayWave, "vt.wav");
    display.nSelected = 4;
    model.OnVoiceTrack();
    model.OnLButtonDown(CMallowby2Model::kAreaLine, 12);
    model.OnLButtonUp(CMallowby2Model::kAreaLine, 12);
    EXPECT_EQ(pAskedFor, &Deck());
    EXPECT_EQ(runs, (std::vector<std::tuple<int, int, int>>{{12, 13, 14}}));
    EXPECT_EQ(display.nSelected, 4) << "the selection is put back";
    EXPECT_EQ(model.m_nPendingAction, CMallowby2Model::kArmNone);

    theApp.m_programHooks.NewVoiceTrackSession = nullptr;
    // The service was obtained before the hook was set, yet it followed the hook above and gives
    // null here, so it looks the hook up at each call.
    EXPECT_EQ(app.NewVoiceTrackSession(Deck()), nullptr) << "no recording tools, no session";
}

} // namespace
