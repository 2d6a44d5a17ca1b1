/*
 * Turns a customer profile row into a list of print lines and breaks. BuildProfilePrintout walks
 * the selected sections in a fixed order and asks Printout whether each block has data, unless
 * blank ones are wanted too; the block methods then append formatted lines to m_lines. Needs,
 * budget and miscellaneous items come from tables of labels and member pointers, which serve both
 * the data test and the printing. Long texts go through PrintWrapped, which refills them word by
 * word.
 */
#include "sales/profile/ProfilePrintout.h"

#include "sales/profile/ProfileColumns.h"

#include <fmt/printf.h>

#include <cstdint>

namespace
{

constexpr size_t kWrapWidth = 70;
// An empty line is printed as one space; the entry that carries no text at all is the break.
const char* const kBlank = " ";

using R = CustomerProfileRecord;

// Any value other than 0 counts as yes, not just 1.
const char* YesNo(int32_t flag)
{
    return flag != 0 ? "Yes" : "No";
}

// A date that was never entered holds the zero date; it prints as nothing, like a null one.
std::string DateText(const COleDateTime& date)
{
    // Validity is tested first, so the value is compared only for a valid date.
    if (!date.IsValid() || date.GetValue() == 0.0)
        return {};
    return date.Format("%m/%d/%Y");
}

// Collects the lines of one printout. It holds the row by reference, so the row has to outlive it,
// and its blocks may be called in any order since each one only appends. The number n passed to
// its methods is the decision maker's, 1 to 3.
class Printout
{
public:
    explicit Printout(const R& row) : m_row(row) {}

    void Line(const std::string& text) { m_lines.push_back({text, false}); }
    void Blank() { Line(kBlank); }
    void Break() { m_lines.push_back({{}, true}); }
    // A text that is empty or only blanks adds no line, so a heading above it stands alone.
    void Wrapped(const std::string& text)
    {
        for (const std::string& line : PrintWrapped(text))
            Line(line);
    }

    template <typename T>
    const T& Dm(const DecisionMakerColumns<T>& columns, int n) const
    {
        return DecisionMakerField(m_row, columns, n);
    }

    // The name alone decides: a decision maker with other data but an empty name is skipped in all
    // four decision-maker sections unless blank ones are printed.
    bool IsNamed(int n) const { return !Dm(SALES_DM_COLUMNS(DecisionMakerName), n).empty(); }

    void InfoBlock(int n);
    void LifestyleBlock(int n);
    void FamilyBlock(int n);
    void ProfOrgsBlock(int n);
    bool HasDemographics() const;
    bool HasNeeds() const;
    bool HasBudget() const;
    bool HasMisc() const;
    void DemographicsBlock();
    void NeedsBlock();
    void BudgetBlock();
    void MiscBlock();

