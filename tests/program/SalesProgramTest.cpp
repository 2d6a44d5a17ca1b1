// The Sales window in the running program, opened from its Programs menu on the demo station and
// on a station whose sales files are missing.
#include "ProgramFixture.h"

#include "support/OpenerStub.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/CMainFrame.h"
#include "sales/CSalesItem.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesBulkChanges.h"
#include "sales/browser/ui/CSalesMaintenanceDlgs.h"
#include "sales/browser/ui/CSalesMassUpdateDlgs.h"
#include "sales/entry/CSalesCallDetailDlg.h"
#include "sales/entry/CSalesDoNotCallDlg.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/profile/CSalesProfileDecisionMakerPages.h"
#include "sales/profile/CSalesProfileMasterPropSheet.h"
#include "recording/ui/CRecordNewWavDlg.h"
#include "sales/window/CSalesFrame.h"
#include "sales/window/CSalesView.h"
#include "platform/FileShare.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/dialogs/CWaitDlg.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <fmt/printf.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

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

    // An account, with a Yes pitch of that stored amount when one is given, and a callback when
    // asked (see TakeAtTheReserve).
    void AddAccount(const char* pszName, const char* pszId, const char* pszAmount = nullptr, bool bCallBack = false)
    {
        CSalesItem store;
        ASSERT_EQ(store.OpenSalesFile(SalesFolder(), kDemoUser), 0);
        SalesEntry account;
        std::strcpy(account.szAccountName, pszName);
        std::strcpy(account.szAccountId, pszId);
        if (pszAmount)
            AddYesPitch(account, pszAmount);
        if (bCallBack)
            account.nCallBackTime = static_cast<int32_t>(std::time(nullptr)) + 86400;
        ASSERT_EQ(store.AddEntry(account), 0);
    }
    static void AddYesPitch(SalesEntry& account, const char* pszAmount)
    {
        SalesPitch pitch;
        pitch.chType = 'Y';
        SetSalesText(pitch.szCaller, "DEMO");
        SetSalesText(pitch.szAmount, pszAmount);
        account.AddPitch(pitch);
    }
    // The account in the slot as another workstation reads it.
    SalesEntry StoredAccount(int nSlot) const
    {
        CSalesItem store;
        SalesEntry stored;
        EXPECT_EQ(store.OpenSalesFile(SalesFolder(), 0), 0);
        EXPECT_TRUE(store.GetEntry(nSlot, stored));
        return stored;
    }
    // The account in the record file's slot 0, as another workstation reads it.
    SalesEntry StoredAccount() const { return StoredAccount(0); }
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
    bool Elsewhere(const std::function<bool(CSalesItem&)>& step, uint16_t nUser = kDemoUser) const
    {
        const std::string folder = SalesFolder();
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            CSalesItem store;
            ::_exit(store.OpenSalesFile(folder, nUser) == 0 && step(store) ? 0 : 1);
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

    // The station's sales database, made from the shipped tables, named in the station's settings.
    std::string MakeSalesDatabase()
    {
        std::ofstream(Home("System/System.ini"), std::ios::binary | std::ios::app)
            << "[SalesDatabase]\r\nMasterdb-location=" << Home("SalesDb/") << "\r\n";
        std::filesystem::create_directories(Home("SalesDb"));
        std::stringstream tables;
        tables << std::ifstream(std::string(STATION_SOURCE_DIR) + "/sales/db/SalesDatabase.sql").rdbuf();
        const std::string path = Home("SalesDb/SalesData.sqlite");
        EXPECT_EQ(Sql(path, tables.str()), "");
        return path;
    }
    // Runs statements on a connection of its own, as another workstation would; the error or "".
    static std::string Sql(const std::string& path, const std::string& statements)
    {
        sqlite3* db = nullptr;
        char* error = nullptr;
        sqlite3_open(path.c_str(), &db);
        const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
        std::string text = rc == SQLITE_OK ? "" : (error ? error : "error");
        sqlite3_free(error);
        sqlite3_close(db);
        return text;
    }
    static std::string SqlText(const std::string& path, const std::string& query)
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::string value = "<none>";
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }

    // The account in a slot as a workstation writing it leaves it when this one opens the file:
    // its old data, in use, a checksum that fails, and no whole copy in the journal to finish it.
    void TearAccount(int nSlot)
    {
        CSalesItem store;
        ASSERT_EQ(store.OpenSalesFile(SalesFolder(), 0), 0);
        const ITEM_HEADER header = *store.GetHeader();
        const unsigned elementSize = store.GetElementSize();
        store.Close();
        std::fstream file(SalesFolder("$SALES.DAT"), std::ios::in | std::ios::out | std::ios::binary);
        const std::streamoff element = kItemPagesOffset + std::streamoff{nSlot} * elementSize;
        uint32_t checksum = 0;
        file.seekg(element);
        file.read(reinterpret_cast<char*>(&checksum), sizeof checksum);
        checksum += 1000;
        file.seekp(element);
        file.write(reinterpret_cast<const char*>(&checksum), sizeof checksum);
        file.seekp(kItemPagesOffset + std::streamoff{header.wPageCount - 1} * header.wPageSize);
        const std::string spoiled(header.wPageSize, '\xff');
        file.write(spoiled.data(), static_cast<std::streamsize>(spoiled.size()));
        ASSERT_TRUE(file.good());
    }

    // An open of the record file for another workstation to lock its header with (the header's
    // range is 512, 2082 long), or -1. The view's store waits out a lock on a clock that moves on
    // at each look.
    int HoldTheHeaderLater(CSalesView& view) const
    {
        view.GetStore().SetTickSource([tick = uint64_t{0}]() mutable { return tick += 250; });
        return OpenShared(SalesFolder("$SALES.DAT"), O_RDWR, FileShare::DenyNone);
    }
    // Acme, the only account, selected in the Sales window, and an open of the record file for
    // another workstation to hold its header later; null when either cannot be had.
    CSalesView* OpenAcmeForTheHeaderToBeHeld(int& other)
    {
        AddAccount("Acme", "AC0001");
        CSalesView* pView = Start() ? OpenSalesOnTheAccount() : nullptr;
        other = pView ? HoldTheHeaderLater(*pView) : -1;
        return other >= 0 ? pView : nullptr;
    }
    // The record file's header, and an account's slot, as regions another workstation locks.
    struct Region
    {
        off_t offset;
        off_t length;
    };
    static constexpr Region kHeader{512, 2082};
    static Region Slot(CSalesView& view, int nSlot)
    {
        const off_t size = view.GetStore().GetElementSize();
        return {kItemPagesOffset + nSlot * size, size};
    }
    // Once this workstation has reserved the only account with a callback, and before it does
    // anything more with it, another workstation takes those regions through `other`: a reserve
    // tests the account against the show filter again, which reads the clock for its callback.
    static void TakeAtTheReserve(CSalesView& view, int other, const std::vector<Region>& regions)
    {
        view.GetStore().SetNowSource([other, regions, bTaken = false]() mutable {
            for (const Region& region : bTaken ? std::vector<Region>{} : regions)
                EXPECT_EQ(LockFileRegion(other, region.offset, region.length), 0);
            bTaken = true;
            return std::time(nullptr);
        });
    }

    // Messages are kept as ever; the first lets the header go, as the other workstation would in
    // the end, so that the window's refresh after the run reads the file again.
    void LetTheHeaderGoAtTheFirstMessage(int other)
    {
        theApp.m_uiHooks.MessageBox = [this, other](const std::string& text) {
            messages.push_back(text);
            UnlockFileRegion(other, kHeader.offset, kHeader.length);
        };
    }
    // Starts the program on the accounts added and opens Sales; null when it does not open.
    CSalesView* StartSales() { return Start() ? OpenSales() : nullptr; }
    // Runs the pitch conversion by 10, with an open of the record file for another workstation
    // that does what `during` says once the factor is asked for.
    void ConvertPitchesByTen(CSalesView& view, const std::function<void(CSalesView&, int other)>& during)
    {
        const int other = HoldTheHeaderLater(view);
        ASSERT_GE(other, 0);
        const auto pFactor = WhenModal<CSalesSelectPitchMultiplierDlg>([&](CSalesSelectPitchMultiplierDlg& factor) {
            during(view, other);
            factor.GetButton(10)->setFocus();
            QTest::keyClick(factor.GetButton(10), Qt::Key_Return);
        });
        ASSERT_TRUE(RunMaintenance(view, CSalesMaintUtilitySelector::chooseConvert));
        ASSERT_TRUE(*pFactor);
        ::close(other);
    }
    // The Sales window on Acme and Bolt with Mass Update allowed, and an open of the record file
    // for another workstation to hold its header through a run, let go at the run's first message;
    // null when either cannot be had.
    CSalesView* OpenForAMassUpdateTheHeaderHeldThrough(int& other)
    {
        PutUserSetting("Sales", "AllowSalesMassUpdate", "Yes");
        AddAccount("Acme", "AC0001");
        AddAccount("Bolt", "BO0001");
        CSalesView* pView = Start() ? OpenSales() : nullptr;
        other = pView ? HoldTheHeaderLater(*pView) : -1;
        if (other < 0)
            return nullptr;
        LetTheHeaderGoAtTheFirstMessage(other);
        return pView;
    }
    // A bulk run's closing message names the accounts in slots 0 and 1 ("Acme", "Bolt") as not
    // changed; each is checked out to nobody and kept what `kept` checks.
    void ExpectBothNamedAndGivenBack(const std::string& message,
                                     const std::function<void(int nSlot, const SalesEntry& stored)>& kept) const
    {
        EXPECT_EQ(message.rfind("These records were not changed", 0), 0u) << message;
        EXPECT_THAT(message, ::testing::HasSubstr("\nAcme\n"));
        EXPECT_THAT(message, ::testing::HasSubstr("\nBolt\n"));
        for (const int nSlot : {0, 1})
        {
            const SalesEntry stored = StoredAccount(nSlot);
            kept(nSlot, stored);
            EXPECT_EQ(stored.wLockOwner, 0) << stored.szAccountName << " stayed checked out";
        }
    }
    static void TypeInto(CSalesEntryDlg& screen, int nField, const char* pszText)
    {
        QLineEdit* pEdit = screen.GetEdit(nField);
        pEdit->setFocus();
        pEdit->selectAll();
        QTest::keyClicks(pEdit, pszText);
    }
    // Enter opens the account; `edit` works on the screen, Done's save is refused while another
    // workstation holds the record file's header, and the user keeps the changes open. The screen
    // shown again goes to `kept`, the header free by then. False when no screen opened.
    bool KeptAfterARefusedSave(CSalesView& view, int other, const std::function<void(CSalesEntryDlg&)>& edit,
                               const std::function<void(CSalesEntryDlg&)>& kept)
    {
        bAnswerYes = true;
        const auto pScreen = WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& screen) {
            edit(screen);
            EXPECT_EQ(LockFileRegion(other, 512, 2082), 0);
            WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& again) {
                EXPECT_EQ(UnlockFileRegion(other, 512, 2082), 0);
                kept(again);
            });
            screen.GetButton(CSalesEntryDlg::ID_DONE)->click();
        });
        return Press(view.parentWidget(), QKeySequence(Qt::Key_Return)) && *pScreen;
    }
    static constexpr const char* kCannotSave =
        "Error: Could not save record.  Your changes were not saved.\nKeep them open to save them again?";
    // As KeptAfterARefusedSave; while the kept screen is up the same user at another workstation
    // saves the account as "Newer", then the kept screen's button closes it. Told of the copy saved
    // since, the user opens it or not (bOpenSaved); the screen shown then goes to `next`, which is
    // left to close it. Both refusals were told.
    void KeptWhileSavedElsewhere(CSalesView& view, int other, const std::function<void(CSalesEntryDlg&)>& edit,
                                 int nButton, bool bOpenSaved, const std::function<void(CSalesEntryDlg&)>& next)
    {
        bool bSavedElsewhere = false;
        ASSERT_TRUE(KeptAfterARefusedSave(view, other, edit, [&](CSalesEntryDlg& again) {
            bSavedElsewhere = Elsewhere(SaveAsNewer);
            bAnswerYes = bOpenSaved;
            WhenModal<CSalesEntryDlg>(next);
            again.GetButton(nButton)->click();
        }));
        ::close(other);
        ASSERT_TRUE(bSavedElsewhere);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], kCannotSave);
        EXPECT_THAT(messages[1], ::testing::HasSubstr("Another copy of this record has been saved since you opened it"));
    }

    // Every file under the folders, by path, with its contents.
    static std::map<std::string, std::string> FilesUnder(const std::vector<std::string>& folders)
    {
        std::map<std::string, std::string> files;
        std::error_code missing;
        for (const std::string& folder : folders)
            for (const auto& item : std::filesystem::recursive_directory_iterator(folder, missing))
                if (item.is_regular_file())
                    files[item.path().string()] = Read(item.path().string());
        return files;
    }
    // The paths whose contents differ, or that only one of the two holds.
    static std::vector<std::string> Differing(const std::map<std::string, std::string>& before,
                                              const std::map<std::string, std::string>& after)
    {
        std::vector<std::string> paths;
        for (const auto& [path, text] : after)
            if (!before.count(path) || before.at(path) != text)
                paths.push_back(path);
        for (const auto& [path, text] : before)
            if (!after.count(path))
                paths.push_back(path);
        return paths;
    }

    // The folders a call writes beside its account: old-call lines, callers' figures and events'
    // totals. Event 1 has sold 500 so far.
    static std::vector<std::string> CallFolders(CSalesView& view)
    {
        const SalesSettings& settings = view.GetUtility().GetSettings();
        std::filesystem::create_directories(settings.strEventStatsFolder);
        std::ofstream(settings.strEventStatsFolder + "1.dat", std::ios::binary) << "500";
        return {settings.strSalesDataFolder, settings.strStatsFolder, settings.strEventStatsFolder};
    }
    // New Pitch on the screen enters a Yes pitch of 300 for event 1; false when no pitch opened.
    bool PitchYes300ForEvent1(CSalesEntryDlg& screen)
    {
        const auto pPitched = WhenModal<CSalesCallDetailDlg>([](CSalesCallDetailDlg& pitch) {
            pitch.GetChoice(CSalesCallDetailDlg::IDC_YES)->setFocus();
            QTest::keyClick(pitch.GetChoice(CSalesCallDetailDlg::IDC_YES), Qt::Key_Space);
            QTest::keyClicks(pitch.GetAmount(), "300");
            QTest::keyClicks(pitch.GetEventText(), "1");
            QTest::keyClick(pitch.GetCallNote(), Qt::Key_Return);
        });
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_NEW_PITCH), Qt::LeftButton);
        return *pPitched;
    }
    // The call wrote an old-call line, the daily figures and the event's total.
    static void ExpectEachKindWritten(CSalesView& view, const std::vector<std::string>& written)
    {
        const auto any = [&written](const std::string& name) {
            return std::any_of(written.begin(), written.end(), [&name](const std::string& path) {
                return QString::fromStdString(path).contains(QString::fromStdString(name), Qt::CaseInsensitive);
            });
        };
        EXPECT_TRUE(any("old_call/") && any("daily") && any(view.GetUtility().GetSettings().strEventStatsFolder))
            << ::testing::PrintToString(written);
    }

    // The kinds of Mass Update, as its list offers them.
    static constexpr int kPitchUpdate = 4;
    static constexpr int kCityUpdate = 5;
    // Mass Update from the Sales menu, that kind chosen; its dialog goes to `answer`.
    template <typename Dialog>
    bool RunMassUpdate(CSalesView& view, int nKind, std::function<void(Dialog&)> answer)
    {
        const auto pAsked = WhenModal<CSelectDlg>([this, nKind, answer](CSelectDlg& kinds) {
            WhenModal<Dialog>(answer);
            kinds.GetSingleList()->setCurrentRow(nKind);
            QTest::keyClick(kinds.GetSingleList(), Qt::Key_Return);
        });
        return ClickMenuItem(view.findChild<QMenuBar*>(), "&Trovella32", "&Mass Update") && *pAsked;
    }
    // The maintenance utility of that choice from Ctrl+Alt+Z.
    bool RunMaintenance(CSalesView& view, CSalesMaintUtilitySelector::Choice choice)
    {
        const auto pChosen = WhenModal<CSalesMaintUtilitySelector>(
            [choice](CSalesMaintUtilitySelector& selector) { selector.GetButton(choice)->click(); });
        return Press(view.parentWidget(), QKeySequence("Ctrl+Alt+Z")) && *pChosen;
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

// The account's profile is open in this window while another copy of it (another window, or the
// same user at another workstation) is saved. OK here does not write the older rows over the newer
// ones: the user is told, and asked, the sheet shows the profile as saved.
TEST_F(SalesProgramTest, AnOlderCopyOfAProfileIsNotSavedOverANewerOne)
{
    const std::string database = MakeSalesDatabase();
    AddAccount("Acme", "AC0001");
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSalesOnTheAccount();
    ASSERT_NE(pView, nullptr);

    std::string savedElsewhere;
    std::string shownAfterOk;
    std::string birthdayAfterOk;
    bool bSheetStayed = false;
    bool bSavedOnSecondOk = false;
    const auto pSheetShown = WhenModal<CSalesProfileMasterPropSheet>([&](CSalesProfileMasterPropSheet& sheet) {
        QWidget* pName = sheet.m_pPage1->GetControl(2052);
        pName->setFocus();
        QTest::keyClicks(pName, "Mine");
        // The saved copy holds no birthday: the typed one must not outlive the reload.
        QWidget* pBirthday = sheet.m_pPage1->GetControl(2060);
        pBirthday->setFocus();
        QTest::keyClicks(pBirthday, "05141970");
        savedElsewhere = Sql(database, "INSERT INTO CustomerProfile (UniqueID, DecisionMakerName1) VALUES (0, 'Newer')");
        QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
        bSheetStayed = sheet.isVisible();
        shownAfterOk = qobject_cast<QLineEdit*>(pName)->text().toStdString();
        birthdayAfterOk = qobject_cast<QLineEdit*>(pBirthday)->text().toStdString();

        // On the copy now shown, OK saves.
        pName->setFocus();
        qobject_cast<QLineEdit*>(pName)->selectAll();
        QTest::keyClicks(pName, "Later");
        QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
        bSavedOnSecondOk = !sheet.isVisible();
        if (sheet.isVisible())
            sheet.reject();
    });
    const auto pScreen = WhenModal<CSalesEntryDlg>([](CSalesEntryDlg& screen) {
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_CUSTOMER_PROFILE), Qt::LeftButton);
        screen.reject();
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen);
    ASSERT_TRUE(*pSheetShown);

    EXPECT_EQ(savedElsewhere, "");
    EXPECT_THAT(messages, ::testing::ElementsAre(::testing::HasSubstr(
                              "Another copy of this profile has been saved since you opened it")));
    EXPECT_TRUE(bSheetStayed);
    EXPECT_EQ(shownAfterOk, "Newer") << "the saved copy was not shown";
    EXPECT_EQ(birthdayAfterOk.find("1970"), std::string::npos) << "the typed birthday outlived the reload";
    EXPECT_TRUE(bSavedOnSecondOk) << "OK on the reloaded copy was refused";
    EXPECT_EQ(SqlText(database, "SELECT DecisionMakerName1 FROM CustomerProfile WHERE UniqueID = 0"), "Later");
    EXPECT_EQ(SqlText(database, "SELECT count(*) FROM CustomerProfile"), "1");
}

