#pragma once

#include "ui/CReportLayout.h"

#include <QFont>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QPainter;
class QPrinter;

// Prints a report line by line on a printer: margins in points, left, centred or right-aligned
// lines and automatic page breaks. Callers go through OpenPrinter, StartDoc, AddFontSet,
// SetMargins, SetLineSpacing, StartPage, PrintLine..., EndPage and EndDoc in that order; each
// returns 0 or -1.
class CTextReportPrinter
{
public:
    static constexpr int kMaxFontSets = 10;
    enum FontKind
    {
        kBodyNormal,
        kBodyBold,
        kHeadingNormal,
        kHeadingBold,
    };

    CTextReportPrinter();
    ~CTextReportPrinter();
    CTextReportPrinter(const CTextReportPrinter&) = delete;
    CTextReportPrinter& operator=(const CTextReportPrinter&) = delete;

    // A null name asks the user through the print dialog (-1 for Cancel); a name opens that
    // printer (-1 when there is none by that name).
    int OpenPrinter(const char* printerName);
    int StartDoc();
    // The new set's index, or -1 when ten sets exist. Its body normal font becomes the one
    // every line is drawn in.
    int AddFontSet(const std::string& faceName, int nBodyPoints, int nHeadingPoints);
    void SetMargins(int nTop, int nBottom, int nLeft, int nRight);
    void SetLineSpacing(int nPoints) { m_layout.SetLineSpacing(nPoints); }
    int StartPage();
    // nFontSet names a set that AddFontSet returned; the line is drawn in the font selected
    // last. nFlags are CReportLayout::LineFlags.
    void PrintLine(int nFontSet, const std::string& text, unsigned nFlags, int nIndentPoints);
    int EndPage();
    int EndDoc();
    // Drops the job: nothing of it is printed.
    void Abort();

    // Stands in for the print dialog (tests choose a PDF file here); true to print.
    void SetPrintDialog(std::function<bool(QPrinter&)> dialog) { m_printDialog = std::move(dialog); }
    const CReportLayout& GetLayout() const { return m_layout; }
    int GetPagesStarted() const { return m_nPagesStarted; }
    const QFont& GetFont(int nSet, FontKind kind) const { return m_fonts[static_cast<size_t>(nSet)][kind]; }

private:
    bool BeginPage();

    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<QPainter> m_pPainter;
    std::function<bool(QPrinter&)> m_printDialog;
    std::array<std::array<QFont, 4>, kMaxFontSets> m_fonts;
    int m_nFontSets = 0;
    QFont m_selectedFont;
    CReportLayout m_layout;
    int m_nPagesStarted = 0;
};
