#include "ui/FaceNameFont.h"

#include <algorithm>

namespace
{
constexpr int kMaxFaceName = 31;
}

QFont FaceNameFont(const QFont& currentFont, const QString& strFaceName, int nPointSize, int nWeight)
{
    QFont font = currentFont;
    if (!strFaceName.isNull())
        font.setFamily(strFaceName.left(kMaxFaceName));
    if (nPointSize > 0)
        font.setPointSize(nPointSize);
    font.setWeight(nWeight > 0 ? static_cast<QFont::Weight>(std::min(nWeight, 1000)) : QFont::Normal);
    return font;
}
