/*
 * Drives the sales entry screen and its dialogs by calling their handlers directly, then checks
 * the record in memory and the account's notes and old-call files on disk. A test fills the shared
 * record first, builds a screen over it, sets an answer function and calls a command; a dialog the
 * command runs goes to that function instead of a user, while message texts and questions are
 * collected in vectors. The hooks that make this possible are global to the process, so the
 * fixture puts them back when a test ends. Forked child processes play other workstations wherever
 * locks or share modes between processes matter.
 */
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/SalesFiles.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesCategorySelector.h"
#include "sales/entry/CSalesContactDlg.h"
#include "sales/entry/CSalesDoNotCallDlg.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/entry/CSalesEntryImportDialog.h"
#include "sales/entry/CSelectDateTimeDlg.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CPhoneEdit.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/dialogs/CStandardEditDlg.h"
#include "ui/controls/CTimeEdit.h"

#include "support/LocalTimes.h"
#include "support/TestFolder.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A missing file reads as an empty string, because the failed stream yields no characters. Binary
// mode keeps the \r\n pairs that the tests compare exactly.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Replaces the whole content. The temporary stream is destroyed at the end of the statement, so
// the text is flushed and closed before the next line reads, renames or locks the file. A folder
// that does not exist is not created, and a failed write is not reported here.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// A sales data folder with a configuration of two reps, the utility of a Sales window, and the
// message boxes, questions and dialogs answered by the test.
class SalesEntryScreenTest : public ::testing::Test
{
protected:
    // Settings and reps are filled in before the utility is built from them. A test that needs
    // other settings changes m_app and builds the utility again, as the category mode test does.
    SalesEntryScreenTest()
    {
        m_app.settings.strSalesDataFolder = m_data;
        m_app.settings.strStatsFolder = m_data + "stats/";
        m_app.settings.strDefaultAreaCode = "303";
        m_app.settings.nPitchAmountMultiplier = 1;
        // This callback and the MessageBox hook below feed the same vector, so a test sees
        // messages from both routes in the order they came.
        m_app.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        SalesRep john;
        john.strInitials = "JD";
        john.strAlias = "John Doe";
        SalesRep ann;
        ann.strInitials = "AB";
        ann.strAlias = "Ann Bell";
        m_config.m_reps = {john, ann};
        m_config.m_towns = {"Tarn", "Ashby", "Mallow"};
        m_pUtility = std::make_unique<CSalesUtility>(&m_config, m_app);
        // Keeps a copy of the hooks before any is replaced, so that the destructor can restore the
        // complete set, including a hook that a single test sets for itself.
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        SalesUiHooks().AskYesNo = [this](const std::string& text) {
            m_questions.push_back(text);
            return m_bYes;
        };
        // Stands in for running a dialog: the answer function gets the live dialog, works its
        // controls and returns the result code. With no answer set, the dialog counts as
        // cancelled.
        SalesDialogRunnerHook() = [this](QDialog& dialog) {
            return m_answer ? m_answer(dialog) : int(QDialog::Rejected);
        };
        SetSalesText(m_record.szAccountName, "Acme");
        SetSalesText(m_record.szPhone, "3035550147");
        // Matches neither rep's initials, which lets a test see how the screen treats a last
        // caller it cannot list.
        SetSalesText(m_record.szLastCaller, "ZZ");
        // Three letters read as a base 26 number with A as 0: X is 23, Y is 24 and Z is 25, giving
        // 15548 + 624 + 25 = 16197. The account's files carry these letters as their extension, as
        // in "Acme.XYZ".
        m_record.wRecordNumber = 23 * 26 * 26 + 24 * 26 + 25; // "XYZ"
    }
    // The installed lambdas capture this fixture, so they must be gone before it is; a later call
    // through them would reach a destroyed object.
    ~SalesEntryScreenTest() override
    {
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
    }

    // The fields are filled from the record here, so a test has to change m_record before this
    // call for the screen to show it. The screen works on the fixture's own record, which is how
    // tests can read the stored values afterwards.
    std::unique_ptr<CSalesEntryDlg> Screen(int nMode)
    {
        return std::make_unique<CSalesEntryDlg>(m_pUtility.get(), m_record, m_config, 0, nMode);
    }

    // Declared first because m_data is initialised from it, and members are initialised in order
    // of declaration. The folder object is also destroyed last, after the utility.
    TestFolder m_folder;
    std::string m_data = m_folder.Path("Sales/");
    SalesApplication m_app;
    SalesConfig m_config;
    // Declared after the application and the configuration it is built from, so it is destroyed
    // before them.
    std::unique_ptr<CSalesUtility> m_pUtility;
    SalesEntry m_record;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    // The answer given to a yes/no question, read at the time of asking, so a test can switch it
    // between two commands.
    bool m_bYes = true;
    // Set by a test before it calls a command that runs a dialog. It may be replaced later in the
    // same test, and it often captures locals of that test.
    std::function<int(QDialog&)> m_answer;
    CUiHooks m_savedHooks;
};

TEST_F(SalesEntryScreenTest, PhoneDigitsAreShownFormattedAndStoredAsDigits)
{
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    EXPECT_EQ(pScreen->GetPhoneEdit()->text().toStdString(), "303-555-0147");
    pScreen->GetPhoneEdit()->setText("720-555-0199");
    // Seven digits without an area code are stored as they are: the default area code 303 is not
    // put in front.
    pScreen->GetFaxEdit()->setText("555-0100");
    pScreen->GetEdit(CSalesEntryDlg::IDC_CONTACT_NAME)->setText("Pat Lee");
    pScreen->OnOK();
    EXPECT_EQ(pScreen->result(), QDialog::Accepted);
    EXPECT_EQ(GetSalesText(m_record.szPhone), "7205550199");
    EXPECT_EQ(GetSalesText(m_record.szFax), "5550100");
    EXPECT_EQ(GetSalesText(m_record.szContactName), "Pat Lee");
    // The last caller is no rep: nothing is selected and Done leaves it.
    EXPECT_EQ(pScreen->GetLastCallerList()->currentIndex(), -1);
    EXPECT_EQ(GetSalesText(m_record.szLastCaller), "ZZ");
}

