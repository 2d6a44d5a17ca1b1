/*
 * Exercises the three-deck view and the segment dialog by calling their handlers and clicking
 * their buttons, then compares the engine's rows and deck states with what the widgets show. In
 * the view tests the fixture answers the file prompt with chosen and records prompts, messages,
 * header writes and cache drops. A view action goes through the prompt, sometimes through the
 * modal segment dialog, and ends in the engine's list or a deck. Deck changes show up only after
 * the clock has moved and OnTimer has run. The dialog tests at the end build CSegmentDlg directly
 * on a header of their own.
 */
#include "Video3DeckViewTestSupport.h"

#include "core/DateText.h"
#include "video/ui/CSegmentDlg.h"
#include "video/ui/CVideo3DeckView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

// Two rows exist and row 0 is selected, so the new file must land at index 1 and push the old
// second row to index 2.
TEST_F(Video3DeckViewTest, AddInsertsTheChosenFileAfterTheSelectedRow)
{
    AddVideo("/v/a.mpg");
    AddVideo("/v/b.mpg");
    CVideo3DeckView& view = MakeView();
    CVideo3DeckEngine& player = view.Engine();
    player.AddListItem("/v/", "a.mpg", 0, 0, "1");
    player.AddListItem("/v/", "a.mpg", 1, 0, "1");
    player.SelectRow(0);
    chosen = "/v/b.mpg";
    view.AddVideoItem();
    // A fatal check, since the next line indexes the first entry. Each entry joins the prompt text
    // and a second string with a bar.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Please select the video file to insert:|QuindleAddVideoDlg");
    ASSERT_EQ(player.GetRowCount(), 3);
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColFilename], "/v/b.mpg");
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColChannel], "A");
    // The list widget must follow the engine's rows. The name column shows the file without folder
    // or extension, while the filename column keeps the full path.
    EXPECT_EQ(view.m_pList->topLevelItem(1)->text(CVideo3DeckEngine::kColName), "b");

    chosen.reset(); // Cancel adds nothing
    view.AddVideoItem();
    EXPECT_EQ(player.GetRowCount(), 3);
}

