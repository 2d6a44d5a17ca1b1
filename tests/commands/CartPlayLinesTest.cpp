// The rotation and cart play lines on the Play Wave steps: Schedule Rotation left unassigned or
// assigned, the overlap of a Play Wave Rotation line, the cart name's look-up and its errors,
// Play Rotation's folder and the lines' records.
#include "PlayWaveTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "automation/commands/CCommandBeHereAt.h"
#include "automation/commands/CCommandChangePath.h"
#include "commands/CCommandPlayName.h"
#include "commands/CCommandPlayWaveRotation.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/ui/PlayWaveChooser.h"
#include "core/RotationList.h"
#include "core/records/TaggedRecord.h"
#include "library/ui/CFileSelectDlg.h"

#include <QLineEdit>
#include <QPushButton>


namespace
{

// Builds lines straight into the deck's playlist, runs the deck on the fixture's stepped time and
// writes single lines to records. The references the Put helpers return belong to the playlist and
// end when that line is replaced.
class CartPlayLinesTest : public PlayWaveFixture
{
protected:
    void Start(int nLine)
    {
        // OnStart takes its starting line from the display's selection. The selection is set just
        // for that call and cleared to -1 afterwards, so it cannot influence later steps.
        display.nSelected = nLine;
        Deck().OnStart();
        display.nSelected = -1;
    }
    int Current() { return Deck().Playlist().m_nCurrentCommand; }

    // Puts a line of any play type at the index, passing the fixture's play object first and the
    // remaining arguments after it. The reference is taken before the pointer is moved into the
    // playlist, which owns the line from then on.
    template <typename Line, typename... Args>
    Line& PutLine(int nLine, Args&&... args)
    {
        auto pLine = std::make_unique<Line>(play, std::forward<Args>(args)...);
        Line& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }
    // Passing the rotation's own path as the assigned file makes a Schedule Rotation line
    // unassigned; passing a cut's path assigns that cut.
    CCommandPlayWaveRotation& PutRotation(int nLine, int nType, const std::string& rotation,
                                          const std::string& assigned)
    {
        auto& line = PutLine<CCommandPlayWaveRotation>(nLine, nType);
        line.m_strFileName = rotation;
        line.m_strAssignedFile = assigned;
        return line;
    }
    // Runs the deck from the line until it has played the line's cut and moved on; the file the
    // line played.
    std::string PlayThrough(int nLine, CCommandPlayWave& line)
    {
        Start(nLine);
        std::string played;
        EXPECT_TRUE(StepUntil([&] {
            // The resolved file is sampled while the line's channel exists, because the loop ends
            // only after the line has been left. If the line never gets a channel, the result is
            // an empty string.
            if (Deck().Playlist().m_PlayEngine.FindChannel(line.m_nPlayId))
                played = line.m_strResolvedFile;
            // Also ends when the deck stops by itself, as it may after the last line, where the
            // current line need not change.
            return Current() != nLine || !Deck().IsRunning();
        }));
        Deck().Playlist().Stop();
        return played;
    }
    // Gives the complete tagged record, header included. A reader that is told the type separately
    // must therefore start at kTaggedFieldHeader, not at 0.
    static RecordBuffer Tagged(CPlaylistCommand& line)
    {
        RecordBuffer buffer;
        int position = 0;
        line.WriteTaggedRecord(buffer, position);
        return buffer;
    }
    static RecordBuffer Old(CPlaylistCommand& line)
    {
        RecordBuffer buffer;
        int position = 0;
        line.WriteOldRecord(buffer, position);
        return buffer;
    }
};

} // namespace

