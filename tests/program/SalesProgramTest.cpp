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

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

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
    constexpr uint16_t kDemoUser = 1; // the demo station's user list
    {
        CSalesItem store;
        ASSERT_EQ(store.OpenSalesFile(SalesFolder(), kDemoUser), 0);
        SalesEntry account;
        std::strcpy(account.szAccountName, "Acme");
        std::strcpy(account.szAccountId, "AC0001");
        ASSERT_EQ(store.AddEntry(account), 0);
    }
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSales();
    ASSERT_NE(pView, nullptr);
    QTableView* pTable = pView->GetTable();
    ASSERT_EQ(pTable->model()->rowCount(), 1);
    pTable->selectionModel()->select(pTable->model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // The other workstation is another process: it saves its copy under another name and opens
    // the account again, as its user's next Enter would.
    const std::string folder = SalesFolder();
    const auto saveElsewhere = [folder] {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            CSalesItem store;
            SalesEntry entry;
            uint16_t owner = 0;
            bool bDone = store.OpenSalesFile(folder, kDemoUser) == 0 && store.GetEntry(0, entry) &&
                         store.LockEntry(entry, owner) == 0;
            std::strcpy(entry.szAccountName, "Newer");
            bDone = bDone && store.SaveEntry(entry) == 0 && store.LockEntry(entry, owner) == 0;
            ::_exit(bDone ? 0 : 1);
        }
        int status = -1;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    bool bSavedElsewhere = false;
    std::string reopened;
    const auto pScreen = WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& screen) {
        bSavedElsewhere = saveElsewhere();
        WhenModal<CSalesEntryDlg>([&reopened](CSalesEntryDlg& again) {
            reopened = again.GetEdit(CSalesEntryDlg::IDC_ACCOUNT_NAME)->text().toStdString();
            again.reject();
        });
        screen.GetButton(CSalesEntryDlg::ID_DONE)->click();
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen) << "Enter opened no entry screen";
    ASSERT_TRUE(bSavedElsewhere);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(),
                ::testing::HasSubstr("Another copy of this record has been saved since you opened it"));
    EXPECT_EQ(reopened, "Newer") << "the saved copy was not opened";
    CSalesItem store;
    SalesEntry stored;
    ASSERT_EQ(store.OpenSalesFile(SalesFolder(), 0), 0);
    ASSERT_TRUE(store.GetEntry(0, stored));
    EXPECT_STREQ(stored.szAccountName, "Newer");
}