    std::vector<ProfilePrintLine> m_lines;

private:
    const R& m_row;
};

void Printout::InfoBlock(int n)
{
    // In these formats the width right-aligns the text and the precision cuts it. The first title
    // has 32 characters, so a width of 56 puts 24 blanks before it and its middle at column 40.
    static const char* const titles[] = {"%56.56s", "%55.55s", "%56.56s"};
    static const char* const names[] = {"First Decision Maker Information", "Second Decision Maker Information",
                                        "Third Decision Maker Information"};
    Line(fmt::sprintf(titles[n - 1], names[n - 1]));
    Blank();
    Line(fmt::sprintf("Decision Maker Name %d: %-30.30s", n, Dm(SALES_DM_COLUMNS(DecisionMakerName), n)));
    Line(fmt::sprintf("%22.22s %-20s %14.14s %-16.16s", "Title:", Dm(SALES_DM_COLUMNS(DecisionMakerTitle), n),
                      "Nickname:", Dm(SALES_DM_COLUMNS(DecisionMakerNickname), n)));
    // The address comes last on its line and is not cut, since no column follows that it could
    // push aside.
    Line(fmt::sprintf("%22.22s %-20.20s Email Address: %s", "Direct Phone:", Dm(SALES_DM_COLUMNS(DecisionMakerPhone), n),
                      Dm(SALES_DM_COLUMNS(DecisionMakerEmailAddy), n)));
    const std::string birthday = DateText(Dm(SALES_DM_COLUMNS(DecisionMakerBirthDay), n));
    // Without a date the line ends at the label, with no trailing blank.
    Line(birthday.empty() ? fmt::sprintf("%22.22s", "Birthday:") : fmt::sprintf("%22.22s %s", "Birthday:", birthday));
    Blank();
    Line("Education Data:");
    // The highest level wins, as the flags are tested from the top down: a row with both the high
    // school and the some-college flag set prints "Some College". "Non-Graduate" stands when none
    // is set.
    const char* level = "Non-Graduate";
    if (Dm(SALES_DM_COLUMNS(DecisionMakerGradSchool), n))
        level = "Grad School";
    else if (Dm(SALES_DM_COLUMNS(DecisionMakerCollegeGrad), n))
        level = "College Grad";
    else if (Dm(SALES_DM_COLUMNS(DecisionMakerSomeCollege), n))
        level = "Some College";
    else if (Dm(SALES_DM_COLUMNS(DecisionMakerHighSchoolGrad), n))
        level = "HS Grad";
    Line(fmt::sprintf("Education Level: %s", level));
    Line(fmt::sprintf("    High School: %-20.20s Graduation Date: %s", Dm(SALES_DM_COLUMNS(DecisionMakerHighSchoolName), n),
                      Dm(SALES_DM_COLUMNS(DecisionMakerHighSchoolGradDate), n)));
    Line(fmt::sprintf("        College: %-20.20s Graduation Date: %s", Dm(SALES_DM_COLUMNS(DecisionMakerCollegeName), n),
                      Dm(SALES_DM_COLUMNS(DecisionMakerCollegeGradDate), n)));
    Line(fmt::sprintf("    Grad School: %-20.20s Graduation Date: %s", Dm(SALES_DM_COLUMNS(DecisionMakerGradSchoolName), n),
                      Dm(SALES_DM_COLUMNS(DecisionMakerGradSchoolGradDate), n)));
    Blank();
    Line("Special Interests:");
    Blank();
    Line(fmt::sprintf("%22.22s %s", "Clubs", Dm(SALES_DM_COLUMNS(DecisionMakerSpecialInterestClubs), n)));
    Line(fmt::sprintf("%22.22s %-3.3s Party: %-20.20s Importance: %-14.14s", "Politically Active",
                      YesNo(Dm(SALES_DM_COLUMNS(DecisionMakerPoliticallyActive), n)),
                      Dm(SALES_DM_COLUMNS(DecisionMakerPoliticalParty), n),
                      Dm(SALES_DM_COLUMNS(DecisionMakerPoliticalImportance), n)));
    Wrapped(Dm(SALES_DM_COLUMNS(DecisionMakerActiveInCommunity), n));
}

void Printout::LifestyleBlock(int n)
{
    // The inner call builds a title of 26 characters, such as "Decision Maker 2 Lifestyle"; the
    // outer one right-aligns it to end at column 59.
    Line(fmt::sprintf("%59.59s", fmt::sprintf("Decision Maker %d Lifestyle", n)));
    // "Yes " and "No  " are padded to one length, so the first half always takes 21 characters and
    // the second starts at column 22. The smoking line below matches it: its first half is
    // right-aligned to 21 and its second starts with two blanks, which puts the colons of both
    // lines under each other.
    Line(std::string(Dm(SALES_DM_COLUMNS(DecisionMakerDrinker), n) ? "Consume Alcohol: Yes " : "Consume Alcohol: No  ") +
         fmt::sprintf("%-37.37s", Dm(SALES_DM_COLUMNS(DecisionMakerOffendedByDrinking), n) ? "Offended by Alcohol: Yes"
                                                                                           : "Offended by Alcohol: No "));
    Line(fmt::sprintf("%21.21s", Dm(SALES_DM_COLUMNS(DecisionMakerSmoker), n) ? "Smoker: Yes " : "Smoker: No  ") +
         fmt::sprintf("%-37.37s", Dm(SALES_DM_COLUMNS(DecisionMakerOffendedBySmoke), n) ? "  Offended by Smoke: Yes"
                                                                                        : "  Offended by Smoke: No "));
    // Holds pointers to the row's own strings, so nothing is copied; they stay good because the
    // row outlives the printout.
    const std::pair<const char*, const std::string*> texts[] = {
        {"Hobbies:", &Dm(SALES_DM_COLUMNS(DecisionMakerHobbies), n)},
        {"Favorite sports teams:", &Dm(SALES_DM_COLUMNS(DecisionMakerFavSportTeam), n)},
        // The page's "Proudest Achievement" is what this heading prints.
        {"Proudest business achievement:", &Dm(SALES_DM_COLUMNS(DecisionMakerProudestPersonalAchievment), n)},
        {"Favorite recreation location:", &Dm(SALES_DM_COLUMNS(DecisionMakerFavoriteRecLocation), n)},
        {"Goal for the next five years:", &Dm(SALES_DM_COLUMNS(DecisionMakerPersonal5YearGoal), n)},
    };
    for (const auto& [heading, text] : texts)
    {
        Blank();
        Line(heading);
        Wrapped(*text);
    }
}

void Printout::FamilyBlock(int n)
{
    static const char* const titles[] = {"%61.61s", "%60.60s", "%61.61s"};
    static const char* const names[] = {"First Decision Maker Family Information",
                                        "Second Decision Maker Family Information",
                                        "Third Decision Maker Family Information"};
    static const char* const states[] = {"", "Single", "Married", "Divorced", "Widower/Widow"};
    // The family blocks of one printout follow each other without a break between them, so the
    // later ones bring their own separating line.
    if (n > 1)
        Blank();
    Line(fmt::sprintf(titles[n - 1], names[n - 1]));
    Blank();
    const int32_t status = Dm(SALES_DM_COLUMNS(DecisionMakerMaritalStatus), n);
    // The stored status is the index into states, whose entry 0 only fills the place before
    // "Single". A status of 3 prints "Divorced"; 0, 7 or a negative one prints an empty text
    // instead of reading outside the array.
    Line(fmt::sprintf("%20.20s %-20.20s %17.17s %-25.25s", "Marital Status:", status >= 1 && status <= 4 ? states[status] : "",
                      "Spouse's Name:", Dm(SALES_DM_COLUMNS(DecisionMakerSpouseName), n)));
    Line("Wedding Anniversary: " + DateText(Dm(SALES_DM_COLUMNS(DecisionMakerWeddingAnniversary), n)));
    Blank();
    Line(fmt::sprintf("Does client have custody of children? %s", YesNo(Dm(SALES_DM_COLUMNS(DecisionMakerCustodyOfChildren), n))));
    Blank();
    Line("Children's Information:");
    Wrapped(Dm(SALES_DM_COLUMNS(DecisionMakerChildrenNotes), n));
    Blank();
    Line("Spouse's Interests:");
    Wrapped(Dm(SALES_DM_COLUMNS(DecisionMakerSpouseNotes), n));
}

void Printout::ProfOrgsBlock(int n)
{
    static const char* const titles[] = {"%68.68s", "%67.67s", "%68.68s"};
    static const char* const names[] = {"First Decision Maker Professional Organizations",
                                        "Second Decision Maker Professional Organizations",
                                        "Third Decision Maker Professional Organizations"};
    Line(fmt::sprintf(titles[n - 1], names[n - 1]));
    const std::pair<const char*, const std::string*> texts[] = {
        {"Professional Organizations:", &Dm(SALES_DM_COLUMNS(DecisionMakerProfOrganizations), n)},
        {"Awards/Titles:", &Dm(SALES_DM_COLUMNS(DecisionMakerProfOrganizationsAwards), n)},
        {"Short Term Goals:", &Dm(SALES_DM_COLUMNS(DecisionMakerShortTermBusinessGoals), n)},
        {"Long Term Goals:", &Dm(SALES_DM_COLUMNS(DecisionMakerLongTermBusinessGoals), n)},
    };
    for (const auto& [heading, text] : texts)
    {
        Blank();
        Line(heading);
        Wrapped(*text);
    }
    // Sets the next decision maker's block apart, as BuildProfilePrintout puts its break after the
    // last of them only.
    Blank();
    Blank();
}

// True as soon as one flag is set, one note is not empty or one percentage is at least 1.
// Percentages of 0 or below do not count as data.
bool Printout::HasDemographics() const
{
    const R& r = m_row;
    for (const int32_t flag : {r.DemographicsTeen, r.Demographics18To24, r.Demographics25To35, r.Demographics35To44,
                               r.Demographics45To54, r.Demographics55Plus, r.DemographicsMen, r.DemographicsWomen,
                               r.DemographicsCouples})
        if (flag)
            return true;
    for (const std::string* text : {&r.BusinessConcentrationNotes, &r.ProfitAreaNotes1, &r.ProfitAreaNotes2,
                                    &r.ProfitAreaNotes3, &r.ProfitAreaNotes4, &r.ProfitAreaNotes5})
        if (!text->empty())
            return true;
    for (const int32_t percent :
         {r.ProfitAreaPercent1, r.ProfitAreaPercent2, r.ProfitAreaPercent3, r.ProfitAreaPercent4, r.ProfitAreaPercent5})
        if (percent >= 1)
            return true;
    return false;
}

// One printed line of the needs list: two labels, each with the flag column it shows. The right
// half may be missing; then right and rightFlag must both be null, because HasNeeds tests the flag
// pointer while NeedsBlock tests the label before it reads the flag.
struct NeedsLine
{
    const char* left;
    int32_t R::*leftFlag;
    const char* right;
    int32_t R::*rightFlag;
};

// Printed from top to bottom. HasNeeds and NeedsBlock both walk this table, so an entry added here
// is tested and printed without further changes.
const NeedsLine kNeedsLines[] = {
    {"Advertise Locations:", &R::NeedsAdvertiseLocation, "Expand Demographics:", &R::NeedsExpandDemographics},
    {"Promote Store Openings:", &R::NeedsPromoteStoreOpening, "Better Return on Investiment:", &R::NeedsBetterROI},
    {"Expand Technographics:", &R::NeedsExpandTechnographics, "Promote Web Site:", &R::NeedsPromoteWebSite},
    {"Build Internal Morale:", &R::NeedsInternalMorale, "Generate New Customers:", &R::NeedsGenerateCustomers},
    {"Recruit Personel:", &R::NeedsRecruitment, "Build Brand:", &R::NeedsBuildBrand},
    {"Increase Name Awareness:", &R::NeedsIncreaseNameAwareness, "Reinforce Market Position:",
     &R::NeedsReinforceMarketPosition},
    {"Build Store Traffic:", &R::NeedsBuildStoreTraffic, "Internal Promotions:", &R::NeedsInternalPromotions},
    {"Retail Merchandising:", &R::NeedsRetailMerchandising, "Compliment External Marketing:",
     &R::NeedsComplimentExternalMarketing},
    {"Move Old Inventory:", &R::NeedsMoveOldInventory, "Support Sales Objective:", &R::NeedsSupportSalesObjectives},
    {"Counter Attack Competitors:", &R::NeedsCounterAttackCompetitors, "Niche Marketing:", &R::NeedsNicheMarketing},
    {"Use Available Co-op Dollars:", &R::NeedsUseAvailableCoOpDollars, "Educate Customers:", &R::NeedsEducateConsumers},
    {"Promote E-Commerce:", &R::NeedsPromoteECommerce, "Web Site:", &R::NeedsWebSite},
    {"Email Marketing:", &R::NeedsEmailMarketing, "Promote New Merchandise:", &R::NeedsPromoteNewMerchandise},
    {"Other:", &R::NeedsOther, nullptr, nullptr},
};

bool Printout::HasNeeds() const
{
    // The member pointer is tested before it is used, as the last line has no right half.
    for (const NeedsLine& line : kNeedsLines)
        if (m_row.*line.leftFlag || (line.rightFlag && m_row.*line.rightFlag))
            return true;
    return !m_row.NeedsNotes.empty();
}

// A label with the monthly and the yearly column of one kind of advertising.
struct BudgetLine
{
    const char* label;
    int32_t R::*monthly;
    int32_t R::*yearly;
};

const BudgetLine kBudgetLines[] = {
    {"Direct Mailing:", &R::BudgetMonthlyDirectMail, &R::BudgetYearlyDirectMail},
    {"Internet:", &R::BudgetMonthlyInternet, &R::BudgetYearlyInternet},
    {"Outdoor:", &R::BudgetMonthlyOutdoor, &R::BudgetYearlyOutdoor},
    {"Print Media:", &R::BudgetMonthlyPrint, &R::BudgetYearlyPrint},
    {"Radio:", &R::BudgetMonthlyRadio, &R::BudgetYearlyRadio},
    {"Television:", &R::BudgetMonthlyTV, &R::BudgetYearlyTV},
};

// One amount above zero, monthly or yearly, is enough; amounts of zero or less do not count as
// data.
bool Printout::HasBudget() const
{
    for (const BudgetLine& line : kBudgetLines)
        if (m_row.*line.monthly > 0 || m_row.*line.yearly > 0)
            return true;
    return false;
}

// The label and text column of each line, in printing order. HasMisc and MiscBlock share the
// table, so the test and the printout cover the same columns.
const std::pair<const char*, std::string R::*> kMiscLines[] = {
    {"Busiest Time:", &R::DetailsBusiestTime},
    {"Slowest Time:", &R::DetailsSlowestTime},
    {"Objective:", &R::DetailsObjectives},
    {"Previous Advert:", &R::DetailsPreviousAdvertisement},
    {"Attitude:", &R::DetailsAttitude},
    {"Current Traffic:", &R::DetailsCurrentTraffic},
    {"Est. Growth:", &R::DetailsEstimatedGrowth},
    {"Competitors:", &R::DetailsCompetitors},
    {"Advantages:", &R::DetailsAdvantageOverCompetitor},
    {"Public Perception:", &R::DetailsPublicPerception},
    {"Who isn't buying:", &R::DetailsWhoIsNotBuying},
    {"Image:", &R::DetailsImage},
    {"Track Results:", &R::DetailsTrackResults},
    {"% of Repeat Business:", &R::DetailsPercentRepeatBusiness},
    {"New Product/Service:", &R::DetailsNewProductsServices},
    {"Sales:", &R::DetailsSales},
    {"Expected Results:", &R::DetailsExpectedResults},
    {"Other Locations:", &R::DetailsOtherLocations},
    {"Co-op$:", &R::DetailsCoOpDollars},
    {"Misc:", &R::DetailsMisc},
};

bool Printout::HasMisc() const
{
    for (const auto& [label, column] : kMiscLines)
        if (!(m_row.*column).empty())
            return true;
    return false;
}

void Printout::DemographicsBlock()
{
    const R& r = m_row;
    // The width is 40 plus half the title's length, which centres the title on column 40: 24
    // characters in 52 leave 28 blanks before it. The widths 48 and 45 of "Needs Assessment" and
    // "Misc. Info" follow the same sum, with 16 and 10 characters.
    Line(fmt::sprintf("%52.52s", "Demographics Information"));
    Blank();
    std::string ages = "Teens: " + fmt::sprintf("%-3.3s", YesNo(r.DemographicsTeen));
    const std::pair<const char*, int32_t> groups[] = {{"18-24:", r.Demographics18To24},
                                                      {"25-34:", r.Demographics25To35},
                                                      {"35-44:", r.Demographics35To44},
                                                      {"45-54:", r.Demographics45To54},
                                                      {"55+:", r.Demographics55Plus}};
    // Each group adds 14 characters: a blank, a label of 9, a blank and an answer of 3. With the
    // 10 of the teens before them, the five groups make a line of 80.
    for (const auto& [label, flag] : groups)
        ages += fmt::sprintf(" %9.9s %-3.3s", label, YesNo(flag));
    Line(ages);
    // Built to the same measures as the ages line, 10 characters and then 14 for each further
    // group, so the answers stand under those of the teens and the first two age groups.
    Line(fmt::sprintf("  Men: %-3.3s %9.9s %-3.3s %9.9s %-3.3s", YesNo(r.DemographicsMen), "Women:",
                      YesNo(r.DemographicsWomen), "Couples:", YesNo(r.DemographicsCouples)));
    Blank();
    Line("Business Concentration:");
    Wrapped(r.BusinessConcentrationNotes);
    Blank();
    Line("Profit Areas:");
    Blank();
    Line("Percent  Description");
    const std::pair<int32_t, const std::string*> areas[] = {
        {r.ProfitAreaPercent1, &r.ProfitAreaNotes1}, {r.ProfitAreaPercent2, &r.ProfitAreaNotes2},
        {r.ProfitAreaPercent3, &r.ProfitAreaNotes3}, {r.ProfitAreaPercent4, &r.ProfitAreaNotes4},
        {r.ProfitAreaPercent5, &r.ProfitAreaNotes5}};
    // All five areas are printed, also the unused ones. The notes start at column 10, after 2
    // blanks, 3 places for the number and 4 blanks, which is where "Description" starts in the
    // heading.
    for (const auto& [percent, notes] : areas)
        Line(fmt::sprintf("  %-3d    %-70s", percent, *notes));
}

void Printout::NeedsBlock()
{
    Line(fmt::sprintf("%48.48s", "Needs Assessment"));
    for (const NeedsLine& line : kNeedsLines)
    {
        // An entry without a right half gets the shorter format; reading its null rightFlag would
        // be undefined.
        if (line.right)
            Line(fmt::sprintf("%33.33s %-3.3s %36.36s %-3.3s", line.left, YesNo(m_row.*line.leftFlag), line.right,
                              YesNo(m_row.*line.rightFlag)));
        else
            Line(fmt::sprintf("%33.33s %-3.3s", line.left, YesNo(m_row.*line.leftFlag)));
    }
}

void Printout::BudgetBlock()
{
    Line(fmt::sprintf("%48.48s", "Budget Planning"));
    Blank();
    // "Monthly" ends at column 25, as do the amounts below it: 15 for the label, 3 blanks and 7
    // for the number.
    Line(fmt::sprintf("%25.25s %10.10s %10.10s", "Monthly", "Yearly", "Total"));
    // Sums in 64 bits: the columns hold any 32-bit value another program stored.
    int64_t monthly = 0;
    int64_t yearly = 0;
    for (const BudgetLine& line : kBudgetLines)
    {
        // Widened before the addition, so m + y is a 64-bit sum too: twice 2000000000 gives
        // 4000000000, which 32 bits cannot hold. fmt takes the size from the argument's type, so
        // %d prints such a value in full, and the width of 7 or 8 is a minimum that a longer
        // number exceeds.
        const int64_t m = m_row.*line.monthly;
        const int64_t y = m_row.*line.yearly;
        Line(fmt::sprintf("%15.15s   %7d   %7d    %8d", line.label, m, y, m + y));
        monthly += m;
        yearly += y;
    }
    Line(fmt::sprintf("%15.15s   %7d   %7d", "Total:", monthly, yearly));
    Blank();
    Line("Budget Planning Notes:");
    Wrapped(m_row.BudgetPlanningNotes);
}

void Printout::MiscBlock()
{
    Line(fmt::sprintf("%45.45s", "Misc. Info"));
    // A text longer than 58 characters is cut there, which keeps every item to a single line's
    // width.
    for (const auto& [label, column] : kMiscLines)
        Line(fmt::sprintf("%21.21s %-58.58s", label, m_row.*column));
}

// A tab is not among them and stays part of its word.
bool IsBlank(char c)
{
    // Multi-line edits keep their line ends; they separate words like blanks.
    return c == ' ' || c == '\n' || c == '\r';
}

} // namespace

