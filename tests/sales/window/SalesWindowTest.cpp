/*
 * Opens the Sales window over small account and configuration files and checks what it shows:
 * headings, cells, status panes, title, column widths and enabled commands. A test sets m_values,
 * the caller choice and the files first, then calls Open(), because the window takes them in while
 * it opens. Dialogs are answered by the m_answer callback, and messages, questions and offered
 * callers are recorded by the fixture. Later tests run the show spec, search and report commands
 * through those answers, and the last one starts from the program's own Sales command, which uses
 * the global theApp and has to reset it afterwards.
 */
#include "SalesWindowTestSupport.h"

#include "support/LocalTimes.h"
#include "support/QApplicationEnvironment.h"

#include "core/records/ItemLayout.h"
#include "sales/browser/CDateRangeEntry.h"
#include "sales/browser/CSalesEnhancedSearchDlg.h"
#include "sales/browser/CSalesRepsDlg.h"
#include "sales/browser/CSalesTxtSearchDlg.h"
#include "sales/window/CStatusDisplay.h"
#include "sales/window/SalesBrowserLayout.h"
#include "sales/window/SalesBrowserModel.h"
#include "program/SalesWiring.h"

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <fmt/format.h>
#include <fmt/printf.h>

namespace
{
// Runs during static initialization, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

using SalesWindowTest = SalesWindowFixture;

// Headings as the table's model gives them, in column order from left to right.
std::vector<std::string> Headers(CSalesView* pView)
{
    std::vector<std::string> headers;
    QAbstractItemModel* pModel = pView->GetTable()->model();
    for (int n = 0; n < pModel->columnCount(); ++n)
        headers.push_back(pModel->headerData(n, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    return headers;
}

std::string Cell(CSalesView* pView, int row, int column)
{
    QAbstractItemModel* pModel = pView->GetTable()->model();
    return pModel->data(pModel->index(row, column), Qt::DisplayRole).toString().toStdString();
}

// The category "Tarn" is the code that the configuration test below translates, and the default
// phone is neither of the numbers that the lockout test uses.
SalesEntry Account(const std::string& name, const std::string& id, const std::string& rep,
                   const std::string& phone = "2125551234")
{
    SalesEntry entry;
    SetSalesText(entry.szAccountName, name);
    SetSalesText(entry.szAccountId, id);
    SetSalesText(entry.szSalesRep, rep);
    SetSalesText(entry.szCategory, "Tarn");
    SetSalesText(entry.szPhone, phone);
    return entry;
}

TEST_F(SalesWindowTest, OpensFromTheSalesCommandAfterTheCallerChoice)
{
    std::vector<SalesEntry> accounts;
    for (int n = 0; n < 20; ++n)
    {
        // The two-digit number makes the order by name equal the order of adding, so row 0 is
        // "Account 00". Odd accounts belong to JS and even ones to JOHN, yet the window is
        // expected to show all 20.
        SalesEntry account = Account(fmt::format("Account {:02}", n), fmt::format("A{:03}", n), n % 2 ? "JS" : "JOHN");
        account.nCallBackTime = static_cast<int32_t>(LocalTime(2019, 3, 7, 9, 5, 0));
        accounts.push_back(account);
    }
    AddAccounts(accounts);
    m_nCallerChoice = 0;

    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    CSalesFrame* pFrame = FrameOf(pView);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(m_callerTexts, (std::vector<std::string>{"JOHN", "JS"}));
    EXPECT_EQ(Headers(pView), (std::vector<std::string>{"Account", "ID", "Town", "Sales Rep", "Call Back",
                                                        "Last Pitch On"}));
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 20);
    EXPECT_EQ(Cell(pView, 0, 0), "Account 00");
    EXPECT_EQ(Cell(pView, 0, 4), "Thu 03/07/2019 09:05");
    EXPECT_EQ(pView->GetCallerInitials(), "JOHN");
    EXPECT_EQ(pView->GetStore().GetCurrentCaller(), "JOHN");
    EXPECT_EQ(m_nOpenWindows, 1);
    EXPECT_EQ(m_pSalesFrame, pFrame);
    EXPECT_EQ(pFrame->GetIniSection(), "Sales");
    // rfind with position 0 tests whether the title starts with this text. The text stops before
    // the quota figure, which depends on the current month.
    EXPECT_EQ(pFrame->windowTitle().toStdString().rfind("DTS$ 0       WTS$ 0       MTS$ 0      MOQ$: ", 0), 0u);
    EXPECT_EQ(pFrame->GetPaneText(1), "MClose% 0 YClose% 0");
    EXPECT_EQ(pFrame->GetPaneText(2), "User: John Smith - JOHN");
    EXPECT_EQ(pFrame->GetPaneText(3), "Database: Sales");
    EXPECT_EQ(pFrame->GetPaneText(4), "Records: 20");
    const int widths[] = {150, 200, 100, 100};
    // Pane 0 is left out, so the widths are shifted by one against the pane numbers.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(pFrame->GetPane(n)->width(), widths[n - 1]);
    EXPECT_EQ(pFrame->GetToolBar()->actions().size(), 9);
    EXPECT_TRUE(m_messages.empty());

    pFrame->resize(1000, 600);
    // Lets the resize and the layout take effect before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pFrame->grab().save("sales_window.png"));
}

// What this process has read through read calls so far, in bytes.
int64_t BytesRead()
{
    // The rchar counter in Linux's /proc/self/io includes reads served from the page cache, so a
    // file already in memory is still counted. Physical disk reads would not show a second pass
    // over it.
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t nValue = 0;
    // The stream splits at blanks, so the colon stays part of the key.
    while (io >> key >> nValue)
        if (key == "rchar:")
            return nValue;
    // Without the counter both readings are -1, their difference is 0, and the test fails at its
    // lower bound instead of passing unnoticed.
    return -1;
}

// A station's account file is mostly free slots. Opening the window reads it about once: the
// open, and the refreshes of the selection that follow it, read no slot the open already judged.
TEST_F(SalesWindowTest, OpeningTheWindowReadsTheAccountFileOnce)
{
    const std::string path = m_dataFolder + "$SALES.DAT";
    // 8192 slots for 20 accounts make the file large against everything else that is read while
    // the window opens.
    ASSERT_EQ(CSalesItem::CreateSalesFile(path, 8192), 0);
    std::vector<SalesEntry> accounts;
    for (int n = 0; n < 20; ++n)
        accounts.push_back(Account(fmt::format("Account {:02}", n), fmt::format("A{:03}", n), "JOHN"));
    AddAccounts(accounts);
    // Measured after the accounts are in, so it is the size that the open will meet.
    const int64_t fileSize = static_cast<int64_t>(std::filesystem::file_size(path));

    const int64_t before = BytesRead();
    CSalesView* pView = Open();
    // Taken straight after Open(), so the reads of the checks below do not count.
    const int64_t read = BytesRead() - before;
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 20);
    // The lower bound shows that the counter really sees the account file; without it the upper
    // bound could pass for the wrong reason. A second full pass would bring the total to about
    // twice the size, well above the limit of one and a half.
    EXPECT_GE(read, fileSize * 9 / 10);
    EXPECT_LT(read, fileSize * 3 / 2) << read << " bytes read for a file of " << fileSize;
}

TEST_F(SalesWindowTest, CategoryModeHeadsTheTownColumnCategory)
{
    m_values.settings.bCategoryMode = true;
    // The "b" line gives the code Tarn the name Tarn Valley. The account stores the code and the
    // cell must show the name.
    WriteConfig("r JOHN 0,0,0,0,0,0,0,0,0,0,0,0,John\r\nb Tarn Tarn Valley\r\n");
    AddAccounts({Account("Acme", "A1", "JOHN")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(Headers(pView)[2], "Category");
    EXPECT_EQ(Cell(pView, 0, 2), "Tarn Valley");
}

TEST_F(SalesWindowTest, AFileOfAnotherRecordLengthOpensAnEmptyWindow)
{
    std::filesystem::remove(m_dataFolder + "$SALES.DAT");
    CItem other;
    // Same path and file type, but a record length of 1977 that does not fit the Sales records, so
    // the version message is what tells the user.
    ASSERT_EQ(other.Create(m_dataFolder + "$SALES.DAT", CSalesItem::kSalesFileType, 1977, 16), 0);
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Trovella data file is not the proper version."}));
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 0);
    EXPECT_EQ(FrameOf(pView)->GetPaneText(4), "Records: 0");
    // The configuration is still read although the account file is refused, so the reps are
    // available in the empty window.
    EXPECT_EQ(pView->GetStore().GetConfig().GetRepCount(), 2);
}

TEST_F(SalesWindowTest, NoFileOrNoCallerOpensNoWindow)
{
    // A choice of -1 stands for no caller picked.
    m_nCallerChoice = -1;
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(m_messages, (std::vector<std::string>{CSalesView::kNoValidUser}));
    EXPECT_EQ(m_nOpenWindows, 0);
    EXPECT_EQ(m_pSalesFrame, nullptr);

    m_messages.clear();
    m_nCallerChoice = 0;
    std::filesystem::remove(m_dataFolder + "$SALES.DAT");
    EXPECT_EQ(Open(), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Cannot Open " + m_dataFolder + "$SALES.DAT");
    // The failed open must not leave a frame in the template's list, even though no view was
    // returned.
    EXPECT_TRUE(theApp.m_pSalesTemplate->GetFrames().empty());
}

TEST_F(SalesWindowTest, AUserMissingFromTheUserListOnlyViews)
{
    AddAccounts({Account("Acme", "A1", "JOHN")});
    m_values.strUserName = "stranger";
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->IsViewOnly());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("viewing only"), std::string::npos);

    // The store itself refuses to reserve or change anything for such a user.
    SalesEntry account;
    // Reading is still allowed; the refusals below concern the lock and the save.
    ASSERT_TRUE(pView->GetStore().GetSortedEntry(0, account));
    uint16_t owner = 0;
    EXPECT_EQ(pView->GetStore().LockEntry(account, owner), CItem::itemNotOwner);
    EXPECT_EQ(pView->GetStore().SaveEntry(account), CItem::itemNotOwner);
}

TEST_F(SalesWindowTest, SecureModeOffersRepsWhoseInitialsFitTheSecureUser)
{
    // "Johnson" begins with JOHN and with JO when case is ignored, so these two are offered. JS
    // does not fit, and the rep with empty initials is left out although an empty text begins
    // every name.
    WriteConfig("r JOHN 0,0,0,0,0,0,0,0,0,0,0,0,A\r\nr JO 0,0,0,0,0,0,0,0,0,0,0,0,B\r\n"
                "r JS 0,0,0,0,0,0,0,0,0,0,0,0,C\r\nr  0,0,0,0,0,0,0,0,0,0,0,0,D\r\n");
    m_values.bSecureMode = true;
    m_values.strSecureUserName = "Johnson";
    // Counts within the offered list, so 1 picks JO.
    m_nCallerChoice = 1;
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(m_callerTexts, (std::vector<std::string>{"JOHN", "JO"}));
    EXPECT_EQ(pView->GetCallerIndex(), 1);
    EXPECT_EQ(pView->GetCallerInitials(), "JO");
}

TEST_F(SalesWindowTest, TheChosenCallerIsTheChosenRowsRepEvenWithSharedInitials)
{
    // Both reps carry the initials JS. Looking the caller up by initials would find Jane Street
    // first; picking row 1 must give Joe Stone.
    WriteConfig("r JS 1,0,0,0,0,0,0,0,0,0,0,0,Jane Street\r\nr JS 2,0,0,0,0,0,0,0,0,0,0,0,Joe Stone\r\n");
    m_nCallerChoice = 1;
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetCallerIndex(), 1);
    EXPECT_EQ(FrameOf(pView)->GetPaneText(2), "User: Joe Stone - JS");
}

