/*
 * Checks how SalesConfig reads, writes and updates the $SALES.CFG text, in which the first letter
 * of a line tells its kind: e for events, r for reps, t for towns and b for categories. The tests
 * put a file into a folder of their own, read it through the fixture and compare the model, or
 * write it back and compare the bytes. Messages meant for the user go through a handler into
 * m_messages, so a test can prove both that one came and that none did. The last tests cover
 * UpdateReps, which works from the file's present content under a lock and not from the model.
 */
#include "sales/CSalesItem.h"
#include "sales/SalesConfig.h"

#include "core/settings/IniFileAccess.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/printf.h>

#include <sys/stat.h>

namespace
{

// The members depend on their order: m_path is made from m_folder, so the folder has to be
// declared first.
class SalesConfigTest : public ::testing::Test
{
protected:
    // Writes the lines with CR LF ends and reads them whole.
    int ReadLines(const std::vector<std::string>& lines, bool bCategoryMode = false)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        // Replaces the whole file, so calling ReadLines again in a test starts from new content
        // while m_config keeps its model.
        TestFolder::Write(m_path, text);
        return m_config.Read(m_path, bCategoryMode, m_show);
    }

    std::string Event(int id, const std::string& fields) const
    {
        return "e " + std::to_string(id) + " " + fields;
    }

    TestFolder m_folder;
    std::string m_path = m_folder.Path("$SALES.CFG");
    SalesConfig m_config;
    std::vector<std::string> m_messages;
    // Holds a pointer to the fixture and adds to m_messages, so messages pile up over all the
    // calls of one test.
    SalesConfig::MessageHandler m_show = [this](const std::string& text) { m_messages.push_back(text); };
};

// Covers the awkward parts of a line: blanks after the long name and after the last tag, an empty
// third tag, and a based-on id of 3 that differs from the event's own 7.
const char* const kFullEvent =
    "e 7 Spring Fair,5000,03/01/2024,04/15/2024,05/01/2024,05/31/2024,Acme Cola,Tigers,Lions,30,100,2,200,4,300,6,"
    "The Spring Fair Package  ,tag one,tag two,,tag four,tag five  ,3";

TEST_F(SalesConfigTest, AnEventLineWithoutACommaIsANameAlone)
{
    ASSERT_EQ(ReadLines({"e 12 Two Words  ", "e 13 A name much longer than fifteen"}), 1);
    const SalesEventSlot& event = *m_config.GetEvent(12);
    EXPECT_EQ(event.strShortName, "Two Words");
    // One name serves as both short and long name, without the blanks at its end, and the event is
    // based on itself.
    EXPECT_EQ(event.strLongName, "Two Words");
    EXPECT_EQ(event.nBasedOnId, 12);
    EXPECT_EQ(event.nQuota, 0);
    EXPECT_FALSE(event.startSell.IsValid());
    // Short names keep 15 characters, so this one stops inside "long".
    EXPECT_EQ(m_config.GetEvent(13)->strShortName, "A name much lon");
    EXPECT_EQ(m_config.m_nHighestEventId, 13);
}

TEST_F(SalesConfigTest, AFullEventLineFillsEveryField)
{
    ASSERT_EQ(ReadLines({kFullEvent}), 1);
    const SalesEventSlot& e = *m_config.GetEvent(7);
    EXPECT_EQ(e.nId, 7);
    EXPECT_EQ(e.strShortName, "Spring Fair");
    EXPECT_EQ(e.nQuota, 5000);
    EXPECT_EQ(e.startSell.Format("%m/%d/%Y"), "03/01/2024");
    EXPECT_EQ(e.stopAir.Format("%m/%d/%Y"), "05/31/2024");
    EXPECT_EQ(e.strBrandName, "Acme Cola");
    EXPECT_EQ(e.strHomeTeam, "Tigers");
    EXPECT_EQ(e.strVisitorTeam, "Lions");
    EXPECT_EQ(e.nLength, 30);
    EXPECT_EQ(e.nPriceLow, 100);
    EXPECT_EQ(e.nFrequencyLow, 2);
    EXPECT_EQ(e.nPriceMedium, 200);
    EXPECT_EQ(e.nFrequencyMedium, 4);
    EXPECT_EQ(e.nPriceHigh, 300);
    EXPECT_EQ(e.nFrequencyHigh, 6);
    // The two blanks before the comma are dropped.
    EXPECT_EQ(e.strLongName, "The Spring Fair Package");
    // The empty tag keeps its place, so the tags after it do not move up.
    EXPECT_EQ(e.strUserTags, (std::array<std::string, 5>{"tag one", "tag two", "", "tag four", "tag five"}));
    EXPECT_EQ(e.nBasedOnId, 3);
}

