#pragma once

#include <QProgressBar>

// Meter position 0..60 for a sample peak level: 60 - |20 ln(level / 32768)|, truncated and held
// to 0..60; levels below 1 count as 1.
int LevelToMeterPosition(int nLevel);

// A level meter on a plain progress bar, fed with sample peak levels.
class CVUCtrl : public QProgressBar
{
    Q_OBJECT

public:
    explicit CVUCtrl(QWidget* pParent = nullptr);

    void SetLevel(int nLevel);

private:
    bool m_bRangeSet = false;
};
