/*
 * Runs the console model against real decks, a real settings file and a recording form, and checks
 * what ends up in the settings or on the form. The settings tests build a model and read its keys
 * back from disk. The display tests arrange playlist lines, presets or deck state, attach the
 * console, advance it one timer period at a time with StepConsole and compare the recorded texts
 * and colours. A model takes its settings and several service values when it is built, so whatever
 * a test stores for it has to be in place before the first Console or AttachedConsole call, and a
 * loop with new settings resets the console first. Running and paused states are set directly on
 * the playlist and its engine.
 */
#include "LiveAssistFixture.h"

#include "audio/CAudioObject.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

using namespace LiveAssistIds;

namespace
{

using LiveAssistSettingsTest = LiveAssistFixture;
using LiveAssistDisplayTest = LiveAssistFixture;

// The last line of a multi-line text.
std::string LastLine(const std::string& text)
{
    // Without a line break the whole text is its own last line, so single-line controls can be
    // passed too.
    const size_t at = text.rfind('\n');
    return at == std::string::npos ? text : text.substr(at + 1);
}
std::string FirstLine(const std::string& text)
{
    // A text without a line break makes find return npos, and substr then gives the whole text
    // back.
    return text.substr(0, text.find('\n'));
}

} // namespace

TEST_F(LiveAssistSettingsTest, AFreshFileGetsTheChannelBlockLabelsFoldersAndThePresetFile)
{
    // Building the model is what writes the defaults; no deck and no tick are needed.
    Console();
    const std::pair<const char*, const char*> written[] = {
        {"Comment0", "Channels   0- 15 - 1616 #1"},
        {"Comment4", "Channels  64- 95 - PIP#1 32 Inputs"},
        {"Comment9", "Channels     255 - None"},
        {"Play Deck1", "255"},
        {"Stop Deck8", "255"},
        {"Play PresetA", "255"},
        {"Stop PresetO", "255"},
        {"Remote Step", "255"},
        {"Play Armed Preset Channel 3", "255"},
        {"Take Channel 2", "255"},
    };
    // Setting flushes and reads the file itself, so these checks prove that the keys reached the
    // disk and not just the model's memory.
    for (const auto& [key, value] : written)
        EXPECT_EQ(Setting("Automation Channels", key), value) << key;
    EXPECT_EQ(Setting("Play Device Labels", "Label 01"), "Channel 01");
    EXPECT_EQ(Setting("Play Device Labels", "Label 07"), "<missing>") << "labels after the first are not created";
    // Labels count from 1 and devices from 0, so device 6 gets number 07. The name is made up on
    // request, although no "Label 07" key exists in the file.
    EXPECT_EQ(console->DeviceLabel(6), "Channel 07");
    // The Manual folder is the fixture's default play path without its closing backslash; the
    // other three are its siblings under D:\Station.
    const std::pair<const char*, const char*> folders[] = {{"Manual Folder", "D:\\Station\\Audio"},
                                                           {"Songs Folder", "D:\\Station\\Songs"},
                                                           {"Spots Folder", "D:\\Station\\Spots"},
                                                           {"News Folder", "D:\\Station\\News"}};
    for (const auto& [key, value] : folders)
        EXPECT_EQ(Setting("Duro Vevoda2", key), value) << key;
    EXPECT_EQ(console->m_strFolder[3], "D:\\Station\\News");
    EXPECT_EQ(Setting("Duro Vevoda2", "PresetUpdateIntervalSeconds"), "10");
    EXPECT_EQ(presetFile, folder.Path("home/") + "LiveAssist/ALICE/ALICE.ini");
}

TEST_F(LiveAssistSettingsTest, AnExistingComment1KeepsTheChannelBlockOut)
{
    // This single key decides whether the whole block is written. Its value does not matter, and
    // it must survive unchanged.
    ini.PutString("Automation Channels", "Comment1", "ours");
    Console();
    EXPECT_EQ(Setting("Automation Channels", "Comment0"), "<missing>");
    EXPECT_EQ(Setting("Automation Channels", "Play Deck1"), "<missing>");
    EXPECT_EQ(Setting("Automation Channels", "Remote Step"), "<missing>");
    EXPECT_EQ(Setting("Automation Channels", "Comment1"), "ours");
}

TEST_F(LiveAssistSettingsTest, OnlyChannelNumbersBelow255MapInputsToPresets)
{
    // Without "Comment1" the first start would write 255 over every preset's key.
    ini.PutString("Automation Channels", "Comment1", "Channels  16- 31 - 1616 #2");
    // Letters count from A = 0, so C is 2, F is 5 and O is 14. C and F compete for channel 12, 0
    // tests the lowest valid channel, and 255, 256, 300 and -5 lie outside the range.
    const std::pair<const char*, int> stored[] = {
        {"Play PresetC", 12}, {"Play PresetF", 12}, {"Play PresetA", 255}, {"Play PresetB", 300},
        {"Play PresetD", -5}, {"Play PresetE", 256}, {"Stop PresetO", 0},
    };
    for (const auto& [key, value] : stored)
        ini.PutInt("Automation Channels", key, value);
    CMallowby2Model& model = Console();
    EXPECT_EQ(model.m_nPlayPresetByChannel[12], 5) << "the later letter wins";
    EXPECT_EQ(model.m_nStopPresetByChannel[0], 14);
    int nMapped = 0;
    // An unmapped channel holds a negative number. C and F share channel 12, so the seven stored
    // keys leave one mapped entry in the play table.
    for (int preset : model.m_nPlayPresetByChannel)
        nMapped += preset >= 0;
    EXPECT_EQ(nMapped, 1) << "255 and values outside 0..254 map nothing";
}

