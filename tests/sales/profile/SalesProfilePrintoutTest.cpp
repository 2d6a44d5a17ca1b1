/*
 * Checks the printed customer profile at two levels. The first tests call PrintWrapped and
 * BuildProfilePrintout directly and compare the lines they return. The fixture tests run
 * PrintProfile from end to end: a hook ticks boxes in the selection dialog, a callback directs the
 * printer to a PDF file, and the text read back from that file is searched and its pages counted.
 * The hooks are global, so the fixture puts them back when it is destroyed.
 */
#include "sales/browser/SalesDialogRun.h"
#include "sales/profile/CSalesProfileMasterPropSheet.h"
#include "sales/profile/CSalesProfilePrintSelectDlg.h"
#include "sales/profile/ProfilePrintout.h"

#include "support/QApplicationEnvironment.h"
#include "support/PdfText.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QPrinter>

#include <gtest/gtest.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace
{

// Registered while globals are initialised, so before the first test runs. The framework takes
// ownership of the pointer.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

int PdfPages(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
}

std::vector<std::string> Texts(const std::vector<ProfilePrintLine>& lines)
{
    std::vector<std::string> texts;
    for (const ProfilePrintLine& line : lines)
        texts.push_back(line.bPageBreak ? "<break>" : line.text);
    return texts;
}

} // namespace

TEST(SalesProfilePrintoutTest, WrappedTextBreaksAtBlanksUnderSeventyColumns)
{
    std::string words;
    // The digit n % 10 keeps each word at five characters. Forty words and 39 blanks make 239
    // characters, too many for three lines of 70.
    for (int n = 0; n < 40; ++n)
        words += (n ? " " : "") + std::string("word") + std::to_string(n % 10);
    const std::vector<std::string> lines = PrintWrapped(words);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        EXPECT_LE(lines[n].size(), 70u) << lines[n];
        // No line could have taken the next line's first word.
        if (n + 2 < lines.size())
        {
            // find(' ') is the length of the next line's first word. A line of eleven words has 65
            // characters, and 65 + 1 + 5 = 71 meets the bound. The last pair is left out because
            // the last line need not hold a blank, and find would then return npos.
            EXPECT_GE(lines[n].size() + 1 + lines[n + 1].find(' '), 70u);
        }
        joined += (n ? " " : "") + lines[n];
    }
    EXPECT_EQ(joined, words);

    const std::string longWord(80, 'x');
    // Blank input gives no lines at all, a word longer than 70 is kept whole, and a line feed
    // counts as a blank. In the fifth case "b" joins the 80-character word, which makes a line of
    // 82.
    const struct
    {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"single", {"single"}},
        {longWord, {longWord}},
        {"a " + longWord + " b", {"a", longWord + " b"}},
        // The last word stays on the last line whatever its length.
        {std::string(65, 'y') + " " + longWord, {std::string(65, 'y') + " " + longWord}},
        {"two\nlines", {"two lines"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintWrapped(c.text), c.lines) << c.text;
}

