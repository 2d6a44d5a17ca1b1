#include "ui/controls/CVUCtrl.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMeterTop = 60;
}

int LevelToMeterPosition(int nLevel)
{
    const double level = std::max(nLevel, 1);
    // The natural logarithm, not the decimal one: the meter's scale has always been read this way.
    const double v = std::fabs(20.0 * std::log(level / 32768.0));
    const int n = static_cast<int>(std::min(v, static_cast<double>(kMeterTop)));
    return kMeterTop - n;
}

CVUCtrl::CVUCtrl(QWidget* pParent) : QProgressBar(pParent)
{
    // A meter shows no percentage text.
    setTextVisible(false);
}

void CVUCtrl::SetLevel(int nLevel)
{
    if (!m_bRangeSet)
    {
        setRange(0, kMeterTop);
        m_bRangeSet = true;
    }
    setValue(LevelToMeterPosition(nLevel));
}
