/*
 * Paints a push button, check box or radio button by itself: face, icon, caption, edge and focus
 * lines. ApplyStyle turns the style bits into a kind, flags and a text format. SetShade builds the
 * faces and SetIcon places the icon for the size the button has at that moment, so both need its
 * final size. Mouse, key and focus events change the hover, pressed and checked state; paintEvent
 * reads it through DrawItem, which picks the disabled, pressed or normal drawing. A radio button
 * being checked unchecks its mates through queued calls.
 */
#include "ui/controls/CXShadeButton2.h"

#include "ui/controls/DrawTextFlags.h"
#include "ui/controls/Edges.h"
#include "ui/FaceNameFont.h"
#include "ui/controls/MouseKeyFlags.h"
#include "ui/controls/OverlapRegion.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>

namespace
{
unsigned TextFormatFromStyle(unsigned nStyle)
{
    unsigned nFormat = 0;
    if (nStyle & BS_RIGHT)
        nFormat |= DT_RIGHT;
    else if (nStyle & BS_LEFT)
        nFormat |= DT_LEFT;
    else
        nFormat |= DT_CENTER;
    // BS_VCENTER holds the bits of both BS_TOP and BS_BOTTOM, so it serves as the mask here. With
    // neither or both set, the text is centred vertically.
    const unsigned nVertical = nStyle & BS_VCENTER;
    if (nVertical == BS_BOTTOM)
        nFormat |= DT_BOTTOM;
    else if (nVertical != BS_TOP)
        nFormat |= DT_VCENTER;
    if (!(nStyle & BS_MULTILINE))
        nFormat |= DT_SINGLELINE;
    return nFormat;
}
} // namespace

CXShadeButton2::CXShadeButton2(QWidget* pParent, unsigned nStyle)
    : QPushButton(pParent), m_crText(FromQColor(palette().color(QPalette::ButtonText))), m_nTextFormat(DT_CENTER)
{
    // Without tracking, moves arrive only while a mouse button is held, and the hover face would
    // not appear.
    setMouseTracking(true);
    // The faces cover the whole button; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyStyle(nStyle);
}

CXShadeButton2::~CXShadeButton2() = default;

void CXShadeButton2::ApplyStyle(unsigned nStyle)
{
    m_bPushLike = (nStyle & BS_PUSHLIKE) != 0;
    m_bFlat = (nStyle & BS_FLAT) != 0;
    m_nTextFormat = TextFormatFromStyle(nStyle);
    const unsigned nLow = nStyle & 0xFFFF;
    // The check box test comes first and wins when both match. Low bits 3 give a check box, 9 a
    // radio button (9 & 3 is 1), and 2 falls through to a push button.
    if ((nLow & 3) == 3)
        m_nKind = kCheckBox;
    else if ((nLow & 9) == 9)
        m_nKind = kRadioButton;
    else
    {
        m_nKind = kPushButton;
        // A push button counts as push-like whatever its style bit says, so its icon and caption
        // shift when it is pressed.
        m_bPushLike = true;
    }
    // A plain check box or radio button is drawn without an edge.
    if (!m_bPushLike)
        m_bBorder = 0;
}

void CXShadeButton2::SetButtonStyle(unsigned nStyle, bool bRedraw)
{
    ApplyStyle(nStyle);
    // A push button holds no checked state, so one left from the former kind must go, or it would
    // stay drawn as pressed.
    if (m_nKind == kPushButton)
        m_bChecked = false;
    if (bRedraw)
        update();
}

