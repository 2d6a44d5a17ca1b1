// Printing a notepad: the story as it stands, only the selection, with a header naming the story
// and the time, or double spaced; and the page margins of each kind of notepad.
#include "news/notepad/ui/CQVNoteView.h"

#include "shell/app/AppStrings.h"
#include "shell/app/CQVApp.h"
#include "news/notepad/NotepadScript.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/NotepadPrinting.h"
#include "news/notepad/ui/NotepadServices.h"

#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <fmt/printf.h>

namespace NotepadPrinting
{

// Lays the text out in an off-screen document of the given width, so that each line the wrapping
// makes becomes a string of its own, and joins them with an empty line between. A paragraph that
// wraps into three lines comes out as three lines and two blank ones.
QString DoubleSpaced(const QString& text, const QFont& font, double dWidthPixels)
{
    QTextDocument document;
    document.setDefaultFont(font);
    // With Qt's default margin the lines would get less than the given width and break earlier.
    document.setDocumentMargin(0);
    document.setPlainText(text);
    document.setTextWidth(dWidthPixels);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    {
        QTextLayout* pLayout = block.layout();
        // A block without laid-out lines is kept whole, so its text is not lost from the print.
        if (!pLayout || pLayout->lineCount() == 0)
        {
            lines << block.text();
            continue;
        }
        for (int n = 0; n < pLayout->lineCount(); ++n)
        {
            const QTextLine line = pLayout->lineAt(n);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    return lines.join("\n\n");
}

// The slug may be empty: BuildPrintText passes an empty one when the view has no document.
QString StoryHeader(const std::string& slug)
{
    // The clock is read once, so the date and time fields all belong to the same moment.
    const CTime now = theApp.m_clock.Now();
    QString header = QString::fromStdString(NotepadScript::PrintHeader(
        slug, theApp.m_strLoggedInPerson, theApp.m_instantMessage.GetUserName(), now.GetMonth(), now.GetDay(),
        now.GetYear(), now.GetHour(), now.GetMinute(), now.GetSecond(), kVersionText));
    // The story text uses single newlines, and the header is brought to the same form.
    header.replace("\r\n", "\n");
    return header;
}

// Width between the margins in screen pixels: 6.5 inches give 624. It reads the printer's page
// layout, so ApplyMargins has to run first.
double PrintableWidth(QPrinter& printer, const QFont& font)
{
    (void)font;
    const QRectF page = printer.pageLayout().paintRect(QPageLayout::Inch);
    // The editor's text is laid out at the screen's 96 pixels an inch.
    return page.width() * 96.0;
}

// There are 1440 twips in an inch, so a margin of 1800 becomes 1.25 inches.
void ApplyMargins(QPrinter& printer, const RECT& twips)
{
    printer.setPageMargins(QMarginsF(twips.left / 1440.0, twips.top / 1440.0, twips.right / 1440.0,
                                     twips.bottom / 1440.0),
                           QPageLayout::Inch);
}

// Success is read from the printer's state after the job: the result is false only when that state
// is Error.
bool PrintText(QPrinter& printer, const QString& text, const QFont& font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

// Printing, page setup and wrapping to the page all use this one printer, so what one of them sets
// on it is seen by the others.
QPrinter& ApplicationPrinter()
{
    // Made once and kept for the life of the program: a printer destroyed after the
    // application object would outlive the print system it belongs to.
    static QPrinter* pPrinter = new QPrinter;
    return *pPrinter;
}

void PrintOrReport(QPrinter& printer, const QString& text, const QFont& font)
{
    if (PrintText(printer, text, font))
        return;
    // When the output goes to a file, the message names the file instead of the printer.
    const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    if (NOTEPAD_SERVICES::Get().MessageBox)
        NOTEPAD_SERVICES::Get().MessageBox(
            fmt::sprintf("The story could not be printed on %s.", target.toStdString()), "ERROR");
}

// The margins are set before the dialog opens. The text is built only after the dialog is
// accepted, because double spacing breaks lines by the page width that is then in force. Without a
// dialog hook, or when it returns false, nothing is printed.
void RunPrint(const RECT& twips, const std::function<QString(QPrinter&)>& buildText, const QFont& font)
{
    QPrinter& printer = ApplicationPrinter();
    ApplyMargins(printer, twips);
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    if (!services.PrintDialog || !services.PrintDialog(printer))
        return;
    PrintOrReport(printer, buildText(printer), font);
}

// The dialog works on a copy in thousandths of an inch, where 1440 twips are 1000. The caller's
// twips change only when the dialog is accepted.
bool RunPageSetup(RECT& twips)
{
    RECT margins{NotepadScript::TwipsToThousandths(twips.left), NotepadScript::TwipsToThousandths(twips.top),
                 NotepadScript::TwipsToThousandths(twips.right), NotepadScript::TwipsToThousandths(twips.bottom)};
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    if (!services.PageSetup || !services.PageSetup(ApplicationPrinter(), margins))
        return false;
    twips = RECT{NotepadScript::ThousandthsToTwips(margins.left), NotepadScript::ThousandthsToTwips(margins.top),
                 NotepadScript::ThousandthsToTwips(margins.right), NotepadScript::ThousandthsToTwips(margins.bottom)};
    return true;
}

} // namespace NotepadPrinting

// The order matters: the selection replaces the whole story, the header goes in front of it, and
// double spacing comes last so that the header's lines are spaced too.
std::string CQVNoteView::BuildPrintText(QPrinter& printer)
{
    const QTextCursor cursor = m_pEdit->textCursor();
    QString text = m_pEdit->toPlainText();
    if (cursor.hasSelection())
    {
        text = cursor.selectedText();
        // Qt separates the paragraphs of selected text with U+2029, while toPlainText uses
        // newlines.
        text.replace(QChar::ParagraphSeparator, '\n');
    }
    if (m_bPrintWithHeader)
    {
        CQVNoteDoc* pDocument = GetNoteDocument();
        text.prepend(NotepadPrinting::StoryHeader(pDocument ? pDocument->GetHeader().Slug : std::string()));
    }
    if (m_bDoubleSpacePrint)
        text = NotepadPrinting::DoubleSpaced(text, m_pEdit->font(),
                                             NotepadPrinting::PrintableWidth(printer, m_pEdit->font()));
    return text.toStdString();
}

// The margins go to the printer first, since PrintableWidth measures the page they leave.
void CQVNoteView::WrapToPrinterPage()
{
    QPrinter& printer = NotepadPrinting::ApplicationPrinter();
    NotepadPrinting::ApplyMargins(printer, m_printMargins);
    m_pEdit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_pEdit->setLineWrapColumnOrWidth(
        static_cast<int>(NotepadPrinting::PrintableWidth(printer, m_pEdit->font())));
}

void CQVNoteView::OnFilePrint()
{
    // The story is printed from a copy: the editor's text, selection and modified flag stay.
    m_nLastPrintedPage = 0;
    NotepadPrinting::RunPrint(
        m_printMargins, [this](QPrinter& printer) { return QString::fromStdString(BuildPrintText(printer)); },
        m_pEdit->font());
}

void CQVNoteView::OnPageSetup()
{
    if (!NotepadPrinting::RunPageSetup(m_printMargins))
        return;
    // A view that wraps to the page follows the page just chosen.
    if (m_pEdit->lineWrapMode() == QTextEdit::FixedPixelWidth)
        WrapToPrinterPage();
    if (CQVNoteFrame* pFrame = GetFrame())
    {
        pFrame->SetIniNames();
        // The INI file name is switched to the default file for this one save and then put back,
        // so the frame keeps its own file name afterwards.
        const std::string frameFile = pFrame->GetIniFileName();
        pFrame->SetIniFileName(theApp.m_iniCache.m_strDefaultFile);
        pFrame->SaveMargins(m_printMargins, pFrame->KindSection());
        pFrame->SetIniFileName(frameFile);
    }
}
