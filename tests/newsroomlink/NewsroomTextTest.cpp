/*
 * Checks the text-cutting functions of NewsroomText on literal inputs: values between two markers,
 * attribute-free XML elements, and objects and members of JSON text. The two larger sets run as
 * tables, one row per case, with the row's name put in the failure trace. Outputs start with
 * values such as "old" or -1 that no row expects, so an output the function leaves untouched fails
 * the comparison. The JSON tests follow the order of use: NextJsonObject yields an object's
 * members without the outer braces, and GetJsonValue takes text of that form.
 */
#include "newsroomlink/NewsroomText.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct BetweenCase
{
    const char* name;
    std::string text;
    size_t startPos;
    std::string startMarker;
    std::string endMarker;
    bool bEscape;
    bool bExpected;
    std::string value;
    // Position in the original text just after the end marker, or startPos again when nothing is
    // found.
    size_t nextPos;
};

TEST(NewsroomText, ExtractBetweenCases)
{
    // Positions count the raw text, not the escaped value: "[x\r\ny\nz\r]" has 9 characters, so
    // the next position is 9 although the value grows. CR followed by LF becomes one <CRLF>, not
    // two marks.
    const std::vector<BetweenCase> cases = {
        {"first of two", "<a>1</a><a>2</a>", 0, "<a>", "</a>", false, true, "1", 8},
        {"second from the next position", "<a>1</a><a>2</a>", 8, "<a>", "</a>", false, true, "2", 16},
        {"none after the last", "<a>1</a><a>2</a>", 16, "<a>", "</a>", false, false, "", 16},
        {"line breaks escaped", "[x\r\ny\nz\r]", 0, "[", "]", true, true, "x<CRLF>y<LF>z<CR>", 9},
        {"line breaks kept", "[x\r\ny]", 0, "[", "]", false, true, "x\r\ny", 6},
        {"start without end", "ab<a>1<a>", 1, "<a>", "</a>", false, false, "", 1},
        {"no start marker", "abc", 2, "<a>", "</a>", false, false, "", 2},
        {"start past the end", "<a>1</a>", 99, "<a>", "</a>", false, false, "", 99},
        {"empty value", "<a></a>", 0, "<a>", "</a>", false, true, "", 7},
        {"case-sensitive markers", "<A>1</A><a>2</a>", 0, "<a>", "</a>", false, true, "2", 16},
        {"entities undecoded", "<a>&amp;&#xD;</a>", 0, "<a>", "</a>", false, true, "&amp;&#xD;", 17},
    };
    for (const BetweenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string value = "old";
        std::string wrapped;
        size_t next = 12345;
        EXPECT_EQ(ExtractBetween(c.text, c.startPos, c.startMarker, c.endMarker, &value, &wrapped, c.bEscape, &next),
                  c.bExpected);
        EXPECT_EQ(value, c.value);
        // This holds for the failing rows too: there the value is empty and wrapped is just the
        // two markers side by side.
        EXPECT_EQ(wrapped, c.startMarker + c.value + c.endMarker);
        EXPECT_EQ(next, c.nextPos);
    }
}

TEST(NewsroomText, ExtractXmlElementWalksRepeatedElementsAndTakesNoAttributes)
{
    const std::string text = "<a>1</a><a>2</a><b x=\"1\">3</b>";
    std::vector<std::string> values;
    size_t pos = 0;
    std::string value;
    // Passing pos as both start and output lets each search begin where the last ended: 0, then 8,
    // then 16, where no further "<a>" follows.
    while (ExtractXmlElement(text, pos, "a", &value, nullptr, false, &pos))
        values.push_back(value);
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2"}));
    // The element is present but opens as <b x="1">, which does not match a plain <b>.
    EXPECT_FALSE(ExtractXmlElement(text, 0, "b", &value, nullptr, false, nullptr));
    std::string wrapped;
    // Outputs that are not wanted may be null, and escaping applies to the wrapped text as well.
    EXPECT_TRUE(ExtractXmlElement("<d>x\r\ny</d>", 0, "d", nullptr, &wrapped, true, nullptr));
    EXPECT_EQ(wrapped, "<d>x<CRLF>y</d>");
}