TEST_F(SalesEntryScreenTest, OverLongTextsAndCallbacksBefore1970KeepTheScreenOpen)
{
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    // Seven characters, one more than the limit of six named in the message. The six of "AB1234"
    // further down are accepted, which fixes both sides of the limit.
    pScreen->GetEdit(CSalesEntryDlg::IDC_ACCOUNT_ID)->setText("ABCDEFG");
    pScreen->OnOK();
    EXPECT_NE(pScreen->result(), QDialog::Accepted);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Enter no more than 6 characters."}));
    EXPECT_EQ(GetSalesText(m_record.szAccountName), "Acme");

    pScreen->GetEdit(CSalesEntryDlg::IDC_ACCOUNT_ID)->setText("AB1234");
    // A callback is kept as a count of seconds from 1970, so a date in 1965 has no valid value and
    // Done must refuse it.
    pScreen->GetCallbackDate()->SetDate(COleDateTime(1965, 5, 1, 0, 0, 0));
    pScreen->GetCallbackTimeEdit()->SetTime(10, 30, 0, 0, 5);
    pScreen->OnOK();
    EXPECT_NE(pScreen->result(), QDialog::Accepted);
    // The vector still holds the message about the length, so only the last entry is compared.
    EXPECT_EQ(m_messages.back(), CSalesEntryDlg::kCallbackOutOfRange);

    // Only the date is replaced. The time typed before the refusal must still be in its field,
    // which gives 10:30 on the new day.
    pScreen->GetCallbackDate()->SetDate(COleDateTime(2030, 5, 1, 0, 0, 0));
    pScreen->OnOK();
    EXPECT_EQ(pScreen->result(), QDialog::Accepted);
    EXPECT_EQ(m_record.nCallBackTime, LocalTime(2030, 5, 1, 10, 30, 0));
    EXPECT_EQ(GetSalesText(m_record.szAccountId), "AB1234");
}

TEST_F(SalesEntryScreenTest, TheCallbackShowsOnlyAboveTheSmallestTime)
{
    // A small non-zero value is still treated as no callback: the date field stays empty rather
    // than showing a day in January 1970.
    m_record.nCallBackTime = 99999;
    EXPECT_EQ(Screen(CSalesEntryDlg::modeEdit)->GetCallbackDate()->text().toStdString(), "");
    m_record.nCallBackTime = static_cast<int32_t>(LocalTime(2019, 3, 7, 14, 7, 0));
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    EXPECT_EQ(pScreen->GetCallbackDate()->text().toStdString(), "03/07/2019");
    EXPECT_EQ(pScreen->GetCallbackTimeEdit()->text().toStdString(), "14:07");
    // An emptied date means no callback.
    pScreen->GetCallbackDate()->Clear();
    // The time field still holds 14:07 at this point, yet the empty date alone decides, and 0 is
    // stored.
    pScreen->OnOK();
    EXPECT_EQ(m_record.nCallBackTime, 0);
}

TEST_F(SalesEntryScreenTest, ModesEnableTheirCommands)
{
    // One row for each mode. The old-calls column also serves for protecting the phone, new
    // pitches and starting a call, as these four are enabled together: in edit mode and in neither
    // of the others.
    const struct
    {
        int nMode;
        bool bEditsEnabled;
        bool bNotes;
        bool bOldCalls;
        bool bTown;
    } cases[] = {
        {CSalesEntryDlg::modeNew, true, false, false, true},
        {CSalesEntryDlg::modeViewOnly, false, true, false, false},
        {CSalesEntryDlg::modeEdit, true, true, true, true},
    };
    for (const auto& item : cases)
    {
        // A new screen for each row, so no state is carried from one mode to the next. The mode
        // number is streamed into most checks to tell which row failed.
        auto pScreen = Screen(item.nMode);
        EXPECT_EQ(pScreen->GetEdit(CSalesEntryDlg::IDC_ACCOUNT_NAME)->isEnabled(), item.bEditsEnabled) << item.nMode;
        EXPECT_EQ(pScreen->GetPhoneEdit()->isEnabled(), item.bEditsEnabled) << item.nMode;
        EXPECT_EQ(pScreen->GetButton(CSalesEntryDlg::ID_OPEN_NOTES)->isEnabled(), item.bNotes) << item.nMode;
        EXPECT_EQ(pScreen->GetButton(CSalesEntryDlg::ID_VIEW_OLD_CALLS)->isEnabled(), item.bOldCalls) << item.nMode;
        EXPECT_EQ(pScreen->GetButton(CSalesEntryDlg::ID_PROTECT_PHONE)->isEnabled(), item.bOldCalls) << item.nMode;
        EXPECT_EQ(pScreen->GetButton(CSalesEntryDlg::ID_CHANGE_TOWN)->isEnabled(), item.bTown) << item.nMode;
        // Pitches are made on an account this user holds.
        EXPECT_EQ(pScreen->GetButton(CSalesEntryDlg::ID_NEW_PITCH)->isEnabled(), item.bOldCalls) << item.nMode;
        EXPECT_EQ(pScreen->GetButton(CSalesEntryDlg::ID_START_CALL)->isEnabled(), item.bOldCalls) << item.nMode;
        EXPECT_EQ(pScreen->GetButton(CSalesEntryDlg::ID_PRINT)->isEnabled(), item.nMode != CSalesEntryDlg::modeNew);
        // Export and import are offered in every mode.
        EXPECT_TRUE(pScreen->GetMenuAction(CSalesEntryDlg::ID_EXPORT)->isEnabled());
        EXPECT_TRUE(pScreen->GetMenuAction(CSalesEntryDlg::ID_IMPORT)->isEnabled());
        EXPECT_EQ(pScreen->GetMenuAction(CSalesEntryDlg::ID_EXPORT)->shortcut(), QKeySequence("Alt+X"));
        EXPECT_EQ(pScreen->GetMenuAction(CSalesEntryDlg::ID_IMPORT)->shortcut(), QKeySequence("Alt+Y"));
    }
}

