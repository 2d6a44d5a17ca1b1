/*
 * Runs the production and event order forms as real Qt widgets, filling their fields and calling
 * their handlers without showing a window. ProductionForm builds the production dialog from a
 * written settings file and a fixed clock, and routes message boxes and the password dialog into
 * lists. Tests set the fields, queue password entries in typed, call OnOK() and then read the
 * messages or the finished m_order. The later tests create the password and event dialogs on their
 * own.
 */
#include "sales/orders/ui/CSalesJobFairDlg.h"
#include "sales/orders/ui/CSalesProdPasswordDlg.h"
#include "sales/orders/ui/CSalesProductionEntryDlg.h"

#include "core/settings/CIniCache.h"
#include "support/LocalTimes.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <utility>

namespace
{

// Registered during static initialization, so it is in place before the tests run; Qt widgets
// cannot be created without an application object. The test framework owns and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// The dialog's hooks hold a pointer to this object, so it must not be copied or moved. pDlg is
// declared last and is therefore destroyed first, while the lists its hooks write to still exist.
struct ProductionForm
{
    TestFolder folder;
    SalesEntry record;
    std::vector<std::string> messages;
    // What each password dialog showed; the entries typed into the next one (Cancel after them).
    std::vector<std::string> overrides;
    std::vector<std::string> typed;
    std::unique_ptr<CSalesProductionEntryDlg> pDlg;

