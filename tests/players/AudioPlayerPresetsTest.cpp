/*
 * Drives the preset buttons at model level, without a window. Each test writes cuts and settings
 * text, opens a fresh model on them, and presses buttons through PresetButtonClicked, where false
 * plays or stops and true sets the button up. Results are read back from the entries, the button
 * faces, the settings store, the rotation engine and the messages and requests recorded by the
 * fixture. Faces come from UpdatePresetButtons, which returns the changed ones, so how often a
 * test calls it matters to what the next call gives.
 */
#include "AudioPlayerPresetsFixture.h"

#include "audio/CAudioObject.h"

#include <fmt/printf.h>

#include <filesystem>

namespace
{

using AudioPlayerPresetsTest = AudioPlayerPresetsFixture;

// Reads a cached header as it stands, without checking the file again.
constexpr int64_t kKeepHeaderMs = 99999999;

// The saved group number is forced into the range of the groups found: with three groups 7 becomes
// 2 and -1 becomes 0. With no groups at all, one group named "Presets1" stands in and number 0 is
// current.
TEST_F(AudioPlayerPresetsTest, TheCurrentGroupIsReadAndBounded)
{
    Cut("Zero.wav");
    Cut("Two.wav");
    struct CASE
    {
        const char* settings;
        std::vector<std::string> groups;
        int nCurrent;
    };
    // Only groups 0 and 2 get a cut, so the title of button A tells which of the two was really
    // loaded.
    const std::string buttons = "[10Deck Preset0]\r\nButton0=" + audio + "Zero.wav\r\n[10Deck Preset2]\r\nButton0=" +
                                audio + "Two.wav\r\n";
    const std::string three = "[10Deck Preset0]\r\nPresetName=G0\r\n[10Deck Preset1]\r\nPresetName=G1\r\n"
                              "[10Deck Preset2]\r\nPresetName=G2\r\n";
    const CASE cases[] = {
        {"", {"Presets1"}, 0},
        {"[10Deck Presets]\r\nCurrentPreset=7\r\n", {"G0", "G1", "G2"}, 2},
        {"[10Deck Presets]\r\nCurrentPreset=-1\r\n", {"G0", "G1", "G2"}, 0},
    };
    for (const CASE& test : cases)
    {
        // The case that expects a single group opens on empty settings. The other two get the
        // names and the buttons appended, so sections 0 and 2 each occur twice in the text and
        // keys from both places must be found.
        const bool bNamed = test.groups.size() == 3;
        OpenPlayer(test.settings + (bNamed ? three + buttons : std::string()));
        const CPresets& presets = model->m_Presets;
        EXPECT_EQ(presets.m_astrGroupNames, test.groups) << test.settings;
        EXPECT_EQ(presets.m_nGroupCount, static_cast<int>(test.groups.size())) << test.settings;
        EXPECT_EQ(presets.m_nCurrentGroup, test.nCurrent) << test.settings;
        // This checks the loaded entry and not just the number: group 2 must give "Two" and group
        // 0 "Zero".
        EXPECT_EQ(Entry(0).strTitle, bNamed ? (test.nCurrent == 2 ? "Two" : "Zero") : "") << test.settings;
    }
    // Without a group every button is empty, shows its letter and "00:00", and does nothing.
    OpenPlayer("");
    // Captions forgets the drawn text first, so all five faces come back and the index in the
    // result is the button's index.
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"A:  00:00  ", "B:  00:00  ", "C:  00:00  ", "D:  00:00  ", "E:  00:00  "}));
    model->PresetButtonClicked(0, false);
    EXPECT_FALSE(model->m_bPresetPlaying);
    EXPECT_FALSE(model->PresetPlayer().IsWaveLoaded());
    EXPECT_EQ(Get("10Deck Preset0", "PresetName"), "<missing>") << "reading creates nothing";
    EXPECT_EQ(Get("10Deck Presets", "CurrentPreset"), "<missing>");
}