TEST(SalesBrowserCells, TimesAndPitchSlots)
{
    using namespace SalesBrowserLayout;
    const auto callBack = static_cast<int32_t>(LocalTime(2019, 3, 7, 9, 5, 0));
    // Zero, a negative value and the early time 99999999 all give an empty cell; the real call
    // back time is written out with its weekday.
    const struct
    {
        int32_t time;
        std::string text;
    } callBacks[] = {{0, ""}, {-5, ""}, {99999999, ""}, {callBack, "Thu 03/07/2019 09:05"}};
    for (const auto& c : callBacks)
        EXPECT_EQ(CallBackText(c.time), c.text) << c.time;

    SalesEntry entry;
    // The write position names the slot to be filled next, so the last pitch sits one slot before
    // it. Position 1 reads slot 0, and both 50 and 0 read slot 49, the latter by wrapping round.
    // Position 51 is out of range and position 2 points back to slot 1, which has no time, so both
    // give an empty text.
    entry.pitches[49].nTime = callBack;
    entry.pitches[0].nTime = static_cast<int32_t>(LocalTime(2020, 1, 2, 3, 4, 5));
    const struct
    {
        uint16_t next;
        std::string text;
    } pitchSlots[] = {{50, "03/07/2019"}, {0, "03/07/2019"}, {1, "01/02/2020"}, {51, ""}, {2, ""}};
    for (const auto& c : pitchSlots)
    {
        entry.nPitchWritePosition = c.next;
        EXPECT_EQ(LastPitchText(entry), c.text) << c.next;
    }
}

