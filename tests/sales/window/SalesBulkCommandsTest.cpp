// The Sales window's bulk commands as the user runs them: the dialogs answered by the test, a
// real $SALES.DAT, and a second workstation's store holding a record.
#include "SalesWindowTestSupport.h"
#include "../SalesContactsSupport.h"

#include "sales/browser/SalesBulkChanges.h"
#include "sales/contacts/CDavContact.h"
#include "sales/browser/ui/CSalesMaintenanceDlgs.h"
#include "sales/browser/ui/CSalesMassUpdateDlgs.h"
#include "sales/entry/CSalesCallDetailDlg.h"
#include "ui/dialogs/CMaskedDateTimeEntryDlg.h"
#include "support/QApplicationEnvironment.h"
#include "ui/dialogs/CQVFileDialog.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>

namespace
{

// GoogleTest takes ownership of the environment and sets it up before the first test runs. The
// constant exists to make the registration happen during static initialization.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends as they are stored, so comparisons are byte for byte. A file
    // that can't be opened gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test fills the store with AddAccounts, opens the window, sets m_answer for the dialogs and
// sends commands through OnCommand. The outcome is then read from the recorded messages, the
// table, the store or the bytes of $SALES.DAT. Rights and folders belong in the constructor or
// before Open, as the view-only test shows with its user name.
class SalesBulkCommandsTest : public SalesWindowFixture
{
protected:
    SalesBulkCommandsTest()
    {
        m_values.bAllowSalesDelBtn = true;
        m_values.bAllowSalesImportExport = true;
        m_values.bAllowSalesMassUpdate = true;
        UseBackupFolder(m_folder.Path("backup/"));
        // Reports 2^40 bytes (1 TiB) free, so the outcome doesn't depend on the disk of the
        // machine that runs the test.
        m_salesApp.freeSpace = [](const std::string&, uint64_t& freeBytes) {
            freeBytes = uint64_t{1} << 40;
            return true;
        };
    }

    // The folder is held in two copies of the settings, and both must be changed together.
    // BackupCount looks in the folder of m_values, so a change to one copy could make it count in
    // the wrong place.
    void UseBackupFolder(const std::string& folder)
    {
        m_values.settings.strBackupFolder = folder;
        m_salesApp.settings.strBackupFolder = folder;
    }

    // The town is kept in szCategory; the town tests read it back from that field.
    static SalesEntry Named(const std::string& name, const std::string& town = "Tarn")
    {
        SalesEntry entry;
        SetSalesText(entry.szAccountName, name);
        SetSalesText(entry.szCategory, town);
        return entry;
    }