// Follows one file through a failed save, a successful save and a failed save from Change Segment,
// to show that a failure blocks adding a row but not changing one.
TEST_F(Video3DeckViewTest, ASegmentThatCouldNotBeSavedIsReportedAndNotUsed)
{
    // The second named segment gives the user something to choose, so adding this file goes
    // through the segment dialog.
    AddVideo("/v/s.mpg")->Segments[1].SegmentName = "Intro";
    CVideo3DeckView& view = MakeView();
    chosen = "/v/s.mpg";
    const auto answerOk = [] {
        // The dialog blocks its caller, so the answer is queued beforehand and runs inside the
        // dialog's own event loop. The timer fires once, so answerOk has to be called again before
        // each action that opens the dialog.
        QTimer::singleShot(0, [] {
            if (auto* pDialog = qobject_cast<CSegmentDlg*>(QApplication::activeModalWidget()))
                pDialog->OnOK();
        });
    };
    bWriteWorks = false;
    answerOk();
    view.AddVideoItem();
    EXPECT_EQ(view.Engine().GetRowCount(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: Can't save the segments of this file:\n/v/s.mpg");
    // The write was attempted with the segment's name even though it reported failure, so the
    // missing row comes from the result and not from a skipped save.
    EXPECT_EQ(written["/v/s.mpg"], "Intro");

    bWriteWorks = true;
    answerOk();
    view.AddVideoItem();
    ASSERT_EQ(view.Engine().GetRowCount(), 1);
    // The dialog was confirmed without picking another row, so the whole-file segment 0 is used.
    EXPECT_EQ(view.Engine().Rows()[0][CVideo3DeckEngine::kColSegment], "0");
    // The path is dropped from the cache once per dialog, in the failed attempt as well as in the
    // successful one.
    EXPECT_EQ(dropped, (std::vector<std::string>{"/v/s.mpg", "/v/s.mpg"}));

    // Change Segment reports the failed write too, but the row still takes the chosen segment.
    view.Engine().AddListItem("/v/", "s.mpg", 1, 4, "A");
    // The row was added with segment 4, so finding 0 afterwards proves that the dialog's choice
    // replaced it.
    view.Engine().SelectRow(1);
    bWriteWorks = false;
    answerOk();
    view.OnCommand(video3deck::ID_CHANGE_SEGMENT);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(view.Engine().Rows()[1][CVideo3DeckEngine::kColSegment], "0");
}

TEST_F(Video3DeckViewTest, HotLoadAppendsMpgToUnknownExtensionsAndNeedsAHeader)
{
    Configure(1);
    AddVideo("/v/CLIP.MOV");
    AddVideo("/v/clip.m2v.mpg");
    CVideo3DeckView& view = MakeView();
    CVideo3DeckEngine& player = view.Engine();
    const struct
    {
        const char* chosen;
        const char* loaded;
    } cases[] = {{"/v/CLIP.MOV", "/v/CLIP.MOV"}, {"/v/clip.m2v", "/v/clip.m2v.mpg"}};
    // Both cases use the same view and deck. The first finds the deck empty and the second finds
    // it cued with the first file, so the eject and its wait are covered too.
    for (const auto& c : cases)
    {
        chosen = c.chosen;
        view.HotLoadDeck(1);
        // A deck that held a file cues the new one on the step after the eject's wait.
        tick += CVideo3DeckEngine::kReloadWaitMs;
        view.OnTimer();
        EXPECT_EQ(player.Deck(1).m_strLoadPath, c.loaded);
        EXPECT_EQ(player.Deck(1).m_nState, DECK_CUED);
    }
    EXPECT_EQ(player.GetRowCount(), 0); // the list is not changed
    chosen = "/v/none.mpg";
    view.HotLoadDeck(1);
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Error: Can't load header for this file.");
}

// Loads three rows onto three decks through the real buttons and checks the widgets before saving
// a picture. The picture is not compared with anything; only its saving is checked.
TEST_F(Video3DeckViewTest, ScreenshotOfThreeLoadedDecks)
{
    for (int n = 1; n <= 3; ++n)
        Configure(n);
    AddVideo("/v/Morning News.mpg", 95000);
    AddVideo("/v/Weather.mpg", 61000);
    AddVideo("/v/Sports.mpg", 3600000);
    CVideo3DeckView& view = MakeView();
    CVideo3DeckEngine& player = view.Engine();
    // Each file is inserted at position 0, so the final order is the reverse of these calls:
    // Morning News, Weather, Sports.
    player.AddListItem("/v/", "Sports.mpg", 0, 0, "A");
    player.AddListItem("/v/", "Weather.mpg", 0, 0, "A");
    player.AddListItem("/v/", "Morning News.mpg", 0, 0, "A");
    // Only the first row is selected here. Each Load click must move the selection on by itself,
    // since deck n is later expected to hold row n - 1.
    player.SelectRow(0);
    for (int n = 1; n <= 3; ++n)
        view.m_controls[static_cast<size_t>(n)].pLoad->click();
    // One step is enough because the decks were empty and no reload wait applies.
    tick += 100;
    view.OnTimer();
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_EQ(player.Deck(n).m_nState, DECK_CUED);
        EXPECT_TRUE(view.m_controls[static_cast<size_t>(n)].pPlay->isEnabled());
        EXPECT_FALSE(view.m_controls[static_cast<size_t>(n)].pLoad->isEnabled());
        EXPECT_EQ(view.m_pList->topLevelItem(n - 1)->text(CVideo3DeckEngine::kColStatus),
                  QString("%1 Loaded").arg(n));
    }
    EXPECT_TRUE(view.m_controls[1].pNextMarker->isEnabled());
    view.resize(1100, 700);
    view.show();
    EXPECT_TRUE(view.grab().save("Video3Deck.png"));
}

// Covers the editable dialog: the fixed first row, the conversion between time and frames, and
// copy and paste between rows.
TEST(SegmentDlgTest, EntireFileRowIsNeverEditableAndTimesConvertWithFrames)
{
    // Qt needs its application object before any widget is created, and these tests have no
    // fixture to provide it.
    App();
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    CAudioFileHeader header;
    header.Path = "/v/a.mpg";
    header.LengthInMS = 120000;
    header.FrameRateX1000 = 29970;
    // A deliberately bad name: opening the dialog must overwrite it and set the segment's end to
    // the file length of 120000 ms.
    header.Segments[0].SegmentName = "wrong";
    header.Segments[1].SegmentName = "Intro";
    // Only frame numbers are given for this segment, so the start time shown later has to be
    // worked out from them.
    header.Segments[1].SegmentFirstFrame = 29;
    header.Segments[1].SegmentLastFrame = 299;
    std::vector<std::string> dropped;
    CSegmentDlg dialog(nullptr, &ini);
    dialog.m_bEditable = true;
    dialog.m_nSelected = 0;
    dialog.m_pHeader = &header;
    dialog.DropFromCache = [&](const std::string& path) { dropped.push_back(path); };
    dialog.OnInitDialog();

    EXPECT_EQ(header.Segments[0].SegmentName, "Entire File");
    EXPECT_EQ(header.Segments[0].SegmentEndInMS, 120000);
    EXPECT_EQ(dialog.m_pList->topLevelItemCount(), 100);
    EXPECT_EQ(dialog.m_pList->topLevelItem(0)->text(1), "Entire File");
    EXPECT_TRUE(dialog.m_pName->isReadOnly());
    EXPECT_FALSE(dialog.m_pPaste->isEnabled());
    EXPECT_EQ(dropped, std::vector<std::string>{"/v/a.mpg"});
    // The frame columns are hidden by their default width, and the widths are kept as settings.
    EXPECT_TRUE(dialog.m_pList->isColumnHidden(4));
    EXPECT_TRUE(dialog.m_pList->isColumnHidden(5));
    EXPECT_EQ(dialog.m_pList->columnWidth(1), 180);
    // The fallback of -1 differs from both expected values, so 50 and 0 can only come from keys
    // that were really stored.
    EXPECT_EQ(ini.GetInt("Segment Dialog Columns", "Width_1", -1, false), 50);
    EXPECT_EQ(ini.GetInt("Segment Dialog Columns", "Width_6", -1, false), 0);

    // Frame 29 at 29.97 frames per second shows as one second.
    dialog.OnClickRow(1);
    EXPECT_FALSE(dialog.m_pName->isReadOnly());
    EXPECT_EQ(dialog.m_pStart->text().toStdString(), "00:00:01;00");
    // A start of one second typed with frames gives frame 29.
    dialog.m_pStart->setText("00:00:01;00");
    // Setting the text from code does not count as user editing in Qt, so the test calls the
    // handler itself.
    dialog.OnStartChanged();
    EXPECT_EQ(header.Segments[1].SegmentStartInMS, 1000);
    // 1000 ms at 29.97 frames per second is 29.97 frames. The fraction is dropped, which gives 29
    // and not 30.
    EXPECT_EQ(header.Segments[1].SegmentFirstFrame, 29);

    // Row 0 takes no paste; another row takes the clipboard's segment.
    dialog.OnCopy();
    // Row 1 was current when OnCopy ran, so the copied segment is "Intro" with its start of 1000
    // ms.
    dialog.OnClickRow(0);
    dialog.OnPaste();
    EXPECT_EQ(header.Segments[0].SegmentName, "Entire File");
    dialog.OnClickRow(2);
    dialog.OnPaste();
    EXPECT_EQ(header.Segments[2].SegmentName, "Intro");
    EXPECT_EQ(header.Segments[2].SegmentStartInMS, 1000);
    dialog.m_pName->setText("Renamed");
    dialog.OnNameChanged();
    dialog.OnOK();
    // OnOK writes the current row back to m_nSelected, which began as 0. Row 2 had no name before
    // the paste, yet the editable dialog let it be selected.
    EXPECT_EQ(dialog.m_nSelected, 2);
    EXPECT_EQ(header.Segments[2].SegmentName, "Renamed");
    EXPECT_EQ(header.Segments[0].SegmentName, "Entire File");
}

// Without m_bEditable the dialog only picks a segment, and rows without a name cannot be picked.
// It also has to work with no settings object.
TEST(SegmentDlgTest, PickerKeepsItsSelectionOnARowNeverSetUp)
{
    App();
    CAudioFileHeader header;
    header.LengthInMS = 60000;
    header.FrameRateX1000 = 25000;
    header.Segments[1].SegmentName = "One";
    CSegmentDlg dialog(nullptr, nullptr);
    dialog.m_nSelected = 1;
    dialog.m_pHeader = &header;
    dialog.OnInitDialog();
    dialog.OnClickRow(7);
    dialog.OnOK();
    // Row 7 has no name, so the click on it was ignored and the earlier choice of row 1 stands.
    EXPECT_EQ(dialog.m_nSelected, 1);
    EXPECT_TRUE(dialog.m_pName->isReadOnly());
    // The arrow keys move the current row: the mark follows it, except onto a row never set up.
    dialog.m_pList->setCurrentItem(dialog.m_pList->topLevelItem(0));
    EXPECT_EQ(dialog.m_pName->text(), "Entire File");
    // Row 2 is unnamed, so the dialog must put the current item back on row 0. Otherwise the
    // highlight and the choice returned by OnOK would disagree.
    dialog.m_pList->setCurrentItem(dialog.m_pList->topLevelItem(2));
    EXPECT_EQ(dialog.m_pList->currentItem(), dialog.m_pList->topLevelItem(0));
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nSelected, 0);
}