TEST_F(CartPlayLinesTest, AnUnassignedScheduleRotationShowsTheRotationThenPlaysAndKeepsTheNextCut)
{
    UseDevices();
    Cut("A.wav", 1000);
    Cut("B.wav", 1000);
    const std::string list = audio + "rot.rpl";
    TestFolder::Write(list, "[A.wav]\r\n[B.wav]\r\n");
    CCommandPlayWaveRotation& line = PutRotation(0, kTypeScheduleRotation, list, list);
    std::string text;
    line.GetParameters(text, 0);
    EXPECT_EQ(text, list) << "only the rotation while idle";
    EXPECT_EQ(TestFolder::Read(list), "[A.wav]\r\n[B.wav]\r\n") << "showing the line moves no marker";

    EXPECT_EQ(PlayThrough(0, line), audio + "A.wav");
    // The marker now stands in front of B.wav, the entry to play next. Playing the line moved it;
    // displaying the line above did not.
    EXPECT_EQ(TestFolder::Read(list), "[A.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[B.wav]\r\n");
    EXPECT_EQ(line.m_strAssignedFile, audio + "A.wav");
    line.GetParameters(text, 0);
    EXPECT_EQ(text.rfind(list + " " + audio + "A.wav", 0), 0u) << text;
    const RecordBuffer record = Tagged(line);
    const std::string bytes(record.begin(), record.end());
    // Looks for a whole tagged item: tag 1 as a little-endian word, the length as another, then
    // the path. The length is the folder's size plus 6, five characters of "A.wav" and the closing
    // NUL. The explicit size 2 keeps the zero byte in the search string, which would otherwise end
    // at it.
    EXPECT_NE(bytes.find(std::string("\x01\x00", 2) + static_cast<char>(audio.size() + 6) + '\0' + audio + "A.wav"),
              std::string::npos)
        << "the cut under tag 1";

    // The marker points at B.wav by now, so A.wav can only come from the assignment stored by the
    // first run.
    EXPECT_EQ(PlayThrough(0, line), audio + "A.wav") << "run again it plays the same cut";

    // An assigned line plays exactly its cut; a new prefix moves the cut, never the rotation.
    CCommandPlayWaveRotation& assigned = PutRotation(1, kTypeScheduleRotation, list, audio + "B.wav");
    EXPECT_EQ(PlayThrough(1, assigned), audio + "B.wav");
    // Both paths start with the audio folder, so this shows that the prefix is replaced in one of
    // them and not merely that it failed to match the other.
    assigned.ReplacePathPrefix(audio, "/elsewhere/");
    EXPECT_EQ(assigned.m_strAssignedFile, "/elsewhere/B.wav");
    EXPECT_EQ(assigned.m_strFileName, list);
}

TEST_F(CartPlayLinesTest, ARotationLineOverlapsTheNextIntroAndFadesFiveSecondsBeforeTheDeadline)
{
    TEST_CUT playing;
    // The playing cut's 3000 ms outro and the next cut's 8000 ms intro differ so that the overlap
    // shows its source: 8000 means the intro decided.
    playing.nLengthMs = 20000;
    playing.nOutroMs = 3000;
    TEST_CUT next;
    next.nLengthMs = 12000;
    next.nIntroMs = 8000;
    Cut("A.wav", playing);
    const std::string list = audio + "rot.rpl";
    TestFolder::Write(list, "[A.wav]\r\n");
    UseDevices();
    CCommandPlayWaveRotation& line = PutRotation(0, kTypePlayWaveRotation, list, "");
    PutPlay(1, Cut("next.wav", next));
    Start(0);
    int64_t nEndTick = 0;
    ASSERT_TRUE(StepUntil([&] {
        // The end time is copied while the channel can still be found, since the loop ends after
        // the line has moved on.
        if (tagPLAY_FILE* pFile = Deck().Playlist().m_PlayEngine.FindChannel(line.m_nPlayId))
            nEndTick = pFile->n64EndingTimeMS;
        return Current() != 0;
    }));
    EXPECT_EQ(line.nAdvanceTimeMsBeforeEnd, 8000);
    // The deck can react only when it is stepped, so the advance may come up to one step late, but
    // never early: from end - 8000 up to, not including, end - 8000 + kStepMs.
    EXPECT_GE(static_cast<int64_t>(rig.nTick), nEndTick - 8000);
    EXPECT_LT(static_cast<int64_t>(rig.nTick), nEndTick - 8000 + kStepMs);
    Deck().Playlist().Stop();

    // A default Be Here At 20 s ahead: the fade starts 5 s before it, though the margin is 3.
    pDeck.reset();
    UseDevices();
    settings.nBeHereAtMarginSeconds = 3;
    // At 60 seconds the cut is far longer than the 20 seconds to the deadline, so it cannot end by
    // itself before the fade is due.
    Cut("L.wav", 60000);
    TestFolder::Write(audio + "long.rpl", "[L.wav]\r\n");
    CCommandPlayWaveRotation& faded = PutRotation(0, kTypePlayWaveRotation, audio + "long.rpl", "");
    const CTime start = Now();
    const CTime deadline = start + 20;
    auto& beHereAt = dynamic_cast<CCommandBeHereAt&>(Put(1, kTypeBeHereAt));
    beHereAt.m_wHour = static_cast<uint16_t>(deadline.GetHour());
    beHereAt.m_wMinute = static_cast<uint16_t>(deadline.GetMinute());
    beHereAt.m_wSecond = static_cast<uint16_t>(deadline.GetSecond());
    Start(0);
    // Leaving the line also ends the loop, so a fade that never starts fails the next check
    // instead of using up the steps.
    ASSERT_TRUE(StepUntil([&] { return faded.m_bFading || Current() != 0; }));
    EXPECT_TRUE(faded.m_bFading);
    // The deadline is start + 20 and the fade begins 5 seconds earlier, at start + 15. Had the
    // margin of 3 decided, it would have been start + 17. CTime counts whole seconds, hence the
    // one-second range.
    EXPECT_GE(Now(), start + 15);
    EXPECT_LT(Now(), start + 16);
}

