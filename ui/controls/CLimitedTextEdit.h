#pragma once

#include <QPlainTextEdit>
#include <QString>

class QLineEdit;

// The text an edit takes when typing or pasting turned `before` into `after`: the inserted
// characters are cut so that the text holds at most nLimit characters, as a limited edit of the
// platform takes no more. A text that was already longer (stored by another program) may still
// be shortened but not lengthened. nCursor receives where the caret belongs after the change.
QString LimitInsertedText(const QString& before, const QString& after, int nLimit, int& nCursor);

// Gives a single-line edit a typing limit that paste and drop obey too. Unlike the edit's own
// maximum length, a longer text set by the program is shown whole.
void SetTypingLimit(QLineEdit* pEdit, int nLimit);

// A multi-line edit with a typing limit (0: none) that paste and drop obey too; SetText shows a
// longer text whole.
class CLimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CLimitedTextEdit(QWidget* pParent = nullptr);

    void SetLimit(int nLimit) { m_nLimit = nLimit; }
    int GetLimit() const { return m_nLimit; }
    void SetText(const QString& text);

private:
    void OnTextChanged();

    int m_nLimit = 0;
    bool m_bSetting = false;
    QString m_before;
};
