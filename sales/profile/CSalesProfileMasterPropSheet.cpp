#include "sales/profile/CSalesProfileMasterPropSheet.h"

#include "sales/SalesEntry.h"
#include "sales/browser/SalesBrowserPrints.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/profile/CSalesProfileBusinessPages.h"
#include "sales/profile/CSalesProfileDecisionMakerPages.h"
#include "sales/profile/CSalesProfilePrintSelectDlg.h"
#include "sales/profile/ProfilePrintout.h"
#include "ui/CTextReportPrinter.h"
#include "ui/controls/ControlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

CProfileTabs::CProfileTabs(QWidget* pParent) : QTabWidget(pParent)
{
    // One scrolling row of tabs.
    setUsesScrollButtons(true);
    connect(this, &QTabWidget::currentChanged, this, &CProfileTabs::OnCurrentChanged);
}

void CProfileTabs::AddPage(CSalesProfilePage* pPage)
{
    // The first tab added becomes current; the owner activates it once the rows are read.
    const QSignalBlocker block(this);
    addTab(pPage, pPage->GetCaption());
    m_pages.push_back(pPage);
}

CSalesProfilePage* CProfileTabs::GetActivePage() const
{
    return m_nActive >= 0 && m_nActive < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(m_nActive)]
                                                                          : nullptr;
}

CSalesProfilePage* CProfileTabs::GetPage(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(nIndex)] : nullptr;
}

void CProfileTabs::ActivateFirst()
{
    if (m_pages.empty())
        return;
    m_nActive = currentIndex();
    m_pages[static_cast<size_t>(m_nActive)]->OnSetActive();
}

bool CProfileTabs::KillActive()
{
    CSalesProfilePage* pPage = GetActivePage();
    return !pPage || pPage->OnKillActive();
}

void CProfileTabs::OnCurrentChanged(int nIndex)
{
    if (m_bReverting)
        return;
    CSalesProfilePage* pLeft = GetActivePage();
    if (pLeft && !pLeft->OnKillActive())
    {
        m_bReverting = true;
        setCurrentIndex(m_nActive);
        m_bReverting = false;
        return;
    }
    m_nActive = nIndex;
    if (CSalesProfilePage* pPage = GetActivePage())
        pPage->OnSetActive();
}

CSalesProfileContactInfoPage::CSalesProfileContactInfoPage(QWidget* pParent)
    : CSalesProfilePage(IDD, "Contact Info", pParent), m_pInner(new CProfileTabs(this))
{
    m_pInner->setFocusPolicy(Qt::TabFocus);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addWidget(m_pInner);
}

void CSalesProfileContactInfoPage::AddInnerPage(CSalesProfilePage* pPage)
{
    m_pInner->AddPage(pPage);
}

void CSalesProfileContactInfoPage::OnSetActive()
{
    const bool bFirst = !IsCreated();
    CSalesProfilePage::OnSetActive();
    // Creating the inner sheet creates its first page.
    if (bFirst)
        m_pInner->ActivateFirst();
    else if (CSalesProfilePage* pPage = m_pInner->GetActivePage())
        pPage->OnSetActive();
}

bool CSalesProfileContactInfoPage::OnKillActive()
{
    return m_pInner->KillActive();
}