TEST_F(SalesEntryScreenTest, StatsBoxWritesDollars)
{
    // Four digits show the thousands separator, "$1,234", while 999 stays without one.
    m_record.nTotalAmountBought = 1234;
    m_record.nLargestYesAmount = 999;
    Screen(CSalesEntryDlg::modeEdit)->OnStats();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("Max $Y pitch\t\t\t$999\n"), std::string::npos);
    EXPECT_NE(m_messages[0].find("Total $ bought\t\t\t$1,234\n"), std::string::npos);
}

TEST_F(SalesEntryScreenTest, ContactInfoWritesTheRecordButDoneKeepsTheScreensName)
{
    // One character over the 34 that the contact dialog accepts, as a record might already hold
    // it.
    SetSalesText(m_record.szAddress1, std::string(35, 'a'));
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    int nOpened = 0;
    m_answer = [&](QDialog& dialog) {
        // A cast to a reference throws std::bad_cast if some other dialog turns up, so the wrong
        // dialog fails the test instead of being answered by accident.
        auto& contact = dynamic_cast<CSalesContactDlg&>(dialog);
        ++nOpened;
        // The stored text opens whole; OK asks to shorten it.
        EXPECT_EQ(contact.GetEdit(CSalesContactDlg::address1)->text().size(), 35);
        // Called directly, OnOK returns to the test even when it refuses, so the same dialog can
        // be corrected and confirmed a second time.
        contact.OnOK();
        EXPECT_NE(contact.result(), QDialog::Accepted);
        contact.GetEdit(CSalesContactDlg::address1)->setText("1 Main St");
        contact.GetEdit(CSalesContactDlg::account)->setText("Other");
        contact.OnOK();
        return contact.result();
    };
    pScreen->OnContactInfo();
    EXPECT_EQ(nOpened, 1);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Enter no more than 34 characters."}));
    // The address is in the record while the entry screen is still open; its own Done is not
    // needed for contact data.
    EXPECT_EQ(GetSalesText(m_record.szAddress1), "1 Main St");
    // The contact dialog had been given the name "Other", but the screen's name field still holds
    // "Acme". Done writes its fields back, so the screen's value wins.
    pScreen->OnOK();
    EXPECT_EQ(GetSalesText(m_record.szAccountName), "Acme");
}

TEST_F(SalesEntryScreenTest, TownAndCategorySelectors)
{
    // Category mode: the filter leaves the third category, selected; OK gives its code and index.
    CSalesCategorySelector categories({"Autos", "Banks", "Cafes"}, {"A1", "B2", "C3"});
    // The filter ignores case and matches inside a name: "fE" is found in "Cafes" and in neither
    // of the others.
    categories.GetFilter()->setText("fE");
    ASSERT_EQ(categories.GetList()->count(), 1);
    categories.OnOK();
    EXPECT_EQ(categories.result(), QDialog::Accepted);
    EXPECT_EQ(categories.m_strChosen, "C3");
    // The index counts in the full list handed to the constructor, not in the filtered one, where
    // the single row would be 0.
    EXPECT_EQ(categories.m_nChosen, 2);
    // Nothing listed or nothing picked: OK does nothing.
    CSalesCategorySelector towns(std::vector<std::string>{"Tarn", "Ashby"});
    EXPECT_EQ(towns.windowTitle(), "Town Selector");
    EXPECT_TRUE(towns.GetAllButton()->isHidden());
    // Both towns are listed here but none is selected. This differs from typing a filter that
    // leaves one row, which selects that row by itself.
    towns.OnOK();
    EXPECT_NE(towns.result(), QDialog::Accepted);
    towns.GetFilter()->setText("zz");
    EXPECT_EQ(towns.GetList()->count(), 0);
    towns.OnOK();
    EXPECT_NE(towns.result(), QDialog::Accepted);

    // Through the screen: the chosen town goes into the record at once.
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    // "ash" leaves just Ashby of the three configured towns, so OK has a selection to accept.
    m_answer = [](QDialog& dialog) {
        auto& selector = dynamic_cast<CSalesCategorySelector&>(dialog);
        selector.GetFilter()->setText("ash");
        selector.OnOK();
        return selector.result();
    };
    pScreen->OnChangeTown();
    // Checked before any Done on the screen, since the town does not wait for it.
    EXPECT_EQ(GetSalesText(m_record.szCategory), "Ashby");
    EXPECT_EQ(pScreen->GetTownLabel()->text(), "Town");
}

