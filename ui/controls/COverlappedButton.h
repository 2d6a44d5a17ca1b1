#pragma once

#include <QPushButton>

// A button placed over other controls: the controls lying on top of it are cut out of its
// window region so that they stay visible.
class COverlappedButton : public QPushButton
{
    Q_OBJECT

public:
    explicit COverlappedButton(QWidget* pParent = nullptr);

    // A null face name keeps the face of the window's current font.
    void SetFont(const QString& strFaceName, int nPointSize, int nWeight, bool bItalic, bool bUnderline,
                 bool bRedraw);
    void SetWindowText(const QString& strText);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