TEST(SalesBrowserCells, LayoutHeaders)
{
    using namespace SalesBrowserLayout;
    // The layout number changes the heading too: the same column is "REP" in layout 3 and "Sales
    // Rep" in layout 0.
    EXPECT_EQ(HeaderText(3, kSalesRep, "Town"), "REP");
    EXPECT_EQ(HeaderText(0, kSalesRep, "Town"), "Sales Rep");
    EXPECT_EQ(HeaderText(5, kId, "Town"), "Account ID");
    EXPECT_EQ(HeaderText(7, kHitPercentage, "Town"), "Hit %");
    // The key under which a width is stored differs from the heading "Hit %", so changing a
    // heading does not lose the stored width.
    EXPECT_STREQ(WidthKey(kHitPercentage), "Hit Percentage");
    // Layout 12 puts the rep first. Layout 22 does not exist and gives an empty list rather than a
    // default one.
    EXPECT_EQ(LayoutKinds(12), (std::vector<int>{kSalesRep, kAccount, kId, kTown, kCallBack, kLastPitchOn}));
    EXPECT_TRUE(LayoutKinds(22).empty());
}

// F2: the show spec "all" and the sort choice make the layout.
TEST_F(SalesWindowTest, ShowSpecChangesTheLayout)
{
    AddAccounts({Account("Acme", "A1", "JOHN")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    using Heads = std::vector<std::string>;
    // The chosen sort row becomes the layout number, and the column sorted by moves to the front.
    // In layout 7 an extra "Hit %" column appears there and the others keep their order.
    for (const auto& [sort, heads] : std::vector<std::pair<int, Heads>>{
             {3, Heads{"Call Back", "Account", "ID", "Town", "REP", "Last Pitch On"}},
             {5, Heads{"Account ID", "Account", "Town", "Sales Rep", "Call Back", "Last Pitch On"}},
             {7, Heads{"Hit %", "Account", "ID", "Town", "Sales Rep", "Call Back", "Last Pitch On"}}})
    {
        m_answer = [sort = sort](QDialog& dialog) {
            auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog);
            if (!pSelect)
                return int(QDialog::Rejected);
            // Several chooser dialogs share one class, so the window title decides. The "Sort" box
            // takes the row under test and the others take row 0.
            pSelect->GetSingleList()->setCurrentRow(dialog.windowTitle() == "Sort" ? sort : 0);
            pSelect->OnOK();
            return pSelect->result();
        };
        pView->OnCommand(CSalesView::ID_SHOW_SPEC);
        EXPECT_EQ(pView->GetLayout(), sort);
        EXPECT_EQ(Headers(pView), heads) << sort;
    }
    // Cancelling keeps what is shown.
    m_answer = nullptr;
    pView->OnCommand(CSalesView::ID_SHOW_SPEC);
    // 7 is the layout left by the last round of the loop.
    EXPECT_EQ(pView->GetLayout(), 7);
}

// F2 catches up with the accounts file. One cut short behind the window's back cannot be read
// then: the user is told, rather than shown a list silently short of the account added meanwhile.
TEST_F(SalesWindowTest, ARefreshThatCannotReadTheAccountsFileIsTold)
{
    AddAccounts({Account("Acme", "A1", "JOHN")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(m_messages.empty());
    // Goes into the file while the window is open, so the window learns of Brook on its next
    // refresh.
    AddAccounts({Account("Brook", "B1", "JOHN")});
    // Cuts the file where the item pages begin, so the front part remains and the records behind
    // it are gone.
    std::filesystem::resize_file(m_dataFolder + "$SALES.DAT", kItemPagesOffset);
    // A read that comes short is given up at once rather than retried.
    pView->GetStore().SetTickSource([tick = uint64_t{0}]() mutable { return tick += 500; });
    m_answer = [](QDialog& dialog) {
        auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog);
        if (!pSelect)
            return int(QDialog::Rejected);
        pSelect->GetSingleList()->setCurrentRow(dialog.windowTitle() == "Sort" ? 3 : 0);
        pSelect->OnOK();
        return pSelect->result();
    };
    // Triggered through the action, the way a menu or key would do it, so the failure also has to
    // be reported along that path.
    pView->GetCommandAction(CSalesView::ID_SHOW_SPEC)->trigger();
    // The new layout is taken over even though the records could not be read.
    EXPECT_EQ(pView->GetLayout(), 3);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Cannot Open " + m_dataFolder + "$SALES.DAT"}));
}

TEST_F(SalesWindowTest, LockedOutNumbersAreRedAndRefusedToOtherCallers)
{
    m_values.bLockoutDNCNumber = true;
    m_values.bLockoutProtectedNumber = true;
    // The names are in alphabetical order, so Blocked, Plain and Protected are rows 0, 1 and 2
    // below.
    AddAccounts({Account("Blocked", "B1", "JS", "0000000000"), Account("Plain", "P1", "JS"),
                 Account("Protected", "R1", "JS", "1111111111")});
    CSalesView* pView = Open(); // caller JOHN
    ASSERT_NE(pView, nullptr);
    FrameOf(pView)->resize(900, 400);
    // A selected or current row may be painted in highlight colours, which would upset the count
    // of red pixels.
    pView->GetTable()->clearSelection();
    pView->GetTable()->setCurrentIndex({});
    QCoreApplication::processEvents();

    // Counts pure red pixels in the row's first cell. Smoothed letter edges have mixed colours and
    // do not count, so the checks ask for more than none rather than for an exact number.
    auto redPixels = [pView](int row) {
        QTableView* pTable = pView->GetTable();
        const QRect rect = pTable->visualRect(pTable->model()->index(row, 0));
        const QImage image = pTable->viewport()->grab(rect).toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0))
                    ++red;
        return red;
    };
    EXPECT_GT(redPixels(0), 0);
    EXPECT_EQ(redPixels(1), 0);
    EXPECT_TRUE(pView->GetTable()->model()->data(pView->GetTable()->model()->index(0, 0),
                                                 SalesBrowserModel::LockedOutRole).toBool());

    SalesEntry blocked, plain, protectedOne;
    ASSERT_TRUE(pView->GetStore().GetSortedEntry(0, blocked));
    ASSERT_TRUE(pView->GetStore().GetSortedEntry(1, plain));
    ASSERT_TRUE(pView->GetStore().GetSortedEntry(2, protectedOne));
    // Each refused record adds its message at once, so the order of these calls fixes the order in
    // m_messages. The permitted record in the middle adds none.
    EXPECT_FALSE(pView->CanViewRecord(blocked));
    EXPECT_TRUE(pView->CanViewRecord(plain));
    EXPECT_FALSE(pView->CanViewRecord(protectedOne));
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], SalesBrowserLayout::kDoNotCallMessage);
    EXPECT_EQ(m_messages[1], SalesBrowserLayout::kProtectedMessage);

    // The account's own rep may open it.
    SetSalesText(blocked.szSalesRep, "john");
    EXPECT_TRUE(pView->CanViewRecord(blocked));
}