TEST_F(SalesEntryScreenTest, DateTimePick)
{
    // The text "NONE" shows as an empty line, while other text, such as "Pick" below, is shown
    // unchanged.
    CSelectDateTimeDlg none("NONE", COleDateTime(2019, 3, 3, 9, 0, 0));
    EXPECT_EQ(none.GetText()->text(), "");
    none.GetTimeEdit()->SetTime(14, 30, 0, 0, 5);
    none.OnOK();
    // The day comes from the starting value and the time from the edit field, so 9:00 on March 3
    // becomes 14:30 on the same day.
    EXPECT_EQ(none.m_result.Format("%m/%d/%Y %H:%M:%S"), "03/03/2019 14:30:00");
    CSelectDateTimeDlg bad("Pick", COleDateTime(2019, 3, 3, 9, 0, 0));
    EXPECT_EQ(bad.GetText()->text(), "Pick");
    // There is no hour 25. OK leaves an invalid result, which a caller has to test for before
    // using the date.
    bad.GetTimeEdit()->SetText("25:10");
    bad.OnOK();
    EXPECT_FALSE(bad.m_result.IsValid());
}

TEST_F(SalesEntryScreenTest, ProtectingThePhoneLogsTheNumberFirst)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string oldCalls = files.PathOf(SalesAccountFiles::Kind::oldCalls, m_record);
    WriteFile(oldCalls, "earlier line\r\n");
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    // Choice 2 is the one worded "Protected" in the question and in the log line. A negative value
    // makes the answer below press OK with nothing chosen.
    int nChoice = 2;
    m_answer = [&](QDialog& dialog) {
        auto& block = dynamic_cast<CSalesDoNotCallDlg&>(dialog);
        if (nChoice >= 0)
            block.GetChoice(nChoice)->setChecked(true);
        block.OnOK();
        return block.result();
    };
    // Answering No to the question must leave both the field and the file as they were.
    m_bYes = false;
    pScreen->OnProtectPhone();
    EXPECT_EQ(pScreen->GetPhoneEdit()->text().toStdString(), "303-555-0147");
    EXPECT_EQ(ReadFile(oldCalls), "earlier line\r\n");

    m_bYes = true;
    pScreen->OnProtectPhone();
    EXPECT_EQ(m_questions.back(), "Are you sure you want to make this number\nProtected?");
    EXPECT_EQ(pScreen->GetPhoneEdit()->text().toStdString(), "222-222-2222");
    const std::string text = ReadFile(oldCalls);
    // rfind with position 0 can only match at the very start, so this is a "starts with" test. The
    // line ends in the time of the block, which differs from run to run and is therefore left out.
    EXPECT_EQ(text.rfind("Phone Number: 303-555-0147 Made \"Protected\" By Caller JD On - ", 0), 0u) << text;
    // "earlier line" has 12 characters and \r\n adds two, which makes the 14 compared. The new
    // line goes in front and the existing text stays at the end.
    EXPECT_EQ(text.substr(text.size() - 14), "earlier line\r\n");
    // OK with nothing chosen blocks nothing.
    nChoice = -1;
    pScreen->GetFaxEdit()->setText("303-555-0100");
    // Taken after the phone was blocked, so the comparison shows that the fax command added
    // nothing further.
    const std::string logged = ReadFile(oldCalls);
    pScreen->OnProtectFax();
    EXPECT_EQ(pScreen->GetFaxEdit()->text().toStdString(), "303-555-0100");
    EXPECT_EQ(ReadFile(oldCalls), logged);
    EXPECT_EQ(GetSalesText(m_record.szPhone), "3035550147"); // only Done stores
    pScreen->OnOK();
    EXPECT_EQ(GetSalesText(m_record.szPhone), "2222222222");
}

// A second workstation: a child process that takes something (true when it got it) and holds it
// until the release pipe closes.
struct SecondWorkstation
{
    // Stays -1 when no child was started; the destructor waits for a child only when this is
    // positive.
    pid_t pid = -1;
    // The parent's write end of the hold pipe. Nothing is written to it: closing it is the signal
    // that lets the child go.
    int release = -1;

    // Returns only after the child has reported, so whatever it takes is already held when the
    // test goes on. The callable runs in the child, and changes it makes to memory are not seen by
    // the parent.
    explicit SecondWorkstation(const std::function<bool()>& take)
    {
        // The first pipe carries the child's one-byte answer to the parent; the second keeps the
        // child waiting. After the fork both sides close the ends they don't use, because a read
        // sees end of file only once no process has the write end open.
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close(ready[0]);
            ::close(hold[1]);
            // A descriptor opened by the callable belongs to the child and stays open until it
            // exits, which is what keeps a share mode in force.
            const char result = take() ? 'y' : 'n';
            (void)!::write(ready[1], &result, 1);
            // The read blocks until the parent closes its end, then returns 0 bytes. The child
            // leaves through _exit, which skips destructors and exit handlers, so its copies of
            // the fixture and the test folder do not clean up files the parent still uses.
            char byte = 0;
            (void)!::read(hold[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        release = hold[1];
        char result = 0;
        // If the child dies before answering, this read returns 0 instead of hanging, because the
        // parent has already closed its own copy of the write end.
        EXPECT_EQ(::read(ready[0], &result, 1), 1);
        EXPECT_EQ(result, 'y');
        ::close(ready[0]);
    }
    // The pipe must be closed before waiting. In the other order the child would go on reading and
    // the wait would not end.
    ~SecondWorkstation()
    {
        ::close(release);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
};

// The field is blocked whatever happens to the line; a line that cannot be kept is reported.
TEST_F(SalesEntryScreenTest, ABlockLineIsReportedWhenTheFileStaysBusyAndFollowsARenamedAccount)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string folder = files.FolderOf(SalesAccountFiles::Kind::oldCalls);
    m_answer = [](QDialog& dialog) {
        auto& block = dynamic_cast<CSalesDoNotCallDlg&>(dialog);
        block.GetChoice(2)->setChecked(true);
        block.OnOK();
        return block.result();
    };
    {
        const std::string path = files.PathOf(SalesAccountFiles::Kind::oldCalls, m_record);
        WriteFile(path, "earlier line\r\n");
        // The descriptor is deliberately left open in the child: while it lives, others are denied
        // writing. Reading is still possible, as the check of the file's content below relies on.
        SecondWorkstation other([&path] { return OpenShared(path, O_RDWR, FileShare::DenyWrite) >= 0; });
        auto pScreen = Screen(CSalesEntryDlg::modeEdit);
        pScreen->OnProtectPhone();
        EXPECT_EQ(pScreen->GetPhoneEdit()->text().toStdString(), "222-222-2222");
        // The path belongs to the message, so the user can tell which file missed the line. The
        // whole vector is compared, so exactly one message may come up.
        EXPECT_EQ(m_messages, (std::vector<std::string>{"Could not create old calls file: " + path}));
        EXPECT_EQ(ReadFile(path), "earlier line\r\n");
    }
    // Written under the account's earlier name: the file is taken over, then the line put first.
    m_messages.clear();
    // The other workstation has been released by the end of the block above, so the file can be
    // written again and replaced with this history.
    WriteFile(folder + "Acme.XYZ", "old history\r\n");
    SetSalesText(m_record.szAccountName, "Beta");
    // Makes sure no file exists under the new name, so the one under the earlier name is the one
    // to be taken over. Removing a file that isn't there is no error.
    std::filesystem::remove(folder + "Beta.XYZ");
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    pScreen->OnProtectPhone();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "Acme.XYZ"));
    const std::string text = ReadFile(folder + "Beta.XYZ");
    EXPECT_EQ(text.rfind("Phone Number: 303-555-0147 Made \"Protected\" By Caller JD On - ", 0), 0u) << text;
    // Skips the first line, whose time varies, and requires the old history to follow it
    // unchanged.
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), "old history\r\n");
}