TEST_F(CartPlayLinesTest, ACartNameResolvesToAValidRotationCutElseItsWaveElseItIsMissing)
{
    UseDevices();
    // With the dates obeyed, the stop date in the past rules out E.wav and OLD.wav.
    settings.bObeyStartAndStopDates = true;
    TEST_CUT expired;
    expired.strStopDate = "01/01/2020 00:00:00";
    Cut("A.wav", 1000);
    Cut("E.wav", expired);
    Cut("CART1.wav", 1000);
    Cut("CART2.wav", 1000);
    // Both names have a rotation and a wave. CART1's rotation holds a valid cut and wins; CART2's
    // holds just the expired E.wav, so the look-up falls through to CART2.wav.
    TestFolder::Write(audio + "CART1.rpl", "[A.wav]\r\n");
    TestFolder::Write(audio + "CART2.rpl", "[E.wav]\r\n");
    auto& line = PutLine<CCommandPlayName>(0);
    line.m_strFileName = "CART1";
    EXPECT_EQ(PlayThrough(0, line), audio + "A.wav") << "a valid rotation cut wins";
    line.m_strFileName = "CART2";
    EXPECT_EQ(PlayThrough(0, line), audio + "CART2.wav") << "no valid cut in the rotation: the wave";

    // A cart out of date on its own, and a name that matches nothing.
    struct CASE
    {
        std::string name;
        std::string parameters;
        std::string code;
        std::string status;
    };
    Cut("OLD.wav", expired);
    // OLD has a wave whose date has passed, NOPE has neither wave nor rotation. The two failures
    // must stay apart in the displayed text, the report code and the status.
    for (const CASE& c : {CASE{"OLD", "OLD IS NOT VALID FOR THIS DATE/TIME. !!!", "D", "ERROR-DATE"},
                          CASE{"NOPE", "NOPE MISSING !!!", "M", "ERROR-MISSING"}})
    {
        auto& missing = PutLine<CCommandPlayName>(1);
        missing.m_strFileName = c.name;
        std::string text;
        missing.GetParameters(text, 1);
        EXPECT_EQ(text, c.parameters);
        // Displaying the line came first; clearing here means the single report expected below
        // comes from running it.
        reports.clear();
        Start(1);
        ASSERT_TRUE(StepUntil([&] { return Current() != 1; }, 10));
        Deck().Playlist().Stop();
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].code, c.code);
        EXPECT_EQ(reports[0].status, c.status);
        EXPECT_EQ(reports[0].file, c.name);
    }
}

TEST_F(CartPlayLinesTest, PlayRotationTakesTheFolderOfAChangePathDirectlyAbove)
{
    UseDevices();
    const std::string other = folder.Path("other/");
    // Both cuts lie in the audio folder, while each SPOTS.rpl lists a different one. The cut
    // displayed therefore tells which folder's rotation was opened: X.wav for the changed folder,
    // Y.wav for the audio folder.
    Cut("X.wav", 1000);
    TestFolder::Write(other + "SPOTS.rpl", "[X.wav]\r\n");
    Cut("Y.wav", 1000);
    TestFolder::Write(audio + "SPOTS.rpl", "[Y.wav]\r\n");
    auto& changePath = dynamic_cast<CCommandChangePath&>(Put(0, kTypeChangePath));
    changePath.m_strPath = other;
    auto& below = PutLine<CCommandPlayRotation>(1);
    below.m_strFileName = "SPOTS";
    Put(2, kTypeComment);
    auto& twoBelow = PutLine<CCommandPlayRotation>(3);
    twoBelow.m_strFileName = "SPOTS";
    std::string text;
    below.GetParameters(text, 1);
    // rfind with position 0 tests for a prefix; whatever follows "D:" is left unchecked.
    EXPECT_EQ(text.rfind("SPOTS " + audio + "X.wav D:", 0), 0u) << "the name, a blank and the full cut path: " << text;
    twoBelow.GetParameters(text, 3);
    EXPECT_EQ(text.rfind("SPOTS " + audio + "Y.wav D:", 0), 0u) << text;
}

