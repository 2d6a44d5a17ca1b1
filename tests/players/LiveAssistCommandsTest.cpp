/*
 * Drives the console through its buttons, keys, mouse, scroll and menu calls, and checks what
 * happens to the deck's playlist, the selection, the armed action and the messages shown. Most
 * commands work in two steps: a button arms an action in m_nPendingAction, then a click or digit
 * key names the line it acts on and disarms it. Playlist lines count from 0 to 2399, while texts
 * shown to the user count from 1. Later fixtures add a real rotation engine for choosing files,
 * and check how colour settings are read when a console is built.
 */
#include "LiveAssistFixture.h"

#include "automation/deck/BulkEditLines.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "core/RotationList.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

// Gives the command tests an attached console and short helpers for its deck. The helpers go
// through the console's public calls where a user would act, and write playlist fields directly
// where only a starting state is needed.
class LiveAssistCommandsTest : public LiveAssistFixture
{
protected:
    LiveAssistCommandsTest() { AttachedConsole(); }

    CPlaylist& Playlist() { return Deck().Playlist(); }
    void Select(int nLine) { display.nSelected = nLine; }
    // A Play Wave line of the deck's own kind with a file.
    CCommandPlayWave& PutWave(int nLine, const std::string& file)
    {
        // The cast is unchecked and relies on Put having made a line of the type asked for.
        auto& line = static_cast<CCommandPlayWave&>(Put(nLine, kTypePlayWave));
        line.m_strFileName = file;
        return line;
    }
    // A play line whose file the metadata editor would open.
    void PutPlayLine(int nLine, const std::string& file) { PutLine(nLine, kTypePlayWave).strResolved = file; }
    // Arms a file through the chooser.
    void ArmFile(const std::string& name)
    {
        chosenFolder = audio;
        chosenName = name;
        // The chooser's answer has to be in place before this call, because OnSongs asks for it at
        // once.
        console->OnSongs();
    }
    void Click(int nArea, int nIndex)
    {
        console->OnLButtonDown(nArea, nIndex);
        console->OnLButtonUp(nArea, nIndex);
    }
    void Drag(int nFromArea, int nFrom, int nToArea, int nTo)
    {
        // A press and a release on different lines make a drag; Click uses the same line for both.
        console->OnLButtonDown(nFromArea, nFrom);
        console->OnLButtonUp(nToArea, nTo);
    }
    std::string FileOf(int nLine)
    {
        // The cast gives null for a missing line and for one without a file name, and both read as
        // "<no file>".
        auto* pLine = dynamic_cast<IFileNameLine*>(Playlist().GetLine(nLine));
        return pLine ? pLine->GetFileName() : std::string("<no file>");
    }
    // Everything under the test folder that holds the text.
    bool AnyFileHolds(const std::string& text)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path("")))
        {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::stringstream bytes;
            // Reads the whole file at once in binary, so the text is found wherever it stands and
            // line endings stay as written.
            bytes << file.rdbuf();
            if (bytes.str().find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    void Run(int nCurrent)
    {
        // Sets the running state by hand without starting playback. The next line is the one after
        // the current, so Run(5) leaves 6 as next, which the jump tests rely on.
        Playlist().m_bRunning = 1;
        Playlist().m_nCurrentCommand = nCurrent;
        Playlist().m_nNextCommand = nCurrent + 1;
    }
};

constexpr int kLine = CMallowby2Model::kAreaLine;
constexpr int kPreset = CMallowby2Model::kAreaPreset;

TEST_F(LiveAssistCommandsTest, DigitKeysCountFromTheSelectionAndStopAtTheLastLine)
{
    struct CASE
    {
        int nSelected;
        int nDigit;
        int nLine; // the line acted on; -1: none
    } cases[] = {{0, 1, 0}, {100, 5, 104}, {2391, 9, 2399}, {2392, 9, -1}, {2392, 8, 2399}, {2399, 2, -1}};
    // The line is selection + digit - 1: 100 and 5 give 104, and 2392 and 8 give 2399. 2392 and 9
    // would give 2400, past the last line, so nothing is opened and the action stays armed.
    for (const CASE& c : cases)
    {
        for (int nLine : {0, 104, 2399})
            PutPlayLine(nLine, fmt::sprintf("%sline%d.wav", audio, nLine));
        editedFiles.clear();
        Select(c.nSelected);
        console->OnAudCue();
        console->OnLineKey(c.nDigit);
        if (c.nLine < 0)
        {
            EXPECT_TRUE(editedFiles.empty()) << c.nSelected << "+" << c.nDigit;
            EXPECT_EQ(console->m_nPendingAction, CMallowby2Model::kArmAudCue) << "an overflowing digit does nothing";
            // A second press disarms the action left over by the overflowing digit. Without it the
            // next case's OnAudCue would switch the action off instead of on.
            console->OnAudCue();
        }
        else
        {
            EXPECT_EQ(editedFiles, std::vector<std::string>{fmt::sprintf("%sline%d.wav", audio, c.nLine)})
                << c.nSelected << "+" << c.nDigit;
            EXPECT_EQ(console->m_nPendingAction, 0);
        }
    }
}

TEST_F(LiveAssistCommandsTest, ArmedDeleteAboveTheRunningLineKeepsTheDeckOnItsCommand)
{
    Playlist().m_bTechLog = 1;
    Deck().TechLog().SetEnabled(1);
    Deck().TechLog().SetFileName(folder.Path("tech.log"));
    // The pointer is kept so that the test can tell that the same command object moved up, and not
    // just one with the same file.
    CPlaylistCommand* pRunning = &PutWave(10, "on-air.wav");
    PutWave(5, "doomed.wav");
    PutWave(6, "next.wav");
    Run(10);
    Select(3);
    console->OnDelete();
    Click(kLine, 5);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 9);
    EXPECT_EQ(Playlist().GetLine(9), pRunning);
    EXPECT_EQ(FileOf(5), "next.wav");
    EXPECT_EQ(display.nSelected, 3) << "the selection is put back";
    EXPECT_EQ(console->m_nPendingAction, 0);
    // Closes the log before its file is searched, so that its text is there to be read.
    Deck().TechLog().Close();
    EXPECT_TRUE(AnyFileHolds("User is Deleting line 6.")) << "1-based in the deck's log";

    console->OnDelete();
    Click(kLine, 9);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: You can't delete the line that is currently executing. \n"
                                              "Please select a different line."});
    EXPECT_EQ(Playlist().GetLine(9), pRunning);
    EXPECT_EQ(console->m_nPendingAction, 0);
}