// The number it replaced is kept even when the account had no old-call file yet.
TEST_F(SalesEntryScreenTest, ABlockStartsTheOldCallFile)
{
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    pScreen->GetFaxEdit()->setText("303-555-0100");
    m_answer = [](QDialog& dialog) {
        auto& block = dynamic_cast<CSalesDoNotCallDlg&>(dialog);
        // Choice 0 is logged as "Do Not Call", where choice 2 in the other tests is logged as
        // "Protected".
        block.GetChoice(0)->setChecked(true);
        block.OnOK();
        return block.result();
    };
    pScreen->OnProtectFax();
    SalesAccountFiles files(m_data, nullptr);
    const std::string text = ReadFile(files.PathOf(SalesAccountFiles::Kind::oldCalls, m_record));
    EXPECT_EQ(text.rfind("Fax Number: 303-555-0100 Made \"Do Not Call\" By Caller JD On - ", 0), 0u) << text;
}

TEST_F(SalesEntryScreenTest, NotesOfARenamedAccountAreTakenOverAndEmptiedNotesRemoved)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string folder = files.FolderOf(SalesAccountFiles::Kind::notes);
    // Written with bare \n line ends on purpose: the editor is expected to get them as \r\n.
    WriteFile(folder + "Acme.XYZ", "first line\nsecond\n");
    SetSalesText(m_record.szAccountName, "Beta");
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    std::string shown;
    bool bMarked = false;
    m_answer = [&](QDialog& dialog) {
        auto& editor = dynamic_cast<CStandardEditDlg&>(dialog);
        shown = editor.m_strText;
        // Looked up while the editor is open. By then the file must already have its new name and
        // be marked read-only, which shows the order: claim, rename, mark, then edit.
        bMarked = SalesAccountFiles::HasReadOnlyMarker(folder + "Beta.XYZ");
        editor.findChild<QPlainTextEdit*>()->setPlainText("new notes");
        editor.OnDone();
        return editor.result();
    };
    pScreen->OnOpenNotes();
    EXPECT_EQ(shown, "first line\r\nsecond\r\n");
    EXPECT_TRUE(bMarked);
    EXPECT_FALSE(std::filesystem::exists(folder + "Acme.XYZ"));
    // Saving has to lift the marker and remove the lock file as well; otherwise the second opening
    // below would be refused or could not write.
    EXPECT_EQ(ReadFile(folder + "Beta.XYZ"), "new notes");
    EXPECT_FALSE(SalesAccountFiles::HasReadOnlyMarker(folder + "Beta.XYZ"));
    EXPECT_FALSE(std::filesystem::exists(folder + "Beta.XYZ.lock"));

    // The same screen opens the notes again, this time to empty them. Empty notes leave no file
    // behind instead of one with zero bytes.
    m_answer = [&](QDialog& dialog) {
        auto& editor = dynamic_cast<CStandardEditDlg&>(dialog);
        editor.findChild<QPlainTextEdit*>()->setPlainText("");
        editor.OnDone();
        return editor.result();
    };
    pScreen->OnOpenNotes();
    EXPECT_FALSE(std::filesystem::exists(folder + "Beta.XYZ"));
    EXPECT_TRUE(m_messages.empty());
}

// The file keeps the case of the name it was written under; the account's name changed only in case.
TEST_F(SalesEntryScreenTest, NotesOfAnAccountRenamedInCaseAreMarkedAndRemoved)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string folder = files.FolderOf(SalesAccountFiles::Kind::notes);
    WriteFile(folder + "Acme.XYZ", "old notes\r\n");
    SetSalesText(m_record.szAccountName, "ACME");
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    std::string shown;
    bool bMarked = false;
    m_answer = [&](QDialog& dialog) {
        auto& editor = dynamic_cast<CStandardEditDlg&>(dialog);
        shown = editor.m_strText;
        // The path uses the case found on disk, "Acme", although the record now says "ACME". A
        // marker set on a path built from the new name would miss this file where names are case
        // sensitive.
        bMarked = SalesAccountFiles::HasReadOnlyMarker(folder + "Acme.XYZ");
        editor.findChild<QPlainTextEdit*>()->setPlainText("");
        editor.OnDone();
        return editor.result();
    };
    pScreen->OnOpenNotes();
    EXPECT_EQ(shown, "old notes\r\n");
    EXPECT_TRUE(bMarked);
    EXPECT_FALSE(std::filesystem::exists(folder + "Acme.XYZ"));
    EXPECT_TRUE(m_messages.empty());
}

