/*
 * Converts between Qt fonts and two other descriptions: a face name with point size and weight,
 * and the stored LOGFONT record. Sizes cross between points and pixels at 96 dots per inch when a
 * font is stored.
 */
#include "ui/FaceNameFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int kMaxFaceName = 31;
}

QFont FaceNameFont(const QFont& currentFont, const QString& strFaceName, int nPointSize, int nWeight)
{
    QFont font = currentFont;
    // Null, not empty, is the test for keeping the current face.
    if (!strFaceName.isNull())
        font.setFamily(strFaceName.left(kMaxFaceName));
    if (nPointSize > 0)
        font.setPointSize(nPointSize);
    // Unlike face and size, a weight of 0 or less does not keep the current font's: it gives
    // Normal. 1000 is Qt's highest weight.
    font.setWeight(nWeight > 0 ? static_cast<QFont::Weight>(std::min(nWeight, 1000)) : QFont::Normal);
    return font;
}

QFont FontOfLogFont(const LOGFONT& stored)
{
    // The length is bounded by the array, as a name that fills it may have no terminating zero.
    QFont font(QString::fromUtf8(stored.lfFaceName, static_cast<int>(strnlen(stored.lfFaceName, LF_FACESIZE))));
    // The sign is dropped: -16 and 16 both give 16 pixels.
    if (stored.lfHeight != 0)
        font.setPixelSize(std::abs(stored.lfHeight));
    if (stored.lfWeight != 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(stored.lfWeight), 1, 1000)));
    font.setItalic(stored.lfItalic != 0);
    font.setUnderline(stored.lfUnderline != 0);
    font.setStrikeOut(stored.lfStrikeOut != 0);
    return font;
}

void StoreQFont(const QFont& font, LOGFONT& stored)
{
    const std::string face = font.family().toStdString();
    // Clearing the whole array first also leaves the terminating zero after the copy, which stops
    // one byte short.
    std::memset(stored.lfFaceName, 0, sizeof stored.lfFaceName);
    std::memcpy(stored.lfFaceName, face.data(), std::min(face.size(), sizeof stored.lfFaceName - 1));
    // pixelSize() is -1 for a font sized in points, so the points are converted: 12 pt * 96 / 72 +
    // 0.5 = 16.5, cut to 16.
    const int nPixels = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
    stored.lfHeight = -nPixels;
    stored.lfWeight = font.weight();
    stored.lfItalic = font.italic() ? 1 : 0;
    stored.lfUnderline = font.underline() ? 1 : 0;
    stored.lfStrikeOut = font.strikeOut() ? 1 : 0;
}