TEST_F(LiveAssistCommandsTest, ArmedDeleteOfALockedLineIsRefusedByTheDeck)
{
    Deck().m_bLogicLockdown = true;
    Put(7, kTypeLabel);
    console->OnDelete();
    Click(kLine, 7);
    EXPECT_EQ(Playlist().GetLine(7)->GetType(), kTypeLabel);
    EXPECT_EQ(messages, std::vector<std::string>{"Command Lock: These commands have been locked and can not be changed."});
}

TEST_F(LiveAssistCommandsTest, ALineTheDeckRefusesToDeleteLeavesThePlaylistUnsavedAndUnmarked)
{
    Deck().m_bLogicLockdown = true;
    Put(7, kTypeLabel);
    bClipboardTakes = true;
    // Three routes to the same deletion. Cut is among them with a clipboard that accepts the line,
    // so that the deck's lock is what stops it.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"armed delete", [this] { console->OnDelete(); Click(kLine, 7); }},
        {"line menu delete", [this] { console->OnContextMenu(kLine, 7); console->OnDeleteItem(); }},
        {"line menu cut", [this] { console->OnContextMenu(kLine, 7); console->OnCutItem(); }},
    };
    for (const auto& [pszWay, run] : ways)
    {
        Playlist().m_bModified = 0;
        // Clears any file from an earlier pass, so one found below must come from this attempt.
        // Removing a file that does not exist is not an error here.
        std::filesystem::remove(Playlist().DefaultFileName());
        run();
        EXPECT_EQ(Playlist().GetLine(7)->GetType(), kTypeLabel) << pszWay;
        EXPECT_EQ(Playlist().m_bModified, 0) << pszWay;
        // Waits before looking, so that a save still under way cannot be missed.
        Playlist().WaitForPlayState();
        EXPECT_FALSE(std::filesystem::exists(Playlist().DefaultFileName())) << pszWay << ": not saved";
    }
}