TEST_F(SalesConfigTest, ALongEventLineIsReadWhole)
{
    const std::string longName(200, 'L');
    const std::string tag(60, 'T');
    // With a name of 200 characters and two tags of 60 the line passes 320. Its last field, the 5,
    // and the event on the following line show that nothing was cut off or taken for a new line.
    ASSERT_EQ(ReadLines({Event(8, "Gala,1,,,,,B,H,V,0,0,0,0,0,0,0," + longName + "," + tag + ",,,," + tag + ",5"),
                         "e 9 Next"}),
              1);
    EXPECT_EQ(m_config.GetEvent(8)->strLongName, longName);
    EXPECT_EQ(m_config.GetEvent(8)->strUserTags[4], tag);
    EXPECT_EQ(m_config.GetEvent(8)->nBasedOnId, 5);
    EXPECT_EQ(m_config.m_nHighestEventId, 9);
}

TEST_F(SalesConfigTest, EventIdsOutsideTheTableAreSkipped)
{
    // Ids run from 1 to 999. Besides 0 and 1000, a line without a name and one whose id is no
    // number are passed over, and reading goes on to the next line each time.
    ASSERT_EQ(ReadLines({"e 0 Zero", "e 1000 Thousand", "e 999 Last", "e 5", "e x Name", "e 4 Four"}), 1);
    // This is the largest id and not the last one read: event 4 comes after 999 in the file.
    EXPECT_EQ(m_config.m_nHighestEventId, 999);
    EXPECT_EQ(m_config.GetEvent(999)->strShortName, "Last");
    EXPECT_EQ(m_config.GetEvent(4)->strShortName, "Four");
    // An id inside the table always has a slot, here an unnamed one; only an id outside it gives a
    // null pointer.
    EXPECT_EQ(m_config.GetEvent(5)->strShortName, "");
    EXPECT_EQ(m_config.GetEvent(1000), nullptr);
}

TEST_F(SalesConfigTest, ABadDateIsNotValidAndWrittenBackEmpty)
{
    // The first date has no such month or day. The second is valid only because 2024 is a leap
    // year.
    ASSERT_EQ(ReadLines({Event(3, "Fair,10,13/45/2024,02/29/2024,,,Brand,H,V,30,1,2,3,4,5,6,Long,a,b,c,d,e,0")}), 1);
    const SalesEventSlot& e = *m_config.GetEvent(3);
    EXPECT_FALSE(e.startSell.IsValid());
    EXPECT_EQ(e.stopSell.Format("%m/%d/%Y"), "02/29/2024");
    EXPECT_EQ(e.nBasedOnId, 3) << "a based-on id of 0 is the event's own";
    ASSERT_EQ(m_config.Write(m_path, m_show), SalesConfig::kWritten);
    // The bad date comes out as an empty field, so the commas and all later fields keep their
    // places, and the based-on id is written as the 3 it was read as.
    EXPECT_EQ(TestFolder::Read(m_path),
              "e 3 Fair,10,,02/29/2024,,,Brand,H,V,30,1,2,3,4,5,6,Long,a,b,c,d,e,3\r\n");
}