TEST_F(CartPlayLinesTest, OldRecordsKeepTheirShortNamesAndTheEditorsCutChosenNames)
{
    // Play By Name/Code: bytes 2-9, byte 10 NUL.
    auto& name = PutLine<CCommandPlayName>(0);
    name.m_strFileName = "CARTNAME1234";
    RecordBuffer record = Old(name);
    ASSERT_EQ(record.size(), 52u);
    EXPECT_EQ(std::string(record.begin() + 2, record.begin() + 10), "CARTNAME");
    EXPECT_EQ(record[10], 0);
    // Of the 52 bytes, 44 are zero, so the eight name characters are the only content and nothing
    // has spilled past them.
    EXPECT_EQ(std::count(record.begin(), record.end(), 0), 52 - 8);
    CCommandPlayName readName(play);
    int at = 0;
    readName.ReadOldRecord(record, at);
    EXPECT_EQ(readName.m_strFileName, "CARTNAME");

    // Play Rotation: bytes 23-30, and the open line is cut too.
    auto& rotation = PutLine<CCommandPlayRotation>(1);
    rotation.m_strFileName = "LONGROTATION";
    record = Old(rotation);
    EXPECT_EQ(std::string(record.begin() + 23, record.begin() + 31), "LONGROTA");
    EXPECT_EQ(record[31], 0);
    EXPECT_EQ(rotation.m_strFileName, "LONGROTA");

    // A rotation line: 39 characters of a 45-character path.
    const std::string path45 = "/" + std::string(40, 'r') + ".rpl";
    CCommandPlayWaveRotation& wave = PutRotation(2, kTypeScheduleRotation, path45, path45);
    record = Old(wave);
    // Building the string from a char pointer stops at the first NUL, so this checks the
    // terminator at byte 39 as well as the text: the slash and 38 of the 40 letters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data())), path45.substr(0, 39));
    EXPECT_FALSE(wave.FitsOldRecord()) << "the old file would cut it";

    // The editors: a 12-character name without extension keeps 8; a rotation's "UNASSIGNED"
    // stores the rotation itself.
    struct CASE
    {
        std::string chosen;
        std::string kept;
    };
    // The first name is cut to eight characters, the second loses its extension, and the third
    // shows that everything from the dot on goes, however long it is.
    for (const CASE& c : {CASE{"ABCDEFGHIJKL", "ABCDEFGH"}, CASE{"SHORT.wav", "SHORT"}, CASE{"AB.CDEFGHIJ", "AB"}})
    {
        play.ChooseAudioFile = [&](PLAY_FILE_CHOICE& choice) {
            // The chooser accepts up to 12 characters although the line keeps 8, so the shortening
            // happens in Edit after the choice.
            EXPECT_EQ(choice.nMaxNameLength, 12);
            choice.strName = c.chosen;
            return true;
        };
        CCommandPlayName edited(play);
        EXPECT_EQ(edited.Edit(nullptr), 1);
        EXPECT_EQ(edited.m_strFileName, c.kept) << c.chosen;
        // The name kept outlives the edited line: a line built afterwards from the same play
        // object starts with it.
        EXPECT_EQ(CCommandPlayName(play).m_strFileName, c.kept) << "the default for new lines";
    }
    play.ChooseAudioFile = [&](PLAY_FILE_CHOICE& choice) {
        EXPECT_TRUE(choice.bSecondField);
        // The callback leaves the second field at "UNASSIGNED", so Edit has to turn that word into
        // the rotation's path rather than store it as a file name.
        EXPECT_EQ(choice.strSecondField, "UNASSIGNED");
        EXPECT_EQ(choice.nMaxNameLength, 39) << "old file format";
        choice.strFolder = "/r";
        choice.strName = "new.rpl";
        return true;
    };
    CCommandPlayWaveRotation schedule(play, kTypeScheduleRotation);
    // This line is in no playlist, so it is given its services by hand before Edit.
    schedule.SetServices(&services);
    EXPECT_EQ(schedule.Edit(nullptr), 1);
    EXPECT_EQ(schedule.m_strFileName, "/r/new.rpl");
    EXPECT_EQ(schedule.m_strAssignedFile, "/r/new.rpl");
}