TEST_F(LiveAssistCommandsTest, AnArmedFileGoesInBeforeTheClickedLineAndTheDeckIsSaved)
{
    const std::string cut = WriteCut("song.wav", 3000);
    PutWave(4, "was-four.wav");
    ArmFile("song.wav");
    EXPECT_EQ(console->m_nPendingAction, CMallowby2Model::kArmFile);
    EXPECT_EQ(chooserFolders, std::vector<std::string>{console->m_strFolder[1]}) << "Songs opens on its folder";
    Click(kLine, 4);
    EXPECT_EQ(Playlist().GetLine(4)->GetType(), kTypePlayWave);
    EXPECT_EQ(FileOf(4), cut);
    EXPECT_EQ(FileOf(5), "was-four.wav");
    EXPECT_EQ(console->m_nPendingAction, 0);
    Playlist().WaitForPlayState();
    EXPECT_TRUE(std::filesystem::exists(Playlist().DefaultFileName()));
    EXPECT_TRUE(Playlist().m_bModified);
}

TEST_F(LiveAssistCommandsTest, AnArmedMacroGoesInAsACustomLineBeforeTheClickedLine)
{
    PutWave(4, "was-four.wav");
    // No macro has been picked yet, so the chooser counts as cancelled and the click step is never
    // armed.
    console->OnMacro();
    EXPECT_EQ(console->m_nPendingAction, 0) << "a cancelled chooser arms nothing";

    nChosenMacro = 17;
    console->OnMacro();
    EXPECT_EQ(console->m_nPendingAction, CMallowby2Model::kArmMacro);
    // Checks the number behind the name too, so that renumbering the constant fails here.
    EXPECT_EQ(console->m_nPendingAction, 3);
    Click(kLine, 4);
    ASSERT_EQ(Playlist().GetLine(4)->GetType(), 29);
    auto* pCustom = dynamic_cast<ICustomEntryLine*>(Playlist().GetLine(4));
    ASSERT_NE(pCustom, nullptr);
    EXPECT_EQ(pCustom->GetCustomEntry(), 17);
    EXPECT_EQ(FileOf(5), "was-four.wav") << "the clicked line moved down";
    EXPECT_EQ(console->m_nPendingAction, 0);
    Playlist().WaitForPlayState();
    EXPECT_TRUE(std::filesystem::exists(Playlist().DefaultFileName())) << "the deck was saved";
    EXPECT_TRUE(Playlist().m_bModified);

    // The chooser opens on the last macro chosen.
    nChosenMacro = -1;
    console->OnMacro();
    // Cancelling does not forget the earlier choice: the chooser is still offered 17.
    EXPECT_EQ(offeredMacros.back(), 17);
}

TEST_F(LiveAssistCommandsTest, DecliningToDropLine2400ChangesNothingAndDisarms)
{
    WriteCut("song.wav", 3000);
    PutWave(2399, "last.wav");
    PutWave(4, "was-four.wav");
    ArmFile("song.wav");
    nInsertAnswer = kAnswerNo;
    Click(kLine, 4);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].rfind("! Warning !\nSequence # 2400", 0), 0u);
    EXPECT_EQ(FileOf(4), "was-four.wav");
    EXPECT_EQ(FileOf(2399), "last.wav");
    EXPECT_EQ(console->m_nPendingAction, 0);
}