void CXShadeButton2::SetShade(int nShadeStyle, int nGranularity, int nHighlight, int nColoring, COLORREF crColor)
{
    const QPalette& pal = palette();
    ShadeColors colors;
    colors.crShadow = FromQColor(pal.color(QPalette::Dark));
    colors.crFace = FromQColor(pal.color(QPalette::Button));
    colors.crHighlight = FromQColor(pal.color(QPalette::Light));
    colors.crHover = FromQColor(pal.color(QPalette::Highlight));
    std::uniform_int_distribution<int> dist(0, 32767);
    // The faces are pixel images for the current width, height and focus margin, with system
    // colours taken from the palette now. A change to any of these needs a new call to show in
    // them.
    BuildShadeFaces(m_faces, width(), height(), m_nFocusMargin, nShadeStyle, nGranularity, nHighlight, nColoring,
                    crColor, colors, [&] { return dist(m_random); });
    update();
}

// Hands back the former colour so that a caller can restore it. The new one shows at the next
// paint, as nothing is redrawn here.
COLORREF CXShadeButton2::SetTextColor(COLORREF crText)
{
    const COLORREF crOld = m_crText;
    m_crText = crText;
    return crOld;
}

void CXShadeButton2::SetWindowText(const QString& strText)
{
    setText(strText);
    repaint();
}

void CXShadeButton2::SetFont(const QString& strFaceName, int nPointSize, int nWeight, bool bItalic,
                             bool bUnderline, bool bRedraw)
{
    // Later calls start from the font the earlier one left.
    const QFont base = m_pLogFont ? *m_pLogFont : QFont();
    // A null face name starts from the widget's font, a given name from the font left by the last
    // call. The italic and underline settings are replaced each time.
    m_pLogFont = std::make_unique<QFont>(
        FaceNameFont(strFaceName.isNull() ? font() : base, strFaceName, nPointSize, nWeight));
    m_pLogFont->setItalic(bItalic);
    m_pLogFont->setUnderline(bUnderline);
    m_font = *m_pLogFont;
    m_bHasOwnFont = true;
    // Keeps the widget's own font equal to m_font, which a later call with a null face name reads
    // through font().
    QWidget::setFont(m_font);
    if (bRedraw)
        repaint();
}

bool CXShadeButton2::SetLogFont(const QFont* pLogFont)
{
    if (!pLogFont)
        return false;
    // Only the caption font changes: the widget's font stays as it was and no repaint is asked
    // for.
    m_pLogFont = std::make_unique<QFont>(*pLogFont);
    m_font = *pLogFont;
    m_bHasOwnFont = true;
    return true;
}

void CXShadeButton2::SetIcon(const QPixmap& icon, int nIconAlign, const QPixmap& iconPressed,
                             const QPixmap& iconHighlight)
{
    // All three are cleared first, so a null icon removes the icon and its variants. The old icon
    // box may stay, since the text layout ignores it while m_icon is null.
    m_icon = m_iconPressed = m_iconHighlight = QPixmap();
    if (icon.isNull())
        return;
    m_icon = icon;
    // The icon box is twice the hot spot, which sits in the icon's middle.
    const int hx = icon.width() / 2;
    const int hy = icon.height() / 2;
    const int w = width();
    const int h = height();
    // Halving and doubling makes the box even: an icon 33 wide gets a box of 32.
    m_rcIcon = QRect(0, 0, 2 * hx, 2 * hy);
    switch (nIconAlign)
    {
    case BS_ICON_LEFT:
        m_nIconAlign = nIconAlign;
        m_rcIcon.translate(m_nFocusMargin, std::max(0, h / 2 - hy));
        break;
    case BS_ICON_RIGHT:
        m_nIconAlign = nIconAlign;
        // In a button 100 wide with a focus margin of 4, an icon of 32 starts at x = 64. The lower
        // bound of 0 keeps a tall icon from starting above the button.
        m_rcIcon.translate(w - 2 * hx - m_nFocusMargin, std::max(0, h / 2 - hy));
        break;
    default:
        m_nIconAlign = BS_ICON_CENTER;
        // The icon sits above the middle line to leave room for the caption below. In a 100 by 80
        // button, a 32 by 32 icon starts at (34, 8) and ends at row 39.
        m_rcIcon.translate(std::max(0, w / 2 - hx), std::max(0, h / 2 - 2 * hy));
        break;
    }
    // Missing variants fall back to the normal icon, so the drawing code needs no such choice for
    // a pressed button.
    m_iconPressed = iconPressed.isNull() ? icon : iconPressed;
    m_iconHighlight = iconHighlight.isNull() ? icon : iconHighlight;
}

