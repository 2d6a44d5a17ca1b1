/*
 * Drives the customer profile sheet against a SQLite database and checks what reaches the rows. A
 * test puts text into a control found by its number; leaving the field or changing the page moves
 * it into the record the sheet holds, and OK writes to CustomerProfile, AdAgencyInfo and
 * ContactData. Results are read from GetProfileRow, for what is not yet saved, and by SQL, for
 * what is. Message boxes and dialogs go through global hooks that the fixture replaces before each
 * test and resets after it.
 */
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/profile/CSalesProfileBusinessPages.h"
#include "sales/profile/CSalesProfileDecisionMakerPages.h"
#include "sales/profile/CSalesProfileMasterPropSheet.h"
#include "ui/controls/CLimitedTextEdit.h"

#include "sales/SalesDatabaseSupport.h"
#include "support/QApplicationEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>

#include <filesystem>

namespace
{

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// The account's record number. The SQL in the tests writes it out as 42 for UniqueID, so the two
// must change together.
constexpr int kSlot = 42;

// What the user's leaving a field does: the focus goes elsewhere.
void LeaveField(QWidget* pControl)
{
    // sendEvent runs the handlers before it returns, so the field's checks are done by the next
    // statement and the event may live on the stack. The real keyboard focus does not move.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(pControl, &out);
}

// The user's pressing Enter in a field; unused, the key goes on to the field's parents.
void PressEnter(QWidget* pControl)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(pControl, &press);
}

// The control must be one of these two kinds; for anything else the cast gives null. Setting the
// text does not end the edit, so a test that needs the value in the record must also leave the
// field or the page.
void TypeInto(QWidget* pControl, const QString& text)
{
    if (auto* pNotes = qobject_cast<CLimitedTextEdit*>(pControl))
        pNotes->SetText(text);
    else
        qobject_cast<QLineEdit*>(pControl)->setText(text);
}

QString TextOf(QWidget* pControl)
{
    if (auto* pNotes = qobject_cast<CLimitedTextEdit*>(pControl))
        return pNotes->toPlainText();
    return qobject_cast<QLineEdit*>(pControl)->text();
}

} // namespace

// A station's sales database with the account's copy in ContactData (as the call-entry screen
// leaves it before the sheet opens), the sales message boxes recorded.
class SalesProfileSheetTest : public SalesDatabaseFixture
{
protected:
    void SetUp() override
    {
        SalesDatabaseFixture::SetUp();
        Exec("INSERT INTO ContactData (UniqueID, AccountName, Credit) VALUES (42, 'Acme', 'A1')");
        m_record.wRecordNumber = kSlot;
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { messages.push_back(text); };
        // A dialog the test did not plan for is answered with Rejected at once, so that no run
        // waits for a user.
        SalesDialogRunnerHook() = [](QDialog&) { return int(QDialog::Rejected); };
    }
    void TearDown() override
    {
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
    }

    // Each call builds a new sheet from the database, so opening a second one shows what the first
    // really saved.
    std::unique_ptr<CSalesProfileMasterPropSheet> Sheet()
    {
        return std::make_unique<CSalesProfileMasterPropSheet>(m_record, m_path, m_prompts);
    }

    // Chooses an inner page (0 "Decision Maker" .. 4 "Agency") or an outer page (1 .. 5).
    static void Inner(CSalesProfileMasterPropSheet& sheet, int n)
    {
        // The inner sheet sits on outer page 0, which has to be active before an inner page can be
        // seen.
        sheet.GetOuterSheet()->SetActivePage(0);
        sheet.GetInnerSheet()->SetActivePage(n);
    }

    std::string Tables() const
    {
        return Dump("SELECT * FROM CustomerProfile") + Dump("SELECT * FROM ContactData") +
               Dump("SELECT * FROM AdAgencyInfo");
    }

    SalesEntry m_record;
    std::vector<std::string> messages;
    CUiHooks m_savedHooks;
};

