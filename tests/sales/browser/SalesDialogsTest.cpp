/*
 * Drives the sales dialogs without a user: tests fill the widgets, call handlers such as OnOK
 * directly, and check the result members and the messages shown. The base fixture swaps the
 * process-wide UI hooks for ones that record messages and hand nested dialogs to m_answer, then
 * puts them back. The rep tests build on it with a real $SALES.CFG in a test folder, and compare
 * the file's text after each change. Several of them rewrite that file while a dialog is open, to
 * show that changes are applied to what the file holds at that moment.
 */
#include "support/LocalTimes.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include "sales/CSalesItem.h"
#include "sales/SalesShowSelection.h"
#include "sales/browser/CDateRangeEntry.h"
#include "sales/browser/CSalesEditRepDlg.h"
#include "sales/browser/CSalesEnhancedSearchDlg.h"
#include "sales/browser/CSalesMonthYearPickerDlg.h"
#include "sales/browser/CSalesRepsDlg.h"
#include "sales/browser/CSalesReportNotesOptionsDlg.h"
#include "sales/browser/CSalesTxtSearchDlg.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/CDateEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Registered during static initialisation, before the tests run, because Qt widgets need an
// application object. GoogleTest owns the environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Messages of the sales dialogs are kept; nested dialogs are answered by the test.
class SalesDialogsTest : public ::testing::Test
{
protected:
    SalesDialogsTest()
    {
        // Saved before the first hook is replaced, otherwise the destructor would put back the
        // test's own hooks.
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        SalesUiHooks().AskYesNo = [](const std::string&) { return true; };
        // m_answer is looked up when a nested dialog opens, so a test may set or change it at any
        // time. While it is empty, each nested dialog ends as if cancelled.
        SalesDialogRunnerHook() = [this](QDialog& dialog) { return m_answer ? m_answer(dialog) : int(QDialog::Rejected); };
    }
    ~SalesDialogsTest() override
    {
        // The hooks capture this fixture, so they must be gone before it is destroyed; a later
        // call would reach a dead object.
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
    }

    std::vector<std::string> m_messages;
    std::function<int(QDialog&)> m_answer;

private:
    CUiHooks m_savedHooks;
};

// The fourth argument is the row selected at the start and the fifth turns on multiple selection.
TEST_F(SalesDialogsTest, SelectionListResults)
{
    const std::vector<std::string> none;
    CSelectDlg empty("Title", "Prompt", none, 0, false);
    empty.OnOK();
    // With no entries there is no row to choose, so OK yields -1 and an empty text even though row
    // 0 was asked for.
    EXPECT_EQ(empty.m_nSelected, -1);
    EXPECT_EQ(empty.GetSelectedText(), "");

    const std::vector<std::string> three{"one", "two", "three"};
    CSelectDlg single("Title", "Prompt", three, 2, false);
    EXPECT_TRUE(single.GetMultiList()->isHidden());
    single.OnOK();
    EXPECT_EQ(single.m_nSelected, 2);
    EXPECT_EQ(single.GetSelectedText(), "three");
    EXPECT_EQ(single.m_bSearchOldCalls, 0);
    EXPECT_EQ(single.result(), QDialog::Accepted);

    const std::vector<std::string> four{"a", "b", "c", "d"};
    CSelectDlg multi("Title", "Prompt", four, 0, true);
    // The starting row has no effect on the multiple list: nothing is selected until the user does
    // so.
    EXPECT_TRUE(multi.GetMultiList()->selectedItems().isEmpty());
    multi.GetMultiList()->item(1)->setSelected(true);
    multi.GetMultiList()->item(3)->setSelected(true);
    multi.OnOK();
    EXPECT_EQ(multi.m_nSelectedCount, 2);
    // One flag for each entry, by position: rows 1 and 3 of four give 0, 1, 0, 1.
    EXPECT_EQ(multi.m_selectedFlags, (std::vector<int>{0, 1, 0, 1}));

    // Entries past the flags are counted but carry no flag.
    std::vector<std::string> many(CSelectDlg::kMaxFlags + 5, "x");
    CSelectDlg large("Title", "Prompt", many, 0, true);
    large.GetMultiList()->item(3)->setSelected(true);
    large.GetMultiList()->item(CSelectDlg::kMaxFlags + 2)->setSelected(true);
    large.OnOK();
    EXPECT_EQ(large.m_nSelectedCount, 2);
    // The flags stop at kMaxFlags, so m_nSelectedCount can be larger than the number of flags set.
    // Here the count is 2 but only row 3 has a flag.
    ASSERT_EQ(large.m_selectedFlags.size(), static_cast<size_t>(CSelectDlg::kMaxFlags));
    EXPECT_EQ(large.m_selectedFlags[3], 1);
}

