#pragma once

#include <QLabel>

// A static placed over other controls: the controls lying on top of it are cut out of its
// window region, each moved 3 pixels right and down.
class COverlappedStatic : public QLabel
{
    Q_OBJECT

public:
    explicit COverlappedStatic(QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