TEST_F(LiveAssistSettingsTest, PresetDevicesComeFromNamesOrTheOlderCardNumbers)
{
    // Old card numbers count from 1: a stored 3 becomes device 2, "Card 2", and 0 becomes "None"
    // with device 99. A stored name wins over a number: with "Card 4" and number 1 the device is
    // 4, not 0. A name that no device carries is kept in the settings, but resolves to 99.
    const struct
    {
        const char* nameKey; // empty: no name stored
        const char* name;
        int nCard;           // -1: no card number stored
        const char* expectedName;
        int nExpectedDevice;
    } cases[] = {
        {"", "", 3, "Card 2", 2},
        {"", "", 0, "None", 99},
        {"Presets Audio Device Name 2", "Card 4", 1, "Card 4", 4},
        {"Presets Audio Device Name 2", "Gone Card", -1, "Gone Card", 99},
    };
    for (const auto& c : cases)
    {
        // Entries in memory and the file on disk both go, or the name written by the previous case
        // would decide this one.
        ini.RemoveAll();
        std::filesystem::remove(ini.m_strDefaultFile);
        if (*c.nameKey)
            ini.PutString("Duro Vevoda2", c.nameKey, c.name);
        if (c.nCard >= 0)
            ini.PutInt("Duro Vevoda2", "PresetsAudioCard1", c.nCard);
        // A model of its own for each case, because Console would hand back the one it built
        // first. The constructor does the conversion, so neither a form nor a deck is involved.
        CMallowby2Model model(ConsoleServices());
        EXPECT_EQ(Setting("Duro Vevoda2", "Presets Audio Device Name 2"), c.expectedName) << c.nCard;
        EXPECT_EQ(model.m_nPresetDevice[1], c.nExpectedDevice) << c.nCard;
    }
}

TEST_F(LiveAssistSettingsTest, DeviceLabelsExistOnlyForDevicesBelow99)
{
    // "Label 99" belongs to device 98, the last one with a label. Device 99 stands for no device
    // and gives an empty text, as do negative and larger numbers.
    ini.PutString("Play Device Labels", "Label 99", "Last");
    CMallowby2Model& model = Console();
    const std::pair<int, const char*> cases[] = {{0, "Channel 01"}, {98, "Last"}, {-1, ""}, {99, ""}, {250, ""}};
    for (const auto& [nDevice, label] : cases)
        EXPECT_EQ(model.DeviceLabel(nDevice), label) << nDevice;
}

TEST_F(LiveAssistDisplayTest, AttachingOpensAClosedDeckAndTheTitleNamesItsLine)
{
    CMallowby2Model& model = Console();
    // Deck 0 is not in openDecks yet, so the console has to go through OpenDeck, which records the
    // number and registers the deck.
    model.AttachToDeck(0);
    EXPECT_EQ(openedDecks, std::vector<int>{0});
    EXPECT_EQ(nConsoleDeck, 0);
    Deck().Playlist().m_strName = "Morning";
    StepConsole();
    EXPECT_EQ(form.title, "Duro Vevoda2: Morning; Deck 1; 0001");
    // The first attach left deck 0 registered, so this time DeckView finds it and the list of
    // opened decks must not grow.
    model.AttachToDeck(0);
    EXPECT_EQ(openedDecks.size(), 1u) << "an open deck is not opened again";
}

TEST_F(LiveAssistDisplayTest, RowsFollowTheSelectionAndStopAtTheLastLines)
{
    AttachedConsole();
    // The playlist has too few lines left after index 2395 to fill the rows, so they slide back:
    // row 1 shows number 2393 although the selected index is higher. The scroll position still
    // reports the selection itself.
    display.nSelected = 2395;
    StepConsole();
    EXPECT_EQ(form.nScrollPos, 2395);
    // The three columns of a row have neighbouring ids, so the same column is found 3 ids further
    // on for each row. Row 0 is left out, because it follows the current line and not the
    // selection.
    for (int nRow = 1; nRow < CMallowby2Model::kRows; ++nRow)
        EXPECT_EQ(FirstLine(form.texts[kRowColumn3 + 3 * nRow]), std::to_string(2392 + nRow)) << nRow;
    EXPECT_EQ(FirstLine(form.texts[kRowColumn3]), "1") << "row 0 shows the current line";
}

