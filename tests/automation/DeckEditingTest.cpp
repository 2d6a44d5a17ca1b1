#include "AutomationTestSupport.h"
#include "DeckTestSupport.h"

#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandLabelDlg.h"
#include "automation/commands/CCommandPlaceholder.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "automation/deck/CMallowbyPasteDlg.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckClipboard.h"

#include <cstring>
#include <random>

namespace
{

// A deck whose clipboard, paste dialog, picker and editors are scripted by the test.
class DeckEditingTest : public DeckFixture
{
protected:
    DeckEditingTest()
    {
        // The kept paste settings are static and outlive a test. Without this reset the first
        // offer of a test would depend on which tests ran before it.
        CMallowbyPasteDlg::Kept() = {};
        // The clipboard is a plain byte vector. The separate flag tells a clipboard that was never
        // filled from one that holds an empty block, which the tests of malformed blocks need.
        hooks.SetClipboardBlock = [this](const std::vector<uint8_t>& block) {
            clipboard = block;
            bClipboardFull = true;
        };
        hooks.GetClipboardBlock = [this](std::vector<uint8_t>& block) {
            block = clipboard;
            return bClipboardFull;
        };
        // Records the offer before adjust changes it, so a test sees what the deck proposed and
        // not what the operator typed. OnOk then runs the real validation, and its result decides
        // whether the paste goes on.
        hooks.RunPasteDialog = [this](CMallowbyPasteDlg& dialog) {
            offered = dialog.m_values;
            bOfferedClipboard = dialog.m_bClipboardAvailable;
            if (adjust)
                adjust(dialog.m_values);
            return dialog.OnOk();
        };
        // The old single-list picker is the default: the test answers it.
        services.commandPickers.RunSingleList = [this](const std::vector<tagSELECT_COMMAND_ENTRY>& entries,
                                                       int& nType) {
            // Counted even when the picker is then cancelled, so a test can tell how many commands
            // were on offer in either case. A negative nPickedType answers 2, the cancel;
            // otherwise the type is handed back with 1.
            pickerEntries.push_back(entries.size());
            if (nPickedType < 0)
                return 2;
            nType = nPickedType;
            return 1;
        };
        services.RunEditor = [this](CCommandDlg& dialog) {
            ++nEditors;
            // The new name is typed in even when bEditorOk is false. A cancelled edit that was
            // saved by mistake would therefore show up as "Edited".
            if (auto* pLabel = dynamic_cast<CCommandLabelDlg*>(&dialog))
                pLabel->m_strName = "Edited";
            // What the deck's timer does while the modal editor is open.
            if (duringEditor)
                duringEditor();
            return bEditorOk;
        };
    }

    // A confirmed label editor makes its name the next new label's: the next test starts from the
    // program's own.
    ~DeckEditingTest() override { CCommandLabel::s_strDefaultName = "Label: "; }

    // Puts a named label on a line counted from 0. The cast to a reference throws if the line made
    // is no label, so a wrong type fails at once.
    CCommandLabel& PutLabel(int nLine, const std::string& name)
    {
        auto& label = dynamic_cast<CCommandLabel&>(Put(nLine, kTypeLabel));
        label.m_strName = name;
        return label;
    }

    // Gives an empty string for a line that is not a label. Tests use this to join two
    // neighbouring lines: LabelAt(3) + LabelAt(4) is "Top" whichever of the two holds the label.
    std::string LabelAt(int nLine)
    {
        auto* pLabel = dynamic_cast<CCommandLabel*>(Deck().Playlist().GetLine(nLine));
        return pLabel ? pLabel->m_strName : std::string();
    }

    // Both ends are included: Types(3, 5) gives three entries.
    std::vector<int> Types(int nFirst, int nLast)
    {
        std::vector<int> types;
        for (int n = nFirst; n <= nLast; ++n)
            types.push_back(Deck().Playlist().GetLine(n)->GetType());
        return types;
    }

    // Works for a line that is a CJumpCommand only; the reference cast throws on any other type.
    int Target(int nLine) { return dynamic_cast<CJumpCommand&>(*Deck().Playlist().GetLine(nLine)).m_nTarget; }

    CCommandGoto& PutGoto(int nLine, int nTarget)
    {
        auto& line = dynamic_cast<CCommandGoto&>(Put(nLine, kTypeGoto));
        line.m_nTarget = nTarget;
        return line;
    }