// Another workstation holds the record file's header for longer than the store waits while this
// screen saves: the save cannot happen now. Given up, the account is released with nothing saved;
// kept, the user's changes come back on the screen, and Done saves them once the header is free.
TEST_F(SalesProgramTest, ASaveThatCannotHappenNowKeepsTheChangesToSaveAgainOrReleasesTheAccount)
{
    int other = -1;
    CSalesView* pView = OpenAcmeForTheHeaderToBeHeld(other);
    ASSERT_NE(pView, nullptr);
    const std::string cannotSave =
        "Error: Could not save record.  Your changes were not saved.\nKeep them open to save them again?";
    const auto typeMineWhileTheHeaderIsHeld = [other](CSalesEntryDlg& screen) {
        QLineEdit* pName = screen.GetEdit(CSalesEntryDlg::IDC_ACCOUNT_NAME);
        pName->setFocus();
        pName->selectAll();
        QTest::keyClicks(pName, "Mine");
        EXPECT_EQ(LockFileRegion(other, 512, 2082), 0);
    };

    bAnswerYes = false;
    auto pScreen = WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& screen) {
        typeMineWhileTheHeaderIsHeld(screen);
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_DONE), Qt::LeftButton);
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen);
    EXPECT_EQ(messages, std::vector<std::string>{cannotSave});
    SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Acme");
    EXPECT_EQ(stored.wLockOwner, 0) << "the account given up stayed checked out";

    messages.clear();
    bAnswerYes = true;
    std::string shownAgain;
    std::string storedMeanwhile;
    pScreen = WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& screen) {
        typeMineWhileTheHeaderIsHeld(screen);
        WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& again) {
            shownAgain = AccountName(again);
            storedMeanwhile = StoredAccount().szAccountName;
            EXPECT_EQ(UnlockFileRegion(other, 512, 2082), 0);
            QTest::mouseClick(again.GetButton(CSalesEntryDlg::ID_DONE), Qt::LeftButton);
        });
        screen.GetButton(CSalesEntryDlg::ID_DONE)->click();
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen);
    ::close(other);
    EXPECT_EQ(messages, std::vector<std::string>{cannotSave});
    EXPECT_EQ(shownAgain, "Mine") << "the user's changes were not kept";
    EXPECT_EQ(storedMeanwhile, "Acme");
    stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Mine");
    EXPECT_EQ(stored.wLockOwner, 0);
}

