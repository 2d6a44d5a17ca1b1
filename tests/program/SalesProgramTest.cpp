// The Sales window in the running program, opened from its Programs menu on the demo station and
// on a station whose sales files are missing.
#include "ProgramFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "sales/CSalesItem.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/window/CSalesFrame.h"
#include "sales/window/CSalesView.h"
#include "ui/dialogs/CWaitDlg.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{

class SalesProgramTest : public ProgramFixture
{
protected:
    std::string SalesFolder(const std::string& file = {}) const { return Home("USERS/PUBLIC/SALES/" + file); }

    // Sales from the Programs menu, the first caller offered taken; the window's view, or null
    // when none opened.
    CSalesView* OpenSales()
    {
        const auto pCallerChosen = WhenModal<CSelectDlg>([this](CSelectDlg& choice) {
            for (int n = 0; n < choice.GetSingleList()->count(); ++n)
                callers.push_back(choice.GetSingleList()->item(n)->text().toStdString());
            choice.GetSingleList()->setCurrentRow(0);
            choice.OnOK();
        });
        if (!RunMenuCommand(ID_SALES))
            return nullptr;
        const auto frames = theApp.m_pSalesTemplate->GetFrames();
        auto* pFrame = frames.size() == 1 ? qobject_cast<CSalesFrame*>(frames.front()) : nullptr;
        return pFrame ? pFrame->GetSalesView() : nullptr;
    }

    // Whether "Cust. Profile" is offered on a new account's entry screen (F4).
    bool ProfileOfferedForANewAccount(CSalesView& view)
    {
        bool bOffered = false;
        const auto pSeen = WhenModal<CSalesEntryDlg>([&bOffered](CSalesEntryDlg& screen) {
            bOffered = screen.GetButton(CSalesEntryDlg::ID_CUSTOMER_PROFILE)->isEnabled();
            screen.reject();
        });
        EXPECT_TRUE(Press(view.parentWidget(), QKeySequence(Qt::Key_F4)));
        EXPECT_TRUE(*pSeen) << "F4 opened no entry screen";
        return bOffered;
    }

    static bool IsWaitBoxShown()
    {
        for (QWidget* pWindow : QApplication::topLevelWidgets())
            if (qobject_cast<CWaitDlg*>(pWindow) && pWindow->isVisible())
                return true;
        return false;
    }

    // The demo station's user, here and at the other workstation.
    static constexpr uint16_t kDemoUser = 1;

    void AddAccount(const char* pszName, const char* pszId)
    {
        CSalesItem store;
        ASSERT_EQ(store.OpenSalesFile(SalesFolder(), kDemoUser), 0);
        SalesEntry account;
        std::strcpy(account.szAccountName, pszName);
        std::strcpy(account.szAccountId, pszId);
        ASSERT_EQ(store.AddEntry(account), 0);
    }
    // The account in the record file's slot 0, as another workstation reads it.
    SalesEntry StoredAccount() const
    {
        CSalesItem store;
        SalesEntry stored;
        EXPECT_EQ(store.OpenSalesFile(SalesFolder(), 0), 0);
        EXPECT_TRUE(store.GetEntry(0, stored));
        return stored;
    }
    // The Sales window with its only account selected.
    CSalesView* OpenSalesOnTheAccount()
    {
        CSalesView* pView = OpenSales();
        if (!pView || pView->GetTable()->model()->rowCount() != 1)
            return nullptr;
        QTableView* pTable = pView->GetTable();
        pTable->selectionModel()->select(pTable->model()->index(0, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return pView;
    }
    // The same user at another workstation, another process: the step runs on its own open of the
    // record file. True when it did all it was asked.
    bool Elsewhere(const std::function<bool(CSalesItem&)>& step) const
    {
        const std::string folder = SalesFolder();
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            CSalesItem store;
            ::_exit(store.OpenSalesFile(folder, kDemoUser) == 0 && step(store) ? 0 : 1);
        }
        int status = -1;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Enter opens the account's screen; while it is up the user may edit it and the step runs at
    // the other workstation, then Done closes it. A screen opened after it goes to `again`, which
    // is left to close it. False when no screen opened or the step failed.
    bool DoneAfterAChangeElsewhere(CSalesView& view, const std::function<bool(CSalesItem&)>& step,
                                   const std::function<void(CSalesEntryDlg&)>& edit,
                                   const std::function<void(CSalesEntryDlg&)>& again)
    {
        bool bDoneElsewhere = false;
        const auto pScreen = WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& screen) {
            edit(screen);
            bDoneElsewhere = Elsewhere(step);
            WhenModal<CSalesEntryDlg>(again);
            screen.GetButton(CSalesEntryDlg::ID_DONE)->click();
        });
        return Press(view.parentWidget(), QKeySequence(Qt::Key_Return)) && *pScreen && bDoneElsewhere;
    }
    static std::string AccountName(CSalesEntryDlg& screen)
    {
        return screen.GetEdit(CSalesEntryDlg::IDC_ACCOUNT_NAME)->text().toStdString();
    }
    // Saves the account under another name and opens it again, as that user's next Enter would.
    static bool SaveAsNewer(CSalesItem& store)
    {
        SalesEntry entry;
        uint16_t owner = 0;
        if (!store.GetEntry(0, entry) || store.LockEntry(entry, owner) != 0)
            return false;
        std::strcpy(entry.szAccountName, "Newer");
        return store.SaveEntry(entry) == 0 && store.LockEntry(entry, owner) == 0;
    }

