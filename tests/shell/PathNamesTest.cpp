/*
 * Runs tables of strings through the two path checks, one for whether a path is complete in itself
 * and one for whether a name may become part of a path.
 */
#include "shell/services/FullPath.h"
#include "shell/services/SafeNames.h"

#include <gtest/gtest.h>

namespace
{

TEST(PathNamesTest, FullPaths)
{
    const struct
    {
        const char* path;
        // A colon anywhere is enough, so "logs/a:b" counts as full.
        bool bFull;
    } cases[] = {
        {"Off", false},          {"Logs\\a.log", false},   {"", false},
        {"C:\\Logs\\a.log", true}, {"\\\\server\\share", true}, {"/var/log", true},
        {"ftp://host/x", true},  {"logs/a:b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFullPath(c.path), c.bFull) << c.path;
}

TEST(PathNamesTest, NamesThatCanStandInAPath)
{
    const struct
    {
        // A std::string with an explicit length keeps the zero byte of "a\0b"; a const char* would
        // end after "a".
        std::string name;
        bool bSafe;
    } cases[] = {
        {"BOB", true},      {"ann.m", true},     {"J SMITH", true},  {"", false},
        {"..", false},      {"a..b", false},     {"a/b", false},     {"a\\b", false},
        {"a\nb", false},    {"a\x7f", false},    {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafePathName(c.name), c.bSafe) << c.name;
}

} // namespace
