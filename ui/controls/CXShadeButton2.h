#pragma once

#include "ui/controls/ButtonStyles.h"
#include "ui/controls/CXButtonCallback.h"
#include "ui/ColorRef.h"
#include "ui/controls/ShadeFaces.h"

#include <QFont>
#include <QPixmap>
#include <QPushButton>

#include <memory>
#include <random>

// The large shaded button of the on-air consoles: generated faces tinted by a colour, push
// button, check box or radio button that always looks like a push button, optional icon, hover
// face, tooltip, and right clicks reported to its owner.
class CXShadeButton2 : public QPushButton
{
    Q_OBJECT

public:
    enum Kind
    {
        kPushButton = 0,
        kCheckBox = 2,
        kRadioButton = 4,
    };
    enum IconAlign
    {
        BS_ICON_LEFT = 0x100,
        BS_ICON_RIGHT = 0x200,
        BS_ICON_CENTER = 0x300,
    };

    explicit CXShadeButton2(QWidget* pParent = nullptr, unsigned nStyle = BS_PUSHBUTTON);
    ~CXShadeButton2() override;

    void SetShade(int nShadeStyle, int nGranularity, int nHighlight, int nColoring, COLORREF crColor);
    COLORREF SetTextColor(COLORREF crText);
    void SetWindowText(const QString& strText);
    // A null face name keeps the face of the window's current font; longer names keep 31 characters.
    void SetFont(const QString& strFaceName, int nPointSize, int nWeight, bool bItalic, bool bUnderline,
                 bool bRedraw);
    bool SetLogFont(const QFont* pLogFont);
    const QFont* GetLogFont() const { return m_pLogFont.get(); }
    void SetIcon(const QPixmap& icon, int nIconAlign = BS_ICON_CENTER, const QPixmap& iconPressed = {},
                 const QPixmap& iconHighlight = {});
    void SetFlat(bool bFlat) { m_bFlat = bFlat; }
    void SetClip();
    void SetButtonStyle(unsigned nStyle, bool bRedraw = true);
    void SetToolTipText(const QString& strToolTip, const QString& strCheckedToolTip = {});

    int GetCheck() const { return m_bChecked ? 1 : 0; }
    void SetCheck(int nCheck);

    int GetKind() const { return m_nKind; }
    bool IsPushLike() const { return m_bPushLike; }
    bool HasBorder() const { return m_bBorder != 0; }
    unsigned GetTextFormat() const { return m_nTextFormat; }
    const ShadeFaces& GetFaces() const { return m_faces; }
    QRect GetIconBox() const { return m_rcIcon; }
    // Where the caption is drawn in the button as it stands, and the font it is drawn in.
    QRect GetCaptionRect() const { return TextRectFor(rect()); }
    QFont GetCaptionFont() const;

    // Owners set these directly; a right click reports to the callback when the identifier
    // is 0 or more.
    CXButtonCallback* m_pCallback = nullptr;
    int m_nCallbackId = -1;

public slots:
    // Sent by a radio button of the same group when it becomes checked.
    void OnUncheck();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void ApplyStyle(unsigned nStyle);
    void DrawItem(QPainter& painter);
    void DrawDisabled(QPainter& painter, QRect& rcText);
    void DrawPressed(QPainter& painter, QRect& rcText);
    void DrawNormal(QPainter& painter);
    void DrawFocusLines(QPainter& painter);
    void DrawIcon(QPainter& painter, const QPixmap& icon, const QPoint& offset) const;
    QRect TextRectFor(const QRect& rcItem) const;
    QString ShownToolTip() const;
    void UncheckGroupMates();
    void UpdateToolTip();

    int m_bBorder = 1;
    bool m_bClip = false;
    short m_nFocusMargin = 4;
    QFont m_font;
    bool m_bHasOwnFont = false;
    std::unique_ptr<QFont> m_pLogFont;
    QString m_strToolTip;
    QString m_strCheckedToolTip;
    bool m_bToolTipCreated = false;
    bool m_bChecked = false;
    bool m_bPushLike = false;
    int m_nKind = kPushButton;
    ShadeFaces m_faces;
    bool m_bHover = false;
    bool m_bButtonDown = false;
    COLORREF m_crText = 0;
    QPixmap m_icon;
    QPixmap m_iconPressed;
    QPixmap m_iconHighlight;
    QRect m_rcIcon;
    unsigned m_nTextFormat = 0;
    int m_nIconAlign = BS_ICON_CENTER;
    bool m_bFlat = false;
    std::mt19937 m_random;
};