    std::vector<uint8_t> clipboard;
    bool bClipboardFull = false;
    // The settings as the deck proposed them, copied before adjust runs. Its line numbers count
    // from 1.
    DECK_PASTE_SETTINGS offered;
    bool bOfferedClipboard = false;
    // Stands for what the operator changes in the paste dialog before OK. It stays set for later
    // pastes until the test clears it.
    std::function<void(DECK_PASTE_SETTINGS&)> adjust;
    // One element per opening of the picker, holding the number of commands it listed.
    std::vector<size_t> pickerEntries;
    // The type the picker answers with; a negative value cancels it.
    int nPickedType = -1;
    // Counts the calls of the editor hook, so an unchanged count proves that a command was
    // refused, or finished, before asking for an editor.
    int nEditors = 0;
    bool bEditorOk = true;
    // Runs inside the editor hook, before it returns, to change the deck under an open editor.
    std::function<void()> duringEditor;
};

// A play line whose editor asks the test's editor hook, as the real one asks for its file.
class EditablePlayLine : public CCommandPlaceholder
{
public:
    using CCommandPlaceholder::CCommandPlaceholder;
    // Passes a throwaway label dialog only because the hook needs some dialog. Going through the
    // hook makes bEditorOk, nEditors and duringEditor work for play lines as well. Returns 1 for
    // OK and 0 for a cancel or a missing hook.
    int Edit(int*) override
    {
        CCommandLabelDlg dialog("");
        return Services().RunEditor && Services().RunEditor(dialog) ? 1 : 0;
    }
};

// For ScopedCommandClass, so that a type under test is built as a line whose editor the test
// controls.
PlaylistCommandMaker EditablePlayLineMaker()
{
    return [](int nType) { return std::make_unique<EditablePlayLine>(nType); };
}

// The deck's exact text when the line under the editor is no longer the one it was opened for.
constexpr char kChangedMessage[] =
    "Error: The playlist changed while the line was being edited.\nThe edit was not saved; please try again.";
// The deck's exact text when the line being edited has become the running deck's current line.
constexpr char kExecutingMessage[] =
    "Error: You can't edit the line that is currently executing. \nPlease select a different line.";


} // namespace

TEST_F(DeckEditingTest, CopyPutsTheRangeAsABlockOfRecordsThatFollowEachOther)
{
    PutGoto(10, 3);
    Put(11, kTypeLabel);
    Put(12, kTypeStop);
    // Set beforehand so that the check further down shows the copy itself clears it.
    Deck().m_bPastedSinceCopy = true;
    Deck().CopyLinesToClipboard(10, 12);
    ASSERT_TRUE(bClipboardFull);
    // The first and last line as two little-endian 32-bit integers: 10 is 0x0A and 12 is 0x0C.
    // They count from 0, unlike the numbers in the paste dialog.
    const uint8_t head[] = {0x0A, 0, 0, 0, 0x0C, 0, 0, 0};
    ASSERT_GE(clipboard.size(), 8u);
    EXPECT_EQ(std::memcmp(clipboard.data(), head, 8), 0);
    DeckClipboard::BLOCK block;
    ASSERT_TRUE(DeckClipboard::ParseBlock(clipboard, block));
    ASSERT_EQ(block.records.size(), 3u);
    EXPECT_EQ(block.records[0].nType, kTypeGoto);
    EXPECT_EQ(block.records[1].nType, kTypeLabel);
    EXPECT_EQ(block.records[2].nType, kTypeStop);
    // The first body starts at 12: 8 bytes for the two line numbers, then 4 bytes in front of the
    // body. Each later body likewise starts 4 bytes after the previous one ends.
    EXPECT_EQ(block.records[0].nBody, 12);
    EXPECT_EQ(block.records[1].nBody, block.records[0].nEnd + 4);
    // Nothing but zeros after the last record.
    for (size_t n = static_cast<size_t>(block.records[2].nEnd); n < clipboard.size(); ++n)
        ASSERT_EQ(clipboard[n], 0) << n;
    EXPECT_FALSE(Deck().m_bPastedSinceCopy);

    // The whole playlist grows the block as it goes.
    for (int n = 0; n < kPlaylistLines; n += 3)
        PutGoto(n, n);
    // Every third line is now a Goto, so the 2400 records mix types. The loop below checks that no
    // gap or overlap creeps in anywhere along the block.
    Deck().CopyLinesToClipboard(0, kPlaylistLines - 1);
    ASSERT_TRUE(DeckClipboard::ParseBlock(clipboard, block));
    ASSERT_EQ(block.records.size(), 2400u);
    for (size_t n = 1; n < block.records.size(); ++n)
        ASSERT_EQ(block.records[n].nBody, block.records[n - 1].nEnd + 4);
}

