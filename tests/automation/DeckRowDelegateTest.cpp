/*
 * Checks how an automation deck's rows are laid out and painted, and how its command colours are
 * chosen and stored. Layout is tested as plain data with a made-up text width. Painting is tested
 * by showing a real window, grabbing its table and reading pixels back. The colour tests go
 * through an ini store and check both the stored text and the colours the dialog and the decks
 * take from it.
 */
#include "DeckLineFakes.h"
#include "DeckTestSupport.h"

#include "automation/deck/DeckCommandColors.h"
#include "automation/ui/CAutomationCommandColorSelectionDlg.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/DeckRowDelegate.h"
#include "support/QApplicationEnvironment.h"
#include "ui/controls/CXShadeButton2.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableView>

namespace
{
// Registered during static initialisation, so it is set up before the first test runs; GoogleTest
// owns the object and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class DeckRowDelegateTest : public DeckFixture
{
protected:
    // The window uses the deck and reads the fixture's clock, so it is destroyed here, before the
    // base class's members go.
    ~DeckRowDelegateTest() override { pWindow.reset(); }

    CMallowbyViewWindow& Window()
    {
        if (!pWindow)
        {
            pWindow = std::make_unique<CMallowbyViewWindow>(Deck(), [this] { return clock.tick; });
            pWindow->resize(1400, 500);
            pWindow->show();
        }
        return *pWindow;
    }
    FakeShownLine& PutShown(int nLine, int nType, const std::string& name)
    {
        auto pLine = std::make_unique<FakeShownLine>(nType, name);
        // Taken before the move, which leaves pLine null. The reference is good only while the
        // line stays in the playlist.
        FakeShownLine& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }
    // The colour of the row's background at the right end of its last cell, where no text reaches.
    QColor RowBackground(int nLine)
    {
        QTableView* pTable = Window().Table();
        // The grab covers the viewport alone, and visualRect gives viewport coordinates, so a
        // cell's position serves directly as an image position.
        const QImage image = pTable->viewport()->grab().toImage();
        const QRect cell = pTable->visualRect(pTable->model()->index(nLine, pTable->model()->columnCount() - 1));
        // Inside the focus frame, whose dotted edge runs one pixel in from the cell's right.
        return image.pixelColor(cell.right() - 3, cell.center().y());
    }

    // The pixels of the row's cells that pass the test.
    int CountRowPixels(int nLine, const std::function<bool(const QColor&)>& test)
    {
        QTableView* pTable = Window().Table();
        const QImage image = pTable->viewport()->grab().toImage();
        const int nColumns = pTable->model()->columnCount();
        // The first and last cells span the row. Only x is held inside the image, so the row must
        // be in view vertically.
        const QRect row = pTable->visualRect(pTable->model()->index(nLine, 0))
                              .united(pTable->visualRect(pTable->model()->index(nLine, nColumns - 1)));
        int nCount = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = std::max(0, row.left()); x <= std::min(row.right(), image.width() - 1); ++x)
                nCount += test(image.pixelColor(x, y)) ? 1 : 0;
        return nCount;
    }

    std::unique_ptr<CMallowbyViewWindow> pWindow;
};

bool IsRed(const QColor& color)
{
    // Only nearly pure red passes: the next line's yellow, 255,255,0, fails on green, and so does
    // a glyph edge blended half with white, about 255,128,128.
    return color.red() > 180 && color.green() < 80 && color.blue() < 80;
}

int CharWidths(const QString& text)
{
    // Ten units a character make "A long description" 180 wide on any machine, whatever its fonts.
    return static_cast<int>(text.size()) * 10;
}
} // namespace

TEST(DeckRowLayout, LongTextsRunOverEmptyCellsOrAreCutWithDots)
{
    const QStringList texts{"1", "A long description", " ", "", "x", "y", "z"};
    const std::vector<int> widths(7, 60);
    const std::vector<bool> bold(7, false);
    // Cells 1 to 3 give 180 units, exactly what the text needs, yet it is cut to 17 characters, so
    // part of the width is kept free. A single space counts as empty just like "".
    const auto over = LayoutDeckRow(texts, widths, true, CharWidths, CharWidths, bold);
    ASSERT_GE(over.size(), 2u);
    EXPECT_EQ(over[1].nFirst, 1);
    EXPECT_EQ(over[1].nLast, 3) << "across the two empty cells";
    EXPECT_EQ(over[1].text, "A long descrip...") << "and cut where three cells are still too narrow";
    EXPECT_EQ(over[2].nFirst, 4);

    const auto cut = LayoutDeckRow(texts, widths, false, CharWidths, CharWidths, bold);
    // One 60-unit cell is left: "A ..." takes 50, and one more character would take 60 and no
    // longer fits.
    EXPECT_EQ(cut[1].nLast, 1);
    EXPECT_EQ(cut[1].text, "A ...");
    EXPECT_EQ(cut.size(), 7u);

    const QStringList nearEnd{"1", "2", "3", "A long text", " ", " "};
    const auto last = LayoutDeckRow(nearEnd, std::vector<int>(6, 60), true, CharWidths, CharWidths, std::vector<bool>(6));
    EXPECT_EQ(last[3].nLast, 3) << "never into the last two positions";
}