// An entry's fields come from the header of its cut. A file that is not there still gets its title
// from the path, while its length and description stay at their empty values.
TEST_F(AudioPlayerPresetsTest, EntriesShowTheirCutsHeadersAndRotations)
{
    CUT cut;
    cut.description = "Station ID";
    cut.artist = "The Voice";
    cut.outCue = "on the hour";
    WriteCut(audio + "Id.wav", cut);
    // 3725 s at a low rate keeps the file small.
    WriteWave(audio + "Long.wav", 1, 100, PatternSamples(3725 * 100), "");
    // The list's marker stands before B, so the fourth button must resolve to B.wav.
    const std::string list = HitsList();
    OpenPlayer(Group({audio + "Id.wav", audio + "Long.wav", audio + "Gone.wav", list}));

    EXPECT_EQ(Entry(0).strTitle, "Id");
    EXPECT_EQ(Entry(0).strLength, "00:01");
    EXPECT_EQ(Entry(0).strDescription, "Station ID");
    EXPECT_EQ(Entry(0).strArtist, "The Voice");
    EXPECT_EQ(Entry(0).strOutCue, "on the hour");
    EXPECT_EQ(Entry(0).strRotationName, "");
    // 3725 seconds are 62 * 60 + 5. The minutes are not carried into hours.
    EXPECT_EQ(Entry(1).strLength, "62:05") << "minutes go past 59";
    EXPECT_EQ(Entry(2).strTitle, "Gone");
    EXPECT_EQ(Entry(2).strLength, "00:00") << "no header";
    EXPECT_EQ(Entry(2).strDescription, "");
    // A button that names a list ends up with two paths: strFile is the cut to play and
    // strRotationName keeps the list it came from.
    EXPECT_EQ(Entry(3).strFile, audio + "B.wav") << "the rotation's current cut";
    EXPECT_EQ(Entry(3).strRotationName, list);
    EXPECT_EQ(Entry(3).strTitle, "B");
    // A caption is made of the button's letter, the length and the title; index 3 gives the letter
    // D.
    EXPECT_EQ(Captions()[3], "D:  00:01  B");

    // Reloading, as every activation of the window does, leaves the rotation where it was.
    const std::string listBefore = TestFolder::Read(list);
    // Two loads in a row are needed to show a drift: if reading moved the marker, B would turn
    // into C and the list's bytes would differ.
    model->m_Presets.Load();
    model->m_Presets.Load();
    EXPECT_EQ(Entry(3).strFile, audio + "B.wav");
    EXPECT_EQ(TestFolder::Read(list), listBefore);
}

