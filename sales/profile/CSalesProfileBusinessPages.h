#pragma once

#include "sales/db/CustomerProfileRecord.h"
#include "sales/db/SalesDatabaseRecords.h"
#include "sales/profile/CSalesProfilePage.h"

class QKeyEvent;
class QLineEdit;

// "Customer Demographics and Profit Areas".
class CSalesProfilePropPage2 : public CSalesProfilePage
{
    Q_OBJECT

public:
    static constexpr int IDD = 495;
    explicit CSalesProfilePropPage2(CustomerProfileRecord* pRow, QWidget* pParent = nullptr);

protected:
    // Enter on this page does nothing: it neither saves nor closes the sheet.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    CustomerProfileRecord* m_pRow;
};

// "Needs Assesment": the top reasons why the customer should advertise.
class CSalesProfilePropPage3 : public CSalesProfilePage
{
    Q_OBJECT

public:
    static constexpr int IDD = 494;
    explicit CSalesProfilePropPage3(CustomerProfileRecord* pRow, QWidget* pParent = nullptr);

private:
    CustomerProfileRecord* m_pRow;
};

// "Budget/ROI Planning": the monthly and annual budgets per medium with their totals.
class CSalesProfilePropPage4 : public CSalesProfilePage
{
    Q_OBJECT

public:
    static constexpr int IDD = 1540;
    static constexpr int IDC_MONTHLY_TOTAL = 2124;
    static constexpr int IDC_ANNUAL_TOTAL = 2125;
    explicit CSalesProfilePropPage4(CustomerProfileRecord* pRow, QWidget* pParent = nullptr);

protected:
    void Redisplay() override;
    void AfterStore(const Binding& binding) override;

private:
    void UpdateTotals();

    CustomerProfileRecord* m_pRow;
    QLineEdit* m_pMonthlyTotal = nullptr;
    QLineEdit* m_pAnnualTotal = nullptr;
};

// "Misc": twenty short notes on the customer's business.
class CSalesProfilePropPage5 : public CSalesProfilePage
{
    Q_OBJECT

public:
    static constexpr int IDD = 496;
    explicit CSalesProfilePropPage5(CustomerProfileRecord* pRow, QWidget* pParent = nullptr);

private:
    CustomerProfileRecord* m_pRow;
};

// "Business Info": industry code, parent company, credit, staff, sales volume and the agency's
// notes. Its fields reach the rows when the page is left or the sheet saves.
class CSalesProfileBusinessInfoPropPage : public CSalesProfilePage
{
    Q_OBJECT

public:
    static constexpr int IDD = 1546;
    CSalesProfileBusinessInfoPropPage(CustomerProfileRecord* pRow, ContactDataRecord* pContact,
                                      AdAgencyInfoRecord* pAgency, QWidget* pParent = nullptr);
    void LoadFromRows() { Redisplay(); }
    bool SaveToRows() { return OnKillActive(); }

private:
    CustomerProfileRecord* m_pRow;
    ContactDataRecord* m_pContact;
    AdAgencyInfoRecord* m_pAgency;
};