void CXShadeButton2::SetClip()
{
    m_bClip = true;
    repaint();
}

QString CXShadeButton2::ShownToolTip() const
{
    return m_bChecked && !m_strCheckedToolTip.isEmpty() ? m_strCheckedToolTip : m_strToolTip;
}

void CXShadeButton2::SetToolTipText(const QString& strToolTip, const QString& strCheckedToolTip)
{
    m_strToolTip = strToolTip;
    m_strCheckedToolTip = strCheckedToolTip;
    m_bToolTipCreated = true;
    setToolTip(ShownToolTip());
}

void CXShadeButton2::UpdateToolTip()
{
    if (!m_bToolTipCreated)
        return;
    // A tip already on screen would go on showing the text for the former state.
    if (QToolTip::isVisible())
        QToolTip::hideText();
    setToolTip(ShownToolTip());
}

void CXShadeButton2::SetCheck(int nCheck)
{
    // Any value but 0 checks the button, except that a push button always stays unchecked.
    m_bChecked = nCheck != 0 && m_nKind != kPushButton;
    if (m_bChecked && m_nKind == kRadioButton)
        UncheckGroupMates();
    UpdateToolTip();
    update();
}

// A radio button's group is its QButtonGroup when it has one, else the buttons sharing its
// parent. The others are told after the current event, so they repaint after this one.
void CXShadeButton2::UncheckGroupMates()
{
    QList<QAbstractButton*> mates;
    if (group())
        mates = group()->buttons();
    else if (parentWidget())
        mates = parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton* pMate : mates)
    {
        // Other button classes in the group give null here and are passed over, as are check boxes
        // and push buttons.
        auto* pShade = qobject_cast<CXShadeButton2*>(pMate);
        if (pShade && pShade != this && pShade->m_nKind == kRadioButton)
            QMetaObject::invokeMethod(pShade, &CXShadeButton2::OnUncheck, Qt::QueuedConnection);
    }
}

void CXShadeButton2::OnUncheck()
{
    // The call reaches every radio mate, checked or not; those already unchecked need no repaint.
    if (!m_bChecked)
        return;
    m_bChecked = false;
    // The button has just been unchecked, so the plain text applies and ShownToolTip need not
    // choose.
    if (m_bToolTipCreated)
        setToolTip(m_strToolTip);
    update();
}

void CXShadeButton2::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::RightButton)
    {
        // The owner is told only when an identifier of 0 or more and a callback are both set. The
        // base class does not see the right press in either case.
        if (m_nCallbackId >= 0 && m_pCallback)
            m_pCallback->OnButtonRightClick(MouseKeyFlagsOf(*pEvent), m_nCallbackId);
        return;
    }
    if (pEvent->button() == Qt::LeftButton)
    {
        // The hover state ends with the press and returns with the first move after the release.
        m_bHover = false;
        QPushButton::mousePressEvent(pEvent);
        m_bButtonDown = true;
        return;
    }
    QPushButton::mousePressEvent(pEvent);
}

void CXShadeButton2::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        const bool bOver = rect().contains(pEvent->position().toPoint());
        // Counts as a click only if the press began on this button and the pointer is still over
        // it. Losing the focus in between clears m_bButtonDown and cancels it.
        if (bOver && m_bButtonDown)
        {
            if (m_nKind == kCheckBox)
                SetCheck(!m_bChecked);
            else if (m_nKind == kRadioButton)
                SetCheck(1);
        }
        m_bButtonDown = false;
    }
    // Runs after SetCheck because the base class emits clicked from here, and its receivers then
    // find the new checked state.
    QPushButton::mouseReleaseEvent(pEvent);
}