TEST_F(DeckEditingTest, ABlockThatLiesAboutItsSizesIsRefusedAndChangesNothing)
{
    Deck().CopyLinesToClipboard(0, 2);
    const std::vector<uint8_t> good = clipboard;
    // Overwrites one 32-bit value of a good block: offset 0 is the first line, offset 4 the last.
    // Working on a copy gives each lie exactly one thing wrong.
    const auto withInt = [&good](size_t offset, int32_t value) {
        std::vector<uint8_t> data = good;
        std::memcpy(data.data() + offset, &value, 4);
        return data;
    };
    // Without its zero padding, a block claiming six records holds three.
    DeckClipboard::BLOCK parsed;
    ASSERT_TRUE(DeckClipboard::ParseBlock(good, parsed));
    std::vector<uint8_t> sixClaimed(good.begin(), good.begin() + parsed.records.back().nEnd);
    std::memcpy(sixClaimed.data() + 4, "\x05\0\0\0", 4);
    std::vector<uint8_t> longBody = good;
    // Bytes 10 and 11 are the upper half of the four bytes in front of the first body, which
    // starts at 12.
    longBody[10] = 0xFF;
    longBody[11] = 0xFF;
    // In order: no bytes, too few for the two line numbers, a negative first line, a first line
    // (3) behind the last (2), a last line one past the highest index 2399, two blocks with
    // impossible sizes, and one cut off two bytes into the first body.
    const std::vector<std::vector<uint8_t>> lies = {
        {}, {1, 0, 0}, withInt(0, -1), withInt(0, 3), withInt(4, 2400), sixClaimed, longBody,
        std::vector<uint8_t>(good.begin(), good.begin() + 14)};
    PutGoto(4, 1);
    for (size_t n = 0; n < lies.size(); ++n)
    {
        clipboard = lies[n];
        messages.clear();
        Deck().PasteLines(true, 1, 1, 1, false, 0);
        EXPECT_EQ(messages, std::vector<std::string>{"Clipboard Failure: Clipboard not available."}) << n;
        EXPECT_EQ(Types(3, 5), (std::vector<int>{kTypeSkip, kTypeGoto, kTypeSkip})) << n;
    }

    // Random damage never reads outside the block: a fixed seed keeps the run repeatable.
    std::mt19937 random(41);
    for (int nRun = 0; nRun < 200; ++nRun)
    {
        std::vector<uint8_t> data = good;
        // The length runs from 0 up to and including the full size, so empty and uncut blocks both
        // turn up.
        data.resize(random() % (good.size() + 1));
        // The check for an empty block also keeps the modulo below from dividing by zero.
        for (int nHit = 0; nHit < 4 && !data.empty(); ++nHit)
            data[random() % data.size()] = static_cast<uint8_t>(random());
        DeckClipboard::BLOCK block;
        // Being refused is a fine outcome for damaged data. What counts is that a block which is
        // accepted has all its records within the data and can be pasted.
        if (!DeckClipboard::ParseBlock(data, block))
            continue;
        for (const DeckClipboard::RECORD& record : block.records)
            ASSERT_LE(static_cast<size_t>(record.nEnd), data.size());
        clipboard = data;
        Deck().PasteLines(true, 100, 1, 1, false, 0);
        // Even a paste of odd but parsable records has to leave the playlist at its fixed length.
        ASSERT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);
    }
}

