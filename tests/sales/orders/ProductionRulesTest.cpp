/*
 * Checks the production rules without any form: reading the settings, reckoning the lead time and
 * comparing contract dates. LoadFrom() writes a settings file and reads it back, while the lead
 * time test starts from settings built in code, so that parsing cannot affect its results. Times
 * of day are seconds since midnight, and all clock values are fixed local times.
 */
#include "core/settings/CIniCache.h"
#include "sales/orders/ProductionRules.h"
#include "support/LocalTimes.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{

ProductionSettings LoadFrom(const TestFolder& folder, const std::string& section)
{
    const std::string file = folder.Path("System.ini");
    TestFolder::Write(file, "[sales]\r\n" + section);
    // The cache lives for this call only. The same path is rewritten several times in one test,
    // and a longer-lived cache could answer with older contents.
    CIniCache store;
    return LoadProductionSettings(store, file);
}

ProductionSettings Cutoffs1200And1700()
{
    ProductionSettings settings;
    settings.nMidDayCutoff = 12 * 3600;
    settings.nEndOfDayCutoff = 17 * 3600;
    return settings;
}

} // namespace

TEST(ProductionRulesTest, SettingsKeepOnlyUsableJobTypesDaysOffAndLabels)
{
    TestFolder folder;
    // Unusable entries are dropped and the rest close up, so job type 3 ends at index 1. "12-26"
    // is no full date and gives no day off.
    const ProductionSettings settings =
        LoadFrom(folder, "ProductionJobType1=Spot;4\r\nProductionJobType2=X;4\r\nProductionJobType3=Dub;2\r\n"
                         "ProductionJobType4=Voice;\r\nProductionDayOff1=12/25/2019\r\nProductionDayOff2=12-26\r\n"
                         "ProductionEntryLbl1=WXYZ\r\nProductionEntryLbl3=\r\nProductionEndOfDayCutoff=five\r\n"
                         "ProductionSkipSunday=Yes\r\n");
    ASSERT_EQ(settings.jobTypes.size(), 3u);
    EXPECT_EQ(settings.jobTypes[0].strName, "Spot");
    EXPECT_EQ(settings.jobTypes[0].nShifts, 4);
    EXPECT_EQ(settings.jobTypes[1].strName, "Dub");
    EXPECT_EQ(settings.jobTypes[1].nShifts, 2);
    EXPECT_EQ(settings.jobTypes[2].nShifts, 0); // no number after the semicolon
    ASSERT_EQ(settings.daysOff.size(), 1u);
    EXPECT_EQ(settings.daysOff[0], (OrderDate{2019, 12, 25}));
    EXPECT_EQ(settings.strLabels[0], "WXYZ");
    // A missing label falls back to five spaces, whereas one present but empty stays empty; the
    // form hides the latter.
    EXPECT_EQ(settings.strLabels[1], "     ");
    EXPECT_EQ(settings.strLabels[2], "");
    // The mid-day cutoff is not in the file and defaults to noon. The unreadable end-of-day value
    // below does not get a default but is left unset.
    EXPECT_EQ(settings.nMidDayCutoff, 12 * 3600);
    EXPECT_FALSE(settings.nEndOfDayCutoff.has_value());
    EXPECT_TRUE(settings.bSkipSunday);
    EXPECT_FALSE(settings.bSkipSaturday);
    // There is no built-in password to fall back on.
    EXPECT_FALSE(settings.strPassword.has_value());
    EXPECT_EQ(LoadFrom(folder, "ProductionPwd=Boss1\r\n").strPassword, "Boss1");
    // Nor does an empty value count as one, which an empty entry would match.
    EXPECT_FALSE(LoadFrom(folder, "ProductionPwd=\r\n").strPassword.has_value());
}