TEST_F(SalesConfigTest, RepsAddUpTheirQuotasAndStopAtTheLimit)
{
    std::vector<std::string> lines;
    // Each of the 101 reps has the quotas 1 to 12, so the yearly pattern makes every monthly total
    // easy to work out.
    for (int n = 0; n < 101; ++n)
        lines.push_back("r R" + std::to_string(n) + " 1,2,3,4,5,6,7,8,9,10,11,12,Rep " + std::to_string(n) + "  ");
    lines.push_back("r LONGER 5,5");
    // Placed first, this rep without quotas or alias takes one of the 100 places, which leaves 99
    // for R0 to R98. R99, R100 and LONGER come too late.
    lines.insert(lines.begin(), "r SOLO");
    ASSERT_EQ(ReadLines(lines), 1);
    ASSERT_EQ(m_config.GetRepCount(), 100);
    EXPECT_EQ(m_config.m_reps[0].strInitials, "SOLO");
    EXPECT_EQ(m_config.m_reps[1].strAlias, "Rep 0");
    EXPECT_EQ(m_config.m_reps[99].strInitials, "R98");
    // 99 reps with a quota of 1 in the first month and 12 in the last; SOLO adds nothing, and
    // neither do the reps beyond the limit.
    EXPECT_EQ(m_config.m_monthlyQuotaTotals[0], 99);
    EXPECT_EQ(m_config.m_monthlyQuotaTotals[11], 99 * 12);

    // Reading the reps again gives the same totals, not twice them.
    ASSERT_EQ(m_config.ReadReps(m_path, m_show), 1);
    ASSERT_EQ(m_config.ReadReps(m_path, m_show), 1);
    EXPECT_EQ(m_config.GetRepCount(), 100);
    EXPECT_EQ(m_config.m_monthlyQuotaTotals[11], 99 * 12);
}

TEST_F(SalesConfigTest, TownsAreFirstWordsUpToTheLimit)
{
    std::vector<std::string> lines{"t Springfield Heights", "t Tarn"};
    for (int n = 0; n < 500; ++n)
        lines.push_back("t Town" + std::to_string(n));
    ASSERT_EQ(ReadLines(lines), 1);
    EXPECT_EQ(m_config.GetTownCount(), 500);
    // The first word alone is taken and cut to 10 characters, so "Springfield Heights" becomes
    // "Springfiel".
    EXPECT_EQ(m_config.m_towns[0], "Springfiel");
    EXPECT_EQ(m_config.m_towns[1], "Tarn");
    // Two towns come before the numbered ones, so place 499, the last of 500, holds number 497.
    EXPECT_EQ(m_config.m_towns[499], "Town497");
}

TEST_F(SalesConfigTest, CategoriesOnlyInCategoryMode)
{
    const std::vector<std::string> lines{"b REST Restaurants and diners  ", "b AUTO Car dealers", "b BANK Banks"};
    // Outside category mode the b lines are ignored, and their absence from the model is no reason
    // for a message.
    ASSERT_EQ(ReadLines(lines, false), 1);
    EXPECT_EQ(m_config.GetCategoryCount(), 0);
    EXPECT_TRUE(m_messages.empty());

    ASSERT_EQ(ReadLines(lines, true), 1);
    // Codes are sorted and each name moves with its code: REST is read first and ends at index 2,
    // as does its name.
    EXPECT_EQ(m_config.m_categoryCodes, (std::vector<std::string>{"AUTO", "BANK", "REST"}));
    EXPECT_EQ(m_config.m_categoryNames[2], "Restaurants and diners");
    EXPECT_EQ(m_config.FindCategory("REST"), 2);
    EXPECT_EQ(m_config.FindCategory("AUTO"), 0);
    // The search distinguishes upper and lower case.
    EXPECT_EQ(m_config.FindCategory("auto"), -1);
    EXPECT_EQ(m_config.FindCategory("CAFE"), -1);

    // Category mode without a single category is reported to the user, yet the read still
    // succeeds.
    ASSERT_EQ(ReadLines({"t Tarn"}, true), 1);
    EXPECT_EQ(m_messages, std::vector<std::string>{"No Categories configured!"});
}

TEST_F(SalesConfigTest, ReadingTwiceAndWritingKeepsTheCategoriesSortedOnce)
{
    ASSERT_EQ(ReadLines({"b REST Restaurants", "t Tarn", "b AUTO Car dealers"}, true), 1);
    // A second read must replace the categories and not add to them, or each would be written
    // twice.
    ASSERT_EQ(m_config.Read(m_path, true, m_show), 1);
    ASSERT_EQ(m_config.Write(m_path, m_show), SalesConfig::kWritten);
    // Towns go before categories whatever their order in the file that was read, and the
    // categories come out sorted.
    EXPECT_EQ(TestFolder::Read(m_path), "t Tarn\r\nb AUTO Car dealers\r\nb REST Restaurants\r\n");
}

