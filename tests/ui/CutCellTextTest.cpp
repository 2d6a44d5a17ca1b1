#include "ui/controls/CutCellText.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QList>

#include <random>
#include <vector>

TEST(CutCellTextTest, CutsToTheLongestPrefixThatLeavesRoomForTheEllipsis)
{
    // Ten pixels a character: "..." takes 30.
    const TextExtent extent = [](const QString& s) { return 10 * static_cast<int>(s.size()); };
    struct Case
    {
        const char* text;
        int nCellWidth;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 40, "abc"},             // 30 is below 36
        {"abcd", 44, "a..."},           // 40 is not below 40; one character always stays
        {"abcdefghij", 100, "abcdef..."},
        {"abcdefghij", 200, "abcdefghij"},
        {"x", 10, "x..."},
        {"", 40, ""},
        {"", 4, "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutCellText(c.text, c.nCellWidth, extent), QString(c.expected)) << c.text << " in " << c.nCellWidth;
}

// However far the text's average width leads from the answer, the cut is the longest prefix that
// fits: wide letters before narrow ones and after them.
TEST(CutCellTextTest, FindsTheLongestPrefixWhateverTheLettersWidths)
{
    // "W" is 20 pixels, "i" 2, "." 3 ("..." is 9), any other character 10.
    const TextExtent extent = [](const QString& s) {
        int n = 0;
        for (const QChar c : s)
            n += c == 'W' ? 20 : c == 'i' ? 2 : c == '.' ? 3 : 10;
        return n;
    };
    const struct
    {
        const char* text;
        int nCellWidth;
        const char* expected;
    } cases[] = {
        {"WWWWiiiiiiiiiiii", 60, "WW..."},          // 104 wide: room for 47 before "..."
        {"iiiiiiiiiiiiWWWW", 60, "iiiiiiiiiiiiW..."}, // 44 fits, 64 does not
        {"WWWWiiiiiiiiiiii", 106, "WWWWiiiiii..."},   // 92 fits, 94 does not
        {"iWiWiWiWiWiWiW", 50, "iWi..."},
        {"WWWWWWWWWW", 20, "W..."},                  // nothing fits: one character stays
        {"abcdefghjklmnopq", 120, "abcdefghjk..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutCellText(c.text, c.nCellWidth, extent), QString(c.expected)) << c.text << " in " << c.nCellWidth;
}

TEST(CutCellTextTest, NeverSplitsACharacterOutsideTheBasicPlane)
{
    const TextExtent extent = [](const QString& s) { return 10 * static_cast<int>(s.toUcs4().size()); };
    const QString text = QString("ab") + QString::fromUcs4(U"\U0001F3B5\U0001F3B5\U0001F3B5\U0001F3B5");
    EXPECT_EQ(CutCellText(text, 64, extent), QString("ab") + QString::fromUcs4(U"\U0001F3B5") + "...");
}

TEST(CutCellTextTest, WithRealFontMetricsThePrefixIsTheLongestThatFits)
{
    const QFontMetrics metrics{QFont()};
    const TextExtent extent = [&](const QString& s) { return metrics.horizontalAdvance(s); };
    const QString text = "Morning drive jingle with the long station name";
    const int nCell = extent(text) / 2;
    const QString cut = CutCellText(text, nCell, extent);
    ASSERT_TRUE(cut.endsWith("..."));
    const QString prefix = cut.chopped(3);
    ASSERT_TRUE(text.startsWith(prefix));
    EXPECT_LE(extent(prefix) + extent("..."), nCell - 4);
    EXPECT_GT(extent(text.left(prefix.size() + 1)) + extent("..."), nCell - 4);
}

namespace
{
// The cut as made by dropping the last character, one at a time, and measuring again.
QString CutOneCharacterAtATime(const QString& strText, int nCellWidth, const TextExtent& extent)
{
    const int nAvailable = nCellWidth - 4;
    if (extent(strText) < nAvailable)
        return strText;
    const int nEllipsis = extent("...");
    QString str = strText;
    while (nAvailable < extent(str) + nEllipsis && str.toUcs4().size() >= 2)
    {
        str.chop(1);
        if (!str.isEmpty() && str.back().isHighSurrogate())
            str.chop(1);
    }
    return str + "...";
}
} // namespace

// Real fonts measure a prefix by its shaping, kerning and ligatures: whatever the script, the cut
// is the one a scan dropping a character at a time makes, in every cell width down to none. In
// Arabic a letter's final form may be wider than the joined one, so a longer prefix can fit where
// a shorter one does not.
TEST(CutCellTextTest, CutsAsDroppingOneCharacterAtATimeInRealFonts)
{
    const std::vector<QString> pieces[] = {
        {"A", "V", "W", "T", "o", "y", "f", "i", "l", "fi", "ff", " ", ".", "1", "_", "-"},
        {QString::fromUtf8("\u0628"), QString::fromUtf8("\u064A"), QString::fromUtf8("\u0644"),
         QString::fromUtf8("\u0627"), QString::fromUtf8("\u0645"), QString::fromUtf8("\u0647"),
         QString::fromUtf8("\u0640"), " "},
        {QString::fromUtf8("\u05E9"), QString::fromUtf8("\u05DC"), QString::fromUtf8("\u0915"),
         QString::fromUtf8("\u093F"), QString::fromUtf8("\u094D"), QString::fromUtf8("\u0937"),
         QString::fromUtf8("\u0E01"), QString::fromUtf8("\u0E34"), QString::fromUtf8("\u6F22"),
         QString::fromUtf8("\u0301"), QString::fromUtf8("\u00E9"), QString::fromUcs4(U"\U0001F3B5"), "e", " "},
        {"a", "W", "i", QString::fromUtf8("\u0628"), QString::fromUtf8("\u064A"), QString::fromUtf8("\u200D"),
         QString::fromUtf8("\u0301"), QString::fromUcs4(U"\U0001F3B5"), QString::fromUtf8("\u05E9"), " "},
    };
    std::vector<QFont> fonts;
    for (const char* family : {"", "DejaVu Serif", "Lato", "DejaVu Sans Mono"})
        for (const int nPixels : {11, 16})
        {
            QFont font;
            if (*family)
                font.setFamily(family);
            font.setPixelSize(nPixels);
            font.setBold(nPixels == 16);
            font.setItalic(family == std::string("Lato"));
            fonts.push_back(font);
        }
    std::mt19937 random(7);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (const QFont& font : fonts)
    {
        const QFontMetrics metrics(font);
        const TextExtent extent = [&](const QString& s) { return metrics.horizontalAdvance(s); };
        for (int nText = 0; nText < 120; ++nText)
        {
            const std::vector<QString>& alphabet = pieces[below(std::size(pieces))];
            QString text;
            for (size_t n = below(30); n > 0; --n)
                text += alphabet[below(alphabet.size())];
            const int nExtent = extent(text);
            for (const int nWidth : {-3, 0, 1, 4, 5, 8, 12, nExtent / 3, nExtent / 2, nExtent - 5, nExtent + 3,
                                     nExtent + 4, nExtent + 5})
            {
                EXPECT_EQ(CutCellText(text, nWidth, extent), CutOneCharacterAtATime(text, nWidth, extent))
                    << text.toStdString() << " in " << nWidth << " in " << font.family().toStdString() << " "
                    << font.pixelSize();
            }
        }
    }
}

TEST(CutCellTextTest, LeftCharactersCountsACharacterOutsideTheBasicPlaneAsOne)
{
    const QString note = QString::fromUcs4(U"\U0001F3B5");
    const struct
    {
        QString text;
        int nCount;
        QString expected;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 5, "abc"},
        {"abc", -1, "abc"},
        {"abc", 0, ""},
        {"a" + note + note, 2, "a" + note},
        {note + note + note, 2, note + note},
        {note + "b", 1, note},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeftCharacters(c.text, c.nCount), c.expected) << c.text.toStdString() << " " << c.nCount;
}
