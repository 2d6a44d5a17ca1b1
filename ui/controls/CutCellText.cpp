#include "ui/controls/CutCellText.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace
{
const QString kEllipsis = QStringLiteral("...");

// Whether the character at the position is the first half of a surrogate pair.
bool StartsPair(const QString& str, qsizetype nPos)
{
    return str[nPos].isHighSurrogate() && nPos + 1 < str.size() && str[nPos + 1].isLowSurrogate();
}

// Where each character of the text ends, a character outside the basic plane counted as one; and
// whether any of them joins its neighbours (Arabic and the other joining scripts, a joiner).
std::vector<qsizetype> CharacterEnds(const QString& str, bool& bJoins)
{
    std::vector<qsizetype> ends;
    ends.reserve(static_cast<size_t>(str.size()));
    bJoins = false;
    for (qsizetype nPos = 0; nPos < str.size();)
    {
        const bool bPair = StartsPair(str, nPos);
        const char32_t ucs = bPair ? QChar::surrogateToUcs4(str[nPos], str[nPos + 1]) : str[nPos].unicode();
        const QChar::JoiningType joining = QChar::joiningType(ucs);
        bJoins = bJoins || (joining != QChar::Joining_None && joining != QChar::Joining_Transparent);
        nPos += bPair ? 2 : 1;
        ends.push_back(nPos);
    }
    return ends;
}
} // namespace

QString CutCellText(const QString& strText, int nCellWidth, const TextExtent& extent)
{
    const int nAvailable = nCellWidth - 4;
    const int nExtent = extent(strText);
    if (nExtent < nAvailable)
        return strText;
    bool bJoins = false;
    const std::vector<qsizetype> ends = CharacterEnds(strText, bJoins);
    if (ends.empty())
        return kEllipsis;
    const int nEllipsis = extent(kEllipsis);
    const size_t nCount = ends.size();
    auto fits = [&](size_t nChars) { return extent(strText.left(ends[nChars - 1])) + nEllipsis <= nAvailable; };
    size_t nChars = nCount;
    if (bJoins)
    {
        // A joined letter's form is often narrower than the final form a prefix ends it with, so a
        // longer prefix may fit where a shorter one does not: every prefix is tried from the longest.
        while (nChars > 1 && !fits(nChars))
            --nChars;
        return strText.left(ends[nChars - 1]) + kEllipsis;
    }
    // Elsewhere a longer prefix is no narrower than a shorter one, so the search starts at the share
    // of the text the room allows and steps to the longest prefix that fits: a measure or two per
    // cell instead of one for every character dropped.
    const double share = static_cast<double>(std::max(0, nAvailable - nEllipsis)) / std::max(1, nExtent);
    nChars = std::clamp<size_t>(static_cast<size_t>(share * static_cast<double>(nCount)), 1, nCount);
    if (fits(nChars))
    {
        while (nChars < nCount && fits(nChars + 1))
            ++nChars;
    }
    else
    {
        do
            --nChars;
        while (nChars > 1 && !fits(nChars));
        nChars = std::max<size_t>(nChars, 1);
    }
    return strText.left(ends[nChars - 1]) + kEllipsis;
}

QString LeftCharacters(const QString& strText, int nCount)
{
    if (nCount < 0)
        return strText;
    qsizetype nPos = 0;
    for (int nTaken = 0; nTaken < nCount && nPos < strText.size(); ++nTaken)
        nPos += StartsPair(strText, nPos) ? 2 : 1;
    return strText.left(nPos);
}
