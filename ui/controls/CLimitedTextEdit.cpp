#include "ui/controls/CLimitedTextEdit.h"

#include <QLineEdit>
#include <QTextCursor>

#include <algorithm>
#include <memory>

QString LimitInsertedText(const QString& before, const QString& after, int nLimit, int& nCursor)
{
    nCursor = static_cast<int>(after.size());
    if (nLimit <= 0 || after.size() <= before.size() || after.size() <= nLimit)
        return after;
    // The change replaced before[prefix, before.size() - suffix) by after[prefix, after.size() - suffix).
    const qsizetype maxCommon = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < maxCommon && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < maxCommon - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const qsizetype kept = prefix + suffix;
    const qsizetype inserted = after.size() - prefix - suffix;
    const qsizetype room = std::max<qsizetype>(0, nLimit - kept);
    const qsizetype taken = std::min(inserted, room);
    nCursor = static_cast<int>(prefix + taken);
    return after.left(prefix + taken) + after.right(suffix);
}

void SetTypingLimit(QLineEdit* pEdit, int nLimit)
{
    // The two texts before the latest change: textEdited may come before or after textChanged
    // for the same edit, and the older one is the text the user changed when it comes after.
    struct History
    {
        QString previous;
        QString older;
    };
    auto history = std::make_shared<History>();
    history->previous = pEdit->text();
    // The edit's text itself, not the signal's: a change made while the signals of an edit are
    // still going out is followed by the edit's stale textChanged.
    QObject::connect(pEdit, &QLineEdit::textChanged, pEdit, [pEdit, history] {
        history->older = history->previous;
        history->previous = pEdit->text();
    });
    QObject::connect(pEdit, &QLineEdit::textEdited, pEdit, [pEdit, history, nLimit](const QString& text) {
        const QString& before = history->previous == text ? history->older : history->previous;
        int nCursor = 0;
        const QString limited = LimitInsertedText(before, text, nLimit, nCursor);
        if (limited == text)
            return;
        pEdit->setText(limited);
        pEdit->setCursorPosition(nCursor);
    });
}

CLimitedTextEdit::CLimitedTextEdit(QWidget* pParent) : QPlainTextEdit(pParent)
{
    connect(this, &QPlainTextEdit::textChanged, this, &CLimitedTextEdit::OnTextChanged);
}

void CLimitedTextEdit::SetText(const QString& text)
{
    m_bSetting = true;
    setPlainText(text);
    m_bSetting = false;
    m_before = toPlainText();
}

void CLimitedTextEdit::OnTextChanged()
{
    const QString text = toPlainText();
    if (m_bSetting)
        return;
    int nCursor = 0;
    const QString limited = LimitInsertedText(m_before, text, m_nLimit, nCursor);
    if (limited != text)
    {
        // Remove the characters that did not fit, through the cursor so that undo still works.
        const int nCut = static_cast<int>(text.size() - limited.size());
        m_bSetting = true;
        QTextCursor cursor = textCursor();
        cursor.setPosition(nCursor);
        cursor.setPosition(nCursor + nCut, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
        m_bSetting = false;
    }
    m_before = toPlainText();
}
