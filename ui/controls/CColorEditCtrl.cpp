/*
 * A line edit that keeps its own two colours and pushes them into its palette after each change,
 * repainting at once.
 */
#include "ui/controls/CColorEditCtrl.h"

// The base is constructed before m_crBack, so palette() can already be asked for the button
// colour.
CColorEditCtrl::CColorEditCtrl(QWidget* pParent)
    : QLineEdit(pParent), m_crBack(FromQColor(palette().color(QPalette::Button)))
{
    ApplyColors();
}

void CColorEditCtrl::ApplyColors()
{
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        pal.setColor(group, QPalette::Base, ToQColor(m_crBack));
        pal.setColor(group, QPalette::Text, ToQColor(m_crText));
    }
    setPalette(pal);
}

void CColorEditCtrl::SetBkColor(COLORREF crBack)
{
    m_crBack = crBack;
    ApplyColors();
    repaint();
}

void CColorEditCtrl::SetTextColor(COLORREF crText)
{
    m_crText = crText;
    ApplyColors();
    repaint();
}

void CColorEditCtrl::SetReadOnly(int nReadOnly)
{
    // 0 gives white and editable, 1 the kept colour and read-only; another value such as 2 gives
    // white yet read-only.
    SetBkColor(nReadOnly == 1 ? m_crBack : RGB(255, 255, 255));
    setReadOnly(nReadOnly != 0);
}