TEST_F(CartPlayLinesTest, ViewRotationPutsTheEntryPickedIntoTheSecondFieldAndAClickPutsUnassignedBack)
{
    PLAY_FILE_CHOICE choice;
    choice.strPrompt = "Please select the rotation to play:";
    choice.strSettingsName = "PlayRotationDlg";
    choice.strExtensions = "rpl|rot";
    choice.strFolder = audio;
    choice.strName = "rot.rpl";
    choice.bMacrosButton = false;
    choice.bSecondField = true;
    choice.strSecondLabel = "Filename in rotation:";
    choice.strSecondField = "UNASSIGNED";
    choice.strItemClickText = "UNASSIGNED";
    std::string asked;
    choice.ViewRotation = [&](const std::string& rotation, std::string& entry) {
        asked = rotation + "|" + entry;
        entry = "B.wav";
        return true;
    };
    PLAY_WAVE_CHOOSER_HOOKS hooks;
    // Takes the place of running the chooser modally. The button is found by its caption, so its
    // position may change; 1 reports acceptance, and 2 is returned when the button is absent.
    hooks.RunChooser = [](CFileSelectDlg& chooser) {
        int nViewEntry = -1;
        for (int n = 0; n < CFileSelectDlg::kButtonCount; ++n)
        {
            if (chooser.m_Buttons[static_cast<size_t>(n)].strCaption == "&View Rotation")
                nViewEntry = n;
            EXPECT_NE(chooser.m_Buttons[static_cast<size_t>(n)].strCaption, "&Display Macros");
        }
        if (nViewEntry < 0)
            return 2;
        // The name must be in the edit before the click, because the callback receives the folder
        // joined with it. It also receives the second field's current text, which gives
        // "rot.rpl|UNASSIGNED" after the folder.
        chooser.FileNameEdit()->setText("rot.rpl");
        chooser.ButtonOfEntry(nViewEntry)->click();
        return 1;
    };
    ASSERT_TRUE(RunPlayWaveChooser(choice, hooks, nullptr));
    EXPECT_EQ(asked, audio + "rot.rpl|UNASSIGNED");
    EXPECT_EQ(choice.strSecondField, "B.wav");
}

TEST_F(CartPlayLinesTest, TheFactoryMakesEachPlayLineOfItsTypeAndTheirTaggedRecordsComeBack)
{
    // The factory can build these four types once the play object is registered, so this precedes
    // the first CreatePlaylistCommand.
    RegisterPlayCommands(&play);
    struct CASE
    {
        int nType;
        const char* name;
    };
    for (const CASE& c : {CASE{kTypePlayName, "Play By Name/Code"}, CASE{kTypePlayRotation, "Play Rotation"},
                          CASE{kTypePlayWaveRotation, "Play Wave Rotation"},
                          CASE{kTypeScheduleRotation, "Schedule Rotation"}})
    {
        std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(c.nType);
        ASSERT_TRUE(pLine);
        EXPECT_EQ(pLine->GetType(), c.nType);
        std::string name;
        pLine->GetName(name);
        EXPECT_EQ(name, c.name);
        auto* pFileLine = dynamic_cast<IFileNameLine*>(pLine.get());
        ASSERT_TRUE(pFileLine) << c.name;
        pLine->SetFileName("SPOT1");
        const RecordBuffer record = Tagged(*pLine);
        std::unique_ptr<CPlaylistCommand> pRead = CreatePlaylistCommand(c.nType);
        // The type is passed as an argument, so reading begins behind the header, while the size
        // given is that of the whole record.
        int at = kTaggedFieldHeader;
        pRead->ReadTaggedRecord(record, at, c.nType, static_cast<int>(record.size()));
        EXPECT_EQ(dynamic_cast<IFileNameLine&>(*pRead).GetFileName(), "SPOT1") << c.name;
        // Writing the line read and comparing all bytes also covers the fields that the file name
        // check cannot see.
        EXPECT_EQ(Tagged(*pRead), record) << c.name;
    }
    // The play object belongs to the fixture, so the registration is withdrawn before the fixture
    // is destroyed.
    RegisterPlayCommands(nullptr);
}