TEST_F(SalesConfigTest, TheWriterPutsEachKindInItsOrderAndFormat)
{
    // The lines are given in nearly the reverse of the order they are written in, with event 7
    // before event 2.
    ASSERT_EQ(ReadLines({"t Tarn", "b AUTO Car dealers", kFullEvent, "e 2 Plain", "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Ann Bee"},
                        true),
              1);
    ASSERT_EQ(m_config.Write(m_path, m_show), SalesConfig::kWritten);
    // The order is reps, events by id, towns, categories. An event read from a bare name is
    // written with every field: 0 for the numbers, nothing for dates and texts, the name again as
    // long name and its own id as based-on.
    EXPECT_EQ(TestFolder::Read(m_path),
              "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Ann Bee\r\n"
              "e 2 Plain,0,,,,,,,,0,0,0,0,0,0,0,Plain,,,,,,2\r\n"
              "e 7 Spring Fair,5000,03/01/2024,04/15/2024,05/01/2024,05/31/2024,Acme Cola,Tigers,Lions,30,100,2,200,"
              "4,300,6,The Spring Fair Package,tag one,tag two,,tag four,tag five,3\r\n"
              "t Tarn\r\n"
              "b AUTO Car dealers\r\n");

    // What was written reads back to the same file.
    SalesConfig again;
    // A new object, so the second file can only come from what the first one says and not from
    // values left in the model.
    ASSERT_EQ(again.Read(m_path, true, m_show), 1);
    const std::string first = TestFolder::Read(m_path);
    ASSERT_EQ(again.Write(m_path, m_show), SalesConfig::kWritten);
    EXPECT_EQ(TestFolder::Read(m_path), first);
}

TEST_F(SalesConfigTest, CommasInNamesAreWrittenAsSemicolonsAndReported)
{
    ASSERT_EQ(ReadLines({"e 4 Fair"}), 1);
    // Slots are stored by id less one, so event 4 is at index 3.
    SalesEventSlot& event = m_config.m_events[3];
    event.strLongName = "Fair, food and fun";
    SalesRep rep;
    rep.strInitials = "CD";
    rep.strAlias = "Dee, Cee";
    m_config.m_reps.push_back(rep);
    // A result of its own, so the caller can tell that the file was written but a name was
    // changed.
    ASSERT_EQ(m_config.Write(m_path, m_show), SalesConfig::kWrittenCommasReplaced);

    SalesConfig again;
    ASSERT_EQ(again.Read(m_path, false, m_show), 1);
    EXPECT_EQ(again.GetEvent(4)->strLongName, "Fair; food and fun");
    // The based-on id comes after the long name. A comma left in the name would have shifted the
    // later fields, so the 4 shows that they still line up.
    EXPECT_EQ(again.GetEvent(4)->nBasedOnId, 4);
    EXPECT_EQ(again.m_reps[0].strAlias, "Dee; Cee");
}

// Dates are read in the one form the file writes, whatever the workstation's locale.
TEST_F(SalesConfigTest, DatesAreMonthDayAndAFourDigitYearOnly)
{
    struct DATE_CASE
    {
        const char* text;
        const char* expected; // empty: no date
    };
    // One-digit months and days and blanks around the date are accepted. Another order or
    // separator, a two-digit year, a day the month lacks, a time after the date and a three-digit
    // month all count as no date.
    for (const DATE_CASE& date : {DATE_CASE{"3/1/2024", "03/01/2024"}, DATE_CASE{" 12/31/1999 ", "12/31/1999"},
                                  DATE_CASE{"2024-03-01", ""}, DATE_CASE{"01.03.2024", ""}, DATE_CASE{"3/1/24", ""},
                                  DATE_CASE{"10:30", ""}, DATE_CASE{"02/30/2024", ""}, DATE_CASE{"3/1/2024 10:30", ""},
                                  DATE_CASE{"003/1/2024", ""}})
    {
        ASSERT_EQ(ReadLines({Event(3, std::string("Fair,10,") + date.text + ",,,,Brand,H,V,30,1,2,3,4,5,6,Long,a,b,c,d,e,0")}), 1);
        const SalesEventSlot& e = *m_config.GetEvent(3);
        EXPECT_EQ(e.startSell.IsValid() ? e.startSell.Format("%m/%d/%Y") : std::string(), date.expected) << date.text;
    }
}