TEST_F(SalesProfileSheetTest, NewProfileOkAddsOneRowEachAndCancelWritesNothing)
{
    {
        auto pSheet = Sheet();
        ASSERT_TRUE(pSheet->IsConnected());
        EXPECT_EQ(pSheet->windowTitle().toStdString(), "Trovella Profile Database Entry Dialog");
        EXPECT_EQ(pSheet->GetOuterSheet()->count(), 6);
        EXPECT_EQ(pSheet->GetInnerSheet()->count(), 5);
        EXPECT_EQ(pSheet->GetCurrentDecisionMaker(), 1);
        // The sheet has not been shown, so isVisible would be false for any child. isVisibleTo
        // asks whether the note would appear if the sheet did.
        EXPECT_FALSE(pSheet->GetReadOnlyNote()->isVisibleTo(pSheet.get()));
        pSheet->GetOkButton()->click();
        EXPECT_EQ(pSheet->result(), QDialog::Accepted);
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM CustomerProfile WHERE UniqueID = 42"), "1");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AdAgencyInfo WHERE UniqueID = 42"), "1");
    EXPECT_EQ(Scalar("SELECT count(*) FROM ContactData"), "1");
    EXPECT_EQ(Scalar("SELECT Credit FROM ContactData WHERE UniqueID = 42"), "A1");

    // A second OK without edits updates the same rows; Cancel after edits leaves every byte.
    {
        auto pSheet = Sheet();
        pSheet->GetOkButton()->click();
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM CustomerProfile"), "1");
    const std::string before = Tables();
    {
        auto pSheet = Sheet();
        auto* pName = pSheet->m_pPage1->GetControl(2052);
        TypeInto(pName, "Ann");
        // The name goes into the sheet's record, while the figure typed below is still in its
        // field. Cancel has to drop both.
        LeaveField(pName);
        pSheet->GetOuterSheet()->SetActivePage(3);
        TypeInto(pSheet->m_pPage4->GetControl(2118), "100");
        pSheet->reject();
    }
    EXPECT_EQ(Tables(), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesProfileSheetTest, DecisionMakerButtonsNameTheThreeAndChooseForEveryPage)
{
    // Different hobbies for 1 and 3 show which person's columns a page reads: "Golf" would mean
    // that it stayed with decision maker 1.
    Exec("INSERT INTO CustomerProfile (UniqueID, DecisionMakerHobbies3, DecisionMakerHobbies1) "
         "VALUES (42, 'Chess', 'Golf')");
    auto pSheet = Sheet();
    CSalesProfilePropPage1& page = *pSheet->m_pPage1;
    // Without a name the button shows a general label; the ampersand makes the digit its shortcut.
    // With a name the text becomes "&2 Edit:Ann", without a blank after the colon.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(page.GetDecisionMakerButton(n)->text().toStdString(), "&" + std::to_string(n) + " Edit: Decision Mkr");

    page.GetDecisionMakerButton(2)->click();
    TypeInto(page.GetControl(2052), "Ann");
    LeaveField(page.GetControl(2052));
    EXPECT_EQ(page.GetDecisionMakerButton(2)->text().toStdString(), "&2 Edit:Ann");
    EXPECT_EQ(pSheet->GetProfileRow().DecisionMakerName2, "Ann");
    EXPECT_EQ(pSheet->GetProfileRow().DecisionMakerName1, "");

    // Decision maker 3 chosen on "Family Info" is the one "Lifestyle" shows.
    Inner(*pSheet, 2);
    pSheet->m_pFamilyPage->GetDecisionMakerButton(3)->click();
    EXPECT_EQ(pSheet->GetCurrentDecisionMaker(), 3);
    pSheet->GetInnerSheet()->SetActivePage(1);
    EXPECT_EQ(TextOf(pSheet->m_pLifestylePage->GetControl(2156)).toStdString(), "Chess");
    EXPECT_TRUE(pSheet->m_pLifestylePage->GetDecisionMakerButton(3)->isChecked());
    EXPECT_FALSE(pSheet->m_pLifestylePage->GetDecisionMakerButton(1)->isChecked());
    EXPECT_EQ(pSheet->m_pLifestylePage->GetDecisionMakerButton(2)->text().toStdString(), "&2 Edit:Ann");

    // Marital status and custody of decision maker 3 only.
    pSheet->GetInnerSheet()->SetActivePage(2);
    CSalesProfileFamilyProppage& family = *pSheet->m_pFamilyPage;
    EXPECT_FALSE(family.GetMaritalButton(2)->isChecked());
    family.GetMaritalButton(4)->click();
    qobject_cast<QAbstractButton*>(family.GetControl(1387))->click();
    const CustomerProfileRecord& row = pSheet->GetProfileRow();
    EXPECT_EQ(row.DecisionMakerMaritalStatus3, 4);
    EXPECT_EQ(row.DecisionMakerMaritalStatus1, 0);
    EXPECT_EQ(row.DecisionMakerCustodyOfChildren3, 1);
    EXPECT_EQ(row.DecisionMakerCustodyOfChildren1, 0);
    EXPECT_EQ(row.DecisionMakerCustodyOfChildren2, 0);
    // Decision maker 1 never chose a status: no button stays set from decision maker 3.
    family.GetDecisionMakerButton(1)->click();
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(family.GetMaritalButton(n)->isChecked()) << n;

    pSheet->GetOkButton()->click();
    EXPECT_EQ(Scalar("SELECT DecisionMakerMaritalStatus3 FROM CustomerProfile WHERE UniqueID = 42"), "4");
    EXPECT_EQ(Scalar("SELECT DecisionMakerName2 FROM CustomerProfile WHERE UniqueID = 42"), "Ann");
    // Compared with "0" and not "1", because what counts is that the flag is set, whatever number
    // the database uses for true.
    EXPECT_NE(Scalar("SELECT DecisionMakerCustodyOfChildren3 FROM CustomerProfile WHERE UniqueID = 42"), "0");
    EXPECT_EQ(Scalar("SELECT DecisionMakerCustodyOfChildren1 FROM CustomerProfile WHERE UniqueID = 42"), "0");
}

TEST_F(SalesProfileSheetTest, BadBirthdayIsRefusedAndEmptyingKeepsTheStoredDate)
{
    Exec("INSERT INTO CustomerProfile (UniqueID, DecisionMakerBirthDay1) VALUES (42, '1970-05-17 00:00:00')");
    auto pSheet = Sheet();
    auto* pBirthday = qobject_cast<QLineEdit*>(pSheet->m_pPage1->GetControl(2060));
    EXPECT_EQ(pBirthday->text().toStdString(), "05/17/1970");

    // There is no month 13 and no day 45. The refusal empties the field but leaves the record's
    // date alone, so the screen and the record differ until a good date is entered.
    pBirthday->setText("13/45/2020");
    LeaveField(pBirthday);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Invalid date in birthday, please re-key");
    EXPECT_TRUE(pBirthday->text().isEmpty());
    EXPECT_EQ(pSheet->GetProfileRow().DecisionMakerBirthDay1.Format("%m/%d/%Y"), "05/17/1970");

    // An empty birthday field is not an error and does not erase the date: there is no second
    // message and 05/17/1970 stays.
    LeaveField(pBirthday);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(pSheet->GetProfileRow().DecisionMakerBirthDay1.Format("%m/%d/%Y"), "05/17/1970");

    pBirthday->setText("02/03/1981");
    LeaveField(pBirthday);
    EXPECT_EQ(pSheet->GetProfileRow().DecisionMakerBirthDay1.Format("%m/%d/%Y"), "02/03/1981");
}

TEST_F(SalesProfileSheetTest, BudgetsTotalAndNumbersOutOfRangeStoreZero)
{
    auto pSheet = Sheet();
    pSheet->GetOuterSheet()->SetActivePage(3);
    CSalesProfilePropPage4& page = *pSheet->m_pPage4;
    // The total is worked out from these six fields: 100 + 200 + 0 + 0 + 0 + 50 = 350, with the
    // empty one counting as 0.
    const std::pair<int, const char*> budgets[] = {{2106, "100"}, {2109, "200"}, {2112, "0"},
                                                   {2115, ""},    {2118, "0"},   {2121, "50"}};
    for (const auto& [nId, text] : budgets)
    {
        TypeInto(page.GetControl(nId), text);
        LeaveField(page.GetControl(nId));
    }
    EXPECT_EQ(TextOf(page.GetControl(2124)).toStdString(), "350");
    // Eleven nines exceed the largest signed 32-bit value, 2147483647. The result is 0 and not the
    // nearest value that fits, and the yearly total agrees.
    TypeInto(page.GetControl(2119), "99999999999");
    LeaveField(page.GetControl(2119));
    EXPECT_EQ(pSheet->GetProfileRow().BudgetYearlyRadio, 0);
    EXPECT_EQ(TextOf(page.GetControl(2125)).toStdString(), "0");

    // Profit-area percents: a minus sign with digits is negative, letters give 0.
    pSheet->GetOuterSheet()->SetActivePage(1);
    // The order is part of the test: the empty text follows 75, so its 0 shows that clearing a
    // percent resets it. The birthday behaves the other way and keeps its old value.
    const std::pair<const char*, int32_t> percents[] = {{"-12", -12}, {"abc", 0}, {"75", 75}, {"", 0}};
    for (const auto& [text, expected] : percents)
    {
        TypeInto(pSheet->m_pPage2->GetControl(2092), text);
        LeaveField(pSheet->m_pPage2->GetControl(2092));
        EXPECT_EQ(pSheet->GetProfileRow().ProfitAreaPercent1, expected) << text;
    }

    // "Web Site" and "Promote Web Site" are two columns.
    pSheet->GetOuterSheet()->SetActivePage(2);
    qobject_cast<QAbstractButton*>(pSheet->m_pPage3->GetControl(2086))->click();
    EXPECT_EQ(pSheet->GetProfileRow().NeedsWebSite, 1);
    EXPECT_EQ(pSheet->GetProfileRow().NeedsPromoteWebSite, 0);
    pSheet->GetOkButton()->click();
    EXPECT_EQ(Scalar("SELECT BudgetMonthlyInternet FROM CustomerProfile WHERE UniqueID = 42"), "200");
    EXPECT_NE(Scalar("SELECT NeedsWebSite FROM CustomerProfile WHERE UniqueID = 42"), "0");
    EXPECT_EQ(Scalar("SELECT NeedsPromoteWebSite FROM CustomerProfile WHERE UniqueID = 42"), "0");
}

// Text typed on any page reaches the database although the field never lost the focus: the page
// stores it when another page is chosen, and the active page when OK is pressed.
TEST_F(SalesProfileSheetTest, TypedTextSurvivesPageSwitchesAndOk)
{
    struct Case
    {
        int nOuter;
        int nInner; // -1: an outer page
        int nId;
        const char* text;
        const char* query;
    };
    // One or two fields for each inner and outer page, each paired with the column that its text
    // must reach.
    const Case cases[] = {
        {0, 0, 2052, "Bea", "SELECT DecisionMakerName1 FROM CustomerProfile"},
        {0, 1, 2156, "Sailing", "SELECT DecisionMakerHobbies1 FROM CustomerProfile"},
        {0, 2, 2163, "Cal", "SELECT DecisionMakerSpouseName1 FROM CustomerProfile"},
        {0, 3, 2167, "Rotary", "SELECT DecisionMakerProfOrganizations1 FROM CustomerProfile"},
        {0, 4, 2529, "AdCo", "SELECT AgencyName FROM AdAgencyInfo"},
        {1, -1, 2094, "Tyres", "SELECT ProfitAreaNotes1 FROM CustomerProfile"},
        {2, -1, 2149, "More spots", "SELECT NeedsNotes FROM CustomerProfile"},
        {3, -1, 2118, "700", "SELECT BudgetMonthlyRadio FROM CustomerProfile"},
        {3, -1, 2127, "Spring push", "SELECT BudgetPlanningNotes FROM CustomerProfile"},
        {4, -1, 2096, "Noon", "SELECT DetailsBusiestTime FROM CustomerProfile"},
        {5, -1, 2534, "Acme Holdings", "SELECT ParentCo FROM ContactData"},
        {5, -1, 2532, "12", "SELECT NumEmps FROM ContactData"},
    };
    // The first pass leaves the page and returns before OK, the second presses OK straight after
    // typing. Neither calls LeaveField, so the page change or OK itself has to store the text.
    for (const bool bSwitch : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.text) + (bSwitch ? " switch" : " ok"));
            // Each case starts without a profile or agency row, so the value found later comes
            // from this case. The ContactData row stays, and just its two tested columns are
            // cleared.
            Exec("DELETE FROM CustomerProfile; DELETE FROM AdAgencyInfo; UPDATE ContactData SET ParentCo = NULL, "
                 "NumEmps = NULL");
            auto pSheet = Sheet();
            pSheet->GetOuterSheet()->SetActivePage(c.nOuter);
            CSalesProfilePage* pPage = c.nInner >= 0 ? (pSheet->GetInnerSheet()->SetActivePage(c.nInner),
                                                        pSheet->GetInnerSheet()->GetActivePage())
                                                     : pSheet->GetOuterSheet()->GetActivePage();
            TypeInto(pPage->GetControl(c.nId), c.text);
            if (bSwitch)
            {
                // Away and back: the page shows what was typed, read back from the row.
                if (c.nInner >= 0)
                {
                    // The other page must differ from the one under test: 0 goes to 1, any other
                    // goes to 0. Changing the outer page as well covers leaving the whole inner
                    // sheet.
                    pSheet->GetInnerSheet()->SetActivePage(c.nInner == 0 ? 1 : 0);
                    pSheet->GetOuterSheet()->SetActivePage(3);
                    pSheet->GetOuterSheet()->SetActivePage(0);
                    pSheet->GetInnerSheet()->SetActivePage(c.nInner);
                }
                else
                {
                    pSheet->GetOuterSheet()->SetActivePage(c.nOuter == 1 ? 2 : 1);
                    pSheet->GetOuterSheet()->SetActivePage(c.nOuter);
                }
                EXPECT_EQ(TextOf(pPage->GetControl(c.nId)).toStdString(), c.text);
            }
            pSheet->GetOkButton()->click();
            EXPECT_EQ(Scalar(std::string(c.query) + " WHERE UniqueID = 42"), c.text);
        }
    }
}

