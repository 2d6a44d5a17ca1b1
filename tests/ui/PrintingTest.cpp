/*
 * Tests printing from the arithmetic up to finished PDF files. The layout tests place lines on an
 * imaginary device with easy numbers, and FitCharactersOnPage is tried with a made-up height
 * function. The printer tests then replace the print dialog with PrintToPdf, which directs the
 * output to a test folder, and count the pages in the file written. Opening the printer or showing
 * the dialog has to come first, because that is when the output is chosen.
 */
#include "ui/CGenericPrint.h"
#include "ui/CReportLayout.h"
#include "ui/CTextReportPrinter.h"

#include "support/TestFolder.h"

#include <QFontMetrics>
#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace
{
// Page objects of a PDF file as Qt writes them.
int CountPdfPages(const std::string& path)
{
    const std::string pdf = TestFolder::Read(path);
    // The [^s] keeps the /Pages tree node from being counted as a page.
    const std::regex page(R"(/Type\s*/Page[^s])");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// Acts as a dialog that the user accepted. The path is captured by value because the function is
// called later; the pointer stored through ppUsed is good only while that printer exists.
std::function<bool(QPrinter&)> PrintToPdf(const std::string& path, QPrinter** ppUsed = nullptr)
{
    return [path, ppUsed](QPrinter& printer)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        if (ppUsed)
            *ppUsed = &printer;
        return true;
    };
}
} // namespace