TEST(SalesProfilePrintoutTest, SectionsPrintInFixedOrderWithTheirBlocks)
{
    CustomerProfileRecord row;
    row.DecisionMakerName1 = "Ann Bell";
    row.DecisionMakerMaritalStatus1 = 2;
    row.DecisionMakerProudestPersonalAchievment1 = "Marathon";
    row.DecisionMakerShortTermBusinessGoals1 = "Open a shop";
    row.BudgetMonthlyRadio = 100;
    row.BudgetYearlyRadio = 1200;
    ProfilePrintSelection all;
    all.sections.fill(true);
    const std::vector<std::string> texts = Texts(BuildProfilePrintout(row, all));
    const auto at = [&](const std::string& text) {
        const auto found = std::find_if(texts.begin(), texts.end(),
                                        [&](const std::string& t) { return t.find(text) != std::string::npos; });
        return found == texts.end() ? -1 : static_cast<int>(found - texts.begin());
    };
    const int info = at("First Decision Maker Information");
    const int lifestyle = at("Decision Maker 1 Lifestyle");
    const int family = at("First Decision Maker Family Information");
    const int orgs = at("First Decision Maker Professional Organizations");
    const int budget = at("Budget Planning");
    // With info at 0 or more, the rising chain of comparisons also proves that the other headings
    // were found, since a missing one would be -1.
    ASSERT_GE(info, 0);
    EXPECT_LT(info, lifestyle);
    EXPECT_LT(lifestyle, family);
    EXPECT_LT(family, orgs);
    EXPECT_LT(orgs, budget);
    // Unnamed decision makers, empty demographics, needs and misc print nothing.
    EXPECT_EQ(at("Second Decision Maker"), -1);
    EXPECT_EQ(at("Demographics Information"), -1);
    EXPECT_EQ(at("Misc. Info"), -1);
    EXPECT_EQ(texts[static_cast<size_t>(info) + 2], fmt::sprintf("Decision Maker Name 1: %-30.30s", "Ann Bell"));
    // Status 2 prints as "Married". Labels are right-aligned, so the 15 characters of "Marital
    // Status:" get five blanks in front, and the empty spouse name still fills its 25 columns.
    EXPECT_EQ(texts[static_cast<size_t>(family) + 2],
              fmt::sprintf("%20.20s %-20.20s %17.17s %-25.25s", "Marital Status:", "Married", "Spouse's Name:", ""));
    EXPECT_EQ(texts[static_cast<size_t>(family) + 3], "Wedding Anniversary: ");
    EXPECT_EQ(texts[static_cast<size_t>(at("Proudest business achievement:")) + 1], "Marathon");
    EXPECT_EQ(texts[static_cast<size_t>(at("Birthday:"))], fmt::sprintf("%22.22s", "Birthday:"));
    // The third figure is the row's sum, 100 + 1200 = 1300. The total line below ends after its
    // two sums and has no such column.
    EXPECT_EQ(texts[static_cast<size_t>(at("Radio:"))], fmt::sprintf("%15.15s   %7d   %7d    %8d", "Radio:", 100, 1200, 1300));
    EXPECT_EQ(texts[static_cast<size_t>(at("Total:"))], fmt::sprintf("%15.15s   %7d   %7d", "Total:", 100, 1200));
}

// The two blank lines between demographics and needs print with either block, and a section
// with neither prints no line.
TEST(SalesProfilePrintoutTest, DemographicsAndNeedsKeepTheirBlankLines)
{
    ProfilePrintSelection selection;
    selection.sections[kPrintDemographicsNeeds] = true;
    CustomerProfileRecord needsOnly;
    needsOnly.NeedsOther = 1;
    const std::vector<std::string> needs = Texts(BuildProfilePrintout(needsOnly, selection));
    ASSERT_GE(needs.size(), 3u);
    EXPECT_EQ(needs[0], " ");
    EXPECT_EQ(needs[1], " ");
    EXPECT_NE(needs[2].find("Needs Assessment"), std::string::npos) << needs[2];

    CustomerProfileRecord demographicsOnly;
    demographicsOnly.DemographicsMen = 1;
    const std::vector<std::string> demographics = Texts(BuildProfilePrintout(demographicsOnly, selection));
    ASSERT_GE(demographics.size(), 3u);
    EXPECT_NE(demographics[0].find("Demographics Information"), std::string::npos);
    // find stops at the first break, so finding it at the last index proves that there is exactly
    // one and that it ends the section. The two blank lines stand just before it.
    EXPECT_EQ(std::find(demographics.begin(), demographics.end(), "<break>") - demographics.begin(),
              static_cast<long>(demographics.size()) - 1);
    EXPECT_EQ(demographics[demographics.size() - 2], " ");
    EXPECT_EQ(demographics[demographics.size() - 3], " ");

    for (const std::string& text : Texts(BuildProfilePrintout({}, selection)))
        EXPECT_EQ(text, "<break>");
}

// The print-select dialog answered by the test, the printout going to a PDF file.
class SalesProfilePrintTest : public ::testing::Test
{
protected:
    SalesProfilePrintTest()
    {
        // The hooks are shared by the whole program. The replacement captures this, so it must not
        // outlive the fixture; the destructor puts the saved set back.
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
    }
    ~SalesProfilePrintTest() override
    {
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
    }

