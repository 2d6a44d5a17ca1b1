#pragma once

#include "ui/controls/CColorEdit.h"

// The running-time display of the players.
class CTimerWindow : public CColorEdit
{
    Q_OBJECT

public:
    using CColorEdit::CColorEdit;
};
