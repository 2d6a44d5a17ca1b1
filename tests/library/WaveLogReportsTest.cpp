/*
 * Checks the texts that the wave log reports produce: log times, the CSV export, rows in three
 * layouts and a timing summary. For the export, index lines are written to a test folder and the
 * output is read back, so the expected strings pin the exact format. The timing test drives the
 * profiler from a variable instead of a real clock.
 */
#include "core/CTimers.h"
#include "library/WaveLogReports.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
// An index line whose Length is field 5 and Outro Length field 17.
std::string IndexLine(const std::string& length, const std::string& outro)
{
    // Fields count from 0, so the length lands in field 5; the loop fills the line up to field 25.
    std::string line = "1,cut.wav,01/02/2024 10:00:00,Desc,Out," + length;
    for (int field = 6; field <= 25; ++field)
        line += "," + (field == 17 ? outro : std::string());
    return line;
}
} // namespace

TEST(WaveLogReportsTest, LogTimeIsTheLengthLessTheOutro)
{
    struct CASE
    {
        const char* length;
        const char* outro;
        const char* logTime;
    };
    // 3600.10 less 0.125 seconds is 3599.975, shown as 59:59.97. The five-character length 00:03
    // gives zero.
    const CASE cases[] = {
        {"00:03:00.00", "2.5", "00:02:57.50"},
        {"00:03:00", "", "00:03:00.00"}, // eight characters: whole seconds
        {"01:00:00.10", "0.125", "00:59:59.97"}, // hundredths cut, not rounded,
        {"00:03", "", "00:00:00.00"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(WaveLogReports::LogTime(c.length, c.outro), c.logTime) << c.length << " " << c.outro;
}

TEST(WaveLogReportsTest, CsvExportWritesTheHeaderAndEachLineWithItsLogTime)
{
    TestFolder folder;
    const std::string index = folder.Path("$Wavelog125.idx");
    const std::string first = IndexLine("00:03:00.00", "2.5");
    const std::string second = IndexLine("00:01:00", "");
    // Neither the CR nor the blank line may reach the output, which has one LF-ended row for each
    // record.
    TestFolder::Write(index, first + "\r\n\n" + second + "\n");
    std::string error;
    ASSERT_TRUE(WaveLogReports::ExportCsv(index, folder.Path("out.csv"), error));
    EXPECT_EQ(TestFolder::Read(folder.Path("out.csv")),
              std::string(WaveLogReports::kCsvHeader) + first + ",00:02:57.50\n" + second + ",00:01:00.00\n");

    EXPECT_FALSE(WaveLogReports::ExportCsv(folder.Path("none.idx"), folder.Path("x.csv"), error));
    // The error holds only the latest failure, with the path that could not be opened on its
    // second line.
    EXPECT_EQ(error, "Error. We can't open the idx file.\n" + folder.Path("none.idx"));
    EXPECT_FALSE(WaveLogReports::ExportCsv(index, folder.Path("no/such/out.csv"), error));
    EXPECT_EQ(error, "Error. We can't open the output file.\n" + folder.Path("no/such/out.csv"));
}

TEST(WaveLogReportsTest, LayoutsCutAndPadTheRowsTexts)
{
    WaveLogReports::RowTexts row;
    row[0] = "averylongfilename.wav";
    row[1] = "Description";
    row[2] = "00:03:00";
    row[12] = "DJ";
    row[14] = "Artist";
    row[6] = "01/02/2024 10:00:00";
    // Simple rows take texts 0, 1, 14, 2, 12 and 6 in that order: the 21-character name is cut to
    // 10, and Artist is padded to 15.
    EXPECT_EQ(WaveLogReports::HeaderLine(WaveLogReports::kModeSimple),
              "Filename   Description     Artist          Length   Saved by Changed            ");
    EXPECT_EQ(WaveLogReports::RecordLines(WaveLogReports::kModeSimple, row, true)[0],
              "averylongf Description     Artist          00:03:00 DJ       01/02/2024 10:00:00");
    EXPECT_EQ(WaveLogReports::RecordLines(WaveLogReports::kModeCsv, row, true)[0],
              "averylongfilename.wav,Description,00:03:00,,,,01/02/2024 10:00:00,,,,,,DJ,,Artist,,,,,,");
    const auto detailed = WaveLogReports::RecordLines(WaveLogReports::kModeDetailed, row, false);
    ASSERT_EQ(detailed.size(), 7u);
    EXPECT_EQ(detailed[6], "") << "a file separates records by an empty line";
    EXPECT_EQ(WaveLogReports::RecordLines(WaveLogReports::kModeDetailed, row, true)[6], " ");
}

TEST(WaveLogReportsTest, DiagnosticTimingEndsWithTheTotal)
{
    int64_t now = 0;
    // At 1000 ticks a second, 1500 ticks make the 01.5 expected for both the step and the total.
    CTimers profiler([&now] { return now; }, 1000);
    profiler.Start();
    now = 1500;
    profiler.Mark(2);
    const std::string text = WaveLogReports::DiagnosticTiming(profiler);
    EXPECT_NE(text.find("000001 01.5 Read IDX file\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "01.5 Total");
}