TEST_F(SalesWindowTest, DraggedColumnWidthsAreKeptForTheNextWindow)
{
    // One width is stored beforehand, so the test sees a stored value, 90, next to the default of
    // 120 for a column without one.
    theApp.m_iniCache.PutInt(SalesBrowserLayout::kWidthSection, "City", 90);
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetColumnWidths()[SalesBrowserLayout::kCity], 90);
    EXPECT_EQ(pView->GetColumnWidths()[SalesBrowserLayout::kAccount], 120);
    pView->GetTable()->horizontalHeader()->resizeSection(0, 210);
    // The widths are stored when this timer fires, not during the drag, so the test fires it by
    // hand.
    pView->OnTimer(CSalesView::kColumnTimer);
    // The default of -1 marks a missing entry. Kinds that the current layout does not show must be
    // stored as well.
    for (int kind = 0; kind < SalesBrowserLayout::kKindCount; ++kind)
        EXPECT_NE(theApp.m_iniCache.GetInt(SalesBrowserLayout::kWidthSection, SalesBrowserLayout::WidthKey(kind), -1,
                                           false),
                  -1)
            << kind;
    EXPECT_EQ(theApp.m_iniCache.GetInt(SalesBrowserLayout::kWidthSection, "Account", -1, false), 210);

    // The old frame has to go first, so that the next window gets its widths from the settings.
    delete FrameOf(pView);
    CSalesView* pNext = Open();
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(pNext->GetTable()->columnWidth(0), 210);
}