TEST_F(LiveAssistCommandsTest, ArmingButtonsFollowTheirStateRules)
{
    // The box expected when a button is refused because another action is armed.
    constexpr const char* kBusy = "Error: You must finish the current operation before trying to start anything else.";
    struct CASE
    {
        int nArmed;
        void (CMallowby2Model::*press)();
        int nAfter;
        const char* pszBox; // null: none
    } cases[] = {
        {CMallowby2Model::kArmFile, &CMallowby2Model::OnAudCue, CMallowby2Model::kArmAudCue, nullptr},
        {CMallowby2Model::kArmAudCue, &CMallowby2Model::OnAudCue, 0, nullptr},
        {0, &CMallowby2Model::OnDelete, CMallowby2Model::kArmDelete, nullptr},
        {CMallowby2Model::kArmDelete, &CMallowby2Model::OnDelete, 0, nullptr},
        {CMallowby2Model::kArmFile, &CMallowby2Model::OnDelete, CMallowby2Model::kArmFile, kBusy},
        {CMallowby2Model::kArmMacro, &CMallowby2Model::OnVoiceTrack, CMallowby2Model::kArmMacro, kBusy},
        {CMallowby2Model::kArmDelete, &CMallowby2Model::OnVoiceTrack, CMallowby2Model::kArmDelete, kBusy},
        {0, &CMallowby2Model::OnVoiceTrack, CMallowby2Model::kArmVoiceTrack, nullptr},
        {CMallowby2Model::kArmVoiceTrack, &CMallowby2Model::OnVoiceTrack, 0, nullptr},
    };
    // Pressing the button of the armed action switches it off. AudCue also takes over from an
    // armed file without a message, while Delete and VoiceTrack leave the other action armed and
    // show the busy box.
    for (const CASE& c : cases)
    {
        boxes.clear();
        // Sets the armed state directly, so each case starts from its own value and not from the
        // outcome of the one before.
        console->m_nPendingAction = c.nArmed;
        (console.get()->*c.press)();
        EXPECT_EQ(console->m_nPendingAction, c.nAfter) << c.nArmed;
        EXPECT_EQ(boxes, c.pszBox ? std::vector<std::string>{c.pszBox} : std::vector<std::string>{}) << c.nArmed;
    }
}

TEST_F(LiveAssistCommandsTest, ArmedVoiceTrackWithoutTheRecordingToolsDoesNothingVisible)
{
    PutWave(6, "cut.wav");
    Select(2);
    console->OnVoiceTrack();
    Click(kLine, 6);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(FileOf(6), "cut.wav");
    EXPECT_EQ(display.nSelected, 2);
    EXPECT_EQ(console->m_nPendingAction, 0);
}

TEST_F(LiveAssistCommandsTest, StartResumesAPausedDeckAndStopLeavesTheEngineUnpaused)
{
    Run(0);
    Playlist().m_PlayEngine.TogglePause();
    console->OnStart();
    EXPECT_FALSE(Playlist().m_PlayEngine.IsPaused());
    EXPECT_TRUE(Playlist().m_bRunning) << "only resumed";

    // Pauses again, so that Stop has a pause to clear as well as a deck to stop. A pause left
    // behind would carry over into the next start.
    Playlist().m_PlayEngine.TogglePause();
    console->OnStop();
    EXPECT_FALSE(Playlist().m_bRunning);
    EXPECT_FALSE(Playlist().m_PlayEngine.IsPaused());
}

TEST_F(LiveAssistCommandsTest, TheToggleInputSwitchesManualModeAndTakeInputsWaitForTrigger)
{
    console->m_nRemoteToggleChannel = 43;
    console->m_nTakeInputChannel[1] = 44;
    console->m_TakePanel[1].bEnabled = true;
    // The starting mode is not assumed; later checks compare with it. Two "on" events bring it
    // back, and the "off" between them must not count.
    const int nManual = Playlist().m_bManual;
    console->OnInputChannel(43, 1);
    EXPECT_NE(Playlist().m_bManual, nManual);
    console->OnInputChannel(43, 0);
    EXPECT_NE(Playlist().m_bManual, nManual) << "an input going off does nothing";
    console->OnInputChannel(43, 1);
    EXPECT_EQ(Playlist().m_bManual, nManual);

    Run(5);
    Select(8);
    ASSERT_TRUE(console->m_bTriggerEnabled) << "on from the start";
    console->OnTrigger();
    console->OnInputChannel(44, 1);
    EXPECT_EQ(Playlist().m_PlayEngine.m_nForcedNextSlot, -1) << "Trigger is off";
    EXPECT_EQ(Playlist().m_nCurrentCommand, 5);
    console->OnTrigger();
    console->OnInputChannel(44, 1);
    // The forced slot is the number of the panel whose input came on, and -1 means that none is
    // forced.
    EXPECT_EQ(Playlist().m_PlayEngine.m_nForcedNextSlot, 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 9) << "the line after the selection";
}

