/*
 * A plain text edit whose colours live in two members and reach the screen through the palette.
 * Every colour change goes through ApplyColors, and the line mode decides both the wrapping and
 * who gets the Enter key.
 */
#include "ui/controls/CColorEdit.h"

#include <QKeyEvent>

CColorEdit::CColorEdit(QWidget* pParent) : QPlainTextEdit(pParent)
{
    SetMultiLine(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ApplyColors();
}

void CColorEdit::SetMultiLine(bool bMultiLine)
{
    m_bMultiLine = bMultiLine;
    setLineWrapMode(bMultiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void CColorEdit::ApplyColors()
{
    QPalette pal = palette();
    // All three groups are set so that the colours stay the same when the window loses focus or
    // the control is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        pal.setColor(group, QPalette::Base, ToQColor(m_crBack));
        pal.setColor(group, QPalette::Text, ToQColor(m_crText));
    }
    setPalette(pal);
}

void CColorEdit::SetBkColor(COLORREF crBack)
{
    m_crBack = crBack;
    ApplyColors();
    // The text area is painted by the viewport, a child widget, so that is what needs the repaint.
    viewport()->update();
}

void CColorEdit::SetWindowText(const QString& strText)
{
    setPlainText(strText);
}

QString CColorEdit::GetWindowText() const
{
    return toPlainText();
}

// A single-line edit leaves Enter to its dialog.
void CColorEdit::keyPressEvent(QKeyEvent* pEvent)
{
    if (!m_bMultiLine && (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter))
    {
        // An ignored key event travels on to the parent widget, where a dialog can press its
        // default button.
        pEvent->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(pEvent);
}
