// The notepad's edits of the selection: case, HTML markup, brackets, links, text handed between
// notepads, the font, and the script statistics.
#include "news/notepad/ui/CQVNoteView.h"

#include "shell/app/CQVApp.h"
#include "news/notepad/NotepadScript.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CuePlayback.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "news/notepad/ui/NotepadServices.h"
#include "ui/AppMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QStatusBar>
#include <QTextCharFormat>

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>

namespace
{

// The selection as the rules read it: line breaks as "\r".
std::string SelectionText(const QTextCursor& cursor)
{
    QString text = cursor.selectedText();
    // Qt marks breaks in selected text with U+2029 and U+2028, not with CR or LF, so without these
    // two lines a rule that looks for "\r" would find none.
    text.replace(QChar::ParagraphSeparator, '\r');
    text.replace(QChar::LineSeparator, '\r');
    return text.toStdString();
}

QString EditText(const std::string& text)
{
    // Commands here produce both CR LF and lone CR. The pair goes first, so that it yields one
    // break and not two.
    QString edit = QString::fromStdString(text);
    edit.replace("\r\n", "\n");
    edit.replace('\r', '\n');
    return edit;
}

LOGFONT LogFontOf(const QFont& font)
{
    LOGFONT stored;
    const std::string face = font.family().toStdString();
    // A longer face name is cut so that the field's last byte is left for the terminator.
    std::memcpy(stored.lfFaceName, face.data(), std::min(face.size(), sizeof stored.lfFaceName - 1));
    // A font set in points has no pixel size, so it is converted at 96 dots per inch and rounded:
    // 12 points give 16 pixels, 10 points give 13. The height is stored negative, which in a
    // LOGFONT means character height and not cell height.
    const int nPixels =
        font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
    stored.lfHeight = -nPixels;
    stored.lfWeight = font.weight();
    stored.lfItalic = font.italic() ? 1 : 0;
    return stored;
}

} // namespace

// The common last step of the markup commands: puts text in place of the selection and selects the
// result, so that another command can follow on it. Without a selection the text goes in at the
// caret. With bUndo the change is grouped as one undo step.
void CQVNoteView::ReplaceSelection(const std::string& text, bool bUndo, int)
{
    QTextCursor cursor = m_pEdit->textCursor();
    const int nStart = cursor.selectionStart();
    if (bUndo)
        cursor.beginEditBlock();
    cursor.insertText(EditText(text));
    if (bUndo)
        cursor.endEditBlock();
    // The end is read after the insertion, as the new text can differ in length: 4 characters at
    // 10 replaced by 11 leave 10 to 21 selected.
    const int nEnd = cursor.position();
    cursor.setPosition(nStart);
    cursor.setPosition(nEnd, QTextCursor::KeepAnchor);
    m_pEdit->setTextCursor(cursor);
}

void CQVNoteView::OnCaseChange(bool bUpper)
{
    const QString text = m_pEdit->textCursor().selectedText();
    // The case is changed on the Unicode text, not on UTF-8 bytes, so accented letters change as
    // well. Paragraph marks become "\r", which ReplaceSelection turns back into breaks.
    QString changed = bUpper ? text.toUpper() : text.toLower();
    changed.replace(QChar::ParagraphSeparator, '\r');
    ReplaceSelection(changed.toStdString(), false, 0);
}

void CQVNoteView::OnWrapTags(const char* format, int nExtra)
{
    // The format needs exactly one %s. The selection is passed as its argument, so percent signs
    // in the script are not read as formats.
    ReplaceSelection(fmt::sprintf(format, SelectionText(m_pEdit->textCursor())), false, nExtra);
}

void CQVNoteView::OnHtmlHardReturns()
{
    // Each break gets a tag in front and stays a break, because ReplaceSelection reduces the CR LF
    // to one.
    ReplaceSelection(NotepadScript::ReplaceAll(SelectionText(m_pEdit->textCursor()), "\r", "<br>\r\n"), true, 0);
}

void CQVNoteView::OnRemoveHardReturns()
{
    std::string text = SelectionText(m_pEdit->textCursor());
    // Each break becomes one blank, so an empty line between two paragraphs leaves two blanks.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    ReplaceSelection(text, true, 0);
}

void CQVNoteView::OnConvertBrackets()
{
    // The replacement for each kind of bracket comes from the program's settings, read anew on
    // each call.
    NotepadScript::BRACKET_CONVERSION conversion;
    conversion.openAngle = theApp.m_strConvertOpenAngleBracketTo;
    conversion.doubleOpenAngle = theApp.m_strConvertDoubleOpenAngleBracketTo;
    conversion.openSquiggle = theApp.m_strConvertOpenSquiggleBracketTo;
    conversion.closeAngle = theApp.m_strConvertCloseAngleBracketTo;
    conversion.doubleCloseAngle = theApp.m_strConvertDoubleCloseAngleBracketTo;
    conversion.closeSquiggle = theApp.m_strConvertCloseSquiggleBracketTo;
    ReplaceSelection(NotepadScript::ConvertBrackets(SelectionText(m_pEdit->textCursor()), conversion), true, 0);
}

