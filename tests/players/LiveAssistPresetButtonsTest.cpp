/*
 * Drives the console model through button presses, mouse drags, menu commands, remote inputs and
 * audio messages, then checks which presets play, are armed or hold a file. The tests share the
 * fixture's fake state: the groups table, the message boxes, the clipboard and the model, which
 * must be attached before a test touches it. Presets share three channels, preset n using channel
 * n % 3, so starting or arming one displaces another in the same column. Several tests leave an
 * action pending and then lock the presets, to show that a refusal neither changes a button nor
 * drops the pending action.
 */
#include "LiveAssistFixture.h"

#include "audio/IAudioObjectOwner.h"
#include "automation/commands/CommandTypes.h"
#include "core/records/TaggedRecord.h"

namespace
{

// The handlers take an area code first and then an index within that area, a playlist line or a
// preset number.
constexpr int kLine = CMallowby2Model::kAreaLine;
constexpr int kPreset = CMallowby2Model::kAreaPreset;
// This two-line form is expected when a pending file or a drag meets the lock. Menu commands and a
// pending deletion give only its first sentence.
constexpr const char* kLockedLong =
    "Error: You can't change a Preset while they are locked.\nPlease either select a deck or unlock the Presets.";

class LiveAssistPresetButtonsTest : public LiveAssistFixture
{
protected:
    LiveAssistPresetButtonsTest()
    {
        AttachedConsole();
        groups[0].strName = "Show";
    }

