#include "ui/FaceNameFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

QFont FontOfLogFont(const LOGFONT& stored)
{
    QFont font(QString::fromUtf8(stored.lfFaceName, static_cast<int>(strnlen(stored.lfFaceName, LF_FACESIZE))));
    if (stored.lfHeight != 0)
        font.setPixelSize(std::abs(stored.lfHeight));
    if (stored.lfWeight != 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(stored.lfWeight), 1, 1000)));
    font.setItalic(stored.lfItalic != 0);
    font.setUnderline(stored.lfUnderline != 0);
    font.setStrikeOut(stored.lfStrikeOut != 0);
    return font;
}