TEST_F(LiveAssistCommandsTest, VoiceTrackingIsRefusedWhileTheRunCursorDrivesTheEditCursor)
{
    PutLine(20, kTypePlayWave, "vt.wav");
    Run(5);
    // Track mode on a running deck blocks voice tracking in two places: at the button, which then
    // arms nothing, and again at the click, in case the mode changed after arming.
    console->m_bTrackMode = true;
    console->OnVoiceTrack();
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: You must either stop the deck, or unlock the edit and run "
                                              "cursors before doing this operation."});
    EXPECT_EQ(console->m_nPendingAction, 0);

    // Armed before the cursors were locked together: the click is refused.
    boxes.clear();
    console->m_bTrackMode = false;
    console->OnVoiceTrack();
    console->m_bTrackMode = true;
    Click(kLine, 20);
    EXPECT_EQ(boxes, std::vector<std::string>{"Operation Not Allowed When Locked: This operation is not allowed when "
                                              "the playlist is\nactive and the edit cursor is lock to the run "
                                              "cursor."});
    EXPECT_EQ(console->m_nPendingAction, 0);
}

TEST_F(LiveAssistCommandsTest, TheRunningLineAndAPlayingPresetRefuseTheirMenus)
{
    groups[0].strName = "Show";
    groups[0].buttons[2] = {"/cuts/p.wav", ""};
    Run(5);
    console->OnContextMenu(kLine, 5);
    console->OnDeleteItem();
    // Marks the preset as playing without any audio. The refusal depends on this flag for a preset
    // and on the current command for a line.
    console->m_bPresetPlaying[2] = true;
    console->OnContextMenu(kPreset, 2);
    console->OnDeleteItem();
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Operation Not Allowed When Active: This operation is not allowed on an active deck.",
                         "Operation Not Allowed When Active: This operation is not allowed on an active Preset."}));
    EXPECT_EQ(groups[0].buttons[2].strFile, "/cuts/p.wav");
}

TEST_F(LiveAssistCommandsTest, TakeAtTheLastLineStopsTheDeckThere)
{
    console->m_TakePanel[1].bEnabled = true;
    Run(100);
    Select(2399);
    console->OnTake(1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2399);
    EXPECT_FALSE(Playlist().m_bRunning);

    Run(100);
    Select(50);
    console->OnTake(1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 51);
    EXPECT_EQ(Playlist().m_PlayEngine.m_nForcedNextSlot, 1);

    console->OnTake(0);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 51) << "a disabled panel does nothing";
}

TEST_F(LiveAssistCommandsTest, DumpWhileStoppedStartsOneLineFurtherDown)
{
    Select(5);
    console->OnDump();
    EXPECT_TRUE(Playlist().m_bRunning);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 6);
}

TEST_F(LiveAssistCommandsTest, ManualModeSingleStepsAndStopsARunningDeckAfterItsLine)
{
    console->OnManual();
    Select(3);
    console->OnStart();
    // Manual mode is applied when the deck starts. The steps below show that changing the mode on
    // a running deck takes effect at once, in both directions.
    EXPECT_TRUE(Playlist().m_bStopAfterLine) << "started one line at a time";
    console->OnAuto();
    EXPECT_FALSE(Playlist().m_bStopAfterLine);
    console->ToggleManualMode();
    EXPECT_TRUE(Playlist().m_bManual);
    EXPECT_TRUE(Playlist().m_bStopAfterLine);
}

TEST_F(LiveAssistCommandsTest, SelectionMovesStayInsideTheDeck)
{
    struct CASE
    {
        int nFrom;
        std::function<void(CMallowby2Model&)> move;
        int nTo;
    } cases[] = {
        {2391, [](CMallowby2Model& m) { m.OnVScroll(CMallowby2Model::kLineDown, 0); }, 2391},
        {2390, [](CMallowby2Model& m) { m.OnVScroll(CMallowby2Model::kPageDown, 0); }, 2391},
        {4, [](CMallowby2Model& m) { m.OnVScroll(CMallowby2Model::kPageUp, 0); }, 0},
        {0, [](CMallowby2Model& m) { m.OnVScroll(CMallowby2Model::kThumbTrack, 2398); }, 2391},
        {9, [](CMallowby2Model& m) { m.OnVScroll(CMallowby2Model::kBottom, 0); }, 2391},
        {2391, [](CMallowby2Model& m) { m.OnMouseWheel(-120 * 20); }, 2399},
        {3, [](CMallowby2Model& m) { m.OnMouseWheel(240); }, 1},
        {0, [](CMallowby2Model& m) { m.OnLineUp(); }, 0},
        {2399, [](CMallowby2Model& m) { m.OnLineDown(); }, 2399},
        {7, [](CMallowby2Model& m) { m.OnLineDown(); }, 8},
    };
    for (const CASE& c : cases)
    {
        Select(c.nFrom);
        c.move(*console);
        EXPECT_EQ(display.nSelected, c.nTo) << "from " << c.nFrom;
    }
}