    std::vector<std::string> callers;
};

} // namespace

TEST_F(SalesProgramTest, TheDemoStationOpensSalesOnAnEmptySalesFile)
{
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSales();
    ASSERT_NE(pView, nullptr) << (messages.empty() ? std::string() : messages.front());
    EXPECT_EQ(callers, std::vector<std::string>{"DEMO"});
    EXPECT_TRUE(pView->GetStore().IsOpen());
    EXPECT_EQ(pView->GetStore().GetChosenCount(), 0);
    EXPECT_FALSE(IsWaitBoxShown());
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(SalesProgramTest, MissingSalesFilesAreToldWithTheWaitBoxTakenDown)
{
    std::filesystem::remove(SalesFolder("$SALES.DAT"));
    std::filesystem::remove(SalesFolder("$SALES.CFG"));
    ASSERT_TRUE(Start());
    std::vector<bool> waitBoxShown;
    theApp.m_uiHooks.MessageBox = [this, &waitBoxShown](const std::string& text) {
        messages.push_back(text);
        waitBoxShown.push_back(IsWaitBoxShown());
    };

    EXPECT_EQ(OpenSales(), nullptr) << "no window on files that are not there";
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Can't open $SALES.CFG file\n" + SalesFolder("$SALES.CFG"));
    EXPECT_EQ(messages[1], "Cannot Open " + SalesFolder("$SALES.DAT"));
    EXPECT_EQ(waitBoxShown, (std::vector<bool>{false, false})) << "the wait box stood behind the message";
    EXPECT_FALSE(IsWaitBoxShown());
}

TEST_F(SalesProgramTest, CustomerProfileIsOfferedOnlyWhileTheConfiguredDatabaseCanBeRead)
{
    std::ofstream(Home("System/System.ini"), std::ios::binary | std::ios::app)
        << "[SalesDatabase]\r\nMasterdb-location=" << Home("SalesDb/") << "\r\n";
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSales();
    ASSERT_NE(pView, nullptr);

    EXPECT_FALSE(ProfileOfferedForANewAccount(*pView)) << "the database file is not there";
    std::filesystem::create_directories(Home("SalesDb"));
    std::ofstream(Home("SalesDb/SalesData.sqlite"), std::ios::binary) << "";
    EXPECT_TRUE(ProfileOfferedForANewAccount(*pView));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The same user holds an account at another workstation: that one saves its copy and opens the
// account again while this screen is up. This screen's older copy is not written over the newer
// one; the user is told, and may open the saved copy.
TEST_F(SalesProgramTest, AnOlderCopyOfAnAccountIsNotSavedOverANewerOne)
{
    AddAccount("Acme", "AC0001");
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSalesOnTheAccount();
    ASSERT_NE(pView, nullptr);

    std::string reopened;
    ASSERT_TRUE(DoneAfterAChangeElsewhere(*pView, SaveAsNewer, [](CSalesEntryDlg&) {},
                                          [&reopened](CSalesEntryDlg& again) {
                                              reopened = AccountName(again);
                                              again.reject();
                                          }));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(),
                ::testing::HasSubstr("Another copy of this record has been saved since you opened it"));
    EXPECT_EQ(reopened, "Newer") << "the saved copy was not opened";
    EXPECT_STREQ(StoredAccount().szAccountName, "Newer");
}

// Told that another copy was saved since, the user declines to open it: nothing is written, and
// the screen shows the user's own changes once more, only to read, so that none is lost unseen.
TEST_F(SalesProgramTest, DecliningTheSavedCopyShowsTheUnsavedChangesAndWritesNothing)
{
    AddAccount("Acme", "AC0001");
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSalesOnTheAccount();
    ASSERT_NE(pView, nullptr);
    bAnswerYes = false;

    std::string shownAgain;
    int nModeAgain = -1;
    const auto typeName = [](CSalesEntryDlg& screen) {
        QLineEdit* pName = screen.GetEdit(CSalesEntryDlg::IDC_ACCOUNT_NAME);
        pName->setFocus();
        pName->selectAll();
        QTest::keyClicks(pName, "Mine");
    };
    ASSERT_TRUE(DoneAfterAChangeElsewhere(*pView, SaveAsNewer, typeName, [&](CSalesEntryDlg& again) {
        shownAgain = AccountName(again);
        nModeAgain = again.GetMode();
        again.reject();
    }));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(),
                ::testing::HasSubstr("Another copy of this record has been saved since you opened it"));
    EXPECT_EQ(shownAgain, "Mine") << "the user's changes were not shown again";
    EXPECT_EQ(nModeAgain, CSalesEntryDlg::modeViewOnly);
    const SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Newer");
    EXPECT_EQ(stored.wLockOwner, kDemoUser) << "the other workstation's hold was taken";
}