// A save refused now and kept open; on the kept screen the user picks the sales rep (which changes
// the account at once), types a name and cancels. Cancel ends the kept screen as it ends any: the
// account is saved with what the screens' commands and the first Done changed, not the name typed.
TEST_F(SalesProgramTest, CancelOnAScreenKeptAfterARefusedSaveSavesWhatItsCommandsChanged)
{
    int other = -1;
    CSalesView* pView = OpenAcmeForTheHeaderToBeHeld(other);
    ASSERT_NE(pView, nullptr);

    std::string shownAgain;
    ASSERT_TRUE(KeptAfterARefusedSave(
        *pView, other, [](CSalesEntryDlg& screen) { TypeInto(screen, CSalesEntryDlg::IDC_ACCOUNT_NAME, "Mine"); },
        [&shownAgain](CSalesEntryDlg& again) {
            shownAgain = AccountName(again);
            QComboBox* pRep = again.GetSalesRepList();
            pRep->setFocus();
            QTest::keyClick(pRep, Qt::Key_Down);
            TypeInto(again, CSalesEntryDlg::IDC_ACCOUNT_NAME, "Typed");
            QTest::mouseClick(again.GetButton(CSalesEntryDlg::ID_CANCEL), Qt::LeftButton);
        }));
    ::close(other);

    EXPECT_EQ(messages, std::vector<std::string>{kCannotSave});
    EXPECT_EQ(shownAgain, "Mine");
    const SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Mine") << "Cancel did not save the kept copy, or took the typed name";
    EXPECT_STREQ(stored.szSalesRep, "DEMO");
    EXPECT_EQ(stored.wLockOwner, 0);
}