    // Writes to the group the model has selected at that moment, so a test that changes
    // m_nPresetGroup or rebuilds the console must do so before calling this.
    void SetButton(int nPreset, const std::string& file, const std::string& rotation = "")
    {
        groups[console->m_nPresetGroup].buttons[static_cast<size_t>(nPreset)] = {file, rotation};
    }
    // Cuts on presets 0 .. n - 1.
    void FillButtons(int n)
    {
        // The cuts are long compared with the default Pump, so a preset leaves Playing() because
        // something stopped it and not because its audio ran out.
        for (int i = 0; i < n; ++i)
            SetButton(i, WriteCut(fmt::sprintf("p%d.wav", i), 60000));
    }
    // Messages raised while the rig's time advances reach the model first, and only then does the
    // console take its own step. Stopping a preset shows in Playing() without a pump.
    void Pump(int ms = 100)
    {
        rig.Advance(ms, [this](unsigned nMessage, int nIdentifier) { console->OnAudioMessage(nMessage, nIdentifier); });
        StepConsole();
    }
    // Reads the model's flags in ascending preset order, so expected lists are sorted whatever the
    // order of the presses.
    std::vector<int> Playing() const
    {
        std::vector<int> playing;
        for (int i = 0; i < CMallowby2Model::kPresets; ++i)
            if (console->m_bPresetPlaying[static_cast<size_t>(i)])
                playing.push_back(i);
        return playing;
    }
    std::vector<int> Armed() const
    {
        std::vector<int> armed;
        for (int i = 0; i < CMallowby2Model::kPresets; ++i)
            if (console->m_bPresetArmed[static_cast<size_t>(i)])
                armed.push_back(i);
        return armed;
    }
    // OnArmPreset acts on the preset the context menu was opened for, so the menu call must come
    // first. Arming the same preset a second time disarms it.
    void Arm(int nPreset)
    {
        console->OnContextMenu(kPreset, nPreset);
        console->OnArmPreset();
    }
    // The index is a channel, 0 to 2, not a preset number; presets 0, 3 and 6 all map to channel
    // 0.
    CPlayEngine& Channel(int k) { return *console->m_PresetEngine[static_cast<size_t>(k)]; }
};

TEST_F(LiveAssistPresetButtonsTest, OnePresetPerColumnPlaysAndAClickStopsIt)
{
    FillButtons(4);
    for (int i : {0, 1, 2})
        console->OnPresetButton(i);
    Pump();
    EXPECT_EQ(Playing(), (std::vector<int>{0, 1, 2}));
    // Preset 3 falls on channel 3 % 3 = 0, which preset 0 holds, so 0 is stopped while 1 and 2
    // carry on.
    console->OnPresetButton(3);
    Pump();
    EXPECT_EQ(Playing(), (std::vector<int>{1, 2, 3})) << "D stops A on their channel first";
    EXPECT_EQ(console->m_nChannelPreset[0], 3);
    console->OnPresetButton(1);
    EXPECT_EQ(Playing(), (std::vector<int>{2, 3}));
    // FillButtons(4) filled presets 0 to 3 only, so button 7 has no file to start.
    console->OnPresetButton(7);
    EXPECT_EQ(Playing(), (std::vector<int>{2, 3})) << "an empty button does nothing";
}

TEST_F(LiveAssistPresetButtonsTest, ArmingKeepsOnePresetPerColumn)
{
    // Arms are applied in order. 2 and 5 share column 2, so 5 replaces 2; 0 and 1 are in different
    // columns and both stay; 4 twice toggles back to nothing; 0, 3 and 6 replace each other until
    // only 6 is left.
    struct CASE
    {
        std::vector<int> arms;
        std::vector<int> armed;
    } cases[] = {{{2, 5}, {5}}, {{0, 1}, {0, 1}}, {{4, 4}, {}}, {{0, 3, 6}, {6}}};
    for (const CASE& c : cases)
    {
        // The console is shared by the cases, so flags left over from the previous one would
        // change the result.
        console->m_bPresetArmed.fill(false);
        for (int p : c.arms)
            Arm(p);
        EXPECT_EQ(Armed(), c.armed);
    }
}

TEST_F(LiveAssistPresetButtonsTest, InputsPlayAndStopArmedPresetsAndObeyTheTable)
{
    FillButtons(6);
    // The armed-preset arrays are indexed by column and hold an input number, while
    // m_nPlayPresetByChannel is the reverse: indexed by input, holding a preset. Input 20
    // therefore starts whatever is armed in column 0, and input 30 starts preset 5 whether armed
    // or not.
    console->m_nPlayArmedPresetChannel[0] = 20;
    console->m_nStopArmedPresetChannel[1] = 21;
    console->m_nPlayPresetByChannel[30] = 5;
    Arm(0);
    Arm(4);
    console->OnInputChannel(20, 0);
    EXPECT_TRUE(Playing().empty()) << "an input going off does nothing";
    console->OnInputChannel(20, 1);
    Pump();
    EXPECT_EQ(Playing(), std::vector<int>{0});
    // The same input works as a toggle: preset 0 is already playing, so a second "on" stops it
    // instead of restarting it.
    console->OnInputChannel(20, 1);
    EXPECT_TRUE(Playing().empty()) << "the armed preset that plays is stopped";
    console->OnInputChannel(30, 1);
    Pump();
    EXPECT_EQ(Playing(), std::vector<int>{5});
    console->OnInputChannel(1000, 1);
    EXPECT_EQ(Playing(), std::vector<int>{5});
}

TEST_F(LiveAssistPresetButtonsTest, InputsLeftUnsetTakeNoInput)
{
    FillButtons(3);
    PutLine(0, 36, "first");
    // Each of these settings gets the "no channel" value, and that same value is then delivered as
    // an input. A plain comparison of setting and input would match, so the model has to rule out
    // unset entries first.
    constexpr int kNone = CMallowby2Model::kNoChannel;
    for (int* pChannel : {&console->m_nRemoteStartChannel, &console->m_nRemoteStopChannel,
                          &console->m_nRemoteDumpChannel, &console->m_nRemoteToggleChannel})
        *pChannel = kNone;
    console->m_nPlayArmedPresetChannel.fill(kNone);
    console->m_nStopArmedPresetChannel.fill(kNone);
    console->m_nTakeInputChannel.fill(kNone);
    Arm(0);
    console->OnTrigger();
    // Taken after OnTrigger, which may itself alter the playlist, so that the later comparison
    // shows only the effect of the input.
    const bool bManual = Deck().Playlist().m_bManual;
    console->OnInputChannel(kNone, 1);
    Pump();
    EXPECT_TRUE(Playing().empty());
    EXPECT_FALSE(Deck().Playlist().m_bRunning);
    EXPECT_EQ(Deck().Playlist().m_bManual, bManual);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0);
}

TEST_F(LiveAssistPresetButtonsTest, PauseTogglesEachChannelOnItsOwn)
{
    FillButtons(2);
    console->OnPresetButton(0);
    console->OnPresetButton(1);
    Pump();
    // Channel 1 is paused beforehand so the two channels differ. The pause command then flips each
    // one: 0 becomes paused and 1 resumes, rather than both ending up the same.
    Channel(1).TogglePause();
    console->OnPausePresets();
    EXPECT_TRUE(Channel(0).IsPaused());
    EXPECT_FALSE(Channel(1).IsPaused());
    EXPECT_TRUE(console->m_bPresetsPaused);
    // Stopping a preset clears the shared paused flag, even though the preset stopped here was the
    // one that had resumed.
    console->StopPreset(1);
    EXPECT_FALSE(console->m_bPresetsPaused);
}

