#pragma once

#include <functional>
#include <memory>
#include <string>

class QPrinter;

// The largest count of characters, 1 to nLeft, whose laid-out height (heightOf(count)) stays
// below the page height; at least 1 so that every page makes progress. Assumes a longer run is
// never lower than a shorter one.
int FitCharactersOnPage(int nLeft, int nPageHeight, const std::function<int(int nCount)>& heightOf);

// Prints one block of text, word-wrapped over as many pages as it needs, in 10-point
// "Courier New", on the printer chosen in the print dialog.
class CGenericPrint
{
public:
    CGenericPrint();
    ~CGenericPrint();

    // True unless the user cancels.
    bool ShowPrintDialog();
    // Prints the first nLength bytes of the text. A text with no characters prints nothing.
    void PrintText(const std::string& text, int nLength);

    // Stands in for the print dialog (tests choose a PDF file here).
    void SetPrintDialog(std::function<bool(QPrinter&)> dialog) { m_printDialog = std::move(dialog); }
    QPrinter& GetPrinter() { return *m_pPrinter; }
    int GetPagesPrinted() const { return m_nPagesPrinted; }

private:
    std::unique_ptr<QPrinter> m_pPrinter;
    std::function<bool(QPrinter&)> m_printDialog;
    int m_nPagesPrinted = 0;
};