void CXShadeButton2::mouseMoveEvent(QMouseEvent* pEvent)
{
    // While the left button is held the base keeps the pushed state in step with the pointer.
    if (!m_bButtonDown && !m_bHover)
    {
        // Set on the first move only, so further moves over the button cause no repaint.
        m_bHover = true;
        update();
    }
    QPushButton::mouseMoveEvent(pEvent);
}

void CXShadeButton2::leaveEvent(QEvent* pEvent)
{
    m_bHover = false;
    update();
    QPushButton::leaveEvent(pEvent);
}

void CXShadeButton2::focusOutEvent(QFocusEvent* pEvent)
{
    m_bButtonDown = false;
    QPushButton::focusOutEvent(pEvent);
}

void CXShadeButton2::keyPressEvent(QKeyEvent* pEvent)
{
    // Auto-repeat is left out, or a held space bar would keep toggling a check box. The state
    // changes on the press, while the base class emits clicked on the release.
    if (pEvent->key() == Qt::Key_Space && !pEvent->isAutoRepeat())
    {
        if (m_nKind == kCheckBox)
            SetCheck(!m_bChecked);
        else if (m_nKind == kRadioButton)
            SetCheck(1);
    }
    QPushButton::keyPressEvent(pEvent);
}

void CXShadeButton2::paintEvent(QPaintEvent*)
{
    {
        // The inner block ends the painter before the window region is changed below.
        QPainter painter(this);
        DrawItem(painter);
    }
    if (m_bClip)
        ApplyWindowRegion(*this, OverlapRegionOf(*this, QPoint(0, 0), true));
}

QFont CXShadeButton2::GetCaptionFont() const
{
    return m_bHasOwnFont ? m_font : QApplication::font();
}

QRect CXShadeButton2::TextRectFor(const QRect& rcItem) const
{
    // With a focus margin of 4, a button 100 wide leaves the text 88 pixels from x = 6.
    QRect rc = rcItem.adjusted(m_nFocusMargin + 2, 2, -(m_nFocusMargin + 2), 0);
    if (m_icon.isNull())
        return rc;
    switch (m_nIconAlign)
    {
    case BS_ICON_LEFT: rc.setLeft(rc.left() + m_rcIcon.width()); break;
    case BS_ICON_RIGHT: rc.setRight(rc.right() - m_rcIcon.width()); break;
    default:
        // The caption starts on the row below the icon, row 40 for an icon box that ends at 39,
        // and stops above the lower focus line.
        rc.setTop(m_rcIcon.bottom() + 1);
        rc.setBottom(rc.bottom() - (m_nFocusMargin + 1));
        break;
    }
    return rc;
}

void CXShadeButton2::DrawIcon(QPainter& painter, const QPixmap& icon, const QPoint& offset) const
{
    if (!icon.isNull())
        painter.drawPixmap(m_rcIcon.topLeft() + offset, icon);
}

void CXShadeButton2::DrawItem(QPainter& painter)
{
    // Passed by reference to the drawing methods: DrawPressed shifts it, and the caption drawn at
    // the end moves along.
    QRect rcText = TextRectFor(rect());
    painter.setFont(GetCaptionFont());

    if (!isEnabled())
    {
        // Draws its own caption, so the return leaves out the focus lines and the normal caption.
        DrawDisabled(painter, rcText);
        return;
    }
    if (isDown() || m_bChecked)
        DrawPressed(painter, rcText);
    else
        DrawNormal(painter);

    if (hasFocus())
        DrawFocusLines(painter);
    painter.setPen(ToQColor(m_crText));
    painter.drawText(rcText, DrawTextFormatToQt(m_nTextFormat), text());
}

