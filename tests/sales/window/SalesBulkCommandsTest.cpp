// The Sales window's bulk commands as the user runs them: the dialogs answered by the test, a
// real $SALES.DAT, and a second workstation's store holding a record.
#include "SalesWindowTestSupport.h"
#include "../SalesContactsSupport.h"

#include "sales/browser/SalesBulkChanges.h"
#include "sales/contacts/CDavContact.h"
#include "sales/browser/ui/CSalesMaintenanceDlgs.h"
#include "sales/browser/ui/CSalesMassUpdateDlgs.h"
#include "support/QApplicationEnvironment.h"
#include "ui/CQVFileDialog.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace
{

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SalesBulkCommandsTest : public SalesWindowFixture
{
protected:
    SalesBulkCommandsTest()
    {
        m_values.bAllowSalesDelBtn = true;
        m_values.bAllowSalesImportExport = true;
        m_values.bAllowSalesMassUpdate = true;
        UseBackupFolder(m_folder.Path("backup/"));
        m_salesApp.freeSpace = [](const std::string&, uint64_t& freeBytes) {
            freeBytes = uint64_t{1} << 40;
            return true;
        };
    }

    void UseBackupFolder(const std::string& folder)
    {
        m_values.settings.strBackupFolder = folder;
        m_salesApp.settings.strBackupFolder = folder;
    }

    static SalesEntry Named(const std::string& name, const std::string& town = "Tarn")
    {
        SalesEntry entry;
        SetSalesText(entry.szAccountName, name);
        SetSalesText(entry.szCategory, town);
        return entry;
    }

    static void SelectRows(CSalesView* pView, const std::vector<int>& rows)
    {
        QItemSelectionModel* pSelection = pView->GetTable()->selectionModel();
        pSelection->clearSelection();
        for (const int row : rows)
            pSelection->select(pView->GetTable()->model()->index(row, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static std::string RowName(CSalesView* pView, int row)
    {
        QAbstractItemModel* pModel = pView->GetTable()->model();
        return pModel->data(pModel->index(row, 0), Qt::DisplayRole).toString().toStdString();
    }

    // Another workstation (user 9) reserves the account of that name.
    void HoldElsewhere(CSalesItem& other, const std::string& name)
    {
        ASSERT_EQ(other.OpenSalesFile(m_dataFolder, 9), 0);
        SalesEntry entry;
        for (int position = 0; other.GetSortedEntry(position, entry); ++position)
            if (GetSalesText(entry.szAccountName) == name)
            {
                uint16_t holder = 0;
                ASSERT_EQ(other.LockEntry(entry, holder), 0);
                return;
            }
        FAIL() << name;
    }

    size_t BackupCount() const
    {
        const std::string folder = m_values.settings.strBackupFolder;
        if (!std::filesystem::is_directory(folder))
            return 0;
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    CSalesMaintUtilitySelector::Choice m_nMaintenanceChoice = CSalesMaintUtilitySelector::chooseImport;
};

TEST_F(SalesBulkCommandsTest, DeleteAsksBacksUpAndKeepsTheRecordHeldElsewhere)
{
    AddAccounts({Named("Alpha"), Named("Bravo"), Named("Charlie"), Named("Delta")});
    CSalesItem other;
    ASSERT_NO_FATAL_FAILURE(HoldElsewhere(other, "Bravo"));
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);

    SelectRows(pView, {});
    pView->OnCommand(CSalesView::ID_DELETE_RECORD);
    EXPECT_EQ(m_messages,
              std::vector<std::string>{"No record(s) selected for deletion.  Please select a record to delete."});
    m_messages.clear();

    m_bAnswerYes = false;
    SelectRows(pView, {0, 1, 2});
    pView->OnCommand(CSalesView::ID_DELETE_RECORD);
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 4);
    EXPECT_EQ(BackupCount(), 0u);

    m_bAnswerYes = true;
    m_questions.clear();
    pView->OnCommand(CSalesView::ID_DELETE_RECORD);
    EXPECT_EQ(m_questions, std::vector<std::string>{"3 Record(s) have been selected for deletion\rAre you sure?"});
    EXPECT_EQ(m_messages, std::vector<std::string>{
                              "Record: \"Bravo\" is in use by another user and cannot be deleted at this time"});
    EXPECT_EQ(BackupCount(), 1u);
    ASSERT_EQ(pView->GetTable()->model()->rowCount(), 2);
    EXPECT_EQ(RowName(pView, 0), "Bravo");
    EXPECT_EQ(RowName(pView, 1), "Delta");
    EXPECT_EQ(FrameOf(pView)->GetPaneText(4), "Records: 2");
}

TEST_F(SalesBulkCommandsTest, AFailedBackupCancelsEveryBulkCommandAndLeavesTheFileAlone)
{
    AddAccounts({Named("Alpha"), Named("Bravo")});
    std::ofstream(m_folder.Path("blocker")) << "x";
    UseBackupFolder(m_folder.Path("blocker") + "/backup/");
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    const std::string before = ReadFile(m_dataFolder + "$SALES.DAT");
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
    std::ofstream(m_folder.Path("import.csv")) << "New\n";
    SelectRows(pView, {0, 1});
    pView->OnCommand(CSalesView::ID_MASS_UPDATE);
    pView->OnCommand(CSalesView::ID_DELETE_RECORD);
    m_nMaintenanceChoice = CSalesMaintUtilitySelector::chooseImport;
    pView->OnCommand(CSalesView::ID_IMPORT);
    m_nMaintenanceChoice = CSalesMaintUtilitySelector::chooseConvert;
    pView->OnCommand(CSalesView::ID_IMPORT);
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
    std::sort(towns.begin(), towns.end());
    EXPECT_EQ(towns, (std::vector<std::string>{"Alpha=Lake", "Bravo=Brook"}));
}

TEST_F(SalesBulkCommandsTest, TheMaintenanceImportAddsTheFileAndCountsTheRecords)
{
    AddAccounts({Named("Alpha")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    const std::string path = m_folder.Path("import.csv");
    std::ofstream(path) << "Account Name,Account ID\nNew One,N1\n";
    m_answer = [&](QDialog& dialog) {
        if (auto* pSelector = dynamic_cast<CSalesMaintUtilitySelector*>(&dialog))
            pSelector->Choose(CSalesMaintUtilitySelector::chooseImport);
        if (auto* pFile = dynamic_cast<CQVFileDialog*>(&dialog))
            pFile->selectFile(QString::fromStdString(path));
        return int(QDialog::Accepted);
    };
    pView->OnCommand(CSalesView::ID_IMPORT);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_EQ(BackupCount(), 1u);
    EXPECT_EQ(pView->GetTable()->model()->rowCount(), 3);
    EXPECT_EQ(FrameOf(pView)->GetPaneText(4), "Records: 3");
}

TEST_F(SalesBulkCommandsTest, F7SendsTheShownAccountsAndTheirCallbacksToTheAddressBook)
{
    RadicalePeer server(m_folder.Path("storage/"));
    ASSERT_NO_FATAL_FAILURE(MakeCollections(server, CDavSession()));
    std::vector<std::string> davMessages;
    std::vector<std::string> davQuestions;
    const bool bAnswer = false;
    AttachDavServer(m_salesApp, server, davMessages, davQuestions, bAnswer);
    SalesEntry alpha = Named("Alpha");
    alpha.nCallBackTime = 1700000000;
    AddAccounts({alpha, Named("Bravo")});
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    m_answer = [](QDialog& dialog) {
        if (auto* pOptions = dynamic_cast<CSalesOutlookExportOptions*>(&dialog))
        {
            EXPECT_TRUE(pOptions->GetButton(CSalesOutlookOptionsDlg::whichEntireDatabase)->isHidden());
            pOptions->GetButton(CSalesOutlookOptionsDlg::whichCurrentView)->setChecked(true);
            static_cast<QAbstractButton*>(pOptions->GetCallbackBox())->setChecked(true);
            pOptions->OnOK();
        }
        return dialog.result();
    };
    pView->OnCommand(CSalesView::ID_OUTLOOK_EXPORT);
    EXPECT_TRUE(davMessages.empty()) << davMessages.front();
    const CDavSession session(m_salesApp.settings.strAddressBookUrl, m_salesApp.settings.strCalendarUrl, "", "");
    std::vector<CDavResource> cards;
    std::vector<CDavResource> events;
    CDavResponse response;
    ASSERT_TRUE(session.ListCards(cards, response));
    ASSERT_TRUE(session.ListEvents(events, response));
    EXPECT_EQ(cards.size(), 2u);
    ASSERT_EQ(events.size(), 1u) << "Bravo has no callback";
    CDavContact event;
    event.Attach(events[0]);
    EXPECT_EQ(event.Value("SUMMARY"), "Callback for: Alpha");
}

TEST_F(SalesBulkCommandsTest, AViewOnlyWindowRefusesTheChangingCommandsOnceEachBeforeAnyBackup)
{
    AddAccounts({Named("Alpha"), Named("Bravo")});
    m_values.strUserName = "visitor";
    CSalesView* pView = Open();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(pView->IsViewOnly());
    m_messages.clear();
    const std::string before = ReadFile(m_dataFolder + "$SALES.DAT");
    m_bAnswerYes = true;
    m_answer = [](QDialog& dialog) {
        ADD_FAILURE() << dialog.windowTitle().toStdString() << " opened";
        return int(QDialog::Rejected);
    };
    SelectRows(pView, {0, 1});
    for (const int command : {CSalesView::ID_DELETE_RECORD, CSalesView::ID_MASS_UPDATE, CSalesView::ID_IMPORT,
                              CSalesView::ID_OUTLOOK_UPDATE})
        pView->OnCommand(command);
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
    int waiting = 0;
    SalesUiHooks().BeginWaitCursor = [&waiting] { ++waiting; };
    SalesUiHooks().EndWaitCursor = [&waiting] { --waiting; };
    SalesUiHooks().MessageBox = [this, &waiting](const std::string& text) {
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
    EXPECT_EQ(m_messages, (std::vector<std::string>{
                              "WARNING!\nAll other Trovella users MUST exit QV32 before starting this process\n"
                              "Failure to do this will result in erroneous pitch amounts",
                              "WARNING!\nThe results will be invalid if any user has generated pitches\nSince the "
                              "Multiplier Utility has been run.",
                              SalesBulkChanges::kCheckPassed}));
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(BackupCount(), 1u);
    EXPECT_EQ(ReadFile(m_dataFolder + "PitchConvertStats.txt"), "PRECNV:0\r\r\nCNVDIF:0\r\r\n");
}

} // namespace