TEST_F(LiveAssistDisplayTest, PlayRowsNameTheResolvedAndTheStoredFile)
{
    // Names lose their folder and extension. The resolved file comes first, then four spaces and
    // the stored name; equal names are shown once, and an empty resolved name leaves only the
    // stored one. A single name is cut to 47 characters plus "...", but the first of two names to
    // 19 plus "...", as the 60 and 30 letter cases show.
    const struct
    {
        int nType;
        std::string stored;
        std::string resolved;
        std::string expected;
    } cases[] = {
        {23, "HITS.rot", "/audio/SONG12.wav", "SONG12    HITS"},
        {36, "/audio/ID.wav", "/audio/ID.wav", "ID"},
        {36, "/audio/ID.wav", "", "ID"},
        {0, std::string(60, 'n') + ".wav", "", std::string(47, 'n') + "..."},
        {41, "ROT.rpl", std::string(30, 'c') + ".wav", std::string(19, 'c') + "...    ROT"},
    };
    AttachedConsole();
    display.nSelected = 0;
    // Case n goes to line n + 1 and so to row n + 1, since row 0 is kept for the current line. The
    // playlist owns the line; the returned reference is used to set the resolved name afterwards.
    for (size_t n = 0; n < std::size(cases); ++n)
        PutLine(static_cast<int>(n) + 1, cases[n].nType, cases[n].stored).strResolved = cases[n].resolved;
    StepConsole();
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        const int nRow = static_cast<int>(n) + 1;
        EXPECT_EQ(LastLine(form.texts[kRowColumn1 + 3 * nRow]), cases[n].expected) << cases[n].stored;
        // The lines have no header, so column 2 reports the file as missing even where a resolved
        // name is known.
        EXPECT_NE(form.texts[kRowColumn2 + 3 * nRow].find("MISSING"), std::string::npos) << "no header";
    }
}

TEST_F(LiveAssistDisplayTest, PresetButtonsShowNamesLengthsAndMissingCuts)
{
    // The buttons cover, in order, a name that is too long, full metadata, a file with a rotation,
    // a path with no file behind it, and nothing at all. They are filled before attaching, so the
    // first tick already finds them.
    groups[0].buttons[0].strFile = WriteCut("ABCDEFGHIJKLMNOPQRSTUV.wav", 1000);
    groups[0].buttons[1].strFile = WriteCut("LONG.wav", 205400, "Long one", "Band");
    groups[0].buttons[2] = {WriteCut("SHORTER1.wav", 1000), audio + "ROTATIONS.rot"};
    groups[0].buttons[3].strFile = audio + "GONE.wav";
    AttachedConsole();
    StepConsole();
    // A lone name of 22 letters is cut to 17 plus "...", which makes 20, the width to which the
    // lines of a button are padded.
    EXPECT_EQ(FirstLine(form.texts[kPresetText]), "ABCDEFGHIJKLMNOPQ...");
    // 205400 ms are 3 minutes and 25.4 seconds, shown as 003:25.4.
    EXPECT_EQ(form.texts[kPresetText + 1],
              "LONG                \nLong one            \nBand                \n003:25.4            \n");
    // Next to a second name there is less room: SHORTER1 with 8 letters still fits, while
    // ROTATIONS with 9 becomes "ROTATI...".
    EXPECT_EQ(FirstLine(form.texts[kPresetText + 2]), "SHORTER1    ROTATI...");
    // Each line is 20 characters and a line break, so position 21 is the start of the second line.
    EXPECT_EQ(FirstLine(form.texts[kPresetText + 3].substr(21)), "MISSING             ");
    EXPECT_EQ(form.texts[kPresetText + 4], "") << "a button without a file";
}

TEST_F(LiveAssistDisplayTest, TimersFormatMinutesAndSecondsAndTheShotClockKeepsToItsCategory)
{
    EXPECT_EQ(CMallowby2Model::FormatTimer(65000), " 1:05");
    EXPECT_EQ(CMallowby2Model::FormatTimer(9000), " 9");
    EXPECT_EQ(CMallowby2Model::FormatLength(205400), "003:25.4");

    PutLine(0, 36).n64LengthMs = 180000;
    PutLine(1, 36).n64LengthMs = 200000;
    PutLine(2, 20).n64LengthMs = 60000;
    PutLine(3, 36).n64LengthMs = 60000;
    // The event timer takes the remaining time of the current line, not its length, hence 1:05 and
    // not 3:00. The cast holds because PutLine has just placed this line.
    static_cast<FakeConsoleLine*>(Deck().Playlist().GetLine(0))->nRemainingMs = 65000;
    AttachedConsole();
    StepConsole();
    EXPECT_EQ(form.texts[kBreakTimer], " 6:20") << "the run of play lines up to the Label";
    EXPECT_EQ(form.texts[kBreakTimerCaption], "Break Timer");
    EXPECT_EQ(form.texts[kEventTimer], " 1:05");

    // The shot clock flag and category are copied when the model is built, so an existing console
    // would not notice the change.
    console.reset();
    bShotClock = true;
    shotClockCategory = "MUS";
    auto pHeader = std::make_shared<CAudioFileHeader>();
    pHeader->Category = "NEWS";
    static_cast<FakeConsoleLine*>(Deck().Playlist().GetLine(0))->pHeader = pHeader;
    Deck().Playlist().m_bRunning = 1;
    AttachedConsole();
    StepConsole();
    Deck().Playlist().m_bRunning = 0;
    EXPECT_EQ(form.texts[kBreakTimerCaption], "Shot Clock");
    // The form still held " 6:20" from the first console, so the empty text proves that the timer
    // was actively cleared for a NEWS cut under category MUS.
    EXPECT_EQ(form.texts[kBreakTimer], "");
}