TEST_F(LiveAssistCommandsTest, RowsShowTheLinesAfterTheSelection)
{
    // Near the end the rows stop following the selection. The top is held at 2391, so row 1 is
    // 2392 and row 7 is 2398, although the selection is 2395.
    Select(2395);
    EXPECT_EQ(console->LineOfRow(1), 2392);
    EXPECT_EQ(console->LineOfRow(7), 2398);
    Select(10);
    EXPECT_EQ(console->LineOfRow(2), 12);
    // On a running deck row 0 shows the current command, here 40, and not the selection, which is
    // still 10.
    Run(40);
    EXPECT_EQ(console->LineOfRow(0), 40);
}

TEST_F(LiveAssistCommandsTest, DraggingALineMovesItInPlaceWithoutTheClipboard)
{
    for (int nLine = 10; nLine <= 16; ++nLine)
        PutWave(nLine, fmt::sprintf("l%d.wav", nLine));
    Select(3);
    Drag(kLine, 12, kLine, 15);
    const char* expected[] = {"l10.wav", "l11.wav", "l13.wav", "l14.wav", "l15.wav", "l12.wav", "l16.wav"};
    for (int nLine = 10; nLine <= 16; ++nLine)
        EXPECT_EQ(FileOf(nLine), expected[nLine - 10]) << nLine;
    EXPECT_TRUE(clipboard.empty());
    EXPECT_EQ(display.nSelected, 3);

    // An upward move pushes the lines between down instead: l12.wav takes 11 and l11.wav goes to
    // 12.
    Drag(kLine, 15, kLine, 11);
    EXPECT_EQ(FileOf(11), "l12.wav");
    EXPECT_EQ(FileOf(12), "l11.wav");

    Drag(kLine, 10, kLine, 2399);
    EXPECT_EQ(FileOf(2399), "l10.wav");
    EXPECT_EQ(FileOf(10), "l12.wav");
}

TEST_F(LiveAssistCommandsTest, LineMenuCutDeletesOnlyWhatReachedTheClipboard)
{
    PutWave(8, "cut-me.wav");
    console->OnContextMenu(kLine, 8);
    // The clipboard refuses the line, so the cut must not delete it, or its contents would be
    // lost.
    bClipboardTakes = false;
    console->OnCutItem();
    EXPECT_EQ(FileOf(8), "cut-me.wav");

    bClipboardTakes = true;
    console->OnCutItem();
    EXPECT_NE(FileOf(8), "cut-me.wav");
    console->OnContextMenu(kLine, 2);
    console->OnPasteItem();
    EXPECT_EQ(FileOf(2), "cut-me.wav");
}

TEST_F(LiveAssistCommandsTest, JumpSetsTheDecksNextLineEvenUnderTheEditLock)
{
    Run(5);
    Playlist().m_bLocked = 1;
    EXPECT_EQ(console->OnUpdateJump(), std::make_pair(true, true));
    console->OnContextMenu(kLine, 30);
    console->OnJump();
    EXPECT_EQ(Playlist().m_nNextCommand, 30);
    EXPECT_EQ(console->OnUpdateJump(), std::make_pair(true, false));
    // Repeating the jump on the line already chosen undoes it, and next goes back to the current
    // line plus one: 5 + 1 = 6.
    console->OnJump();
    EXPECT_EQ(Playlist().m_nNextCommand, 6) << "the same line again clears the jump";
}

TEST_F(LiveAssistCommandsTest, JumpActsOnlyOnTheLineOfTheLastLineMenu)
{
    Run(5);
    // What other menus leave behind is not a line to jump to.
    for (const auto& [nArea, nIndex] : {std::pair{kPreset, 2}, std::pair{CMallowby2Model::kAreaNone, -1},
                                        std::pair{kLine, -1}, std::pair{kLine, 2400}})
    {
        console->OnContextMenu(nArea, nIndex);
        console->OnJump();
        EXPECT_EQ(Playlist().m_nNextCommand, 6) << nArea << " " << nIndex;
    }
}