// A second workstation is a second process on the same folder.
TEST_F(SalesEntryScreenTest, NotesBeingEditedAreRefusedToASecondProcess)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string path = files.PathOf(SalesAccountFiles::Kind::notes, m_record);
    WriteFile(path, "notes\r\n");
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    int nChildResult = -1;
    // The check runs inside the dialog's answer because the notes are claimed and marked for as
    // long as the editor is open.
    m_answer = [&](QDialog&) {
        struct stat status{};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        // The mask 0222 covers the write bits of owner, group and others; none may be set while
        // the notes are being edited.
        EXPECT_EQ(status.st_mode & 0222, 0u); // read-only marker
        const pid_t child = ::fork();
        if (child == 0)
        {
            // A failed EXPECT in the child would not reach the parent's test result, so the child
            // puts its verdict into the exit code: 0 when the claim was refused and the message
            // names JD as the holder.
            std::string message;
            SalesAccountFiles other(m_data, [&message](const std::string& text) { message = text; });
            const bool bGot = other.BeginNotesEdit(m_record, "AB");
            ::_exit(!bGot && message.rfind("Note file is being edited by another user: JD since ", 0) == 0 ? 0 : 1);
        }
        int status2 = 0;
        ::waitpid(child, &status2, 0);
        // A child ended by a signal has no exit code and gives -1, which also fails the check for
        // 0.
        nChildResult = WIFEXITED(status2) ? WEXITSTATUS(status2) : -1;
        // Cancelling leaves the text alone but must still remove the marker, as the last check
        // confirms.
        return int(QDialog::Rejected);
    };
    pScreen->OnOpenNotes();
    EXPECT_EQ(nChildResult, 0);
    EXPECT_EQ(ReadFile(path), "notes\r\n");
    EXPECT_FALSE(SalesAccountFiles::HasReadOnlyMarker(path));
}

// A lock and marker left by an editor that stopped do not keep the notes locked for good.
TEST_F(SalesEntryScreenTest, AStaleNotesLockIsTakenOver)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string path = files.PathOf(SalesAccountFiles::Kind::notes, m_record);
    WriteFile(path, "notes\r\n");
    // The child claims and marks the notes, then exits without ending the edit, as an editor that
    // crashed would.
    const pid_t child = ::fork();
    if (child == 0)
    {
        SalesAccountFiles other(m_data, nullptr);
        const bool bClaimed = other.BeginNotesEdit(m_record, "AB");
        other.SetNotesMarker(m_record);
        ::_exit(bClaimed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Stops the test here if the child got no claim. The wait has also reaped the child, so the
    // process that held the lock is really gone before the takeover is tried.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(SalesAccountFiles::HasReadOnlyMarker(path));
    SalesAccountFiles mine(m_data, [this](const std::string& text) { m_messages.push_back(text); });
    EXPECT_TRUE(mine.BeginNotesEdit(m_record, "JD"));
    // Taking over a stale lock is silent; the user is told nothing.
    EXPECT_TRUE(m_messages.empty());
    // A live holder is not taken over.
    SalesAccountFiles again(m_data, [this](const std::string& text) { m_messages.push_back(text); });
    // The holder is in the same process but is another object, so the refusal does not depend on
    // the two being different processes.
    EXPECT_FALSE(again.BeginNotesEdit(m_record, "AB"));
    mine.EndNotesEdit(m_record);
    EXPECT_FALSE(SalesAccountFiles::HasReadOnlyMarker(path));
}

TEST_F(SalesEntryScreenTest, OldCallsAreShownReadOnlyAndPitchLinesAppended)
{
    m_record.pitches[0].nTime = static_cast<int32_t>(LocalTime(2019, 3, 7, 14, 7, 0));
    // Ninety seconds appear as 1.5 minutes in the expected line.
    m_record.pitches[0].nCallLength = 90;
    m_record.pitches[0].chType = 'N';
    SetSalesText(m_record.pitches[0].szCaller, "AB");
    SetSalesText(m_record.pitches[0].szAmount, "0");
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    // The ending "added" produces the "*NEW" near the end of the line, followed by JD, while AB in
    // front is the pitch's own caller.
    pScreen->AppendOldCallLine(0, OldCallEnding::added);
    std::string shown;
    bool bReadOnly = false;
    m_answer = [&](QDialog& dialog) {
        auto& viewer = dynamic_cast<CStandardEditDlg&>(dialog);
        shown = viewer.m_strText;
        bReadOnly = viewer.m_bReadOnly;
        return int(QDialog::Accepted);
    };
    pScreen->OnViewOldCalls();
    EXPECT_TRUE(bReadOnly);
    EXPECT_EQ(shown, "03/07/19 AB   14:07 1.5    0                    N 0                 *NEW JD\r\n");
}

TEST_F(SalesEntryScreenTest, CategoryModeShowsNamesAndStoresCodes)
{
    // The utility is built again after the setting changes, and the screen is created after that,
    // so both work in category mode.
    m_app.settings.bCategoryMode = true;
    m_pUtility = std::make_unique<CSalesUtility>(&m_config, m_app);
    m_config.m_categoryCodes = {"A1", "B2", "Z9"};
    m_config.m_categoryNames = {"Autos", "Banks", "Zoos"};
    SetSalesText(m_record.szCategory, "Z9");
    auto pScreen = Screen(CSalesEntryDlg::modeEdit);
    EXPECT_EQ(pScreen->GetTownLabel()->text(), "Category");
    // Looks through the screen's read-only line edits for the text, so the check does not depend
    // on which control shows the category name.
    const auto shows = [&pScreen](const char* text) {
        const auto edits = pScreen->findChildren<QLineEdit*>();
        return std::any_of(edits.begin(), edits.end(),
                           [text](QLineEdit* p) { return p->isReadOnly() && p->text() == text; });
    };
    // The code that sorts last is found too.
    EXPECT_TRUE(shows("Zoos"));
    m_answer = [](QDialog& dialog) {
        auto& selector = dynamic_cast<CSalesCategorySelector&>(dialog);
        EXPECT_EQ(selector.windowTitle(), "Category Selector");
        selector.GetFilter()->setText("bank");
        selector.OnOK();
        return selector.result();
    };
    pScreen->OnChangeTown();
    // The user picks by name, "Banks", and the record gets the code at the same position in the
    // other list.
    EXPECT_EQ(GetSalesText(m_record.szCategory), "B2");
    EXPECT_TRUE(shows("Banks"));
}

// Another workstation renames a new old-call file over the path after this one opened it and
// before its share marks were held: the line must go into the file that now has the name.
TEST_F(SalesEntryScreenTest, OldCallLinesReachAFileRenamedOverTheOneOpened)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string path = files.PathOf(SalesAccountFiles::Kind::oldCalls, m_record);
    // Runs the same race against both writers. The expected texts differ only in where "mine"
    // goes; "before" is in neither, since the file that held it has been replaced.
    const struct
    {
        const char* writer;
        std::function<bool()> write;
        const char* expected;
    } cases[] = {
        {"append", [&] { return m_pUtility->AppendToOldCalls(m_record, "mine\r\n"); }, "theirs\r\nmine\r\n"},
        {"prepend", [&] { return files.PrependOldCallLine(m_record, "mine\r\n"); }, "mine\r\ntheirs\r\n"},
    };
    for (const auto& item : cases)
    {
        WriteFile(path, "before\r\n");
        bool bRenamed = false;
        // Called when a sales file has been opened, which is the moment the race needs. The flag
        // limits it to one rename: a writer that notices the change opens the path again and must
        // then find a stable file.
        SalesFileOpenedHook() = [&] {
            if (bRenamed)
                return;
            bRenamed = true;
            WriteFile(path + ".other", "theirs\r\n");
            // The rename replaces the name in one step, while the writer's open descriptor still
            // refers to the old file. A line written through that descriptor would be lost to
            // readers of the path.
            std::filesystem::rename(path + ".other", path);
        };
        const bool bWritten = item.write();
        // The hook captures locals of this loop pass and must be cleared before they go out of
        // scope, and before the file is read again.
        SalesFileOpenedHook() = nullptr;
        // Guards the test itself: if the hook had not run, the writer would have met no race.
        EXPECT_TRUE(bRenamed) << item.writer;
        EXPECT_TRUE(bWritten) << item.writer;
        EXPECT_EQ(ReadFile(path), item.expected) << item.writer;
    }
}