TEST_F(LiveAssistDisplayTest, TheRowOrPresetUnderThePointerIsLighterAndTheOthersDarker)
{
    // Under the pointer each channel gains 20 and stops at 255, so 236 becomes 255. Otherwise a
    // channel is held at 235 at most: 255 drops to 235, while 224 stays as it is.
    const struct
    {
        COLORREF cr;
        COLORREF hovered;
        COLORREF resting;
    } cases[] = {{RGB(224, 224, 224), RGB(244, 244, 244), RGB(224, 224, 224)},
                 {RGB(255, 0, 0), RGB(255, 20, 20), RGB(235, 0, 0)},
                 {RGB(250, 240, 236), RGB(255, 255, 255), RGB(235, 235, 235)}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CMallowby2Model::HoverColor(c.cr, true), c.hovered);
        EXPECT_EQ(CMallowby2Model::HoverColor(c.cr, false), c.resting);
    }

    ini.PutString("Duro Vevoda2 Command Colors", "Stop", "255,0,0");
    PutLine(1, 11);
    CMallowby2Model& model = AttachedConsole();
    StepConsole();
    EXPECT_EQ(form.colors[kRowFrame + 1], RGB(235, 0, 0));
    EXPECT_EQ(form.colors[kRowFrame + 2], RGB(224, 224, 224)) << "a Skip line";
    EXPECT_EQ(form.colors[kPresetText + 4], RGB(224, 224, 224));
    // Area 1 means the rows and area 2 the presets; the index is the row or the button within that
    // area.
    model.m_nHoverArea = 1;
    model.m_nHoverIndex = 1;
    StepConsole();
    EXPECT_EQ(form.colors[kRowFrame + 1], RGB(255, 20, 20));
    EXPECT_EQ(form.colors[kRowColumn2 + 3], RGB(255, 20, 20)) << "the row's columns take its colour";
    // Moving to a preset must also take the highlight off row 1, which the next two steps of the
    // check cover.
    model.m_nHoverArea = 2;
    model.m_nHoverIndex = 4;
    StepConsole();
    EXPECT_EQ(form.colors[kRowFrame + 1], RGB(235, 0, 0));
    EXPECT_EQ(form.colors[kPresetText + 4], RGB(244, 244, 244));
    EXPECT_EQ(form.colors[kPresetLetter + 4], RGB(244, 244, 244));
}

TEST_F(LiveAssistDisplayTest, TakePanelsShowTheDeckSlotsFreeBusyAndAbsent)
{
    CPlayEngine& engine = Deck().Playlist().m_PlayEngine;
    // The deck's devices are replaced by two known ones, so slots 0 and 1 exist and the third, on
    // device 99, is absent.
    engine.DropDevicesFrom(0);
    engine.SetDevice(0, 0, &Deck().AudioOwner());
    engine.SetDevice(1, 1, &Deck().AudioOwner());
    Deck().m_nAudioDevices = {0, 1, 99};
    AttachedConsole();
    StepConsole();
    // The two free slots each have their own colour, and grey marks the absent one. Only free
    // slots can be taken.
    const COLORREF expected[3] = {RGB(255, 255, 128), RGB(255, 128, 128), RGB(192, 192, 192)};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(form.colors[kTakeItemText[k]], expected[k]) << k;
        EXPECT_EQ(form.enabled[kTakeButton[k]], k < 2) << k;
    }
    EXPECT_EQ(form.texts[kTakeChannelLabel[1]], "Channel 02");
    EXPECT_EQ(form.texts[kTakeChannelLabel[2]], "") << "device 99 has no label";

    // The name is cut to 11 characters like the description, with nothing added.
    ASSERT_NE(engine.Play(WriteCut("TAKE THE LONG WAY.wav", 65000, "A long description", "Artist"), 0, true, false), 0);
    // Ten rounds of 100 ms play about one second. The engine's timer and its buffer messages are
    // passed on by hand here, since no window delivers them.
    for (int n = 0; n < 10; ++n)
    {
        engine.OnTimer();
        rig.Advance(100, [&](unsigned nMessage, int nIdentifier) {
            if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                engine.OnFillBuffers(nIdentifier);
        });
    }
    StepConsole();
    EXPECT_EQ(form.colors[kTakeItemText[0]], RGB(204, 255, 153));
    EXPECT_FALSE(form.enabled[kTakeButton[0]]);
    // About a second has played of 65: the time left, as "%02d:%02d:%02d".
    const std::string left = form.texts[kTakeFourthLine[0]];
    // 65 s less about one second falls close to a whole second, so both neighbouring values are
    // accepted.
    EXPECT_TRUE(left == "00:01:03" || left == "00:01:04") << left;
    EXPECT_EQ(form.texts[kTakeItemText[0]], "A long desc\nArtist\nTAKE THE LO\n" + left);
}

