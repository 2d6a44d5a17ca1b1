#pragma once

#include "ui/ColorRef.h"

#include <QFrame>

#include <cstdint>

// A child window that shows progress as a continuous bar with an optional centred percentage,
// or as a row of blocks. It paints only when the shown state changes.
class CProgress : public QFrame
{
    Q_OBJECT

public:
    CProgress();

    bool Create(QWidget* pParent, int x, int y, int nWidth, int nHeight, bool bBorder, bool bPercentage,
                COLORREF crBar, COLORREF crBack);
    bool SetBarColor(COLORREF crBar);
    bool SetBackColor(COLORREF crBack);
    void SetProgress(std::int64_t nPos, std::int64_t nMax);
    void StepBlocks(std::int64_t nPos, std::int64_t nMax, int nBlocks);
    void Reset();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    bool IsReady() const { return m_bBarBrushCreated && m_bBackBrushCreated && m_bWindowCreated; }
    QRect ClientRect() const { return QRect(QPoint(0, 0), contentsRect().size()); }
    void ComputeBlockGeometry();
    QRect BlockRect(int nBlock) const;
    void PaintContinuous(QPainter& painter);
    void PaintBlocks(QPainter& painter);
    void DrawPercentText(QPainter& painter, const QRect& rcClip, COLORREF crText);

    COLORREF m_crBar = 0;
    COLORREF m_crBack = 0;
    // The brushes keep the colour of the first call that created them.
    COLORREF m_crBarBrush = 0;
    COLORREF m_crBackBrush = 0;
    QRect m_rcClient;
    QRect m_rcFilled;
    QRect m_rcRest;
    int m_nTextHeight = 0;
    std::int64_t m_nLastPos = 0;
    int m_nTextX = 0;
    int m_nTextY = 0;
    int m_nPercent = 0;
    int m_nLastPercent = 0;
    int m_nBlocksDrawn = 0;
    int m_nBlockPitch = 0;
    int m_nGap = 0;
    int m_nBlockWidth = 0;
    int m_nMargin = 0;
    int m_nMode = 1; // 1 continuous, 0 blocks
    int m_nBlocks = 0;
    bool m_bPercentWanted = false;
    bool m_bPercentShown = false;
    bool m_bBarBrushCreated = false;
    bool m_bBackBrushCreated = false;
    bool m_bWindowCreated = false;
};
