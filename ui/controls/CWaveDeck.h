#pragma once

#include "ui/controls/CColorEdit.h"

// The deck-state display of the players: a multi-line coloured edit with six background
// presets whose meaning is the owner's. It is not reached with the Tab key.
class CWaveDeck : public CColorEdit
{
    Q_OBJECT

public:
    explicit CWaveDeck(QWidget* pParent = nullptr);

    void SetGrey() { SetBkColor(RGB(192, 192, 192)); }
    void SetWhite() { SetBkColor(RGB(255, 255, 255)); }
    void SetCyan() { SetBkColor(RGB(0, 255, 255)); }
    void SetGreen() { SetBkColor(RGB(0, 255, 0)); }
    void SetMagenta() { SetBkColor(RGB(255, 0, 255)); }
    void SetRed() { SetBkColor(RGB(255, 0, 0)); }
};