TEST_F(LiveAssistDisplayTest, APresetOverrunningItsEndByMoreThanTheLimitIsStopped)
{
    groups[0].buttons[0].strFile = WriteCut("P.wav", 1000);
    CMallowby2Model& model = AttachedConsole();
    CPlayEngine& engine = *model.m_PresetEngine[0];
    const int nPlayId = engine.Play(groups[0].buttons[0].strFile, 0, true, false);
    ASSERT_NE(nPlayId, 0);
    // The play was started directly on the engine, so the model's own bookkeeping is filled in by
    // hand: the play id for preset 0, preset 0 on channel 0, and both busy flags.
    model.m_nPresetPlayId[0] = nPlayId;
    model.m_nChannelPreset[0] = 0;
    model.m_bChannelBusy[0] = true;
    model.m_bPresetPlaying[0] = true;
    rig.Advance(300, [&](unsigned, int) {});
    StepConsole();
    ASSERT_TRUE(model.m_bPresetPlaying[0]);
    const tagPLAY_FILE* pFile = engine.FindChannel(nPlayId);
    ASSERT_NE(pFile, nullptr);
    // The end time is copied now, because the channel is gone from the engine by the end of the
    // test and pFile must not be read after that.
    const uint64_t end = static_cast<uint64_t>(pFile->n64EndingTimeMS);
    // The device stopped reporting; the channel stays until its time runs out.
    ASSERT_NE(engine.GetSlotAudio(0), nullptr);
    engine.GetSlotAudio(0)->Stop();
    // StepConsole adds one timer period before it steps, so the period is taken off here and the
    // model sees exactly 1900 ms past the end. The second round does the same for 2100 ms, which
    // puts the two steps on either side of the 2000 ms limit.
    rig.nTick = end + 1900 - CMallowby2Model::kTimerPeriodMs;
    StepConsole();
    EXPECT_TRUE(model.m_bPresetPlaying[0]) << "less than 2000 ms over";
    rig.nTick = end + 2100 - CMallowby2Model::kTimerPeriodMs;
    StepConsole();
    EXPECT_FALSE(model.m_bPresetPlaying[0]);
    EXPECT_EQ(model.m_nChannelPreset[0], -1);
    EXPECT_EQ(engine.FindChannel(nPlayId), nullptr);
}

TEST_F(LiveAssistDisplayTest, ATickInsideATickChangesNothing)
{
    CMallowby2Model& model = AttachedConsole();
    // Starts at -1 so that the test fails if no write ever triggers the nested tick.
    int nNestedWrites = -1;
    bool bNested = false;
    form.onWrite = [&] {
        // The flag limits the experiment to the first write, and would stop an endless recursion
        // if the nested tick did write.
        if (bNested)
            return;
        bNested = true;
        // A copy of all the counts, taken in the middle of the outer tick. The title is compared
        // separately, because SetTitle does not add to the counts.
        const auto before = form.writes;
        const std::string title = form.title;
        // The nested tick gets a later time than the outer one, so it is not merely a repeat of
        // the same moment.
        rig.nTick += 250;
        model.Step(rig.nTick);
        nNestedWrites = form.writes == before && form.title == title ? 0 : 1;
    };
    StepConsole();
    EXPECT_EQ(nNestedWrites, 0);
    EXPECT_FALSE(model.m_bInTimer);
}

TEST_F(LiveAssistDisplayTest, ARepaintRewritesEveryControlOnceAndThenOnlyChanges)
{
    CMallowby2Model& model = AttachedConsole();
    StepConsole();
    EXPECT_FALSE(model.m_bRepaintAll);
    // The counts are cleared between ticks, so each check sees the writes of a single step.
    form.writes.clear();
    StepConsole();
    EXPECT_EQ(form.writes.count(kRowColumn1), 0u) << "unchanged texts are not written again";
    EXPECT_EQ(form.writes.count(kGroupCaption), 0u);
    // Asks for a full repaint; the writing itself happens on the next tick, which also lowers the
    // flag again.
    model.OnDraw();
    form.writes.clear();
    StepConsole();
    for (int nId : {kRowColumn1, kRowColumn3 + 21, kRowFourthLine + 7, kPresetText + 14, kGroupCaption, kBankButton + 7,
                    kEventTimer, kBreakTimer, kDate, kTime, kNextChannel, kTakeChannelLabel[2]})
        EXPECT_GE(form.writes[nId], 1) << nId;
    EXPECT_FALSE(model.m_bRepaintAll);
    form.writes.clear();
    StepConsole();
    EXPECT_EQ(form.writes.count(kPresetText + 14), 0u);
}