CSalesProfileMasterPropSheet::CSalesProfileMasterPropSheet(const SalesEntry& record, const std::string& databasePath,
                                                           const SalesDbPrompts& prompts, QWidget* pParent)
    : QDialog(pParent), m_nUniqueId(record.wRecordNumber), m_connection(databasePath, prompts), m_prompts(prompts)
{
    setWindowTitle(kTitle);
    CustomerProfileRecord* pProfile = &m_profileTable.m_record;
    AdAgencyInfoRecord* pAgency = &m_agencyTable.m_record;
    m_pContactInfoPage = new CSalesProfileContactInfoPage;
    m_pPage2 = new CSalesProfilePropPage2(pProfile);
    m_pPage3 = new CSalesProfilePropPage3(pProfile);
    m_pPage4 = new CSalesProfilePropPage4(pProfile);
    m_pPage5 = new CSalesProfilePropPage5(pProfile);
    m_pBusinessInfoPage = new CSalesProfileBusinessInfoPropPage(pProfile, &m_contactRow, pAgency);
    m_pPage1 = new CSalesProfilePropPage1(pProfile, &m_nDecisionMaker);
    m_pLifestylePage = new CSalesProfileLifestylePropPage(pProfile, &m_nDecisionMaker);
    m_pFamilyPage = new CSalesProfileFamilyProppage(pProfile, &m_nDecisionMaker);
    m_pProOrgsPage = new CSalesProfilePropPageProOrgs(pProfile, &m_nDecisionMaker);
    m_pAgencyPage = new CSalesProfileAgencyPropPage(pProfile, pAgency, &m_nDecisionMaker);
    const auto print = [this] { PrintProfile(GetProfileRow(), m_printDialog); };
    for (CSalesProfilePage* pPage : std::initializer_list<CSalesProfilePage*>{
             m_pPage1, m_pLifestylePage, m_pFamilyPage, m_pProOrgsPage, m_pPage2, m_pPage3, m_pPage4, m_pPage5})
        pPage->SetPrintCommand(print);

    auto* pLayout = new QVBoxLayout(this);
    m_pOuter = new CProfileTabs(this);
    pLayout->addWidget(m_pOuter);
    auto* pButtons = new QHBoxLayout;
    m_pOk = new QPushButton("OK", this);
    auto* pCancel = new QPushButton("Cancel", this);
    SetControlId(m_pOk, 1);
    SetControlId(pCancel, 2);
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, [this] { SaveProfile(); });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pReadOnlyNote = new QLabel(kReadOnly, this);
    m_pReadOnlyNote->setWordWrap(true);
    m_pReadOnlyNote->hide();
    pButtons->addWidget(m_pReadOnlyNote, 1);
    pButtons->addStretch();
    pButtons->addWidget(m_pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);

    // Without the database there is nothing to show: the connect routine has said why.
    if (!m_connection.Connect())
    {
        for (CSalesProfilePage* pPage : std::initializer_list<CSalesProfilePage*>{
                 m_pContactInfoPage, m_pPage2, m_pPage3, m_pPage4, m_pPage5, m_pBusinessInfoPage, m_pPage1,
                 m_pLifestylePage, m_pFamilyPage, m_pProOrgsPage, m_pAgencyPage})
            delete pPage;
        m_pContactInfoPage = nullptr;
        m_pPage2 = nullptr;
        m_pPage3 = nullptr;
        m_pPage4 = nullptr;
        m_pPage5 = nullptr;
        m_pBusinessInfoPage = nullptr;
        m_pPage1 = nullptr;
        m_pLifestylePage = nullptr;
        m_pFamilyPage = nullptr;
        m_pProOrgsPage = nullptr;
        m_pAgencyPage = nullptr;
        m_pOk->setEnabled(false);
        return;
    }
    m_bConnected = true;
    for (QvADO::CADO* pTable : std::initializer_list<QvADO::CADO*>{&m_profileTable, &m_contactTable, &m_agencyTable})
    {
        pTable->m_pConnection = m_connection.m_pConnection;
        pTable->m_prompts = prompts;
    }
    LoadRows();

    for (CSalesProfilePage* pPage : std::initializer_list<CSalesProfilePage*>{
             m_pContactInfoPage, m_pPage2, m_pPage3, m_pPage4, m_pPage5, m_pBusinessInfoPage})
        m_pOuter->AddPage(pPage);
    for (CSalesProfilePage* pPage : std::initializer_list<CSalesProfilePage*>{
             m_pPage1, m_pLifestylePage, m_pFamilyPage, m_pProOrgsPage, m_pAgencyPage})
        m_pContactInfoPage->AddInnerPage(pPage);
    m_pOk->setEnabled(!m_bReadOnly);
    m_pReadOnlyNote->setVisible(m_bReadOnly);
    m_pOuter->ActivateFirst();
}

CSalesProfileMasterPropSheet::~CSalesProfileMasterPropSheet() = default;

CProfileTabs* CSalesProfileMasterPropSheet::GetInnerSheet() const
{
    return m_pContactInfoPage ? m_pContactInfoPage->GetInnerSheet() : nullptr;
}