// The deck proposes the selection as the source and the line after it as the destination.
// Selecting 4 to 6 is offered as 5 to 7 with destination 8, and the copies land at indexes 7 to 9.
TEST_F(DeckEditingTest, PastingTheSelectedLinesPutsThemBelowWithTheirJumpsInsideTheCopy)
{
    Put(4, kTypeLabel);
    PutGoto(5, 4);
    Put(6, kTypeStop);
    display.Select({4, 5, 6});
    Deck().OnPaste();
    EXPECT_FALSE(bOfferedClipboard);
    EXPECT_FALSE(offered.bUseClipboard);
    EXPECT_EQ(offered.nStartingLine, 5);
    EXPECT_EQ(offered.nEndingLine, 7);
    EXPECT_EQ(offered.nDestinationLine, 8);
    EXPECT_EQ(Types(4, 10), (std::vector<int>{kTypeLabel, kTypeGoto, kTypeStop, kTypeLabel, kTypeGoto, kTypeStop,
                                              kTypeSkip}));
    // The copied Goto aims at the copied label: its target 4 moved by three lines to 7. The
    // original Goto still aims at 4.
    EXPECT_EQ(Target(8), 7);
    EXPECT_EQ(Target(5), 4);
    // The selection and the current line move to index 10, the first line after the three pasted
    // ones.
    EXPECT_EQ(display.nSelected, 10);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 10);
    // The playlist has a fixed length, so three lines at the end made room for the pasted ones.
    EXPECT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);
    EXPECT_TRUE(Deck().m_bPastedSinceCopy);
    EXPECT_TRUE(Deck().Playlist().m_bModified);

    // The kept settings shape the next offer: line 7 alone, kept 5..7.
    display.Select({6});
    // OnOk refuses 24 hours, so this paste changes nothing, yet the hook has already recorded the
    // offer. With destination 7 the kept span of three lines is offered as 4 to 6, right above it.
    adjust = [](DECK_PASTE_SETTINGS& values) { values.nHours = 24; };
    Deck().OnPaste();
    EXPECT_EQ(offered.nStartingLine, 4);
    EXPECT_EQ(offered.nEndingLine, 6);
    EXPECT_EQ(offered.nDestinationLine, 7);
    EXPECT_EQ(Types(6, 7), (std::vector<int>{kTypeStop, kTypeLabel})) << "24 hours is refused";
}

// A fresh copy makes the dialog propose the clipboard; once that block has been pasted, the
// operator's last choice is proposed instead. Three pastes walk through this: one from the
// clipboard, one with the clipboard switched off, one left as offered.
TEST_F(DeckEditingTest, PastedTimesMoveByTheHoursAndTheClipboardBlockIsOfferedUntilPasted)
{
    auto& wait = dynamic_cast<CCommandWaitUntil&>(Put(0, kTypeWaitUntil));
    wait.m_nHour = 5;
    display.Select({0});
    Deck().OnCopyLines();
    display.Select({3});
    Deck().OnPaste();
    EXPECT_TRUE(bOfferedClipboard);
    EXPECT_TRUE(offered.bUseClipboard);
    EXPECT_TRUE(offered.bIncrementHours);
    EXPECT_EQ(offered.nHours, 1);
    // The copied hour 5 plus the offered increment of 1.
    EXPECT_EQ(dynamic_cast<CCommandWaitUntil&>(*Deck().Playlist().GetLine(3)).m_nHour, 6);

    // Pasted since the copy: the kept choice stays, here cleared by the operator.
    adjust = [](DECK_PASTE_SETTINGS& values) {
        values.bUseClipboard = false;
        values.nHours = 2;
    };
    display.Select({5});
    Deck().OnPaste();
    // The third paste has to show the kept choice, so nothing may change the settings any more.
    adjust = nullptr;
    display.Select({8});
    Deck().OnPaste();
    EXPECT_FALSE(offered.bUseClipboard);
}

TEST_F(DeckEditingTest, PasteRefusesToPushLockedLinesOffTheEndOrToPasteLockedCommands)
{
    Put(0, kTypeLabel);
    Deck().m_bLockdownPlayCommands = true;
    // The line that would drop off the end is a Skip, which counts as a play record and is
    // therefore protected by the play lockdown.
    Deck().PasteLines(false, 5, 1, 1, false, 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Logic Command Lock: Logic commands have been locked and can not be "
                                                 "changed.\nTherefore you can not delete the logic commands at the "
                                                 "end of this list."});
    Deck().m_bLockdownPlayCommands = false;
    Deck().m_bLogicLockdown = true;
    messages.clear();
    Deck().PasteLines(false, 5, 1, 1, false, 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Logic Command Lock: Logic commands have been locked and can not be "
                                                 "changed.\nTherefore you can not paste logic commands."});
    EXPECT_EQ(Deck().Playlist().GetLine(4)->GetType(), kTypeSkip);
    // Play records (Skip among them) paste under the logic lockdown.
    messages.clear();
    Deck().PasteLines(false, 5, 2, 3, false, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DeckEditingTest, InsertAndDeleteFollowTheSelection)
{
    Put(0, kTypeLabel);
    Deck().OnInsertLine();
    EXPECT_EQ(Types(0, 1), (std::vector<int>{kTypeSkip, kTypeLabel}));

    Put(3, kTypeLabel);
    Put(4, kTypeStop);
    Put(5, kTypeReturnSub);
    Put(7, kTypeGoSub);
    // The selection has a gap, and only its first line, the label at 3, is deleted: Stop,
    // ReturnSub, Skip and GoSub each move up by one.
    display.Select({3, 4, 7});
    Deck().OnDeleteLines();
    EXPECT_EQ(Types(3, 6), (std::vector<int>{kTypeStop, kTypeReturnSub, kTypeSkip, kTypeGoSub}));
    EXPECT_EQ(display.nSelected, 3);

    // Without a gap both lines go, which brings the Skip and the GoSub up to 3 and 4.
    display.Select({3, 4});
    Deck().OnDeleteLines();
    EXPECT_EQ(Types(3, 4), (std::vector<int>{kTypeSkip, kTypeGoSub}));
    EXPECT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);

    Deck().m_bLockdownAllCommands = true;
    display.Select({4});
    Deck().OnInsertLine();
    Deck().OnDeleteLines();
    // One message from the insert and one from the delete.
    EXPECT_EQ(messages, std::vector<std::string>(2, "Command Lock: These commands have been locked and can not be changed."));
    EXPECT_EQ(Types(3, 4), (std::vector<int>{kTypeSkip, kTypeGoSub}));
}