TEST_F(DeckRowDelegateTest, TheCurrentNextAndSelectedRowsShowTheirBackgrounds)
{
    PutShown(0, 36, "Play Wave").strParameters = "Song.wav";
    PutShown(1, 29, "Custom").strParameters = "Start the news";
    PutShown(2, 30, "Scheduled Break").strStatus = "Short by 00:12";
    PutShown(3, 32, "Scheduled Music").strStatus = "On time";
    FakeShownLine& trouble = PutShown(4, 36, "Play Wave");
    trouble.strParameters = "Missing.wav";
    trouble.strStatus = "File missing!!!";
    PutShown(5, 20, "Label").strParameters = "TOP";
    PutShown(6, 62, "Comment").strDescription = "A comment long enough to run on into the empty cells beside it";
    PutShown(7, 69, "Record").strParameters = "Feed!!!";
    PutShown(8, 2, "Other");
    Deck().m_bColumnOverflow = true;
    CPlaylist& playlist = Deck().Playlist();
    // Set directly rather than by a start, so no line runs and the marks stay put. The current,
    // next and selected rows differ, and row 1 is none of them.
    playlist.m_bRunning = 1;
    playlist.m_nCurrentCommand = 3;
    playlist.m_nNextCommand = 6;
    playlist.m_bJump = 1;
    Window().Table()->selectRow(5);
    QApplication::processEvents();

    EXPECT_EQ(RowBackground(3), QColor(150, 255, 255)) << "the current line of a running deck";
    EXPECT_EQ(RowBackground(6), QColor(255, 255, 0)) << "the chosen next line";
    EXPECT_EQ(RowBackground(5), Window().Table()->palette().color(QPalette::Highlight));
    EXPECT_EQ(RowBackground(1), Window().Table()->palette().color(QPalette::Base));
    EXPECT_GT(CountRowPixels(1, IsRed), 0) << "the Custom line's Command is drawn red";
    EXPECT_GT(CountRowPixels(4, IsRed), 0) << "a line in trouble is drawn red";
    Window().grab().save("DeckEveryLineKind.png");
    Window().Table()->selectRow(4);
    QApplication::processEvents();
    EXPECT_EQ(CountRowPixels(4, IsRed), 0) << "a selected row draws all its text in the highlight colour";

    playlist.m_bRunning = 0;
    Window().RedrawAll();
    QApplication::processEvents();
    EXPECT_EQ(RowBackground(3), Window().Table()->palette().color(QPalette::Base)) << "a stopped deck marks no line";
}

TEST(DeckColorDialog, OpensWithMissingKeysWrittenInTheStoresForm)
{
    CIniCache ini;
    TestFolder folder;
    ini.m_strDefaultFile = folder.Path("user.ini");
    ini.PutString(kCommandColorsSection, "Stop", "1,2,3");
    CAutomationCommandColorSelectionDlg dialog(&ini, {});
    EXPECT_EQ(dialog.Color(9), RGB(1, 2, 3));
    EXPECT_EQ(ini.GetString(kCommandColorsSection, "Router", "", false), "255,000,000");
    EXPECT_EQ(dialog.Button(62)->text(), "Record");
}

TEST_F(DeckRowDelegateTest, AChangedColourRewritesEveryKeyAndRepaintsEveryOpenDeck)
{
    ini.PutString(kCommandColorsSection, "PlayWave", "RRR,GGG,BBB");
    CMallowbyView second(services, hooks, 1);
    second.Create();
    // Counts decks, not calls: one colour change reaches both decks and makes it 2.
    int nRepaints = 0;
    const auto repaint = [&] {
        for (CMallowbyView* pDeck : {&Deck(), &second})
        {
            pDeck->LoadCommandColors();
            pDeck->LoadCategoryColors();
            ++nRepaints;
        }
    };
    CAutomationCommandColorSelectionDlg dialog(&ini, repaint);
    EXPECT_EQ(dialog.Button(31)->text(), "PlayWave");
    EXPECT_EQ(dialog.Color(31), RGB(0, 128, 0)) << "the stored placeholder means the built-in colour";
    EXPECT_EQ(dialog.Button(0)->objectName(), "1583");
    EXPECT_EQ(dialog.Color(63), RGB(255, 0, 0)) << "Router, as the decks created it";

    dialog.SetColorChooser([](COLORREF&) { return false; });
    dialog.OnColorButton(31);
    EXPECT_EQ(ini.GetString(kCommandColorsSection, "PlayWave", "", false), "RRR,GGG,BBB") << "cancel changes nothing";
    EXPECT_EQ(nRepaints, 0);

    dialog.SetColorChooser([](COLORREF& color) {
        EXPECT_EQ(color, RGB(0, 128, 0)) << "the chooser starts at the button's colour";
        color = RGB(1, 2, 3);
        return true;
    });
    dialog.OnColorButton(31);
    EXPECT_EQ(ini.GetString(kCommandColorsSection, "PlayWave", "", false), "001,002,003");
    int nWritten = 0;
    // A written colour such as "001,002,003" has 11 characters, while a missing key reads as
    // empty. The placeholder is 11 long too, so PlayWave is checked separately above.
    for (const DECK_COLOR_KEY& key : DeckColorKeys())
        nWritten += ini.GetString(kCommandColorsSection, key.pszKey, "", false).size() == 11 ? 1 : 0;
    EXPECT_EQ(nWritten, 64);
    EXPECT_EQ(nRepaints, 2);
    // The dialog's button 31 and the deck's entry 36 are the same command: the dialog's order is
    // not the command type number.
    EXPECT_EQ(Deck().m_crCommandColors[36], RGB(1, 2, 3));
    EXPECT_EQ(second.m_crCommandColors[36], RGB(1, 2, 3));
}