TEST_F(SalesConfigTest, UnreadableOrUnwritableFilesTellTheUserAndChangeNothing)
{
    // Gives the model something to lose, so the checks at the end can show that no failed call
    // emptied it.
    ASSERT_EQ(ReadLines({"e 4 Fair", "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Ann", "t Tarn"}), 1);
    const std::string missing = m_folder.Path("Nowhere/$SALES.CFG");
    EXPECT_EQ(m_config.Read(missing, false, m_show), 0);
    EXPECT_EQ(m_config.ReadEvents(missing, m_show), 0);
    EXPECT_EQ(m_config.ReadReps(missing, m_show), 0);
    // The folders on this path do not exist, so the file cannot be created.
    EXPECT_EQ(m_config.Write(m_folder.Path("Nowhere/Deeper/$SALES.CFG"), m_show), 0);
    // A folder where the file should be cannot be read: not an empty configuration.
    const std::string folderInstead = m_folder.Path("Folder.CFG");
    // On Linux a folder can be opened for reading and only the reading itself fails, so checking
    // the open alone would take it for an empty file.
    std::filesystem::create_directory(folderInstead);
    EXPECT_EQ(m_config.Read(folderInstead, false, m_show), 0);
    // The full read has its own wording; the event reader, the rep reader and the writer share
    // another. Each message names the path it concerns.
    EXPECT_EQ(m_messages, (std::vector<std::string>{
                              "Can't open $SALES.CFG file\n" + missing,
                              "Fatal error. Unable to open the config file " + missing,
                              "Fatal error. Unable to open the config file " + missing,
                              "Fatal error. Unable to open the config file " + m_folder.Path("Nowhere/Deeper/$SALES.CFG"),
                              "Can't open $SALES.CFG file\n" + folderInstead,
                          }));
    EXPECT_EQ(m_config.GetEvent(4)->strShortName, "Fair");
    EXPECT_EQ(m_config.GetRepCount(), 1);
    EXPECT_EQ(m_config.m_monthlyQuotaTotals[11], 12);
    EXPECT_EQ(m_config.GetTownCount(), 1);
}

TEST_F(SalesConfigTest, TheEventReaderLeavesRepsAndTownsAlone)
{
    ASSERT_EQ(ReadLines({"e 4 Fair", "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Ann", "t Tarn"}), 1);
    // The file now differs from the model in all three kinds, so it shows which of them the event
    // reader takes over.
    TestFolder::Write(m_path, "e 9 Gala\r\nr XY 5\r\nt Other\r\n");
    ASSERT_EQ(m_config.ReadEvents(m_path, m_show), 1);
    // The event table is emptied before it is filled, so an event gone from the file is gone from
    // the model too, and the highest id follows the new content.
    EXPECT_EQ(m_config.GetEvent(4)->strShortName, "");
    EXPECT_EQ(m_config.GetEvent(9)->strShortName, "Gala");
    EXPECT_EQ(m_config.m_nHighestEventId, 9);
    EXPECT_EQ(m_config.m_reps[0].strInitials, "AB");
    EXPECT_EQ(m_config.m_towns, std::vector<std::string>{"Tarn"});
}

TEST_F(SalesConfigTest, TheStoreReadsItsConfigurationFromTheConfigFolder)
{
    TestFolder::Write(m_path, "b AUTO Car dealers\r\n");
    SalesSettings settings;
    settings.bCategoryMode = true;
    CSalesItem store(settings);
    // The store is given the folder and adds the file name itself; whether categories are read
    // comes from its settings.
    ASSERT_EQ(store.ReadSalesConfig(m_folder.Path("")), 1);
    EXPECT_EQ(store.GetConfig().FindCategory("AUTO"), 0);
}