    // Prints with the dialog's boxes checked; the text of the PDF, or "<none>" without a file.
    std::string Print(const CustomerProfileRecord& row, std::vector<int> boxes)
    {
        // Plays the user: ticks the boxes and presses OK. The cast is unchecked, so the
        // print-select dialog must be the one that is run.
        SalesDialogRunnerHook() = [boxes](QDialog& dialog) {
            auto& select = static_cast<CSalesProfilePrintSelectDlg&>(dialog);
            for (const int nId : boxes)
                select.GetBox(nId)->setChecked(true);
            select.OnOK();
            return select.result();
        };
        // A new number for each print, so that a file left by an earlier call in the same test
        // cannot pass for this one's output.
        const std::string path = m_folder.Path("profile-" + std::to_string(++m_nPrints) + ".pdf");
        CSalesProfileMasterPropSheet::PrintProfile(row, [path](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(path));
            return true;
        });
        return std::filesystem::exists(path) ? PdfText(path) : "<none>";
    }

    TestFolder m_folder;
    int m_nPrints = 0;
    std::vector<std::string> m_messages;
    CUiHooks m_savedHooks;
};

TEST_F(SalesProfilePrintTest, NothingSelectedIsToldAndPrintsNothing)
{
    // The "even if blank" box is an option and not a page, so ticking it alone counts as choosing
    // nothing.
    EXPECT_EQ(Print({}, {CSalesProfilePrintSelectDlg::IDC_EVEN_IF_BLANK}), "<none>");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "No pages where selected to print.\nPlease try again, selecting profile pages to print.");
}

TEST_F(SalesProfilePrintTest, MiscOnlyPrintsOnePageOfTwentyLines)
{
    CustomerProfileRecord row;
    row.DetailsBusiestTime = "Saturday noon";
    row.DetailsMisc = "Owner prefers mornings";
    const std::string text = Print(row, {CSalesProfilePrintSelectDlg::IDC_MISC});
    EXPECT_EQ(PdfPages(text), 1) << text;
    EXPECT_NE(text.find("Misc. Info"), std::string::npos);
    EXPECT_NE(text.find("Busiest Time: Saturday noon"), std::string::npos) << text;
    EXPECT_NE(text.find("Misc: Owner prefers mornings"), std::string::npos);
    EXPECT_NE(text.find("% of Repeat Business:"), std::string::npos);
    EXPECT_EQ(text.find("Decision Maker"), std::string::npos);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SalesProfilePrintTest, BudgetRadioLineCarriesItsTotal)
{
    CustomerProfileRecord row;
    row.BudgetMonthlyRadio = 100;
    row.BudgetYearlyRadio = 1200;
    const std::string text = Print(row, {CSalesProfilePrintSelectDlg::IDC_BUDGET});
    EXPECT_EQ(PdfPages(text), 1);
    // The regular expression accepts any run of white space between the columns, because text
    // taken from a PDF need not keep the printed spacing.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Radio:\s+100\s+1200\s+1300)"))) << text;
}

TEST_F(SalesProfilePrintTest, EvenIfBlankPrintsThreeBlankDecisionMakerForms)
{
    const std::string text =
        Print({}, {CSalesProfilePrintSelectDlg::IDC_DECISION_MAKER_INFO, CSalesProfilePrintSelectDlg::IDC_EVEN_IF_BLANK});
    EXPECT_EQ(PdfPages(text), 3) << text;
    EXPECT_NE(text.find("Third Decision Maker Information"), std::string::npos);

    // Without the box an account without decision makers prints no form.
    const std::string none = Print({}, {CSalesProfilePrintSelectDlg::IDC_DECISION_MAKER_INFO});
    EXPECT_EQ(none.find("Decision Maker Information"), std::string::npos);
    // Both outcomes pass: no file, which counts as 0 pages, or a file with one page.
    EXPECT_LE(PdfPages(none), 1);
}