TEST(ProductionRulesTest, LeadTimeCountsShiftsAndNamesTheEarliestDate)
{
    // Tuesday 5 March 2019, 10:00; needed on Thursday at 09:00.
    const std::time_t now = LocalTime(2019, 3, 5, 10, 0, 0);
    LeadTimeOrder order{now, now, {2019, 3, 7}, 9 * 3600, 4};
    const ProductionSettings settings = Cutoffs1200And1700();

    LeadTimeAnswer answer = CheckLeadTime(settings, order);
    EXPECT_EQ(answer.nAvailableShifts, 4);
    EXPECT_EQ(answer.result, LeadTimeResult::accepted);

    // Six shifts against the four available. The earliest date then falls on Friday 8 March, a day
    // after the order is needed.
    order.nJobShifts = 6;
    answer = CheckLeadTime(settings, order);
    EXPECT_EQ(answer.result, LeadTimeResult::tooEarly);
    EXPECT_EQ(EarliestDateMessage(answer.earliest), "Earliest Available Date:\r\n03/08/2019 @ 17:00");

    // A day off inside the window costs a shift: 4 shifts no longer fit.
    ProductionSettings dayOff = settings;
    // Wednesday lies between the order on Tuesday and the need on Thursday. The same four shifts
    // were accepted above, so the day off alone tips the result.
    dayOff.daysOff.push_back({2019, 3, 6});
    order.nJobShifts = 4;
    EXPECT_EQ(CheckLeadTime(dayOff, order).result, LeadTimeResult::tooEarly);

    // Needed today before the mid-day cutoff: nothing is available.
    order = {now, now, {2019, 3, 5}, 11 * 3600, 1};
    answer = CheckLeadTime(settings, order);
    EXPECT_EQ(answer.nAvailableShifts, 0);
    EXPECT_EQ(answer.result, LeadTimeResult::tooEarly);

    // Needed today after the mid-day cutoff on a month's last day: the next month's first day.
    const std::time_t lastDay = LocalTime(2019, 1, 31, 13, 0, 0);
    order = {lastDay, lastDay, {2019, 1, 31}, 18 * 3600, 1};
    answer = CheckLeadTime(settings, order);
    EXPECT_EQ(EarliestDateMessage(answer.earliest), "Earliest Available Date:\r\n02/01/2019 @ 12:00");
}

TEST(ProductionRulesTest, DateChecksNameTheFirstDateThatDoesNotFit)
{
    ContractDates dates;
    dates.dateNeeded = {2019, 3, 7};
    dates.nTimeNeeded = 9 * 3600;
    dates.startDate = {2019, 3, 7};
    dates.nStartTime = 10 * 3600;
    // A contract without a number is never checked, whatever its dates.
    dates.contracts[1].start = {2000, 1, 1};
    EXPECT_EQ(CheckContractDates(dates).field, DateField::none);

    // Index 3 is reported as contract 4. Its start on 6 March is a day before the date needed, and
    // having a number makes it subject to the check.
    dates.contracts[3] = {"C-44", {2019, 3, 6}, {2019, 4, 1}};
    DateCheckFailure failure = CheckContractDates(dates);
    EXPECT_EQ(failure.field, DateField::contractStart);
    EXPECT_EQ(failure.nContract, 4);
    EXPECT_EQ(failure.strMessage, "Contract 4 Start Time is before Date Needed.\nPlease Correct");

    // The start now fits, so the check moves on to the end, which is one day before it.
    dates.contracts[3] = {"C-44", {2019, 3, 8}, {2019, 3, 7}};
    EXPECT_EQ(CheckContractDates(dates).strMessage,
              "Contract 4 End Time is before Contract Start Time.\nPlease Correct");

    // Start and need share the date, so the time decides: 08:00 is before 09:00. Contract 4 is
    // still wrong, but the order's own start is checked first.
    dates.nStartTime = 8 * 3600;
    EXPECT_EQ(CheckContractDates(dates).strMessage, "Start Time is before Time Needed.\nPlease Correct");
    dates.startDate = {2019, 3, 6};
    EXPECT_EQ(CheckContractDates(dates).field, DateField::startDate);
}