void CXShadeButton2::DrawDisabled(QPainter& painter, QRect& rcText)
{
    const QPalette& pal = palette();
    // When Draw reports false, the plain button colour stands in for the shaded face.
    if (!m_faces.disabled.Draw(&painter, 0, 0))
        painter.fillRect(rect(), pal.color(QPalette::Button));
    if (!m_icon.isNull())
    {
        QStyleOption option;
        option.initFrom(this);
        DrawIcon(painter, style()->generatedIconPixmap(QIcon::Disabled, m_icon, &option), QPoint(0, 0));
    }
    if (m_bBorder && !m_bFlat)
        DrawRaisedEdge(painter, rect(), pal);
    // An embossed caption: light first, the grey text one pixel up and left over it.
    const int flags = DrawTextFormatToQt(m_nTextFormat);
    painter.setPen(pal.color(QPalette::Light));
    painter.drawText(rcText, flags, text());
    rcText.translate(-1, -1);
    painter.setPen(pal.color(QPalette::Disabled, QPalette::Text));
    painter.drawText(rcText, flags, text());
}

void CXShadeButton2::DrawPressed(QPainter& painter, QRect& rcText)
{
    const QPalette& pal = palette();
    const int nBorder = m_bBorder ? 1 : 0;
    // The face starts one pixel in when there is a border, which leaves room for the edge drawn
    // last.
    if (!m_faces.down.Draw(&painter, nBorder, nBorder))
        painter.fillRect(rect(), pal.color(QPalette::Button));
    // Icon and caption move one pixel right and down together, but only on a push-like button.
    DrawIcon(painter, m_iconPressed, m_bPushLike ? QPoint(1, 1) : QPoint(0, 0));
    if (m_bPushLike)
        rcText.translate(1, 1);
    if (m_bBorder)
    {
        // The flat edge uses dark then light, the reverse of the hover edge in DrawNormal, so the
        // button looks pushed in.
        if (m_bFlat)
            Draw3dRect(painter, rect(), pal.color(QPalette::Dark), pal.color(QPalette::Light));
        else
            DrawSunkenEdge(painter, rect(), pal);
    }
}

void CXShadeButton2::DrawNormal(QPainter& painter)
{
    const QPalette& pal = palette();
    // The hover face is used only when the pointer is over the button and that face exists;
    // otherwise the normal face stays.
    if (m_faces.normal.IsEmpty())
        painter.fillRect(rect(), pal.color(QPalette::Button));
    else if (m_bHover && !m_faces.over.IsEmpty())
        m_faces.over.Draw(&painter, 0, 0);
    else
        m_faces.normal.Draw(&painter, 0, 0);
    DrawIcon(painter, m_bHover && !m_iconHighlight.isNull() ? m_iconHighlight : m_icon, QPoint(0, 0));
    // A flat button shows its edge only under the pointer.
    if (!m_bBorder || (!m_bHover && m_bFlat))
        return;
    if (isDefault())
    {
        // The default button gets two edges, a sunken one outside and a raised one a pixel further
        // in.
        DrawSunkenEdge(painter, rect(), pal);
        DrawRaisedEdge(painter, rect().adjusted(1, 1, -1, -1), pal);
    }
    else if (m_bFlat)
        Draw3dRect(painter, rect(), pal.color(QPalette::Light), pal.color(QPalette::Dark));
    else
        DrawRaisedEdge(painter, rect(), pal);
}

// Dotted lines of the focus margin's width inside the edge.
void CXShadeButton2::DrawFocusLines(QPainter& painter)
{
    if (m_nFocusMargin <= 0)
        return;
    const int m = m_nFocusMargin;
    // In a 100 by 30 button with a margin of 4 the lines lie at x = 4 and 96 and at y = 4 and 26.
    // Each starts one pixel past the corner.
    const int left = m, top = m, right = width() - m, bottom = height() - m;
    m_faces.hFocus.Draw(&painter, left + 1, top);
    m_faces.hFocus.Draw(&painter, left + 1, bottom);
    m_faces.vFocus.Draw(&painter, left, top + 1);
    m_faces.vFocus.Draw(&painter, right, top + 1);
}