int CSalesProfileMasterPropSheet::DoModal()
{
    if (!m_bConnected)
        return QDialog::Rejected;
    return RunSalesDialog(*this);
}

void CSalesProfileMasterPropSheet::LoadRows()
{
    const std::vector<QvADO::Value> key{int64_t{m_nUniqueId}};
    // Each record is read into an empty one: a column stored as NULL leaves its field as it was,
    // and after a reload that would keep what the user typed over the copy just read.
    auto empty = [this](auto& record) {
        record = std::decay_t<decltype(record)>{};
        record.UniqueID = m_nUniqueId;
    };
    empty(m_profileTable.m_record);
    empty(m_agencyTable.m_record);
    empty(m_contactRow);
    // A table that cannot be read makes the sheet read-only, so that OK cannot add a second row
    // for the account over one it failed to see.
    m_bProfileNew = true;
    if (m_profileTable.Open("SELECT * FROM " + m_profileTable.m_strTableName + " WHERE UniqueID = ?", key))
        m_bProfileNew = m_profileTable.Read(&m_profileTable.m_record) != 1;
    else
        m_bReadOnly = true;
    if (m_bProfileNew)
        empty(m_profileTable.m_record);

    m_bAgencyNew = true;
    if (m_agencyTable.Open("SELECT * FROM " + m_agencyTable.m_strTableName + " WHERE UniqueID = ?", key))
        m_bAgencyNew = m_agencyTable.Read(&m_agencyTable.m_record) != 1;
    else
        m_bReadOnly = true;
    if (m_bAgencyNew)
        empty(m_agencyTable.m_record);

    m_bContactNew = true;
    if (m_contactTable.OpenStaticQuery("SELECT * FROM ContactData WHERE UniqueID = ? ORDER BY AccountName", key))
        m_bContactNew = m_contactTable.Read(&m_contactRow) != 1;
    else
        m_bReadOnly = true;
    if (m_bContactNew)
        empty(m_contactRow);
    KeepReadCopies();
    for (QvADO::CADO* pTable : std::initializer_list<QvADO::CADO*>{&m_profileTable, &m_contactTable, &m_agencyTable})
        if (pTable->IsOpen())
            pTable->Close();
}

// Each row is written over the one the database holds now, or added where it holds none. A row
// stored now that is not the one the sheet read, or one where the sheet read none, was saved by
// another copy since: nothing is written over it.
template <typename Table, typename Row>
CSalesProfileMasterPropSheet::WriteResult CSalesProfileMasterPropSheet::WriteRow(Table& table, bool bOpened,
                                                                                 Row& row, const Row& read,
                                                                                 bool bNew)
{
    if (!bOpened)
        return WriteResult::failed;
    Row stored;
    const bool bStored = table.Read(&stored) == 1;
    WriteResult result = WriteResult::saved;
    if (bStored != !bNew || (bStored && stored != read))
        result = WriteResult::savedSince;
    else if (bStored)
        table.Update(&row);
    else
        table.Insert(&row);
    table.Close();
    return result;
}