// Works in two passes: it first splits the text into words, then fills lines with them, joined by
// single blanks. Runs of blanks and the user's own line ends are therefore not kept. A word is
// never split, so one longer than the wrap width stays whole on its line.
std::vector<std::string> PrintWrapped(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size())
    {
        while (start < text.size() && IsBlank(text[start]))
            ++start;
        size_t end = start;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        // After trailing blanks start and end both stand at the text's end; without this test an
        // empty word would be added.
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end;
    }
    std::vector<std::string> lines;
    // Must come before words.front(), which needs at least one word.
    if (words.empty())
        return lines;
    std::string line = words.front();
    for (size_t n = 1; n < words.size(); ++n)
    {
        const bool bLast = n + 1 == words.size();
        // The sum leaves out the joining blank, hence "less than": for a word that is not the
        // last, a line of 60 characters takes 9 more and becomes 70 long, while a word of 10 goes
        // to the next line.
        if (bLast || line.size() + words[n].size() < kWrapWidth)
        {
            line += ' ' + words[n];
            continue;
        }
        lines.push_back(line);
        line = words[n];
    }
    // The loop stores a line only when the next one begins, so the line in progress is still to be
    // added.
    lines.push_back(line);
    return lines;
}

// The order of the sections is fixed here and differs from the dialog's: lifestyle comes before
// family. A selection without any section gives an empty list.
std::vector<ProfilePrintLine> BuildProfilePrintout(const CustomerProfileRecord& row,
                                                   const ProfilePrintSelection& selection)
{
    Printout out(row);
    // Overrides every data test below, but not the choice of sections: a section that is not
    // selected stays out.
    const bool bAll = selection.bEvenIfBlank;
    if (selection.sections[kPrintDecisionMakerInfo])
        for (int n = 1; n <= 3; ++n)
            if (bAll || out.IsNamed(n))
            {
                out.InfoBlock(n);
                // In this section and the lifestyle one each decision maker gets a break of their
                // own, so a skipped one leaves none behind.
                out.Break();
            }
    if (selection.sections[kPrintDecisionMakerLifestyle])
        for (int n = 1; n <= 3; ++n)
            if (bAll || out.IsNamed(n))
            {
                out.LifestyleBlock(n);
                out.Break();
            }
    if (selection.sections[kPrintDecisionMakerFamily])
    {
        for (int n = 1; n <= 3; ++n)
            if (bAll || out.IsNamed(n))
                out.FamilyBlock(n);
        // One break closes the whole section, so the blocks of several decision makers run on
        // together; the professional organizations do the same.
        out.Break();
    }
    if (selection.sections[kPrintDecisionMakerProfOrgs])
    {
        for (int n = 1; n <= 3; ++n)
            if (bAll || out.IsNamed(n))
                out.ProfOrgsBlock(n);
        out.Break();
    }
    if (selection.sections[kPrintDemographicsNeeds])
    {
        // The two blank lines go with either block; a section with neither prints nothing.
        const bool bDemographics = bAll || out.HasDemographics();
        const bool bNeeds = bAll || out.HasNeeds();
        if (bDemographics)
            out.DemographicsBlock();
        if (bDemographics || bNeeds)
        {
            out.Blank();
            out.Blank();
        }
        if (bNeeds)
            out.NeedsBlock();
        out.Break();
    }
    if (selection.sections[kPrintBudget])
    {
        if (bAll || out.HasBudget())
            out.BudgetBlock();
        out.Break();
    }
    if (selection.sections[kPrintMisc])
    {
        if (bAll || out.HasMisc())
            out.MiscBlock();
        out.Break();
    }
    return out.m_lines;
}