// A save refused now and kept open; meanwhile the same user at another workstation saves the
// account. Cancel on the kept screen saves nothing over that copy: the user is told, and declines
// to open it.
TEST_F(SalesProgramTest, CancelOnAScreenKeptAfterARefusedSaveDoesNotWriteOverACopySavedSince)
{
    int other = -1;
    CSalesView* pView = OpenAcmeForTheHeaderToBeHeld(other);
    ASSERT_NE(pView, nullptr);

    bool bShownToRead = false;
    KeptWhileSavedElsewhere(
        *pView, other, [](CSalesEntryDlg& screen) { TypeInto(screen, CSalesEntryDlg::IDC_ACCOUNT_NAME, "Mine"); },
        CSalesEntryDlg::ID_CANCEL, false, [&bShownToRead](CSalesEntryDlg& toRead) {
            bShownToRead = toRead.GetMode() == CSalesEntryDlg::modeViewOnly;
            toRead.reject();
        });

    EXPECT_TRUE(bShownToRead);
    const SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Newer");
    EXPECT_EQ(stored.wLockOwner, kDemoUser) << "the other workstation's hold was taken";
}

// A Yes pitch of 300 for event 1 on Acme writes its old-call line, the caller's figures (with the
// dial) and the event's total at once. Done's save cannot happen now, and the user gives the changes up: those
// writes are taken back with the account, so that no file tells of the call given up.
TEST_F(SalesProgramTest, ACallGivenUpWhenItsSaveCannotHappenLeavesNoFileChanged)
{
    int other = -1;
    CSalesView* pView = OpenAcmeForTheHeaderToBeHeld(other);
    ASSERT_NE(pView, nullptr);
    const std::vector<std::string> folders = CallFolders(*pView);
    const auto before = FilesUnder(folders);

    bAnswerYes = false;
    std::vector<std::string> writtenByTheCall;
    const auto pScreen = WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& screen) {
        EXPECT_TRUE(PitchYes300ForEvent1(screen));
        writtenByTheCall = Differing(before, FilesUnder(folders));
        EXPECT_EQ(LockFileRegion(other, kHeader.offset, kHeader.length), 0);
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_DONE), Qt::LeftButton);
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen);
    ::close(other);

    EXPECT_EQ(messages, std::vector<std::string>{kCannotSave});
    ExpectEachKindWritten(*pView, writtenByTheCall);
    EXPECT_THAT(Differing(before, FilesUnder(folders)), ::testing::IsEmpty());
    const SalesEntry stored = StoredAccount();
    EXPECT_EQ(stored.nPitchCount, 0);
    EXPECT_EQ(stored.wLockOwner, 0);
}

