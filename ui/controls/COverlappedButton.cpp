/*
 * Cuts the overlapping controls out of the button at each paint, and offers font and text setters
 * that can show their change at once.
 */
#include "ui/controls/COverlappedButton.h"

#include "ui/FaceNameFont.h"
#include "ui/controls/OverlapRegion.h"

COverlappedButton::COverlappedButton(QWidget* pParent) : QPushButton(pParent) {}

void COverlappedButton::SetFont(const QString& strFaceName, int nPointSize, int nWeight, bool bItalic,
                                bool bUnderline, bool bRedraw)
{
    // Only a null face name builds on the current font; otherwise a default QFont is the base.
    QFont font = FaceNameFont(strFaceName.isNull() ? this->font() : QFont(), strFaceName, nPointSize, nWeight);
    font.setItalic(bItalic);
    font.setUnderline(bUnderline);
    setFont(font);
    if (bRedraw)
        repaint();
}

void COverlappedButton::SetWindowText(const QString& strText)
{
    setText(strText);
    repaint();
}

void COverlappedButton::paintEvent(QPaintEvent* pEvent)
{
    QPushButton::paintEvent(pEvent);
    ApplyWindowRegion(*this, OverlapRegionOf(*this, QPoint(0, 0), false));
}