TEST_F(SalesProfileSheetTest, TypingAndPastingStopAtTheLimit)
{
    auto pSheet = Sheet();
    Inner(*pSheet, 2);
    auto* pChildren = qobject_cast<CLimitedTextEdit*>(pSheet->m_pFamilyPage->GetControl(2165));
    ASSERT_NE(pChildren, nullptr);
    // 80 characters against a limit of 50: the paste is cut to fit and not refused.
    // insertPlainText afterwards adds nothing to the full field.
    QApplication::clipboard()->setText(QString(80, 'c'));
    pChildren->paste();
    EXPECT_EQ(pChildren->toPlainText().size(), 50);
    pChildren->insertPlainText("more");
    EXPECT_EQ(pChildren->toPlainText().size(), 50);

    pSheet->GetInnerSheet()->SetActivePage(0);
    auto* pNickname = qobject_cast<QLineEdit*>(pSheet->m_pPage1->GetControl(2054));
    pNickname->setFocus();
    QApplication::clipboard()->setText("abcdefghijklmnopqrstuvwxyz0123");
    pNickname->paste();
    EXPECT_EQ(pNickname->text().toStdString(), "abcdefghijklmnopqrst");
    pNickname->setCursorPosition(5);
    // Inserting in the middle of a full field is refused whole; it does not push characters off
    // the end.
    pNickname->insert("XYZ");
    EXPECT_EQ(pNickname->text().toStdString(), "abcdefghijklmnopqrst");
    // A shorter text takes a paste up to the limit, cut where it no longer fits.
    pNickname->setText("0123456789");
    pNickname->setCursorPosition(10);
    // Ten characters are free, so of these 15 the first ten, up to "J", go in.
    QApplication::clipboard()->setText("ABCDEFGHIJKLMNO");
    pNickname->paste();
    EXPECT_EQ(pNickname->text().toStdString(), "0123456789ABCDEFGHIJ");
}

