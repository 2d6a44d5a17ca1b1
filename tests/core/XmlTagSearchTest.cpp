/*
 * Checks a plain text search for XML tags, which is no real parser: it reports the inner text, its
 * offsets and the whole element, and tells whether an empty tag occurs. The tables fix its looser
 * habits as well, such as retrying a tag in the other case and accepting a longer tag name that
 * begins with the wanted one.
 */
#include "core/XmlTagSearch.h"

#include <gtest/gtest.h>

namespace
{

TEST(XmlTagSearchTest, FindsInnerTextPositionsAndElement)
{
    const struct
    {
        const char* text;
        const char* tag;
        const char* attributes;
        int start;
        bool found;
        const char* inner;
        // Offsets count from the start of the whole text, even when the search starts later, and
        // the end is exclusive. In the first row "<a><b>" takes 0 to 5, so "x" runs from 6 to 7.
        // In the last row the first '>' belongs to the closing tag, so the start (6) lies past the
        // end (2) and the inner text is empty.
        int innerStart;
        int innerEnd;
        const char* element;
    } cases[] = {
        {"<a><b>x</b></a>", "b", "", 0, true, "x", 6, 7, "<b>x</b>"},
        {"<B>y</B>", "b", "", 0, true, "y", 3, 4, "<B>y</B>"},             // upper-case retry
        {"<b>y</b>", "B", "", 0, true, "y", 3, 4, "<b>y</b>"},             // lower-case retry
        {"<b id=1>z</b>", "b", "", 0, true, "z", 8, 9, "<b id=1>z</b>"},   // attributes not required
        {"<b id=1>z</b>", "b", "id=2", 0, false, "", 0, 0, ""},
        {"<b id=2>z</b>", "b", "id=2", 0, true, "z", 8, 9, "<b id=2>z</b>"},
        {"<bc>1</bc><b>2</b>", "b", "", 0, true, "1</bc><b>2", 4, 14, "<bc>1</bc><b>2</b>"},
        {"<b>open only", "b", "", 0, false, "", 0, 0, ""},
        {"<b>1</b><b>2</b>", "b", "", 1, true, "2", 11, 12, "<b>2</b>"},  // search from a start
        {"<b>1</b>", "b", "", 99, false, "", 0, 0, ""},
        {"<b</b>", "b", "", 0, true, "", 6, 2, "<b</b>"},                   // no '>' before the closing
    };
    for (const auto& c : cases)
    {
        // Stale values show that a failed search also resets its outputs, to empty text and zero
        // offsets.
        std::string inner = "stale", element = "stale";
        int innerStart = -1, innerEnd = -1;
        EXPECT_EQ(XmlTagFind(c.text, c.tag, c.attributes, c.start, &inner, &innerStart, &innerEnd, &element),
                  c.found)
            << c.text;
        EXPECT_EQ(inner, c.inner) << c.text;
        EXPECT_EQ(innerStart, c.innerStart) << c.text;
        EXPECT_EQ(innerEnd, c.innerEnd) << c.text;
        EXPECT_EQ(element, c.element) << c.text;
    }
}

TEST(XmlTagSearchTest, ShortFormsAndNullOutputs)
{
    std::string inner;
    int innerStart = 0, innerEnd = 0;
    EXPECT_TRUE(XmlTagFind("<mos><roID>R1</roID></mos>", "roID", &inner, &innerStart, &innerEnd));
    EXPECT_EQ(inner, "R1");
    EXPECT_EQ(innerStart, 11);
    std::string element;
    // Offset 3 lies just past the first opening tag, so the second element is found.
    EXPECT_TRUE(XmlTagFind("<x>1</x><x>2</x>", "x", 3, &inner, nullptr, nullptr, &element));
    EXPECT_EQ(element, "<x>2</x>");
    EXPECT_TRUE(XmlTagFind("<x>1</x>", "x", "", 0, nullptr, nullptr, nullptr, nullptr));
}

TEST(XmlTagSearchTest, EmptyTagNeedsTheExactForm)
{
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {{"<done/>", true}, {"<done />", false}, {"<DONE/>", false}, {"<a><done/></a>", true}};
    for (const auto& c : cases)
    {
        // Starts as the opposite of the expected answer, so a call that leaves it untouched fails.
        bool flag = !c.expected;
        EXPECT_EQ(XmlHasEmptyTag(c.text, "done", &flag), c.expected) << c.text;
        EXPECT_EQ(flag, c.expected) << c.text;
    }
    EXPECT_TRUE(XmlHasEmptyTag("<done/>", "done", nullptr));
}

} // namespace