TEST_F(DeckEditingTest, DeleteRefusesTheRunningLineAndLogicUnderTheLogicLockdown)
{
    Put(6, kTypePlayWave);
    Put(7, kTypeLabel);
    CPlaylist& playlist = Deck().Playlist();
    playlist.m_bRunning = 1;
    playlist.m_nCurrentCommand = 6;
    Deck().DeleteLines(5, 7);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Error: You can't delete the line that is currently executing. \nPlease select a different line."});

    playlist.m_nCurrentCommand = 10;
    Deck().m_bLogicLockdown = true;
    messages.clear();
    Deck().DeleteLines(5, 7);
    // One logic line in the range, the label at 7, blocks the delete for the play lines as well.
    EXPECT_EQ(messages, std::vector<std::string>{"Command Lock: These commands have been locked and can not be changed."});
    EXPECT_EQ(playlist.GetLine(7)->GetType(), kTypeLabel);

    // Skip and play lines delete; the running deck's lines follow, a chosen next line inside the
    // range goes to the line after it.
    messages.clear();
    playlist.m_nNextCommand = 5;
    playlist.m_bJump = 1;
    Deck().DeleteLines(5, 6);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(playlist.GetLine(5)->GetType(), kTypeLabel);
    // Two lines above the current one are gone: 10 becomes 8.
    EXPECT_EQ(playlist.m_nCurrentCommand, 8);
    EXPECT_EQ(playlist.m_nNextCommand, 5);
}

TEST_F(DeckEditingTest, CopyAndCutNeedAContiguousSelection)
{
    Deck().OnCutLines();
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Nothing To Copy: There aren't any lines selected, so there is nothing to copy."});
    // A refused copy does not touch the clipboard at all, so an earlier block would survive it.
    EXPECT_FALSE(bClipboardFull);

    messages.clear();
    Put(2, kTypeLabel);
    Put(3, kTypeStop);
    display.Select({2, 5});
    Deck().OnCutLines();
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Selection Not Contiguous: For Copy to work, all selected lines must be contiguous."});
    EXPECT_FALSE(bClipboardFull);
    EXPECT_EQ(Types(2, 3), (std::vector<int>{kTypeStop, kTypeSkip})) << "the cut deletes the first line only";
}

// A replacement is built and edited first and takes the old line's place only after OK. Here the
// Goto is picked both times, and only the editor's answer decides whether the label at 3 gives
// way.
TEST_F(DeckEditingTest, ChangeLinePicksACommandUnderTheLockdownsAndKeepsTheOldLineOnCancel)
{
    Put(3, kTypeLabel);
    display.Select({3});
    nPickedType = kTypeGoto;
    bEditorOk = false;
    Deck().OnChangeLine();
    EXPECT_EQ(pickerEntries, std::vector<size_t>{48}) << "the whole catalogue";
    EXPECT_EQ(Deck().Playlist().GetLine(3)->GetType(), kTypeLabel);

    bEditorOk = true;
    Deck().OnChangeLine();
    EXPECT_EQ(Deck().Playlist().GetLine(3)->GetType(), kTypeGoto);
    // The replacement has to point back to the playlist that now holds it.
    EXPECT_EQ(Deck().Playlist().GetLine(3)->m_pPlaylist, &Deck().Playlist());

    // The logic lockdown: a Goto is locked, a Skip is offered the play commands.
    Deck().m_bLogicLockdown = true;
    Deck().OnChangeLine();
    EXPECT_EQ(messages, std::vector<std::string>{"Command Lock: These commands have been locked and can not be changed."});
    display.Select({4});
    nPickedType = kTypeSkip;
    // Compared with the count afterwards, because earlier steps of this test have already opened
    // editors.
    const int nBefore = nEditors;
    Deck().OnChangeLine();
    EXPECT_EQ(pickerEntries.back(), 6u) << "the play commands only";
    EXPECT_EQ(nEditors, nBefore) << "the Skip's own editor asks nothing";

    // The executing line of a running deck.
    Deck().Playlist().m_bRunning = 1;
    Deck().Playlist().m_nCurrentCommand = 4;
    messages.clear();
    Deck().OnEditLine();
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Error: You can't edit the line that is currently executing. \nPlease select a different line."});
}