TEST_F(LiveAssistCommandsTest, ARightClickOnAShowButtonOpensNoMenu)
{
    // The return value tells whether a menu should open; presets and lines with the same index 2
    // do get one.
    EXPECT_FALSE(console->OnContextMenu(CMallowby2Model::kAreaShow, 2));
    EXPECT_TRUE(console->OnContextMenu(kPreset, 2));
    EXPECT_TRUE(console->OnContextMenu(kLine, 2));
}

} // namespace

namespace
{

// The console choosing a file with the program's rotation engine over real cuts and lists.
class LiveAssistFileChoiceTest : public LiveAssistFixture
{
protected:
    // Sets up a rotation engine over cuts written for the test. Its clock and ticks come from the
    // fixture, so start and stop dates are judged against the test's time and not the machine's.
    // The console is attached last, when the engine and files are ready.
    LiveAssistFileChoiceTest() : engine(rig.cache, 30000)
    {
        engine.m_settings.strDefaultPlayPath = audio;
        engine.Now = [this] { return now; };
        engine.TickMs = [this] { return rig.nTick; };
        engine.m_nOpenRetryWaitMs = 1;
        pRotationEngine = &engine;
        bObeyDates = true;
        TEST_CUT expired;
        expired.strStartDate = "01/01/2019 00:00:00";
        expired.strStopDate = "01/01/2020 00:00:00";
        WriteTestCut(audio + "Old.wav", expired);
        for (const char* name : {"A.wav", "B.wav"})
            WriteTestCut(audio + name);
        // The play-next marker stands between the two cuts, so the list should give B.wav, the one
        // after it, and not the first entry.
        TestFolder::Write(audio + "Hits.rpl", "[A.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[B.wav]\r\n");
        TestFolder::Write(audio + "Stale.rpl", "[Old.wav]\r\n");
        AttachedConsole();
    }

