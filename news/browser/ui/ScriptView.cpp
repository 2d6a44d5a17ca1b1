/*
 * Shows the current story in a text editor, and prints it or passes it to a notepad. OnUpdate
 * fills the editor from the list's engine, turning Windows-1252 with CR LF into Unicode with bare
 * newlines; GetText1252 goes the other way, so a save holds the pane's text as it stands. Printing
 * asks the engine for its own lines instead. The story index and font come from the document, and
 * without a document, a list or a story the pane is blank and nothing prints.
 */
#include "news/browser/ui/ScriptView.h"

#include "shell/app/CQVApp.h"
#include "core/Windows1252.h"
#include "news/browser/ui/BrowserHooks.h"
#include "news/browser/ui/CQVBrowserView.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "ui/AppMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

ScriptView::ScriptView()
    : m_bDoubleSpace(theApp.m_iniCache.GetAltBool("CommonBrowser", "Double Space", false, false))
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pEdit = new QPlainTextEdit(this));
    m_pEdit->setPlainText(" ");
}

void ScriptView::OnInitialUpdate()
{
    // A capture-file window's first view is this pane: the list starts the same way.
    if (auto* pDoc = dynamic_cast<CQVDoc*>(GetDocument()); pDoc && pDoc->List())
        pDoc->List()->OnInitialUpdate();
}

void ScriptView::OnUpdate()
{
    auto* pDoc = dynamic_cast<CQVDoc*>(GetDocument());
    // The index must be tested before the cast below, where -1 would become 65535.
    if (!pDoc || pDoc->m_nCurrentStory < 0 || !pDoc->List())
    {
        m_pEdit->setPlainText(" ");
        return;
    }
    if (pDoc->m_bHasFont)
        m_pEdit->setFont(pDoc->m_font);
    const std::string text = pDoc->List()->Engine().PaneText(static_cast<uint16_t>(pDoc->m_nCurrentStory));
    QString shown = QString::fromStdString(Windows1252ToUtf8(text));
    shown.replace("\r\n", "\n");
    m_pEdit->setPlainText(shown);
    // Comes after the fill, so freshly loaded text leaves the document unmodified.
    pDoc->SetModifiedFlag(false);
}

bool ScriptView::OnCommand(int nId)
{
    switch (nId)
    {
    case ID_DOUBLE_SPACE: OnDoubleSpace(); return true;
    case CQVBrowserView::ID_PRINT: OnPrint(); return true;
    case CQVBrowserView::ID_RIP_AND_READ: RipAndRead(); return true;
    default: return false;
    }
}

std::string ScriptView::GetText1252() const
{
    QString text = m_pEdit->toPlainText();
    text.replace("\n", "\r\n");
    return Utf8ToWindows1252(text.toStdString());
}

void ScriptView::OnDoubleSpace()
{
    // Saved at once but the pane is not redrawn; PrintTo applies the spacing.
    m_bDoubleSpace = !m_bDoubleSpace;
    theApp.m_iniCache.PutAltBool("CommonBrowser", "Double Space", m_bDoubleSpace);
}

void ScriptView::PrintTo(QPrinter& printer)
{
    auto* pDoc = dynamic_cast<CQVDoc*>(GetDocument());
    if (!pDoc || pDoc->m_nCurrentStory < 0 || !pDoc->List())
        return;
    const std::vector<std::string> lines =
        pDoc->List()->Engine().PrintLines(static_cast<uint16_t>(pDoc->m_nCurrentStory));
    printer.setDocName("test");
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    if (pDoc->m_bHasFont)
        painter.setFont(pDoc->m_font);
    const QFontMetrics metrics = painter.fontMetrics();
    // At least 1, as the next line divides by it.
    const int nLineHeight = std::max(1, metrics.height() + metrics.leading());
    const int nLinesPerPage = painter.viewport().height() / nLineHeight;
    // drawText takes y as the baseline, so row 0 would put the text above the top edge.
    int nRow = 1;
    for (const std::string& line : lines)
    {
        painter.drawText(20, nRow * nLineHeight, QString::fromStdString(Windows1252ToUtf8(line)));
        nRow += m_bDoubleSpace ? 2 : 1;
        // Leaves the bottom rows free. With 60 rows to a page the break comes once nRow reaches
        // 58: single spacing prints rows 1 to 57, double spacing the 29 odd rows from 1 to 57.
        if (nRow >= nLinesPerPage - 2)
        {
            printer.newPage();
            nRow = 1;
        }
    }
    painter.end();
}

// The browser list of this pane's window, whose timer rests while a dialog runs.
static CQVBrowserView* ListOf(CView* pView)
{
    auto* pDoc = dynamic_cast<CQVDoc*>(pView->GetDocument());
    return pDoc ? pDoc->List() : nullptr;
}

void ScriptView::OnPrint()
{
    // Lives until the function returns, so the timer also rests while PrintTo reads the engine.
    const CQVBrowserView::CDialogPause pause(ListOf(this));
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, 1);
    if (BROWSER_HOOKS::Get().RunDialog(dialog) == QDialog::Accepted)
        PrintTo(printer);
}

void ScriptView::RipAndRead()
{
    const CQVBrowserView::CDialogPause pause(ListOf(this));
    COpenNotepadsDlg dialog(this);
    if (BROWSER_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted || !dialog.m_pChosen)
        return;
    // The whole text, however long: the notepad takes what the clipboard holds.
    const QString selected = m_pEdit->textCursor().selectedText();
    QString text = selected.isEmpty() ? m_pEdit->toPlainText() : selected;
    // selectedText() separates lines with U+2029 instead of a newline; toPlainText() already uses
    // newlines, so whole text passes unchanged.
    text.replace(QChar::ParagraphSeparator, '\n');
    // Must be set before the message goes out, and replaces whatever the user had copied.
    QApplication::clipboard()->setText(text);
    if (QWidget* pView = dialog.m_pChosen->widget())
        SendAppMessage(pView, WM_NOTEPAD_PASTE);
}