TEST(NewsroomText, NextJsonObjectYieldsTopLevelObjectsOneAfterAnother)
{
    // The braces inside the strings "}" and "x\"{" must not count as nesting, and the escaped
    // quote must not end its string.
    const std::string text = R"([{"a":"}","b":"x\"{"}, {"n":{"m":1},"k":2}])";
    size_t pos = 0;
    std::string object;
    ASSERT_TRUE(NextJsonObject(text, pos, object));
    EXPECT_EQ(object, R"("a":"}","b":"x\"{")");
    ASSERT_TRUE(NextJsonObject(text, pos, object));
    EXPECT_EQ(object, R"("n":{"m":1},"k":2)");
    const size_t endPos = pos;
    // With no object left the call must change neither pos nor object, so both still hold the
    // second object's result.
    EXPECT_FALSE(NextJsonObject(text, pos, object));
    EXPECT_EQ(pos, endPos);
    EXPECT_EQ(object, R"("n":{"m":1},"k":2)");
}

TEST(NewsroomText, NextJsonObjectOnMalformedTextLeavesItsOutputsAlone)
{
    // Covers empty text, an open array, an open object, a closing brace swallowed by an open
    // string, a brace that is only string content, and closing brackets alone.
    const std::vector<std::string> texts = {"", "[", "[{\"a\":1", "[{\"a\":\"}", "[\"{\"]", "]]"};
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        size_t pos = 0;
        std::string object = "kept";
        EXPECT_FALSE(NextJsonObject(text, pos, object));
        EXPECT_EQ(pos, 0u);
        EXPECT_EQ(object, "kept");
    }
    // A stray closing brace before an object does not hide the object.
    size_t pos = 0;
    std::string object;
    ASSERT_TRUE(NextJsonObject("}{\"a\":1}", pos, object));
    EXPECT_EQ(object, "\"a\":1");
}

struct ValueCase
{
    const char* name;
    std::string members;
    std::string member;
    bool bExpected;
    std::string text;
    // The leading integer of text, 0 where there is none or the member is not found.
    int number;
};

TEST(NewsroomText, GetJsonValueCases)
{
    const std::string row = R"("Type":"Video","title":"low","RowID":17)";
    // Blanks before a value are skipped but those after an unquoted one stay, as in "-42 ". A
    // number too large for int stops at 2147483647, while its text keeps all the digits.
    const std::vector<ValueCase> cases = {
        {"string without quotes", row, "Type", true, "Video", 0},
        {"number as last member", row, "RowID", true, "17", 17},
        {"names match exactly", row, "Title", false, "", 0},
        {"absent", row, "Missing", false, "", 0},
        {"object with its braces", R"("o":{"x":"}","y":{}},"n":5)", "o", true, R"({"x":"}","y":{}})", 0},
        {"member after an object", R"("o":{"x":"}","y":{}},"n":5)", "n", true, "5", 5},
        {"name inside a value is no name", R"("a":"Type","b":1)", "Type", false, "", 0},
        {"escapes kept", R"("s":"a\"b\\")", "s", true, R"(a\"b\\)", 0},
        {"blanks after the colon", "\"n\" : \t-42 ,\"m\":1", "n", true, "-42 ", -42},
        {"leading digits", R"("n":"12abc")", "n", true, "12abc", 12},
        {"no number", R"("n":"abc")", "n", true, "abc", 0},
        {"number beyond int", R"("n":99999999999)", "n", true, "99999999999", 2147483647},
        {"unterminated string", R"("s":"abc)", "s", false, "", 0},
        {"unterminated object", R"("o":{"x":1)", "o", false, "", 0},
        {"unterminated name", R"("s)", "s", false, "", 0},
        {"empty members", "", "s", false, "", 0},
        {"first of two equal names", R"("a":1,"a":2)", "a", true, "1", 1},
    };
    for (const ValueCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = "old";
        // Rows without a result expect 0 here and empty text, so a failed lookup has to reset both
        // outputs.
        int number = -1;
        EXPECT_EQ(GetJsonValue(c.members, c.member, &text, &number), c.bExpected);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(number, c.number);
    }
}

}  // namespace