TEST_F(SalesWindowTest, RightsEnableTheirCommands)
{
    // The window is opened anew in each round because the rights are set before Open() and the
    // command states are checked on the fresh view.
    for (const bool bRights : {false, true})
    {
        m_values.bAllowSalesDelBtn = bRights;
        m_values.bAllowSalesImportExport = bRights;
        m_values.bAllowSalesMassUpdate = bRights;
        m_values.bSalesAllowRepViewDialog = bRights;
        CSalesView* pView = Open();
        ASSERT_NE(pView, nullptr);
        for (const int nId : {CSalesView::ID_DELETE_RECORD, CSalesView::ID_IMPORT, CSalesView::ID_MASS_UPDATE,
                              CSalesView::ID_EDIT_SALES_REPS})
        {
            QAction* pAction = pView->GetCommandAction(nId);
            ASSERT_NE(pAction, nullptr) << nId;
            EXPECT_EQ(pAction->isEnabled(), bRights) << nId;
        }
        EXPECT_EQ(pView->GetCommandAction(CSalesView::ID_DELETE_RECORD)->shortcut(), QKeySequence(Qt::Key_Delete));
        EXPECT_EQ(pView->GetCommandAction(CSalesView::ID_IMPORT)->shortcut(), QKeySequence("Ctrl+Alt+Z"));
        // These two do not follow the rights: one is off and the other on in both rounds.
        EXPECT_FALSE(pView->GetCommandAction(CSalesView::ID_UPDATE_TO_MDB)->isEnabled());
        EXPECT_TRUE(pView->GetCommandAction(CSalesView::ID_SHOW_SPEC)->isEnabled());
        // Closes this round's window before the next one opens with other rights.
        delete FrameOf(pView);
    }
}