// The same call, while the same user at another workstation saves Acme: Done's copy is refused, and
// the user declines the saved copy. The call's writes are taken back as its account is not saved.
TEST_F(SalesProgramTest, ACallOnAnAccountSavedSinceLeavesNoFileChanged)
{
    AddAccount("Acme", "AC0001");
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSalesOnTheAccount();
    ASSERT_NE(pView, nullptr);
    const std::vector<std::string> folders = CallFolders(*pView);
    const auto before = FilesUnder(folders);

    bAnswerYes = false;
    std::vector<std::string> writtenByTheCall;
    const auto pitch = [&](CSalesEntryDlg& screen) {
        EXPECT_TRUE(PitchYes300ForEvent1(screen));
        writtenByTheCall = Differing(before, FilesUnder(folders));
    };
    ASSERT_TRUE(DoneAfterAChangeElsewhere(*pView, SaveAsNewer, pitch, [](CSalesEntryDlg& again) { again.reject(); }));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(),
                ::testing::HasSubstr("Another copy of this record has been saved since you opened it"));
    ExpectEachKindWritten(*pView, writtenByTheCall);
    // Only the record file, where the other workstation saved.
    EXPECT_EQ(Differing(before, FilesUnder(folders)), std::vector<std::string>{SalesFolder("$SALES.DAT")});
    const SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Newer");
    EXPECT_EQ(stored.nPitchCount, 0);
}

// Protect on Acme's phone and then its fax each put a line in front of the account's old-call file
// at once; another workstation then adds a line to it. Done's save cannot happen now and the user
// gives the changes up: both block lines go, the earlier line and the other workstation's stay.
TEST_F(SalesProgramTest, NumbersBlockedInACallGivenUpLeaveOnlyTheOldCallLinesOthersWrote)
{
    int other = -1;
    CSalesView* pView = OpenAcmeForTheHeaderToBeHeld(other);
    ASSERT_NE(pView, nullptr);
    const std::vector<std::string> folders = CallFolders(*pView);
    const std::string oldCalls = SalesAccountFiles(pView->GetUtility().GetSettings().strSalesDataFolder, nullptr)
                                     .PathOf(SalesAccountFiles::Kind::oldCalls, StoredAccount());
    std::ofstream(oldCalls, std::ios::binary) << "earlier line\r\n";
    const auto before = FilesUnder(folders);

    std::string blocked;
    const auto pScreen = WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& screen) {
        bAnswerYes = true;
        for (const int nButton : {CSalesEntryDlg::ID_PROTECT_PHONE, CSalesEntryDlg::ID_PROTECT_FAX})
        {
            const auto pBlocked = WhenModal<CSalesDoNotCallDlg>([](CSalesDoNotCallDlg& block) {
                block.GetChoice(2)->setFocus();
                QTest::keyClick(block.GetChoice(2), Qt::Key_Space);
                QTest::keyClick(block.GetChoice(2), Qt::Key_Return);
            });
            QTest::mouseClick(screen.GetButton(nButton), Qt::LeftButton);
            EXPECT_TRUE(*pBlocked);
        }
        blocked = Read(oldCalls);
        std::ofstream(oldCalls, std::ios::binary | std::ios::app) << "another workstation's line\r\n";
        bAnswerYes = false;
        EXPECT_EQ(LockFileRegion(other, kHeader.offset, kHeader.length), 0);
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_DONE), Qt::LeftButton);
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen);
    ::close(other);

    EXPECT_EQ(messages.back(), kCannotSave);
    EXPECT_THAT(blocked, ::testing::MatchesRegex("Fax Number: .*\r\nPhone Number: .*\r\nearlier line\r\n"));
    EXPECT_EQ(Read(oldCalls), "earlier line\r\nanother workstation's line\r\n");
    EXPECT_EQ(Differing(before, FilesUnder(folders)), std::vector<std::string>{oldCalls});
    EXPECT_STREQ(StoredAccount().szPhone, "");
}