TEST_F(DeckEditingTest, TheCommandMenuMapsItsIdsToTypes)
{
    struct Case
    {
        int nId;
        int nType;
    };
    // Several ids may stand for one type: 3130 and 3138 both give 10. An id without a command,
    // such as 3099, gives -1.
    for (const Case& c : {Case{3108, 36}, Case{3130, 10}, Case{3138, 10}, Case{3132, 9}, Case{4206, 71},
                          Case{3692, 60}, Case{3099, -1}})
        EXPECT_EQ(CMallowbyView::CommandMenuType(c.nId), c.nType) << c.nId;

    display.Select({2});
    // PutCommandOnSelectedLine wants a command type, not a menu id, so the id goes through the
    // mapping first.
    Deck().PutCommandOnSelectedLine(CMallowbyView::CommandMenuType(3132));
    EXPECT_EQ(Deck().Playlist().GetLine(2)->GetType(), kTypeGoto);
}

TEST_F(DeckEditingTest, EditLineEditsTheSelectedLineAndMarksThePlaylistModified)
{
    PutLabel(3, "Top");
    display.Select({3});
    // Putting the label may have set the flag already; clearing it shows that the edit sets it.
    Deck().Playlist().m_bModified = 0;
    Deck().OnEditLine();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(LabelAt(3), "Edited");
    EXPECT_TRUE(Deck().Playlist().m_bModified);
    EXPECT_EQ(Deck().Playlist().GetLine(3)->m_pPlaylist, &Deck().Playlist());

    // The command menu's entry for the line's own command edits it the same way.
    PutLabel(3, "Top");
    Deck().PutCommandOnSelectedLine(kTypeLabel);
    EXPECT_EQ(LabelAt(3), "Edited");
}

// An editor is modal, but the deck goes on running behind it. Each way of opening one is therefore
// run twice: once with the line replaced meanwhile, once with the deck arriving at it. In both
// cases the edit has to be dropped with the matching message.
TEST_F(DeckEditingTest, AnEditorWhoseLineChangedMeanwhileLeavesThePlaylistAlone)
{
    // Needed for the last case: the new play line must open the test's editor, or duringEditor
    // would not run.
    ScopedCommandClass playWave(kTypePlayWave, EditablePlayLineMaker());
    struct Case
    {
        const char* pName;
        std::function<void(CMallowbyView&)> run;
    };
    const Case cases[] = {
        {"edit", [](CMallowbyView& deck) { deck.OnEditLine(); }},
        {"change to the same command", [this](CMallowbyView& deck) {
             nPickedType = kTypeLabel;
             deck.OnChangeLine();
         }},
        {"change to another command", [this](CMallowbyView& deck) {
             nPickedType = kTypeGoto;
             deck.OnChangeLine();
         }},
        {"command menu, same command", [](CMallowbyView& deck) { deck.PutCommandOnSelectedLine(kTypeLabel); }},
        {"command menu, another command", [](CMallowbyView& deck) { deck.PutCommandOnSelectedLine(kTypeGoto); }},
        {"new play line", [](CMallowbyView& deck) { deck.OnNewPlayLine(); }},
    };
    for (const Case& c : cases)
    {
        // A step loads other lines while the editor is open: the line the editor came from is gone.
        PutLabel(3, "Top");
        Put(4, kTypeSkip);
        display.Select({3});
        messages.clear();
        duringEditor = [this] { Put(3, kTypeStop); };
        c.run(Deck());
        EXPECT_EQ(messages, std::vector<std::string>{kChangedMessage}) << c.pName;
        EXPECT_EQ(Types(3, 4), (std::vector<int>{kTypeStop, std::string(c.pName) == "new play line" ? kTypeLabel : kTypeSkip}))
            << c.pName;

        // The running deck reaches the line while its editor is open.
        PutLabel(3, "Top");
        // The first pass of the new play line left the label at 4, which would spoil the joined
        // check below.
        Put(4, kTypeSkip);
        messages.clear();
        duringEditor = [this] {
            CPlaylist& playlist = Deck().Playlist();
            playlist.m_bRunning = 1;
            // The old line: still at 3, or at 4 below the new play line.
            playlist.m_nCurrentCommand = playlist.GetLine(3)->GetType() == kTypeLabel ? 3 : 4;
        };
        c.run(Deck());
        EXPECT_EQ(messages, std::vector<std::string>{kExecutingMessage}) << c.pName;
        // The editor hook typed "Edited", so "Top" proves that the edit was not saved, and a
        // single "Top" that the label was neither lost nor doubled.
        EXPECT_EQ(LabelAt(3) + LabelAt(4), "Top") << c.pName;
        // The next case has to start with a stopped deck, or its first pass would meet the
        // executing line as well.
        Deck().Playlist().m_bRunning = 0;
        Deck().Playlist().m_nCurrentCommand = 0;
        if (std::string(c.pName) == "new play line")
        {
            EXPECT_EQ(Types(3, 4), (std::vector<int>{kTypeLabel, kTypeSkip})) << "the new line is taken out again";
        }
    }
}