TEST_F(SalesWindowTest, ClosingTheLastCreatedWindowClearsTheFramePointer)
{
    CSalesView* pFirst = Open();
    CSalesView* pSecond = Open();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(m_nOpenWindows, 2);
    // The pointer names the window created last, while the counter covers both. Closing the first
    // must leave the pointer alone; closing the second clears it.
    EXPECT_EQ(m_pSalesFrame, FrameOf(pSecond));
    delete FrameOf(pFirst);
    EXPECT_EQ(m_pSalesFrame, FrameOf(pSecond));
    delete FrameOf(pSecond);
    EXPECT_EQ(m_pSalesFrame, nullptr);
    EXPECT_EQ(m_nOpenWindows, 0);
}

TEST_F(SalesWindowTest, CloseIsRefusedInTheFixedScreenModes)
{
    m_values.bFixedScreenMode = true;
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    // close() returns false when the frame refuses, and the window count confirms that it is still
    // open.
    EXPECT_FALSE(FrameOf(pView)->close());
    EXPECT_EQ(m_nOpenWindows, 1);
}

TEST_F(SalesWindowTest, DisplayPathsAndHelp)
{
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    std::vector<std::string> shown;
    m_answer = [&shown](QDialog& dialog) {
        auto* pStatus = dynamic_cast<CStatusDisplay*>(&dialog);
        if (!pStatus)
            return int(QDialog::Rejected);
        shown.push_back(dialog.windowTitle().toStdString());
        // Each line is label and value run together, so "Data Path:" is directly followed by the
        // folder.
        for (int n = 0; n < CStatusDisplay::kLineCount; ++n)
            shown.push_back(pStatus->GetLabel(n)->text().toStdString() + pStatus->GetValue(n)->text().toStdString());
        return int(QDialog::Accepted);
    };
    pView->OnCommand(CSalesView::ID_DISPLAY_PATHS);
    // One title and six lines make seven entries, so index 6 is the last line.
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0], "Sales Paths");
    EXPECT_EQ(shown[1], "Data Path:" + m_dataFolder);
    EXPECT_EQ(shown[6], "Event Stats Path:" + m_dataFolder + "EventStats/");
    pView->OnCommand(CSalesView::ID_SALES_HELP);
    EXPECT_EQ(m_helpTopics, (std::vector<std::string>{"TrovellaView"}));
}

TEST_F(SalesWindowTest, ChangeCallerKeepsTheCallerOnCancel)
{
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    m_nCallerChoice = -1;
    pView->OnCommand(CSalesView::ID_CHANGE_CALLER);
    EXPECT_EQ(pView->GetCallerInitials(), "JOHN");
    m_nCallerChoice = 1;
    pView->OnCommand(CSalesView::ID_CHANGE_CALLER);
    EXPECT_EQ(pView->GetCallerInitials(), "JS");
    EXPECT_EQ(FrameOf(pView)->GetPaneText(2), "User: Jane Street - JS");
    // The blank behind the 0 ends the number, so the check cannot pass on a longer figure that
    // starts with 0.
    EXPECT_NE(FrameOf(pView)->windowTitle().toStdString().find("MOQ$: 0 "), std::string::npos);

    // The reps of $SALES.CFG are read again on request.
    WriteConfig("r ZZ 0,0,0,0,0,0,0,0,0,0,0,0,Zed\r\n");
    // JS is no longer among the reps after the reload, so the program may ask for a caller again;
    // -1 answers that with a cancel.
    m_nCallerChoice = -1;
    pView->OnCommand(CSalesView::ID_RELOAD_CONFIG);
    ASSERT_EQ(pView->GetStore().GetConfig().GetRepCount(), 1);
    EXPECT_EQ(pView->GetStore().GetConfig().m_reps[0].strInitials, "ZZ");
}

