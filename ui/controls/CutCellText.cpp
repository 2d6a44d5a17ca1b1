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

QString LeftCharacters(const QString& strText, int nCount)
{
    if (nCount < 0)
        return strText;
    qsizetype nPos = 0;
    for (int nTaken = 0; nTaken < nCount && nPos < strText.size(); ++nTaken)
        nPos += strText[nPos].isHighSurrogate() && nPos + 1 < strText.size() && strText[nPos + 1].isLowSurrogate() ? 2 : 1;
    return strText.left(nPos);
}