// The user changes the account's ID, the save is refused now and kept open; meanwhile the same user
// at another workstation saves the account. Done then tells of the copy saved since, and Yes opens
// that copy: the account is known by the ID it was opened under, not the one typed and not saved.
TEST_F(SalesProgramTest, AnIdTypedButNotSavedDoesNotLoseTheAccountSavedSince)
{
    int other = -1;
    CSalesView* pView = OpenAcmeForTheHeaderToBeHeld(other);
    ASSERT_NE(pView, nullptr);

    std::string reopened;
    KeptWhileSavedElsewhere(
        *pView, other, [](CSalesEntryDlg& screen) { TypeInto(screen, CSalesEntryDlg::IDC_ACCOUNT_ID, "ZZ0009"); },
        CSalesEntryDlg::ID_DONE, true, [&reopened](CSalesEntryDlg& saved) {
            reopened = AccountName(saved);
            saved.reject();
        });

    EXPECT_EQ(reopened, "Newer") << "the saved copy was not opened";
    const SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Newer");
    EXPECT_STREQ(stored.szAccountId, "AC0001");
}

// A save refused now and given up, while another workstation holds the account's slot as well: the
// account cannot be given back, and the user is told it stays in use by them. Opening and closing
// it again, once the record file is free, gives it back.
TEST_F(SalesProgramTest, AnAccountThatCannotBeGivenBackIsToldToStayInUse)
{
    int other = -1;
    CSalesView* pView = OpenAcmeForTheHeaderToBeHeld(other);
    ASSERT_NE(pView, nullptr);
    const off_t slotOffset = kItemPagesOffset;
    const off_t slotSize = pView->GetStore().GetElementSize();

    bAnswerYes = false;
    auto pScreen = WhenModal<CSalesEntryDlg>([&](CSalesEntryDlg& screen) {
        TypeInto(screen, CSalesEntryDlg::IDC_ACCOUNT_NAME, "Mine");
        EXPECT_EQ(LockFileRegion(other, 512, 2082), 0);
        EXPECT_EQ(LockFileRegion(other, slotOffset, slotSize), 0);
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_DONE), Qt::LeftButton);
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen);
    EXPECT_EQ(messages, (std::vector<std::string>{kCannotSave, "Error: Could not release record.  It stays in use by "
                                                               "you until you open it and close it again."}));
    EXPECT_EQ(StoredAccount().wLockOwner, kDemoUser);

    ::close(other);
    messages.clear();
    pScreen = WhenModal<CSalesEntryDlg>([](CSalesEntryDlg& screen) {
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_CANCEL), Qt::LeftButton);
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen);
    EXPECT_TRUE(messages.empty()) << messages.front();
    const SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Acme");
    EXPECT_EQ(stored.wLockOwner, 0);
}

// Another workstation was writing an account when this one opened the record file, and it is still
// half written. Export To CSV takes every whole account and never the half-written one.
TEST_F(SalesProgramTest, ExportToCsvLeavesOutAHalfWrittenAccount)
{
    AddAccount("Acme", "AC0001");
    AddAccount("Gone", "GO0001");
    TearAccount(1);
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSales();
    ASSERT_NE(pView, nullptr);

    const std::string exported = Home("accounts.txt");
    const auto pAnswered = WhenModal<CQVFileDialog>([exported](CQVFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(exported));
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(ClickMenuItem(pView->findChild<QMenuBar*>(), "&File", "&Export To CSV"));
    ASSERT_TRUE(*pAnswered);
    const std::string text = Read(exported);
    EXPECT_THAT(text, ::testing::HasSubstr("Acme,AC0001"));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("GO0001"))) << text;
    EXPECT_EQ(messages, std::vector<std::string>{"Finished Export!"});
}

// Another workstation holds the record file's header for longer than the store waits through a
// mass update over all records: no account can be stored. Each is named, and each is given back,
// so that nobody is kept from the accounts once the update is over.
TEST_F(SalesProgramTest, AMassUpdateThatCannotStoreNamesTheAccountsAndGivesThemBack)
{
    int other = -1;
    CSalesView* pView = OpenForAMassUpdateTheHeaderHeldThrough(other);
    ASSERT_NE(pView, nullptr);

    ASSERT_TRUE(RunMassUpdate<CSalesMassUpdateTxtDlg>(*pView, kCityUpdate, [other](CSalesMassUpdateTxtDlg& city) {
        // The accounts' city is empty: an empty search finds them.
        city.GetScopeButton(MassUpdateScope::allRecords)->click();
        QTest::keyClicks(city.GetReplace(), "Lake");
        EXPECT_EQ(LockFileRegion(other, 512, 2082), 0);
        QTest::keyClick(city.GetReplace(), Qt::Key_Return);
    }));
    ::close(other);

    ASSERT_EQ(messages.size(), 1u);
    ExpectBothNamedAndGivenBack(messages[0], [](int, const SalesEntry& stored) {
        EXPECT_STREQ(stored.szCity, "") << stored.szAccountName;
    });
}

// A mass update over all records while another workstation writes: once Acme is reserved, it takes
// the record file's header and the slots of Acme and Bolt. Acme cannot be stored nor given back,
// and Bolt cannot be reserved: the closing message names both, Acme as still in use by the user.
TEST_F(SalesProgramTest, AMassUpdateNamesTheAccountsItCouldNotReserveOrGiveBack)
{
    PutUserSetting("Sales", "AllowSalesMassUpdate", "Yes");
    AddAccount("Acme", "AC0001", nullptr, true);
    AddAccount("Bolt", "BO0001");
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSales();
    ASSERT_NE(pView, nullptr);
    const int other = HoldTheHeaderLater(*pView);
    ASSERT_GE(other, 0);
    LetTheHeaderGoAtTheFirstMessage(other);

    ASSERT_TRUE(RunMassUpdate<CSalesMassUpdateTxtDlg>(*pView, kCityUpdate, [&](CSalesMassUpdateTxtDlg& city) {
        city.GetScopeButton(MassUpdateScope::allRecords)->click();
        QTest::keyClicks(city.GetReplace(), "Lake");
        TakeAtTheReserve(*pView, other, {kHeader, Slot(*pView, 0), Slot(*pView, 1)});
        QTest::keyClick(city.GetReplace(), Qt::Key_Return);
    }));
    ::close(other);

    EXPECT_EQ(messages, (std::vector<std::string>{fmt::sprintf(SalesRefusals::kNotReserved, "Bolt\n"),
                                                  fmt::sprintf(SalesRefusals::kStillInUse, "Acme\n")}));
    for (const int nSlot : {0, 1})
    {
        const SalesEntry stored = StoredAccount(nSlot);
        EXPECT_STREQ(stored.szCity, "") << stored.szAccountName;
        EXPECT_EQ(stored.wLockOwner, nSlot == 0 ? kDemoUser : 0) << stored.szAccountName;
    }
}