// Set-up asks the chooser, checks that the choice can be played, and only then changes the entry
// and the store. Moving the rotation's marker belongs to set-up, in contrast to the plain load,
// which leaves the list alone.
TEST_F(AudioPlayerPresetsTest, CtrlSetsAButtonUpThroughTheChooserAndMovesARotationOn)
{
    const std::string list = HitsList();
    Cut("Plain.wav");
    // The three buttons cover the ways a saved name can start the chooser: a full path, a bare
    // name, and a name whose only backslash comes first.
    OpenPlayer(Group({audio + "A.wav", "Plain", "\\Jingle"}));

    // Cancel and an unplayable choice leave the entry and the settings alone.
    for (const std::string& choice : {std::string(), audio + "Missing.wav"})
    {
        // An empty choice makes the fixture's chooser return false, which is Cancel. The second
        // choice is accepted by the chooser but has no file behind it.
        chosen = choice;
        messages.clear();
        model->PresetButtonClicked(0, true);
        EXPECT_EQ(Entry(0).strFile, audio + "A.wav") << choice;
        EXPECT_EQ(Get("10Deck Preset0", "Button0"), audio + "A.wav") << choice;
        // The rotation key must stay absent, not become empty, since nothing of a failed set-up
        // may be written.
        EXPECT_EQ(Get("10Deck Preset0", "ButtonRotationName0"), "<missing>") << choice;
        if (choice.empty())
            EXPECT_TRUE(messages.empty());
        else
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, "Can't find a playable file.\nNothing will be loaded.");
        }
    }
    // The fixture stores a copy of the request before it fills in the answer, so this holds what
    // the model asked for. The reference is used up before the next click, because a further
    // push_back may move the elements.
    const CUT_CHOICE_REQUEST& request = requests.front();
    EXPECT_EQ(request.strPrompt, "Please select the sound file to load:");
    EXPECT_EQ(request.strSettingsName, "10DeckLoadDlg");
    EXPECT_EQ(request.strFileTypes, "wav|mp2|mp3|rpl|rot|mp4|3gp");
    EXPECT_EQ(request.nMaxNameLength, 260);
    EXPECT_FALSE(request.bHideTextFiles);
    EXPECT_EQ(request.strFolder, audio) << "starts at the entry's own file";
    EXPECT_EQ(request.strName, "A.wav");

    // A rotation list: its current cut is taken and its marker moves on.
    chosen = list;
    // The marker is at B, so B.wav is stored as the button's cut, the list's path goes into the
    // rotation key, and the marker moves on to C.
    model->PresetButtonClicked(0, true);
    EXPECT_EQ(Entry(0).strFile, audio + "B.wav");
    EXPECT_EQ(Entry(0).strRotationName, list);
    EXPECT_EQ(Get("10Deck Preset0", "Button0"), audio + "B.wav");
    EXPECT_EQ(Get("10Deck Preset0", "ButtonRotationName0"), list);
    // The reload finds the cut's own path under Button0, so the marker now at C does not change
    // what the button plays.
    model->m_Presets.Load();
    EXPECT_EQ(Entry(0).strFile, audio + "B.wav") << "the saved cut stays";
    std::string next;
    CPlayRotationEngine::HeaderPtr header;
    // Asking the engine directly shows where the marker stands now, independently of the preset
    // entry.
    engine.GetNextFileForChoice(list, true, 0, next, header);
    EXPECT_EQ(next, audio + "C.wav") << "the marker moved past B";

    // A name without a folder, or whose only backslash leads, starts in the default folder with
    // the whole name and ".wav".
    struct START
    {
        int nButton;
        const char* name;
    };
    for (const START& start : {START{1, "Plain.wav"}, START{2, "\\Jingle.wav"}})
    {
        // The recorded requests are cleared so that a size of one means this click, and the empty
        // choice cancels, so buttons 1 and 2 keep their saved names.
        requests.clear();
        chosen.clear();
        model->PresetButtonClicked(start.nButton, true);
        ASSERT_EQ(requests.size(), 1u) << start.name;
        EXPECT_EQ(requests[0].strFolder, audio) << start.name;
        EXPECT_EQ(requests[0].strName, start.name);
    }

    // A name without a folder starts in the default folder with ".wav"; a cut chosen without its
    // extension is no rotation.
    requests.clear();
    chosen = audio + "Plain";
    model->PresetButtonClicked(1, true);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].strFolder, audio);
    EXPECT_EQ(requests[0].strName, "Plain.wav");
    // The extension left out of the choice is filled in, so "Plain" is stored on the entry as
    // Plain.wav.
    EXPECT_EQ(Entry(1).strFile, audio + "Plain.wav");
    EXPECT_EQ(Entry(1).strRotationName, "");
    // A completed set-up writes the rotation key even when there is no rotation, so it reads as
    // empty here and not as missing. That way an earlier list's name cannot stay behind.
    EXPECT_EQ(Get("10Deck Preset0", "ButtonRotationName1"), "");
}

