/*
 * Paints a label itself from its own font, text colour, background colour and icon instead of
 * leaving that to QLabel. The setters store a value and repaint at once when bRedraw is set;
 * otherwise the change shows at the next paint. paintEvent fills the background, then draws either
 * the icon or the text, with the format taken from the label's alignment.
 */
#include "ui/controls/CXColorStatic.h"

#include "ui/controls/DrawTextFlags.h"
#include "ui/FaceNameFont.h"

#include <QPainter>

namespace
{
// The system's icon size.
constexpr int kIconSize = 32;

unsigned TextFormatOf(Qt::Alignment align)
{
    // Centring is tested first, then right; anything else is left. Only vertically centred text is
    // held to a single line.
    unsigned nFormat = (align & Qt::AlignHCenter) ? DT_CENTER : (align & Qt::AlignRight) ? DT_RIGHT : DT_LEFT;
    if (align & Qt::AlignVCenter)
        nFormat |= DT_SINGLELINE | DT_VCENTER;
    else
        nFormat |= DT_WORDBREAK;
    return nFormat;
}
} // namespace

// The palette colours are copied once here, so a later palette change does not reach them.
CXColorStatic::CXColorStatic(QWidget* pParent)
    : QLabel(pParent), m_font(font()), m_crText(FromQColor(palette().color(QPalette::ButtonText))),
      m_crBack(FromQColor(palette().color(QPalette::Button)))
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CXColorStatic::Redraw(bool bRedraw)
{
    if (bRedraw)
        repaint();
}

void CXColorStatic::SetTextColor(COLORREF crText, bool bRedraw)
{
    m_crText = crText;
    Redraw(bRedraw);
}

void CXColorStatic::SetBackgroundColor(COLORREF crBack, bool bRedraw)
{
    m_crBack = crBack;
    Redraw(bRedraw);
}

void CXColorStatic::SetIcon(const QPixmap& icon, bool bRedraw)
{
    m_icon = icon;
    Redraw(bRedraw);
}

// Starts from the font set on the window, not from the control's own font.
void CXColorStatic::SetBold(bool bBold, bool bRedraw)
{
    m_bBold = bBold;
    QFont windowFont = font();
    windowFont.setWeight(bBold ? QFont::Bold : QFont::Normal);
    SetFont(&windowFont, bRedraw);
}

void CXColorStatic::SetFont(const QFont* pFont, bool bRedraw)
{
    if (!pFont)
        return;
    m_font = *pFont;
    Redraw(bRedraw);
}

void CXColorStatic::SetFont(const QString& strFaceName, int nPointSize, int nWeight, bool bRedraw)
{
    // A null face name starts from the window's font; a given name starts from the application's
    // default font.
    const QFont newFont = FaceNameFont(strFaceName.isNull() ? font() : QFont(), strFaceName, nPointSize, nWeight);
    SetFont(&newFont, bRedraw);
}

void CXColorStatic::SetWindowText(const QString& strText)
{
    // The base label keeps the text, and paintEvent reads it back through text().
    setText(strText);
    repaint();
}

void CXColorStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect rcClient = rect();
    painter.fillRect(rcClient, ToQColor(m_crBack));
    if (!m_icon.isNull())
    {
        // The pixmap is scaled to 32 by 32 and centred: in a label 100 wide it starts at x = 34.
        // The return below keeps the text from being drawn over it.
        painter.drawPixmap(QRect((rcClient.width() - kIconSize) / 2, (rcClient.height() - kIconSize) / 2, kIconSize,
                                 kIconSize),
                           m_icon);
        return;
    }
    painter.setFont(m_font);
    painter.setPen(ToQColor(m_crText));
    painter.drawText(rcClient, DrawTextFormatToQt(TextFormatOf(alignment())), text());
}