TEST_F(LiveAssistPresetButtonsTest, OnlyThePresetChannelsEndedMessagesCount)
{
    FillButtons(1);
    // Keeps the file and adds a rotation list. The file argument refers to the very field being
    // overwritten, which works because SetButton builds the whole new value before assigning it.
    SetButton(0, groups[0].buttons[0].strFile, audio + "list.rpl");
    console->OnPresetButton(0);
    Pump();
    // Preset channels report with identifier 200 plus the channel number. These lie outside that
    // range, with 199 and 203 just beyond its ends, so neither handler may touch preset 0.
    for (int nId : {0, 1, 2, 100, 101, 102, 203, 199})
    {
        console->OnChannelEnded(nId);
        console->OnChannelFillBuffers(nId);
    }
    EXPECT_EQ(Playing(), std::vector<int>{0});
    // Identifier 200 is channel 0, so this message ends preset 0 and frees its channel, marked by
    // -1.
    console->OnAudioMessage(WM_AUDIO_FILL_IN_BUF, 200);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(console->m_nChannelPreset[0], -1);
    EXPECT_TRUE(boxes.empty()) << "a rotation preset that ended is left as it is";
}

TEST_F(LiveAssistPresetButtonsTest, AnArmedFileNamesAnUnnamedGroupAndALockKeepsItArmed)
{
    const std::string cut = WriteCut("jingle.wav", 2000);
    console->m_nPresetGroup = 417;
    chosenFolder = audio;
    chosenName = "jingle.wav";
    // The file picked in the chooser stays pending as kArmFile, and the next preset press receives
    // it instead of playing.
    console->OnSpots();
    console->OnLockPresets();
    console->OnPresetButton(2);
    EXPECT_EQ(boxes, std::vector<std::string>{kLockedLong});
    EXPECT_EQ(console->m_nPendingAction, CMallowby2Model::kArmFile);
    EXPECT_EQ(form.texts[LiveAssistIds::kLock], "Locked");
    console->OnLockPresets();
    // With the lock off, the same press stores the file, clears the pending action and names group
    // 417 after its own number, since it had no name.
    console->OnPresetButton(2);
    EXPECT_EQ(groups[417].strName, "417");
    EXPECT_EQ(groups[417].buttons[2].strFile, cut);
    EXPECT_EQ(console->m_nPendingAction, 0);
    EXPECT_GE(presetSaves, 1);
}

TEST_F(LiveAssistPresetButtonsTest, LockedPresetsRefuseTheirMenuAndKeepAnArmedDeletion)
{
    const std::string cut = WriteCut("keep.wav", 2000);
    SetButton(2, cut);
    chosenFolder = audio;
    chosenName = "keep.wav";
    console->OnLockPresets();
    // Pointers to members let one loop run the three menu commands through identical checks; the
    // name only labels a failure.
    const struct
    {
        const char* name;
        void (CMallowby2Model::*command)();
    } commands[] = {{"Insert", &CMallowby2Model::OnInsertItem},
                    {"Delete", &CMallowby2Model::OnDeleteItem},
                    {"Paste", &CMallowby2Model::OnPasteItem}};
    for (const auto& command : commands)
    {
        boxes.clear();
        chooserFolders.clear();
        console->OnContextMenu(kPreset, 5);
        (console.get()->*command.command)();
        EXPECT_EQ(boxes, std::vector<std::string>{"Error: You can't change a Preset while they are locked."})
            << command.name;
        // The refusal has to come before the file chooser opens, not after the user has picked
        // something.
        EXPECT_TRUE(chooserFolders.empty()) << command.name;
        EXPECT_EQ(groups[0].buttons[5].strFile, "") << command.name;
    }

    boxes.clear();
    // Deletion is armed here and carried out by the next preset press. While locked, that press
    // neither deletes nor plays preset 2.
    console->OnDelete();
    console->OnPresetButton(2);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: You can't change a Preset while they are locked."});
    EXPECT_EQ(console->m_nPendingAction, CMallowby2Model::kArmDelete) << "the deletion stays armed";
    EXPECT_EQ(groups[0].buttons[2].strFile, cut);
    EXPECT_TRUE(Playing().empty());
    console->OnLockPresets();
    console->OnPresetButton(2);
    EXPECT_EQ(groups[0].buttons[2].strFile, "");
    EXPECT_EQ(console->m_nPendingAction, 0);
}