    // Replaces the selection instead of adding to it, so an empty list leaves nothing selected.
    // The Rows flag widens each index to its full row, which selectedRows() needs before it
    // reports a row.
    static void SelectRows(CSalesView* pView, const std::vector<int>& rows)
    {
        QItemSelectionModel* pSelection = pView->GetTable()->selectionModel();
        pSelection->clearSelection();
        for (const int row : rows)
            pSelection->select(pView->GetTable()->model()->index(row, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static std::vector<int> SelectedRowsOf(CSalesView* pView)
    {
        std::vector<int> rows;
        for (const QModelIndex& index : pView->GetTable()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // Qt doesn't promise an order for selectedRows(), so the rows are sorted before they are
        // compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    static std::string RowName(CSalesView* pView, int row)
    {
        QAbstractItemModel* pModel = pView->GetTable()->model();
        return pModel->data(pModel->index(row, 0), Qt::DisplayRole).toString().toStdString();
    }

    // Another workstation (user 9) reserves the account of that name.
    void HoldElsewhere(CSalesItem& other, const std::string& name)
    {
        // The lock belongs to the caller's store object, which must stay alive for as long as the
        // account is to be held. A fatal assertion here leaves just this helper, so callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(other.OpenSalesFile(m_dataFolder, 9), 0);
        SalesEntry entry;
        for (int position = 0; other.GetSortedEntry(position, entry); ++position)
            if (GetSalesText(entry.szAccountName) == name)
            {
                uint16_t holder = 0;
                ASSERT_EQ(other.LockEntry(entry, holder), 0);
                return;
            }
        // Reached when the sorted entries run out without a match, so a mistyped name fails the
        // test instead of leaving nothing locked.
        FAIL() << name;
    }

    // Counts the entries directly inside the folder, whatever they are. A folder that doesn't
    // exist counts as 0, because iterating over it would throw.
    size_t BackupCount() const
    {
        const std::string folder = m_values.settings.strBackupFolder;
        if (!std::filesystem::is_directory(folder))
            return 0;
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    // The accounts as the store holds them, by name.
    static std::map<std::string, SalesEntry> Accounts(CSalesView* pView)
    {
        // Entries are keyed by account name, so two accounts of the same name would collapse into
        // the later one. The tests therefore use distinct names.
        std::map<std::string, SalesEntry> accounts;
        SalesEntry entry;
        for (int row = 0; row < pView->GetStore().GetInUseCount() && pView->GetStore().GetSortedEntry(row, entry);
             ++row)
            accounts[GetSalesText(entry.szAccountName)] = entry;
        return accounts;
    }

    // "&Mass Update" of the kind (its row in the kind list), the kind's own dialog answered by
    // the function.
    void RunMassUpdate(CSalesView* pView, int nKind, const std::function<void(QDialog&)>& answerKind)
    {
        // The kind list is recognised by type and title together. A kind's own dialog that also
        // derives from CSelectDlg thus still reaches answerKind.
        m_answer = [nKind, &answerKind](QDialog& dialog) {
            if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog); pSelect && dialog.windowTitle() == "Mass Update")
            {
                pSelect->GetSingleList()->setCurrentRow(nKind);
                pSelect->OnOK();
                return pSelect->result();
            }
            // The function returns nothing, so the result is read from the dialog afterwards. If
            // an assertion in it fails before OnOK, the dialog keeps its initial result, which is
            // Rejected.
            answerKind(dialog);
            return dialog.result();
        };
        pView->OnCommand(CSalesView::ID_MASS_UPDATE);
        // The stored lambda refers to the caller's answerKind by reference, which may be gone once
        // this method returns, so it must be dropped here.
        m_answer = nullptr;
    }

    // A clock a minute on at each reading: each bulk change gets a backup of its own name.
    void UseMovingClock()
    {
        // The step is added before the value is returned: the first reading is 1710000060, the
        // second 1710000120. The start value itself is not handed out.
        m_salesApp.now = [this] { return m_clock += 60; };
    }

    // The answer lambdas read this when the selector opens, so a test can change it between two
    // commands without setting a new m_answer.
    CSalesMaintUtilitySelector::Choice m_nMaintenanceChoice = CSalesMaintUtilitySelector::chooseImport;
    std::time_t m_clock = 1710000000;
};

// A Yes pitch of 2500 typed at multiplier 100 over the whole file, event 7, a long call note.
void AnswerMassPitch(QDialog& dialog)
{
    auto* pPitch = dynamic_cast<CSalesCallDetailDlg*>(&dialog);
    // Leaves the function before OnOK if another dialog came up, so the command sees a dialog that
    // was not accepted.
    ASSERT_NE(pPitch, nullptr) << dialog.windowTitle().toStdString();
    pPitch->GetChoice(CSalesCallDetailDlg::IDC_YES)->click();
    pPitch->GetAmount()->setText("2500");
    // The number in front of the text is what the test later expects as nEventId, here 7.
    pPitch->GetEventText()->setText("7 Spring Promotion");
    pPitch->GetCallNote()->setText("Called twice this week");
    // The scope has to be chosen before OnOK, which ends the dialog with the values set so far.
    pPitch->GetChoice(CSalesCallDetailDlg::IDC_UPDATE_ALL)->click();
    pPitch->OnOK();
}

TEST_F(SalesBulkCommandsTest, DeleteAsksBacksUpAndKeepsTheRecordHeldElsewhere)
{
    // The names are in alphabetical order, so the rows are Alpha 0, Bravo 1, Charlie 2 and Delta
    // 3.
    AddAccounts({Named("Alpha"), Named("Bravo"), Named("Charlie"), Named("Delta")});
    // Declared in the test body so that the lock on Bravo lasts through all three delete attempts.
    CSalesItem other;
    ASSERT_NO_FATAL_FAILURE(HoldElsewhere(other, "Bravo"));
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);

    // With nothing selected the command gives a message; it is cleared so that the later
    // comparison sees the messages of the real deletion alone.
    SelectRows(pView, {});
    pView->OnCommand(CSalesView::ID_DELETE_RECORD);
    EXPECT_EQ(m_messages,
              std::vector<std::string>{"No record(s) selected for deletion.  Please select a record to delete."});
    m_messages.clear();

    // Answering No must leave all four rows and make no backup, which shows that the question
    // comes before the backup.
    m_bAnswerYes = false;
    SelectRows(pView, {0, 1, 2});
    pView->OnCommand(CSalesView::ID_DELETE_RECORD);
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 4);
    EXPECT_EQ(BackupCount(), 0u);

    // The rows are not selected again: this run relies on the refused deletion having left rows 0
    // to 2 selected, and the question's count of 3 confirms it.
    m_bAnswerYes = true;
    m_questions.clear();
    pView->OnCommand(CSalesView::ID_DELETE_RECORD);
    EXPECT_EQ(m_questions, std::vector<std::string>{"3 Record(s) have been selected for deletion\rAre you sure?"});
    EXPECT_EQ(m_messages, std::vector<std::string>{
                              "Record: \"Bravo\" is in use by another user and cannot be deleted at this time"});
    EXPECT_EQ(BackupCount(), 1u);
    // Three were selected and Bravo is locked, so Alpha and Charlie go: 4 - 2 = 2 rows. One held
    // record doesn't stop the others from being deleted.
    ASSERT_EQ(pView->GetTable()->model()->rowCount(), 2);
    EXPECT_EQ(RowName(pView, 0), "Bravo");
    EXPECT_EQ(RowName(pView, 1), "Delta");
    EXPECT_EQ(FrameOf(pView)->GetPaneText(4), "Records: 2");
}

TEST_F(SalesBulkCommandsTest, AFailedBackupCancelsEveryBulkCommandAndLeavesTheFileAlone)
{
    AddAccounts({Named("Alpha"), Named("Bravo")});
    // A plain file stands where a folder would be needed, so the backup folder beneath it can't be
    // created. The temporary stream closes at the end of the statement, which puts the file on
    // disk.
    std::ofstream(m_folder.Path("blocker")) << "x";
    UseBackupFolder(m_folder.Path("blocker") + "/backup/");
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    // Taken after Open, so anything written while opening is not mistaken for a change by the
    // commands.
    const std::string before = ReadFile(m_dataFolder + "$SALES.DAT");
    // One answer serves all four commands. Each dialog is matched by its type, and Accepted is
    // returned for whichever one it is, so the commands are not cancelled by the user and have to
    // stop at the backup.
    m_answer = [this](QDialog& dialog) {
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog))
        {
            pSelect->GetSingleList()->setCurrentRow(5);
            pSelect->OnOK();
        }
        if (auto* pSelector = dynamic_cast<CSalesMaintUtilitySelector*>(&dialog))
            pSelector->Choose(m_nMaintenanceChoice);
        if (auto* pFile = dynamic_cast<CQVFileDialog*>(&dialog))
            pFile->selectFile(QString::fromStdString(m_folder.Path("import.csv")));
        return int(QDialog::Accepted);
    };
    // Written before the commands run, so that the import has a real file to choose and can't stop
    // for want of one.
    std::ofstream(m_folder.Path("import.csv")) << "New\n";
    SelectRows(pView, {0, 1});
    pView->OnCommand(CSalesView::ID_MASS_UPDATE);
    pView->OnCommand(CSalesView::ID_DELETE_RECORD);
    m_nMaintenanceChoice = CSalesMaintUtilitySelector::chooseImport;
    pView->OnCommand(CSalesView::ID_IMPORT);
    m_nMaintenanceChoice = CSalesMaintUtilitySelector::chooseConvert;
    pView->OnCommand(CSalesView::ID_IMPORT);
    // One failure message is expected for each of mass update, delete, import and conversion.
    const std::vector<std::string> failed(4, SalesBulkChanges::kBackupFailed);
    std::vector<std::string> backupMessages;
    for (const std::string& message : m_messages)
        if (message.rfind("WARNING!", 0) != 0)
            backupMessages.push_back(message);
    EXPECT_EQ(backupMessages, failed);
    EXPECT_EQ(ReadFile(m_dataFolder + "$SALES.DAT"), before);
}

TEST_F(SalesBulkCommandsTest, TownModeUpdatesTheTownOfAllRecordsAndRebuildsTheRows)
{
    // The stored town is lower case while the search below is "TARN", so the match has to ignore
    // case. Bravo's town differs and must survive although the scope is all records.
    AddAccounts({Named("Alpha", "tarn"), Named("Bravo", "Brook")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    std::vector<std::string> kinds;
    std::string caption;
    std::string prompt;
    m_answer = [&](QDialog& dialog) {
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog))
        {
            QListWidget* pList = pSelect->GetSingleList();
            // The list is copied before a row is chosen, so that the test can check both the
            // number of kinds and that row 6 is the town.
            for (int n = 0; n < pList->count(); ++n)
                kinds.push_back(pList->item(n)->text().toStdString());
            pList->setCurrentRow(6);
            pSelect->OnOK();
        }
        if (auto* pText = dynamic_cast<CSalesMassUpdateTxtDlg*>(&dialog))
        {
            caption = pText->windowTitle().toStdString();
            prompt = pText->GetPrompt()->text().toStdString();
            pText->GetSearch()->setText("TARN");
            pText->GetReplace()->setText("Lake");
            pText->GetScopeButton(MassUpdateScope::allRecords)->setChecked(true);
            pText->OnOK();
        }
        return int(QDialog::Accepted);
    };
    pView->OnCommand(CSalesView::ID_MASS_UPDATE);
    ASSERT_EQ(kinds.size(), 8u);
    EXPECT_EQ(kinds[6], "Mass Update Town");
    EXPECT_EQ(caption, "Mass Update Town");
    EXPECT_EQ(prompt, "Enter Town");
    EXPECT_EQ(BackupCount(), 1u);
    EXPECT_TRUE(m_messages.empty());
    std::vector<std::string> towns;
    SalesEntry entry;
    for (int row = 0; pView->GetStore().GetSortedEntry(row, entry) && row < 2; ++row)
        towns.push_back(GetSalesText(entry.szAccountName) + "=" + GetSalesText(entry.szCategory));
    // The comparison must not depend on the order in which the store returns the accounts.
    std::sort(towns.begin(), towns.end());
    EXPECT_EQ(towns, (std::vector<std::string>{"Alpha=Lake", "Bravo=Brook"}));
}

TEST_F(SalesBulkCommandsTest, TheMaintenanceImportAddsTheFileAndCountsTheRecords)
{
    AddAccounts({Named("Alpha")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    const std::string path = m_folder.Path("import.csv");
    // Two lines go into the file, and the row count below shows that both become records.
    std::ofstream(path) << "Account Name,Account ID\nNew One,N1\n";
    m_answer = [&](QDialog& dialog) {
        if (auto* pSelector = dynamic_cast<CSalesMaintUtilitySelector*>(&dialog))
            pSelector->Choose(CSalesMaintUtilitySelector::chooseImport);
        if (auto* pFile = dynamic_cast<CQVFileDialog*>(&dialog))
            pFile->selectFile(QString::fromStdString(path));
        return int(QDialog::Accepted);
    };
    pView->OnCommand(CSalesView::ID_IMPORT);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector. The same form is used in later tests.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_EQ(BackupCount(), 1u);
    // One account was there and the file has two lines, the heading included: 1 + 2 = 3.
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 3);
    EXPECT_EQ(FrameOf(pView)->GetPaneText(4), "Records: 3");
}

TEST_F(SalesBulkCommandsTest, F7SendsTheShownAccountsAndTheirCallbacksToTheAddressBook)
{
    RadicalePeer server(m_folder.Path("storage/"));
    // The collections must exist on the server before the window is attached to it and exports
    // into them.
    ASSERT_NO_FATAL_FAILURE(MakeCollections(server, CDavSession()));
    std::vector<std::string> davMessages;
    std::vector<std::string> davQuestions;
    const bool bAnswer = false;
    AttachDavServer(m_salesApp, server, davMessages, davQuestions, bAnswer);
    SalesEntry alpha = Named("Alpha");
    // Just Alpha gets a callback time, so the number of events can be told apart from the number
    // of cards.
    alpha.nCallBackTime = 1700000000;
    AddAccounts({alpha, Named("Bravo")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    m_answer = [](QDialog& dialog) {
        if (auto* pOptions = dynamic_cast<CSalesOutlookExportOptions*>(&dialog))
        {
            // isHidden() reports whether the button itself was hidden, which can be checked
            // whether or not the dialog is on the screen.
            EXPECT_TRUE(pOptions->GetButton(CSalesOutlookOptionsDlg::whichEntireDatabase)->isHidden());
            pOptions->GetButton(CSalesOutlookOptionsDlg::whichCurrentView)->setChecked(true);
            static_cast<QAbstractButton*>(pOptions->GetCallbackBox())->setChecked(true);
            pOptions->OnOK();
        }
        return dialog.result();
    };
    pView->OnCommand(CSalesView::ID_OUTLOOK_EXPORT);
    EXPECT_TRUE(davMessages.empty()) << davMessages.front();
    // A separate session asks the server directly, so the check rests on what was stored there and
    // not on what the window reports.
    const CDavSession session(m_salesApp.settings.strAddressBookUrl, m_salesApp.settings.strCalendarUrl, "", "");
    std::vector<CDavResource> cards;
    std::vector<CDavResource> events;
    CDavResponse response;
    ASSERT_TRUE(session.ListCards(cards, response));
    ASSERT_TRUE(session.ListEvents(events, response));
    // Both shown accounts give a card, and the one callback gives one event: 2 cards, 1 event.
    EXPECT_EQ(cards.size(), 2u);
    ASSERT_EQ(events.size(), 1u) << "Bravo has no callback";
    CDavContact event;
    event.Attach(events[0]);
    EXPECT_EQ(event.Value("SUMMARY"), "Callback for: Alpha");
}

TEST_F(SalesBulkCommandsTest, AViewOnlyWindowRefusesTheChangingCommandsOnceEachBeforeAnyBackup)
{
    AddAccounts({Named("Alpha"), Named("Bravo")});
    // Must be set before Open; the assertion on IsViewOnly confirms that this user gets a window
    // that can't change records.
    m_values.strUserName = "visitor";
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(pView->IsViewOnly());
    // Drops whatever was shown while opening, so the count of four below covers the commands
    // alone.
    m_messages.clear();
    const std::string before = ReadFile(m_dataFolder + "$SALES.DAT");
    // With Yes as the answer and both rows selected, a command that failed to refuse would go on
    // and show itself in the questions, backups or file.
    m_bAnswerYes = true;
    // The refusal has to come before any dialog, so each one that opens is reported as a failure
    // by its title.
    m_answer = [](QDialog& dialog) {
        ADD_FAILURE() << dialog.windowTitle().toStdString() << " opened";
        return int(QDialog::Rejected);
    };
    SelectRows(pView, {0, 1});
    for (const int command : {CSalesView::ID_DELETE_RECORD, CSalesView::ID_MASS_UPDATE, CSalesView::ID_IMPORT,
                              CSalesView::ID_OUTLOOK_UPDATE})
        pView->OnCommand(command);
    // Four commands, four identical messages: a command that refused twice or not at all would
    // change the length.
    EXPECT_EQ(m_messages, std::vector<std::string>(4, CSalesItem::kViewOnly));
    EXPECT_TRUE(m_questions.empty());
    EXPECT_EQ(BackupCount(), 0u);
    EXPECT_EQ(ReadFile(m_dataFolder + "$SALES.DAT"), before);
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 2);
}

TEST_F(SalesBulkCommandsTest, TheConversionAndTheCheckWarnFirstAndReportAfterTheWaitBoxCloses)
{
    AddAccounts({Named("Alpha")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    // Counts the wait cursors now open: up at each begin, down at each end. It must be back at 0
    // when the test ends.
    int waiting = 0;
    SalesUiHooks().BeginWaitCursor = [&waiting] { ++waiting; };
    SalesUiHooks().EndWaitCursor = [&waiting] { --waiting; };
    SalesUiHooks().MessageBox = [this, &waiting](const std::string& text) {
        // A message shown while a wait cursor is open gets a suffix, which makes the exact
        // comparison below fail.
        m_messages.push_back(waiting == 0 ? text : text + " (under a wait box)");
    };
    m_answer = [this](QDialog& dialog) {
        if (auto* pSelector = dynamic_cast<CSalesMaintUtilitySelector*>(&dialog))
            pSelector->Choose(m_nMaintenanceChoice);
        if (auto* pFactor = dynamic_cast<CSalesSelectPitchMultiplierDlg*>(&dialog))
            pFactor->OnOK();
        return int(QDialog::Accepted);
    };
    m_nMaintenanceChoice = CSalesMaintUtilitySelector::chooseConvert;
    pView->OnCommand(CSalesView::ID_IMPORT);
    m_nMaintenanceChoice = CSalesMaintUtilitySelector::chooseCheck;
    pView->OnCommand(CSalesView::ID_IMPORT);
    // The conversion gives just its warning, the check gives its warning and then its result. The
    // order in the vector proves that each warning comes first.
    EXPECT_EQ(m_messages, (std::vector<std::string>{
                              "WARNING!\nAll other Trovella users MUST exit QV32 before starting this process\n"
                              "Failure to do this will result in erroneous pitch amounts",
                              "WARNING!\nThe results will be invalid if any user has generated pitches\nSince the "
                              "Multiplier Utility has been run.",
                              SalesBulkChanges::kCheckPassed}));
    EXPECT_EQ(waiting, 0);
    // Two commands but one backup: the conversion makes it, as the failed-backup test also shows,
    // and the check makes none.
    EXPECT_EQ(BackupCount(), 1u);
    // The doubled carriage return is part of the expected bytes and is visible because ReadFile
    // opens the file in binary mode. Both counts are 0 for an account without pitches.
    EXPECT_EQ(ReadFile(m_dataFolder + "PitchConvertStats.txt"), "PRECNV:0\r\r\nCNVDIF:0\r\r\n");
}

TEST_F(SalesBulkCommandsTest, AMassPitchStoresItsAmountAsNewPitchDoesUnderTheCallerTheStationAllows)
{
    struct Case
    {
        bool bOnlyCurrentRep;
        int nCallerChoice;
        const char* caller;
    };
    SalesEntry alpha = Named("Alpha");
    alpha.nCallBackTime = 1700000000;
    AddAccounts({alpha, Named("Bravo")});
    m_salesApp.settings.nPitchAmountMultiplier = 100;
    UseMovingClock();
    // The window is opened twice on the same file, so the second pitch is expected in slot 1,
    // behind the first one in slot 0.
    int nSlot = 0;
    for (const Case& c : {Case{true, 1, "JOHN"}, Case{false, 1, "JS"}})
    {
        // Both copies of the settings get the same value, as with the backup folder.
        m_values.settings.bAllowOnlyCurrentRepSel = c.bOnlyCurrentRep;
        m_salesApp.settings.bAllowOnlyCurrentRepSel = c.bOnlyCurrentRep;
        m_nCallerChoice = 0; // the window's caller: JOHN
        CSalesView* pView = Open();
        ASSERT_NE(pView, nullptr);
        // Clears the names offered while opening, so that what follows shows whether the mass
        // pitch itself offered the list.
        m_callerTexts.clear();
        // In the first case choice 1 would be JS, yet JOHN is expected: the list is not offered,
        // so the window's own caller is used. In the second case the list is offered and JS is
        // taken.
        m_nCallerChoice = c.nCallerChoice;
        RunMassUpdate(pView, 4, AnswerMassPitch);
        EXPECT_EQ(m_callerTexts.empty(), c.bOnlyCurrentRep) << "the caller list is offered only when allowed";
        if (!c.bOnlyCurrentRep)
        {
            EXPECT_EQ(m_callerTexts, (std::vector<std::string>{"JOHN", "JS"}));
        }
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
        for (const auto& [name, account] : Accounts(pView))
        {
            const SalesPitch& pitch = account.pitches[static_cast<size_t>(nSlot)];
            EXPECT_EQ(GetSalesText(pitch.szCaller), c.caller) << name;
            // 2500 / 100 = 25, which "%f" writes as "25.000000"; the first four characters are
            // "25.0".
            EXPECT_EQ(GetSalesText(pitch.szAmount), "25.0") << name << ": 2500 / 100 as \"%f\" cut to 4";
            // The note is cut to its first ten characters.
            EXPECT_EQ(GetSalesText(pitch.szNote), "Called twi") << name;
            EXPECT_EQ(pitch.nEventId, 7) << name;
            EXPECT_EQ(pitch.chType, 'Y') << name;
            // The clock moves before it answers, so a stored time lies above the start value and
            // no later than the last reading.
            EXPECT_GT(pitch.nTime, 1710000000) << name;
            EXPECT_LE(pitch.nTime, m_clock) << name;
            // The position points to the next slot: 1 after the first run, 2 after the second.
            EXPECT_EQ(account.nPitchWritePosition, nSlot + 1) << name;
            EXPECT_EQ(account.nCallBackTime, 0) << name << ": no callback typed";
        }
        // Closes this window before the next round opens its own. pView must not be used after
        // this.
        delete FrameOf(pView);
        ++nSlot;
    }
    // One backup for each run. The moving clock gives them different names, so the second doesn't
    // replace the first.
    EXPECT_EQ(BackupCount(), 2u);
}

TEST_F(SalesBulkCommandsTest, ABlankCallbackDateAsksAndClearsTheCallbacksOnlyWhenConfirmed)
{
    SalesEntry alpha = Named("Alpha");
    alpha.nCallBackTime = 1700000000;
    SalesEntry bravo = Named("Bravo");
    // One hour after Alpha's, so the two callbacks can't be mistaken for each other when they are
    // checked.
    bravo.nCallBackTime = 1700003600;
    AddAccounts({alpha, bravo});
    UseMovingClock();
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    // Blanks the date and picks the whole file before OnOK, so the question comes from the blank
    // date and the row selection plays no part.
    const auto blankForAll = [](QDialog& dialog) {
        auto* pDate = dynamic_cast<CMaskedDateTimeEntryDlg*>(&dialog);
        ASSERT_NE(pDate, nullptr) << dialog.windowTitle().toStdString();
        pDate->OnNoCallback();
        pDate->OnEntireDatabase();
        pDate->OnOK();
    };
    // No has to be tried first: it must find the callbacks still set, and Yes clears them for
    // good.
    for (const bool bYes : {false, true})
    {
        m_questions.clear();
        m_bAnswerYes = bYes;
        RunMassUpdate(pView, 3, blankForAll);
        EXPECT_EQ(m_questions, std::vector<std::string>{"Blank Date Entered\nAre you sure?"}) << bYes;
        const auto accounts = Accounts(pView);
        EXPECT_EQ(accounts.at("Alpha").nCallBackTime, bYes ? 0 : 1700000000) << bYes;
        EXPECT_EQ(accounts.at("Bravo").nCallBackTime, bYes ? 0 : 1700003600) << bYes;
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

TEST_F(SalesBulkCommandsTest, LastCallerAndSalesRepTakeTheChosenInitialsOverTheSelection)
{
    AddAccounts({Named("Alpha"), Named("Bravo"), Named("Charlie")});
    UseMovingClock();
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    struct Case
    {
        int nKind;
        const char* caption;
        int nChoice;
    };
    // The two kinds pick different rows, JS for the last caller and JOHN for the sales rep, so a
    // value written to the wrong field would show.
    for (const Case& c : {Case{1, "Last Caller", 1}, Case{2, "Sales Rep", 0}})
    {
        std::vector<std::string> shown;
        // Selected anew for each kind, so the second run doesn't depend on what the first left
        // selected. Row 1, Bravo, is left out.
        SelectRows(pView, {0, 2});
        RunMassUpdate(pView, c.nKind, [&](QDialog& dialog) {
            auto* pSelect = dynamic_cast<CSalesMassUpdateSelectDlg*>(&dialog);
            ASSERT_NE(pSelect, nullptr) << dialog.windowTitle().toStdString();
            shown.push_back(pSelect->windowTitle().toStdString());
            for (int n = 0; n < pSelect->GetList()->count(); ++n)
                shown.push_back(pSelect->GetList()->item(n)->text().toStdString());
            pSelect->GetList()->setCurrentRow(c.nChoice);
            pSelect->GetScopeButton(MassUpdateScope::selectedRecords)->setChecked(true);
            pSelect->OnOK();
        });
        // The title was pushed first and the list entries after it, so one comparison covers the
        // caption, the names and their order.
        EXPECT_EQ(shown, (std::vector<std::string>{c.caption, "JOHN", "JS"}));
    }
    const auto accounts = Accounts(pView);
    for (const char* name : {"Alpha", "Charlie"})
    {
        EXPECT_EQ(GetSalesText(accounts.at(name).szLastCaller), "JS") << name;
        EXPECT_EQ(GetSalesText(accounts.at(name).szSalesRep), "JOHN") << name;
    }
    // Bravo lies between the two selected rows, so a change applied to a range instead of the
    // selection would be caught here.
    EXPECT_EQ(GetSalesText(accounts.at("Bravo").szLastCaller), "") << "not selected";
    EXPECT_EQ(GetSalesText(accounts.at("Bravo").szSalesRep), "");
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

TEST_F(SalesBulkCommandsTest, AreaCodeChangeKeepsTheSelectionAndMarksTheFirstRow)
{
    SalesEntry alpha = Named("Alpha");
    // Alpha also contains the searched code but is not selected, so it must keep its number.
    SetSalesText(alpha.szPhone, "715-715-7150");
    SalesEntry bravo = Named("Bravo");
    SetSalesText(bravo.szPhone, "715-555-1234");
    SalesEntry charlie = Named("Charlie");
    SetSalesText(charlie.szPhone, "715-555-0000");
    AddAccounts({alpha, bravo, charlie});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    SelectRows(pView, {1, 2});
    // NoUpdate moves the current row to 2 without touching the selection. Finding it at 0
    // afterwards therefore shows that the command moved it.
    pView->GetTable()->selectionModel()->setCurrentIndex(pView->GetTable()->model()->index(2, 0),
                                                         QItemSelectionModel::NoUpdate);
    RunMassUpdate(pView, 0, [](QDialog& dialog) {
        auto* pText = dynamic_cast<CSalesMassUpdateTxtDlg*>(&dialog);
        ASSERT_NE(pText, nullptr) << dialog.windowTitle().toStdString();
        pText->GetSearch()->setText("715");
        pText->GetReplace()->setText("608");
        pText->GetScopeButton(MassUpdateScope::selectedRecords)->setChecked(true);
        pText->OnOK();
    });
    const auto accounts = Accounts(pView);
    EXPECT_EQ(GetSalesText(accounts.at("Alpha").szPhone), "715-715-7150") << "not selected";
    EXPECT_EQ(GetSalesText(accounts.at("Bravo").szPhone), "608-555-1234");
    EXPECT_EQ(GetSalesText(accounts.at("Charlie").szPhone), "608-555-0000");
    // The selection and the current row are separate in Qt: rows 1 and 2 stay selected while row 0
    // becomes current.
    EXPECT_EQ(SelectedRowsOf(pView), (std::vector<int>{1, 2})) << "the selection stays";
    EXPECT_EQ(pView->GetTable()->selectionModel()->currentIndex().row(), 0);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

TEST_F(SalesBulkCommandsTest, AChangeOfTheSelectionWithNothingSelectedIsCancelledWithAMessage)
{
    AddAccounts({Named("Alpha", "tarn")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    // The dialog below is still accepted with the selected-records scope, so the command has to
    // notice the empty selection after the dialog.
    SelectRows(pView, {});
    RunMassUpdate(pView, 5, [](QDialog& dialog) {
        auto* pText = dynamic_cast<CSalesMassUpdateTxtDlg*>(&dialog);
        ASSERT_NE(pText, nullptr) << dialog.windowTitle().toStdString();
        pText->GetSearch()->setText("");
        pText->GetReplace()->setText("Lake");
        pText->GetScopeButton(MassUpdateScope::selectedRecords)->setChecked(true);
        pText->OnOK();
    });
    EXPECT_EQ(m_messages, std::vector<std::string>{"No Records where selected\nChange Canceled."});
    EXPECT_EQ(GetSalesText(Accounts(pView).at("Alpha").szCategory), "tarn");
}

TEST_F(SalesBulkCommandsTest, ShiftF7AsksWhichRecordsAndStaysOpenUntilOneIsChosen)
{
    AddAccounts({Named("Alpha")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    const std::string before = ReadFile(m_dataFolder + "$SALES.DAT");
    std::vector<std::string> checked;
    bool bStayedOpen = false;
    bool bEntireDatabaseShown = false;
    // Only the options dialog is expected. Another one is reported and rejected so that the
    // command ends instead of going on.
    m_answer = [&](QDialog& dialog) {
        auto* pOptions = dynamic_cast<CSalesOutlookImportOptions*>(&dialog);
        if (!pOptions)
        {
            ADD_FAILURE() << dialog.windowTitle().toStdString() << " opened";
            return int(QDialog::Rejected);
        }
        // Read before OnOK is pressed, to show that none of the three choices is preset.
        for (const auto which : {CSalesOutlookOptionsDlg::whichCurrentView, CSalesOutlookOptionsDlg::whichSelected,
                                 CSalesOutlookOptionsDlg::whichEntireDatabase})
            if (pOptions->GetButton(which)->isChecked())
                checked.push_back(pOptions->GetButton(which)->text().toStdString());
        bEntireDatabaseShown = !pOptions->GetButton(CSalesOutlookOptionsDlg::whichEntireDatabase)->isHidden();
        pOptions->OnOK();
        // OnOK without a choice must not accept the dialog. The result is taken now, because the
        // lambda then returns Rejected to cancel the command.
        bStayedOpen = pOptions->result() != QDialog::Accepted;
        return int(QDialog::Rejected);
    };
    pView->OnCommand(CSalesView::ID_OUTLOOK_UPDATE);
    EXPECT_TRUE(checked.empty()) << "it opens with no choice";
    EXPECT_TRUE(bEntireDatabaseShown);
    EXPECT_TRUE(bStayedOpen);
    // The single message comes from pressing OK without a choice; cancelling adds none.
    EXPECT_EQ(m_messages, std::vector<std::string>{CSalesOutlookOptionsDlg::kNoChoice});
    EXPECT_EQ(ReadFile(m_dataFolder + "$SALES.DAT"), before) << "cancelled: nothing changes";
}

} // namespace
