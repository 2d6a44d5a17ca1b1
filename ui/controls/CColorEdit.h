#pragma once

#include "ui/ColorRef.h"

#include <QPlainTextEdit>

// An edit painted in its own text and background colours, used as a large status or time
// display. It holds one line unless made multi-line.
class CColorEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CColorEdit(QWidget* pParent = nullptr);

    void SetBkColor(COLORREF crBack);
    void SetWindowText(const QString& strText);
    QString GetWindowText() const;

protected:
    void SetMultiLine(bool bMultiLine);
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void ApplyColors();

    COLORREF m_crBack = 0;
    COLORREF m_crText = 0;
    bool m_bMultiLine = false;
};