TEST_F(LiveAssistPresetButtonsTest, APresetStartIsWrittenAsNowPlayingOnlyForAnInstantReplayDeck)
{
    const std::string cut = WriteCut("spot.wav", 60000, "Spring sale");
    for (int nDeck : {0, 4})
    {
        // The old console is destroyed before the deck number changes, and a new one is attached
        // afterwards so that it starts out with the new setting.
        console.reset();
        nInstantReplayDeck = nDeck;
        nowPlaying.clear();
        AttachedConsole();
        SetButton(1, cut);
        console->OnPresetButton(1);
        ASSERT_EQ(Playing(), std::vector<int>{1}) << nDeck;
        if (nDeck == 0)
            EXPECT_TRUE(nowPlaying.empty());
        else
            EXPECT_EQ(nowPlaying, (std::vector<NOW_PLAYING>{{4, cut, "Spring sale"}}));
        // A second press stops the preset, so the count must stay at one row for deck 4 and none
        // for deck 0.
        console->OnPresetButton(1);
        EXPECT_EQ(nowPlaying.size(), nDeck == 0 ? 0u : 1u) << "stopping writes nothing";
    }
}

TEST_F(LiveAssistPresetButtonsTest, DragsCopyLinesToPresetsAndMovePresets)
{
    auto& wave = static_cast<CCommandPlayWave&>(Put(12, kTypePlayWave));
    wave.m_strFileName = std::string("/cuts/from-line.wav");
    display.nSelected = 4;
    console->OnLButtonDown(kLine, 12);
    console->OnLButtonUp(kPreset, 5);
    EXPECT_EQ(groups[0].buttons[5].strFile, std::string("/cuts/from-line.wav"));
    EXPECT_EQ(Deck().Playlist().GetLine(12), &wave) << "the line stays";
    EXPECT_EQ(display.nSelected, 4);

    // Between presets a drag moves the file, leaving the source empty, while a drag between a line
    // and a preset copies it.
    console->OnLButtonDown(kPreset, 5);
    console->OnLButtonUp(kPreset, 9);
    EXPECT_EQ(groups[0].buttons[9].strFile, std::string("/cuts/from-line.wav"));
    EXPECT_EQ(groups[0].buttons[5].strFile, "");

    console->OnLButtonDown(kPreset, 9);
    console->OnLButtonUp(kLine, 20);
    auto* pPasted = dynamic_cast<CCommandPlayWave*>(Deck().Playlist().GetLine(20));
    ASSERT_NE(pPasted, nullptr);
    EXPECT_EQ(pPasted->m_strFileName, std::string("/cuts/from-line.wav"));

    console->m_nPendingAction = CMallowby2Model::kArmDelete;
    console->OnLockPresets();
    console->OnLButtonDown(kPreset, 9);
    console->OnLButtonUp(kPreset, 1);
    EXPECT_EQ(boxes, std::vector<std::string>{kLockedLong});
    EXPECT_EQ(groups[0].buttons[9].strFile, std::string("/cuts/from-line.wav"));
    EXPECT_EQ(console->m_nPendingAction, CMallowby2Model::kArmDelete) << "the armed action stays";
}

TEST_F(LiveAssistPresetButtonsTest, ALineDroppedOntoLockedPresetsCopiesNothingAndKeepsTheArmedAction)
{
    auto& wave = static_cast<CCommandPlayWave&>(Put(12, kTypePlayWave));
    wave.m_strFileName = std::string("/cuts/from-line.wav");
    // Recognisable content: the lock must be checked before the dragged line is copied anywhere
    // near the clipboard.
    clipboard = {1, 2, 3};
    console->m_nPendingAction = CMallowby2Model::kArmDelete;
    console->OnLockPresets();
    console->OnLButtonDown(kLine, 12);
    console->OnLButtonUp(kPreset, 5);
    EXPECT_EQ(boxes, std::vector<std::string>{kLockedLong});
    EXPECT_EQ(clipboard, (std::vector<uint8_t>{1, 2, 3})) << "the user's clipboard is untouched";
    EXPECT_EQ(groups[0].buttons[5].strFile, "");
    EXPECT_EQ(console->m_nPendingAction, CMallowby2Model::kArmDelete);
}

TEST_F(LiveAssistPresetButtonsTest, OnlyPlayLinesPasteOntoAPreset)
{
    SetButton(3, audio + "keep.wav");
    Put(7, 29);
    console->OnLButtonDown(kLine, 7);
    console->OnLButtonUp(kPreset, 3);
    EXPECT_EQ(boxes, std::vector<std::string>{"Wrong Data: Can't paste this type of command to a Preset"});
    EXPECT_EQ(groups[0].buttons[3].strFile, audio + "keep.wav");
}