TEST_F(SalesDialogsTest, SelectionListOldCallsBoxAndDoubleClick)
{
    const std::vector<std::string> three{"one", "two", "three"};
    CSelectDlg dialog("Show Spec", "Select Show Spec", three, 0, false);
    // isVisible is true only when the parent window is shown too, so the dialog has to be shown
    // before the box is checked.
    dialog.show();
    EXPECT_FALSE(dialog.GetOldCallsCheck()->isVisible());
    dialog.ShowOldCallsCheck();
    EXPECT_TRUE(dialog.GetOldCallsCheck()->isVisible());
    dialog.GetOldCallsCheck()->setChecked(true);
    // Emitting the signal takes the place of the mouse. A double click acts like OK: it takes the
    // clicked row, reads the old calls box and accepts the dialog.
    emit dialog.GetSingleList()->itemDoubleClicked(dialog.GetSingleList()->item(1));
    EXPECT_EQ(dialog.m_nSelected, 1);
    EXPECT_EQ(dialog.m_bSearchOldCalls, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SalesDialogsTest, DateRangeEntry)
{
    // The current time is passed in, so results do not depend on the day the test runs. OK without
    // a choice gives the widest range.
    CDateRangeEntry atOnce(nullptr, QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    atOnce.OnOK();
    EXPECT_EQ(atOnce.m_strStart, "1/1/1980");
    EXPECT_EQ(atOnce.m_strEnd, "12/31/2036");

    // The cases sit on calendar edges: January steps back into December of the year before,
    // February 2024 has 29 days, and the day before 1 March is that 29th. Weeks run from Sunday to
    // Saturday, so 9 and 15 June fall in the same one, and from Wednesday 12 June the last week is
    // 2 to 8 June.
    const struct
    {
        QDate today;
        int button;
        std::string start, end;
    } cases[] = {
        {QDate(2024, 1, 15), CDateRangeEntry::IDC_LAST_MONTH, "12/1/2023", "12/31/2023"},
        {QDate(2024, 1, 15), CDateRangeEntry::IDC_NEXT_MONTH, "2/1/2024", "2/29/2024"},
        {QDate(2024, 6, 9), CDateRangeEntry::IDC_THIS_WEEK, "6/9/2024", "6/15/2024"},   // a Sunday
        {QDate(2024, 6, 15), CDateRangeEntry::IDC_THIS_WEEK, "6/9/2024", "6/15/2024"},  // a Saturday
        {QDate(2024, 6, 12), CDateRangeEntry::IDC_LAST_WEEK, "6/2/2024", "6/8/2024"},
        {QDate(2024, 12, 3), CDateRangeEntry::IDC_NEXT_YEAR, "1/1/2025", "12/31/2025"},
        {QDate(2024, 3, 1), CDateRangeEntry::IDC_YESTERDAY, "2/29/2024", "2/29/2024"},
    };
    for (const auto& c : cases)
    {
        CDateRangeEntry dialog(nullptr, QDateTime(c.today, QTime(10, 0)));
        dialog.OnQuickFill(c.button);
        dialog.OnOK();
        EXPECT_EQ(dialog.m_strStart, c.start) << c.button;
        EXPECT_EQ(dialog.m_strEnd, c.end) << c.button;
    }

    // Month 13 is refused with a message and the dialog stays unaccepted. DaysInMonth answers 0
    // for such a month.
    CDateRangeEntry bad;
    bad.GetStartEdit()->setText("13/45/2020");
    bad.OnOK();
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Invalid Start Range"}));
    EXPECT_NE(bad.result(), QDialog::Accepted);
    EXPECT_EQ(bad.DaysInMonth(13), 0);
}

TEST_F(SalesDialogsTest, MonthYearPickerAndNotesOptions)
{
    // Two digits are taken as a year after 2000, so 24 becomes 2024. Three digits or a letter are
    // refused and m_nYear stays 0.
    const struct
    {
        QString year;
        int expected; // 0: refused
    } years[] = {{"24", 2024}, {"2024", 2024}, {"124", 0}, {"20a4", 0}};
    for (const auto& c : years)
    {
        // Messages pile up over the whole test, so each case starts from an empty list.
        m_messages.clear();
        CSalesMonthYearPickerDlg picker;
        // Rows count from 0 and months from 1, so row 1 is February and m_nMonth becomes 2.
        picker.GetMonthList()->setCurrentRow(1);
        picker.GetYearEdit()->setText(c.year);
        picker.OnOK();
        EXPECT_EQ(picker.m_nYear, c.expected) << c.year.toStdString();
        if (c.expected == 0)
            EXPECT_EQ(m_messages, (std::vector<std::string>{"Invalid Year\nPlease re-enter"}));
        else
            EXPECT_EQ(picker.m_nMonth, 2);
    }

    CSalesMonthYearPickerDlg february;
    february.m_nMonth = 2;
    february.m_nYear = 2024;
    std::time_t start = 0, end = 0;
    // The range includes its end: it runs from the first second of the month to the last, in local
    // time, with the leap day counted.
    ASSERT_TRUE(february.GetMonthRange(start, end));
    EXPECT_EQ(start, LocalTime(2024, 2, 1, 0, 0, 0));
    EXPECT_EQ(end, LocalTime(2024, 2, 29, 23, 59, 59));
    // Month 0 means none was chosen, and no range can be given.
    february.m_nMonth = 0;
    EXPECT_FALSE(february.GetMonthRange(start, end));

    CSalesReportNotesOptionsDlg notes;
    // An empty line count is read as 0, not refused.
    notes.GetLinesEdit()->clear();
    notes.GetFromBottomButton()->setChecked(true);
    notes.OnOK();
    EXPECT_EQ(notes.m_nLines, 0);
    EXPECT_EQ(notes.m_nFromTop, 0);
}

TEST_F(SalesDialogsTest, TextSearchInPhoneModeKeepsDigitsAndBlanks)
{
    ShowSpec spec;
    CSalesTxtSearchDlg dialog(spec);
    dialog.GetSearchEdit()->setText("(212) 555-1234");
    dialog.GetPhoneCheck()->setChecked(true);
    dialog.OnOK();
    // The brackets and the dash go and the blank stays. The same text is written to the ShowSpec
    // the dialog was given.
    EXPECT_EQ(dialog.m_strSearchText, "212 5551234");
    EXPECT_EQ(spec.strSearchText, "212 5551234");

    // Without phone mode the text is kept exactly as typed.
    CSalesTxtSearchDlg plain(spec);
    plain.GetSearchEdit()->setText("(212) 555-1234");
    plain.OnOK();
    EXPECT_EQ(plain.m_strSearchText, "(212) 555-1234");
}

TEST_F(SalesDialogsTest, AdvancedSearchCancelOrCity)
{
    // m_answer is empty here, so the nested search is cancelled, and the text search ends rejected
    // with it.
    ShowSpec spec;
    CSalesTxtSearchDlg cancelled(spec);
    cancelled.GetSearchEdit()->setText("acme");
    cancelled.OnAdvanced();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);

    // Plays the user in the nested dialog: enters a city of 30 characters and presses OK.
    m_answer = [](QDialog& dialog) {
        auto* pAdvanced = dynamic_cast<CSalesEnhancedSearchDlg*>(&dialog);
        pAdvanced->GetEdit(CSalesEnhancedSearchDlg::kCity)->setText("A city name longer than twenty");
        pAdvanced->OnOK();
        return pAdvanced->result();
    };
    ShowSpec other;
    CSalesTxtSearchDlg dialog(other);
    dialog.GetSearchEdit()->setText("acme");
    dialog.OnAdvanced();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // An accepted advanced search takes the place of the plain text: "acme" is dropped and the
    // fields go to the ShowSpec, the city cut to 20 characters.
    EXPECT_EQ(dialog.m_strSearchText, "");
    EXPECT_EQ(other.nAdvancedSearch, 1);
    EXPECT_EQ(other.fieldSearch.strCity.size(), 20u);
    // Compared with a search that has only the city set, to prove that the other fields were left
    // at their defaults.
    SalesFieldSearch expected;
    expected.strCity = other.fieldSearch.strCity;
    EXPECT_EQ(other.fieldSearch, expected);
}

// Three reps and two events in $SALES.CFG.
class SalesRepsTest : public SalesDialogsTest
{
protected:
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the store reads it. Binary mode keeps the line ends as written.
    SalesRepsTest()
    {
        std::ofstream(m_folder + "$SALES.CFG", std::ios::binary) << kConfig;
        m_store.ReadSalesConfig(m_folder);
    }
    // Reads in binary mode so that tests can compare the file byte for byte, line ends included.
    std::string ConfigText() const
    {
        std::ifstream file(m_folder + "$SALES.CFG", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void Select(CSalesRepsDlg& dialog, int row)
    {
        dialog.GetList()->setCurrentItem(dialog.GetList()->topLevelItem(row));
    }

    // A rep line holds the initials, twelve quotas and the name. Alice's quotas run from 1 to 12
    // so that a value in the wrong column shows up.
    static constexpr const char* kConfig = "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Alice\r\n"
                                           "r CD 0,0,0,0,0,0,0,0,0,0,0,0,Carl\r\n"
                                           "r EF 5,5,5,5,5,5,5,5,5,5,5,5,Eve\r\n";
    // Must stay ahead of m_folder, whose initialiser calls it; members are initialised in the
    // order they are declared.
    TestFolder m_test;
    std::string m_folder = m_test.Path("Sales/");
    CSalesItem m_store;
};

TEST_F(SalesRepsTest, DeletingTheMiddleRepKeepsTheOthersInOrder)
{
    {
        // An event line follows the reps, to show that rewriting the reps leaves the other lines
        // as they were.
        std::ofstream(m_folder + "$SALES.CFG", std::ios::binary | std::ios::app)
            << "e 1 Fair,100,,,,,,,,0,0,0,0,0,0,0,County Fair,,,,,,1\r\n";
    }
    CSalesRepsDlg dialog(m_store, m_folder);
    ASSERT_EQ(dialog.GetList()->topLevelItemCount(), 3);
    // Column 0 has the initials, so quota 12 is in column 12 and the name in column 13.
    EXPECT_EQ(dialog.GetList()->topLevelItem(0)->text(12).toStdString(), "12");
    EXPECT_EQ(dialog.GetList()->topLevelItem(1)->text(13).toStdString(), "Carl");
    Select(dialog, 1);
    dialog.OnDelete();
    const std::string text = ConfigText();
    EXPECT_EQ(text.substr(0, text.find("e 1")), "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Alice\r\n"
                                                 "r EF 5,5,5,5,5,5,5,5,5,5,5,5,Eve\r\n");
    EXPECT_EQ(text.substr(text.find("e 1")), "e 1 Fair,100,,,,,,,,0,0,0,0,0,0,0,County Fair,,,,,,1\r\n");
    EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 2);
}

TEST_F(SalesRepsTest, NothingSelectedOrChangedElsewhere)
{
    CSalesRepsDlg dialog(m_store, m_folder);
    dialog.OnEdit();
    dialog.OnDelete();
    EXPECT_EQ(m_messages, (std::vector<std::string>{"No Sales Rep Selected", "No Sales Rep Selected"}));

    // Another workstation removed the first rep: the row no longer names the rep at its index.
    Select(dialog, 0);
    // Opening without append empties the file first. Index 0 now holds CD while the selected row
    // still says AB, so the delete is refused and no wrong rep is lost.
    std::ofstream(m_folder + "$SALES.CFG", std::ios::binary) << "r CD 0,0,0,0,0,0,0,0,0,0,0,0,Carl\r\n";
    m_messages.clear();
    dialog.OnDelete();
    EXPECT_EQ(m_messages, (std::vector<std::string>{"No Sales Rep Selected"}));
    EXPECT_EQ(ConfigText(), "r CD 0,0,0,0,0,0,0,0,0,0,0,0,Carl\r\n");
    // The refusal also loads the list again, so it shows the one rep left.
    EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 1);
}

TEST_F(SalesRepsTest, NewAndEditWriteTheFile)
{
    // Tries OK without initials first, which is refused with a message and leaves the dialog open
    // to go on with.
    m_answer = [this](QDialog& dialog) {
        auto* pEdit = dynamic_cast<CSalesEditRepDlg*>(&dialog);
        pEdit->GetInitialsEdit()->clear();
        pEdit->OnOK();
        EXPECT_EQ(m_messages.back(), "You must enter sales rep initials");
        pEdit->GetInitialsEdit()->setText("GHIJK");
        pEdit->GetNameEdit()->setText("Gina");
        pEdit->GetQuotaEdit(0)->setText("42");
        pEdit->OnOK();
        return pEdit->result();
    };
    CSalesRepsDlg dialog(m_store, m_folder);
    dialog.OnNew();
    // The initials are cut from GHIJK to four characters, and the quotas not filled in are written
    // as 0.
    EXPECT_NE(ConfigText().find("r GHIJ 42,0,0,0,0,0,0,0,0,0,0,0,Gina\r\n"), std::string::npos);
    EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 4);

    // Cancel writes nothing.
    const std::string before = ConfigText();
    // With no answer set, the edit dialog is cancelled.
    m_answer = nullptr;
    Select(dialog, 0);
    dialog.OnEdit();
    EXPECT_EQ(ConfigText(), before);
}

