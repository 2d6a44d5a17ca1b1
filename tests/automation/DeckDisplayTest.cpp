/*
 * Checks what the deck's list shows for a line: cell texts, text colours and weights, row
 * backgrounds and column widths. The tests put a fake line into the playlist, set its fields and
 * ask the deck for the cell or the row style. Columns have a fixed id and a shown position, and
 * the deck's cell and style results go by position, so ids are translated first. Colours and
 * widths come from ini keys, and the colour keys are written before the deck is first built.
 */
#include "DeckLineFakes.h"
#include "DeckTestSupport.h"

#include "automation/deck/DeckCommandColors.h"

namespace
{
class DeckDisplayTest : public DeckFixture
{
protected:
    // Returns the line so that a test can go on changing it while the playlist owns it. A second
    // call for the same line number replaces the line, and the earlier reference must not be used
    // after that.
    FakeShownLine& PutShown(int nLine, int nType)
    {
        auto pLine = std::make_unique<FakeShownLine>(nType);
        FakeShownLine& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }
    // Turns a column id into its shown position, so that the tests do not depend on the order of
    // the columns.
    int Pos(int nColumnId) { return Deck().PositionOfColumn(nColumnId); }
};

constexpr COLORREF kRed = RGB(255, 0, 0);
} // namespace

TEST_F(DeckDisplayTest, EmptyCellsAreBlankLongOnesCutAndTheLengthFollowsTheAudioInfoSwitch)
{
    // The hook captures this switch by reference, so changing it later takes effect on the same
    // deck.
    bool bMulticolumn = false;
    hooks.IsMulticolumnAudioInfo = [&] { return bMulticolumn; };
    FakeShownLine& line = PutShown(3, 36);
    line.strParameters = "Cut";
    EXPECT_EQ(Deck().GetCellText(3, Pos(0)), "4");
    EXPECT_EQ(Deck().GetCellText(3, Pos(4)), "Cut");
    EXPECT_EQ(Deck().GetCellText(3, Pos(5)), " ") << "an empty description shows a blank";
    EXPECT_EQ(Deck().GetCellText(3, Pos(14)), " ") << "Length is empty while the switch is off";
    bMulticolumn = true;
    EXPECT_EQ(Deck().GetCellText(3, Pos(14)), "00:03:00");
    EXPECT_EQ(Deck().GetCellText(3, CMallowbyView::kColumns), " ") << "a position past the shown columns";
    line.strDescription = std::string(400, 'd');
    EXPECT_EQ(Deck().GetCellText(3, Pos(5)).size(), static_cast<size_t>(CMallowbyView::kCellTextBuffer - 1));
}

