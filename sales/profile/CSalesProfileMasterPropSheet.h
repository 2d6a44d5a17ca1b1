#pragma once

#include "sales/db/CSalesADOAgency.h"
#include "sales/db/CSalesContactADO.h"
#include "sales/db/CSalesDatabaseConnectUtility.h"
#include "sales/db/CSalesProfileADO.h"
#include "sales/profile/CSalesProfilePage.h"

#include <QDialog>
#include <QTabWidget>

#include <functional>
#include <vector>

class QLabel;
class QPrinter;
class QPushButton;
struct SalesEntry;
class CSalesProfileAgencyPropPage;
class CSalesProfileBusinessInfoPropPage;
class CSalesProfileFamilyProppage;
class CSalesProfileLifestylePropPage;
class CSalesProfilePropPage1;
class CSalesProfilePropPage2;
class CSalesProfilePropPage3;
class CSalesProfilePropPage4;
class CSalesProfilePropPage5;
class CSalesProfilePropPageProOrgs;

// The tabs of a property sheet: the page being left stores its fields and may refuse to go
// (its tab is then chosen again); the page chosen shows the rows as they are now.
class CProfileTabs : public QTabWidget
{
    Q_OBJECT

public:
    explicit CProfileTabs(QWidget* pParent = nullptr);

    void AddPage(CSalesProfilePage* pPage);
    CSalesProfilePage* GetActivePage() const;
    CSalesProfilePage* GetPage(int nIndex) const;
    void ActivateFirst();
    bool KillActive();
    void SetActivePage(int nIndex) { setCurrentIndex(nIndex); }

private:
    void OnCurrentChanged(int nIndex);

    std::vector<CSalesProfilePage*> m_pages;
    int m_nActive = -1;
    bool m_bReverting = false;
};

// "Contact Info": the page that holds the decision-maker pages and the agency page in a sheet
// of their own.
class CSalesProfileContactInfoPage : public CSalesProfilePage
{
    Q_OBJECT

public:
    static constexpr int IDD = 1542;
    explicit CSalesProfileContactInfoPage(QWidget* pParent = nullptr);

    void AddInnerPage(CSalesProfilePage* pPage);
    CProfileTabs* GetInnerSheet() const { return m_pInner; }
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    CProfileTabs* m_pInner;
};

// The customer profile of one account, kept in the sales database in three rows keyed by the
// account's slot number: its CustomerProfile, ContactData and AdAgencyInfo rows. The sheet reads
// them when it is built, its pages change them in memory, and OK writes all three back in one
// transaction; Cancel writes nothing.
class CSalesProfileMasterPropSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Trovella Profile Database Entry Dialog";
    static constexpr const char* kNotSaved =
        "The customer profile was not saved; the sales database keeps it as it was.";
    static constexpr const char* kSavedSince =
        "Another copy of this profile has been saved since you opened it.  Your changes were not saved.\n"
        "Open the saved copy?";
    static constexpr const char* kReadOnly =
        "A table of the sales database could not be read: this profile can be viewed but not saved.";
    static constexpr const char* kNothingToPrint =
        "No pages where selected to print.\nPlease try again, selecting profile pages to print.";

    CSalesProfileMasterPropSheet(const SalesEntry& record, const std::string& databasePath,
                                 const SalesDbPrompts& prompts, QWidget* pParent = nullptr);
    ~CSalesProfileMasterPropSheet() override;

    // False when the database could not be reached: the sheet then has no pages and is not shown.
    bool IsConnected() const { return m_bConnected; }
    // A table that could not be read leaves the sheet for viewing only: OK is disabled.
    bool IsReadOnly() const { return m_bReadOnly; }
    // Says beside the buttons why OK is disabled; hidden while the sheet can save.
    QLabel* GetReadOnlyNote() const { return m_pReadOnlyNote; }
    int DoModal();

    // The OK command: the active page is checked and stored, then the three rows are written.
    virtual void SaveProfile();
    // Prints the profile row in the sections the user picks; the print dialog may be replaced
    // (tests print to a file).
    static void PrintProfile(const CustomerProfileRecord& row,
                             const std::function<bool(QPrinter&)>& printDialog = {});
    void SetPrintDialog(std::function<bool(QPrinter&)> printDialog) { m_printDialog = std::move(printDialog); }

    CProfileTabs* GetOuterSheet() const { return m_pOuter; }
    CProfileTabs* GetInnerSheet() const;
    QPushButton* GetOkButton() const { return m_pOk; }
    int GetCurrentDecisionMaker() const { return m_nDecisionMaker; }
    const CustomerProfileRecord& GetProfileRow() const { return m_profileTable.m_record; }
    const ContactDataRecord& GetContactRow() const { return m_contactRow; }
    const AdAgencyInfoRecord& GetAgencyRow() const { return m_agencyTable.m_record; }

    CSalesProfileContactInfoPage* m_pContactInfoPage;
    CSalesProfilePropPage2* m_pPage2;
    CSalesProfilePropPage3* m_pPage3;
    CSalesProfilePropPage4* m_pPage4;
    CSalesProfilePropPage5* m_pPage5;
    CSalesProfileBusinessInfoPropPage* m_pBusinessInfoPage;
    CSalesProfilePropPage1* m_pPage1;
    CSalesProfileLifestylePropPage* m_pLifestylePage;
    CSalesProfileFamilyProppage* m_pFamilyPage;
    CSalesProfilePropPageProOrgs* m_pProOrgsPage;
    CSalesProfileAgencyPropPage* m_pAgencyPage;

private:
    // In the order of precedence of the rows' results.
    enum class WriteResult
    {
        saved,
        savedSince,
        failed,
    };
    void LoadRows();
    void ReloadRows();
    WriteResult WriteRows();
    template <typename Table, typename Row>
    static WriteResult WriteRow(Table& table, bool bOpened, Row& row, const Row& read, bool bNew);
    void KeepReadCopies();

    CSalesProfileADO m_profileTable;
    CSalesContactADO m_contactTable;
    ContactDataRecord m_contactRow;
    CSalesADOAgency m_agencyTable;
    // The rows as read, to tell a row another copy saved since.
    CustomerProfileRecord m_profileRead;
    ContactDataRecord m_contactRead;
    AdAgencyInfoRecord m_agencyRead;
    int32_t m_nUniqueId;
    bool m_bProfileNew = false;
    bool m_bAgencyNew = false;
    bool m_bContactNew = false;
    int m_nDecisionMaker = 1;
    CSalesDatabaseConnectUtility m_connection;
    SalesDbPrompts m_prompts;
    bool m_bConnected = false;
    bool m_bReadOnly = false;
    CProfileTabs* m_pOuter = nullptr;
    QPushButton* m_pOk = nullptr;
    QLabel* m_pReadOnlyNote = nullptr;
    std::function<bool(QPrinter&)> m_printDialog;
};