TEST_F(LiveAssistPresetButtonsTest, ClipboardBlocksAreCheckedBeforeUse)
{
    SetButton(3, audio + "keep.wav");
    // Blocks of 0, 8, 12 and 12 bytes. Each must be refused with the same message before button 3
    // is changed.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {1, 0, 0, 0, 1, 0, 0, 0},
        {2, 0, 0, 0, 1, 0, 0, 0, 36, 0, 10, 0}, // last before first
        {1, 0, 0, 0, 1, 0, 0, 0, 36, 0, 200, 0}, // body beyond the block
    };
    for (const auto& block : bad)
    {
        boxes.clear();
        clipboard = block;
        console->OnContextMenu(kPreset, 3);
        console->OnPasteItem();
        EXPECT_EQ(boxes, std::vector<std::string>{"Clipboard Failure: Clipboard not available."}) << block.size();
        EXPECT_EQ(groups[0].buttons[3].strFile, audio + "keep.wav");
    }
    // A block the console itself made goes through the same checks.
    SetButton(7, "/cuts/moved.wav");
    ASSERT_TRUE(console->CopyPresetToClipboard(7));
    boxes.clear();
    console->OnContextMenu(kPreset, 3);
    console->OnPasteItem();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(groups[0].buttons[3].strFile, "/cuts/moved.wav");
}

TEST_F(LiveAssistPresetButtonsTest, LongNamesAreNotCopiedInTheOldPlaylistFormat)
{
    // The limit of 50 characters applies to the old format only: 51 is refused there, 50 passes,
    // and 51 passes in the new format.
    struct CASE
    {
        size_t nLength;
        bool bNewFormat;
        bool bCopied;
    } cases[] = {{51, false, false}, {50, false, true}, {51, true, true}};
    for (const CASE& c : cases)
    {
        auto s = ConsoleServices();
        s.bUseNewPlaylistFileFormat = c.bNewFormat;
        // The format flag is handed over with the services at construction, so each case needs its
        // own model.
        console = std::make_unique<CMallowby2Model>(s);
        clipboard.clear();
        boxes.clear();
        // The slash counts towards the length, so 51 gives a slash and 50 letters.
        const std::string name = "/" + std::string(c.nLength - 1, 'x');
        SetButton(0, name);
        EXPECT_EQ(console->CopyPresetToClipboard(0), c.bCopied) << c.nLength;
        EXPECT_EQ(clipboard.size(), c.bCopied ? 10510u : 0u);
        EXPECT_EQ(boxes.size(), c.bCopied ? 0u : 1u);
        if (c.bCopied)
        {
            int at = 0;
            EXPECT_EQ(ReadBufferInt(clipboard, at), 1);
            EXPECT_EQ(ReadBufferInt(clipboard, at), 1);
        }
        else if (!boxes.empty())
        {
            EXPECT_NE(boxes[0].find("can't be longer than 50 characters"), std::string::npos) << boxes[0];
        }
    }
}

TEST_F(LiveAssistPresetButtonsTest, CutClearsThePresetOnlyWhenTheClipboardTookIt)
{
    SetButton(6, std::string("/cuts/cut.wav"));
    console->OnContextMenu(kPreset, 6);
    bClipboardTakes = false;
    console->OnCutItem();
    EXPECT_EQ(groups[0].buttons[6].strFile, std::string("/cuts/cut.wav"));
    bClipboardTakes = true;
    // The menu is not opened again: preset 6 is still the target after the failed cut, and is
    // cleared now that the clipboard accepts the block.
    console->OnCutItem();
    EXPECT_EQ(groups[0].buttons[6].strFile, "");
}

TEST_F(LiveAssistPresetButtonsTest, PresetAudioBoardsStoresTheChosenDevices)
{
    // Devices are zero-based in the model but stored and shown from one: the third choice, 4, is
    // saved as "5" and labelled "Channel 05". The card keys count columns from 0 and the device
    // name keys from 1, so "PresetsAudioCard2" and "Presets Audio Device Name 3" describe the same
    // column.
    chosenBoards = {1, 2, 4};
    console->OnPresetAudioBoards();
    EXPECT_EQ(Setting("Duro Vevoda2", "PresetsAudioCard2"), "5");
    EXPECT_EQ(Setting("Duro Vevoda2", "PresetsAudioCard0"), "2");
    EXPECT_EQ(Setting("Duro Vevoda2", "Presets Audio Device Name 3"), "Card 4");
    EXPECT_EQ(console->m_nPresetDevice[2], 4);
    EXPECT_EQ(form.texts[LiveAssistIds::kPresetChannelLabel + 2], "Channel 05");
}

} // namespace