// Delete on an account that another workstation starts to write once this one has reserved it: the
// record file refuses the delete and cannot give the account back. The user is told it stays in
// use by them, and the account is there still.
TEST_F(SalesProgramTest, ARefusedDeleteThatCannotGiveTheAccountBackSaysItStaysInUse)
{
    PutUserSetting("Sales", "AllowSalesDelBtn", "Yes");
    AddAccount("Acme", "AC0001", nullptr, true);
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSalesOnTheAccount();
    ASSERT_NE(pView, nullptr);
    const int other = HoldTheHeaderLater(*pView);
    ASSERT_GE(other, 0);
    LetTheHeaderGoAtTheFirstMessage(other);
    TakeAtTheReserve(*pView, other, {kHeader, Slot(*pView, 0)});

    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Delete)));
    ::close(other);

    EXPECT_EQ(messages, (std::vector<std::string>{"1 Record(s) have been selected for deletion\rAre you sure?",
                                                  CSalesItem::kCannotDelete,
                                                  fmt::sprintf(SalesBulkChanges::kDeleteNotReleased, "Acme")}));
    const SalesEntry stored = StoredAccount();
    EXPECT_STREQ(stored.szAccountName, "Acme");
    EXPECT_EQ(stored.wLockOwner, kDemoUser);
}

// A mass pitch while another workstation holds the record file's header: no account can be stored.
// Each is named and given back without the pitch, and no account's old-call file tells of a pitch
// it does not hold.
TEST_F(SalesProgramTest, AMassPitchThatCannotStoreWritesNoOldCallLine)
{
    PutUserSetting("Sales", "AllowOnlyCurrentRepSel", "Yes");
    int other = -1;
    CSalesView* pView = OpenForAMassUpdateTheHeaderHeldThrough(other);
    ASSERT_NE(pView, nullptr);

    ASSERT_TRUE(RunMassUpdate<CSalesCallDetailDlg>(*pView, kPitchUpdate, [other](CSalesCallDetailDlg& pitch) {
        QTest::mouseClick(pitch.GetChoice(CSalesCallDetailDlg::IDC_YES), Qt::LeftButton);
        QTest::mouseClick(pitch.GetChoice(CSalesCallDetailDlg::IDC_UPDATE_ALL), Qt::LeftButton);
        QTest::keyClicks(pitch.GetAmount(), "300");
        QTest::keyClicks(pitch.GetEventText(), "1");
        EXPECT_EQ(LockFileRegion(other, 512, 2082), 0);
        QTest::keyClick(pitch.GetCallNote(), Qt::Key_Return);
    }));
    ::close(other);

    ASSERT_EQ(messages.size(), 1u);
    ExpectBothNamedAndGivenBack(messages[0], [](int, const SalesEntry& stored) {
        EXPECT_EQ(stored.nPitchCount, 0) << stored.szAccountName;
    });
    std::vector<std::string> oldCallFiles;
    for (const auto& file : std::filesystem::recursive_directory_iterator(SalesFolder()))
        if (file.is_regular_file() && QString::fromStdString(file.path().parent_path().filename().string())
                                              .compare("old_call", Qt::CaseInsensitive) == 0)
            oldCallFiles.push_back(file.path().filename().string());
    EXPECT_THAT(oldCallFiles, ::testing::IsEmpty()) << "an old-call line tells of a pitch the account does not hold";
}

// The pitch conversion while another workstation holds the record file's header: no account can
// be stored. Each keeps its amounts, is named and given back, and no statistics file is written, so
// that the user may run the conversion again.
TEST_F(SalesProgramTest, APitchConversionThatCannotStoreWritesNoStatsFileAndGivesTheAccountsBack)
{
    PutUserSetting("Sales", "AllowSalesImportExport", "Yes");
    AddAccount("Acme", "AC0001", "1234");
    AddAccount("Bolt", "BO0001", "50");
    CSalesView* pView = StartSales();
    ASSERT_NE(pView, nullptr);
    ConvertPitchesByTen(*pView, [this](CSalesView&, int other) {
        EXPECT_EQ(LockFileRegion(other, 512, 2082), 0);
        // The warning came before this dialog: the next message is the run's.
        LetTheHeaderGoAtTheFirstMessage(other);
    });

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(SalesFolder("PitchConvertStats.txt")));
    ExpectBothNamedAndGivenBack(messages[1], [](int nSlot, const SalesEntry& stored) {
        EXPECT_STREQ(stored.pitches[0].szAmount, nSlot == 0 ? "1234" : "50") << stored.szAccountName;
    });
    EXPECT_EQ(messages[2], SalesBulkChanges::kNothingConverted);
}

