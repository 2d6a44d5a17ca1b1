/*
 * Builds the customer profile record from five lists of column names, so that its fields and the
 * database code come from one source. Each list is a macro that applies the macro passed as X to
 * its names: the struct passes macros that declare fields, CSalesProfileADO passes ones that read
 * or write the columns. A name added to a list therefore gains a field, a read and a write
 * together, while the database table and kCustomerProfileColumns must be changed by hand. Names
 * must be spelled as the database spells them, since they become the column names.
 */
#pragma once

#include "platform/COleDateTime.h"

#include <cstdint>
#include <string>

// The columns of the customer profile table by kind, in the order of the record's fields. Each
// field of CustomerProfileRecord carries the name of its column. "n" in a decision maker's
// column is 1, 2 or 3.

// Yes/No columns: the 27 needs, the 9 demographics, then each decision maker's education,
// custody, community and lifestyle flags.
#define SALES_PROFILE_FLAGS(X) \
    X(NeedsWebSite) \
    X(NeedsAdvertiseLocation) \
    X(NeedsBetterROI) \
    X(NeedsInternalMorale) \
    X(NeedsBuildBrand) \
    X(NeedsBuildStoreTraffic) \
    X(NeedsComplimentExternalMarketing) \
    X(NeedsCounterAttackCompetitors) \
    X(NeedsEducateConsumers) \
    X(NeedsEmailMarketing) \
    X(NeedsExpandDemographics) \
    X(NeedsExpandTechnographics) \
    X(NeedsGenerateCustomers) \
    X(NeedsIncreaseNameAwareness) \
    X(NeedsInternalPromotions) \
    X(NeedsMoveOldInventory) \
    X(NeedsNicheMarketing) \
    X(NeedsPromoteECommerce) \
    X(NeedsOther) \
    X(NeedsPromoteNewMerchandise) \
    X(NeedsPromoteStoreOpening) \
    X(NeedsRecruitment) \
    X(NeedsPromoteWebSite) \
    X(NeedsReinforceMarketPosition) \
    X(NeedsRetailMerchandising) \
    X(NeedsSupportSalesObjectives) \
    X(NeedsUseAvailableCoOpDollars) \
    X(DemographicsTeen) \
    X(Demographics18To24) \
    X(Demographics25To35) \
    X(Demographics35To44) \
    X(Demographics45To54) \
    X(Demographics55Plus) \
    X(DemographicsMen) \
    X(DemographicsWomen) \
    X(DemographicsCouples) \
    X(DecisionMakerSomeHighSchool1) \
    X(DecisionMakerCustodyOfChildren1) \
    X(DecisionMakerHighSchoolGrad1) \
    X(DecisionMakerSomeCollege1) \
    X(DecisionMakerCollegeGrad1) \
    X(DecisionMakerGradSchool1) \
    X(DecisionMakerSomeHighSchool2) \
    X(DecisionMakerCustodyOfChildren2) \
    X(DecisionMakerHighSchoolGrad2) \
    X(DecisionMakerSomeCollege2) \
    X(DecisionMakerCollegeGrad2) \
    X(DecisionMakerGradSchool2) \
    X(DecisionMakerSomeHighSchool3) \
    X(DecisionMakerHighSchoolGrad3) \
    X(DecisionMakerCustodyOfChildren3) \
    X(DecisionMakerSomeCollege3) \
    X(DecisionMakerCollegeGrad3) \
    X(DecisionMakerGradSchool3) \
    X(DecisionMakerPoliticallyActive1) \
    X(DecisionMakerCommunityActive1) \
    X(DecisionMakerSmoker1) \
    X(DecisionMakerOffendedBySmoke1) \
    X(DecisionMakerDrinker1) \
    X(DecisionMakerOffendedByDrinking1) \
    X(DecisionMakerPoliticallyActive2) \
    X(DecisionMakerCommunityActive2) \
    X(DecisionMakerSmoker2) \
    X(DecisionMakerOffendedBySmoke2) \
    X(DecisionMakerDrinker2) \
    X(DecisionMakerOffendedByDrinking2) \
    X(DecisionMakerPoliticallyActive3) \
    X(DecisionMakerCommunityActive3) \
    X(DecisionMakerSmoker3) \
    X(DecisionMakerOffendedBySmoke3) \
    X(DecisionMakerDrinker3) \
    X(DecisionMakerOffendedByDrinking3)

// Long Integer columns: profit shares, general figures, the 12 budgets and marital status
// (1 single, 2 married, 3 divorced, 4 widower or widow; 0 never chosen).
#define SALES_PROFILE_NUMBERS(X) \
    X(ProfitAreaPercent1) \
    X(ProfitAreaPercent2) \
    X(ProfitAreaPercent3) \
    X(ProfitAreaPercent4) \
    X(ProfitAreaPercent5) \
    X(GeneralPercentRepeatBusiness) \
    X(GeneralSales) \
    X(BudgetMonthlyDirectMail) \
    X(BudgetYearlyDirectMail) \
    X(BudgetMonthlyInternet) \
    X(BudgetYearlyInternet) \
    X(BudgetMonthlyOutdoor) \
    X(BudgetYearlyOutdoor) \
    X(BudgetMonthlyPrint) \
    X(BudgetYearlyPrint) \
    X(BudgetMonthlyTV) \
    X(BudgetYearlyTV) \
    X(BudgetMonthlyRadio) \
    X(BudgetYearlyRadio) \
    X(DecisionMakerMaritalStatus1) \
    X(DecisionMakerMaritalStatus2) \
    X(DecisionMakerMaritalStatus3)