TEST_F(LiveAssistDisplayTest, TheGroupIsReloadedOnTheFirstTickAndAfterMoreThanTheInterval)
{
    ini.PutInt("Duro Vevoda2", "PresetUpdateIntervalSeconds", 10);
    AttachedConsole();
    const struct
    {
        // A reload needs more than 10 seconds since the last one. After the reload at 0, second 10
        // is not enough but 11 is; counted from 11, second 21 is again exactly 10 and second 22
        // reloads.
        int nSecondsLater;
        size_t nReloads;
    } steps[] = {{0, 1}, {5, 1}, {10, 1}, {11, 2}, {21, 2}, {22, 3}};
    const CTime start = now;
    for (const auto& step : steps)
    {
        // Only the wall clock jumps. The tick count moves on by one period per step, so the
        // reloads must follow Now and not the ticks.
        now = start + step.nSecondsLater;
        StepConsole();
        EXPECT_EQ(reloadedGroups.size(), step.nReloads) << step.nSecondsLater;
    }
}

TEST_F(LiveAssistDisplayTest, AfterAttachingAnotherDeckTheNextTickShowsIt)
{
    CMallowby2Model& model = AttachedConsole();
    PutLine(0, 20).strName = "First deck line";
    StepConsole();
    EXPECT_EQ(FirstLine(form.texts[kRowColumn1]), "First deck line          ");
    // Registered as open beforehand, so that attaching finds this deck through DeckView and does
    // not ask for it to be opened.
    openDecks[1] = &OtherDeck(1);
    OtherDeck(1).Playlist().m_strName = "Evening";
    PutLineOn(OtherDeck(1), 0, 20).strName = "Second deck line";
    model.AttachToDeck(1);
    EXPECT_EQ(nConsoleDeck, 1);
    StepConsole();
    // The tick rewrites the row for the new deck's line without an OnDraw call. Names are padded
    // to 25 characters.
    EXPECT_EQ(FirstLine(form.texts[kRowColumn1]), "Second deck line         ");
    EXPECT_EQ(form.title, "Duro Vevoda2: Evening; Deck 2; 0001");
}

TEST_F(LiveAssistDisplayTest, AClosedDeckWindowShowsNothingOfADeck)
{
    CMallowby2Model& model = AttachedConsole();
    StepConsole();
    // The deck itself lives on in the fixture; only DeckView now answers null, as it does for a
    // closed window.
    openDecks.erase(0);
    // Even a requested repaint must write nothing, which is stricter than a tick with no changes.
    model.OnDraw();
    form.writes.clear();
    StepConsole();
    EXPECT_TRUE(form.writes.empty());
    EXPECT_EQ(model.Playlist(), nullptr);
}

TEST_F(LiveAssistDisplayTest, TheFirstUpdateSetsTheRadiosFromTheDeckLockAndLoadsTheLiveReadFont)
{
    for (const int bLocked : {1, 0})
    {
        // The console goes before the form is replaced, because it holds a pointer to it. The form
        // keeps its address, so the next console can use it again.
        console.reset();
        form = RecordingForm();
        Deck().Playlist().m_bLocked = bLocked;
        CMallowby2Model& model = AttachedConsole();
        // Checked straight after attaching and before any tick, so the first update alone must
        // have set these.
        EXPECT_EQ(model.m_bTrackMode, bLocked != 0);
        EXPECT_EQ(form.checked[kTrackRadio], bLocked != 0);
        EXPECT_EQ(form.checked[kEditRadio], bLocked == 0);
        EXPECT_TRUE(model.m_bTriggerEnabled);
        EXPECT_EQ(form.texts[kPresetChannelLabel], "Channel 01") << "preset channel 1 is on device 0";
        // The lock changes under the console: the next tick follows it.
        Deck().Playlist().m_bLocked = !bLocked;
        StepConsole();
        EXPECT_EQ(form.checked[kTrackRadio], bLocked == 0);
    }
    // One font load for each of the two consoles; the ticks in between add none.
    EXPECT_EQ(fontLoads, 2);
}

TEST_F(LiveAssistDisplayTest, TheLiveReadLogKeepsTheNewestCutsFirst)
{
    for (int nLine = 0; nLine < 8; ++nLine)
    {
        auto pHeader = std::make_shared<CAudioFileHeader>();
        pHeader->Description = "Cut " + std::to_string(nLine);
        pHeader->Artist = "Reader";
        // The <BR> in the tag has to come out as a line break in the log.
        pHeader->Tag1 = nLine == 0 ? "Read this<BR>and this" : "";
        PutLine(nLine, 36).pHeader = pHeader;
    }
    CMallowby2Model& model = AttachedConsole();
    StepConsole();
    EXPECT_EQ(form.texts[kLiveReadLog], "") << "nothing is logged while the deck is stopped";
    Deck().Playlist().m_bRunning = 1;
    display.nSelected = 0;
    StepConsole();
    // The stamp is month/day-hour:minute from the fixture's fixed clock.
    EXPECT_EQ(form.texts[kLiveReadLog], "03/10-09:00  Cut 0\n   By: Reader\nRead this\nand this\n------------\n");
    EXPECT_TRUE(model.m_bRepaintAll) << "a new entry rewrites everything on the next tick";
    for (int nLine = 1; nLine < 8; ++nLine)
    {
        Deck().Playlist().m_nCurrentCommand = nLine;
        display.nSelected = nLine;
        StepConsole();
    }
    display.nSelected = 3;
    StepConsole();
    Deck().Playlist().m_bRunning = 0;
    const std::string log = form.texts[kLiveReadLog];
    EXPECT_EQ(log.rfind("03/10-09:00  Cut 7", 0), 0u) << log;
    EXPECT_NE(log.find("Cut 2\n"), std::string::npos);
    // Eight cuts were logged and six stay, numbers 7 down to 2.
    EXPECT_EQ(log.find("Cut 1\n"), std::string::npos) << "six entries are kept";
}