// A call's old-call line taken back: its last copy goes (its first when it was put in front, as a
// blocked number's is) and lines others wrote stay. A file gone, or a line no longer there, is told
// naming the file, as the line may tell of a call never saved.
TEST_F(SalesEntryScreenTest, AnOldCallLineThatCannotBeTakenBackIsToldWithItsFile)
{
    const std::string path = SalesAccountFiles(m_data, nullptr).PathOf(SalesAccountFiles::Kind::oldCalls, m_record);
    // Built from the same format as the real message, so the test checks the path and the occasion
    // rather than repeating the wording.
    const std::string told = fmt::sprintf(SalesAccountFiles::kCannotTakeBackOldCall, path);
    const struct
    {
        const char* before; // null: no file
        const char* after;
        bool bTold;
        // Tells which copy to remove when the line occurs more than once. Rows that omit it take
        // the last copy: the first row loses the "mine" after "before", the second row the one
        // ahead of it.
        bool bPrepended = false;
    } cases[] = {
        {"mine\r\nbefore\r\nmine\r\ntheirs\r\n", "mine\r\nbefore\r\ntheirs\r\n", false},
        {"theirs\r\nmine\r\nbefore\r\nmine\r\n", "theirs\r\nbefore\r\nmine\r\n", false, true},
        {"theirs\r\n", "theirs\r\n", true},
        {nullptr, nullptr, true},
    };
    for (const auto& item : cases)
    {
        // Also gives the row without a file its starting state, as the row before it leaves one
        // behind.
        std::filesystem::remove(path);
        if (item.before)
            WriteFile(path, item.before);
        m_messages.clear();
        EXPECT_EQ(m_pUtility->TakeBackOldCallLine(m_record, "mine\r\n", item.bPrepended), !item.bTold) << item.before;
        EXPECT_EQ(m_messages, item.bTold ? std::vector<std::string>{told} : std::vector<std::string>{})
            << item.before;
        // In the row that starts without a file, the failed removal must not create an empty one.
        EXPECT_EQ(std::filesystem::exists(path), item.after != nullptr) << item.before;
        if (item.after)
        {
            EXPECT_EQ(ReadFile(path), item.after);
        }
    }
}

