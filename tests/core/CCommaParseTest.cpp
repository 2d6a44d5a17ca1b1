/*
 * Checks a parser that hands out the comma-separated fields of a caller's text one call at a time.
 * CountFields gives the number of commas, not of fields, and reading past the last field yields
 * empty strings.
 */
#include "core/CCommaParse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(CCommaParseTest, SplitsEveryCommaInPlace)
{
    const struct
    {
        const char* text;
        int commas;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,,c", 3, {"a", "b", "", "c", "", ""}},
        {"single", 0, {"single", ""}},
        {"trailing,", 1, {"trailing", "", ""}},
        {",lead", 1, {"", "lead", ""}},
        {"", 0, {"", ""}},
    };
    for (const auto& c : cases)
    {
        // The parser takes a writable buffer, so each literal is copied first.
        std::string text = c.text;
        CCommaParse parse(text.data());
        EXPECT_EQ(parse.CountFields(), c.commas) << c.text;
        for (const std::string& expected : c.fields)
            EXPECT_EQ(parse.NextField(), expected) << c.text;
    }
}

TEST(CCommaParseTest, AttachStartsOverAndNullTextGivesEmptyFields)
{
    CCommaParse parse;
    EXPECT_EQ(parse.CountFields(), 0);
    EXPECT_STREQ(parse.NextField(), "");
    std::string text = "x,y";
    parse.Attach(text.data());
    EXPECT_STREQ(parse.NextField(), "x");
    std::string other = "p,q";
    // "y" of the first text is still unread here; attaching drops it.
    parse.Attach(other.data());
    EXPECT_STREQ(parse.NextField(), "p");
    EXPECT_STREQ(parse.NextField(), "q");
}

} // namespace
