/*
 * Feeds single lines of FTP directory listings to the parser and compares the entry it fills in:
 * name, size, time and whether to try entering or fetching it. The lines cover the DOS, Unix,
 * NetWare, VMS and EPLF styles. The clock is handed to the parser as a callable, which fixes the
 * result for lines that give no year. A parser is made for each line, so no case depends on an
 * earlier one.
 */
#include "core/files/FtpListParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace
{
// 2024-06-15 12:00 UTC: the parser's idea of now in every test.
constexpr int64_t kNow = 1718452800;

// Formats in UTC, so the expected texts hold whatever time zone the machine is set to.
std::string Utc(int64_t t)
{
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm parts{};
    gmtime_r(&value, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}
} // namespace

TEST(FtpListParser, ReadsEveryListingFormat)
{
    const struct
    {
        const char* line;
        const char* name;
        int tryCwd, tryRetr;
        int32_t size;
        // In these cases 1 goes with a time given in seconds, 2 with a date and time of day, and 3
        // with a date alone, which then reads as midnight.
        int timeType;
        // Lines without a year are placed near kNow: Jun 20 is five days ahead and stays in 2024,
        // while Jul 20 is five weeks ahead and is taken as 2023. Two-digit years split by century,
        // 03 being 2003 and 99 being 1999.
        const char* time;
    } cases[] = {
        {"01-02-03  12:30PM  123 a.txt", "a.txt", 0, 1, 123, 2, "2003-01-02 12:30"},
        {"01-02-99  12:30AM       <DIR>          pub", "pub", 1, 0, 0, 2, "1999-01-02 00:30"},
        {"-rw-r--r--   1 root     other        531 Jan 29 03:26 README", "README", 0, 1, 531, 2, "2024-01-29 03:26"},
        {"-rw-r--r--   1 root     other        531 Jun 20 03:26 soon", "soon", 0, 1, 531, 2, "2024-06-20 03:26"},
        {"-rw-r--r--   1 root     other        531 Jul 20 03:26 lastyear", "lastyear", 0, 1, 531, 2, "2023-07-20 03:26"},
        {"drwxr-xr-x   2 root     other        512 Apr  8  1994 etc", "etc", 1, 0, 512, 3, "1994-04-08 00:00"},
        {"lrwxrwxrwx   1 root     other          7 Jan 25  2000 bin -> usr/bin", "bin", 1, 1, 7, 3, "2000-01-25 00:00"},
        {"-rw-r--r--   1 owner    group 42 Mar  1  2001 with blanks.txt", "with blanks.txt", 0, 1, 42, 3, "2001-03-01 00:00"},
        {"d [R----F--] supervisor            512       Jan 16 18:53    login", "login", 1, 0, 512, 2, "2024-01-16 18:53"},
        {"CORE.DIR;1          1  8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)", "CORE", 1, 0, 0, 2, "1996-09-08 16:09"},
        {"CII-MANUAL.TEX;1  213/216  29-JAN-1996 03:33:12  [ANONYMOU,ANONYMOUS]   (RWED,RWED,,)", "CII-MANUAL.TEX", 0, 1,
         0, 2, "1996-01-29 03:33"},
        {"+i8388621.29609,m824255902,/,\tdev", "dev", 1, 0, 0, 1, "1996-02-13 23:58"},
        {"+i8388621.44468,m839956783,r,s10376,\tRFCEPLF", "RFCEPLF", 0, 1, 10376, 1, "1996-08-13 17:19"},
    };
    for (const auto& c : cases)
    {
        CFtpListParser parser([] { return kNow; });
        FtpListEntry entry;
        ASSERT_EQ(parser.FtpParseListLine(entry, c.line, static_cast<int>(std::strlen(c.line))), 1) << c.line;
        EXPECT_EQ(entry.name, c.name) << c.line;
        EXPECT_EQ(entry.flagTryCwd, c.tryCwd) << c.line;
        // Both flags can be set: a symbolic link may lead to a folder or a file, so the caller has
        // to try. Its name ends before " -> ".
        EXPECT_EQ(entry.flagTryRetr, c.tryRetr) << c.line;
        // The VMS lines give a size in blocks, not bytes, and the entry keeps 0.
        EXPECT_EQ(entry.size, c.size) << c.line;
        EXPECT_EQ(entry.timeType, c.timeType) << c.line;
        EXPECT_EQ(Utc(entry.time), c.time) << c.line;
    }
}

TEST(FtpListParser, RefusesLinesThatAreNoEntries)
{
    // Several are near misses: the EPLF line lacks the tab before its name, the Unix line stops
    // after the month, and "12-01-03" is a date with nothing behind it.
    const char* lines[] = {
        "total 12", "Total of 11 Files, 10966 blocks.", "DISK$ANONFTP:[ANONYMOUS]", "", "x",
        "+i8388621.29609,m824255902,/,dev", "-rw-r--r--   1 root other 531 Jan", "12-01-03",
    };
    for (const char* line : lines)
    {
        CFtpListParser parser([] { return kNow; });
        FtpListEntry entry;
        // A refused line must also clear the entry, so a caller reusing one does not see the
        // previous name.
        entry.name = "stale";
        EXPECT_EQ(parser.FtpParseListLine(entry, line, static_cast<int>(std::strlen(line))), 0) << line;
        EXPECT_TRUE(entry.name.empty()) << line;
    }
}