// The new line is first inserted above the selected one; OK then removes the old line, and a
// cancel removes the new one. Either way the lines below end up where they were.
TEST_F(DeckEditingTest, NewPlayLineReplacesTheLineWithAnEditedPlayLineOrKeepsIt)
{
    ScopedCommandClass playWave(kTypePlayWave, EditablePlayLineMaker());
    ScopedCommandClass playVideo(kTypePlayVideo, EditablePlayLineMaker());
    PutLabel(3, "Old");
    PutLabel(4, "Below");
    display.Select({3});
    bEditorOk = false;
    Deck().OnNewPlayLine();
    EXPECT_EQ(LabelAt(3) + LabelAt(4), "OldBelow") << "cancelled: the new line goes";
    bEditorOk = true;
    Deck().OnNewPlayLine();
    EXPECT_EQ(Types(3, 4), (std::vector<int>{kTypePlayWave, kTypeLabel}));
    EXPECT_EQ(LabelAt(4), "Below") << "the old line goes";
    EXPECT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);

    // Line 2400 is in use and the operator keeps it: nothing changes and no editor opens.
    PutLabel(kPlaylistLines - 1, "Last");
    // An insert would push the last line out, so the deck asks first. Answering No has to stop the
    // command before an editor opens.
    services.AskYesNoCancel = [](const std::string&, const std::string&) { return kAnswerNo; };
    display.Select({4});
    const int nBefore = nEditors;
    Deck().OnNewPlayLine();
    EXPECT_EQ(nEditors, nBefore);
    EXPECT_EQ(LabelAt(4), "Below");
    EXPECT_EQ(LabelAt(kPlaylistLines - 1), "Last");

    // F1 starts the deck when it is to act as F3.
    Deck().m_bF1SameAsF3 = true;
    Deck().OnF1Key();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(nEditors, nBefore);
    Deck().OnStop();

    // A video deck gets a video line.
    pDeck.reset();
    hooks.IsVideoMode = [] { return true; };
    services.AskYesNoCancel = [](const std::string&, const std::string&) { return kAnswerYes; };
    Deck();
    display.Select({5});
    Deck().OnNewPlayLine();
    EXPECT_EQ(Deck().Playlist().GetLine(5)->GetType(), kTypePlayVideo);
}

TEST_F(DeckEditingTest, PastingIntoARunningDeckMovesItsCurrentAndNextLines)
{
    Put(0, kTypeLabel);
    Put(1, kTypeStop);
    CPlaylist& playlist = Deck().Playlist();
    playlist.m_bRunning = 1;
    playlist.m_nCurrentCommand = 10;
    playlist.m_nNextCommand = 11;
    Deck().PasteLines(false, 5, 1, 2, false, 0);
    // Two lines went in at index 4, above both positions: 10 becomes 12 and 11 becomes 13.
    EXPECT_EQ(playlist.m_nCurrentCommand, 12);
    EXPECT_EQ(playlist.m_nNextCommand, 13);
    // The first line after the two pasted ones at 4 and 5.
    EXPECT_EQ(display.nSelected, 6);
    // Lines above the block stay where they are.
    playlist.m_nCurrentCommand = 2;
    playlist.m_nNextCommand = 3;
    Deck().PasteLines(false, 5, 1, 2, false, 0);
    EXPECT_EQ(playlist.m_nCurrentCommand, 2);
    EXPECT_EQ(playlist.m_nNextCommand, 3);
    playlist.m_bRunning = 0;
}

