#include "DeckTestSupport.h"

#include "automation/CCommandGoto.h"
#include "automation/CCommandWaitUntil.h"
#include "automation/CMallowbyPasteDlg.h"
#include "automation/CommandTypes.h"
#include "automation/DeckClipboard.h"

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
        CMallowbyPasteDlg::Kept() = {};
        hooks.SetClipboardBlock = [this](const std::vector<uint8_t>& block) {
            clipboard = block;
            bClipboardFull = true;
        };
        hooks.GetClipboardBlock = [this](std::vector<uint8_t>& block) {
            block = clipboard;
            return bClipboardFull;
        };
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
            pickerEntries.push_back(entries.size());
            if (nPickedType < 0)
                return 2;
            nType = nPickedType;
            return 1;
        };
        services.RunEditor = [this](CCommandDlg&) {
            ++nEditors;
            return bEditorOk;
        };
    }

    std::vector<int> Types(int nFirst, int nLast)
    {
        std::vector<int> types;
        for (int n = nFirst; n <= nLast; ++n)
            types.push_back(Deck().Playlist().GetLine(n)->GetType());
        return types;
    }

    int Target(int nLine) { return dynamic_cast<CJumpCommand&>(*Deck().Playlist().GetLine(nLine)).m_nTarget; }

    CCommandGoto& PutGoto(int nLine, int nTarget)
    {
        auto& line = dynamic_cast<CCommandGoto&>(Put(nLine, kTypeGoto));
        line.m_nTarget = nTarget;
        return line;
    }

    std::vector<uint8_t> clipboard;
    bool bClipboardFull = false;
    DECK_PASTE_SETTINGS offered;
    bool bOfferedClipboard = false;
    std::function<void(DECK_PASTE_SETTINGS&)> adjust;
    std::vector<size_t> pickerEntries;
    int nPickedType = -1;
    int nEditors = 0;
    bool bEditorOk = true;
};

int32_t IntAt(const std::vector<uint8_t>& data, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, data.data() + offset, 4);
    return value;
}

} // namespace

TEST_F(DeckEditingTest, CopyPutsTheRangeAsABlockOfRecordsThatFollowEachOther)
{
    PutGoto(10, 3);
    Put(11, kTypeLabel);
    Put(12, kTypeStop);
    Deck().m_bPastedSinceCopy = true;
    Deck().CopyLinesToClipboard(10, 12);
    ASSERT_TRUE(bClipboardFull);
    const uint8_t head[] = {0x0A, 0, 0, 0, 0x0C, 0, 0, 0};
    ASSERT_GE(clipboard.size(), 8u);
    EXPECT_EQ(std::memcmp(clipboard.data(), head, 8), 0);
    DeckClipboard::BLOCK block;
    ASSERT_TRUE(DeckClipboard::ParseBlock(clipboard, block));
    ASSERT_EQ(block.records.size(), 3u);
    EXPECT_EQ(block.records[0].nType, kTypeGoto);
    EXPECT_EQ(block.records[1].nType, kTypeLabel);
    EXPECT_EQ(block.records[2].nType, kTypeStop);
    EXPECT_EQ(block.records[0].nBody, 12);
    EXPECT_EQ(block.records[1].nBody, block.records[0].nEnd + 4);
    // Nothing but zeros after the last record.
    for (size_t n = static_cast<size_t>(block.records[2].nEnd); n < clipboard.size(); ++n)
        ASSERT_EQ(clipboard[n], 0) << n;
    EXPECT_FALSE(Deck().m_bPastedSinceCopy);

    // The whole playlist grows the block as it goes.
    for (int n = 0; n < kPlaylistLines; n += 3)
        PutGoto(n, n);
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
    longBody[10] = 0xFF;
    longBody[11] = 0xFF;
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
        data.resize(random() % (good.size() + 1));
        for (int nHit = 0; nHit < 4 && !data.empty(); ++nHit)
            data[random() % data.size()] = static_cast<uint8_t>(random());
        DeckClipboard::BLOCK block;
        if (!DeckClipboard::ParseBlock(data, block))
            continue;
        for (const DeckClipboard::RECORD& record : block.records)
            ASSERT_LE(static_cast<size_t>(record.nEnd), data.size());
        clipboard = data;
        Deck().PasteLines(true, 100, 1, 1, false, 0);
        ASSERT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);
    }
}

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
    EXPECT_EQ(Target(8), 7);
    EXPECT_EQ(Target(5), 4);
    EXPECT_EQ(display.nSelected, 10);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 10);
    EXPECT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);
    EXPECT_TRUE(Deck().m_bPastedSinceCopy);
    EXPECT_TRUE(Deck().Playlist().m_bModified);

    // The kept settings shape the next offer: line 7 alone, kept 5..7.
    display.Select({6});
    adjust = [](DECK_PASTE_SETTINGS& values) { values.nHours = 24; };
    Deck().OnPaste();
    EXPECT_EQ(offered.nStartingLine, 4);
    EXPECT_EQ(offered.nEndingLine, 6);
    EXPECT_EQ(offered.nDestinationLine, 7);
    EXPECT_EQ(Types(6, 7), (std::vector<int>{kTypeStop, kTypeLabel})) << "24 hours is refused";
}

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
    EXPECT_EQ(dynamic_cast<CCommandWaitUntil&>(*Deck().Playlist().GetLine(3)).m_nHour, 6);

    // Pasted since the copy: the kept choice stays, here cleared by the operator.
    adjust = [](DECK_PASTE_SETTINGS& values) {
        values.bUseClipboard = false;
        values.nHours = 2;
    };
    display.Select({5});
    Deck().OnPaste();
    adjust = nullptr;
    display.Select({8});
    Deck().OnPaste();
    EXPECT_FALSE(offered.bUseClipboard);
}