// The screen's Open Notes while another workstation edits them: no editor, and nothing read or
// marked.
TEST_F(SalesEntryScreenTest, OpenNotesWhileAnotherWorkstationEditsThemOpensNothing)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string path = files.PathOf(SalesAccountFiles::Kind::notes, m_record);
    WriteFile(path, "notes\r\n");
    // The SalesAccountFiles object is a temporary that is gone when the callable returns, so the
    // test counts on the claim lasting as long as the child process does.
    SecondWorkstation other([this] { return SalesAccountFiles(m_data, nullptr).BeginNotesEdit(m_record, "AB"); });
    int nOpened = 0;
    m_answer = [&](QDialog&) {
        ++nOpened;
        return int(QDialog::Rejected);
    };
    Screen(CSalesEntryDlg::modeEdit)->OnOpenNotes();
    EXPECT_EQ(nOpened, 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].rfind("Note file is being edited by another user: AB since ", 0), 0u) << m_messages[0];
    // The child only claimed the notes and set no marker, so a marker found here would have come
    // from the refused screen.
    EXPECT_FALSE(SalesAccountFiles::HasReadOnlyMarker(path));
    EXPECT_EQ(ReadFile(path), "notes\r\n");
}

// A screen without a utility (names only) has no data folder for the account's files.
TEST_F(SalesEntryScreenTest, WithoutAUtilityTheFileCommandsAreOff)
{
    // Built directly because the fixture's helper passes the utility along.
    CSalesEntryDlg screen(nullptr, m_record, m_config, 0, CSalesEntryDlg::modeEdit);
    for (const int nId : {CSalesEntryDlg::ID_OPEN_NOTES, CSalesEntryDlg::ID_VIEW_OLD_CALLS,
                          CSalesEntryDlg::ID_PROTECT_PHONE, CSalesEntryDlg::ID_PROTECT_FAX})
        EXPECT_FALSE(screen.GetButton(nId)->isEnabled()) << nId;
    int nOpened = 0;
    m_answer = [&](QDialog&) {
        ++nOpened;
        return int(QDialog::Rejected);
    };
    // Calling the handlers goes round the disabled buttons, so each handler must itself stop when
    // there is no utility.
    screen.OnOpenNotes();
    screen.OnViewOldCalls();
    screen.OnProtectPhone();
    EXPECT_EQ(nOpened, 0);
}

TEST_F(SalesEntryScreenTest, ExportedAccountImportsIntoAnotherWithItsNotes)
{
    const SalesAccountFiles files(m_data, nullptr);
    const std::string exportPath = m_folder.Path("Export.dat");
    std::ofstream(files.PathOf(SalesAccountFiles::Kind::notes, m_record), std::ios::binary) << "acme notes\r\n";
    m_record.nTotalCalls = 5;
    std::string chosen = exportPath;
    // One answer serves both the file dialogs and the import choices: a cast to a pointer gives
    // null for the other type and its step is skipped. The path is captured by reference, so
    // changing it later redirects the next command.
    m_answer = [&chosen](QDialog& dialog) {
        if (auto* pFile = dynamic_cast<CQVFileDialog*>(&dialog))
            pFile->selectFile(QString::fromStdString(chosen));
        if (auto* pChoices = dynamic_cast<CSalesEntryImportDialog*>(&dialog))
            pChoices->GetBox(CSalesEntryImportDialog::IDC_FIRST_APPEND + 2 * 19)->click(); // append the calls
        return int(QDialog::Accepted);
    };
    Screen(CSalesEntryDlg::modeEdit)->OnCommand(CSalesEntryDlg::ID_EXPORT);
    ASSERT_TRUE(std::filesystem::exists(exportPath));
    // The final 12 is the length of the notes: ten characters of "acme notes" and \r\n. The file
    // therefore carries the notes' text in full as well as the record.
    EXPECT_EQ(std::filesystem::file_size(exportPath), 2003u + 4 + 12);

    // Turns the same record into a different account with its own notes and call count, to be the
    // target of the import.
    SetSalesText(m_record.szAccountName, "Other");
    m_record.nTotalCalls = 7;
    std::ofstream(files.PathOf(SalesAccountFiles::Kind::notes, m_record), std::ios::binary) << "other notes\r\n";
    Screen(CSalesEntryDlg::modeEdit)->OnCommand(CSalesEntryDlg::ID_IMPORT);
    EXPECT_EQ(GetSalesText(m_record.szAccountName), "Acme");
    // The 5 exported calls are added to the 7 present, because the box for appending was ticked;
    // the name was not appended but replaced.
    EXPECT_EQ(m_record.nTotalCalls, 12u);
    // The notes go under the imported name, appended to what that account had.
    std::ifstream notes(files.PathOf(SalesAccountFiles::Kind::notes, m_record), std::ios::binary);
    // The record is now named "Acme", whose notes file still exists from the export, so the text
    // appears twice. The text "other notes" stays in the file under the name "Other".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), std::istreambuf_iterator<char>()),
              "acme notes\r\nacme notes\r\n");

    std::vector<std::string> fatal;
    // Messages with a caption have a hook of their own and would not reach m_messages. The
    // destructor removes this one along with the rest.
    SalesUiHooks().MessageBoxCaptioned = [&fatal](const std::string& text, const std::string& caption) {
        fatal.push_back(caption + ": " + text);
    };
    chosen = m_folder.Path("short.dat");
    // Ten bytes are far fewer than the 2003 and 4 counted for the export above, so the import has
    // to give up before reading a record.
    std::ofstream(chosen, std::ios::binary) << "0123456789";
    Screen(CSalesEntryDlg::modeEdit)->OnCommand(CSalesEntryDlg::ID_IMPORT);
    EXPECT_EQ(fatal, std::vector<std::string>{"FATAL ERROR: Invalid import file. Aborting."});
    // An export file that cannot be made is reported.
    chosen = m_folder.Path("missing/Export.dat");
    Screen(CSalesEntryDlg::modeEdit)->OnCommand(CSalesEntryDlg::ID_EXPORT);
    EXPECT_EQ(m_messages.back(), "Could not create " + chosen);
}