// The pitch conversion converts Acme; once it has reserved Bolt another workstation takes the
// record file's header, and Bolt cannot be stored. The user is told that Bolt's amounts stay
// unconverted, and no statistics file is written. Run again, the conversion converts Bolt alone and
// writes the totals of both.
TEST_F(SalesProgramTest, APitchConversionThatStoresSomeAccountsConvertsTheOthersWhenRunAgain)
{
    PutUserSetting("Sales", "AllowSalesImportExport", "Yes");
    AddAccount("Acme", "AC0001", "1234");
    AddAccount("Bolt", "BO0001", "50", true);
    CSalesView* pView = StartSales();
    ASSERT_NE(pView, nullptr);
    ConvertPitchesByTen(*pView, [this](CSalesView& view, int other) {
        LetTheHeaderGoAtTheFirstMessage(other);
        TakeAtTheReserve(view, other, {kHeader});
    });

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], fmt::sprintf(SalesRefusals::kNotStored, "Bolt\n"));
    EXPECT_EQ(messages[2], SalesBulkChanges::kPartlyConverted);
    EXPECT_FALSE(std::filesystem::exists(SalesFolder("PitchConvertStats.txt")));
    EXPECT_STREQ(StoredAccount(0).pitches[0].szAmount, "123.");
    const SalesEntry bolt = StoredAccount(1);
    EXPECT_STREQ(bolt.pitches[0].szAmount, "50");
    EXPECT_EQ(bolt.wLockOwner, 0);

    messages.clear();
    MoveTimeOfDay(60); // the backup of the next run gets a name of its own
    ConvertPitchesByTen(*pView, [](CSalesView&, int) {});
    EXPECT_EQ(messages.size(), 1u) << messages.back(); // the warning
    EXPECT_EQ(Read(SalesFolder("PitchConvertStats.txt")), "PRECNV:1284\r\r\nCNVDIF:4\r\r\n");
    EXPECT_STREQ(StoredAccount(0).pitches[0].szAmount, "123.");
    EXPECT_STREQ(StoredAccount(1).pitches[0].szAmount, "5.00");
}

// Another workstation was writing an account when this one opened the record file; it has saved it
// since under another name and amount and holds it. The pitch check reads that account whole: it
// names it by its saved name and counts its saved amount, not the half-written one.
TEST_F(SalesProgramTest, ThePitchCheckTakesAnAccountWrittenSinceAsItWasSaved)
{
    PutUserSetting("Sales", "AllowSalesImportExport", "Yes");
    AddAccount("Acme", "AC0001", "10");
    AddAccount("Gone", "GO0001", "5");
    TearAccount(1);
    std::ofstream(SalesFolder("PitchConvertStats.txt"), std::ios::binary) << "PRECNV:30\r\r\nCNVDIF:0\r\r\n";
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSales();
    ASSERT_NE(pView, nullptr);

    constexpr uint16_t kOtherUser = 2;
    ASSERT_TRUE(Elsewhere(
        [](CSalesItem& store) {
            SalesEntry entry;
            uint16_t owner = 0;
            if (!store.GetEntry(1, entry) || store.LockEntry(entry, owner) != 0)
                return false;
            std::strcpy(entry.szAccountName, "Newer");
            std::strcpy(entry.pitches[0].szAmount, "20");
            return store.SaveEntry(entry) == 0 && store.LockEntry(entry, owner) == 0;
        },
        kOtherUser));
    ASSERT_TRUE(RunMaintenance(*pView, CSalesMaintUtilitySelector::chooseCheck));

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_THAT(messages[1], ::testing::StartsWith("Account Newer is open by another user"));
    EXPECT_EQ(messages[2], "Check was successful");
}

// The pitch check reserves Acme to read it as stored; another workstation then starts to write it,
// and the check cannot give it back. The user is told Acme stays in use by them, and the check's
// result still comes.
TEST_F(SalesProgramTest, ThePitchCheckNamesAnAccountItCouldNotGiveBack)
{
    PutUserSetting("Sales", "AllowSalesImportExport", "Yes");
    AddAccount("Acme", "AC0001", "10", true);
    std::ofstream(SalesFolder("PitchConvertStats.txt"), std::ios::binary) << "PRECNV:10\r\r\nCNVDIF:0\r\r\n";
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSales();
    ASSERT_NE(pView, nullptr);
    const int other = HoldTheHeaderLater(*pView);
    ASSERT_GE(other, 0);
    TakeAtTheReserve(*pView, other, {Slot(*pView, 0)});

    ASSERT_TRUE(RunMaintenance(*pView, CSalesMaintUtilitySelector::chooseCheck));
    ::close(other);

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], fmt::sprintf(SalesRefusals::kNotReleased, "Acme\n"));
    EXPECT_EQ(messages[2], "Check was successful");
    EXPECT_EQ(StoredAccount().wLockOwner, kDemoUser);
}

// Record Audio on an account's screen makes the note and hands it to the desktop, whose opener
// finds no program for it: the user hears what to install and that the empty note is there.
TEST_F(SalesProgramTest, ARecordedNoteNothingOpensIsToldWithWhereItIs)
{
    AddAccount("Acme", "AC0001");
    OpenerStub opener(Home("opener/"), 3);
    ASSERT_TRUE(opener.IsReady());
    ASSERT_TRUE(Start());
    CSalesView* pView = OpenSalesOnTheAccount();
    ASSERT_NE(pView, nullptr);

    const auto pScreen = WhenModal<CSalesEntryDlg>([this](CSalesEntryDlg& screen) {
        const auto pRecorded = WhenModal<CRecordNewWavDlg>([](CRecordNewWavDlg& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(1)), Qt::LeftButton);
        });
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_RECORD_AUDIO), Qt::LeftButton);
        EXPECT_TRUE(*pRecorded) << "Record Audio opened no record dialog";
        QTest::mouseClick(screen.GetButton(CSalesEntryDlg::ID_DONE), Qt::LeftButton);
    });
    ASSERT_TRUE(Press(pView->parentWidget(), QKeySequence(Qt::Key_Return)));
    ASSERT_TRUE(*pScreen);
    EXPECT_NE(opener.ReadArguments().find("Acme-"), std::string::npos) << "the desktop's opener gets the note";
    // The opener's answer is taken on the window thread, the program's time standing (the minute
    // is only a bound for an answer that never comes).
    ASSERT_TRUE(QTest::qWaitFor([this] { return Frame().findChildren<QProcess*>().isEmpty(); }, 60000));

    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("Cannot Open: Nothing on this system opens", 0), 0u) << messages[0];
    const std::string untaken = "Record: No recorder took the new cut\n";
    ASSERT_EQ(messages[1].rfind(untaken, 0), 0u) << messages[1];
    const std::string note = messages[1].substr(untaken.size(), messages[1].find('\n', untaken.size()) - untaken.size());
    EXPECT_NE(note.find("Acme-"), std::string::npos) << note;
    EXPECT_TRUE(std::filesystem::exists(note)) << note;
}