TEST_F(DeckDisplayTest, StoredColourTextsReadAsNumberTriplesOrTheDefault)
{
    const COLORREF crDefault = RGB(0, 128, 0);
    // A short text repeats its last number: "7" gives 7,7,7 and "255,0" gives 255,0,0. A field
    // that is no number counts as 0, and so does an empty text, which is black and not the
    // default. The default comes from the RRR,GGG,BBB text.
    const struct
    {
        const char* text;
        COLORREF expected;
    } cases[] = {
        {"RRR,GGG,BBB", crDefault}, {"10,20,30", RGB(10, 20, 30)}, {"7", RGB(7, 7, 7)},
        {"1,x,3", RGB(1, 0, 3)},    {"", RGB(0, 0, 0)},            {"255,0", RGB(255, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDeckColorText(c.text, crDefault), c.expected) << c.text;

    ini.PutString(kCommandColorsSection, "PlayWave", "1,2,3");
    ini.PutString(kCommandColorsSection, "Skip", "9,9,9");
    EXPECT_EQ(Deck().m_crCommandColors[36], RGB(1, 2, 3));
    EXPECT_EQ(Deck().m_crCommandColors[73], RGB(9, 9, 9)) << "types 72 and 73 share the Skip key";
    EXPECT_EQ(Deck().m_crCommandColors[11], kRed) << "Stop's built-in colour";
    EXPECT_EQ(ini.GetString(kCommandColorsSection, "Router", "", false), "RRR,GGG,BBB") << "missing keys are created";
    EXPECT_EQ(DeckColorKeys().size(), 64u);
    EXPECT_STREQ(ColorKeyOfType(71).pszKey, "ScheduleRotation");
    // The key table is not indexed by type: ScheduleRotation belongs to type 71 but stands at
    // index 36. Use ColorKeyOfType to get from a type to its key.
    EXPECT_STREQ(DeckColorKeys()[36].pszKey, "ScheduleRotation");
}

TEST_F(DeckDisplayTest, RowColoursAndWeightsFollowTheLineKind)
{
    struct Case
    {
        int nType;
        std::string status;
        std::string parameters;
        int nColumnId;
        COLORREF expectedColor;
        bool bExpectedBold;
    };
    const COLORREF crComment = ColorKeyOfType(62).crDefault;
    const COLORREF crPlayWave = ColorKeyOfType(36).crDefault;
    // For type 30 a status with "Short" or "long" turns column 15 red, and "On time" makes it
    // green. For type 36 the "!!!" counts in the status and in the parameters alike, while type 69
    // with the same status keeps its own colour.
    const Case cases[] = {
        {29, "", "", 3, kRed, true},                           // Custom: its Command cell
        {29, "", "", 5, ColorKeyOfType(29).crDefault, false},  // and its other cells normal
        {30, "Short by 00:10", "", 15, kRed, true},            // a break off its length
        {30, "long by 00:10", "", 15, kRed, true},
        {30, "On time", "", 15, RGB(0, 128, 0), true},
        {32, "Shorter", "", 15, kRed, true},
        {36, "Missing!!!", "", 4, kRed, true},                 // a play line in trouble
        {36, "", "x!!!", 9, kRed, true},
        {36, "", "", 4, crPlayWave, true},
        {69, "Missing!!!", "", 4, ColorKeyOfType(69).crDefault, true}, // only Parameters counts
        {62, "", "", 5, crComment, true},                      // Comment keeps its bold cells
        {2, "", "", 5, ColorKeyOfType(2).crDefault, false},    // other types: normal weight
        {0, "", "", 0, kColorWindowText, false},
        {0, "", "", 1, kRed, true},
    };
    for (const Case& c : cases)
    {
        FakeShownLine& line = PutShown(7, c.nType);
        line.strStatus = c.status;
        line.strParameters = c.parameters;
        const DECK_ROW_STYLE style = Deck().GetRowStyle(7, false);
        // The style arrays go by shown position, so the id of the case is translated before it is
        // used as an index.
        const auto nPos = static_cast<size_t>(Pos(c.nColumnId));
        EXPECT_EQ(style.crText[nPos], c.expectedColor) << c.nType << " " << c.status << " id " << c.nColumnId;
        EXPECT_EQ(style.bBold[nPos], c.bExpectedBold) << c.nType << " " << c.status << " id " << c.nColumnId;
        EXPECT_EQ(style.crBack, kColorWindow);
    }
}

TEST_F(DeckDisplayTest, SelectedCurrentAndNextRowsTakeTheirOwnBackgrounds)
{
    // A short break would have a red cell, which makes it a good line to show that selection
    // overrides every text colour.
    PutShown(4, 30).strStatus = "Short";
    CPlaylist& playlist = Deck().Playlist();
    const DECK_ROW_STYLE selected = Deck().GetRowStyle(4, true);
    EXPECT_EQ(selected.crBack, kColorHighlight);
    for (int p = 0; p < Deck().m_nColumnCount; ++p)
        EXPECT_EQ(selected.crText[static_cast<size_t>(p)], kColorHighlightText) << "position " << p;
    EXPECT_EQ(Deck().GetRowStyle(4, false).crBack, kColorWindow) << "a stopped deck marks no line";

    playlist.m_bRunning = 1;
    playlist.m_nCurrentCommand = 4;
    playlist.m_nNextCommand = 9;
    // A next line is marked just while this flag is set; the number in m_nNextCommand is not
    // enough, as the last check shows.
    playlist.m_bJump = 1;
    EXPECT_EQ(Deck().GetRowStyle(4, false).crBack, kColorCurrentLine);
    EXPECT_EQ(Deck().GetRowStyle(4, true).crBack, kColorHighlight);
    EXPECT_EQ(Deck().GetRowStyle(9, false).crBack, kColorNextLine);
    playlist.m_bJump = 0;
    EXPECT_EQ(Deck().GetRowStyle(9, false).crBack, kColorWindow) << "no next line was chosen";
}

TEST_F(DeckDisplayTest, PlayLinesTakeTheColourOfTheirCutsCategory)
{
    std::vector<std::string> categories{"News", "Default", "Music"};
    // This makes 30 names. Cat27 stands at index 27, past the last of the 26 category colours,
    // which has index 25.
    for (int n = 3; n < 30; ++n)
        categories.push_back("Cat" + std::to_string(n));
    hooks.LoadCategoryNames = [&] { return categories; };
    ini.PutString(kCategoryColorsSection, "Music", "1,2,3");
    ini.PutString(kCategoryColorsSection, "Default", "4,5,6");
    ini.PutString(kCommandColorsSection, "PlayWave", "7,8,9");
    ini.PutString(kCommandColorsSection, "PlayByName", "10,11,12");
    const auto colourOf = [this](FakeShownLine&) { return Deck().GetRowStyle(2, false).crText[static_cast<size_t>(Pos(3))]; };
    FakeShownLine& music = PutShown(2, 36);
    music.bHasHeader = true;
    music.strCategory = "Music";
    EXPECT_EQ(colourOf(music), RGB(1, 2, 3)) << "the third category's colour";
    music.strCategory = "Cat27";
    EXPECT_EQ(colourOf(music), RGB(7, 8, 9)) << "past the 26 category colours: the type's";
    music.strCategory = "music";
    EXPECT_EQ(colourOf(music), RGB(7, 8, 9)) << "the category is matched exactly";
    FakeShownLine& noHeader = PutShown(2, 0);
    EXPECT_EQ(colourOf(noHeader), RGB(4, 5, 6)) << "no header: the category \"Default\"";
    categories.erase(categories.begin() + 1);
    // Removing a name from the list changes nothing until the colours are loaded again. Cat26
    // moves from index 26 to 25 and has no key of its own, so the last check reads Play Wave's
    // 7,8,9 there.
    Deck().LoadCategoryColors();
    EXPECT_EQ(colourOf(noHeader), RGB(10, 11, 12)) << "without \"Default\" in the list: the type's";
    EXPECT_EQ(Deck().m_crCategoryColors[25], RGB(7, 8, 9)) << "a category without a colour key takes Play Wave's";
}

TEST_F(DeckDisplayTest, ChangedWidthsAreStoredUnlessTheNextCheckIsSkipped)
{
    // The widths are held by shown position, as the list control would report them, while
    // m_nColumnWidths goes by column id.
    std::array<int, CMallowbyView::kColumns> widths = Deck().ShownColumnWidths(true);
    widths[static_cast<size_t>(Pos(3))] = 222;
    EXPECT_TRUE(Deck().SyncColumnWidths(widths));
    EXPECT_EQ(ini.GetInt("Automation", "Column_Width_Command", 0, false), 222);

    widths[static_cast<size_t>(Pos(5))] = 333;
    EXPECT_FALSE(Deck().SyncColumnWidths(widths)) << "hidden information columns keep their stored width";
    EXPECT_EQ(ini.GetInt("Automation", "Column_Width_Description", 0, false), 90);

    // Applying widths sets m_bSkipWidthCheck, so the 111 that follows is not taken for a change by
    // the user and 222 stays stored.
    Deck().ApplyColumnWidths(false);
    widths[static_cast<size_t>(Pos(3))] = 111;
    EXPECT_FALSE(Deck().SyncColumnWidths(widths)) << "the check after the widths were applied is skipped";
    EXPECT_EQ(Deck().m_nColumnWidths[3], 222);
    // Reporting the stored width again ends the skipping. Only then is the same 111 accepted as a
    // real change.
    widths[static_cast<size_t>(Pos(3))] = 222;
    EXPECT_FALSE(Deck().SyncColumnWidths(widths));
    EXPECT_FALSE(Deck().m_bSkipWidthCheck) << "a check that finds no change ends the skipping";
    widths[static_cast<size_t>(Pos(3))] = 111;
    EXPECT_TRUE(Deck().SyncColumnWidths(widths));
}