    explicit ProductionForm(const std::string& settings)
    {
        SetSalesText(record.szAccountName, "Smith's Auto, Inc.");
        SetSalesText(record.szSalesRep, "AB");
        const std::string file = folder.Path("System.ini");
        // The caller's lines are appended to the same [sales] section, which is why settings
        // carries no heading of its own.
        TestFolder::Write(file, "[sales]\r\nProductionMidDayCutoff=12:00\r\nProductionEndOfDayCutoff=17:00\r\n"
                                "ProductionEntryLbl3=\r\nProductionEntryLbl4=KQRS\r\n" + settings);
        CIniCache store;
        // A working Tuesday at 10:00.
        const std::time_t now = LocalTime(2019, 3, 5, 10, 0, 0);
        pDlg = std::make_unique<CSalesProductionEntryDlg>(record, LoadProductionSettings(store, file),
                                                          [now] { return now; });
        CUiHooks hooks = CUiHooks::Default();
        hooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        pDlg->SetUiHooks(hooks);
        // Takes the place of running a dialog modally. For the password dialog it notes the text
        // shown, then tries each queued entry until OnOK() accepts one; running out counts as
        // Cancel. The exchange empties typed, so the entries serve one dialog only.
        pDlg->SetDialogRunner([this](QDialog& dialog) {
            auto* pPassword = dynamic_cast<CSalesProdPasswordDlg*>(&dialog);
            if (!pPassword)
                return int(QDialog::Rejected);
            overrides.push_back(pPassword->m_pMessage->text().toStdString());
            for (const std::string& entry : std::exchange(typed, {}))
            {
                pPassword->m_pPassword->setText(QString::fromStdString(entry));
                if (pPassword->OnOK())
                    return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    void Needed(QDate date, QTime time, QDate start, QTime startTime)
    {
        pDlg->m_pDateNeeded->setDate(date);
        pDlg->m_pTimeNeeded->setTime(time);
        pDlg->m_pStartDate->setDate(start);
        pDlg->m_pStartTime->setTime(startTime);
    }
};

} // namespace

TEST(OrderFormsTest, TheProductionFormListsJobTypesAndHoldsBackOrdersThatComeTooEarly)
{
    // Of the three job types only two reach the combo, as "X;4" is not usable. Each item joins the
    // name and the number of shifts.
    ProductionForm form("ProductionJobType1=Spot;4\r\nProductionJobType3=Big;6\r\nProductionJobType4=X;4\r\n"
                        "ProductionPwd=Boss1\r\n");
    CSalesProductionEntryDlg& dlg = *form.pDlg;
    ASSERT_EQ(dlg.m_pJobType->count(), 2);
    EXPECT_EQ(dlg.m_pJobType->itemText(0), "Spot 4 Shifts");
    EXPECT_EQ(dlg.m_pJobType->itemText(1), "Big 6 Shifts");
    EXPECT_EQ(dlg.Edit(&ProductionOrder::strClient)->text(), "Smith's Auto, Inc.");
    // Label 3 is empty in the settings, which hides it and disables its contract number; label 4
    // has a text and stays visible.
    EXPECT_TRUE(dlg.m_labels[2]->isHidden());
    EXPECT_FALSE(dlg.m_contractNumbers[2]->isEnabled());
    EXPECT_FALSE(dlg.m_labels[3]->isHidden());

    // Text that matches no listed job type is refused, since it carries no number of shifts to
    // reckon with.
    dlg.m_pJobType->setEditText("Typed");
    EXPECT_FALSE(dlg.OnOK());
    ASSERT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages[0], "Please choose a Job type");

    form.Needed(QDate(2019, 3, 7), QTime(9, 0), QDate(2019, 3, 7), QTime(10, 0));
    dlg.m_contractNumbers[3]->setText("C-4");
    EXPECT_TRUE(dlg.m_contractStarts[3]->isEnabled());
    // One day before the date needed, so this contract is wrong from here on. It shows which check
    // comes first in the attempts below.
    dlg.m_contractStarts[3]->setDate(QDate(2019, 3, 6));
    // Too early for six shifts: Cancel in the password dialog keeps the form open.
    dlg.m_pJobType->setCurrentIndex(1);
    EXPECT_FALSE(dlg.OnOK());
    ASSERT_EQ(form.overrides.size(), 1u);
    EXPECT_EQ(form.overrides[0], "Earliest Available Date:\r\n03/08/2019 @ 17:00");
    // Still only the job type message: the lead time is judged before the contract dates, and
    // Cancel ends the attempt there.
    EXPECT_EQ(form.messages.size(), 1u);

    // An order the lead time accepts has its dates checked: contract 4 starts too soon.
    dlg.m_pJobType->setCurrentIndex(0);
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(form.messages.back(), "Contract 4 Start Time is before Date Needed.\nPlease Correct");
    EXPECT_EQ(form.overrides.size(), 1u);

    // The supervisor's password (after a wrong one, whose message goes through the form's
    // hooks) takes the too-early order as it stands, dates included.
    dlg.m_pJobType->setCurrentIndex(1);
    // Both entries go to one dialog, so overrides grows by one only. The second differs from
    // "Boss1" just in case and is accepted.
    form.typed = {"boss2", "bOSS1"};
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(form.messages.back(), "Invalid Password");
    EXPECT_EQ(form.overrides.size(), 2u);
    EXPECT_EQ(dlg.m_order.strJobType, "Big 6 Shifts");
    EXPECT_EQ(dlg.m_order.contracts[3].start, (OrderDate{2019, 3, 6}));

    // A start date taken from the drop-down with the keyboard is copied into every contract.
    QCalendarWidget* pCalendar = dlg.m_pStartDate->calendarWidget();
    ASSERT_NE(pCalendar, nullptr);
    pCalendar->setSelectedDate(QDate(2019, 3, 8));
    // Selecting a date does not yet confirm it; the Return key in the day view does. That view is
    // an inner child of the calendar and has to be searched for.
    auto* pDays = pCalendar->findChild<QAbstractItemView*>();
    ASSERT_NE(pDays, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(pDays, &enter);
    EXPECT_EQ(dlg.m_pStartDate->date(), QDate(2019, 3, 8));
    // Contract 4 had 6 March until now, so this also proves that dates already entered are
    // overwritten.
    EXPECT_EQ(dlg.m_contractStarts[3]->date(), QDate(2019, 3, 8));
    EXPECT_EQ(dlg.m_contractEnds[9]->date(), QDate(2019, 3, 8));

    dlg.m_pJobType->setCurrentIndex(0);
    // Cleared so that the check after OnOK() speaks for this attempt alone. With four shifts and
    // all dates on 8 March, nothing is left to object to.
    form.overrides.clear();
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_TRUE(form.overrides.empty());
    EXPECT_EQ(dlg.m_order.strJobType, "Spot 4 Shifts");
    EXPECT_EQ(dlg.m_order.contracts[3].strNumber, "C-4");
    EXPECT_EQ(dlg.m_order.contracts[3].start, (OrderDate{2019, 3, 8}));
    EXPECT_EQ(dlg.m_order.nLength, ProductionOrder::kNoChoice);
    EXPECT_EQ(dlg.m_order.strAccountManager, "AB");
}

TEST(OrderFormsTest, WithoutAProductionPasswordNoOverrideIsOffered)
{
    // Missing or empty alike.
    for (const char* password : {"", "ProductionPwd=\r\n"})
    {
        ProductionForm form(std::string("ProductionJobType1=Big;6\r\n") + password);
        form.Needed(QDate(2019, 3, 7), QTime(9, 0), QDate(2019, 3, 7), QTime(10, 0));
        // An empty entry would match an empty password if the dialog were run, so overrides must
        // stay empty: the form has to refuse before asking.
        form.typed = {""};
        EXPECT_FALSE(form.pDlg->OnOK());
        EXPECT_TRUE(form.overrides.empty());
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0],
                  "Earliest Available Date:\r\n03/08/2019 @ 17:00\r\nNo production password configured");
    }
}

TEST(OrderFormsTest, ThePasswordDialogTakesThePasswordInAnyCaseOnly)
{
    CSalesProdPasswordDlg dlg("Earliest Available Date:\r\n03/08/2019 @ 17:00", "Boss1");
    std::vector<std::string> messages;
    CUiHooks hooks = CUiHooks::Default();
    // Replaces the default message box, which would otherwise wait for a user.
    hooks.MessageBox = [&](const std::string& text) { messages.push_back(text); };
    dlg.SetUiHooks(hooks);
    EXPECT_EQ(dlg.m_pPassword->echoMode(), QLineEdit::Password);
    dlg.m_pPassword->setText("boss2");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(messages, std::vector<std::string>{"Invalid Password"});
    dlg.m_pPassword->setText("bOSS1");
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(OrderFormsTest, TheEventFormListsWellFormedEventsAndEachIndustrysPositions)
{
    TestFolder folder;
    const std::string file = folder.Path("System.ini");
    // Event 1 is missing and event 3 has a name of two words, so only "Spring" is listed. Its date
    // is padded from 4/15/2020 to 04/15/2020.
    TestFolder::Write(file, "[SALES]\r\nCareerFairEvent2=Spring 4/15/2020\r\nCareerFairEvent3=Job Fair 4/15/2020\r\n");
    CIniCache store;
    SalesEntry record;
    SetSalesText(record.szAccountName, "Acme");
    CSalesJobFairDlg dlg(record, LoadCareerFairEvents(store, file));
    ASSERT_EQ(dlg.m_pEvent->count(), 1);
    EXPECT_EQ(dlg.m_pEvent->itemText(0), "Spring");
    EXPECT_EQ(dlg.Edit(&EventOrder::strEventDate)->text(), "04/15/2020");
    EXPECT_EQ(dlg.Edit(&EventOrder::strWebCategory)->text(), "Accounting");

    dlg.m_pCategory->setCurrentIndex(4);
    // Qt emits activated only for a choice made by the user. After setting the index in code, the
    // test calls the handler itself so that the positions are rebuilt.
    dlg.OnCategoryChosen(4);
    ASSERT_EQ(dlg.m_pPosition->count(), 5);
    EXPECT_EQ(dlg.m_pPosition->itemText(0), "Database Professional");
    EXPECT_EQ(dlg.Edit(&EventOrder::strWebPosition)->text(), "Database Professional");

    // A position typed by hand reaches the web position when the combo is left.
    dlg.m_pPosition->setEditText("Data Wranglers");
    // Setting the text in code does not finish the edit, so the signal is sent by hand. The count
    // below shows that typed text is not added to the list.
    emit dlg.m_pPosition->lineEdit()->editingFinished();
    EXPECT_EQ(dlg.Edit(&EventOrder::strWebPosition)->text(), "Data Wranglers");
    EXPECT_EQ(dlg.m_pPosition->count(), 5);

    dlg.m_pElectricity->setChecked(true);
    dlg.OnOK();
    EXPECT_EQ(dlg.m_order.strCategory, "Computer Science");
    EXPECT_EQ(dlg.m_order.strClient, "Acme");
    EXPECT_TRUE(dlg.m_order.bElectricity);
    EXPECT_NE(EventOrderBody(dlg.m_order).find("Electricity [*]\tBalloons [ ]\n\n"), std::string::npos);
}
