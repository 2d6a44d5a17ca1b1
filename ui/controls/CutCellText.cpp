#include "ui/controls/CutCellText.h"

#include <QList>

namespace
{
const QString kEllipsis = QStringLiteral("...");

// Drops the last character, never half of a surrogate pair.
void DropLastCharacter(QString& str)
{
    str.chop(1);
    if (!str.isEmpty() && str.back().isHighSurrogate())
        str.chop(1);
}

int CharacterCount(const QString& str)
{
    return static_cast<int>(str.toUcs4().size());
}
} // namespace

QString CutCellText(const QString& strText, int nCellWidth, const TextExtent& extent)
{
    const int nAvailable = nCellWidth - 4;
    if (extent(strText) < nAvailable)
        return strText;
    const int nEllipsis = extent(kEllipsis);
    QString str = strText;
    while (nAvailable < extent(str) + nEllipsis && CharacterCount(str) >= 2)
        DropLastCharacter(str);
    return str + kEllipsis;
}