TEST_F(LiveAssistDisplayTest, TheShotClockCountsDownTheIntroOfACutOfItsCategory)
{
    // Categories are compared without regard to case, and an empty one on the clock accepts the
    // NEWS cut. With a category set, a cut without a header shows nothing.
    const struct
    {
        const char* category;    // of the shot clock
        const char* cutCategory; // null: the cut has no header
        const char* expected;
    } cases[] = {
        {"MUS", "MUS", " 1:15"}, {"mus", "MUS", " 1:15"}, {"", "NEWS", " 1:15"},
        {"MUS", "NEWS", ""},     {"MUS", nullptr, ""},
    };
    CPlayEngine& engine = Deck().Playlist().m_PlayEngine;
    // One device is left, so each case needs it free again; StopAll at the end of the loop sees to
    // that.
    engine.DropDevicesFrom(0);
    engine.SetDevice(0, 0, &Deck().AudioOwner());
    const std::string cut = WriteCut("SHOT.wav", 120000);
    bShotClock = true;
    for (const auto& c : cases)
    {
        const std::string name = std::string(c.category) + "/" + (c.cutCategory ? c.cutCategory : "no header");
        console.reset();
        form = RecordingForm();
        shotClockCategory = c.category;
        auto pLine = std::make_unique<FakePlayWaveLine>();
        // The reference stays usable after the move, since the playlist keeps the line until the
        // next case replaces it.
        FakePlayWaveLine& line = *pLine;
        if (c.cutCategory)
        {
            line.pHeader = std::make_shared<CAudioFileHeader>();
            line.pHeader->Category = c.cutCategory;
        }
        Deck().Playlist().ReplaceLine(0, std::move(pLine));
        line.m_nPlayId = engine.Play(cut, 0, true, false);
        ASSERT_NE(line.m_nPlayId, 0) << name;
        AttachedConsole();
        Deck().Playlist().m_bRunning = 1;
        // The intro runs 75 s from the next tick on.
        tagPLAY_FILE* pFile = engine.FindChannel(line.m_nPlayId);
        ASSERT_NE(pFile, nullptr);
        pFile->nIntroTime = 75000;
        // The start is put at the tick that StepConsole is about to reach. No time has passed
        // then, and the full 75 s appear as 1:15.
        pFile->n64StartTimeMS = static_cast<int64_t>(rig.nTick) + CMallowby2Model::kTimerPeriodMs;
        StepConsole();
        Deck().Playlist().m_bRunning = 0;
        engine.StopAll();
        EXPECT_EQ(form.texts[kBreakTimerCaption], "Shot Clock") << name;
        EXPECT_EQ(form.texts[kBreakTimer], c.expected) << name;
    }
}