TEST(ReportLayoutTest, MulDivRoundsHalvesAwayFromZero)
{
    const struct
    {
        // 5*3/2 is 7.5 and becomes 8, -7.5 becomes -8. 10 points at 600 dpi are 83.33 units, so
        // 83.
        int a, b, c, result;
    } cases[] = {{5, 3, 2, 8}, {-5, 3, 2, -8}, {1, 1, 3, 0}, {2, 1, 3, 1}, {10, 600, 72, 83}, {50, 1200, 72, 833}};
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(ReportLayoutTest, LinesAreAlignedOnThePageAndFromTheMargins)
{
    CReportLayout layout;
    layout.SetDevice(200, 1000, 72, 72); // one device unit per point
    // The order is top, bottom, left, right.
    layout.SetMargins(5, 10, 20, 10);
    const struct
    {
        unsigned flags;
        int indent;
        int x;
    } cases[] = {
        {0, 0, 20},
        {0, 7, 27},
        {CReportLayout::kCentre, 0, 20 + 100 - 20}, // on the page width, from the left margin
        {CReportLayout::kRight, 0, 150},            // ends at 190, the right margin
        {CReportLayout::kBlank, 0, 20},
    };
    // The line is 40 wide on a page of 200: centred it starts at 80 plus the left margin of 20,
    // and on the right at 190 - 40. The lines share one layout, and the page is tall enough for
    // all of them.
    for (const auto& c : cases)
        EXPECT_EQ(layout.PlaceLine(40, 10, c.flags, c.indent).x, c.x) << "flags " << c.flags;
}

TEST(ReportLayoutTest, ALineThatWouldPassTheBottomMarginStartsTheNextPage)
{
    CReportLayout layout;
    layout.SetDevice(200, 100, 144, 144); // two device units per point
    layout.SetMargins(5, 5, 0, 0);        // lines between y 10 and 90
    layout.SetLineSpacing(1);             // 2 units below every line
    const struct
    {
        unsigned flags;
        int y;
        bool bNewPage;
    } lines[] = {
        {0, 10, false},
        {0, 30, false},
        {CReportLayout::kSameLine, 50, false},
        {0, 50, false}, // drawn beside the line before
        {0, 70, false}, // ends exactly on the margin: 70 + 18 + 2 = 90
        {0, 10, true},
        {0, 30, false},
    };
    for (const auto& line : lines)
    {
        // The rows form one running sequence, each line taking 18 + 2 = 20 units. The kSameLine
        // entry does not move y on, so the next line is also at 50. After the line at 70, another
        // would run from 90 to 110, so it goes to the top of a new page.
        const CReportLayout::LINE_PLACE place = layout.PlaceLine(10, 18, line.flags, 0);
        EXPECT_EQ(place.y, line.y);
        EXPECT_EQ(place.bNewPage, line.bNewPage) << "at y " << line.y;
    }
}

TEST(GenericPrintTest, FitCharactersOnPageTakesTheLongestRunBelowThePageHeight)
{
    // Ten characters a line, 12 units a line.
    const auto height = [](int n) { return (n + 9) / 10 * 12; };
    // The height moves in steps: 41 characters need five lines, 60 units, so 40 is the most for a
    // page of 50. The count never drops below one, so a caller that repeats this always gets
    // further through its text.
    const struct
    {
        int left, pageHeight, count;
    } cases[] = {
        {100, 50, 40},  // four lines: 48 is below 50
        {100, 48, 30},  // 48 is not below 48
        {25, 50, 25},   // what is left fits
        {100, 5, 1},    // not even one line fits: one character all the same
        {1, 50, 1},
        {41, 50, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitCharactersOnPage(c.left, c.pageHeight, height), c.count) << c.left << " in " << c.pageHeight;
}

TEST(TextReportPrinterTest, PrintsToPdfWithPageBreaksAtTheBottomMargin)
{
    TestFolder folder;
    const std::string one = folder.Path("one.pdf"), two = folder.Path("two.pdf");
    // The first pass prints exactly as many lines as fit, the second one more, which must cost a
    // second page.
    for (const bool bOneMore : {false, true})
    {
        SCOPED_TRACE(bOneMore);
        // Filled in when OpenPrinter calls the dialog function; the font has to be measured on
        // this same device further down.
        QPrinter* pPrinter = nullptr;
        CTextReportPrinter printer;
        printer.SetPrintDialog(PrintToPdf(bOneMore ? two : one, &pPrinter));
        ASSERT_EQ(printer.OpenPrinter(nullptr), 0);
        ASSERT_EQ(printer.StartDoc(), 0);
        // Identical fonts still take a new slot each time, with indexes handed out from 0; once
        // the table is full the answer is -1.
        for (int i = 0; i < CTextReportPrinter::kMaxFontSets; ++i)
            EXPECT_EQ(printer.AddFontSet("Courier", 10, 16), i);
        EXPECT_EQ(printer.AddFontSet("Courier", 10, 16), -1);
        printer.SetMargins(50, 130, 12, 10);
        printer.SetLineSpacing(2);
        ASSERT_EQ(printer.StartPage(), 0);

        // As many lines as fit between the margins, by the printer's own font measure.
        const CReportLayout& layout = printer.GetLayout();
        // All sets were added with the same font, so set 9 measures the same as set 0, which
        // prints the lines.
        const int lineHeight = QFontMetrics(printer.GetFont(9, CTextReportPrinter::kBodyNormal), pPrinter).height() +
                               layout.PointsToY(2);
        // Integer division drops the part of a line that would cross the bottom margin.
        const int fitting = (layout.GetPageHeight() - layout.PointsToY(130) - layout.PointsToY(50)) / lineHeight;
        ASSERT_GT(fitting, 10);
        // Every third line is centred, which changes x but not the height used. The cast gives
        // both branches the same type.
        for (int i = 0; i < fitting + (bOneMore ? 1 : 0); ++i)
            printer.PrintLine(0, "Line " + std::to_string(i), i % 3 == 0 ? unsigned(CReportLayout::kCentre) : 0u, 0);
        if (bOneMore)
        {
            // The extra line went to the top of the second page.
            EXPECT_EQ(printer.GetLayout().GetY(), layout.PointsToY(50) + lineHeight);
        }
        EXPECT_EQ(printer.EndPage(), 0);
        EXPECT_EQ(printer.EndDoc(), 0);
    }
    // Counted after the loop, when EndDoc has completed both files.
    EXPECT_EQ(CountPdfPages(one), 1);
    EXPECT_EQ(CountPdfPages(two), 2);
}

TEST(TextReportPrinterTest, CancelledDialogOrUnknownPrinterOpensNothing)
{
    CTextReportPrinter printer;
    printer.SetPrintDialog([](QPrinter&) { return false; });
    EXPECT_EQ(printer.OpenPrinter(nullptr), -1);
    EXPECT_EQ(printer.OpenPrinter("No Such Printer 42"), -1);
    // StartDoc depends on an OpenPrinter that succeeded, and both attempts above failed.
    EXPECT_EQ(printer.StartDoc(), -1);
}

TEST(GenericPrintTest, LongTextFillsSeveralPagesAndEmptyTextPrintsNone)
{
    TestFolder folder;
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "Story line " + std::to_string(i) + "\twith a tab and some words to wrap across the page width.\n";

    CGenericPrint print;
    print.SetPrintDialog(PrintToPdf(folder.Path("long.pdf")));
    ASSERT_TRUE(print.ShowPrintDialog());
    print.PrintText(text, static_cast<int>(text.size()));
    // The exact number depends on the page and font metrics, so the test asks for at least two and
    // then compares the count with the file itself.
    EXPECT_GE(print.GetPagesPrinted(), 2);
    EXPECT_EQ(CountPdfPages(folder.Path("long.pdf")), print.GetPagesPrinted());

    CGenericPrint empty;
    empty.SetPrintDialog(PrintToPdf(folder.Path("empty.pdf")));
    ASSERT_TRUE(empty.ShowPrintDialog());
    empty.PrintText("", 0);
    EXPECT_EQ(empty.GetPagesPrinted(), 0);
    // Setting the output name creates nothing; with empty text no document is begun, so no file
    // appears.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("empty.pdf")));
}
