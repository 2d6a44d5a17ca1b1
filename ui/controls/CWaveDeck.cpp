/*
 * Sets up a multi-line edit that takes focus by mouse click.
 */
#include "ui/controls/CWaveDeck.h"

CWaveDeck::CWaveDeck(QWidget* pParent) : CColorEdit(pParent)
{
    SetMultiLine(true);
    setFocusPolicy(Qt::ClickFocus);
}