// Text columns: notes, profit areas, the 21 business details and 28 texts per decision maker.
#define SALES_PROFILE_TEXTS(X) \
    X(BudgetPlanningNotes) \
    X(NeedsNotes) \
    X(BusinessConcentrationNotes) \
    X(ProfitAreaNotes1) \
    X(ProfitAreaNotes2) \
    X(ProfitAreaNotes3) \
    X(ProfitAreaNotes4) \
    X(ProfitAreaNotes5) \
    X(DetailsWebAddress) \
    X(DetailsBusiestTime) \
    X(DetailsSlowestTime) \
    X(DetailsObjectives) \
    X(DetailsPreviousAdvertisement) \
    X(DetailsAttitude) \
    X(DetailsCurrentTraffic) \
    X(DetailsEstimatedGrowth) \
    X(DetailsCompetitors) \
    X(DetailsAdvantageOverCompetitor) \
    X(DetailsPublicPerception) \
    X(DetailsWhoIsNotBuying) \
    X(DetailsImage) \
    X(DetailsTrackResults) \
    X(DetailsPercentRepeatBusiness) \
    X(DetailsNewProductsServices) \
    X(DetailsSales) \
    X(DetailsExpectedResults) \
    X(DetailsOtherLocations) \
    X(DetailsCoOpDollars) \
    X(DetailsMisc) \
    X(DecisionMakerName1) \
    X(DecisionMakerTitle1) \
    X(DecisionMakerNickname1) \
    X(DecisionMakerPhone1) \
    X(DecisionMakerHighSchoolName1) \
    X(DecisionMakerCollegeName1) \
    X(DecisionMakerGradSchoolName1) \
    X(DecisionMakerHighSchoolGradDate1) \
    X(DecisionMakerCollegeGradDate1) \
    X(DecisionMakerGradSchoolGradDate1) \
    X(DecisionMakerSpecialInterestClubs1) \
    X(DecisionMakerPoliticalParty1) \
    X(DecisionMakerPoliticalImportance1) \
    X(DecisionMakerActiveInCommunity1) \
    X(DecisionMakerFavoriteResturant1) \
    X(DecisionMakerHobbies1) \
    X(DecisionMakerFavSportTeam1) \
    X(DecisionMakerProudestPersonalAchievment1) \
    X(DecisionMakerFavoriteRecLocation1) \
    X(DecisionMakerPersonal5YearGoal1) \
    X(DecisionMakerSpouseName1) \
    X(DecisionMakerChildrenNotes1) \
    X(DecisionMakerSpouseNotes1) \
    X(DecisionMakerProfOrganizations1) \
    X(DecisionMakerProfOrganizationsAwards1) \
    X(DecisionMakerShortTermBusinessGoals1) \
    X(DecisionMakerLongTermBusinessGoals1) \
    X(DecisionMakerEmailAddy1) \
    X(DecisionMakerName2) \
    X(DecisionMakerTitle2) \
    X(DecisionMakerNickname2) \
    X(DecisionMakerPhone2) \
    X(DecisionMakerHighSchoolName2) \
    X(DecisionMakerCollegeName2) \
    X(DecisionMakerGradSchoolName2) \
    X(DecisionMakerHighSchoolGradDate2) \
    X(DecisionMakerCollegeGradDate2) \
    X(DecisionMakerGradSchoolGradDate2) \
    X(DecisionMakerSpecialInterestClubs2) \
    X(DecisionMakerPoliticalParty2) \
    X(DecisionMakerPoliticalImportance2) \
    X(DecisionMakerActiveInCommunity2) \
    X(DecisionMakerFavoriteResturant2) \
    X(DecisionMakerHobbies2) \
    X(DecisionMakerFavSportTeam2) \
    X(DecisionMakerProudestPersonalAchievment2) \
    X(DecisionMakerFavoriteRecLocation2) \
    X(DecisionMakerPersonal5YearGoal2) \
    X(DecisionMakerSpouseName2) \
    X(DecisionMakerChildrenNotes2) \
    X(DecisionMakerSpouseNotes2) \
    X(DecisionMakerProfOrganizations2) \
    X(DecisionMakerProfOrganizationsAwards2) \
    X(DecisionMakerShortTermBusinessGoals2) \
    X(DecisionMakerLongTermBusinessGoals2) \
    X(DecisionMakerEmailAddy2) \
    X(DecisionMakerName3) \
    X(DecisionMakerTitle3) \
    X(DecisionMakerNickname3) \
    X(DecisionMakerPhone3) \
    X(DecisionMakerHighSchoolName3) \
    X(DecisionMakerCollegeName3) \
    X(DecisionMakerGradSchoolName3) \
    X(DecisionMakerHighSchoolGradDate3) \
    X(DecisionMakerCollegeGradDate3) \
    X(DecisionMakerGradSchoolGradDate3) \
    X(DecisionMakerSpecialInterestClubs3) \
    X(DecisionMakerPoliticalParty3) \
    X(DecisionMakerPoliticalImportance3) \
    X(DecisionMakerActiveInCommunity3) \
    X(DecisionMakerFavoriteResturant3) \
    X(DecisionMakerHobbies3) \
    X(DecisionMakerFavSportTeam3) \
    X(DecisionMakerProudestPersonalAchievment3) \
    X(DecisionMakerFavoriteRecLocation3) \
    X(DecisionMakerPersonal5YearGoal3) \
    X(DecisionMakerSpouseName3) \
    X(DecisionMakerChildrenNotes3) \
    X(DecisionMakerSpouseNotes3) \
    X(DecisionMakerProfOrganizations3) \
    X(DecisionMakerProfOrganizationsAwards3) \
    X(DecisionMakerShortTermBusinessGoals3) \
    X(DecisionMakerLongTermBusinessGoals3) \
    X(DecisionMakerEmailAddy3)