    CPlayRotationEngine engine;
};

TEST_F(LiveAssistFileChoiceTest, AChosenFileOrListArmsWhatItWillPlayOrSaysWhyNot)
{
    struct CASE
    {
        const char* name;
        bool bArmed;
        const char* file;     // under the audio folder, when armed
        const char* rotation; // under the audio folder, empty when none is kept
        const char* box;      // the message shown, empty when none
        LiveAssistIcon icon;
    };
    // A list arms the cut it would play and keeps the list's own name beside it. An out-of-date
    // cut picked by hand is armed with a warning, while a list holding nothing but such a cut arms
    // nothing and shows an error.
    const CASE cases[] = {
        {"A.wav", true, "A.wav", "", "", LiveAssistIcon::None},
        {"Hits.rpl", true, "B.wav", "Hits.rpl", "", LiveAssistIcon::None},
        {"Stale.rpl", false, "", "",
         "Error: There is no currently valid cart available in this rotation.\nNothing will be saved.",
         LiveAssistIcon::Error},
        {"Old.wav", true, "Old.wav", "",
         "Warning: Warning - This cut has an invalid start and/or stop date and/or time\nand probably should not be "
         "played over the air.\n\nPlease use care in playing this cut.\n\nStart date: 01/01/2019 00:00:00\n"
         "Stop date: 01/01/2020 00:00:00",
         LiveAssistIcon::Warning},
    };
    for (const CASE& c : cases)
    {
        boxes.clear();
        icons.clear();
        console->m_nPendingAction = 0;
        // A marker value: if the choice is refused, it must still be there afterwards.
        console->m_strPendingFile = "before";
        chosenFolder = audio;
        chosenName = c.name;
        console->OnSongs();
        EXPECT_EQ(console->m_nPendingAction, c.bArmed ? CMallowby2Model::kArmFile : 0) << c.name;
        EXPECT_EQ(console->m_strPendingFile, c.bArmed ? audio + c.file : std::string("before")) << c.name;
        if (c.bArmed)
        {
            EXPECT_EQ(console->m_strPendingRotation, *c.rotation ? audio + c.rotation : std::string()) << c.name;
        }
        EXPECT_EQ(boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(icons, *c.box ? std::vector<LiveAssistIcon>{c.icon} : std::vector<LiveAssistIcon>{}) << c.name;
    }
}

TEST_F(LiveAssistFileChoiceTest, SongsSpotsAndNewsKeepTheirFoldersWhileLineMenuInsertRemembersItsChoice)
{
    const std::string other = folder.Path("other/");
    std::filesystem::create_directories(other);
    WriteTestCut(other + "Elsewhere.wav");
    chosenFolder = other;
    chosenName = "Elsewhere.wav";
    const struct
    {
        void (CMallowby2Model::*choose)();
        int nFolder;
    } buttons[] = {{&CMallowby2Model::OnSongs, 1}, {&CMallowby2Model::OnSpots, 2}, {&CMallowby2Model::OnNews, 3}};
    for (const auto& button : buttons)
    {
        // A copy taken before the choice, since it serves both as the folder the chooser should
        // open on and as the value that must not change.
        const std::string before = console->m_strFolder[static_cast<size_t>(button.nFolder)];
        chooserFolders.clear();
        (console.get()->*button.choose)();
        EXPECT_EQ(chooserFolders, std::vector<std::string>{before}) << "opens on its own folder " << button.nFolder;
        EXPECT_EQ(console->m_strPendingFile, other + "Elsewhere.wav");
        EXPECT_EQ(console->m_strFolder[static_cast<size_t>(button.nFolder)], before) << button.nFolder;
        console->m_nPendingAction = 0;
    }

    // The chooser may give its folder without the closing separator.
    chosenFolder = folder.Path("other");
    console->OnContextMenu(kLine, 4);
    // Insert puts the file into the line straight away, without arming it. Unlike the three
    // buttons, it stores the chosen folder, in slot 0, adding the separator that joining folder
    // and name depends on.
    console->OnInsertItem();
    EXPECT_EQ(console->m_strFolder[0], other) << "remembered, with its separator";
    auto* pLine = dynamic_cast<IFileNameLine*>(Deck().Playlist().GetLine(4));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetFileName(), other + "Elsewhere.wav");
    EXPECT_EQ(console->m_nPendingAction, 0);
}

using LiveAssistColorTest = LiveAssistFixture;

TEST_F(LiveAssistColorTest, ColourTextsReadAsTheConsoleExpects)
{
    // The placeholder text gives the default colour, and an empty text gives black. A single
    // number is used for all three parts, and a part above 255 keeps its low byte: 300 - 256 = 44.
    struct CASE
    {
        const char* pszValue;
        COLORREF cr;
    } cases[] = {{"RRR,GGG,BBB", RGB(0, 245, 0)}, {"255,0,0", RGB(255, 0, 0)}, {"128", RGB(128, 128, 128)},
                 {"", RGB(0, 0, 0)}, {"300,1,2", RGB(44, 1, 2)}};
    for (const CASE& c : cases)
    {
        ini.PutString("Duro Vevoda2 Command Colors", "PlayWave", c.pszValue);
        // Colours are read when a console is built, so the old one is dropped after the setting is
        // written and Console() makes a new one.
        console.reset();
        EXPECT_EQ(Console().m_crCommandColor[36], c.cr) << c.pszValue;
    }
}

TEST_F(LiveAssistColorTest, OnlyTheFirst26CategoriesGetAColourAndAnEmptyNameReadsDefault)
{
    // The empty name takes index 0 and CAT1 to CAT26 follow, 27 entries in all. CAT25 is thus the
    // last with a colour, at index 25, and CAT26 falls outside.
    categories.push_back("");
    for (int i = 1; i < 27; ++i)
        categories.push_back(fmt::sprintf("CAT%d", i));
    ini.PutString("Duro Vevoda2 Category Colors", "Default", "1,2,3");
    ini.PutString("Duro Vevoda2 Category Colors", "CAT25", "4,5,6");
    CMallowby2Model& model = Console();
    EXPECT_EQ(model.m_crCategoryColor[0], RGB(1, 2, 3));
    EXPECT_EQ(model.m_crCategoryColor[25], RGB(4, 5, 6));
    // CAT1 has no colour of its own in the settings and gets the one used for Play Wave lines.
    EXPECT_EQ(model.m_crCategoryColor[1], model.m_crCommandColor[36]);
    EXPECT_EQ(Setting("Duro Vevoda2 Category Colors", "CAT26"), "<missing>") << "the 27th is not read";
    // Reading a category that has no entry writes the placeholder text into the settings. That is
    // how the check above can tell that CAT26 was not read: its entry is still missing.
    EXPECT_EQ(Setting("Duro Vevoda2 Category Colors", "CAT24"), "RRR,GGG,BBB");
}

} // namespace