// A rep change rewrites the rep lines alone, from the file as it is now: towns, categories, events
// and lines of other kinds stay byte for byte, whatever the model held.
TEST_F(SalesConfigTest, ARepChangeKeepsEveryOtherLineAsItIs)
{
    ASSERT_EQ(ReadLines({"r AB 1,2,3,4,5,6,7,8,9,10,11,12,Ann"}), 1);
    // The file changes behind the model, which still knows only AB. It mixes line ends, has
    // trailing blanks, an empty line and a line of an unknown kind, and its last line has no end,
    // so any rewriting of other lines would show.
    TestFolder::Write(m_path, "t Tarn   \r\n"
                              "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Ann\r\n"
                              "b AUTO Car dealers\n"
                              "r CD 0,0,0,0,0,0,0,0,0,0,0,0,Cee\r\n"
                              "x kept, whatever it is\r\n"
                              "\r\n"
                              "e 4 Fair\r\n"
                              "t Last without an end");
    const int result = m_config.UpdateReps(
        m_path,
        [](std::vector<SalesRep>& reps) {
            EXPECT_EQ(reps.size(), 2u) << "the reps are those of the file now";
            reps.erase(reps.begin());
            reps[0].nQuotas[0] = 7;
            // True tells UpdateReps to go ahead and write; false would leave the file alone.
            return true;
        },
        m_show);
    ASSERT_EQ(result, SalesConfig::kWritten);
    // The reps go where the first rep line stood, and the other rep line disappears without
    // leaving a gap.
    EXPECT_EQ(TestFolder::Read(m_path), "t Tarn   \r\n"
                                        "r CD 7,0,0,0,0,0,0,0,0,0,0,0,Cee\r\n"
                                        "b AUTO Car dealers\n"
                                        "x kept, whatever it is\r\n"
                                        "\r\n"
                                        "e 4 Fair\r\n"
                                        "t Last without an end");
    EXPECT_EQ(m_config.GetEvent(4)->strShortName, "Fair") << "the events were read again";
    // The totals follow the change as well: CD's new 7 is all that counts, as AB with its 1 is
    // gone.
    EXPECT_EQ(m_config.m_monthlyQuotaTotals[0], 7);

    // Without rep lines the reps go first.
    TestFolder::Write(m_path, "t Tarn\r\n");
    ASSERT_EQ(m_config.UpdateReps(m_path, [](std::vector<SalesRep>& reps) {
        reps.push_back(SalesRep{"EF", {}, "Eff"});
        return true;
    }, m_show), SalesConfig::kWritten);
    // With no rep line to mark the place, the new one goes to the top; its twelve quotas were left
    // empty and are written as 0.
    EXPECT_EQ(TestFolder::Read(m_path), "r EF 0,0,0,0,0,0,0,0,0,0,0,0,Eff\r\nt Tarn\r\n");
    EXPECT_TRUE(m_messages.empty());
}

// Nothing is written when the change declines, the file cannot be read again, or another
// workstation holds the file's lock.
TEST_F(SalesConfigTest, ARepChangeWritesNothingWhenItCannotBeMadeSafely)
{
    const std::string text = "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Ann\r\nb AUTO Car dealers\r\n";
    TestFolder::Write(m_path, text);
    // Agrees to the change and empties the list, so if it were ever written the AB line would be
    // missing from the file.
    const auto drop = [](std::vector<SalesRep>& reps) {
        reps.clear();
        return true;
    };
    EXPECT_EQ(m_config.UpdateReps(m_path, [](std::vector<SalesRep>&) { return false; }, m_show), 0);
    EXPECT_EQ(TestFolder::Read(m_path), text);

    {
        // Plays the other workstation. The braces matter: the lock is given up at their end,
        // before the next call.
        const CIniWriteLock other(m_path, std::chrono::milliseconds(0));
        ASSERT_TRUE(other.Held());
        // A wait of zero makes the call give up at once while the lock is held, so the test does
        // not sit through a longer wait.
        EXPECT_EQ(m_config.UpdateReps(m_path, drop, m_show, std::chrono::milliseconds(0)), 0);
        EXPECT_EQ(TestFolder::Read(m_path), text);
    }

    const std::string missing = m_folder.Path("Gone/$SALES.CFG");
    // The folder exists and only the file is missing, so creating it would be possible; that it
    // still does not exist afterwards is the choice of UpdateReps.
    std::filesystem::create_directory(m_folder.Path("Gone"));
    EXPECT_EQ(m_config.UpdateReps(missing, drop, m_show), 0);
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a file that could not be read again is not made anew";
    // Two messages for three failures: a change that declines itself is no error and is not
    // reported.
    EXPECT_EQ(m_messages, (std::vector<std::string>{
                              fmt::sprintf(SalesConfig::kInUse, m_path),
                              "Fatal error. Unable to open the config file " + missing,
                          }));
}

} // namespace