// After a reload or the reps dialog the caller is found again by initials: the quota in the title
// is the caller's own, and a caller whose rep is gone is asked for again.
TEST_F(SalesWindowTest, TheCallerIsFoundAgainAfterTheRepsChange)
{
    // January makes the first figure in each rep's line the quota shown in the title.
    m_salesApp.now = [] { return static_cast<std::time_t>(LocalTime(2024, 1, 15, 12, 0, 0)); };
    m_nCallerChoice = 1;
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    ASSERT_EQ(pView->GetCallerInitials(), "JS");

    // A rep added in front of the caller moves the caller down a row.
    WriteConfig("r NEW 9,0,0,0,0,0,0,0,0,0,0,0,Newcomer\r\n"
                "r JOHN 100,200,300,400,500,600,700,800,900,1000,1100,1200,John Smith\r\n"
                "r JS 55,0,0,0,0,0,0,0,0,0,0,0,Jane Street\r\n");
    pView->OnCommand(CSalesView::ID_RELOAD_CONFIG);
    // The caller was row 1 and is row 2 now. Keeping the old index would have turned the caller
    // into John Smith with a quota of 100, not 55.
    EXPECT_EQ(pView->GetCallerIndex(), 2);
    EXPECT_NE(FrameOf(pView)->windowTitle().toStdString().find("MOQ$: 55 "), std::string::npos);
    EXPECT_TRUE(m_messages.empty());

    // The caller's rep deleted in the reps dialog: the user is told and chooses again.
    m_answer = [this, pView](QDialog& dialog) {
        auto* pReps = dynamic_cast<CSalesRepsDlg*>(&dialog);
        if (!pReps)
            return int(QDialog::Rejected);
        // Row 2 is JS, the current caller, as in the file written above.
        pReps->GetList()->setCurrentItem(pReps->GetList()->topLevelItem(2));
        pReps->OnDelete();
        return int(QDialog::Accepted);
    };
    // Set before the command, because the new caller is asked for while it runs. Row 0 is NEW,
    // whose January quota is 9.
    m_nCallerChoice = 0;
    pView->OnCommand(CSalesView::ID_EDIT_SALES_REPS);
    EXPECT_EQ(m_messages, (std::vector<std::string>{fmt::sprintf(CSalesView::kCallerGone, "JS")}));
    EXPECT_EQ(pView->GetCallerInitials(), "NEW");
    EXPECT_EQ(pView->GetCallerIndex(), 0);
    EXPECT_NE(FrameOf(pView)->windowTitle().toStdString().find("MOQ$: 9 "), std::string::npos);
}

TEST_F(SalesWindowTest, ReturnAndTheKeypadEnterOpenTheRecord)
{
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    // Qt treats the main Return key and the keypad's Enter as two different keys, so both have to
    // be listed.
    EXPECT_EQ(pView->GetCommandAction(CSalesView::ID_OPEN_RECORD)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}));
}

// F2's text search through the dialogs: Advanced then Cancel drops the whole choice; Advanced with
// a city shows the accounts of that city.
TEST_F(SalesWindowTest, TextSearchChoiceThroughTheDialogs)
{
    SalesEntry north = Account("North", "N1", "JOHN");
    SetSalesText(north.szCity, "Kingston");
    SalesEntry south = Account("South", "S1", "JOHN");
    SetSalesText(south.szCity, "Tarn");
    AddAccounts({north, south});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    bool bAdvancedOk = false;
    m_answer = [&bAdvancedOk](QDialog& dialog) {
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog))
        {
            // The "Sort" box takes row 2; any other chooser takes row 1, which leads to the text
            // search.
            pSelect->GetSingleList()->setCurrentRow(dialog.windowTitle() == "Sort" ? 2 : 1);
            pSelect->OnOK();
            return pSelect->result();
        }
        if (auto* pText = dynamic_cast<CSalesTxtSearchDlg*>(&dialog))
        {
            // Opens the advanced dialog from within the text search, so this callback is entered a
            // second time before the call returns. The result passed on is the one that the inner
            // dialog led to.
            pText->OnAdvanced();
            return pText->result();
        }
        auto* pAdvanced = dynamic_cast<CSalesEnhancedSearchDlg*>(&dialog);
        if (!pAdvanced || !bAdvancedOk)
            return int(QDialog::Rejected);
        // Typed in lower case while the account holds "Kingston", so the search must ignore case.
        pAdvanced->GetEdit(CSalesEnhancedSearchDlg::kCity)->setText("kingston");
        pAdvanced->OnOK();
        return pAdvanced->result();
    };
    // A copy, not a reference; otherwise the comparison after the command would set the spec
    // against itself.
    const ShowSpec before = pView->GetStore().GetShowSpec();
    pView->OnCommand(CSalesView::ID_SHOW_SPEC);
    EXPECT_EQ(pView->GetStore().GetShowSpec(), before);
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 2);

    bAdvancedOk = true;
    pView->OnCommand(CSalesView::ID_SHOW_SPEC);
    EXPECT_EQ(pView->GetStore().GetShowSpec().nAdvancedSearch, 1);
    EXPECT_EQ(pView->GetLayout(), 2);
    ASSERT_EQ(pView->GetTable()->model()->rowCount(), 1);
    // Column 0 holds the city in this layout, so the cell shows Kingston and not the account's
    // name.
    EXPECT_EQ(Cell(pView, 0, 0), "Kingston");
    EXPECT_EQ(FrameOf(pView)->GetPaneText(4), "Records: 1");
}