// The three rows in one transaction: another workstation sees the profile before or after, and
// a failure or a row saved since leaves the database as it was.
CSalesProfileMasterPropSheet::WriteResult CSalesProfileMasterPropSheet::WriteRows()
{
    QvADO::Connection& connection = *m_connection.m_pConnection;
    try
    {
        connection.ClearErrors();
        connection.Execute("BEGIN IMMEDIATE", {}, "Connection.BeginTrans");
    }
    catch (const QvADO::ComError& error)
    {
        QvADO::ShowProviderErrors(m_prompts, m_connection.m_pConnection);
        QvADO::ShowComError(m_prompts, error);
        return WriteResult::failed;
    }
    const int32_t failuresBefore = connection.FailureCount();
    const std::vector<QvADO::Value> key{int64_t{m_nUniqueId}};
    const WriteResult results[] = {
        WriteRow(m_profileTable,
                 m_profileTable.Open("SELECT * FROM " + m_profileTable.m_strTableName + " WHERE UniqueID = ?", key) != 0,
                 m_profileTable.m_record, m_profileRead, m_bProfileNew),
        WriteRow(m_contactTable,
                 m_contactTable.OpenStaticQuery("SELECT * FROM ContactData WHERE UniqueID = ? ORDER BY AccountName",
                                                key) != 0,
                 m_contactRow, m_contactRead, m_bContactNew),
        WriteRow(m_agencyTable,
                 m_agencyTable.Open("SELECT * FROM " + m_agencyTable.m_strTableName + " WHERE UniqueID = ?", key) != 0,
                 m_agencyTable.m_record, m_agencyRead, m_bAgencyNew),
    };
    WriteResult result = *std::max_element(std::begin(results), std::end(results));
    if (result == WriteResult::saved && connection.FailureCount() != failuresBefore)
        result = WriteResult::failed;
    try
    {
        connection.Execute(result == WriteResult::saved ? "COMMIT" : "ROLLBACK", {}, "Connection.CommitTrans");
    }
    catch (const QvADO::ComError& error)
    {
        result = WriteResult::failed;
        QvADO::ShowProviderErrors(m_prompts, m_connection.m_pConnection);
        QvADO::ShowComError(m_prompts, error);
        try
        {
            connection.Execute("ROLLBACK", {}, "Connection.RollbackTrans");
        }
        catch (const QvADO::ComError&)
        {
        }
    }
    if (result == WriteResult::saved)
    {
        KeepReadCopies();
        m_bProfileNew = m_bAgencyNew = m_bContactNew = false;
    }
    return result;
}

void CSalesProfileMasterPropSheet::KeepReadCopies()
{
    m_profileRead = m_profileTable.m_record;
    m_contactRead = m_contactRow;
    m_agencyRead = m_agencyTable.m_record;
}

void CSalesProfileMasterPropSheet::SaveProfile()
{
    if (!m_bConnected || m_bReadOnly)
        return;
    // The page on show is checked and stored first: a refused page writes nothing.
    if (!m_pOuter->KillActive())
        return;
    switch (WriteRows())
    {
    case WriteResult::saved:
        accept();
        return;
    case WriteResult::failed:
        // The edits stay on the sheet, so that the user may try again or cancel.
        m_prompts.Show(kNotSaved, "");
        return;
    case WriteResult::savedSince:
        // Declined, the user's edits stay on the sheet to read or cancel; OK is refused again.
        if (m_prompts.Ask(kSavedSince))
            ReloadRows();
        return;
    }
}

// The page on show was left when OK stored it; it is shown again on the rows as saved.
void CSalesProfileMasterPropSheet::ReloadRows()
{
    LoadRows();
    m_pOk->setEnabled(!m_bReadOnly);
    m_pReadOnlyNote->setVisible(m_bReadOnly);
    if (CSalesProfilePage* pPage = m_pOuter->GetActivePage())
        pPage->OnSetActive();
}

void CSalesProfileMasterPropSheet::PrintProfile(const CustomerProfileRecord& row,
                                                const std::function<bool(QPrinter&)>& printDialog)
{
    CSalesProfilePrintSelectDlg select;
    if (RunSalesDialog(select) != QDialog::Accepted)
        return;
    if (!select.m_bAnySelected)
    {
        ShowSalesMessage(kNothingToPrint);
        return;
    }
    CTextReportPrinter printer;
    if (printDialog)
        printer.SetPrintDialog(printDialog);
    if (printer.OpenPrinter(nullptr) == -1)
        return;
    const int nFont = StartSalesPrintJob(printer, 12);
    if (nFont < 0)
        return;
    // A page break takes effect at the next line, so that the printout ends without an empty
    // page and sections without lines add none.
    bool bPageUsed = false;
    bool bBreakPending = false;
    for (const ProfilePrintLine& line : BuildProfilePrintout(row, select.GetSelection()))
    {
        if (line.bPageBreak)
        {
            bBreakPending = bPageUsed;
            continue;
        }
        if (bBreakPending)
        {
            printer.EndPage();
            printer.StartPage();
            bBreakPending = false;
        }
        printer.PrintLine(nFont, line.text, 0, 0);
        bPageUsed = true;
    }
    printer.EndPage();
    printer.EndDoc();
}
