#include "ui/controls/CMaskEdit.h"

#include <QKeyEvent>

CMaskEdit::CMaskEdit(QWidget* pParent) : QLineEdit(pParent) {}

void CMaskEdit::Clear()
{
    setText(QString());
}

std::string CMaskEdit::GetText() const
{
    return text().toStdString();
}

void CMaskEdit::keyPressEvent(QKeyEvent* pEvent)
{
    if (!m_mask.m_bUseMask)
    {
        QLineEdit::keyPressEvent(pEvent);
        return;
    }
    switch (pEvent->key())
    {
    case Qt::Key_Insert:
        return;
    case Qt::Key_Delete:
        if (m_mask.OnDeleteKey(CaptureText()) == CMaskLogic::KeyResult::Refused)
            Beep();
        return;
    case Qt::Key_Backspace:
        TypeChar('\b');
        return;
    default:
        break;
    }
    const QString typed = pEvent->text();
    if (typed.size() == 1 && typed[0].isPrint())
    {
        // Only digits and separators have a place in a pattern; any other character is
        // refused the same way, whatever it is.
        const char16_t c = typed[0].unicode();
        TypeChar(c < 0x80 ? static_cast<char>(c) : '?');
        return;
    }
    QLineEdit::keyPressEvent(pEvent);
}

void CMaskEdit::TypeChar(char ch)
{
    CEditText edit = CaptureText();
    const CMaskLogic::KeyResult result = m_mask.OnChar(edit, ch);
    // A refused key may still have collapsed the selection or typed a separator.
    ApplyText(edit);
    if (result == CMaskLogic::KeyResult::Refused)
        Beep();
}

CEditText CMaskEdit::CaptureText() const
{
    CEditText edit;
    // One byte per character, so that positions match; the pattern holds no other characters.
    edit.text = text().toLatin1().toStdString();
    if (hasSelectedText())
    {
        edit.selStart = selectionStart();
        edit.selEnd = selectionEnd();
        if (cursorPosition() == edit.selStart)
            std::swap(edit.selStart, edit.selEnd);
    }
    else
    {
        edit.SetCaret(cursorPosition());
    }
    return edit;
}

void CMaskEdit::ApplyText(const CEditText& edit)
{
    const QString newText = QString::fromLatin1(edit.text.data(),
                                                static_cast<qsizetype>(edit.text.size()));
    if (newText != text())
        setText(newText);
    if (edit.HasSelection())
        setSelection(edit.selStart, edit.selEnd - edit.selStart);
    else
        setCursorPosition(edit.Caret());
}

void CMaskEdit::SetShadowAndText(const std::string& text)
{
    m_mask.m_strShadow = text;
    setText(QString::fromStdString(text));
}

void CMaskEdit::Beep() const
{
    if (m_hooks.Beep)
        m_hooks.Beep();
}

void CMaskEdit::ShowMessage(const std::string& text) const
{
    if (m_hooks.MessageBox)
        m_hooks.MessageBox(text);
}