TEST_F(LiveAssistDisplayTest, RowColoursFollowTheCategoryThePlayedAndPausedColoursAndAJump)
{
    enum DECK_STATE
    {
        kStopped,
        kPaused,
        kRunningAfterAJump, // next line 6 while line 0 runs
        kRunningInTurn,     // next line 1 while line 0 runs
    };
    const struct
    {
        const char* name;
        // PausedColor is stored for all cases but takes effect only together with PlayedColor;
        // without it the paused row is blue. Colours with a channel of 255 arrive as 235, since no
        // row is under the pointer.
        bool bPlayedColor;
        DECK_STATE state;
        int nRow;
        COLORREF expected;
    } cases[] = {
        {"the colour of the cut's category", false, kStopped, 1, RGB(10, 20, 30)},
        {"Default without a header", false, kStopped, 2, RGB(40, 50, 60)},
        {"an unlisted category keeps the type's colour", false, kStopped, 3, RGB(0, 100, 0)},
        {"a played line without PlayedColor", false, kStopped, 4, RGB(10, 20, 30)},
        {"a played line with PlayedColor", true, kStopped, 4, RGB(70, 80, 90)},
        {"row 0 while the deck is paused", true, kPaused, 0, RGB(100, 110, 120)},
        {"row 0 paused without PlayedColor", false, kPaused, 0, RGB(0, 0, 235)},
        {"the next line after a jump", false, kRunningAfterAJump, 6, RGB(235, 235, 0)},
        {"the next line in turn", false, kRunningInTurn, 1, RGB(10, 20, 30)},
    };
    categories = {"Default", "MUS"};
    ini.PutString("Duro Vevoda2 Category Colors", "MUS", "10,20,30");
    ini.PutString("Duro Vevoda2 Category Colors", "Default", "40,50,60");
    ini.PutString("Duro Vevoda2 Command Colors", "PlayWave", "0,100,0");
    ini.PutString("Duro Vevoda2", "PausedColor", "100,110,120");
    const auto header = [](const char* category) {
        auto pHeader = std::make_shared<CAudioFileHeader>();
        pHeader->Category = category;
        return pHeader;
    };
    PutLine(0, kTypeLabel);
    PutLine(1, kTypePlayWave).pHeader = header("MUS");
    PutLine(2, kTypePlayWave);
    PutLine(3, kTypePlayWave).pHeader = header("JAZZ");
    FakeConsoleLine& played = PutLine(4, kTypePlayWave);
    played.pHeader = header("MUS");
    // This flag makes the line count as played; nothing is actually run.
    played.m_bRan = 1;
    CPlaylist& playlist = Deck().Playlist();
    display.nSelected = 0;
    for (const auto& c : cases)
    {
        console.reset();
        form = RecordingForm();
        // The second text is not a colour and acts as no PlayedColor. It is written before
        // attaching, because each case builds a new console.
        ini.PutString("Duro Vevoda2", "PlayedColor", c.bPlayedColor ? "70,80,90" : "RRR,GGG,BBB");
        if (c.state == kPaused)
            playlist.m_PlayEngine.TogglePause();
        playlist.m_bRunning = c.state == kRunningAfterAJump || c.state == kRunningInTurn;
        playlist.m_nNextCommand = c.state == kRunningAfterAJump ? 6 : 1;
        AttachedConsole();
        StepConsole();
        // A toggle, so it has to be called a second time or the next case would start out paused.
        if (c.state == kPaused)
            playlist.m_PlayEngine.TogglePause();
        playlist.m_bRunning = 0;
        // The frame and the first column are both checked, as a row colours them together.
        EXPECT_EQ(form.colors[kRowFrame + c.nRow], c.expected) << c.name;
        EXPECT_EQ(form.colors[kRowColumn1 + 3 * c.nRow], c.expected) << c.name;
    }
}

TEST_F(LiveAssistDisplayTest, TheBreakTimerRunsToTheEndOfTheRunAndTheEventTimerShowsAPause)
{
    // 09:00:00 on the console's clock.
    const int64_t nNowOfDay = 9 * 3600 * 1000LL;
    const struct
    {
        int64_t n64EndMs; // of the last play line of the run
        const char* expected;
    } cases[] = {{nNowOfDay + 125000, " 2:05"}, {nNowOfDay + 999, " 0"}, {nNowOfDay - 60000, " 0"}};
    PutLine(0, kTypePlayWave).n64EndMs = nNowOfDay + 500000;
    FakeConsoleLine& last = PutLine(1, kTypePlayWave);
    PutLine(2, kTypeLabel).n64EndMs = nNowOfDay + 900000;
    ini.PutString("Duro Vevoda2", "CountDownTimerBackGroundColor", "1,2,3");
    AttachedConsole();
    Deck().Playlist().m_bRunning = 1;
    for (const auto& c : cases)
    {
        // The line is changed in place, and the next step has to pick up the new end. Less than a
        // second and a time already past both show 0.
        last.n64EndMs = c.n64EndMs;
        StepConsole();
        EXPECT_EQ(form.texts[kBreakTimer], c.expected) << c.n64EndMs - nNowOfDay;
    }
    EXPECT_EQ(form.colors[kEventTimer], RGB(1, 2, 3));
    Deck().Playlist().m_PlayEngine.TogglePause();
    StepConsole();
    // The pause colour replaces the configured background, which must return after the second
    // toggle.
    EXPECT_EQ(form.colors[kEventTimer], RGB(0, 255, 255)) << "cyan while the deck is paused";
    Deck().Playlist().m_PlayEngine.TogglePause();
    StepConsole();
    Deck().Playlist().m_bRunning = 0;
    EXPECT_EQ(form.colors[kEventTimer], RGB(1, 2, 3));
}

TEST_F(LiveAssistDisplayTest, TheClockShowsDayAndTimeInTheDecksRunColour)
{
    now = CTime(2025, 3, 10, 21, 5, 9);
    AttachedConsole();
    StepConsole();
    EXPECT_EQ(form.texts[kDate], "Monday\nMarch 10");
    // The hour stays in the 24-hour form even with PM behind it.
    EXPECT_EQ(form.texts[kTime], "21:05:09 PM");
    for (int nId : {kDate, kTime})
        EXPECT_EQ(form.textColors[nId], RGB(255, 0, 0)) << "red while the deck is stopped";
    Deck().Playlist().m_bRunning = 1;
    StepConsole();
    Deck().Playlist().m_bRunning = 0;
    for (int nId : {kDate, kTime})
        EXPECT_EQ(form.textColors[nId], RGB(0, 255, 0)) << "green while it runs";
    // With the map emptied, the red below can only come from a new write in the next step.
    form.textColors.clear();
    StepConsole();
    EXPECT_EQ(form.textColors[kDate], RGB(255, 0, 0)) << "red again once it stops";
}