// While the screen is up the other workstation deletes the account and adds another, which takes
// its place in the record file. Asked to open the saved copy, the window says the account is gone
// and opens none: never the account that has its place now.
TEST_F(SalesProgramTest, TheSavedCopyOfAnAccountDeletedSinceIsNotTakenFromTheAccountInItsPlace)
{
    AddAccount("Acme", "AC0001");
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSalesOnTheAccount();
    ASSERT_NE(pView, nullptr);

    const auto replace = [](CSalesItem& store) {
        SalesEntry entry;
        uint16_t owner = 0;
        if (!store.GetEntry(0, entry) || store.LockEntry(entry, owner) != 0 || store.DeleteRecord(entry) != 0)
            return false;
        SalesEntry other;
        std::strcpy(other.szAccountName, "Other");
        std::strcpy(other.szAccountId, "OT0001");
        return store.AddEntry(other) == 0 && other.wRecordNumber == 0;
    };
    bool bOpenedAgain = false;
    ASSERT_TRUE(DoneAfterAChangeElsewhere(*pView, replace, [](CSalesEntryDlg&) {},
                                          [&bOpenedAgain](CSalesEntryDlg& again) {
                                              bOpenedAgain = true;
                                              again.reject();
                                          }));

    ASSERT_EQ(messages.size(), 2u);
    EXPECT_THAT(messages[0], ::testing::HasSubstr("Another copy of this record has been saved since you opened it"));
    EXPECT_THAT(messages[1], ::testing::HasSubstr("This Record has been deleted by another user"));
    EXPECT_FALSE(bOpenedAgain) << "the account now in its place was opened";
    const SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Other");
    EXPECT_EQ(stored.wLockOwner, 0) << "the account in its place was taken";
}
