#pragma once

#include "ui/ColorRef.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>

// A static text or icon painted in its own colours and font. The label's alignment chooses the
// format: horizontally left, centred or right; vertically centred means one line, otherwise the
// text wraps from the top.
class CXColorStatic : public QLabel
{
    Q_OBJECT

public:
    explicit CXColorStatic(QWidget* pParent = nullptr);

    void SetTextColor(COLORREF crText, bool bRedraw);
    void SetBackgroundColor(COLORREF crBack, bool bRedraw);
    // A non-null icon replaces the text.
    void SetIcon(const QPixmap& icon, bool bRedraw);
    void SetBold(bool bBold, bool bRedraw);
    // Does nothing for a null font.
    void SetFont(const QFont* pFont, bool bRedraw);
    // A null face name keeps the face of the window's current font; longer names keep 31 characters.
    void SetFont(const QString& strFaceName, int nPointSize, int nWeight, bool bRedraw);
    void SetWindowText(const QString& strText);

    const QFont& GetOwnFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void Redraw(bool bRedraw);

    QFont m_font;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;
    bool m_bBold = false;
    QPixmap m_icon;
};