// Date/Time columns: birthdays and wedding anniversaries.
#define SALES_PROFILE_DATES(X) \
    X(DecisionMakerBirthDay1) \
    X(DecisionMakerBirthDay2) \
    X(DecisionMakerBirthDay3) \
    X(DecisionMakerWeddingAnniversary1) \
    X(DecisionMakerWeddingAnniversary2) \
    X(DecisionMakerWeddingAnniversary3)

// Text columns: the industry code, its name, the sales volume and the decision makers' faxes.
#define SALES_PROFILE_LATE_TEXTS(X) \
    X(SICCode) \
    X(SICName) \
    X(SalesVolume) \
    X(DecisionMakerFax1) \
    X(DecisionMakerFax2) \
    X(DecisionMakerFax3)

// One customer profile: one field per column of "CustomerProfile". A new record has empty texts
// and zero dates (30 December 1899) with status valid; its numbers and flags are 0.
struct CustomerProfileRecord
{
    // The key stands outside the lists, so CSalesProfileADO names it in lines of its own. It
    // completes the column count: 72 flags, 22 numbers, 113 texts, 6 dates and 6 late texts make
    // 219, and the key makes 220. The defaulted comparison covers it as well, so two profiles with
    // the same entries but different keys are not equal.
    int32_t UniqueID = 0;
// Serves two lists: X(NeedsWebSite) becomes int32_t NeedsWebSite = 0; and X(GeneralSales)
// likewise. The 0 matters, since a plain integer without it could start with an indeterminate
// value that a save would write and a comparison would read. As flags and numbers share one type,
// moving a name between their lists still compiles, but CSalesProfileADO would then use the other
// pair of accessors, Bool instead of Long or the reverse.
#define SALES_PROFILE_INT_FIELD(name) int32_t name = 0;
// The semicolon belongs inside the macro, because the lists put nothing between their entries. No
// initialiser is needed, as a std::string starts empty. The list decides the type, not the name:
// the graduation dates, DetailsSales and DetailsPercentRepeatBusiness are free texts, while
// GeneralSales and GeneralPercentRepeatBusiness are whole numbers.
#define SALES_PROFILE_TEXT_FIELD(name) std::string name;
// Relies on COleDateTime's default constructor for the zero date. As that date has a valid status,
// the status alone does not tell an unset birthday or anniversary from an entered one; code that
// needs to know must look at the value too.
#define SALES_PROFILE_DATE_FIELD(name) COleDateTime name;
    // Fields are declared in the order of these calls and, inside each, of the list. Reads and
    // writes go by name, so the order need not match the table's, nor be the same for each
    // decision maker: custody comes second for 1 and 2 but third for 3. A name may stand in one
    // list only, or the struct would declare it twice. A fourth decision maker would need 44
    // entries, 12 flags, 1 number, 28 texts, 2 dates and 1 fax, and a count of 264. In a list each
    // line but the last must end in a backslash.
    SALES_PROFILE_FLAGS(SALES_PROFILE_INT_FIELD)
    SALES_PROFILE_NUMBERS(SALES_PROFILE_INT_FIELD)
    SALES_PROFILE_TEXTS(SALES_PROFILE_TEXT_FIELD)
    SALES_PROFILE_DATES(SALES_PROFILE_DATE_FIELD)
    SALES_PROFILE_LATE_TEXTS(SALES_PROFILE_TEXT_FIELD)
#undef SALES_PROFILE_INT_FIELD
#undef SALES_PROFILE_TEXT_FIELD
#undef SALES_PROFILE_DATE_FIELD

    bool operator==(const CustomerProfileRecord&) const = default;
};

// The number of columns of the table, the key included.
inline constexpr int kCustomerProfileColumns = 220;