TEST_F(SalesProfileSheetTest, OverlongStoredTextIsShownWholeAndKeepsThePageUntilShortened)
{
    const std::string longName(60, 'n');
    // Sixty characters come from the database, ten over the field's limit. They must be shown
    // uncut, because a shortened field would replace the stored name on the next OK.
    Exec("INSERT INTO AdAgencyInfo (UniqueID, AgencyName) VALUES (42, '" + longName + "')");
    auto pSheet = Sheet();
    Inner(*pSheet, 4);
    QWidget* pAgencyName = pSheet->m_pAgencyPage->GetControl(2529);
    EXPECT_EQ(TextOf(pAgencyName).toStdString(), longName);

    // OK checks the page first and writes nothing.
    pSheet->GetOkButton()->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Enter no more than 50 characters.");
    EXPECT_NE(pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(Scalar("SELECT count(*) FROM CustomerProfile"), "0");

    // The same check guards a page change: the sheet stays on inner page 4 and the message comes a
    // second time.
    pSheet->GetInnerSheet()->SetActivePage(0);
    EXPECT_EQ(pSheet->GetInnerSheet()->currentIndex(), 4);
    EXPECT_EQ(messages.size(), 2u);

    TypeInto(pAgencyName, "Short Agency");
    pSheet->GetOkButton()->click();
    EXPECT_EQ(pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(Scalar("SELECT AgencyName FROM AdAgencyInfo WHERE UniqueID = 42"), "Short Agency");
    EXPECT_EQ(Scalar("SELECT count(*) FROM CustomerProfile"), "1");
}

// A write refused after another succeeded: the transaction leaves every row as it was, the user
// is told and the sheet stays open with the edits, so that a second OK can save them.
TEST_F(SalesProfileSheetTest, FailedWriteLeavesTheRowsAndKeepsTheSheetOpen)
{
    Exec("INSERT INTO CustomerProfile (UniqueID, DecisionMakerName1) VALUES (42, 'Old Name')");
    // No agency row exists yet, so saving has to insert one and the trigger aborts that. The
    // CustomerProfile update in the same save must then be undone as well.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON AdAgencyInfo BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string before = Tables();
    auto pSheet = Sheet();
    auto* pName = pSheet->m_pPage1->GetControl(2052);
    TypeInto(pName, "New Name");
    LeaveField(pName);
    Inner(*pSheet, 4);
    TypeInto(pSheet->m_pAgencyPage->GetControl(2529), "AdCo");

    pSheet->GetOkButton()->click();
    EXPECT_EQ(Tables(), before);
    bool bNotSaved = false;
    // Looks through all recorded boxes, since the failed statement may have raised one of its own
    // besides the sheet's.
    for (const SalesDbBox& box : boxes)
        bNotSaved = bNotSaved || box.text == CSalesProfileMasterPropSheet::kNotSaved;
    EXPECT_TRUE(bNotSaved);
    EXPECT_NE(pSheet->result(), QDialog::Accepted);
    // The rollback concerns the database alone; the sheet's record keeps the edits, which is what
    // the second OK saves.
    EXPECT_EQ(pSheet->GetProfileRow().DecisionMakerName1, "New Name");

    Exec("DROP TRIGGER refuse");
    pSheet->GetOkButton()->click();
    EXPECT_EQ(pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(Scalar("SELECT DecisionMakerName1 FROM CustomerProfile WHERE UniqueID = 42"), "New Name");
    EXPECT_EQ(Scalar("SELECT AgencyName FROM AdAgencyInfo WHERE UniqueID = 42"), "AdCo");
    EXPECT_EQ(Scalar("SELECT count(*) FROM CustomerProfile"), "1");
}

// Enter in a field of "Customer Demographics and Profit Areas" neither saves nor closes; on
// another page it presses OK.
TEST_F(SalesProfileSheetTest, EnterOnTheDemographicsPageIsIgnored)
{
    auto pSheet = Sheet();
    // Shown for real, because isVisible could not tell a closed sheet from one that was never
    // opened.
    pSheet->show();
    pSheet->GetOuterSheet()->SetActivePage(1);
    QWidget* pDescription = pSheet->m_pPage2->GetControl(2094);
    TypeInto(pDescription, "Tyres");
    PressEnter(pDescription);
    EXPECT_TRUE(pSheet->isVisible());
    EXPECT_NE(pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(Scalar("SELECT count(*) FROM CustomerProfile"), "0");

    pSheet->GetOuterSheet()->SetActivePage(4);
    // Outer indexes count from 0 while the page members count from 1, so index 4 is m_pPage5.
    PressEnter(pSheet->m_pPage5->GetControl(2096));
    EXPECT_EQ(pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(Scalar("SELECT ProfitAreaNotes1 FROM CustomerProfile WHERE UniqueID = 42"), "Tyres");
    pSheet->hide();
}

TEST_F(SalesProfileSheetTest, UnreadableTableLeavesTheSheetReadOnly)
{
    // Renaming the table makes it unreadable under the name the sheet uses, while the connection
    // itself still works. That is why IsConnected stays true below although saving is blocked.
    Exec("INSERT INTO AdAgencyInfo (UniqueID, AgencyName) VALUES (42, 'AdCo'); ALTER TABLE AdAgencyInfo RENAME TO "
         "Gone");
    auto pSheet = Sheet();
    ASSERT_TRUE(pSheet->IsConnected());
    EXPECT_TRUE(pSheet->IsReadOnly());
    EXPECT_FALSE(pSheet->GetOkButton()->isEnabled());
    // The user is told why OK is disabled.
    EXPECT_TRUE(pSheet->GetReadOnlyNote()->isVisibleTo(pSheet.get()));
    EXPECT_EQ(pSheet->GetReadOnlyNote()->text().toStdString(), CSalesProfileMasterPropSheet::kReadOnly);
    bool bAgencyBox = false;
    for (const SalesDbBox& box : boxes)
        bAgencyBox = bAgencyBox ||
                     box.text == "Could not open the agency table.\nPlease Contact Quillaton tech support for help.";
    EXPECT_TRUE(bAgencyBox);
    // Called directly, past the disabled button: read-only has to stop the save itself too, or
    // this would add a row.
    pSheet->SaveProfile();
    EXPECT_EQ(Scalar("SELECT count(*) FROM CustomerProfile"), "0");
}

TEST_F(SalesProfileSheetTest, UnreachableDatabaseShowsTheConnectErrorAndCreatesNothing)
{
    // SQLite does not create folders, so a path inside a folder that does not exist cannot be
    // opened. The last two checks make sure that the sheet created neither the folder nor the
    // file.
    const std::string missing = m_folder.Path("nowhere/SalesData.sqlite");
    CSalesProfileMasterPropSheet sheet(m_record, missing, m_prompts);
    EXPECT_FALSE(sheet.IsConnected());
    EXPECT_FALSE(boxes.empty());
    EXPECT_EQ(sheet.DoModal(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("nowhere")));
}

TEST_F(SalesProfileSheetTest, ScreenshotOfFamilyInfo)
{
    Exec("INSERT INTO CustomerProfile (UniqueID, DecisionMakerName1, DecisionMakerMaritalStatus1, "
         "DecisionMakerSpouseName1) VALUES (42, 'Ann Bell', 2, 'Cal Bell')");
    auto pSheet = Sheet();
    pSheet->resize(900, 640);
    pSheet->show();
    Inner(*pSheet, 2);
    EXPECT_TRUE(pSheet->m_pFamilyPage->GetMaritalButton(2)->isChecked());
    const std::string path = (std::filesystem::current_path() / "sales-profile-family-info.png").string();
    EXPECT_TRUE(pSheet->grab().save(QString::fromStdString(path)));
    EXPECT_TRUE(std::filesystem::exists(path));
    pSheet->hide();
}

TEST_F(SalesProfileSheetTest, CallEntryOpensTheSheetOnlyWithADatabase)
{
    SalesApplication app;
    app.prompts = m_prompts;
    SalesConfig config;
    bool bOpened = false;
    // Replaces the runner from SetUp for this test. Dialogs of any other type are still rejected;
    // the profile sheet gets a click on OK, so opening it also saves.
    SalesDialogRunnerHook() = [&bOpened](QDialog& dialog) {
        auto* pSheet = dynamic_cast<CSalesProfileMasterPropSheet*>(&dialog);
        if (!pSheet)
            return int(QDialog::Rejected);
        bOpened = true;
        pSheet->GetOkButton()->click();
        return pSheet->result();
    };
    // The empty path has to come first, because bOpened is not reset between the rounds and a
    // sheet opened earlier would make the second check fail.
    for (const std::string& path : {std::string(), m_path})
    {
        SCOPED_TRACE(path);
        app.settings.strSalesDatabasePath = path;
        CSalesUtility utility(&config, app);
        SalesEntry record;
        record.wRecordNumber = kSlot;
        CSalesEntryDlg screen(&utility, record, config, -1, CSalesEntryDlg::modeEdit);
        EXPECT_EQ(screen.GetButton(CSalesEntryDlg::ID_CUSTOMER_PROFILE)->isEnabled(), !path.empty());
        // Sent directly, so it does not depend on the button being enabled. With an empty path the
        // command itself must open nothing.
        screen.OnCommand(CSalesEntryDlg::ID_CUSTOMER_PROFILE);
        EXPECT_EQ(bOpened, !path.empty());
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM CustomerProfile WHERE UniqueID = 42"), "1");
    EXPECT_EQ(Scalar("SELECT count(*) FROM ContactData WHERE UniqueID = 42"), "1");
}
