#pragma once

#include "sales/db/CustomerProfileRecord.h"
#include "sales/db/SalesDatabaseRecords.h"
#include "sales/profile/CSalesProfilePage.h"

#include <array>

class QAbstractButton;
class QRadioButton;

// The pages of one of up to three decision makers at the customer. The current decision maker
// (1 to 3) belongs to the sheet and is shared by every page; the buttons at the top of a page
// name the three and choose among them.
class CSalesProfileDecisionMakerPage : public CSalesProfilePage
{
    Q_OBJECT

public:
    static constexpr int IDC_DECISION_MAKER_1 = 2130;
    static constexpr int IDC_DECISION_MAKER_2 = 2129;
    static constexpr int IDC_DECISION_MAKER_3 = 2128;
    static constexpr const char* kInvalidCondition = "!!!!ERROR: Invalid Condition in Redisplay!!!!";

    CSalesProfileDecisionMakerPage(int nDialogId, const char* caption, CustomerProfileRecord* pRow,
                                   int* pnDecisionMaker, bool bRadioButtons, bool bButtonsChoose,
                                   QWidget* pParent = nullptr);

    void OnSetActive() override;
    QAbstractButton* GetDecisionMakerButton(int nDecisionMaker) const;
    void RelabelDecisionMakerButtons();
    // Stores the page into the decision maker shown so far, then shows decision maker n.
    void ChooseDecisionMaker(int nDecisionMaker);
    // The current decision maker's button set, the others cleared, and the page redisplayed.
    void ApplyDecisionMaker();

protected:
    void Redisplay() override;
    int Current() const;

    CustomerProfileRecord* m_pRow;
    int* m_pnDecisionMaker;

private:
    std::array<QAbstractButton*, 3> m_buttons{};
    bool m_bButtonsChoose;
};

// "Decision Maker": name, contact details, birthday, education and interests.
class CSalesProfilePropPage1 : public CSalesProfileDecisionMakerPage
{
    Q_OBJECT

public:
    static constexpr int IDD = 497;
    CSalesProfilePropPage1(CustomerProfileRecord* pRow, int* pnDecisionMaker, QWidget* pParent = nullptr);

protected:
    void OnInitDialog() override;
    void AfterStore(const Binding& binding) override;
};

// "Lifestyle": drinking and smoking, and the personal interests.
class CSalesProfileLifestylePropPage : public CSalesProfileDecisionMakerPage
{
    Q_OBJECT

public:
    static constexpr int IDD = 498;
    CSalesProfileLifestylePropPage(CustomerProfileRecord* pRow, int* pnDecisionMaker, QWidget* pParent = nullptr);
};

// "Family Info": marital status, spouse, anniversary and children.
class CSalesProfileFamilyProppage : public CSalesProfileDecisionMakerPage
{
    Q_OBJECT

public:
    static constexpr int IDD = 1538;
    static constexpr int IDC_SINGLE = 1515;
    static constexpr int IDC_MARRIED = 1513;
    static constexpr int IDC_DIVORCED = 1514;
    static constexpr int IDC_WIDOWED = 1516;

    CSalesProfileFamilyProppage(CustomerProfileRecord* pRow, int* pnDecisionMaker, QWidget* pParent = nullptr);
    QRadioButton* GetMaritalButton(int nStatus) const;
    void OnMaritalStatus(int nStatus);

protected:
    void Redisplay() override;

private:
    std::array<QRadioButton*, 4> m_marital{};
};

// "Prof. Organizations/Goals".
class CSalesProfilePropPageProOrgs : public CSalesProfileDecisionMakerPage
{
    Q_OBJECT

public:
    static constexpr int IDD = 1539;
    CSalesProfilePropPageProOrgs(CustomerProfileRecord* pRow, int* pnDecisionMaker, QWidget* pParent = nullptr);
};

// "Agency": the customer's advertising agency. It shows the current decision maker's button
// but cannot change it; its fields reach the row when the page is left or the sheet saves.
class CSalesProfileAgencyPropPage : public CSalesProfileDecisionMakerPage
{
    Q_OBJECT

public:
    static constexpr int IDD = 1545;
    static constexpr int IDC_CREATE_DATE = 1329;
    static constexpr int IDC_MERGE_DATE = 1331;

    CSalesProfileAgencyPropPage(CustomerProfileRecord* pRow, AdAgencyInfoRecord* pAgency, int* pnDecisionMaker,
                                QWidget* pParent = nullptr);
    void LoadFromRows() { Redisplay(); }
    bool SaveToRows() { return OnKillActive(); }

private:
    AdAgencyInfoRecord* m_pAgency;
};