TEST_F(DeckEditingTest, PasteRefusesToPushLockedLinesOffTheEndOrToPasteLockedCommands)
{
    Put(0, kTypeLabel);
    Deck().m_bLockdownPlayCommands = true;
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
    display.Select({3, 4, 7});
    Deck().OnDeleteLines();
    EXPECT_EQ(Types(3, 6), (std::vector<int>{kTypeStop, kTypeReturnSub, kTypeSkip, kTypeGoSub}));
    EXPECT_EQ(display.nSelected, 3);

    display.Select({3, 4});
    Deck().OnDeleteLines();
    EXPECT_EQ(Types(3, 4), (std::vector<int>{kTypeSkip, kTypeGoSub}));
    EXPECT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);

    Deck().m_bLockdownAllCommands = true;
    display.Select({4});
    Deck().OnInsertLine();
    Deck().OnDeleteLines();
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
    EXPECT_EQ(playlist.m_nCurrentCommand, 8);
    EXPECT_EQ(playlist.m_nNextCommand, 5);
}

TEST_F(DeckEditingTest, CopyAndCutNeedAContiguousSelection)
{
    Deck().OnCutLines();
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Nothing To Copy: There aren't any lines selected, so there is nothing to copy."});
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
    EXPECT_EQ(Deck().Playlist().GetLine(3)->m_pPlaylist, &Deck().Playlist());

    // The logic lockdown: a Goto is locked, a Skip is offered the play commands.
    Deck().m_bLogicLockdown = true;
    Deck().OnChangeLine();
    EXPECT_EQ(messages, std::vector<std::string>{"Command Lock: These commands have been locked and can not be changed."});
    display.Select({4});
    nPickedType = kTypeSkip;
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
    for (const Case& c : {Case{3108, 36}, Case{3130, 10}, Case{3138, 10}, Case{3132, 9}, Case{4206, 71},
                          Case{3692, 60}, Case{3099, -1}})
        EXPECT_EQ(CMallowbyView::CommandMenuType(c.nId), c.nType) << c.nId;

    display.Select({2});
    Deck().PutCommandOnSelectedLine(CMallowbyView::CommandMenuType(3132));
    EXPECT_EQ(Deck().Playlist().GetLine(2)->GetType(), kTypeGoto);
}