// A drop only sets a countdown. The tick that brings it to 0 hands the paste to RunAfterTick, and
// the test runs that job itself to see on which side of the tick the dialog opens.
TEST_F(DeckEditingTest, TheDropPastesAfterTheTickUnlessTheRunningDeckIsLocked)
{
    std::vector<std::function<void()>> jobs;
    hooks.RunAfterTick = [&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); };
    int nDialogs = 0;
    adjust = [&nDialogs](DECK_PASTE_SETTINGS&) { ++nDialogs; };
    Put(0, kTypeLabel);
    display.Select({0});
    Deck().m_nPasteCountdown = 1;
    Tick();
    // An assertion, because front() on an empty vector is undefined.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(nDialogs, 0) << "the paste dialog does not run inside the tick";
    jobs.front()();
    EXPECT_EQ(nDialogs, 1);

    // The edit lock of a running deck shuts the Paste command off, the drop's too.
    jobs.clear();
    Deck().OnStart();
    Deck().Playlist().m_bLocked = 1;
    Deck().m_nPasteCountdown = 1;
    Tick();
    ASSERT_TRUE(Deck().IsRunning());
    EXPECT_TRUE(jobs.empty());
    // The locked deck still uses the countdown up, so the drop is not pasted later when the lock
    // is released.
    EXPECT_EQ(Deck().m_nPasteCountdown, 0);
    Deck().Playlist().m_bLocked = 0;
}

TEST_F(DeckEditingTest, TheCommandMenuRefusesLockedCommandsAndLockedLines)
{
    PutLabel(2, "Kept");
    Deck().m_bLogicLockdown = true;
    struct Case
    {
        int nLine;
        int nType;
    };
    // A logic line may not be replaced, and a logic command may not be put on a play line.
    for (const Case& c : {Case{2, kTypeSkip}, Case{4, kTypeGoto}})
    {
        messages.clear();
        display.Select({c.nLine});
        Deck().PutCommandOnSelectedLine(c.nType);
        EXPECT_EQ(messages, std::vector<std::string>{"Command Lock: These commands have been locked and can not be changed."})
            << c.nLine;
    }
    EXPECT_EQ(LabelAt(2), "Kept");
    EXPECT_EQ(Deck().Playlist().GetLine(4)->GetType(), kTypeSkip);
    // The lock check comes before the editor, so the operator is not asked to fill in something
    // that would then be refused.
    EXPECT_EQ(nEditors, 0);
}

TEST(DeckPasteDialogTest, LinesOutsideThePlaylistOrAnEndBeforeTheStartAreRefusedWithAMessage)
{
    struct Case
    {
        bool bUseClipboard;
        int nStarting;
        int nEnding;
        int nDestination;
        const char* pError;
    };
    const char* const kRange = "Please enter a line number between 1 and 2400.";
    const char* const kOrder = "The Ending Line must not come before the Starting Line.";
    // An empty error text marks a case that OK accepts. With the clipboard, 5 to 4 is accepted
    // because the source range is not used, but the destination is still checked. The range 4 to 4
    // at 2400 covers a single line and the last valid destination.
    for (const Case& c : {Case{false, 5, 4, 1, kOrder}, Case{false, 0, 4, 1, kRange}, Case{false, 1, 2401, 1, kRange},
                          Case{false, 1, 2, 0, kRange}, Case{true, 1, 2, 2401, kRange}, Case{true, 5, 4, 1, ""},
                          Case{false, 4, 4, 2400, ""}})
    {
        // An accepted dialog writes to the kept settings, so each case starts from the defaults.
        CMallowbyPasteDlg::Kept() = {};
        CMallowbyPasteDlg dialog(true, false, -1, -1, false);
        dialog.m_values.bUseClipboard = c.bUseClipboard;
        dialog.m_values.nStartingLine = c.nStarting;
        dialog.m_values.nEndingLine = c.nEnding;
        dialog.m_values.nDestinationLine = c.nDestination;
        EXPECT_EQ(dialog.OnOk(), *c.pError == 0) << c.nStarting << ".." << c.nEnding << " at " << c.nDestination;
        EXPECT_EQ(dialog.m_strError, c.pError) << c.nStarting << ".." << c.nEnding << " at " << c.nDestination;
    }
    // This test has no fixture to clear the static settings, so it does so itself.
    CMallowbyPasteDlg::Kept() = {};
}