void CQVNoteView::OnNormalizeFont()
{
    QTextCursor cursor = m_pEdit->textCursor();
    QTextCharFormat format;
    format.setFont(m_pEdit->document()->defaultFont());
    // This sets the whole character format, so bold, italic and colours in the selection go along
    // with the font.
    cursor.setCharFormat(format);
}

void CQVNoteView::OnLaunchHttp()
{
    const std::string address = NotepadScript::LaunchHttpAddress(SelectionText(m_pEdit->textCursor()));
    if (!address.empty())
        CuePlayback::OpenWebAddress(address);
}

// Builds a link from the dialog's address and text and puts it in place of the selection, which
// also serves as the suggested link text. Cancelling leaves the script unchanged.
void CQVNoteView::OnMakeHyperlink()
{
    CNotePadHyperLinkInfoDlg dialog(this);
    const QTextCursor cursor = m_pEdit->textCursor();
    if (cursor.hasSelection())
        dialog.m_strLinkText = SelectionText(cursor);
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    if (!services.RunHyperlinkDialog || !services.RunHyperlinkDialog(dialog))
        return;
    std::string address = dialog.m_strUrl;
    // Only the address has its backslashes turned; the link text stays as entered.
    std::replace(address.begin(), address.end(), '\\', '/');
    ReplaceSelection(fmt::sprintf("%s%s%s%s%s", theApp.m_strHyperLinkOpen, address, theApp.m_strHyperLinkMiddle,
                                  dialog.m_strLinkText, theApp.m_strHyperLinkEnd),
                     false, 0);
}

// Hands the selection to another notepad by way of the clipboard. The target is chosen first, so
// cancelling leaves the clipboard alone. After that it is cleared even when nothing is selected.
void CQVNoteView::OnRipAndRead()
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    CQVNoteView* pTarget = services.ChooseNotepad ? services.ChooseNotepad() : nullptr;
    if (!pTarget)
        return;
    QClipboard* pClipboard = QApplication::clipboard();
    pClipboard->clear();
    const std::string text = SelectionText(m_pEdit->textCursor());
    if (text.empty())
        return;
    // The whole selection goes over, however long it is.
    pClipboard->setText(QString::fromStdString(text));
    SendAppMessage(pTarget, WM_NOTEPAD_PASTE);
}

void CQVNoteView::PasteClipboardText()
{
    QClipboard* pClipboard = QApplication::clipboard();
    const QString text = pClipboard->text();
    // The text has to be fetched before this. Clearing afterwards keeps the handed-over text from
    // being pasted a second time.
    pClipboard->clear();
    m_pEdit->textCursor().insertText(EditText(text.toStdString()));
}

void CQVNoteView::OnFonts()
{
    QFont font = m_pEdit->font();
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    if (!services.ChooseFont || !services.ChooseFont(font))
        return;
    // Kept so that the user's selection can be set again once the whole text has been reformatted.
    const QTextCursor selection = m_pEdit->textCursor();
    m_pEdit->setFont(font);
    m_pEdit->document()->setDefaultFont(font);
    QTextCursor all(m_pEdit->document());
    // Text already there carries its own character format, so changing the default font alone
    // would not reach it.
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(font);
    all.setCharFormat(format);
    m_pEdit->setTextCursor(selection);
    if (CQVNoteFrame* pFrame = GetFrame())
    {
        // The font is saved under this notepad kind in the program's default settings file. The
        // frame is pointed there only for the save and must get its own file back, or its later
        // settings would go to the wrong place.
        const std::string frameFile = pFrame->GetIniFileName();
        pFrame->SetIniFileName(theApp.m_iniCache.m_strDefaultFile);
        pFrame->SaveFont(LogFontOf(font), KindSection());
        pFrame->SetIniFileName(frameFile);
        if (pFrame->GetStatusBar())
            pFrame->GetStatusBar()->setFont(font);
    }
}

void CQVNoteView::ShowStatistics(bool bShow)
{
    CNotepadStatsDlg dialog(SumBraceTimes(), SumAudioLengths(), CountWords(), bShow, this);
    // Run even when bShow is false, since the total that goes into the header is read from the
    // dialog afterwards.
    dialog.DoModal();
    if (CQVNoteDoc* pDocument = GetNoteDocument())
        pDocument->GetHeader().Time = dialog.m_strResult;
}