// One preset player serves all the buttons, so starting one ends another. The playing state is
// held twice, as m_bPresetPlaying with m_nPlayingPreset on the model and as bPlaying on the entry,
// and the two must agree while the group stays the same.
TEST_F(AudioPlayerPresetsTest, ButtonsPlayOneAtATimeAndToggle)
{
    Cut("One.wav", 3000);
    Cut("Two.wav", 500);
    OpenPlayer(Group({audio + "One.wav", audio + "Two.wav"}));

    model->PresetButtonClicked(0, false);
    ASSERT_TRUE(model->m_bPresetPlaying);
    EXPECT_EQ(model->m_nPlayingPreset, 0);
    EXPECT_TRUE(model->PresetPlayer().IsPlaying());
    Steps(5);
    // This first call since opening draws all five faces, which sets the base for the later check
    // that only one face changed.
    std::vector<CQVCartModel::PRESET_FACE> faces = model->UpdatePresetButtons();
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(faces[0].strCaption, "A:  00:02  One") << "the time left";
    EXPECT_EQ(faces[0].crFace, CQVCartModel::kGreen);

    // A reload, as on each activation of the window, keeps the playing mark: set-up is refused.
    model->ReloadPresets();
    // The entries are read anew by the reload, so the mark has to be carried over to the matching
    // entry. Without it the Ctrl+click below would open the chooser on a cut that is playing.
    EXPECT_TRUE(Entry(0).bPlaying);
    messages.clear();
    model->PresetButtonClicked(0, true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't setup a Preset that is active.");
    EXPECT_TRUE(requests.empty()) << "no chooser for a playing preset";

    // Another button stops the first; its own button again stops it.
    model->PresetButtonClicked(1, false);
    EXPECT_EQ(model->m_nPlayingPreset, 1);
    EXPECT_FALSE(Entry(0).bPlaying);
    EXPECT_TRUE(Entry(1).bPlaying);
    model->PresetButtonClicked(1, false);
    EXPECT_FALSE(model->m_bPresetPlaying);
    EXPECT_FALSE(Entry(1).bPlaying);
    EXPECT_FALSE(model->PresetPlayer().IsPlaying());

    // A cut that plays to its end frees the button.
    model->PresetButtonClicked(1, false);
    // Two.wav lasts half a second and no button is pressed here, so only the end of the cut can
    // clear the playing flag.
    ASSERT_TRUE(StepUntil([this] { return !model->m_bPresetPlaying; }));
    EXPECT_FALSE(Entry(1).bPlaying);
    faces = model->UpdatePresetButtons();
    // A was last drawn green with its time left and is now idle. B started and stopped between the
    // two face updates, so its last drawn face still fits and it is not returned.
    ASSERT_EQ(faces.size(), 1u) << "only the face that changed";
    EXPECT_EQ(faces[0].strCaption, "A:  00:03  One") << "the length again when stopped";
    EXPECT_EQ(faces[0].crFace, model->m_crPresetIdle);
    // Half a second is shown as 00:00, since the length counts whole seconds.
    EXPECT_EQ(Captions()[1], "B:  00:00  Two");

    // Only the cut still loaded on the preset player holds its header; the ones played before it
    // were let go, so the cache keeps them fresh.
    EXPECT_EQ(rig.cache.GetHeader(audio + "One.wav", kKeepHeaderMs)->InUseCount, 0);
    EXPECT_EQ(rig.cache.GetHeader(audio + "Two.wav", kKeepHeaderMs)->InUseCount, 1);
}

// Two independent reports follow a start: the confirm log depends on being on air, and the
// now-playing report on a deck number other than 0. On air with deck 0 only logs, off air with
// deck 3 only reports, and a cut that cannot play does neither even with both switched on.
TEST_F(AudioPlayerPresetsTest, OnAirLogsAndInstantReplayReports)
{
    struct CASE
    {
        bool bOnAir;
        int nReplayDeck;
        bool bLogged;
        const char* file;
    };
    // A cut that is missing or cannot be opened plays nothing and says nothing.
    const CASE cases[] = {{true, 0, true, "Sting.wav"},
                          {false, 3, false, "Sting.wav"},
                          {true, 5, true, "Sting.wav"},
                          {true, 5, false, "Gone.wav"},
                          {true, 5, false, "Broken.wav"}};
    // Broken.wav exists but holds no sound, so it fails at opening, while Gone.wav is never
    // written and fails at the search for the file.
    TestFolder::Write(audio + "Broken.wav", "no sound in here");
    for (const CASE& test : cases)
    {
        const std::string label = fmt::sprintf("on air %d, deck %d, %s", test.bOnAir, test.nReplayDeck, test.file);
        const bool bPlayable = std::string(test.file) == "Sting.wav";
        // The log folder is emptied for each case, otherwise a line written by one case would
        // count in the next.
        std::filesystem::remove_all(home + "CONFIRM");
        std::filesystem::create_directories(home + "CONFIRM");
        CUT cut;
        cut.description = "Sting desc";
        WriteCut(audio + "Sting.wav", cut);
        // The deck number is copied into the services when the player is opened, so it must be set
        // before OpenPlayer.
        nInstantReplayDeck = test.nReplayDeck;
        nowPlaying.clear();
        messages.clear();
        OpenPlayer(Group({audio + test.file}));
        // OpenPlayer makes a new model, so the on-air state has to be set after it and before the
        // click.
        model->m_bOnAir = test.bOnAir;
        model->PresetButtonClicked(0, false);
        Step();
        EXPECT_TRUE(messages.empty()) << label;
        EXPECT_EQ(model->m_bPresetPlaying, bPlayable) << label;
        // The colour is recorded when the faces are worked out, so the update must come before the
        // check.
        model->UpdatePresetButtons();
        EXPECT_EQ(model->m_PresetColor[0], bPlayable ? CQVCartModel::kGreen : model->m_crPresetIdle) << label;
        const std::string log = home + "CONFIRM/03-04-26.LOG";
        // The log line gives the time, then the title without folder or extension padded to 25
        // places, then the source padded to 40, closed by CR LF.
        if (test.bLogged)
            EXPECT_EQ(TestFolder::Read(log),
                      fmt::sprintf("%02u:%02u:%02u %-25s %-40s\r\n", 14, 5, 6, "Sting", "Played from AudioPlayer Preset"))
                << label;
        else
            EXPECT_FALSE(std::filesystem::exists(log)) << label;
        // The report carries the deck number and the full path as its text and the cut's
        // description as its caption.
        if (test.nReplayDeck && bPlayable)
        {
            ASSERT_EQ(nowPlaying.size(), 1u) << label;
            EXPECT_EQ(nowPlaying[0].text, std::to_string(test.nReplayDeck) + " " + audio + "Sting.wav") << label;
            EXPECT_EQ(nowPlaying[0].caption, "Sting desc") << label;
        }
        else
            EXPECT_TRUE(nowPlaying.empty()) << label;
    }
}

// The refusal rests on the model's playing flag and not on the marks of the entries, because after
// a switch of groups no entry may be marked although a cut still plays.
TEST_F(AudioPlayerPresetsTest, ChangePresetsIsRefusedWhilePlayingAndAlwaysReloadsAfterTheDialog)
{
    Cut("Zero.wav", 5000);
    Cut("One.wav");
    OpenPlayer("[10Deck Preset0]\r\nPresetName=G0\r\nButton0=" + audio + "Zero.wav\r\n[10Deck Preset1]\r\n"
               "PresetName=G1\r\nButton0=" + audio + "One.wav\r\n");
    model->PresetButtonClicked(0, false);
    model->OnChangePresets();
    EXPECT_EQ(nGroupDialogs, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't change sets of presets while one of them is playing.");
    EXPECT_EQ(messages[0].caption, "Can't Change Presets");

    // The second press stops Zero, which is what lets the dialog open below.
    model->PresetButtonClicked(0, false);
    // The dialog writes its choice as it goes, then is cancelled.
    groupDialog = [this] { store.PutInt("10Deck Presets", "CurrentPreset", 1); };
    // The dialog service returns nothing, so the model cannot know whether it was cancelled and
    // has to read the store again each time.
    model->OnChangePresets();
    EXPECT_EQ(nGroupDialogs, 1);
    EXPECT_EQ(model->m_Presets.m_nCurrentGroup, 1);
    EXPECT_EQ(Entry(0).strTitle, "One");

    // The other screen switches the group while One plays: button A now holds another cut, so it
    // is not marked, yet Change Presets stays refused and pressing A stops One before Zero plays.
    model->PresetButtonClicked(0, false);
    // The store is changed behind the model's back, so the model learns of it only through the
    // reload.
    store.PutInt("10Deck Presets", "CurrentPreset", 0);
    model->ReloadPresets();
    EXPECT_EQ(Entry(0).strTitle, "Zero");
    // The button number alone does not decide the mark: button 0 is the playing one, but its entry
    // now names Zero.wav while One.wav plays.
    EXPECT_FALSE(Entry(0).bPlaying);
    EXPECT_TRUE(model->m_bPresetPlaying);
    model->UpdatePresetButtons();
    EXPECT_EQ(model->m_PresetColor[0], model->m_crPresetIdle);
    messages.clear();
    model->OnChangePresets();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Can't Change Presets");
    EXPECT_EQ(nGroupDialogs, 1);
    // Entry 0 is not marked, so this press counts as a start and not as a toggle. It has to end
    // One first, as both use the same player.
    model->PresetButtonClicked(0, false);
    EXPECT_TRUE(Entry(0).bPlaying);
    EXPECT_EQ(model->PresetPlayer().GetFile(), audio + "Zero.wav");
}

// The skip count runs across all buttons, not per button. After the full draw, four calls of five
// faces make 20 skips, so the first face of the fifth call is drawn although unchanged. The count
// then starts again and the four faces left bring it to 4.
TEST_F(AudioPlayerPresetsTest, UnchangedFacesAreSkippedButNotMoreThanTwentyTimesInARow)
{
    OpenPlayer(Group({}));
    // The value -1 stands before the first update, when no face has been drawn yet.
    EXPECT_EQ(model->m_nPresetRedrawSkips, -1);
    EXPECT_EQ(model->UpdatePresetButtons().size(), 5u) << "every face at first";
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(model->UpdatePresetButtons().empty()) << n;
    const auto faces = model->UpdatePresetButtons();
    ASSERT_EQ(faces.size(), 1u) << "the 21st unchanged face is drawn";
    EXPECT_EQ(faces[0].nIndex, 0);
    EXPECT_EQ(model->m_nPresetRedrawSkips, 4);
}

} // namespace