TEST_F(SalesRepsTest, AHundredRepsTakeNoMore)
{
    std::string text;
    for (int n = 0; n < 100; ++n)
        text += "r R" + std::to_string(n) + " 0,0,0,0,0,0,0,0,0,0,0,0,x\r\n";
    // The store read three reps before this, so the limit is held against the reps now in the
    // file.
    std::ofstream(m_folder + "$SALES.CFG", std::ios::binary) << text;
    bool bAsked = false;
    m_answer = [&bAsked](QDialog&) {
        bAsked = true;
        return int(QDialog::Rejected);
    };
    CSalesRepsDlg dialog(m_store, m_folder);
    dialog.OnNew();
    // The limit is checked before the edit dialog opens, so the user does not fill it in for
    // nothing.
    EXPECT_FALSE(bAsked);
    EXPECT_EQ(m_messages.size(), 1u);
}

// In town mode the window's model holds no categories; a rep change must still keep them, and
// keep what another workstation changed while the list was open.
TEST_F(SalesRepsTest, ARepChangeInTownModeKeepsTownsCategoriesAndOthersChanges)
{
    std::ofstream(m_folder + "$SALES.CFG", std::ios::binary) << kConfig << "t Tarn\r\nb AUTO Car dealers\r\n";
    // The return value 1 marks town mode here: the file has a category line, yet the model counts
    // none. Writing the file from the model alone would lose that line.
    ASSERT_EQ(m_store.ReadSalesConfig(m_folder), 1);
    ASSERT_EQ(m_store.GetConfig().GetCategoryCount(), 0);
    CSalesRepsDlg dialog(m_store, m_folder);
    const std::string changedElsewhere = std::string(kConfig) + "r GH 0,0,0,0,0,0,0,0,0,0,0,0,Gus\r\n"
                                                                "t Tarn\r\nt Kingston\r\nb AUTO Car dealers\r\n"
                                                                "b REST Restaurants\r\n";
    std::ofstream(m_folder + "$SALES.CFG", std::ios::binary) << changedElsewhere;
    Select(dialog, 1);
    dialog.OnDelete();
    // Only Carl's line is gone. Gus, Kingston and the restaurant category, added after the list
    // was opened, are all kept.
    EXPECT_EQ(ConfigText(), "r AB 1,2,3,4,5,6,7,8,9,10,11,12,Alice\r\n"
                            "r EF 5,5,5,5,5,5,5,5,5,5,5,5,Eve\r\n"
                            "r GH 0,0,0,0,0,0,0,0,0,0,0,0,Gus\r\n"
                            "t Tarn\r\nt Kingston\r\nb AUTO Car dealers\r\nb REST Restaurants\r\n");
    EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 3);

    // An edit is applied to the reps as the file holds them when OK is pressed.
    m_answer = [this](QDialog& edit) {
        // Appended while the edit dialog is open and before OK, so the rep IJ can only survive if
        // the file is read again on OK.
        std::ofstream(m_folder + "$SALES.CFG", std::ios::binary | std::ios::app) << "r IJ 0,0,0,0,0,0,0,0,0,0,0,0,Ida\r\n";
        auto* pEdit = dynamic_cast<CSalesEditRepDlg*>(&edit);
        pEdit->GetNameEdit()->setText("Evelyn");
        pEdit->OnOK();
        return pEdit->result();
    };
    // After the delete, row 1 is Eve.
    Select(dialog, 1);
    dialog.OnEdit();
    const std::string text = ConfigText();
    EXPECT_NE(text.find("r EF 5,5,5,5,5,5,5,5,5,5,5,5,Evelyn\r\n"), std::string::npos);
    EXPECT_NE(text.find("r IJ 0,0,0,0,0,0,0,0,0,0,0,0,Ida\r\n"), std::string::npos);
    EXPECT_NE(text.find("b REST Restaurants\r\n"), std::string::npos);
    EXPECT_TRUE(m_messages.empty());
}

// The file went away while the rep was being edited: nothing is written from the old copy.
TEST_F(SalesRepsTest, AnEditWritesNothingWhenTheFileCannotBeReadAgain)
{
    CSalesRepsDlg dialog(m_store, m_folder);
    m_answer = [this](QDialog& edit) {
        // Removed before OK, so the read that comes ahead of the write fails.
        std::filesystem::remove(m_folder + "$SALES.CFG");
        auto* pEdit = dynamic_cast<CSalesEditRepDlg*>(&edit);
        pEdit->OnOK();
        return pEdit->result();
    };
    Select(dialog, 0);
    dialog.OnEdit();
    // Creating the file again from the reps in memory would drop whatever others had put in it, so
    // it must stay absent.
    EXPECT_FALSE(std::filesystem::exists(m_folder + "$SALES.CFG"));
    // Stops the test here if there is no message, since the next line reads the first one.
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages[0], "Fatal error. Unable to open the config file " + m_folder + "$SALES.CFG");
}

} // namespace
