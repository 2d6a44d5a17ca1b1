#pragma once

#include "ui/ColorRef.h"

#include <QLineEdit>

// An edit in its own colours, starting from the button face, with a read-only switch that
// turns the background white when editing is allowed.
class CColorEditCtrl : public QLineEdit
{
    Q_OBJECT

public:
    explicit CColorEditCtrl(QWidget* pParent = nullptr);

    void SetBkColor(COLORREF crBack);
    void SetTextColor(COLORREF crText);
    // 1 keeps the current background; any other value sets it to white.
    void SetReadOnly(int nReadOnly);

private:
    void ApplyColors();

    COLORREF m_crBack = 0;
    COLORREF m_crText = RGB(1, 1, 1);
};
