/*
 * Pins the order and content of the view that Sort builds over the parsed records. Each test adds
 * records as index lines, calls Sort with a column, a direction and a filter, and compares the
 * names read through GetCount and GetAt. GetRecordAt reaches the records themselves, whose order
 * Sort leaves alone.
 */
#include "library/CWaveLogIdxData.h"

#include "audio/CAudioFileHeaderCache.h"

#include <fmt/printf.h>

#include <gtest/gtest.h>

namespace
{

class WaveLogSortTest : public ::testing::Test
{
protected:
    // A record of a name, a category and a length in seconds.
    void Add(const std::string& name, const std::string& category, int seconds = 0)
    {
        // Minutes and seconds are split out of the total, so 90 becomes "00:01:30.00". The
        // category sits at a fixed comma position, so the number of commas matters.
        std::string line = "1," + name + ",03/05/2019 14:07:09,,," + fmt::sprintf("00:%02d:%02d.00", seconds / 60, seconds % 60) +
                           ",,,,  1 KB,," + category + ",,,,,,,,,8000,    ,,,,03/05/2019 14:07:09";
        m_index.ParseLine(line.data());
    }
    std::vector<std::string> View() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_index.GetCount(); ++i)
            names.push_back(m_index.GetAt(i)->strFileName);
        return names;
    }

    // Declared before m_index because its constructor takes both, and members are initialized in
    // declaration order.
    std::atomic<int32_t> m_stop{0};
    CAudioFileHeaderCache m_cache;
    CWaveLogIdxData m_index{"/tmp/", m_stop, m_cache};
};

TEST_F(WaveLogSortTest, EqualValuesListTheirNamesLastToFirstWhenAscending)
{
    Add("b.wav", "Rock", 30);
    Add("a.wav", "Rock", 10);
    Add("c.wav", "Jazz", 20);
    Add("d.wav", "rock", 40);
    using V = std::vector<std::string>;
    // Ascending by category puts Jazz (c) first, then the Rock group as d, b, a; "rock" counts as
    // equal to "Rock". Descending is the exact reverse, so names inside a group then run a, b, d.
    const struct
    {
        int column;
        bool bAscending;
        V expected;
    } cases[] = {
        {CWaveLogIdxData::kSortCategory, true, V{"c.wav", "d.wav", "b.wav", "a.wav"}},
        {CWaveLogIdxData::kSortCategory, false, V{"a.wav", "b.wav", "d.wav", "c.wav"}},
        {CWaveLogIdxData::kSortLength, true, V{"a.wav", "c.wav", "b.wav", "d.wav"}},
        {CWaveLogIdxData::kSortFilename, false, V{"d.wav", "c.wav", "b.wav", "a.wav"}},
        {99, true, V{"d.wav", "c.wav", "b.wav", "a.wav"}}, // no such column: names only
    };
    for (const auto& c : cases)
    {
        m_index.Sort(c.column, c.bAscending, "");
        EXPECT_EQ(View(), c.expected) << c.column << (c.bAscending ? " up" : " down");
    }
}

TEST_F(WaveLogSortTest, TheFilterMatchesTheWholeLine)
{
    Add("b.wav", "Rock");
    Add("a.wav", "Jazz");
    m_index.Sort(CWaveLogIdxData::kSortFilename, true, "1,");
    EXPECT_EQ(View(), (std::vector<std::string>{"a.wav", "b.wav"})) << "every line starts with 1,";
    // The filter ignores case and need not match the sort column: here it finds the category while
    // sorting by name.
    m_index.Sort(CWaveLogIdxData::kSortFilename, true, "JAZZ");
    EXPECT_EQ(View(), std::vector<std::string>{"a.wav"});
    m_index.Sort(CWaveLogIdxData::kSortFilename, true, "03/05/2019");
    EXPECT_EQ(View().size(), 2u) << "dates count";
    m_index.Sort(CWaveLogIdxData::kSortFilename, true, "  1 kb");
    EXPECT_EQ(View().size(), 2u) << "sizes count";
    m_index.Sort(CWaveLogIdxData::kSortFilename, true, "nothing");
    EXPECT_TRUE(View().empty());
}

TEST_F(WaveLogSortTest, NamesOrderByTheirKeysThenWholeLowerCaseNames)
{
    Add("morning-show-part2.wav", "");
    Add("Morning-Show-Part1.wav", "");
    Add("zulu.wav", "");
    Add("\xc3\xa9t\xc3\xa9.wav", ""); // a first byte above 127
    Add("abcd\xc3\xa9.wav", "");       // and a fifth
    Add("abcde.wav", "");
    m_index.Sort(CWaveLogIdxData::kSortFilename, true, "");
    // The byte 0xC3 sorts before the ASCII letters, as it does when read as a signed char (-61).
    // "Morning" after "abcde" shows that case is folded, since a plain 'M' is below 'a'.
    EXPECT_EQ(View(), (std::vector<std::string>{"\xc3\xa9t\xc3\xa9.wav", "abcd\xc3\xa9.wav", "abcde.wav",
                                                "Morning-Show-Part1.wav", "morning-show-part2.wav", "zulu.wav"}));
}

TEST_F(WaveLogSortTest, TheViewIsRebuiltOnlyForNewArguments)
{
    Add("b.wav", "Rock");
    Add("a.wav", "Jazz");
    m_index.Sort(CWaveLogIdxData::kSortCategory, true, "");
    ASSERT_EQ(View(), (std::vector<std::string>{"a.wav", "b.wav"}));
    m_index.GetRecordAt(0)->strCategory = "Blues";
    m_index.Sort(CWaveLogIdxData::kSortCategory, true, "");
    EXPECT_EQ(View(), (std::vector<std::string>{"a.wav", "b.wav"})) << "same arguments: the view stays";
    // A different filter forces a rebuild, and going back to the empty one forces another, which
    // now sees Blues before Jazz.
    m_index.Sort(CWaveLogIdxData::kSortCategory, true, "a");
    m_index.Sort(CWaveLogIdxData::kSortCategory, true, "");
    EXPECT_EQ(View(), (std::vector<std::string>{"b.wav", "a.wav"}));
}

TEST_F(WaveLogSortTest, RecordsThatCompareEqualKeepTheOrderOfThePasses)
{
    // Names that differ only in letter case compare equal; the passes of ten put a later equal
    // record before an earlier one, and an equal record that finds the buffer full waits for
    // the next pass.
    for (int i = 0; i < 12; ++i)
        Add(i % 2 ? "SAME.wav" : "same.wav", "", i);
    Add("a.wav", "");
    m_index.Sort(CWaveLogIdxData::kSortFilename, true, "");
    std::vector<int32_t> lengths;
    for (int i = 0; i < m_index.GetCount(); ++i)
        lengths.push_back(m_index.GetAt(i)->nLength / 100);
    // The first pass fills its ten places with records 0 to 9, so 10 and 11 wait. Then a.wav sorts
    // ahead and pushes out record 0, leaving a.wav, 9 down to 1. The second pass takes 0, 10 and
    // 11 and lists them as 11, 10, 0.
    EXPECT_EQ(lengths, (std::vector<int32_t>{0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11, 10, 0}));
    // Both a.wav and the first "same.wav" have length 0, so the name is needed to tell them apart.
    EXPECT_EQ(m_index.GetAt(0)->strFileName, "a.wav");
}

} // namespace