// A cancelled report choice leaves the show spec as the chooser left it and runs nothing: no
// notes question, no report file, no refilter.
TEST_F(SalesWindowTest, ACancelledReportRunsNothing)
{
    AddAccounts({Account("Acme", "A1", "JOHN"), Account("Bolt", "B1", "JS")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    // Two values away from their defaults, so that the reset made by the chooser can be seen
    // below. They are set without a refresh, so the table still shows both accounts.
    pView->GetStore().GetShowSpec().sortKeys[0] = 3;
    pView->GetStore().GetShowSpec().callBackTiming = ShowSpec::kCallBackToday;
    std::vector<std::string> titles;
    m_answer = [&titles](QDialog& dialog) {
        titles.push_back(dialog.windowTitle().toStdString());
        return int(QDialog::Rejected);
    };
    pView->OnCommand(CSalesView::ID_REPORT);
    // A single title proves that the command stopped at the first dialog.
    EXPECT_EQ(titles, std::vector<std::string>{"Report Specification"});
    EXPECT_EQ(pView->GetStore().GetShowSpec(), ShowSpec()) << "the chooser's reset stays";
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 2) << "no refilter";
    EXPECT_TRUE(m_questions.empty());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(std::filesystem::exists(m_home + "files"));
}

// A report that runs writes its file, and the show spec the window had is put back afterwards.
TEST_F(SalesWindowTest, AReportRunsAndTheShowSpecIsPutBack)
{
    AddAccounts({Account("Acme", "A1", "JOHN")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    pView->GetStore().GetShowSpec().callBackTiming = ShowSpec::kCallBackToday;
    // A copy of the spec with the changed timing, taken before the report puts its own settings
    // in.
    const ShowSpec shown = pView->GetStore().GetShowSpec();
    m_answer = [](QDialog& dialog) {
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog))
        {
            pSelect->GetSingleList()->setCurrentRow(1);
            pSelect->OnOK();
            return pSelect->result();
        }
        if (auto* pRange = dynamic_cast<CDateRangeEntry*>(&dialog))
        {
            // Fills in both dates of the range at once, so the test does not depend on the current
            // day.
            pRange->OnQuickFill(CDateRangeEntry::IDC_THIS_MONTH);
            pRange->OnOK();
            return pRange->result();
        }
        return int(QDialog::Rejected);
    };
    pView->OnCommand(CSalesView::ID_REPORT);
    EXPECT_EQ(pView->GetStore().GetShowSpec(), shown);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("has been created"), std::string::npos) << m_messages[0];
    EXPECT_TRUE(std::filesystem::exists(pView->GetStore().ReportFilePath()));
}

// The program's Sales command: the path choice, then the window over the application's settings.
TEST_F(SalesWindowTest, TheProgramsSalesCommandOpensTheWindow)
{
    AddAccounts({Account("Acme", "A1", "JOHN")});
    ConnectSalesWindows(theApp);
    // Set after the windows are connected, so this recorder is the one in place even if connecting
    // installs a message box of its own.
    SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
    theApp.m_bAllowSales = true;
    // The user list below holds the name in capitals. The window must not be view only, so the
    // match has to ignore case.
    theApp.m_strUserName = "jsmith";
    theApp.m_stationConfig.nUserCount = 1;
    std::snprintf(theApp.m_stationConfig.users[0].szName, sizeof theApp.m_stationConfig.users[0].szName, "JSMITH");
    theApp.m_stationConfig.users[0].nUserNumber = 7;
    theApp.m_bAllowSalesDelBtn = true;
    // The data path and the settings path differ on purpose, so the checks below can tell which of
    // the two a value came from.
    theApp.m_iniCache.PutString("Sales", "SalesAlternateDataPath", m_dataFolder);
    theApp.m_iniCache.PutString("Sales", "SalesAlternateINIPath", m_dataFolder + "ini/");
    theApp.m_bSalesUseAlternatePath = true;

    theApp.OnSales();
    const std::vector<CPersisIniMDIChildWnd*> frames = theApp.m_pSalesTemplate->GetFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(theApp.m_nOpenSalesWindows, 1);
    EXPECT_EQ(theApp.m_pSalesFrame, frames[0]);
    // The template hands out plain frames, so the cast also checks that the widget inside is a
    // Sales view.
    auto* pView = qobject_cast<CSalesView*>(frames[0]->widget());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetValues().strDataPath, m_dataFolder);
    // The production order form's settings come from the data folder, not the settings folder.
    EXPECT_EQ(pView->GetValues().strProductionSettingsFile, m_dataFolder + "Sales.ini");
    EXPECT_TRUE(pView->GetCommandAction(CSalesView::ID_DELETE_RECORD)->isEnabled());
    EXPECT_FALSE(pView->IsViewOnly());
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 1);
    delete frames[0];
    EXPECT_EQ(theApp.m_nOpenSalesWindows, 0);
    EXPECT_EQ(theApp.m_pSalesFrame, nullptr);
    // theApp outlives this test, so the user count and the switches are turned back for the tests
    // that follow.
    theApp.m_stationConfig.nUserCount = 0;
    theApp.m_bAllowSalesDelBtn = false;
    theApp.m_bSalesUseAlternatePath = false;
}

} // namespace
