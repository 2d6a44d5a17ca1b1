#include "ui/controls/CutCellText.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QList>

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
